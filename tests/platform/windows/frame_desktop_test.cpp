// The frame's desktop services: fullscreen and back, the cursor over a fullscreen picture, the
// pointer's mapping in fullscreen, and the screenshot key's files.
#include "decoded_png.h"
#include "frame_fixture.h"

#include "platform/blitter/presenter.h"
#include "platform/dive.h"
#include "platform/windows/frame_desktop.h"
#include "platform/windows/screenshot.h"

#include "scratch_folder.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

namespace {

using FrameDesktop = FrameFixture;
namespace fs = std::filesystem;

// The comparison yields 0 or 1, so the sum is the number of WM_CHAR messages. One full key press
// counts as 2 when it reaches the client, once for the key going down and once for its release.
int CharMessages(const std::vector<SeenMessage>& Seen) {
    int count = 0;
    for (const SeenMessage& seen : Seen) {
        count += seen.Message == WM_CHAR;
    }
    return count;
}

// X and Y are inside the window, counted from its top-left corner as SDL does, not from the
// bottom-left like the SWP values. The event is only queued here; nothing reacts until the test
// runs the message loop, for example through Collect.
void PushMotion(int X, int Y, Uint32 WindowId) {
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.windowID = WindowId;
    event.motion.x = X;
    event.motion.y = Y;
    SDL_PushEvent(&event);
}

// Each key is pressed twice, once to enter fullscreen and once to leave it. The frame's position
// before the first press is the yardstick for both rounds, so a drift of even one pixel in either
// round fails the test.
TEST_F(FrameDesktop, F11AndAltEnterGoFullscreenAtTheScreenSizeAndBackToTheSamePlace) {
    ShowClient(400, 200);
    SWP before{};
    ASSERT_EQ(WinQueryWindowPos(Frame, &before), TRUE);
    for (const Uint16 modifier : {Uint16{KMOD_NONE}, Uint16{KMOD_LALT}}) {
        // The modifier picks the key: none gives F11, left Alt gives Enter. The pairs matter,
        // because Enter alone is not a fullscreen key, as the end of the test checks.
        const SDL_Keycode key = modifier == KMOD_NONE ? SDLK_F11 : SDLK_RETURN;
        PushPress(key, modifier, WindowId);
        const std::vector<SeenMessage> entering = Collect();
        SWP normal{};
        // In fullscreen the second argument receives the size the frame will go back to, not the
        // size it has now, so it is compared with the values taken before the key was pressed.
        ASSERT_EQ(WinQueryFrameFullscreen(Frame, &normal), TRUE) << "key " << key;
        EXPECT_EQ(normal.cx, before.cx);
        EXPECT_EQ(normal.cy, before.cy);
        SWP client{};
        WinQueryWindowPos(Client, &client);
        EXPECT_EQ(client.cx, SysValue(SV_CXSCREEN));
        // The menu strip stays visible in fullscreen, so the client gets the screen's height less
        // the strip, while it has the full width.
        EXPECT_EQ(client.cy, SysValue(SV_CYSCREEN) - SysValue(SV_CYMENU));
        EXPECT_EQ(CharMessages(entering), 0) << "the desktop's key reached the game";

        PushPress(key, modifier, WindowId);
        Collect();
        SWP after{};
        EXPECT_EQ(WinQueryFrameFullscreen(Frame, &after), FALSE);
        EXPECT_EQ(after.cx, before.cx);
        EXPECT_EQ(after.cy, before.cy);
        EXPECT_EQ(after.x, before.x);
        EXPECT_EQ(after.y, before.y);
    }
    // Enter without Alt stays the game's key.
    PushPress(SDLK_RETURN, KMOD_NONE, WindowId);
    // Two messages, the press and the release. The zero counts above would mean little if this
    // helper found no key messages at all, and this line shows that it does.
    EXPECT_EQ(CharMessages(Collect()), 2);
    EXPECT_EQ(WinQueryFrameFullscreen(Frame, nullptr), FALSE);
}

// The resize call must do two things here: end fullscreen and apply the new size. SWP_MOVE is not
// among the flags, so the position 100, 100 passed along is not a request to move.
TEST_F(FrameDesktop, ASnapInFullscreenLeavesItForTheSizeAskedFor) {
    ShowClient(400, 200);
    ASSERT_EQ(WinSetFrameFullscreen(Frame, TRUE), TRUE);
    Settle();
    WinSetWindowPos(Frame, HWND_TOP, 100, 100, FrameWidthFor(800), FrameHeightFor(400),
                    SWP_SIZE | SWP_SHOW | SWP_ACTIVATE);
    Settle();
    EXPECT_EQ(WinQueryFrameFullscreen(Frame, nullptr), FALSE);
    SWP client{};
    WinQueryWindowPos(Client, &client);
    EXPECT_EQ(client.cx, 800);
    EXPECT_EQ(client.cy, 400);
}

// The client is a real window and 0 is no window at all; both must be refused with FALSE, and the
// query must likewise not report the client as fullscreen.
TEST_F(FrameDesktop, OnlyTheFrameGoesFullscreen) {
    EXPECT_EQ(WinSetFrameFullscreen(Client, TRUE), FALSE);
    EXPECT_EQ(WinSetFrameFullscreen(0, TRUE), FALSE);
    EXPECT_EQ(WinQueryFrameFullscreen(Client, nullptr), FALSE);
}

// One picture blitted through a blitter of its own, as the render thread blits each frame.
void BlitAPicture() {
    // The ASSERT macros return from the function they stand in, which is why this helper returns
    // void. They end only the helper, so a caller carries on after a failure here and the test is
    // still marked as failed.
    HDIVE dive = 0;
    ULONG buffer = 0;
    ASSERT_EQ(DiveOpen(&dive, FALSE, nullptr), DIVE_SUCCESS);
    // The buffer holds 40 by 20 pixels at one byte each, so a line is 40 bytes long. The sizes in
    // the setup below have to agree with these.
    ASSERT_EQ(DiveAllocImageBuffer(dive, &buffer, FOURCC_LUT8, 40, 20, 40, nullptr), DIVE_SUCCESS);
    RECTL visible{0, 0, 40, 20};
    SETUP_BLITTER setup{};
    setup.ulStructLen = 68;
    setup.fccSrcColorFormat = FOURCC_LUT8;
    setup.ulSrcWidth = 40;
    setup.ulSrcHeight = 20;
    setup.fccDstColorFormat = FOURCC_SCRN;
    setup.ulDstWidth = 40;
    setup.ulDstHeight = 20;
    setup.ulNumDstRects = 1;
    // The rectangle covers the whole 40 by 20 target. It is a local variable passed by pointer, so
    // it has to stay alive until DiveSetupBlitter has been called.
    setup.pVisDstRects = &visible;
    ASSERT_EQ(DiveSetupBlitter(dive, &setup), DIVE_SUCCESS);
    ASSERT_EQ(DiveBlitImage(dive, buffer, DIVE_BUFFER_SCREEN), DIVE_SUCCESS);
    DiveFreeImageBuffer(dive, buffer);
    DiveClose(dive);
}

// The cursor depends on three things at once: fullscreen, a picture blitted lately, and the
// pointer lying below the menu strip. The cases change the first and the last; the wait at the end
// changes the second.
TEST_F(FrameDesktop, TheCursorHidesOverTheFullscreenPictureOnlyWhileTheRaceRuns) {
    ShowClient(400, 200);
    const int strip = static_cast<int>(SysValue(SV_CYMENU));
    struct Case {
        bool Fullscreen;
        int Y;
        int Shown;
    };
    // The boundary is tested from both sides: row strip - 1 is the last one of the menu and shows
    // the cursor, row strip is the first one of the picture and hides it. The last case checks
    // that leaving fullscreen brings the cursor back.
    const Case racing[] = {
        {false, strip + 50, SDL_ENABLE}, {true, strip + 50, SDL_DISABLE},
        {true, strip - 1, SDL_ENABLE}, // over the menu strip
        {true, strip, SDL_DISABLE},      {false, strip, SDL_ENABLE},
    };
    for (const Case& c : racing) {
        WinSetFrameFullscreen(Frame, c.Fullscreen ? TRUE : FALSE);
        // The blit comes before the motion, so that the race counts as running by the time Collect
        // handles the pointer's new position.
        BlitAPicture();
        PushMotion(100, c.Y, WindowId);
        Collect();
        EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), c.Shown)
            << "fullscreen " << c.Fullscreen << ", y " << c.Y;
    }
    // Paused: no picture for more than a second, and the cursor shows where the pointer is.
    WinSetFrameFullscreen(Frame, TRUE);
    // 1100 ms is just over the one second after which the race counts as paused. No blit may come
    // between this wait and the check, or the cursor would stay hidden.
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    PushMotion(100, strip + 50, WindowId);
    Collect();
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
}

// The position is taken relative to the window, scaled to the screen's size and flipped. On the
// doubled display, x is (2048 - 1024) * 1024 / 2048 = 512; y is 768 * 768 / 1536 = 384 from the
// top, which becomes 767 - 384 = 383 from the bottom.
TEST(FullscreenPointer, TheWindowIsTheScreen) {
    struct Case {
        SDL_Point Global;
        SDL_Rect Window;
        LONG ScreenWidth;
        LONG ScreenHeight;
        POINTL Expected;
    };
    const Case cases[] = {
        // The window covers the screen: the position as it is, origin turned to bottom-left.
        {{0, 0}, {0, 0, 1024, 768}, 1024, 768, {0, 767}},
        {{1023, 767}, {0, 0, 1024, 768}, 1024, 768, {1023, 0}},
        {{512, 384}, {0, 0, 1024, 768}, 1024, 768, {512, 383}},
        // On a second display to the right, twice the size: its centre is the screen's centre.
        {{1024 + 1024, 768}, {1024, 0, 2048, 1536}, 1024, 768, {512, 383}},
        {{1024, 0}, {1024, 0, 2048, 1536}, 1024, 768, {0, 767}},
        // Outside the window (another display): held at the window's edge.
        {{-50, 2000}, {0, 0, 1024, 768}, 1024, 768, {0, 0}},
    };
    for (const Case& c : cases) {
        const POINTL point = WindowPointOnScreen(c.Global, c.Window, c.ScreenWidth, c.ScreenHeight);
        EXPECT_EQ(point.x, c.Expected.x) << c.Global.x << "," << c.Global.y;
        EXPECT_EQ(point.y, c.Expected.y) << c.Global.x << "," << c.Global.y;
    }
}

// ---- Screenshots ----

std::string ContentOf(const fs::path& Path) {
    std::ifstream in(Path, std::ios::binary);
    // The empty braces make the end-of-stream iterator, so the whole file is read byte by byte. A
    // file that cannot be opened gives an empty string.
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// SetUp stages a known picture and keeps the expected colours in Picture, so that each test can
// compare a saved file pixel by pixel without a real blit.
class Screenshot : public FrameFixture {
  protected:
    void SetUp() override {
        FrameFixture::SetUp();
        // A picture of 256 colours in no simple order, staged as a blit would stage it.
        uint32_t colours[256];
        for (uint32_t i = 0; i < 256; ++i) {
            // Multiplying by an odd number and keeping the low 24 bits gives 256 different
            // colours: 0 stays 0 and 1 becomes 0x3779B1. A mixed-up palette entry therefore shows
            // as a wrong pixel.
            colours[i] = (i * 2654435761u) & 0xFFFFFF;
        }
        std::vector<uint8_t> indices(400 * 200);
        Picture.resize(indices.size());
        for (size_t i = 0; i < indices.size(); ++i) {
            // The row adds 13 per line on top of 7 per pixel, so neighbouring rows differ. Pixel
            // 400, the first of row 1, gets (2800 + 13) % 256 = 253. A picture shifted or read
            // with a wrong line length will not match.
            indices[i] = static_cast<uint8_t>((i * 7 + i / 400 * 13) % 256);
            Picture[i] = colours[indices[i]];
        }
        PresentGeometry geometry{};
        StageFrame(0, indices.data(), 400, 200, 400, colours, geometry);
    }

    // The key's two halves: the copy of the picture shown, then the file.
    static std::string SaveScreenshot(const std::string& Where, std::time_t Now,
                                      std::string& Reason) {
        std::vector<uint32_t> pixels;
        int width = 0;
        int height = 0;
        // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a
        // value.
        EXPECT_TRUE(CopyStagedPicture(pixels, width, height));
        // The leading :: is needed: inside the class the plain name finds this helper and hides
        // the function under test.
        return ::SaveScreenshot(Where, Now, pixels, width, height, Reason);
    }

    // Scratch has to be declared before Folder, because members are initialised in the order of
    // their declaration and Folder takes its path from Scratch.
    const ScratchFolder Scratch{"kartloop-shots"};
    const fs::path Folder = Scratch.Path();
    std::vector<uint32_t> Picture;
};

TEST_F(Screenshot, ThePictureIsSavedWithItsExactColoursUnderItsTime) {
    std::tm when{};
    when.tm_year = 2026 - 1900;
    // Months count from 0, so 11 is December, and years count from 1900. With tm_isdst at -1,
    // mktime works out daylight saving itself, so the local time in the file name stays 07:05:09
    // in any time zone.
    when.tm_mon = 11;
    when.tm_mday = 22;
    when.tm_hour = 7;
    when.tm_min = 5;
    when.tm_sec = 9;
    when.tm_isdst = -1;
    std::string reason;
    const std::string path =
        SaveScreenshot((Folder / "a" / "b").string(), std::mktime(&when), reason);
    ASSERT_FALSE(path.empty()) << reason;
    EXPECT_EQ(path, (Folder / "a" / "b" / "kartloop-20261222-070509.png").string());
    const DecodedPng png = ReadPng(path);
    EXPECT_EQ(png.Width, 400);
    EXPECT_EQ(png.Height, 200);
    EXPECT_TRUE(png.Pixels == Picture) << "the colours changed on the way";
    EXPECT_EQ(std::distance(fs::directory_iterator(Folder / "a" / "b"), fs::directory_iterator()),
              1)
        << "a temporary file was left behind";
}

TEST_F(Screenshot, ANameThatIsTakenIsNeverOverwrittenNorFollowed) {
    const std::time_t now = std::time(nullptr);
    std::string reason;
    const std::string first = SaveScreenshot(Folder.string(), now, reason);
    ASSERT_FALSE(first.empty()) << reason;
    // Cuts the four characters of ".png" to get the part the numbered names share. The later save
    // uses the same time, so it starts from the same stem and has to step past each name already
    // taken.
    const std::string stem = first.substr(0, first.size() - 4);
    // Someone else's file at the second name, and a link at the third pointing at a file.
    std::ofstream(stem + "-2.png") << "keep";
    std::ofstream(Folder / "target") << "target";
    fs::create_symlink(Folder / "target", stem + "-3.png");
    const std::string fourth = SaveScreenshot(Folder.string(), now, reason);
    EXPECT_EQ(fourth, stem + "-4.png") << reason;
    EXPECT_EQ(ContentOf(stem + "-2.png"), "keep");
    // Writing through the link would have replaced this text, although the link itself would have
    // looked untouched.
    EXPECT_EQ(ContentOf(Folder / "target"), "target");
    EXPECT_EQ(ReadPng(first).Pixels, Picture);
    EXPECT_EQ(ReadPng(fourth).Pixels, Picture);
}

TEST_F(Screenshot, F12AndPrintSaveInThePicturesFolderAndSayWhereInTheTitle) {
    const fs::path config = Folder / "config";
    fs::create_directories(config);
    std::ofstream(config / "user-dirs.dirs")
        << "XDG_PICTURES_DIR=\"" << (Folder / "pictures").string() << "\"\n";
    // Points the lookup of the pictures folder at the test's own user-dirs.dirs, so the key writes
    // into the scratch folder and not into the user's real one. It must be set before the keys are
    // handled.
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    ShowClient(400, 200);
    for (const SDL_Keycode key : {SDLK_F12, SDLK_PRINTSCREEN}) {
        PushPress(key, KMOD_NONE, WindowId);
        EXPECT_EQ(CharMessages(Collect()), 0) << "the screenshot key reached the game";
    }
    std::vector<fs::path> saved;
    for (const auto& entry : fs::directory_iterator(Folder / "pictures" / "kartloop")) {
        saved.push_back(entry.path());
    }
    // Both keys may fall within the same second. The count must still be two, since a second save
    // with the same time gets a numbered name instead of replacing the first.
    ASSERT_EQ(saved.size(), 2u);
    const std::string title = SDL_GetWindowTitle(FrameSdlWindow(Frame));
    const std::string prefix = "Screenshot saved: ";
    ASSERT_EQ(title.substr(0, prefix.size()), prefix);
    // Directory entries come in no set order, so the path in the title is looked for among both
    // files instead of being compared with a particular one.
    EXPECT_NE(std::find(saved.begin(), saved.end(), fs::path(title.substr(prefix.size()))),
              saved.end())
        << title;
    for (const fs::path& path : saved) {
        EXPECT_EQ(ReadPng(path).Pixels, Picture) << path;
    }
}

TEST_F(Screenshot, AFolderThatCannotBeMadeIsSaidAndNothingIsWritten) {
    // A plain file stands where a parent folder would be needed, so "file/shots" cannot be
    // created. The failure comes back as an empty path, with the cause in reason.
    std::ofstream(Folder / "file") << "x";
    std::string reason;
    EXPECT_EQ(SaveScreenshot((Folder / "file" / "shots").string(), std::time(nullptr), reason), "");
    EXPECT_FALSE(reason.empty());
    EXPECT_EQ(SaveScreenshot("", std::time(nullptr), reason), "");
    EXPECT_FALSE(reason.empty());
}

} // namespace
