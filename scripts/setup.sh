# Sourced by the commands: ROOT and BUILD_DIR (build/, or $BUILD_DIR), install_packages and
# configure_and_build.
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD_DIR=${BUILD_DIR:-$ROOT/build}
source "$ROOT/scripts/python.sh"

# install_packages LIST...: installs what is missing of those lists of scripts/packages.
install_packages() {
    run_program install "$@"
}

# configure_and_build DIR [cmake options...]
configure_and_build() {
    local dir=$1
    shift
    cmake -S "$ROOT" -B "$dir" "$@"
    cmake --build "$dir" -j "$(nproc)"
}
