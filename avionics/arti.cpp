/*
 * Draws the artificial horizon from the one shared ArtiLayout. SetArtiLayout stores the box,
 * colours, style and texture slot, and scales the base half circle. DrawArti must call
 * SetRotation2D first, because place turns every point through Rotate2D. It then clips to the box,
 * fills the whole box in one colour and the horizon polygon in the other. With a texture slot, the
 * drawing goes into that slot's 256 x 192 pixels between PushLogbase and PopLogbase instead of
 * onto the MFD.
 */
#include "avionics/arti.h"

#include <cstring>
#include <initializer_list>

#include "cockpit/dispcmd.h"
#include "cockpit/instman.h"
#include "cockpit/mfdview.h"
#include "render/logbase.h"
#include "render/tmd.h"

ArtiLayoutState ArtiLayout = {218, 23, 23, 23, 134, 180, 0, -1, {}, {}};

namespace {

// Nine points of a radius-100 half circle on the negative-y side. SetArtiLayout scales both
// coordinates by rx / 100, truncating toward zero, so rx 23 turns (-92, -38) into (-21, -8).
constexpr std::int16_t BASE_CURVE[ARTI_CURVE_POINTS][2] = {{-100, 0}, {-92, -38}, {-70, -70}, {-38, -92}, {0, -100},
                                                           {38, -92},  {70, -70},  {92, -38},  {100, 0}};
constexpr int LADDER_LINE_COLOUR = 180;

struct Point {
    std::int32_t x, y;
};

// Turned by the roll (SetRotation2D already run) and moved to the centre.
Point place(std::int32_t x, std::int32_t y) {
    std::int16_t out[2];
    Rotate2D(out, static_cast<std::int16_t>(x), static_cast<std::int16_t>(y));
    return {out[0] + ArtiLayout.x, out[1] + ArtiLayout.y};
}

void fillPolygon(int colour, const Point* points, int count) {
    std::int16_t list[2 + 2 * 16];
    list[0] = static_cast<std::int16_t>(colour);
    list[1] = static_cast<std::int16_t>(count);
    for (int i = 0; i < count; ++i) {
        list[2 + 2 * i] = static_cast<std::int16_t>(points[i].x);
        list[3 + 2 * i] = static_cast<std::int16_t>(points[i].y);
    }
    mfdFillPolygon(list);
}

// Fills all four ladder tables around the horizon height y0. S is the rung spacing, H the outer
// end of a bar, K its inner end and T the tick drop. With ry 23 these are S 4, H 11, K 3 and T 0,
// so the ticks are flat. Rung 0 of each table is the horizon line from rx in to K.
void buildLadder(std::int32_t y0) {
    const std::int32_t rx = ArtiLayout.rx, ry = ArtiLayout.ry;
    const std::int32_t S = 2 * (ry / 9), H = ry / 2, K = H / 3, T = S / 5;
    for (int side = 0; side < 2; ++side) {
        const std::int32_t m = side == 0 ? -1 : 1;  // left, then right (x negated)
        auto set = [&](int table, int rung, int point, std::int32_t x, std::int32_t y) {
            ArtiLayout.ladder[table][rung][point][0] = static_cast<std::int16_t>(m * x);
            ArtiLayout.ladder[table][rung][point][1] = static_cast<std::int16_t>(y);
        };
        const int upper = side, lower = 2 + side;
        for (int table : {upper, lower}) {
            set(table, 0, 0, rx, y0);
            set(table, 0, 1, K, y0);
            set(table, 0, 2, K, y0);
        }
        for (int i = 1; i < ARTI_RUNGS; ++i) {
            const std::int32_t E = i % 3 == 0 ? rx / 5 : 0;
            const std::int32_t yu = y0 - i * S;
            set(upper, i, 0, H + E, yu);
            set(upper, i, 1, K, yu);
            set(upper, i, 2, H + E, yu + T);
            const std::int32_t yl = y0 + i * S;
            set(lower, i, 0, H, yl + S / 2);
            set(lower, i, 1, K, yl);
            set(lower, i, 2, K, yl - T);
        }
    }
}

void drawLadderLine(const std::int16_t a[2], const std::int16_t b[2]) {
    const Point p = place(a[0], a[1]), q = place(b[0], b[1]);
    mfdDrawLine(LADDER_LINE_COLOUR, p.x, p.y, q.x, q.y);
}

}  // namespace

void ResetArtiLayout() {
    std::memset(&ArtiLayout, 0, sizeof ArtiLayout);
    ArtiLayout.x = 218;
    ArtiLayout.y = 23;
    ArtiLayout.rx = 23;
    ArtiLayout.ry = 23;
    ArtiLayout.colourA = 134;
    ArtiLayout.colourB = 180;
    ArtiLayout.style = 0;
    ArtiLayout.textureSlot = -1;
}

// textureSlot arrives unsigned and is stored signed, so values from 128 up become negative and
// draw on the MFD itself; 255 becomes -1. The curve is rescaled here, but the ladder is not.
void SetArtiLayout(std::int16_t x, std::int16_t y, std::int16_t rx, std::int16_t ry, std::uint8_t colourA,
                   std::uint8_t colourB, std::uint8_t textureSlot, std::uint8_t style) {
    ArtiLayout.x = x;
    ArtiLayout.y = y;
    ArtiLayout.rx = rx;
    ArtiLayout.ry = ry;
    ArtiLayout.colourA = colourA;
    ArtiLayout.colourB = colourB;
    ArtiLayout.textureSlot = static_cast<std::int8_t>(textureSlot);
    ArtiLayout.style = style;
    for (int i = 0; i < ARTI_CURVE_POINTS; ++i)
        for (int k = 0; k < 2; ++k)
            ArtiLayout.curve[i][k] = static_cast<std::int16_t>(BASE_CURVE[i][k] * rx / 100);
}

void DrawArti(MFD* mfd, Angle pitch, Angle roll) {
    const std::int32_t rx = ArtiLayout.rx, ry = ArtiLayout.ry;
    // Pitch up to a quarter turn (0x4000) draws as is. Above that, P turns negative and sign
    // mirrors the figure; for example 0xF000 gives P = -4095.
    const std::int32_t sign = pitch <= 0x4000 ? 1 : -1;
    const std::int32_t P = pitch <= 0x4000 ? std::int32_t{pitch} : std::int32_t{pitch} - 65535;
    const std::uint8_t style = ArtiLayout.style;
    const bool fullDetail = mfd != nullptr && mfd->detail == 2;
    SetRotation2D(roll);

    Point points[11];
    int count = 0;
    std::int32_t y0 = 0;
    if (style == 0) {
        for (int i = 0; i < ARTI_CURVE_POINTS; ++i)
            points[i] = place(sign * ArtiLayout.curve[i][0], ArtiLayout.curve[i][1] * P / 16384);
        points[9] = place(sign * rx, sign * ry);
        points[10] = place(-sign * rx, sign * ry);
        count = 11;
    } else {
        // The bar's horizon moves by ry * P / 16384; ry 23 with P 4096 gives -5 after truncation.
        y0 = -ry * P / 16384;
        // Styles 2 and 3 stretch the bar to twice the half sizes; the clip to the box trims
        // whatever the roll carries outside.
        const std::int32_t reach = style == 1 ? 1 : 2;
        points[0] = place(-reach * sign * rx, y0);
        points[1] = place(reach * sign * rx, y0);
        points[2] = place(reach * sign * rx, reach * sign * ry);
        points[3] = place(-reach * sign * rx, reach * sign * ry);
        count = 4;
        if (style == 3 && fullDetail) buildLadder(y0);
    }
    (void)count;

    bool pushed = false;
    if (ArtiLayout.textureSlot >= 0) {
        std::uint8_t* pixels = tmdGetSlot(ArtiLayout.textureSlot);
        // A slot without pixels skips all drawing, though the rotation and ladder set above
        // remain.
        if (pixels == nullptr) return;
        PushLogbase();
        SetLogbase(pixels, 256, 192);
        pushed = true;
    }
    // Swapping with sign keeps colourA on the negative-y side before the roll, whichever side the
    // polygon covers.
    const int rectangleColour = sign > 0 ? ArtiLayout.colourA : ArtiLayout.colourB;
    const int polygonColour = sign > 0 ? ArtiLayout.colourB : ArtiLayout.colourA;
    const std::int32_t x1 = ArtiLayout.x - rx, x2 = ArtiLayout.x + rx;
    const std::int32_t y1 = ArtiLayout.y - ry, y2 = ArtiLayout.y + ry;
    mfdSetClip(x1, x2, y1, y2);
    mfdSetViewport(x1, x2, y1, y2);
    mfdFillRect(rectangleColour, x1, y1, x2, y2);
    if (style == 0) {
        const Point centre = {ArtiLayout.x, ArtiLayout.y};
        // Ball: eight triangles fan out from the curve to the centre. The quad from the curve's
        // two ends to the two corners fills the rest.
        for (int i = 0; i < 8; ++i) {
            const Point triangle[3] = {points[i], points[i + 1], centre};
            fillPolygon(polygonColour, triangle, 3);
        }
        const Point quad[4] = {points[0], points[8], points[9], points[10]};
        fillPolygon(polygonColour, quad, 4);
    } else {
        fillPolygon(polygonColour, points, 4);
    }
    // Upper tables draw the tick (point 0 to 2) and the bar (0 to 1). Lower tables draw the bar (0
    // to 1) and the inner tick (1 to 2).
    if (style == 3 && fullDetail && showPitchLadder) {
        for (int rung = 0; rung < ARTI_RUNGS; ++rung) {
            for (int table = 0; table < 2; ++table) {
                const auto& r = ArtiLayout.ladder[table][rung];
                drawLadderLine(r[0], r[2]);
                drawLadderLine(r[0], r[1]);
            }
            for (int table = 2; table < 4; ++table) {
                const auto& r = ArtiLayout.ladder[table][rung];
                drawLadderLine(r[0], r[1]);
                drawLadderLine(r[1], r[2]);
            }
        }
    }
    // Pops only when this call pushed, so the logbase stack stays balanced.
    if (pushed) PopLogbase();
}
