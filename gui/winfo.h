// Window descriptions: the file "windesc.win" (and the files its OPEN_FILE
// lines name) read once into lists of window, gadget, tooltip, exclude-list
// and bitmap descriptions; the creators that make a screen's windows and
// controls from them; tooltip lookup, exclusion groups and desktop colours.
// Game thread; bitmaps and fonts are made through window requests.
#pragma once

#include <cstdint>

#include "gui/bitmaps.h"
#include "gui/guiwin.h"
#include "gui/screentab.h"

struct BitmapFont;

constexpr int WINFO_BITMAP_IDS = 200;
constexpr int WINFO_BITMAP_MAX_SIDE = 1024;
// Largest side a DIM or BMPDIM may give a window or gadget (the desktop is
// 800 x 600); a larger one, or one that is no number, is the reader's fatal.
constexpr int WINFO_MAX_SIDE = 4096;  // a DEFINE_BITMAP side beyond it defines an empty bitmap
constexpr int WINFO_HELP_PAGES = 60;
constexpr int WINFO_SYSTEM_FONTS = 10;
constexpr int WINFO_EXCLUDE_MEMBERS = 256;
constexpr int WINFO_GADGET_SEARCH = 256;  // creators look among a window's first 256 gadgets

struct WinfoGadget {
    std::int32_t gadgetId = -1;
    std::int32_t x = -1, y = -1;
    std::int32_t width = 0, height = 0;
    std::int32_t formatA = 0, formatB = 0;
    std::int32_t blitX = 0, blitY = 0;
    char text[128] = {};
    std::int32_t bitmap = -1;        // WinfoBitmap index (USE_BITMAP)
    std::int32_t secondBitmap = -1;  // (USE_S_BITMAP)
    std::int32_t font = -1;          // system font id
    std::uint8_t colour[3] = {};
    std::uint8_t secondColour[3] = {};
    void* record = nullptr;          // the control record it was created from
    std::int32_t kind = -1;          // set by the creator (0 frame ... 12 icon)
    std::int32_t kindValue = 0;
};

struct WinfoTooltip {
    std::int32_t gadgetId = -1;
    char text[128] = {};
    WinFont* font = nullptr;  // given the default font when first shown
};

struct WinfoExcludeList {
    std::int32_t group = -1;
    std::int32_t count = 0;
    std::int32_t members[WINFO_EXCLUDE_MEMBERS] = {};
};

struct Winfo {
    std::int32_t windowId = -1;
    std::int32_t background = -1;  // WinfoBitmap index (USE_BACKGROUND)
    std::int32_t gadgetCount = 0;
    std::int32_t excludeCount = 0;
    std::int32_t tooltipCount = 0;
    std::int32_t x = -1, y = -1;
    std::int32_t width = -1, height = -1;
    std::int32_t tileWidth = 0, tileHeight = 0;
    char backgroundFile[255] = {};
    char paletteFile[255] = {};
    char title[32] = {};
    std::int32_t windowType = 0;  // AddWindowRequest's flags: 1 STANDARD, 2 THICK_FRAME
    GuiWindow* live = nullptr;
    // First entries of the window's runs in the lists (indexes into them).
    std::int32_t firstGadget = 0;
    std::int32_t firstExclude = 0;
    std::int32_t firstTooltip = 0;
};

// The lists, made at their exact sizes by the first load.
struct WinfoLists {
    Winfo* windows = nullptr;
    WinfoGadget* gadgets = nullptr;
    WinfoTooltip* tooltips = nullptr;
    WinfoExcludeList* excludes = nullptr;
    WinfoBitmap* bitmaps = nullptr;
    std::uint8_t (*palettes)[768] = nullptr;  // 6-bit guns
    std::int32_t windowCapacity = 0, gadgetCapacity = 0, tooltipCapacity = 0, excludeCapacity = 0,
                 bitmapCapacity = 0, paletteCapacity = 0;
    std::int32_t windowCount = 0;     // windows of the last load
    std::int32_t bitmapIds[WINFO_BITMAP_IDS];  // id -> bitmap index; -1 undefined
    char helpPages[WINFO_HELP_PAGES][128];
    WinFont systemFonts[WINFO_SYSTEM_FONTS];
    bool made = false;
};
extern WinfoLists WinfoStore;

// SET_CURRENT_FONT's font and colour index (the description font of screens that draw text).
extern BitmapFont* WinfoCurrentFont;
extern std::int32_t WinfoCurrentFontColour;
// SET_CURRENT_ICON's icon id.
extern std::int32_t WinfoCurrentIcon;

// Reads the file (two passes); returns 1 and the number of windows.
int LoadWindowDescriptions(const char* fileName, std::int32_t* windowCount);
// Whether the descriptions read hold a window of the id.
bool WinfoDescribes(int windowId);
// Index of the first description with the window id; fatal "Window id %d not
// found in winfo list" when none.
int FindWinfo(int windowId);
// Index of the gadget among the window's first 256, or -1.
int FindWinfoGadget(int winfo, int gadgetId);
void GetWinfoGadgetRect(int winfo, int gadget, std::int32_t* x, std::int32_t* y, std::int32_t* width,
                        std::int32_t* height);
WinfoGadget* WinfoGadgetAt(int winfo, int gadget);
// Gadget id -1 hides the tooltip (1); a tooltip of the window for the id is
// shown (1); otherwise 0 and nothing changes.
int UpdateGadgetToolTip(int gadgetId, GuiWindow* window);
// One desktop colour request per SET_DESKTOP_COLOUR element, in table order.
void ApplyDesktopColours();
// ---- creators: a control record filled from its description, then made ----------------
// A gadget the description lacks keeps the record's own values (a bitmap region
// then gets its own DIB section of the record's size).

struct ButtonRecord;
struct BitmapButtonRecord;
struct TrackbarRecord;
struct ScrollbarRecord;
struct EditBoxRecord;
struct ComboBoxRecord;
struct OwnerDrawRecord;
struct StaticWindowRecord;
struct ColourRect;
struct GuiText;

// Gadget kinds the creators store in the description.
enum WinfoGadgetKind : std::int32_t {
    WINFO_FRAME = 0, WINFO_BUTTON = 1, WINFO_OWNERDRAW = 2, WINFO_COLOURBOX = 3, WINFO_VSCROLL = 4,
    WINFO_HSCROLL = 5, WINFO_REGION = 6, WINFO_EDITBOX = 7, WINFO_TEXT = 8, WINFO_COMBOBOX = 9,
    WINFO_VTRACKBAR = 10, WINFO_HTRACKBAR = 11, WINFO_ICON = 12,
};

void AddWinfoWindow(GuiWindow* window);
void AddWinfoFrame(StaticWindowRecord* record, GuiWindow* window, int ignored, int gadgetId);
void AddWinfoFrameOwnId(StaticWindowRecord* record, GuiWindow* window);
void AddWinfoButton(ButtonRecord* record, GuiWindow* window, int kind);
void AddWinfoOwnerDraw(OwnerDrawRecord* record, GuiWindow* window, int kind);
void AddWinfoColourBox(ColourRect* record, GuiWindow* window);
void AddWinfoVScrollBar(ScrollbarRecord* record, GuiWindow* window);
void AddWinfoHScrollBar(ScrollbarRecord* record, GuiWindow* window);
void AddWinfoBitmapRegion(BitmapRegion* region, GuiWindow* window);
void AddWinfoEditBox(EditBoxRecord* record, GuiWindow* window);
void AddWinfoText(GuiText* text, GuiWindow* window);
void AddWinfoComboBox(ComboBoxRecord* record, GuiWindow* window);
void AddWinfoVTrackbar(TrackbarRecord* record, GuiWindow* window);
void AddWinfoHTrackbar(TrackbarRecord* record, GuiWindow* window);
void AddWinfoIcon(BitmapButtonRecord* record, int entry, int kind, GuiWindow* window);
// One exclusion group per exclude list of the window, its last member lit;
// fatal "Only Owner Draw gadgets can be specified in exclude lists." for a
// member that was not made by AddWinfoOwnerDraw.
void ApplyExcludeLists(GuiWindow* window);

// The text of a TEXTID / TOOLTIP_ID key (case-sensitive), or null.
const char* FindWinfoText(const char* key);
const char* FindWinfoTooltipText(const char* key);
constexpr int WINFO_TEXT_KEYS = 109;
constexpr int WINFO_TOOLTIP_KEYS = 82;
struct WinfoTextEntry {
    const char* key;
    const char* text;
};
extern const WinfoTextEntry WinfoTexts[WINFO_TEXT_KEYS];
extern const WinfoTextEntry WinfoTooltipTexts[WINFO_TOOLTIP_KEYS];

// Frees the lists and forgets everything, window offset included (tests, fuzzing).
void ResetWindowDescriptions();
