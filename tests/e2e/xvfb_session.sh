# Shared by the game's runs on a real X server (sourced): waits with a limit, the end of the
# game, its windows, and an Xvfb of the run's own. The caller sets work, its scratch folder, and game_pid
# once the game runs; start_xvfb sets xvfb_pid and DISPLAY.

# The game remembers its window and records in the user's folders: a run keeps its own, so it
# neither finds what another run left nor leaves anything behind.
export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/share"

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

# Waits up to $1 tenths of a second for the game ($game_pid) to end, else fails (the caller's
# fail) saying $2; sets code to the game's exit code.
await_game_end() {
    for _ in $(seq "$1"); do
        kill -0 "$game_pid" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$game_pid" 2>/dev/null && fail "$2"
    wait "$game_pid"
    code=$?
    game_pid=
}

# The game's windows: the settings dialog and others by their title, the race window by its
# class, since its title changes at once (the focus arriving titles "Game resumed").
find_window() {
    xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1
}
window_shown() {
    [ -n "$(find_window "$1")" ]
}
race_window() {
    xdotool search --onlyvisible --classname kartloop 2>/dev/null | head -n 1
}
# The race window: the program's one visible window once the dialog has gone.
race_window_shown() {
    ! window_shown 'KartLoop v.0.1' && [ -n "$(race_window)" ]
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
