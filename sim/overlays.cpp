#include "sim/overlays.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

#include "acmi/acmi.h"
#include "cockpit/calibrate.h"
#include "cockpit/mfdview.h"
#include "cockpit/smallfont.h"
#include "cockpit/zoom.h"
#include "core/capflags.h"
#include "core/fixmath.h"
#include "core/gametime.h"
#include "flight/fmdebug.h"
#include "flight/planetype.h"
#include "gui/bitmaps.h"
#include "hwacl/hwacl.h"
#include "input/calibrate.h"
#include "input/keycmd.h"
#include "missions/gameopts.h"
#include "net/netinfo_pending.h"
#include "planner/awacs.h"
#include "planner/awacstally.h"
#include "render/debugpage_pending.h"
#include "render/logbase.h"
#include "render/palette.h"
#include "render/picture.h"
#include "render/textwin.h"
#include "render/videonoise_pending.h"
#include "render/viewclip.h"
#include "render/viewmatrix.h"
#include "sim/flak.h"
#include "sim/mainloop.h"
#include "sim/sides.h"
#include "sim/weapons.h"
#include "sound/debugpage_pending.h"

#include "avionics/avionics.h"
#include "avionics/director.h"
#include "avionics/letterbox.h"
#include "avionics/viewobjects.h"
#include "avionics/views.h"
#include "cockpit/gamemsg.h"
#include "cockpit/insts.h"
#include "hwacl/tables.h"
#include "input/forcefeed.h"
#include "render/drawlist.h"
#include "render/gameprint.h"
#include "input/keycmds.h"
#include "sim/debugpages.h"
#include "sim/gamemain.h"
#include "sim/gamestate.h"
#include "sim/world.h"
#include "sim/wpalien.h"

std::uint8_t GameRezHiRes = 0;
std::uint8_t GameRezMode = 0;
std::uint8_t ViewportRez = 0;

int ScreenModeForRez(int rez) {
    switch (rez) {
    case 1: return 2;
    case 2: return 6;
    case 3: return 7;
    default: return 1;
    }
}

void SetGameRez() {
    const int mode = ScreenModeForRez(GameRez);
    GameRezHiRes = mode == 1 ? 0 : 1;
    GameRezMode = mode == 1 ? 0 : GameRez;
    if (FlightWindow.setScreenMode) FlightWindow.setScreenMode(mode);
    SetLetterboxRows();
}

void ApplyRezViewport(int force) {
    if (!force && GameRez == ViewportRez) return;
    ViewportRez = GameRez;
    ResetProjectionScale();
    // The cockpit panel takes the lower part of the screen: the view's scales halve.
    const bool panel = CurrentCameraRecord().Cockpit != 0;
    switch (GameRez) {
    case 0:
        if (panel) ShiftProjectionScale(-1, -1);
        break;
    case 1:
        if (!panel) ShiftProjectionScale(1, 1);
        break;
    case 2:
        SetProjectionScale(640, 768);
        if (panel) ShiftProjectionScale(-1, -1);
        break;
    case 3:
        ShiftProjectionScale(panel ? 1 : 2, panel ? 1 : 2);
        break;
    default:
        break;
    }
}

void UpdateForceFeedbackEffects() {
    const Plane* plane = GetPlane(PlayerPlaneId);
    if (!plane || !IsForceFeedbackAvailable()) return;
    // The stick stiffens with speed: 50 m/s and slower is slack, 850 m/s full.
    const double level = std::clamp(static_cast<double>(plane->speed) - 50.0, 0.0, 800.0) * 0.125;
    SetFFStiffness(level);
    SetFFCannon((plane->flags & PLANE_FLAG_CANNON_UNSENT) ? 1 : 0);
}

void DebugPrint(int column, int row, const char* format, ...) {
    char line[DEBUG_PRINT_SIZE];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(line, sizeof line, format, arguments);
    va_end(arguments);
    if (!CurrentDrawTable || !CurrentDrawTable->printText9) return;
    CurrentDrawTable->printText9(0, column * 8 + 1, row * 9 + 1, line);
    CurrentDrawTable->printText9(1, column * 8, row * 9, line);
}

std::uint8_t IsInsideWorld(std::int32_t x, std::int32_t z) {
    // Arithmetic shifts: a point west or south of the world has a negative tile.
    const std::int32_t tileX = x >> 19;
    const std::int32_t tileZ = z >> 19;
    return tileX >= 0 && tileZ >= 0 && tileX < CurrentWorldWidth && tileZ < CurrentWorldHeight ? 1 : 0;
}

BitmapRegion* AwacsViewBitmap = nullptr;
BitmapRegion* RecorderViewBitmap = nullptr;
std::uint8_t AwacsVideoInterference = 0;

bool EnterBitmapRegion(BitmapRegion* region, SavedDrawWindows& saved) {
    if (!region || !region->pixels || region->width <= 0 || region->height <= 0) return false;
    if (!CurrentFrameTable || !CurrentFrameTable->enterBitmap || region->height > LOGBASE_MAX_ROWS) return false;
    saved.clip = ClipWindow;
    saved.text = TextWindow;
    PushLogbase();
    SetLogbase(region->pixels, region->width, region->height);
    SetClipWindow(0, region->width - 1, 0, region->height - 1);
    SetTextWindow(0, region->width - 1, 0, region->height - 1);
    return true;
}

void LeaveBitmapRegion(BitmapRegion* region, const SavedDrawWindows& saved) {
    ShowBitmapRegion(region);
    PopLogbase();
    SetClipWindow(saved.clip.left, saved.clip.right, saved.clip.top, saved.clip.bottom);
    SetTextWindow(saved.text.left, saved.text.right, saved.text.top, saved.text.bottom);
}

namespace {

// The whole current target as the text window (and, for the pages, the clip window).
void textWindowToScreen() {
    SetTextWindow(0, Logbase.width - 1, 0, Logbase.height - 1);
}
void windowsToScreen() {
    textWindowToScreen();
    SetClipWindow(0, Logbase.width - 1, 0, Logbase.height - 1);
}

// The recorder viewer draws its texts into its own bitmap while it runs in
// flight (mode 1).
bool inRecorderViewer() { return PlayState == PLAY_STATE_ACMI && GetACMIMode() == 1; }

// The game date and time at the top right of the AWACS view.
void printGameTime() {
    char text[48];
    formatGameTimeText(text, sizeof text, &GameDate, &GameClock);
    GamePrintfAt(192, 254, 1, 0, "%s", text);
}

}  // namespace

void DrawOverlays() {
    textWindowToScreen();
    if (ViewSuspended || AwacsMapShown) return;
    // From zoom phase 4 on the cockpit zoom shows one instrument over a
    // saved screen: nothing is drawn over the scene.
    // PENDING: the cockpit's always-draw flag, which lets the overlays through
    // while zoomed, comes with the cockpit zoom; it counts as clear.
    if (DoCockpitZoom(255, 2) < 4) {
        UpdateFlakShake();
        ApplyTerrainWindow();
        SavedDrawWindows saved{};
        if (PlayState == PLAY_STATE_AWACS) {
            const bool inBitmap = EnterBitmapRegion(AwacsViewBitmap, saved);
            if (AwacsVideoInterference) {
                ApplyVideoInterference(3, 2);
                ApplyVideoStreaks(50, 500, 9);
            } else {
                FlushDrawList();
            }
            printGameTime();
            DrawAwacsOverlayTexts();
            if (inBitmap) LeaveBitmapRegion(AwacsViewBitmap, saved);
        } else if (PlayState == PLAY_STATE_ACMI) {
            const bool inBitmap = EnterBitmapRegion(RecorderViewBitmap, saved);
            FlushDrawList();
            if (inBitmap) LeaveBitmapRegion(RecorderViewBitmap, saved);
            DrawAwacsOverlayTexts();
        } else {
            // Without MMX the cloud fog would cost too much.
            if (!HasMmx()) FogOff = 1;
            FlushDrawList();
            DrawAwacsOverlayTexts();
        }
        SlowTickFlag = 0;
    }
    if (DoCockpitZoom(255, 2) == 3) hwaclSaveScreen();
}

void DrawStatusTexts() {
    SavedDrawWindows saved{};
    const bool inBitmap = inRecorderViewer() && EnterBitmapRegion(RecorderViewBitmap, saved);
    DrawCockpitTexts();
    if (!ViewSuspended && !AwacsMapShown) {
        if (Director.Active) DrawDemoOverlay();
        else ShowPadlockType();
    }
    if (inBitmap) LeaveBitmapRegion(RecorderViewBitmap, saved);
    if (Paused) GamePrintf(12, 2, 100, 1, "PAUSED");
    ShowScreenMessage();
    UpdateTextEntry();
}

void DrawCockpitReadouts() {
    if (!GetPlane(PlayerPlaneId)) return;
    // The readouts the routine shows (and the sweeps, shoot list, EMCON and
    // lamps behind them) are brought up to date first, in every view.
    UpdateCockpitAvionics();
    if (Director.Active) {
        DrawSpeedAltText();
        return;
    }
    const CameraRecord& camera = CurrentCameraRecord();
    if (!camera.Insts) return;
    SavedDrawWindows saved{};
    const bool inBitmap = inRecorderViewer() && EnterBitmapRegion(RecorderViewBitmap, saved);
    camera.Insts();
    if (inBitmap) LeaveBitmapRegion(RecorderViewBitmap, saved);
}

void ShowLoadingPicture() {
    if (!ShowPicture("loading.pcx")) return;
    SetPalette(PicturePalette);
    if (CurrentDrawTable && CurrentDrawTable->showFrameDouble) CurrentDrawTable->showFrameDouble();
}

int ComputeAwacsScore() {
    // Enemy losses score, allied losses cost: planes 15, ground units 10, buildings 5.
    auto balance = [](const std::uint8_t* allied, const std::uint8_t* enemy, int count) {
        int sum = 0;
        for (int i = 0; i < count; ++i) sum += enemy[i] - allied[i];
        return sum;
    };
    const int score =
        15 * balance(AwacsPlaneLosses[AWACS_TALLY_ALLIED], AwacsPlaneLosses[AWACS_TALLY_ENEMY], AWACS_PLANE_TYPES) +
        10 * balance(AwacsGBasedLosses[AWACS_TALLY_ALLIED], AwacsGBasedLosses[AWACS_TALLY_ENEMY], AWACS_GBASED_TYPES) +
        5 * balance(AwacsBuildingLosses[AWACS_TALLY_ALLIED], AwacsBuildingLosses[AWACS_TALLY_ENEMY],
                    AWACS_BUILDING_KINDS);
    return score < 0 ? 0 : score;
}

int TextWidthSmallFont(const char* text) {
    if (!text) return 0;
    int width = 0;
    for (const char* p = text; *p; ++p) {
        const unsigned char c = static_cast<unsigned char>(*p);
        if (c == ' ') {
            width += 3;
            continue;
        }
        const int glyph = SmallFontGlyph(c);
        if (glyph >= 0) width += SmallFontWidths[glyph] + 1;
    }
    return width;
}

namespace {

// Text rows of the debug pages that fit the current target (9 pixels a row).
int debugRows() { return Logbase.height / 9; }

// Page 1: the calibration overlay. The zoomed MFD's zoom record (as the last
// calibration draw copied it), the frame rate and whether the stick's
// readings go through a stored calibration; then the "calibrate" MFD over
// the view with its hot areas and backdrop. Afterwards the zoomed MFD's next
// draw shows its backdrop only with BACKDROP ON/OFF and leaves its own hot
// areas alone.
void DrawCalibrationOverlay() {
    const CalibrationStateRecord& c = CalibrationState;
    DebugPrint(0, 3, "X %d Y %d Z %d ANG %d", c.X, c.Y, c.Z, c.angle);
    const short ticks = static_cast<short>(FrameTicks < 1 ? 1 : FrameTicks);
    DebugPrint(0, 5, "RATE %hd FPS %hd", ticks, static_cast<short>(50 / ticks));
    DebugPrint(0, 7, "calibrate %s", JoystickCalibrated() ? "ON" : "OFF");
    mfdEnableHotAreas(1);
    mfdEnableBackdrop(1);
    mfdDraw(ZoomedScreenIndex, "calibrate", nullptr);
    mfdEnableBackdrop(c.backdropOn);
    mfdEnableHotAreas(0);
}

// Page 11: the palette, 16 squares of 10 x 10 pixels to a row.
void drawPalettePage() {
    if (!CurrentDrawTable || !CurrentDrawTable->fillRect) return;
    for (int colour = 0; colour < 256; ++colour) {
        const int x = (colour % 16) * 10;
        const int y = (colour / 16) * 10;
        CurrentDrawTable->fillRect(colour, x, y, x + 9, y + 9);
    }
}

// Page 12: the weapons in flight, newest first. The header gives their
// count, the milliseconds since the page last drew and "*" when the list
// runs past the screen's last row ("." when it all shows).
std::uint32_t weaponPageStamp = 0;
void drawWeaponPage() {
    const std::uint32_t now = MsClock ? MsClock() : 0;
    const int count = CountLiveWeapons();
    const int rows = debugRows();
    const int firstRow = 2;
    DebugPrint(0, 1, "%d %d %c", count, static_cast<int>(now - weaponPageStamp),
               firstRow + count > rows ? '*' : '.');
    weaponPageStamp = now;
    int row = firstRow;
    for (const Weapon* weapon = FirstLiveWeapon(); weapon && row < rows; weapon = NextLiveWeapon(weapon), ++row)
        DebugPrint(0, row, "%3d %3d %3d %3d %3d %s", weapon->permanentId, weapon->type, weapon->phaseIndex,
                   weapon->launcher, weapon->target, GetWeaponTypeName(weapon->type));
}

// Page 13: the planes in use: id, type, flight, AI mode, allegiance and the
// type's name, one a row down to the screen's last row.
void drawPlanePage() {
    const int rows = debugRows();
    int row = 1;
    for (ObjectId id = 0; id <= highestPlaneId && id < MAX_PLANES && row < rows; ++id) {
        const Plane* plane = GetPlane(id);
        if (!plane) continue;
        DebugPrint(0, row++, "%3d %3d %3d %3d %3d %s", plane->id, plane->type, plane->flight, plane->aiMode,
                   plane->allegiance, plane->typeRow && plane->typeRow->name ? plane->typeRow->name : "");
    }
}

// Page 14: the player's control mode, then the sound layer's page.
void drawSoundPage() {
    DebugPrint(0, 1, "%d", PlayerState.controlMode);
    DrawSoundDebugPage();
}

// Page 15: the music options, the player's allegiance and the enemies of
// it as a bit mask, what homes on the player, the player's target and the
// radar's track.
void drawMusicWeaponPage() {
    DebugPrint(0, 1, "MUSIC");
    DebugPrint(0, 2, "%hd : %hd %s", static_cast<short>(MusicEnabled), static_cast<short>(GameOptions[6]),
               MusicEnabled && GameOptions[6] > 100 ? "ON" : "OFF");
    const Plane* player = GetPlane(PlayerPlaneId);
    DebugPrint(0, 4, "PLANE ALLEG %s",
               player && player->allegiance < NUM_ALLEGIANCES ? AllegianceNames[player->allegiance] : "NONE");
    unsigned mask = 0;
    for (int allegiance = 0; allegiance < NUM_ALLEGIANCES; ++allegiance)
        if (IsPlayerEnemy(static_cast<std::uint8_t>(allegiance))) mask |= 1u << allegiance;
    DebugPrint(0, 5, "ALLEG MASK %X", mask);
    DebugPrint(0, 6, "PLAYER MISSILE LOCK %d",
               player && player->incomingMissile ? player->incomingMissile->permanentId : -1);
    DebugPrint(0, 7, "WEAP LOCK %d", PlayerState.target);
    DebugPrint(0, 8, "WEAP TRACK %d", player ? player->radarTarget : -1);
}

// The 3D engine's view for the page's scene markers: the camera's eye and
// angles as the scene was drawn with.
void setDebugDrawOrigin() {
    const CameraRecord& camera = CurrentCameraRecord();
    SetViewAngles(static_cast<Angle>(-camera.Angles[0]), static_cast<Angle>(-camera.Angles[1]),
                  static_cast<Angle>(-camera.Angles[2]));
    SetEyePositionWorld(camera.Eye.x, camera.Eye.y, camera.Eye.z);
}

}  // namespace

void ResetDebugPage() { DebugPage = 0; }

namespace {

void drawNumberedDebugPage() {
    // Pages 0 and 7 show nothing, as does a number past 17.
    if (DebugPage == 0 || DebugPage == 7 || DebugPage > 17) return;
    setDebugDrawOrigin();
    windowsToScreen();
    if (IsWorldStorePage(DebugPage)) {
        DrawWorldStorePage(DebugPage);
        return;
    }
    switch (DebugPage) {
    case 1: DrawCalibrationOverlay(); break;
    case 4: DrawRendererDebugPage(); break;
    case 9: DrawNetworkInfo(); break;
    case 11: drawPalettePage(); break;
    case 12: drawWeaponPage(); break;
    case 13: drawPlanePage(); break;
    case 14: drawSoundPage(); break;
    case 15: drawMusicWeaponPage(); break;
    default: break;
    }
}

}  // namespace

void DrawDebugPage() {
    // The calibration keys hold only up to the next frame's overlay step.
    RestoreCalibrationKeys();
    drawNumberedDebugPage();
    // The flight model's page goes over whatever page is shown.
    if (FlightDebugDisplayOn()) DrawFlightDebugInfo();
}
