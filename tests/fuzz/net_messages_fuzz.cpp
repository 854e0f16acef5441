// Fuzz target: packets from the network, read by the message reader and, when accepted, handed
// to a host's and a joiner's lockstep as the session would. The input is a run of packets, each
// a two-byte length (little-endian) and that many bytes.
#include "fuzz_support.h"
#include "net/lockstep.h"
#include "net/net_messages.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

// Replays one input as a conversation with two locksteps, checking that accepted messages and the
// packets the locksteps make survive encoding and decoding. The entry point cuts out a packet,
// decodes it, compares its re-encoding and hands the message to Apply, which delivers it, lets
// each side take at most one step and then checks what that side would send. Both peers keep their
// state from packet to packet within a run, so the order of the packets matters.
constexpr int32_t Players = 4;

struct Peers {
    Lockstep Host;
    Lockstep Joiner;
};

// These two kinds skip the byte-for-byte check when they carry another protocol number. Apply
// still receives them, but delivers nothing to either lockstep.
bool Foreign(const NetMessage& M) {
    return (M.Kind == NetKind::Hello && M.Hello.Protocol != NetProtocolVersion) ||
           (M.Kind == NetKind::Refusal && M.Refusal.Protocol != NetProtocolVersion);
}

// What a lockstep sends is always what a reader takes, however odd what it was given.
void CheckSends(const Lockstep& Peer) {
    NetMessage packet;
    packet.Kind = NetKind::Input;
    packet.Input = Peer.MakePacket();
    FuzzCheck(static_cast<int32_t>(packet.Input.Ticks.size()) <= MaxPacketTicks,
              "a packet holds at most MaxPacketTicks ticks");
    const std::vector<uint8_t> bytes = EncodeMessage(packet);
    NetMessage read;
    std::string problem;
    FuzzCheck(DecodeMessage(bytes.data(), bytes.size(), read, problem),
              "a lockstep's own packet reads back");
}

void StepIfReady(Lockstep& Peer) {
    if (Peer.Ready()) {
        TickInputs inputs{};
        Peer.TakeTick(NetTickInput{}, inputs);
        for (const DriverInputs& d : inputs.Drivers) {
            FuzzCheck(d.Steer >= -MaxSteerInput && d.Steer <= MaxSteerInput &&
                          d.Throttle >= -MaxThrottleInput && d.Throttle <= MaxThrottleInput &&
                          (d.Events & ~KnownRaceEvents) == 0,
                      "the step is handed only inputs a live game makes");
        }
        Peer.NoteStepped(0);
    }
}

void Apply(Peers& P, const NetMessage& M) {
    std::optional<OutOfStep> found;
    std::string problem;
    if (M.Kind == NetKind::Input) {
        // The host was started with 0 where the joiner has 1, so input for slot 0 goes to the
        // joiner alone. A refusal is a normal outcome here, so problem is not checked.
        if (M.Input.Slot != 0) {
            P.Host.TakePacket(M.Input, found, problem);
        }
        P.Joiner.TakePacket(M.Input, found, problem);
    } else if (M.Kind == NetKind::Leave) {
        P.Joiner.TakeLeave(M.Leave, problem);
    } else if (M.Kind == NetKind::Resume) {
        P.Joiner.Resume();
    }
    StepIfReady(P.Host);
    StepIfReady(P.Joiner);
    CheckSends(P.Host);
    CheckSends(P.Joiner);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    // Each input gets new peers, so nothing carries over from the run before.
    auto peers = std::make_unique<Peers>();
    peers->Host.Start({Players, 0, 2, 0});
    peers->Joiner.Start({Players, 1, 2, 0});
    size_t at = 0;
    while (at + 2 <= Size) {
        // Low byte first: 05 01 means 261 bytes, cut to what is left when the input ends sooner.
        // The loop condition keeps Size - at - 2 from wrapping below zero.
        const size_t length =
            std::min<size_t>(Data[at] | static_cast<size_t>(Data[at + 1]) << 8, Size - at - 2);
        const uint8_t* bytes = Data + at + 2;
        at += 2 + length;
        NetMessage message;
        std::string problem;
        if (!DecodeMessage(bytes, length, message, problem)) {
            FuzzCheck(!problem.empty(), "a refused message says why");
            continue;
        }
        if (!Foreign(message)) {
            FuzzCheck(EncodeMessage(message) == std::vector<uint8_t>(bytes, bytes + length),
                      "an accepted message writes back to the same bytes");
        }
        Apply(*peers, message);
    }
    return 0;
}
