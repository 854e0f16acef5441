#!/usr/bin/env bash
# The game as a user runs it, on a real X server: started from its data folder, the settings
# dialog confirmed with Return, the race window seen, F2 and F3 pressed, the exit code checked.
# Usage: xvfb_play.sh PROGRAM DATA_FOLDER [SCREENSHOT_FOLDER]
# Exit codes: 0 passed, 1 failed, 77 skipped (no X server could be started here).
set -uo pipefail

program=$1
data=$2
shots=${3:-}

work=$(mktemp -d)
xvfb_pid=
game_pid=
cleanup() {
    [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAILED: $*" >&2
    exit 1
}

source "$(dirname "$0")/xvfb_session.sh"

# A copy of the program, so its settings file lands in the scratch folder.
mkdir "$work/data"
cp "$program" "$work/kartloop"
cp "$data"/COURSE1.TXT "$data"/RACE.LST "$data"/car.wav "$data"/impact.wav "$work/data/"

start_xvfb

# No sound card is needed to play; the picture and the keys are what is checked here.
export SDL_AUDIODRIVER=dummy
unset SDL_VIDEODRIVER
(cd "$work/data" && exec "$work/kartloop") &
game_pid=$!

retry 100 window_shown 'KartLoop v.0.1' || fail "the settings dialog did not appear"
dialog=$(find_window 'KartLoop v.0.1')
sleep 0.5
[ -n "$shots" ] && import -window "$dialog" "$shots/dialog.png"

# Without a window manager the keys go to the window under the pointer.
xdotool mousemove --window "$dialog" 20 20
xdotool windowfocus "$dialog" 2>/dev/null
xdotool key Return
retry 100 race_window_shown || fail "the race window did not appear"
frame=$(race_window)
[ -f "$work/kartloop.CFG" ] || fail "the confirmed settings were not saved beside the program"

# The pointer a little above the screen's middle: the car drives straight ahead.
xdotool mousemove 511 300 mousemove_relative 1 1
sleep 2.5
[ -n "$shots" ] && import -window "$frame" "$shots/race.png"

width_of() {
    xwininfo -id "$1" | awk '/Width:/ { print $2 }'
}
width_is() {
    [ "$(width_of "$1")" = "$2" ]
}
width_is "$frame" 400 || fail "the window is not 400 pixels wide at the start"
xdotool mousemove --window "$frame" 200 100
xdotool key F2
retry 50 width_is "$frame" 800 || fail "F2 did not snap the window to 2:1"
xdotool key F3

await_game_end 100 "the game did not end within 10 s of F3"
[ "$code" = 0 ] || fail "the game ended with exit code $code"
echo "passed"
