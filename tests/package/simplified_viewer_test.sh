#!/usr/bin/env bash
# simplified_viewer_test.sh OUT.png MAKE_MODELS MODEL_VIEWER
#
# The model viewer on the generator's figure (70000 triangles, beyond the mesh records): it
# simplifies the model, says so in one line with the counts, and shows it.
set -euo pipefail
out=$1
make_models=$2
viewer=$3
models=$(mktemp -d)
trap 'rm -rf "$models"' EXIT
"$make_models" "$models"
said=$(bash "$(dirname "${BASH_SOURCE[0]}")/screenshot_test.sh" "$out" 640x320 "$viewer" \
    "$models/figure.obj")
echo "$said"
expected="model_viewer: $models/figure.obj simplified from 70000 faces to 16000 to fit a mesh"
if ! grep -qxF "$expected" <<<"$said"; then
    echo "the viewer did not say: $expected" >&2
    exit 1
fi
