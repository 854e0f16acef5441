// Replays a demo against its checksums.
#include "files/demo_replay.h"

#include "platform/files.h"
#include "sim/race_state_hash.h"

std::string ReplayOutOfStepText(int32_t Tick) {
    return "Replay out of step at tick " + std::to_string(Tick);
}

DemoReplay::~DemoReplay() {
    if (Stream.File != nullptr) {
        std::fclose(Stream.File);
    }
}

bool DemoReplay::Open(const std::string& Path, uint64_t CourseHash, std::string& Reason) {
    std::FILE* file = OpenRegularFile(Path.c_str(), Reason);
    return file != nullptr && OpenStream(file, CourseHash, Reason);
}

bool DemoReplay::OpenBytes(std::vector<uint8_t> Bytes, uint64_t CourseHash, std::string& Reason) {
    Held = std::move(Bytes);
    std::FILE* file = Held.empty() ? nullptr : fmemopen(Held.data(), Held.size(), "rb");
    if (file == nullptr) {
        Reason = "not a demo file";
        return false;
    }
    return OpenStream(file, CourseHash, Reason);
}

bool DemoReplay::OpenStream(std::FILE* File, uint64_t CourseHash, std::string& Reason) {
    if (!ReadDemoHeader(Stream, File, Recorded, Reason) ||
        !CheckDemoEntries(Stream, Checked, Reason)) {
        std::fclose(File);
        Stream = {};
        return false;
    }
    const bool knownRules = Recorded.Rules >= FirstRules && Recorded.Rules <= RulesVersion;
    if (!knownRules) {
        Reason = "the demo was raced by rules " + std::to_string(Recorded.Rules) +
                 " (this game races by rules " + std::to_string(FirstRules) + " to " +
                 std::to_string(RulesVersion) + ")";
    } else if (Recorded.CourseHash != CourseHash) {
        Reason = "the demo was recorded on another course";
    }
    if (!knownRules || Recorded.CourseHash != CourseHash) {
        std::fclose(File);
        Stream = {};
        return false;
    }
    return true;
}

void DemoReplay::SetUpRun(RaceState& State, const LapRecordType& Record) const {
    if (Recorded.Watch) {
        SetUpWatch(State);
        State.Rules = Recorded.Rules;
        return;
    }
    // The first rules knew no race of laps.
    SetUpRace(State, Recorded.DriverCount, Recorded.Rules >= 2 ? Recorded.Laps : 0);
    State.Rules = Recorded.Rules;
    State.RandomSeed = Recorded.Seed;
    const bool sameRecord =
        Recorded.RecordTicks == 0 ||
        (Record.Ticks == Recorded.RecordTicks && LapRecordHash(Record) == Recorded.RecordHash);
    if (Recorded.RecordTicks > 0 && sameRecord) {
        State.LapRecord = Record;
    }
    // Without the record it raced, the replay shows none at all, not one of its own laps.
    State.RecordsTaken = Recorded.RecordsTaken && sameRecord;
}

GameSettingsRecord DemoReplay::Settings() const {
    GameSettingsRecord settings = Recorded.Settings;
    settings.WatchOnly = Recorded.Watch ? 1 : 0;
    settings.UseJoystick = 0;
    return settings;
}

bool DemoReplay::HoldsTitle() const {
    return Report.Finished.load(std::memory_order_relaxed) ||
           Report.FirstMismatchTick.load(std::memory_order_relaxed) >= 0;
}

void DemoReplay::Tell(const std::string& Text) const {
    if (TellsStderr) {
        std::fprintf(stderr, "%s\n", Text.c_str());
    }
    if (Notice != nullptr) {
        Notice(Text.c_str());
    }
}

// The demos recorded before the race was a value check the checksum of that time.
uint64_t DemoReplay::Checksum(const RaceState& State, const RaceViewer& Viewer) const {
    return Recorded.Version == 1 ? LegacyRaceStateHash(State, Viewer) : RaceStateHash(State);
}

void DemoReplay::Compare(uint64_t Expected, const RaceState& State, const RaceViewer& Viewer) {
    if (Checksum(State, Viewer) != Expected && Report.FirstMismatchTick.load() < 0) {
        Report.FirstMismatchTick.store(Ticks);
        Tell(ReplayOutOfStepText(Ticks));
    }
}

void DemoReplay::End() {
    if (Ended) {
        return;
    }
    Ended = true;
    Report.Finished.store(true);
    if (!Checked.Ended && TellsStderr) {
        std::fprintf(stderr, "The demo stops abruptly after tick %d\n", Ticks);
    }
    Tell(ReplayFinishedText);
}

void DemoReplay::Started(const RaceState& State, const RaceViewer& Viewer) {
    LastViewer = &Viewer;
    Previous = TickInputsAtStart;
    Ticks = 0;
    Report.TicksPlayed.store(0);
    Report.FirstMismatchTick.store(-1);
    Report.Finished.store(false);
    // The file was checked whole when it was opened: a checksum comes first.
    const DemoEntry entry = ReadDemoEntry(Stream, Previous);
    if (entry.Kind == DemoEntryKind::Checksum) {
        Compare(entry.Checksum, State, Viewer);
    } else {
        End();
    }
}

bool DemoReplay::NextInputs(const RaceState& State, TickInputs& Inputs) {
    if (Ended) {
        return false;
    }
    // A tick, the end entry or the end of the whole entries can follow here, nothing else. The
    // end entry's checksum is of the state the last tick left, which the last Stepped saw.
    const DemoEntry entry = ReadDemoEntry(Stream, Previous);
    if (entry.Kind != DemoEntryKind::Tick) {
        if (entry.Kind == DemoEntryKind::End && LastViewer != nullptr) {
            Compare(entry.Checksum, State, *LastViewer);
        }
        End();
        return false;
    }
    Inputs = entry.Tick;
    Previous = entry.Tick;
    ++Ticks;
    Report.TicksPlayed.store(Ticks);
    return true;
}

void DemoReplay::Stepped(const TickInputs&, const RaceState& State, const RaceViewer& Viewer) {
    LastViewer = &Viewer;
    if (Ended || Ticks % DemoChecksumTicks != 0) {
        return;
    }
    const DemoEntry entry = ReadDemoEntry(Stream, Previous);
    if (entry.Kind == DemoEntryKind::Checksum) {
        Compare(entry.Checksum, State, Viewer);
    } else {
        // A recording stopped between a tick and its checksum.
        End();
    }
}
