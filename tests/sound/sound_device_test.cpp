// Sound start-up, playback control, the cue-point guard and shutdown, on a pulled device whose
// cue points reach the sound window through this thread's message loop.
#include "sound/sound_device.h"

#include "sound/mixer.h"
#include "sound/playback.h"
#include "sound/sound_guard.h"
#include "sound/wave_samples.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace {

constexpr ULONG MarkerMessage = 0x1000;
MPARAM MarkersSent = 0;
MPARAM LastMarkerSeen = 0;

MRESULT MarkerProc(HWND, ULONG Message, MPARAM Mp1, MPARAM) {
    if (Message == MarkerMessage) {
        LastMarkerSeen = Mp1;
    }
    return 0;
}

uint8_t Level[4000];

class SoundDeviceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        mciUsePulledOutput(true);
        SoundUnitInit();
        // The game starts its sound once; the window (and with it the sound thread) is made by
        // the first start-up of the process, whichever test that is.
        FirstStartup = SoundWindow == 0;
        SoundStartup();
        // A window of this thread's queue, behind the sound window's messages.
        WinRegisterClass(SoundAnchor, "Marker", MarkerProc, 0, 0);
        Marker = WinCreateWindow(HWND_OBJECT, "Marker", "", 0, 0, 0, 0, 0, HWND_OBJECT, HWND_BOTTOM,
                                 0, nullptr, nullptr);
        ASSERT_NE(Marker, 0u);
        while (!Dispatch()) {
            // an earlier test's shutdown left its WM_QUIT behind
        }
        SoundTickCount.store(0);
        MixedBufferCount.store(0);
        MixToggle = 1;
        PlayingBuffer.store(0);
        // One looping channel of a steady level, so every mixed buffer reads 21.
        std::fill(std::begin(Level), std::end(Level), uint8_t{21});
        WaveSamples[0] = WaveSample{{}, Level, 4000, 11025};
        LoadedSampleCount = 1;
        SetChannelSample(0, 0, true);
        PlayChannel(0);
    }

    void TearDown() override {
        SoundShutdown();
        mciSendCommand(AudioDeviceId, MCI_CLOSE, MCI_WAIT, nullptr, 0);
        ClearMixerChannels();
        LoadedSampleCount = 0; // the slot points at Level, which is not the heap's
        WinDestroyWindow(Marker);
    }

    // Dispatches what is queued for this thread; false when WM_QUIT came first.
    bool Dispatch() {
        const MPARAM marker = ++MarkersSent;
        WinPostMsg(Marker, MarkerMessage, marker, 0);
        QMSG message;
        while (LastMarkerSeen != marker) {
            if (!WinGetMsg(SoundAnchor, &message, 0, 0, 0)) {
                return false;
            }
            WinDispatchMsg(SoundAnchor, &message);
        }
        return true;
    }

    // Plays Count samples and lets the sound window handle the cue points they pass.
    std::vector<uint8_t> Play(int32_t Count) {
        std::vector<uint8_t> out(static_cast<size_t>(Count));
        for (int32_t done = 0; done < Count; done += 100) {
            const int32_t piece = std::min(100, Count - done);
            mciPullOutput(&out[static_cast<size_t>(done)], piece);
            Dispatch();
        }
        return out;
    }

    HWND Marker = 0;
    bool FirstStartup = false;
};

TEST_F(SoundDeviceTest, StartupBuildsTheLoopingPlaylistAndOpensTheDevice) {
    EXPECT_TRUE(DeviceOpen.load());
    EXPECT_EQ(LastMciError.load(), 0u);
    EXPECT_NE(SoundWindow, 0u);
    EXPECT_EQ(SoundThreadId != 0, FirstStartup);
    EXPECT_EQ(OpenParams.hwndCallback, SoundWindow);
    EXPECT_EQ(OpenParams.usDeviceID, AudioDeviceId);
    const auto buffer = [](int32_t Index) {
        return reinterpret_cast<uintptr_t>(MixBuffers[Index]);
    };
    const PLAYLISTENTRY expected[PlaylistEntries] = {
        {8, 0, 150, 0}, {0, buffer(0), 1102, 0}, {1, 0, 3, 0},
        {8, 1, 150, 0}, {0, buffer(1), 1102, 0}, {1, 0, 0, 0},
        {0, 0, 0, 0}};
    for (int32_t i = 0; i < PlaylistEntries; ++i) {
        EXPECT_EQ(Playlist[i].ulOperation, expected[i].ulOperation) << i;
        EXPECT_EQ(Playlist[i].ulOperand1, expected[i].ulOperand1) << i;
        EXPECT_EQ(Playlist[i].ulOperand2, expected[i].ulOperand2) << i;
        EXPECT_EQ(Playlist[i].ulOperand3, 0u) << i;
    }
}

TEST_F(SoundDeviceTest, FirstCueIsStartPlaybacksOwnAndFillsBufferZero) {
    ASSERT_TRUE(StartPlayback());
    EXPECT_TRUE(PlaybackStarted.load());
    EXPECT_FALSE(PlaybackPaused.load());
    EXPECT_EQ(MixBuffers[0][0], 0);
    ASSERT_TRUE(Dispatch()); // only the posted cue: the device has played nothing yet
    EXPECT_EQ(MixedBufferCount.load(), 1);
    EXPECT_EQ(PlayingBuffer.load(), 1);
    EXPECT_EQ(MixBuffers[0][1101], 21);
    EXPECT_EQ(MixBuffers[1][0], 0);

    // The device's own cue, 50 ms into buffer 0, fills buffer 1 before it is played.
    const std::vector<uint8_t> out = Play(2 * 1102);
    EXPECT_EQ(out, std::vector<uint8_t>(2 * 1102, 21));
    EXPECT_EQ(MixedBufferCount.load(), 3);
}

TEST_F(SoundDeviceTest, GuardFollowsTheGameAndPausesWhenMixingRunsAhead) {
    ASSERT_TRUE(StartPlayback());
    ASSERT_TRUE(Dispatch()); // StartPlayback's own cue
    // The game passes faster than the buffers: the count follows it, no pause.
    for (int32_t pass = 1; pass <= 20; ++pass) {
        SoundTickCount.store(pass * 2);
        Play(1102);
        EXPECT_EQ(MixedBufferCount.load(), pass * 2 + 1) << pass;
        EXPECT_FALSE(PlaybackPaused.load()) << pass;
    }
    // The game stands still at T: mixing goes on up to T + 11, the next cue pauses.
    const int32_t t = SoundTickCount.load();
    while (!PlaybackPaused.load() && MixedBufferCount.load() < t + 20) {
        Play(1102);
    }
    EXPECT_TRUE(PlaybackPaused.load());
    EXPECT_EQ(MixedBufferCount.load(), t + 11);
    EXPECT_EQ(Play(3000), std::vector<uint8_t>(3000, 0x80)); // paused: silent, no more cues
    EXPECT_EQ(MixedBufferCount.load(), t + 11);

    // Resuming with the game caught up mixes again.
    SoundTickCount.store(t + 11);
    ASSERT_TRUE(ResumePlayback());
    Play(1102);
    EXPECT_EQ(MixedBufferCount.load(), t + 12);
}

// The device is made to play (or pause) behind the playback flags' back, so a command that
// should not be sent would show in the output.
TEST_F(SoundDeviceTest, CallsOutOfOrderSendNothing) {
    ASSERT_EQ(mciSendCommand(AudioDeviceId, MCI_PLAY, 0, &OpenParams, 0), 0u);
    EXPECT_FALSE(PausePlayback()); // before any StartPlayback
    EXPECT_EQ(Play(600)[599], 0);  // still playing (an unmixed buffer)
    SoundShutdown();               // no playback started: no stop
    EXPECT_NE(Play(600)[10], 0x80);

    ASSERT_TRUE(StartPlayback());
    ASSERT_EQ(mciSendCommand(AudioDeviceId, MCI_PAUSE, 0, &OpenParams, 0), 0u);
    EXPECT_FALSE(ResumePlayback()); // not paused through PausePlayback
    EXPECT_EQ(Play(600), std::vector<uint8_t>(600, 0x80));
}

TEST_F(SoundDeviceTest, PauseResumeStopAndShutdown) {
    ASSERT_TRUE(StartPlayback());
    Play(1200);
    ASSERT_TRUE(PausePlayback());
    EXPECT_TRUE(PlaybackPaused.load());
    EXPECT_EQ(Play(200), std::vector<uint8_t>(200, 0x80));
    ASSERT_TRUE(ResumePlayback());
    EXPECT_FALSE(PlaybackPaused.load());
    EXPECT_EQ(Play(200)[0], 21);
    EXPECT_FALSE(ResumePlayback());

    // Starting again goes back to the start of the playlist.
    ASSERT_TRUE(StartPlayback());
    ASSERT_TRUE(Dispatch());
    EXPECT_EQ(Play(1)[0], MixBuffers[0][0]);

    SoundShutdown();
    EXPECT_FALSE(PlaybackStarted.load());
    EXPECT_EQ(LastMciError.load(), 0u);
    EXPECT_FALSE(Dispatch());                              // WM_QUIT reached this thread's loop
    EXPECT_EQ(Play(100), std::vector<uint8_t>(100, 0x80)); // stopped
    EXPECT_FALSE(PausePlayback());
}

// While sound runs, the copy the frame's sound trace is drawn from is the buffer that the device
// is playing at that moment.
TEST_F(SoundDeviceTest, TheTracesCopyIsWhatTheDevicePlays) {
    static uint8_t ramp[3000];
    for (int32_t i = 0; i < 3000; ++i) {
        ramp[i] = static_cast<uint8_t>(i % 64);
    }
    WaveSamples[0] = WaveSample{{}, ramp, 3000, 11025};
    SetChannelSample(0, 0, true);
    PlayChannel(0);
    ASSERT_TRUE(StartPlayback());
    ASSERT_TRUE(Dispatch());
    Play(1102 + 600); // into buffer 1, past its cue: buffer 0 is being refilled
    uint8_t copy[MixBufferBytes];
    CopyPlayingBuffer(copy, MixBufferBytes);
    const std::vector<uint8_t> next = Play(1);
    EXPECT_EQ(PlayingBuffer.load(), 1);
    EXPECT_EQ(next[0], MixBuffers[1][600]);
    EXPECT_EQ(std::vector<uint8_t>(copy, copy + MixBufferBytes),
              std::vector<uint8_t>(MixBuffers[1], MixBuffers[1] + MixBufferBytes));
}

TEST(SoundWithoutDevice, TheGameRunsSilently) {
    mciUsePulledOutput(false);
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    SoundUnitInit();
    SoundStartup();
    EXPECT_FALSE(DeviceOpen.load());
    EXPECT_NE(LastMciError.load(), 0u);
    EXPECT_FALSE(StartPlayback());
    EXPECT_FALSE(PlaybackStarted.load());
    EXPECT_FALSE(PausePlayback());
    EXPECT_FALSE(ResumePlayback());
    EXPECT_FALSE(StopPlayback());
    SoundShutdown();
    EXPECT_EQ(SoundThreadId, 0u);
}

} // namespace
