// The bytes of the network messages: little-endian numbers, texts as a length and printable
// ASCII. Hello and Refusal begin with the kind, the protocol and the game's version in every
// protocol, so that peers of different versions can still tell each other what they run.
#include "net/net_messages.h"

#include <algorithm>

namespace {

// Turns a NetMessage into bytes and back. EncodeMessage writes the kind and lets PutBody add the
// fields that belong to it; DecodeMessage reads the kind and lets GetBody fetch the same fields in
// the same order, so a change to one side needs its match on the other. Nothing in the bytes names
// a field, only the order tells them apart. The reading side keeps its first failure and returns
// zeros or empty texts from later reads, which is why the getters can run on without testing each
// result.
class Writer {
  public:
    // Keeps the low byte only, so 300 would go out as 44; counts and sizes must fit in a byte
    // before they get here.
    void Put8(uint32_t Value) { Bytes.push_back(static_cast<uint8_t>(Value)); }
    void Put16(uint32_t Value) { PutLittle(Value, 2); }
    // Takes 64 bits so that both signed ticks and unsigned seeds fit unchanged. A steering of -1
    // goes out as four bytes of 0xFF, which GetSigned32 turns back into -1.
    void Put32(int64_t Value) { PutLittle(static_cast<uint64_t>(Value), 4); }
    void Put64(uint64_t Value) { PutLittle(Value, 8); }
    // The length is counted after cleaning, so it matches the bytes that follow. It is one byte,
    // so MaxChars must not exceed 255.
    void PutText(const std::string& Text, size_t MaxChars) {
        const std::string clean = CleanText(Text, MaxChars);
        Put8(static_cast<uint32_t>(clean.size()));
        Bytes.insert(Bytes.end(), clean.begin(), clean.end());
    }
    std::vector<uint8_t> Bytes;

  private:
    void PutLittle(uint64_t Value, int Count) {
        for (int i = 0; i < Count; ++i) {
            // The lowest byte goes first: 0x1234 with a Count of 2 becomes 0x34, 0x12.
            Bytes.push_back(static_cast<uint8_t>(Value >> (8 * i)));
        }
    }
};

// Reads from the front; once anything is missing or wrong it stays failed with the first reason.
class Reader {
  public:
    // The bytes are not copied, so the buffer must outlive the reader.
    Reader(const uint8_t* Bytes, size_t Size) : Next(Bytes), Left(Size) {}

    uint32_t Get8() { return static_cast<uint32_t>(GetLittle(1)); }
    uint32_t Get16() { return static_cast<uint32_t>(GetLittle(2)); }
    uint32_t Get32() { return static_cast<uint32_t>(GetLittle(4)); }
    int32_t GetSigned32() { return static_cast<int32_t>(Get32()); }
    uint64_t Get64() { return GetLittle(8); }
    // A text of at most MaxChars printable characters; Empty allows none.
    std::string GetText(size_t MaxChars, bool Empty, const char* What) {
        const size_t length = Get8();
        // The length comes from the sender, so it is held against what is left before any
        // character is touched.
        if (!Ok() || length > Left) {
            Fail(std::string(What) + " is cut short");
            return {};
        }
        std::string text(reinterpret_cast<const char*>(Next), length);
        Next += length;
        Left -= length;
        if (!(Empty && text.empty()) && !PrintableText(text, MaxChars)) {
            Fail(std::string(What) + " is not 1 to " + std::to_string(MaxChars) +
                 " printable characters");
        }
        return text;
    }
    // A tick number 1..MaxNetTick, or 0 where Zero allows it.
    int32_t GetTick(bool Zero, const char* What) {
        // Read as signed, so four bytes of 0xFF become -1 and fall below the range instead of
        // passing as a huge tick.
        const int32_t tick = GetSigned32();
        if (Ok() && (tick > MaxNetTick || tick < (Zero ? 0 : 1))) {
            Fail(std::string(What) + " " + std::to_string(tick) + " is out of range");
        }
        return tick;
    }
    void Check(bool Condition, const std::string& Why) {
        if (Ok() && !Condition) {
            Fail(Why);
        }
    }
    // An empty Problem is what Ok takes for success, so Why must not be empty. Later failures
    // often follow from the first and do not replace it.
    void Fail(const std::string& Why) {
        if (Problem.empty()) {
            Problem = Why;
        }
    }
    bool Ok() const { return Problem.empty(); }
    bool AtEnd() const { return Left == 0; }
    std::string Problem;

  private:
    uint64_t GetLittle(int Count) {
        if (!Ok()) {
            return 0;
        }
        // A number that is cut short takes nothing: Next and Left stay where they were.
        if (Left < static_cast<size_t>(Count)) {
            Fail("the message is cut short");
            return 0;
        }
        uint64_t value = 0;
        for (int i = 0; i < Count; ++i) {
            // The byte is widened before the shift, because shifting a plain int by 32 or more, as
            // the upper half of a Get64 needs, is undefined.
            value |= uint64_t{Next[i]} << (8 * i);
        }
        Next += Count;
        Left -= static_cast<size_t>(Count);
        return value;
    }
    const uint8_t* Next;
    size_t Left;
};

void PutNames(Writer& Out, const std::vector<std::string>& Names) {
    Out.Put8(static_cast<uint32_t>(Names.size()));
    for (const std::string& name : Names) {
        Out.PutText(name, NetNameChars);
    }
}

std::vector<std::string> GetNames(Reader& In) {
    const uint32_t count = In.Get8();
    // One name is enough here, since a lobby may hold just the host; GetStart asks for two itself.
    In.Check(count >= 1 && count <= MaxDrivers, "a list of " + std::to_string(count) + " players");
    std::vector<std::string> names;
    for (uint32_t i = 0; In.Ok() && i < count; ++i) {
        names.push_back(In.GetText(NetNameChars, false, "a player's name"));
    }
    return names;
}

void PutTicks(Writer& Out, int32_t FirstTick, const std::vector<NetTickInput>& Ticks) {
    Out.Put32(FirstTick);
    Out.Put8(static_cast<uint32_t>(Ticks.size()));
    for (const NetTickInput& tick : Ticks) {
        Out.Put32(tick.Steer);
        // Sixteen bits in two's complement: -1 goes out as 0xFFFF and the int16_t cast in GetTicks
        // makes it -1 again. Each tick takes 8 bytes in all.
        Out.Put16(static_cast<uint32_t>(static_cast<uint16_t>(tick.Throttle)));
        Out.Put8(tick.Events);
        Out.Put8(tick.Control);
    }
}

void GetTicks(Reader& In, int32_t MaxCount, int32_t& FirstTick, std::vector<NetTickInput>& Ticks) {
    FirstTick = In.GetTick(false, "the first tick");
    const auto count = static_cast<int32_t>(In.Get8());
    In.Check(count <= MaxCount, std::to_string(count) + " ticks in one message");
    // The last tick counts, not the one after it: from tick 100000000 one input passes and two do
    // not. A refused FirstTick still reaches this sum, and 64 bits keep even the lowest int32_t
    // from overflowing when 1 is taken off.
    In.Check(int64_t{FirstTick} + count - 1 <= MaxNetTick, "ticks past the longest race");
    // Stops at the first bad tick, so a failed message does not go on filling Ticks.
    for (int32_t i = 0; In.Ok() && i < count; ++i) {
        NetTickInput tick;
        tick.Steer = In.GetSigned32();
        tick.Throttle = static_cast<int16_t>(In.Get16());
        tick.Events = static_cast<uint8_t>(In.Get8());
        tick.Control = static_cast<uint8_t>(In.Get8());
        In.Check(tick.Steer >= -MaxSteerInput && tick.Steer <= MaxSteerInput,
                 "a steering of " + std::to_string(tick.Steer));
        In.Check(tick.Throttle >= -MaxThrottleInput && tick.Throttle <= MaxThrottleInput,
                 "a throttle of " + std::to_string(tick.Throttle));
        // A bit outside the known ones is refused rather than masked away, here and for the
        // control bits below. Whether the sender may set control bits at all is checked later, in
        // Lockstep::TakePacket.
        In.Check((tick.Events & ~RaceEventBackToRoad) == 0, "unknown race events");
        In.Check((tick.Control & ~KnownControls) == 0, "unknown control bits");
        Ticks.push_back(tick);
    }
}

void PutBody(Writer& Out, const NetMessage& M) {
    switch (M.Kind) {
    case NetKind::Hello:
        Out.Put16(M.Hello.Protocol);
        Out.PutText(M.Hello.GameVersion, NetVersionChars);
        Out.Put32(M.Hello.Rules);
        Out.Put64(M.Hello.CourseHash);
        Out.PutText(M.Hello.CourseTitle, NetTitleChars);
        Out.PutText(M.Hello.Name, NetNameChars);
        break;
    case NetKind::Refusal:
        Out.Put16(M.Refusal.Protocol);
        Out.PutText(M.Refusal.GameVersion, NetVersionChars);
        Out.Put8(static_cast<uint32_t>(M.Refusal.Reason));
        Out.Put32(M.Refusal.Rules);
        Out.PutText(M.Refusal.CourseTitle, NetTitleChars);
        Out.Put8(M.Refusal.Players);
        break;
    case NetKind::Lobby:
        Out.Put8(M.Lobby.Expected);
        PutNames(Out, M.Lobby.Names);
        break;
    case NetKind::Start:
        Out.Put16(M.Start.TickMs);
        Out.Put8(M.Start.InputDelay);
        Out.Put32(M.Start.Seed);
        Out.Put16(M.Start.Laps);
        Out.Put32(M.Start.Ticks);
        Out.Put8(M.Start.Slot);
        PutNames(Out, M.Start.Names);
        break;
    case NetKind::Input:
        Out.Put8(M.Input.Slot);
        // All MaxDrivers acknowledgements are written, whatever the number of players, and no
        // count goes with them; GetInput reads the same fixed number.
        for (const int32_t ack : M.Input.Acks) {
            Out.Put32(ack);
        }
        PutTicks(Out, M.Input.FirstTick, M.Input.Ticks);
        Out.Put32(M.Input.CheckedTick);
        Out.Put64(M.Input.Checksum);
        break;
    case NetKind::Leave:
        Out.Put8(M.Leave.Slot);
        Out.Put32(M.Leave.Tick);
        PutTicks(Out, M.Leave.FirstTick, M.Leave.Ticks);
        break;
    case NetKind::Desync:
        Out.Put32(M.Desync.Tick);
        Out.Put8(M.Desync.Slot);
        break;
    case NetKind::Final:
    case NetKind::Finished:
        Out.Put32(M.Final.Tick);
        Out.Put64(M.Final.Checksum);
        break;
    // The kind alone is the whole message, a single byte.
    case NetKind::PauseRequest:
    case NetKind::Resume:
        break;
    }
}

void GetHello(Reader& In, HelloMessage& H) {
    H.Protocol = static_cast<uint16_t>(In.Get16());
    H.GameVersion = In.GetText(NetVersionChars, false, "the game's version");
    if (H.Protocol != NetProtocolVersion) {
        return; // the rest is laid out by another protocol; the host refuses it as such
    }
    H.Rules = In.Get32();
    H.CourseHash = In.Get64();
    H.CourseTitle = In.GetText(NetTitleChars, true, "the course's title");
    H.Name = In.GetText(NetNameChars, false, "the name");
}

void GetRefusal(Reader& In, RefusalMessage& R) {
    R.Protocol = static_cast<uint16_t>(In.Get16());
    R.GameVersion = In.GetText(NetVersionChars, false, "the game's version");
    const uint32_t reason = In.Get8();
    In.Check(reason >= static_cast<uint32_t>(RefusalReason::Protocol) &&
                 reason <= static_cast<uint32_t>(RefusalReason::Course),
             "an unknown refusal " + std::to_string(reason));
    R.Reason = static_cast<RefusalReason>(reason);
    if (R.Protocol != NetProtocolVersion) {
        // Another protocol may number its reasons differently, so the value read is replaced by
        // the one thing that is certain here.
        R.Reason = RefusalReason::Protocol;
        return;
    }
    R.Rules = In.Get32();
    R.CourseTitle = In.GetText(NetTitleChars, true, "the course's title");
    R.Players = static_cast<uint8_t>(In.Get8());
    In.Check(R.Players >= 2 && R.Players <= MaxDrivers, "a race of " + std::to_string(R.Players));
}

void GetStart(Reader& In, StartMessage& S) {
    S.TickMs = static_cast<uint16_t>(In.Get16());
    S.InputDelay = static_cast<uint8_t>(In.Get8());
    S.Seed = In.Get32();
    S.Laps = static_cast<uint16_t>(In.Get16());
    S.Ticks = In.GetTick(true, "the race's length");
    S.Slot = static_cast<uint8_t>(In.Get8());
    S.Names = GetNames(In);
    // The checks can wait until all fields are read: if a read failed, its reason stands and these
    // add nothing.
    In.Check(S.TickMs >= 1 && S.TickMs <= 1000, "a tick of " + std::to_string(S.TickMs) + " ms");
    In.Check(S.InputDelay >= 1 && S.InputDelay <= MaxInputDelay,
             "an input delay of " + std::to_string(S.InputDelay));
    In.Check(S.Laps <= MaxRaceLaps, "a race of " + std::to_string(S.Laps) + " laps");
    In.Check(S.Names.size() >= 2, "a race of one");
    // Slot 0 is the host, which does not send itself a start. With three names, slots 1 and 2 pass
    // and 3 is refused.
    In.Check(S.Slot >= 1 && S.Slot < S.Names.size(), "a slot of " + std::to_string(S.Slot));
}

void GetInput(Reader& In, InputPacket& P) {
    P.Slot = static_cast<uint8_t>(In.Get8());
    // Only the array bound is checked here; the number of players in the race is known to
    // Lockstep, which narrows it further.
    In.Check(P.Slot < MaxDrivers, "a slot of " + std::to_string(P.Slot));
    for (int32_t& ack : P.Acks) {
        ack = In.GetTick(true, "an acknowledged tick");
    }
    GetTicks(In, MaxPacketTicks, P.FirstTick, P.Ticks);
    P.CheckedTick = In.GetTick(true, "the checked tick");
    P.Checksum = In.Get64();
}

void GetBody(Reader& In, NetMessage& M) {
    switch (M.Kind) {
    case NetKind::Hello:
        GetHello(In, M.Hello);
        break;
    case NetKind::Refusal:
        GetRefusal(In, M.Refusal);
        break;
    case NetKind::Lobby:
        M.Lobby.Expected = static_cast<uint8_t>(In.Get8());
        M.Lobby.Names = GetNames(In);
        In.Check(M.Lobby.Expected >= 2 && M.Lobby.Expected <= MaxDrivers &&
                     M.Lobby.Names.size() <= M.Lobby.Expected,
                 "a lobby of " + std::to_string(M.Lobby.Names.size()) + " for " +
                     std::to_string(M.Lobby.Expected));
        break;
    case NetKind::Start:
        GetStart(In, M.Start);
        break;
    case NetKind::Input:
        GetInput(In, M.Input);
        break;
    case NetKind::Leave:
        M.Leave.Slot = static_cast<uint8_t>(In.Get8());
        // The host's slot 0 cannot leave, as the others need its input for every tick.
        In.Check(M.Leave.Slot >= 1 && M.Leave.Slot < MaxDrivers,
                 "a leaving slot of " + std::to_string(M.Leave.Slot));
        M.Leave.Tick = In.GetTick(false, "the leaving tick");
        GetTicks(In, MaxLeaveTicks, M.Leave.FirstTick, M.Leave.Ticks);
        // The inputs must run right up to the leave: from FirstTick 38 three inputs cover 38 to
        // 40, so Tick has to be 41. With no inputs, FirstTick equals Tick.
        In.Check(int64_t{M.Leave.FirstTick} + static_cast<int64_t>(M.Leave.Ticks.size()) ==
                     M.Leave.Tick,
                 "a leaver's inputs that do not end before it leaves");
        break;
    case NetKind::Desync:
        M.Desync.Tick = In.GetTick(false, "the tick out of step");
        M.Desync.Slot = static_cast<uint8_t>(In.Get8());
        In.Check(M.Desync.Slot < MaxDrivers, "a slot of " + std::to_string(M.Desync.Slot));
        break;
    case NetKind::Final:
    case NetKind::Finished:
        // Zero is refused, since a race that ended has stepped at least one tick.
        M.Final.Tick = In.GetTick(false, "the last tick");
        M.Final.Checksum = In.Get64();
        break;
    case NetKind::PauseRequest:
    case NetKind::Resume:
        break;
    }
}

bool Printable(char C) {
    // Bytes from 0x80 up fail whether char is signed or not: they are either negative or above
    // 0x7E.
    return C >= 0x20 && C <= 0x7E;
}

} // namespace

bool PrintableText(const std::string& Text, size_t MaxChars) {
    return !Text.empty() && Text.size() <= MaxChars &&
           std::all_of(Text.begin(), Text.end(), Printable);
}

std::string CleanText(const std::string& Text, size_t MaxChars) {
    std::string clean;
    for (const char c : Text) {
        // Unprintable characters are skipped without using up the limit: a tab between A and B
        // with MaxChars 2 still gives AB. The result can be empty, which GetText refuses where a
        // text is required.
        if (Printable(c) && clean.size() < MaxChars) {
            clean.push_back(c);
        }
    }
    return clean;
}

std::vector<uint8_t> EncodeMessage(const NetMessage& Message) {
    Writer out;
    out.Put8(static_cast<uint32_t>(Message.Kind));
    PutBody(out, Message);
    // A member of a local is not moved by a plain return, so without std::move the bytes would be
    // copied.
    return std::move(out.Bytes);
}

bool DecodeMessage(const uint8_t* Bytes, size_t Size, NetMessage& Message, std::string& Problem) {
    // GetTicks appends to Ticks, so inputs left from an earlier message would otherwise stay in
    // front of the new ones.
    Message = {};
    Reader in(Bytes, Size);
    const uint32_t kind = in.Get8();
    in.Check(kind >= static_cast<uint32_t>(NetKind::Hello) &&
                 kind <= static_cast<uint32_t>(NetKind::Finished),
             "an unknown message kind " + std::to_string(kind));
    // Set even when the kind is unknown, but then no body is read. After a false return Message
    // may be partly filled and must not be used.
    Message.Kind = static_cast<NetKind>(kind);
    if (in.Ok()) {
        GetBody(in, Message);
    }
    // For these two kinds the getters stop early at another protocol's number, so the unread rest
    // is expected and must not count as an error.
    const bool foreign =
        (Message.Kind == NetKind::Hello && Message.Hello.Protocol != NetProtocolVersion) ||
        (Message.Kind == NetKind::Refusal && Message.Refusal.Protocol != NetProtocolVersion);
    in.Check(foreign || in.AtEnd(), "bytes after the end of the message");
    Problem = in.Problem;
    return in.Ok();
}
