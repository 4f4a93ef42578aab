/*
 * Draws each cockpit MFD layout every frame. A layout sets the whole-screen viewport and needs a
 * player plane (sleft excepts). It then lets damageAllowsDrawing decide, from its system's damage
 * byte, whether the page shows, and dispatches on its page variable, with shared pages going
 * through drawCommonPage. endSteps adds the status lines and the horizon overlay. The damage state
 * lives across frames in LayoutFlicker and BrokenDisplay. The warning text page copies queued
 * texts, lays the current one out into 25-column rows and scrolls them upward: QueueWarningText
 * feeds the queue, NextWarningText takes its head and DisplayWarningText drives layout and
 * scrolling.
 */
#include "cockpit/layouts.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "avionics/arti.h"
#include "cockpit/appages.h"
#include "cockpit/buttons.h"
#include "cockpit/calibrate.h"
#include "cockpit/campages.h"
#include "cockpit/diagrams.h"
#include "cockpit/dispcmd.h"
#include "cockpit/hudvars.h"
#include "cockpit/mfdview.h"
#include "cockpit/storespage.h"
#include "cockpit/syspages.h"
#include "cockpit/symbols.h"
#include "cockpit/tacpages.h"
#include "core/fatal.h"
#include "core/gametime.h"
#include "render/font.h"
#include "render/tmd.h"
#include "sim/gamestate.h"
#include "sim/sides.h"
#include "sim/wpalien.h"

// Every flag starts at 1, so each layout draws until its damage roll turns it off.
std::uint8_t LayoutFlicker[FLICKER_LAYOUTS] = {1, 1, 1, 1, 1, 1};
// Holds the break number of the first layout whose damage passed 95; that layout then shows
// DrawBrokenMFD until ResetBrokenDisplay sets this back to 0.
std::int16_t BrokenDisplay = 0;
WarningTextState WarningText = {};

namespace {
// The page starts with its first line at the top of the text area.
struct WarningTextStart {
    // Runs at static start, so scrollY is -450 before any reset. ResetWarningText restores -450,
    // while scrolling wraps it to -500.
    WarningTextStart() { WarningText.scrollY = -450; }
} warningTextStart;
}  // namespace

namespace {

// Flicker slots and damage bytes of the layouts with a system.
enum FlickerSlot { SLOT_TCENTRE, SLOT_SRIGHT, SLOT_LEFT, SLOT_CENTRE, SLOT_RIGHT, SLOT_BOTTOM };
// Texture slot of the broken-screen picture; without it DrawBrokenMFD draws nothing.
constexpr int BROKEN_SLOT = 40;
// The speed and altitude readouts are right-aligned so they end at this x.
constexpr int STATUS_RIGHT_EDGE = 380;

Plane* playerPlane() { return GetPlane(PlayerPlaneId); }

// Viewport and clip both cover the full -500..499 square, so every page drawer starts from the
// whole screen.
void wholeMfd() {
    mfdSetViewport(-500, 499, -500, 499);
    mfdSetClip(-500, 499, -500, 499);
}

void printAt(std::int32_t x, std::int32_t y, const char* text) { mfdPrintAt(x, y, text); }

// Printed so that it ends at x.
void printRightAligned(std::int32_t x, std::int32_t y, const char* text) { mfdPrintRightAligned(x, y, text); }

// The damage steps of a layout with a system; true when its page is drawn.
bool damageAllowsDrawing(MFD* mfd, FlickerSlot slot, int damageIndex, std::int16_t breakNumber) {
    const Plane* plane = playerPlane();
    // The layout that owns BrokenDisplay skips the damage roll entirely. A break number of 0
    // (tcentre, sright) never matches because of the guard.
    if (breakNumber != 0 && BrokenDisplay == breakNumber) {
        DrawBrokenMFD(mfd);
        return false;
    }
    const int d = plane != nullptr ? plane->damage[damageIndex] : 0;
    std::uint8_t& flag = LayoutFlicker[slot];
    // Above 90 the page is always blank. Above 95 the first layout with a non-zero break number
    // also claims BrokenDisplay, and from the next frame on it shows the broken picture.
    if (d > 90) {
        flag = 0;
        if (breakNumber != 0 && d > 95 && BrokenDisplay == 0) BrokenDisplay = breakNumber;
    } else if (d <= 60) {
        flag = 1;
    } else {
        // From 61 to 90 the flag is re-rolled each frame, with the chance of drawing growing with
        // damage and frame ticks. Example: d=75 and FrameTicks=2 give t=30, so r below about 30
        // out of 300 draws, roughly one frame in ten. Once t reaches 300 the page always draws.
        const int t = (d - 60) * FrameTicks;
        const int r = Random15() % 300;
        if (flag == 0)
            flag = r < t ? 1 : 0;
        else
            flag = r <= t ? 1 : 0;
    }
    // An off flag blanks the page, and the caller then returns without the page or the end steps.
    if (flag == 0) {
        BlankMFDPage(mfd);
        return false;
    }
    return true;
}

void radarPlus(MFD* mfd) {
    // With the map overlay on and detail above 0, the map is drawn on a blanked page first, so the
    // radar page lands on top of it.
    if (overlayMap && mfd->detail != 0) {
        BlankMFDPage(mfd);
        DrawMapPage(mfd);
    }
    DrawRadarPage(mfd);
}

void clearAttack(MFD* mfd) {
    if (mfd->detail != 0) BlankMFDPage(mfd);
    DrawAttackPage(mfd);
}

// Sets the horizon layout before every draw because horizonPage uses a different one. Without a
// player plane nothing is drawn.
void drawHorizonOverlay(MFD* mfd) {
    const Plane* plane = playerPlane();
    if (plane == nullptr) return;
    SetArtiLayout(440, 440, 50, 50, 16, 14, 255, 2);
    DrawArti(mfd, plane->pitch, plane->roll);
}

// The end steps after a page (not after page 0).
void endSteps(MFD* mfd, std::int32_t horizonFlag, bool statusLines) {
    // Status lines appear only at full detail (2) and when the caller allows them. sleft refuses
    // them for the warning text page.
    if (mfd->detail == 2 && statusLines) DrawStatusLines(mfd);
    if (horizonFlag) drawHorizonOverlay(mfd);
}

// The pages that sleft, left, centre and bottom share.
bool drawCommonPage(MFD* mfd, std::int32_t page) {
    // Returns false for any page it does not own, so the layout then tries its own pages.
    switch (page) {
    case PAGE_RADAR: radarPlus(mfd); return true;
    case PAGE_DEFENCE: DrawDefencePage(mfd); return true;
    case PAGE_STORES: DrawWeaponsPage(mfd); return true;
    case PAGE_SYSTEMS: DrawSystemsStatusPage(mfd); return true;
    case PAGE_ELECTRICAL: DrawElectricalPage(mfd); return true;
    case PAGE_FUEL: DrawFuelPage(mfd); return true;
    case PAGE_MAP: DrawMapPage(mfd); return true;
    default: return false;
    }
}

void horizonPage(MFD* mfd, bool readouts) {
    const Plane* plane = playerPlane();
    if (plane == nullptr) return;
    SetArtiLayout(-50, -20, 389, 429, 16, 14, 255, 3);
    DrawArti(mfd, plane->pitch, plane->roll);
    // The heading, speed and altitude boxes appear only when asked for and at detail 2.
    if (!readouts || mfd->detail != 2) return;
    char text[32];
    // Converts heading from 65536 units per turn to whole degrees. Example: 16384 gives 90,
    // printed "090".
    std::snprintf(text, sizeof text, "%03ld", static_cast<long>(std::int64_t{plane->heading} * 360 / 65536));
    mfdDrawLabelBox(-50, -400, 140, 70, 254, 180, 254, text);
    // Uses the same 1.942 scale as the status line's KT readout. Example: fmSpeed 100 prints
    // "0194".
    std::snprintf(text, sizeof text, "%04.0f", plane->fmSpeed * 1.942);
    mfdDrawLabelBox(-340, -20, 170, 70, 254, 180, 254, text);
    std::snprintf(text, sizeof text, "%05ld", static_cast<long>(ALTITUDE));
    mfdDrawLabelBox(210, -20, 220, 70, 254, 180, 254, text);
}


// ---- warning text ----------------------------------------------------------------------------------

// Cut to the queue's text size.
void copyText(char* to, const char* from) {
    // strnlen caps the length at 511, so the text plus its terminator fits WARNING_TEXT_SIZE. A
    // null text copies as an empty string.
    const std::size_t n = from != nullptr ? strnlen(from, WARNING_TEXT_SIZE - 1) : 0;
    if (n > 0) std::memmove(to, from, n);
    to[n] = '\0';
}

// Type 0 and any unknown type share colour 17, which is also the default of an empty row.
int typeColour(int type) {
    switch (type) {
    case 1: return 14;
    case 2: return 23;
    case 3: return 12;
    default: return 17;
    }
}

// Cursor into WarningText.lines. line counts rows from the top of the store, and column counts the
// characters already in that row.
struct LineWriter {
    int line;
    int column;

    char* row() {
        // Writing past the 200th row is fatal. The null return keeps put from writing if
        // FatalError comes back.
        if (line >= WARNING_LINES) {
            FatalError("display_lines overrun in DisplayWarningText (newdisp.c)");
            return nullptr;
        }
        return WarningText.lines[line];
    }
    // Keeps the row terminated after every character. A colour of -1 (used for spaces) leaves the
    // row's colour alone, so a row takes the colour of its letters.
    void put(char c, int colour) {
        char* text = row();
        if (text == nullptr) return;
        text[column++] = c;
        text[column] = '\0';
        if (colour >= 0) WarningText.lineColours[line] = static_cast<std::uint8_t>(colour);
    }
    // The next row starts empty in colour 17. At the end of the store nothing is written, and the
    // next put stops in row().
    void endLine() {
        ++line;
        column = 0;
        if (line < WARNING_LINES) {
            WarningText.lines[line][0] = '\0';
            WarningText.lineColours[line] = 17;
        }
    }
};

// Characters that end the word measured after a space: end of text, a space, and the two
// line-break marks.
bool wordBreak(char c) { return c == '\0' || c == ' ' || c == '#' || c == '\r'; }

}  // namespace

// Name-to-function rows for the layouts, ended by a null row so a lookup can stop there.
ScreenLayoutRow ScreenLayoutTable[9] = {
    {"sleft", sleft},   {"tcentre", tcentre}, {"sright", sright},       {"left", left},     {"centre", centre},
    {"right", right},   {"bottom", bottom},   {"calibrate", calibrate}, {nullptr, nullptr},
};

// ---- the common pieces --------------------------------------------------------------------------------

void BlankMFDPage(MFD* mfd) {
    // At detail 0 pages are never blanked.
    if (mfd->detail == 0) return;
    mfdDrawPageBackground(mfd);
}

void DrawBrokenMFD(MFD* mfd) {
    if (mfd->detail == 0) return;
    if (tmdGetSlot(BROKEN_SLOT) == nullptr) return;
    // The last eight values are the full screen's corners, so the broken picture covers the whole
    // MFD.
    const std::int16_t list[] = {4, 0, 0, 137, 0, 137, 135, 0, 135, -500, -500, 499, -500, 499, 499, -500, 499};
    mfdTexturedPolygon(list);
}

void DrawStatusLines(MFD* mfd) {
    (void)mfd;
    const Plane* plane = playerPlane();
    if (plane == nullptr) return;
    // Resets the viewport so the readouts land at fixed screen positions whatever the page set.
    wholeMfd();
    char text[32];
    SetTextColour(13);
    // Shows A or M before the EMCON level, depending on AUTOEMCON.
    std::snprintf(text, sizeof text, AUTOEMCON ? "EMCON A%d" : "EMCON M%d", static_cast<int>(plane->emconLevel));
    printAt(-480, -480, text);
    SetTextColour(254);
    std::snprintf(text, sizeof text, "%04.0fKT", plane->fmSpeed * 1.942);
    printRightAligned(STATUS_RIGHT_EDGE, 420, text);
    // Altitude is -(pos.y>>8)*8, rounded down to hundreds above 1000 and to tens otherwise.
    // Examples: 1234 shows 1200, 987 shows 980, and a negative value shows 0.
    std::int32_t altitude = static_cast<std::int32_t>(-(std::int64_t{plane->pos.y >> 8}) * 8);
    if (altitude > 1000) altitude = altitude / 100 * 100;
    altitude = altitude / 10 * 10;
    if (altitude < 0) altitude = 0;
    std::snprintf(text, sizeof text, "%05ldFT", static_cast<long>(altitude));
    printRightAligned(STATUS_RIGHT_EDGE, 470, text);
}

void ResetBrokenDisplay() {
    BrokenDisplay = 0;
    for (std::uint8_t& flag : LayoutFlicker) flag = 1;
}

// Ends with ResetWarningDisplay, which re-queues the last warning, or STATUS NORMAL, when nothing
// waits.
void ResetScreenLayouts() {
    leftPage = PAGE_DEFENCE;
    sleftPage = PAGE_WARNING_TEXT;
    srightPage = PAGE_HORIZON;
    centrePage = PAGE_RADAR;
    rightPage = PAGE_ATTACK;
    bottomPage = PAGE_STORES;
    mfdResetButtons();
    mfdSetButton(1, "emcon1", nullptr, nullptr);
    mfdBuildSymbolTables();
    hudBuildSymbolTables();
    LoadBaySymbols();
    BuildHydraulicGauges();
    ResetWarningDisplay();
    TargetDataBlockShown = 0;
    WeaponViewFollowed = -1;
}

// ---- the layouts -------------------------------------------------------------------------------------

void sleft(MFD* mfd) {
    // sleft has no damage byte and no player-plane check, so it draws even without a plane; its
    // status lines then return early.
    wholeMfd();
    const std::int32_t page = sleftPage;
    if (page == PAGE_NONE) {
        BlankMFDPage(mfd);
        return;
    }
    if (page == PAGE_WARNING_TEXT) {
        DisplayWarningText(mfd);
    } else if (!drawCommonPage(mfd, page)) {
        // Only hydraulic and autocue are tried here. Any other page draws nothing but still gets
        // the end steps.
        if (page == PAGE_HYDRAULIC) DrawHydraulicPage(mfd);
        if (page == PAGE_AUTOCUE) DrawAutocuePage(mfd);
    }
    // The warning text page gets no status lines. The horizon overlay follows artiOnRight.
    endSteps(mfd, artiOnRight, page != PAGE_WARNING_TEXT);
}

void left(MFD* mfd) {
    if (playerPlane() == nullptr) return;
    wholeMfd();
    if (!damageAllowsDrawing(mfd, SLOT_LEFT, 18, 18)) return;
    // At detail 0 a fixed page is shown whatever leftPage holds. The same holds for centre and
    // right.
    if (mfd->detail == 0) {
        DrawDefencePage(mfd);
        return;
    }
    const std::int32_t page = leftPage;
    if (page == PAGE_NONE) {
        BlankMFDPage(mfd);
        return;
    }
    if (!drawCommonPage(mfd, page)) {
        if (page == PAGE_AUTOPILOT) DrawAutopilotPage(mfd);
        if (page == PAGE_MISSILE) {
            const Plane* plane = playerPlane();
            DrawMissileViewPage(plane->pos.x >> 8, plane->pos.y >> 8, plane->pos.z >> 8, 0xc000, 0, 0);
        }
    }
    endSteps(mfd, artiOnLeft, true);
}

void centre(MFD* mfd) {
    if (playerPlane() == nullptr) return;
    wholeMfd();
    if (!damageAllowsDrawing(mfd, SLOT_CENTRE, 19, 19)) return;
    if (mfd->detail == 0) {
        DrawRadarPage(mfd);
        return;
    }
    const std::int32_t page = centrePage;
    if (page == PAGE_NONE) {
        BlankMFDPage(mfd);
        return;
    }
    if (!drawCommonPage(mfd, page)) {
        if (page == PAGE_ATTACK) clearAttack(mfd);
        if (page == PAGE_AUTOPILOT) DrawAutopilotPage(mfd);
        if (page == PAGE_WAYPOINTS) DrawWaypointEditorPage(mfd);
    }
    endSteps(mfd, artiOnCentre, true);
}

void right(MFD* mfd) {
    if (playerPlane() == nullptr) return;
    wholeMfd();
    if (!damageAllowsDrawing(mfd, SLOT_RIGHT, 20, 20)) return;
    if (mfd->detail == 0) {
        DrawAttackPage(mfd);
        return;
    }
    const std::int32_t page = rightPage;
    if (page == PAGE_NONE) {
        BlankMFDPage(mfd);
        return;
    }
    // Pod, weapon image and IRST need full detail. Below it each case falls through to the next
    // and finally to the attack page, so at detail 1 all three show the attack page.
    const bool full = mfd->detail == 2;
    switch (page) {
    case PAGE_ATTACK: clearAttack(mfd); break;
    case PAGE_AUTOPILOT: DrawAutopilotPage(mfd); break;
    case PAGE_POD:
        if (full) {
            DrawPodPage(mfd, 1);
            break;
        }
        [[fallthrough]];
    case PAGE_WEAPON_IMAGE:
        if (full) {
            DrawWeaponViewPage(mfd);
            break;
        }
        [[fallthrough]];
    case PAGE_IRST:
        if (full) {
            DrawIrstPage(mfd);
            break;
        }
        clearAttack(mfd);
        break;
    default: break;
    }
    endSteps(mfd, artiOnRight, true);
}

void bottom(MFD* mfd) {
    if (playerPlane() == nullptr) return;
    wholeMfd();
    if (!damageAllowsDrawing(mfd, SLOT_BOTTOM, 21, 21)) return;
    const std::int32_t page = bottomPage;
    if (page == PAGE_NONE) {
        BlankMFDPage(mfd);
        return;
    }
    if (!drawCommonPage(mfd, page)) {
        switch (page) {
        case PAGE_ATTACK: clearAttack(mfd); break;
        case PAGE_HYDRAULIC: DrawHydraulicPage(mfd); break;
        case PAGE_AUTOCUE: DrawAutocuePage(mfd); break;
        case PAGE_AUTOPILOT: DrawAutopilotPage(mfd); break;
        case PAGE_RECORDER: DrawFlightRecorderPage(mfd); break;
        default: break;
        }
    }
    endSteps(mfd, artiOnBottom, true);
}

// With break number 0 it can flicker and blank but never claims BrokenDisplay. Any page other than
// pod or weapon image shows IRST, and there are no end steps.
void tcentre(MFD* mfd) {
    if (playerPlane() == nullptr) return;
    wholeMfd();
    if (!damageAllowsDrawing(mfd, SLOT_TCENTRE, 16, 0)) return;
    if (tcentrePage == PAGE_POD)
        DrawPodPage(mfd, 0);
    else if (tcentrePage == PAGE_WEAPON_IMAGE)
        DrawWeaponViewPage(mfd);
    else
        DrawIrstPage(mfd);
}

// The autopilot page needs full detail; below it the horizon is drawn without readouts. Pages
// other than autopilot and horizon are left blank.
void sright(MFD* mfd) {
    if (playerPlane() == nullptr) return;
    wholeMfd();
    if (!damageAllowsDrawing(mfd, SLOT_SRIGHT, 17, 0)) return;
    if (srightPage == PAGE_AUTOPILOT) {
        if (mfd->detail == 2) {
            DrawAutopilotPage(mfd);
        } else {
            BlankMFDPage(mfd);
            horizonPage(mfd, false);
        }
    } else if (srightPage == PAGE_HORIZON) {
        BlankMFDPage(mfd);
        horizonPage(mfd, true);
    } else {
        BlankMFDPage(mfd);
    }
}

// ---- warning text ---------------------------------------------------------------------------------------

void QueueWarningText(const char* text, int type) {
    WarningTextState& w = WarningText;
    // A null text or a full queue of 60 drops the text silently.
    if (w.queueCount >= WARNING_QUEUE_SIZE || text == nullptr) return;
    copyText(w.queue[w.queueCount], text);
    w.queueTypes[w.queueCount] = static_cast<std::uint8_t>(type);
    ++w.queueCount;
}

// The head becomes both current and last, so ResetWarningDisplay can replay it later. The rest
// shift down by whole 512-byte copies.
void NextWarningText() {
    WarningTextState& w = WarningText;
    if (w.queueCount <= 0) return;
    copyText(w.current, w.queue[0]);
    w.currentType = w.queueTypes[0];
    w.hasCurrent = 1;
    copyText(w.last, w.queue[0]);
    w.lastType = w.queueTypes[0];
    w.hasLast = 1;
    for (int i = 1; i < w.queueCount; ++i) {
        std::memcpy(w.queue[i - 1], w.queue[i], WARNING_TEXT_SIZE);
        w.queueTypes[i - 1] = w.queueTypes[i];
    }
    --w.queueCount;
}

void ResetWarningDisplay() {
    WarningTextState& w = WarningText;
    // Clears only the 18 visible rows; linesFilled 0 makes the next layout write from row 0.
    for (int i = 0; i < WARNING_VISIBLE_LINES; ++i) {
        w.lines[i][0] = '\0';
        w.lineColours[i] = 17;
    }
    w.hasCurrent = 0;
    w.current[0] = '\0';
    w.linesFilled = 0;
    // The last text, or STATUS NORMAL when there was none, is replayed only when nothing waits.
    if (w.queueCount == 0) {
        if (w.hasLast)
            QueueWarningText(w.last, w.lastType);
        else
            QueueWarningText("STATUS NORMAL", 0);
    }
}

// Unlike ResetWarningDisplay this forgets the last text and the queue, and it also clears PULLUP.
void ResetWarningText() {
    WarningTextState& w = WarningText;
    w.hasCurrent = 0;
    w.current[0] = '\0';
    w.hasLast = 0;
    w.last[0] = '\0';
    w.queueCount = 0;
    w.linesFilled = 0;
    w.scrollY = -450;
    PULLUP = 0;
}

void LayOutWarningText() {
    WarningTextState& w = WarningText;
    const char* text = w.current;
    // hasCurrent is cleared at once, so a text is laid out only once. It is appended from row
    // linesFilled, below the texts already shown.
    w.hasCurrent = 0;
    if (text[0] == '\0') return;
    const int colour = typeColour(w.currentType);
    LineWriter out{w.linesFilled, 0};
    if (char* row = out.row()) {
        row[0] = '\0';
        w.lineColours[out.line] = 17;
    }
    for (const char* p = text; *p != '\0'; ++p) {
        const char c = *p;
        // '#' and '\r' break the line, '\n' is skipped, and a tab or '>' pads with up to 10
        // spaces.
        if (c == '#' || c == '\r') {
            out.endLine();
        } else if (c == '\n') {
            continue;
        } else if (c == '\t' || c == '>') {
            for (int n = 0; n < 10 && out.column < WARNING_COLUMNS; ++n) out.put(' ', -1);
            if (out.column >= WARNING_COLUMNS) out.endLine();
        } else if (c == ' ') {
            // Measures the next word. When the space plus that word would pass 25 columns, the
            // line breaks instead and the space is dropped. Example: column 20 with "ENGINE" gives
            // 20+1+6=27, so a new line.
            int word = 0;
            while (!wordBreak(p[1 + word])) ++word;
            if (out.column + 1 + word > WARNING_COLUMNS)
                out.endLine();
            else
                out.put(' ', -1);
        } else {
            // A word longer than a line breaks at its last column.
            if (out.column >= WARNING_COLUMNS) out.endLine();
            out.put(static_cast<char>(std::toupper(static_cast<unsigned char>(c))), colour);
        }
    }
    // Closes a row that has text. linesFilled is capped at 200 because endLine can step one past
    // the last row.
    if (out.column > 0) out.endLine();
    w.linesFilled = static_cast<std::int16_t>(out.line > WARNING_LINES ? WARNING_LINES : out.line);
}

void DisplayWarningText(MFD* mfd) {
    WarningTextState& w = WarningText;
    BlankMFDPage(mfd);
    // Below detail 2 the page is only blanked, and layout and scrolling pause.
    if (mfd->detail != 2) return;
    // New text is laid out only while fewer than 18 rows are filled, so a text waits until
    // scrolling frees room.
    if (w.hasCurrent && w.linesFilled < WARNING_VISIBLE_LINES) LayOutWarningText();
    if (!w.hasCurrent && w.linesFilled < WARNING_VISIBLE_LINES) {
        NextWarningText();
        // With showDataText off, type-0 texts are taken from the queue (and kept as last) but
        // never laid out.
        if (w.hasCurrent && !showDataText && w.currentType == 0) w.hasCurrent = 0;
    }
    // Scrolling starts at 17 filled rows and moves scrollY 3 units per tick. Below -550, one
    // 50-unit row spacing past -500, it returns to -500 and every row moves up one. Example: at 1
    // tick per frame that takes 17 frames.
    if (w.linesFilled >= WARNING_VISIBLE_LINES - 1) {
        w.scrollY = static_cast<std::int16_t>(w.scrollY - 3 * FrameTicks);
        if (w.scrollY < -550) {
            w.scrollY = -500;
            for (int i = 1; i < WARNING_LINES; ++i) {
                std::memcpy(w.lines[i - 1], w.lines[i], sizeof w.lines[i]);
                w.lineColours[i - 1] = w.lineColours[i];
            }
            w.lines[WARNING_LINES - 1][0] = '\0';
            if (w.linesFilled > 0) --w.linesFilled;
        }
    }
    for (int i = 0; i < WARNING_VISIBLE_LINES; ++i) {
        if (w.lines[i][0] == '\0') continue;
        SetTextColour(w.lineColours[i]);
        // Row i is printed 50 units below row i-1, starting at scrollY.
        printAt(-450, w.scrollY + 50 * i, w.lines[i]);
    }
}
