#!/usr/bin/env bash
# The pointer cache under Xvfb follows absolute pointer moves alone (xdotool's mousemove brings
# no raw-motion event), over the window and away from it, anywhere on the screen.
set -u
program=$1

for tool in Xvfb xdotool; do
    if ! command -v "$tool" >/dev/null; then
        echo "SKIP: $tool is not installed (scripts/setup installs it)"
        exit 77
    fi
done

work=$(mktemp -d)
app=""
cleanup() {
    [ -n "$app" ] && kill "$app" 2>/dev/null
    kill "$xvfb" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$work/display" 2>"$work/xvfb.log" &
xvfb=$!
for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    sleep 0.05
done
if [ ! -s "$work/display" ]; then
    echo "SKIP: Xvfb cannot start here: $(tail -3 "$work/xvfb.log")"
    exit 77
fi
export DISPLAY=":$(cat "$work/display")"
unset SDL_VIDEODRIVER

"$program" >"$work/out" 2>"$work/err" &
app=$!

fail() {
    echo "FAIL: $*"
    echo "--- program output:"
    cat "$work/out" "$work/err"
    exit 1
}

# Polls up to five seconds for a line of the program's output.
wait_for() {
    for _ in $(seq 100); do
        grep -qx "$1" "$work/out" && return 0
        sleep 0.05
    done
    return 1
}

window=""
for _ in $(seq 100); do
    window=$(xdotool search --name '^Window check$' 2>/dev/null | head -1)
    [ -n "$window" ] && break
    sleep 0.05
done
[ -n "$window" ] || fail "no window appeared"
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
for _ in $(seq 100); do
    kill -0 "$app" 2>/dev/null || break
    sleep 0.05
done
wait "$app"
status=$?
app=""
[ "$status" -eq 0 ] || fail "exit code $status"
echo "PASS: the pointer cache follows absolute moves over and away from the window"
