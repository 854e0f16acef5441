// Fuzz target: the settings file read from any bytes, then written and read back.
#include "files/settings.h"
#include "fuzz_support.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

// Loads the input as a settings file into the global GameSettings, compares that with the input or
// the defaults, then saves and reloads it. Comparisons are of raw bytes, one record long, so
// whatever is passed to SettingsEqual must hold at least RecordBytes bytes.
constexpr size_t RecordBytes = sizeof(GameSettingsRecord);

bool SettingsEqual(const void* Bytes) {
    return std::memcmp(&GameSettings, Bytes, RecordBytes) == 0;
}

GameSettingsRecord Defaults() {
    GameSettingsRecord defaults{};
    defaults.PauseOnFocusLoss = 1;
    return defaults;
}

// What was saved is exactly one record, and reading it back gives the same settings.
void CheckRoundTrip() {
    const GameSettingsRecord saved = GameSettings;
    FuzzCheck(SaveSettingsFile("SAVED.CFG"), "the settings are saved to a writable folder");
    std::FILE* file = std::fopen("SAVED.CFG", "rb");
    FuzzCheck(file != nullptr, "the saved file exists");
    // One byte more than a record, so a file that is too long gives a length of RecordBytes + 1
    // and fails the check.
    unsigned char bytes[RecordBytes + 1];
    const size_t length = std::fread(bytes, 1, sizeof bytes, file);
    std::fclose(file);
    FuzzCheck(length == RecordBytes && std::memcmp(bytes, &saved, RecordBytes) == 0,
              "the saved file is the record, byte for byte");
    // Cleared so that the reload has to bring the values back, which is why they were copied to
    // saved first.
    GameSettings = GameSettingsRecord{};
    FuzzCheck(LoadSettingsFile("SAVED.CFG") && SettingsEqual(&saved),
              "the saved file reads back as the same settings");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* ArgumentCount, char*** Arguments) {
    EnterFuzzFolder(ArgumentCount, Arguments);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    WriteFuzzFile("KARTLOOP.CFG", {reinterpret_cast<const char*>(Data), Size});

    const bool loaded = LoadSettingsFile("KARTLOOP.CFG");
    if (Size >= RecordBytes) {
        FuzzCheck(loaded && SettingsEqual(Data), "a whole record is read byte for byte");
    } else {
        // GameSettings may still hold an earlier run's values, so the failed load has to put the
        // defaults in place itself.
        const GameSettingsRecord defaults = Defaults();
        FuzzCheck(!loaded && SettingsEqual(&defaults), "a short file keeps the defaults");
    }
    CheckRoundTrip();
    return 0;
}
