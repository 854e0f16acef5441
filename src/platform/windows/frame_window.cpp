// The frame window: one SDL window holding our menu strip above the client area; SDL events
// become the client's messages.
#include "platform/windows/frame_window.h"

#include "platform/windows/display.h"
#include "platform/windows/frame_desktop.h"
#include "platform/windows/key_translation.h"
#include "platform/windows/menu_bar.h"
#include "platform/windows/message_queue.h"
#include "platform/windows/sdl_window.h"
#include "platform/windows/window_table.h"

#include <algorithm>

namespace {

// Everything known of the one frame: its two handles, the SDL window it owns, the menu and how
// much of the drawing is still up to date. Creation and destruction both assign a fresh value, so
// a new field needs a default that is right for a frame that does not exist yet.
struct FrameWindowState {
    // 0 means there is no frame. Other code compares handles with this field, so handle 0 has to
    // be ruled out first or it would match a missing frame.
    HWND Frame = 0;
    HWND Client = 0;
    OwnedSdlWindow Window;
    MenuBar Menu;
    bool MenuWasOpen = false; // what the client was last told
    Canvas Composed; // the menu strip and drop-down; the client too when the surface is not 32-bit
    // Where the last painted show had the drop-down; comparing it with the present one tells
    // whether pixels were left behind.
    MenuRect DrawnDropDown{0, 0, 0, 0};
    bool MenuDrawn = false;         // Composed holds the menu as it stands
    bool MenuInSurface = false;     // and the window's surface holds that drawing
    bool WholeShowDue = true;       // the next show sends the whole window
    SDL_Surface* Surface = nullptr; // the window surface last painted, to tell a new one
    void* SurfacePixels = nullptr;
    bool NotifyVisible = false;
    // Shown and Minimised follow SDL's window events; ClientVisibleRects reports nothing visible
    // unless the window is shown and not minimised.
    bool Shown = false;
    bool Minimised = false;
};

FrameWindowState Frame; // display thread only

constexpr int InitialClientWidth = 400;
constexpr int InitialClientHeight = 200;

// Queued, not sent: the client handles the message after the present event is done with, in the
// order of the posts.
void Post(ULONG message, MPARAM mp1, MPARAM mp2) {
    WinPostMsg(Frame.Client, message, mp1, mp2);
}

// Posts the pair that ends the old visible region and announces the new one, and only once the
// client has asked for it through WinSetVisibleRegionNotify.
void NotifyVisibleRegionChange() {
    if (Frame.NotifyVisible) {
        Post(WM_VRNDISABLED, 0, 0);
        Post(WM_VRNENABLED, 0, 0);
    }
}

// Composed covers the whole window, menu strip included, so its height is the client's plus
// MenuStripHeight. An unchanged size keeps the canvas and the menu drawn on it.
void FitImagesToWindow() {
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(Frame.Window.get(), &width, &height);
    if (width != Frame.Composed.Width || height != Frame.Composed.Height) {
        ResizeCanvas(Frame.Composed, width, height);
        Frame.MenuDrawn = false;
        Frame.WholeShowDue = true;
    }
}

// Drawn again at the next show, which then sends the whole window.
void MenuChanged() {
    Frame.MenuDrawn = false;
    Frame.WholeShowDue = true;
}

// A new surface (after a size change SDL makes one) holds neither the menu nor the client.
void NoticeSurface(SDL_Surface* Surface) {
    // Both pointers are compared, because a new surface may get the old one's address. Only the
    // copy of the menu is lost then: Composed still holds the drawing, so MenuDrawn stays as it
    // is.
    if (Surface != Frame.Surface || Surface->pixels != Frame.SurfacePixels) {
        Frame.Surface = Surface;
        Frame.SurfacePixels = Surface->pixels;
        Frame.MenuInSurface = false;
        Frame.WholeShowDue = true;
    }
}

int ClientHeight() {
    // A window lower than the strip has a client of height 0, not a negative one.
    return std::max(Frame.Composed.Height - MenuStripHeight, 0);
}

// The open drop-down on the frame's canvas; all zero while no menu is open.
MenuRect OpenDropDown() {
    MenuRect dropDown{0, 0, 0, 0};
    MenuDropDownRect(Frame.Menu, &dropDown);
    return dropDown;
}

bool SameRect(const MenuRect& a, const MenuRect& b) {
    return a.X == b.X && a.Y == b.Y && a.Width == b.Width && a.Height == b.Height;
}

// Nothing keeps the picture under a drop-down: where one was drawn and is gone, the client is
// black until the next present, which follows at once since closing it changes the region.
void ClearStaleDropDown(const ClientTarget& target, const MenuRect& current) {
    // A reference to the saved rectangle, so the assignment at the end must come after its last
    // use.
    const MenuRect& old = Frame.DrawnDropDown;
    if (!SameRect(old, current)) {
        MenuChanged();
    }
    // A drop-down that has just opened has an old width of 0: the menu is drawn again, but there
    // is nothing to blacken.
    if (old.Width > 0 && !SameRect(old, current)) {
        // From window rows to client rows, held inside the client; bottom and right are exclusive.
        // With a strip of 20 rows, a drop-down at Y 20 and 60 high clears client rows 0 to 59.
        const int top = std::max(old.Y - MenuStripHeight, 0);
        const int bottom = std::min(old.Y + old.Height - MenuStripHeight, target.Height);
        const int left = std::max(old.X, 0);
        const int right = std::min(old.X + old.Width, target.Width);
        for (int r = top; r < bottom && left < right; ++r) {
            std::fill(target.Pixels + static_cast<ptrdiff_t>(r) * target.Pitch + left,
                      target.Pixels + static_cast<ptrdiff_t>(r) * target.Pitch + right,
                      target.MapColour(0));
        }
    }
    Frame.DrawnDropDown = current;
}

// The frame's own messages: what the game's code sends to the frame is meant for its client.
MRESULT FrameWindowProc(HWND Window, ULONG Message, MPARAM Mp1, MPARAM Mp2) {
    switch (Message) {
    case WM_COMMAND:
    case WM_CHAR:
    case WM_CLOSE:
    case WM_FOCUSCHANGE:
    case WM_REALIZEPALETTE:
    case WM_VRNDISABLED:
    case WM_VRNENABLED:
    case WM_INITMENU:
    case WM_MENUEND:
        // Sent, not posted, so the sender gets the client's own result. A handle that is not the
        // present frame's gets 0 and reaches no client.
        return Frame.Frame == Window ? WinSendMsg(Frame.Client, Message, Mp1, Mp2) : 0;
    default:
        return WinDefWindowProc(Window, Message, Mp1, Mp2);
    }
}

// The client hears when a drop-down opens and when the last one closes, not of one replacing
// another.
void TellMenuOpen() {
    // Open is the index of the open item in the template, negative while no menu is open.
    const bool open = Frame.Menu.Open >= 0;
    if (open != Frame.MenuWasOpen) {
        Frame.MenuWasOpen = open;
        const USHORT id = open ? Frame.Menu.Template->Items[Frame.Menu.Open].Id : 0;
        Post(open ? WM_INITMENU : WM_MENUEND, MPFROM2SHORT(id, 0), 0);
    }
}

// Carries out what a menu call decided. The order fixes what the client reads: the region change,
// then WM_INITMENU or WM_MENUEND, then WM_COMMAND, so a command that closes the menu arrives after
// the news of its closing. The redraw is done at once, before the client sees any of these.
void ApplyMenu(const MenuOutcome& outcome) {
    if (outcome.RegionChanged) {
        NotifyVisibleRegionChange();
    }
    TellMenuOpen();
    if (outcome.Redraw) {
        MenuChanged();
        ShowFrame(nullptr, 0);
    }
    if (outcome.Command != 0) {
        Post(WM_COMMAND, outcome.Command, MPFROM2SHORT(CMDSRC_MENU, FALSE));
    }
}

// Cases that leave by break may have changed what is visible and end in the region notice below;
// those that return do not.
void TakeWindowEvent(const SDL_WindowEvent& event) {
    switch (event.event) {
    case SDL_WINDOWEVENT_SHOWN:
        Frame.Shown = true;
        Post(WM_REALIZEPALETTE, 0, 0);
        break;
    case SDL_WINDOWEVENT_HIDDEN:
        Frame.Shown = false;
        break;
    case SDL_WINDOWEVENT_MINIMIZED:
        Frame.Minimised = true;
        break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
        Frame.Minimised = false;
        break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        // ClientVisibleRects takes its size from the canvas, so this is what gives the client the
        // new size when it asks after the notice.
        FitImagesToWindow();
        break;
    case SDL_WINDOWEVENT_EXPOSED:
        Frame.WholeShowDue = true;
        ShowFrame(nullptr, 0);
        break;
    case SDL_WINDOWEVENT_MOVED:
        break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
    case SDL_WINDOWEVENT_FOCUS_LOST: {
        const bool gained = event.event == SDL_WINDOWEVENT_FOCUS_GAINED;
        Post(WM_FOCUSCHANGE, 0, MPFROM2SHORT(gained ? TRUE : FALSE, 0));
        if (gained) {
            Post(WM_REALIZEPALETTE, 0, 0);
        } else {
            // A menu does not stay open without the focus; ApplyMenu then gives the region notice
            // and WM_MENUEND as for any other closing.
            ApplyMenu(CloseMenu(Frame.Menu));
        }
        return;
    }
    case SDL_WINDOWEVENT_CLOSE:
        if (!ModalActive()) {
            Post(WM_CLOSE, 0, 0);
        }
        return;
    default:
        return;
    }
    NotifyVisibleRegionChange();
}

// An open menu takes every key, and the releases along with them.
void TakeKey(const SDL_KeyboardEvent& event) {
    // Asked before the menu, so the fullscreen and screenshot keys work while a drop-down is open
    // and never become WM_CHAR.
    if (TakeDesktopKey(Frame.Frame, event)) {
        return;
    }
    const KeyMessage key = TranslateKey(event);
    if ((KeyFlags(key) & KC_KEYUP) != 0) {
        if (Frame.Menu.Open < 0) {
            Post(WM_CHAR, key.Mp1, key.Mp2);
        }
        return;
    }
    // Presses are offered to the menu even while none is open; the client gets those that it does
    // not consume.
    const MenuOutcome outcome =
        MenuKey(Frame.Menu, KeyVirtual(key), KeyCharacter(key), (KeyFlags(key) & KC_ALT) != 0);
    if (outcome.Consumed) {
        ApplyMenu(outcome);
    } else {
        Post(WM_CHAR, key.Mp1, key.Mp2);
    }
}

bool IsFrameWindowId(uint32_t id) {
    // The null test comes first: SDL gives id 0 for no window, and an event that belongs to no
    // window carries 0 as well.
    return Frame.Window != nullptr && id == SDL_GetWindowID(Frame.Window.get());
}

// Subtracts Hole from Whole into bands, top band first and left to right within a band.
int SubtractRect(const RECTL& whole, const RECTL& hole, RECTL* out, int capacity) {
    // The part of the hole that lies inside whole. The origin is bottom-left, and xRight and yTop
    // are exclusive.
    const RECTL cut{std::max(hole.xLeft, whole.xLeft), std::max(hole.yBottom, whole.yBottom),
                    std::min(hole.xRight, whole.xRight), std::min(hole.yTop, whole.yTop)};
    RECTL pieces[4];
    int count = 0;
    // No overlap, which is also the case of no open menu, since its hole has no width: the whole
    // comes back as one piece.
    if (cut.xLeft >= cut.xRight || cut.yBottom >= cut.yTop) {
        pieces[count++] = whole;
    } else {
        // Above, left, right and below the cut. A 400 x 200 whole with a hole from x 10 to 110 and
        // y 150 to 200 gives an empty top band, then {0,150,10,200}, {110,150,400,200} and
        // {0,0,400,150}: three rectangles are written.
        pieces[count++] = RECTL{whole.xLeft, cut.yTop, whole.xRight, whole.yTop};
        pieces[count++] = RECTL{whole.xLeft, cut.yBottom, cut.xLeft, cut.yTop};
        pieces[count++] = RECTL{cut.xRight, cut.yBottom, whole.xRight, cut.yTop};
        pieces[count++] = RECTL{whole.xLeft, whole.yBottom, whole.xRight, cut.yBottom};
    }
    int written = 0;
    // Empty pieces are skipped and do not count; once capacity is reached the remaining pieces are
    // dropped.
    for (int i = 0; i < count && written < capacity; ++i) {
        if (pieces[i].xLeft < pieces[i].xRight && pieces[i].yBottom < pieces[i].yTop) {
            out[written++] = pieces[i];
        }
    }
    return written;
}

} // namespace

// Makes the hidden SDL window, the frame and the client together. Frame is filled only when all
// three exist; on an earlier return the local owner still holds the SDL window and releases it.
HWND WinCreateStdWindow(HWND, ULONG, ULONG* CreateFlags, const char* ClientClass, const char* Title,
                        ULONG, HMODULE, ULONG ResourceId, HWND* Client) {
    PFNWP clientProcedure = nullptr;
    ULONG wordBytes = 0;
    const HMQ queue = CurrentThreadQueue();
    // The thread test comes first because Frame may be read on the display thread only. There is
    // one frame at a time: a second call returns 0 until the first is destroyed.
    if (!OnDisplayThread() || queue == 0 || Frame.Frame != 0 ||
        !FindWindowClass(ClientClass, &clientProcedure, &wordBytes)) {
        return 0;
    }
    const char* title = Title != nullptr ? Title : "";
    OwnedSdlWindow window(SDL_CreateWindow(
        title, SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, InitialClientWidth,
        InitialClientHeight + MenuStripHeight, SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE));
    if (window == nullptr) {
        return 0;
    }
    const HWND frame = AddWindow(WindowKind::Frame, FrameWindowProc, queue, 0, title);
    const HWND client = AddWindow(WindowKind::Client, clientProcedure, queue, wordBytes, "");
    // A frame without a client, or the reverse, is no use, so both records are given back.
    if (frame == 0 || client == 0) {
        RemoveWindow(frame);
        RemoveWindow(client);
        return 0;
    }
    SetFrameClient(frame, client);
    Frame = FrameWindowState{};
    Frame.Frame = frame;
    Frame.Client = client;
    Frame.Window = std::move(window);
    const bool wantsMenu = CreateFlags != nullptr && (*CreateFlags & FCF_MENU) != 0;
    Frame.Menu.Template = wantsMenu ? FindMenuResource(ResourceId) : nullptr;
    // Needs Frame.Window, set above; it gives the canvas its first size, which the client's
    // rectangles depend on.
    FitImagesToWindow();
    if (Client != nullptr) {
        *Client = client;
    }
    // Called directly and last: the handles are stored and handed out by now, so the client's
    // WM_CREATE code can already use calls that check them, such as WinSetVisibleRegionNotify.
    clientProcedure(client, WM_CREATE, 0, 0);
    return frame;
}

void DestroyFrameWindow(HWND Window) {
    if (Window == Frame.Frame && Window != 0) {
        // Gives up the SDL window, the canvas and the menu state in one step; pointers from
        // CurrentFrameSdlWindow are invalid from here on.
        Frame = FrameWindowState{};
        ForgetPointerSettling();
    }
}

BOOL WinCheckMenuItem(HWND Window, USHORT Id, BOOL Checked) {
    if (!OnDisplayThread() || Window == 0 || Window != Frame.Frame ||
        !CheckMenuItem(Frame.Menu, Id, Checked != FALSE)) {
        return FALSE;
    }
    // A check mark is seen only in an open drop-down.
    if (Frame.Menu.Open >= 0) {
        MenuChanged();
        ShowFrame(nullptr, 0);
    }
    return TRUE;
}

BOOL WinSetWindowText(HWND Window, const char* Text) {
    if (!SetWindowTextRecord(Window, Text)) {
        return FALSE;
    }
    // The text record above is set whatever the thread; the title bar follows only on the display
    // thread and only for the frame. The thread test stands first so that no other thread reads
    // Frame.
    if (OnDisplayThread() && Window == Frame.Frame) {
        SDL_SetWindowTitle(Frame.Window.get(), Text != nullptr ? Text : "");
    }
    return TRUE;
}

BOOL WinSetVisibleRegionNotify(HWND Client, BOOL Enable) {
    if (!OnDisplayThread() || Client == 0 || Client != Frame.Client) {
        return FALSE;
    }
    // Takes effect from the next region change; enabling posts no notice by itself.
    Frame.NotifyVisible = Enable != FALSE;
    return TRUE;
}

// True means the event belonged to the frame, even where it was ignored because a box is open.
// Window events are handled during a box too, so size, visibility and repainting stay right; only
// the close button is held back.
bool FrameTakesEvent(const SDL_Event& Event) {
    switch (Event.type) {
    case SDL_WINDOWEVENT:
        if (!IsFrameWindowId(Event.window.windowID)) {
            return false;
        }
        TakeWindowEvent(Event.window);
        return true;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        if (!IsFrameWindowId(Event.key.windowID)) {
            return false;
        }
        if (!ModalActive()) {
            TakeKey(Event.key);
        }
        return true;
    case SDL_MOUSEBUTTONDOWN:
        if (!IsFrameWindowId(Event.button.windowID)) {
            return false;
        }
        if (!ModalActive() && Event.button.button == SDL_BUTTON_LEFT) {
            ApplyMenu(MenuPress(Frame.Menu, Event.button.x, Event.button.y));
        }
        return true;
    case SDL_MOUSEMOTION:
        if (!IsFrameWindowId(Event.motion.windowID)) {
            return false;
        }
        if (!ModalActive()) {
            // The hover goes first, since it may change which menu is open, and FollowCursor needs
            // the state after it.
            ApplyMenu(MenuHover(Frame.Menu, Event.motion.x, Event.motion.y));
            FollowCursor(Frame.Window.get(), Event.motion.y, Frame.Menu.Open >= 0);
        }
        return true;
    default:
        return false;
    }
}

void FrameTakesQuit() {
    if (Frame.Client != 0) {
        // The client decides what closing means, as with the close button. Without a client nobody
        // could answer, so WM_QUIT goes to the thread's own queue.
        Post(WM_CLOSE, 0, 0);
    } else {
        PostToQueue(CurrentThreadQueue(), 0, WM_QUIT, 0, 0);
    }
}

// Frame and client share one SDL window, so either handle finds it; a caller that accepts only the
// frame also checks FrameOfClient.
SDL_Window* FrameSdlWindow(HWND Window) {
    const bool ours = Window != 0 && (Window == Frame.Frame || Window == Frame.Client);
    return ours ? Frame.Window.get() : nullptr;
}

SDL_Window* CurrentFrameSdlWindow() {
    return Frame.Window.get();
}

HWND FrameOfClient(HWND Window) {
    // 0 for the frame's own handle as well, which is how FrameOnly tells the two apart.
    return Window != 0 && Window == Frame.Client ? Frame.Frame : 0;
}

// Writes the client's visible parts, origin bottom-left, and returns how many: the client less an
// open drop-down, or 0 while the window is hidden or minimised.
int ClientVisibleRects(HWND Client, RECTL* Rects, int Capacity) {
    if (Client == 0 || Client != Frame.Client || !Frame.Shown || Frame.Minimised) {
        return 0;
    }
    const RECTL whole{0, 0, Frame.Composed.Width, ClientHeight()};
    const MenuRect dropDown = OpenDropDown();
    const LONG top = ClientHeight();
    // The drop-down counts rows from the window's top, the client from its own bottom. With a
    // strip of 20, a client 200 high and a drop-down at Y 20 and 60 high, the hole runs from 200 -
    // 60 = 140 up to 200.
    const RECTL hole{dropDown.X, top - (dropDown.Y + dropDown.Height - MenuStripHeight),
                     dropDown.X + dropDown.Width, top - (dropDown.Y - MenuStripHeight)};
    return SubtractRect(whole, hole, Rects, Capacity);
}

uint32_t ClientTarget::MapColour(uint32_t Colour) const {
    // No format means the target is our own canvas, which takes colours as they are.
    if (Format == nullptr) {
        return Colour;
    }
    return SDL_MapRGB(Format, static_cast<Uint8>(Colour >> 16), static_cast<Uint8>(Colour >> 8),
                      static_cast<Uint8>(Colour));
}

// A 32-bit window surface is painted in place, so a present copies nothing but the menu rows,
// and those only when the menu has changed.
bool FrameClientTarget(ClientTarget& Target) {
    if (Frame.Window == nullptr) {
        return false;
    }
    SDL_Surface* surface = SDL_GetWindowSurface(Frame.Window.get());
    if (surface != nullptr && surface->format->BytesPerPixel == 4) {
        // Must precede the filling of Target: a new surface sets WholeShowDue, which Target passes
        // on.
        NoticeSurface(surface);
        // The rows above the client are skipped in bytes, while the target's pitch counts pixels:
        // a surface pitch of 1600 bytes becomes 400.
        Target = {reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(surface->pixels) +
                                              MenuStripHeight * surface->pitch),
                  surface->pitch / 4,
                  surface->w,
                  std::max(surface->h - MenuStripHeight, 0),
                  surface->format,
                  Frame.WholeShowDue};
    } else {
        // The canvas goes to the window whole at every show.
        Canvas& canvas = Frame.Composed;
        Target = {canvas.Pixels.data() + static_cast<ptrdiff_t>(MenuStripHeight) * canvas.Width,
                  canvas.Width,
                  canvas.Width,
                  ClientHeight(),
                  nullptr,
                  true};
    }
    // False for a window with no room below the strip; ShowFrame then still shows the menu from
    // the canvas.
    return Target.Width > 0 && Target.Height > 0;
}

// The client's pixels in the canvas's own format, whichever target holds them; an empty canvas
// when there is no client area to read.
Canvas CopyOfClient() {
    Canvas copy;
    ClientTarget target{};
    if (!FrameClientTarget(target)) {
        return copy;
    }
    ResizeCanvas(copy, target.Width, target.Height);
    const Uint32 format =
        target.Format != nullptr ? target.Format->format : Uint32{SDL_PIXELFORMAT_XRGB8888};
    SDL_ConvertPixels(target.Width, target.Height, format, target.Pixels, target.Pitch * 4,
                      SDL_PIXELFORMAT_XRGB8888, copy.Pixels.data(), target.Width * 4);
    return copy;
}

// Brings the menu up to date and sends the window to the screen. Rects are in client coordinates
// from the top left; null sends everything. The steps depend on their order: clearing a stale
// drop-down marks the menu as changed, drawing it marks the surface's copy as old, and the copy
// makes a whole show due.
void ShowFrame(const SDL_Rect* Rects, int Count) {
    if (Frame.Window == nullptr) {
        return;
    }
    const MenuRect dropDown = OpenDropDown();
    ClientTarget target{};
    const bool painted = FrameClientTarget(target);
    if (painted) {
        ClearStaleDropDown(target, dropDown);
    }
    if (!Frame.MenuDrawn) {
        DrawMenuBar(Frame.Menu, Frame.Composed);
        Frame.MenuDrawn = true;
        Frame.MenuInSurface = false;
    }
    // Here the canvas holds the picture to show, menu included, so it goes out whole and no
    // rectangles are needed.
    if (!painted || target.Format == nullptr) {
        ShowCanvas(Frame.Window.get(), Frame.Composed);
        return;
    }
    SDL_Window* window = Frame.Window.get();
    // A present painted before the visible region has caught up with a drop-down that has just
    // opened paints over it: while one is open it is copied again at every show.
    if (!Frame.MenuInSurface || dropDown.Width > 0) {
        const SDL_Rect menuParts[] = {{0, 0, Frame.Composed.Width, MenuStripHeight},
                                      {dropDown.X, dropDown.Y, dropDown.Width, dropDown.Height}};
        // A failed copy leaves this false, so the next show tries again. The second part is passed
        // only while a drop-down is open.
        Frame.MenuInSurface =
            CopyCanvasRects(window, Frame.Composed, menuParts, dropDown.Width > 0 ? 2 : 1);
        Frame.WholeShowDue = true;
    }
    if (Frame.WholeShowDue || Rects == nullptr) {
        // SDL returns 0 on success; after a failure the whole window stays due, so the next show
        // does not send mere parts over an old picture.
        Frame.WholeShowDue = SDL_UpdateWindowSurface(window) != 0;
        return;
    }
    SDL_Rect sent[MostShownRects];
    const int count = std::min(Count, MostShownRects);
    for (int i = 0; i < count; ++i) {
        // From client rows to window rows: with a strip of 20, a rectangle at y 0 is sent from row
        // 20.
        sent[i] = {Rects[i].x, Rects[i].y + MenuStripHeight, Rects[i].w, Rects[i].h};
    }
    if (count > 0) {
        SDL_UpdateWindowSurfaceRects(window, sent, count);
    }
}
