# Sourced by every run on a real X server, the game's and window_check's: waits with a limit and
# an Xvfb of the run's own. The caller sets work, its scratch folder, and kills xvfb_pid at exit.

# Until the command succeeds, for at most $1 tenths of a second.
retry() {
    local tenths=$1
    shift
    for _ in $(seq "$tenths"); do
        "$@" >/dev/null 2>&1 && return 0
        sleep 0.1
    done
    return 1
}

# Process $1 has ended.
ended() {
    ! kill -0 "$1" 2>/dev/null
}

# Until process $2 has ended, for at most $1 tenths of a second; false if it still runs.
await_exit() {
    retry "$1" ended "$2"
}

# Xvfb picks a free display itself and writes its number, so parallel runs never meet. Without
# -noreset it starts afresh whenever its last client leaves (the probe below), and a program
# connecting in that moment finds no display. Where no server comes up the run is skipped (77).
# The screen is 1024 x 768 unless the first argument gives another size (WIDTHxHEIGHT).
start_xvfb() {
    rm -f "$work/display"
    Xvfb -displayfd 3 -screen 0 "${1:-1024x768}x24" -nolisten tcp -noreset 3>"$work/display" \
        >/dev/null 2>&1 &
    xvfb_pid=$!
    retry 50 test -s "$work/display" || { echo "SKIPPED: Xvfb did not start" >&2; exit 77; }
    export DISPLAY=:$(head -n 1 "$work/display")
    retry 50 xwininfo -root || { echo "SKIPPED: Xvfb did not start" >&2; exit 77; }
}
