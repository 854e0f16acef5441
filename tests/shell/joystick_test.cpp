// The joystick reader's calibration and counting, on the emulated game port.
#include "shell/joystick.h"

#include "platform/dos.h"
#include "platform/gameport.h"
#include "shell/coordination.h"

#include <gtest/gtest.h>

namespace {

// Feeds chosen axis counts into the emulated game port and checks what the joystick code makes of
// them. Stick holds the counts, TestStick hands them to the port, and ResetReader puts the shared
// reader state back to before calibration. From there the tests read the port bits directly, run
// single passes, or run the whole reader, then look at the atomics it leaves.
struct AxisReads {
    bool connected;
    int32_t x, y;
};
AxisReads Stick{false, 0, 0};

bool TestStick(int32_t* XReads, int32_t* YReads) {
    *XReads = Stick.x;
    *YReads = Stick.y;
    return Stick.connected;
}

void ResetReader(AxisReads Reads) {
    Stick = Reads;
    SetGamePortAxisSource(TestStick);
    // This length makes the next ReadJoystickPass a calibration; with one left by an earlier test
    // it would count deflections and leave the centres alone.
    PollCount.store(CalibrationPollCount);
    JoystickX.store(0);
    JoystickY.store(0);
    JoystickXCentre.store(0);
    JoystickYCentre.store(0);
    JoystickPresent.store(false);
}

TEST(GamePort, AxisBitsFallAfterTheirReadsAndButtonsReadReleased) {
    ResetReader({true, 3, 1});
    PortOut(GamePort, 0);
    // X is bit 0 and Y bit 1, each set for as many reads as its count. With 3 and 1, read 1 shows
    // both (0xF3), reads 2 and 3 only X (0xF1), and read 4 neither (0xF0).
    const uint8_t expected[] = {0xF3, 0xF1, 0xF1, 0xF0, 0xF0};
    for (const uint8_t bits : expected) {
        EXPECT_EQ(PortIn(GamePort), bits);
    }
    // A new write fires the one-shots again.
    PortOut(GamePort, 0);
    EXPECT_EQ(PortIn(GamePort), 0xF3);
    SetGamePortAxisSource(nullptr);
    PortOut(GamePort, 0);
    EXPECT_EQ(PortIn(GamePort), 0xF0);
}

TEST(ReadJoystickPass, CalibrationDecidesWhetherAJoystickIsThere) {
    const struct {
        const char* name;
        AxisReads reads;
        bool keepsReading;
        int32_t pollCount, xCentre, yCentre;
    } cases[] = {
        {"nothing connected", {false, 0, 0}, false, 0, 0, 0},
        {"2500 and 1200 make a pass of 5000", {true, 2500, 1200}, false, 5000, 2500, 1200},
        {"900 and 1100", {true, 900, 1100}, true, 2200, 900, 1100},
        {"bits that never fall", {true, 1 << 30, 1 << 30}, true, 10000, 5000, 5000},
        {"one axis silent", {true, 0, 700}, true, 1400, 0, 700},
    };
    // The expected pass length is twice the larger centre count: 900 and 1100 give 2200. A length
    // of 5000 means no joystick, yet 10000 is accepted, so this is not an upper limit.
    for (const auto& c : cases) {
        ResetReader(c.reads);
        EXPECT_EQ(ReadJoystickPass(), c.keepsReading) << c.name;
        EXPECT_EQ(PollCount.load(), c.pollCount) << c.name;
        EXPECT_EQ(JoystickXCentre.load(), c.xCentre) << c.name;
        EXPECT_EQ(JoystickYCentre.load(), c.yCentre) << c.name;
        EXPECT_EQ(JoystickPresent.load(), c.keepsReading) << c.name;
    }
}

TEST(ReadJoystickPass, LaterPassesCountUpToThePassLength) {
    ResetReader({true, 900, 1100});
    ASSERT_TRUE(ReadJoystickPass());
    // Set directly, because ResetReader would bring the calibration back. X would need 5000 reads
    // but stops at the pass length of 2200.
    Stick = {true, 5000, 0}; // X held at full deflection, Y pushed fully forward
    EXPECT_TRUE(ReadJoystickPass());
    EXPECT_EQ(JoystickX.load(), 2200);
    EXPECT_EQ(JoystickY.load(), 0);
    EXPECT_EQ(PollCount.load(), 2200);
    EXPECT_EQ(JoystickXCentre.load(), 900);

    ResetReader({true, 1 << 30, 1 << 30});
    ASSERT_TRUE(ReadJoystickPass());
    EXPECT_TRUE(ReadJoystickPass());
    EXPECT_EQ(JoystickX.load(), 10000);
    EXPECT_EQ(JoystickY.load(), 10000);
}

TEST(JoystickReader, EndsByItselfWithoutJoystick) {
    ResetReader({false, 0, 0});
    StopRequested.store(0);
    // Runs on the test's own thread with no stop requested, so only the failed calibration lets it
    // return.
    JoystickReader(0);
    EXPECT_FALSE(JoystickPresent.load());
    EXPECT_EQ(PollCount.load(), 0);
}

TEST(JoystickReader, FinishesItsPassAfterAStopRequest) {
    ResetReader({true, 900, 1100});
    StopRequested.store(1);
    TID reader = 0;
    ASSERT_EQ(DosCreateThread(&reader, JoystickReader, 0, CREATE_READY, 8192), NO_ERROR);
    ASSERT_EQ(DosWaitThread(&reader, DCWW_WAIT), NO_ERROR);
    // The first pass ran whatever the flag said, then the reader ended after its sleep.
    EXPECT_TRUE(JoystickPresent.load());
    EXPECT_EQ(PollCount.load(), 2200);
    StopRequested.store(0);
}

} // namespace
