// Faults of the machine rather than of the data, given to the whole game: files of the wrong
// kind, a settings file that is a link, a save killed half-way, a wave of 2 GiB. Never a hang,
// never a write through a link, never half a file.
#include "../platform/wave_bytes.h"
#include "game_session.h"
#include "scratch_folder.h"

#include "files/settings.h"
#include "platform/dos.h"
#include "shell/coordination.h"
#include "sound/wave_samples.h"

#include <csignal>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <tuple>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

using SettingsBytes = std::array<uint8_t, 70>;

SettingsBytes SoundOn() {
    SettingsBytes bytes{};
    bytes[1] = 1; // sound mixing, so that the wave files are read
    bytes[6] = 1;
    return bytes;
}

std::string SettingsPath() {
    return SettingsFileName(DosQueryProgramPath());
}

std::string FileBytes(const fs::path& Path) {
    std::ifstream file(Path, std::ios::binary);
    std::stringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

// Confirms the dialog, waits for the race and ends it with F3.
void Race() {
    GameSession::PressKey(SDLK_RETURN);
    ASSERT_TRUE(GameSession::WaitFor([] { return GameRunning.load(); }));
    GameSession::PressKey(SDLK_F3);
}

// Something that is not a regular file, put where a file is expected.
struct WrongKind {
    const char* Name;
    void (*Make)(const fs::path& Path);
    const char* Reason;
    friend void PrintTo(const WrongKind& Kind, std::ostream* Out) { *Out << Kind.Name; }
};

const WrongKind Kinds[] = {
    // A FIFO nobody writes to: a plain open would wait for a writer for ever.
    {"Fifo", [](const fs::path& Path) { ASSERT_EQ(::mkfifo(Path.c_str(), 0600), 0); }, "is a FIFO"},
    {"Folder", [](const fs::path& Path) { fs::create_directory(Path); }, "is a directory"},
    // Endless bytes: read as a file it would never end either.
    {"DevZero", [](const fs::path& Path) { fs::create_symlink("/dev/zero", Path); }, "is a device"},
};

// Where the wrong kind is put, and what the game must make of it.
struct Place {
    const char* Name;
    const char* File; // "settings" for the settings file beside the program
    int ExitCode;
    const char* Said; // printf form of stderr lines given the reason; nullptr: not looked at
    bool (*Holds)();
    friend void PrintTo(const Place& Where, std::ostream* Out) { *Out << Where.Name; }
};

const Place Places[] = {
    {"ObjectList", "RACE.LST", 1, "RACE.LST: %s\nError!: File RACE.LST not in current directory",
     [] { return !GameRunning.load(); }},
    {"Course", "COURSE1.TXT", 1,
     "COURSE1.TXT: %s\nError!: File COURSE1.TXT not in current directory",
     [] { return !GameRunning.load(); }},
    {"EngineSound", "car.wav", 0, "car.wav: %s, not read\n",
     [] { return CarSample == -1 && ImpactSample == 0; }},
    {"CrashSound", "impact.wav", 0, "impact.wav: %s, not read\n",
     [] { return CarSample == 0 && ImpactSample == -1; }},
    // The defaults: a settings file that cannot be read is a first start.
    {"Settings", "settings", 0, nullptr, [] { return GameSettings.SoundMixing == 0; }},
};

using Case = std::tuple<Place, WrongKind>;

class WrongKindOfFile : public GameSession, public testing::WithParamInterface<Case> {};

TEST_P(WrongKindOfFile, IsRefusedWithItsReasonAndNeverWaitedOn) {
    const auto& [place, kind] = GetParam();
    WriteSettings(SoundOn());
    const bool settings = std::string(place.File) == "settings";
    const fs::path path = settings ? fs::path(SettingsPath()) : Folder / place.File;
    fs::remove(path);
    kind.Make(path);
    testing::internal::CaptureStderr();
    // A data file the game cannot read ends it before the dialog: there is nothing to press.
    const int exitCode = RunGame(place.ExitCode == 0 ? Race : +[] {});
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(exitCode, place.ExitCode) << said;
    EXPECT_TRUE(place.Holds()) << said;
    if (place.Said != nullptr) {
        char expected[256];
        std::snprintf(expected, sizeof expected, place.Said, kind.Reason);
        EXPECT_NE(said.find(expected), std::string::npos) << said;
    }
    if (settings && std::string(kind.Name) == "DevZero") {
        // The save replaced the link by a regular file, never writing through it.
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(path)));
        EXPECT_EQ(fs::file_size(path), 70u);
    } else if (settings) {
        // A FIFO or a folder is not ours to replace: it stays, and the choices go to the config
        // folder instead.
        EXPECT_EQ(fs::is_fifo(fs::symlink_status(path)), std::string(kind.Name) == "Fifo");
        EXPECT_EQ(fs::file_size(Folder / "config" / "kartloop" / fs::path(path).filename()), 70u);
    }
    fs::remove_all(path);
    EndProcess();
}

INSTANTIATE_TEST_SUITE_P(Table, WrongKindOfFile,
                         testing::Combine(testing::ValuesIn(Places), testing::ValuesIn(Kinds)),
                         [](const testing::TestParamInfo<Case>& Info) {
                             return std::string(std::get<0>(Info.param).Name) + "As" +
                                    std::get<1>(Info.param).Name;
                         });

// A settings file that is a link is read through, but the save replaces the link by a file of
// its own: the file the link points at (say /etc/passwd, for a game run as root) is never cut
// to 70 bytes, and a dangling link never makes the game create its target.
class SettingsLink : public GameSession, public testing::WithParamInterface<bool> {};

TEST_P(SettingsLink, IsReadThroughAndReplacedNeverWrittenThrough) {
    const bool dangling = GetParam();
    const fs::path target = Folder / "precious";
    if (!dangling) {
        const SettingsBytes record = SoundOn();
        std::ofstream(target, std::ios::binary)
                .write(reinterpret_cast<const char*>(record.data()), record.size())
            << "and more that is not settings";
    }
    const std::string before = FileBytes(target);
    fs::remove(SettingsPath());
    fs::create_symlink(target, SettingsPath());
    EXPECT_EQ(RunGame(Race), 0);
    EXPECT_EQ(GameSettings.SoundMixing, dangling ? 0 : 1);
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(SettingsPath())));
    EXPECT_EQ(fs::file_size(SettingsPath()), 70u);
    EXPECT_EQ(fs::exists(target), !dangling);
    EXPECT_EQ(FileBytes(target), before);
    EndProcess();
}

INSTANTIATE_TEST_SUITE_P(To, SettingsLink, testing::Bool(),
                         [](const auto& Info) { return Info.param ? "Nothing" : "AFile"; });

// The game's wave loader given a car.wav of 2 GiB (sparse, so it costs no disk): the sample
// holds what the mixer can play, and the game's memory stays far below the declared size.
TEST_F(GameSession, AHugeWaveCostsNoMoreThanWhatCanBePlayed) {
    WriteSettings(SoundOn());
    constexpr uint32_t huge = 0x80000000u;
    const std::string head =
        wave_bytes::Riff(wave_bytes::Format(11025) + wave_bytes::Chunk("data", "", huge));
    const fs::path wave = Folder / "car.wav";
    std::ofstream(wave, std::ios::binary | std::ios::trunc) << head;
    fs::resize_file(wave, head.size() + huge);
    EXPECT_EQ(RunGame(Race), 0);
    EXPECT_EQ(CarSample, 0);
    EXPECT_EQ(WaveSamples[0].Length, MaxSampleBytes);
    std::ifstream status("/proc/self/status");
    std::string line;
    long peakKb = 0;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0) {
            peakKb = std::stol(line.substr(6));
        }
    }
    EXPECT_GT(peakKb, 0);
    EXPECT_LT(peakKb, 512L * 1024) << "a declared size was allocated";
    EndProcess();
}

// "Sound Mixing" chosen on a machine whose audio cannot be opened: the race runs silent, and
// the player is told why there is no sound.
TEST_F(GameSession, NoAudioDeviceIsSaidAndTheRaceRunsSilent) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    WriteSettings(SoundOn());
    testing::internal::CaptureStderr();
    EXPECT_EQ(RunGame(Race), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Sound Mixing: the audio device cannot be opened (error 5004), the race runs "
              "silent\n");
    EndProcess();
}

// A child saves the settings in a loop, two records in turn, and is killed at a random moment,
// 200 times: the file on disk is always one whole record or the other.
TEST(KilledSettingsWriter, AlwaysLeavesAWholeFile) {
    const ScratchFolder scratch("kartloop-kill");
    const std::string path = (scratch.Path() / "kartloop.CFG").string();
    GameSettingsRecord first{};
    GameSettingsRecord second{};
    std::memset(&second, 1, sizeof second);
    GameSettings = first;
    ASSERT_TRUE(SaveSettingsFile(path.c_str()));
    std::mt19937 random(12);
    std::uniform_int_distribution<int> microseconds(0, 3000);
    for (int kill = 0; kill < 200; ++kill) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (int i = 0;; ++i) {
                GameSettings = i % 2 == 0 ? second : first;
                SaveSettingsFile(path.c_str());
            }
        }
        ::usleep(static_cast<useconds_t>(microseconds(random)));
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        const std::string bytes = FileBytes(path);
        ASSERT_EQ(bytes.size(), 70u) << "kill " << kill;
        ASSERT_TRUE(std::memcmp(bytes.data(), &first, 70) == 0 ||
                    std::memcmp(bytes.data(), &second, 70) == 0)
            << "kill " << kill;
    }
    // A kill between naming the whole file and the rename leaves that name behind; the next
    // save that succeeds takes away every such name of a writer no longer running.
    ASSERT_TRUE(SaveSettingsFile(path.c_str()));
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(scratch.Path())) {
        names.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(names, std::vector<std::string>{"kartloop.CFG"});
}

} // namespace
