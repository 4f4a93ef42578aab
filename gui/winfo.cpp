/*
 * Loads interface window descriptions from text files into shared lists and answers lookups on
 * them. Each load reads the file twice through one shared parser state. A counting pass tallies
 * windows, gadgets, tooltips, exclude lists, backgrounds and bitmaps, following OPEN_FILE
 * includes. The lists are then allocated at those sizes unless already made, and a filling pass
 * hands keywords to handlers that write the current window or gadget record. Each WINDOW ...
 * END_WINDOW span owns a contiguous run of gadget, tooltip and exclude records, found later
 * through the window's first index and count; ResetWindowDescriptions frees the lists so the next
 * load sizes them anew.
 */
#include "gui/winfo.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "core/datapath.h"
#include "core/dosfile.h"
#include "core/fatal.h"
#include "core/memory.h"
#include "core/parser.h"
#include "gui/drawutil.h"
#include "gui/gadgets.h"
#include "gui/guiwin.h"
#include "gui/tooltip.h"
#include "planner/icons.h"
#include "platform/window.h"
#include "render/font.h"
#include "render/picture.h"

// Holds every list built by a load, their capacities, and the made flag that keeps a later load
// from reallocating them.
WinfoLists WinfoStore;
// Set by SET_CURRENT_FONT and cleared by ResetWindowDescriptions, as are the two values below; a
// load does not clear them itself.
BitmapFont* WinfoCurrentFont = nullptr;
std::int32_t WinfoCurrentFontColour = 0;
// -1 until SET_CURRENT_ICON is read.
std::int32_t WinfoCurrentIcon = -1;

namespace {

// Included files deeper than this are refused like a file that cannot be
// opened: a file that includes itself would otherwise never end.
constexpr int MAX_OPEN_FILE_DEPTH = 8;

// Which record AT, DIM and BMPDIM write: WINDOW selects the window and GADGET the gadget; neither
// END_WINDOW nor END changes it.
enum class Target { None, Window, Gadget };
// Which prefix BACKGROUND, PALETTE and BMPFILE names get: the PATH text, the base directory, or
// none.
enum class PathMode { None, UsePath, UseKbtPath };

// Index i of this table pairs with index i of DESKTOP_COLOUR_ELEMENTS, so the two tables and
// DESKTOP_COLOUR_COUNT must keep the same length and order.
constexpr const char* DESKTOP_COLOUR_NAMES[] = {"BUTTON", "STATIC", "SCROLL", "BTNSHADOW", "BTNLIGHT", "WNDBACKGROUND"};
constexpr int DESKTOP_COLOUR_ELEMENTS[] = {plat::COLOR_BTNFACE, plat::COLOR_WINDOWFRAME, plat::COLOR_SCROLLBAR,
                                           plat::COLOR_BTNSHADOW, plat::COLOR_BTNHIGHLIGHT, plat::COLOR_WINDOW};
constexpr int DESKTOP_COLOUR_COUNT = 6;
// The position of a name here is the class index handed to SetControlColour.
constexpr const char* CONTROL_COLOUR_NAMES[] = {"BUTTON", "EDITBOX", "LISTBOX", "STATIC", "SCROLL"};

// A SET_DESKTOP_COLOUR value is only recorded here; the set flag tells ApplyDesktopColours which
// elements to change.
struct DesktopColourSetting {
    bool set = false;
    std::uint8_t rgb[3] = {};
};
DesktopColourSetting desktopColourSettings[DESKTOP_COLOUR_COUNT];

// Kept from one load to the next.
std::int32_t windowOffset = 0;

// All parse state of one load, replaced by a fresh copy at the start of LoadWindowDescriptions.
struct Reader {
    const char* fileName = "";
    // How many readFile calls are active; capped by MAX_OPEN_FILE_DEPTH.
    int depth = 0;
    const char* currentFile = "";  // the file being read, an OPEN_FILE's while it is read
    // True while kwGadget reads a gadget block; lets END close it.
    bool inBlock = false;
    // counting pass
    int windows = 0, gadgets = 0, excludes = 0, tooltips = 0, backgrounds = 0, bitmaps = 0;
    // filling pass
    int windowPos = 0, gadgetPos = 0, tooltipPos = 0, excludePos = 0, bitmapPos = 0, paletteIndex = -1;
    // The counted window total, bounded by the capacity of lists made by an earlier load.
    int windowLimit = 0;
    // Taken from the screen row of the last WINDOW; turns gadget names into ids for GADGET,
    // TOOLTIP and EXCLUDE.
    GetGagetIdFn lookup = nullptr;
    // STANDARD adds 1 and THICK_FRAME 2; it carries over to each later WINDOW until the next
    // WINDOW_TYPE.
    int windowType = 1;
    Target target = Target::None;
    PathMode pathMode = PathMode::None;
    char pathText[128] = {};
    char baseDir[DataPathMax] = {};
    // One byte per pixel, backgroundWidth by backgroundHeight, from the last LOAD_BACKGROUND;
    // DEFINE_BITMAP cuts its blocks from it.
    std::uint8_t* background = nullptr;
    int backgroundWidth = 0, backgroundHeight = 0;
    // Records taken by the open window, stored into it at END_WINDOW.
    int windowGadgets = 0, windowExcludes = 0, windowTooltips = 0;
    bool windowOpen = false;  // a WINDOW not yet closed by its END_WINDOW
};
Reader reader;

int lineOf(Parser* parser) { return static_cast<int>(parser->lineNumber); }

// Null once every window slot is used, so a window keyword read then changes nothing.
Winfo* currentWindow() {
    return reader.windowPos < reader.windowLimit ? &WinfoStore.windows[reader.windowPos] : nullptr;
}

// Null once the gadget list is full, so gadget keywords read then are dropped.
WinfoGadget* currentGadget() {
    return reader.gadgetPos < WinfoStore.gadgetCapacity ? &WinfoStore.gadgets[reader.gadgetPos] : nullptr;
}

// Copies at most N - 1 characters and the end mark.
template <std::size_t N>
void copyCut(char (&field)[N], const char* text) {
    // For a 16-byte field and 20 characters of text, 15 characters are copied and the end mark
    // goes at index 15.
    std::size_t length = strnlen(text, N - 1);
    std::memcpy(field, text, length);
    field[length] = '\0';
}

// The name with the path prefix in force, cut to the field.
template <std::size_t N>
void prefixed(char (&field)[N], const char* name) {
    const char* prefix = reader.pathMode == PathMode::UsePath      ? reader.pathText
                         : reader.pathMode == PathMode::UseKbtPath ? reader.baseDir
                                                                   : "";
    // The prefix is joined before cutting, so a long prefix leaves less of the field for the name.
    std::string joined = std::string(prefix) + name;
    copyCut(field, joined.c_str());
}

void readColour(Parser* parser, std::uint8_t* rgb) {
    // Each number is narrowed to a byte, wrapping modulo 256: 300 becomes 44.
    for (int i = 0; i < 3; ++i) rgb[i] = static_cast<std::uint8_t>(ParseInt(parser));
}

// Fatal when no WINDOW has yet supplied a lookup, or its screen row had none.
GetGagetIdFn requireLookup() {
    if (!reader.lookup) FatalError("cg_winfo.c: No GetGagetId Function for window %d", reader.windowPos);
    return reader.lookup;
}

// A bitmap index from a DEFINE_BITMAP id; an id not defined is fatal.
int bitmapOfId(std::int32_t id) {
    // Entries are -1 until DEFINE_BITMAP maps them; makeLists sets them all to -1.
    if (id < 0 || id >= WINFO_BITMAP_IDS || WinfoStore.bitmapIds[id] < 0)
        FatalError("Invalid id %d specified in windows description file", id);
    return WinfoStore.bitmapIds[id];
}

// Declared ahead because OPEN_FILE handlers call back into readFile.
void readFile(const char* name, ParseKeyword* table);

// ---- counting pass --------------------------------------------------------------

void countWindow(Parser*) { ++reader.windows; }
// Each count sizes one list made by makeLists; TOOLTIP and TOOLTIP_ID below both count as tooltips
// since each takes one record.
void countGadget(Parser*) { ++reader.gadgets; }
void countExclude(Parser*) { ++reader.excludes; }
void countTooltip(Parser*) { ++reader.tooltips; }
void countBackground(Parser*) { ++reader.backgrounds; }
void countBitmap(Parser*) { ++reader.bitmaps; }
void countOpenFile(Parser* parser);

// Only keywords that take a record or can include more records are handled in the counting pass.
ParseKeyword CountKeywords[] = {
    {"WINDOW", countWindow},          {"GADGET", countGadget},         {"EXCLUDE", countExclude},
    {"TOOLTIP", countTooltip},        {"TOOLTIP_ID", countTooltip},    {"LOAD_BACKGROUND", countBackground},
    {"DEFINE_BITMAP", countBitmap},   {"OPEN_FILE", countOpenFile},    {nullptr, nullptr},
};

// Counts the included file's records too, so the lists have room for them in the filling pass.
void countOpenFile(Parser* parser) {
    ParseNextToken(parser);
    char path[FindDataFileMax];
    copyCut(path, FindDataFile(parser->token));
    readFile(path, CountKeywords);
}

// ---- filling pass ------------------------------------------------------------------

void kwOpenFile(Parser* parser);

// Does nothing: list sizes come from the counting pass, not from this keyword.
void kwNumWindows(Parser*) {}

// Opens a window record at windowPos; its first gadget, tooltip and exclude indexes are the
// current fill positions, so its records follow on from there.
void kwWindow(Parser* parser) {
    ParseNextToken(parser);
    const ScreenTableRow* row = FindScreenRow(parser->token);
    if (reader.windowPos >= reader.windowLimit)
        FatalError("Too many winfos %d, line %d", reader.windowPos + 1, lineOf(parser));
    Winfo& window = WinfoStore.windows[reader.windowPos];
    window.windowId = row->windowId;
    reader.lookup = row->lookup;
    // The window takes the type in force, 1 unless a WINDOW_TYPE came earlier.
    window.windowType = reader.windowType;
    window.firstGadget = reader.gadgetPos;
    window.firstTooltip = reader.tooltipPos;
    window.firstExclude = reader.excludePos;
    // Restarts the per-window tallies that END_WINDOW stores.
    reader.windowGadgets = reader.windowExcludes = reader.windowTooltips = 0;
    reader.target = Target::Window;
    reader.windowOpen = true;
}

// A closing word without its opening one (a damaged WINDOW or GADGET line)
// would move the store on past what the counting pass made room for, and
// the overrun would be blamed on a later file: it is this file's error.
void strayClose(Parser* parser, const char* keyword) {
    FatalError("Winfos Info file error %s at line %hd of %s", keyword, static_cast<short>(parser->lineNumber),
               reader.currentFile);
}

// Reads words to the end of the line and sums them: STANDARD THICK_FRAME gives 3, STANDARD
// STANDARD gives 2, no words gives 0; other words add nothing.
void kwWindowType(Parser* parser) {
    reader.windowType = 0;
    for (;;) {
        ParseNextToken(parser);
        if (!parser->token[0]) break;
        if (strcasecmp(parser->token, "STANDARD") == 0) reader.windowType += 1;
        else if (strcasecmp(parser->token, "THICK_FRAME") == 0) reader.windowType += 2;
    }
}

// The offset persists across loads and is added to window y by AT, so it must come before the AT
// it is to shift.
void kwWindowOffset(Parser* parser) { windowOffset = ParseInt(parser); }

// Writes whichever record WINDOW or GADGET last selected; with an offset of 5, AT 10 20 on a
// window stores y 25, while gadgets get y unshifted.
void kwAt(Parser* parser) {
    std::int32_t x = ParseInt(parser);
    std::int32_t y = ParseInt(parser);
    if (reader.target == Target::Window) {
        if (Winfo* window = currentWindow()) {
            window->x = x;
            window->y = y + windowOffset;
        }
    } else if (reader.target == Target::Gadget) {
        if (WinfoGadget* gadget = currentGadget()) {
            gadget->x = x;
            gadget->y = y;
        }
    }
}

// A side pair of DIM or BMPDIM: numbers within first..WINFO_MAX_SIDE, else the
// file is broken and the screen would later fail making a picture of that size.
void readSides(Parser* parser, const char* keyword, std::int32_t first, std::int32_t& w, std::int32_t& h) {
    w = ParseInt(parser);
    // ParseNotNumber reports on the number just read, so it is checked after each ParseInt: DIM
    // 640 abc fails on the second side.
    bool numbers = !ParseNotNumber();
    h = ParseInt(parser);
    numbers = numbers && !ParseNotNumber();
    if (!numbers || w < first || h < first || w > WINFO_MAX_SIDE || h > WINFO_MAX_SIDE)
        FatalError("Winfos Info file error %s at line %hd of %s", keyword, static_cast<short>(parser->lineNumber),
                   reader.currentFile);
}

// DIM accepts 0 as a side; BMPDIM below requires at least 1.
void kwDim(Parser* parser) {
    std::int32_t w = 0, h = 0;
    readSides(parser, "DIM", 0, w, h);
    if (reader.target == Target::Window) {
        if (Winfo* window = currentWindow()) {
            window->width = w;
            window->height = h;
        }
    } else if (reader.target == Target::Gadget) {
        if (WinfoGadget* gadget = currentGadget()) {
            gadget->width = w;
            gadget->height = h;
        }
    }
}

void kwBmpDim(Parser* parser) {
    std::int32_t w = 0, h = 0;
    readSides(parser, "BMPDIM", 1, w, h);
    if (reader.target == Target::Window) {
        if (Winfo* window = currentWindow()) {
            window->tileWidth = w;
            window->tileHeight = h;
        }
    } else if (reader.target == Target::Gadget) {
        if (WinfoGadget* gadget = currentGadget()) {
            // A gadget's BMPDIM fills the same two fields as FORMAT, so whichever comes later
            // wins.
            gadget->formatA = w;
            gadget->formatB = h;
        }
    }
}

void kwTitle(Parser* parser) {
    ParseNextToken(parser);
    if (Winfo* window = currentWindow()) copyCut(window->title, parser->token);
}

// The page is stored by window id, not list position; ids outside 0..WINFO_HELP_PAGES-1 are
// ignored, and a repeated id overwrites.
void kwHelpPage(Parser* parser) {
    ParseNextToken(parser);
    Winfo* window = currentWindow();
    if (window && window->windowId >= 0 && window->windowId < WINFO_HELP_PAGES)
        copyCut(WinfoStore.helpPages[window->windowId], parser->token);
}

void kwBackground(Parser* parser) {
    ParseNextToken(parser);
    Winfo* window = currentWindow();
    // A name longer than 254 characters is ignored entirely rather than cut.
    if (window && std::strlen(parser->token) <= 254) prefixed(window->backgroundFile, parser->token);
}

void kwPalette(Parser* parser) {
    ParseNextToken(parser);
    Winfo* window = currentWindow();
    if (window && std::strlen(parser->token) <= 254) prefixed(window->paletteFile, parser->token);
}

void kwUseBackground(Parser* parser) {
    // The id is checked before the window, so an undefined id is fatal even with no window slot
    // left.
    int bitmap = bitmapOfId(ParseInt(parser));
    if (Winfo* window = currentWindow()) window->background = bitmap;
}

// The only place windowPos advances, so keywords between END_WINDOW and the next WINDOW land on
// the next record.
void kwEndWindow(Parser* parser) {
    if (!reader.windowOpen) strayClose(parser, "END_WINDOW");
    reader.windowOpen = false;
    if (reader.windowPos >= reader.windowLimit)
        FatalError("Too many winfos %d, line %d", reader.windowPos + 1, lineOf(parser));
    Winfo& window = WinfoStore.windows[reader.windowPos];
    window.gadgetCount = reader.windowGadgets;
    window.excludeCount = reader.windowExcludes;
    window.tooltipCount = reader.windowTooltips;
    ++reader.windowPos;
}

// The gadget position is not advanced here: END does that, so every keyword up to it fills this
// record.
void startGadget(Parser* parser) {
    ParseNextToken(parser);
    GetGagetIdFn lookup = requireLookup();
    if (reader.gadgetPos >= WinfoStore.gadgetCapacity)
        FatalError("Too many winfo positions %d, line %d", reader.gadgetPos + 1, lineOf(parser));
    WinfoStore.gadgets[reader.gadgetPos].gadgetId = lookup(parser->token);
    ++reader.windowGadgets;
    reader.target = Target::Gadget;
}

void kwGadget(Parser* parser) {
    startGadget(parser);
    // A GADGET inside a block starts the next description in the same block
    // rather than a nested block, so the depth of the reader stays one.
    if (reader.inBlock) return;
    // Marks the block so END is accepted, and so a GADGET read inside it returns above instead of
    // opening a nested block.
    reader.inBlock = true;
    ParseUntil(parser, "END");
    reader.inBlock = false;
    // The block stopped on something other than END, meaning the file ran out before the block
    // closed.
    if (std::strcmp(parser->token, "END") != 0)
        FatalError("Winfos Info file error %s at line %hd", "END", static_cast<short>(parser->lineNumber));
}

// Closes the current gadget record; an END outside a gadget block is fatal.
void kwEnd(Parser* parser) {
    if (!reader.inBlock) strayClose(parser, "END");
    ++reader.gadgetPos;
}

void kwText(Parser* parser) {
    ParseNextToken(parser);
    if (WinfoGadget* gadget = currentGadget()) copyCut(gadget->text, parser->token);
}

// The text comes from the id's entry; an unknown id is fatal.
void kwTextId(Parser* parser) {
    ParseNextToken(parser);
    const char* text = FindWinfoText(parser->token);
    if (!text) FatalError("Invalid Text ID: %s \\n In Line: %s", parser->token, parser->line);
    if (WinfoGadget* gadget = currentGadget()) copyCut(gadget->text, text);
}

void kwBmpFile(Parser* parser) {
    ParseNextToken(parser);
    WinfoGadget* gadget = currentGadget();
    // The bitmap file name is kept in the gadget's text field; names over 127 characters are
    // ignored.
    if (gadget && std::strlen(parser->token) <= 127) prefixed(gadget->text, parser->token);
}

void kwFormat(Parser* parser) {
    std::int32_t a = ParseInt(parser);
    std::int32_t b = ParseInt(parser);
    if (WinfoGadget* gadget = currentGadget()) {
        gadget->formatA = a;
        gadget->formatB = b;
    }
}

void kwBlit(Parser* parser) {
    std::int32_t x = ParseInt(parser);
    std::int32_t y = ParseInt(parser);
    if (WinfoGadget* gadget = currentGadget()) {
        gadget->blitX = x;
        gadget->blitY = y;
    }
}

void kwUseBitmap(Parser* parser) {
    int bitmap = bitmapOfId(ParseInt(parser));
    if (WinfoGadget* gadget = currentGadget()) gadget->bitmap = bitmap;
}

void kwUseSBitmap(Parser* parser) {
    int bitmap = bitmapOfId(ParseInt(parser));
    if (WinfoGadget* gadget = currentGadget()) gadget->secondBitmap = bitmap;
}

void kwFont(Parser* parser) {
    std::int32_t font = ParseInt(parser);
    if (WinfoGadget* gadget = currentGadget()) gadget->font = font;
}

void kwColour(Parser* parser) {
    std::uint8_t rgb[3];
    readColour(parser, rgb);
    // The swap applies only to exactly 0 255 0; other greens pass through.
    if (rgb[0] == 0 && rgb[1] == 255 && rgb[2] == 0) {
        // Pure green is the description's way of asking for the interface's softer green.
        rgb[0] = 80;
        rgb[1] = 240;
        rgb[2] = 80;
    }
    if (WinfoGadget* gadget = currentGadget()) std::memcpy(gadget->colour, rgb, 3);
}

void kwSColour(Parser* parser) {
    std::uint8_t rgb[3];
    readColour(parser, rgb);
    if (WinfoGadget* gadget = currentGadget()) std::memcpy(gadget->secondColour, rgb, 3);
}

// Unlike gadgets, a tooltip record is taken and the position advanced at once, counting toward the
// open window.
WinfoTooltip& nextTooltip(Parser* parser) {
    if (reader.tooltipPos >= WinfoStore.tooltipCapacity)
        FatalError("Too many winfos %d, line %d", reader.tooltipPos + 1, lineOf(parser));
    ++reader.windowTooltips;
    return WinfoStore.tooltips[reader.tooltipPos++];
}

// Expects TOOLTIP <gadget> TEXT <text>; the gadget name is resolved before the TEXT word is
// checked.
void kwTooltip(Parser* parser) {
    ParseNextToken(parser);
    std::int32_t id = requireLookup()(parser->token);
    ParseNextToken(parser);
    if (strcasecmp(parser->token, "TEXT") != 0)
        FatalError("Error in line %d \\n %s \\n Expecting \"TEXT\"; found %s", lineOf(parser), parser->line,
                   parser->token);
    ParseNextToken(parser);
    WinfoTooltip& tooltip = nextTooltip(parser);
    tooltip.gadgetId = id;
    copyCut(tooltip.text, parser->token);
}

// Expects TOOLTIP_ID <gadget> <text id>; an unknown text id is fatal.
void kwTooltipId(Parser* parser) {
    ParseNextToken(parser);
    std::int32_t id = requireLookup()(parser->token);
    ParseNextToken(parser);
    const char* text = FindWinfoTooltipText(parser->token);
    if (!text) FatalError("Invalid Tooltip ID: %s \\n In Line: %s", parser->token, parser->line);
    WinfoTooltip& tooltip = nextTooltip(parser);
    tooltip.gadgetId = id;
    copyCut(tooltip.text, text);
}

// One record per EXCLUDE line holding the ids of the gadgets named on it; an empty line gives a
// list of zero members.
void kwExclude(Parser* parser) {
    GetGagetIdFn lookup = requireLookup();
    if (reader.excludePos >= WinfoStore.excludeCapacity)
        FatalError("Too many winfos %d, line %d", reader.excludePos + 1, lineOf(parser));
    WinfoExcludeList& list = WinfoStore.excludes[reader.excludePos++];
    ++reader.windowExcludes;
    list.count = 0;
    for (;;) {
        ParseNextToken(parser);
        if (!parser->token[0]) break;
        std::int32_t id = lookup(parser->token);
        // Names past WINFO_EXCLUDE_MEMBERS are still looked up, so an unknown name there can still
        // fail, but are dropped.
        if (list.count < WINFO_EXCLUDE_MEMBERS) list.members[list.count++] = id;  // a longer list is cut
    }
}

void freeBackground() {
    if (reader.background) freetemp(reader.background);
    reader.background = nullptr;
    reader.backgroundWidth = reader.backgroundHeight = 0;
}

void kwLoadBackground(Parser* parser) {
    ParseNextToken(parser);
    char path[DataPathMax];
    MakeBasePath(path, parser->token);
    ParseNextToken(parser);  // label
    std::int32_t w = ParseInt(parser);
    std::int32_t h = ParseInt(parser);
    ++reader.paletteIndex;
    if (reader.paletteIndex >= WinfoStore.paletteCapacity)
        FatalError("Can't alloc pal %d", reader.paletteIndex);
    if (!LoadPicturePalette(path)) FatalError("Can't find file %s", path);
    // 768 bytes is 256 entries of three colour bytes.
    std::memcpy(WinfoStore.palettes[reader.paletteIndex], PicturePalette.rgb, 768);
    freeBackground();
    // The palette is kept, but with no buffer the DEFINE_BITMAPs that follow get no pixels copied.
    if (w < 1 || h < 1 || w > PICTURE_MAX_SIDE || h > PICTURE_MAX_SIDE) return;  // no pixels to cut from
    // The size is multiplied in size_t, so no int overflow arises for sides within
    // PICTURE_MAX_SIDE.
    reader.background = static_cast<std::uint8_t*>(alloctemp(static_cast<std::size_t>(w) * static_cast<std::size_t>(h)));
    reader.backgroundWidth = w;
    reader.backgroundHeight = h;
    if (!LoadPictureRegion(path, 0, 0, w, h, reader.background))
        std::memset(reader.background, 0, static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
}

// Expects DEFINE_BITMAP <word> <id> <word> <x> <y> <word> <width> <height>, the words skipped; it
// needs an earlier LOAD_BACKGROUND for its palette.
void kwDefineBitmap(Parser* parser) {
    ParseNextToken(parser);
    std::int32_t id = ParseInt(parser);
    ParseNextToken(parser);
    std::int32_t x = ParseInt(parser);
    std::int32_t y = ParseInt(parser);
    ParseNextToken(parser);
    std::int32_t w = ParseInt(parser);
    std::int32_t h = ParseInt(parser);
    if (id < 0 || id >= WINFO_BITMAP_IDS) FatalError("Invalid id %d specified in windows description file", id);
    if (reader.paletteIndex < 0)
        FatalError("Winfos Info file error %s at line %hd", "DEFINE_BITMAP", static_cast<short>(parser->lineNumber));
    if (reader.bitmapPos >= WinfoStore.bitmapCapacity)
        FatalError("Too many winfos %d, line %d", reader.bitmapPos + 1, lineOf(parser));
    // A later definition of the same id remaps it to the new record.
    WinfoStore.bitmapIds[id] = reader.bitmapPos;
    WinfoBitmap& bitmap = WinfoStore.bitmaps[reader.bitmapPos++];
    if (bitmap.dibSlot >= 0) DeleteDibSection(&bitmap);  // a reload makes it anew
    bitmap = WinfoBitmap{};
    // Points at the most recent palette slot, which stays in the store.
    bitmap.palette = WinfoStore.palettes[reader.paletteIndex];
    // Interface bitmaps are button faces and backgrounds: a side outside
    // 1..1024 defines an empty bitmap rather than a DIB section of any size a file asks.
    if (w < 1 || h < 1 || w > WINFO_BITMAP_MAX_SIDE || h > WINFO_BITMAP_MAX_SIDE) return;
    bitmap.width = w;
    bitmap.height = h;
    AddDibSection(&bitmap);
    if (!bitmap.pixels || !reader.background) return;
    // Only the part of the block that lies inside the background is copied.
    std::int32_t left = std::max(x, 0), top = std::max(y, 0);
    // The sum is made in 64 bits so a huge x cannot overflow; with x -10, y 5, w 40, h 20 on a 100
    // by 100 background, left 0, top 5, right 30, bottom 25.
    std::int32_t right = static_cast<std::int32_t>(std::min<std::int64_t>(static_cast<std::int64_t>(x) + w, reader.backgroundWidth));
    std::int32_t bottom = static_cast<std::int32_t>(std::min<std::int64_t>(static_cast<std::int64_t>(y) + h, reader.backgroundHeight));
    if (right <= left || bottom <= top) return;
    const std::uint8_t* source = reader.background + static_cast<std::size_t>(top) * reader.backgroundWidth + left;
    // In that example a 30 by 20 block starting at column 0, row 5 of the background lands at
    // offset 10, 0 in the bitmap.
    BlitRowsToBitmap(bitmap.pixels, left - x, top - y, w, h, source, reader.backgroundWidth, 0, right - left,
                     bottom - top);
}

void kwUsePath(Parser*) { reader.pathMode = PathMode::UsePath; }
void kwUseKbtPath(Parser*) { reader.pathMode = PathMode::UseKbtPath; }
// The text only applies once USE_PATH is in force; both are read when a name is stored, so their
// order between names is what counts.
void kwPath(Parser* parser) {
    ParseNextToken(parser);
    copyCut(reader.pathText, parser->token);
}

void kwSetCurrentFont(Parser* parser) {
    ParseNextToken(parser);
    char name[16];
    // Font names are cut to 15 characters.
    copyCut(name, parser->token);
    std::int32_t size = ParseInt(parser);
    std::int32_t colour = ParseInt(parser);
    BitmapFont* font = LoadFont(name, size);
    if (!font) FatalError("Font %s %d not found!", name, size);
    WinfoCurrentFont = font;
    // Only the low byte is kept: 0x1234 gives 0x34.
    WinfoCurrentFontColour = colour & 0xFF;
}

// Expects DEFINE_SYS_FONT <word> <id> <word> <face> <height> <weight> <ITALIC or other> then
// optionally SHADOW <offset>; a redefined id is deleted first.
void kwDefineSysFont(Parser* parser) {
    ParseNextToken(parser);
    std::int32_t id = ParseInt(parser);
    if (id < 0 || id >= WINFO_SYSTEM_FONTS)
        FatalError("Invalid system font id %d, max_id %d", id, WINFO_SYSTEM_FONTS);
    ParseNextToken(parser);
    WinFont& font = WinfoStore.systemFonts[id];
    if (font.slot >= 0) DeleteWinFont(&font);
    font = WinFont{};
    ParseNextToken(parser);
    copyCut(font.face, parser->token);
    font.height = ParseInt(parser);
    font.weight = ParseInt(parser);
    ParseNextToken(parser);
    // The match is case-sensitive: italic only for ITALIC in capitals.
    font.italic = std::strcmp(parser->token, "ITALIC") == 0 ? 1 : 0;
    ParseNextToken(parser);
    if (std::strcmp(parser->token, "SHADOW") == 0) {
        font.effect = 1;
        font.effectOffset = ParseInt(parser);
    }
    AddWinFontRequest(&font);
}

void kwCreateSysFont(Parser* parser) {
    ParseNextToken(parser);
    char path[DataPathMax];
    MakeBasePath(path, parser->token);
    CreateWinFontRequest(path);
}

void kwCursor(Parser* parser) {
    ParseNextToken(parser);
    char path[DataPathMax];
    MakeBasePath(path, parser->token);
    SetCursorFile(path);
}

void kwSetCurrentIcon(Parser* parser) {
    ParseNextToken(parser);
    WinfoCurrentIcon = ReadIconName(parser);
}

void kwSetSysColour(Parser* parser) {
    ParseNextToken(parser);
    char name[PMAX_TOKEN_LENGTH + 1];
    // The name is copied first since reading the numbers moves the parser on; a name not in the
    // list is ignored.
    copyCut(name, parser->token);
    std::uint8_t rgb[3];
    readColour(parser, rgb);
    for (int i = 0; i < CONTROL_COLOUR_CLASSES; ++i)
        if (std::strcmp(name, CONTROL_COLOUR_NAMES[i]) == 0) SetControlColour(i, rgb);
}

void kwSetDesktopColour(Parser* parser) {
    ParseNextToken(parser);
    char name[PMAX_TOKEN_LENGTH + 1];
    copyCut(name, parser->token);
    std::uint8_t rgb[3];
    readColour(parser, rgb);
    for (int i = 0; i < DESKTOP_COLOUR_COUNT; ++i)
        if (std::strcmp(name, DESKTOP_COLOUR_NAMES[i]) == 0) {
            // Recorded only; ApplyDesktopColours makes the change later.
            desktopColourSettings[i].set = true;
            std::memcpy(desktopColourSettings[i].rgb, rgb, 3);
        }
}

// The filling pass table; the null pair ends it.
ParseKeyword FillKeywords[] = {
    {"OPEN_FILE", kwOpenFile},
    {"NUM_WINDOWS", kwNumWindows},
    {"WINDOW", kwWindow},
    {"WINDOW_TYPE", kwWindowType},
    {"WINDOW_OFFSET", kwWindowOffset},
    {"AT", kwAt},
    {"DIM", kwDim},
    {"BMPDIM", kwBmpDim},
    {"TITLE", kwTitle},
    {"HELP_PAGE", kwHelpPage},
    {"BACKGROUND", kwBackground},
    {"PALETTE", kwPalette},
    {"USE_BACKGROUND", kwUseBackground},
    {"END_WINDOW", kwEndWindow},
    {"GADGET", kwGadget},
    {"END", kwEnd},
    {"TEXT", kwText},
    {"TEXTID", kwTextId},
    {"BMPFILE", kwBmpFile},
    {"FORMAT", kwFormat},
    {"BLIT", kwBlit},
    {"USE_BITMAP", kwUseBitmap},
    {"USE_S_BITMAP", kwUseSBitmap},
    {"FONT", kwFont},
    {"COLOUR", kwColour},
    {"S_COLOUR", kwSColour},
    {"TOOLTIP", kwTooltip},
    {"TOOLTIP_ID", kwTooltipId},
    {"EXCLUDE", kwExclude},
    {"LOAD_BACKGROUND", kwLoadBackground},
    {"DEFINE_BITMAP", kwDefineBitmap},
    {"USE_PATH", kwUsePath},
    {"USE_KBT_PATH", kwUseKbtPath},
    {"PATH", kwPath},
    {"SET_CURRENT_FONT", kwSetCurrentFont},
    {"DEFINE_SYS_FONT", kwDefineSysFont},
    {"CREATE_SYS_FONT", kwCreateSysFont},
    {"CURSOR", kwCursor},
    {"SET_CURRENT_ICON", kwSetCurrentIcon},
    {"SET_SYS_COLOUR", kwSetSysColour},
    {"SET_DESKTOP_COLOUR", kwSetDesktopColour},
    {nullptr, nullptr},
};

void kwOpenFile(Parser* parser) {
    ParseNextToken(parser);
    char path[FindDataFileMax];
    copyCut(path, FindDataFile(parser->token));
    // The included file's blocks are its own.
    bool inBlock = reader.inBlock;
    reader.inBlock = false;
    readFile(path, FillKeywords);
    reader.inBlock = inBlock;
}

// The description files of the last load (names without their folders), for
// the fault of a window they lack: a file cut short describes fewer.
std::string filesRead;

// Keeps each base name once: data/a.txt and then b/a.txt add a.txt a single time to the
// comma-separated list.
void noteFileRead(const char* name) {
    const char* base = name;
    for (const char* c = name; *c; ++c)
        if (*c == '/' || *c == '\\') base = c + 1;
    for (std::size_t at = 0; at < filesRead.size();) {
        std::size_t end = filesRead.find(", ", at);
        if (end == std::string::npos) end = filesRead.size();
        if (filesRead.compare(at, end - at, base) == 0) return;
        at = end + 2;
    }
    if (!filesRead.empty()) filesRead += ", ";
    filesRead += base;
}

// The depth check comes before opening, so an include chain deeper than eight is reported like a
// missing file.
void readFile(const char* name, ParseKeyword* table) {
    if (reader.depth >= MAX_OPEN_FILE_DEPTH) FatalError("ERROR: Unable to open windows desc file - %s", name);
    DosHandle file = dosOpen(name);
    if (file < 0) FatalError("ERROR: Unable to open windows desc file - %s", name);
    noteFileRead(name);
    // The guard captures the outer file name before it is replaced and restores both values when
    // the read ends.
    struct Depth {
        const char* outer = reader.currentFile;
        ~Depth() {
            --reader.depth;
            reader.currentFile = outer;
        }
    } depth;
    ++reader.depth;
    reader.currentFile = name;
    ParserFile open{file, ParseNew(file)};
    open.parser->keywords = table;
    for (;;) {
        ParseReadLine(open.parser);
        // An empty line buffer ends this file's reading.
        if (open.parser->line[0] == '\0') break;
        ParseNextKeyword(open.parser);
    }
}

template <typename T>
T* makeList(int count, const char* message) {
    T* list = static_cast<T*>(cgMalloc(sizeof(T) * static_cast<std::size_t>(count), message, count));
    for (int i = 0; i < count; ++i) new (&list[i]) T{};
    return list;
}

// Capacities equal the counts, so the spare record made for zero windows or bitmaps has capacity 0
// and is never filled.
void makeLists() {
    WinfoLists& store = WinfoStore;
    // The window and bitmap lists are made even when empty (one record, unused).
    store.windows = makeList<Winfo>(std::max(reader.windows, 1), "unable to alloc winfo list [%d]");
    store.bitmaps = makeList<WinfoBitmap>(std::max(reader.bitmaps, 1), "unable to alloc windows background list [%d]");
    // Marks every record as holding no DIB section, so DEFINE_BITMAP and ResetWindowDescriptions
    // delete only real ones.
    for (int i = 0; i < std::max(reader.bitmaps, 1); ++i) store.bitmaps[i].dibSlot = -1;
    if (reader.excludes) store.excludes = makeList<WinfoExcludeList>(reader.excludes, "unable to alloc exclude lists [%d]");
    if (reader.tooltips) store.tooltips = makeList<WinfoTooltip>(reader.tooltips, "unable to alloc tooltip lists [%d]");
    if (reader.gadgets) store.gadgets = makeList<WinfoGadget>(reader.gadgets, "unable to alloc gadget list [%d]");
    if (reader.backgrounds)
        store.palettes = static_cast<std::uint8_t(*)[768]>(
            cgMalloc(768u * static_cast<std::size_t>(reader.backgrounds), "unable to alloc palette lists [%d]", reader.backgrounds));
    store.windowCapacity = reader.windows;
    store.bitmapCapacity = reader.bitmaps;
    store.excludeCapacity = reader.excludes;
    store.tooltipCapacity = reader.tooltips;
    store.gadgetCapacity = reader.gadgets;
    store.paletteCapacity = reader.backgrounds;
    for (auto& page : store.helpPages) page[0] = '\0';
    for (std::int32_t& id : store.bitmapIds) id = -1;
    // Later loads reuse these lists at these capacities until ResetWindowDescriptions clears the
    // flag.
    store.made = true;
}

}  // namespace

// Always returns 1; every failure goes through FatalError.
int LoadWindowDescriptions(const char* fileName, std::int32_t* windowCount) {
    Reader fresh;
    reader = fresh;
    filesRead.clear();
    reader.fileName = fileName;
    GetBaseDir(reader.baseDir);
    // A file of size zero is reported as not found.
    if (dosFileSize(fileName) == 0) FatalError("ERROR: Unable to find windows desc file - %s", fileName);
    // Frees the background buffer on the way out of the load.
    struct BackgroundGuard {
        ~BackgroundGuard() { freeBackground(); }
    } backgroundGuard;

    // Counts first so makeLists can size the lists.
    readFile(fileName, CountKeywords);
    if (!WinfoStore.made) makeLists();

    reader.windowType = 1;
    reader.pathMode = PathMode::None;
    // If earlier lists hold 10 windows and this file counts 12, the eleventh WINDOW is fatal.
    reader.windowLimit = std::min(reader.windows, WinfoStore.windowCapacity);
    readFile(fileName, FillKeywords);

    // Only windows closed by END_WINDOW are counted.
    WinfoStore.windowCount = reader.windowPos;
    if (windowCount) *windowCount = reader.windowPos;
    return 1;
}

// A linear search; false before any load has made lists.
bool WinfoDescribes(int windowId) {
    if (!WinfoStore.windows) return false;
    for (int i = 0; i < WinfoStore.windowCount; ++i)
        if (WinfoStore.windows[i].windowId == windowId) return true;
    return false;
}

// Returns the list position of the window, or stops with the names of the files read, since a file
// cut short describes fewer windows.
int FindWinfo(int windowId) {
    for (int i = 0; i < WinfoStore.windowCount; ++i)
        if (WinfoStore.windows[i].windowId == windowId) return i;
    FatalError("Window id %d not found in winfo list (read from %s)", windowId,
               filesRead.empty() ? "no file" : filesRead.c_str());
    return -1;
}

// Returns the gadget's position within the window, not its store index, searching at most
// WINFO_GADGET_SEARCH entries; -1 when absent.
int FindWinfoGadget(int winfo, int gadgetId) {
    if (winfo < 0 || winfo >= WinfoStore.windowCount) return -1;
    const Winfo& window = WinfoStore.windows[winfo];
    int count = std::min(window.gadgetCount, WINFO_GADGET_SEARCH);
    for (int i = 0; i < count; ++i) {
        int index = window.firstGadget + i;
        if (index >= WinfoStore.gadgetCapacity) break;
        if (WinfoStore.gadgets[index].gadgetId == gadgetId) return i;
    }
    return -1;
}

// Turns a window position and gadget position into a record, bounded only by the store's gadget
// capacity.
WinfoGadget* WinfoGadgetAt(int winfo, int gadget) {
    if (winfo < 0 || winfo >= WinfoStore.windowCount || gadget < 0) return nullptr;
    int index = WinfoStore.windows[winfo].firstGadget + gadget;
    return index < WinfoStore.gadgetCapacity ? &WinfoStore.gadgets[index] : nullptr;
}

// The outputs are left untouched when no record matches.
void GetWinfoGadgetRect(int winfo, int gadget, std::int32_t* x, std::int32_t* y, std::int32_t* width,
                        std::int32_t* height) {
    const WinfoGadget* description = WinfoGadgetAt(winfo, gadget);
    if (!description) return;
    *x = description->x;
    *y = description->y;
    *width = description->width;
    *height = description->height;
}

// -1 hides the tooltip and returns 1; otherwise shows the window's first tooltip for the gadget
// and returns 1, or 0 if none; an undescribed window is fatal through FindWinfo.
int UpdateGadgetToolTip(int gadgetId, GuiWindow* window) {
    if (gadgetId == -1) {
        HideKBTToolTip();
        return 1;
    }
    if (!window) return 0;
    int winfo = FindWinfo(window->windowId);
    const Winfo& description = WinfoStore.windows[winfo];
    for (int i = 0; i < description.tooltipCount; ++i) {
        int index = description.firstTooltip + i;
        if (index >= WinfoStore.tooltipCapacity) break;
        WinfoTooltip& tooltip = WinfoStore.tooltips[index];
        if (tooltip.gadgetId == gadgetId) {
            ShowKBTToolTip(&tooltip, window);
            return 1;
        }
    }
    return 0;
}

// Only elements named by SET_DESKTOP_COLOUR in a load are changed.
void ApplyDesktopColours() {
    for (int i = 0; i < DESKTOP_COLOUR_COUNT; ++i)
        if (desktopColourSettings[i].set) SetDesktopColourRequest(DESKTOP_COLOUR_ELEMENTS[i], desktopColourSettings[i].rgb);
}

void ResetWindowDescriptions() {
    WinfoLists& store = WinfoStore;
    // A DIB section is deleted only when its slot is still in use, and a font below only when its
    // slot still points at this record.
    if (store.bitmaps)
        for (int i = 0; i < store.bitmapCapacity; ++i)
            if (store.bitmaps[i].dibSlot >= 0 && Gui.dibs.inUse(store.bitmaps[i].dibSlot)) DeleteDibSection(&store.bitmaps[i]);
    cgFree(store.windows);
    cgFree(store.gadgets);
    cgFree(store.tooltips);
    cgFree(store.excludes);
    cgFree(store.bitmaps);
    cgFree(store.palettes);
    store.windows = nullptr;
    store.gadgets = nullptr;
    store.tooltips = nullptr;
    store.excludes = nullptr;
    store.bitmaps = nullptr;
    store.palettes = nullptr;
    store.windowCapacity = store.gadgetCapacity = store.tooltipCapacity = store.excludeCapacity = 0;
    store.bitmapCapacity = store.paletteCapacity = store.windowCount = 0;
    for (WinFont& font : store.systemFonts) {
        if (font.slot >= 0 && Gui.winFonts.inUse(font.slot) && Gui.winFonts.entries[font.slot].font == &font)
            DeleteWinFont(&font);
        font = WinFont{};
    }
    // Makes the next load recount and reallocate instead of filling old lists.
    store.made = false;
    for (auto& setting : desktopColourSettings) setting = DesktopColourSetting{};
    windowOffset = 0;
    WinfoCurrentFont = nullptr;
    WinfoCurrentFontColour = 0;
    WinfoCurrentIcon = -1;
}
