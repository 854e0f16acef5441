#!/usr/bin/env bash
# A newcomer's race on a desktop: a real X server at 1366 x 767 with a window manager (openbox),
# a driver who only reads the picture (picture_driver.py). A race of 3 laps on a small ring ends
# on the results table, and Return there starts it again from the start lights; and on every
# shipped course, a car that ran straight off the road at the first bend is put back by
# Backspace facing along the road, so that the same driver, full throttle, stays on it for 3 s.
# Usage: race_xvfb.sh PROGRAM DATA_FOLDER
# Exit codes: 0 passed, 1 failed, 77 skipped (no X server could be started here).
set -uo pipefail

program=$1
data=$2
here=$(dirname "$0")
screen_width=1366
screen_height=767

work=$(mktemp -d)
xvfb_pid=
wm_pid=
game_pid=
cleanup() {
    for pid in "$game_pid" "$wm_pid" "$xvfb_pid"; do
        [ -n "$pid" ] && kill "$pid" 2>/dev/null
    done
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAILED: $*" >&2
    exit 1
}

for tool in Xvfb openbox xdotool xprop import python3; do
    command -v "$tool" >/dev/null || fail "$tool is not installed (scripts/setup test installs it)"
done

source "$here/xvfb_session.sh"

export HOME=$work/home
mkdir -p "$HOME" "$work/ring"
cp "$program" "$work/kartloop"
python3 "$here/ring_course.py" "$work/ring" || fail "the ring course was not written"
cp "$data"/car.wav "$data"/impact.wav "$work/ring/"

start_xvfb "${screen_width}x${screen_height}"
start_openbox

export SDL_AUDIODRIVER=dummy
unset SDL_VIDEODRIVER
# Starts the game in folder $1 with the arguments after it, confirms the dialog and sets frame
# to the race window at 1:1.
start_race() {
    local folder=$1
    shift
    (cd "$folder" && exec "$work/kartloop" "$@" 2>>"$work/game.err") &
    game_pid=$!
    retry 100 window_shown 'KartLoop v.0.1' || fail "the settings dialog did not appear"
    xdotool windowactivate --sync "$(find_window 'KartLoop v.0.1')" 2>/dev/null
    xdotool key Return
    retry 100 race_window_shown || fail "the race window did not appear"
    frame=$(race_window)
    xdotool windowactivate --sync "$frame" 2>/dev/null
    xdotool key F1
    sleep 0.5
}
end_game() {
    xdotool key F3
    await_game_end 100 "the game did not end within 10 s of F3"
    [ "$code" = 0 ] || fail "the game ended with exit code $code"
}
drive() {
    python3 "$here/picture_driver.py" "$1" "$frame" "$2" "$screen_width" "$screen_height"
}
# The first start light lit: its 16 x 16 pixels, under the HUD in the middle, bright red.
lights_lit() {
    import -window "$frame" -crop 16x16+164+60 -depth 8 txt:- | grep -ci '#F07878' |
        awk '{ exit !($1 >= 250) }'
}

start_race "$work/ring" --laps 3
drive race 240 || fail "the race of 3 laps did not end on its results within 4 minutes"
xdotool key Return
retry 30 lights_lit || fail "Return on the results did not start the race again from its lights"
end_game

# The first bend of each course: straight on off the road, Backspace, and on again.
for course in "$data" "$data/courses/downs" "$data/courses/docks"; do
    start_race "$course"
    drive off 30 || fail "$course: the car never left the road"
    sleep 0.3
    xdotool key BackSpace
    title_says_back() {
        [ "$(xdotool getwindowname "$frame")" = "Back on the road" ]
    }
    retry 20 title_says_back || fail "$course: Backspace did not put the car back"
    drive stay 3
    case $? in
    0) ;;
    2) fail "$course: the car left the road again within 3 s of Backspace" ;;
    *) fail "$course: the driver failed" ;;
    esac
    end_game
done
[ -s "$work/game.err" ] && fail "the game wrote on stderr: $(cat "$work/game.err")"
echo "passed"
