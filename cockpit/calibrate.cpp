/*
 * An on-screen calibration panel drawn as an MFD page. Each draw, calibrate draws its switches and
 * registers hot areas for them. When a target MFD exists, it also adds drag handles for the zoomed
 * SCREEN's backdrop and viewport. The hot-area callbacks change CalibrationState or the target's
 * rectangles and capture the mouse again, so a press or drag keeps going while the button is held.
 * The last dragged field is kept as a pointer that later steps nudge, with a hook that reapplies
 * viewports. Zoom edits schedule DoCockpitZoom replays, and SAVE writes the target's layout to a
 * file named after it.
 */
#include "cockpit/calibrate.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "cockpit/buttons.h"
#include "cockpit/instman.h"
#include "cockpit/mfdview.h"
#include "cockpit/symbols.h"
#include "cockpit/zoom.h"
#include "input/keycmd.h"
#include "platform/paths.h"
#include "render/logbase.h"

CalibrationStateRecord CalibrationState = {};

namespace {

constexpr int FRAME = 254;
constexpr int SWITCH_ON = 14;
constexpr int SWITCH_OFF = 12;
constexpr int EDGE = 10;          // half the width of an edge handle
constexpr int NAME_CHARS = 8;     // of the layout file's name

// Screen pixels and MFD coordinates of the whole screen (1000 x 1000 units).
std::int32_t screenW() { return ScreenTarget.width; }
std::int32_t screenH() { return ScreenTarget.height; }
// The screen spans MFD units -500 to 499. Example: width 640, v 0, offset 500 gives 640 * 500 /
// 1000 = 320. Size must be nonzero for toUnits, which every caller checks first.
std::int32_t toPixel(std::int32_t size, std::int32_t v, std::int32_t offset) {
    return static_cast<std::int32_t>(std::int64_t{size} * (std::int64_t{v} + offset) / 1000);
}
// The inverse of toPixel at offset 500: pixel 320 on a 640 screen gives 320000 / 640 - 500 = 0.
std::int32_t toUnits(std::int32_t size, std::int32_t pixel) {
    return static_cast<std::int32_t>(std::int64_t{pixel} * 1000 / size - 500);
}
std::int32_t validSize(std::int64_t value) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, 1, MFD_VIEWPORT_MAX_SIZE));
}

MFD* target() { return calibrationTarget; }
// Clamps the zoomed index so the SCREEN, backdrop and zoom arrays are never indexed out of range.
int screen() { return std::clamp(ZoomedScreenIndex, 0, MFD_SCREENS - 1); }

// Holding the button keeps the mouse captured and does nothing more.
void holdCapture(std::int32_t, std::int32_t, std::int32_t, HotArea* area, MFD* mfd) {
    mfdCaptureMouse(area->id, area->user, holdCapture, mfd);
}

void flip(std::int32_t& value) { value = 1 - value; }

// The panel origin follows the pointer, and the panel is redrawn there on the next draw.
void pressDrag(std::int32_t x, std::int32_t y, std::int32_t state, HotArea* area, MFD* mfd) {
    if (!state) return;
    CalibrationState.panelX = x;
    CalibrationState.panelY = y;
    mfdCaptureMouse(area->id, area->user, pressDrag, mfd);
}

// Each switch flips once per press, because holdCapture takes the hits after that. Switches 2 and
// 3 flip their own value and give the other one their old value. Example: backdropAdjust 0 and
// mfdAdjust 1, pressing 2, gives 1 and 0.
template <int Which>
void pressSwitch(std::int32_t, std::int32_t, std::int32_t state, HotArea* area, MFD* mfd) {
    if (!state) return;
    CalibrationStateRecord& c = CalibrationState;
    if constexpr (Which == 0) flip(c.keypadOn);
    if constexpr (Which == 1) flip(c.backdropOn);
    if constexpr (Which == 2) {
        const std::int32_t old = c.backdropAdjust;
        c.backdropAdjust = 1 - old;
        c.mfdAdjust = old;
    }
    if constexpr (Which == 3) {
        const std::int32_t old = c.mfdAdjust;
        c.mfdAdjust = 1 - old;
        c.backdropAdjust = old;
    }
    mfdCaptureMouse(area->id, area->user, holdCapture, mfd);
}

void pressSave(std::int32_t x, std::int32_t y, std::int32_t state, HotArea* area, MFD* mfd) {
    SaveMFDLayout(x, y, state, area, mfd);
}

// ---- backdrop handles (user value: the SCREEN index) ----------------------------------------------

enum BackdropHandle { B_LEFT, B_RIGHT, B_TOP, B_BOTTOM, B_TOP_GRIP, B_BOTTOM_GRIP };

template <int Handle>
void dragBackdrop(std::int32_t x, std::int32_t y, std::int32_t state, HotArea* area, MFD* mfd) {
    if (!state) return;
    // The mouse is captured before the checks, so the drag holds even while nothing can be moved.
    mfdCaptureMouse(area->id, area->user, dragBackdrop<Handle>, mfd);
    MFD* t = target();
    if (t == nullptr || area->user < 0 || area->user >= MFD_SCREENS || screenW() <= 0 || screenH() <= 0) return;
    MFDBackdrop* b = t->backdrops[area->user];
    if (b == nullptr) return;
    std::int32_t* field = nullptr;
    switch (Handle) {
    case B_LEFT: b->x1 = toPixel(screenW(), x, 500); field = &b->x1; break;
    case B_RIGHT: b->x2 = toPixel(screenW(), x, 500); field = &b->x2; break;
    case B_TOP: b->y1 = toPixel(screenH(), y, 500); field = &b->y1; break;
    case B_BOTTOM: b->y2 = toPixel(screenH(), y, 500); field = &b->y2; break;
    // The grips sit 40 to 80 units inside their edges, centred 60 units in. Offsets 440 and 560
    // keep the edge 60 units from the pointer, so the grip stays under the pointer.
    case B_TOP_GRIP: b->y1 = toPixel(screenH(), y, 440); field = &b->y1; break;
    default: b->y2 = toPixel(screenH(), y, 560); field = &b->y2; break;
    }
    CalibrationState.adjusted = field;
    // No reapply step is set for a backdrop field.
    CalibrationState.reapply = nullptr;
}

// ---- viewport handles -------------------------------------------------------------------------------

enum ViewportHandle { V_LEFT, V_RIGHT, V_TOP, V_BOTTOM };

// Applies the adjusted viewport's own rectangle again (sizes kept 1 or more).
void reapplyViewport() {
    // A step may leave pw or ph at 0 or below. The viewport is moved to its own values again with
    // each size clamped to at least 1.
    MFDViewport* v = CalibrationState.adjustedViewport;
    if (v == nullptr) return;
    mfdMoveViewport(v, validSize(v->pw), validSize(v->ph), v->px, v->py);
}

template <int Handle>
void dragViewport(std::int32_t x, std::int32_t y, std::int32_t state, HotArea* area, MFD* mfd) {
    if (!state) return;
    mfdCaptureMouse(area->id, area->user, dragViewport<Handle>, mfd);
    MFD* t = target();
    if (t == nullptr || area->user < 0 || area->user >= MFD_SCREENS || screenW() <= 0 || screenH() <= 0) return;
    MFDViewport* v = t->screens[area->user];
    if (v == nullptr) return;
    // The left and top handles move only the origin, so the whole box shifts. The right and bottom
    // handles set the size so the pointer's pixel becomes the last one: px 100 with the pointer at
    // pixel 299 gives pw 200.
    std::int32_t px = v->px, py = v->py, pw = v->pw, ph = v->ph;
    std::int32_t* field = nullptr;
    switch (Handle) {
    case V_LEFT: px = toPixel(screenW(), x, 500); field = &v->px; break;
    case V_RIGHT: pw = validSize(std::int64_t{toPixel(screenW(), x, 500)} - px + 1); field = &v->pw; break;
    case V_TOP: py = toPixel(screenH(), y, 500); field = &v->py; break;
    default: ph = validSize(std::int64_t{toPixel(screenH(), y, 500)} - py + 1); field = &v->ph; break;
    }
    mfdMoveViewport(v, pw, ph, px, py);
    // Points at the field the handle changed, so later steps go through reapplyViewport.
    CalibrationState.adjusted = field;
    CalibrationState.adjustedViewport = v;
    CalibrationState.reapply = reapplyViewport;
}

// The hot areas registered after each box treat x and y as the box's centre. For example, KEYPAD
// ON at (a, b + 75), sized 300 by 100, gets the area a - 150 to a + 150, b + 25 to b + 125.
void panelBox(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, int fill, const char* text) {
    const char* const lines[] = {text, nullptr};
    mfdDrawTextBox(x, y, w, h, FRAME, fill, FRAME, lines);
}

int switchFill(std::int32_t on) { return on ? SWITCH_ON : SWITCH_OFF; }

void backdropHandles(MFD* mfd, int s, const MFDBackdrop& b) {
    // The pixel rectangle is turned into units. Each edge handle is a band 20 units wide
    // straddling its edge. Where bands overlap at a corner, the one added later, top or bottom,
    // wins.
    const std::int32_t X1 = toUnits(screenW(), b.x1), Y1 = toUnits(screenH(), b.y1);
    const std::int32_t X2 = toUnits(screenW(), b.x2), Y2 = toUnits(screenH(), b.y2);
    const std::int32_t M = (X1 + X2) >> 1;
    mfdDrawBox(FRAME, X1, Y1, X2, Y2);
    mfdAddHotArea(0, X1 - EDGE, X1 + EDGE, Y1, Y2, s, dragBackdrop<B_LEFT>, mfd);
    mfdAddHotArea(0, X2 - EDGE, X2 + EDGE, Y1, Y2, s, dragBackdrop<B_RIGHT>, mfd);
    mfdAddHotArea(0, X1, X2, Y1 - EDGE, Y1 + EDGE, s, dragBackdrop<B_TOP>, mfd);
    mfdAddHotArea(0, X1, X2, Y2 - EDGE, Y2 + EDGE, s, dragBackdrop<B_BOTTOM>, mfd);
    mfdDrawBox(FRAME, M - 20, Y1 + 40, M + 20, Y1 + 80);
    mfdAddHotArea(0, M - 20, M + 20, Y1 + 40, Y1 + 80, s, dragBackdrop<B_TOP_GRIP>, mfd);
    mfdDrawBox(FRAME, M - 20, Y2 - 80, M + 20, Y2 - 40);
    mfdAddHotArea(0, M - 20, M + 20, Y2 - 80, Y2 - 40, s, dragBackdrop<B_BOTTOM_GRIP>, mfd);
}

void viewportHandles(MFD* mfd, int s, const MFDViewport& v) {
    const std::int32_t X1 = toUnits(screenW(), v.px), Y1 = toUnits(screenH(), v.py);
    // The far corner is the last pixel, px + pw - 1, so the drawn box matches the one dragViewport
    // builds.
    const std::int32_t X2 = toUnits(screenW(), v.px + v.pw - 1), Y2 = toUnits(screenH(), v.py + v.ph - 1);
    mfdDrawBox(FRAME, X1, Y1, X2, Y2);
    mfdAddHotArea(0, X1 - EDGE, X1 + EDGE, Y1, Y2, s, dragViewport<V_LEFT>, mfd);
    mfdAddHotArea(0, X2 - EDGE, X2 + EDGE, Y1, Y2, s, dragViewport<V_RIGHT>, mfd);
    mfdAddHotArea(0, X1, X2, Y1 - EDGE, Y1 + EDGE, s, dragViewport<V_TOP>, mfd);
    mfdAddHotArea(0, X1, X2, Y2 - EDGE, Y2 + EDGE, s, dragViewport<V_BOTTOM>, mfd);
}

void appendf(std::string& out, const char* format, auto... values) {
    char line[160];
    // Output longer than 159 characters is cut at 159, and a formatting error appends nothing.
    const int n = std::snprintf(line, sizeof line, format, values...);
    if (n > 0) out.append(line, static_cast<std::size_t>(std::min<int>(n, sizeof line - 1)));
}

}  // namespace

void calibrate(MFD* mfd) {
    CalibrationStateRecord& c = CalibrationState;
    // The keys are installed again on every draw while the keypad switch is on.
    if (c.keypadOn) InstallCalibrationKeys();
    // The page uses the whole screen in units, so the panel and handles share the conversion of
    // toPixel and toUnits.
    mfdSetViewport(-500, 499, -500, 499);
    mfdSetClip(-500, 499, -500, 499);
    const std::int32_t a = c.panelX, b = c.panelY;
    panelBox(a - 75, b, 150, 50, SWITCH_OFF, "DRAG");
    mfdAddHotArea(0, a - 150, a, b - 25, b + 25, 0, pressDrag, mfd);
    panelBox(a, b + 75, 300, 100, switchFill(c.keypadOn), "KEYPAD ON");
    mfdAddHotArea(0, a - 150, a + 150, b + 25, b + 125, 0, pressSwitch<0>, mfd);
    MFD* t = target();
    // Without a target only DRAG and KEYPAD ON are drawn, and the stepping pointer is cleared so
    // no step writes into a stale record.
    if (t == nullptr) {
        c.adjusted = nullptr;
        c.reapply = nullptr;
        return;
    }
    panelBox(a, b + 175, 300, 100, switchFill(c.backdropOn), "BACKDROP ON/OFF");
    mfdAddHotArea(0, a - 150, a + 150, b + 125, b + 225, 0, pressSwitch<1>, mfd);
    panelBox(a, b + 275, 300, 100, switchFill(c.backdropAdjust), "BACKDROP ADJ");
    mfdAddHotArea(0, a - 150, a + 150, b + 225, b + 325, 0, pressSwitch<2>, mfd);
    panelBox(a, b + 375, 300, 100, switchFill(c.mfdAdjust), "MFD ADJ");
    mfdAddHotArea(0, a - 150, a + 150, b + 325, b + 425, 0, pressSwitch<3>, mfd);
    panelBox(a, b + 475, 300, 100, SWITCH_OFF, "SAVE MFD");
    mfdAddHotArea(0, a - 150, a + 150, b + 425, b + 525, 0, pressSave, mfd);

    const int s = screen();
    // Copies the zoomed SCREEN's first four zoom values into the state on every draw.
    if (const ZoomSpec* zoom = t->zoomSpecs[s]) {
        c.X = zoom->values[0];
        c.Y = zoom->values[1];
        c.Z = zoom->values[2];
        c.angle = zoom->values[3];
    }
    // CalibrationChangeZoom sets this to 4, which replays four DoCockpitZoom(0xFF, 3) calls and
    // then one call with code 5. The reset to 0 after the loop also covers a negative count.
    if (c.zoomRestart != 0) {
        for (; c.zoomRestart > 0; --c.zoomRestart) DoCockpitZoom(0xFF, 3);
        c.zoomRestart = 0;
        DoCockpitZoom(static_cast<std::uint8_t>(mfd != nullptr ? mfd->sequence & 0xFF : 0), 5);
    }
    // The handle conversions divide by the screen size.
    if (screenW() <= 0 || screenH() <= 0) return;
    if (c.backdropAdjust && t->backdrops[s] != nullptr) backdropHandles(mfd, s, *t->backdrops[s]);
    if (c.mfdAdjust && t->screens[s] != nullptr) viewportHandles(mfd, s, *t->screens[s]);
}

std::string MFDLayoutFileName(const char* name) {
    std::string file;
    // Keeps at most 8 characters and turns any character other than a letter, a digit, '_' or '-'
    // into '_'. Example: "F 16" gives "F_16.mfd", and a null or empty name gives ".mfd".
    for (int i = 0; name != nullptr && name[i] != '\0' && i < NAME_CHARS; ++i) {
        const unsigned char ch = static_cast<unsigned char>(name[i]);
        file += std::isalnum(ch) || ch == '_' || ch == '-' ? static_cast<char>(ch) : '_';
    }
    return file + ".mfd";
}

std::string FormatMFDLayout(const MFD& mfd) {
    std::string out;
    // Stops at the first missing SCREEN. A SCREEN without a backdrop writes no ZOOMSPEC line, and
    // the backdrop slot is written one higher than it is stored.
    for (int i = 0; i < MFD_SCREENS && mfd.screens[i] != nullptr; ++i) {
        const MFDViewport& v = *mfd.screens[i];
        appendf(out, "\nSCREEN %d %d %d %d DETAIL %d\r\n", v.px, v.py, v.pw, v.ph, mfd.details[i]);
        const MFDBackdrop* b = mfd.backdrops[i];
        if (b == nullptr) continue;
        appendf(out, "BACKDROP %d %d %d %d %d %d %d %d %d\r\n", b->slot + 1, b->tx1, b->ty1, b->tx2, b->ty2, b->x1,
                b->y1, b->x2, b->y2);
        if (const ZoomSpec* z = mfd.zoomSpecs[i])
            appendf(out, "\nZOOMSPEC %d %d %d %d %d %d\r\n", z->values[0], z->values[1], z->values[2], z->values[3],
                    z->values[4], z->values[5]);
    }
    return out;
}

void SaveMFDLayout(std::int32_t, std::int32_t, std::int32_t state, HotArea* area, MFD* mfd) {
    if (!state) return;
    // Saves only on a press, and the capture keeps a held button from saving again.
    if (area != nullptr) mfdCaptureMouse(area->id, area->user, holdCapture, mfd);
    const MFD* t = target();
    if (t == nullptr) return;
    const std::string bytes = FormatMFDLayout(*t);
    // A file that cannot be written is skipped without a message.
    (void)plat::replaceFile(MFDLayoutFileName(t->name), bytes.data(), bytes.size());
}

void CalibrationChangeZoom(int value, std::int32_t delta) {
    MFD* t = target();
    // Only values 0 to 3 can be edited, the same four that calibrate copies into X, Y, Z and
    // angle.
    if (t == nullptr || value < 0 || value > 3) return;
    ZoomSpec* zoom = t->zoomSpecs[screen()];
    if (zoom == nullptr) return;
    zoom->values[value] += delta;
    CalibrationState.zoomRestart = 4;
}

void CalibrationStepAdjusted(std::int32_t delta) {
    // Steps the field from the last drag. Viewport fields are then reapplied with sizes kept at 1
    // or more, while backdrop fields simply change.
    if (CalibrationState.adjusted == nullptr) return;
    *CalibrationState.adjusted += delta;
    if (CalibrationState.reapply != nullptr) CalibrationState.reapply();
}
