#!/usr/bin/env bash
# The window check program under Xvfb, driven by xdotool as a user would: a key reaches the
# client, the screen shows the image at 1:1, at 2:1 and at 2:1 centred in a larger window, the
# menu snaps it back, F3 ends it cleanly.
set -u
program=$1

source "$(dirname "$0")/xvfb_session.sh"
xvfb_session "$program" import convert
wait_for "size 400x200" || fail "no blitter set-up for a 400 x 200 client"
strip=$(sed -n 's/^strip //p' "$work/out")

# The colour on the screen at client pixel (x, y), as #RRGGBB.
screen_pixel() {
    eval "$(xdotool getwindowgeometry --shell "$window")"
    import -window root "$work/shot.png"
    convert "$work/shot.png" -crop "1x1+$((X + $1))+$((Y + strip + $2))" -depth 8 txt:- |
        grep -o '#[0-9A-F]\{6\}' | head -1
}

# Polls up to five seconds until client pixel (x, y) shows the colour.
expect_pixel() {
    local seen=""
    for _ in $(seq 50); do
        seen=$(screen_pixel "$1" "$2")
        [ "$seen" = "$3" ] && return 0
        sleep 0.1
    done
    fail "client pixel $1,$2 is $seen, not $3"
}

xdotool windowfocus --sync "$window" key F5
wait_for "key 0x24" || fail "F5 did not reach the client"
expect_pixel 75 10 "#0000FF"
expect_pixel 175 10 "#00FFFF"
expect_pixel 10 10 "#000000"

xdotool key F2
wait_for "size 800x400" || fail "F2 did not give an 800 x 400 client"
eval "$(xdotool getwindowgeometry --shell "$window")"
[ "${WIDTH}x${HEIGHT}" = "800x$((400 + strip))" ] || fail "the window is ${WIDTH}x${HEIGHT}"
expect_pixel 150 20 "#0000FF"
expect_pixel 350 20 "#00FFFF"

# A client of 1000 x 450 shows the picture at 2:1, centred on black: 100 columns and 25 rows
# of border, the last source pixel (a dark grey) ending at 899, 424.
xdotool windowmove "$window" 0 0 windowsize "$window" 1000 $((450 + strip))
wait_for "size 1000x450" || fail "the window did not take a 1000 x 450 client"
expect_pixel 250 45 "#0000FF"
expect_pixel 450 45 "#00FFFF"
expect_pixel 99 200 "#000000"
expect_pixel 500 24 "#000000"
expect_pixel 899 424 "#1F1F1F"
expect_pixel 900 424 "#000000"
eval "$(xdotool getwindowgeometry --shell "$window")"

# "~Options", then its first item, "~Snap 1:1", with the mouse.
xdotool mousemove $((X + 72)) $((Y + strip / 2)) click 1
sleep 0.2
xdotool mousemove $((X + 80)) $((Y + strip + 8)) click 1
for _ in $(seq 100); do
    [ "$(tail -1 "$work/out")" = "size 400x200" ] && break
    sleep 0.05
done
[ "$(tail -1 "$work/out")" = "size 400x200" ] || fail "the menu did not snap back to 1:1"

xdotool key F3
await_end "F3 did not end the program"
[ "$status" -eq 0 ] || fail "exit code $status"
grep -qx "bye" "$work/out" || fail "the program did not shut down in order"
echo "PASS: key, picture at 1:1 and 2:1, even pixels in a larger window, menu, clean exit"
