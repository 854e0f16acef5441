// The soak run: the whole game in this process on the headless drivers, watch-only with sound,
// for some minutes, and the figures that show whether anything grows, drifts or stops.
//
//   kartloop_soak MINUTES     run in a folder holding the data files; the settings file beside
//                             this program chooses the mode. Prints a table; exits with the
//                             game's exit code.
#include "platform/pm.h"
#include "shell/coordination.h"
#include "shell/kartloop_main.h"

#include <SDL.h>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr const char* AudioFile = "soak-audio.raw";
constexpr double TickSeconds = 0.055;
constexpr double AudioBytesPerSecond = 11025;

// One look at the running game, once a second.
struct Sample {
    double Seconds;
    long ResidentKb;
    int32_t Ticks;
    int64_t Frames;
    int64_t AudioBytes;
};

long StatusKb(const char* Field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string prefix = std::string(Field) + ":";
    while (std::getline(status, line)) {
        if (line.rfind(prefix, 0) == 0) {
            return std::strtol(line.c_str() + prefix.size(), nullptr, 10);
        }
    }
    return 0;
}

int64_t AudioBytes() {
    std::error_code error;
    const auto size = std::filesystem::file_size(AudioFile, error);
    return error ? 0 : static_cast<int64_t>(size);
}

// FrameCount counts the frames since the last frame-rate report, which resets it right after
// the frame that made it: a drop means that frame and the ones after the reset.
struct FrameTally {
    int32_t Last = 0;
    int64_t Total = 0;
};

void TallyFrames(FrameTally& Tally) {
    const int32_t now = FrameCount.load(std::memory_order_relaxed);
    Tally.Total += now >= Tally.Last ? now - Tally.Last : 1 + now;
    Tally.Last = now;
}

void PushKey(SDL_Keycode Key) {
    for (const Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
        SDL_Event event{};
        event.type = type;
        event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.key.keysym.sym = Key;
        event.key.keysym.scancode = SDL_GetScancodeFromKey(Key);
        SDL_PushEvent(&event);
    }
}

void PushQuit() {
    SDL_Event event{};
    event.type = SDL_QUIT;
    SDL_PushEvent(&event);
}

// The dialog takes the keys of every window; until it is up a Return does nothing.
bool ConfirmDialog() {
    const auto limit = Clock::now() + 30s;
    while (!GameRunning.load(std::memory_order_relaxed)) {
        if (Clock::now() > limit) {
            return false;
        }
        PushKey(SDLK_RETURN);
        std::this_thread::sleep_for(250ms);
    }
    return true;
}

std::vector<Sample> Watch(double Minutes) {
    std::vector<Sample> samples;
    FrameTally frames;
    const Clock::time_point start = Clock::now();
    const auto sample = [&] {
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        samples.push_back({seconds, StatusKb("VmRSS"), TickCount.load(std::memory_order_relaxed),
                           frames.Total, AudioBytes()});
    };
    const auto end = start + std::chrono::duration<double>(Minutes * 60);
    auto nextSample = start;
    while (Clock::now() < end) {
        TallyFrames(frames);
        if (Clock::now() >= nextSample) {
            sample();
            nextSample += 1s;
        }
        std::this_thread::sleep_for(2ms);
    }
    sample();
    return samples;
}

// The sample closest to Seconds into the run.
const Sample& SampleAt(const std::vector<Sample>& Samples, double Seconds) {
    const Sample* best = &Samples.front();
    for (const Sample& s : Samples) {
        if (std::abs(s.Seconds - Seconds) < std::abs(best->Seconds - Seconds)) {
            best = &s;
        }
    }
    return *best;
}

void PrintMemory(const std::vector<Sample>& Samples) {
    const Sample& minute = SampleAt(Samples, 60);
    const Sample& last = Samples.back();
    // The kernel brings its counters up to date only now and then: the peak is the larger of
    // its high-water mark and the highest sample.
    long peak = StatusKb("VmHWM");
    for (const Sample& s : Samples) {
        peak = std::max(peak, s.ResidentKb);
    }
    std::printf("| resident memory | %ld kB after the first minute, %ld kB at the end (%+ld kB), "
                "peak %ld kB |\n",
                minute.ResidentKb, last.ResidentKb, last.ResidentKb - minute.ResidentKb, peak);
}

// Ticks against the wall clock over the whole run, and how far the first and the last minute
// each stray from one tick per 55 ms (a drift would make them differ).
void PrintTicks(const std::vector<Sample>& Samples) {
    const Sample& first = Samples.front();
    const Sample& last = Samples.back();
    const double seconds = last.Seconds - first.Seconds;
    const double expected = seconds / TickSeconds;
    const int32_t ticks = last.Ticks - first.Ticks;
    std::printf("| ticks | %d in %.1f s, expected %.0f (%+.3f %%) |\n", ticks, seconds, expected,
                100 * (ticks - expected) / expected);
    if (seconds >= 120) {
        const Sample& minute = SampleAt(Samples, 60);
        const Sample& lastMinute = SampleAt(Samples, last.Seconds - 60);
        const auto rate = [](const Sample& From, const Sample& To) {
            return (To.Ticks - From.Ticks) / (To.Seconds - From.Seconds) * TickSeconds;
        };
        std::printf("| tick drift | first minute %.4f, last minute %.4f ticks per 55 ms |\n",
                    rate(first, minute), rate(lastMinute, last));
    }
}

void PrintFramesAndAudio(const std::vector<Sample>& Samples) {
    const Sample& first = Samples.front();
    const Sample& last = Samples.back();
    const double seconds = last.Seconds - first.Seconds;
    const int64_t frames = last.Frames - first.Frames;
    const auto perSecond = [seconds](int64_t Count) {
        return static_cast<double>(Count) / seconds;
    };
    std::printf("| frames blitted | %lld, %.3f per second, %.4f per tick |\n",
                static_cast<long long>(frames), perSecond(frames),
                static_cast<double>(frames) / (last.Ticks - first.Ticks));
    const int64_t bytes = last.AudioBytes - first.AudioBytes;
    std::printf("| audio bytes written | %lld, %.1f per second (%+.3f %% against 11025) |\n",
                static_cast<long long>(bytes), perSecond(bytes),
                100 * (perSecond(bytes) - AudioBytesPerSecond) / AudioBytesPerSecond);
    // A gap in the sound is a second in which the device took much less than it plays; the
    // driver writes 4 kB at a time.
    int64_t fewest = INT64_MAX;
    for (size_t i = 1; i < Samples.size(); ++i) {
        fewest = std::min(fewest, Samples[i].AudioBytes - Samples[i - 1].AudioBytes);
    }
    std::printf("| sound | fewest bytes written in one second: %lld |\n",
                static_cast<long long>(fewest));
}

} // namespace

int main(int ArgumentCount, char** Arguments) {
    const double minutes = ArgumentCount > 1 ? std::atof(Arguments[1]) : 10;
    if (minutes <= 0) {
        std::fprintf(stderr, "usage: kartloop_soak MINUTES\n");
        return 2;
    }
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", AudioFile, 1);
    // A message box must not wait for a click on whatever display this shell has.
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");

    // The window system (and with it SDL's event queue) is up before the watcher pushes keys;
    // the game's own start-up then finds this thread connected and its queue made.
    const HAB anchor = WinInitialize(0);
    if (anchor == 0) {
        return 1;
    }
    WinCreateMsgQueue(anchor, 0);

    std::vector<Sample> samples;
    bool confirmed = false;
    std::thread watcher([&] {
        confirmed = ConfirmDialog();
        if (confirmed) {
            samples = Watch(minutes);
        }
        PushQuit();
    });
    const Clock::time_point started = Clock::now();
    const int exitCode = KartloopMain();
    watcher.join();
    if (!confirmed || samples.size() < 2) {
        std::fprintf(stderr, "kartloop_soak: the game did not start\n");
        std::_Exit(1);
    }
    std::printf("| what | measured |\n|---|---|\n");
    PrintMemory(samples);
    PrintTicks(samples);
    PrintFramesAndAudio(samples);
    std::printf("| run | %.1f s in all, exit code %d |\n",
                std::chrono::duration<double>(Clock::now() - started).count(), exitCode);
    std::fflush(nullptr);
    // The sound thread may still wait in its queue: no global destructors under it.
    std::_Exit(exitCode);
}
