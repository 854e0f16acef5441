// Ghost files made from a record the autopilot set: proved on the course they were driven on,
// and refused, each with its reason, when any claim or input is not what its race bears out.
#include "shipped_course.h"
#include "tool_run.h"

#include "files/demo_file.h"
#include "files/ghost_file.h"
#include "files/ghost_proof.h"
#include "files/lap_record_file.h"
#include "sim/race_state.h"

#include "record_race.h"
#include "scratch_folder.h"
#include "steering_change.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

// Where the parts of a ghost file of the shipped course and a driver "alice" stand.
constexpr size_t TitleAt = 48;
// Words of four bytes, lowest byte first, as WithWord writes them: the lap fills bytes 40 to 43
// and its ticks 44 to 47, so the title follows directly at 48.
constexpr size_t LapAt = 40;
constexpr size_t LapTicksAt = 44;

// The autopilot's race is driven a single time and its world, record and encoded ghost are shared
// through static pointers. The tests only read them: each one alters a copy of Bytes or Kept, so
// the order in which the tests run does not matter.
class GhostProof : public ::testing::Test {
  protected:
    // The autopilot's first lap, a record kept with its race, and its ghost: made once for all.
    static void SetUpTestSuite() {
        // Released into a raw pointer because it must outlive this function; TearDownTestSuite
        // deletes it.
        World = LoadShippedWorld().release();
        ASSERT_NE(World, nullptr);
        const ScratchFolder scratch("kartloop-ghost");
        const std::string records = (scratch.Path() / "records").string();
        const auto tool = AutopilotRecordRace(*World, records, "alice");
        // The event is looked at before each step, so the loop stops right after the step that
        // raises it, with at most 800 steps made. The assert below tells a finished lap from a
        // loop that merely ran out.
        for (int32_t tick = 0; tick < 800 && !tool->Run.Events.Drivers[0].NewRecord; ++tick) {
            StepToolRun(*tool);
        }
        ASSERT_TRUE(tool->Run.Events.Drivers[0].NewRecord) << "the first lap is over in 800";
        // Read back from the record file rather than taken from the running race, so the ghost is
        // built from what was really kept on disk.
        Kept = new LapRecordFile{};
        ASSERT_TRUE(ReadLapRecordFile(LapRecordFileName(records, World->CourseHash),
                                      World->CourseHash, *Kept));
        GhostFile ghost{};
        std::string reason;
        ASSERT_TRUE(GhostOfRecord(*Kept, ghost, reason)) << reason;
        Bytes = new std::vector<uint8_t>(EncodeGhost(ghost));
    }
    static void TearDownTestSuite() {
        // The three pointers start as null and deleting null does nothing, so this also holds when
        // the set-up stopped at one of its asserts.
        delete World;
        delete Kept;
        delete Bytes;
    }

    // Decoded and proved on the course; "" when it is taken, else why not.
    static std::string Refusal(const std::vector<uint8_t>& File, const RaceWorld& On,
                               LapRecordType& Record) {
        // Decoding comes first and the proof runs only on a ghost that decoded; whichever step
        // fails leaves its text in the one shared reason.
        GhostFile ghost{};
        std::string reason;
        if (DecodeGhost(File.data(), File.size(), ghost, reason) &&
            ProveGhost(ghost, On, Record, reason)) {
            return "";
        }
        // An empty string means "taken" to the callers, so a refusal without a reason would pass
        // for an accepted ghost.
        EXPECT_NE(reason, "") << "a refusal says why";
        return reason;
    }
    std::string Refusal(const std::vector<uint8_t>& File) const {
        // Each call hands over the same Driven, so a test must look at it before the next call.
        // The method can be const because only the record pointed to changes, not the pointer.
        return Refusal(File, *World, *Driven);
    }

    // The demo's bytes begin after the header, the title and the name.
    static size_t RaceAt() { return TitleAt + Kept->Title.size() + Kept->Driver.size(); }

    // A steering value of the race after tick 100, as a byte of the file, and the checksum that
    // must catch it.
    static size_t SteeringByte(int32_t& Caught) {
        // The offset found counts from the start of the race, so RaceAt is added to reach the same
        // byte in the ghost file. The changed tick is rounded up to a multiple of
        // DemoChecksumTicks: with an interval of 50, tick 101 would give 150, and tick 150 would
        // stay 150.
        int32_t tick = 0;
        const size_t at = SteeringChangeAt(Kept->Race, 100, tick);
        Caught = (tick + DemoChecksumTicks - 1) / DemoChecksumTicks * DemoChecksumTicks;
        return RaceAt() + at;
    }

    static std::vector<uint8_t> With(size_t At, uint8_t Value) {
        std::vector<uint8_t> bytes = *Bytes;
        bytes[At] = Value;
        return bytes;
    }
    // Stores the value lowest byte first whatever the machine's own byte order: 258 becomes the
    // bytes 2, 1, 0, 0.
    static std::vector<uint8_t> WithWord(size_t At, uint32_t Value) {
        std::vector<uint8_t> bytes = *Bytes;
        for (size_t b = 0; b < 4; ++b) {
            bytes[At + b] = static_cast<uint8_t>(Value >> (8 * b));
        }
        return bytes;
    }

    static RaceWorld* World;
    static LapRecordFile* Kept;
    static std::vector<uint8_t>* Bytes;
    // Not static, unlike the rest: GoogleTest builds a new fixture object for each test, so no
    // test starts with a lap driven in another.
    const std::unique_ptr<LapRecordType> Driven = std::make_unique<LapRecordType>();
};

RaceWorld* GhostProof::World = nullptr;
LapRecordFile* GhostProof::Kept = nullptr;
std::vector<uint8_t>* GhostProof::Bytes = nullptr;

TEST_F(GhostProof, AGhostMadeOfARecordDrivesTheRecordsOwnPathTickForTick) {
    EXPECT_EQ(Kept->Version, 2);
    EXPECT_EQ(Kept->Driver, "alice");
    EXPECT_EQ(Kept->Lap, 1);
    // Must come before the comparisons, since this call is what fills Driven.
    ASSERT_EQ(Refusal(*Bytes), "");
    const LapRecordType& own = Kept->Record;
    EXPECT_EQ(Driven->Ticks, own.Ticks);
    EXPECT_EQ(Driven->Date, own.Date);
    ASSERT_EQ(Driven->Path.Ticks, own.Path.Ticks);
    // A path of n ticks has n + 1 points, the start included, hence the <=. The path lengths are
    // asserted equal first because own's count indexes both paths.
    for (int32_t t = 0; t <= own.Path.Ticks; ++t) {
        const LapPathPoint& a = Driven->Path.Points[t];
        const LapPathPoint& b = own.Path.Points[t];
        ASSERT_TRUE(a.X == b.X && a.Z == b.Z && a.Heading == b.Heading) << "tick " << t;
    }
    EXPECT_EQ(LapRecordHash(*Driven), LapRecordHash(own));
}

TEST_F(GhostProof, EachClaimThatItsRaceDoesNotBearOutIsRefusedWithItsReason) {
    const int32_t ticks = Kept->Record.Ticks;
    const std::string ticksText = std::to_string(ticks);
    std::vector<uint8_t> otherName = *Bytes;
    // Changes the name in the ghost's own header only; the race inside still says "alice", and the
    // two are compared.
    otherName[TitleAt + Kept->Title.size()] = 'A';
    std::vector<uint8_t> otherTitle = *Bytes;
    otherTitle[TitleAt + 3] = 'X';
    // The race carries its own rules number, apart from the ghost's at byte 17, and a wrong one is
    // refused with a different text.
    const size_t raceRulesAt = RaceAt() + 90;
    int32_t caught = 0;
    // Called before the table is built, because the expected reason for the changed steering value
    // prints the tick it puts in caught.
    const size_t steering = SteeringByte(caught);
    // Each case spoils one thing in a ghost that is otherwise taken, so the reason shows which
    // check caught it. With another course hash both titles in the reason are the same, as the
    // title was left alone. The driver is counted from 0: a 1 is reported as driver 2, which this
    // race lacks, while a 4 already fails as a damaged header. The lap's ticks are tried one below
    // and one above, since a claim must match exactly.
    const struct {
        const char* What;
        std::vector<uint8_t> File;
        std::string Reason;
    } cases[] = {
        {"another magic", With(3, 'X'), "not a ghost file"},
        {"another version", With(15, 2), "ghost version 2 (this game reads version 1)"},
        {"other rules", WithWord(17, RulesVersion + 1),
         "a ghost raced by rules " + std::to_string(RulesVersion + 1) +
             "; this game races by rules " + std::to_string(FirstRules) + " to " +
             std::to_string(RulesVersion)},
        {"another course hash", With(21, static_cast<uint8_t>((*Bytes)[21] ^ 1)),
         "a ghost of \"" + Kept->Title + "\"; this course is \"" + Kept->Title + "\""},
        {"another title", otherTitle, "its course title is not that of its course"},
        {"another name", otherName, "its race names another driver"},
        {"a title too long", With(37, 80), "the ghost's header is damaged"},
        {"a name too long", With(38, 25), "the ghost's header is damaged"},
        {"an unprintable name", With(TitleAt + Kept->Title.size(), 7),
         "the ghost's course title or driver's name is damaged"},
        {"a fifth driver", With(39, 4), "the ghost's header is damaged"},
        {"a second driver", With(39, 1), "its race has no driver 2"},
        {"lap 0", WithWord(LapAt, 0), "the ghost's header is damaged"},
        {"a later lap", WithWord(LapAt, 2), "its race ends before lap 2 is completed"},
        {"a lap of 0 ticks", WithWord(LapTicksAt, 0), "the ghost's header is damaged"},
        {"a tick less", WithWord(LapTicksAt, static_cast<uint32_t>(ticks - 1)),
         "its lap takes " + ticksText + " ticks when driven, not the " + std::to_string(ticks - 1) +
             " it claims"},
        {"a tick more", WithWord(LapTicksAt, static_cast<uint32_t>(ticks + 1)),
         "its lap takes " + ticksText + " ticks when driven, not the " + std::to_string(ticks + 1) +
             " it claims"},
        {"its race under other rules", With(raceRulesAt, static_cast<uint8_t>(RulesVersion + 1)),
         "its race cannot be replayed: the demo was raced by rules " +
             std::to_string(RulesVersion + 1) + " (this game races by rules " +
             std::to_string(FirstRules) + " to " + std::to_string(RulesVersion) + ")"},
        {"its race no demo", With(RaceAt(), 'X'), "its race cannot be replayed: not a demo file"},
        {"a steering value changed", With(steering, static_cast<uint8_t>((*Bytes)[steering] ^ 1)),
         "its inputs do not drive the race it recorded (out of step at tick " +
             std::to_string(caught) + ")"},
        {"its end cut off", std::vector<uint8_t>(Bytes->begin(), Bytes->end() - 9),
         "its race is cut short"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Refusal(c.File), c.Reason) << c.What;
    }
}

TEST_F(GhostProof, AGhostOfAnotherCourseIsRefusedByBothTitles) {
    // A real second course, where both hash and title differ, so the reason has to name two
    // different titles.
    const auto docks = LoadShippedWorld("data/courses/docks");
    ASSERT_NE(docks, nullptr);
    EXPECT_EQ(Refusal(*Bytes, *docks, *Driven), "a ghost of \"" + Kept->Title +
                                                    "\"; this course is \"" +
                                                    std::string(docks->CourseTitle) + "\"");
}

TEST_F(GhostProof, AFileCutAtAnyByteIsRefused) {
    // Stops one short of the full size, because the whole file is the one length that is taken.
    // Length 0, the empty file, is tried too.
    for (size_t length = 0; length < Bytes->size(); ++length) {
        const std::vector<uint8_t> cut(Bytes->begin(),
                                       Bytes->begin() + static_cast<std::ptrdiff_t>(length));
        ASSERT_NE(Refusal(cut), "") << "cut to " << length << " bytes";
    }
}

// Only where the cross-hair was drawn is no input of the race; any other change to the inputs
// is refused, and a file that is still taken drives exactly the record's lap.
TEST_F(GhostProof, AnyByteOfItsInputsChangedIsRefusedOrDrivesTheSameLap) {
    const uint64_t lap = LapRecordHash(Kept->Record);
    int32_t refused = 0;
    // Starts past the demo's header, so that only what follows it is altered, one byte at a time.
    for (size_t at = RaceAt() + DemoHeaderSize; at < Bytes->size(); ++at) {
        // Flipping the lowest bit guarantees a different value, where writing a fixed one might
        // match the byte already there.
        const std::vector<uint8_t> changed = With(at, static_cast<uint8_t>((*Bytes)[at] ^ 1));
        if (Refusal(changed).empty()) {
            // Driven holds the lap of the call just made, so the hash belongs to this very change.
            ASSERT_EQ(LapRecordHash(*Driven), lap) << "byte " << at << " forged a lap";
        } else {
            ++refused;
        }
    }
    // Without this the test would also pass if no change were ever refused.
    EXPECT_GT(refused, 0);
}

TEST_F(GhostProof, ARecordWithoutItsRaceMakesNoGhost) {
    const struct {
        const char* What;
        uint16_t Version;
        std::string Reason;
    } cases[] = {
        {"version 1", 1, "the record was set before records kept their race"},
        {"set late in a long race", 2,
         "the record was set after more than 100000 ticks of one race, longer than records keep "
         "their race"},
    };
    for (const auto& c : cases) {
        // A copy, as Kept is shared with the other tests.
        auto file = std::make_unique<LapRecordFile>(*Kept);
        // Both cases lack a race and a lap; the version alone decides which reason is given.
        file->Version = c.Version;
        file->Lap = 0;
        file->Race.clear();
        GhostFile ghost{};
        std::string reason;
        EXPECT_FALSE(GhostOfRecord(*file, ghost, reason)) << c.What;
        EXPECT_EQ(reason, c.Reason) << c.What;
    }
}

} // namespace
