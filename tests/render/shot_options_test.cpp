// kartloop-shot's command line: what it accepts, and every way it refuses.
#include "shot_options.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Feeds made-up argument lists to ParseShotOptions and checks the fields it fills in, or that it
// refuses with a message. Parse puts the program's name in front, as in a real argv, so the tests
// list only what follows it. Every parse starts from a fresh ShotOptions, so an option left off
// the line shows its default.
bool Parse(std::vector<const char*> Args, ShotOptions& Options, std::string& Error) {
    Args.insert(Args.begin(), "kartloop-shot");
    return ParseShotOptions(static_cast<int>(Args.size()), Args.data(), Options, Error);
}

TEST(ShotOptions, FullCommandLine) {
    ShotOptions o;
    std::string error;
    ASSERT_TRUE(Parse({"--data", "d", "--out", "x.png", "--ticks", "250", "--watch", "--autopilot",
                       "--camera", "4100,-20,300,359", "--pointer", "0,767", "--scale", "8",
                       "--sound-buffer"},
                      o, error))
        << error;
    EXPECT_EQ(o.DataFolder, "d");
    EXPECT_EQ(o.OutFile, "x.png");
    EXPECT_EQ(o.Ticks, 250);
    EXPECT_TRUE(o.Watch && o.Autopilot && o.SoundBuffer && o.HasCamera && o.HasPointer);
    EXPECT_EQ(o.CameraX, 4100);
    EXPECT_EQ(o.CameraY, -20);
    EXPECT_EQ(o.CameraZ, 300);
    EXPECT_EQ(o.CameraHeading, 359);
    EXPECT_EQ(o.PointerX, 0);
    EXPECT_EQ(o.PointerY, 767);
    // Scale 8 and heading 359 are the highest values taken: RefusesBadArguments has 9 and 360
    // turned down.
    EXPECT_EQ(o.Scale, 8);
}

TEST(ShotOptions, ReplayTakesTheTicksFromTheDemo) {
    ShotOptions o;
    std::string error;
    // --ticks may stand beside --replay, while --watch, --autopilot and --pointer may not, as the
    // refusals below show.
    ASSERT_TRUE(Parse({"--replay", "a.demo", "--ticks", "91", "--out", "x.png"}, o, error))
        << error;
    EXPECT_EQ(o.ReplayFile, "a.demo");
    EXPECT_EQ(o.Ticks, 91);
}

TEST(ShotOptions, MapAndRecordsDrawWhatTheGameWould) {
    ShotOptions o;
    std::string error;
    ASSERT_TRUE(Parse({"--out", "x.png", "--map", "--records", "rec"}, o, error)) << error;
    EXPECT_TRUE(o.Map);
    EXPECT_EQ(o.RecordsDir, "rec");
}

TEST(ShotOptions, Defaults) {
    ShotOptions o;
    std::string error;
    ASSERT_TRUE(Parse({"--out", "x.png"}, o, error));
    EXPECT_EQ(o.Ticks, 0);
    EXPECT_EQ(o.Scale, 2);
    EXPECT_EQ(o.PointerX, 512);
    EXPECT_EQ(o.PointerY, 384);
    // HasPointer stays false although PointerX and PointerY hold 512 and 384, so only the flag
    // tells a given pointer from the default one.
    EXPECT_FALSE(o.Watch || o.Autopilot || o.HasCamera || o.HasPointer || o.SoundBuffer || o.Map);
    EXPECT_TRUE(o.RecordsDir.empty());
}

TEST(ShotOptions, RefusesBadArguments) {
    // From the fourth row on, each line has a good --out, so the refusal must come from what
    // follows it. 99999999999 is more than 32 bits can hold.
    const std::vector<std::vector<const char*>> bad = {
        {},
        {"--ticks", "5"},
        {"--out"},
        {"--out", "x.png", "--scale", "0"},
        {"--out", "x.png", "--scale", "9"},
        {"--out", "x.png", "--scale", "2x"},
        {"--out", "x.png", "--ticks", "-1"},
        {"--out", "x.png", "--ticks", "99999999999"},
        {"--out", "x.png", "--camera", "1,2,3"},
        {"--out", "x.png", "--camera", "1,2,3,4,5"},
        {"--out", "x.png", "--camera", "1,2,3,360"},
        {"--out", "x.png", "--camera", "1,,3,4"},
        {"--out", "x.png", "--camera", "100001,0,0,0"},
        {"--out", "x.png", "--pointer", "5"},
        {"--out", "x.png", "--pointer", "5,6 "},
        {"--out", "x.png", "--fast"},
        {"--out", "x.png", "--replay"},
        {"--out", "x.png", "--replay", ""},
        {"--out", "x.png", "--replay", "a.demo", "--watch"},
        {"--out", "x.png", "--autopilot", "--replay", "a.demo"},
        {"--out", "x.png", "--replay", "a.demo", "--pointer", "5,6"},
        {"--out", "x.png", "--records"},
        {"--out", "x.png", "--records", ""},
    };
    for (const auto& args : bad) {
        ShotOptions o;
        // Fresh for each row, so a message left by an earlier one cannot pass for this one's.
        std::string error;
        // The empty row has no last argument, and back() on an empty vector is undefined.
        EXPECT_FALSE(Parse(args, o, error)) << (args.empty() ? "(none)" : args.back());
        EXPECT_FALSE(error.empty());
    }
}

} // namespace
