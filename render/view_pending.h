// PENDING: the 3D engine's sky drawing that the camera calls is not built:
// the plain horizon and the sky matrix do nothing, and the level's horizon bands are
// all empty (no band has a supershape) until the level colour file fills them.
#pragma once

#include <cstdint>

#include "core/fixmath.h"
#include "render/viewmatrix.h"  // the view angles (SetViewAngles, ViewAngles)

// The plain horizon for (pitch, roll) of the view.
void DrawHorizon(Angle pitch, Angle roll, std::int32_t sortKey);
// The pitch-and-roll rotation the sky shape is drawn with.
void SetSkyMatrix(Angle pitch, Angle roll);

// One horizon band of the level: the altitude (stored negated, 8-foot units
// before the camera's shift), whether the band turns with the heading, and
// its supershape instance (0: none).
struct HorizonBandRecord {
    std::int32_t altitude;
    std::uint8_t turnsWithHeading;
    std::int16_t shape;
};
constexpr int HORIZON_BANDS = 50;
extern HorizonBandRecord HorizonBand[HORIZON_BANDS];
