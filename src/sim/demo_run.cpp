// Recording a demo as the run goes, and replaying one against its checksums.
#include "sim/demo_run.h"

#include "platform/files.h"
#include "sim/race_notices.h"
#include "sim/race_state_hash.h"
#include "world/course_hash.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// Stores each tick's inputs with a hash of the race state at fixed intervals, or feeds stored
// inputs back and hashes at the same points to see whether the two runs still agree. A start
// function fills Demo and sets the role; the step hooks then share Demo's tick count and previous
// tick, against which the next entry is encoded or read. A replay calls CheckReplayChecksum once
// before the first NextReplayTick and again after each step, or a checksum turns up where a tick
// is expected. FinishDemo closes the file and clears the state.
DemoRole CurrentDemoRole = DemoRole::None;
DemoReplayReport ReplayReport;

namespace {

struct DemoFileState {
    std::FILE* File = nullptr;
    DemoTick Previous = DemoStartTick;
    int32_t Ticks = 0; // ticks recorded, or taken from the replayed file
    bool Ended = false;
};

DemoFileState Demo;

// A full disk ends the recording, not the race.
void Write(const uint8_t* Bytes, size_t Count) {
    if (Demo.File == nullptr) {
        return;
    }
    // Flushing after each entry hands it to the system at once, so a killed process loses none
    // already written. Once this fails, File is null and later writes do nothing.
    if (std::fwrite(Bytes, 1, Count, Demo.File) != Count || std::fflush(Demo.File) != 0) {
        std::fprintf(stderr, "kartloop: the demo recording stopped: %s\n", std::strerror(errno));
        std::fclose(Demo.File);
        Demo.File = nullptr;
    }
}

void WriteChecksum(bool Last) {
    uint8_t bytes[DemoEntryMaxSize];
    Write(bytes, EncodeDemoChecksum(RaceStateHash(), Last, bytes));
}

void Tell(const std::string& Text) {
    std::fprintf(stderr, "%s\n", Text.c_str());
    ShowRaceNotice(Text.c_str());
}

void Compare(uint64_t Recorded) {
    // -1 stands for no mismatch, since tick 0 is a real answer: the start checksum can disagree.
    // Later mismatches leave the report alone and are not told.
    if (RaceStateHash() != Recorded && ReplayReport.FirstMismatchTick.load() < 0) {
        ReplayReport.FirstMismatchTick.store(Demo.Ticks);
        Tell(ReplayOutOfStepText(Demo.Ticks));
    }
}

void EndReplay() {
    if (Demo.Ended) {
        return;
    }
    Demo.Ended = true;
    ReplayReport.Finished.store(true);
    if (!ReplayReport.FileEnded) {
        std::fprintf(stderr, "The demo stops abruptly after tick %d\n", Demo.Ticks);
    }
    Tell(ReplayFinishedText);
}

// Everything about the file that can refuse it, before any of it is used.
bool CheckDemo(std::FILE* File, DemoHeader& Header, DemoSummary& Summary, std::string& Reason) {
    if (!ReadDemoHeader(File, Header, Reason) || !CheckDemoEntries(File, Summary, Reason)) {
        return false;
    }
    if (Header.CourseHash != CourseHash()) {
        Reason = "the demo was recorded on another course";
        return false;
    }
    return true;
}

} // namespace

std::string ReplayOutOfStepText(int32_t Tick) {
    return "Replay out of step at tick " + std::to_string(Tick);
}

bool ReplayHoldsTitle() {
    return CurrentDemoRole == DemoRole::Replaying &&
           (ReplayReport.Finished.load(std::memory_order_relaxed) ||
            ReplayReport.FirstMismatchTick.load(std::memory_order_relaxed) >= 0);
}

bool StartDemoRecording(const char* Path, std::string& Reason) {
    const DemoHeader header{GameSettings.WatchOnly != 0, CourseHash(), GameSettings};
    uint8_t bytes[DemoHeaderSize];
    EncodeDemoHeader(header, bytes);
    // This drops any File pointer without closing it, so an earlier demo needs FinishDemo first.
    Demo = {};
    Demo.File = StartGrowingFile(Path, bytes, sizeof bytes, Reason);
    if (Demo.File == nullptr) {
        return false;
    }
    CurrentDemoRole = DemoRole::Recording;
    return true;
}

bool StartDemoReplay(const char* Path, std::string& Reason) {
    std::FILE* file = OpenRegularFile(Path, Reason);
    if (file == nullptr) {
        return false;
    }
    DemoHeader header{};
    DemoSummary summary{};
    // Up to here neither GameSettings nor Demo has changed, so a refused demo leaves both as they
    // were.
    if (!CheckDemo(file, header, summary, Reason)) {
        std::fclose(file);
        return false;
    }
    Demo = {};
    Demo.File = file;
    GameSettings = header.Settings;
    // The copy above overwrites every setting, so these two have to come after it.
    GameSettings.WatchOnly = header.Watch ? 1 : 0;
    GameSettings.UseJoystick = 0;
    ReplayReport.TicksPlayed.store(0);
    ReplayReport.FirstMismatchTick.store(-1);
    ReplayReport.Finished.store(false);
    ReplayReport.FileEnded = summary.Ended;
    CurrentDemoRole = DemoRole::Replaying;
    return true;
}

void FinishDemo() {
    if (CurrentDemoRole == DemoRole::Recording) {
        WriteChecksum(true);
    }
    if (Demo.File != nullptr) {
        std::fclose(Demo.File);
    }
    Demo = {};
    CurrentDemoRole = DemoRole::None;
}

void RecordStartChecksum() {
    Demo.Previous = DemoStartTick;
    Demo.Ticks = 0;
    WriteChecksum(false);
}

void RecordTick(const DemoTick& Tick) {
    uint8_t bytes[DemoEntryMaxSize];
    Write(bytes, EncodeDemoTick(Tick, Demo.Previous, bytes));
    // The entry is encoded against the tick before it, so Previous moves on only afterwards;
    // NextReplayTick keeps the same order.
    Demo.Previous = Tick;
    ++Demo.Ticks;
    // The hash is of the state at this moment, so the step must already have run:
    // CheckReplayChecksum hashes after the step too.
    if (Demo.Ticks % DemoChecksumTicks == 0) {
        WriteChecksum(false);
    }
}

bool NextReplayTick(DemoTick& Tick) {
    if (Demo.Ended) {
        return false;
    }
    // The file was checked whole when the replay started: a tick, the end entry or the end of
    // the whole entries can follow here, nothing else.
    const DemoEntry entry = ReadDemoEntry(Demo.File, Demo.Previous);
    if (entry.Kind != DemoEntryKind::Tick) {
        if (entry.Kind == DemoEntryKind::End) {
            Compare(entry.Checksum);
        }
        EndReplay();
        return false;
    }
    Tick = entry.Tick;
    Demo.Previous = entry.Tick;
    ++Demo.Ticks;
    ReplayReport.TicksPlayed.store(Demo.Ticks);
    return true;
}

void CheckReplayChecksum() {
    // Zero ticks pass this test too, which is how the start checksum gets read; after that one is
    // due at each multiple of DemoChecksumTicks, as in RecordTick.
    if (Demo.Ended || Demo.Ticks % DemoChecksumTicks != 0) {
        return;
    }
    const DemoEntry entry = ReadDemoEntry(Demo.File, Demo.Previous);
    if (entry.Kind == DemoEntryKind::Checksum) {
        Compare(entry.Checksum);
    } else {
        // A recording stopped between a tick and its checksum.
        EndReplay();
    }
}
