#!/usr/bin/env bash
# same_picture.sh OUT_DIR NAME TITLE LINUX_PROGRAM WINDOWS_PROGRAM... -- [ARGS...]
#
# Takes the first frame of the Linux program, headless as the docs' pictures are taken (the
# recorder that ORVANDEL_RECORDER_DIR names reads it), and the window titled TITLE of the
# Windows program (the command before "--", such as a wine launcher and the .exe), which the
# recorder cannot enter, from the X server once it has drawn, each with ARGS; and fails unless the two pictures have the same size, show more than a
# cleared background and agree pixel for pixel within 8-bit rounding. Both pictures, and on
# failure a picture of the differences, are left in OUT_DIR as NAME-linux.png, NAME-windows.png
# and NAME-difference.png.
set -euo pipefail
out=$1
name=$2
export SCREENSHOT_TITLE=$3
linux=$4
shift 4
windows=()
while [ $# -gt 0 ] && [ "$1" != "--" ]; do
    windows+=("$1")
    shift
done
[ $# -gt 0 ] && shift
mkdir -p "$out"
screenshot=$(dirname "${BASH_SOURCE[0]}")/../../../scripts/screenshot
bash "$screenshot" "$out/$name-linux.png" "$linux" "$@"
# A loaded machine may take a while to draw Wine's first frame; waiting longer only costs time.
bash "$screenshot" --window-after 2 "$out/$name-windows.png" "${windows[@]}" "$@"

read -r linux_size colours < <(identify -format '%wx%h %k\n' "$out/$name-linux.png")
read -r windows_size _ < <(identify -format '%wx%h %k\n' "$out/$name-windows.png")
if [ "$linux_size" != "$windows_size" ] || [ "$colours" -lt 8 ]; then
    echo "$name: Linux ${linux_size} with ${colours} colours, Windows ${windows_size};" \
        "expected one size and 8 colours or more" >&2
    exit 1
fi
# Pixels whose colours lie more than 1% apart (8-bit rounding stays below that).
differing=$(compare -metric AE -fuzz 1% "$out/$name-linux.png" "$out/$name-windows.png" \
    "$out/$name-difference.png" 2>&1 >/dev/null || true)
if [ "$differing" != "0" ]; then
    echo "$name: ${differing} pixels differ between the Linux and the Windows picture;" \
        "see $out/$name-difference.png" >&2
    exit 1
fi
rm -f "$out/$name-difference.png"
echo "$name: Linux and Windows pictures agree (${windows_size}, ${colours} colours)"
