#!/usr/bin/env bash
# guide_test.sh NAME PROGRAM
#
# Takes a picture of one of the API guide's first drawings (examples/guide/) headless, as the
# docs' pictures are taken, and checks that it shows what the guide says it does. Colours are
# 8-bit codes within 2 a channel unless a probe states more; lit colours are the material's
# times 0.2 (GL's default ambient light) plus the cosine between normal and light.
set -uo pipefail
name=$1
program=$2
probe=${PNG_PROBE:?must name the png_probe program}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

shot() { # shot FILE K: the program's frame K, placed as scripts/view places it
    bash "$(dirname "${BASH_SOURCE[0]}")/../../scripts/screenshot" --frame "$2" "$1" \
        "$program" -geometry +0+0 ||
        { echo "FAIL: no picture of $program" >&2; exit 1; }
}
fail() {
    echo "FAIL: $name: $*" >&2
    exit 1
}

case $name in
animation)
    # The square moves 2 degrees round the middle a tick, at most 50 ticks a second, and comes
    # back only after 180 ticks: frames 1 and 60, each of a fresh run, never agree unless it
    # stands still.
    shot "$scratch/early.png" 1
    shot "$scratch/late.png" 60
    for picture in early late; do
        "$probe" "$scratch/$picture.png" 400x400 "any square 0 0 400 400 77 128 230" \
            "all middle 180 180 40 40 255 255 255" || fail "the $picture picture shows no square"
    done
    moved=$(compare -metric AE "$scratch/early.png" "$scratch/late.png" null: 2>&1)
    [ "${moved%% *}" -gt 2000 ] 2>/dev/null ||
        fail "$moved pixels differ between frames 1 and 60; the square did not move"
    ;;
lighting)
    # The light falls towards (-0.5, 0.6, 1) made unit on (0.9, 0.6, 0.2): the top at a cosine
    # of 0.70, the left side 0.51, the right side 0 (ambient only). Without the depth test the
    # back faces, drawn after, would cover parts of all three.
    shot "$scratch/lighting.png" 1
    "$probe" "$scratch/lighting.png" 400x400 \
        "all top 160 85 80 45 230 154 51" \
        "all left 110 190 50 80 182 122 41" \
        "all right 255 180 60 80 46 31 10" \
        "all background 0 0 60 60 255 255 255" || fail "the cube is not lit as three faces"
    ;;
camera)
    # Two squares of side 1: the near one 5 units from the eye, 96 pixels wide through the
    # 45 degree lens; the far one 10 units away, 48. Where a far square as large as the near
    # one would reach, there is background.
    shot "$scratch/camera.png" 1
    "$probe" "$scratch/camera.png" 400x400 \
        "all near 40 156 86 86 230 51 51" \
        "all far 295 179 40 40 51 77 230" \
        "all beyond-far 292 152 48 20 255 255 255" \
        "any grid 0 380 400 20 191 191 191" || fail "the camera does not see the squares so"
    ;;
label)
    # "ellipse" in black, its baseline starting at (160, 300): letters between x 160 and 210,
    # nothing in black before or after them on their line.
    shot "$scratch/label.png" 1
    "$probe" "$scratch/label.png" 400x400 \
        "any letters 160 285 50 18 0 0 0" \
        "all before 100 280 58 25 255 255 255" \
        "all after 214 280 80 25 255 255 255" || fail "the label is not where it was written"
    ;;
normals)
    # Smooth, lit from (-1, 1, 2) made unit: where the sphere faces the light, (0.8, 0.3, 0.2)
    # times 1.2, within the 6 codes the interpolation between vertex colours leaves there;
    # where it faces away, the ambient colour alone. Zero or inward normals light nothing.
    shot "$scratch/normals.png" 1
    "$probe" "$scratch/normals.png" 400x400 \
        "all towards-light 128 128 14 14 245 92 61 6" \
        "all away 298 298 10 10 41 15 10" \
        "all corner 0 0 40 40 255 255 255" || fail "the sphere is not lit smooth"
    ;;
*)
    echo "guide_test.sh: no drawing $name" >&2
    exit 2
    ;;
esac
echo "$name: the picture shows what the guide says"
