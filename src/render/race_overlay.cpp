// Draws the start lights, the results table, the notice line and the pause sign.
#include "render/race_overlay.h"

#include "render/course_map.h"
#include "render/raster.h"
#include "render/text.h"
#include "sim/laps.h"
#include "sim/race_progress.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

constexpr uint8_t PanelColour = 16; // black behind the signs, so they read over any scene
constexpr uint8_t LitColour = 28;   // bright red
constexpr uint8_t UnlitColour = 20; // dark red
constexpr uint8_t GoColour = 26;    // light green
constexpr uint8_t TextColour = 31;  // white, as the HUD's labels
constexpr uint8_t ViewerColour = MapPlayerColour; // the viewer's row, as its car on the map
constexpr int32_t GlyphSize = 8;

// Under the HUD (rows 2 to 27) and above the course map (from row 116).
constexpr int32_t NoticeTop = 32;
constexpr int32_t LightsTop = 46;
constexpr int32_t LightSize = 16;
constexpr int32_t LightGap = 12;
constexpr int32_t TableLeft = 56;
constexpr int32_t TableRight = 343;
constexpr int32_t TableTop = 44;
constexpr int32_t TableBottom = 115;
constexpr int32_t HeaderTop = 47;
constexpr int32_t FirstRowTop = 57;
constexpr int32_t RowHeight = 8;
constexpr int32_t TableRows = (TableBottom - FirstRowTop + 1) / RowHeight;
constexpr int32_t PlaceColumn = 64;
constexpr int32_t SwatchColumn = 84;
constexpr int32_t NameColumn = 96;
constexpr int32_t TimeColumn = 200;
constexpr int32_t BestColumn = 272;
// The mark of a car the race placed where it stood: the line glyph of the font.
constexpr char NoTimeMark = static_cast<char>(196);

void FillBox(int32_t Left, int32_t Top, int32_t Right, int32_t Bottom, uint8_t Colour) {
    for (int32_t y = Top; y <= Bottom; ++y) {
        FillSpan(y, Left, Right, Colour);
    }
}

int32_t CentredLeft(int32_t Chars) {
    return (FrameWidth - GlyphSize * Chars) / 2;
}

void DrawLights(const RaceOverlay& Overlay) {
    const int32_t width = StartLights * LightSize + (StartLights - 1) * LightGap;
    const int32_t left = (FrameWidth - width) / 2;
    FillBox(left - 4, LightsTop - 4, left + width + 3, LightsTop + LightSize + 3, PanelColour);
    if (Overlay.Go) {
        DrawText(CentredLeft(2), LightsTop + (LightSize - GlyphSize) / 2, GoColour, "GO");
        return;
    }
    for (int32_t n = 0; n < StartLights; ++n) {
        const int32_t x = left + n * (LightSize + LightGap);
        FillBox(x, LightsTop, x + LightSize - 1, LightsTop + LightSize - 1,
                n < Overlay.LightsOn ? LitColour : UnlitColour);
    }
}

// "you" for the viewer, the driver's name given for another driven car, the slot otherwise.
void RowName(const RaceOverlay& Overlay, int32_t Slot, char (&Name)[MaxResultNameChars + 1]) {
    if (Slot == Overlay.ViewerSlot) {
        std::snprintf(Name, sizeof Name, "you");
    } else if (Slot < Overlay.DriverCount && Overlay.Names[Slot][0] != '\0') {
        std::snprintf(Name, sizeof Name, "%s", Overlay.Names[Slot]);
    } else {
        std::snprintf(Name, sizeof Name, Slot < Overlay.DriverCount ? "driver %d" : "car %d",
                      static_cast<int>(Slot));
    }
}

void DrawRow(const RaceOverlay& Overlay, int32_t Index, const ResultRow& Row) {
    const int32_t top = FirstRowTop + Index * RowHeight;
    const uint8_t colour = Row.Slot == Overlay.ViewerSlot ? ViewerColour : TextColour;
    char place[12]; // room for any int, though a table has at most eight rows
    std::snprintf(place, sizeof place, "%d", static_cast<int>(Index + 1));
    DrawText(PlaceColumn, top, colour, place);
    // The car as it is seen from behind: its rear panel, the bright version of its colour; a
    // lone driver's own car is never seen and has none, and stands in white.
    const uint8_t swatch = Row.Colour == 0 ? TextColour : static_cast<uint8_t>(Row.Colour + 8);
    FillBox(SwatchColumn, top, SwatchColumn + GlyphSize - 1, top + GlyphSize - 2, swatch);
    char name[MaxResultNameChars + 1];
    RowName(Overlay, Row.Slot, name);
    DrawText(NameColumn, top, colour, name);
    if (Row.Finished) {
        DrawTime(TimeColumn, top, Row.Time, colour);
    } else if (Overlay.Over) {
        DrawCharacters(TimeColumn + 3 * GlyphSize, top, colour, &NoTimeMark, 1);
    }
    if (Row.BestLap != NoBestLap) {
        DrawTime(BestColumn, top, Row.BestLap, colour);
    }
}

void DrawResults(const RaceOverlay& Overlay) {
    FillBox(TableLeft, TableTop, TableRight, TableBottom, PanelColour);
    DrawText(PlaceColumn, HeaderTop, TextColour, "RESULTS");
    DrawText(TimeColumn, HeaderTop, TextColour, "TIME");
    DrawText(BestColumn, HeaderTop, TextColour, "BEST");
    const int32_t rows = std::min(Overlay.RowCount, TableRows);
    for (int32_t n = 0; n < rows; ++n) {
        DrawRow(Overlay, n, Overlay.Rows[n]);
    }
}

} // namespace

void TakeRaceOverlay(const RaceState& State, int32_t ViewerSlot, RaceOverlay& Overlay) {
    Overlay = {};
    Overlay.Laps = State.Watch ? 0 : State.Laps;
    if (Overlay.Laps == 0) {
        return;
    }
    Overlay.ViewerSlot = ViewerSlot;
    Overlay.DriverCount = State.DriverCount;
    Overlay.LightsOn = StartLightsOn(State);
    const int32_t sinceGo = State.StepTickCount - GoTick(State);
    Overlay.Go = sinceGo >= 0 && sinceGo < StartLightTicks;
    Overlay.ResultsShown = DriverDone(State, ViewerSlot);
    Overlay.Over = RaceOver(State);
    RaceOrderType order{};
    RaceOrder(State, order);
    Overlay.RowCount = order.Count;
    for (int32_t n = 0; n < order.Count; ++n) {
        const int32_t slot = order.Slots[n];
        const CarProgress& p = State.Progress[slot];
        Overlay.Rows[n] = {slot, State.CarTable.Cars[slot].Colour, p.FinishTick != NotFinished,
                           p.FinishTick - GoTick(State), p.BestCleanLap};
    }
}

void DrawRaceOverlay(const RaceOverlay& Overlay) {
    if (Overlay.Laps == 0) {
        return;
    }
    if (Overlay.ResultsShown) {
        DrawResults(Overlay);
    } else if (Overlay.LightsOn > 0 || Overlay.Go) {
        DrawLights(Overlay);
    }
}

void DrawNoticeLine(const char* Text) {
    char line[MaxNoticeChars + 1];
    const size_t length = strnlen(Text, MaxNoticeChars + 1);
    std::memcpy(line, Text, std::min(length, sizeof line - 1));
    line[std::min(length, sizeof line - 1)] = '\0';
    if (length > MaxNoticeChars) {
        std::memcpy(line + MaxNoticeChars - 3, "...", 3);
    }
    const auto chars = static_cast<int32_t>(std::strlen(line));
    if (chars == 0) {
        return;
    }
    const int32_t left = CentredLeft(chars);
    FillBox(std::max(left - 2, 0), NoticeTop - 2,
            std::min(left + GlyphSize * chars + 1, FrameWidth - 1), NoticeTop + GlyphSize + 1,
            PanelColour);
    DrawText(left, NoticeTop, TextColour, line);
}

void DrawPausedSign() {
    constexpr const char* text = "PAUSED";
    const int32_t chars = static_cast<int32_t>(std::strlen(text));
    const int32_t left = CentredLeft(chars);
    const int32_t top = (FrameHeight - GlyphSize) / 2;
    FillBox(left - 4, top - 4, left + GlyphSize * chars + 3, top + GlyphSize + 3, PanelColour);
    DrawText(left, top, TextColour, text);
}
