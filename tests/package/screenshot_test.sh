#!/usr/bin/env bash
# screenshot_test.sh OUT.png WIDTHxHEIGHT PROGRAM [ARGS...]
#
# Takes the program's window headless as the docs' pictures are taken, and fails unless the
# picture has the window's size and shows more than a cleared background (at least 8 colours).
set -euo pipefail
out=$1
size=$2
shift 2
# A loaded machine may take a while to draw the first frame; waiting longer only costs time.
SCREENSHOT_DELAY=${SCREENSHOT_DELAY:-2} bash "$(dirname "${BASH_SOURCE[0]}")/../../scripts/screenshot" "$out" "$@"
read -r shown colours < <(identify -format '%wx%h %k\n' "$out")
if [ "$shown" != "$size" ] || [ "$colours" -lt 8 ]; then
    echo "$out: ${shown} with ${colours} colours; expected ${size} with 8 colours or more" >&2
    exit 1
fi
echo "$out: ${shown} with ${colours} colours"
