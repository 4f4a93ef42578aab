/*
 * Clips 3D polygons, lines and spheres against five view planes: four built from the clip window's
 * edges, lifted through the projection centre and scale into camera space, and a near plane of
 * constant z. SetClipWindow and ResetViewClip store the window in pixels and 16.16 fixed point and
 * rebuild the planes, so a later change of projection centre or scale needs RebuildClipPlanes.
 * Polygon and line clipping share one scratch vertex pool that each call resets, so their results
 * stay valid only until the next clip. Each plane's bit selects it in a polygon's flags or a
 * line's outcode.
 */
#include "render/viewclip.h"

#include <cmath>
#include <cstdlib>

#include "core/fatal.h"
#include "render/drawlist.h"
#include "render/logbase.h"
#include "render/polypipe.h"

ClipWindowRecord ClipWindow;
ProjectionCentreRecord ProjectionCentre;
ClipPlaneEntry ClipPlanes[CLIP_PLANES] = {
    {0x100, {}}, {0x80, {}}, {0x10, {}}, {0x20, {}}, {0x40, {}},
};
std::int32_t SphereClipMargin = 32000;

namespace {

std::int32_t fixedEdge(std::int32_t pixel, std::int32_t inset) {
    // 16.16 position nudged inward by a quarter pixel: right edge 319 with -0x4000 gives 319.75.
    // The unsigned arithmetic keeps negative pixels from signed overflow.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(pixel) * 65536u + static_cast<std::uint32_t>(inset));
}

std::int32_t fixedCentre(std::int32_t pixel) {
    // Pixel centre in 16.16: 159 becomes 159.5.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(pixel) * 65536u + 0x8000u);
}

struct ViewClipStart {
    // Static construction gives the window, centre and planes their default values at static
    // initialisation.
    ViewClipStart() { ResetViewClip(); }
} viewClipStart;

// Scratch of one clipped polygon or line. Convex input gains at most one
// vertex per plane; a malformed (non-convex) polygon can cross a plane many
// times, so the pool is checked rather than trusted.
constexpr int SCRATCH_VERTICES = 64;
ShapeVertex scratchVertices[SCRATCH_VERTICES];
int scratchUsed = 0;
// The clipped polygon's lists alternate between these two; a list holds its
// closing copy beside POLY_LIST_CAPACITY references.
VertexList scratchLists[2];

double distanceOf(const ClipPlane& p, double x, double y, double z) {
    switch (p.evaluate) {
    // The shortcuts drop terms the plane builder found exactly zero: YZ and XZ planes pass through
    // the origin with a or b zero, and Z planes have a and b zero.
    case PlaneEvaluator::YZ: return p.b * y + p.c * z;
    case PlaneEvaluator::XZ: return p.a * x + p.c * z;
    case PlaneEvaluator::Z: return p.c * z + p.d;
    case PlaneEvaluator::General: break;
    }
    return p.a * x + p.b * y + p.c * z + p.d;
}

bool outside(ClipPlane& plane, const ShapeVertex& v) { return ClipPlaneOutside(plane, v.x, v.y, v.z); }

// |x|, |y|, |z| sorted: largest x 15/16 + the other two x 3/8.
std::int64_t approximateLength(const ShapeVertex& v) {
    // (3, 4, 0) sorts to 4, 3, 0 and gives 4 * 15 / 16 + 3 * 3 / 8 = 3 + 1 = 4 in integer steps,
    // against a true length of 5.
    std::int64_t c[3] = {std::llabs(v.x), std::llabs(v.y), std::llabs(v.z)};
    if (c[0] < c[1]) std::swap(c[0], c[1]);
    if (c[0] < c[2]) std::swap(c[0], c[2]);
    return c[0] * 15 / 16 + (c[1] + c[2]) * 3 / 8;
}

std::int32_t truncToInt(double value) {
    // Saturates out-of-range values; NaN fails both tests and gives INT32_MIN.
    if (!(value > -2147483648.0)) return INT32_MIN;
    if (!(value < 2147483648.0)) return INT32_MAX;
    return static_cast<std::int32_t>(value);
}

// Whether the clip runs for the hardware pool: the first projection word
// (localX) carries an intensity to interpolate, the second is inherited.
bool clipIntensities = false;

// The new vertex where the edge start-end meets the plane; null when the
// scratch pool is full.
ShapeVertex* intersect(const ClipPlane& plane, const ShapeVertex& start, const ShapeVertex& end) {
    if (scratchUsed >= SCRATCH_VERTICES) return nullptr;
    // Interpolation starts from the end approximateLength rates longer, so an edge cut in either
    // direction gives the same point unless both ends rate equal.
    const ShapeVertex& p = approximateLength(end) > approximateLength(start) ? end : start;
    const ShapeVertex& q = &p == &start ? end : start;
    const double dx = static_cast<double>(q.x) - p.x, dy = static_cast<double>(q.y) - p.y,
                 dz = static_cast<double>(q.z) - p.z;
    const double den = plane.a * dx + plane.b * dy + plane.c * dz;
    // A zero denominator means the edge runs parallel to the plane.
    if (den == 0.0) {
        FatalError("clipping (%d,%d,%d) (%d,%d,%d)", p.x, p.y, p.z, q.x, q.y, q.z);
        return nullptr;
    }
    // t is the fraction from p toward q at which the plane's full formula reaches zero, whatever
    // its evaluator.
    const double t = -(plane.a * p.x + plane.b * p.y + plane.c * p.z + plane.d) / den;
    ShapeVertex& n = scratchVertices[scratchUsed++];
    n = ShapeVertex{};
    n.x = truncToInt(p.x + t * dx);
    n.y = truncToInt(p.y + t * dy);
    n.z = truncToInt(p.z + t * dz);
    n.flags = 0;
    // Only p's flags decide which attributes the new vertex carries.
    if (p.flags & SV_TEXTURE) {
        n.u = truncToInt(p.u + t * (static_cast<double>(q.u) - p.u));
        n.v = truncToInt(p.v + t * (static_cast<double>(q.v) - p.v));
        n.flags |= SV_TEXTURE;
    }
    if (p.flags & SV_SHADE) {
        n.shade = truncToInt(p.shade + t * (static_cast<double>(q.shade) - p.shade));
        n.flags |= SV_SHADE;
    }
    if (clipIntensities) {
        n.localX = truncToInt(p.localX + t * (static_cast<double>(q.localX) - p.localX));
        // The second projection word is copied from the edge's start, not from p, so it follows
        // the walking direction.
        n.localY = start.localY;
    }
    return &n;
}

enum class ClipResult { Done, Crossed, Overflow };

// Sutherland-Hodgman against one plane: in -> out. The input needs room for
// its closing copy.
ClipResult clipList(ClipPlane& plane, VertexList& in, VertexList& out) {
    const int n = in.count;
    // The closing copy lets the loop treat the last edge, back to the first vertex, like any
    // other.
    in.vertex[n] = in.vertex[0];
    out.count = 0;
    bool crossed = false;
    auto append = [&out](ShapeVertex* v) {
        // Output is capped at half the list capacity; reaching the cap reports Overflow.
        if (out.count >= POLY_LIST_CAPACITY / 2) return false;
        out.vertex[out.count++] = v;
        return true;
    };
    ShapeVertex* s = in.vertex[0];
    bool sOut = outside(plane, *s);
    for (int i = 1; i <= n; ++i) {
        ShapeVertex* e = in.vertex[i];
        const bool eOut = outside(plane, *e);
        // Inside to outside appends the inside vertex and the cut; outside to inside appends only
        // the cut, since the inside vertex follows as the next start; both outside appends
        // nothing. A triangle with one vertex outside comes out with four.
        if (sOut != eOut) {
            if (eOut && !append(s)) return ClipResult::Overflow;
            ShapeVertex* cut = intersect(plane, *s, *e);
            if (cut == nullptr || !append(cut)) return ClipResult::Overflow;
            crossed = true;
        } else if (!sOut && !append(s)) {
            return ClipResult::Overflow;
        }
        s = e;
        sOut = eOut;
    }
    return crossed ? ClipResult::Crossed : ClipResult::Done;
}

// A zero scale is taken as 1 so the lifted points stay finite.
double scaleOf(std::int32_t scale) { return scale == 0 ? 1.0 : static_cast<double>(scale); }

}  // namespace

void SetClipWindow(std::int32_t x0, std::int32_t x1, std::int32_t y0, std::int32_t y1) {
    ClipWindow.left = x0;
    ClipWindow.right = x1;
    ClipWindow.top = y0;
    ClipWindow.bottom = y1;
    ClipWindow.fixedLeft = fixedEdge(x0, 0x4000);
    ClipWindow.fixedRight = fixedEdge(x1, -0x4000);
    ClipWindow.fixedTop = fixedEdge(y0, 0x4000);
    ClipWindow.fixedBottom = fixedEdge(y1, -0x4000);
    ClipWindow.targetWidth = Logbase.width;
    ClipWindow.targetHeight = Logbase.height;
    RebuildClipPlanes();
}

void SetProjectionCentre(std::int32_t x, std::int32_t y) {
    ProjectionCentre.x = x;
    ProjectionCentre.y = y;
    ProjectionCentre.fixedX = fixedCentre(x);
    ProjectionCentre.fixedY = fixedCentre(y);
}

bool ClipPlaneOutside(ClipPlane& plane, double x, double y, double z) {
    plane.lastDistance = distanceOf(plane, x, y, z);
    // The distance is kept in the plane for IsSphereOutside; a negative distance means outside.
    return plane.lastDistance < 0.0;
}

void ClipPlaneFromPoints(ClipPlane& plane, PlanePoint p1, PlanePoint p2, PlanePoint p3) {
    const double ux = p2.x - p1.x, uy = p2.y - p1.y, uz = p2.z - p1.z;
    const double vx = p3.x - p2.x, vy = p3.y - p2.y, vz = p3.z - p2.z;
    // The normal is (p2 - p1) x (p3 - p2), made unit length; collinear points leave a, b, c and d
    // all zero.
    double a = uy * vz - uz * vy, b = uz * vx - ux * vz, c = ux * vy - uy * vx;
    const double length = std::sqrt(a * a + b * b + c * c);
    if (length > 0.0) {
        a /= length;
        b /= length;
        c /= length;
    }
    plane.a = a;
    plane.b = b;
    plane.c = c;
    plane.d = -(a * p1.x + b * p1.y + c * p1.z);
    plane.evaluate = PlaneEvaluator::General;
    // Exact zero tests: planes through the origin with a or b zero, or planes of constant z, get
    // the shorter evaluators.
    if (plane.a == 0.0 && plane.d == 0.0) {
        plane.evaluate = PlaneEvaluator::YZ;
    } else if (plane.b == 0.0 && plane.d == 0.0) {
        plane.evaluate = PlaneEvaluator::XZ;
    } else if (plane.a == 0.0 && plane.b == 0.0) {
        plane.evaluate = PlaneEvaluator::Z;
    }
}

void ClipPlaneFromScreenEdge(ClipPlane& plane, ScreenPoint s1, ScreenPoint s2) {
    const double sx = scaleOf(ProjectionScaleX), sy = scaleOf(ProjectionScaleY);
    const double cx = ProjectionCentre.x, cy = ProjectionCentre.y;
    // A screen point is lifted to depth z as ((x - cx) z / scale, (y - cy) z / scale, z); s1 at
    // depths 256 and 1024 and s2 at 256 span the plane through the eye and the edge.
    auto lift = [&](ScreenPoint s, double z) { return PlanePoint{(s.x - cx) * z / sx, (s.y - cy) * z / sy, z}; };
    ClipPlaneFromPoints(plane, lift(s1, 256.0), lift(s1, 1024.0), lift(s2, 256.0));
}

void RebuildClipPlanes() {
    constexpr double toPixels = 1.0 / 65536.0;
    const double left = ClipWindow.fixedLeft * toPixels, right = ClipWindow.fixedRight * toPixels;
    const double top = ClipWindow.fixedTop * toPixels, bottom = ClipWindow.fixedBottom * toPixels;
    // The order of each pair's points sets which side counts as inside; swapping them flips it.
    ClipPlaneFromScreenEdge(ClipPlanes[CLIP_TOP].plane, {-1000.0, top}, {1000.0, top});
    ClipPlaneFromScreenEdge(ClipPlanes[CLIP_RIGHT].plane, {right, -1000.0}, {right, 1000.0});
    ClipPlaneFromScreenEdge(ClipPlanes[CLIP_BOTTOM].plane, {1000.0, bottom}, {-1000.0, bottom});
    ClipPlaneFromScreenEdge(ClipPlanes[CLIP_LEFT].plane, {left, 1000.0}, {left, -1000.0});
    // These points give a = b = 0, c = 1 and d = -6553.6, so the Z evaluator applies and any z
    // below 6553.6 is outside.
    ClipPlaneFromPoints(ClipPlanes[CLIP_NEAR].plane, {-1000.0, 1000.0, 6553.6}, {-1000.0, -1000.0, 6553.6},
                        {1000.0, 1000.0, 6553.6});
}

void ResetViewClip() {
    ClipWindow = {};
    ClipWindow.left = 0;
    ClipWindow.right = 319;
    ClipWindow.top = 0;
    ClipWindow.bottom = 199;
    ClipWindow.fixedLeft = fixedEdge(0, 0x4000);
    ClipWindow.fixedRight = fixedEdge(319, -0x4000);
    ClipWindow.fixedTop = fixedEdge(0, 0x4000);
    ClipWindow.fixedBottom = fixedEdge(199, -0x4000);
    ClipWindow.targetWidth = 320;
    ClipWindow.targetHeight = 200;
    SetProjectionCentre(159, 99);
    RebuildClipPlanes();
}

RasterPolygon& ClipPolygon(RasterPolygon& polygon, bool intensities) {
    // Each call starts the scratch pool afresh, so vertices cut by an earlier clip are
    // overwritten.
    scratchUsed = 0;
    clipIntensities = intensities;
    VertexList* in = polygon.list;
    int next = 0;
    for (ClipPlaneEntry& entry : ClipPlanes) {
        const auto bit = static_cast<std::uint32_t>(entry.bit);
        if (!(polygon.flags & bit)) continue;
        VertexList* out = &scratchLists[next];
        // The input list is the caller's or the other scratch list: never the output.
        const ClipResult result = clipList(entry.plane, *in, *out);
        // The plane's bit is cleared whether or not the polygon crossed it.
        polygon.flags &= ~bit;
        if (result == ClipResult::Overflow) {
            // On overflow the polygon comes back with an empty list.
            out->count = 0;
            polygon.list = out;
            return polygon;
        }
        // A crossing adds unprojected cut vertices, so the projected flag is cleared.
        if (result == ClipResult::Crossed) polygon.flags &= ~RP_PROJECTED;
        polygon.list = out;
        in = out;
        next ^= 1;
        // Fewer than three vertices leave nothing to fill, and the bits of the planes not yet
        // reached stay set.
        if (out->count < 3) break;
    }
    return polygon;
}

int ClipLine(std::uint32_t outcode, ShapeVertex*& a, ShapeVertex*& b) {
    scratchUsed = 0;
    clipIntensities = false;
    ShapeVertex* start = a;
    ShapeVertex* end = b;
    for (ClipPlaneEntry& entry : ClipPlanes) {
        if (!(outcode & static_cast<std::uint32_t>(entry.bit))) continue;
        const bool startOut = outside(entry.plane, *start);
        const bool endOut = outside(entry.plane, *end);
        // Both ends outside one plane reject the line, and a and b are left as they were.
        if (startOut && endOut) return 0;
        if (startOut) {
            ShapeVertex* cut = intersect(entry.plane, *start, *end);
            if (cut == nullptr) return 0;
            start = cut;
        } else if (endOut) {
            ShapeVertex* cut = intersect(entry.plane, *start, *end);
            if (cut == nullptr) return 0;
            end = cut;
        }
    }
    a = start;
    b = end;
    return 1;
}

int IsSphereOutside(std::int32_t x, std::int32_t y, std::int32_t z, std::int32_t radius) {
    constexpr std::int32_t limit = 0x40000000;
    auto beyond = [](std::int32_t v) { return v > limit || v < -limit; };
    // Coordinates beyond 2^30 count as outside at once, leaving SphereClipMargin as the last full
    // call set it.
    if (beyond(x) || beyond(y) || beyond(z)) return 1;
    SphereClipMargin = 32000;
    int result = 0;
    // All five planes are tested regardless of any outcode, so the margin is the smallest over
    // them.
    for (ClipPlaneEntry& entry : ClipPlanes) {
        ClipPlaneOutside(entry.plane, x, y, z);
        const double units = entry.plane.lastDistance / 65536.0;
        const double margin = units - radius;
        if (margin < SphereClipMargin) SphereClipMargin = truncToInt(margin);
        // Outside when the centre lies more than the radius beyond a plane: a distance of -200
        // units with radius 150 is outside.
        if (units < -static_cast<double>(radius)) result = 1;
    }
    return result;
}
