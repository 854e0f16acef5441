// Writes a demo as the run goes.
#include "files/demo_recorder.h"

#include "platform/files.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

// Turns a running race into demo bytes on disk. Start creates the file with the header, Started
// and Stepped let Writer gather entries, and HandOver moves the gathered bytes into a job that
// WriteOut carries out, at once or through WriteBlocksWith. The jobs share the Output holding the
// file, and Finish queues the last one, which closes it.
DemoHeader DemoHeaderOf(const RaceState& State, uint64_t CourseHash,
                        const GameSettingsRecord& Settings) {
    DemoHeader header{};
    header.Version = DemoVersion;
    header.Watch = State.Watch;
    header.DriverCount = State.DriverCount;
    header.CourseHash = CourseHash;
    header.Settings = Settings;
    header.Settings.WatchOnly = State.Watch ? 1 : 0;
    header.Rules = State.Rules;
    header.Seed = State.RandomSeed;
    header.RecordsTaken = State.RecordsTaken;
    header.RecordTicks = State.LapRecord.Ticks;
    // Zero ticks means there is no record, so the hash stays 0 too.
    header.RecordHash = State.LapRecord.Ticks > 0 ? LapRecordHash(State.LapRecord) : 0;
    header.Laps = State.Laps;
    return header;
}

void NameDrivers(DemoHeader& Header, const std::vector<std::string>& Names) {
    for (int32_t d = 0; d < Header.DriverCount && d < MaxDrivers; ++d) {
        const auto slot = static_cast<size_t>(d);
        const std::string name =
            slot < Names.size() ? Names[slot].substr(0, MaxDriverNameChars) : std::string();
        std::snprintf(Header.Names[d], sizeof Header.Names[d], "%s", name.c_str());
        for (char* c = Header.Names[d]; *c != '\0'; ++c) {
            *c = *c < 32 || *c > 126 ? '?' : *c;
        }
    }
}

void NameDrivers(DemoHeader& Header, const std::string& Name) {
    NameDrivers(Header, std::vector<std::string>(MaxDrivers, Name));
}

namespace {

// A full disk ends the recording, not the race; the player is told, not only stderr.
void WriteOut(std::FILE*& File, std::string& Stopped, const std::vector<uint8_t>& Bytes,
              void (*Notice)(const char* Text)) {
    if (File == nullptr || Bytes.empty()) {
        return;
    }
    // The flush pushes the block out of the stdio buffer, so a full disk shows here and a killed
    // process keeps this block.
    if (std::fwrite(Bytes.data(), 1, Bytes.size(), File) != Bytes.size() ||
        std::fflush(File) != 0) {
        Stopped = std::strerror(errno);
        std::fprintf(stderr, "kartloop: the demo recording stopped: %s\n", Stopped.c_str());
        std::fclose(File);
        // Null makes later jobs return at the top and keeps the closing job and ~Output from
        // closing the file twice.
        File = nullptr;
        if (Notice != nullptr) {
            Notice(("Recording stopped: " + Stopped).c_str());
        }
    }
}

} // namespace

bool DemoRecorder::Start(const std::string& Path, const DemoHeader& Header, std::string& Reason) {
    Writer.Start(Header);
    // A fresh output, so a job of an earlier recording still waiting can only close its own.
    Out = std::make_shared<Output>();
    Out->File = StartGrowingFile(Path, Writer.Bytes.data(), Writer.Bytes.size(), Reason);
    // The header is already in the file; left here, it would be written again with the first
    // block.
    Writer.Bytes.clear();
    return Out->File != nullptr;
}

std::string DemoRecorder::StopReason() const {
    return Out->Stopped;
}

void DemoRecorder::HandOver(bool Close) {
    // The job holds its own reference to Output, so the file outlives a new Start or the recorder
    // itself.
    auto job = [out = Out, bytes = std::move(Writer.Bytes), Close, notice = Notice] {
        WriteOut(out->File, out->Stopped, bytes, notice);
        if (Close && out->File != nullptr) {
            std::fclose(out->File);
            out->File = nullptr;
        }
    };
    Writer.Bytes.clear();
    if (WriteBlocksWith) {
        WriteBlocksWith(std::move(job));
    } else {
        job();
    }
}

void DemoRecorder::Started(const RaceState& State, const RaceViewer&) {
    Begun = true;
    Writer.Started(State);
    HandOver(false);
}

void DemoRecorder::Stepped(const TickInputs& Inputs, const RaceState& State, const RaceViewer&) {
    Writer.Stepped(Inputs, State);
    // A 40-tick run hands over after ticks 18 and 36; Finish takes the last four.
    if (Writer.Ticks() % DemoBlockTicks == 0) {
        HandOver(false);
    }
}

void DemoRecorder::Finish(const RaceState& State) {
    if (Begun) {
        Writer.End(State);
    }
    // Needed even with no bytes left, since this job closes the file.
    HandOver(true);
    Begun = false;
}
