#!/usr/bin/env bash
# run_fuzzer.sh FUZZER SEEDS WORK [LIBFUZZER_FLAG...]
# Fuzzes for ORVANDEL_FUZZ_SECONDS (10 by default), starting from a copy of the committed seeds
# so that the source tree is never written. A crash, leak, sanitizer report, time-out (one input
# slower than -timeout, among the flags) or failed check ends the run with a non-zero status and
# leaves the input that caused it in WORK/artifacts.
set -euo pipefail
fuzzer=$1 seeds=$2 work=$3
shift 3
seconds=${ORVANDEL_FUZZ_SECONDS:-10}

rm -rf "$work/corpus"
mkdir -p "$work/corpus" "$work/artifacts"
if [ -d "$seeds" ]; then cp "$seeds"/* "$work/corpus"/; fi

export ASAN_OPTIONS=${ASAN_OPTIONS:-halt_on_error=1:detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}
exec "$fuzzer" -max_total_time="$seconds" -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$work/artifacts/" "$@" "$work/corpus"
