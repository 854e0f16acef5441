// Recording a run as a demo: the header, then every tick's inputs as the step was given them and
// the checksums, written in blocks of about a second so that the race never waits on the disk
// for long and a killed game loses at most the last second.
#pragma once

#include "files/demo_file.h"
#include "files/demo_writer.h"
#include "sim/input_source.h"

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// Ticks between two writes of the recorded bytes: about a second.
constexpr int32_t DemoBlockTicks = 18;

// The header of a demo of the run State starts (after its set-up and its record are set), on
// the course CourseHash with Settings.
DemoHeader DemoHeaderOf(const RaceState& State, uint64_t CourseHash,
                        const GameSettingsRecord& Settings);
// Every driver of Header named Name (printable, cut to MaxDriverNameChars).
void NameDrivers(DemoHeader& Header, const std::string& Name);
// Each driver by its slot's name in Names, the same way; a slot past Names stays unnamed.
void NameDrivers(DemoHeader& Header, const std::vector<std::string>& Names);

class DemoRecorder : public RaceWatcher {
  public:
    DemoRecorder() = default;
    DemoRecorder(const DemoRecorder&) = delete;
    DemoRecorder& operator=(const DemoRecorder&) = delete;

    // Creates the demo at Path and writes Header. A file, FIFO or link at Path is replaced,
    // never written through. False with Reason.
    bool Start(const std::string& Path, const DemoHeader& Header, std::string& Reason);
    // Writes what is left and the final checksum (nothing for a run that never started), and
    // closes the file. Call once the steps have ended.
    void Finish(const RaceState& State);

    void Started(const RaceState& State, const RaceViewer& Viewer) override;
    void Stepped(const TickInputs& Inputs, const RaceState& State,
                 const RaceViewer& Viewer) override;

    // Who writes the blocks: by default the recorder itself, at once; the game hands them to
    // its writer thread, so that its game-logic thread never waits for the disk. Set before
    // Start; jobs run one after another, in order.
    std::function<void(std::function<void()>)> WriteBlocksWith;

    // Why the recording stopped early (a full disk); "" while it goes on or ended in order.
    // Read once every block handed over has been written.
    std::string StopReason() const;

    // Told "Recording stopped: REASON" when a write fails, on the thread that writes the blocks;
    // the file stays whole up to the last block written. Set before Start.
    void (*Notice)(const char* Text) = nullptr;

  private:
    // The file and what became of it, shared with the jobs that write it.
    struct Output {
        Output() = default;
        Output(const Output&) = delete;
        Output& operator=(const Output&) = delete;
        ~Output() {
            if (File != nullptr) {
                std::fclose(File);
            }
        }
        std::FILE* File = nullptr;
        std::string Stopped;
    };

    void HandOver(bool Close);

    std::shared_ptr<Output> Out = std::make_shared<Output>();
    DemoWriter Writer; // the bytes not yet handed over
    bool Begun = false;
};
