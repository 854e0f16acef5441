#!/usr/bin/env bash
# The game on a real X server that goes away under it, and signals while a message box is up:
# the X server is killed in the dialog, racing, paused, watching and under the box (one stderr
# line, exit code 1, within 2 s, the box's process gone too); SIGTERM, SIGINT and SIGHUP close
# a box that is up and the game ends as after OK; SIGHUP ends a race like the close button.
# Usage: fault_xvfb.sh PROGRAM DATA_FOLDER
# Exit codes: 0 passed, 1 failed, 77 skipped (no X server could be started here).
set -uo pipefail

program=$1
data=$2

work=$(mktemp -d)
xvfb_pid=
game_pid=
cleanup() {
    [ -n "$game_pid" ] && kill -9 "$game_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAILED: $*" >&2
    [ -s "$work/stderr" ] && sed 's/^/  game: /' "$work/stderr" >&2
    exit 1
}

source "$(dirname "$0")/xvfb_session.sh"

# A copy of the program, so its settings file lands in the scratch folder.
cp "$program" "$work/kartloop"
# Sound as a player has it: SDL's audio thread runs the playlist all the time.
export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/dev/null
unset SDL_VIDEODRIVER

kill_x() {
    kill -9 "$xvfb_pid"
    wait "$xvfb_pid" 2>/dev/null
    xvfb_pid=
}

# The 70-byte settings: sound mixing ($1) and watch-only ($2), pause on lost focus.
write_settings() {
    printf "\\x00\\x0$1\\x0$2\\x00\\x00\\x00\\x01" >"$work/kartloop.CFG"
    head -c 63 /dev/zero >>"$work/kartloop.CFG"
}

# Starts the game in a fresh data folder without the data file named in $1 (if any).
start_game() {
    rm -rf "$work/data"
    mkdir "$work/data"
    cp "$data"/COURSE1.TXT "$data"/RACE.LST "$data"/car.wav "$data"/impact.wav "$work/data/"
    [ -n "$1" ] && rm "$work/data/$1"
    (cd "$work/data" && exec "$work/kartloop" 2>"$work/stderr") &
    game_pid=$!
}

# Waits up to 2 s for the game to end and sets code to its exit code.
await_end() {
    await_game_end 20 "$1: the game did not end within 2 s"
}

race_title_is() {
    [ "$(xdotool getwindowname "$(race_window)")" = "$1" ]
}
# SDL shows a message box from a child process of its own while the game waits for it.
box_up() {
    box_pid=$(pgrep -P "$game_pid" | head -n 1)
    [ -n "$box_pid" ] && xwininfo -root -children | grep -q '"Error!"'
}

reach_dialog() {
    retry 100 window_shown 'KartLoop v.0.1' || fail "the settings dialog did not appear"
}
reach_race() {
    reach_dialog
    # Without a window manager the keys go to the window under the pointer.
    xdotool mousemove --window "$(find_window 'KartLoop v.0.1')" 20 20
    xdotool key Return
    retry 100 race_window_shown || fail "the race window did not appear"
    sleep 1
}
reach_pause() {
    reach_race
    xdotool mousemove --window "$(race_window)" 200 100
    xdotool key F5
    retry 50 race_title_is "Game PAUSED" || fail "F5 did not pause the game"
}
reach_box() {
    retry 100 box_up || fail "no message box came up"
    sleep 0.5
}

box_gone() {
    ! kill -0 "$box_pid" 2>/dev/null
}

# The X server killed under the game in one state: one line, exit code 1, nothing left.
lose_display() {
    local name=$1 sound=$2 watch=$3 reach=$4 missing=$5
    box_pid=
    # A server for every case, since this one is killed.
    start_xvfb
    write_settings "$sound" "$watch"
    start_game "$missing"
    "$reach"
    kill_x
    await_end "display lost, $name"
    [ "$code" = 1 ] || fail "display lost, $name: exit code $code"
    local said
    said=$(grep -c "^Display lost: " "$work/stderr")
    [ "$said" = 1 ] || fail "display lost, $name: said so $said times"
    grep -q "Sanitizer" "$work/stderr" && fail "display lost, $name: a sanitizer report"
    [ -z "$box_pid" ] || retry 20 box_gone || fail "display lost, $name: the box's process lives"
    echo "display lost, $name: exit code 1, one line"
}

# A signal while the box about a missing file is up: the box goes, the game ends as after OK.
signal_box() {
    local signal=$1
    start_xvfb
    write_settings 1 0
    start_game RACE.LST
    reach_box
    kill "-$signal" "$game_pid"
    await_end "$signal under the message box"
    [ "$code" = 1 ] || fail "$signal under the message box: exit code $code"
    retry 20 box_gone || fail "$signal under the message box: the box is still up"
    grep -q "^Error!: File RACE.LST not in current directory !!" "$work/stderr" ||
        fail "$signal under the message box: the box's line is missing"
    kill_x
    echo "$signal under the message box: closed, exit code 1"
}

lose_display dialog 1 0 reach_dialog ""
lose_display racing 1 0 reach_race ""
lose_display paused 1 0 reach_pause ""
lose_display watching 1 1 reach_race ""
lose_display "message box" 1 0 reach_box RACE.LST
for signal in TERM INT HUP; do
    signal_box "$signal"
done

# The terminal closed during a race: the same orderly end as the close button.
start_xvfb
write_settings 1 0
start_game ""
reach_race
kill -HUP "$game_pid"
await_end "HUP while racing"
[ "$code" = 0 ] || fail "HUP while racing: exit code $code"
kill_x
echo "HUP while racing: exit code 0"
echo "passed"
