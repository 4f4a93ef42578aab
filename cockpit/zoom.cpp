/*
 * Drives the cockpit zoom. ZoomTargetValues holds the last loaded ZOOMSPEC, and DoCockpitZoom
 * blends CockpitZoom's eye and pitch between startEye and that spec as step runs from 0 to 30.
 * Each glide call moves step by the frame's ticks, so a glide lasts 30 game ticks; with the
 * quick-MFD option it jumps straight to its end. Every placement also copies the pitch into the
 * current camera record. ToggleInstrumentZoom chooses the instrument bit and the view.
 */
#include "cockpit/zoom.h"

#include <algorithm>

#include "acmi/acmi.h"
#include "avionics/views.h"
#include "cockpit/mfdview.h"
#include "core/gametime.h"
#include "missions/gameopts.h"
#include "sim/gamestate.h"
#include "sim/overlays.h"
#include "sim/predict.h"

std::int32_t ZoomTargetValues[ZOOMSPEC_VALUES] = {};
MFD* calibrationTarget = nullptr;
int ZoomedScreenIndex = 0;
std::uint8_t InstrumentSelection = 0;
// Starts fully out: step 0, target 0xFF, outward 1, phase 0, and the eye and start at zero.
CockpitZoomState CockpitZoom = {0, 0xFF, 1, 0, {0, 0, 0}, 0, {0, 0, 0}, 0};

const ZoomInstrument ZoomInstruments[ZOOM_INSTRUMENTS] = {
    {1, "left", 1}, {2, "centre", 2}, {4, "right", 3}, {8, "sleft", 4},
    {16, "TCentre", 5}, {32, "sright", 6}, {64, "Bottom", 7},
};

namespace {

constexpr std::int16_t GLIDE = 30;
constexpr std::uint8_t FULL_OUT = 0xFF;

// a x (30 - n) / 30 + b x n / 30, each product divided with truncation toward zero.
std::int32_t blend(std::int32_t a, std::int32_t b, std::int32_t n) {
    // Example: a=0, b=300, n=10 gives 0 + 3000/30 = 100. The 64-bit products cannot overflow
    // before the clamp.
    const std::int64_t v = std::int64_t{a} * (GLIDE - n) / GLIDE + std::int64_t{b} * n / GLIDE;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
}

void place(const std::int32_t from[3], std::int16_t fromPitch, const std::int32_t to[3], std::int16_t toPitch,
           std::int32_t n) {
    CockpitZoomState& z = CockpitZoom;
    for (int i = 0; i < 3; ++i) z.eye[i] = blend(from[i], to[i], n);
    z.lookPitch = static_cast<std::int16_t>(blend(fromPitch, toPitch, n));
    CurrentCameraRecord().LookPitch = static_cast<Angle>(z.lookPitch);
}

void captureStart() {
    CockpitZoomState& z = CockpitZoom;
    // Snapshots the eye where it is, possibly mid-glide, so a new glide begins there without a
    // jump.
    for (int i = 0; i < 3; ++i) z.startEye[i] = z.eye[i];
    z.startPitch = z.lookPitch;
}

bool quick() { return GameOptions[OPTION_QUICK_MFD] != 0; }

}  // namespace

const ZoomInstrument* FindZoomInstrument(std::uint8_t bit) {
    for (const ZoomInstrument& z : ZoomInstruments)
        if (z.bit == bit) return &z;
    return nullptr;
}

std::uint8_t DoCockpitZoom(std::uint8_t index, int operation) {
    CockpitZoomState& z = CockpitZoom;
    const std::int32_t target[3] = {ZoomTargetValues[0], ZoomTargetValues[1], ZoomTargetValues[2]};
    const std::int16_t targetPitch = static_cast<std::int16_t>(ZoomTargetValues[3]);
    const std::int16_t ticks = FrameTicks;
    std::uint8_t r = 0;
    switch (operation) {
    case 5:
        // A new target, or a return after gliding out, starts a fresh glide from the current eye
        // at step 0 and returns 1.
        if ((index != z.target || z.outward == 1) && !quick()) {
            captureStart();
            z.step = 0;
            z.phase = 1;
            r = 1;
        } else if (index == z.target && z.outward == 0 && z.step >= GLIDE) {
            if (z.phase < 4) r = 1;
            z.phase = static_cast<std::uint8_t>(std::min(4, z.phase + 1));
        } else {
            // On the quick path a new target still resets step, but the quick override just below
            // then sets it to 30.
            if (index != z.target || z.outward == 1) z.step = 0;
            z.step = static_cast<std::int16_t>(std::min<std::int32_t>(GLIDE, z.step + ticks));
            z.phase = 1;
            if (quick()) {
                z.step = GLIDE;
                z.phase = 3;
            }
            place(z.startEye, z.startPitch, target, targetPitch, z.step);
            r = 1;
        }
        z.outward = 0;
        z.target = index;
        break;
    case 1:
        // The first call out captures the current eye and sets step to 30. Decreasing step then
        // moves the eye from there toward the ZoomTargetValues loaded at that time.
        if (z.outward == 0 && !quick()) {
            captureStart();
            z.step = GLIDE;
            z.phase = 3;
            r = 1;
        } else if (z.step == 0) {
            if (z.phase > 0) {
                r = 1;
                --z.phase;
            }
        } else {
            z.step = static_cast<std::int16_t>(std::max<std::int32_t>(0, z.step - ticks));
            z.phase = 3;
            if (quick()) {
                z.step = 0;
                z.phase = 1;
            }
            place(target, targetPitch, z.startEye, z.startPitch, z.step);
            r = 1;
        }
        z.outward = 1;
        z.target = index;
        break;
    case 2: r = z.phase; break;
    case 3: z.phase = 0; break;
    case 4:
        // Reset is skipped when step is already 0.
        if (z.step == 0) break;
        [[fallthrough]];
    case 6: {
        z.phase = 0;
        z.step = 0;
        // When no "fullout" spec exists for the current mode, the eye falls back to zero.
        if (!mfdSelectZoomSpec(GameRezMode, "fullout", nullptr)) ZoomTargetValues[0] = ZoomTargetValues[1] = ZoomTargetValues[2] = 0;
        for (int i = 0; i < 3; ++i) {
            z.eye[i] = ZoomTargetValues[i];
            z.startEye[i] = 0;
        }
        z.lookPitch = z.startPitch = 0;
        CameraRecord& camera = CurrentCameraRecord();
        camera.LookPitch = 0;
        camera.LookHeading = 0;
        z.outward = 1;
        z.target = FULL_OUT;
        break;
    }
    default: break;
    }
    return r;
}

void ToggleInstrumentZoom(std::uint8_t bit) {
    CameraRecord& camera = CurrentCameraRecord();
    // Ignored outside control mode 7, while the ACMI display is on, or with camera location 1.
    if (PlayerState.controlMode != 7 || IsACMIDisplayOn() || camera.Location == 1) return;
    if (bit == InstrumentSelection) {
        ResetImpactPredictor();
        camera.LookHeading = 0;
        camera.Snap = 1;
        InstrumentSelection = 0;
        SetView(0);
        return;
    }
    if (InstrumentSelection == 0) {
        camera.Snap = 1;
        // Only the first selection from no instrument switches to view 2 and zeroes the eye
        // offset.
        SetView(2);
        CockpitZoom.eye[0] = CockpitZoom.eye[1] = CockpitZoom.eye[2] = 0;
    }
    // Moving from one instrument to another changes only the bit; the view and eye stay as they
    // are.
    InstrumentSelection = bit;
}
