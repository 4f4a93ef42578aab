// The window system: window classes and procedures, one message queue per
// thread (post, send, get, peek, translate, dispatch), menus, scroll bars,
// painting into the 800x600 desktop framebuffer, message boxes, and the
// presenter that shows the desktop in a real window when a display exists.
// The game's window thread owns the windows; any thread may post or send.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/system.h"

namespace plat {

// ---- basic types --------------------------------------------------------------

using Hwnd = std::uint32_t;   // window handle; 0 = none
using Hmenu = std::uint32_t;  // menu handle; 0 = none
using Hdc = std::uint32_t;    // drawing-context handle; 0 = none
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;
using WndProc = LRESULT (*)(Hwnd window, unsigned message, WPARAM wParam, LPARAM lParam);
// Colour as 0x00BBGGRR (red in the low byte).
using ColorRef = std::uint32_t;

constexpr ColorRef rgb(unsigned r, unsigned g, unsigned b) {
    return (r & 0xFFu) | ((g & 0xFFu) << 8) | ((b & 0xFFu) << 16);
}

struct Msg {
    Hwnd hwnd = 0;
    unsigned message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    std::uint32_t time = 0;  // msClock() when posted
};

struct Rect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

struct Size {
    int cx = 0;
    int cy = 0;
};

constexpr unsigned loWord(std::uintptr_t value) { return static_cast<unsigned>(value & 0xFFFFu); }
constexpr unsigned hiWord(std::uintptr_t value) { return static_cast<unsigned>((value >> 16) & 0xFFFFu); }
constexpr std::uint32_t makeLong(unsigned low, unsigned high) {
    return (low & 0xFFFFu) | ((high & 0xFFFFu) << 16);
}
// Signed 16-bit coordinates packed in a mouse message's lParam.
constexpr int lParamX(LPARAM value) { return static_cast<std::int16_t>(static_cast<std::uint16_t>(value & 0xFFFF)); }
constexpr int lParamY(LPARAM value) {
    return static_cast<std::int16_t>(static_cast<std::uint16_t>((static_cast<std::uintptr_t>(value) >> 16) & 0xFFFF));
}

// ---- message numbers ----------------------------------------------------------

constexpr unsigned WM_NULL = 0x0000;
constexpr unsigned WM_CREATE = 0x0001;
constexpr unsigned WM_DESTROY = 0x0002;
constexpr unsigned WM_MOVE = 0x0003;
constexpr unsigned WM_SIZE = 0x0005;
constexpr unsigned WM_ACTIVATE = 0x0006;
constexpr unsigned WM_SETFOCUS = 0x0007;
constexpr unsigned WM_KILLFOCUS = 0x0008;
constexpr unsigned WM_SETTEXT = 0x000C;
constexpr unsigned WM_PAINT = 0x000F;
constexpr unsigned WM_ENABLE = 0x000A;
constexpr unsigned WM_CLOSE = 0x0010;
constexpr unsigned WM_QUIT = 0x0012;
constexpr unsigned WM_QUERYOPEN = 0x0013;
constexpr unsigned WM_ERASEBKGND = 0x0014;
constexpr unsigned WM_SYSCOLORCHANGE = 0x0015;
constexpr unsigned WM_SHOWWINDOW = 0x0018;
constexpr unsigned WM_ACTIVATEAPP = 0x001C;
constexpr unsigned WM_SETCURSOR = 0x0020;
constexpr unsigned WM_DRAWITEM = 0x002B;
constexpr unsigned WM_MEASUREITEM = 0x002C;
constexpr unsigned WM_SETFONT = 0x0030;
constexpr unsigned WM_GETFONT = 0x0031;
constexpr unsigned WM_WINDOWPOSCHANGING = 0x0046;
constexpr unsigned WM_WINDOWPOSCHANGED = 0x0047;
constexpr unsigned WM_POWER = 0x0048;
constexpr unsigned WM_NOTIFY = 0x004E;
constexpr unsigned WM_NCDESTROY = 0x0082;
constexpr unsigned WM_KEYDOWN = 0x0100;
constexpr unsigned WM_KEYUP = 0x0101;
constexpr unsigned WM_CHAR = 0x0102;
constexpr unsigned WM_SYSKEYDOWN = 0x0104;
constexpr unsigned WM_SYSKEYUP = 0x0105;
constexpr unsigned WM_SYSCHAR = 0x0106;
constexpr unsigned WM_COMMAND = 0x0111;
constexpr unsigned WM_SYSCOMMAND = 0x0112;
constexpr unsigned WM_TIMER = 0x0113;
constexpr unsigned WM_HSCROLL = 0x0114;
constexpr unsigned WM_VSCROLL = 0x0115;
constexpr unsigned WM_CTLCOLOREDIT = 0x0133;
constexpr unsigned WM_CTLCOLORLISTBOX = 0x0134;
constexpr unsigned WM_CTLCOLORBTN = 0x0135;
constexpr unsigned WM_CTLCOLORSCROLLBAR = 0x0137;
constexpr unsigned WM_CTLCOLORSTATIC = 0x0138;
constexpr unsigned CB_GETCURSEL = 0x0147;
constexpr unsigned WM_MOUSEMOVE = 0x0200;
constexpr unsigned WM_LBUTTONDOWN = 0x0201;
constexpr unsigned WM_LBUTTONUP = 0x0202;
constexpr unsigned WM_LBUTTONDBLCLK = 0x0203;
constexpr unsigned WM_RBUTTONDOWN = 0x0204;
constexpr unsigned WM_RBUTTONUP = 0x0205;
constexpr unsigned WM_RBUTTONDBLCLK = 0x0206;
constexpr unsigned WM_MBUTTONDOWN = 0x0207;
constexpr unsigned WM_MBUTTONUP = 0x0208;
constexpr unsigned WM_MBUTTONDBLCLK = 0x0209;
constexpr unsigned WM_SIZING = 0x0214;
constexpr unsigned WM_POWERBROADCAST = 0x0218;
constexpr unsigned WM_DEVICECHANGE = 0x0219;
constexpr unsigned WM_USER = 0x0400;
constexpr unsigned WM_APP = 0x8000;

// WM_ACTIVATE's low word of wParam.
constexpr unsigned WA_INACTIVE = 0;
constexpr unsigned WA_ACTIVE = 1;
constexpr unsigned WA_CLICKACTIVE = 2;

// WM_SYSCOMMAND's wParam (the low four bits are the system's own).
constexpr unsigned SC_MINIMIZE = 0xF020;
constexpr unsigned SC_CLOSE = 0xF060;
constexpr unsigned SC_RESTORE = 0xF120;
constexpr unsigned SC_SCREENSAVE = 0xF140;
constexpr unsigned SC_MONITORPOWER = 0xF170;

// WM_SETCURSOR's hit-test code (low word of lParam; the high word is the
// mouse message that follows).
constexpr unsigned HTCLIENT = 1;

// WM_SIZE's wParam.
constexpr unsigned SIZE_RESTORED = 0;
constexpr unsigned SIZE_MINIMIZED = 1;
constexpr unsigned SIZE_MAXIMIZED = 2;

// Mouse messages' wParam: buttons and modifier keys held.
constexpr unsigned MK_LBUTTON = 0x0001;
constexpr unsigned MK_RBUTTON = 0x0002;
constexpr unsigned MK_SHIFT = 0x0004;
constexpr unsigned MK_CONTROL = 0x0008;
constexpr unsigned MK_MBUTTON = 0x0010;

// WM_POWERBROADCAST events and WM_DEVICECHANGE events.
constexpr unsigned PBT_APMSUSPEND = 0x0004;
constexpr unsigned PBT_APMRESUMECRITICAL = 0x0006;
constexpr unsigned PBT_APMRESUMESUSPEND = 0x0007;
constexpr unsigned DBT_DEVNODES_CHANGED = 0x0007;
constexpr unsigned DBT_DEVICEARRIVAL = 0x8000;
constexpr unsigned DBT_DEVICEREMOVECOMPLETE = 0x8004;

// ---- window and class styles -----------------------------------------------------

constexpr std::uint32_t WS_OVERLAPPED = 0x00000000;
constexpr std::uint32_t WS_POPUP = 0x80000000;
constexpr std::uint32_t WS_CHILD = 0x40000000;
constexpr std::uint32_t WS_MINIMIZE = 0x20000000;
constexpr std::uint32_t WS_VISIBLE = 0x10000000;
constexpr std::uint32_t WS_DISABLED = 0x08000000;
constexpr std::uint32_t WS_CLIPSIBLINGS = 0x04000000;
constexpr std::uint32_t WS_CLIPCHILDREN = 0x02000000;
constexpr std::uint32_t WS_MAXIMIZE = 0x01000000;
constexpr std::uint32_t WS_CAPTION = 0x00C00000;  // WS_BORDER | WS_DLGFRAME
constexpr std::uint32_t WS_BORDER = 0x00800000;
constexpr std::uint32_t WS_DLGFRAME = 0x00400000;
constexpr std::uint32_t WS_VSCROLL = 0x00200000;
constexpr std::uint32_t WS_HSCROLL = 0x00100000;
constexpr std::uint32_t WS_SYSMENU = 0x00080000;
constexpr std::uint32_t WS_THICKFRAME = 0x00040000;
constexpr std::uint32_t WS_MINIMIZEBOX = 0x00020000;
constexpr std::uint32_t WS_MAXIMIZEBOX = 0x00010000;
constexpr std::uint32_t WS_OVERLAPPEDWINDOW =
    WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;

// Extended styles.
constexpr std::uint32_t WS_EX_TOPMOST = 0x00000008;
constexpr std::uint32_t WS_EX_TRANSPARENT = 0x00000020;
constexpr std::uint32_t WS_EX_WINDOWEDGE = 0x00000100;
constexpr std::uint32_t WS_EX_CLIENTEDGE = 0x00000200;
constexpr std::uint32_t WS_EX_CONTROLPARENT = 0x00010000;
constexpr std::uint32_t WS_EX_NOACTIVATE = 0x08000000;  // a click does not activate it

constexpr std::uint32_t CS_VREDRAW = 0x0001;
constexpr std::uint32_t CS_HREDRAW = 0x0002;
constexpr std::uint32_t CS_DBLCLKS = 0x0008;
constexpr std::uint32_t CS_OWNDC = 0x0020;
constexpr std::uint32_t CS_CLASSDC = 0x0040;
constexpr std::uint32_t CS_PARENTDC = 0x0080;
constexpr std::uint32_t CS_NOCLOSE = 0x0200;
constexpr std::uint32_t CS_SAVEBITS = 0x0800;
constexpr std::uint32_t CS_BYTEALIGNCLIENT = 0x1000;
constexpr std::uint32_t CS_BYTEALIGNWINDOW = 0x2000;
constexpr std::uint32_t CS_GLOBALCLASS = 0x4000;

// Position or size argument of CreateWindow that asks for the default.
constexpr int CW_USEDEFAULT = static_cast<int>(0x80000000u);

// ShowWindow commands.
constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_SHOWMINIMIZED = 2;
constexpr int SW_MAXIMIZE = 3;
constexpr int SW_SHOWNOACTIVATE = 4;
constexpr int SW_SHOW = 5;
constexpr int SW_MINIMIZE = 6;
constexpr int SW_SHOWNA = 8;
constexpr int SW_RESTORE = 9;

// ---- scroll bars ------------------------------------------------------------------

constexpr int SB_HORZ = 0;
constexpr int SB_VERT = 1;
constexpr int SB_CTL = 2;  // a scroll bar control's own state
// WM_VSCROLL / WM_HSCROLL request codes (low word of wParam; the high word
// carries the position for SB_THUMBPOSITION and SB_THUMBTRACK).
constexpr unsigned SB_LINEUP = 0;
constexpr unsigned SB_LINEDOWN = 1;
constexpr unsigned SB_PAGEUP = 2;
constexpr unsigned SB_PAGEDOWN = 3;
constexpr unsigned SB_THUMBPOSITION = 4;
constexpr unsigned SB_THUMBTRACK = 5;
constexpr unsigned SB_TOP = 6;
constexpr unsigned SB_BOTTOM = 7;
constexpr unsigned SB_ENDSCROLL = 8;

// ---- menus ----------------------------------------------------------------------------

constexpr unsigned MF_STRING = 0x0000;
constexpr unsigned MF_BYCOMMAND = 0x0000;
constexpr unsigned MF_UNCHECKED = 0x0000;
constexpr unsigned MF_GRAYED = 0x0001;
constexpr unsigned MF_DISABLED = 0x0002;
constexpr unsigned MF_CHECKED = 0x0008;
constexpr unsigned MF_POPUP = 0x0010;
constexpr unsigned MF_BYPOSITION = 0x0400;
constexpr unsigned MF_SEPARATOR = 0x0800;

// ---- message boxes ------------------------------------------------------------------

constexpr unsigned MB_OK = 0x0000;
constexpr unsigned MB_OKCANCEL = 0x0001;
constexpr unsigned MB_ABORTRETRYIGNORE = 0x0002;
constexpr unsigned MB_YESNOCANCEL = 0x0003;
constexpr unsigned MB_YESNO = 0x0004;
constexpr unsigned MB_RETRYCANCEL = 0x0005;
constexpr unsigned MB_ICONERROR = 0x0010;
constexpr unsigned MB_ICONHAND = MB_ICONERROR;
constexpr unsigned MB_ICONQUESTION = 0x0020;
constexpr unsigned MB_ICONWARNING = 0x0030;
constexpr unsigned MB_ICONEXCLAMATION = MB_ICONWARNING;
constexpr unsigned MB_ICONINFORMATION = 0x0040;
constexpr unsigned MB_DEFBUTTON1 = 0x0000;
constexpr unsigned MB_DEFBUTTON2 = 0x0100;
constexpr unsigned MB_DEFBUTTON3 = 0x0200;
constexpr unsigned MB_APPLMODAL = 0x0000;
constexpr unsigned MB_SYSTEMMODAL = 0x1000;
constexpr unsigned MB_TASKMODAL = 0x2000;
constexpr unsigned MB_SETFOREGROUND = 0x10000;
constexpr unsigned MB_TOPMOST = 0x40000;

constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDABORT = 3;
constexpr int IDRETRY = 4;
constexpr int IDIGNORE = 5;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

// ---- virtual-key codes ---------------------------------------------------------------
// Letters and digits are their upper-case ASCII codes ('A'..'Z', '0'..'9').

constexpr unsigned VK_LBUTTON = 0x01;
constexpr unsigned VK_RBUTTON = 0x02;
constexpr unsigned VK_MBUTTON = 0x04;
constexpr unsigned VK_BACK = 0x08;
constexpr unsigned VK_TAB = 0x09;
constexpr unsigned VK_RETURN = 0x0D;
constexpr unsigned VK_SHIFT = 0x10;
constexpr unsigned VK_CONTROL = 0x11;
constexpr unsigned VK_MENU = 0x12;  // Alt
constexpr unsigned VK_PAUSE = 0x13;
constexpr unsigned VK_CAPITAL = 0x14;
constexpr unsigned VK_ESCAPE = 0x1B;
constexpr unsigned VK_SPACE = 0x20;
constexpr unsigned VK_PRIOR = 0x21;
constexpr unsigned VK_NEXT = 0x22;
constexpr unsigned VK_END = 0x23;
constexpr unsigned VK_HOME = 0x24;
constexpr unsigned VK_LEFT = 0x25;
constexpr unsigned VK_UP = 0x26;
constexpr unsigned VK_RIGHT = 0x27;
constexpr unsigned VK_DOWN = 0x28;
constexpr unsigned VK_SNAPSHOT = 0x2C;
constexpr unsigned VK_INSERT = 0x2D;
constexpr unsigned VK_DELETE = 0x2E;
constexpr unsigned VK_LWIN = 0x5B;
constexpr unsigned VK_RWIN = 0x5C;
constexpr unsigned VK_APPS = 0x5D;
constexpr unsigned VK_NUMPAD0 = 0x60;  // .. VK_NUMPAD9 = 0x69
constexpr unsigned VK_MULTIPLY = 0x6A;
constexpr unsigned VK_ADD = 0x6B;
constexpr unsigned VK_SUBTRACT = 0x6D;
constexpr unsigned VK_DECIMAL = 0x6E;
constexpr unsigned VK_DIVIDE = 0x6F;
constexpr unsigned VK_F1 = 0x70;  // .. VK_F12 = 0x7B
constexpr unsigned VK_NUMLOCK = 0x90;
constexpr unsigned VK_SCROLL = 0x91;
constexpr unsigned VK_OEM_1 = 0xBA;  // ;:
constexpr unsigned VK_OEM_PLUS = 0xBB;
constexpr unsigned VK_OEM_COMMA = 0xBC;
constexpr unsigned VK_OEM_MINUS = 0xBD;
constexpr unsigned VK_OEM_PERIOD = 0xBE;
constexpr unsigned VK_OEM_2 = 0xBF;  // /?
constexpr unsigned VK_OEM_3 = 0xC0;  // `~
constexpr unsigned VK_OEM_4 = 0xDB;  // [{
constexpr unsigned VK_OEM_5 = 0xDC;  // \|
constexpr unsigned VK_OEM_6 = 0xDD;  // ]}
constexpr unsigned VK_OEM_7 = 0xDE;  // '"

// Key messages' lParam: bits 0-15 repeat count, 16-23 the PC scan code (set 1),
// bit 24 extended key, bit 29 Alt held, bit 30 key was down before, bit 31 key
// being released.
constexpr std::uint32_t KF_EXTENDED_BIT = 1u << 24;
constexpr std::uint32_t KF_ALTDOWN_BIT = 1u << 29;
constexpr std::uint32_t KF_REPEAT_BIT = 1u << 30;
constexpr std::uint32_t KF_UP_BIT = 1u << 31;

// ---- window classes ---------------------------------------------------------------------

// Class background: no fill, a colour (ColorRef) BeginPaint fills the update
// area with, or a system colour (systemColourBackground), read when filling.
constexpr std::int64_t NO_BACKGROUND = -1;
constexpr std::int64_t systemColourBackground(int index) { return -2 - index; }

struct WindowClass {
    const char* name = nullptr;  // compared without regard to case
    WndProc proc = nullptr;
    std::uint32_t style = 0;     // CS_ bits
    std::int64_t background = NO_BACKGROUND;  // ColorRef, or NO_BACKGROUND
    Hmenu menu = 0;              // menu of windows created with no menu of their own
};

// Registers a class. false when the name is empty, the procedure is missing, or
// a class of that name exists (the built-in "STATIC" included).
bool RegisterClass(const WindowClass& windowClass);
// false when no such class exists, it is built in, or windows of it still exist.
bool UnregisterClass(const char* name);
// A class's registration (its name points into the class store); false when
// there is none. The built-in classes are "STATIC" and "EDIT" (a single-line
// edit field: typed characters are added to its text, backspace removes the
// last one, and it paints its text).
bool GetClassInfo(const char* name, WindowClass* windowClass);

// ---- windows ------------------------------------------------------------------------------

// Creates a window owned by the calling thread and sends it WM_CREATE (lParam =
// createParam) and WM_SIZE with the client size; a WM_CREATE answer of -1
// destroys it again. x, y, width, height may be CW_USEDEFAULT. Child windows
// (WS_CHILD with a parent) sit at (x, y) of the parent's client area. A visible
// top-level window becomes the active one. Returns 0 for an unknown class or a
// missing or dead parent.
Hwnd CreateWindow(const char* className, const char* title, std::uint32_t style, int x, int y, int width,
                  int height, Hwnd parent, Hmenu menu, void* createParam = nullptr);
// Destroys the window and its children (WM_DESTROY, children after parents).
// false for an unknown window or when called from a thread that does not own it.
bool DestroyWindow(Hwnd window);
bool IsWindow(Hwnd window);
// The thread that owns the window; 0 when it does not exist.
ThreadId GetWindowThreadId(Hwnd window);

WndProc GetWindowProc(Hwnd window);
// Replaces the window's procedure and returns the old one (null for an unknown window).
WndProc SetWindowProc(Hwnd window, WndProc proc);
LRESULT CallWindowProc(WndProc proc, Hwnd window, unsigned message, WPARAM wParam, LPARAM lParam);
// Default processing: WM_CLOSE destroys the window; WM_PAINT validates it;
// WM_ERASEBKGND fills the client with the class background (wParam is the
// drawing context) and answers 1, or answers 0 without one; WM_SETTEXT keeps
// the text (lParam) as the title; WM_SETFONT keeps the font (wParam) that
// WM_GETFONT answers; WM_ACTIVATE gives an activated window the
// focus; everything else answers 0.
LRESULT DefWindowProc(Hwnd window, unsigned message, WPARAM wParam, LPARAM lParam);

// Shows, hides, minimises or restores; returns whether it was visible before.
bool ShowWindow(Hwnd window, int command);
bool IsWindowVisible(Hwnd window);
// ShowWindow that never waits for another thread: on the window's own thread
// it is ShowWindow; from another thread the window's state changes at once
// under the window system's lock (hidden, shown or minimised, the activation
// and focus let go when it was hidden) and no message is sent, so exit paths
// can use it while the owner thread is busy or stopped.
bool ShowWindowAsync(Hwnd window, int command);
// Moves and sizes the window (WM_SIZE when the client size changed).
bool MoveWindow(Hwnd window, int x, int y, int width, int height, bool repaint);
// Window rectangle in desktop coordinates; client rectangle from (0, 0).
bool GetWindowRect(Hwnd window, Rect* rect);
bool GetClientRect(Hwnd window, Rect* rect);
Hwnd GetParent(Hwnd window);
std::uint32_t GetWindowStyle(Hwnd window);
bool SetWindowText(Hwnd window, const char* text);
std::string GetWindowText(Hwnd window);

// Activation (top-level windows) and keyboard focus. Activating sends
// WM_ACTIVATE to the old and new windows and brings the new one to the top;
// SetFocus sends WM_KILLFOCUS and WM_SETFOCUS. Each returns the previous window.
Hwnd SetActiveWindow(Hwnd window);
Hwnd GetActiveWindow();
Hwnd SetFocus(Hwnd window);
Hwnd GetFocus();
// Mouse capture: mouse input goes to this window until released.
Hwnd SetCapture(Hwnd window);
bool ReleaseCapture();

// ---- the window tree: extended styles, control ids, z-order, enabling, mapping -------------

// CreateWindow with an extended style; for a child window menu is its control id.
Hwnd CreateWindowEx(std::uint32_t exStyle, const char* className, const char* title, std::uint32_t style, int x, int y,
                    int width, int height, Hwnd parent, Hmenu menuOrId, void* createParam = nullptr);
std::uint32_t GetWindowExStyle(Hwnd window);
// Replace the style bits (WS_VISIBLE and WS_MINIMIZE are kept as the window's
// state has them) or the extended style; return the previous value, 0 for an
// unknown window. Only the style changes: no message is sent.
std::uint32_t SetWindowStyle(Hwnd window, std::uint32_t style);
std::uint32_t SetWindowExStyle(Hwnd window, std::uint32_t exStyle);
// Sets or clears WS_DISABLED and sends WM_ENABLE when it changed; returns
// whether the window was disabled before. A disabled window gets no mouse input.
bool EnableWindow(Hwnd window, bool enable);
bool IsWindowEnabled(Hwnd window);
bool IsIconic(Hwnd window);
// The control id a child was created with (its menu argument); 0 for top-level windows.
int GetDlgCtrlID(Hwnd window);
// Gives a child a new control id; returns the old one.
int SetDlgCtrlID(Hwnd window, int id);
// The child of parent with that control id, or 0.
Hwnd GetDlgItem(Hwnd parent, int id);

struct Point {
    int x = 0;
    int y = 0;
};
// Between a window's client coordinates and desktop coordinates.
bool ClientToScreen(Hwnd window, Point* point);
bool ScreenToClient(Hwnd window, Point* point);

constexpr unsigned CWP_ALL = 0;
constexpr unsigned CWP_SKIPINVISIBLE = 1;
constexpr unsigned CWP_SKIPDISABLED = 2;
// The topmost direct child of parent containing point (parent's client
// coordinates), skipping hidden or disabled children as asked; the parent
// itself when no child contains it; 0 when the point is outside the parent's client.
Hwnd ChildWindowFromPointEx(Hwnd parent, Point point, unsigned flags);

// Widens a client rectangle to the window rectangle of a window of that style
// (frame, caption and, with hasMenu, the menu bar; scroll bars not counted).
bool AdjustWindowRectEx(Rect* rect, std::uint32_t style, bool hasMenu, std::uint32_t exStyle);

// SetWindowPos's insert-after values and flags.
constexpr Hwnd HWND_TOP = 0;
constexpr Hwnd HWND_BOTTOM = 1;
constexpr Hwnd HWND_TOPMOST = 0xFFFFFFFFu;
constexpr Hwnd HWND_NOTOPMOST = 0xFFFFFFFEu;
constexpr unsigned SWP_NOSIZE = 0x0001;
constexpr unsigned SWP_NOMOVE = 0x0002;
constexpr unsigned SWP_NOZORDER = 0x0004;
constexpr unsigned SWP_NOREDRAW = 0x0008;
constexpr unsigned SWP_NOACTIVATE = 0x0010;
constexpr unsigned SWP_FRAMECHANGED = 0x0020;
constexpr unsigned SWP_SHOWWINDOW = 0x0040;
constexpr unsigned SWP_HIDEWINDOW = 0x0080;
constexpr unsigned SWP_NOCOPYBITS = 0x0100;
constexpr unsigned SWP_NOOWNERZORDER = 0x0200;
constexpr unsigned SWP_NOSENDCHANGING = 0x0400;

// The pending position that WM_WINDOWPOSCHANGING (lParam points to it) lets
// the procedure rewrite before it is applied; WM_WINDOWPOSCHANGED reports it.
struct WindowPos {
    Hwnd hwnd = 0;
    Hwnd insertAfter = HWND_TOP;
    int x = 0;
    int y = 0;
    int cx = 0;
    int cy = 0;
    unsigned flags = 0;
};
// Moves, sizes, shows or hides the window and places it in the z-order:
// HWND_TOP / HWND_BOTTOM (top or bottom of its band), HWND_TOPMOST (into the
// topmost band, above every other window), HWND_NOTOPMOST (out of it, at the
// top of the others), or below the given window. Top-level windows are
// activated unless SWP_NOACTIVATE. Sends WM_WINDOWPOSCHANGING first (unless
// SWP_NOSENDCHANGING) and applies what the procedure left in the record, then
// WM_WINDOWPOSCHANGED. Restoring a minimised window (ShowWindow) passes the
// same way, so its procedure may rewrite where it comes back.
bool SetWindowPos(Hwnd window, Hwnd insertAfter, int x, int y, int cx, int cy, unsigned flags);
// Whether the top-level window is in the topmost band.
bool IsTopmost(Hwnd window);
// Top-level windows from the bottom of the z-order to the top.
std::vector<Hwnd> topLevelZOrder();

// ---- message queues ---------------------------------------------------------------------

constexpr unsigned PM_NOREMOVE = 0x0000;
constexpr unsigned PM_REMOVE = 0x0001;
// Posted messages a queue holds before PostMessage fails.
constexpr std::size_t MESSAGE_QUEUE_CAPACITY = 10000;

// Queues the message on the owning thread of the window (window 0: the calling
// thread's own queue). false for an unknown window, a full queue, or an owner
// thread that has ended. A WM_MOUSEMOVE or WM_PAINT for the window of the
// message waiting last in the queue replaces that message instead of queuing
// another (so it succeeds on a full queue too): a flood of pointer moves or
// repaints leaves one waiting.
bool PostMessage(Hwnd window, unsigned message, WPARAM wParam, LPARAM lParam);
// false when that thread has no queue (a thread gets one by any message call).
bool PostThreadMessage(ThreadId thread, unsigned message, WPARAM wParam, LPARAM lParam);
// Makes the calling thread's GetMessage return 0 (with WM_QUIT, wParam = code)
// once no posted messages are left before it.
void PostQuitMessage(int exitCode);
// On the owner's thread: a direct call. From another thread: the message waits
// in the owner's queue as a sent message, served ahead of posted ones, and the
// caller blocks until the owner has run the procedure, serving messages sent
// to itself meanwhile. 0 for an unknown window or an owner thread that ended.
LRESULT SendMessage(Hwnd window, unsigned message, WPARAM wParam, LPARAM lParam);

// Waits for a message for the window (0: any window of the thread or a thread
// message) in the range [first, last] (both 0: any). Serves sent messages while
// it waits. 1 for a message, 0 for WM_QUIT, -1 when the window filter names a
// window that does not exist. WM_PAINT is produced when nothing else is waiting.
int GetMessage(Msg* message, Hwnd window, unsigned first, unsigned last);
// Like GetMessage without waiting; false when no message is there. PM_NOREMOVE
// leaves it in the queue. Any call gives the calling thread its queue.
bool PeekMessage(Msg* message, Hwnd window, unsigned first, unsigned last, unsigned removeFlags);
// A key-down of a key that makes a character queues WM_CHAR (WM_SYSCHAR for a
// system key) to be read next. true when it queued one.
bool TranslateMessage(const Msg* message);
// Calls the window's procedure with the message; 0 for thread messages and
// unknown windows. A WM_PAINT that the procedure left unpainted is validated.
LRESULT DispatchMessage(const Msg* message);
// Whether the calling thread has a message queue.
bool HasMessageQueue();

// Key state as of the key messages the calling process has retrieved: bit 15
// set while down, bit 0 toggled by each press.
std::int16_t GetKeyState(unsigned virtualKey);
// The key state as of the last input event, independent of the queues.
std::int16_t GetAsyncKeyState(unsigned virtualKey);

// ---- timers -------------------------------------------------------------------------------------

// Shortest timer interval; shorter ones are raised to it.
constexpr std::uint32_t TIMER_MINIMUM_MS = 10;
// Every interval ms on msClock() the window's thread retrieves WM_TIMER
// (wParam the id) once nothing else waits, painting included; a timer that
// fell behind fires once, not once per missed interval. Setting an id again
// restarts it. Returns id (0 for an unknown window).
std::uintptr_t SetTimer(Hwnd window, std::uintptr_t id, std::uint32_t intervalMs);
bool KillTimer(Hwnd window, std::uintptr_t id);

// ---- painting ---------------------------------------------------------------------------------

// Marks the area (client coordinates; null = whole client) to be repainted.
bool InvalidateRect(Hwnd window, const Rect* area, bool erase);
bool ValidateRect(Hwnd window, const Rect* area);
// Sends WM_PAINT at once when the window has an area to repaint.
bool UpdateWindow(Hwnd window);

struct PaintStruct {
    Hdc hdc = 0;
    bool erase = false;  // whether the background still needs erasing (false: BeginPaint filled it)
    Rect paint;          // the area to repaint, client coordinates
};
// Starts painting: a drawing context clipped to the area to repaint, and the
// window validated. When the background needs erasing the window gets
// WM_ERASEBKGND first (the default fills it with the class background).
Hdc BeginPaint(Hwnd window, PaintStruct* paint);
bool EndPaint(Hwnd window, const PaintStruct* paint);
// A drawing context for the client area outside of painting.
Hdc GetDC(Hwnd window);
bool ReleaseDC(Hwnd window, Hdc hdc);
// Drawing contexts open at once (painting, GetDC and memory contexts together).
constexpr std::size_t MAX_DRAWING_CONTEXTS = 1024;

constexpr int TRANSPARENT = 1;
constexpr int OPAQUE = 2;
// Defaults: black text on a white opaque background.
ColorRef SetTextColor(Hdc hdc, ColorRef colour);
ColorRef SetBkColor(Hdc hdc, ColorRef colour);
int SetBkMode(Hdc hdc, int mode);
// Fills the rectangle (client coordinates; right and bottom excluded).
bool FillRect(Hdc hdc, const Rect& rect, ColorRef colour);
// Draws one line of text with its cell's top-left at (x, y), in the context's
// selected font, else the interface font (bytes as Latin-1). The background of the cell is filled in OPAQUE mode.
// false when no font is available (nothing is drawn then).
bool TextOut(Hdc hdc, int x, int y, const char* text, int length);
// Width and height of the text's cell in the context's font, else the interface font.
Size GetTextExtent(Hdc hdc, const char* text, int length);

// ---- drawing objects: memory contexts, DIB sections, brushes, pens, fonts -----------------------
// Handles of drawing objects are never reused. An object selected into a
// drawing context cannot be deleted (DeleteObject refuses); deleting a memory
// context releases what it had selected.

using Hgdiobj = std::uint32_t;
using Hbitmap = Hgdiobj;
using Hbrush = Hgdiobj;
using Hpen = Hgdiobj;
using Hfont = Hgdiobj;

// A colour-table entry (the byte order of the DIB formats: blue first).
struct RgbQuad {
    std::uint8_t blue = 0;
    std::uint8_t green = 0;
    std::uint8_t red = 0;
    std::uint8_t reserved = 0;
};

// An 8-bit top-down DIB section: width x height palette indices, each row
// exactly width bytes, rows top first, and a 256-entry colour table applied
// when it is copied to a window (BitBlt). colours may be null (all black).
// *bits receives the pixels, which stay where they are until the bitmap is
// deleted. 0 for a size of 0 or below.
Hbitmap CreateDIBSection8(int width, int height, const RgbQuad* colours, std::uint8_t** bits);
// Width, height and pixels of a DIB section; false for another handle.
bool GetDIBSectionInfo(Hbitmap bitmap, int* width, int* height, std::uint8_t** bits);
// A drawing context in memory: it draws into the DIB section selected into it.
Hdc CreateCompatibleDC(Hdc hdc);
bool DeleteDC(Hdc hdc);
// Selects a bitmap (memory contexts only), brush, pen or font; returns the
// object of that kind selected before (0 for none) or 0 on failure.
Hgdiobj SelectObject(Hdc hdc, Hgdiobj object);
bool DeleteObject(Hgdiobj object);
bool IsGdiObject(Hgdiobj object);
// Sets or reads colour-table entries first..first+count-1 of the DIB section
// selected into a memory context; returns how many were set (0 when none).
unsigned SetDIBColorTable(Hdc hdc, unsigned first, unsigned count, const RgbQuad* colours);
unsigned GetDIBColorTable(Hdc hdc, unsigned first, unsigned count, RgbQuad* colours);
// Copies width x height pixels from (sourceX, sourceY) of the source memory
// context's DIB section to (x, y) of the destination (a window's context, its
// colour table applied, or another memory context, indices copied). The
// rectangle is clipped to the source bitmap and to the destination's clip.
// false when either context has nothing to copy from or to.
bool BitBlt(Hdc destination, int x, int y, int width, int height, Hdc source, int sourceX, int sourceY);

Hbrush CreateSolidBrush(ColorRef colour);
// Fills with a brush (the brush-taking form of FillRect).
bool FillRectBrush(Hdc hdc, const Rect& rect, Hbrush brush);
// A solid pen one pixel wide.
Hpen CreatePen(ColorRef colour);
// Lines through the points with the selected pen (black without one); the
// last point is not drawn.
bool Polyline(Hdc hdc, const Point* points, int count);

// A font by face name, height and weight. Faces come from the DejaVu files;
// an unknown face (the interface's "MS Sans Serif" too) gives DejaVu Sans,
// weight 600 and above its bold. height > 0 asks for the cell height, < 0 for
// the em height, 0 for the interface's 13 pixels. width, escapement and
// orientation are taken but not used. 0 when the font cannot be loaded.
Hfont CreateFont(int height, int width, int escapement, int orientation, int weight, bool italic, const char* face);
// Cell height of a font (0 for another handle).
int FontHeight(Hfont font);

// DrawText flags.
constexpr unsigned DT_LEFT = 0x0000;
constexpr unsigned DT_CENTER = 0x0001;
constexpr unsigned DT_WORDBREAK = 0x0010;
constexpr unsigned DT_SINGLELINE = 0x0020;
constexpr unsigned DT_CALCRECT = 0x0400;
// Draws text in the rectangle: one line (DT_SINGLELINE or no DT_WORDBREAK)
// or broken at spaces to the rectangle's width (DT_WORDBREAK), each line
// centred with DT_CENTER, from the top. DT_CALCRECT draws nothing and sets
// the rectangle's bottom (and, for one line, its right) to what the text
// needs. Returns the height of the text.
int DrawText(Hdc hdc, const char* text, int length, Rect* rect, unsigned flags);

// ---- system colours ------------------------------------------------------------------------------
// Process-local: the user's own desktop never changes.

constexpr int COLOR_SCROLLBAR = 0;
constexpr int COLOR_BACKGROUND = 1;  // the bare desktop
constexpr int COLOR_ACTIVECAPTION = 2;
constexpr int COLOR_INACTIVECAPTION = 3;
constexpr int COLOR_MENU = 4;
constexpr int COLOR_WINDOW = 5;
constexpr int COLOR_WINDOWFRAME = 6;
constexpr int COLOR_MENUTEXT = 7;
constexpr int COLOR_WINDOWTEXT = 8;
constexpr int COLOR_CAPTIONTEXT = 9;
constexpr int COLOR_BTNFACE = 15;
constexpr int COLOR_BTNSHADOW = 16;
constexpr int COLOR_GRAYTEXT = 17;
constexpr int COLOR_BTNTEXT = 18;
constexpr int COLOR_BTNHIGHLIGHT = 20;
constexpr int SYSTEM_COLOUR_COUNT = 31;
// 0 for an index outside 0..30.
ColorRef GetSysColor(int index);
// Sets the colours and posts WM_SYSCOLORCHANGE to every top-level window;
// false (nothing set) when an index is outside 0..30.
bool SetSysColors(int count, const int* indexes, const ColorRef* colours);

// ---- menus --------------------------------------------------------------------------------------

Hmenu CreateMenu();        // a menu bar
Hmenu CreatePopupMenu();   // a drop-down menu
// Appends an item: MF_STRING with a command id, MF_POPUP with idOrPopup the
// drop-down menu's handle, or MF_SEPARATOR; MF_CHECKED and MF_GRAYED may be added.
bool AppendMenu(Hmenu menu, unsigned flags, std::uintptr_t idOrPopup, const char* text);
// Sets or clears the check mark of the item with that command id (searched in
// drop-downs too) or at that position (MF_BYPOSITION). Returns the previous
// state (MF_CHECKED or MF_UNCHECKED), or -1 when there is no such item.
int CheckMenuItem(Hmenu menu, unsigned item, unsigned flags);
// The item's flags (MF_CHECKED, MF_GRAYED, MF_POPUP, MF_SEPARATOR), -1 when missing.
int GetMenuState(Hmenu menu, unsigned item, unsigned flags);
Hmenu GetMenu(Hwnd window);
// Destroys the menu and its drop-downs; a window using it loses its menu.
bool DestroyMenu(Hmenu menu);
// Chooses a menu item as the user would: WM_COMMAND with the id in the low
// word of wParam (high word 0, lParam 0) is posted to the window.
bool ChooseMenuItem(Hwnd window, unsigned id);

// ---- scroll bars ----------------------------------------------------------------------------------

// The window's own scroll bars (SB_VERT, SB_HORZ). The position is kept in the range.
bool SetScrollRange(Hwnd window, int bar, int minimum, int maximum, bool redraw);
bool GetScrollRange(Hwnd window, int bar, int* minimum, int* maximum);
// Returns the previous position.
int SetScrollPos(Hwnd window, int bar, int position, bool redraw);
int GetScrollPos(Hwnd window, int bar);
// All values of a bar at once (SB_CTL: the state of a scroll bar control
// window); the position is kept in minimum..maximum - page + 1.
struct ScrollInfo {
    int minimum = 0;
    int maximum = 0;
    unsigned page = 0;
    int position = 0;
    int trackPosition = 0;
};
bool SetScrollInfo(Hwnd window, int bar, const ScrollInfo& info, bool redraw);
bool GetScrollInfo(Hwnd window, int bar, ScrollInfo* info);

// ---- message boxes ---------------------------------------------------------------------------------

// Shows a modal box and returns the answer (IDOK, IDCANCEL, IDYES, IDNO, ...).
// While the presenter shows the desktop and a window in it, the box is a
// window of its own in the middle of the desktop: the title in its caption,
// the text wrapped (line breaks kept), and the buttons the flags ask for. A
// click on a button answers it, Enter answers the default button
// (MB_DEFBUTTONn; Tab and the arrow keys move it), Escape or the display's
// close request the cancelling answer (Cancel, No, Abort, or OK when alone).
// Until it is answered the calling thread serves its messages and input
// reaches the box alone. Before any window shows, the display's own dialog.
// Headless, or when no box can be shown: writes "title: text" as one line to
// standard error (line breaks in the text become spaces) and answers the
// default button. Any thread may call it. A null title reads "Error".
int MessageBox(Hwnd owner, const char* text, const char* title, unsigned flags);

// ---- desktop and presenter ------------------------------------------------------------------------

// The desktop's size at start, which the interface asks for. The desktop
// follows the display mode: a mode change resizes it (desktopSize).
constexpr int DESKTOP_WIDTH = 800;
constexpr int DESKTOP_HEIGHT = 600;
// The desktop's current size: the display mode's width and height.
Size desktopSize();

// true when no window is shown: Q71_VIDEO=headless, no display reachable, or
// the video system failed to start (then it turns true when the presenter tries).
bool isHeadless();
// Composes the visible top-level windows in z-order and returns the desktop:
// desktopSize() pixels, 0x00RRGGBB, rows top to bottom. `size` (when given)
// receives the size the picture was composed at.
std::vector<std::uint32_t> desktopPixels(Size* size = nullptr);
// Makes the calling thread the presenter's owner when there is none yet (the
// first thread to create a window otherwise becomes it) and, with a display,
// opens the window that shows the desktop. GetMessage on that thread wakes
// every 10 ms to pump the display's events and present a changed desktop.
// false when headless.
bool startPresenter();
// Frames the presenter has shown (0 when headless).
std::uint32_t presentedFrames();
// Display events the presenter has served (0 when headless). It serves at
// most a bounded number per pump, so a flood of display events never keeps
// its thread from its messages, and a close request from the display is kept
// aside as it arrives: it is never lost behind a flood.
std::uint64_t presentedEvents();

// Input as the presenter delivers it; tests and automation may feed it too.
// Keys and characters go to the focus window (else the active one); mouse
// input to the window under the pointer or the capture window; Close posts
// WM_CLOSE to the active top-level window. false when the event was to reach
// a window but the post failed (a full queue, or the owner thread ended).
// Restore: the display window was restored; each minimised top-level window
// is asked (WM_QUERYOPEN) and restored when it agrees.
enum class InputKind { KeyDown, KeyUp, MouseMove, ButtonDown, ButtonUp, Close, FocusGained, FocusLost, Restore };
struct InputEvent {
    InputKind kind = InputKind::KeyDown;
    unsigned virtualKey = 0;   // VK_ code for keys
    unsigned scanCode = 0;     // PC set-1 scan code for keys
    bool extended = false;     // extended-key flag (right Ctrl, cursor block, keypad Enter, ...)
    bool repeat = false;       // auto-repeat of a held key
    int x = 0;                 // pointer position on the desktop
    int y = 0;
    int button = 0;            // 0 left, 1 right, 2 middle
    std::uint32_t time = 0;    // ms clock of the event
};
bool postInputEvent(const InputEvent& event);
// The PC set-1 scan code and extended flag of a virtual key as the
// presenter's keyboard gives it (the main block's key where two keys share
// the virtual key: left Shift, left Ctrl, the main Enter); false for a
// virtual key no key gives. Input fed by a script names keys by virtual key
// only, and the flight's key table reads scan codes.
bool scanCodeOfVirtualKey(unsigned virtualKey, unsigned* scanCode, bool* extended);
// The pointer's position on the desktop as of the last mouse input event.
bool GetCursorPos(Point* point);

// ---- controls ----------------------------------------------------------------------------------
// Built-in classes: "BUTTON", "SCROLLBAR", "msctls_trackbar32" and "COMBOBOX"
// (a drop-down list), beside "STATIC" and "EDIT". Controls tell their parent
// through WM_COMMAND (low word the control id, high word the code, lParam the
// control) or WM_HSCROLL / WM_VSCROLL (lParam the control); before painting
// they ask the parent for a brush with WM_CTLCOLORBTN (buttons),
// WM_CTLCOLORSCROLLBAR (scroll bars), WM_CTLCOLORSTATIC (trackbars) or
// WM_CTLCOLORLISTBOX (combo boxes), wParam the context: a nonzero answer is
// the brush they fill their background with.

// Button styles (the low four bits are the kind).
constexpr std::uint32_t BS_PUSHBUTTON = 0x0;
constexpr std::uint32_t BS_DEFPUSHBUTTON = 0x1;
constexpr std::uint32_t BS_AUTOCHECKBOX = 0x3;
constexpr std::uint32_t BS_GROUPBOX = 0x7;
constexpr std::uint32_t BS_AUTORADIOBUTTON = 0x9;
constexpr std::uint32_t BS_OWNERDRAW = 0xB;
constexpr std::uint32_t BS_TYPEMASK = 0xF;
constexpr std::uint32_t BS_BITMAP = 0x80;
constexpr std::uint32_t BS_PUSHLIKE = 0x1000;
constexpr std::uint32_t BS_NOTIFY = 0x4000;
// Button messages and notification codes.
constexpr unsigned BM_GETCHECK = 0x00F0;
constexpr unsigned BM_SETCHECK = 0x00F1;
constexpr unsigned BM_GETSTATE = 0x00F2;
constexpr unsigned BM_CLICK = 0x00F5;
constexpr unsigned BM_SETIMAGE = 0x00F7;  // lParam: a DIB section shown centred (BS_BITMAP)
constexpr unsigned BST_UNCHECKED = 0;
constexpr unsigned BST_CHECKED = 1;
constexpr unsigned BST_PUSHED = 4;
constexpr unsigned BN_CLICKED = 0;
constexpr unsigned BN_DOUBLECLICKED = 5;  // owner-drawn, radio and BS_NOTIFY buttons
constexpr unsigned BN_SETFOCUS = 6;       // BS_NOTIFY and owner-drawn buttons
constexpr unsigned BN_KILLFOCUS = 7;
// WM_DRAWITEM's record for an owner-drawn button (lParam points to it; wParam the control id).
constexpr unsigned ODT_BUTTON = 4;
constexpr unsigned ODS_SELECTED = 0x0001;
constexpr unsigned ODS_FOCUS = 0x0010;
struct DrawItem {
    unsigned controlType = ODT_BUTTON;
    unsigned controlId = 0;
    unsigned state = 0;  // ODS_SELECTED while pressed, ODS_FOCUS while focused
    Hwnd hwnd = 0;
    Hdc hdc = 0;
    Rect rect;           // the control's client area
};

// Scroll bar control styles: horizontal or vertical. A scroll bar control
// never moves itself: its owner answers the codes with SetScrollInfo(SB_CTL).
// A static control's grey frame style (accepted; statics paint their background).
constexpr std::uint32_t SS_GRAYFRAME = 0x8;
constexpr std::uint32_t SBS_HORZ = 0x0;
constexpr std::uint32_t SBS_VERT = 0x1;

// Trackbars move themselves and then tell the parent (WM_HSCROLL, or
// WM_VSCROLL with TBS_VERT) with the codes TB_LINEUP .. TB_ENDTRACK, the high
// word carrying the position for TB_THUMBTRACK and TB_THUMBPOSITION.
constexpr std::uint32_t TBS_VERT = 0x2;
constexpr std::uint32_t TBS_AUTOTICKS = 0x1;  // accepted; the stand-in trackbar draws no ticks
constexpr unsigned TBM_GETPOS = 0x0400;
constexpr unsigned TBM_GETRANGEMIN = 0x0401;
constexpr unsigned TBM_GETRANGEMAX = 0x0402;
constexpr unsigned TBM_SETPOS = 0x0405;    // lParam the position
constexpr unsigned TBM_SETRANGE = 0x0406;  // lParam makeLong(minimum, maximum)
constexpr unsigned TBM_SETPAGESIZE = 0x0415;
constexpr unsigned TB_LINEUP = 0;
constexpr unsigned TB_LINEDOWN = 1;
constexpr unsigned TB_PAGEUP = 2;
constexpr unsigned TB_PAGEDOWN = 3;
constexpr unsigned TB_THUMBPOSITION = 4;
constexpr unsigned TB_THUMBTRACK = 5;
constexpr unsigned TB_TOP = 6;
constexpr unsigned TB_BOTTOM = 7;
constexpr unsigned TB_ENDTRACK = 8;

// Drop-down list combo boxes: a click opens the list in a popup below the box,
// a click on an item selects it (CBN_SELCHANGE); Up and Down step the selection.
constexpr std::uint32_t CBS_DROPDOWNLIST = 0x3;
constexpr unsigned CB_ADDSTRING = 0x0143;     // lParam the text; the new index
constexpr unsigned CB_DELETESTRING = 0x0144;
constexpr unsigned CB_GETCOUNT = 0x0146;
constexpr unsigned CB_GETLBTEXT = 0x0148;     // wParam the index, lParam a buffer; the length
constexpr unsigned CB_GETLBTEXTLEN = 0x0149;
constexpr unsigned CB_RESETCONTENT = 0x014B;
constexpr unsigned CB_SETCURSEL = 0x014E;     // an index outside the list clears the selection and answers CB_ERR
constexpr unsigned CB_SHOWDROPDOWN = 0x014F;
constexpr unsigned CB_GETDROPPEDSTATE = 0x0157;
constexpr LRESULT CB_ERR = -1;
constexpr LRESULT CB_ERRSPACE = -2;
constexpr unsigned CBN_SELCHANGE = 1;

// ---- dialog navigation -------------------------------------------------------------------------

// Offers a message to a dialog-like window: a key press in the window or its
// children is navigation. Tab moves the focus to the next visible, enabled
// child (Shift+Tab to the previous); Enter and Escape post WM_COMMAND with id
// 1 and 2 (lParam the handle of the child bearing that id, 0 when none) to
// the window. true when the message was taken.
bool IsDialogMessage(Hwnd dialog, Msg* message);

// ---- observing (tests and diagnostics) --------------------------------------------------------------

// One line per window, top-level windows bottom first and each child below
// its parent indented by two spaces: handle, class, text, control id, rect
// (desktop coordinates), visible, enabled, z position, and the focus,
// capture and active marks.
std::string dumpWindowTree();
// While on, every call of a window procedure is recorded as
// "<hwnd hex> <message hex> <wParam hex> <lParam hex>".
void setMessageTrace(bool on);
std::vector<std::string> takeMessageTrace();
// Retrieves and dispatches the calling thread's messages (painting included)
// until none is left; returns how many it dispatched.
int pumpUntilIdle();

// Removes every window, menu, non-built-in class and queued message, and the
// activation, focus and capture state (tests; no other thread may be using
// the window system).
void resetWindowSystem();

}  // namespace plat
