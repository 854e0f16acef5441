# Sourced by the Xvfb checks of window_check: `xvfb_session PROGRAM TOOL...` skips (exit 77)
# unless every TOOL is installed and Xvfb starts, then runs PROGRAM on a fresh 1024 x 768
# server, its output in "$work/out", and finds its frame window: "$window". Also gives fail
# (prints the output and exits 1), wait_for LINE (polls up to five seconds for the line) and
# await_end WHY (waits up to five seconds for the program to end, else fails saying WHY; sets
# status to its exit code), with the waits of tests/xvfb_server.sh.
source "$(dirname "${BASH_SOURCE[0]}")/../xvfb_server.sh"

xvfb_session() {
    local program=$1 tool
    shift
    for tool in Xvfb xwininfo xdotool "$@"; do
        if ! command -v "$tool" >/dev/null; then
            echo "SKIP: $tool is not installed (scripts/setup installs it)"
            exit 77
        fi
    done
    work=$(mktemp -d)
    app=""
    xvfb_pid=""
    trap xvfb_cleanup EXIT
    start_xvfb
    unset SDL_VIDEODRIVER
    "$program" >"$work/out" 2>"$work/err" &
    app=$!
    local search=(xdotool search --name '^Window check$')
    retry 50 "${search[@]}" || fail "no window appeared"
    window=$("${search[@]}" | head -1)
}

xvfb_cleanup() {
    [ -n "$app" ] && kill "$app" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    rm -rf "$work"
}

fail() {
    echo "FAIL: $*"
    echo "--- program output:"
    cat "$work/out" "$work/err"
    exit 1
}

await_end() {
    await_exit 50 "$app" || fail "$1"
    wait "$app"
    status=$?
    app=""
}

wait_for() {
    retry 50 grep -qx "$1" "$work/out"
}
