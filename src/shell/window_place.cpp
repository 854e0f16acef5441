// The remembered window: read from and written to the preferences, kept inside the screen.
#include "shell/window_place.h"

#include "shell/coordination.h"
#include "shell/preferences.h"

#include <algorithm>
#include <string>

namespace {

constexpr const char* XKey = "window_x";
constexpr const char* YKey = "window_y";
constexpr const char* WidthKey = "window_width";
constexpr const char* HeightKey = "window_height";
constexpr const char* FullscreenKey = "fullscreen";
// A smaller client would show the picture too small to drive by.
constexpr LONG LeastClientWidth = 100;
constexpr LONG LeastClientHeight = 50;

SIZEL ScreenSize() {
    return SIZEL{ScreenWidth.load(std::memory_order_relaxed),
                 ScreenHeight.load(std::memory_order_relaxed)};
}

// The first start, and any start without a whole remembered place: a 1:1 client, centred.
SWP CentredAtOneToOne(const DisplayStateRecord& Display) {
    SWP place{};
    place.cx = FrameWindowWidth(Display.ImageWidth);
    place.cy = FrameWindowHeight(Display.ImageHeight);
    place.x = ScreenSize().cx / 2 - place.cx / 2;
    place.y = ScreenSize().cy / 2 - place.cy / 2;
    return place;
}

bool RememberedPlace(SWP& Place) {
    constexpr int Unset = -1;
    const int width = PreferenceInt(WidthKey, Unset);
    const int height = PreferenceInt(HeightKey, Unset);
    if (width <= 0 || height <= 0) {
        return false;
    }
    Place.cx = width;
    Place.cy = height;
    Place.x = PreferenceInt(XKey, 0);
    Place.y = PreferenceInt(YKey, 0);
    return true;
}

// The window manager decorates the window only once it is shown, so only then can the
// decorated window be kept inside the screen: where it sticks out, it moves back in (and is
// made smaller if need be).
void KeepDecoratedInsideScreen(HWND Frame, const SIZEL& Least) {
    // A window manager answers within a few milliseconds; without one nothing comes.
    constexpr ULONG DecorationsWait = 500;
    SWP outer{};
    if (WinAwaitFrameDecorations(Frame, DecorationsWait) == FALSE ||
        WinQueryWindowPos(Frame, &outer) == FALSE) {
        return;
    }
    const SWP inside = KeepInsideScreen(outer, Least, ScreenSize());
    if (inside.x != outer.x || inside.y != outer.y || inside.cx != outer.cx ||
        inside.cy != outer.cy) {
        WinSetWindowPos(Frame, HWND_TOP, inside.x, inside.y, inside.cx, inside.cy,
                        SWP_MOVE | SWP_SIZE);
    }
}

} // namespace

SWP KeepInsideScreen(SWP Wanted, const SIZEL& Least, const SIZEL& Screen) {
    Wanted.cx = std::max(std::min(Wanted.cx, Screen.cx), Least.cx);
    Wanted.cy = std::max(std::min(Wanted.cy, Screen.cy), Least.cy);
    Wanted.x = std::max(std::min(Wanted.x, Screen.cx - Wanted.cx), LONG{0});
    Wanted.y = std::max(std::min(Wanted.y, Screen.cy - Wanted.cy), LONG{0});
    return Wanted;
}

void PlaceRememberedWindow(const DisplayStateRecord& Display) {
    SWP place{};
    if (RememberedPlace(place)) {
        const SIZEL least{LeastClientWidth,
                          LeastClientHeight + WinQuerySysValue(HWND_DESKTOP, SV_CYMENU)};
        place = KeepInsideScreen(place, least, ScreenSize());
        WinSetFramePlace(Display.Frame, &place);
        WinSetWindowPos(Display.Frame, HWND_TOP, 0, 0, 0, 0, SWP_SHOW | SWP_ACTIVATE);
        KeepDecoratedInsideScreen(Display.Frame, least);
    } else {
        place = CentredAtOneToOne(Display);
        WinSetWindowPos(Display.Frame, HWND_TOP, place.x, place.y, place.cx, place.cy,
                        SWP_SIZE | SWP_MOVE | SWP_SHOW | SWP_ACTIVATE);
    }
    if (PreferenceBool(FullscreenKey, false)) {
        WinSetFrameFullscreen(Display.Frame, TRUE);
    }
}

void RememberWindowPlace(const DisplayStateRecord& Display) {
    SWP normal{};
    const bool fullscreen = WinQueryFrameFullscreen(Display.Frame, &normal) != FALSE;
    if (normal.cx <= 0 || normal.cy <= 0) {
        return; // the frame is gone or was never placed: keep what was remembered
    }
    SetPreference(XKey, std::to_string(normal.x));
    SetPreference(YKey, std::to_string(normal.y));
    SetPreference(WidthKey, std::to_string(normal.cx));
    SetPreference(HeightKey, std::to_string(normal.cy));
    SetPreference(FullscreenKey, fullscreen ? "on" : "off");
    SavePreferences();
}
