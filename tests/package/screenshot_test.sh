#!/usr/bin/env bash
# screenshot_test.sh OUT.png WIDTHxHEIGHT PROGRAM [ARGS...]
#
# Takes the program's first frame headless as the docs' pictures are taken, and fails unless the
# picture has the window's size and shows more than a cleared background (at least 8 colours).
# ORVANDEL_RECORDER_DIR names the recorder that reads the frame.
set -euo pipefail
out=$1
size=$2
shift 2
bash "$(dirname "${BASH_SOURCE[0]}")/../../scripts/screenshot" "$out" "$@"
read -r shown colours < <(identify -format '%wx%h %k\n' "$out")
if [ "$shown" != "$size" ] || [ "$colours" -lt 8 ]; then
    echo "$out: ${shown} with ${colours} colours; expected ${size} with 8 colours or more" >&2
    exit 1
fi
echo "$out: ${shown} with ${colours} colours"
