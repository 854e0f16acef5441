// The host's verdict on every joiner (protocol, rules, course, room, start), what a refused
// joiner reads, and the names as the lobby shows them.
#include "net/handshake.h"

#include <gtest/gtest.h>

namespace {

// Checks how a host answers a joiner's hello and how the answer is worded. The two builders give a
// host with one place left and a joiner that matches it, and each test changes only the facts it
// is about. CheckJoin turns the pair into a refusal or nothing; RefusalText then words a refusal
// from its own fields and the joiner's hello. The shown names are tested apart from both.
HostFacts Docks() {
    HostFacts host;
    host.GameVersion = "1.0.0";
    host.Rules = 1;
    host.CourseHash = 0xd0c5;
    host.CourseTitle = "the Docks";
    host.Players = 3;
    host.Joined = 2;
    return host;
}

// Agrees with Docks on version, rules and course. Protocol is not set, so the rules check at the
// end of the first test relies on the message's default being accepted.
HelloMessage Joiner() {
    HelloMessage hello;
    hello.GameVersion = "1.0.0";
    hello.Rules = 1;
    hello.CourseHash = 0xd0c5;
    hello.CourseTitle = "the Docks";
    hello.Name = "bob";
    return hello;
}

TEST(Handshake, JudgesEveryJoiner) {
    struct Case {
        bool SameProtocol;
        bool SameCourse;
        bool Room;
        bool Started;
        std::optional<RefusalReason> Verdict;
    };
    // What the joiner cannot mend comes first: the protocol, then a race that has started or is
    // full, then the course.
    const Case cases[] = {
        {true, true, true, false, std::nullopt},
        {false, true, true, false, RefusalReason::Protocol},
        {false, false, false, true, RefusalReason::Protocol},
        {true, false, true, false, RefusalReason::Course},
        {true, true, false, false, RefusalReason::Full},
        {true, false, false, false, RefusalReason::Full},
        {true, true, true, true, RefusalReason::Started},
        {true, false, false, true, RefusalReason::Started},
        {true, true, false, true, RefusalReason::Started},
    };
    for (const Case& c : cases) {
        HostFacts host = Docks();
        HelloMessage hello = Joiner();
        hello.Protocol = c.SameProtocol ? NetProtocolVersion : NetProtocolVersion + 1;
        // The title stays "the Docks" in every case, so a different hash alone must be enough for
        // a course refusal.
        hello.CourseHash = c.SameCourse ? host.CourseHash : 0xd0e5;
        // The host has 3 places: with 2 joined one is left, with 3 the race is full.
        host.Joined = c.Room ? 2 : 3;
        host.Started = c.Started;
        const std::optional<RefusalMessage> refusal = CheckJoin(hello, host);
        const std::string what = std::string(c.SameProtocol ? "protocol," : "other protocol,") +
                                 (c.SameCourse ? "course," : "other course,") +
                                 (c.Room ? "room," : "full,") + (c.Started ? "started" : "lobby");
        // This has to stop the test on a mismatch, because the block below reads c.Verdict, which
        // is empty for a joiner that is let in.
        ASSERT_EQ(refusal.has_value(), c.Verdict.has_value()) << what;
        if (refusal) {
            EXPECT_EQ(refusal->Reason, *c.Verdict) << what;
            EXPECT_EQ(refusal->CourseTitle, "the Docks") << what;
            EXPECT_EQ(refusal->Players, 3) << what;
        }
    }
    // Only the rules differ here, so this shows that they are judged, not where they rank among
    // the other reasons.
    HelloMessage otherRules = Joiner();
    otherRules.Rules = 2;
    const std::optional<RefusalMessage> rules = CheckJoin(otherRules, Docks());
    ASSERT_TRUE(rules);
    EXPECT_EQ(rules->Reason, RefusalReason::Rules);
}

TEST(Handshake, ARefusalSaysWhyInAPlayersWords) {
    struct Case {
        RefusalReason Reason;
        const char* HostTitle;
        const char* Text;
    };
    // The joiner's own title is "the Downs" throughout. The first two cases share a reason but
    // differ in the host's title, and equal titles must give the wording about differing course
    // files.
    const Case cases[] = {
        {RefusalReason::Course, "the Docks",
         "Refused by pit:27810: it races \"the Docks\", you have \"the Downs\": start both on "
         "the same course"},
        {RefusalReason::Course, "the Downs",
         "Refused by pit:27810: it races \"the Downs\" too, but its course files differ from "
         "yours: start both on the same course"},
        {RefusalReason::Full, "the Downs",
         "Refused by pit:27810: its race is full (3 of 3 players)"},
        {RefusalReason::Started, "the Downs",
         "Refused by pit:27810: its race has already started: join before the host starts the "
         "next one"},
        {RefusalReason::Protocol, "the Downs",
         "Refused by pit:27810: it speaks network protocol 2, you 1: both need the same version "
         "of KARTLOOP (it runs KARTLOOP 1.1.0, you 1.0.0)"},
        {RefusalReason::Rules, "the Downs",
         "Refused by pit:27810: it races by rules 2, you by rules 1: both need the same version "
         "of KARTLOOP (it runs KARTLOOP 1.1.0, you 1.0.0)"},
    };
    for (const Case& c : cases) {
        RefusalMessage refusal;
        refusal.Reason = c.Reason;
        refusal.CourseTitle = c.HostTitle;
        refusal.Players = 3;
        // The protocol differs only in the case about it. Rules is 2 in every case against the
        // joiner's 1, so the reason, not the differing fields, must choose the text.
        refusal.Protocol = c.Reason == RefusalReason::Protocol ? 2 : NetProtocolVersion;
        refusal.Rules = 2;
        refusal.GameVersion = "1.1.0";
        HelloMessage mine = Joiner();
        mine.CourseTitle = "the Downs";
        EXPECT_EQ(RefusalText("pit:27810", refusal, mine), c.Text);
    }
}

TEST(Handshake, NamesAreShownApartBySlot) {
    // Repeats are counted for each name separately and the order of the slots is kept: the last
    // "alice" is the second of that name, so it gets (2) although it stands fourth.
    EXPECT_EQ(ShownNames({"alice", "bob", "bob", "alice"}),
              (std::vector<std::string>{"alice", "bob", "bob (2)", "alice (2)"}));
    EXPECT_EQ(ShownNames({"x", "x", "x"}), (std::vector<std::string>{"x", "x (2)", "x (3)"}));
}

} // namespace
