// Presentation: the staged 8-bit image goes straight into the window, its colours looked up
// while it is scaled, only inside the visible rectangles; black fills the rest of the
// destination, and the rows that changed are presented.
#include "platform/blitter/presenter.h"

#include "platform/dive.h"
#include "platform/windows/event_pump.h"
#include "platform/windows/frame_window.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <vector>

namespace {

struct StagedFrame {
    uintptr_t Owner = 0;
    std::vector<uint8_t> Indices;
    int Width = 0;
    int Height = 0;
    uint32_t Colours[StagedColourCount] = {};
    PresentGeometry Geometry{};
};

// Guards Stage. Painting holds it too, so a thread calling StageFrame waits until the rows being
// read are finished with.
std::mutex StageLock;
StagedFrame Stage;
// Outside StageLock: it is a single value that publishes no other data, so relaxed order is
// enough.
std::atomic<PresentScaling> Scaling{PresentScaling::WholeNumber};

// Where the last present put the picture: one on another layout paints the black around the
// picture too, and sends the whole window. Display thread only.
struct PaintedLayout {
    PresentGeometry Geometry{};
    PresentScaling Scaling = PresentScaling::WholeNumber;
    int TargetWidth = 0;
    int TargetHeight = 0;
    int PictureWidth = 0;
    int PictureHeight = 0;
};
PaintedLayout LastLayout;

// Client pixels, origin top-left, right and bottom exclusive.
struct Box {
    int Left, Top, Right, Bottom;
    int Width() const { return Right - Left; }
    int Height() const { return Bottom - Top; }
    // Also true for inverted boxes, which Intersect returns for inputs that do not meet; their
    // Width or Height can be negative, so test this before filling or copying.
    bool Empty() const { return Left >= Right || Top >= Bottom; }
};

// Nothing is clamped: columns 0 to 10 against 20 to 30 give Left 20, Right 10, which Empty
// reports.
Box Intersect(const Box& a, const Box& b) {
    return {std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right),
            std::min(a.Bottom, b.Bottom)};
}

// Flips the bottom-left origin to top-left. With a client 480 high, DestY 30 and DestHeight 400
// give top 50 and bottom 450.
Box DestinationBox(const PresentGeometry& g, int clientHeight) {
    const int top = clientHeight - (g.DestY + g.DestHeight);
    return {g.DestX, top, g.DestX + g.DestWidth, top + g.DestHeight};
}

// yTop is the larger value when y grows upwards, so it becomes the smaller Top: in a client 480
// high, yBottom 100 and yTop 300 become rows 180 to 380.
Box VisibleBox(const RECTL& r, int clientHeight) {
    return {r.xLeft, clientHeight - r.yTop, r.xRight, clientHeight - r.yBottom};
}

// The largest whole-number enlargement that fits, centred; one that does not fit at all
// shrinks to the destination's width or height, shape kept.
Box PictureBox(const Box& dest, int width, int height) {
    if (Scaling.load(std::memory_order_relaxed) == PresentScaling::Stretch) {
        return dest;
    }
    // The smaller factor serves both axes to keep the shape: 320x200 in 640x480 gives min(2, 2) =
    // 2, so 640x400 with 40 black rows above and below.
    const int scale = std::min(dest.Width() / width, dest.Height() / height);
    int w = width * scale;
    int h = height * scale;
    // The destination is narrower or shorter than the image. For 320x200 in 300x200, w = min(300,
    // 320) = 300 and h = 300 * 200 / 320 = 187. In a tiny destination a side can round to 0, which
    // PaintVisible tests for.
    if (scale == 0) {
        w = std::min(dest.Width(), dest.Height() * width / height);
        h = w * height / width;
    }
    const int left = dest.Left + (dest.Width() - w) / 2;
    const int top = dest.Top + (dest.Height() - h) / 2;
    return {left, top, left + w, top + h};
}

// Pitch counts pixels, not bytes, because it is added to a uint32_t pointer.
uint32_t* TargetRow(const ClientTarget& target, int row) {
    return target.Pixels + static_cast<ptrdiff_t>(row) * target.Pitch;
}

// Does no clipping: the box must already lie inside the client, and the colour must already be in
// the target's format.
void FillBox(const ClientTarget& target, const Box& box, uint32_t colour) {
    for (int r = box.Top; r < box.Bottom; ++r) {
        std::fill_n(TargetRow(target, r) + box.Left, box.Width(), colour);
    }
}

// Count source pixels from Source, each Scale times; a fixed Scale lets the compiler unroll it.
template <int Scale>
uint32_t* RepeatPixels(uint32_t* out, const uint8_t* source, const uint32_t* colours, int count) {
    for (int i = 0; i < count; ++i, out += Scale) {
        std::fill_n(out, Scale, colours[source[i]]);
    }
    return out;
}

// Turns the run-time scale into a fixed one for 1 to 3; larger scales take the plain loop. Either
// way the result points just past the last pixel written.
uint32_t* RepeatPixels(uint32_t* out, const uint8_t* source, const uint32_t* colours, int count,
                       int scale) {
    switch (scale) {
    case 1:
        return RepeatPixels<1>(out, source, colours, count);
    case 2:
        return RepeatPixels<2>(out, source, colours, count);
    case 3:
        return RepeatPixels<3>(out, source, colours, count);
    default:
        for (int i = 0; i < count; ++i) {
            out = std::fill_n(out, scale, colours[source[i]]);
        }
        return out;
    }
}

// A whole-number scale repeats each source pixel Scale times: one colour lookup per source
// pixel and no column table. From and To are picture columns; a clip may cut the first and
// the last source pixel short.
void ScaleRowWhole(uint32_t* out, const uint8_t* source, const uint32_t* colours, int from, int to,
                   int scale) {
    // Example with scale 3, from 4, to 11: source pixel 1 is written twice, pixel 2 three times
    // and pixel 3 twice, 7 pixels in all.
    int x = from / scale;
    // The minimum matters when the clip starts and ends within one source pixel: scale 3, from 4,
    // to 5 gives a lead of 1, not 2.
    const int lead = std::min((x + 1) * scale, to) - from;
    if (from % scale != 0) {
        out = std::fill_n(out, lead, colours[source[x++]]);
        from += lead;
    }
    const int whole = (to - from) / scale;
    out = RepeatPixels(out, source + x, colours, whole, scale);
    const int tail = to - from - whole * scale;
    if (tail > 0) {
        std::fill_n(out, tail, colours[source[x + whole]]);
    }
}

// Columns holds one source column for each output pixel, worked out once by PaintPicture so that
// no row repeats the divisions.
void ScaleRowStretched(uint32_t* out, const uint8_t* source, const uint32_t* colours,
                       const std::vector<int>& columns) {
    for (size_t i = 0; i < columns.size(); ++i) {
        out[i] = colours[source[columns[i]]];
    }
}

// The picture's part inside Clip. An enlarged picture repeats each source row: the row already
// scaled is copied.
void PaintPicture(const StagedFrame& stage, const ClientTarget& target, const Box& picture,
                  const Box& clip, const uint32_t* colours) {
    // Decided from the sizes, not from the scaling mode, so a stretch that happens to be an equal
    // whole multiple on both axes also takes the quicker path.
    const bool whole = picture.Width() % stage.Width == 0 && picture.Height() % stage.Height == 0 &&
                       picture.Width() / stage.Width == picture.Height() / stage.Height;
    std::vector<int> columns;
    if (!whole) {
        // The clip lies inside the picture, so c - picture.Left stays below the picture's width
        // and the result below stage.Width. Multiplying first keeps the fraction until the
        // division.
        for (int c = clip.Left; c < clip.Right; ++c) {
            columns.push_back((c - picture.Left) * stage.Width / picture.Width());
        }
    }
    // No source row is -1, so the first row is always scaled and lastRow is set before it is
    // copied from.
    int lastSourceRow = -1;
    const uint32_t* lastRow = nullptr;
    for (int r = clip.Top; r < clip.Bottom; ++r) {
        // Source rows never go backwards as r grows, so remembering one row is enough; at scale 2,
        // picture rows 10 and 11 both give source row 5.
        const int sourceRow = (r - picture.Top) * stage.Height / picture.Height();
        uint32_t* out = TargetRow(target, r) + clip.Left;
        if (sourceRow == lastSourceRow) {
            std::memcpy(out, lastRow, static_cast<size_t>(clip.Width()) * sizeof *out);
            continue;
        }
        const uint8_t* source = &stage.Indices[static_cast<size_t>(sourceRow * stage.Width)];
        if (whole) {
            ScaleRowWhole(out, source, colours, clip.Left - picture.Left, clip.Right - picture.Left,
                          picture.Width() / stage.Width);
        } else {
            ScaleRowStretched(out, source, colours, columns);
        }
        lastSourceRow = sourceRow;
        lastRow = out;
    }
}

bool SameGeometry(const PresentGeometry& a, const PresentGeometry& b) {
    if (a.DestX != b.DestX || a.DestY != b.DestY || a.DestWidth != b.DestWidth ||
        a.DestHeight != b.DestHeight || a.RectCount != b.RectCount) {
        return false;
    }
    for (int i = 0; i < a.RectCount; ++i) {
        const RECTL& p = a.Rects[i];
        const RECTL& q = b.Rects[i];
        if (p.xLeft != q.xLeft || p.yBottom != q.yBottom || p.xRight != q.xRight ||
            p.yTop != q.yTop) {
            return false;
        }
    }
    return true;
}

bool SameLayout(const PaintedLayout& a, const PaintedLayout& b) {
    return SameGeometry(a.Geometry, b.Geometry) && a.Scaling == b.Scaling &&
           a.TargetWidth == b.TargetWidth && a.TargetHeight == b.TargetHeight &&
           a.PictureWidth == b.PictureWidth && a.PictureHeight == b.PictureHeight;
}

// What the destination shows of one visible rectangle: the picture, and with its bands the
// black around it. The part of the picture painted, empty when none.
Box PaintVisible(const StagedFrame& stage, const ClientTarget& target, const Box& visible,
                 const uint32_t* colours, bool withBands) {
    const Box client{0, 0, target.Width, target.Height};
    const Box dest = DestinationBox(stage.Geometry, target.Height);
    const Box clip = Intersect(Intersect(visible, dest), client);
    if (clip.Empty()) {
        return {0, 0, 0, 0};
    }
    const Box picture = PictureBox(dest, stage.Width, stage.Height);
    Box inside{0, 0, 0, 0};
    if (!picture.Empty()) {
        inside = Intersect(clip, picture);
        if (!inside.Empty()) {
            PaintPicture(stage, target, picture, inside, colours);
        }
    }
    if (!withBands) {
        return inside;
    }
    const Box around[] = {{dest.Left, dest.Top, dest.Right, picture.Top},
                          {dest.Left, picture.Bottom, dest.Right, dest.Bottom},
                          {dest.Left, picture.Top, picture.Left, picture.Bottom},
                          {picture.Right, picture.Top, dest.Right, picture.Bottom}};
    for (const Box& band : around) {
        const Box part = Intersect(band, clip);
        if (!part.Empty()) {
            FillBox(target, part, target.MapColour(0));
        }
    }
    return inside;
}

} // namespace

void SetPresentScaling(PresentScaling Value) {
    // Requests no present; the new mode shows when the next one happens.
    Scaling.store(Value, std::memory_order_relaxed);
}

void StageFrame(uintptr_t Owner, const uint8_t* Indices, int Width, int Height, int LineBytes,
                const uint32_t* Colours, const PresentGeometry& Geometry) {
    {
        std::lock_guard guard(StageLock);
        Stage.Owner = Owner;
        Stage.Indices.resize(static_cast<size_t>(Width) * static_cast<size_t>(Height));
        for (int y = 0; y < Height; ++y) {
            std::memcpy(&Stage.Indices[static_cast<size_t>(y) * static_cast<size_t>(Width)],
                        Indices + static_cast<ptrdiff_t>(y) * LineBytes,
                        static_cast<size_t>(Width));
        }
        Stage.Width = Width;
        Stage.Height = Height;
        std::copy_n(Colours, StagedColourCount, Stage.Colours);
        Stage.Geometry = Geometry;
    }
    RequestPresent();
}

bool RestageFrame(uintptr_t Owner, int Width, int Height, const PresentGeometry& Geometry) {
    {
        std::lock_guard guard(StageLock);
        if (Owner == 0 || Stage.Owner != Owner || Stage.Width != Width || Stage.Height != Height ||
            Stage.Indices.empty()) {
            return false;
        }
        Stage.Geometry = Geometry;
    }
    RequestPresent();
    return true;
}

void DisownStagedFrame(uintptr_t Owner) {
    std::lock_guard guard(StageLock);
    if (Stage.Owner == Owner) {
        Stage.Owner = 0;
    }
}

// Only the picture's own rows go to the display, unless the layout has changed or the frame
// needs a whole show: then the black around it is painted too and the whole window sent.
void PresentStagedFrame() {
    ClientTarget target{};
    if (!FrameClientTarget(target)) {
        return;
    }
    bool whole = target.WholeShowDue;
    SDL_Rect painted[MostShownRects];
    int count = 0;
    {
        std::lock_guard guard(StageLock);
        const PresentGeometry& g = Stage.Geometry;
        if (Stage.Width > 0 && Stage.Height > 0 && g.DestWidth > 0 && g.DestHeight > 0) {
            const PaintedLayout layout{g,
                                       Scaling.load(std::memory_order_relaxed),
                                       target.Width,
                                       target.Height,
                                       Stage.Width,
                                       Stage.Height};
            whole = whole || !SameLayout(layout, LastLayout);
            LastLayout = layout;
            uint32_t colours[StagedColourCount];
            for (int i = 0; i < StagedColourCount; ++i) {
                colours[i] = target.MapColour(Stage.Colours[i]);
            }
            for (int i = 0; i < g.RectCount; ++i) {
                const Box part = PaintVisible(Stage, target, VisibleBox(g.Rects[i], target.Height),
                                              colours, whole);
                if (!part.Empty() && count < MostShownRects) {
                    painted[count++] = {part.Left, part.Top, part.Width(), part.Height()};
                }
            }
        }
    }
    ShowFrame(whole ? nullptr : painted, count);
}

bool CopyStagedPicture(std::vector<uint32_t>& Pixels, int& Width, int& Height) {
    std::lock_guard guard(StageLock);
    // The outputs are left untouched when false is returned.
    if (Stage.Width <= 0 || Stage.Height <= 0) {
        return false;
    }
    Pixels.resize(Stage.Indices.size());
    // Uses the staged colours, not those mapped for a target, so the result does not depend on the
    // window's pixel format.
    std::transform(Stage.Indices.begin(), Stage.Indices.end(), Pixels.begin(),
                   [](uint8_t Index) { return Stage.Colours[Index]; });
    Width = Stage.Width;
    Height = Stage.Height;
    return true;
}
