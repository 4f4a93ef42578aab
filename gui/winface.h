// Window-thread request channel: the game thread asks the window thread to do
// window and drawing work by posting a numbered request with a block on its own
// stack and waiting on one shared semaphore until the handler completes it.
// Every interface operation that touches a window is built on it; the window
// thread's hidden request window feeds DispatchWindowRequest.
#pragma once

#include <cstdint>

#include "platform/system.h"
#include "platform/window.h"

// The head of every request block. An operation's block is a struct whose first
// member is a WindowRequest, followed by the operation's own arguments and
// result slots; the handler converts the pointer back to its own struct.
struct WindowRequest {
    // Points at the shared request semaphore's handle while the request is
    // posted (set and cleared by PostWindowRequest); null when the handler is
    // run directly on the window thread.
    plat::Semaphore** completion = nullptr;
};

// A handler runs on the window thread with the request block and the direct
// argument (wParam), does its window work, writes its results into the block
// and calls CompleteWindowRequest as its last step.
using WindowRequestHandler = void (*)(WindowRequest* block, std::uint32_t direct);

// Request message numbers: 0x8000 plus the kind. Kinds 1..140 are dispatched.
constexpr std::uint16_t WINDOW_REQUEST_BASE = 0x8000;
constexpr int WINDOW_REQUEST_FIRST_KIND = 1;
constexpr int WINDOW_REQUEST_LAST_KIND = 140;
constexpr int WINDOW_REQUEST_TABLE_SIZE = WINDOW_REQUEST_LAST_KIND + 1;  // index = kind; entry 0 unused

// Initial and maximum count of the shared request semaphore.
constexpr long REQUEST_SEMAPHORE_INITIAL = 0;
constexpr long REQUEST_SEMAPHORE_MAXIMUM = 3;

// PostWindowRequest's results: the wait's result once the handler completed
// the request, or WINDOW_REQUEST_NOT_QUEUED when the message could not be
// posted (no request window, its thread gone, its queue full, or the channel
// closed at shut-down): nothing was queued, so nothing is waited for.
constexpr std::uint32_t WINDOW_REQUEST_DONE = 0;
constexpr std::uint32_t WINDOW_REQUEST_NOT_QUEUED = 0xFFFFFFFFu;

// ---- the channel ---------------------------------------------------------------

// Game thread only (the window thread would wait for itself). Creates the shared
// semaphore on first use ("Failed to create semaphore." is fatal) and registers
// CloseRequestSemaphore at exit, posts message = 0x8000 + kind to the request
// window with wParam = direct and lParam = block, waits without a time-out,
// clears the block's completion reference and returns the wait's result.
std::uint32_t PostWindowRequest(std::uint16_t message, std::uint32_t direct, WindowRequest* block);
// Posts to the hidden request window; false when there is none yet or the
// post failed (nothing was queued).
bool PostToRequestWindow(unsigned message, plat::WPARAM wParam, plat::LPARAM lParam);
// Window thread: releases the request semaphore by one when the block has a
// completion reference; does nothing for a block run directly.
void CompleteWindowRequest(WindowRequest* block);
// Window thread: called by the hidden request window's procedure with every
// message it receives. Messages 0x8001..0x808C run the handler of their kind
// with the block (lParam) and the direct argument (wParam); any other message,
// and a kind without a handler, is ignored.
void DispatchWindowRequest(plat::Hwnd window, unsigned message, plat::WPARAM wParam, plat::LPARAM lParam);
// Exit function: closes the request semaphore once, however often it runs.
// Requests posted afterwards are not queued (WINDOW_REQUEST_NOT_QUEUED).
void CloseRequestSemaphore();

// Puts a handler in the dispatch table (kinds 1..140; null removes it). The
// owners of the kinds install theirs before the window thread starts. false
// for a kind outside 1..140.
bool SetWindowRequestHandler(int kind, WindowRequestHandler handler);
// The handler installed for a kind; null for none or a kind outside 1..140.
WindowRequestHandler GetWindowRequestHandler(int kind);

// ---- the window thread's identity ----------------------------------------------

// Set by the window thread, with its hidden request window and its own thread
// id, before it signals the start event (the same values start-up keeps in its
// platform record). Requests are posted to that window.
void SetRequestWindow(plat::Hwnd window, plat::ThreadId windowThread);
plat::Hwnd GetRequestWindow();
plat::ThreadId GetWindowThreadId();

// ---- operations reachable from both threads ---------------------------------------

// true when the calling thread is the recorded window thread.
bool OnWindowThread();
// Runs the kind's handler on the calling thread with a null completion
// reference, so its CompleteWindowRequest releases nothing. Only the window
// thread may call it. false when the kind has no handler.
bool RunWindowRequestDirect(int kind, std::uint32_t direct, WindowRequest* block);
// Runs the request directly when called on the window thread, otherwise posts
// it and waits. Returns WINDOW_REQUEST_DONE after a direct run (or
// WINDOW_REQUEST_NOT_QUEUED when the kind has no handler), else the post's result.
std::uint32_t RunWindowRequestAnyThread(int kind, std::uint32_t direct, WindowRequest* block);

// ---- state for tests and diagnostics ------------------------------------------------

struct RequestChannelState {
    plat::Semaphore* semaphore;  // the open semaphore, null before the first request and after closing
    bool created;                // a request has created it
    bool closed;                 // CloseRequestSemaphore has closed it
    int closes;                  // times the handle was actually closed (0 or 1 in a run)
};
RequestChannelState GetRequestChannelState();
// Forgets the semaphore (closing an open one), the closed flag, the request
// window and thread, and every handler. Tests only: no request may be in flight.
void ResetWindowRequestChannel();

// ---- request kinds (message numbers 0x8000 + kind) ----------------------------------

constexpr std::uint16_t KBT_GETMSG = 0x8000 + 0;
constexpr std::uint16_t KBT_OPENWINDOW = 0x8000 + 1;
constexpr std::uint16_t KBT_OPENWINDOWPANE = 0x8000 + 2;
constexpr std::uint16_t KBT_CONCEALGADGET = 0x8000 + 3;
constexpr std::uint16_t KBT_REVEALGADGET = 0x8000 + 4;
constexpr std::uint16_t KBT_ADDTREECONTROL = 0x8000 + 5;
constexpr std::uint16_t KBT_ADDTREEITEM = 0x8000 + 6;
constexpr std::uint16_t KBT_ADDTREEBITMAP = 0x8000 + 7;
constexpr std::uint16_t KBT_USETREEBITMAPS = 0x8000 + 8;
constexpr std::uint16_t KBT_ADDBUTTON = 0x8000 + 9;
constexpr std::uint16_t KBT_ADDOWNERDRAWBUTTON = 0x8000 + 10;
constexpr std::uint16_t KBT_DELETEOWNERDRAWBUTTON = 0x8000 + 11;
constexpr std::uint16_t KBT_ADDBITMAPREGION = 0x8000 + 13;
constexpr std::uint16_t KBT_SHOWBITMAPREGION = 0x8000 + 14;
constexpr std::uint16_t KBT_SHOWBITMAPSUBREGION = 0x8000 + 15;
constexpr std::uint16_t KBT_REVEALWINDOW = 0x8000 + 16;
constexpr std::uint16_t KBT_CONCEALWINDOW = 0x8000 + 17;
constexpr std::uint16_t KBT_ADDTRACKBAR = 0x8000 + 18;
constexpr std::uint16_t KBT_ADDSCROLLBAR = 0x8000 + 19;
constexpr std::uint16_t KBT_UPDATESCROLLBAR = 0x8000 + 20;
constexpr std::uint16_t KBT_ADDEDITBOX = 0x8000 + 21;
constexpr std::uint16_t KBT_ADDSTATICWINDOW = 0x8000 + 22;
constexpr std::uint16_t KBT_ADDLISTBOX = 0x8000 + 24;
constexpr std::uint16_t KBT_ADDDRAGLISTBOX = 0x8000 + 25;
constexpr std::uint16_t KBT_ADDCOMBOBOX = 0x8000 + 26;
constexpr std::uint16_t KBT_ADDTABCONTROL = 0x8000 + 27;
constexpr std::uint16_t KBT_REVEALTABCONTROL = 0x8000 + 28;
constexpr std::uint16_t KBT_CONCEALTABCONTROL = 0x8000 + 29;
constexpr std::uint16_t KBT_ADDTEXT = 0x8000 + 30;
constexpr std::uint16_t KBT_ADDSPIN = 0x8000 + 31;
constexpr std::uint16_t KBT_ADDMENU = 0x8000 + 32;
constexpr std::uint16_t KBT_ADDSUBMENU = 0x8000 + 33;
constexpr std::uint16_t KBT_ADDMENUITEM = 0x8000 + 34;
constexpr std::uint16_t KBT_REVEALMENU = 0x8000 + 35;
constexpr std::uint16_t KBT_CHANGEMENUCHECK = 0x8000 + 36;
constexpr std::uint16_t KBT_CHANGEMENUENABLE = 0x8000 + 37;
constexpr std::uint16_t KBT_TOGGLEMENUENABLE = 0x8000 + 38;
constexpr std::uint16_t KBT_TOGGLEMENUCHECK = 0x8000 + 39;
constexpr std::uint16_t KBT_ADDBITMAPBUTTON = 0x8000 + 40;
constexpr std::uint16_t KBT_DELETEWINDOW = 0x8000 + 41;
constexpr std::uint16_t KBT_DELETEBUTTON = 0x8000 + 42;
constexpr std::uint16_t KBT_DELETEBITMAPREGION = 0x8000 + 43;
constexpr std::uint16_t KBT_DELETETABCONTROL = 0x8000 + 44;
constexpr std::uint16_t KBT_DELETETEXT = 0x8000 + 45;
constexpr std::uint16_t KBT_DELETESCROLLBAR = 0x8000 + 46;
constexpr std::uint16_t KBT_DELETETRACKBAR = 0x8000 + 47;
constexpr std::uint16_t KBT_DELETEEDITBOX = 0x8000 + 48;
constexpr std::uint16_t KBT_DELETELISTBOX = 0x8000 + 49;
constexpr std::uint16_t KBT_DELETECOMBOBOX = 0x8000 + 50;
constexpr std::uint16_t KBT_DELETEBITMAPBUTTON = 0x8000 + 51;
constexpr std::uint16_t KBT_DELETEMENU = 0x8000 + 52;
constexpr std::uint16_t KBT_DELETEMENUITEM = 0x8000 + 53;
constexpr std::uint16_t KBT_DELETETREE = 0x8000 + 54;
constexpr std::uint16_t KBT_DELETETREEITEM = 0x8000 + 55;
constexpr std::uint16_t KBT_DELETETREEBITMAP = 0x8000 + 56;
constexpr std::uint16_t KBT_DELETESPIN = 0x8000 + 57;
constexpr std::uint16_t KBT_MINIMIZEWINDOW = 0x8000 + 58;
constexpr std::uint16_t KBT_RESTOREWINDOW = 0x8000 + 59;
constexpr std::uint16_t KBT_SETBITMAPREGION = 0x8000 + 60;
constexpr std::uint16_t KBT_UPDATEWINTEXT = 0x8000 + 61;
constexpr std::uint16_t KBT_SHOWKBTTOOLTIP = 0x8000 + 62;
constexpr std::uint16_t KBT_HIDEKBTTOOLTIP = 0x8000 + 63;
constexpr std::uint16_t KBT_DISPCONTEXTHELP = 0x8000 + 64;
constexpr std::uint16_t KBT_RESETTREECONTROL = 0x8000 + 65;
constexpr std::uint16_t KBT_DELETEANIMATION = 0x8000 + 66;
constexpr std::uint16_t KBT_STOPANIMATION = 0x8000 + 67;
constexpr std::uint16_t KBT_PLAYANIMATION = 0x8000 + 68;
constexpr std::uint16_t KBT_ADDANIMATION = 0x8000 + 69;
constexpr std::uint16_t KBT_MOVEWINDOW = 0x8000 + 70;
constexpr std::uint16_t KBT_SETPARENT = 0x8000 + 71;
constexpr std::uint16_t KBT_SETWINDOWPOS = 0x8000 + 72;
constexpr std::uint16_t KBT_ADDDIBSECT = 0x8000 + 73;
constexpr std::uint16_t KBT_DELDIBSECT = 0x8000 + 74;
constexpr std::uint16_t KBT_ADDDIBTOGADGET = 0x8000 + 75;
constexpr std::uint16_t KBT_DEFINEFONT = 0x8000 + 76;
constexpr std::uint16_t KBT_SETWINDOWSTYLE = 0x8000 + 77;
constexpr std::uint16_t KBT_REDRAWWINDOW = 0x8000 + 78;
constexpr std::uint16_t KBT_BEGINAVI = 0x8000 + 79;
constexpr std::uint16_t KBT_ENDAVI = 0x8000 + 80;
constexpr std::uint16_t KBT_SHOWFLOATINGMENU = 0x8000 + 81;
constexpr std::uint16_t KBT_ADDBITMAPMENUITEM = 0x8000 + 82;
constexpr std::uint16_t KBT_WARNING = 0x8000 + 83;
constexpr std::uint16_t KBT_ALERT = 0x8000 + 84;
constexpr std::uint16_t KBT_ENABLEGADGET = 0x8000 + 85;
constexpr std::uint16_t KBT_DISABLEGADGET = 0x8000 + 86;
constexpr std::uint16_t KBT_CREATE3DWINDOW = 0x8000 + 87;
constexpr std::uint16_t KBT_DESTROY3DWINDOW = 0x8000 + 88;
constexpr std::uint16_t KBT_LAUNCHJOYCPL = 0x8000 + 89;
constexpr std::uint16_t KBT_INITJOYCPL = 0x8000 + 90;
constexpr std::uint16_t KBT_FINALISEJOYCPL = 0x8000 + 91;
constexpr std::uint16_t KBT_CHANGEKBFOCUS = 0x8000 + 92;
constexpr std::uint16_t KBT_CHANGECURRENTFOCUS = 0x8000 + 93;
constexpr std::uint16_t KBT_READSYSCOLOURS = 0x8000 + 94;
constexpr std::uint16_t KBT_SETDESKCOLOURS = 0x8000 + 95;
constexpr std::uint16_t KBT_RESETDESKCOLOURS = 0x8000 + 96;
constexpr std::uint16_t KBT_RESETAPPCOLOURS = 0x8000 + 97;
constexpr std::uint16_t KBT_REPAINTWINDOW = 0x8000 + 98;
constexpr std::uint16_t KBT_DELETEBITMAPREGIONS = 0x8000 + 99;
constexpr std::uint16_t KBT_DELETEWINDOWBITMAPS = 0x8000 + 100;
constexpr std::uint16_t KBT_SETLISTBOXTEXT = 0x8000 + 101;
constexpr std::uint16_t KBT_SETLISTBOXSEL = 0x8000 + 102;
constexpr std::uint16_t KBT_SETOWNERDRAWSTATE = 0x8000 + 103;
constexpr std::uint16_t KBT_SETDLGOWNERDRAWBUTT = 0x8000 + 104;
constexpr std::uint16_t KBT_DESTROYWINDOW = 0x8000 + 105;
constexpr std::uint16_t KBT_DISPHELPPAGE = 0x8000 + 106;
constexpr std::uint16_t KBT_SETDISPLAYSIZE = 0x8000 + 107;
constexpr std::uint16_t KBT_ADDWINFONT = 0x8000 + 108;
constexpr std::uint16_t KBT_CREATEWINFONT = 0x8000 + 109;
constexpr std::uint16_t KBT_SETBITMAPREGIONPALETTE = 0x8000 + 111;
constexpr std::uint16_t KBT_UPDATEBRUSH = 0x8000 + 113;
constexpr std::uint16_t KBT_REGISTERBRUSH = 0x8000 + 114;
constexpr std::uint16_t KBT_DELETEWINFONT = 0x8000 + 115;
constexpr std::uint16_t KBT_ENTER3DWINDOW = 0x8000 + 117;
constexpr std::uint16_t KBT_EXIT3DWINDOW = 0x8000 + 118;
constexpr std::uint16_t KBT_SETREZ = 0x8000 + 119;
constexpr std::uint16_t KBT_SETCOOPERATIVELEVEL = 0x8000 + 123;
constexpr std::uint16_t KBT_SETDEACTIVATEMODE = 0x8000 + 128;
constexpr std::uint16_t KBT_BEGINGUI = 0x8000 + 129;
constexpr std::uint16_t KBT_GETOPENFILENAME = 0x8000 + 138;
constexpr std::uint16_t KBT_GETSAVEFILENAME = 0x8000 + 139;
constexpr std::uint16_t KBT_LASTMSG = 0x8000 + 256;

// The kind of a request message number (message - 0x8000).
constexpr int WindowRequestKind(std::uint16_t message) { return static_cast<int>(message) - WINDOW_REQUEST_BASE; }
