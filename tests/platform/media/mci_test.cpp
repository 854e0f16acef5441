// The wave-audio device driven by a pulled output: the playlist engine, its cue points and the
// transport commands, without any audio hardware.
#include "platform/mci.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <thread>
#include <vector>

namespace {

constexpr ULONG MarkerMessage = 0x1000; // posted after each pull to find the end of its cues
// One byte a sample at 11025 Hz, so a buffer lasts about a tenth of a second.
constexpr int32_t BufferBytes = 1102;
// 150 / 3000 * 11025 is 551.25, rounded down to whole samples.
constexpr int32_t CueSample = 551; // 150 MMTIME units of 1/3000 s at 11025 Hz

struct CueSeen {
    int64_t Sample; // samples pulled when the cue was posted
    MPARAM Value;
};

// Globals because the window procedure is a plain function without access to the fixture. They
// outlive a test, so SetUp clears the cues and the count.
std::vector<CueSeen> Seen;
int64_t Pulled = 0;
bool MarkerSeen = false;

// Notes each cue with the sample count of that moment; the marker merely tells Pull that the queue
// has been worked through.
MRESULT RecordingProc(HWND, ULONG Message, MPARAM, MPARAM Mp2) {
    if (Message == MM_MCICUEPOINT) {
        Seen.push_back({Pulled, Mp2});
    } else if (Message == MarkerMessage) {
        MarkerSeen = true;
    }
    return 0;
}

// Opens the device on a looping playlist of two buffers, with an object window to receive the
// cues. Tests send commands through Send and advance time through Pull, so the sample count is the
// clock and nothing depends on real time.
class MciTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Anchor = WinInitialize(0);
        WinCreateMsgQueue(Anchor, 0);
        ASSERT_TRUE(WinRegisterClass(Anchor, "Cue Recorder", RecordingProc, 0, 0));
        Window = WinCreateWindow(HWND_OBJECT, "Cue Recorder", "", 0, 0, 0, 0, 0, HWND_OBJECT,
                                 HWND_BOTTOM, 0, nullptr, nullptr);
        ASSERT_NE(Window, 0u);
        // Buffer 0 holds 0 to 99 and buffer 1 holds 100 to 199, repeating, so a played byte shows
        // which buffer it came from.
        for (int32_t i = 0; i < BufferBytes; ++i) {
            Buffers[0][i] = static_cast<uint8_t>(i % 100);
            Buffers[1][i] = static_cast<uint8_t>(100 + i % 100);
        }
        const auto address = [](uint8_t* Buffer) { return reinterpret_cast<uintptr_t>(Buffer); };
        // Branch operands are entry numbers: entry 2 goes on to 3 and entry 5 back to 0, which
        // makes the loop. Each cue stands before its data, so it falls 150 time units into that
        // buffer.
        const PLAYLISTENTRY playlist[7] = {
            {CUEPOINT_OPERATION, 0, 150, 0},
            {DATA_OPERATION, address(Buffers[0]), 1102, 0},
            {BRANCH_OPERATION, 0, 3, 0},
            {CUEPOINT_OPERATION, 1, 150, 0},
            {DATA_OPERATION, address(Buffers[1]), 1102, 0},
            {BRANCH_OPERATION, 0, 0, 0},
            {0, 0, 0, 0},
        };
        // Kept in the fixture because the device goes on using the list after SetUp returns; one
        // test even changes entries after the open and expects the new ones to play.
        std::memcpy(Playlist, playlist, sizeof playlist);
        mciUsePulledOutput(true);
        Params.hwndCallback = Window;
        Params.pszDeviceType = MCI_DEVTYPE_WAVEFORM_AUDIO;
        Params.pszElementName = Playlist;
        ASSERT_EQ(Send(0, MCI_OPEN, MCI_WAIT | MCI_OPEN_PLAYLIST | MCI_OPEN_TYPE_ID), 0u);
        Device = Params.usDeviceID;
        Seen.clear();
        Pulled = 0;
    }

    // A second open is refused while the device is open, so the next test depends on this close.
    void TearDown() override { Send(Device, MCI_CLOSE, MCI_WAIT); }

    uint32_t Send(uint16_t DeviceId, uint16_t Message, uint32_t Flags) {
        return mciSendCommand(DeviceId, Message, Flags, &Params, 0);
    }

    // Pulls Count samples one at a time, taking the cue points posted after each sample.
    std::vector<uint8_t> Pull(int32_t Count) {
        std::vector<uint8_t> out(static_cast<size_t>(Count));
        for (int32_t i = 0; i < Count; ++i) {
            // One sample at a time, so that a cue can be pinned to the exact sample that caused
            // it.
            mciPullOutput(&out[static_cast<size_t>(i)], 1);
            // Counted before the messages are dispatched, so a cue's count includes the sample
            // just pulled.
            ++Pulled;
            MarkerSeen = false;
            // Posted after the pull, so it queues behind any cue from that sample. Without it,
            // WinGetMsg would wait for good whenever a sample brought no cue.
            WinPostMsg(Window, MarkerMessage, 0, 0);
            QMSG message;
            while (!MarkerSeen && WinGetMsg(Anchor, &message, 0, 0, 0)) {
                WinDispatchMsg(Anchor, &message);
            }
        }
        return out;
    }

    HAB Anchor = 0;
    HWND Window = 0;
    uint16_t Device = 0;
    MCI_OPEN_PARMS Params{};
    uint8_t Buffers[2][BufferBytes];
    PLAYLISTENTRY Playlist[7];
};

TEST_F(MciTest, PlaysBothBuffersInALoopWithOneCueEach) {
    EXPECT_EQ(Pull(10), std::vector<uint8_t>(10, 0x80)); // silence until played
    // The ten silent samples were counted too; cue positions are to be measured from the play
    // command.
    Pulled = 0;
    ASSERT_EQ(Send(Device, MCI_PLAY, 0), 0u);
    // Four buffers' worth is the loop twice round, which tests the branch back to entry 0 as well.
    const std::vector<uint8_t> out = Pull(4 * BufferBytes);
    for (int32_t i = 0; i < 4 * BufferBytes; ++i) {
        const int32_t buffer = (i / BufferBytes) % 2;
        ASSERT_EQ(out[static_cast<size_t>(i)], Buffers[buffer][i % BufferBytes]) << i;
    }
    ASSERT_EQ(Seen.size(), 4u);
    for (size_t k = 0; k < Seen.size(); ++k) {
        // The cues fall at 551, 1653, 2755 and 3857, with values 0, 1, 0, 1.
        EXPECT_EQ(Seen[k].Sample, static_cast<int64_t>(k) * BufferBytes + CueSample) << k;
        EXPECT_EQ(Seen[k].Value, k % 2) << k;
    }
}

TEST_F(MciTest, PauseKeepsThePlaceStopAndSeekGoBackToTheStart) {
    EXPECT_EQ(Send(Device, MCI_PAUSE, 0), MCIERR_INSTANCE_INACTIVE); // nothing playing yet
    EXPECT_EQ(Send(Device, MCI_RESUME, 0), MCIERR_INSTANCE_INACTIVE);
    ASSERT_EQ(Send(Device, MCI_PLAY, 0), 0u);
    // Past the cue at 551 but short of the buffer's end at 1102, so the pause comes in mid-buffer
    // with one cue seen.
    Pull(700);
    ASSERT_EQ(Seen.size(), 1u);
    ASSERT_EQ(Send(Device, MCI_PAUSE, 0), 0u);
    EXPECT_EQ(Pull(2000), std::vector<uint8_t>(2000, 0x80));
    EXPECT_EQ(Seen.size(), 1u);
    ASSERT_EQ(Send(Device, MCI_RESUME, 0), 0u);
    // The 2000 silent samples did not move the place: playing goes on with byte 700.
    EXPECT_EQ(Pull(1)[0], Buffers[0][700]);

    ASSERT_EQ(Send(Device, MCI_STOP, MCI_WAIT), 0u);
    EXPECT_EQ(Pull(5), std::vector<uint8_t>(5, 0x80));
    EXPECT_EQ(Send(Device, MCI_SEEK, 0), MCIERR_MISSING_PARAMETER);
    ASSERT_EQ(Send(Device, MCI_SEEK, MCI_TO_START), 0u);
    ASSERT_EQ(Send(Device, MCI_PLAY, 0), 0u);
    Seen.clear();
    Pulled = 0;
    // Just enough to pass sample 551 again, which shows that the cue's time also starts afresh.
    const std::vector<uint8_t> again = Pull(600);
    EXPECT_EQ(again[0], Buffers[0][0]);
    ASSERT_EQ(Seen.size(), 1u);
    EXPECT_EQ(Seen[0].Sample, CueSample);
    EXPECT_EQ(Seen[0].Value, 0u);
}

TEST_F(MciTest, CommandsCheckTheirDeviceAndArguments) {
    EXPECT_EQ(Send(Device + 1, MCI_PLAY, 0), MCIERR_INVALID_DEVICE_ID);
    EXPECT_EQ(Send(Device, 99, 0), MCIERR_UNRECOGNIZED_COMMAND);
    EXPECT_EQ(Send(0, MCI_OPEN, MCI_WAIT | MCI_OPEN_PLAYLIST | MCI_OPEN_TYPE_ID),
              MCIERR_DEVICE_LOCKED);

    struct FormatCase {
        uint32_t Rate;
        uint16_t Bits;
        uint32_t Result;
    };
    for (const FormatCase c :
         {FormatCase{11025, 8, MCIERR_SUCCESS}, FormatCase{22050, 8, MCIERR_OUTOFRANGE},
          FormatCase{11025, 16, MCIERR_OUTOFRANGE}}) {
        MCI_WAVE_SET_PARMS format{};
        format.ulSamplesPerSec = c.Rate;
        format.usBitsPerSample = c.Bits;
        EXPECT_EQ(mciSendCommand(Device, MCI_SET,
                                 MCI_WAIT | MCI_WAVE_SET_SAMPLESPERSEC | MCI_WAVE_SET_BITSPERSAMPLE,
                                 &format, 0),
                  c.Result)
            << c.Rate << " " << c.Bits;
    }

    ASSERT_EQ(Send(Device, MCI_CLOSE, MCI_WAIT), 0u);
    EXPECT_EQ(Send(Device, MCI_PLAY, 0), MCIERR_INVALID_DEVICE_ID);
    // A copy, so that the missing playlist does not spoil Params for the opens that follow.
    MCI_OPEN_PARMS noPlaylist = Params;
    noPlaylist.pszElementName = nullptr;
    EXPECT_EQ(mciSendCommand(0, MCI_OPEN, MCI_WAIT | MCI_OPEN_PLAYLIST | MCI_OPEN_TYPE_ID,
                             &noPlaylist, 0),
              MCIERR_MISSING_PARAMETER);
    EXPECT_EQ(Send(0, MCI_OPEN, MCI_WAIT | MCI_OPEN_PLAYLIST), MCIERR_MISSING_PARAMETER);
    // Opened again so that TearDown has a device to close.
    ASSERT_EQ(Send(0, MCI_OPEN, MCI_WAIT | MCI_OPEN_PLAYLIST | MCI_OPEN_TYPE_ID), 0u);
    Device = Params.usDeviceID;
}

TEST_F(MciTest, APlaylistWithoutSoundEndsInsteadOfSpinning) {
    // Entry 0 leads to the cue, and entry 2 back to entry 0: a loop without any data. Pulling a
    // sample must still return, with silence.
    Playlist[0] = {BRANCH_OPERATION, 0, 1, 0};
    Playlist[1] = {CUEPOINT_OPERATION, 7, 0, 0};
    Playlist[2] = {BRANCH_OPERATION, 0, 0, 0};
    ASSERT_EQ(Send(Device, MCI_PLAY, 0), 0u);
    EXPECT_EQ(Pull(3), std::vector<uint8_t>(3, 0x80));
    EXPECT_EQ(Send(Device, MCI_PAUSE, 0), MCIERR_INSTANCE_INACTIVE); // it has ended
}

// The machine's output behind the device, here SDL's dummy driver: its thread wakes for every
// buffer, sound or none, so it runs only while the device plays or is paused.
TEST(MciOutput, TheMachinesOutputRunsOnlyFromThePlayToTheStop) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // The fixture switches to pulled output for the whole process, so this test has to switch
    // back.
    mciUsePulledOutput(false);
    const auto threads = [] {
        // Linux keeps one directory per thread here, so counting them before and after shows
        // whether an audio thread is running.
        return std::distance(std::filesystem::directory_iterator("/proc/self/task"),
                             std::filesystem::directory_iterator());
    };
    // A sanitizer's runtime starts a helper thread of its own with the process's first thread.
    std::thread([] {}).join();
    const auto before = threads();
    uint8_t silence[BufferBytes] = {};
    // Loops on one buffer, so the sound does not end by itself and only the commands below can
    // stop the thread.
    const PLAYLISTENTRY playlist[3] = {
        {DATA_OPERATION, reinterpret_cast<uintptr_t>(silence), BufferBytes, 0},
        {BRANCH_OPERATION, 0, 0, 0},
        {0, 0, 0, 0}};
    MCI_OPEN_PARMS params{};
    params.pszDeviceType = MCI_DEVTYPE_WAVEFORM_AUDIO;
    params.pszElementName = playlist;
    ASSERT_EQ(
        mciSendCommand(0, MCI_OPEN, MCI_WAIT | MCI_OPEN_PLAYLIST | MCI_OPEN_TYPE_ID, &params, 0),
        0u);
    EXPECT_EQ(threads(), before) << "after the open";
    struct Step {
        uint16_t Message;
        uint32_t Flags;
        long AudioThreads;
    };
    // The steps build on one another: the pause keeps the thread, the stop ends it, and the seek
    // does not start one. The second play makes the close happen while sounding, and that has to
    // end the thread too.
    for (const Step step : {Step{MCI_PLAY, 0, 1}, Step{MCI_PAUSE, 0, 1}, Step{MCI_RESUME, 0, 1},
                            Step{MCI_STOP, MCI_WAIT, 0}, Step{MCI_SEEK, MCI_TO_START, 0},
                            Step{MCI_PLAY, 0, 1}, Step{MCI_CLOSE, MCI_WAIT, 0}}) {
        EXPECT_EQ(mciSendCommand(params.usDeviceID, step.Message, step.Flags, &params, 0), 0u)
            << step.Message;
        EXPECT_EQ(threads() - before, step.AudioThreads) << "after command " << step.Message;
    }
}

} // namespace
