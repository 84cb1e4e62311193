#!/usr/bin/env bash
# png_probe.sh FILE.png WIDTHxHEIGHT PROBE...
#
# Checks a screenshot's size and regions of it. Each PROBE is one argument
#   "all|any NAME X Y W H R G B"
# with the region in image pixels (origin top left, y down) and the colour in 8-bit codes:
# "all" needs every pixel of the region within 2 codes of the colour a channel, "any" at least
# one. A failing probe names the region and a pixel it saw.
set -euo pipefail
file=$1
size=$2
shift 2
tolerance=2

shown=$(identify -format '%wx%h' "$file")
if [ "$shown" != "$size" ]; then
    echo "$file: the picture is $shown, expected $size" >&2
    exit 1
fi
status=0
for probe in "$@"; do
    read -r mode name x y w h r g b <<<"$probe"
    # One line a pixel: "x,y: (r,g,b...)" relative to the region.
    verdict=$(convert "$file" -crop "${w}x${h}+${x}+${y}" +repage -depth 8 -colorspace sRGB txt:- |
        awk -v mode="$mode" -v x0="$x" -v y0="$y" -v r="$r" -v g="$g" -v b="$b" -v t="$tolerance" '
            function off(a, e) { return a > e + t || a < e - t }
            /^#/ { next }
            {
                split($1, at, /[,:]/)
                gsub(/[()]/, "", $2)
                split($2, c, ",")
                seen = "(" x0 + at[1] ", " y0 + at[2] ") is (" c[1] ", " c[2] ", " c[3] ")"
                bad = off(c[1], r) || off(c[2], g) || off(c[3], b)
                if (found) next
                if (mode == "all" && bad) { print "pixel " seen; found = 1 }
                if (mode == "any" && !bad) found = 1
                if (!last) last = seen
            }
            END {
                if (mode == "all" && !found) print "ok"
                if (mode == "any") print (found ? "ok" : "no pixel; e.g. pixel " last)
            }')
    if [ "$verdict" != "ok" ]; then
        echo "$file: probe $name ($mode of ${w}x${h} at $x, $y, expected ($r, $g, $b) +-$tolerance):" \
             "$verdict" >&2
        status=1
    fi
done
[ $status -eq 0 ] && echo "$file: $size, $# probes as expected"
exit $status
