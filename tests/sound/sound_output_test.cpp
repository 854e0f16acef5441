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
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

constexpr int32_t RestRate = 8000;    // the engine at standstill
constexpr int32_t EnginePeriod = 160; // samples per revolution in car.wav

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

TEST(SoundOutput, TheEngineAtRestIsHeardWithoutGaps) {
    const std::string file =
        ::testing::TempDir() + "kartloop_disk_audio_" + std::to_string(getpid()) + ".raw";
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    const char* source = std::getenv("KARTLOOP_SOURCE_DIR");
    ASSERT_NE(source, nullptr) << "KARTLOOP_SOURCE_DIR names the repository";
    const std::string car = std::string(source) + "/data/car.wav";

    SoundUnitInit();
    SoundStartup();
    ASSERT_TRUE(DeviceOpen.load()) << "the disk audio driver did not open";
    LoadWave(car.c_str(), CarSample);
    ASSERT_EQ(CarSample, 0);
    BindEngine();

    // The game logic: passes every 55 ms, playback started from its thread, and after two
    // seconds the end of the main loop.
    std::thread game([] {
        StartPlayback();
        const auto start = std::chrono::steady_clock::now();
        for (int32_t pass = 1; pass <= 36; ++pass) {
            SoundTickCount.fetch_add(1);
            std::this_thread::sleep_until(start + pass * std::chrono::milliseconds(55));
        }
        WinPostMsg(SoundWindow, WM_QUIT, 0, 0);
    });
    int32_t cues = 0;
    QMSG message;
    while (WinGetMsg(SoundAnchor, &message, 0, 0, 0)) {
        cues += message.msg == MM_MCICUEPOINT ? 1 : 0;
        WinDispatchMsg(SoundAnchor, &message);
    }
    game.join();
    SoundShutdown();
    mciSendCommand(AudioDeviceId, MCI_CLOSE, MCI_WAIT, nullptr, 0);

    std::ifstream in(file, std::ios::binary);
    const std::vector<uint8_t> written{std::istreambuf_iterator<char>(in), {}};
    std::remove(file.c_str());
    // Mixed bytes of one channel are 0..63; the idle device writes its silence, 128.
    const auto first =
        std::find_if(written.begin(), written.end(), [](uint8_t b) { return b < 64; });
    const auto last =
        std::find_if(written.rbegin(), written.rend(), [](uint8_t b) { return b < 64; });
    ASSERT_NE(first, written.end());
    const std::vector<uint8_t> played(first, last.base());
    ASSERT_GT(played.size(), 11025u) << "less than a second was played";

    // Every byte is the mixer's continuous stream: no buffer missed, none played twice. Only
    // the very first buffer may start before its mix lands.
    const std::vector<uint8_t> reference =
        ReferenceStream(static_cast<int32_t>(played.size()) / MixBufferBytes + 2);
    size_t mismatches = 0;
    for (size_t i = 0; i < played.size(); ++i) {
        const bool early = i < MixBufferBytes && played[i] == 0;
        mismatches += played[i] == reference[i] || early ? 0 : 1;
    }
    EXPECT_EQ(mismatches, 0u) << "of " << played.size() << " bytes";

    // At rate 8000 a revolution of 160 samples lasts 160 * 11025 / 8000, about 220.5 samples.
    const int32_t period = StrongestPeriod(played, 150, 300);
    EXPECT_GE(period, 219);
    EXPECT_LE(period, 222);
    static_assert(EnginePeriod * 11025 / RestRate == 220);

    // One cue point per buffer played, about ten a second.
    const auto buffersPlayed = static_cast<int32_t>(played.size()) / MixBufferBytes;
    EXPECT_GE(cues, buffersPlayed - 1);
    EXPECT_LE(cues, buffersPlayed + 2);
}

} // namespace
