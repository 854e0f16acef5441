#!/usr/bin/env bash
# Two games racing each other over loopback on a real X server: one hosts, one joins, both
# settings dialogs confirmed with Return, the lobby seen, F10 in the host's window starts the
# race, F5 pauses both at one tick (the same lap time on both pictures, each showing the other's
# car on its map), F3 in the host's window ends the race for both, and both recorded races
# replay in step to the same state.
# Usage: net_xvfb.sh PROGRAM SIM DATA_FOLDER [SCREENSHOT_FOLDER]
# Exit codes: 0 passed, 1 failed, 77 skipped (no X server could be started here).
set -uo pipefail

program=$1
sim=$2
data=$(cd "$3" && pwd)
shots=${4:-}

work=$(mktemp -d)
xvfb_pid=
host_pid=
join_pid=
cleanup() {
    [ -n "$host_pid" ] && kill "$host_pid" 2>/dev/null
    [ -n "$join_pid" ] && kill "$join_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAILED: $*" >&2
    for f in "$work"/*/err; do [ -f "$f" ] && { echo "--- $f" >&2; cat "$f" >&2; }; done
    exit 1
}

source "$(dirname "$0")/../xvfb_server.sh"

# Each player has a folder of its own for the program (and its settings file) and its files.
for who in host join; do
    mkdir -p "$work/$who"
    cp "$program" "$work/$who/kartloop"
done
start_xvfb 1280x720
export SDL_AUDIODRIVER=dummy
unset SDL_VIDEODRIVER
# A free UDP port of this machine's loopback for the host.
port=$(python3 -c 'import socket; s=socket.socket(socket.AF_INET, socket.SOCK_DGRAM); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')

windows() {
    xdotool search --onlyvisible --classname kartloop 2>/dev/null
}
# Asked anew at every try: the windows counted when the wait began may still be on their way.
windows_at_least() {
    [ "$(windows | wc -l)" -ge "$1" ]
}
dialog_shown() {
    [ -n "$(xdotool search --onlyvisible --name 'KartLoop v.0.1' 2>/dev/null | head -n 1)" ]
}
# Confirms the settings dialog on the screen; waits until it has gone.
confirm_dialog() {
    retry 100 dialog_shown || fail "the settings dialog of the $1 did not appear"
    local dialog
    dialog=$(xdotool search --onlyvisible --name 'KartLoop v.0.1' | head -n 1)
    sleep 0.3
    xdotool mousemove --window "$dialog" 20 20
    xdotool windowfocus "$dialog" 2>/dev/null
    xdotool key Return
    retry 100 bash -c '! xdotool search --onlyvisible --name "KartLoop v.0.1" | grep -q .' ||
        fail "the $1's dialog did not close"
}
# Without a window manager the keys go to the window under the pointer.
press() {
    xdotool mousemove --window "$1" 200 100
    xdotool windowfocus "$1" 2>/dev/null
    sleep 0.2
    xdotool key "$2"
}
title_is() {
    xdotool getwindowname "$1" 2>/dev/null | grep -q "$2"
}

# run WHO ARGS...: in a subshell of its own, which becomes the game (so its pid is the game's).
run() {
    local who=$1
    shift
    cd "$work/$who" || exit 1
    XDG_DATA_HOME="$work/$who/share" XDG_CONFIG_HOME="$work/$who/config" \
        exec ./kartloop --data "$data" "$@" >out 2>err
}

run host --host --port "$port" --name alice &
host_pid=$!
confirm_dialog host
retry 100 windows_at_least 1 || fail "the host's window did not appear"
host_window=$(windows | head -n 1)
xdotool windowmove "$host_window" 20 40

run join --join "127.0.0.1:$port" --name bob &
join_pid=$!
confirm_dialog joiner
retry 100 windows_at_least 2 || fail "the joiner's window did not appear"
join_window=$(windows | grep -v "^$host_window$" | head -n 1)
xdotool windowmove "$join_window" 660 40
sleep 1
[ -n "$shots" ] && import -window root "$shots/network-lobby.png"

press "$host_window" F10
retry 50 title_is "$host_window" "The race is on: you are alice, car 1 of 2" ||
    fail "F10 did not start the race in the host's window"
retry 50 title_is "$join_window" "The race is on: you are bob, car 2 of 2" ||
    fail "the joiner's race did not start"
press "$host_window" m
press "$join_window" m
# Both cars drive straight ahead from the grid: the pointer above the screen's middle.
xdotool mousemove 640 250
sleep 3
press "$join_window" F5
retry 50 title_is "$host_window" "Game PAUSED" || fail "F5 in the joiner's window did not pause the host"
retry 50 title_is "$join_window" "Game PAUSED" || fail "F5 did not pause the joiner"
sleep 0.5
import -window "$host_window" "$work/host.png"
import -window "$join_window" "$work/join.png"
[ -n "$shots" ] && convert "$work/host.png" "$work/join.png" +append "$shots/network-race.png"
# Paused at one tick: the lap time of the HUD is the same on both pictures, to the pixel.
convert "$work/host.png" -crop 80x10+136+23 +repage "$work/host-time.png"
convert "$work/join.png" -crop 80x10+136+23 +repage "$work/join-time.png"
[ "$(compare -metric AE "$work/host-time.png" "$work/join-time.png" null: 2>&1)" = 0 ] ||
    fail "the two pictures show different lap times"

press "$host_window" F5
retry 50 title_is "$join_window" "Game resumed" || fail "the host's F5 did not resume the joiner"
sleep 1
press "$host_window" F3
await_exit 100 "$host_pid" || fail "the host did not end on F3"
wait "$host_pid"
code=$?
host_pid=
[ "$code" -eq 0 ] || fail "the host exited $code"
# The joiner says the host ended the race in a message box; its close ends the game as OK does.
retry 100 grep -q "The host alice ended the race" "$work/join/err" ||
    fail "the joiner was not told the race had ended"
kill -TERM "$join_pid"
await_exit 100 "$join_pid" || fail "the joiner did not end"
wait "$join_pid"
code=$?
join_pid=
[ "$code" -eq 0 ] || fail "the joiner exited $code"

states=()
for who in host join; do
    races=("$work/$who/share/kartloop/races/"*.demo)
    [ -f "${races[0]}" ] || fail "the $who recorded no race"
    "$sim" --data "$data" --replay "${races[0]}" >"$work/$who.replay" 2>/dev/null ||
        fail "the $who's race does not replay in step"
    states+=("$(grep '^state ' "$work/$who.replay")")
done
[ "${states[0]}" = "${states[1]}" ] || fail "the two races end on other states: ${states[*]}"
echo "passed: both races end on ${states[0]}"
