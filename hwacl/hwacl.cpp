/*
 * Switches drawing between the software and hardware table sets and holds the layer's shared
 * state. hwaclInit probes once, installs the hardware set when one is found, and always fills and
 * selects the software set. hwaclStart and hwaclStop then swap both current-table pointers
 * together, opening or closing the effects, lighting and texture manager around the swap. Being
 * "running" means only that the hardware FrameTable is current, so the guards here test that
 * pointer rather than a flag. Scene brackets and the thin wrappers forward through the current
 * tables, and option cells belong to other subsystems.
 */
#include "hwacl/hwacl.h"

#include "core/fatal.h"
#include "gui/winface.h"
#include "hwacl/effects_pending.h"
#include "hwacl/glide.h"
#include "hwacl/glidedraw.h"
#include "hwacl/texmgr.h"
#include "render/hweffects_pending.h"
#include "render/swdraw.h"
#include "sim/clouds.h"

DrawTable SoftwareDrawTable{};
FrameTable SoftwareFrameTable{};
DrawTable HardwareDrawTable{};
FrameTable HardwareFrameTable{};
DrawTable* CurrentDrawTable = nullptr;
FrameTable* CurrentFrameTable = nullptr;

std::uint8_t hwaclApi = HWACL_API_SOFTWARE;
std::uint8_t hwaclAvailability = HWACL_NOT_PROBED;
std::uint8_t HardwareShapesFlag = 0;
std::uint8_t SecondShapeFlag = 0;
std::int32_t hwaclCapabilityCopy = 0;
std::atomic<std::int32_t> hwaclStopRequested{0};
std::int32_t hwaclCloudFlashDone = 0;
std::uint32_t hwaclTintColour = 0xFFFFFFFFu;

namespace {

// Default hardware-enable routine, so the software FrameTable's slot 0 holds a callable routine
// even when no hardware is installed.
void emptyRoutine() {}

void hwaclFirstStartObject();

}  // namespace

DrawVoidFn hwaclHardwareEnable = emptyRoutine;
HardwareProbeFn hwaclProbe = glideProbe;
HardwareInstallFn hwaclInstallHardware = glideInstall;

namespace {

// Make hwaclInit run once, and make the exit-function registration and fog setup run on the first
// hwaclStart only; hwaclReset clears both.
std::int32_t initialised = 0;
std::int32_t effectsInitialised = 0;

// The capability query of the installed API and its cached answer.
std::int32_t (*capabilityQuery)() = nullptr;
std::int32_t capabilityAnswer = 0;
bool capabilityAsked = false;

// Start-object state: the one-off initialiser until the first pooled object.
void (*startObjectFn)() = hwaclFirstStartObject;
// The guard makes a second call of the one-off initialiser fatal; objectOpen keeps
// UpdatePoolingMode's answer so hwaclEndObject flushes only objects that opened pooling.
bool startObjectGuard = false;
int objectOpen = 0;

void (*startHook)() = nullptr;
void (*stopHook)() = nullptr;

// Pointers into other subsystems' integers, read at every query, so a change to the cell takes
// effect without re-registering.
const std::int32_t* flashCloudsCell = nullptr;
const std::int32_t* playerShadowCell = nullptr;
const std::int32_t* antialiasCell = nullptr;
const std::int32_t* fadeSwitchCell = nullptr;
std::uint8_t updateMfds = 0;

// What hwaclEnterBitmap saves and hwaclLeaveBitmap restores.
std::uint8_t savedShapesFlag = 0;
std::uint8_t savedSecondFlag = 0;
std::int32_t savedCapabilityCopy = 0;

std::int32_t cellValue(const std::int32_t* cell) { return cell ? *cell : 0; }

// The first pooled object sets up the polygon manager and then replaces this routine with
// StartPolyObject, so later objects skip the setup.
void hwaclFirstStartObject() {
    if (startObjectGuard) FatalError("ERROR : One off start object function has been recalled.");
    InitPolyManager();
    startObjectFn = StartPolyObject;
    startObjectGuard = true;
}

}  // namespace

// ---- renderer choice and switching ---------------------------------------------

void hwaclInit() {
    if (initialised) return;
    initialised = 1;
    // The installer must run before InstallSoftwareSet, which takes hwaclHardwareEnable as it is
    // at that moment; in the other order the software slot 0 would keep the empty routine.
    if (hwaclProbe()) {
        hwaclInstallHardware();
    } else {
        hwaclAvailability = HWACL_NO_HARDWARE;
    }
    InstallSoftwareSet(SoftwareDrawTable, SoftwareFrameTable, hwaclHardwareEnable);
    // Software is current after init even when hardware was found; only hwaclStart selects the
    // hardware set.
    CurrentDrawTable = &SoftwareDrawTable;
    CurrentFrameTable = &SoftwareFrameTable;
}

void hwaclStart() {
    if (hwaclRunning() || hwaclAvailability != HWACL_HARDWARE_INSTALLED) return;
    if (startHook) startHook();
    HardwareShapesFlag = 1;
    SecondShapeFlag = 0;
    // The capability is recorded only under Glide; for any other API the copy is 0, which also
    // skips fadeInit below.
    hwaclCapabilityCopy = hwaclApi == HWACL_API_GLIDE ? hwaclCapability() : 0;
    // CurrentFrameTable is still the software set here, so this calls its slot 0, the
    // hwaclHardwareEnable it was filled with.
    CurrentFrameTable->enableHardware();
    if (!effectsInitialised) {
        AddExitFunction(hwaclExitStop);
        fogInitialise(hwaclApi);
        effectsInitialised = 1;
    }
    LoadLighting();
    sunfInit(hwaclApi);
    if (hwaclCapabilityCopy) fadeInit(hwaclApi);
    cloudInit(hwaclApi);
    // A new 32x32 cloud surface is made on every start, not only the first.
    FogCloudSurface = cloudMakeSurface(32, 32);
    SelectRenderApi(hwaclApi);
    texmgrInit(hwaclApi);
    texmgrClearUsage();
    // The tables switch last, so hwaclRunning stays false until every effect and the texture
    // manager are ready.
    CurrentDrawTable = &HardwareDrawTable;
    CurrentFrameTable = &HardwareFrameTable;
}

void hwaclStop() {
    if (!hwaclRunning()) return;
    if (stopHook) stopHook();
    hwaclCapabilityCopy = 0;
    HardwareShapesFlag = 0;
    SecondShapeFlag = 0;
    sunfClose();
    fadeClose();
    cloudClose();
    // Called on the hardware table directly; the current pointers switch back only on the next
    // lines, which makes hwaclRunning false.
    HardwareFrameTable.disableHardware();
    CurrentDrawTable = &SoftwareDrawTable;
    CurrentFrameTable = &SoftwareFrameTable;
}

void hwaclExitStop() {
    if (hwaclRunning()) hwaclStop();
}

void hwaclMinimize() {
    if (!hwaclRunning()) return;
    // The API is checked only while running; when stopped this returns without any check.
    if (hwaclApi != HWACL_API_GLIDE) FatalError("ERROR : hwaclMinimize() - Invalid API.");
    hwaclStop();
}

void hwaclRequestStop() { hwaclStopRequested.store(1); }

// The two queries differ while a bitmap is drawn: hwaclEnterBitmap swaps only the DrawTable, so
// running stays true while hardware drawing is false.
bool hwaclRunning() { return CurrentFrameTable == &HardwareFrameTable; }
bool hwaclHardwareDrawing() { return CurrentDrawTable == &HardwareDrawTable; }
bool hwaclAvailable() { return (hwaclAvailability & HWACL_HARDWARE_INSTALLED) != 0; }
bool hwaclGlideRunning() { return hwaclRunning() && hwaclApi == HWACL_API_GLIDE; }

bool hwaclResolutionOk(int width, int height) {
    return (width == 640 && height == 400) || (width == 800 && height == 600);
}

// The saved copies hold one level, so each enter pairs with one hwaclLeaveBitmap before the next
// enter. Zeroing the flags sends the shape interpreter down its software paths.
void hwaclEnterBitmap(std::uint8_t* buffer) {
    CurrentDrawTable = &SoftwareDrawTable;
    if (updateMfds) texmgrMarkDirty(buffer);
    savedShapesFlag = HardwareShapesFlag;
    savedSecondFlag = SecondShapeFlag;
    savedCapabilityCopy = hwaclCapabilityCopy;
    HardwareShapesFlag = 0;
    SecondShapeFlag = 0;
    hwaclCapabilityCopy = 0;
}

void hwaclLeaveBitmap() {
    HardwareShapesFlag = savedShapesFlag;
    SecondShapeFlag = savedSecondFlag;
    hwaclCapabilityCopy = savedCapabilityCopy;
    // The hardware DrawTable is restored whatever was current before the enter.
    CurrentDrawTable = &HardwareDrawTable;
}

// ---- scene brackets and the start-object hook ---------------------------------

void hwaclBeginScene() {
    if (!hwaclRunning()) return;
    // Recomputed each scene: opaque green (0xFF00FF00) in night-vision mode, else opaque white.
    hwaclTintColour = IsNvgMode() ? 0xFF00FF00u : 0xFFFFFFFFu;
    // After a requested stop the software set is current, whose scene
    // begin is empty.
    if (hwaclStopRequested.load()) hwaclStop();
    // The time slot is updated first because the scene begin keeps its light source and ambient
    // light.
    UpdateTimeSlot();
    CurrentDrawTable->beginScene();
}

void hwaclEndScene() {
    if (!hwaclRunning()) return;
    hwaclUpdateCloudFlash();
    fadeUpdate();
    CurrentDrawTable->endScene();
    // Cleared after the scene ends so the next frame may flash again; texture slots then age once
    // per frame.
    hwaclCloudFlashDone = 0;
    texmgrAgeSlots();
}

void hwaclUpdateCloudFlash() {
    if (hwaclFlashClouds() && !hwaclCloudFlashDone) {
        DrawCloudFog();
        hwaclCloudFlashDone = 1;
    }
}

void hwaclStartObject() {
    // A zero pooling mode leaves the object unpooled, and hwaclEndObject then skips the flush.
    objectOpen = UpdatePoolingMode();
    if (objectOpen) startObjectFn();
}

void hwaclEndObject() {
    if (objectOpen) {
        FlushPolygonPool();
        objectOpen = 0;
    }
}

void hwaclReset() {
    SoftwareDrawTable = {};
    SoftwareFrameTable = {};
    HardwareDrawTable = {};
    HardwareFrameTable = {};
    CurrentDrawTable = nullptr;
    CurrentFrameTable = nullptr;
    hwaclApi = HWACL_API_SOFTWARE;
    hwaclAvailability = HWACL_NOT_PROBED;
    hwaclHardwareEnable = emptyRoutine;
    hwaclProbe = glideProbe;
    hwaclInstallHardware = glideInstall;
    HardwareShapesFlag = 0;
    SecondShapeFlag = 0;
    hwaclCapabilityCopy = 0;
    hwaclStopRequested.store(0);
    hwaclCloudFlashDone = 0;
    hwaclTintColour = 0xFFFFFFFFu;
    initialised = 0;
    effectsInitialised = 0;
    capabilityQuery = nullptr;
    capabilityAnswer = 0;
    capabilityAsked = false;
    startObjectFn = hwaclFirstStartObject;
    startObjectGuard = false;
    objectOpen = 0;
    startHook = nullptr;
    stopHook = nullptr;
    flashCloudsCell = playerShadowCell = antialiasCell = fadeSwitchCell = nullptr;
    updateMfds = 0;
}

// ---- thin wrappers --------------------------------------------------------------

void hwaclDrawBitGlyph(const GlyphRecord& glyph) { CurrentDrawTable->bitGlyph(glyph); }
void hwaclDrawBitGlyphClipped(const GlyphRecord& glyph) { CurrentDrawTable->bitGlyphClipped(glyph); }
void hwaclDrawByteGlyph(const GlyphRecord& glyph) { CurrentDrawTable->byteGlyph(glyph); }
void hwaclDrawByteGlyphClipped(const GlyphRecord& glyph) { CurrentDrawTable->byteGlyphClipped(glyph); }
void hwaclSaveScreen() { CurrentDrawTable->saveScreen(); }
void hwaclRestoreScreen() { CurrentDrawTable->restoreScreen(); }
void hwaclSetRedTint(int percent) { CurrentDrawTable->redTint(percent); }
void hwaclSetBlackTint(int percent) { CurrentDrawTable->blackTint(percent); }
void hwaclSetWhiteTint(int percent) { CurrentDrawTable->whiteTint(percent); }
void hwaclSetColourControls(float gamma) { CurrentDrawTable->colourControls(gamma); }
void hwaclScreenshot() { CurrentFrameTable->screenshot(); }

// ---- options, hooks and capability ----------------------------------------------

void hwaclSetFlashCloudsFlag(const std::int32_t* cell) { flashCloudsCell = cell; }
void hwaclSetPlayerShadowFlag(const std::int32_t* cell) { playerShadowCell = cell; }
void hwaclSetAntialiasFlag(const std::int32_t* cell) { antialiasCell = cell; }
void hwaclSetFadeSwitch(const std::int32_t* cell) { fadeSwitchCell = cell; }
std::int32_t hwaclFlashClouds() { return cellValue(flashCloudsCell); }
std::int32_t hwaclPlayerShadows() { return cellValue(playerShadowCell); }
std::int32_t hwaclAntialiasing() { return cellValue(antialiasCell); }
std::int32_t HwaclLargeTextureMemory = 0;
std::int32_t hwaclLargeTextureMemory() { return HwaclLargeTextureMemory; }
// The capability is asked first, so without a query or with a false answer the cell is never read.
std::int32_t hwaclFadeSwitch() { return hwaclCapability() ? cellValue(fadeSwitchCell) : 0; }
void hwaclSetUpdateMfdsFlag(std::uint8_t value) { updateMfds = value; }
void hwaclSetStartHook(void (*hook)()) { startHook = hook; }
void hwaclSetStopHook(void (*hook)()) { stopHook = hook; }

void hwaclSetCapabilityQuery(int api) {
    if (api != HWACL_API_GLIDE) FatalError("ERROR : Invalid API.");
    capabilityQuery = glideHasTwoTmus;
}

// Until a query is set this returns 0 without caching, so a query set later is still asked; once
// asked, even a 0 answer is kept.
std::int32_t hwaclCapability() {
    if (!capabilityAsked && capabilityQuery) {
        capabilityAnswer = capabilityQuery();
        capabilityAsked = true;
    }
    return capabilityAnswer;
}

void hwaclFreeLostFrame() {
    // Lost frames exist only under Glide; any other API is fatal before the call.
    if (hwaclApi != HWACL_API_GLIDE) FatalError("ERROR : hwaclFreeLostFrame() - unknown API.");
    glideFreeLostFrame();
}

void hwaclStoreLostFrame(std::uint8_t* buffer, int width, int height) {
    if (hwaclApi != HWACL_API_GLIDE) FatalError("ERROR : hwaclStoreLostFrame() - unknown API.");
    glideStoreLostFrame(buffer, width, height);
}

void hwaclRestoreLostFrame(std::uint8_t* buffer, std::uint8_t* data, int width, int height) {
    if (hwaclApi != HWACL_API_GLIDE) FatalError("ERROR : hwaclRestoreLostFrame() - unknown API.");
    glideRestoreLostFrame(buffer, data, width, height);
}
