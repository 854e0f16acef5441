// One peer's lockstep bookkeeping.
#include "net/lockstep.h"

#include <algorithm>

namespace {

// Keeps one peer in step with the others by queueing every slot's inputs by tick and letting a
// tick step only when no needed input is missing. After Start, each tick goes through Ready,
// TakeTick, the step itself and NoteStepped, in that order; Steps counts the ticks stepped, while
// Made runs InputDelay ahead of it. Packets fill the queues and the acknowledgements, which decide
// what is sent again and what may be let go.
bool LeavesAt(const NetTickInput& HostInput, int32_t Slot) {
    return (HostInput.Control >> (ControlLeaveShift + Slot) & 1u) != 0;
}

int32_t RingIndex(int32_t Tick) {
    return Tick % ChecksumRingTicks;
}

} // namespace

void Lockstep::Start(const LockstepPlan& Plan) {
    *this = Lockstep{};
    Race = Plan;
    Race.Players = std::clamp(Plan.Players, 1, MaxDrivers);
    for (int32_t s = 0; s < Race.Players; ++s) {
        Queues[s].Reset();
        // With an InputDelay of 3, ticks 1 to 3 are filled here and the first TakeTick stores its
        // input at tick 4; without them tick 1 could not step.
        for (int32_t tick = 1; tick <= Race.InputDelay; ++tick) {
            Queues[s].Put(tick, NetTickInput{});
        }
    }
    Made = Race.InputDelay;
    EndTick = Race.Ticks;
}

bool Lockstep::Needed(int32_t Slot, int32_t Tick) const {
    if (Slot == 0) {
        return true; // the host's input carries its word on the tick
    }
    if (LeaveAt[Slot] != 0 && Tick >= LeaveAt[Slot]) {
        return false;
    }
    // The host's input for this very tick can bring the leave bit before any LeaveMessage does.
    // Until that input is here, the slot stays needed.
    return !(Queues[0].Has(Tick) && LeavesAt(Queues[0].At(Tick), Slot));
}

uint32_t Lockstep::Missing() const {
    const int32_t tick = Steps + 1;
    uint32_t missing = 0;
    for (int32_t s = 0; s < Race.Players; ++s) {
        if (Needed(s, tick) && !Queues[s].Has(tick)) {
            missing |= 1u << s;
        }
    }
    return missing;
}

bool Lockstep::Ready() const {
    return !Pausing && !Over() && Missing() == 0;
}

void Lockstep::RequestEnd() {
    // Made + 1 is the tick of the next own input, the one that will carry ControlEnd: with Made at
    // 10 the race ends after tick 11, unless an earlier end is set.
    if (EndTick == 0 || EndTick > Made + 1) {
        EndTick = Made + 1;
    }
    Control |= ControlEnd;
}

void Lockstep::TakeTick(const NetTickInput& Own, TickInputs& Inputs) {
    NetTickInput own = Own;
    own.Control = Race.Slot == 0 ? Control : 0;
    Control = 0;
    // At Steps 9 with an InputDelay of 3, Made goes from 12 to 13: this input is kept for tick 13
    // while tick 10 is handed out below.
    Queues[Race.Slot].Put(++Made, own);

    const int32_t tick = Steps + 1;
    StepControl = Queues[0].At(tick).Control;
    if ((StepControl & ControlEnd) != 0 && (EndTick == 0 || tick < EndTick)) {
        EndTick = tick;
    }
    Inputs.Clock = tick == 1 ? 0 : 1;
    Inputs.Camera = {0, 0, 0};
    for (int32_t s = 0; s < MaxDrivers; ++s) {
        DriverInputs& driver = Inputs.Drivers[s];
        driver = {0, 0, 0, CrossHairAtRest};
        if (s >= Race.Players) {
            continue;
        }
        // The bit marks a single tick, so it is turned into LeaveAt here; Needed relies on that
        // for the ticks after it.
        if (s != 0 && LeaveAt[s] == 0 && LeavesAt(Queues[0].At(tick), s)) {
            LeaveAt[s] = tick;
        }
        if (LeaveAt[s] != 0 && tick >= LeaveAt[s]) {
            driver.Events = tick == LeaveAt[s] ? RaceEventLeave : 0;
            continue;
        }
        const NetTickInput& in = Queues[s].At(tick);
        driver.Steer = in.Steer;
        driver.Throttle = in.Throttle;
        driver.Events = in.Events;
    }
}

std::optional<OutOfStep> Lockstep::NoteStepped(uint64_t Checksum) {
    ++Steps;
    Ring[RingIndex(Steps)] = Checksum;
    if ((StepControl & ControlPause) != 0) {
        Pausing = true;
    }
    StepControl = 0;
    LetGoOfOld();
    std::optional<OutOfStep> first;
    int32_t kept = 0;
    for (int32_t i = 0; i < HeldCount; ++i) {
        const HeldChecksum& held = Held[i];
        // What is still ahead is packed to the front: with ticks 8 and 12 held and Steps at 8, the
        // first is compared and the second moves to index 0.
        if (held.Tick > Steps) {
            Held[kept++] = held;
            continue;
        }
        const std::optional<OutOfStep> found = Compare(held.Slot, held.Tick, held.Checksum);
        if (found && (!first || found->Tick < first->Tick)) {
            first = found;
        }
    }
    HeldCount = kept;
    return first;
}

std::optional<uint64_t> Lockstep::ChecksumOf(int32_t Tick) const {
    // Older ticks are overwritten in the ring: at Steps = ChecksumRingTicks + 5, ticks 1 to 5 are
    // gone and 6 is the oldest that can be answered.
    if (Tick < 1 || Tick > Steps || Tick <= Steps - ChecksumRingTicks) {
        return std::nullopt;
    }
    return Ring[RingIndex(Tick)];
}

std::optional<OutOfStep> Lockstep::Compare(int32_t Slot, int32_t Tick, uint64_t Checksum) const {
    const std::optional<uint64_t> mine = ChecksumOf(Tick);
    if (mine && *mine != Checksum) {
        return OutOfStep{Tick, Slot};
    }
    return std::nullopt;
}

void Lockstep::Hold(int32_t Slot, int32_t Tick, uint64_t Checksum) {
    if (HeldCount == HeldChecksums) {
        std::copy(Held + 1, Held + HeldChecksums, Held);
        --HeldCount;
    }
    Held[HeldCount++] = {Slot, Tick, Checksum};
}

int32_t Lockstep::AcknowledgedByAll(int32_t Slot) const {
    // Made is the ceiling, and the answer when no other peer is racing. Peers that left are
    // skipped, or their last acknowledgement would hold everything back.
    int32_t least = Made;
    for (int32_t p = 0; p < Race.Players; ++p) {
        if (p == Slot || !Racing(p)) {
            continue;
        }
        least = std::min(least, p == Race.Slot ? Queues[Slot].Complete() : Acks[p][Slot]);
    }
    return least;
}

void Lockstep::LetGoOfOld() {
    for (int32_t s = 0; s < Race.Players; ++s) {
        // An input must stay until it is stepped here and acknowledged by the racing peers, as it
        // may still be read, sent again or handed on by Drop.
        Queues[s].LetGo(std::min(Steps, AcknowledgedByAll(s)));
    }
}

bool Lockstep::TakePacket(const InputPacket& Packet, std::optional<OutOfStep>& Found,
                          std::string& Problem) {
    const int32_t slot = Packet.Slot;
    if (slot >= Race.Players || slot == Race.Slot) {
        Problem = "an input packet for slot " + std::to_string(slot);
        return false;
    }
    for (size_t i = 0; i < Packet.Ticks.size(); ++i) {
        const NetTickInput& in = Packet.Ticks[i];
        const int32_t tick = Packet.FirstTick + static_cast<int32_t>(i);
        if (slot != 0 && in.Control != 0) {
            Problem = "the host's word from a joiner";
            return false;
        }
        if (LeaveAt[slot] != 0 && tick >= LeaveAt[slot]) {
            break;
        }
        if (!Queues[slot].Put(tick, in)) {
            Problem = "an input for tick " + std::to_string(tick) + ", too far ahead";
            return false;
        }
    }
    for (int32_t s = 0; s < MaxDrivers; ++s) {
        // Packets can arrive out of order, so an acknowledgement only grows: 9 followed by a late
        // 7 stays 9.
        Acks[slot][s] = std::max(Acks[slot][s], Packet.Acks[s]);
    }
    // The host checks every joiner, and a joiner the host.
    if ((Race.Slot == 0) != (slot == 0) && Packet.CheckedTick > 0) {
        if (Packet.CheckedTick > Steps) {
            Hold(slot, Packet.CheckedTick, Packet.Checksum);
        } else {
            Found = Compare(slot, Packet.CheckedTick, Packet.Checksum);
        }
    }
    return true;
}

InputPacket Lockstep::MakePacket() const {
    InputPacket packet;
    packet.Slot = static_cast<uint8_t>(Race.Slot);
    for (int32_t s = 0; s < Race.Players; ++s) {
        packet.Acks[s] = Queues[s].Complete();
    }
    const InputQueue& own = Queues[Race.Slot];
    // Acknowledged up to 20 with Made at 100, this sends ticks 21 to 84; with everything
    // acknowledged, FirstTick is Made + 1 and no ticks go along.
    packet.FirstTick = std::max(AcknowledgedByAll(Race.Slot) + 1, own.Floor());
    const int32_t last = std::min(Made, packet.FirstTick + MaxPacketTicks - 1);
    for (int32_t tick = packet.FirstTick; tick <= last; ++tick) {
        packet.Ticks.push_back(own.At(tick));
    }
    packet.CheckedTick = Steps;
    packet.Checksum = Steps > 0 ? Ring[RingIndex(Steps)] : 0;
    return packet;
}

LeaveMessage Lockstep::Drop(int32_t Slot) {
    LeaveMessage leave;
    leave.Slot = static_cast<uint8_t>(Slot);
    // The leave bit goes out in the host's input for Made + 1, so message and bit name the same
    // tick. With Made at 40 and the others at 37, Tick is 41 and inputs 38 to 40 are handed on.
    leave.Tick = Made + 1;
    LeaveAt[Slot] = leave.Tick;
    Control |= static_cast<uint8_t>(1u << (ControlLeaveShift + Slot));
    InputQueue& queue = Queues[Slot];
    leave.FirstTick =
        std::max({AcknowledgedByAll(Slot) + 1, queue.Floor(), leave.Tick - MaxLeaveTicks});
    // Keeps FirstTick plus the count equal to Tick even when nothing is handed on, as GetBody
    // demands.
    leave.FirstTick = std::min(leave.FirstTick, leave.Tick);
    for (int32_t tick = leave.FirstTick; tick < leave.Tick; ++tick) {
        if (!queue.Has(tick)) {
            queue.Put(tick, NetTickInput{});
        }
        leave.Ticks.push_back(queue.At(tick));
    }
    return leave;
}

bool Lockstep::TakeLeave(const LeaveMessage& Leave, std::string& Problem) {
    const int32_t slot = Leave.Slot;
    if (slot >= Race.Players || slot == Race.Slot) {
        Problem = "a leave of slot " + std::to_string(slot);
        return false;
    }
    if (LeaveAt[slot] == 0 || Leave.Tick < LeaveAt[slot]) {
        LeaveAt[slot] = Leave.Tick;
    }
    for (size_t i = 0; i < Leave.Ticks.size(); ++i) {
        const int32_t tick = Leave.FirstTick + static_cast<int32_t>(i);
        if (!Queues[slot].Put(tick, Leave.Ticks[i])) {
            Problem = "a leaver's input for tick " + std::to_string(tick) + ", too far ahead";
            return false;
        }
    }
    return true;
}
