// The artificial horizon the cockpit's screen layouts draw on an MFD: a
// rectangle split by the horizon into two colours, turned by the roll and
// moved by the pitch, in one of four styles (0 a ball whose horizon bends into
// a half ellipse, 1 a straight bar, 2 a bar of double reach, 3 the double bar
// with a pitch ladder at full detail). SetArtiLayout sets the one current
// layout; DrawArti draws with it in MFD coordinates. Game thread only.
#pragma once

#include <cstdint>

#include "core/fixmath.h"

struct MFD;

constexpr int ARTI_CURVE_POINTS = 9;
constexpr int ARTI_RUNGS = 9;

struct ArtiLayoutState {
    std::int16_t x, y, rx, ry;   // centre and half sizes
    std::uint8_t colourA;        // the side toward negative y before the roll
    std::uint8_t colourB;
    std::uint8_t style;          // 0-3
    std::int8_t textureSlot;     // below 0: the MFD itself
    std::int16_t curve[ARTI_CURVE_POINTS][2];  // the half circle scaled by rx / 100
    // Left above, right above, left below, right below: 9 rungs of 3 points,
    // relative to the centre before the roll (style 3 at detail 2).
    std::int16_t ladder[4][ARTI_RUNGS][3][2];
};
extern ArtiLayoutState ArtiLayout;

void SetArtiLayout(std::int16_t x, std::int16_t y, std::int16_t rx, std::int16_t ry, std::uint8_t colourA,
                   std::uint8_t colourB, std::uint8_t textureSlot, std::uint8_t style);
// Reads the MFD only for its current detail.
void DrawArti(MFD* mfd, Angle pitch, Angle roll);
// The layout at program start (centre (218, 23), 23 x 23, colours 134 and 180, style 0).
void ResetArtiLayout();
