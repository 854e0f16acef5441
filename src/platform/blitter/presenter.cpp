// Presentation: the staged image goes into the client area with nearest-neighbour scaling,
// only inside the visible rectangles, and the window is presented.
#include "platform/blitter/presenter.h"

#include "platform/drawing/canvas.h"
#include "platform/windows/event_pump.h"
#include "platform/windows/frame_window.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace {

struct StagedFrame {
    std::vector<uint32_t> Pixels;
    int Width = 0;
    int Height = 0;
    PresentGeometry Geometry{};
};

std::mutex StageLock;
StagedFrame Stage;

// Column c of the destination shows source column Columns[c - left].
void ScaleRect(const StagedFrame& stage, Canvas& client, const RECTL& visible,
               std::vector<int>& columns) {
    const PresentGeometry& g = stage.Geometry;
    const int boxLeft = g.DestX;
    const int boxTop = client.Height - (g.DestY + g.DestHeight);
    const int left = std::max({static_cast<int>(visible.xLeft), boxLeft, 0});
    const int right =
        std::min({static_cast<int>(visible.xRight), boxLeft + g.DestWidth, client.Width});
    const int top = std::max({client.Height - static_cast<int>(visible.yTop), boxTop, 0});
    const int bottom = std::min(
        {client.Height - static_cast<int>(visible.yBottom), boxTop + g.DestHeight, client.Height});
    if (left >= right || top >= bottom) {
        return;
    }
    columns.resize(static_cast<size_t>(right - left));
    for (int c = left; c < right; ++c) {
        columns[static_cast<size_t>(c - left)] = (c - boxLeft) * stage.Width / g.DestWidth;
    }
    int lastSourceRow = -1;
    const uint32_t* lastTarget = nullptr;
    for (int r = top; r < bottom; ++r) {
        const int sourceRow = (r - boxTop) * stage.Height / g.DestHeight;
        uint32_t* target = &client.Pixels[static_cast<size_t>(r * client.Width + left)];
        // An enlarged picture repeats each source row: copy the row already scaled.
        if (sourceRow == lastSourceRow) {
            std::copy_n(lastTarget, columns.size(), target);
            continue;
        }
        const uint32_t* source = &stage.Pixels[static_cast<size_t>(sourceRow * stage.Width)];
        for (size_t i = 0; i < columns.size(); ++i) {
            target[i] = source[columns[i]];
        }
        lastSourceRow = sourceRow;
        lastTarget = target;
    }
}

} // namespace

void StageFrame(const uint32_t* Pixels, int Width, int Height, const PresentGeometry& Geometry) {
    {
        std::lock_guard guard(StageLock);
        Stage.Pixels.assign(Pixels,
                            Pixels + static_cast<size_t>(Width) * static_cast<size_t>(Height));
        Stage.Width = Width;
        Stage.Height = Height;
        Stage.Geometry = Geometry;
    }
    RequestPresent();
}

void PresentStagedFrame() {
    Canvas* client = FrameClientImage();
    if (client == nullptr) {
        return;
    }
    {
        std::lock_guard guard(StageLock);
        const PresentGeometry& g = Stage.Geometry;
        if (Stage.Width > 0 && Stage.Height > 0 && g.DestWidth > 0 && g.DestHeight > 0) {
            std::vector<int> columns;
            for (int i = 0; i < g.RectCount; ++i) {
                ScaleRect(Stage, *client, g.Rects[i], columns);
            }
        }
    }
    ShowFrame();
}

bool CopyStagedPicture(std::vector<uint32_t>& Pixels, int& Width, int& Height) {
    std::lock_guard guard(StageLock);
    if (Stage.Width <= 0 || Stage.Height <= 0) {
        return false;
    }
    Pixels = Stage.Pixels;
    Width = Stage.Width;
    Height = Stage.Height;
    return true;
}
