# Shared by the game's runs on a real X server (sourced): the end of the game and its windows,
# with the waits and the Xvfb of tests/xvfb_server.sh. The caller sets work, its scratch folder,
# and game_pid once the game runs; start_xvfb sets xvfb_pid and DISPLAY.
source "$(dirname "${BASH_SOURCE[0]}")/../xvfb_server.sh"

# The game remembers its window and records in the user's folders: a run keeps its own, so it
# neither finds what another run left nor leaves anything behind.
export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/share"

# Waits up to $1 tenths of a second for the game ($game_pid) to end, else fails (the caller's
# fail) saying $2; sets code to the game's exit code.
await_game_end() {
    await_exit "$1" "$game_pid" || fail "$2"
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

# A window manager on the Xvfb: openbox, once it says it manages the screen; sets wm_pid, which
# the caller kills at exit.
start_openbox() {
    openbox --sm-disable >/dev/null 2>&1 &
    wm_pid=$!
    retry 100 openbox_running || fail "openbox did not start"
}
openbox_running() {
    xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id'
}
