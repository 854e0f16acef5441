// Replaying a demo: it stands in for every input of the run it recorded, and checks the run's
// state against the recorded checksums as it goes.
#pragma once

#include "files/demo_file.h"
#include "sim/input_source.h"
#include "sim/lap_records.h"

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// What the replay has found, for any thread.
struct DemoReplayReport {
    std::atomic<int32_t> TicksPlayed{0};
    std::atomic<int32_t> FirstMismatchTick{-1}; // the tick whose checksum first disagreed
    std::atomic<bool> Finished{false};          // the last whole entry has been played
};

// The notices a replay gives, also on stderr: "Replay out of step at tick N" at the first
// disagreeing checksum (the replay goes on), "Replay finished" once the ticks are played
// (stderr also says when the recording had stopped abruptly).
std::string ReplayOutOfStepText(int32_t Tick);
constexpr const char* ReplayFinishedText = "Replay finished";

class DemoReplay : public InputSource, public RaceWatcher {
  public:
    DemoReplay() = default;
    DemoReplay(const DemoReplay&) = delete;
    DemoReplay& operator=(const DemoReplay&) = delete;
    ~DemoReplay() override;

    // Opens the demo at Path and checks it whole before anything of it is used: a foreign file,
    // a version or rules this game does not play (it plays every rules from FirstRules to
    // RulesVersion, each by its own), a damaged file and a demo of another course than
    // CourseHash are refused with Reason.
    bool Open(const std::string& Path, uint64_t CourseHash, std::string& Reason);
    // The same for a demo's bytes held in memory (the race a ghost holds); the replay keeps them.
    bool OpenBytes(std::vector<uint8_t> Bytes, uint64_t CourseHash, std::string& Reason);
    const DemoHeader& Header() const { return Recorded; }
    // What the check of the whole file found: its ticks, and whether it closes with its end.
    const DemoSummary& Summary() const { return Checked; }

    // The run as the demo started it: its mode, drivers, laps, rules and seed, records taken as
    // they were.
    // Record is the course's record now: the replay races it only when it is the one the demo
    // raced, and otherwise none, and then takes none of its own laps as records either.
    void SetUpRun(RaceState& State, const LapRecordType& Record) const;
    // The settings the demo was recorded with, the joystick off (the demo steers).
    GameSettingsRecord Settings() const;

    // Who shows the notices besides stderr (the window title); nullptr for none.
    void (*Notice)(const char* Text) = nullptr;
    // False for a replay that only checks a file (a ghost being proved): nothing on stderr.
    bool TellsStderr = true;

    bool NextInputs(const RaceState& State, TickInputs& Inputs) override;
    void Started(const RaceState& State, const RaceViewer& Viewer) override;
    void Stepped(const TickInputs& Inputs, const RaceState& State,
                 const RaceViewer& Viewer) override;

    // True once the replay has something to say (out of step, or finished).
    bool HoldsTitle() const;
    DemoReplayReport Report;

  private:
    bool OpenStream(std::FILE* File, uint64_t CourseHash, std::string& Reason);
    uint64_t Checksum(const RaceState& State, const RaceViewer& Viewer) const;
    void Compare(uint64_t Recorded, const RaceState& State, const RaceViewer& Viewer);
    void End();
    void Tell(const std::string& Text) const;

    DemoStream Stream{};
    DemoHeader Recorded{};
    TickInputs Previous = TickInputsAtStart;
    int32_t Ticks = 0;
    DemoSummary Checked{};
    std::vector<uint8_t> Held; // the bytes of a demo opened from memory
    bool Ended = false;
    // The viewer of the run, as the last start or step showed it: the end entry's checksum is
    // of the state that step left.
    const RaceViewer* LastViewer = nullptr;
};
