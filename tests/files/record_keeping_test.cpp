// Keeping the course's record: a save looks at the file again and never ends on the worse lap,
// two writers side by side included, and a file it cannot read is kept aside, never lost.
#include "files/lap_record_file.h"
#include "files/record_keeping.h"
#include "sim/race_state.h"

#include "scratch_folder.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr uint64_t Hash = 0x00c0ffee00c0ffeeull;

std::unique_ptr<LapRecordType> Lap(int32_t Ticks) {
    auto lap = std::make_unique<LapRecordType>();
    lap->Ticks = lap->Path.Ticks = Ticks;
    lap->Date = 1798000000 + Ticks;
    for (int32_t t = 0; t <= Ticks; ++t) {
        lap->Path.Points[t] = {static_cast<uint16_t>(4000 + t % 50), 300,
                               static_cast<uint16_t>(t % 360)};
    }
    return lap;
}

std::unique_ptr<LapRecordFile> RecordOf(int32_t Ticks, uint64_t CourseHash = Hash) {
    auto file = std::make_unique<LapRecordFile>();
    file->CourseHash = CourseHash;
    file->Title = "Test course";
    file->Record = *Lap(Ticks);
    return file;
}

std::vector<uint8_t> FileOf(int32_t Ticks, uint64_t CourseHash = Hash) {
    return EncodeLapRecord(*RecordOf(Ticks, CourseHash));
}

std::string Bytes(const fs::path& Path) {
    std::ifstream in(Path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

class RecordKeepingTest : public ::testing::Test {
  protected:
    void SetUp() override { fs::create_directories(Folder); }
    std::string File() const { return LapRecordFileName(Folder, Hash); }
    void Put(const std::vector<uint8_t>& Content) const {
        std::ofstream(File(), std::ios::binary)
            .write(reinterpret_cast<const char*>(Content.data()),
                   static_cast<std::streamsize>(Content.size()));
    }
    // The ticks of the record the folder holds now, 0 for none.
    int32_t Held() const {
        auto file = std::make_unique<LapRecordFile>();
        std::string reason;
        return FindLapRecordFile(File(), Hash, *file, reason) == LapRecordFound::Record
                   ? file->Record.Ticks
                   : 0;
    }
    RecordKeeping Offer(int32_t Ticks, LapRecordType& Better) const {
        return KeepCourseRecord(Folder, *RecordOf(Ticks), Better);
    }

    const ScratchFolder Scratch{"kartloop-keeping"};
    const std::string Folder = (Scratch.Path() / "records").string();
};

TEST_F(RecordKeepingTest, ALapIsSavedOnlyWhenItBeatsWhatTheFileHolds) {
    const struct {
        const char* What;
        int32_t FileTicks; // 0: no file
        RecordKept Kept;
        int32_t HeldAfter;
    } cases[] = {
        {"no file yet", 0, RecordKept::Saved, 500},
        {"a slower record", 600, RecordKept::Saved, 500},
        {"a faster record set elsewhere", 400, RecordKept::FileHoldsBetter, 400},
        {"the same time", 500, RecordKept::FileHoldsBetter, 500},
    };
    for (const auto& c : cases) {
        fs::remove(File());
        if (c.FileTicks > 0) {
            Put(FileOf(c.FileTicks));
        }
        const std::string before = Bytes(File());
        auto better = std::make_unique<LapRecordType>();
        const RecordKeeping keeping = Offer(500, *better);
        EXPECT_EQ(keeping.Kept, c.Kept) << c.What << ": " << keeping.Reason;
        EXPECT_EQ(Held(), c.HeldAfter) << c.What;
        if (c.Kept == RecordKept::FileHoldsBetter) {
            EXPECT_EQ(Bytes(File()), before) << c.What << ": the file was rewritten";
            EXPECT_EQ(better->Ticks, c.FileTicks) << c.What;
            EXPECT_EQ(LapRecordHash(*better), LapRecordHash(*Lap(c.FileTicks))) << c.What;
        }
    }
    EXPECT_EQ(fs::exists(File() + ".bak"), false) << "a good file was kept aside";
}

// The race takes the file's lap only when it is faster than its own.
TEST_F(RecordKeepingTest, TheRaceTakesOnlyAFasterRecordFromTheFile) {
    const auto state = std::make_unique<RaceState>();
    SetUpRace(*state, 1);
    for (const auto& [own, file, taken] :
         {std::tuple{0, 400, true}, {500, 400, true}, {400, 400, false}, {300, 400, false}}) {
        state->LapRecord = *Lap(own > 0 ? own : 1);
        state->LapRecord.Ticks = own;
        EXPECT_EQ(TakeFileRecord(*state, *Lap(file)), taken) << own << " against " << file;
        EXPECT_EQ(state->LapRecord.Ticks, taken ? file : own) << own << " against " << file;
    }
}

// What the game cannot read may be a newer game's record or the player's only copy: it is kept
// under a name of its own, one per file, never over an older backup.
TEST_F(RecordKeepingTest, AFileThatIsNoRecordOfTheCourseIsKeptAsideThenReplaced) {
    std::vector<uint8_t> truncated = FileOf(300);
    truncated.resize(truncated.size() / 2);
    std::vector<uint8_t> newer = FileOf(300);
    newer[16] = 3; // the version after the magic text
    std::vector<uint8_t> damagedByte = FileOf(300);
    damagedByte[52 + 11 + 6 * 10 + 5] = 0xff; // the high byte of a heading: 65290 degrees
    const struct {
        const char* What;
        std::vector<uint8_t> Content;
        const char* Why;
    } cases[] = {
        {"of a newer version", newer, "version 3 is not known"},
        {"cut short", truncated, "truncated"},
        {"with one damaged byte", damagedByte, "the lap's path leaves the course"},
        {"of another course", FileOf(300, Hash + 1), "it belongs to another course"},
        {"no record at all", std::vector<uint8_t>(64, 0xA5), "not a lap record file"},
    };
    int backups = 0;
    for (const auto& c : cases) {
        Put(c.Content);
        std::string backup = File() + ".bak";
        if (backups > 0) {
            backup += "-" + std::to_string(backups + 1);
        }
        auto better = std::make_unique<LapRecordType>();
        testing::internal::CaptureStderr();
        const RecordKeeping keeping = Offer(791, *better);
        const std::string said = testing::internal::GetCapturedStderr();
        ++backups;
        EXPECT_EQ(keeping.Kept, RecordKept::Saved) << c.What << ": " << keeping.Reason;
        EXPECT_EQ(said, File() + ": " + c.Why + "; kept as " + backup + "\n") << c.What;
        EXPECT_EQ(Bytes(backup), std::string(c.Content.begin(), c.Content.end())) << c.What;
        EXPECT_EQ(Held(), 791) << c.What;
    }
    EXPECT_TRUE(fs::exists(File() + ".bak-5")) << "each file kept under a name of its own";
}

// A folder of the player's where the record cannot go: nothing is written, and the reason is
// given to whoever shows it.
TEST_F(RecordKeepingTest, AFolderInTheWayIsNotSavedWithItsReason) {
    const std::string file = Folder + "/file";
    std::ofstream(file) << "x";
    auto better = std::make_unique<LapRecordType>();
    testing::internal::CaptureStderr();
    const RecordKeeping keeping = KeepCourseRecord(file + "/records", *RecordOf(500), *better);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(keeping.Kept, RecordKept::NotSaved);
    EXPECT_NE(keeping.Reason.find("Not a directory"), std::string::npos) << keeping.Reason;
}

// Two games at once, as two processes: each offers its laps as the game does (only one that
// beats the record it races, which takes the file's better one when the file has it), many
// rounds. Without the lock and the second look a slower lap can land after a faster one.
TEST_F(RecordKeepingTest, TwoWritersSideBySideAlwaysEndOnTheBestLapOfEither) {
    constexpr int Rounds = 40;
    constexpr int LapsEach = 12;
    for (int round = 0; round < Rounds; ++round) {
        fs::remove(File());
        std::vector<int32_t> laps[2];
        std::mt19937 random(static_cast<unsigned>(round));
        std::uniform_int_distribution<int32_t> ticks(300, 900);
        for (auto& mine : laps) {
            for (int i = 0; i < LapsEach; ++i) {
                mine.push_back(ticks(random));
            }
        }
        pid_t writers[2];
        for (int w = 0; w < 2; ++w) {
            writers[w] = ::fork();
            ASSERT_GE(writers[w], 0);
            if (writers[w] == 0) {
                auto better = std::make_unique<LapRecordType>();
                int32_t raced = 0;
                for (const int32_t lap : laps[w]) {
                    if (raced != 0 && lap >= raced) {
                        continue;
                    }
                    raced = lap;
                    if (Offer(lap, *better).Kept == RecordKept::FileHoldsBetter) {
                        raced = better->Ticks;
                    }
                }
                ::_exit(0);
            }
        }
        for (const pid_t writer : writers) {
            int status = 0;
            ASSERT_EQ(::waitpid(writer, &status, 0), writer);
            ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        }
        const int32_t best = std::min(*std::min_element(laps[0].begin(), laps[0].end()),
                                      *std::min_element(laps[1].begin(), laps[1].end()));
        ASSERT_EQ(Held(), best) << "round " << round;
    }
}

} // namespace
