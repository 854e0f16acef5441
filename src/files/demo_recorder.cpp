// Writes a demo as the run goes.
#include "files/demo_recorder.h"

#include "platform/files.h"
#include "sim/race_state_hash.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

DemoHeader DemoHeaderOf(const RaceState& State, uint64_t CourseHash,
                        const GameSettingsRecord& Settings) {
    DemoHeader header{};
    header.Version = DemoVersion;
    header.Watch = State.Watch;
    header.DriverCount = State.DriverCount;
    header.CourseHash = CourseHash;
    header.Settings = Settings;
    header.Settings.WatchOnly = State.Watch ? 1 : 0;
    header.Rules = RulesVersion;
    header.Seed = State.RandomSeed;
    header.RecordsTaken = State.RecordsTaken;
    header.RecordTicks = State.LapRecord.Ticks;
    header.RecordHash = State.LapRecord.Ticks > 0 ? LapRecordHash(State.LapRecord) : 0;
    return header;
}

namespace {

// A full disk ends the recording, not the race.
void WriteOut(std::FILE*& File, std::string& Stopped, const std::vector<uint8_t>& Bytes) {
    if (File == nullptr || Bytes.empty()) {
        return;
    }
    if (std::fwrite(Bytes.data(), 1, Bytes.size(), File) != Bytes.size() ||
        std::fflush(File) != 0) {
        Stopped = std::strerror(errno);
        std::fprintf(stderr, "kartloop: the demo recording stopped: %s\n", Stopped.c_str());
        std::fclose(File);
        File = nullptr;
    }
}

} // namespace

bool DemoRecorder::Start(const std::string& Path, const DemoHeader& Header, std::string& Reason) {
    uint8_t bytes[DemoHeaderSize];
    EncodeDemoHeader(Header, bytes);
    // A fresh output, so a job of an earlier recording still waiting can only close its own.
    Out = std::make_shared<Output>();
    Out->File = StartGrowingFile(Path, bytes, sizeof bytes, Reason);
    Slots = std::max(Header.DriverCount, 1);
    return Out->File != nullptr;
}

std::string DemoRecorder::StopReason() const {
    return Out->Stopped;
}

void DemoRecorder::Put(const uint8_t* Bytes, size_t Count) {
    Block.insert(Block.end(), Bytes, Bytes + Count);
}

void DemoRecorder::PutChecksum(const RaceState& State, bool Last) {
    uint8_t bytes[DemoEntryMaxSize];
    Put(bytes, EncodeDemoChecksum(RaceStateHash(State), Last, bytes));
}

void DemoRecorder::HandOver(bool Close) {
    auto job = [out = Out, bytes = std::move(Block), Close] {
        WriteOut(out->File, out->Stopped, bytes);
        if (Close && out->File != nullptr) {
            std::fclose(out->File);
            out->File = nullptr;
        }
    };
    Block.clear();
    if (WriteBlocksWith) {
        WriteBlocksWith(std::move(job));
    } else {
        job();
    }
}

void DemoRecorder::Started(const RaceState& State, const RaceViewer&) {
    Begun = true;
    Previous = TickInputsAtStart;
    Ticks = 0;
    PutChecksum(State, false);
    HandOver(false);
}

void DemoRecorder::Stepped(const TickInputs& Inputs, const RaceState& State, const RaceViewer&) {
    uint8_t bytes[DemoEntryMaxSize];
    Put(bytes, EncodeDemoTick(Inputs, Previous, Slots, bytes));
    Previous = Inputs;
    ++Ticks;
    if (Ticks % DemoChecksumTicks == 0) {
        PutChecksum(State, false);
    }
    if (Ticks % DemoBlockTicks == 0) {
        HandOver(false);
    }
}

void DemoRecorder::Finish(const RaceState& State) {
    if (Begun) {
        PutChecksum(State, true);
    }
    HandOver(true);
    Begun = false;
}
