// Internal state of the window system, shared by its files (window.cpp: the
// store, geometry, windows, activation and invalidation; window_queue.cpp:
// queues, messages and calling procedures; window_input.cpp: key state and
// input routing; window_class.cpp, window_menu.cpp, window_scroll.cpp;
// window_paint.cpp: drawing contexts, frames and the desktop; present.cpp: the
// display window). Not for use outside platform/.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/window.h"

namespace plat::detail {

struct ScrollState {
    int minimum = 0;
    int maximum = 0;
    int position = 0;
    unsigned page = 0;
    int trackPosition = 0;
};

struct Window {
    Hwnd id = 0;
    std::size_t classIndex = 0;
    WndProc proc = nullptr;
    std::uint32_t style = 0;
    std::uint32_t exStyle = 0;
    std::uint32_t classStyle = 0;
    int controlId = 0;          // child windows: the id given at creation
    bool topmost = false;       // top-level windows: in the topmost band
    std::int64_t zRank = 0;     // child windows: higher is above its siblings
    std::uint32_t font = 0;     // WM_SETFONT's font
    std::int64_t background = NO_BACKGROUND;
    std::string title;
    Rect rect;           // top-level: desktop coordinates; child: parent's client coordinates
    Hwnd parent = 0;
    Hmenu menu = 0;
    ThreadId owner = 0;
    bool visible = false;
    bool minimized = false;
    ScrollState scroll[3];      // SB_HORZ, SB_VERT, SB_CTL
    bool invalid = false;       // has an area waiting for WM_PAINT
    Rect invalidArea;           // client coordinates, bounding box of the invalid area
    bool eraseNeeded = false;
    std::uint32_t paintsBegun = 0;  // BeginPaint calls, to tell whether WM_PAINT was handled
    std::vector<std::uint32_t> surface;  // top-level windows: their pixels, 0x00RRGGBB
    std::size_t surfaceColumns = 0;      // pixels per row of surface
    bool destroyed = false;
};

struct ClassEntry {
    std::string name;
    WndProc proc = nullptr;
    std::uint32_t style = 0;
    std::int64_t background = NO_BACKGROUND;
    Hmenu menu = 0;
    bool builtIn = false;
};

struct MenuItem {
    unsigned flags = 0;
    unsigned id = 0;
    Hmenu popup = 0;
    std::string text;
};

struct Menu {
    bool popup = false;
    std::vector<MenuItem> items;
};

// Non-client geometry of a window, in its own window coordinates.
struct Layout {
    int frame = 0;      // border width on every side
    int caption = 0;    // caption bar height
    int menuBar = 0;    // menu bar height
    Rect client;        // client area
    Rect vscroll;       // vertical scroll bar (empty when none)
    Rect hscroll;       // horizontal scroll bar (empty when none)
};

constexpr int CAPTION_HEIGHT = 18;
constexpr int MENU_BAR_HEIGHT = 19;
constexpr int MENU_ITEM_HEIGHT = 18;
constexpr int MENU_SEPARATOR_HEIGHT = 8;
constexpr int SCROLL_BAR_SIZE = 16;
constexpr int SCROLL_THUMB_SIZE = 16;

struct Timer {
    Hwnd window = 0;
    std::uintptr_t id = 0;
    std::uint32_t interval = 0;
    std::uint32_t due = 0;  // msClock() when it fires next
};

// The window system's store; lock before touching any of it, and never hold it
// while a window procedure runs.
struct Store {
    std::recursive_mutex lock;
    std::map<Hwnd, Window> windows;
    std::vector<ClassEntry> classes;
    std::map<Hmenu, Menu> menus;
    std::vector<Hwnd> zOrder;  // top-level windows, bottom first
    Hwnd active = 0;
    Hwnd focus = 0;
    Hwnd capture = 0;
    // Message boxes showing, the innermost last: input reaches only that one.
    std::vector<Hwnd> modal;
    Hwnd nextWindow = 0x100;
    std::int64_t nextChildRank = 1;  // child z ranks: new children go on top
    std::vector<Timer> timers;
    Hmenu nextMenu = 0x100;
    bool desktopDirty = true;
    // The open drop-down of a menu bar: the window and the index of its bar item.
    Hwnd dropWindow = 0;
    int dropIndex = -1;
    // A scroll bar thumb being dragged.
    Hwnd dragWindow = 0;
    int dragBar = SB_VERT;
    // The last button press, for double clicks.
    Hwnd lastClickWindow = 0;
    int lastClickButton = -1;
    std::uint32_t lastClickTime = 0;
    int lastClickX = 0;
    int lastClickY = 0;
    // The pointer's last position on the desktop (GetCursorPos).
    int cursorX = 0;
    int cursorY = 0;
};
Store& store();

// Lookups under the store's lock; null when missing or destroyed.
Window* findWindow(Hwnd window);
Layout layoutOf(const Window& window);
// The top-level ancestor and the window's origin in that ancestor's surface.
Window* topLevelOf(Window& window, int* originX, int* originY);
// The window's client area in desktop coordinates.
Rect clientOnDesktop(Window& window);
bool rectContains(const Rect& rect, int x, int y);
Rect intersect(const Rect& a, const Rect& b);
bool rectEmpty(const Rect& rect);

// Redraws frame, caption, menu bar and scroll bars into the surface.
void paintNonClient(Window& window);
// Resizes a top-level window's surface to its rectangle.
void resizeSurface(Window& window);
// Geometry of the menu bar items and of the open drop-down (desktop coordinates).
std::vector<Rect> menuBarItems(Window& window);
Rect dropDownRect(Window& window, int index, std::vector<Rect>* items);
// Composes the desktop into width x height pixels (the desktop's size when it was read).
void composeDesktop(std::uint32_t* pixels, int width, int height);
// The arrow buttons and the thumb of a scroll bar occupying area (window
// coordinates); the thumb is empty while the range is empty.
void scrollBarParts(const Rect& area, bool vertical, const ScrollState& state, Rect* lineUp, Rect* lineDown, Rect* thumb);
// The scroll position for the thumb's centre at coordinate (window coordinates).
int scrollPositionAt(const Rect& area, bool vertical, const ScrollState& state, int coordinate);
// The colour in the surfaces' pixel layout.
constexpr std::uint32_t toPixel(ColorRef colour) {
    return ((colour & 0xFFu) << 16) | (colour & 0xFF00u) | ((colour >> 16) & 0xFFu);
}
// A drawing context: of a window (window set, clip in its client
// coordinates) or in memory (window 0; draws into its selected bitmap).
struct DrawingContext {
    bool used = false;
    std::uint32_t generation = 0;
    Hwnd window = 0;
    bool memory = false;
    Rect clip;
    ColorRef textColour = rgb(0, 0, 0);
    ColorRef backColour = rgb(255, 255, 255);
    int backMode = OPAQUE;
    std::uint32_t bitmap = 0;
    std::uint32_t brush = 0;
    std::uint32_t pen = 0;
    std::uint32_t font = 0;
};
// Under the store's lock: the live context of a handle, or null; a new context.
DrawingContext* contextOf(Hdc hdc);
Hdc allocateContext(Hwnd window, const Rect& clip, bool memory);
// Frees a context and unselects its objects.
void releaseContextLocked(DrawingContext& dc);
// Where a window context draws: its top-level window, the client origin in
// that window's surface and the clip in surface coordinates; null for a
// memory context or a window that went away.
Window* contextTarget(DrawingContext& dc, int* originX, int* originY, Rect* clip);

// A window context does not draw where visible higher siblings of its window
// (or of any of its ancestors) lie: the pixels there are saved when a drawing
// call starts and put back when it ends.
class Exclusions {
public:
    Exclusions(Window& top, const DrawingContext& dc, const Rect& clip);
    ~Exclusions();
    Exclusions(const Exclusions&) = delete;
    Exclusions& operator=(const Exclusions&) = delete;

private:
    Window& top_;
    std::vector<std::pair<Rect, std::vector<std::uint32_t>>> saved_;
};

// Drawing objects (window_gdi.cpp), under the store's lock.
struct BitmapObject {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;  // width x height, never resized
    RgbQuad colours[256];
};
// Null for another kind of handle or a deleted object.
BitmapObject* findBitmapLocked(std::uint32_t handle);
// The colour of a brush or pen; false for another handle.
bool brushColourLocked(std::uint32_t handle, ColorRef* colour);
bool penColourLocked(std::uint32_t handle, ColorRef* colour);
// The font id (platform/font.h) behind a font handle; -1 for another handle.
int fontIdLocked(std::uint32_t handle);
// Selection counts that keep selected objects from being deleted.
void noteSelected(std::uint32_t handle, int delta);
// The index of the colour-table entry nearest to colour.
std::uint8_t nearestIndex(const BitmapObject& bitmap, ColorRef colour);
void resetGdiObjects();
// The system colours (window_gdi.cpp), under the store's lock.
ColorRef sysColourLocked(int index);
void resetSysColours();
// Records a procedure call when the message trace is on.
void traceCall(Hwnd window, unsigned message, WPARAM wParam, LPARAM lParam);
// Keeps the z-order's topmost band above the other windows.
void normaliseZOrderLocked(Store& s);

// Releases the drawing contexts of a window that goes away.
void dropContextsOf(Hwnd window);
void resetPainting();

// Window tree (window.cpp). Under the store's lock unless they take it:
// whether window is ancestor or a child window below it (takes the lock);
// whether the window and its parents are all shown and not minimised.
bool isSelfOrDescendant(Hwnd window, Hwnd ancestor);
bool visibleChain(Window& window);
// Removes a window from the store and from every reference to it.
void forgetWindowLocked(Store& s, Hwnd id);
// Makes window the active top-level window (0: none) and brings it to the top;
// sends WM_ACTIVATE to the old and the new one.
void activate(Hwnd window, unsigned how);
// The topmost visible top-level window other than except, or 0.
Hwnd nextActivatable(Hwnd except);

// Classes (window_class.cpp), under the store's lock.
ClassEntry* findClassLocked(const char* name);
void addBuiltInClasses(Store& s);
// The controls' classes and their state (window_controls.cpp), under the store's lock.
void addControlClasses(Store& s);
void resetControls();

// Menus (window_menu.cpp), under the store's lock.
Menu* findMenuLocked(Hmenu menu);

// Queues (window_queue.cpp). The calling thread gets its queue on first use.
void ensureOwnQueue();
// Posts to the queue of that thread or of the calling thread; false when it
// has none, it ended, or the queue is full.
bool postToThread(ThreadId thread, const Msg& message, bool atFront);
bool postToOwnQueue(const Msg& message, bool atFront);
// Wakes the thread's message wait so it looks again (windows to paint).
void wakeThread(ThreadId thread);
// Calls the window's procedure directly; 0 for an unknown window.
LRESULT callProc(Hwnd window, unsigned message, WPARAM wParam, LPARAM lParam);
// Runs WM_PAINT (sent, or called directly) and validates a window whose
// procedure did not begin painting.
LRESULT sendPaint(Hwnd window, bool send);
// Empties every queue; waiting senders get 0.
void resetQueues();

// Input (window_input.cpp): the key state of a retrieved message; reset.
void noteRetrieved(const Msg& message);
void resetInput();

// Message boxes (msgbox.cpp): the procedure of the built-in box class.
constexpr const char* MESSAGE_BOX_CLASS = "Q71MessageBox";
LRESULT messageBoxProc(Hwnd window, unsigned message, WPARAM wParam, LPARAM lParam);
// Whether the thread has a message queue (it has not ended).
bool threadHasQueue(ThreadId thread);

// Presenter hooks: whether the calling thread owns an open presenter; pumping
// of its events and presenting a changed desktop; claiming by a thread that
// creates a window.
bool presenterOwnedHere();
void presenterPump();
void presenterClaim();
// Whether the presenter shows the desktop on a display and its thread still
// runs, so that what is drawn into the desktop is seen.
bool presenterServing();
// Wakes the presenter's thread so it composes a changed frame (any thread).
void presenterWake();
// The exclusive display: whether a flipped frame or a palette change waits to
// be shown, and the composition of its frame over the screen at the exclusive
// window's place in the window order (false: not that window, or no frame).
bool exclusiveFrameWaiting();
bool composeExclusive(Hwnd window, std::uint32_t* pixels, int width, int height);

}  // namespace plat::detail
