#include "render/horizon.h"

#include <cmath>

#include "hwacl/hwacl.h"
#include "render/drawlist.h"
#include "render/screenpoly.h"
#include "render/viewclip.h"

HorizonBandRecord HorizonBand[HORIZON_BANDS] = {};
std::int16_t HorizonGroundOffset = 0;
std::uint8_t HorizonDrawing = 0;
std::int16_t HorizonCameraHeight = 0;
int HorizonPolygonsDrawn = 0;

namespace {

constexpr int GROUND_COLOUR = 224;
constexpr int SKY_COLOUR = 240;
constexpr int ZENITH_COLOUR = 253;
constexpr std::int32_t GROUND_RING = 1375;
constexpr std::int32_t GROUND_WRAP = 1375;

// A projected horizon line: a point and the screen direction of the roll,
// with the normal that points to the sky side.
struct Line {
    double px, py;
    double nx, ny;
};

struct Band {
    double skyX, skyY;  // unit normal towards the sky on screen
    bool valid;
    Line previous;
};

struct Point {
    double x, y;
};

// Keeps the part of the polygon on the side where side(p) >= 0.
int clipHalf(const Point* in, int count, Point* out, double nx, double ny, double c) {
    int n = 0;
    for (int i = 0; i < count; ++i) {
        const Point& a = in[i];
        const Point& b = in[(i + 1) % count];
        const double da = nx * a.x + ny * a.y - c;
        const double db = nx * b.x + ny * b.y - c;
        if (da >= 0) out[n++] = a;
        if ((da >= 0) != (db >= 0)) {
            const double t = da / (da - db);
            out[n++] = {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
        }
    }
    return n;
}

// The sky normal of the last DrawHorizon (tests).
double lastNormal[2] = {0.0, -1.0};

// Fills the region of the clip window between two lines: above `low` (on
// its sky side) and below `high`.
void fillBetween(const Band& band, const Line& low, const Line& high, int colour) {
    Point window[4] = {{static_cast<double>(ClipWindow.left), static_cast<double>(ClipWindow.top)},
                       {static_cast<double>(ClipWindow.right + 1), static_cast<double>(ClipWindow.top)},
                       {static_cast<double>(ClipWindow.right + 1), static_cast<double>(ClipWindow.bottom + 1)},
                       {static_cast<double>(ClipWindow.left), static_cast<double>(ClipWindow.bottom + 1)}};
    Point first[8], second[8];
    int n = clipHalf(window, 4, first, band.skyX, band.skyY, band.skyX * low.px + band.skyY * low.py);
    if (n < 3) return;
    n = clipHalf(first, n, second, -band.skyX, -band.skyY, -(band.skyX * high.px + band.skyY * high.py));
    if (n < 3) return;
    std::int16_t points[8][2];
    for (int i = 0; i < n; ++i) {
        points[i][0] = static_cast<std::int16_t>(std::lround(second[i].x));
        points[i][1] = static_cast<std::int16_t>(std::lround(second[i].y));
    }
    Draw2DPolygon(colour, n, points);
    ++HorizonPolygonsDrawn;
}

Line project(const Band& band, std::int32_t height, std::int32_t distance) {
    std::int16_t out[2];
    ProjectHorizonPoint(out, height, distance);
    return {static_cast<double>(out[0]), static_cast<double>(out[1]), band.skyX, band.skyY};
}

// Adds the line and fills the band from the line before it. A band less
// than two pixels high is not drawn on its own: the line before it stays, and
// the next band starts there, so no row is left uncovered.
void ring(Band& band, std::int32_t height, std::int32_t distance, int colour) {
    const Line line = project(band, height, distance);
    if (band.valid && colour >= 0) {
        const double thickness = band.skyX * (line.px - band.previous.px) + band.skyY * (line.py - band.previous.py);
        if (thickness > -2.0 && thickness < 2.0) return;
        fillBetween(band, band.previous, line, colour);
    }
    band.previous = line;
    band.valid = true;
}

std::int32_t signedAngle(Angle a) { return static_cast<std::int16_t>(a); }

}  // namespace

std::int32_t HorizonEyeTerm(std::int16_t h) {
    const std::uint16_t shifted = static_cast<std::uint16_t>(h + 0x7FFF);
    if (shifted > 32363) return 100;
    return -h / 4;
}

std::int32_t HorizonScroll(std::int32_t delta) {
    const std::int32_t step = delta / 4;
    std::int32_t offset = (HorizonGroundOffset + step) % GROUND_WRAP;
    if (offset < 0) offset += GROUND_WRAP;
    HorizonGroundOffset = static_cast<std::int16_t>(offset);
    return step;
}

void SetSkyMatrix(Angle, Angle) {}

void HorizonSkyNormal(double* nx, double* ny) {
    *nx = lastNormal[0];
    *ny = lastNormal[1];
}

void DrawHorizon(Angle pitch, Angle roll, std::int32_t) {
    HorizonDrawing = 1;
    HorizonPolygonsDrawn = 0;
    hwaclStartObject();
    std::int32_t p = signedAngle(pitch);
    if (p >= 0x4000 || p <= -0x4000) {
        p = signedAngle(static_cast<Angle>(-p - 0x8000));
        roll = static_cast<Angle>(roll - 0x8000);
    }
    SetHorizonProjection(static_cast<std::uint16_t>(p), roll);
    if (p > 0x3000) {
        std::int16_t points[4][2] = {{static_cast<std::int16_t>(ClipWindow.left), static_cast<std::int16_t>(ClipWindow.top)},
                                     {static_cast<std::int16_t>(ClipWindow.right + 1), static_cast<std::int16_t>(ClipWindow.top)},
                                     {static_cast<std::int16_t>(ClipWindow.right + 1), static_cast<std::int16_t>(ClipWindow.bottom + 1)},
                                     {static_cast<std::int16_t>(ClipWindow.left), static_cast<std::int16_t>(ClipWindow.bottom + 1)}};
        Draw2DPolygon(ZENITH_COLOUR, 4, points);
        hwaclEndObject();
        HorizonDrawing = 2;
        return;
    }
    // The sky side on screen: where the point of the horizon straight ahead
    // moves as it rises (a -> -a in ProjectHorizonPoint at a = 0, b = 1),
    // worked out from the projection's terms; the band lines run across it.
    // With the terms of SetHorizonProjection this is (-sin roll, -cos roll)
    // for any pitch (each axis times its projection scale). Taking the
    // roll's (sin, -cos) instead mirrored the lines of a banked view against
    // the projected rings, and two projected points would not do either:
    // looking steeply down, a point high up lies beside or behind the eye,
    // where the projection's depth clamp puts it anywhere.
    Band band{};
    const double m1 = HorizonTerms[0], m2 = HorizonTerms[1], m3 = HorizonTerms[2];
    const double m4 = HorizonTerms[3], m5 = HorizonTerms[4], m6 = HorizonTerms[5];
    double nx = static_cast<double>(ProjectionScaleX) * (m4 * m1 - m3 * m2);
    double ny = static_cast<double>(ProjectionScaleY) * (m6 * m1 - m5 * m2);
    const double length = std::hypot(nx, ny);
    if (length > 0.0) {
        nx /= length;
        ny /= length;
    } else {
        nx = 0.0;
        ny = -1.0;
    }
    // Whole quarter turns give exactly level or upright lines.
    if (std::fabs(nx) < 1e-9) nx = 0.0;
    if (std::fabs(ny) < 1e-9) ny = 0.0;
    band.skyX = nx;
    band.skyY = ny;
    lastNormal[0] = nx;
    lastNormal[1] = ny;

    const std::int32_t e = HorizonEyeTerm(HorizonCameraHeight);
    const std::int32_t offset = HorizonGroundOffset;
    bool groundPass = true;
    if (p < -0x6000) {
        ring(band, e, 16, -1);
    } else {
        // The far ground's band under the sky; the ground pass paints over
        // all of it, so it is drawn only when that pass is left out.
        const bool groundBelow = p <= 6816;
        ring(band, e, 16, -1);
        ring(band, e, 19250 - offset, groundBelow ? -1 : GROUND_COLOUR);
        const std::int32_t e2 = e + 350;
        int colour = SKY_COLOUR;
        ring(band, e - 164, 21999, colour++);
        ring(band, e2 - 698, 21998, colour++);
        if (p >= -10000) {
            static constexpr std::int32_t dome[][2] = {{940, 21979},  {1270, 21963}, {1714, 21933}, {2315, 21878},
                                                       {3119, 21778}, {4198, 21595}, {5638, 21265}, {7542, 20666}};
            for (const auto& point : dome) ring(band, e2 - point[0], point[1], colour++);
            if (e2 >= -10000) ring(band, e2 - 10013, 19509, colour++);
            if (e2 >= -13000) ring(band, e2 - 13098, 17675, colour++);
            if (e2 >= -16000) {
                ring(band, e2 - 16686, 14337, colour++);
                ring(band, e2 - 20189, 8740, colour++);
                ring(band, e2 - 22000, 32, colour > ZENITH_COLOUR ? ZENITH_COLOUR : colour++);
                if (p > 9856) ring(band, e2 - 22000, -8000, ZENITH_COLOUR);
            }
        }
        if (p > 6816) groundPass = false;
        band.valid = false;
        ring(band, e, 16, -1);
    }
    if (groundPass) {
        for (int k = 1; k <= 16; ++k) {
            const int colour = GROUND_COLOUR + k - 1 > 238 ? 238 : GROUND_COLOUR + k - 1;
            ring(band, e, k * GROUND_RING - offset, colour);
        }
        ring(band, e - 50, 22000, 239);
    }
    hwaclEndObject();
    HorizonDrawing = 2;
}
