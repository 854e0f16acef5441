#!/usr/bin/env bash
# The game on a desktop as a user has it: a real X server at an odd screen size with a window
# manager (openbox). F11 there and back (the pointer staying put), F12 writing its picture, the
# icon on the window, F5 surviving a focus change, and the window remembered at the end.
# Usage: desktop_xvfb.sh PROGRAM DATA_FOLDER [SCREENSHOT_FOLDER]
# Exit codes: 0 passed, 1 failed, 77 skipped (no X server could be started here).
set -uo pipefail

program=$1
data=$2
shots=${3:-}
screen_width=1111
screen_height=777

work=$(mktemp -d)
xvfb_pid=
wm_pid=
game_pid=
other_pid=
cleanup() {
    for pid in "$game_pid" "$other_pid" "$wm_pid" "$xvfb_pid"; do
        [ -n "$pid" ] && kill "$pid" 2>/dev/null
    done
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAILED: $*" >&2
    exit 1
}

for tool in Xvfb openbox xdotool xwininfo xprop xmessage identify; do
    command -v "$tool" >/dev/null || fail "$tool is not installed (scripts/setup test installs it)"
done

source "$(dirname "$0")/xvfb_session.sh"

# The user's folders in the scratch folder, the pictures folder named by user-dirs.dirs.
export HOME=$work/home
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$work/data"
echo "XDG_PICTURES_DIR=\"$work/pictures\"" >"$XDG_CONFIG_HOME/user-dirs.dirs"
cp "$program" "$work/kartloop"
cp "$data"/COURSE1.TXT "$data"/RACE.LST "$data"/car.wav "$data"/impact.wav "$work/data/"

start_xvfb "${screen_width}x${screen_height}"
start_openbox

export SDL_AUDIODRIVER=dummy
unset SDL_VIDEODRIVER
# Starts the game, confirms the dialog and sets frame to the race window.
start_race() {
    (cd "$work/data" && exec "$work/kartloop" 2>>"$work/game.err") &
    game_pid=$!
    retry 100 window_shown 'KartLoop v.0.1' || fail "the settings dialog did not appear"
    local dialog
    dialog=$(find_window 'KartLoop v.0.1')
    xdotool windowactivate --sync "$dialog" 2>/dev/null
    xdotool key Return
    retry 100 race_window_shown || fail "the race window did not appear"
    frame=$(race_window)
    xdotool windowactivate --sync "$frame" 2>/dev/null
}
start_race

size_of() {
    xwininfo -id "$1" | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w "x" h }'
}
size_is() {
    [ "$(size_of "$1")" = "$2" ]
}
size_is_not() {
    [ "$(size_of "$1")" != "$2" ]
}
title_is() {
    [ "$(xdotool getwindowname "$frame")" = "$1" ]
}
retry 50 size_is "$frame" 400x214 || fail "the window is $(size_of "$frame") at the start"
has_icon() {
    xprop -id "$frame" _NET_WM_ICON | grep -q 'Icon (64 x 64)'
}
retry 20 has_icon || fail "the window has no 64 x 64 icon: $(xprop -id "$frame" _NET_WM_ICON | head -n 1)"

# Fullscreen fills the odd-sized screen: the menu strip and the picture, no borders. The pointer
# is the wheel: it stays where it was on the screen, into fullscreen and out of it.
pointer_at() {
    xdotool getmouselocation | awk '{ print $1 "," $2 }'
}
xdotool mousemove 700 400
sleep 0.5
pointer_before=$(pointer_at)
xdotool key F11
retry 50 size_is "$frame" "${screen_width}x${screen_height}" ||
    fail "F11 gave $(size_of "$frame"), not the whole ${screen_width} x ${screen_height} screen"
sleep 1
[ "$(pointer_at)" = "$pointer_before" ] || fail "F11 moved the pointer from $pointer_before to $(pointer_at)"
[ -n "$shots" ] && import -window root "$shots/fullscreen-${screen_width}x${screen_height}.png"

# The screenshot key: a 400 x 200 PNG in the pictures folder, named in the title.
xdotool key F12
shot_saved() {
    compgen -G "$work/pictures/kartloop/kartloop-*.png" >/dev/null
}
retry 50 shot_saved || fail "F12 wrote no picture in $work/pictures/kartloop"
shot=$(compgen -G "$work/pictures/kartloop/kartloop-*.png" | head -n 1)
[ "$(identify -format %wx%h "$shot")" = 400x200 ] || fail "the screenshot is not 400 x 200"
retry 20 title_is "Screenshot saved: $shot" ||
    fail "the title says '$(xdotool getwindowname "$frame")' after F12"

# In fullscreen the screen is still the wheel: the pointer at (800, 200) of the 1111 x 777
# screen puts the cross-hair at 800 * 400 / 1111 = 288 across and (776 - 200) * 200 / 777 =
# 148 up, that is row 51 of the picture. Its two strokes show in the next screenshot.
xdotool mousemove 800 200
sleep 1
rm -f "$work"/pictures/kartloop/*.png
xdotool key F12
retry 50 shot_saved || fail "the second F12 wrote no picture"
shot=$(compgen -G "$work/pictures/kartloop/kartloop-*.png" | head -n 1)
cross_hair_pixels() {
    convert "$shot" -crop "$1" txt:- | grep -ci '#780000'
}
[ "$(cross_hair_pixels 1x200+288+0)" -ge 15 ] && [ "$(cross_hair_pixels 400x1+0+51)" -ge 15 ] ||
    fail "the cross-hair is not where the pointer at 800, 200 of the screen steers"

pointer_before=$(pointer_at)
xdotool key F11
retry 50 size_is "$frame" 400x214 || fail "F11 back gave $(size_of "$frame"), not 400 x 214"
sleep 0.5
[ "$(pointer_at)" = "$pointer_before" ] || fail "F11 back moved the pointer from $pointer_before to $(pointer_at)"
xdotool key alt+Return
retry 50 size_is "$frame" "${screen_width}x${screen_height}" || fail "Alt+Enter gave $(size_of "$frame")"
xdotool key alt+Return
retry 50 size_is "$frame" 400x214 || fail "Alt+Enter back gave $(size_of "$frame"), not 400 x 214"
sleep 0.5
[ "$(pointer_at)" = "$pointer_before" ] || fail "Alt+Enter moved the pointer from $pointer_before to $(pointer_at)"

# F4 spans the screen, the window manager's borders counted: the same window from fullscreen as
# from a window, although a window just out of fullscreen has no borders yet.
xdotool key F4
retry 50 size_is_not "$frame" 400x214 || fail "F4 did not resize the window"
spanned=$(size_of "$frame")
xdotool key F1
retry 50 size_is "$frame" 400x214 || fail "F1 gave $(size_of "$frame"), not 400 x 214"
xdotool key F11
retry 50 size_is "$frame" "${screen_width}x${screen_height}" || fail "F11 gave $(size_of "$frame")"
xdotool key F4
retry 50 size_is "$frame" "$spanned" ||
    fail "F4 in fullscreen gave $(size_of "$frame"), F4 in a window $spanned"
xdotool key F1
retry 50 size_is "$frame" 400x214 || fail "F1 gave $(size_of "$frame"), not 400 x 214"

# The focus going to another window pauses the race and its coming back resumes it; but F5's
# pause outlasts the same round trip.
xmessage -name other "another window" &
other_pid=$!
retry 50 window_shown 'other' || fail "the other window did not appear"
other=$(find_window 'other')
xdotool windowactivate --sync "$other" 2>/dev/null
retry 20 title_is "Game PAUSED " || fail "losing the focus did not pause"
xdotool windowactivate --sync "$frame" 2>/dev/null
retry 20 title_is "Game resumed" || fail "regaining the focus did not resume"
xdotool key F5
retry 20 title_is "Game PAUSED" || fail "F5 did not pause"
xdotool windowactivate --sync "$other" 2>/dev/null
sleep 0.5
xdotool windowactivate --sync "$frame" 2>/dev/null
sleep 0.5
title_is "Game PAUSED" || fail "after the focus came back the title is '$(xdotool getwindowname "$frame")'"
xdotool key F5
retry 20 title_is "Game resumed" || fail "F5 did not resume"

# Another size and place, remembered at the end and found again at the next start.
xdotool key F2
retry 50 size_is "$frame" 800x414 || fail "F2 gave $(size_of "$frame")"
xdotool windowmove --sync "$frame" 120 90 2>/dev/null
sleep 0.5
place_of() {
    xwininfo -id "$1" | awk '/Absolute upper-left X:/ { x = $4 } /Absolute upper-left Y:/ { y = $4 } END { print x "," y }'
}
left_at=$(place_of "$frame")

end_game() {
    xdotool key F3
    await_game_end 100 "the game did not end within 10 s of F3"
    [ "$code" = 0 ] || fail "the game ended with exit code $code"
}
end_game
grep -q '^fullscreen = off$' "$XDG_CONFIG_HOME/kartloop/kartloop.conf" ||
    fail "the window was not remembered: $(cat "$XDG_CONFIG_HOME/kartloop/kartloop.conf")"

start_race
retry 50 size_is "$frame" 800x414 || fail "the next start gave $(size_of "$frame"), not 800 x 414"
[ "$(place_of "$frame")" = "$left_at" ] ||
    fail "the next start put the window at $(place_of "$frame"), not at $left_at"
end_game

# A window remembered hanging over the screen's corner comes back inside it with the window
# manager's borders and title, which are known only once the window is shown.
conf=$XDG_CONFIG_HOME/kartloop/kartloop.conf
grep -v '^window_[xy] = ' "$conf" >"$work/kartloop.conf"
printf 'window_x = %d\nwindow_y = 0\n' $((screen_width - 100)) >>"$work/kartloop.conf"
mv "$work/kartloop.conf" "$conf"
start_race
decorated_inside_screen() {
    local left right top bottom
    read -r left right top bottom <<<"$(xprop -id "$frame" _NET_FRAME_EXTENTS | tr -dc '0-9 ')"
    xwininfo -id "$frame" | awk -v l="$left" -v r="$right" -v t="$top" -v b="$bottom" \
        -v sw="$screen_width" -v sh="$screen_height" '
        /Absolute upper-left X:/ { x = $4 } /Absolute upper-left Y:/ { y = $4 }
        /Width:/ { w = $2 } /Height:/ { h = $2 }
        END { exit !(l + r + t + b > 0 && x - l >= 0 && x + w + r <= sw && y - t >= 0 && y + h + b <= sh) }'
}
retry 50 decorated_inside_screen || fail "the remembered window hangs over the screen: $(xwininfo -id "$frame" | grep -E 'Absolute|Width|Height' | tr -s ' \n' ' '), borders $(xprop -id "$frame" _NET_FRAME_EXTENTS)"
end_game
[ -s "$work/game.err" ] && fail "the game wrote on stderr: $(cat "$work/game.err")"
echo "passed"
