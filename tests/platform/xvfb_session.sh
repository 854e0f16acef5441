# Sourced by the Xvfb checks of window_check: `xvfb_session PROGRAM TOOL...` skips (exit 77)
# unless every TOOL is installed and Xvfb starts, then runs PROGRAM on a fresh 1024 x 768
# server, its output in "$work/out", and finds its frame window: "$window". Also gives fail
# (prints the output and exits 1), wait_for LINE (polls up to five seconds for the line) and
# await_end WHY (waits up to five seconds for the program to end, else fails saying WHY; sets
# status to its exit code).
xvfb_session() {
    local program=$1 tool
    shift
    for tool in Xvfb xdotool "$@"; do
        if ! command -v "$tool" >/dev/null; then
            echo "SKIP: $tool is not installed (scripts/setup installs it)"
            exit 77
        fi
    done
    work=$(mktemp -d)
    app=""
    xvfb=""
    trap xvfb_cleanup EXIT
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$work/display" \
        2>"$work/xvfb.log" &
    xvfb=$!
    for _ in $(seq 100); do
        [ -s "$work/display" ] && break
        sleep 0.05
    done
    if [ ! -s "$work/display" ]; then
        echo "SKIP: Xvfb cannot start here: $(tail -3 "$work/xvfb.log")"
        exit 77
    fi
    export DISPLAY=":$(cat "$work/display")"
    unset SDL_VIDEODRIVER
    "$program" >"$work/out" 2>"$work/err" &
    app=$!
    window=""
    for _ in $(seq 100); do
        window=$(xdotool search --name '^Window check$' 2>/dev/null | head -1)
        [ -n "$window" ] && break
        sleep 0.05
    done
    [ -n "$window" ] || fail "no window appeared"
}

xvfb_cleanup() {
    [ -n "$app" ] && kill "$app" 2>/dev/null
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
    rm -rf "$work"
}

fail() {
    echo "FAIL: $*"
    echo "--- program output:"
    cat "$work/out" "$work/err"
    exit 1
}

await_end() {
    for _ in $(seq 100); do
        kill -0 "$app" 2>/dev/null || break
        sleep 0.05
    done
    kill -0 "$app" 2>/dev/null && fail "$1"
    wait "$app"
    status=$?
    app=""
}

wait_for() {
    for _ in $(seq 100); do
        grep -qx "$1" "$work/out" && return 0
        sleep 0.05
    done
    return 1
}
