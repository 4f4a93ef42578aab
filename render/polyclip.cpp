/*
 * Clips polygons of vertex pointers against one plane after another, taking new vertices and
 * output lists from fixed static pools. ClipPolygonToPlanes empties the pools at its start. So
 * each vertex and list from an earlier call is reused by the next call, and a clipped polygon's
 * list stays valid only until then. ClipPlaneFromPoints and ClipPlaneFromFloats build the planes
 * passed in.
 */
#include "render/polyclip.h"

#include <cmath>

#include "core/vecmath.h"

namespace {

ShapeVertex vertexPool[POLYCLIP_VERTICES];
VertexList listPool[POLYCLIP_LISTS];
int verticesUsed = 0;
int listsUsed = 0;
// What an emptied polygon points at.
VertexList emptyList;

// ClipPlaneOutside takes a modifiable plane, so it gets a copy and the caller's const plane stays
// unchanged.
bool outsidePlane(const ClipPlane& plane, const ShapeVertex& v) {
    ClipPlane probe = plane;
    return ClipPlaneOutside(probe, v.x, v.y, v.z);
}

// Unsigned arithmetic wraps where signed overflow would be undefined.
std::int32_t wrapSub(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}
std::int32_t wrapAdd(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

// All emptied polygons share emptyList, whose count is reset to 0 each time.
RasterPolygon& emptied(RasterPolygon& polygon) {
    emptyList.count = 0;
    polygon.list = &emptyList;
    return polygon;
}

}  // namespace

void ClipPlaneFromPoints(ClipPlane& plane, const IntVector& p1, const IntVector& p2, const IntVector& p3) {
    ClipPlaneFromFloats(plane, static_cast<float>(p1.x), static_cast<float>(p1.y), static_cast<float>(p1.z),
                        static_cast<float>(p2.x), static_cast<float>(p2.y), static_cast<float>(p2.z),
                        static_cast<float>(p3.x), static_cast<float>(p3.y), static_cast<float>(p3.z));
}

void ClipPlaneFromFloats(ClipPlane& plane, float x1, float y1, float z1, float x2, float y2, float z2, float x3,
                         float y3, float z3) {
    // The normal is (p2 - p1) x (p3 - p2) scaled to unit length, and collinear points give a zero
    // normal. With (0,0,0), (1,0,0), (1,1,0) the normal is (0,0,1) and d = 0, so the last test
    // picks Z.
    const float e1x = x2 - x1, e1y = y2 - y1, e1z = z2 - z1;
    const float e2x = x3 - x2, e2y = y3 - y2, e2z = z3 - z2;
    const float nx = e1y * e2z - e2y * e1z;
    const float ny = e1z * e2x - e2z * e1x;
    const float nz = e1x * e2y - e2x * e1y;
    const float squares = nx * nx + ny * ny + nz * nz;
    float a = 0.0f, b = 0.0f, c = 0.0f;
    if (squares > 0.0f) {
        const float r = 1.0f / std::sqrt(squares);
        a = nx * r;
        b = ny * r;
        c = nz * r;
    }
    const float d = -(y1 * b + x1 * a + z1 * c);
    plane.a = a;
    plane.b = b;
    plane.c = c;
    plane.d = d;
    plane.lastDistance = 0.0;
    // Each special form replaces the choice before it when its terms are zero.
    plane.evaluate = PlaneEvaluator::General;
    if (a == 0.0f && d == 0.0f) plane.evaluate = PlaneEvaluator::YZ;
    if (b == 0.0f && d == 0.0f) plane.evaluate = PlaneEvaluator::XZ;
    if (a == 0.0f && b == 0.0f) plane.evaluate = PlaneEvaluator::Z;
}

bool AppendClipVertex(VertexList& list, ShapeVertex* vertex) {
    // A negative count or a full list is refused, leaving the list unchanged.
    if (list.count < 0 || list.count >= POLYCLIP_LIST_VERTICES) return false;
    list.vertex[list.count++] = vertex;
    return true;
}

ShapeVertex* ClipEdgeToPlane(const ClipPlane& plane, const ShapeVertex& p, const ShapeVertex& q) {
    if (verticesUsed >= POLYCLIP_VERTICES) return nullptr;
    const auto distance = [](const ShapeVertex& v) {
        return static_cast<std::uint32_t>(ApproxDistance3D(v.x, v.y, v.z));
    };
    // Interpolation always starts from the endpoint farther from the origin by ApproxDistance3D,
    // so an edge gives the same cut whichever way it is walked.
    const bool fromQ = distance(q) > distance(p);
    const ShapeVertex& s = fromQ ? q : p;
    const ShapeVertex& e = fromQ ? p : q;
    ShapeVertex& out = vertexPool[verticesUsed++];
    out = ShapeVertex{};
    const std::int32_t dx = wrapSub(e.x, s.x), dy = wrapSub(e.y, s.y), dz = wrapSub(e.z, s.z);
    // The cut lies at t = num / den, with num = -(n·s + d) and den = n·(e - s); a zero den becomes
    // 1 so nothing divides by zero. Each component moves from s toward e by (e - s) x num / den
    // through FixMulDiv.
    std::int32_t den = truncToInt32(plane.a * dx + plane.b * dy + plane.c * dz);
    if (den == 0) den = 1;
    const std::int32_t num = truncToInt32(-(plane.a * s.x + plane.b * s.y + plane.c * s.z + plane.d));
    const auto along = [num, den](std::int32_t from, std::int32_t to) {
        return wrapAdd(from, FixMulDiv(wrapSub(to, from), num, den));
    };
    out.x = along(s.x, e.x);
    out.y = along(s.y, e.y);
    out.z = along(s.z, e.z);
    // Texture coordinates and shade are carried only when the starting endpoint has them.
    if (s.flags & SV_TEXTURE) {
        out.u = along(s.u, e.u);
        out.v = along(s.v, e.v);
        out.flags |= SV_TEXTURE;
    }
    if (s.flags & SV_SHADE) {
        out.shade = along(s.shade, e.shade);
        out.flags |= SV_SHADE;
    }
    return &out;
}

RasterPolygon& ClipPolygonToPlane(RasterPolygon& polygon, const ClipPlane& plane) {
    if (polygon.list == nullptr) return emptied(polygon);
    VertexList& in = *polygon.list;
    const std::int32_t n = in.count;
    // Running out of lists, or a count outside 0..POLYCLIP_LIST_VERTICES, gives an empty polygon.
    if (listsUsed >= POLYCLIP_LISTS || n < 0 || n > POLYCLIP_LIST_VERTICES) return emptied(polygon);
    VertexList& out = listPool[listsUsed++];
    out.count = 0;
    if (n == 0) {
        polygon.list = &out;
        return polygon;
    }
    // Writes slot n, so the list needs one slot past its count.
    in.vertex[n] = in.vertex[0];  // closes the list
    bool crossed = false;
    bool prevOut = outsidePlane(plane, *in.vertex[0]);
    for (std::int32_t i = 0; i < n; ++i) {
        ShapeVertex* prev = in.vertex[i];
        ShapeVertex* next = in.vertex[i + 1];
        const bool nextOut = outsidePlane(plane, *next);
        // Each inside vertex is kept, and each edge whose ends lie on different sides adds its cut
        // point; a triangle with one vertex outside becomes a quadrilateral.
        if (!prevOut && !AppendClipVertex(out, prev)) return emptied(polygon);
        if (prevOut != nextOut) {
            crossed = true;
            ShapeVertex* cut = ClipEdgeToPlane(plane, *prev, *next);
            if (cut == nullptr || !AppendClipVertex(out, cut)) return emptied(polygon);
        }
        prevOut = nextOut;
    }
    polygon.list = &out;
    // Cut vertices have no screen position yet, so the projected flag is dropped once any edge is
    // cut.
    if (crossed) polygon.flags &= ~RP_PROJECTED;
    return polygon;
}

RasterPolygon& ClipPolygonToPlanes(RasterPolygon& polygon, const ClipPlane* planes, int count) {
    // Resetting here frees every vertex and list of the previous call; a null planes array returns
    // the polygon untouched.
    verticesUsed = 0;
    listsUsed = 0;
    if (planes == nullptr) return polygon;
    for (int i = 0; i < count; ++i) {
        ClipPolygonToPlane(polygon, planes[i]);
        // Stops once fewer than three vertices remain.
        if (polygon.list->count < 3) break;
    }
    return polygon;
}
