#!/usr/bin/env bash
# Whole network races of kartloop-sim peers over loopback, as players would run them headless:
#   net_loopback.sh CASE SIM DATA SCRATCH [GAME]
# CASE is three_peers, killed_joiner, killed_host, refused, race_of_laps, desync, or
# game_refused (the game itself, GAME, joining without a display). Every peer runs under a time
# limit, and every wait here is bounded.
set -uo pipefail
case_name=$1 sim=$2 data=$3 scratch=$4 game=${5:-}
rm -rf "$scratch" && mkdir -p "$scratch" && cd "$scratch" || exit 1

fail() {
    echo "FAIL ($case_name): $*" >&2
    for f in *.err *.out; do [ -f "$f" ] && { echo "--- $f" >&2; cat "$f" >&2; }; done
    exit 1
}

# A peer the case kills runs without the time limit's wrapper, so that its own pid is the one
# killed; it ends then at the latest.
limit() {
    if [ "${KILLABLE:-}" = "$1" ]; then
        shift
        exec "$@"
    else
        shift
        exec timeout 120 "$@"
    fi
}

# host NAME ARGS...: starts the host in the background; PORT is the port it took.
host() {
    local name=$1
    shift
    limit "$name" "$sim" --data "$data" --host 0 --name "$name" --autopilot "$@" \
        >"$name.out" 2>"$name.err" &
    HOST_PID=$!
    for _ in $(seq 100); do
        PORT=$(sed -n 's/^net host port //p' "$name.err" 2>/dev/null)
        [ -n "$PORT" ] && return 0
        sleep 0.1
    done
    fail "the host said no port"
}

# join LABEL NAME ARGS...: a joiner in the background, its output in LABEL.out and LABEL.err;
# its pid in JOIN_PID.
join() {
    local label=$1 name=$2
    shift 2
    limit "$label" "$sim" --join "127.0.0.1:$PORT" --name "$name" --autopilot "$@" \
        >"$label.out" 2>"$label.err" &
    JOIN_PID=$!
}

# expect_exit PID CODE WHO
expect_exit() {
    wait "$1"
    local rc=$?
    [ "$rc" -eq "$2" ] || fail "$3 exited $rc, not $2"
}

final_line() { grep '^net ok ' "$1.out"; }

# replays DEMO...: each demo replays in step to its end.
replays() {
    for demo in "$@"; do
        "$sim" --data "$data" --replay "$demo" >"$demo.replay" 2>/dev/null ||
            fail "$demo does not replay in step"
        grep -q '^replay ok ' "$demo.replay" || fail "$demo: $(tail -1 "$demo.replay")"
    done
}

# wait_for FILE TEXT: until FILE holds TEXT, at most 30 s.
wait_for() {
    for _ in $(seq 300); do
        grep -q "$2" "$1" 2>/dev/null && return 0
        sleep 0.1
    done
    fail "$1 never said '$2'"
}

case "$case_name" in
three_peers)
    # Three peers, two of one name, 2000 ticks at 2 ms: one checksum, and demos that replay.
    host alice --players 3 --ticks 2000 --tick-ms 2 --record alice.demo
    join bob bob --data "$data" --record bob.demo
    bob=$JOIN_PID
    join bob2 bob --data "$data" --record bob2.demo
    bob2=$JOIN_PID
    expect_exit $HOST_PID 0 host
    expect_exit $bob 0 "the first bob"
    expect_exit $bob2 0 "the second bob"
    line=$(final_line alice)
    [[ "$line" =~ ^net\ ok\ 2000\ state\ [0-9a-f]{16}\ stalls\ [0-9]+$ ]] || fail "host said '$line'"
    for who in bob bob2; do
        [ "$(final_line $who | cut -d' ' -f1-5)" = "$(echo "$line" | cut -d' ' -f1-5)" ] ||
            fail "$who ended on another checksum"
    done
    replays alice.demo bob.demo bob2.demo
    state=$(echo "$line" | cut -d' ' -f5)
    for demo in alice.demo bob.demo bob2.demo; do
        grep -q "^state $state$" "$demo.replay" || fail "$demo replays to another state"
    done
    # Every peer's demo names the drivers by slot.
    for name in alice bob; do
        grep -q "$name" alice.demo || fail "the demo does not name $name"
    done
    ;;
killed_joiner)
    # A joiner killed mid-race: after 10 s of silence the host drops it, and the other two race
    # on to one checksum.
    KILLABLE=carol
    host alice --players 3 --ticks 3000 --tick-ms 2 --record alice.demo
    join bob bob --data "$data" --record bob.demo
    bob=$JOIN_PID
    join carol carol --data "$data"
    carol=$JOIN_PID
    sleep 1
    kill -9 "$carol"
    wait "$carol" 2>/dev/null
    expect_exit $HOST_PID 0 host
    expect_exit $bob 0 bob
    grep -q '^carol left the race$' alice.err || fail "the host did not drop carol"
    grep -q '^carol left the race$' bob.err || fail "bob was not told carol left"
    [ "$(final_line alice | cut -d' ' -f1-5)" = "$(final_line bob | cut -d' ' -f1-5)" ] ||
        fail "the two left ended on other checksums"
    replays alice.demo bob.demo
    ;;
killed_host)
    # The host killed mid-race: the joiner gives it up after 10 s and exits 4.
    KILLABLE=alice
    host alice --players 2 --tick-ms 2
    join bob bob --data "$data" --record bob.demo
    bob=$JOIN_PID
    sleep 1
    kill -9 "$HOST_PID"
    wait "$HOST_PID" 2>/dev/null
    expect_exit $bob 4 bob
    grep -q 'Nothing heard from the host alice for 10 s: the race is over\|The host alice has gone' bob.err ||
        fail "bob did not say the host was lost"
    replays bob.demo
    ;;
refused)
    # A joiner on another course is refused with the reason and exits 5; so is one that comes
    # after the start; a joiner on the same course races.
    host alice --players 2 --ticks 1500 --tick-ms 2
    timeout 60 "$sim" --data "$data/courses/docks" --join "127.0.0.1:$PORT" --name bob \
        >bob.out 2>bob.err
    rc=$?
    [ "$rc" -eq 5 ] || fail "the joiner on the Docks exited $rc, not 5"
    grep -qF "Refused by 127.0.0.1:$PORT: it races \"KARTLOOP course 1: long straight, chicane, far side, hairpin, infield\", you have \"KARTLOOP course 3: the Docks, tight corners between the warehouses\": start both on the same course" bob.err ||
        fail "the refusal does not say why"
    join carol carol --data "$data"
    carol=$JOIN_PID
    sleep 0.5
    timeout 60 "$sim" --data "$data" --join "127.0.0.1:$PORT" --name dave >dave.out 2>dave.err
    rc=$?
    [ "$rc" -eq 5 ] || fail "the late joiner exited $rc, not 5"
    grep -qF "Refused by 127.0.0.1:$PORT: its race has already started" dave.err ||
        fail "the late joiner was not told the race had started"
    expect_exit $HOST_PID 0 host
    expect_exit $carol 0 carol
    ;;
race_of_laps)
    # A race of one lap the host chose: the joiner races it too, the host ends it once every
    # car has its place, and both print the same places and checksum, as their demos do.
    host alice --players 2 --laps 1 --tick-ms 2 --record alice.demo
    join bob bob --data "$data" --record bob.demo
    bob=$JOIN_PID
    expect_exit $HOST_PID 0 host
    expect_exit $bob 0 bob
    [ "$(final_line alice | cut -d' ' -f1-5)" = "$(final_line bob | cut -d' ' -f1-5)" ] ||
        fail "the two ended on other checksums"
    [ "$(grep -c '^place ' alice.out)" -eq 7 ] || fail "the host did not place all seven cars"
    [ "$(grep '^place ' alice.out)" = "$(grep '^place ' bob.out)" ] || fail "the places differ"
    # Both driven cars finished their lap under the autopilot.
    for slot in 0 1; do
        grep -Eq "^place [0-9] car $slot time [0-9]+ best [0-9]+$" alice.out ||
            fail "car $slot did not finish its lap"
    done
    replays alice.demo bob.demo
    [ "$(grep '^place ' alice.demo.replay)" = "$(grep '^place ' alice.out)" ] ||
        fail "the replay places the cars otherwise"
    ;;
desync)
    # A joiner's race nudged at tick 500: both stop there, name each other and exit 3. The
    # host's demo replays in step; the nudged one parts from its own demo by the next checksum
    # (at tick 546, or the end's, which comes first).
    host alice --players 2 --ticks 2000 --tick-ms 2 --record alice.demo
    join bob bob --data "$data" --record bob.demo --test-nudge-at 500
    bob=$JOIN_PID
    expect_exit $HOST_PID 3 host
    expect_exit $bob 3 bob
    grep -qx 'Out of step with bob at tick 500' alice.err || fail "the host did not name tick 500"
    grep -qx 'Out of step with alice at tick 500' bob.err || fail "bob did not name tick 500"
    replays alice.demo
    "$sim" --data "$data" --replay bob.demo >bob.demo.replay 2>/dev/null
    parted=$(sed -n 's/^replay out of step at tick //p' bob.demo.replay)
    [[ "$parted" =~ ^[0-9]+$ && $parted -ge 500 && $parted -le 546 ]] ||
        fail "the nudged demo: $(tail -1 bob.demo.replay)"
    ;;
game_refused)
    # The game joining on another course: the message box's line on stderr, exit 5, and no
    # window opened (the handshake comes first).
    host alice --players 2 --ticks 200 --tick-ms 2
    cp "$game" ./kartloop
    SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy XDG_CONFIG_HOME="$PWD/config" \
        XDG_DATA_HOME="$PWD/share" timeout 60 ./kartloop --data "$data/courses/downs" \
        --join "127.0.0.1:$PORT" --name bob >bob.out 2>bob.err
    rc=$?
    [ "$rc" -eq 5 ] || fail "the refused game exited $rc, not 5"
    grep -qF "Refused by 127.0.0.1:$PORT: it races \"KARTLOOP course 1: long straight, chicane, far side, hairpin, infield\", you have \"KARTLOOP course 2: the Downs, long fast sweepers on a wide road\": start both on the same course" bob.err ||
        fail "the game did not say why it was refused"
    join carol carol --data "$data"
    carol=$JOIN_PID
    expect_exit $HOST_PID 0 host
    expect_exit $carol 0 carol
    ;;
*)
    fail "no case '$case_name'"
    ;;
esac
echo "$case_name: passed"
