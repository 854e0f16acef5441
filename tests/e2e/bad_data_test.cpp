// Bad data files given to the whole game: each gives its message or its fallback, the race
// runs, and the game ends with exit code 0; never a crash or a hang.
#include "../platform/wave_bytes.h"
#include "game_session.h"

#include "files/settings.h"
#include "platform/dos.h"
#include "shell/coordination.h"
#include "shell/game_race.h"
#include "shell/kartloop_main.h"
#include "sound/wave_samples.h"
#include "world/polygon.h"

#include <fstream>
#include <random>
#include <sstream>
#include <string>

namespace {

// Bytes of every kind, line ends and the end-of-text character included.
std::string Garbage(size_t Length) {
    std::mt19937 random(8);
    std::string bytes(Length, '\0');
    for (char& byte : bytes) {
        byte = static_cast<char>(random() & 0xFF);
    }
    return bytes;
}

std::string ShippedFile(const char* Name) {
    std::ifstream file(std::filesystem::path(std::getenv("KARTLOOP_SOURCE_DIR")) / "data" / Name,
                       std::ios::binary);
    std::stringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

std::string WithoutCarriageReturns(std::string Text) {
    std::erase(Text, '\r');
    return Text;
}

std::string Triangles(int Count, const char* Numbers) {
    std::string text = "Too many\r\nOBJECTS:\r\n";
    for (int i = 0; i < Count; ++i) {
        text += " 1   \"TRNGLE\"\r\n   point:       " + std::string(Numbers) +
                "\r\n   surface:     2x12\r\n";
        for (int v = 0; v < 3; ++v) {
            text += "   vertex:      " + std::string(Numbers) + "\r\n";
        }
    }
    return text + "ANIMATORS:\r\n";
}

struct BadData {
    const char* Name;
    const char* File;       // "settings" for the settings file beside the program
    std::string (*Bytes)(); // nullptr: the file is missing
    const char* Said;       // a line the game prints on stderr, "" when it says nothing
    bool (*Holds)();        // what the game made of it, looked at after the race
    friend void PrintTo(const BadData& Case, std::ostream* Out) { *Out << Case.Name; }
};

bool Always() {
    return true;
}

const BadData Cases[] = {
    {"EmptyObjectList", "RACE.LST", [] { return std::string(); },
     "RACE.LST: no \"OBJECTS:\" line, the objects read so far are kept",
     [] { return GameRace().World.World.Count > 0; }}, // the course's sign posts
    {"ObjectListOfGarbage", "RACE.LST", [] { return Garbage(5000); },
     "RACE.LST: no \"OBJECTS:\" line", Always},
    {"ObjectListWithoutAnimators", "RACE.LST",
     [] {
         const std::string text = Triangles(2, "1 2 3");
         return text.substr(0, text.find("ANIMATORS:"));
     },
     "RACE.LST: no \"ANIMATORS:\" line", Always},
    {"ObjectListWithLineFeeds", "RACE.LST",
     [] { return WithoutCarriageReturns(ShippedFile("RACE.LST")); }, "", Always},
    {"TooManyObjects", "RACE.LST", [] { return Triangles(600, "10 20 30"); },
     "RACE.LST: more than 500 scene polygons, the rest is left out",
     [] { return GameRace().World.World.Count == MaxScenePolygons; }},
    {"HugeNumbers", "RACE.LST", [] { return Triangles(3, "99999999999 4294967296 2147483648"); },
     "", [] { return GameRace().World.World.Count >= 3; }},
    {"EmptyCourse", "COURSE1.TXT", [] { return std::string(); }, "", Always},
    {"CourseOfGarbage", "COURSE1.TXT", [] { return Garbage(8000); }, "", Always},
    {"CourseWithLineFeeds", "COURSE1.TXT",
     [] { return WithoutCarriageReturns(ShippedFile("COURSE1.TXT")); }, "", Always},
    {"CourseOfShortLines", "COURSE1.TXT", [] { return std::string("title\r\n00#\r\n01 >\r\n"); },
     "", Always},
    {"CourseOfTwoMegabytes", "COURSE1.TXT", [] { return std::string(2 << 20, '^'); },
     "COURSE1.TXT: longer than 1048576 bytes, the rest is left out", Always},
    {"EngineSoundMissing", "car.wav", nullptr, "", [] { return CarSample == -1; }},
    {"EngineSoundOfGarbage", "car.wav", [] { return Garbage(3000); }, "",
     [] { return CarSample == -1; }},
    {"EngineSoundSixteenBitStereo", "car.wav",
     [] {
         return wave_bytes::Riff(wave_bytes::Format(22050, 2, 16) +
                                 wave_bytes::Chunk("data", Garbage(4000)));
     },
     "", [] { return CarSample == 0 && WaveSamples[0].Length == 4000; }},
    {"ImpactSoundCutShort", "impact.wav",
     [] {
         return wave_bytes::Riff(wave_bytes::Format(11025) +
                                 wave_bytes::Chunk("data", "abc", 9000));
     },
     "", [] { return ImpactSample == 1 && WaveSamples[1].Length == 3; }},
    {"SettingsTooShort", "settings", [] { return std::string("\1\1\1"); }, "",
     [] { return GameSettings.SoundMixing == 0 && GameSettings.PauseOnFocusLoss == 1; }},
    {"SettingsOfGarbage", "settings", [] { return Garbage(300); }, "", Always},
};

class BadDataFile : public GameSession, public testing::WithParamInterface<BadData> {};

TEST_P(BadDataFile, GivesItsMessageOrFallbackAndEndsWithZero) {
    const BadData& bad = GetParam();
    std::array<uint8_t, 70> settings{};
    settings[1] = 1; // sound mixing, so that the wave files are read
    settings[6] = 1;
    WriteSettings(settings);
    const std::string path = std::string(bad.File) == "settings"
                                 ? SettingsFileName(DosQueryProgramPath())
                                 : (Folder / bad.File).string();
    if (bad.Bytes == nullptr) {
        std::filesystem::remove(path);
    } else {
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bad.Bytes();
    }
    testing::internal::CaptureStderr();
    const int exitCode = RunGame([] {
        PressKey(SDLK_RETURN);
        ASSERT_TRUE(WaitFor([] { return GameRunning.load(); }));
        PressKey(SDLK_F3);
    });
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(exitCode, 0);
    // The game's main thread made what is looked at, and it is this thread.
    EXPECT_TRUE(bad.Holds());
    if (*bad.Said == '\0') {
        EXPECT_EQ(said, "");
    } else {
        EXPECT_NE(said.find(bad.Said), std::string::npos) << said;
    }
    EndProcess();
}

INSTANTIATE_TEST_SUITE_P(Table, BadDataFile, testing::ValuesIn(Cases),
                         [](const testing::TestParamInfo<BadData>& Info) {
                             return std::string(Info.param.Name);
                         });

// Where the settings file should be there is a folder, as where the program's folder cannot be
// written: the choices go to the user's config folder, and stderr says so once.
TEST_F(GameSession, AnUnwritableSettingsFileIsSavedInTheConfigFolder) {
    const std::string path = SettingsFileName(DosQueryProgramPath());
    std::filesystem::create_directory(path);
    const std::filesystem::path copy =
        Folder / "config" / "kartloop" / std::filesystem::path(path).filename();
    testing::internal::CaptureStderr();
    const int exitCode = RunGame([] {
        PressKey(SDLK_RETURN);
        ASSERT_TRUE(WaitFor([] { return GameRunning.load(); }));
        PressKey(SDLK_F3);
    });
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(said, "Settings saved in " + copy.string() + " (" + path + ": Is a directory)\n");
    EXPECT_EQ(exitCode, 0);
    EXPECT_TRUE(std::filesystem::is_directory(path));
    EXPECT_EQ(std::filesystem::file_size(copy), 70u);
    std::filesystem::remove(path);
    EndProcess();
}

// A data file that opens but cannot be read (here a link to a file that answers every read
// with an I/O error) stops the program with a message naming the file, before any window.
TEST_F(GameSession, AnUnreadableDataFileStopsWithARunTimeError) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    RemoveDataFile("RACE.LST");
    std::filesystem::create_symlink("/proc/self/mem", Folder / "RACE.LST");
    // The program ends inside the statement, so the folder goes with the exit handlers.
    static std::filesystem::path folder;
    folder = Folder;
    const auto stop = [] {
        std::atexit([] { std::filesystem::remove_all(folder); });
        KartloopMain();
    };
    EXPECT_EXIT(stop(), testing::ExitedWithCode(1),
                "Run-time error: cannot read RACE.LST: Input/output error");
    EndProcess();
}

} // namespace
