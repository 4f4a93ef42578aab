// The hardware rendering layer's entry points: the renderer choice made once
// at start-up, the switches between the software and the hardware tables
// (tables.h), the queries on them, the scene brackets and start-object hook
// that the drawing code calls, the option cells other subsystems register,
// and the display-layer entry points that start-up, the window thread and the
// fatal path call.
#pragma once

#include <atomic>
#include <cstdint>

#include "hwacl/display.h"
#include "hwacl/tables.h"
#include "platform/window.h"

// ---- layer state ---------------------------------------------------------------

constexpr std::uint8_t HWACL_API_SOFTWARE = 0;
constexpr std::uint8_t HWACL_API_GLIDE = 1;
// Values of hwaclAvailability.
constexpr std::uint8_t HWACL_NOT_PROBED = 0;
constexpr std::uint8_t HWACL_NO_HARDWARE = 1;
constexpr std::uint8_t HWACL_HARDWARE_INSTALLED = 2;

// The API of the installed hardware set: 0 software (at load), 1 Glide; set
// only by the hardware installer.
extern std::uint8_t hwaclApi;
// 0 not probed, 1 probed and nothing found, 2 a hardware set is installed.
extern std::uint8_t hwaclAvailability;
// The routine the software FrameTable's slot 0 receives when the software set
// is filled: empty at load, the hardware's enable routine once installed.
extern DrawVoidFn hwaclHardwareEnable;
// The shape interpreter's branches on the back end: 1 / 0 while the hardware
// draws, both 0 in software and while a bitmap is drawn under hardware.
extern std::uint8_t HardwareShapesFlag;
extern std::uint8_t SecondShapeFlag;
// The capability answer recorded by hwaclStart (0 in software).
extern std::int32_t hwaclCapabilityCopy;
// Set by the window thread when the player confirms closing the game; the
// game thread's next hwaclBeginScene stops the hardware.
extern std::atomic<std::int32_t> hwaclStopRequested;
// Per-frame: the cloud flash ran this frame.
extern std::int32_t hwaclCloudFlashDone;
// ARGB tint of the hardware's translucent polygons (0xFFFFFFFF at load).
extern std::uint32_t hwaclTintColour;

// ---- renderer choice and switching --------------------------------------------

// Hardware probe and installer that hwaclInit runs; tests stand in their own
// through these. The probe answers 1 when a hardware back end is usable; the
// installer then fills the hardware tables, hwaclHardwareEnable, the
// capability query and hwaclApi.
using HardwareProbeFn = int (*)();
using HardwareInstallFn = void (*)();
extern HardwareProbeFn hwaclProbe;
extern HardwareInstallFn hwaclInstallHardware;

// Once: probes and installs the hardware set (availability 2) or records that
// there is none (1), fills the software set and makes it current.
void hwaclInit();
// Hardware current, its effects installed (see hwacl.cpp); nothing when
// already running or no hardware is installed. Window thread or game thread.
void hwaclStart();
// Software current again, the effects closed; nothing when not running.
void hwaclStop();
// Exit function of the first hwaclStart: hwaclStop when running.
void hwaclExitStop();
// hwaclStop under Glide; nothing when not running; another API is fatal.
void hwaclMinimize();
// Sets the stop-requested flag (window thread, after the player confirmed quitting).
void hwaclRequestStop();

bool hwaclRunning();          // the current FrameTable is the hardware set
bool hwaclHardwareDrawing();  // the current DrawTable is the hardware set
bool hwaclAvailable();        // a hardware set is installed
bool hwaclGlideRunning();     // running with the Glide API
bool hwaclResolutionOk(int width, int height);  // 640x400 and 800x600 only

// Hardware FrameTable slots 3 and 4: drawing into a memory bitmap under
// hardware uses the software DrawTable and turns the shape flags off.
void hwaclEnterBitmap(std::uint8_t* buffer);
void hwaclLeaveBitmap();

// ---- scene brackets and the start-object hook ---------------------------------

void hwaclBeginScene();
void hwaclEndScene();
// Runs the cloud-layer passage effect at most once a frame, when the
// flash-clouds option is on.
void hwaclUpdateCloudFlash();
// Around every object's drawing.
void hwaclStartObject();
void hwaclEndObject();
// Returns the layer to its state at load (tests).
void hwaclReset();

// ---- thin wrappers over the current tables -----------------------------------------

void hwaclDrawBitGlyph(const GlyphRecord& glyph);
void hwaclDrawBitGlyphClipped(const GlyphRecord& glyph);
void hwaclDrawByteGlyph(const GlyphRecord& glyph);
void hwaclDrawByteGlyphClipped(const GlyphRecord& glyph);
void hwaclSaveScreen();
void hwaclRestoreScreen();
void hwaclSetRedTint(int percent);
void hwaclSetBlackTint(int percent);
void hwaclSetWhiteTint(int percent);
void hwaclSetColourControls(float gamma);
void hwaclScreenshot();

// ---- options, hooks and capability ----------------------------------------------

// Cells owned by other subsystems, registered by the start hook; a null cell
// reads 0.
void hwaclSetFlashCloudsFlag(const std::int32_t* cell);
void hwaclSetPlayerShadowFlag(const std::int32_t* cell);
void hwaclSetAntialiasFlag(const std::int32_t* cell);
void hwaclSetFadeSwitch(const std::int32_t* cell);
std::int32_t hwaclFlashClouds();
std::int32_t hwaclPlayerShadows();
std::int32_t hwaclAntialiasing();
// The back end's large-texture-memory flag: set by the 3D-card texture layout
// (at a hardware start) when the card's texture memory is above 4,000,000
// bytes; 0 before any layout.
extern std::int32_t HwaclLargeTextureMemory;
std::int32_t hwaclLargeTextureMemory();
// 0 unless the capability query answers true, else the fade-switch cell.
std::int32_t hwaclFadeSwitch();
void hwaclSetUpdateMfdsFlag(std::uint8_t value);
// Called first by hwaclStart / hwaclStop; null for none.
void hwaclSetStartHook(void (*hook)());
void hwaclSetStopHook(void (*hook)());
// Selects the capability query of the API (1: Glide's two-texture-unit
// answer); any other API is fatal "ERROR : Invalid API.".
void hwaclSetCapabilityQuery(int api);
// The query's answer, asked once and cached; 0 without a query.
std::int32_t hwaclCapability();

// Lost frames of the display layer, per API (only Glide has them).
void hwaclFreeLostFrame();
void hwaclStoreLostFrame(std::uint8_t* buffer, int width, int height);
void hwaclRestoreLostFrame(std::uint8_t* buffer, std::uint8_t* data, int width, int height);

// ---- display layer ------------------------------------------------------------------
// The display, the 3D window, screen modes and the frame hand-over: display.h.
