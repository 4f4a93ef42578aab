/*
 * Draws the full-screen target camera once a frame. StartTargetCameraFrame handles the comeback
 * after frames where the display was not drawn and advances the blink. SteerTargetCamera applies
 * the steering keys and keeps the look downward. DisplayFullTarget then renders terrain and
 * weapons from the camera eye, and LocateLookedAtPoint finds where the line of sight meets height
 * 0, where the marker sprite and letters go. TargetCamera carries the pitch, heading and blink
 * between frames; LoadTargetMarkerSprites fills the marker pointer beforehand.
 */
#include "avionics/fulltarget.h"

#include "avionics/views.h"
#include "cockpit/smallfont.h"
#include "core/datapath.h"
#include "core/dosfile.h"
#include "input/controls.h"
#include "input/keyboard.h"
#include "render/drawlist.h"
#include "render/shapeint.h"
#include "render/textwin.h"
#include "render/viewmatrix.h"
#include "sim/gamestate.h"
#include "sim/weapons.h"
#include "sim/world.h"
#include "sim/wpalien.h"

TargetCameraState TargetCamera;
const std::uint8_t* TargetMarkerSprites = nullptr;

namespace {
// Each steering key held moves pitch or heading by this much per frame; opposite keys held
// together cancel out.
constexpr Angle TARGET_STEP = 256;
// The marker file's bytes: a few frames of a small cross-hair fit many times over.
std::uint8_t markerStore[TARGET_MARKER_BYTES_MAX];
// Pitch is compared as signed 16 bits, so a pitch pushed past level wraps negative and counts as
// below this.
constexpr std::int16_t LOWEST_PITCH = 80;
bool keyDown(int code) { return GameKeyState[code].load() != 0; }
}  // namespace

// The pointer is cleared first, so every early return below leaves no marker rather than a stale
// one.
void LoadTargetMarkerSprites() {
    TargetMarkerSprites = nullptr;
    char path[DataPathMax];
    if (!MakeBasePath(path, TARGET_MARKER_FILE)) return;
    const std::uint32_t size = dosFileSize(path);
    // The whole-set check gets the file's real size, not the buffer size, so trailing buffer bytes
    // are never judged.
    if (size == 0 || size > sizeof markerStore || !dosLoadFile(path, markerStore, sizeof markerStore)) return;
    if (IsSpriteSetWhole(markerStore, size)) TargetMarkerSprites = markerStore;
}

// Must run before SteerTargetCamera, because steering saves and limits the pitch this sets.
void StartTargetCameraFrame() {
    // The controls pass counts up while the display is not drawn.
    if (ControlsPassCount > 1) {
        // Coming back to the display restarts the look at pitch 1280 and, when the player's plane
        // exists, its heading.
        TargetCamera.pitch = 1280;
        if (const Plane* plane = GetPlane(PlayerPlaneId)) TargetCamera.heading = plane->heading;
    }
    // Zeroed here so that the count only exceeds 1 after two or more control passes without this
    // display drawing.
    ControlsPassCount = 0;
    // Blink runs 0 → 2 → 1, then 1 → 0, so it alternates 1 and 0; the "T" shows on the 0 frames.
    if (TargetCamera.blink == 0) TargetCamera.blink = 2;
    --TargetCamera.blink;
}

void SteerTargetCamera() {
    // Saved before any key, so an undone step returns to this frame's starting pitch and not to a
    // partial one.
    TargetCamera.savedPitch = TargetCamera.pitch;
    if (keyDown(TARGET_KEY_PITCH_DOWN)) TargetCamera.pitch = static_cast<Angle>(TargetCamera.pitch + TARGET_STEP);
    if (keyDown(TARGET_KEY_PITCH_UP)) TargetCamera.pitch = static_cast<Angle>(TargetCamera.pitch - TARGET_STEP);
    if (keyDown(TARGET_KEY_LEFT)) TargetCamera.heading = static_cast<Angle>(TargetCamera.heading - TARGET_STEP);
    if (keyDown(TARGET_KEY_RIGHT)) TargetCamera.heading = static_cast<Angle>(TargetCamera.heading + TARGET_STEP);
    // Never up: a pitch below 80 (or wrapped past level) goes back.
    if (static_cast<std::int16_t>(TargetCamera.pitch) < LOWEST_PITCH) TargetCamera.pitch = TargetCamera.savedPitch;
}

// r is the horizontal reach, height · cos/sin. For example, with eyeY = -100 and pitch 8192, sine
// equals cosine, so r = 100.
void LocateLookedAtPoint(std::int32_t eyeX, std::int32_t eyeY, std::int32_t eyeZ) {
    const std::int64_t s = sineOf(TargetCamera.pitch);
    const std::int64_t c = cosineOf(TargetCamera.pitch);
    // A near-level look reaches far past 16 bits: range and turn in 64 bits.
    const std::int64_t height = -std::int64_t{eyeY};
    std::int64_t r = 0;
    // A level pitch (sine 0) leaves r at 0, so the point falls straight under the eye instead of
    // dividing by zero.
    if (s != 0 && c * height != 0) r = c * height / s;
    // (0, r) turned by -heading: dx = r sin(heading), dz = r cos(heading).
    const Angle turn = static_cast<Angle>(-TargetCamera.heading);
    const std::int64_t dx = -(r * sineOf(turn)) / 32768;
    const std::int64_t dz = (r * cosineOf(turn)) / 32768;
    // A very shallow look gives huge offsets; they saturate at the 32-bit limits rather than
    // wrapping to the far side.
    auto clamp32 = [](std::int64_t v) {
        return static_cast<std::int32_t>(v > INT32_MAX ? INT32_MAX : (v < INT32_MIN ? INT32_MIN : v));
    };
    TargetCamera.groundX = clamp32(std::int64_t{eyeX} + dx);
    TargetCamera.groundZ = clamp32(std::int64_t{eyeZ} + dz);
}

void DisplayFullTarget() {
    StartTargetCameraFrame();
    SteerTargetCamera();
    // Eye coordinates drop 8 bits into the units used for terrain, the ground point and
    // projection.
    const std::int32_t eyeX = CameraEye.x >> 8, eyeY = CameraEye.y >> 8, eyeZ = CameraEye.z >> 8;
    ClearDrawList();
    // Shifting as unsigned lets negative coordinates move up 16 bits without signed-shift trouble.
    SetEyePosition(static_cast<std::int32_t>(static_cast<std::uint32_t>(eyeX) << 16),
                   static_cast<std::int32_t>(static_cast<std::uint32_t>(eyeY) << 16),
                   static_cast<std::int32_t>(static_cast<std::uint32_t>(eyeZ) << 16));
    SetViewAngles(static_cast<Angle>(-TargetCamera.pitch), static_cast<Angle>(-TargetCamera.heading), 0);
    DrawTerrainAround(CurrentWorldId, eyeX, eyeZ, 0);
    DrawWeapons();
    FlushDrawList();
    // Located after steering and drawing, so the marker follows this frame's pitch and heading.
    LocateLookedAtPoint(eyeX, eyeY, eyeZ);
    std::int16_t screen[2];
    ProjectPointInt(screen, TargetCamera.groundX, 0, TargetCamera.groundZ);
    if (TargetMarkerSprites != nullptr) BlitSprite(TargetMarkerSprites, 0, screen[0], screen[1]);
    // "T" blinks to the left of the marker on alternate frames; "L" on the right is drawn every
    // frame.
    if (TargetCamera.blink == 0) DrawSmallText(16, screen[0] - 21, screen[1] - 10, "T");
    DrawSmallText(16, screen[0] + 17, screen[1] - 10, "L");
}
