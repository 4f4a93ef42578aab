// The gadget registry: every interface object lives in a fixed slot table of
// its kind; a kind and a slot make a Gadget. The shared slot allocator, the
// lookups between slots and window handles, the generic gadget operations,
// the deletion cascade, and the start (BeginGui) and end (EndGui) of the
// interface. Tables are written by request handlers on the window thread under
// GuiLock(); the game thread reads slot records while no request is in flight.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "platform/window.h"

struct GuiWindow;
struct GuiText;
struct WinFont;
struct ColourRect;
struct BitmapRegion;
struct WinfoBitmap;
struct ButtonRecord;
struct BitmapButtonRecord;
struct TrackbarRecord;
struct ScrollbarRecord;
struct EditBoxRecord;
struct ComboBoxRecord;

// ---- kinds and capacities ---------------------------------------------------------

constexpr int GADGET_WINDOW = 0;
constexpr int GADGET_BUTTON = 1;
constexpr int GADGET_BITMAP_REGION = 2;
constexpr int GADGET_TRACKBAR = 3;
constexpr int GADGET_SCROLLBAR = 4;
constexpr int GADGET_TREE = 5;
constexpr int GADGET_EDITBOX = 6;
constexpr int GADGET_LISTBOX = 7;
constexpr int GADGET_COMBOBOX = 8;
constexpr int GADGET_TABCONTROL = 9;
constexpr int GADGET_SPIN = 10;
constexpr int GADGET_BITMAP = 11;
constexpr int GADGET_AVI = 13;
constexpr int GADGET_OWNERDRAW = 16;

constexpr int WINDOW_SLOTS = 60;
constexpr int BUTTON_SLOTS = 100;
constexpr int REGION_SLOTS = 250;
constexpr int TRACKBAR_SLOTS = 20;
constexpr int SCROLLBAR_SLOTS = 100;
constexpr int TREE_SLOTS = 20;
constexpr int EDITBOX_SLOTS = 200;
constexpr int LISTBOX_SLOTS = 20;
constexpr int COMBOBOX_SLOTS = 20;
constexpr int TABCONTROL_SLOTS = 10;
constexpr int SPIN_SLOTS = 40;
constexpr int BITMAP_BUTTON_SLOTS = 100;
constexpr int AVI_SLOTS = 10;
constexpr int STATIC_SLOTS = 200;
constexpr int TEXT_SLOTS = 500;
constexpr int COLOUR_RECT_SLOTS = 20;
constexpr int DEFINED_FONT_SLOTS = 20;
constexpr int WIN_FONT_SLOTS = 10;
constexpr int DIB_SLOTS = 180;
constexpr int TREE_ITEM_SLOTS = 256;
constexpr int TREE_BITMAP_SLOTS = 50;
constexpr int MENU_SLOTS = 10;
constexpr int MENU_ITEM_SLOTS = 64;

struct Gadget {
    std::int32_t kind = 0;
    std::int32_t slot = 0;
};

// ---- the slot allocator -------------------------------------------------------------

struct SlotNode {
    int previous = -1;
    int next = -1;
    int slot = 0;
};
// A used list and a free list over one array of nodes, both doubly linked
// (-1 ends a list). A slot is in use exactly while its node is on the used list.
struct SlotList {
    int usedHead = -1;
    int freeHead = -1;
    int capacity = 0;
    SlotNode* nodes = nullptr;
    std::vector<std::uint8_t> used;  // per slot: on the used list
};
// All slots free, in slot order (0 first); the used list empty.
void ResetSlotList(SlotList& list, SlotNode* nodes, int capacity);
// Takes the first free node to the front of the used list; "AppendToList() -
// No free list space." is fatal when none is free. The slot freed last is the
// next one given.
int AppendToList(SlotList& list);
// Moves the slot's node from the used list to the front of the free list.
// Fatal "DeleteFromList() - There are no entries to delete." when nothing is in
// use; a slot that is not in use changes nothing (unlinking it would corrupt
// both lists).
void DeleteFromList(SlotList& list, int slot);
bool SlotInUse(const SlotList& list, int slot);
// The used slots in list order (most recently taken first).
std::vector<int> UsedSlots(const SlotList& list);

// ---- slot entries -------------------------------------------------------------------

struct WindowSlot {
    GuiWindow* window = nullptr;
    plat::Hwnd hwnd = 0;
    plat::Hdc tileDc = 0;            // the tile picture's memory context (0: none)
    plat::Hbitmap tileBitmap = 0;    // its DIB section
    GuiWindow* parent = nullptr;     // null for a top-level window
    std::int32_t brush = -1;         // background brush index; -1 none
    std::uint8_t drawsBackground = 0;  // the front end draws the background (DM_ERASEBACKGROUND)
    std::uint8_t tileOwned = 0;        // the tile context and bitmap were made for this window
};
struct ButtonSlot {
    ButtonRecord* record = nullptr;
    plat::Hwnd hwnd = 0;
    GuiWindow* owner = nullptr;
};
struct BitmapButtonSlot {
    BitmapButtonRecord* record = nullptr;
    plat::Hwnd hwnd = 0;
    GuiWindow* owner = nullptr;
    plat::Hbitmap bitmap = 0;
};
struct TrackbarSlot {
    TrackbarRecord* record = nullptr;
    plat::Hwnd hwnd = 0;
    GuiWindow* owner = nullptr;
};
struct ScrollbarSlot {
    ScrollbarRecord* record = nullptr;
    std::int32_t minimum = 0;
    std::int32_t maximum = 0;
    std::int32_t page = 1;
    std::int32_t line = 1;
    std::int32_t position = 0;
    plat::Hwnd hwnd = 0;
    GuiWindow* owner = nullptr;
    plat::Hwnd frame = 0;  // the second handle
};
struct EditBoxSlot {
    EditBoxRecord* record = nullptr;
    plat::Hwnd hwnd = 0;
    GuiWindow* owner = nullptr;
};
struct ComboBoxSlot {
    ComboBoxRecord* record = nullptr;
    plat::Hwnd hwnd = 0;
    GuiWindow* owner = nullptr;
};
// The kinds the interface keeps numbers and tables for but never creates.
struct ReservedSlot {
    void* record = nullptr;
    plat::Hwnd hwnd = 0;
    GuiWindow* owner = nullptr;
    plat::Hwnd second = 0;
};
struct StaticSlot {
    plat::Hwnd hwnd = 0;
};
struct TextSlot {
    GuiText* text = nullptr;
    GuiWindow* window = nullptr;
    WinFont* font = nullptr;
};
struct ColourRectSlot {
    plat::Hwnd hwnd = 0;
    GuiWindow* window = nullptr;
    ColourRect* rect = nullptr;
};
struct WinFontSlot {
    WinFont* font = nullptr;
    plat::Hfont handle = 0;
};
struct RegionSlot {
    BitmapRegion* region = nullptr;
    GuiWindow* window = nullptr;
    plat::Hbitmap dib = 0;
    plat::Hdc memoryDc = 0;  // 0 for a region built on a description bitmap
    plat::Hwnd hwnd = 0;
};
struct DibSlot {
    plat::Hbitmap dib = 0;
    WinfoBitmap* bitmap = nullptr;
};

// One table: its entries and its slot list.
template <typename Entry, int N>
struct SlotTable {
    static constexpr int capacity = N;
    Entry entries[N];
    SlotNode nodes[N];
    SlotList list;
    void reset() {
        for (Entry& e : entries) e = Entry{};
        ResetSlotList(list, nodes, N);
    }
    int take() { return AppendToList(list); }
    void free(int slot) { DeleteFromList(list, slot); }
    bool inUse(int slot) const { return SlotInUse(list, slot); }
    std::vector<int> used() const { return UsedSlots(list); }
};

// Every table of the registry.
struct GuiTables {
    SlotTable<WindowSlot, WINDOW_SLOTS> windows;
    SlotTable<ButtonSlot, BUTTON_SLOTS> buttons;
    SlotTable<RegionSlot, REGION_SLOTS> regions;
    SlotTable<TrackbarSlot, TRACKBAR_SLOTS> trackbars;
    SlotTable<ScrollbarSlot, SCROLLBAR_SLOTS> scrollbars;
    SlotTable<ReservedSlot, TREE_SLOTS> trees;
    SlotTable<EditBoxSlot, EDITBOX_SLOTS> editBoxes;
    SlotTable<ReservedSlot, LISTBOX_SLOTS> listBoxes;
    SlotTable<ComboBoxSlot, COMBOBOX_SLOTS> comboBoxes;
    SlotTable<ReservedSlot, TABCONTROL_SLOTS> tabControls;
    SlotTable<ReservedSlot, SPIN_SLOTS> spins;
    SlotTable<BitmapButtonSlot, BITMAP_BUTTON_SLOTS> bitmapButtons;
    SlotTable<ReservedSlot, AVI_SLOTS> animations;
    SlotTable<StaticSlot, STATIC_SLOTS> statics;
    SlotTable<TextSlot, TEXT_SLOTS> texts;
    SlotTable<ColourRectSlot, COLOUR_RECT_SLOTS> colourRects;
    SlotTable<ReservedSlot, DEFINED_FONT_SLOTS> definedFonts;
    SlotTable<WinFontSlot, WIN_FONT_SLOTS> winFonts;
    SlotTable<DibSlot, DIB_SLOTS> dibs;
    SlotTable<ReservedSlot, TREE_ITEM_SLOTS> treeItems;
    SlotTable<ReservedSlot, TREE_BITMAP_SLOTS> treeBitmaps;
    SlotTable<ReservedSlot, MENU_SLOTS> menus;
    SlotTable<ReservedSlot, MENU_ITEM_SLOTS> menuItems;
};
extern GuiTables Gui;
// Guards the tables (recursive): request handlers take it, and the tear-down,
// which may run on either thread, takes it instead of waiting for the window thread.
std::recursive_mutex& GuiLock();

// ---- interface state kept with the registry ---------------------------------------

extern GuiWindow* FocusWindow;          // recorded focus window, or null
extern GuiWindow* MouseCaptureWindow;   // takes the capture on the next cursor message
extern std::uint8_t DialogKeysFlag;
extern std::uint32_t OneShotStyle;       // for the next created window or control
extern std::uint32_t OneShotExStyle;
extern char IconFileName[256];
extern char CursorFileName[256];
extern plat::WndProc StandardEditProc;   // the standard edit control's procedure
using GuiCloseHook = void (*)();
extern GuiCloseHook CloseHook;           // called instead of DM_WINDOWCLOSED when set
using OwnerDrawCallback = void (*)(plat::LPARAM item, plat::WPARAM control);
extern OwnerDrawCallback DrawItemCallback;     // WM_DRAWITEM
extern OwnerDrawCallback MeasureItemCallback;  // WM_MEASUREITEM

// Interface window class and the edit superclass.
constexpr const char* GUI_WINDOW_CLASS = "kbt_gui_class";
constexpr const char* GUI_EDIT_CLASS = "KBTEDIT";

// ---- lookups ------------------------------------------------------------------------

// Writes the slot's window handle (and the second handle of scroll bars and
// spins when second is given). Kind 16 asks the owner-drawn controls; kinds
// 12, 14, 15 and above 16 write nothing. A slot outside the kind's range is
// fatal "GetGadgethwnd() : Invalid <kind> id".
void GetGadgethwnd(int slot, int kind, plat::Hwnd* handle, plat::Hwnd* second);
bool IsGadgetVisible(int slot, int kind);
// Searches owner-drawn controls, push buttons, bitmap buttons, scroll bars,
// combo boxes, edit boxes, trackbars, then windows. Found: the gadget id (a
// window's window id) and owning window (a window's own record). Not found:
// -1 and null. text (at least 128 bytes) gets "ODRAW : %d", "WIN : %s id %d"
// or "Unknown HWND".
bool FindGadgetByHandle(plat::Hwnd handle, std::int32_t* gadgetId, GuiWindow** owner, char* text);
int WindowIdOfHandle(plat::Hwnd handle);
GuiWindow* GuiWindowOfHandle(plat::Hwnd handle);
// The window slot of an interface window's handle, or -1.
int WindowSlotOfHandle(plat::Hwnd handle);
// The window slot of a record (its slot field when that slot holds it), or -1.
int WindowSlotOf(const GuiWindow* window);

// ---- generic gadget operations (game thread, each a request) ---------------------------

void RevealGadget(int slot, int kind, int flag);
void EnableGadget(int slot, int kind);
void DisableGadget(int slot, int kind);

// ---- focus, capture, dialog keys, one-shot styles -------------------------------------

void SetFocusWindow(GuiWindow* window);
void ClearFocusWindow();
void ResetFocusWindow();
bool IsNotFocusWindow(plat::Hwnd handle);
void CaptureMouseToWindow(GuiWindow* window);
std::uint8_t EnableDialogKeys(std::uint8_t flag);
void AddCreationStyles(std::uint32_t style, std::uint32_t exStyle);
void AddTransparentStyle(int type);
void AddStyleBit17();
void AddStyleBit16();
void ClearCreationStyles();

// ---- start and end of the interface ---------------------------------------------------------

// Record the interface class's icon and cursor files; both precede CreateGuiFont.
void SetIconFile(const char* name);
void SetCursorFile(const char* name);
const char* GetIconFile();
const char* GetCursorFile();
// Posts KBT_BEGINGUI, adds the default font ("MS Sans Serif"), makes it current
// and registers EndGui at exit.
void CreateGuiFont();
// Window thread (KBT_BEGINGUI): registers "kbt_gui_class" and resets the registry.
void BeginGui(struct WindowRequest* block, std::uint32_t direct);
// Registers "KBTEDIT": a superclass of "EDIT" whose Return reaches the interface
// as DM_CARRIAGE_RETURN. Fatal "Failed to register edit control superclass!".
void RegisterEditSuperclass();
void EndGui();
void ReallyEndGui();
// Window thread: deletes the window with its child windows and everything registered on it.
void DeleteWindowCascade(GuiWindow* window);
// Coloured rectangles the window procedure fills when painting.
void AddColourRect(ColourRect* rect, const std::uint8_t* colour, GuiWindow* window);
void DeleteColourRect(ColourRect* rect);

// Debug traces of the interface ("Deleting window...", ...): to the debug
// window, and kept for tests while recording is on.
void GuiTrace(const char* format, ...) __attribute__((format(printf, 1, 2)));
void RecordGuiTraces(bool on);
std::vector<std::string> TakeGuiTraces();
// Installs the registry's request handlers (kinds 3, 4, 41, 85, 86, 129).
void InstallGadgetRequests();
// Empties every table and the interface state (tests; no window thread busy).
void ResetGuiRegistry();
