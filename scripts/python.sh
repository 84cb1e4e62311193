# Sourced: run_program ENTRY [ARGS...] runs an entry of the program in scripts/run/ (see
# `python3 scripts/run --help`), with Debian's python3 installed first where there is none.
if ! command -v python3 >/dev/null 2>&1; then
    echo "Installing: python3"
    sudo=()
    [ "$(id -u)" -eq 0 ] || sudo=(sudo)
    { "${sudo[@]}" apt-get update -qq &&
        "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends python3; } ||
        { echo "python3 is missing and apt-get could not install it" >&2; exit 1; }
fi
RUN_PROGRAM=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/run
run_program() {
    python3 "$RUN_PROGRAM" "$@"
}
