// The network messages: every kind written and read back the same, and every way of spoiling
// the bytes refused with a reason.
#include "net/net_messages.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// All the parts are filled with valid values whatever the kind, so one sample serves for each of
// them. The tests that spoil a message count on that: they change one field and expect it alone to
// be the reason for the refusal.
NetMessage Sample(NetKind Kind) {
    NetMessage m;
    m.Kind = Kind;
    m.Hello = {NetProtocolVersion, "1.0.0", 1, 0x0123456789abcdefULL, "the Docks", "alice"};
    m.Refusal = {RefusalReason::Course, NetProtocolVersion, "1.0.0", 1, "the Downs", 4};
    m.Lobby = {3, {"alice", "bob"}};
    // Three names make slots 0 to 2, so the table below spoils this with slot 3, the first past
    // the players. Two players may bear the same name.
    m.Start = {2, 3, 77, 5, 2000, 1, {"alice", "bob", "bob"}};
    m.Input.Slot = 2;
    m.Input.Acks[0] = 10;
    m.Input.Acks[1] = 9;
    m.Input.Acks[2] = 12;
    m.Input.FirstTick = 11;
    // Steering and throttle stand at both ends of their ranges, which shows that the limits
    // themselves are accepted. The refusals below go one further, to 200001 and 1001.
    m.Input.Ticks = {{-200000, -1000, 1, 0}, {200000, 1000, 0, 0}};
    m.Input.CheckedTick = 8;
    m.Input.Checksum = 0xfeedfacecafebeefULL;
    // The two inputs from tick 38 are for ticks 38 and 39, and 38 + 2 = 40 is the tick of the
    // leaving. Moving that tick to 41 leaves a gap, which is the spoilt case below.
    m.Leave = {3, 40, 38, {{5, 6, 0, 0}, {7, 8, 1, 0}}};
    m.Desync = {500, 1};
    m.Final = {2000, 42};
    return m;
}

void ExpectSame(const NetMessage& A, const NetMessage& B) {
    ASSERT_EQ(A.Kind, B.Kind);
    // Each kind written again gives the same bytes: every field came back.
    EXPECT_EQ(EncodeMessage(A), EncodeMessage(B));
}

// The message comes back even when the bytes were refused, so a caller must look at Read before
// trusting a field. It starts fresh on each call and carries nothing over from an earlier read.
NetMessage Decoded(const std::vector<uint8_t>& Bytes, bool& Read, std::string& Problem) {
    NetMessage m;
    Read = DecodeMessage(Bytes.data(), Bytes.size(), m, Problem);
    return m;
}

TEST(NetMessages, EveryKindReadsBackAsWritten) {
    // The loop counts through the enum's numbers, so it covers a kind only if that lies between
    // Hello and Finished. A kind added after Finished needs this bound moved, and the unknown kind
    // tested in RefusesWhatNoPeerSends as well.
    for (int kind = static_cast<int>(NetKind::Hello); kind <= static_cast<int>(NetKind::Finished);
         ++kind) {
        const NetMessage sent = Sample(static_cast<NetKind>(kind));
        const std::vector<uint8_t> bytes = EncodeMessage(sent);
        bool read = false;
        std::string problem;
        const NetMessage got = Decoded(bytes, read, problem);
        ASSERT_TRUE(read) << "kind " << kind << ": " << problem;
        ExpectSame(sent, got);
        // Any message cut short is refused, and so is one with a byte after its end.
        for (size_t size = 0; size < bytes.size(); ++size) {
            // The copy holds just the bytes before the cut, so the reader cannot find the rest
            // behind them. Size 0 is tried too, where data() may be null.
            std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<long>(size));
            // The call must stand left of the &&: it sets read, which the right side then looks
            // at. Swapped, the check would use the result of the cut before.
            EXPECT_FALSE(Decoded(cut, read, problem).Kind == sent.Kind && read)
                << "kind " << kind << " cut to " << size;
        }
        std::vector<uint8_t> longer = bytes;
        longer.push_back(0);
        Decoded(longer, read, problem);
        EXPECT_FALSE(read) << "kind " << kind << " with a byte more";
    }
    // Equal bytes show that writer and reader agree with each other, so some fields are also held
    // against Sample's own numbers. The negative ones show that the sign survives.
    bool read = false;
    std::string problem;
    const NetMessage input = Decoded(EncodeMessage(Sample(NetKind::Input)), read, problem);
    EXPECT_EQ(input.Input.Ticks[0].Steer, -200000);
    EXPECT_EQ(input.Input.Ticks[0].Throttle, -1000);
    EXPECT_EQ(input.Input.Checksum, 0xfeedfacecafebeefULL);
    const NetMessage start = Decoded(EncodeMessage(Sample(NetKind::Start)), read, problem);
    EXPECT_EQ(start.Start.Names, (std::vector<std::string>{"alice", "bob", "bob"}));
    EXPECT_EQ(start.Start.Ticks, 2000);
}

// Messages no peer sends, each refused with a reason that says what was wrong.
TEST(NetMessages, RefusesWhatNoPeerSends) {
    struct Case {
        const char* What;
        NetKind Kind;
        std::function<void(NetMessage&)> Spoil;
        const char* Problem;
    };
    // The encoder has to write these values as they are, or the reader would not get to judge
    // them. Many lie one past a limit: FirstTick = MaxNetTick with the sample's two ticks ends at
    // MaxNetTick + 1. Four lobby names break the sample's three awaited, while five break the
    // limit on players.
    const Case cases[] = {
        {"steering past a stick's reach", NetKind::Input,
         [](NetMessage& m) { m.Input.Ticks[0].Steer = 200001; }, "steering"},
        {"throttle past the pedal", NetKind::Input,
         [](NetMessage& m) { m.Input.Ticks[1].Throttle = 1001; }, "throttle"},
        {"an event no key makes", NetKind::Input,
         [](NetMessage& m) { m.Input.Ticks[0].Events = 4; }, "events"},
        {"leaving said by a driver", NetKind::Input,
         [](NetMessage& m) { m.Input.Ticks[0].Events = RaceEventLeave; }, "events"},
        {"a control bit nobody knows", NetKind::Input,
         [](NetMessage& m) { m.Input.Ticks[0].Control = 4; }, "control"},
        {"a slot past four", NetKind::Input, [](NetMessage& m) { m.Input.Slot = 4; }, "slot"},
        {"tick 0", NetKind::Input, [](NetMessage& m) { m.Input.FirstTick = 0; }, "first tick"},
        {"a negative acknowledgement", NetKind::Input, [](NetMessage& m) { m.Input.Acks[1] = -1; },
         "acknowledged"},
        {"more ticks than a packet holds", NetKind::Input,
         [](NetMessage& m) { m.Input.Ticks.resize(MaxPacketTicks + 1); }, "ticks in one"},
        {"ticks past the longest race", NetKind::Input,
         [](NetMessage& m) { m.Input.FirstTick = MaxNetTick; }, "longest race"},
        {"an empty name", NetKind::Hello, [](NetMessage& m) { m.Hello.Name = ""; }, "name"},
        {"a lobby of five", NetKind::Lobby, [](NetMessage& m) { m.Lobby.Names.assign(5, "x"); },
         "players"},
        {"more in the lobby than awaited", NetKind::Lobby,
         [](NetMessage& m) { m.Lobby.Names.assign(4, "x"); }, "lobby"},
        {"a race of one", NetKind::Start, [](NetMessage& m) { m.Start.Names = {"alone"}; },
         "race of one"},
        {"the host's slot for a joiner", NetKind::Start, [](NetMessage& m) { m.Start.Slot = 0; },
         "slot"},
        {"a slot past the players", NetKind::Start, [](NetMessage& m) { m.Start.Slot = 3; },
         "slot"},
        {"no input delay", NetKind::Start, [](NetMessage& m) { m.Start.InputDelay = 0; },
         "input delay"},
        {"an input delay of 61", NetKind::Start, [](NetMessage& m) { m.Start.InputDelay = 61; },
         "input delay"},
        {"a tick of 0 ms", NetKind::Start, [](NetMessage& m) { m.Start.TickMs = 0; }, "tick of"},
        {"the host leaving", NetKind::Leave, [](NetMessage& m) { m.Leave.Slot = 0; },
         "leaving slot"},
        {"a leaver's inputs past its leaving", NetKind::Leave,
         [](NetMessage& m) { m.Leave.Tick = 41; }, "do not end"},
        {"a desync of a fifth slot", NetKind::Desync, [](NetMessage& m) { m.Desync.Slot = 4; },
         "slot"},
        {"a refusal of a race of five", NetKind::Refusal,
         [](NetMessage& m) { m.Refusal.Players = 5; }, "race of"},
        {"a last tick of 0", NetKind::Final, [](NetMessage& m) { m.Final.Tick = 0; }, "last tick"},
    };
    for (const Case& c : cases) {
        NetMessage m = Sample(c.Kind);
        c.Spoil(m);
        bool read = true;
        std::string problem;
        Decoded(EncodeMessage(m), read, problem);
        EXPECT_FALSE(read) << c.What;
        // The fragment shows that the intended check refused the message, and not another one that
        // happened to come first.
        EXPECT_NE(problem.find(c.Problem), std::string::npos) << c.What << ": " << problem;
    }
    bool read = true;
    std::string problem;
    // The braces make a vector of one byte with the value 0, not an empty one, so it is the kind
    // that is refused and not a missing byte.
    Decoded({0}, read, problem);
    EXPECT_FALSE(read);
    EXPECT_NE(problem.find("unknown message kind"), std::string::npos) << problem;
    Decoded({static_cast<uint8_t>(NetKind::Finished) + 1}, read, problem);
    EXPECT_FALSE(read);
    // A name of 25 characters, which no writer makes.
    std::vector<uint8_t> longName = EncodeMessage(Sample(NetKind::Hello));
    // The name comes last, as a length byte and five letters, so the length of "alice" is six from
    // the end. With 20 letters added, 5 + 20 = 25 matches the new length, and the limit of 24 is
    // all that can refuse it.
    longName[longName.size() - 6] = 25;
    longName.insert(longName.end(), 20, 'a');
    Decoded(longName, read, problem);
    EXPECT_FALSE(read);
    EXPECT_NE(problem.find("name is not 1 to 24"), std::string::npos) << problem;
    // A name's bytes that are not printable.
    std::vector<uint8_t> hello = EncodeMessage(Sample(NetKind::Hello));
    hello.back() = '\n';
    Decoded(hello, read, problem);
    EXPECT_FALSE(read);
    EXPECT_NE(problem.find("printable"), std::string::npos) << problem;
}

// A hello or a refusal of another protocol is read as far as its protocol and version, so the
// host can say what differs: the rest is laid out by that protocol.
TEST(NetMessages, ReadsAnotherProtocolsHelloAsFarAsItsVersion) {
    NetMessage m = Sample(NetKind::Hello);
    m.Hello.Protocol = NetProtocolVersion + 1;
    std::vector<uint8_t> bytes = EncodeMessage(m);
    // This cuts "ice" off the name at the end. A hello of this protocol would be refused for it,
    // so reading it shows that the reader stopped after the version.
    bytes.resize(bytes.size() - 3);
    bool read = false;
    std::string problem;
    const NetMessage got = Decoded(bytes, read, problem);
    ASSERT_TRUE(read) << problem;
    EXPECT_EQ(got.Hello.Protocol, NetProtocolVersion + 1);
    EXPECT_EQ(got.Hello.GameVersion, "1.0.0");
    m = Sample(NetKind::Refusal);
    m.Refusal.Protocol = NetProtocolVersion + 1;
    // The reader is expected to put Protocol in place of the reason sent, since another protocol's
    // reasons may be numbered differently.
    m.Refusal.Reason = RefusalReason::Full;
    const NetMessage refusal = Decoded(EncodeMessage(m), read, problem);
    ASSERT_TRUE(read) << problem;
    EXPECT_EQ(refusal.Refusal.Reason, RefusalReason::Protocol);
}

TEST(NetMessages, CleansTextToPrintableCharacters) {
    // The tab and both bytes of the accented letter are dropped, with no space put in their place.
    // The limit counts what is kept: "alice the quick brown fo" is 24 characters.
    EXPECT_EQ(CleanText("al\tice\xc3\xa9 the quick brown fox jumps", 24),
              "alice the quick brown fo");
    EXPECT_TRUE(PrintableText("bob", NetNameChars));
    EXPECT_FALSE(PrintableText("", NetNameChars));
    // 0x7f is the delete character: still ASCII, but a control code just past the last printable
    // one, 0x7e.
    EXPECT_FALSE(PrintableText("b\x7f", NetNameChars));
}

} // namespace
