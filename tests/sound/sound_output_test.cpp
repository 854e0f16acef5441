// The real audio path: SDL's disk driver writes, in real time, exactly what the device was
// given, while this thread's message loop mixes a buffer at every cue point.
#include "sound/mixer.h"
#include "sound/playback.h"
#include "sound/sound_device.h"
#include "sound/sound_guard.h"
#include "sound/wave_samples.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <numeric>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

constexpr int32_t RestRate = 8000;    // the engine at standstill
constexpr int32_t EnginePeriod = 160; // samples per revolution in car.wav
constexpr uint8_t SilenceByte = 128;
constexpr size_t TenthOfASecond = 1102;
constexpr size_t HalfASecond = 5512;

void BindEngine() {
    SetChannelSample(0, CarSample, true);
    SetChannelVolume(0, 100);
    SetChannelRate(0, RestRate);
    PlayChannel(0);
}

// The stream the mixer makes from a fresh start, one buffer after the other.
std::vector<uint8_t> ReferenceStream(int32_t Buffers) {
    ClearMixerChannels();
    MixToggle = 1;
    BindEngine();
    std::vector<uint8_t> stream;
    for (int32_t i = 0; i < Buffers; ++i) {
        const int32_t filled = MixToggle == 1 ? 0 : 1;
        MixNextBuffer();
        stream.insert(stream.end(), MixBuffers[filled], MixBuffers[filled] + MixBufferBytes);
    }
    return stream;
}

// The lag in Low..High at which the signal best matches itself.
int32_t StrongestPeriod(const std::vector<uint8_t>& Signal, int32_t Low, int32_t High) {
    int32_t best = Low;
    int64_t bestScore = INT64_MAX;
    for (int32_t lag = Low; lag <= High; ++lag) {
        int64_t score = 0;
        for (size_t i = 0; i + static_cast<size_t>(lag) < Signal.size(); ++i) {
            score += std::abs(Signal[i] - Signal[i + static_cast<size_t>(lag)]);
        }
        score = score * 1000 / static_cast<int64_t>(Signal.size() - static_cast<size_t>(lag));
        if (score < bestScore) {
            bestScore = score;
            best = lag;
        }
    }
    return best;
}

// The places in Mixed[MixBufferBytes..End) where Played steps otherwise than Mixed, by more
// than the one step a sample that the device's moving mean may add.
size_t StepMismatches(const uint8_t* Played, const std::vector<uint8_t>& Mixed, size_t End) {
    size_t mismatches = 0;
    for (size_t i = MixBufferBytes + 1; i < End; ++i) {
        const int playedStep = Played[i] - Played[i - 1];
        const int mixedStep = Mixed[i] - Mixed[i - 1];
        mismatches += std::abs(playedStep - mixedStep) <= 1 ? 0 : 1;
    }
    return mismatches;
}

// The game keeps its samples for the whole run; a test's sample goes with the test, so that the
// test can run again in the same process.
struct CarSampleLoaded {
    explicit CarSampleLoaded(const std::string& Path) { LoadWave(Path.c_str(), CarSample); }
    ~CarSampleLoaded() {
        if (CarSample >= 0) {
            delete[] WaveSamples[CarSample].Data;
            WaveSamples[CarSample].Data = nullptr;
        }
        LoadedSampleCount = 0;
    }
    CarSampleLoaded(const CarSampleLoaded&) = delete;
    CarSampleLoaded& operator=(const CarSampleLoaded&) = delete;
};

TEST(SoundOutput, TheEngineAtRestIsHeardWithoutGaps) {
    const std::string file =
        ::testing::TempDir() + "kartloop_disk_audio_" + std::to_string(getpid()) + ".raw";
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    const char* source = std::getenv("KARTLOOP_SOURCE_DIR");
    ASSERT_NE(source, nullptr) << "KARTLOOP_SOURCE_DIR names the repository";
    const std::string car = std::string(source) + "/data/car.wav";

    // The counters and the buffer turn never go back in a game; a test that runs again in the
    // same process starts them afresh.
    SoundTickCount.store(0);
    MixedBufferCount.store(0);
    MixToggle = 1;
    PlayingBuffer.store(0);
    SoundUnitInit();
    SoundStartup();
    ASSERT_TRUE(DeviceOpen.load()) << "the disk audio driver did not open";
    const CarSampleLoaded loaded(car);
    ASSERT_EQ(CarSample, 0);
    BindEngine();

    // The game logic: passes every 55 ms, playback started from its thread, and after two
    // seconds the end of the main loop.
    std::atomic<bool> gameEnded{false};
    std::thread game([&gameEnded] {
        StartPlayback();
        const auto start = std::chrono::steady_clock::now();
        for (int32_t pass = 1; pass <= 36; ++pass) {
            SoundTickCount.fetch_add(1);
            std::this_thread::sleep_until(start + pass * std::chrono::milliseconds(55));
        }
        gameEnded.store(true);
        WinPostMsg(SoundWindow, WM_QUIT, 0, 0);
    });
    int32_t cues = 0;
    QMSG message;
    for (;;) {
        if (!WinGetMsg(SoundAnchor, &message, 0, 0, 0)) {
            if (gameEnded.load()) {
                break;
            }
            continue; // a quit that an earlier run's shutdown left in the queue
        }
        cues += message.msg == MM_MCICUEPOINT ? 1 : 0;
        WinDispatchMsg(SoundAnchor, &message);
    }
    game.join();
    SoundShutdown();
    mciSendCommand(AudioDeviceId, MCI_CLOSE, MCI_WAIT, nullptr, 0);
    std::ifstream in(file, std::ios::binary);
    const std::vector<uint8_t> written{std::istreambuf_iterator<char>(in), {}};
    std::remove(file.c_str());
    // The device takes the mix's steady offset away: before, between and after the sound the
    // output is exactly its centre, and every tenth of a second from half a second on is
    // centred on it too.
    const auto first =
        std::find_if(written.begin(), written.end(), [](uint8_t b) { return b != SilenceByte; });
    ASSERT_NE(first, written.end()) << "nothing but silence was played";
    for (size_t at = HalfASecond; at + TenthOfASecond <= written.size(); at += TenthOfASecond) {
        const double mean =
            std::accumulate(&written[at], &written[at] + TenthOfASecond, 0.0) / TenthOfASecond;
        EXPECT_NEAR(mean, SilenceByte, 6.0) << "the tenth of a second from byte " << at;
    }
    const auto last =
        std::find_if(written.rbegin(), written.rend(), [](uint8_t b) { return b != SilenceByte; });
    const std::vector<uint8_t> played(first, last.base());
    ASSERT_GT(played.size(), 11025u) << "less than a second was played";
    const auto buffersPlayed = static_cast<int32_t>(played.size()) / MixBufferBytes;

    // Every byte is the mixer's continuous stream, less a mean that moves by at most one step
    // a sample: no buffer missed, none played twice. The first buffer may start before its mix
    // lands, so the comparison runs from the second buffer to the last one that a cue point
    // confirmed. Where the mix landed while the device had already taken part of that first
    // buffer (a device buffer of 512 bytes, heard as silence), or where the stream's first
    // samples sit on the centre by chance, the stream starts up to one buffer before the first
    // byte off the centre.
    const std::vector<uint8_t> reference = ReferenceStream(buffersPlayed + 2);
    const size_t end = static_cast<size_t>(std::min(cues, buffersPlayed) - 2) * MixBufferBytes;
    const size_t begin = static_cast<size_t>(first - written.begin());
    size_t fewest = end;
    for (size_t early = 0; early <= std::min<size_t>(begin, MixBufferBytes); ++early) {
        fewest = std::min(fewest, StepMismatches(&written[begin - early], reference, end));
    }
    EXPECT_EQ(fewest, 0u) << "of " << end << " bytes";

    // At rate 8000 a revolution of 160 samples lasts 160 * 11025 / 8000, about 220.5 samples.
    const int32_t period = StrongestPeriod(played, 150, 300);
    EXPECT_GE(period, 219);
    EXPECT_LE(period, 222);
    static_assert(EnginePeriod * 11025 / RestRate == 220);

    // One cue point per buffer played, about ten a second.
    EXPECT_GE(cues, buffersPlayed - 1);
    EXPECT_LE(cues, buffersPlayed + 2);
}

} // namespace
