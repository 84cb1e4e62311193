# Sourced by the viewer and test commands: installs what the build needs, then configures and
# builds into build/ (or $BUILD_DIR).
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD_DIR=${BUILD_DIR:-$ROOT/build}

# Debian/Ubuntu packages: compiler and CMake, GoogleTest, GL/GLU/freeglut headers, Mesa's
# software renderer, a virtual X display with a screenshot tool for headless runs, and for the
# benchmarks Google Benchmark, GLM (the peer the math is measured against) and valgrind.
PACKAGES=(g++ clang make cmake libgtest-dev libgmock-dev freeglut3-dev libglu1-mesa-dev
          libgl1-mesa-dev libgl1-mesa-dri libx11-dev xvfb x11-utils imagemagick
          libbenchmark-dev libglm-dev valgrind
          libclang-rt-14-dev  # sanitizer and libFuzzer runtimes of clang++
          clang-format clang-tidy)
PACKAGES+=(libxtst-dev libxdamage-dev)  # end-to-end tests: XTest input, Damage frame reports
PACKAGES+=(pkg-config libgl-dev)  # package tests: pkg-config, and gl.pc that orvandel.pc requires
PACKAGES+=(procps)  # ps, with which the one-file tests see that a stopped drawing is gone
PACKAGES+=(libpng-dev)  # png_probe, which reads the pictures that the package tests check
# The Windows build (scripts/windows/): the MinGW-w64 cross compiler, Debian's tools that fetch
# and unpack freeglut's source package, and Wine (64-bit) to run the programs.
WINDOWS_PACKAGES=(g++-mingw-w64-x86-64-posix dpkg-dev wine wine64)

# install_missing_packages [PACKAGE...]: those of PACKAGES, or the ones given.
install_missing_packages() {
    local wanted=("$@") missing=()
    [ $# -gt 0 ] || wanted=("${PACKAGES[@]}")
    for package in "${wanted[@]}"; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
            missing+=("$package")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}"
    local sudo=()
    [ "$(id -u)" -eq 0 ] || sudo=(sudo)
    "${sudo[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# configure_and_build DIR [cmake options...]
configure_and_build() {
    local dir=$1
    shift
    cmake -S "$ROOT" -B "$dir" "$@"
    cmake --build "$dir" -j "$(nproc)"
}
