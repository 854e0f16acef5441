// The blitter: image buffers, blits read back from the presented window in both palette modes,
// nearest-neighbour scaling, clipping to the visible rectangles, and bad use.
#include "frame_fixture.h"
#include "platform/dive.h"

#include <thread>

namespace {

// The source picture is 400 by 200 with no padding between lines, so a client of 400 x 200 shows
// it one to one and one of 800 x 400 shows it two to one.
constexpr ULONG Width = 400;
constexpr ULONG Height = 200;

// The index changes every 7 columns and every 5 rows, wrapping at 256, so a picture shifted by one
// pixel goes wrong at the block edges. At (10, 10) it is 1 + 2 * 11 = 23.
uint8_t TestIndex(int x, int y) {
    return static_cast<uint8_t>((x / 7 + (y / 5) * 11) % 256);
}

// Packs 0x00RRGGBB. Green alone tells all 256 indices apart, and it is zero just at 255, where red
// is 253, so no picture pixel is black and black in a test means unpainted. Index 23 gives
// 0x45E8A1.
uint32_t TestColour(int index) {
    return static_cast<uint32_t>(((index * 3) & 0xFF) << 16 | ((255 - index) & 0xFF) << 8 |
                                 ((index * 7) & 0xFF));
}

// Gives each test an open instance, one picture buffer and a source palette on top of the frame
// window. A typical test calls ShowClient, then SetUpBlitter for that client size, then
// BlitTestImage, and compares the window's surface with colours worked out from TestIndex and
// TestColour.
class Blitter : public FrameFixture {
  protected:
    void SetUp() override {
        FrameFixture::SetUp();
        ASSERT_EQ(DiveOpen(&Dive, FALSE, nullptr), DIVE_SUCCESS);
        ASSERT_EQ(DiveAllocImageBuffer(Dive, &Buffer, FOURCC_LUT8, Width, Height, Width, nullptr),
                  DIVE_SUCCESS);
        // Four bytes an entry, lowest colour byte first: blue, green, red, then a fourth byte set
        // to 1. Index 23 is stored as A1 E8 45 01.
        uint8_t entries[256 * 4];
        for (int i = 0; i < 256; ++i) {
            const uint32_t colour = TestColour(i);
            entries[4 * i] = static_cast<uint8_t>(colour);
            entries[4 * i + 1] = static_cast<uint8_t>(colour >> 8);
            entries[4 * i + 2] = static_cast<uint8_t>(colour >> 16);
            entries[4 * i + 3] = 1;
        }
        ASSERT_EQ(DiveSetSourcePalette(Dive, 0, 256, entries), DIVE_SUCCESS);
    }
    // The buffer goes before the instance that owns it, and the window last. It works on whatever
    // the members hold by then, so a test that reopens the instance has to store the new handles
    // in them.
    void TearDown() override {
        DiveFreeImageBuffer(Dive, Buffer);
        DiveClose(Dive);
        FrameFixture::TearDown();
    }

    void DrawTestImage() {
        uint8_t* image = nullptr;
        ULONG lineBytes = 0;
        ULONG lines = 0;
        ASSERT_EQ(DiveBeginImageBufferAccess(Dive, Buffer, &image, &lineBytes, &lines),
                  DIVE_SUCCESS);
        // The writes below step by Width from line to line, which is right only if the buffer's
        // lines are exactly that long. A failed assertion leaves this helper but not the test that
        // called it.
        ASSERT_EQ(lineBytes, Width);
        ASSERT_EQ(lines, Height);
        for (int y = 0; y < static_cast<int>(Height); ++y) {
            for (int x = 0; x < static_cast<int>(Width); ++x) {
                image[y * static_cast<int>(Width) + x] = TestIndex(x, y);
            }
        }
        ASSERT_EQ(DiveEndImageBufferAccess(Dive, Buffer), DIVE_SUCCESS);
    }

    // The test image blitted, and the window left to present it before the test reads it back.
    void BlitTestImage() {
        DrawTestImage();
        // The result is not checked here; a refused blit shows up as wrong pixels in the
        // comparison that follows.
        DiveBlitImage(Dive, Buffer, DIVE_BUFFER_SCREEN);
        Collect();
    }

    // What the client's WM_VRNENABLED does: the client's size, place and visible rectangles.
    ULONG SetUpBlitter(FOURCC Destination, int RectCount = -1, const RECTL* Rects = nullptr) {
        SWP client{};
        WinQueryWindowPos(Client, &client);
        POINTL corner{client.x, client.y};
        // The client's position is relative to its frame, while the set-up is given a desktop
        // position, so the corner is mapped from one to the other.
        WinMapWindowPoints(Frame, HWND_DESKTOP, &corner, 1);
        RECTL visible[50];
        const HPS space = WinGetPS(Client);
        // Created with no rectangles and filled by the visible-region query. It is destroyed once
        // its rectangles have been copied out into the local array.
        const HRGN region = GpiCreateRegion(space, 0, nullptr);
        WinQueryVisibleRegion(Client, region);
        // The second number limits the query to the 50 rectangles the array has room for; the
        // count really stored comes back in crcReturned.
        RGNRECT control{0, 50, 0, RECTDIR_LFRT_TOPBOT};
        GpiQueryRegionRects(space, region, nullptr, &control, visible);
        GpiDestroyRegion(space, region);
        WinReleasePS(space);
        // The leading 68 is the structure's length. A negative RectCount selects the count queried
        // above, and null Rects the queried rectangles, so a test with rectangles of its own
        // passes both.
        SETUP_BLITTER setup{68,
                            0,
                            FOURCC_LUT8,
                            Width,
                            Height,
                            0,
                            0,
                            0,
                            Destination,
                            static_cast<ULONG>(client.cx),
                            static_cast<ULONG>(client.cy),
                            0,
                            0,
                            corner.x,
                            corner.y,
                            RectCount < 0 ? control.crcReturned : static_cast<ULONG>(RectCount),
                            Rects != nullptr ? const_cast<RECTL*>(Rects) : visible};
        return DiveSetupBlitter(Dive, &setup);
    }

    // The client's pixel at (X, Y), origin top-left, as presented.
    uint32_t Presented(int X, int Y) {
        SDL_Surface* surface = SDL_GetWindowSurface(FrameSdlWindow(Frame));
        // The pixel is read below as one 32-bit value, which needs four bytes a pixel. An ASSERT
        // is not possible here because the method returns a value.
        EXPECT_EQ(surface->format->BytesPerPixel, 4);
        // The surface starts with the menu strip, so client row 0 lies SV_CYMENU rows down. A
        // negative Y reaches into the strip.
        const auto* row = static_cast<const uint8_t*>(surface->pixels) +
                          (Y + SysValue(SV_CYMENU)) * surface->pitch;
        const Uint32 pixel = reinterpret_cast<const Uint32*>(row)[X];
        Uint8 r = 0;
        Uint8 g = 0;
        Uint8 b = 0;
        // Unpacks by the surface's own format, so that the result is 0x00RRGGBB like TestColour
        // whatever the channel order in the window.
        SDL_GetRGB(pixel, surface->format, &r, &g, &b);
        return static_cast<uint32_t>(r << 16 | g << 8 | b);
    }

    // Writes Colour into the window's surface at the client's (X, Y); a negative Y is a row of
    // the menu strip above it. Nothing of ours paints there but the presenter and the menu.
    void Mark(int X, int Y, uint32_t Colour) {
        SDL_Surface* surface = SDL_GetWindowSurface(FrameSdlWindow(Frame));
        auto* row =
            static_cast<uint8_t*>(surface->pixels) + (Y + SysValue(SV_CYMENU)) * surface->pitch;
        reinterpret_cast<Uint32*>(row)[X] =
            SDL_MapRGB(surface->format, static_cast<Uint8>(Colour >> 16),
                       static_cast<Uint8>(Colour >> 8), static_cast<Uint8>(Colour));
    }

    // Counts the client pixels that differ from Expected(x, y); reports the first.
    template <typename F> int Mismatches(int ClientWidth, int ClientHeight, F Expected) {
        int wrong = 0;
        for (int y = 0; y < ClientHeight; ++y) {
            for (int x = 0; x < ClientWidth; ++x) {
                // The counter goes up only for a differing pixel, since && stops before it
                // otherwise, and the old value is zero just once. The first difference is
                // therefore reported and the rest are counted silently.
                if (Presented(x, y) != Expected(x, y) && wrong++ == 0) {
                    ADD_FAILURE() << "first wrong pixel at " << x << "," << y << ": " << std::hex
                                  << Presented(x, y) << " instead of " << Expected(x, y);
                }
            }
        }
        return wrong;
    }

    // The handles current at the moment; TearDown releases these.
    HDIVE Dive = 0;
    ULONG Buffer = 0;
};

TEST_F(Blitter, TranslatedBlitFromAnotherThreadShowsTheSourcePaletteAtOneToOne) {
    ShowClient(400, 200);
    ASSERT_EQ(SetUpBlitter(FOURCC_SCRN), DIVE_SUCCESS);
    // The render thread only draws and blits. The window gets its turn in Collect on the test's
    // own thread.
    std::thread render([this] {
        DrawTestImage();
        EXPECT_EQ(DiveBlitImage(Dive, Buffer, DIVE_BUFFER_SCREEN), DIVE_SUCCESS);
    });
    // Joined before Collect, so that the blit has been made by the time the window is to present
    // it.
    render.join();
    Collect();
    EXPECT_EQ(Mismatches(400, 200, [](int x, int y) { return TestColour(TestIndex(x, y)); }), 0);
}

TEST_F(Blitter, TwoToOneRepeatsEverySourcePixelTwiceEachWay) {
    ShowClient(800, 400);
    ASSERT_EQ(SetUpBlitter(FOURCC_SCRN), DIVE_SUCCESS);
    BlitTestImage();
    // Halving the coordinates states the rule: window columns 20 and 21 both show source column
    // 10, and rows do the same.
    EXPECT_EQ(
        Mismatches(800, 400, [](int x, int y) { return TestColour(TestIndex(x / 2, y / 2)); }), 0);
}

// The picture at the largest whole-number scale that fits, shape kept, centred and black
// around; shrunk with its shape kept when even 1:1 does not fit; stretched over the whole
// client when asked.
TEST_F(Blitter, ThePictureKeepsEvenPixelsUnlessStretched) {
    // For whole numbers the scale is the smaller of width / 400 and height / 200, rounded down. A
    // client of 1299 x 700 gives 3 both ways, so 1200 x 600, with 99 / 2 = 49 columns to the left
    // and 50 rows above. At 300 x 200 not even 1 fits, so the picture shrinks to 300 x 150.
    const struct {
        LONG ClientWidth, ClientHeight;
        PresentScaling Scaling;
        int Left, Top, PictureWidth, PictureHeight;
    } cases[] = {
        {1000, 450, PresentScaling::Stretch, 0, 0, 1000, 450},
        // The same window: the black around replaces what the stretched picture left there.
        {1000, 450, PresentScaling::WholeNumber, 100, 25, 800, 400},
        {1299, 700, PresentScaling::WholeNumber, 49, 50, 1200, 600},
        {400, 260, PresentScaling::WholeNumber, 0, 30, 400, 200},
        {300, 200, PresentScaling::WholeNumber, 0, 25, 300, 150},
        {800, 400, PresentScaling::Stretch, 0, 0, 800, 400},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.ClientWidth << " x " << c.ClientHeight);
        SetPresentScaling(c.Scaling);
        ShowClient(c.ClientWidth, c.ClientHeight);
        ASSERT_EQ(SetUpBlitter(FOURCC_SCRN), DIVE_SUCCESS);
        BlitTestImage();
        const auto expected = [&c](int x, int y) {
            const int px = x - c.Left;
            const int py = y - c.Top;
            if (px < 0 || py < 0 || px >= c.PictureWidth || py >= c.PictureHeight) {
                // Unsigned like TestColour's result, because a lambda without a stated return type
                // needs the same type from both returns.
                return 0u;
            }
            // Nearest neighbour, rounded down. At a width of 1200, column 5 shows source column 5
            // * 400 / 1200 = 1; at 300, columns 2 and 3 show source columns 2 and 4, and 3 is
            // skipped.
            return TestColour(TestIndex(px * 400 / c.PictureWidth, py * 200 / c.PictureHeight));
        };
        EXPECT_EQ(Mismatches(c.ClientWidth, c.ClientHeight, expected), 0);
    }
    // The scaling is not part of the fixture and outlasts this test, so it is put back for the
    // tests that follow.
    SetPresentScaling(PresentScaling::WholeNumber);
}

// A visible rectangle with odd edges cuts source pixels in half at both ends of its rows.
TEST_F(Blitter, TwoToOneClippedAtOddColumnsKeepsEachPixelInPlace) {
    ShowClient(800, 400);
    // The fields run left, bottom, right, top, counted from the bottom. As 101 + 299 is the
    // client's height of 400, the band covers rows 101 to 298 counted from the top as well.
    const RECTL band{301, 101, 799, 299};
    ASSERT_EQ(SetUpBlitter(FOURCC_SCRN, 1, &band), DIVE_SUCCESS);
    BlitTestImage();
    EXPECT_EQ(Mismatches(800, 400,
                         [](int x, int y) {
                             // Column 301 is the second half of source column 150, and column 798
                             // the first half of 399. Starting a fresh pair at the band's edge
                             // would shift the whole row by one.
                             const bool inside = x >= 301 && x < 799 && y >= 101 && y < 299;
                             return inside ? TestColour(TestIndex(x / 2, y / 2)) : 0u;
                         }),
              0);
}

// With FOURCC_LUT8 as the destination the buffer's bytes count as display indices, so the expected
// colours come from the display's real table and not from the palette set in SetUp.
TEST_F(Blitter, RawIndicesShowTheDisplayColoursWithTheRealisedPaletteInFront) {
    ShowClient(400, 200);
    ULONG table[200];
    for (ULONG i = 0; i < 200; ++i) {
        // Red is the index, green 0x40 and blue 200 minus the index. Entry 10 should read back as
        // 0x0A40BE.
        table[i] = 0x01000000 | (i << 16) | (0x40 << 8) | (200 - i); // flags byte ignored
    }
    const HPS space = GpiCreatePS(Session.Anchor, WinOpenWindowDC(Client), nullptr, PU_PELS);
    // Read before the palette below is realised, since these are the colours to put back at the
    // end.
    LONG before[256] = {};
    ASSERT_EQ(GpiQueryRealColors(space, 0, 0, 256, before), 256);
    const HPAL palette =
        GpiCreatePalette(Session.Anchor, LCOL_PURECOLOR, LCOLF_CONSECRGB, 200, table);
    ASSERT_NE(palette, 0u);
    EXPECT_EQ(GpiSelectPalette(space, palette), 0u);
    ULONG changed = 0;
    WinRealizePalette(Client, space, &changed);
    EXPECT_GT(changed, 0u);
    LONG real[256] = {};
    ASSERT_EQ(GpiQueryRealColors(space, 0, 0, 256, real), 256);
    EXPECT_EQ(real[10], static_cast<LONG>((10u << 16) | (0x40 << 8) | 190));
    EXPECT_NE(real[250] & 0xFFFFFF, 0) << "the display keeps its own colours above 199";

    ASSERT_EQ(SetUpBlitter(FOURCC_LUT8), DIVE_SUCCESS);
    BlitTestImage();
    // The test image uses indices on both sides of 200, so this checks the realised entries and
    // the display's own colours together.
    EXPECT_EQ(
        Mismatches(400, 200,
                   [&real](int x, int y) { return static_cast<uint32_t>(real[TestIndex(x, y)]); }),
        0);
    // Taken out of the presentation space first, so that the palette is no longer in use when it
    // is deleted.
    GpiSelectPalette(space, 0);
    EXPECT_EQ(GpiDeletePalette(palette), TRUE);

    // The display's colours are the process's: they are given back as they were, so that the
    // next test (or this one again) starts from the display's own.
    ULONG own[256];
    for (int i = 0; i < 256; ++i) {
        own[i] = static_cast<ULONG>(before[i]);
    }
    const HPAL restored =
        GpiCreatePalette(Session.Anchor, LCOL_PURECOLOR, LCOLF_CONSECRGB, 256, own);
    GpiSelectPalette(space, restored);
    // Selecting alone is not enough; realising is what puts the saved colours back into the
    // display's table.
    WinRealizePalette(Client, space, &changed);
    GpiSelectPalette(space, 0);
    GpiDeletePalette(restored);
    EXPECT_EQ(GpiDestroyPS(space), TRUE);
}

TEST_F(Blitter, OnlyTheVisibleRectanglesArePaintedAndNoSetUpMeansNoBlit) {
    ShowClient(400, 200);
    const RECTL leftHalf{0, 0, 200, 200};
    ASSERT_EQ(SetUpBlitter(FOURCC_SCRN, 1, &leftHalf), DIVE_SUCCESS);
    BlitTestImage();
    EXPECT_EQ(Mismatches(400, 200,
                         [](int x, int y) { return x < 200 ? TestColour(TestIndex(x, y)) : 0u; }),
              0);

    // A null set-up withdraws the current one, after which a blit has to be refused.
    ASSERT_EQ(DiveSetupBlitter(Dive, nullptr), DIVE_SUCCESS);
    uint8_t* image = nullptr;
    DiveBeginImageBufferAccess(Dive, Buffer, &image, nullptr, nullptr);
    // Index 0 is pure green, while (10, 10) was drawn with index 23. If the refused blit reached
    // the window after all, the check below would see the change.
    std::fill(image, image + Width * Height, 0);
    DiveEndImageBufferAccess(Dive, Buffer);
    EXPECT_EQ(DiveBlitImage(Dive, Buffer, DIVE_BUFFER_SCREEN), DIVE_ERR_BLITTER_NOT_SETUP);
    Collect();
    EXPECT_EQ(Presented(10, 10), TestColour(TestIndex(10, 10))) << "the last picture stays";
    // Outside the left half, so still black from before the set-up was withdrawn.
    EXPECT_EQ(Presented(300, 10), 0u);
}

TEST_F(Blitter, ANewSetUpShowsTheLastPictureAgainAtTheNewSize) {
    ShowClient(400, 200);
    ASSERT_EQ(SetUpBlitter(FOURCC_SCRN), DIVE_SUCCESS);
    BlitTestImage();
    // Paused: no more blits, but the window is made larger.
    WinSetWindowPos(Frame, HWND_TOP, 0, 0, FrameWidthFor(800), FrameHeightFor(400), SWP_SIZE);
    Settle();
    // No blit follows this set-up; the set-up itself has to bring the last picture back, scaled
    // for the new client.
    ASSERT_EQ(SetUpBlitter(FOURCC_SCRN), DIVE_SUCCESS);
    Collect();
    EXPECT_EQ(
        Mismatches(800, 400, [](int x, int y) { return TestColour(TestIndex(x / 2, y / 2)); }), 0);
}

// A present paints the picture alone: the black around it is painted again only on a new
// layout, the menu strip only when the menu or the window's surface is new.
TEST_F(Blitter, APresentPaintsThePictureAloneUntilSomethingElseChanges) {
    constexpr uint32_t MarkColour = 0x12AB34;
    // The client is 800 x 450, so the picture starts at row 25. Valid for picture rows only.
    const auto picture = [](int x, int y) { return TestColour(TestIndex(x / 2, (y - 25) / 2)); };
    ShowClient(800, 450); // 2:1 with 25 black rows above and below
    ASSERT_EQ(SetUpBlitter(FOURCC_SCRN), DIVE_SUCCESS);
    BlitTestImage();
    // Row 440 lies in the lower black band, which starts at 25 + 400 = 425.
    ASSERT_EQ(Presented(790, 440), 0u);
    // Seven rows above the client, inside the menu strip. The colour is kept to recognise a
    // redrawn strip later.
    const uint32_t strip = Presented(700, -7);
    // The marks go straight into the surface. They last as long as nobody paints there, which
    // turns a needless repaint into a visible difference.
    Mark(790, 440, MarkColour);
    Mark(700, -7, MarkColour);
    BlitTestImage();
    EXPECT_EQ(Presented(790, 440), MarkColour) << "the black around was painted again";
    EXPECT_EQ(Presented(700, -7), MarkColour) << "the menu strip was drawn again";
    EXPECT_EQ(Presented(10, 30), picture(10, 30));

    // Clicks are in window coordinates, where the strip starts at row 0, so half its height hits
    // the menu.
    PushClick(12, SysValue(SV_CYMENU) / 2, WindowId); // "~Race" opens
    PushPress(SDLK_ESCAPE, 0, WindowId);              // and closes
    Collect();
    EXPECT_EQ(Presented(700, -7), strip) << "after the menu changed";
    EXPECT_EQ(Presented(790, 440), MarkColour) << "after the menu changed, on the same layout";

    WinSetWindowPos(Frame, HWND_TOP, 0, 0, FrameWidthFor(800), FrameHeightFor(460), SWP_SIZE);
    Settle();
    ASSERT_EQ(SetUpBlitter(FOURCC_SCRN), DIVE_SUCCESS);
    BlitTestImage();
    EXPECT_EQ(Presented(700, -7), strip) << "on a new surface";
    // At a height of 460 the picture starts at (460 - 400) / 2 = 30 and ends before row 430. The
    // mark at row 440 would count as a mismatch, so this also shows that the new layout painted
    // the black again.
    EXPECT_EQ(Mismatches(800, 460,
                         [](int x, int y) {
                             return y < 30 || y >= 430 ? 0u
                                                       : TestColour(TestIndex(x / 2, (y - 30) / 2));
                         }),
              0);
}

// A closed instance's picture is not the next instance's to show again, even under the same
// handle.
TEST_F(Blitter, ANewInstanceDoesNotShowAClosedOnesPicture) {
    ShowClient(400, 200);
    ASSERT_EQ(SetUpBlitter(FOURCC_SCRN), DIVE_SUCCESS);
    BlitTestImage();
    DiveFreeImageBuffer(Dive, Buffer);
    DiveClose(Dive);
    // Stored in the fixture's members, so that TearDown closes the new instance and frees the new
    // buffer.
    ASSERT_EQ(DiveOpen(&Dive, FALSE, nullptr), DIVE_SUCCESS);
    ASSERT_EQ(DiveAllocImageBuffer(Dive, &Buffer, FOURCC_LUT8, Width, Height, Width, nullptr),
              DIVE_SUCCESS);
    WinSetWindowPos(Frame, HWND_TOP, 0, 0, FrameWidthFor(800), FrameHeightFor(400), SWP_SIZE);
    Settle();
    // The same resize and set-up as for a paused picture, which there brings the last one back.
    // Here nothing has been blitted by the new instance, so the client has to stay black.
    ASSERT_EQ(SetUpBlitter(FOURCC_SCRN), DIVE_SUCCESS);
    Collect();
    EXPECT_EQ(Mismatches(800, 400, [](int, int) { return 0u; }), 0);
}

// Lines longer than the picture: what lies past its width is never shown.
TEST_F(Blitter, LinesLongerThanThePictureAreCutToItsWidth) {
    // Sixteen bytes more than the picture's width. Stepping by the width instead would start row 1
    // sixteen bytes too early and slant the picture.
    constexpr ULONG LineBytes = 416;
    ShowClient(400, 200);
    ASSERT_EQ(SetUpBlitter(FOURCC_SCRN), DIVE_SUCCESS);
    ULONG wide = 0;
    ASSERT_EQ(DiveAllocImageBuffer(Dive, &wide, FOURCC_LUT8, Width, Height, LineBytes, nullptr),
              DIVE_SUCCESS);
    uint8_t* image = nullptr;
    ASSERT_EQ(DiveBeginImageBufferAccess(Dive, wide, &image, nullptr, nullptr), DIVE_SUCCESS);
    for (ULONG y = 0; y < Height; ++y) {
        for (ULONG x = 0; x < LineBytes; ++x) {
            // The surplus bytes hold 255, which shows as 0xFD00F9 wherever one of them gets into
            // the window.
            image[y * LineBytes + x] =
                x < Width ? TestIndex(static_cast<int>(x), static_cast<int>(y)) : 255;
        }
    }
    DiveEndImageBufferAccess(Dive, wide);
    EXPECT_EQ(DiveBlitImage(Dive, wide, DIVE_BUFFER_SCREEN), DIVE_SUCCESS);
    Collect();
    EXPECT_EQ(Mismatches(400, 200, [](int x, int y) { return TestColour(TestIndex(x, y)); }), 0);
    DiveFreeImageBuffer(Dive, wide);
}

TEST_F(Blitter, BadUseIsRefusedWithAnError) {
    ULONG number = 0;
    // Refused in turn: a format that is not for buffers, lines of 399 bytes for 400 pixels, a
    // width of zero, and an unknown instance.
    EXPECT_NE(DiveAllocImageBuffer(Dive, &number, FOURCC_SCRN, 400, 200, 400, nullptr),
              DIVE_SUCCESS);
    EXPECT_NE(DiveAllocImageBuffer(Dive, &number, FOURCC_LUT8, 400, 200, 399, nullptr),
              DIVE_SUCCESS);
    EXPECT_NE(DiveAllocImageBuffer(Dive, &number, FOURCC_LUT8, 0, 200, 400, nullptr), DIVE_SUCCESS);
    EXPECT_NE(DiveAllocImageBuffer(0x55, &number, FOURCC_LUT8, 400, 200, 400, nullptr),
              DIVE_SUCCESS);
    uint8_t* image = nullptr;
    EXPECT_EQ(DiveBeginImageBufferAccess(Dive, Buffer + 1, &image, nullptr, nullptr),
              DIVE_ERR_INVALID_BUFFER_NUMBER);
    EXPECT_EQ(DiveBlitImage(Dive, 0, DIVE_BUFFER_SCREEN), DIVE_ERR_INVALID_BUFFER_NUMBER);
    const uint8_t entries[8] = {};
    // Both the start and the count are within 256 on their own, but 255 + 2 runs past the last
    // entry.
    EXPECT_EQ(DiveSetSourcePalette(Dive, 255, 2, entries), DIVE_ERR_INVALID_PALETTE);
    EXPECT_EQ(DiveSetDestinationPalette(Dive, 0, 2, nullptr), DIVE_ERR_INVALID_PALETTE);
    SETUP_BLITTER setup{};
    setup.ulStructLen = 68;
    setup.fccSrcColorFormat = FOURCC_LUT8;
    // The other fields are still zero, yet the format is the error reported.
    setup.fccDstColorFormat = MakeFourCC('R', 'G', 'B', '3');
    EXPECT_EQ(DiveSetupBlitter(Dive, &setup), DIVE_ERR_DESTINATION_FORMAT);
    setup.fccDstColorFormat = FOURCC_SCRN;
    setup.ulNumDstRects = 3; // but no rectangles
    EXPECT_EQ(DiveSetupBlitter(Dive, &setup), DIVE_ERR_INVALID_BLITTER_DATA);
    // One rectangle of extreme height at an ordinary position; below it is the other way round, a
    // small rectangle at an extreme position. Either must be refused.
    RECTL farAway{0, 0, 10, 0x7FFFFFFF};
    setup.ulNumDstRects = 1;
    setup.pVisDstRects = &farAway;
    EXPECT_EQ(DiveSetupBlitter(Dive, &setup), DIVE_ERR_INVALID_BLITTER_DATA);
    farAway.yTop = 10;
    setup.lDstPosY = -0x7FFFFFFF;
    EXPECT_EQ(DiveSetupBlitter(Dive, &setup), DIVE_ERR_INVALID_BLITTER_DATA);
    EXPECT_EQ(DiveClose(0x55), DIVE_ERR_INVALID_INSTANCE);
}

TEST_F(Blitter, RegionQueriesReturnAtMostTheCountAskedFor) {
    ShowClient(400, 200);
    const HPS space = WinGetPS(Client);
    // Two rectangles side by side in the upper half and one across the lower half. Left to right
    // and top to bottom, that is also their order in the results.
    const RECTL three[3] = {{0, 100, 10, 200}, {20, 100, 30, 200}, {0, 0, 400, 100}};
    const HRGN region = GpiCreateRegion(space, 3, three);
    RECTL out[3] = {};
    RGNRECT control{0, 2, 0, RECTDIR_LFRT_TOPBOT};
    ASSERT_EQ(GpiQueryRegionRects(space, region, nullptr, &control, out), TRUE);
    EXPECT_EQ(control.crcReturned, 2u);
    EXPECT_EQ(out[1].xLeft, 20);
    // Starts at the third rectangle, counting from one. Five are asked for, but just one is left,
    // so one is returned.
    control = RGNRECT{3, 5, 0, RECTDIR_LFRT_TOPBOT};
    ASSERT_EQ(GpiQueryRegionRects(space, region, nullptr, &control, out), TRUE);
    EXPECT_EQ(control.crcReturned, 1u);
    EXPECT_EQ(out[0].xRight, 400);
    EXPECT_EQ(GpiDestroyRegion(space, region), TRUE);
    // The handle is dead after the destroy, and both queries have to report that instead of
    // returning rectangles.
    EXPECT_EQ(GpiQueryRegionRects(space, region, nullptr, &control, out), FALSE);
    EXPECT_EQ(WinQueryVisibleRegion(Client, region), RGN_ERROR);
    WinReleasePS(space);
}

} // namespace
