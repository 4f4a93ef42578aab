#include "render/horizon.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "hwacl/hwacl.h"
#include "render/drawlist.h"
#include "render/logbase.h"
#include "render/screenpoly.h"
#include "render/simd.h"
#include "render/viewclip.h"

#ifdef Q71_RENDER_AVX2
#include <immintrin.h>
#endif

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

// The bands of one software frame, in drawing order: each the stretch of
// the sky-side distance s = skyX x + skyY y between its two lines.
HorizonBandSpan bandSpans[HORIZON_BAND_SPANS_MAX];
int bandSpanCount = 0;
// Set while a frame fills its bands straight into the software target.
bool fillDirect = false;
double lastNormal[2] = {0.0, -1.0};

// Fills the region of the clip window between two lines: above `low` (on
// its sky side) and below `high`. On the software target the band is kept
// for paintBands; on the hardware set it goes out as a 2D polygon.
void fillBetween(const Band& band, const Line& low, const Line& high, int colour) {
    if (fillDirect) {
        const double from = band.skyX * low.px + band.skyY * low.py;
        const double to = band.skyX * high.px + band.skyY * high.py;
        // A band whose upper line lies below its lower one covers nothing.
        if (to < from || bandSpanCount >= HORIZON_BAND_SPANS_MAX) return;
        bandSpans[bandSpanCount++] = {from, to, static_cast<std::uint8_t>(colour)};
        return;
    }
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

struct Run {
    std::int32_t first, last;  // columns, both included
    std::uint8_t colour;
};

// A row's runs, left to right, with no gaps between runs that touch. A
// stretch of touching runs (a chain) is written with whole 32-byte stores:
// a run's last store may run on over the runs after it in its chain, which
// their own stores then overwrite, so each byte is stored about once
// whatever the runs' lengths.
#ifdef Q71_RENDER_AVX2
__attribute__((target("avx2"))) void writeRunsWide(std::uint8_t* row, const Run* runs, int count) {
    const std::uint8_t* chainEnd = nullptr;  // one past the last byte of the current chain
    for (int i = 0; i < count; ++i) {
        const Run& run = runs[i];
        std::uint8_t* p = row + run.first;
        std::uint8_t* const end = row + run.last + 1;
        if (chainEnd == nullptr || p >= chainEnd) {
            int j = i;
            while (j + 1 < count && runs[j + 1].first == runs[j].last + 1) ++j;
            chainEnd = row + runs[j].last + 1;
        }
        const __m256i fill = _mm256_set1_epi8(static_cast<char>(run.colour));
        if (end - p >= 32) {
            // One store at the start, then aligned ones; the tail as below.
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), fill);
            p = reinterpret_cast<std::uint8_t*>((reinterpret_cast<std::uintptr_t>(p) + 32) & ~std::uintptr_t{31});
            for (; end - p >= 32; p += 32) _mm256_store_si256(reinterpret_cast<__m256i*>(p), fill);
            if (p == end) continue;
            if (chainEnd - p >= 32) {
                _mm256_store_si256(reinterpret_cast<__m256i*>(p), fill);
            } else {
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(end - 32), fill);
            }
        } else if (chainEnd - p >= 32) {
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), fill);
        } else {
            std::memset(p, run.colour, static_cast<std::size_t>(end - p));
        }
    }
}
#endif

void writeRuns(std::uint8_t* row, const Run* runs, int count) {
#ifdef Q71_RENDER_AVX2
    if (renderAvx2Available()) {
        writeRunsWide(row, runs, count);
        return;
    }
#endif
    for (int i = 0; i < count; ++i)
        std::memset(row + runs[i].first, runs[i].colour, static_cast<std::size_t>(runs[i].last - runs[i].first + 1));
}

// One row's runs as the walk finds them: a run goes on while the band stays
// the same; band -1 writes nothing. finish() writes the row.
class RowRuns {
public:
    static constexpr int CAPACITY = 4 * HORIZON_BAND_SPANS_MAX + 4;

    RowRuns(const std::uint8_t* colours, bool* shown) : colours_(colours), shown_(shown) {}
    void add(std::int32_t first, std::int32_t last, int band) {
        if (band == band_ && first == last_ + 1) {
            last_ = last;
            return;
        }
        close();
        first_ = first;
        last_ = last;
        band_ = band;
    }
    void finish(std::uint8_t* row) {
        close();
        writeRuns(row, runs_, count_);
        count_ = 0;
    }

private:
    void close() {
        if (band_ >= 0 && count_ < CAPACITY) {
            runs_[count_++] = {first_, last_, colours_[band_]};
            shown_[band_] = true;
        }
        band_ = -1;
    }

    const std::uint8_t* colours_;
    bool* shown_;
    Run runs_[CAPACITY];
    int count_ = 0;
    std::int32_t first_ = 0, last_ = -2;
    int band_ = -1;
};

// Paints the kept bands into the software target, each row once. A pixel
// takes the last band in drawing order that touches it, where a band touches
// the pixels whose column range [x, x + 1) meets the band's stretch of the
// row's top edge (both lines included): what painting each band as a polygon
// gives, taken on the exact lines rather than on corners rounded to whole
// pixels. The bands are intervals of one distance s across the window, so
// the drawing order is resolved once on s: at each breakpoint t_j (a band's
// line) and in each open piece between two of them, the last band that
// covers it; a row then walks its breakpoints left to right.
void paintBands(double nx, double ny) {
    const int m = bandSpanCount;
    if (m == 0 || Logbase.buffer == nullptr) return;
    const std::int32_t rows = Logbase.height < LOGBASE_MAX_ROWS ? Logbase.height : LOGBASE_MAX_ROWS;
    const std::int32_t left = ClipWindow.left > 0 ? ClipWindow.left : 0;
    const std::int32_t right = ClipWindow.right < Logbase.width - 1 ? ClipWindow.right : Logbase.width - 1;
    const std::int32_t top = ClipWindow.top > 0 ? ClipWindow.top : 0;
    const std::int32_t bottom = ClipWindow.bottom < rows - 1 ? ClipWindow.bottom : rows - 1;
    if (left > right || top > bottom) return;

    // Turned so that s grows with x (the sign does not change which band
    // holds a point, both lines being included).
    double low[HORIZON_BAND_SPANS_MAX], high[HORIZON_BAND_SPANS_MAX];
    std::uint8_t colours[HORIZON_BAND_SPANS_MAX];
    const bool turned = nx < 0.0;
    if (turned) {
        nx = -nx;
        ny = -ny;
    }
    for (int k = 0; k < m; ++k) {
        low[k] = turned ? -bandSpans[k].high : bandSpans[k].low;
        high[k] = turned ? -bandSpans[k].low : bandSpans[k].high;
        colours[k] = bandSpans[k].colour;
    }
    double t[2 * HORIZON_BAND_SPANS_MAX];
    int q = 0;
    for (int k = 0; k < m; ++k) {
        t[q++] = low[k];
        t[q++] = high[k];
    }
    std::sort(t, t + q);
    q = static_cast<int>(std::unique(t, t + q) - t);
    // atPoint[j]: the band at t_j; between[j]: the band in (t_j, t_j+1), -1
    // before t_0 and from t_q-1 on. The later band overwrites.
    int atPoint[2 * HORIZON_BAND_SPANS_MAX + 1], between[2 * HORIZON_BAND_SPANS_MAX + 1];
    for (int j = 0; j < q; ++j) {
        atPoint[j] = between[j] = -1;
        for (int k = 0; k < m; ++k) {
            if (low[k] <= t[j] && t[j] <= high[k]) atPoint[j] = k;
            if (j + 1 < q && low[k] <= t[j] && t[j + 1] <= high[k]) between[j] = k;
        }
    }
    // pieceAfter[j + 1]: the band of the open piece after t_j (j = -1: before t_0).
    int pieceAfter[2 * HORIZON_BAND_SPANS_MAX + 1];
    pieceAfter[0] = -1;
    for (int j = 0; j < q; ++j) pieceAfter[j + 1] = j + 1 < q ? between[j] : -1;
    bool shown[HORIZON_BAND_SPANS_MAX] = {};
    RowRuns runs(colours, shown);

    if (nx == 0.0) {
        // Level lines: a row lies wholly in one place on s.
        for (std::int32_t y = top; y <= bottom; ++y) {
            const double s = ny * y;
            const int j = static_cast<int>(std::upper_bound(t, t + q, s) - t) - 1;  // t_j <= s
            const int band = j < 0 ? -1 : (t[j] == s ? atPoint[j] : pieceAfter[j + 1]);
            runs.add(left, right, band);
            runs.finish(Logbase.buffer + Logbase.rowTable[y]);
        }
    } else {
        // x_j(y) = t_j / nx - (ny / nx) y, increasing with j. A pixel that
        // holds one breakpoint alone takes the later of the piece before it
        // (unless the breakpoint is the pixel's left edge), the breakpoint
        // and the piece after it.
        double at[2 * HORIZON_BAND_SPANS_MAX];
        int inside[2 * HORIZON_BAND_SPANS_MAX], onEdge[2 * HORIZON_BAND_SPANS_MAX];
        for (int j = 0; j < q; ++j) {
            at[j] = t[j] / nx;
            onEdge[j] = std::max(atPoint[j], pieceAfter[j + 1]);
            inside[j] = std::max(onEdge[j], pieceAfter[j]);
        }
        const double slope = ny / nx;
        const double pastRight = static_cast<double>(right) + 1.0;
        int first = 0;  // the first breakpoint at or right of the window's left edge
        for (std::int32_t y = top; y <= bottom; ++y) {
            const double shift = slope * y;
            while (first < q && at[first] - shift < left) ++first;
            while (first > 0 && at[first - 1] - shift >= left) --first;
            int j = first;
            std::int32_t x = left;
            for (;;) {
                const double xj = j < q ? at[j] - shift : pastRight;
                if (xj >= pastRight) {
                    runs.add(x, right, pieceAfter[j]);
                    break;
                }
                // xj >= x >= 0 here, so truncation is the floor.
                const std::int32_t pixel = std::max(x, static_cast<std::int32_t>(xj));
                if (pixel > x) runs.add(x, pixel - 1, pieceAfter[j]);
                int band;
                if (j + 1 >= q || at[j + 1] - shift >= pixel + 1.0) {
                    band = xj > pixel ? inside[j] : onEdge[j];
                    ++j;
                } else {
                    // Several breakpoints in one pixel: every piece and
                    // breakpoint it touches.
                    band = xj > pixel ? pieceAfter[j] : -1;
                    do {
                        band = std::max({band, atPoint[j], pieceAfter[j + 1]});
                        ++j;
                    } while (j < q && at[j] - shift < pixel + 1.0);
                }
                runs.add(pixel, pixel, band);
                x = pixel + 1;
                if (x > right) break;
            }
            runs.finish(Logbase.buffer + Logbase.rowTable[y]);
        }
    }
    for (int k = 0; k < m; ++k) HorizonPolygonsDrawn += shown[k] ? 1 : 0;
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

const HorizonBandSpan* HorizonBandSpans(int* count, double* nx, double* ny) {
    *count = bandSpanCount;
    *nx = lastNormal[0];
    *ny = lastNormal[1];
    return bandSpans;
}

void DrawHorizon(Angle pitch, Angle roll, std::int32_t) {
    HorizonDrawing = 1;
    HorizonPolygonsDrawn = 0;
    bandSpanCount = 0;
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
    // Whole quarter turns give exactly level or upright lines (a row that
    // lies on a line would otherwise be cut where rounding puts it).
    if (std::fabs(nx) < 1e-9) nx = 0.0;
    if (std::fabs(ny) < 1e-9) ny = 0.0;
    band.skyX = nx;
    band.skyY = ny;
    // The software target takes the bands row by row; the hardware set
    // draws them as polygons.
    fillDirect = !hwaclHardwareDrawing();
    bandSpanCount = 0;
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
    if (fillDirect) paintBands(band.skyX, band.skyY);
    fillDirect = false;
    hwaclEndObject();
    HorizonDrawing = 2;
}
