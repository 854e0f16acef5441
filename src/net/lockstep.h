// The lockstep of one peer, without the network: whose inputs it has for which tick, when the
// next tick may step, what to send, and whether the others' checksums agree with its own. The
// session feeds it the packets that arrive and sends what it makes; the tests feed it directly.
#pragma once

#include "net/input_queue.h"
#include "net/net_messages.h"
#include "sim/tick_inputs.h"

#include <cstdint>
#include <optional>
#include <string>

struct LockstepPlan {
    int32_t Players = 2;
    int32_t Slot = 0; // this peer's; the host is slot 0
    int32_t InputDelay = 1;
    int32_t Ticks = 0; // the race's length; 0 for none
};

// Two peers' races parted: the first tick found whose checksums differ, and the other peer
// (for the host, the joiner; for a joiner, the host).
struct OutOfStep {
    int32_t Tick;
    int32_t Slot;
};

// Own checksums kept for comparison, and checksums of others held until this peer gets there.
constexpr int32_t ChecksumRingTicks = InputWindowTicks;
constexpr int32_t HeldChecksums = 64;

class Lockstep {
  public:
    // The first InputDelay ticks are at rest for everybody: nobody has said anything for them.
    void Start(const LockstepPlan& Plan);
    const LockstepPlan& Plan() const { return Race; }
    int32_t Stepped() const { return Steps; }
    bool Paused() const { return Pausing; }
    void Resume() { Pausing = false; }
    // The last tick has been stepped.
    bool Over() const { return EndTick > 0 && Steps >= EndTick; }
    int32_t LastTick() const { return EndTick; }

    // Every slot still racing has its input for the next tick, and nothing holds it.
    bool Ready() const;
    // Bit s: slot s's input for the next tick is missing.
    uint32_t Missing() const;
    // Only when Ready: the next tick's inputs. Own is this peer's input for the tick InputDelay
    // ticks further on, kept to be sent; the host's carries its word on that tick.
    void TakeTick(const NetTickInput& Own, TickInputs& Inputs);
    // After that tick's step, with its checksum: the first disagreement with a checksum held.
    std::optional<OutOfStep> NoteStepped(uint64_t Checksum);
    // The checksum of an own tick still kept.
    std::optional<uint64_t> ChecksumOf(int32_t Tick) const;

    // A packet of Packet.Slot's peer (the caller knows it comes from there). False with Problem
    // for one no peer sends; Found is set when its checksum disagrees with this peer's.
    bool TakePacket(const InputPacket& Packet, std::optional<OutOfStep>& Found,
                    std::string& Problem);
    // What this peer sends now: every own input not acknowledged by all, oldest first.
    InputPacket MakePacket() const;

    // The host's word, carried in the next input it makes.
    void RequestPause() { Control |= ControlPause; }
    void RequestEnd();
    // Host: Slot leaves at the first tick whose host input is not made yet; the inputs the
    // others may lack before it are handed on, those nobody has being at rest.
    LeaveMessage Drop(int32_t Slot);
    // Joiner: the host's word that a slot leaves. False with Problem for a wrong one.
    bool TakeLeave(const LeaveMessage& Leave, std::string& Problem);
    // 0 while the slot races, else the tick its car is taken away.
    int32_t LeaveTick(int32_t Slot) const { return LeaveAt[Slot]; }
    bool Racing(int32_t Slot) const { return LeaveAt[Slot] == 0; }

  private:
    bool Needed(int32_t Slot, int32_t Tick) const;
    int32_t AcknowledgedByAll(int32_t Slot) const;
    void LetGoOfOld();
    std::optional<OutOfStep> Compare(int32_t Slot, int32_t Tick, uint64_t Checksum) const;
    void Hold(int32_t Slot, int32_t Tick, uint64_t Checksum);

    LockstepPlan Race;
    InputQueue Queues[MaxDrivers];
    int32_t Steps = 0;
    int32_t Made = 0;                          // own inputs made up to this tick
    int32_t Acks[MaxDrivers][MaxDrivers] = {}; // Acks[peer][slot]
    int32_t LeaveAt[MaxDrivers] = {};
    uint8_t Control = 0;     // the host's word on the next input it makes
    uint8_t StepControl = 0; // the host's word on the tick being stepped
    bool Pausing = false;
    int32_t EndTick = 0;
    uint64_t Ring[ChecksumRingTicks] = {};
    struct HeldChecksum {
        int32_t Slot;
        int32_t Tick;
        uint64_t Checksum;
    };
    HeldChecksum Held[HeldChecksums] = {};
    int32_t HeldCount = 0;
};
