#!/usr/bin/env bash
# one_file_test.sh CASE SOURCE BUILD
#
# Runs `scripts/view FILE.cpp` on one drawing as its author does, against the built tree BUILD,
# with no display, and checks what the author gets:
#   first_drawing  the README's starter: exit 0, its picture at BUILD/first_drawing.png with the
#                  ellipse, outline and background where it drew them; a second run rebuilds nothing
#   compile_error  exit non-zero, the compiler's error naming the file by path and line
#   undeclared     exit non-zero; for makePoint used with draw/draw.h alone, the compiler's
#                  error and a line naming the header that declares it, once
#   no_window      exit non-zero within the stated wait, one message, the drawing stopped
#   no_main        exit non-zero with one message that says there is no main
set -uo pipefail
case_name=$1
source=$2
build=$3
fixtures=$source/tests/package/one_file
out=$(mktemp)
trap 'rm -f "$out"' EXIT

# view FILE: runs the command, its output and errors in $out, and sets $status.
view() {
    status=0
    env -u DISPLAY BUILD_DIR="$build" "${extra_env[@]}" \
        bash "$source/scripts/view" "$@" >"$out" 2>&1 || status=$?
}
fail() {
    echo "FAIL: $*" >&2
    echo "--- the command said:" >&2
    cat "$out" >&2
    exit 1
}
extra_env=()

case $case_name in
first_drawing)
    shot=$build/first_drawing.png
    rm -f "$shot"
    view "$source/examples/first_drawing.cpp"
    [ $status -eq 0 ] || fail "exit status $status"
    [ -f "$shot" ] || fail "no picture at $shot"
    # The ellipse fills the middle half of the 400x400 window in (0.8, 0.8, 0.5), outlined in
    # black where its box meets the window's middle row, on a white background.
    "${PNG_PROBE:?must name the png_probe program}" "$shot" 400x400 \
        "all fill 150 150 100 100 204 204 128" \
        "all top-left 0 0 60 60 255 255 255" \
        "all bottom-right 340 340 60 60 255 255 255" \
        "any outline-left 94 196 12 8 0 0 0" \
        "any outline-right 294 196 12 8 0 0 0" || fail "the picture is not the drawing"
    grep -q "saved its first frame to $shot" "$out" || fail "the command did not say where the picture is"
    # Nothing changed: the second run builds nothing, and says so in its log.
    program=$build/one-file/first_drawing/first_drawing
    made=$(stat -c %Y.%y "$program")
    view "$source/examples/first_drawing.cpp"
    [ $status -eq 0 ] || fail "second run: exit status $status"
    [ "$(stat -c %Y.%y "$program")" = "$made" ] || fail "the second run linked the unchanged drawing again"
    grep -q "is up to date" "$build/one-file/first_drawing.log" ||
        fail "the second run compiled the unchanged drawing again"
    ;;
compile_error)
    view "$fixtures/broken_drawing.cpp"
    [ $status -ne 0 ] || fail "a drawing that does not compile exited 0"
    grep -qE "^$fixtures/broken_drawing\.cpp:11:[0-9]+: error: .*fillElipse" "$out" ||
        fail "no compiler error naming $fixtures/broken_drawing.cpp:11"
    ! grep -q "No such file or directory" "$out" || fail "an include of the drawing was not found"
    ;;
undeclared)
    view "$fixtures/point_drawing.cpp"
    [ $status -ne 0 ] || fail "a drawing that uses an undeclared name exited 0"
    grep -qE "^$fixtures/point_drawing\.cpp:9:[0-9]+: error: .*makePoint" "$out" ||
        fail "no compiler error naming makePoint at $fixtures/point_drawing.cpp:9"
    hint="$fixtures/point_drawing.cpp:9: makePoint is declared in math/vecmath.h: add #include <orvandel/math/vecmath.h>"
    [ "$(grep -cxF "$hint" "$out")" -eq 1 ] || fail "not once: $hint"
    ;;
no_window)
    extra_env=(VIEW_WAIT=3)
    start=$SECONDS
    view "$fixtures/idle_drawing.cpp"
    took=$((SECONDS - start))
    [ $status -ne 0 ] || fail "a drawing without a window exited 0"
    [ "$(grep -c '^view: ' "$out")" -eq 1 ] || fail "not exactly one message from view"
    grep -q "idle_drawing.cpp opened no window within 3 s" "$out" || fail "no message about the window"
    # The wait plus building an up-to-date tree and starting Xvfb.
    [ $took -le 30 ] || fail "gave up after $took s, not about 3 s"
    program=$build/one-file/idle_drawing/idle_drawing
    [ -x "$program" ] || fail "the drawing was not built at $program"
    ! ps -eo args= | grep -qxF "$program -geometry +0+0" || fail "the drawing still runs"
    ;;
no_main)
    view "$fixtures/no_main_drawing.cpp"
    [ $status -ne 0 ] || fail "a drawing without main exited 0"
    [ "$(grep -c '^view: ' "$out")" -eq 1 ] || fail "not exactly one message from view"
    grep -q "no_main_drawing.cpp has no main function" "$out" || fail "no message about main"
    ;;
*)
    echo "unknown case $case_name" >&2
    exit 2
    ;;
esac
echo "one_file_test $case_name: passed"
cat "$out"
