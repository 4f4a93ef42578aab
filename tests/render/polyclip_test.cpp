// The shadow builder's polygon clipper: planes from points, the seven cases
// of one clipping pass, the interpolation of new vertices, and the pools'
// limits.
#include "render/polyclip.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// Builds a plane whose value a·x + d is zero at x = atLeast, using the general evaluator. For
// example, planeX(13) gives d = -13, and planeX(0, 0.6) gives a = 0.6 and d = 0. With a positive,
// the tests treat x >= atLeast as inside.
ClipPlane planeX(double atLeast, double a = 1.0) {
    ClipPlane p{};
    p.a = a;
    p.d = -atLeast * a;
    p.evaluate = PlaneEvaluator::General;
    return p;
}

// Every call to polygon() rewrites the same three members, so a reference returned earlier now
// names the newest polygon. Each test finishes with one polygon before it builds the next.
// vertices_ holds 40 records, so a polygon can have at most 40 points.
class PolyClipTest : public ::testing::Test {
protected:
    // The polygon starts with RP_PROJECTED | RP_SCREEN_BOUNDS. The first clipping test expects
    // exactly these flags back when no edge is cut.
    RasterPolygon& polygon(std::vector<IntVector> points, std::uint32_t vertexFlags = SV_PROJECTED) {
        list_.count = static_cast<std::int32_t>(points.size());
        for (std::size_t i = 0; i < points.size(); ++i) {
            vertices_[i] = ShapeVertex{};
            vertices_[i].x = points[i].x;
            vertices_[i].y = points[i].y;
            vertices_[i].z = points[i].z;
            vertices_[i].flags = vertexFlags;
            list_.vertex[i] = &vertices_[i];
        }
        polygon_ = RasterPolygon{};
        polygon_.flags = RP_PROJECTED | RP_SCREEN_BOUNDS;
        polygon_.list = &list_;
        return polygon_;
    }
    ShapeVertex vertices_[40]{};
    VertexList list_{};
    RasterPolygon polygon_{};
};

TEST(ClipPlanes, FromPointsIsTheUnitNormalAndPicksTheShortestTest) {
    ClipPlane p;
    // All three points lie at z = 5, so the unit normal is (0, 0, 1) and d = -5. Only c is
    // nonzero, which selects the Z evaluator.
    ClipPlaneFromPoints(p, IntVector{0, 0, 5}, IntVector{1, 0, 5}, IntVector{1, 1, 5});
    EXPECT_EQ(p.a, 0.0);
    EXPECT_EQ(p.b, 0.0);
    EXPECT_EQ(p.c, 1.0);
    EXPECT_EQ(p.d, -5.0);
    EXPECT_EQ(p.evaluate, PlaneEvaluator::Z);
    EXPECT_FALSE(ClipPlaneOutside(p, 100, -7, 5)) << "a point on the plane is inside";
    EXPECT_TRUE(ClipPlaneOutside(p, 0, 0, 4));
    // These points give a normal along x with b and d both zero, which selects the XZ evaluator;
    // the sign of a is left open.
    ClipPlaneFromFloats(p, 0, 0, 0, 0, 3, 0, 0, 3, 4);
    EXPECT_EQ(p.evaluate, PlaneEvaluator::XZ) << "b and d are zero";
    EXPECT_FLOAT_EQ(static_cast<float>(std::fabs(p.a)), 1.0f);
    // Three points on one line: no normal, no NaN, everything inside.
    ClipPlaneFromPoints(p, IntVector{0, 0, 0}, IntVector{1, 1, 1}, IntVector{2, 2, 2});
    EXPECT_EQ(p.a, 0.0);
    EXPECT_EQ(p.d, 0.0);
    EXPECT_FALSE(ClipPlaneOutside(p, -1000, 5, 3));
}

TEST_F(PolyClipTest, InsideKeepsOrderAndFlagsOutsideEmptiesAndAVertexOnThePlaneStays) {
    RasterPolygon& p = polygon({{0, 0, 10}, {100, 0, 10}, {0, 100, 10}});
    // All three vertices are inside x >= -5. Vertices 0 and 2 lie exactly on x = 0 and still count
    // as inside, so nothing is cut.
    const ClipPlane planes[2] = {planeX(-5), planeX(0)};  // the second passes through two vertices
    ClipPolygonToPlanes(p, planes, 2);
    // The clipper hands back a different list rather than editing list_, but it points at the same
    // vertex records.
    ASSERT_NE(p.list, &list_) << "a new list";
    ASSERT_EQ(p.list->count, 3);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(p.list->vertex[i], &vertices_[i]);
    EXPECT_EQ(p.flags, RP_PROJECTED | RP_SCREEN_BOUNDS);

    RasterPolygon& q = polygon({{0, 0, 10}, {100, 0, 10}, {0, 100, 10}});
    // x >= 200 puts every vertex outside, so the first plane alone empties the list.
    const ClipPlane away[2] = {planeX(200), planeX(-5)};
    ClipPolygonToPlanes(q, away, 2);
    EXPECT_EQ(q.list->count, 0);
    EXPECT_EQ(q.flags, RP_PROJECTED | RP_SCREEN_BOUNDS) << "no edge crossed";
}

TEST_F(PolyClipTest, OneVertexOutsideMakesAQuadrilateral) {
    // Only vertex 0 (x = -50) is outside, so its place is taken by two cut vertices: one on edge
    // 0→1 and one on edge 2→0.
    RasterPolygon& p = polygon({{-50, 0, 10}, {100, 0, 10}, {100, 100, 10}});
    const ClipPlane planes[1] = {planeX(0)};
    ClipPolygonToPlanes(p, planes, 1);
    ASSERT_EQ(p.list->count, 4);
    EXPECT_EQ(p.list->vertex[1], &vertices_[1]);
    EXPECT_EQ(p.list->vertex[2], &vertices_[2]);
    EXPECT_EQ(p.list->vertex[0]->x, 0);
    EXPECT_EQ(p.list->vertex[0]->y, 0);
    EXPECT_EQ(p.list->vertex[3]->x, 0);
    // On edge 2→0, x = 0 lies 100/150 of the way from (100, 100), so y = 100 - 66.67, which the
    // test expects truncated to 34.
    EXPECT_EQ(p.list->vertex[3]->y, 34) << "from (100, 100): 100 - 66 (truncated)";
    // A cut clears RP_PROJECTED, while the new vertices keep only camera-space coordinates.
    EXPECT_EQ(p.flags & RP_PROJECTED, 0u);
}

TEST(ClipEdges, DenominatorOfZeroIsOneAndEitherDirectionAgrees) {
    ShapeVertex s{}, e{};
    s.x = 100;
    e.x = 99;
    // The start value is 0.6 × 100 = 60. The denominator 0.6 × (99 - 100) truncates to 0 and is
    // replaced by 1, which gives 100 + (-1 × -60) / 1 = 160.
    const ClipPlane steep = planeX(0, 0.6);  // den 0.6 x -1 truncates to 0
    const ShapeVertex* cut = ClipEdgeToPlane(steep, s, e);
    ASSERT_NE(cut, nullptr);
    EXPECT_EQ(cut->x, 160) << "100 + (-1 x -60) / 1";
    ShapeVertex p{}, q{};
    p.x = -37;
    p.y = 11;
    p.z = 500;
    q.x = 91;
    q.y = -70;
    q.z = 20;
    const ClipPlane plane = planeX(13);
    // The edge is clipped in both directions and must give the same point, so the cut does not
    // depend on which end is listed first.
    const ShapeVertex a = *ClipEdgeToPlane(plane, p, q);
    const ShapeVertex b = *ClipEdgeToPlane(plane, q, p);
    EXPECT_EQ(a.x, b.x);
    EXPECT_EQ(a.y, b.y);
    EXPECT_EQ(a.z, b.z);
}

TEST(ClipEdges, TextureAndShadeComeOnlyFromTheStartVertex) {
    ShapeVertex far{}, near{};
    far.x = -1000;
    // far's |x| + z is larger than near's, so far is the start vertex in both calls below.
    far.z = 1000;  // the larger approximate distance: the start
    far.u = 0;
    far.v = 0x100000;
    far.flags = SV_TEXTURE;
    near.x = 1000;
    near.u = 0x200000;
    near.shade = 0x50000;
    near.flags = SV_SHADE;
    // The start's flags decide which attributes the cut carries. u is interpolated halfway from 0
    // to 0x200000, giving 0x100000, while shade stays 0 because far lacks SV_SHADE.
    const ShapeVertex* cut = ClipEdgeToPlane(planeX(0), far, near);
    EXPECT_EQ(cut->flags, SV_TEXTURE);
    EXPECT_EQ(cut->x, 0);
    EXPECT_EQ(cut->u, 0x100000);
    EXPECT_EQ(cut->shade, 0);
    cut = ClipEdgeToPlane(planeX(0), near, far);
    EXPECT_EQ(cut->flags, SV_TEXTURE) << "the start is the farther end whichever comes first";
}

TEST_F(PolyClipTest, PastThePoolsThePolygonIsEmptied) {
    // Each plane x >= k cuts two new vertices: 16 planes use 32 of 33.
    std::vector<ClipPlane> planes;
    for (int k = 1; k <= 17; ++k) planes.push_back(planeX(k));
    // Vertices 0 and 2 lie on every plane x = k - 1 that came before, so each plane leaves a
    // triangle and adds two new vertices.
    RasterPolygon& p = polygon({{0, 0, 10}, {100, 0, 10}, {0, 100, 10}});
    ClipPolygonToPlanes(p, planes.data(), 16);
    EXPECT_EQ(p.list->count, 3);
    RasterPolygon& q = polygon({{0, 0, 10}, {100, 0, 10}, {0, 100, 10}});
    ClipPolygonToPlanes(q, planes.data(), 17);
    EXPECT_EQ(q.list->count, 0) << "the 34th new vertex";
    // 41 planes need 41 lists of 40.
    std::vector<ClipPlane> inside(41, planeX(-10));
    RasterPolygon& r = polygon({{0, 0, 10}, {100, 0, 10}, {0, 100, 10}});
    // Planes that cut nothing still use one list each: 40 planes fit and a 41st does not.
    ClipPolygonToPlanes(r, inside.data(), 40);
    EXPECT_EQ(r.list->count, 3);
    RasterPolygon& t = polygon({{0, 0, 10}, {100, 0, 10}, {0, 100, 10}});
    ClipPolygonToPlanes(t, inside.data(), 41);
    EXPECT_EQ(t.list->count, 0);
    // A list of 32 vertices cannot be closed.
    std::vector<IntVector> many;
    // Step 0.196 times 32 is just under a full turn, so these are distinct points on a circle of
    // radius 100. All of them lie inside x >= -500, so only the list length decides the result.
    for (int i = 0; i < 32; ++i)
        many.push_back({static_cast<std::int32_t>(100 * std::cos(i * 0.196)), static_cast<std::int32_t>(100 * std::sin(i * 0.196)), 10});
    RasterPolygon& big = polygon(many);
    const ClipPlane one[1] = {planeX(-500)};
    ClipPolygonToPlanes(big, one, 1);
    EXPECT_EQ(big.list->count, 0);
    many.pop_back();
    RasterPolygon& fits = polygon(many);
    ClipPolygonToPlanes(fits, one, 1);
    EXPECT_EQ(fits.list->count, 31);
}

}  // namespace
