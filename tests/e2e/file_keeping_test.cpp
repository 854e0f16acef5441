// What the player earns and keeps, through the whole game: lap records a file holds that the game
// cannot read, a full disk, a records folder of someone else's, a device where a file is asked
// for, kartloop.conf in a dotfiles folder or damaged twice, the modes of saved files, a recording
// that stops. Each case's name says what the game did before and what it does now. And a disk
// whose fsync takes as long as the test likes never stops the picture.
#include "disk_faults.h"
#include "game_session.h"

#include "files/demo_file.h"
#include "files/lap_record_file.h"
#include "platform/dos.h"
#include "shell/coordination.h"
#include "shell/display_state.h"
#include "shell/game_race.h"
#include "shell/resources.h"
#include "world/course_hash.h"
#include "world/way_round.h"

#include <cstdio>
#include <fstream>
#include <functional>
#include <grp.h>
#include <iterator>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The id of the user that owns nothing here, for a records folder of someone else's.
constexpr uid_t Nobody = 65534;

std::string Bytes(const fs::path& Path) {
    std::ifstream in(Path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void Put(const fs::path& Path, const std::string& Content) {
    fs::create_directories(Path.parent_path());
    std::ofstream(Path, std::ios::binary) << Content;
}

fs::perms Mode(const fs::path& Path) {
    return fs::status(Path).permissions();
}

// On the main thread, which made the world lock, while holding it: the game logic is out.
void UnderWorldLock(const std::function<void()>& Do) {
    ASSERT_TRUE(GameSession::OnMainThread([&Do] {
        ASSERT_EQ(DosRequestMutexSem(WorldMutex, 5000), NO_ERROR);
        Do();
        DosReleaseMutexSem(WorldMutex);
    }));
}

void StartRace() {
    GameSession::PressKey(SDLK_RETURN);
    ASSERT_TRUE(GameSession::WaitFor([] { return GameRunning.load(); }));
    ASSERT_TRUE(GameSession::WaitFor([] { return TickCount.load() > 20; }));
}

// The player's car on the finish line with the checkpoint and every sector passed: the next
// step completes a clean lap of the ticks driven so far, far faster than any record a case holds.
void CompleteALap() {
    UnderWorldLock([] {
        RaceState& state = GameRace().Run.State;
        state.Progress[0].NextSector = WayRoundSectors;
        DriverState& driver = state.Drivers[0];
        driver.CheckpointPassed = true;
        driver.PlayerCar.X = 4100;
        driver.PlayerCar.Z = 300;
    });
}

bool TitleStartsWith(const std::string& Start) {
    return GameSession::WaitFor([&Start] { return GameSession::Title().rfind(Start, 0) == 0; });
}

// A lap record file of the shipped course with a lap of Ticks ticks.
std::vector<uint8_t> RecordFile(int32_t Ticks) {
    auto file = std::make_unique<LapRecordFile>();
    file->CourseHash = CourseHash("");
    file->Title = "shipped";
    file->Record.Ticks = file->Record.Path.Ticks = Ticks;
    for (int32_t t = 0; t <= Ticks; ++t) {
        file->Record.Path.Points[t] = {4000, 300, 90};
    }
    return EncodeLapRecord(*file);
}

std::string AsText(const std::vector<uint8_t>& Bytes) {
    return {Bytes.begin(), Bytes.end()};
}

class FileKeeping;

struct FileCase {
    const char* Name; // what the game did before, then what it does now
    // The files and faults before the game starts; answers the options the game is started with.
    std::function<GameOptions(FileKeeping&)> Prepare;
    // What the player does once the race runs, and what the player is told; a case whose game
    // ends before the race plays from the dialog on.
    bool Races;
    std::function<void()> Play;
    int ExitCode;
    // The files afterwards, and what stderr said.
    std::function<void(const FileKeeping&, const std::string& Said)> Check;
    friend void PrintTo(const FileCase& Case, std::ostream* Out) { *Out << Case.Name; }
};

class FileKeeping : public GameSession, public testing::WithParamInterface<FileCase> {
  public:
    fs::path Scratch() const { return Folder; }
    fs::path Records() const { return Folder / "data-home" / "kartloop" / "records"; }
    fs::path RecordPath() const { return LapRecordFileName(Records(), CourseHash("")); }
    fs::path Conf() const { return Folder / "config" / "kartloop" / "kartloop.conf"; }

    // The rest of the run as another user, who owns the folders the game writes in but not
    // Folder's records folder; root reads and writes everywhere otherwise.
    void RunAsSomeoneElse() {
        for (const fs::path& mine : {Folder / "config", Folder / "home", Folder / "data-home",
                                     Folder / "data-home" / "kartloop"}) {
            fs::create_directories(mine);
            ASSERT_EQ(::chown(mine.c_str(), Nobody, Nobody), 0);
        }
        fs::permissions(Folder, fs::perms::others_read | fs::perms::others_exec,
                        fs::perm_options::add);
        // Not in root's groups either, or the files' group bits would answer. The saved ids stay
        // root's, so that the test can clean up as root afterwards.
        ASSERT_EQ(::setgroups(0, nullptr), 0);
        ASSERT_EQ(::setresgid(static_cast<gid_t>(-1), Nobody, 0), 0);
        ASSERT_EQ(::setresuid(static_cast<uid_t>(-1), Nobody, 0), 0);
        SwitchedUser = true;
    }
    void BeMyselfAgain() {
        if (SwitchedUser) {
            EXPECT_EQ(::seteuid(0), 0);
            EXPECT_EQ(::setegid(0), 0);
        }
    }

  private:
    bool SwitchedUser = false;
};

TEST_P(FileKeeping, KeepsWhatThePlayerEarned) {
    const FileCase& c = GetParam();
    const GameOptions options = c.Prepare(*this);
    testing::internal::CaptureStderr();
    const int exitCode = RunGame(
        [&c] {
            if (!c.Races) {
                c.Play();
                return;
            }
            StartRace();
            c.Play();
            GameSession::PressKey(SDLK_F3);
        },
        options);
    const std::string said = testing::internal::GetCapturedStderr();
    BeMyselfAgain();
    EXPECT_EQ(exitCode, c.ExitCode) << said;
    c.Check(*this, said);
    EndProcess();
}

// A record of the shipped course kept as the game saw it before this run's lap.
void ExpectKeptAside(const FileKeeping& Test, const std::string& Before, const std::string& Said,
                     const char* Why) {
    const std::string backup = Test.RecordPath().string() + ".bak";
    EXPECT_EQ(Bytes(backup), Before);
    EXPECT_NE(Said.find(Test.RecordPath().string() + ": " + Why + "; kept as " + backup),
              std::string::npos)
        << Said;
    auto file = std::make_unique<LapRecordFile>();
    std::string reason;
    ASSERT_EQ(FindLapRecordFile(Test.RecordPath(), CourseHash(""), *file, reason),
              LapRecordFound::Record)
        << reason;
    EXPECT_LT(file->Record.Ticks, 600);
}

void NewRecordSaved() {
    CompleteALap();
    EXPECT_TRUE(TitleStartsWith("New lap record "));
}

// The lap is said not saved, and the race keeps it as its record for the rest of the run.
void NewRecordNotSaved(const std::string& Reason) {
    CompleteALap();
    EXPECT_TRUE(GameSession::WaitFor([&Reason] {
        const std::string title = GameSession::Title();
        return title.rfind("Lap record ", 0) == 0 &&
               title.find(" not saved: " + Reason) != std::string::npos;
    })) << GameSession::Title();
    UnderWorldLock([] {
        const RaceState& state = GameRace().Run.State;
        EXPECT_GT(state.LapRecord.Ticks, 0);
        EXPECT_EQ(state.LapRecord.Ticks, state.Drivers[0].BestLapTime);
    });
}

void SwitchTheMap() {
    GameSession::PressKey(SDLK_m);
    EXPECT_TRUE(GameSession::WaitForTitle("Course map on"));
}

// A device node stands where a file is asked for: one made here (root may), else a FIFO.
fs::path MakeNode(const fs::path& Path, const char*& Kind) {
    Kind = "is a device";
    if (::mknod(Path.c_str(), S_IFCHR | 0600, makedev(1, 7)) != 0) {
        Kind = "is a FIFO";
        EXPECT_EQ(::mkfifo(Path.c_str(), 0600), 0);
    }
    return Path;
}

const char* NodeKind = "";

const FileCase Cases[] = {
    {"UnknownVersionRecord_WasReplaced_IsKeptAside",
     [](FileKeeping& T) {
         std::vector<uint8_t> newer = RecordFile(600);
         newer[16] = 3;
         Put(T.RecordPath(), AsText(newer));
         return GameOptions{};
     },
     true, NewRecordSaved, 0,
     [](const FileKeeping& T, const std::string& Said) {
         std::vector<uint8_t> newer = RecordFile(600);
         newer[16] = 3;
         ExpectKeptAside(T, AsText(newer), Said, "version 3 is not known");
     }},
    {"DamagedRecord_WasReplaced_IsKeptAside",
     [](FileKeeping& T) {
         std::vector<uint8_t> damaged = RecordFile(600);
         damaged.back() = 0xff; // the last heading's high byte
         Put(T.RecordPath(), AsText(damaged));
         return GameOptions{};
     },
     true, NewRecordSaved, 0,
     [](const FileKeeping& T, const std::string& Said) {
         std::vector<uint8_t> damaged = RecordFile(600);
         damaged.back() = 0xff;
         ExpectKeptAside(T, AsText(damaged), Said, "the lap's path leaves the course");
     }},
    {"FullDisk_SaidNewLapRecord_SaysNotSavedAndExitsOne",
     [](FileKeeping& T) {
         Put(T.RecordPath(), AsText(RecordFile(600)));
         setenv(FullFolderVariable, T.Records().c_str(), 1);
         return GameOptions{};
     },
     true, [] { NewRecordNotSaved("No space left on device"); }, 1,
     [](const FileKeeping& T, const std::string&) {
         EXPECT_EQ(Bytes(T.RecordPath()), AsText(RecordFile(600))) << "the old record is whole";
         EXPECT_EQ(std::distance(fs::directory_iterator(T.Records()), fs::directory_iterator()), 2)
             << "the record and the lock file, nothing left behind";
     }},
    {"SomeoneElsesRecordsFolder_SaidNewLapRecord_SaysNotSavedAndExitsOne",
     [](FileKeeping& T) {
         fs::create_directories(T.Records());
         if (::geteuid() == 0) {
             T.RunAsSomeoneElse();
         } else {
             fs::permissions(T.Records(), fs::perms::owner_read | fs::perms::owner_exec);
         }
         return GameOptions{};
     },
     true, [] { NewRecordNotSaved("Permission denied"); }, 1,
     [](const FileKeeping& T, const std::string&) { EXPECT_TRUE(fs::is_empty(T.Records())); }},
    {"DeviceAsDemo_WasReplacedByAFile_IsRefused",
     [](FileKeeping& T) {
         GameOptions options;
         options.RecordFile = MakeNode(T.Scratch() / "node", NodeKind).string();
         return options;
     },
     false, [] { GameSession::PressKey(SDLK_RETURN); }, 1,
     [](const FileKeeping& T, const std::string& Said) {
         EXPECT_NE(Said.find("Cannot record " + (T.Scratch() / "node").string() + ": " + NodeKind),
                   std::string::npos)
             << Said;
         EXPECT_FALSE(fs::is_regular_file(fs::symlink_status(T.Scratch() / "node")));
     }},
    {"ConfLinkedIntoDotfiles_WasReplacedByAFile_IsFollowed",
     [](FileKeeping& T) {
         Put(T.Scratch() / "dotfiles" / "kartloop.conf", "# in git\nmap = off\n");
         fs::create_directories(T.Conf().parent_path());
         fs::create_symlink(T.Scratch() / "dotfiles" / "kartloop.conf", T.Conf());
         return GameOptions{};
     },
     true, SwitchTheMap, 0,
     [](const FileKeeping& T, const std::string&) {
         EXPECT_TRUE(fs::is_symlink(T.Conf()));
         EXPECT_EQ(
             Bytes(T.Scratch() / "dotfiles" / "kartloop.conf").rfind("# in git\nmap = on\n", 0), 0u)
             << Bytes(T.Scratch() / "dotfiles" / "kartloop.conf");
     }},
    {"SecondDamagedConf_OverwroteTheFirstBackup_GetsABackupOfItsOwn",
     [](FileKeeping& T) {
         Put(T.Conf().string() + ".bak", "the first damaged file\n");
         Put(T.Conf(), "map = on\nthe second damaged file\n");
         return GameOptions{};
     },
     true, SwitchTheMap, 0,
     [](const FileKeeping& T, const std::string& Said) {
         EXPECT_EQ(Bytes(T.Conf().string() + ".bak"), "the first damaged file\n");
         EXPECT_EQ(Bytes(T.Conf().string() + ".bak-2"), "map = on\nthe second damaged file\n");
         EXPECT_NE(Said.find("kept as " + T.Conf().string() + ".bak-2"), std::string::npos) << Said;
         EXPECT_EQ(Bytes(T.Conf()).rfind("map = on\n", 0), 0u) << Bytes(T.Conf());
     }},
    {"SavedFiles_Became644_KeepTheirMode",
     [](FileKeeping& T) {
         Put(T.RecordPath(), AsText(RecordFile(900)));
         Put(T.Conf(), "map = off\n");
         for (const fs::path& file : {T.RecordPath(), T.Conf()}) {
             fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
         }
         return GameOptions{};
     },
     true,
     [] {
         NewRecordSaved();
         SwitchTheMap();
     },
     0,
     [](const FileKeeping& T, const std::string&) {
         for (const fs::path& file : {T.RecordPath(), T.Conf()}) {
             EXPECT_EQ(Mode(file), fs::perms::owner_read | fs::perms::owner_write) << file;
         }
         EXPECT_NE(Bytes(T.RecordPath()), AsText(RecordFile(900))) << "the record was saved";
     }},
    {"RecordingStopped_SaidOnlyOnStderr_SaysSoAndExitsOne",
     [](FileKeeping& T) {
         fs::create_directories(T.Scratch() / "full");
         setenv(FullFolderVariable, (T.Scratch() / "full").c_str(), 1);
         // The header and the first few blocks fit; the disk is full after them.
         setenv(FullAfterVariable, "400", 1);
         GameOptions options;
         options.RecordFile = (T.Scratch() / "full" / "race.demo").string();
         return options;
     },
     true,
     [] { EXPECT_TRUE(GameSession::WaitForTitle("Recording stopped: No space left on device")); },
     1,
     [](const FileKeeping& T, const std::string& Said) {
         EXPECT_NE(Said.find("the demo recording stopped: No space left on device"),
                   std::string::npos)
             << Said;
         // Whole up to the last block written: it replays to there.
         std::FILE* file = std::fopen((T.Scratch() / "full" / "race.demo").c_str(), "rb");
         ASSERT_NE(file, nullptr);
         DemoStream stream{};
         DemoHeader header{};
         DemoSummary summary{};
         std::string reason;
         EXPECT_TRUE(ReadDemoHeader(stream, file, header, reason)) << reason;
         EXPECT_TRUE(CheckDemoEntries(stream, summary, reason)) << reason;
         EXPECT_GT(summary.Ticks, 0);
         EXPECT_FALSE(summary.Ended);
         std::fclose(file);
     }},
    {"EscapeInAConfValue_ReachedTheTerminal_IsShownEscaped",
     [](FileKeeping& T) {
         Put(T.Conf(), "scaling = \x1b]0;owned\x07\n");
         return GameOptions{};
     },
     true, [] {}, 0,
     [](const FileKeeping&, const std::string& Said) {
         EXPECT_NE(Said.find("scaling = \\x1b]0;owned\\x07 is not known"), std::string::npos)
             << Said;
         EXPECT_EQ(Said.find('\x1b'), std::string::npos) << Said;
     }},
};

INSTANTIATE_TEST_SUITE_P(Table, FileKeeping, testing::ValuesIn(Cases),
                         [](const testing::TestParamInfo<FileCase>& Info) {
                             return std::string(Info.param.Name);
                         });

// The screenshot's notice is a notice like the others: the frame-rate report leaves it up.
TEST_F(GameSession, TheScreenshotNoticeStaysUpForAWholeFrameRateInterval) {
    const int exitCode = RunGame([] {
        StartRace();
        ASSERT_TRUE(WaitFor([] { return Title().find(" Fps") != std::string::npos; }));
        PressKey(SDLK_F12);
        ASSERT_TRUE(TitleStartsWith("Screenshot saved: "));
        const int32_t seen = TickCount.load();
        ASSERT_TRUE(WaitFor([] { return Title().rfind("Screenshot saved: ", 0) != 0; }));
        EXPECT_GE(TickCount.load() - seen, 30) << "replaced by: " << Title();
        PressKey(SDLK_F3);
    });
    EXPECT_EQ(exitCode, 0);
    EndProcess();
}

// Every save waits in fsync, as on a disk that takes a second or more for each: the picture
// goes on changing, and the window goes on answering, while a new record, the map key, the
// ghost switch and the screenshot key wait for the disk.
TEST_F(GameSession, ThePictureKeepsMovingWhileTheDiskIsSlow) {
    const int exitCode = RunGame([] {
        StartRace();
        const struct {
            const char* What;
            std::function<void()> Do;
        } saves[] = {
            {"a new record", CompleteALap},
            {"the map key", [] { PressKey(SDLK_m); }},
            {"the ghost switch",
             [] {
                 OnMainThread([] {
                     WinPostMsg(DisplayState.Client, WM_COMMAND, MPFROM2SHORT(CmdGhostCar, 0), 0);
                 });
             }},
            {"the screenshot key", [] { PressKey(SDLK_F12); }},
        };
        for (const auto& save : saves) {
            HoldFsyncs(true);
            save.Do();
            ASSERT_TRUE(WaitFor([] { return FsyncsHeld() > 0; })) << save.What << " never synced";
            const ClientView before = LookAtClient();
            ASSERT_FALSE(before.Pixels.empty()) << save.What << ": the window does not answer";
            EXPECT_TRUE(WaitFor([&before] { return LookAtClient().Pixels != before.Pixels; }))
                << save.What << ": the picture stood still";
            EXPECT_GT(FsyncsHeld(), 0) << save.What << ": the disk was not held all along";
            HoldFsyncs(false);
            ASSERT_TRUE(WaitFor([] { return FsyncsHeld() == 0; }));
        }
        PressKey(SDLK_F3);
    });
    EXPECT_EQ(exitCode, 0);
    EndProcess();
}

} // namespace
