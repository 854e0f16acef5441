#!/usr/bin/env bash
# The pointer cache under Xvfb follows absolute pointer moves alone (xdotool's mousemove brings
# no raw-motion event), over the window and away from it, anywhere on the screen.
set -u
program=$1

source "$(dirname "$0")/xvfb_session.sh"
xvfb_session "$program"
wait_for "size 400x200" || fail "no blitter set-up for a 400 x 200 client"
xdotool windowfocus --sync "$window"
eval "$(xdotool getwindowgeometry --shell "$window")"

# Each place once, far from the last; the cache answers with the origin at the bottom left.
for place in "3 5" "1000 760" "$((X + 200)) $((Y + 100))" "512 384" "$((X + 10)) $((Y + 30))"; do
    read -r x y <<<"$place"
    xdotool mousemove "$x" "$y"
    expected="pointer $x $((767 - y))"
    for _ in $(seq 20); do
        sleep 0.1
        xdotool key p
        sleep 0.1
        grep -qx "$expected" "$work/out" && break
    done
    grep -qx "$expected" "$work/out" || fail "after a move to $x,$y the cache says" \
        "$(grep '^pointer' "$work/out" | tail -1)"
done

xdotool key F3
await_end "F3 did not end the program"
[ "$status" -eq 0 ] || fail "exit code $status"
echo "PASS: the pointer cache follows absolute moves over and away from the window"
