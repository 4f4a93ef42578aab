/*
 * Draws a textured ball into the 8-bit target. DrawSphere checks the radius, the clip window, the
 * target bounds and the texture rectangle, then sets the texture and the colour mode in the shared
 * Sphere state and rasterises. SphereRasterise walks a midpoint circle to choose each row's
 * half-width. drawRow walks a second midpoint circle in that row's x-z plane, so each pixel of the
 * row gets a surface point. texel turns each point, rotated into shape axes, into longitude and
 * latitude, and the mode's colour function writes the result.
 */
#include "render/sphere.h"

#include "core/fixmath.h"
#include "render/fadetab.h"
#include "render/logbase.h"
#include "render/viewclip.h"

// Shared by the rasteriser and the colour functions: it must hold a texture and a colour function
// before SphereRasterise runs.
SphereState Sphere;

namespace {

// A surface point in shape axes and the target byte it is drawn at.
struct Walker {
    std::int32_t point[3];
    std::uint8_t* target;
    // Colours the current pixel, then moves one pixel along the row (direction 1 is right, -1 is
    // left) and by the matching step in shape axes.
    void draw(const std::int32_t step[3], int direction) {
        Sphere.colour(target, point);
        for (int i = 0; i < 3; ++i) point[i] += step[i];
        target += direction;
    }
    // Moves the surface point only, for a depth change that stays on the same pixel.
    void add(const std::int32_t step[3]) {
        for (int i = 0; i < 3; ++i) point[i] += step[i];
    }
};

void rotate(std::int32_t out[3], std::int32_t x, std::int32_t y, std::int32_t z) {
    const std::int16_t in[3] = {static_cast<std::int16_t>(x), static_cast<std::int16_t>(y), static_cast<std::int16_t>(z)};
    RotateToShapeAxes(out, in);
}

// The texel of a surface point.
std::uint8_t texel(const std::int32_t p[3]) {
    // Longitude comes from the high halves of x and y; latitude comes from z over the radius, read
    // as a 1.15 sine.
    const Angle longitude = BinaryAtan2(p[1] >> 16, p[0] >> 16);
    std::int32_t s = Sphere.radius != 0 ? p[2] / Sphere.radius : 0;
    // A point past the pole by a rounding step is at the pole.
    if (s > 32767) s = 32767;
    if (s < -32767) s = -32767;
    const std::int32_t a = ArcsinFromTable(static_cast<std::int16_t>(s));
    // The arcsine carries a full turn, so 2a spans 0x18000 to 0x28000. At the equator s = 0 gives
    // a = 0x10000 and rowAngle 0x8000; with a height of 64 that is row 32. Nearing s = -32767,
    // rowAngle nears 0x10000, the bottom row.
    const std::uint32_t rowAngle = static_cast<std::uint32_t>(0x8000 - 2 * a) & 0xFFFFu;
    const std::uint32_t columnAngle = (static_cast<std::uint32_t>(longitude) + 0x8000u) & 0xFFFFu;
    const std::uint32_t row = (rowAngle * static_cast<std::uint32_t>(Sphere.textureHeight)) >> 16;
    const std::uint32_t column = (columnAngle * static_cast<std::uint32_t>(Sphere.textureWidth)) >> 16;
    // Rows are 256 bytes apart whatever the texture width.
    return Sphere.textureBase[row * 256 + column];
}

void plainColour(std::uint8_t* target, const std::int32_t point[3]) { *target = texel(point); }
void transparentColour(std::uint8_t* target, const std::int32_t point[3]) {
    const std::uint8_t t = texel(point);
    if (t != 0) *target = t;
}
void blendColour(std::uint8_t* target, const std::int32_t point[3]) {
    const std::uint8_t t = texel(point);
    // A fade table holds 64 rows of 256: larger texels are written plainly.
    *target = t < 64 ? Sphere.blendTable[t * 256 + *target] : t;
}

// One row of the disc: offset y from the centre, half-width n.
void drawRow(std::int32_t y, std::int32_t n) {
    if (n < 0) return;
    std::uint8_t* row = Logbase.buffer + Logbase.rowTable[Sphere.centreY + y] + Sphere.centreX;
    // el and er start at the row's ends (depth 0) and move inward. mr starts at the centre pixel
    // and ml one pixel to its left, both at depth -n, and they move outward until the two octants
    // meet.
    Walker el{}, er{}, mr{}, ml{};
    rotate(el.point, -n, y, 0);
    el.target = row - n;
    rotate(er.point, n, y, 0);
    er.target = row + n;
    // A zero half-width row is one pixel, and both edge walkers colour it.
    if (n == 0) {
        el.draw(Sphere.stepX, 1);
        er.draw(Sphere.stepMinusX, -1);
        return;
    }
    rotate(mr.point, 0, y, -n);
    mr.target = row;
    rotate(ml.point, 0, y, -n);
    ml.target = row;
    ml.add(Sphere.stepMinusX);
    --ml.target;
    std::int32_t i = 0;
    // A midpoint circle of radius n in x-z. The middle walkers step in x on every pass and in z
    // when d >= 0; the edge walkers step in z on every pass and in x only when d >= 0.
    std::int32_t d = 3 - 2 * n;
    for (;;) {
        mr.draw(Sphere.stepX, 1);
        if (d < 0) {
            d += 4 * i + 6;
        } else {
            el.draw(Sphere.stepX, 1);
            er.draw(Sphere.stepMinusX, -1);
            d += 4 * (i - n) + 10;
            --n;
            mr.add(Sphere.stepZ);
            ml.add(Sphere.stepZ);
        }
        el.add(Sphere.stepMinusZ);
        er.add(Sphere.stepMinusZ);
        ++i;
        if (!(i < n)) break;
        ml.draw(Sphere.stepMinusX, -1);
    }
    // When the counts meet exactly, the edge walkers colour one last pixel each.
    if (i == n) {
        el.draw(Sphere.stepX, 1);
        er.draw(Sphere.stepMinusX, -1);
    }
}

}  // namespace

// Binary search over the cosine values at table indexes 0x1000 to 0x2000, which the search expects
// to rise with the index. Index i maps to 8 * i + 0x4000. Without an exact hit, the last midpoint
// is moved half a step (4) toward the side the last comparison chose.
std::int32_t ArcsinFromTable(std::int16_t s) {
    const auto cosineAt = [](std::int32_t i) { return static_cast<std::int32_t>(SineTable16[i + SINE_QUARTER_TURN]); };
    std::int32_t lo = 0x1000, hi = 0x2000, mid = 0;
    bool lastSmaller = false;
    do {
        mid = (lo + hi) / 2;
        const std::int32_t c = cosineAt(mid);
        if (c == s) return 8 * mid + 0x4000;
        lastSmaller = c < s;
        if (lastSmaller) {
            lo = mid + 1;
        } else {
            hi = mid - 1;
        }
    } while (lo < hi);
    return lastSmaller ? 8 * mid + 0x4004 : 8 * mid + 0x3FFC;
}

void SphereSetTexture(const std::uint8_t* base, std::int32_t width, std::int32_t height) {
    Sphere.textureBase = base;
    Sphere.textureWidth = width;
    Sphere.textureHeight = height;
}

void SphereSetMode(std::int32_t mode) {
    // A slot without a table also falls through to plain writing.
    if (mode > 0 && mode <= FADETAB_SLOTS && fadetabTable(mode - 1) != nullptr) {
        Sphere.blendTable = fadetabTable(mode - 1);
        Sphere.colour = blendColour;
    } else if (mode < 0) {
        Sphere.colour = transparentColour;
    } else {
        // Mode 0, and modes past the fade-table slots.
        Sphere.colour = plainColour;
    }
}

// Each pass draws rows y = -j and y = j at half-width i, and when d >= 0 also rows y = -i and y =
// i at half-width j. For r = 4 this gives row 0 and y = -1, 1 at half-width 4; y = -4, 4 at 1; y =
// -2, 2 at 3; and y = -3, 3 at 3 after the loop.
void SphereRasterise(std::int32_t cx, std::int32_t cy, std::int32_t r) {
    Sphere.centreX = cx;
    Sphere.centreY = cy;
    Sphere.radius = r;
    // One pixel of screen x and one of depth, in shape axes, for the walkers.
    rotate(Sphere.stepX, 1, 0, 0);
    rotate(Sphere.stepZ, 0, 0, 1);
    for (int i = 0; i < 3; ++i) {
        Sphere.stepMinusX[i] = -Sphere.stepX[i];
        Sphere.stepMinusZ[i] = -Sphere.stepZ[i];
    }
    std::int32_t d = 3 - 2 * r;
    drawRow(0, r);
    // This applies the first step's update for d < 0, which holds for any r of 2 or more: r = 4
    // gives d = -5 + 6 = 1.
    d += 6;
    std::int32_t j = 1, i = r, c = 4;
    while (j < i) {
        drawRow(-j, i);
        drawRow(j, i);
        if (d >= 0) {
            drawRow(-i, j);
            drawRow(i, j);
            d += 4 * (j - i) + 10;
            --i;
        } else {
            // c holds 4 * j, so this adds 4j + 6.
            d += c + 6;
        }
        ++j;
        c += 4;
    }
    if (j == i) {
        drawRow(-i, i);
        drawRow(i, i);
    }
}

void DrawSphere(ShapeVertex& vertex, std::int32_t screenRadius, std::int32_t mode) {
    if (screenRadius < 0) return;
    const std::int32_t r = screenRadius - 1;
    if (r < 4) return;
    // The centre comes from the high halves of the screen coordinates, read as signed 16-bit
    // values.
    const std::int32_t cx = static_cast<std::int16_t>(vertex.screenX >> 16);
    const std::int32_t cy = static_cast<std::int16_t>(vertex.screenY >> 16);
    if (cx - r < ClipWindow.left || cx + r > ClipWindow.right || cy - r < ClipWindow.top || cy + r > ClipWindow.bottom)
        return;
    // The loops write without checks: the square must lie inside the target too.
    if (Logbase.buffer == nullptr || cx - r < 0 || cx + r >= Logbase.width || cy - r < 0 || cy + r >= Logbase.height)
        return;
    const std::int32_t ua = static_cast<std::uint16_t>(ShapeTexCoords[0][0]) >> 7;
    const std::int32_t va = static_cast<std::uint16_t>(ShapeTexCoords[0][1]) >> 7;
    const std::int32_t ub = static_cast<std::uint16_t>(ShapeTexCoords[1][0]) >> 7;
    const std::int32_t vb = static_cast<std::uint16_t>(ShapeTexCoords[1][1]) >> 7;
    const std::int32_t width = ub - ua + 1, height = vb - va + 1;
    if (width < 1 || height < 1 || ua + width > 256 || va + height > 256 || ShapeTextureBase == nullptr) return;
    // One past the last texel read: ua = va = 0 and ub = vb = 63 give 63 * 256 + 64 = 16192.
    const std::uint32_t last = static_cast<std::uint32_t>((va + height - 1) * 256 + ua + width);
    if (last > ShapeTextureBytes) return;
    SphereSetTexture(ShapeTextureBase + ua + 256 * va, width, height);
    // Only the low byte counts, and it is signed, so 0xFF becomes -1, which selects transparent
    // writing.
    SphereSetMode(static_cast<std::int8_t>(mode));
    SphereRasterise(cx, cy, r);
}
