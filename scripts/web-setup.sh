# Sourced by the web test and benchmark commands: installs what the web build needs, builds the
# pages with Emscripten into build-web/ (or $WEB_BUILD_DIR) and installs the pinned DevTools
# client (tests/web/package-lock.json) into it. Fails, naming what is missing, when Emscripten,
# Chromium or the npm client cannot be had.
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"
WEB_BUILD_DIR=${WEB_BUILD_DIR:-$ROOT/build-web}
CHROMIUM=${CHROMIUM:-/usr/bin/chromium}
WEB_NODE_MODULES=$WEB_BUILD_DIR/npm/node_modules

# web_prepare [BUILD_TYPE [CMAKE OPTIONS...]]
web_prepare() {
    local build_type=${1:-Release}
    shift || true
    # The build's packages, and Emscripten and Chromium; npm unless the node installed brings
    # its own.
    local lists=(run web)
    command -v npm >/dev/null 2>&1 || lists+=(web-npm)
    install_packages "${lists[@]}" || echo "web: installing packages failed" >&2
    local missing=()
    command -v emcmake >/dev/null 2>&1 || missing+=("emcmake (package emscripten)")
    [ -x "$CHROMIUM" ] || missing+=("$CHROMIUM (package chromium)")
    command -v node >/dev/null 2>&1 || missing+=("node (package nodejs)")
    command -v npm >/dev/null 2>&1 || missing+=("npm (package npm)")
    if [ ${#missing[@]} -gt 0 ]; then
        printf 'web: cannot build or check the pages; missing: %s\n' "${missing[*]}" >&2
        return 1
    fi

    emcmake cmake -S "$ROOT" -B "$WEB_BUILD_DIR" -DCMAKE_BUILD_TYPE="$build_type" "$@"
    cmake --build "$WEB_BUILD_DIR" -j "$(nproc)"

    # The pinned client, from the lock file, into the build tree; it downloads no browser.
    local npm_dir=$WEB_BUILD_DIR/npm
    mkdir -p "$npm_dir"
    cp "$ROOT/tests/web/package.json" "$ROOT/tests/web/package-lock.json" "$npm_dir/"
    if ! (cd "$npm_dir" && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --ignore-scripts --no-audit --no-fund --loglevel=error); then
        echo "web: cannot install the DevTools client (puppeteer-core, tests/web/package-lock.json) with npm ci" >&2
        return 1
    fi
}
