// Three peers' lockstep over a wire the test controls (the host relaying, as the session does):
// every peer steps every tick with the same inputs however the packets go, they agree on where
// a driver leaves, on a pause and on the end, and two checksums that part are named by tick.
#include "net/lockstep.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <vector>

namespace {

constexpr int32_t Players = 3;

// Packet N's place in a scattered order, so that a loss rule hits every link alike rather than
// the same place of each round.
uint64_t Scatter(int64_t N) {
    uint64_t z = static_cast<uint64_t>(N) + 0x9E3779B97F4A7C15ULL;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

struct Sent {
    int32_t From;
    int32_t To;
    InputPacket Packet;
};

// What each peer stepped: every tick's inputs as one number per field, and a checksum over them.
struct Trace {
    std::vector<std::vector<int32_t>> Ticks;
    uint64_t Checksum = 1469598103934665603ULL;
};

class Wire {
  public:
    explicit Wire(int32_t Delay) {
        for (int32_t s = 0; s < Players; ++s) {
            Peers[s].Start({Players, s, Delay, 0});
        }
    }

    // Which packets the wire loses (by their number), and whether it swaps neighbours.
    std::function<bool(int64_t)> Loses = [](int64_t) { return false; };
    bool Reorders = false;
    bool Repeats = false;
    // A peer's checksum of one tick is changed, as a race that parted would give.
    int32_t SpoiltSlot = -1;
    int32_t SpoiltTick = 0;

    // One round: each peer steps if it can, then sends (as the session's thread resends), and
    // the wire delivers what it holds.
    void Round() {
        for (int32_t s = 0; s < Players; ++s) {
            StepIfReady(s);
            Send(s, Peers[s].MakePacket());
        }
        Deliver();
    }

    void StepIfReady(int32_t Slot) {
        Lockstep& peer = Peers[Slot];
        if (!peer.Ready()) {
            return;
        }
        const int32_t tick = peer.Stepped() + 1;
        TickInputs inputs{};
        peer.TakeTick(OwnInput(Slot, tick + peer.Plan().InputDelay), inputs);
        Trace& trace = Traces[Slot];
        std::vector<int32_t> fields = {inputs.Clock};
        for (const DriverInputs& d : inputs.Drivers) {
            fields.insert(fields.end(), {d.Steer, d.Throttle, static_cast<int32_t>(d.Events)});
        }
        for (const int32_t f : fields) {
            trace.Checksum = (trace.Checksum ^ static_cast<uint32_t>(f)) * 1099511628211ULL;
        }
        trace.Ticks.push_back(fields);
        const uint64_t checksum =
            Slot == SpoiltSlot && tick == SpoiltTick ? trace.Checksum ^ 1 : trace.Checksum;
        const std::optional<OutOfStep> found = peer.NoteStepped(checksum);
        if (found) {
            Found[Slot] = *found;
        }
    }

    static NetTickInput OwnInput(int32_t Slot, int32_t Tick) {
        return {Slot * 1000 + Tick % 997, (Tick * 7 + Slot) % 2001 - 1000,
                static_cast<uint8_t>(Tick % 50 == Slot ? RaceEventBackToRoad : 0), 0};
    }

    void Send(int32_t From, const InputPacket& Packet) {
        if (From == 0) {
            for (int32_t to = 1; to < Players; ++to) {
                Push({0, to, Packet});
            }
        } else {
            Push({From, 0, Packet});
        }
    }

    void Push(const Sent& Packet) {
        if (Loses(Packets++)) {
            return;
        }
        InFlight.push_back(Packet);
        if (Repeats) {
            InFlight.push_back(Packet);
        }
        if (Reorders && InFlight.size() >= 2) {
            std::swap(InFlight[InFlight.size() - 1], InFlight[InFlight.size() - 2]);
        }
    }

    void Deliver() {
        std::deque<Sent> now;
        now.swap(InFlight);
        for (const Sent& sent : now) {
            if (!Peers[sent.To].Racing(sent.To) || !Peers[0].Racing(sent.From)) {
                continue;
            }
            std::optional<OutOfStep> found;
            std::string problem;
            ASSERT_TRUE(Peers[sent.To].TakePacket(sent.Packet, found, problem)) << problem;
            if (found) {
                Found[sent.To] = *found;
            }
            // The host hands a joiner's packet on to the other joiner, as it came.
            if (sent.To == 0) {
                for (int32_t to = 1; to < Players; ++to) {
                    if (to != sent.From) {
                        Push({sent.From, to, sent.Packet});
                    }
                }
            }
        }
    }

    std::unique_ptr<Lockstep[]> PeersStore = std::make_unique<Lockstep[]>(Players);
    Lockstep* Peers = PeersStore.get();
    Trace Traces[Players];
    std::optional<OutOfStep> Found[Players];
    std::deque<Sent> InFlight;
    int64_t Packets = 0;
};

void ExpectSameRace(const Wire& W, int32_t Ticks) {
    for (int32_t s = 0; s < Players; ++s) {
        ASSERT_GE(static_cast<int32_t>(W.Traces[s].Ticks.size()), Ticks) << "peer " << s;
    }
    for (int32_t t = 0; t < Ticks; ++t) {
        for (int32_t s = 1; s < Players; ++s) {
            ASSERT_EQ(W.Traces[s].Ticks[static_cast<size_t>(t)],
                      W.Traces[0].Ticks[static_cast<size_t>(t)])
                << "peer " << s << " at tick " << t + 1;
        }
    }
}

TEST(Lockstep, EveryPeerStepsTheSameInputsHoweverThePacketsGo) {
    struct Case {
        const char* What;
        std::function<bool(int64_t)> Loses;
        bool Reorders;
        bool Repeats;
    };
    const Case cases[] = {
        {"a clean wire", [](int64_t) { return false; }, false, false},
        {"two packets in seven lost", [](int64_t n) { return Scatter(n) % 7 < 2; }, false, false},
        {"packets swapped and twice", [](int64_t) { return false; }, true, true},
        {"ten in eleven lost", [](int64_t n) { return Scatter(n) % 11 != 0; }, true, false},
    };
    for (const Case& c : cases) {
        Wire wire(3);
        wire.Loses = c.Loses;
        wire.Reorders = c.Reorders;
        wire.Repeats = c.Repeats;
        for (int32_t round = 0;
             round < 100000 && (wire.Peers[0].Stepped() < 600 || wire.Peers[1].Stepped() < 600 ||
                                wire.Peers[2].Stepped() < 600);
             ++round) {
            wire.Round();
        }
        SCOPED_TRACE(c.What);
        ExpectSameRace(wire, 600);
        if (HasFatalFailure()) {
            return;
        }
        // A driver's own input reaches the step InputDelay ticks after it was taken, the first
        // ticks at rest.
        EXPECT_EQ(wire.Traces[0].Ticks[2][1 + 3], 0);
        EXPECT_EQ(wire.Traces[0].Ticks[99][1 + 3 * 2], Wire::OwnInput(2, 100).Steer);
        EXPECT_EQ(wire.Traces[0].Ticks[0][0], 0) << "the first tick's clock";
        EXPECT_EQ(wire.Traces[0].Ticks[1][0], 1);
        for (const auto& found : wire.Found) {
            EXPECT_FALSE(found) << "out of step at tick " << found->Tick;
        }
    }
}

// No peer runs ahead of an input it lacks, and one that waits says whose it is.
TEST(Lockstep, WaitsForTheInputItLacks) {
    Wire wire(2);
    wire.Loses = [](int64_t) { return true; };
    for (int32_t round = 0; round < 50; ++round) {
        wire.Round();
    }
    for (int32_t s = 0; s < Players; ++s) {
        EXPECT_EQ(wire.Peers[s].Stepped(), 2) << "peer " << s << " stepped past its delay";
    }
    EXPECT_EQ(wire.Peers[0].Missing(), 0b110u);
    EXPECT_EQ(wire.Peers[1].Missing(), 0b101u);
}

TEST(Lockstep, AChecksumThatPartsIsNamedByItsTick) {
    Wire wire(3);
    wire.SpoiltSlot = 2;
    wire.SpoiltTick = 250;
    for (int32_t round = 0; round < 2000 && !wire.Found[0]; ++round) {
        wire.Round();
    }
    ASSERT_TRUE(wire.Found[0]);
    EXPECT_EQ(wire.Found[0]->Tick, 250);
    EXPECT_EQ(wire.Found[0]->Slot, 2) << "the host names the joiner";
    for (int32_t round = 0; round < 20; ++round) {
        wire.Round();
    }
    ASSERT_TRUE(wire.Found[2]);
    EXPECT_EQ(wire.Found[2]->Tick, 250);
    EXPECT_EQ(wire.Found[2]->Slot, 0) << "a joiner names the host";
    EXPECT_FALSE(wire.Found[1]) << "joiners compare only with the host";
}

// The host drops a driver: every peer takes the car away at the same tick, with the leaver's
// last inputs as the host had them, and races on without it.
TEST(Lockstep, ADroppedDriverLeavesEveryRaceAtOneTick) {
    Wire wire(3);
    for (int32_t round = 0; round < 100; ++round) {
        wire.Round();
    }
    // Slot 2 goes silent, and a few rounds later the host drops it.
    wire.Loses = [](int64_t) { return false; };
    const int32_t stepped = wire.Peers[0].Stepped();
    const LeaveMessage leave = wire.Peers[0].Drop(2);
    EXPECT_EQ(leave.Tick, stepped + 3 + 1);
    std::string problem;
    ASSERT_TRUE(wire.Peers[1].TakeLeave(leave, problem)) << problem;
    wire.Peers[2] = Lockstep{}; // gone
    wire.Peers[2].Start({Players, 2, 3, 0});
    for (int32_t round = 0; round < 400; ++round) {
        for (int32_t s = 0; s < 2; ++s) {
            wire.StepIfReady(s);
            wire.Send(s, wire.Peers[s].MakePacket());
        }
        wire.InFlight.erase(std::remove_if(wire.InFlight.begin(), wire.InFlight.end(),
                                           [](const Sent& p) { return p.To == 2 || p.From == 2; }),
                            wire.InFlight.end());
        wire.Deliver();
    }
    ASSERT_GE(wire.Peers[1].Stepped(), leave.Tick + 100);
    for (int32_t t = 0; t < leave.Tick + 100; ++t) {
        ASSERT_EQ(wire.Traces[1].Ticks[static_cast<size_t>(t)],
                  wire.Traces[0].Ticks[static_cast<size_t>(t)])
            << "tick " << t + 1;
    }
    const size_t events = 1 + 3 * 2 + 2;
    EXPECT_EQ(wire.Traces[0].Ticks[static_cast<size_t>(leave.Tick - 1)][events],
              static_cast<int32_t>(RaceEventLeave));
    EXPECT_EQ(wire.Traces[0].Ticks[static_cast<size_t>(leave.Tick)][events], 0);
    EXPECT_EQ(wire.Peers[1].LeaveTick(2), leave.Tick);
}

TEST(Lockstep, PeersPauseAndEndAtTheHostsTick) {
    Wire wire(3);
    for (int32_t round = 0; round < 50; ++round) {
        wire.Round();
    }
    wire.Peers[0].RequestPause();
    const int32_t pauseTick = wire.Peers[0].Stepped() + 3 + 1;
    for (int32_t round = 0; round < 50; ++round) {
        wire.Round();
    }
    for (int32_t s = 0; s < Players; ++s) {
        EXPECT_TRUE(wire.Peers[s].Paused()) << "peer " << s;
        EXPECT_EQ(wire.Peers[s].Stepped(), pauseTick) << "peer " << s;
        wire.Peers[s].Resume();
    }
    wire.Peers[0].RequestEnd();
    const int32_t endTick = wire.Peers[0].Stepped() + 3 + 1;
    for (int32_t round = 0; round < 50; ++round) {
        wire.Round();
    }
    for (int32_t s = 0; s < Players; ++s) {
        EXPECT_TRUE(wire.Peers[s].Over()) << "peer " << s;
        EXPECT_EQ(wire.Peers[s].Stepped(), endTick) << "peer " << s;
    }
    ExpectSameRace(wire, endTick);
}

// A packet no peer of this race sends is refused whole.
TEST(Lockstep, RefusesPacketsNoPeerSends) {
    const auto peer = std::make_unique<Lockstep>();
    peer->Start({2, 0, 3, 0});
    InputPacket packet;
    packet.Slot = 1;
    packet.FirstTick = 4;
    packet.Ticks = {{0, 0, 0, ControlPause}};
    std::optional<OutOfStep> found;
    std::string problem;
    EXPECT_FALSE(peer->TakePacket(packet, found, problem));
    EXPECT_NE(problem.find("host's word"), std::string::npos) << problem;
    packet.Ticks = {{0, 0, 0, 0}};
    packet.Slot = 0;
    EXPECT_FALSE(peer->TakePacket(packet, found, problem)) << "the host's own slot";
    packet.Slot = 2;
    EXPECT_FALSE(peer->TakePacket(packet, found, problem)) << "a slot past the race";
    packet.Slot = 1;
    packet.FirstTick = InputWindowTicks + 10;
    EXPECT_FALSE(peer->TakePacket(packet, found, problem));
    EXPECT_NE(problem.find("too far ahead"), std::string::npos) << problem;
}

} // namespace
