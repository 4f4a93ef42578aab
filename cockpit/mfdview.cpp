/*
 * Maps MFD drawing given in page units onto pixels, and draws MFD pages, HUDs and backdrops. A
 * viewport holds four lookup tables, filled by linear steps when it is created or moved: unit to
 * pixel on each axis, and pixel back to unit. Selecting a viewport copies its sizes and table
 * pointers into MfdCurrent, and it may also send drawing into the viewport's texture slot. The
 * primitives convert their corners, clamp them to 16 bits and pass them to the line, polygon, plot
 * and text routines. mfdDraw runs a page's layout between a push and pop of the drawing target,
 * after its backdrop. It also resets the two enable flags, so a caller can skip hot-area clearing
 * or backdrops for one pass.
 */
#include "cockpit/mfdview.h"

#include <strings.h>

#include <cstdlib>
#include <cstring>
#include <utility>

#include "cockpit/buttons.h"
#include "cockpit/hud.h"
#include "cockpit/zoom.h"
#include "core/fatal.h"
#include "hwacl/linefog.h"
#include "hwacl/tables.h"
#include "render/font.h"
#include "render/line2d.h"
#include "render/screenpoly.h"
#include "render/shapeint.h"
#include "render/tmd.h"
#include "render/drawlist.h"
#include "render/engine_pending.h"
#include "render/logbase.h"
#include "render/viewclip.h"

// Nonzero lets drawMapPage clear an MFD's hot areas first; mfdDraw sets it back to 1 at its end,
// so a 0 from mfdEnableHotAreas lasts one pass.
std::int32_t mfdHotAreaFlag = 1;
namespace {
// One zero entry that all four idle tables point at, so index 0 reads a value.
const std::int32_t idleEntry[1] = {0};
// A 1 x 1 viewport at the origin, current until one is selected, so that a
// primitive called first reads tables that exist.
constexpr MfdViewportCache IDLE_CACHE = {1, 1, 0, 0, 1, 1, 1, 1, 0, 0, idleEntry, idleEntry, idleEntry, idleEntry};
}  // namespace
// Flat copy of the selected viewport's sizes and table pointers, refreshed on select and on moving
// the current viewport; freeing the current one puts IDLE_CACHE back so no freed table stays
// reachable here.
MfdViewportCache MfdCurrent = IDLE_CACHE;
std::int64_t MfdMatrix[3][3] = {{0x7FFF, 0, 0}, {0, 0x7FFF, 0}, {0, 0, 0x7FFF}};
// Nonzero lets mfdDrawBackdrop draw; mfdDraw resets it to 1 at its end, like mfdHotAreaFlag.
std::int32_t mfdBackdropFlag = 1;

namespace {

// The current viewport.
MFDViewport* current = nullptr;
const MfdViewportCache& cv() { return MfdCurrent; }

// Field order follows MfdViewportCache: the two inverse lengths come before px and py.
void cacheViewport(const MFDViewport& v) {
    MfdCurrent = {v.W,  v.H,  v.X0,     v.Y0,     v.pw,      v.ph,      v.invXLength,
                  v.invYLength, v.px, v.py, v.xTable, v.yTable, v.invXTable, v.invYTable};
}

std::int32_t saturate32(std::int64_t value) {
    if (value > INT32_MAX) return INT32_MAX;
    if (value < INT32_MIN) return INT32_MIN;
    return static_cast<std::int32_t>(value);
}

// Clamps rather than wraps, since the pixel records take 16-bit coordinates: 40000 becomes 32767,
// not a negative value.
std::int16_t saturate16(std::int32_t value) {
    if (value > INT16_MAX) return INT16_MAX;
    if (value < INT16_MIN) return INT16_MIN;
    return static_cast<std::int16_t>(value);
}

// table[i] = base + i * scale / divisor for i below n (scale 0 or more, divisor
// above 0), saturated to 32 bits. The entries never fall as i grows, so when
// the last one fits every one does and the loop needs no range test per entry
// (tables run to 16384 entries, refilled at every move).
void fillLinear(std::int32_t* table, std::int32_t n, std::int64_t base, std::int64_t scale, std::int64_t divisor) {
    if (n <= 0) return;
    // Example: n 100, base 10, scale 200, divisor 100 gives last = 10 + 99*200/100 = 208, and
    // entries 10, 12, 14 up to 208.
    const std::int64_t last = base + static_cast<std::int64_t>(n - 1) * scale / divisor;
    if (base >= INT32_MIN && last <= INT32_MAX) {
        for (std::int32_t i = 0; i < n; ++i) table[i] = static_cast<std::int32_t>(base + i * scale / divisor);
        return;
    }
    // A range that spills past 32 bits clamps every entry on its own.
    for (std::int32_t i = 0; i < n; ++i) table[i] = saturate32(base + i * scale / divisor);
}

// xTable[i] = px + i*pw/W and invXTable[j] = j*W/pw - X0. Example: W 100, X0 50, pw 200, px 10
// gives xTable[50] = 110 and invXTable[100] = 0, the origin.
void fillTables(MFDViewport& v) {
    fillLinear(v.xTable, v.W, v.px, v.pw, v.W);
    fillLinear(v.yTable, v.H, v.py, v.ph, v.H);
    fillLinear(v.invXTable, v.invXLength, -static_cast<std::int64_t>(v.X0), v.W, v.pw);
    fillLinear(v.invYTable, v.invYLength, -static_cast<std::int64_t>(v.Y0), v.H, v.ph);
}

// Zero is refused since W, H, pw and ph all serve as divisors in fillTables.
bool validSize(std::int32_t value) { return value >= 1 && value <= MFD_VIEWPORT_MAX_SIZE; }

// Draws GlobalLine's line clipped to the graphics clip window.
void clippedLine(int colour, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
    // GlobalLine is shared, so every field DrawClippedLine reads is set here, pattern 0 included.
    GlobalLine.pattern = 0;
    GlobalLine.line.colour = static_cast<std::int16_t>(colour);
    GlobalLine.line.x0 = saturate16(x1);
    GlobalLine.line.y0 = saturate16(y1);
    GlobalLine.line.x1 = saturate16(x2);
    GlobalLine.line.y1 = saturate16(y2);
    DrawClippedLine();
}

// A horizontal or vertical line through the line slot, cut to the target.
void targetLine(int colour, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
    // Nothing is drawn when the current draw table lacks a line-record hook.
    if (CurrentDrawTable == nullptr || CurrentDrawTable->lineRecord == nullptr) return;
    const std::int32_t right = Logbase.width - 1;
    const std::int32_t bottom = Logbase.height - 1;
    // Each coordinate is clamped on its own, which keeps the course only of horizontal or vertical
    // lines. Example: x from -5 to 300 on a 256-wide target becomes 0 to 255.
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    // A line wholly outside the target is dropped before any clamping.
    if (x2 < 0 || y2 < 0 || x1 > right || y1 > bottom) return;
    x1 = x1 < 0 ? 0 : x1;
    y1 = y1 < 0 ? 0 : y1;
    x2 = x2 > right ? right : x2;
    y2 = y2 > bottom ? bottom : y2;
    const LineRecord record = {static_cast<std::int16_t>(colour), saturate16(x1), saturate16(y1), saturate16(x2),
                               saturate16(y2)};
    CurrentDrawTable->lineRecord(record);
}

// Converts n list points (x, y pairs) to pixels.
void convertPoints(const std::int16_t* list, int n, std::int16_t (*out)[2]) {
    for (int i = 0; i < n; ++i) {
        // Input pairs are MFD units; each converted pixel is clamped to 16 bits.
        out[i][0] = saturate16(mfdToPixelX(list[2 * i]));
        out[i][1] = saturate16(mfdToPixelY(list[2 * i + 1]));
    }
}

constexpr int MFD_POLYGON_POINTS = 16;

// list[0] is n, then n texture (u, v) pairs, then n screen pairs in MFD units; n outside 1 to 16
// draws nothing. The direct and the other draw call take texture and screen arrays in opposite
// order.
void texturedPolygon(const std::int16_t* list, bool direct) {
    const int n = list[0];
    if (n < 1 || n > MFD_POLYGON_POINTS) return;
    std::int16_t texture[MFD_POLYGON_POINTS][2];
    std::int16_t screen[MFD_POLYGON_POINTS][2];
    for (int i = 0; i < n; ++i) {
        texture[i][0] = list[1 + 2 * i];
        texture[i][1] = list[2 + 2 * i];
    }
    convertPoints(list + 1 + 2 * n, n, screen);
    if (direct)
        Draw2DTexturedPolygonDirect(n, screen, texture);
    else
        Draw2DTexturedPolygon(n, texture, screen);
}

// The drawing target pushed for a page and popped on every path out, also
// when the page's draw aborts.
struct LogbaseScope {
    LogbaseScope() { PushLogbase(); }
    ~LogbaseScope() { PopLogbase(); }
    LogbaseScope(const LogbaseScope&) = delete;
    LogbaseScope& operator=(const LogbaseScope&) = delete;
};

// The MAP page of one MFD into its texture.
void drawMapPage(MFD* mfd) {
    // Hot areas are cleared before the null checks, so an MFD with no layout or map still loses
    // them.
    if (mfdHotAreaFlag) mfdClearHotAreas(mfd);
    if (mfd->layout == nullptr || mfd->map == nullptr) return;
    // Pushed before the map viewport is selected, since selecting one with a texture slot
    // redirects drawing into that texture.
    LogbaseScope target;
    mfdSelectViewport(mfd->map);
    mfd->detail = mfd->mapDetail;
    mfd->layout(mfd);
}

}  // namespace

// ---- viewports ---------------------------------------------------------------------

MFDViewport* mfdCreateViewport(std::int32_t W, std::int32_t H, std::int32_t X0, std::int32_t Y0, std::int32_t pw,
                               std::int32_t ph, std::int32_t px, std::int32_t py, BitmapFont* firstFont,
                               std::int32_t textureSlot) {
    // Only the four sizes are checked; X0, Y0, px and py may be any value.
    if (!validSize(W) || !validSize(H) || !validSize(pw) || !validSize(ph)) {
        FatalError("InstMan - Invalid size at line %hd", InstManLine);
        return nullptr;
    }
    auto* xTable = static_cast<std::int32_t*>(std::malloc(sizeof(std::int32_t) * W));
    auto* yTable = static_cast<std::int32_t*>(std::malloc(sizeof(std::int32_t) * H));
    auto* invX = static_cast<std::int32_t*>(std::malloc(sizeof(std::int32_t) * pw));
    auto* invY = static_cast<std::int32_t*>(std::malloc(sizeof(std::int32_t) * ph));
    auto* viewport = static_cast<MFDViewport*>(std::calloc(1, sizeof(MFDViewport)));
    // free of a null pointer does nothing, so one cleanup frees whichever allocations succeeded.
    if (xTable == nullptr || yTable == nullptr || invX == nullptr || invY == nullptr || viewport == nullptr) {
        std::free(xTable);
        std::free(yTable);
        std::free(invX);
        std::free(invY);
        std::free(viewport);
        FatalError("Unable to alloc vport mem");
        return nullptr;
    }
    *viewport = MFDViewport{W, H, X0, Y0, pw, ph, pw, ph, px, py, xTable, yTable, invX, invY, {}, textureSlot};
    viewport->fonts[0] = firstFont;
    fillTables(*viewport);
    return viewport;
}

// Moves or resizes only the pixel rectangle; W, H and the origin stay, and all four tables are
// refilled.
void mfdMoveViewport(MFDViewport* viewport, std::int32_t pw, std::int32_t ph, std::int32_t px, std::int32_t py) {
    if (viewport == nullptr) return;
    if (!validSize(pw) || !validSize(ph)) {
        FatalError("InstMan - Invalid size at line %hd", InstManLine);
        return;
    }
    viewport->pw = pw;
    viewport->ph = ph;
    viewport->px = px;
    viewport->py = py;
    fillTables(*viewport);
    // MfdCurrent holds its own copies of pw, ph, px and py, so the current viewport is recached.
    if (viewport == current) cacheViewport(*viewport);
}

void mfdFreeViewport(MFDViewport* viewport) {
    if (viewport == nullptr) return;
    // Unselecting before freeing keeps MfdCurrent from pointing at freed tables.
    if (viewport == current) {
        current = nullptr;
        MfdCurrent = IDLE_CACHE;
    }
    std::free(viewport->xTable);
    std::free(viewport->yTable);
    std::free(viewport->invXTable);
    std::free(viewport->invYTable);
    std::free(viewport);
}

// Returns the first empty slot, or -1 when all MFD_FONT_SLOTS are taken; a font added twice takes
// two slots.
int mfdAddFont(BitmapFont* font, MFDViewport* viewport) {
    for (int slot = 0; slot < MFD_FONT_SLOTS; ++slot) {
        if (viewport->fonts[slot] == nullptr) {
            viewport->fonts[slot] = font;
            return slot;
        }
    }
    return -1;
}

void mfdSelectViewport(MFDViewport* viewport) {
    if (viewport == nullptr) return;
    current = viewport;
    cacheViewport(*viewport);
    SetFont(viewport->fonts[0]);
    // A slot of 0 or less, or one tmdGetSlot gives no pixels for, leaves the drawing target as it
    // was; otherwise drawing goes into that slot as a 256 x 192 target.
    if (viewport->textureSlot > 0) {
        if (std::uint8_t* pixels = tmdGetSlot(viewport->textureSlot)) SetLogbase(pixels, 256, 192);
    }
}

MFDViewport* mfdGetViewport() { return current; }

// Names compare without regard to case and the first match wins; null without a selected
// instrumentation.
MFD* mfdFindMFD(const char* name) {
    if (SelectedInstrumentation == nullptr || name == nullptr) return nullptr;
    for (MFD* mfd = SelectedInstrumentation->mfds; mfd != nullptr; mfd = mfd->next)
        if (strcasecmp(mfd->name, name) == 0) return mfd;
    return nullptr;
}

// ---- conversions --------------------------------------------------------------------

std::int32_t mfdPixelFormula(std::int64_t index, std::int32_t corner, std::int32_t pixels, std::int32_t units) {
    // Example: corner 10, index 50, pixels 200, units 100 gives 110, the value xTable[50] holds
    // for that viewport.
    return saturate32(corner + index * pixels / units);
}

std::int32_t mfdCoordinateFormula(std::int64_t offset, std::int32_t units, std::int32_t pixels, std::int32_t origin) {
    // Inverse of mfdPixelFormula: offset 100, units 100, pixels 200, origin 50 gives 0.
    return saturate32(offset * units / pixels - origin);
}

// ---- windows ---------------------------------------------------------------------------

void mfdSetClip(std::int32_t x1, std::int32_t x2, std::int32_t y1, std::int32_t y2) {
    // Sets the text window, while mfdSetViewport sets the graphics clip window; both take x1, x2,
    // y1, y2 in MFD units.
    SetTextWindow(mfdToPixelX(x1), mfdToPixelX(x2), mfdToPixelY(y1), mfdToPixelY(y2));
}

void mfdSetViewport(std::int32_t x1, std::int32_t x2, std::int32_t y1, std::int32_t y2) {
    SetClipWindow(mfdToPixelX(x1), mfdToPixelX(x2), mfdToPixelY(y1), mfdToPixelY(y2));
}

// The last two arguments are ignored.
void mfdSetProjectionCentre(std::int32_t x, std::int32_t y, std::int32_t, std::int32_t) {
    SetProjectionCentre(mfdToPixelX(x), mfdToPixelY(y));
}

// ---- drawing ------------------------------------------------------------------------------

void mfdDrawLine(int colour, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
    const std::int32_t px1 = mfdToPixelX(x1), py1 = mfdToPixelY(y1);
    const std::int32_t px2 = mfdToPixelX(x2), py2 = mfdToPixelY(y2);
    // Line fog is off only around this line and is switched on afterwards, whatever it was before.
    hwaclDisableLineFog();
    clippedLine(colour, px1, py1, px2, py2);
    hwaclEnableLineFog();
}

void mfdDrawStyledLine(int colour, std::uint16_t style, std::int32_t x1, std::int32_t y1, std::int32_t x2,
                       std::int32_t y2) {
    const std::int32_t px1 = mfdToPixelX(x1), py1 = mfdToPixelY(y1);
    const std::int32_t px2 = mfdToPixelX(x2), py2 = mfdToPixelY(y2);
    hwaclDisableLineFog();
    // Only the style's low byte reaches DrawLine2D.
    DrawLine2D(colour, static_cast<std::uint8_t>(style & 0xFF), px1, py1, px2, py2);
    hwaclEnableLineFog();
}

void mfdDrawBox(int colour, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
    const std::int32_t px1 = mfdToPixelX(x1), py1 = mfdToPixelY(y1);
    const std::int32_t px2 = mfdToPixelX(x2), py2 = mfdToPixelY(y2);
    // Top, bottom, left and right edges, each clipped to the graphics clip window.
    clippedLine(colour, px1, py1, px2, py1);
    clippedLine(colour, px1, py2, px2, py2);
    clippedLine(colour, px1, py1, px1, py2);
    clippedLine(colour, px2, py1, px2, py2);
}

void mfdDrawBoxFast(int colour, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
    const std::int32_t px1 = mfdToPixelX(x1), py1 = mfdToPixelY(y1);
    const std::int32_t px2 = mfdToPixelX(x2), py2 = mfdToPixelY(y2);
    // Same box through targetLine: cut to the drawing target, not to the clip window, and drawn
    // only when the draw table has a line-record hook.
    targetLine(colour, px1, py1, px2, py1);
    targetLine(colour, px1, py2, px2, py2);
    targetLine(colour, px1, py1, px1, py2);
    targetLine(colour, px2, py1, px2, py2);
}

void mfdFillBox(int colour, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
    const std::int16_t px1 = saturate16(mfdToPixelX(x1)), py1 = saturate16(mfdToPixelY(y1));
    const std::int16_t px2 = saturate16(mfdToPixelX(x2)), py2 = saturate16(mfdToPixelY(y2));
    // Corners go round the box in order; nothing is clipped here, unlike mfdFillRect.
    const std::int16_t points[4][2] = {{px1, py1}, {px2, py1}, {px2, py2}, {px1, py2}};
    Draw2DPolygon(colour, 4, points);
}

void mfdFillRect(int colour, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
    // Corners in either order: a pipe drawn from its lower end to its upper
    // one fills the same rectangle.
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    const MfdViewportCache& v = cv();
    // The viewport spans W units, -X0 to W - X0 - 1. Example: W 100, X0 50 gives -50 to 49, so a
    // rectangle from x -80 to 20 fills -50 to 20, and one wholly outside is skipped.
    const std::int32_t xMin = -v.X0, xMax = v.W - v.X0 - 1;
    const std::int32_t yMin = -v.Y0, yMax = v.H - v.Y0 - 1;
    if (x2 < xMin || y2 < yMin || x1 > xMax || y1 > yMax) return;
    mfdFillBox(colour, x1 < xMin ? xMin : x1, y1 < yMin ? yMin : y1, x2 > xMax ? xMax : x2, y2 > yMax ? yMax : y2);
}

void mfdPlot(int colour, std::int32_t x, std::int32_t y) {
    // Nothing is plotted without a clipped-plot hook in the current draw table.
    if (CurrentDrawTable == nullptr || CurrentDrawTable->plotPixelClipped == nullptr) return;
    CurrentDrawTable->plotPixelClipped(colour, mfdToPixelX(x), mfdToPixelY(y));
}

void mfdFillPolygon(const std::int16_t* list) {
    // list[0] is the colour, list[1] the count, then x, y pairs in MFD units; counts outside 1 to
    // 16 draw nothing.
    const int colour = list[0];
    const int n = list[1];
    if (n < 1 || n > MFD_POLYGON_POINTS) return;
    std::int16_t points[MFD_POLYGON_POINTS][2];
    convertPoints(list + 2, n, points);
    Draw2DPolygon(colour, n, points);
}

void mfdTexturedPolygon(const std::int16_t* list) { texturedPolygon(list, false); }

void mfdTexturedPolygonDirect(const std::int16_t* list) { texturedPolygon(list, true); }

void mfdSetTextPos(std::int32_t x, std::int32_t y) { SetTextPos(mfdToPixelX(x), mfdToPixelY(y)); }

void mfdPrintAt(std::int32_t x, std::int32_t y, const char* text) {
    // Without a current font the text position is not moved either.
    if (CurrentFont() == nullptr) return;
    mfdSetTextPos(x, y);
    Print(text);
}

void mfdPrintRightAligned(std::int32_t x, std::int32_t y, const char* text) {
    if (CurrentFont() == nullptr) return;
    mfdSetTextPos(x, y);
    // Moved left by the text's width, so the text ends at x.
    MoveTextPos(-GetTextWidth(text), 0);
    Print(text);
}

// ---- projection ------------------------------------------------------------------------

namespace {
// Turns a projected pixel back into MFD units in place; true only when the converted x is 0 or
// more.
bool toMfd(std::int16_t* point) {
    point[0] = saturate16(mfdFromPixelX(point[0]));
    point[1] = saturate16(mfdFromPixelY(point[1]));
    return point[0] >= 0;
}
}  // namespace

bool mfdProjectPoint(std::int16_t* point, std::int32_t x, std::int32_t y, std::int32_t z) {
    // A zero from the projection returns false at once, leaving point as the projection left it.
    if (ProjectPointInt(point, x, y, z) == 0) return false;
    return toMfd(point);
}

bool mfdProjectPointLong(std::int16_t* point, std::int32_t x, std::int32_t y, std::int32_t z) {
    if (ProjectPoint(point, x, y, z) == 0) return false;
    return toMfd(point);
}

// ---- drawing passes -------------------------------------------------------------------

void mfdDraw(int index, const char* name, MFD* mfd) {
    // A given name replaces the mfd argument; a name not found gives null and so the all-MFDs
    // branch. Without an instrumentation nothing draws, but the flags still reset.
    if (SelectedInstrumentation != nullptr) {
        if (name != nullptr) mfd = mfdFindMFD(name);
        if (mfd != nullptr) {
            if (index >= 0) {
                // The pool's records go back to it: every MFD's list empties
                // (two MFDs can be zoomed in one frame).
                mfdResetHotAreaPool();
                // An index past screenCount draws nothing, though the pool is already reset.
                if (index < mfd->screenCount && mfd->layout != nullptr) {
                    LogbaseScope target;
                    // The backdrop goes onto the target current at the push, before the screen's
                    // viewport is selected.
                    mfdDrawBackdrop(mfd->backdrops[index], mfd->screens[index], mfd);
                    mfdSelectViewport(mfd->screens[index]);
                    mfd->detail = mfd->details[index];
                    mfd->layout(mfd);
                    mfdMousePointer(index, mfd);
                }
            } else {
                drawMapPage(mfd);
            }
        } else {
            // With no MFD, every MFD's map page is drawn, then the push button is released.
            for (MFD* each = SelectedInstrumentation->mfds; each != nullptr; each = each->next) drawMapPage(each);
            mfdReleasePushButton();
        }
    }
    // Every path ends here, so a 0 set through mfdEnableHotAreas or mfdEnableBackdrop lasts one
    // call.
    mfdHotAreaFlag = 1;
    mfdBackdropFlag = 1;
}

void mfdDrawHud(int index, int ticks) {
    Instrumentation* inst = SelectedInstrumentation;
    if (inst == nullptr || index < 0 || index >= inst->hudCount) return;
    // The HUD program runs with the HUD's viewport selected between this push and pop; indexes
    // outside hudCount do nothing.
    PushLogbase();
    mfdSelectViewport(inst->hudViewports[index]);
    RunHudProgram(inst->huds[index], ticks);
    PopLogbase();
}

int mfdSelectZoomSpec(int index, const char* name, MFD* mfd) {
    // Unlike mfdDraw, a given mfd wins over the name. Returns 1 after copying the zoom values, 0
    // when the MFD, index or spec is missing.
    if (mfd == nullptr) mfd = mfdFindMFD(name);
    if (mfd == nullptr || index < 0 || index >= MFD_SCREENS || mfd->zoomSpecs[index] == nullptr) return 0;
    std::memcpy(ZoomTargetValues, mfd->zoomSpecs[index]->values, sizeof ZoomTargetValues);
    return 1;
}

void mfdDrawBackdrop(MFDBackdrop* backdrop, MFDViewport* viewport, MFD* mfd) {
    if (backdrop == nullptr || !mfdBackdropFlag) return;
    // The clip window spans the whole screen target, so the backdrop is not cut to the MFD.
    SetClipWindow(0, ScreenTarget.width - 1, 0, ScreenTarget.height - 1);
    // A negative slot skips the picture, but the font and button steps below still run.
    if (backdrop->slot >= 0) {
        tmdGetSlot(backdrop->slot);
        // Texture and screen corners go round in the same order, so tx1, ty1 lands on x1, y1.
        const std::int16_t texture[4][2] = {{saturate16(backdrop->tx1), saturate16(backdrop->ty1)},
                                            {saturate16(backdrop->tx2), saturate16(backdrop->ty1)},
                                            {saturate16(backdrop->tx2), saturate16(backdrop->ty2)},
                                            {saturate16(backdrop->tx1), saturate16(backdrop->ty2)}};
        const std::int16_t screen[4][2] = {{saturate16(backdrop->x1), saturate16(backdrop->y1)},
                                           {saturate16(backdrop->x2), saturate16(backdrop->y1)},
                                           {saturate16(backdrop->x2), saturate16(backdrop->y2)},
                                           {saturate16(backdrop->x1), saturate16(backdrop->y2)}};
        if (backdrop->flags & BACKDROP_OVER)
            Draw2DTexturedPolygonAlt(4, texture, screen);
        else
            Draw2DTexturedPolygon(4, texture, screen);
    }
    // Font slot 0 of the viewport, or no font for a null viewport.
    SetFont(viewport != nullptr ? viewport->fonts[0] : nullptr);
    if (mfd == nullptr) return;
    // Only buttons whose on and off pictures both have a slot of 0 or more are drawn.
    for (MFDButton* button = mfd->buttons; button != nullptr; button = button->next)
        if (button->hdOn.slot >= 0 && button->hdOff.slot >= 0) mfdDrawButtonHD(button, backdrop);
}

void mfdEnableHotAreas(int flag) { mfdHotAreaFlag = flag; }

void mfdEnableBackdrop(int flag) { mfdBackdropFlag = flag; }
