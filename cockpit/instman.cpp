/*
 * Reads instrumentation (.ins) files and keeps the loaded ones in a list searched by name.
 * OpenInstrumentation finds the file, resets the per-file loader state and sends each line's
 * keyword to a handler. BUFFER must come first: it takes one block from which mfd_alloc and
 * copyText carve the instrumentation, MFD, button, backdrop and link records and their texts.
 * MFD/ENDMFD and BUTTON/ENDBUTTON open and close the records that later keywords fill. The rest of
 * a SCREEN, MAP or LOADHUD line is read at once, so FONT and DETAIL there apply to the viewport
 * that line made. Unloading and resetting free viewports but not the buffers.
 */
#include "cockpit/instman.h"

#include <strings.h>

#include <cstdio>
#include <cstring>
#include <iterator>

#include "cockpit/buttons.h"
#include "cockpit/hud.h"
#include "cockpit/mfdview.h"
#include "core/datapath.h"
#include "core/dosfile.h"
#include "core/fatal.h"
#include "core/memory.h"
#include "core/parser.h"
#include "render/font.h"
#include "render/line2d.h"
#include "render/screenpoly.h"
#include "render/shapeint.h"
#include "render/tmd.h"

// Set by RegisterInstrumentTables. LOADHUD compiles HUDs against the first two, and MFD lines look
// up their layouts in the third.
HudVariable* RegisteredHudVariables = nullptr;
HudDisplayFunction* RegisteredHudDisplays = nullptr;
ScreenLayoutRow* RegisteredScreenLayouts = nullptr;
DisplayCommandRow* RegisteredDisplayCommands = nullptr;
// Newest file first, linked through next and previous.
Instrumentation* LoadedInstrumentations = nullptr;
// Changed only by SelectInstrumentation, and cleared whenever the per-file state is reset.
Instrumentation* SelectedInstrumentation = nullptr;
// Used in every error message; it is 0 between files.
std::int16_t InstManLine = 0;

namespace {

// The virtual size the next MFD and SCREEN lines use; never reset by a file.
struct VirtualSize {
    std::int32_t w, h, x0, y0;
};
// With these values an MFD's coordinates run from -500 to 499 on both axes.
constexpr VirtualSize DEFAULT_VIRTUAL_SIZE = {1000, 1000, 500, 500};
VirtualSize virtualSize = DEFAULT_VIRTUAL_SIZE;

// Loader state.
std::uint8_t* bufferNext = nullptr;
// Bytes left after bufferNext in the current file's buffer; both are 0/null until BUFFER.
std::int32_t bufferAvailable = 0;
// The MFD and button counters restart at 0 for each file. instrumentationCounter restarts only in
// ResetInstrumentManager, so instrumentation sequences keep rising across files.
std::int32_t mfdCounter = 0;
std::int32_t buttonCounter = 0;
std::int32_t instrumentationCounter = 0;
// MFDs of the file being read, newest first. When the file ends, this list becomes the
// instrumentation's mfds.
MFD* fileMfds = nullptr;
// The record BUFFER made. It is null before then, which LOADHUD refuses and which makes
// OpenInstrumentation return null.
Instrumentation* openInstrumentation = nullptr;
MFD* openMfd = nullptr;
MFDButton* openButton = nullptr;
// Set only while the rest of a SCREEN, MAP or LOADHUD line is read; FONT and DETAIL check these to
// know which line they are on.
std::uint8_t screenLine = 0;
std::uint8_t mapLine = 0;
std::uint8_t loadHudLine = 0;
// The viewport the current SCREEN / MAP / LOADHUD line made (FONT and DETAIL
// on the line go to it).
MFDViewport* lineViewport = nullptr;
// The MFD of the current SCREEN / MAP line (an ENDMFD on the line closes the
// open MFD, not this one).
MFD* lineMfd = nullptr;

// The file being read, so a fatal error that unwinds (tests, fuzz) leaves
// nothing open: the next open or reset closes it.
Parser* openParser = nullptr;
// -1 means no file is open.
DosHandle openHandle = -1;

// Frees the parser before closing the handle it reads. Clearing both means a second call does
// nothing.
void closeOpenFile() {
    if (openParser != nullptr) ParseFree(openParser);
    if (openHandle != -1) dosClose(openHandle);
    openParser = nullptr;
    openHandle = -1;
}

void freeMfdViewports(MFD* mfds) {
    for (MFD* mfd = mfds; mfd != nullptr; mfd = mfd->next) {
        // Each counted screen is freed and its pointer nulled, so the MFD keeps no freed viewport.
        for (int i = mfd->screenCount - 1; i >= 0; --i) {
            mfdFreeViewport(mfd->screens[i]);
            mfd->screens[i] = nullptr;
        }
        // A SCREEN line that stopped half-way leaves its viewport one past the count.
        if (mfd->screenCount < MFD_SCREENS && mfd->screens[mfd->screenCount] != nullptr) {
            mfdFreeViewport(mfd->screens[mfd->screenCount]);
            mfd->screens[mfd->screenCount] = nullptr;
        }
        mfdFreeViewport(mfd->map);
        mfd->map = nullptr;
    }
}

// Walks all INST_HUDS slots, not just hudCount; unused slots are null from the zeroed record.
void freeHudViewports(Instrumentation* instrumentation) {
    for (int i = 0; i < INST_HUDS; ++i) {
        mfdFreeViewport(instrumentation->hudViewports[i]);
        instrumentation->hudViewports[i] = nullptr;
    }
}

// Bytes of a text taken from the buffer, byte-packed (no alignment).
char* copyText(const char* text) {
    // Unlike mfd_alloc, no padding and no zeroing: the text starts exactly at bufferNext.
    const std::size_t length = std::strlen(text);
    if (bufferNext == nullptr) {
        FatalError("InstMan - mfd_alloc() called before buffer has been initialised");
        return nullptr;
    }
    // The size is computed in 64 bits so a huge length cannot wrap before the compare; for example
    // "LEFT" needs 5 bytes and moves bufferNext 5 further on.
    const std::int64_t n = static_cast<std::int64_t>(length) + 1;
    if (n > bufferAvailable) {
        FatalError("InstMan - buffer overflow, requested %d, %d available", static_cast<int>(n), bufferAvailable);
        return nullptr;
    }
    char* out = reinterpret_cast<char*>(bufferNext);
    std::memcpy(out, text, length + 1);
    bufferNext += n;
    bufferAvailable -= static_cast<std::int32_t>(n);
    return out;
}

// Gives a record cast from mfd_alloc, so it comes zeroed and aligned to INST_ALIGN; every pointer
// field starts null and every count at 0.
template <typename Record>
Record* allocRecord(std::int32_t bytes) {
    void* block = mfd_alloc(bytes);
    return static_cast<Record*>(block);
}

// ---- argument helpers --------------------------------------------------------------

std::int32_t readInt(Parser* parser) { return ParseInt(parser); }

// Accepts 1 to MFD_VIEWPORT_MAX_SIZE inclusive.
void checkSize(std::int32_t value) {
    if (value < 1 || value > MFD_VIEWPORT_MAX_SIZE) FatalError("InstMan - Invalid size at line %hd", InstManLine);
}

// A texture slot as the file gives it (1-960, 0 none) to the stored form.
std::int32_t readSlot(Parser* parser) {
    // For example, file slot 1 is stored as 0. Slot 0 ("none") is stored as -1, the same value the
    // unset image and clear-slot defaults use.
    const std::int32_t slot = ParseInt(parser);
    if (slot < 0 || slot > INST_TEXTURE_SLOTS) {
        FatalError("InstMan - Invalid slot at line %hd", InstManLine);
        return -1;
    }
    return slot - 1;
}

// The rest of a SCREEN / MAP / LOADHUD line: each token is a keyword; a
// token that is none is skipped. The three line commands themselves are
// skipped too: one inside another's line would make a second viewport for
// the same place and lose the first.
void readLineKeywords(Parser* parser) {
    for (;;) {
        // An empty token marks the end of the line. Each handler dispatched here reads its own
        // arguments from the same line.
        ParseNextToken(parser);
        if (parser->token[0] == '\0') return;
        if (strcasecmp(parser->token, "SCREEN") == 0 || strcasecmp(parser->token, "MAP") == 0 ||
            strcasecmp(parser->token, "LOADHUD") == 0)
            continue;
        // Dispatch goes through the whole keyword table, so any command, not only FONT or DETAIL,
        // may follow on these lines.
        ParseDispatch(parser);
    }
}

// ---- keyword handlers ----------------------------------------------------------------

void kwBuffer(Parser* parser) {
    // The instrumentation record that BUFFER allocates is what marks a second BUFFER as an error.
    if (openInstrumentation != nullptr) {
        FatalError("InstMan - Too many buffer commands at line %hd", InstManLine);
        return;
    }
    const std::int32_t size = readInt(parser);
    // Below one record there is no room for the instrumentation itself.
    if (size < INSTRUMENTATION_BYTES || size > INST_BUFFER_MAX) {
        FatalError("InstMan - Unable to allocate buffer at line %hd", InstManLine);
        return;
    }
    // The instrumentation record is the first thing taken from the new buffer, so it starts at the
    // buffer's front, zeroed.
    const EmmHandle handle = emmAlloc(static_cast<std::size_t>(size));
    bufferNext = static_cast<std::uint8_t*>(emmGetAdr(handle));
    bufferAvailable = size;
    openInstrumentation = allocRecord<Instrumentation>(INSTRUMENTATION_BYTES);
}

void kwSetVirtualSize(Parser* parser) {
    VirtualSize size;
    size.w = readInt(parser);
    size.h = readInt(parser);
    size.x0 = readInt(parser);
    size.y0 = readInt(parser);
    // Only width and height are checked; the origin may be any value. The new size applies to MFD
    // and SCREEN lines that follow, never to MAP.
    checkSize(size.w);
    checkSize(size.h);
    virtualSize = size;
}

void kwMfd(Parser* parser) {
    if (openMfd != nullptr) {
        FatalError("InstMan - Nested MFD command at line %hd", InstManLine);
        return;
    }
    // Pushed at the head of fileMfds, so the list ends up newest first; sequence keeps file order.
    MFD* mfd = allocRecord<MFD>(MFD_BYTES);
    ParseNextToken(parser);
    mfd->next = fileMfds;
    if (fileMfds != nullptr) fileMfds->previous = mfd;
    fileMfds = mfd;
    mfd->name = copyText(parser->token);
    // The layout is looked up by the MFD's name; it is null when no registered row matches or no
    // table is registered.
    mfd->layout = FindScreenLayout(mfd->name);
    mfd->sequence = mfdCounter++;
    // Bounds are taken from the virtual size at this moment. For example, w 640 and x0 320 give
    // xMin -320 and xMax 319.
    mfd->xMin = -virtualSize.x0;
    mfd->xMax = virtualSize.w - virtualSize.x0 - 1;
    mfd->yMin = -virtualSize.y0;
    mfd->yMax = virtualSize.h - virtualSize.y0 - 1;
    // -1 means no CLSMAP image until a CLSMAP line sets one.
    mfd->clearSlot = -1;
    openMfd = mfd;
}

void kwEndMfd(Parser*) {
    if (openMfd == nullptr) {
        FatalError("InstMan - Missing MFD for ENDMFD at line %hd", InstManLine);
        return;
    }
    // An MFD may not be closed while one of its buttons is still open.
    if (openButton != nullptr) {
        FatalError("InstMan - MFD closed with open BUTTON at line %hd", InstManLine);
        return;
    }
    openMfd = nullptr;
}

void kwScreen(Parser* parser) {
    if (openMfd == nullptr) {
        FatalError("InstMan - SCREEN command outside MFD at line %hd", InstManLine);
        return;
    }
    // Screens fill in order; screenCount is the next free index, up to MFD_SCREENS.
    if (openMfd->screenCount >= MFD_SCREENS) {
        FatalError("InstMan - Too many  SCREEN command at line %hd", InstManLine);
        return;
    }
    const std::int32_t x = readInt(parser);
    const std::int32_t y = readInt(parser);
    const std::int32_t w = readInt(parser);
    const std::int32_t h = readInt(parser);
    checkSize(w);
    checkSize(h);
    MFD* mfd = openMfd;
    const int n = mfd->screenCount;
    // The viewport gets the current virtual size and is w by h at x,y.
    mfd->screens[n] = mfdCreateViewport(virtualSize.w, virtualSize.h, virtualSize.x0, virtualSize.y0, w, h, x, y,
                                        nullptr, 0);
    // Detail defaults to 1. A DETAIL on the same line overwrites details[n], because screenCount
    // is still n then.
    mfd->details[n] = 1;
    lineViewport = mfd->screens[n];
    lineMfd = mfd;
    screenLine = 1;
    readLineKeywords(parser);
    screenLine = 0;
    lineViewport = nullptr;
    lineMfd = nullptr;
    // Counted only now, so DETAIL during the line addresses index n, while BACKDROP and ZOOMSPEC
    // on later lines reach this screen as screenCount-1.
    mfd->screenCount = n + 1;
}

void kwMap(Parser* parser) {
    if (openMfd == nullptr) {
        FatalError("InstMan - MAP command outside MFD at line %hd", InstManLine);
        return;
    }
    const std::int32_t slot = readSlot(parser);
    const std::int32_t x = readInt(parser);
    const std::int32_t y = readInt(parser);
    const std::int32_t w = readInt(parser);
    const std::int32_t h = readInt(parser);
    checkSize(w);
    checkSize(h);
    // A second MAP replaces the first, whose viewport nothing else holds.
    MFD* mfd = openMfd;
    mfdFreeViewport(mfd->map);
    mfd->map = nullptr;
    // MAP always uses a fixed 1000 by 1000 virtual size centred at 500, whatever SETVIRTUALSIZE
    // set, and passes the texture slot to the viewport.
    mfd->map = mfdCreateViewport(1000, 1000, 500, 500, w, h, x, y, nullptr, slot);
    mfd->mapDetail = 1;
    lineViewport = mfd->map;
    lineMfd = mfd;
    mapLine = 1;
    readLineKeywords(parser);
    mapLine = 0;
    lineViewport = nullptr;
    lineMfd = nullptr;
}

void kwBackdrop(Parser* parser) {
    if (openMfd == nullptr) {
        FatalError("InstMan - BACKDROP command outside MFD at line %hd", InstManLine);
        return;
    }
    // BACKDROP and ZOOMSPEC apply to the last finished SCREEN of the open MFD.
    if (openMfd->screenCount == 0) {
        FatalError("InstMan - BACKDROP without preceeding screen at line %hd", InstManLine);
        return;
    }
    const int n = openMfd->screenCount - 1;
    if (openMfd->backdrops[n] != nullptr) {
        FatalError("InstMan - BACKDROP redefined at line %hd", InstManLine);
        return;
    }
    MFDBackdrop* backdrop = allocRecord<MFDBackdrop>(MFD_BACKDROP_BYTES);
    backdrop->slot = readSlot(parser);
    backdrop->tx1 = readInt(parser);
    backdrop->ty1 = readInt(parser);
    backdrop->tx2 = readInt(parser);
    backdrop->ty2 = readInt(parser);
    backdrop->x1 = readInt(parser);
    backdrop->y1 = readInt(parser);
    backdrop->x2 = readInt(parser);
    backdrop->y2 = readInt(parser);
    ParseNextToken(parser);
    // Any token other than "over" (case ignored), including no token at all, gives flags 0.
    backdrop->flags = strcasecmp(parser->token, "over") == 0 ? BACKDROP_OVER : 0;
    openMfd->backdrops[n] = backdrop;
}

void kwZoomSpec(Parser* parser) {
    if (openMfd == nullptr) {
        FatalError("InstMan - ZOOMSPEC command outside MFD at line %hd", InstManLine);
        return;
    }
    if (openMfd->screenCount == 0) {
        FatalError("InstMan - ZOOMSPEC without preceeding screen at line %hd", InstManLine);
        return;
    }
    const int n = openMfd->screenCount - 1;
    ZoomSpec* zoom = openMfd->zoomSpecs[n];
    // A second ZOOMSPEC for the same screen reuses the existing record and overwrites its values.
    if (zoom == nullptr) zoom = allocRecord<ZoomSpec>(ZOOMSPEC_BYTES);
    // Reads exactly as many integers as the record's values array holds.
    for (std::int32_t& value : zoom->values) value = readInt(parser);
    openMfd->zoomSpecs[n] = zoom;
}

void kwClsMap(Parser* parser) {
    if (openMfd == nullptr) {
        FatalError("Instman() - CLSMAP command outside MFD at line %hd", InstManLine);
        return;
    }
    // A later CLSMAP in the same MFD overwrites the earlier one.
    openMfd->clearSlot = readSlot(parser);
    openMfd->clearTx1 = readInt(parser);
    openMfd->clearTy1 = readInt(parser);
    openMfd->clearTx2 = readInt(parser);
    openMfd->clearTy2 = readInt(parser);
}

void kwFont(Parser* parser) {
    // FONT is valid only within the rest of a SCREEN, MAP or LOADHUD line.
    if (!screenLine && !mapLine && !loadHudLine) {
        FatalError("Instman() - Font command without MAP / SCREEN / LOADHUD command at line %hd", InstManLine);
        return;
    }
    ParseNextToken(parser);
    char name[PMAX_TOKEN_LENGTH + 1];
    std::memcpy(name, parser->token, sizeof name);
    const std::int32_t size = readInt(parser);
    BitmapFont* font = LoadFont(name, size);
    if (font == nullptr) {
        FatalError("Instman() - Unable to open font \"%s\",%d at line %hd", name, size, InstManLine);
        return;
    }
    if (lineViewport != nullptr) mfdAddFont(font, lineViewport);
}

void kwDetail(Parser* parser) {
    if (!screenLine && !mapLine) {
        FatalError("InstMan - DETAIL command without SCREEN / MAP command at line %hd", InstManLine);
        return;
    }
    const std::int32_t detail = readInt(parser);
    // During a SCREEN line, screenCount still indexes the screen being built; otherwise the line
    // is a MAP.
    if (screenLine)
        lineMfd->details[lineMfd->screenCount] = detail;
    else
        lineMfd->mapDetail = detail;
}

void openButtonCommon(Parser* parser, std::int32_t flags) {
    if (openMfd == nullptr) {
        FatalError("InstMan - BUTTON command outside MFD at line %hd", InstManLine);
        return;
    }
    if (openButton != nullptr) {
        FatalError("InstMan - Nested BUTTON command at line %hd", InstManLine);
        return;
    }
    // Buttons need the MFD's map viewport, so MAP must come before any BUTTON in an MFD.
    if (openMfd->map == nullptr) {
        FatalError("InstMan - BUTTON command not allowed on MFD with no MAP, see line %hd", InstManLine);
        return;
    }
    MFDButton* button = allocRecord<MFDButton>(MFD_BUTTON_BYTES);
    ParseNextToken(parser);
    button->name = copyText(parser->token);
    button->x = readInt(parser);
    button->y = readInt(parser);
    button->w = readInt(parser);
    button->h = readInt(parser);
    // Slot -1 marks each image as unset, and readImage relies on it to refuse a second ONIMAGE or
    // OFFIMAGE.
    button->on = {-1, 0, 0};
    button->off = {-1, 0, 0};
    button->hdOn = {-1, 0, 0, 0, 0};
    button->hdOff = {-1, 0, 0, 0, 0};
    button->flags = flags;
    button->sequence = buttonCounter++;
    // Pushed at the head, so an MFD's buttons list newest first; sequence keeps file order across
    // the whole file.
    button->next = openMfd->buttons;
    if (openMfd->buttons != nullptr) openMfd->buttons->previous = button;
    openMfd->buttons = button;
    openButton = button;
}

void kwButton(Parser* parser) { openButtonCommon(parser, 0); }
void kwPushButton(Parser* parser) { openButtonCommon(parser, BUTTON_PUSH); }
void kwTogButton(Parser* parser) { openButtonCommon(parser, BUTTON_TOGGLE); }

void kwEndButton(Parser*) {
    if (openButton == nullptr) {
        FatalError("InstMan - Missing BUTTON for ENDBUTTON at line %hd", InstManLine);
        return;
    }
    openButton = nullptr;
}

void readImage(Parser* parser, ButtonImage& image, ButtonImageHD& hd, const char* keyword) {
    if (openButton == nullptr) {
        FatalError("InstMan - Missing BUTTON command for %s at line %hd", keyword, InstManLine);
        return;
    }
    // Because slot 0 in the file is stored as -1, an image given with slot 0 still counts as unset
    // and may be given again.
    if (image.slot >= 0) {
        FatalError("InstMan - Too many %s commands at line %hd", keyword, InstManLine);
        return;
    }
    image.slot = readSlot(parser);
    image.u = readInt(parser);
    image.v = readInt(parser);
    ParseNextToken(parser);
    // The HD part is optional. Its five values are read only when the token after v is "HD" (case
    // ignored).
    if (strcasecmp(parser->token, "HD") != 0) return;
    hd.slot = readSlot(parser);
    hd.u = readInt(parser);
    hd.v = readInt(parser);
    hd.w = readInt(parser);
    hd.h = readInt(parser);
}

void kwOnImage(Parser* parser) {
    if (openButton == nullptr) {
        FatalError("InstMan - Missing BUTTON command for ONIMAGE at line %hd", InstManLine);
        return;
    }
    readImage(parser, openButton->on, openButton->hdOn, "ONIMAGE");
}

void kwOffImage(Parser* parser) {
    if (openButton == nullptr) {
        FatalError("InstMan - Missing BUTTON command for OFFIMAGE at line %hd", InstManLine);
        return;
    }
    readImage(parser, openButton->off, openButton->hdOff, "OFFIMAGE");
}

void kwDefault(Parser* parser) {
    if (openButton == nullptr) {
        FatalError("InstMan - Missing BUTTON command for DEFAULT at line %hd", InstManLine);
        return;
    }
    ParseNextToken(parser);
    if (strcasecmp(parser->token, "ON") == 0)
        openButton->defaultState = 1;
    else if (strcasecmp(parser->token, "OFF") == 0)
        openButton->defaultState = 0;
    else
        FatalError("InstMan - Invalid DEFAULT \"%s\" at line %hd", parser->token, InstManLine);
}

// One link per name on the line, pushed at the head of the list.
void readNameList(Parser* parser, ButtonNameLink*& list, const char* keyword, const char* missingText) {
    if (openButton == nullptr) {
        FatalError("InstMan - Missing BUTTON command for %s at line %hd", keyword, InstManLine);
        return;
    }
    int names = 0;
    for (;;) {
        ParseNextToken(parser);
        if (parser->token[0] == '\0') break;
        ButtonNameLink* link = allocRecord<ButtonNameLink>(BUTTON_LINK_BYTES);
        // Each name is stored in the buffer. Links are pushed at the head, so the list runs in
        // reverse order of the line.
        link->name = copyText(parser->token);
        link->next = list;
        list = link;
        ++names;
    }
    // A keyword followed by no names is an error.
    if (names == 0) FatalError(missingText, InstManLine);
}

void kwExclude(Parser* parser) {
    if (openButton == nullptr) {
        FatalError("InstMan - Missing BUTTON command for EXCLUDE at line %hd", InstManLine);
        return;
    }
    readNameList(parser, openButton->exclusions, "EXCLUDE", "Missing exclusion list at line %hd");
}

void kwLink(Parser* parser) {
    if (openButton == nullptr) {
        FatalError("InstMan - Missing BUTTON command for LINK at line %hd", InstManLine);
        return;
    }
    readNameList(parser, openButton->links, "LINK", "Instman - Missing LINK list at line %hd");
}

void readText(Parser* parser, char*& field, const char* keyword) {
    if (openButton == nullptr) {
        FatalError("InstMan - Missing BUTTON command for %s at line %hd", keyword, InstManLine);
        return;
    }
    // Each text may be set only once per button.
    if (field != nullptr) {
        FatalError("InstMan - Too many %s commands at line %hd", keyword, InstManLine);
        return;
    }
    ParseNextToken(parser);
    field = copyText(parser->token);
}

void kwHintText(Parser* parser) {
    if (openButton == nullptr) {
        FatalError("InstMan - Missing BUTTON command for HINTTEXT at line %hd", InstManLine);
        return;
    }
    readText(parser, openButton->hint, "HINTTEXT");
}

void kwButtonText(Parser* parser) {
    if (openButton == nullptr) {
        FatalError("InstMan - Missing BUTTON command for BUTTONTEXT at line %hd", InstManLine);
        return;
    }
    readText(parser, openButton->text, "BUTTONTEXT");
}

void kwLoadHud(Parser* parser) {
    if (openInstrumentation == nullptr) {
        FatalError("InstMan - LOADHUD prior to BUFFER command at line %hd", InstManLine);
        return;
    }
    // hudCount counts finished HUDs, so the new HUD takes index n and is counted only after its
    // line is read.
    const int n = openInstrumentation->hudCount;
    if (n >= INST_HUDS) {
        FatalError("InstMan - Maximum number of HUDs exceeded at line %hd", InstManLine);
        return;
    }
    // The compiler is reset before each HUD, against the registered variable and display tables.
    ResetHudCompiler(RegisteredHudVariables, RegisteredHudDisplays);
    ParseNextToken(parser);
    char name[PMAX_TOKEN_LENGTH + 1];
    std::memcpy(name, parser->token, sizeof name);
    // Without VP the viewport is 640 by 400 virtual units shown at 320 by 200.
    std::int32_t w = 640, h = 400, pw = 320, ph = 200;
    ParseNextToken(parser);
    // The token after the name is consumed either way. When it is not VP, it is not dispatched as
    // a keyword.
    if (strcasecmp(parser->token, "VP") == 0) {
        w = readInt(parser);
        h = readInt(parser);
        pw = readInt(parser);
        ph = readInt(parser);
        checkSize(w);
        checkSize(h);
        checkSize(pw);
        checkSize(ph);
    }
    openInstrumentation->huds[n] = CompileHud(name);
    // The HUD viewport has origin 0,0 and is placed at 0,0.
    openInstrumentation->hudViewports[n] = mfdCreateViewport(w, h, 0, 0, pw, ph, 0, 0, nullptr, 0);
    lineViewport = openInstrumentation->hudViewports[n];
    loadHudLine = 1;
    readLineKeywords(parser);
    loadHudLine = 0;
    lineViewport = nullptr;
    openInstrumentation->hudCount = n + 1;
}

// The reader's keyword table: ParseDispatch reorders it, and every file
// starts from this order.
constexpr ParseKeyword INST_KEYWORDS[] = {
    {"BUFFER", kwBuffer},       {"SETVIRTUALSIZE", kwSetVirtualSize},
    {"MFD", kwMfd},             {"ENDMFD", kwEndMfd},
    {"SCREEN", kwScreen},       {"MAP", kwMap},
    {"BACKDROP", kwBackdrop},   {"ZOOMSPEC", kwZoomSpec},
    {"CLSMAP", kwClsMap},       {"FONT", kwFont},
    {"DETAIL", kwDetail},       {"BUTTON", kwButton},
    {"PUSHBUTTON", kwPushButton}, {"TOGBUTTON", kwTogButton},
    {"ENDBUTTON", kwEndButton}, {"ONIMAGE", kwOnImage},
    {"OFFIMAGE", kwOffImage},   {"DEFAULT", kwDefault},
    {"EXCLUDE", kwExclude},     {"LINK", kwLink},
    {"HINTTEXT", kwHintText},   {"BUTTONTEXT", kwButtonText},
    {"LOADHUD", kwLoadHud},     {nullptr, nullptr},
};
// A working copy, refilled from INST_KEYWORDS at every file open because ParseDispatch reorders
// the table it is given.
ParseKeyword instKeywords[std::size(INST_KEYWORDS)];

// Reports the token the parser could not match, with the parser's own line number.
void InstrumentationErrorHandler(Parser* parser) {
    FatalError("Instrumentation file error %s at line %hd", parser->token, static_cast<std::int16_t>(parser->lineNumber));
}

}  // namespace

// Tries hudtest under the current directory first, then the huddle folder under the base
// directory. A file of size 0 counts as not found. out holds the last path tried even on failure,
// which OpenInstrumentation prints.
bool FindHuddleFile(const char* name, const char* extension, char* out, std::size_t outSize) {
    char path[DataPathMax];
    std::snprintf(path, sizeof path, "hudtest\\%s%s", name, extension);
    if (dosFileSize(path) != 0) {
        std::snprintf(out, outSize, "%s", path);
        return true;
    }
    // Under an empty base directory the "huddle" folder is the current
    // directory's, as for the other base-directory folders.
    char base[DataPathMax];
    GetBaseDir(base);
    if (base[0] != '\0')
        std::snprintf(out, outSize, "%s\\huddle\\%s%s", base, name, extension);
    else
        std::snprintf(out, outSize, "huddle\\%s%s", name, extension);
    return dosFileSize(out) != 0;
}

// Pads bufferNext up to the next multiple of INST_ALIGN, then zeroes and returns n bytes. The pad
// formula gives 0 when the address is already aligned, and INST_ALIGN-3 when the address is 3 past
// a boundary.
void* mfd_alloc(std::int32_t n) {
    if (bufferNext == nullptr) {
        FatalError("InstMan - mfd_alloc() called before buffer has been initialised");
        return nullptr;
    }
    const std::uintptr_t address = reinterpret_cast<std::uintptr_t>(bufferNext);
    const std::int32_t pad = static_cast<std::int32_t>((INST_ALIGN - address % INST_ALIGN) % INST_ALIGN);
    // If the padding is as large as what is left, 0 is available, so any n above 0 fails.
    const std::int32_t available = bufferAvailable > pad ? bufferAvailable - pad : 0;
    // Negative sizes are refused as well as sizes that do not fit.
    if (n < 0 || n > available) {
        FatalError("InstMan - buffer overflow, requested %d, %d available", n, available);
        return nullptr;
    }
    std::uint8_t* block = bufferNext + pad;
    std::memset(block, 0, static_cast<std::size_t>(n));
    bufferNext = block + n;
    bufferAvailable = available - n;
    return block;
}

std::int32_t InstManBytesAvailable() { return bufferAvailable; }

// Resets only the per-file loader state, and also clears SelectedInstrumentation. The loaded list,
// instrumentationCounter, virtualSize, openButton, loadHudLine and the line pointers are left as
// they are.
void ResetInstManState() {
    mfdCounter = 0;
    buttonCounter = 0;
    fileMfds = nullptr;
    bufferNext = nullptr;
    bufferAvailable = 0;
    openMfd = nullptr;
    openInstrumentation = nullptr;
    SelectedInstrumentation = nullptr;
    mapLine = 0;
    screenLine = 0;
    mfdForgetPushButton();
}

// These tables must be registered before files load, because LOADHUD and MFD lines use them.
// Registering again unloads every loaded instrumentation first.
void RegisterInstrumentTables(HudVariable* hudVariables, HudDisplayFunction* hudDisplays,
                              ScreenLayoutRow* screenLayouts, DisplayCommandRow* displayCommands) {
    RegisteredHudVariables = hudVariables;
    RegisteredHudDisplays = hudDisplays;
    RegisteredScreenLayouts = screenLayouts;
    RegisteredDisplayCommands = displayCommands;
    // The forgotten files' viewports are freed (their buffers stay, as emm
    // blocks do), so that a level loaded again does not lose them.
    UnloadInstrumentations();
    ResetHudCompiler(hudVariables, hudDisplays);
}

// Linear search up to the row whose name is null, case ignored. Returns null when no table is
// registered, the name is null, or nothing matches.
ScreenLayoutFn FindScreenLayout(const char* name) {
    if (RegisteredScreenLayouts == nullptr || name == nullptr) return nullptr;
    for (const ScreenLayoutRow* row = RegisteredScreenLayouts; row->name != nullptr; ++row)
        if (strcasecmp(row->name, name) == 0) return row->layout;
    return nullptr;
}

// Returns the first match with case ignored, searching from the most recently loaded file.
Instrumentation* FindInstrumentation(const char* name) {
    if (name == nullptr) return nullptr;
    for (Instrumentation* inst = LoadedInstrumentations; inst != nullptr; inst = inst->next)
        if (strcasecmp(inst->name, name) == 0) return inst;
    return nullptr;
}

Instrumentation* SelectInstrumentation(const char* name) {
    Instrumentation* inst = FindInstrumentation(name);
    // An unknown name leaves the selection unchanged and returns null.
    if (inst != nullptr) SelectedInstrumentation = inst;
    return inst;
}

// A name already loaded is not read again: its record becomes the open one and is returned.
Instrumentation* OpenInstrumentation(const char* name) {
    if (Instrumentation* known = FindInstrumentation(name)) {
        openInstrumentation = known;
        return known;
    }
    closeOpenFile();
    // Each file starts with no buffer, no MFDs and its counters at 0.
    ResetInstManState();
    char path[DataPathMax];
    if (!FindHuddleFile(name, ".ins", path, sizeof path)) {
        FatalError("OpenInstrumentation - unable to open file %s", path);
        return nullptr;
    }
    openHandle = dosOpen(path);
    if (openHandle == -1) {
        FatalError("OpenInstrumentation - unable to read file %s", path);
        return nullptr;
    }
    openParser = ParseNew(openHandle);
    if (openParser == nullptr) {
        FatalError("OpenInstrumentation - unable to open parser library");
        return nullptr;
    }
    // Each file starts from the table's original keyword order.
    std::memcpy(instKeywords, INST_KEYWORDS, sizeof instKeywords);
    openParser->keywords = instKeywords;
    ParseSetErrorHandler(openParser, InstrumentationErrorHandler);
    loadHudLine = 0;
    for (;;) {
        ParseReadLine(openParser);
        // Reading stops at the first line that comes back empty.
        if (openParser->line[0] == '\0') break;
        InstManLine = static_cast<std::int16_t>(openParser->lineNumber);
        ParseNextKeyword(openParser);
    }
    InstManLine = 0;
    closeOpenFile();
    // A file without a BUFFER line yields null and is not added to the list.
    if (openInstrumentation == nullptr) return nullptr;
    Instrumentation* inst = openInstrumentation;
    inst->next = LoadedInstrumentations;
    if (LoadedInstrumentations != nullptr) LoadedInstrumentations->previous = inst;
    LoadedInstrumentations = inst;
    // The name is copied into the file's own buffer, after everything the file allocated.
    inst->name = copyText(name);
    inst->sequence = instrumentationCounter++;
    // The MFDs pushed while reading become the record's list, newest first.
    inst->mfds = fileMfds;
    return inst;
}

// Frees the viewports of every loaded file, then empties the list. The records themselves and
// their buffers are not freed.
void UnloadInstrumentations() {
    for (Instrumentation* inst = LoadedInstrumentations; inst != nullptr; inst = inst->next) {
        freeHudViewports(inst);
        freeMfdViewports(inst->mfds);
    }
    ResetInstManState();
    LoadedInstrumentations = nullptr;
}

// Also covers a file stopped half-way: its MFD and HUD viewports are not on the loaded list yet,
// so they are freed here first.
void ResetInstrumentManager() {
    closeOpenFile();
    // A file stopped by a fatal error keeps viewports that no list holds yet.
    bool loaded = false;
    for (Instrumentation* inst = LoadedInstrumentations; inst != nullptr; inst = inst->next)
        if (inst->mfds == fileMfds && fileMfds != nullptr) loaded = true;
    if (!loaded) freeMfdViewports(fileMfds);
    loaded = false;
    for (Instrumentation* inst = LoadedInstrumentations; inst != nullptr; inst = inst->next)
        if (inst == openInstrumentation) loaded = true;
    // In the same way, the open instrumentation's HUD viewports are freed here only when it is not
    // already on the loaded list.
    if (!loaded && openInstrumentation != nullptr) freeHudViewports(openInstrumentation);
    UnloadInstrumentations();
    RegisteredHudVariables = nullptr;
    RegisteredHudDisplays = nullptr;
    RegisteredScreenLayouts = nullptr;
    RegisteredDisplayCommands = nullptr;
    instrumentationCounter = 0;
    openButton = nullptr;
    loadHudLine = 0;
    lineViewport = nullptr;
    lineMfd = nullptr;
    screenLine = 0;
    mapLine = 0;
    InstManLine = 0;
    // The virtual size, which survives between files, returns to 1000 by 1000 centred at 500 only
    // here.
    virtualSize = DEFAULT_VIRTUAL_SIZE;
}
