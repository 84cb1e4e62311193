# Sourced: start_private_xvfb starts a virtual X display of its own (Xvfb picks a free number,
# so parallel runs never collide), points DISPLAY at it and sets XVFB_PID; stop_private_xvfb
# stops it and waits until it is gone, since a server still shutting down removes the socket
# of the same display number that the next one may already have taken.
start_private_xvfb() {
    local numberfile
    numberfile=$(mktemp)
    # Xvfb writes its display number to fd 3 once it accepts connections.
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$numberfile" 2>/dev/null &
    XVFB_PID=$!
    for _ in $(seq 100); do [ -s "$numberfile" ] && break; sleep 0.1; done
    if [ ! -s "$numberfile" ]; then
        rm -f "$numberfile"
        echo "Xvfb did not start" >&2
        return 1
    fi
    export DISPLAY=:$(head -n 1 "$numberfile")
    rm -f "$numberfile"
}

stop_private_xvfb() {
    [ -n "${XVFB_PID:-}" ] || return 0
    kill "$XVFB_PID" 2>/dev/null || true
    wait "$XVFB_PID" 2>/dev/null || true
    XVFB_PID=""
}
