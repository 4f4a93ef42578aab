// The view planes and the clippers against them.
#include "render/viewclip.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "render/drawlist.h"
#include "render/polypipe.h"
#include "tests/support/fatal_throw.h"

namespace {

class ViewPlanes : public ::testing::Test {
protected:
    void SetUp() override {
        SetProjectionScale(256, 256);
        ResetViewClip();
    }
    void TearDown() override {
        SetProjectionScale(256, 256);
        ResetViewClip();
    }
    // A polygon of the given vertices with the outcode bits.
    RasterPolygon& polygonOf(std::initializer_list<ShapeVertex*> vertices, std::uint32_t bits) {
        list_.count = 0;
        for (ShapeVertex* v : vertices) list_.vertex[list_.count++] = v;
        polygon_ = RasterPolygon{};
        polygon_.list = &list_;
        polygon_.flags = bits;
        return polygon_;
    }
    static ShapeVertex at(std::int32_t x, std::int32_t y, std::int32_t z, std::uint32_t flags = 0) {
        ShapeVertex v{};
        v.x = x;
        v.y = y;
        v.z = z;
        v.flags = flags;
        return v;
    }
    // The plane z = depth, visible beyond it, in the near slot.
    static void nearAt(double depth) {
        ClipPlaneFromPoints(ClipPlanes[CLIP_NEAR].plane, {-1, 1, depth}, {-1, -1, depth}, {1, 1, depth});
    }
    VertexList list_{};
    RasterPolygon polygon_{};
};

TEST_F(ViewPlanes, PlanesOfTheStartWindow) {
    EXPECT_EQ(ClipWindow.left, 0);
    EXPECT_EQ(ClipWindow.right, 319);
    EXPECT_EQ(ClipWindow.bottom, 199);
    EXPECT_EQ(ProjectionCentre.x, 159);
    EXPECT_EQ(ProjectionCentre.y, 99);
    const ClipPlane& nearPlane = ClipPlanes[CLIP_NEAR].plane;
    EXPECT_EQ(nearPlane.evaluate, PlaneEvaluator::Z);
    EXPECT_DOUBLE_EQ(nearPlane.c, 1.0);
    EXPECT_DOUBLE_EQ(nearPlane.d, -6553.6);
    EXPECT_EQ(ClipPlanes[CLIP_TOP].plane.evaluate, PlaneEvaluator::YZ);
    EXPECT_EQ(ClipPlanes[CLIP_BOTTOM].plane.evaluate, PlaneEvaluator::YZ);
    EXPECT_EQ(ClipPlanes[CLIP_LEFT].plane.evaluate, PlaneEvaluator::XZ);
    EXPECT_EQ(ClipPlanes[CLIP_RIGHT].plane.evaluate, PlaneEvaluator::XZ);
    EXPECT_EQ(ClipPlanes[CLIP_NEAR].bit, 0x100);
    EXPECT_EQ(ClipPlanes[CLIP_BOTTOM].bit, 0x80);
    EXPECT_EQ(ClipPlanes[CLIP_LEFT].bit, 0x10);
    EXPECT_EQ(ClipPlanes[CLIP_RIGHT].bit, 0x20);
    EXPECT_EQ(ClipPlanes[CLIP_TOP].bit, 0x40);
}

TEST_F(ViewPlanes, EdgePlanesMatchTheProjection) {
    // A point that projects to column c at depth z: X = (c - 159) z / 256.
    // The edges lie a quarter pixel inside the window: 0.25, 318.75, 0.25, 198.75.
    struct Case {
        int plane;
        double x, y;
        bool outside;
    };
    const double z = 65536.0;
    const Case cases[] = {
        {CLIP_LEFT, (0.5 - 159) * z / 256, 0, false},   {CLIP_LEFT, (0.0 - 159) * z / 256, 0, true},
        {CLIP_RIGHT, (318.5 - 159) * z / 256, 0, false}, {CLIP_RIGHT, (319.0 - 159) * z / 256, 0, true},
        {CLIP_TOP, 0, (0.5 - 99) * z / 256, false},     {CLIP_TOP, 0, (0.0 - 99) * z / 256, true},
        {CLIP_BOTTOM, 0, (198.5 - 99) * z / 256, false}, {CLIP_BOTTOM, 0, (199.0 - 99) * z / 256, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ClipPlaneOutside(ClipPlanes[c.plane].plane, c.x, c.y, z), c.outside)
            << "plane " << c.plane << " at (" << c.x << ", " << c.y << ")";
    // The window's change moves the planes.
    SetClipWindow(10, 319, 0, 199);
    EXPECT_TRUE(ClipPlaneOutside(ClipPlanes[CLIP_LEFT].plane, (5.0 - 159) * z / 256, 0, z));
}

TEST_F(ViewPlanes, VertexOnThePlaneIsInside) {
    nearAt(8192.0);
    ShapeVertex a = at(0, 0, 8192), b = at(100, 0, 9000), c = at(0, 100, 9000);
    RasterPolygon& p = ClipPolygon(polygonOf({&a, &b, &c}, RP_PROJECTED | RP_CROSS_NEAR));
    ASSERT_EQ(p.list->count, 3);
    EXPECT_EQ(p.list->vertex[0], &a);
    EXPECT_EQ(p.flags, RP_PROJECTED) << "no crossing: the projected bit stays";
}

TEST_F(ViewPlanes, NearOnlyClipAddsAtMostOneVertex) {
    nearAt(1000.0);
    struct Case {
        int behind;  // how many of the first vertices lie behind
        int vertices;
        int expected;
    };
    for (Case c : {Case{1, 3, 4}, Case{2, 3, 3}, Case{1, 4, 5}, Case{2, 4, 4}, Case{3, 4, 3}}) {
        ShapeVertex v[4];
        const std::int32_t xs[4] = {-500, 500, 500, -500}, ys[4] = {-500, -500, 500, 500};
        for (int i = 0; i < c.vertices; ++i) v[i] = at(xs[i], ys[i], i < c.behind ? 500 : 2000, SV_PROJECTED);
        RasterPolygon& p = c.vertices == 3 ? polygonOf({&v[0], &v[1], &v[2]}, RP_PROJECTED | RP_CROSS_NEAR)
                                           : polygonOf({&v[0], &v[1], &v[2], &v[3]}, RP_PROJECTED | RP_CROSS_NEAR);
        ClipPolygon(p);
        EXPECT_EQ(p.list->count, c.expected) << c.behind << " of " << c.vertices << " behind";
        EXPECT_EQ(p.flags & (RP_PROJECTED | RP_CROSS_NEAR), 0u);
        for (int i = 0; i < p.list->count; ++i) EXPECT_GE(p.list->vertex[i]->z, 1000);
    }
}

TEST_F(ViewPlanes, InterpolatesFromTheLongerEndsAttributes) {
    nearAt(1000.0);
    ShapeVertex a = at(0, 0, 0, SV_TEXTURE), b = at(0, 100, 2000, SV_TEXTURE), c = at(100, 0, 2000, SV_TEXTURE);
    a.u = 0;
    b.u = 2000;
    a.v = b.v = 7;
    ClipPolygon(polygonOf({&a, &b, &c}, RP_CROSS_NEAR));
    ASSERT_EQ(list_.count, 3);  // the caller's list stays; the clipped one is the clipper's
    // The first output vertex is the cut of a-b; b is the longer end.
    ShapeVertex* cut = polygon_.list->vertex[0];
    EXPECT_EQ(cut->z, 1000);
    EXPECT_EQ(cut->u, 1000);
    EXPECT_EQ(cut->v, 7);
    EXPECT_EQ(cut->flags, SV_TEXTURE);
    // Shade comes only from a shaded longer end: b's flags decide, not a's.
    a.flags = SV_SHADE;
    b.flags = 0;
    a.shade = 50;
    ClipPolygon(polygonOf({&a, &b, &c}, RP_CROSS_NEAR));
    cut = polygon_.list->vertex[0];
    EXPECT_EQ(cut->flags, 0u);
}

TEST_F(ViewPlanes, StopsOnceFewerThanThreeRemain) {
    ShapeVertex a = at(0, 0, 100), b = at(10, 0, 100), c = at(0, 10, 100);
    RasterPolygon& p = ClipPolygon(polygonOf({&a, &b, &c}, RP_CROSS_NEAR | RP_CROSS_LEFT));
    EXPECT_LT(p.list->count, 3);
    EXPECT_EQ(p.flags & RP_CROSS_LEFT, RP_CROSS_LEFT) << "the left plane was not reached";
    EXPECT_EQ(p.flags & RP_CROSS_NEAR, 0u);
}

TEST_F(ViewPlanes, FifteenVerticesCutByFivePlanesFitTheList) {
    // A 15-gon around the view whose every side plane cuts it.
    ShapeVertex v[15];
    ShapeVertex* refs[15];
    const double z = 65536.0;
    for (int i = 0; i < 15; ++i) {
        const double angle = 2 * M_PI * i / 15;
        v[i] = at(static_cast<std::int32_t>(std::cos(angle) * z), static_cast<std::int32_t>(std::sin(angle) * z),
                  i == 0 ? 100 : 65536);
        refs[i] = &v[i];
    }
    list_.count = 15;
    for (int i = 0; i < 15; ++i) list_.vertex[i] = refs[i];
    polygon_ = RasterPolygon{};
    polygon_.list = &list_;
    polygon_.flags = RP_CROSS_ANY;
    ClipPolygon(polygon_);
    EXPECT_GE(polygon_.list->count, 3);
    EXPECT_LE(polygon_.list->count, 20);
}

TEST_F(ViewPlanes, ZeroDenominatorIsFatal) {
    // A plane whose evaluator and normal disagree makes an edge that changes
    // sides without meeting the plane.
    ClipPlane& plane = ClipPlanes[CLIP_NEAR].plane;
    plane = ClipPlane{1.0, 5.0, 0.0, 0.0, PlaneEvaluator::XZ, 0.0};
    ShapeVertex a = at(-10, 2, 0), b = at(10, -2, 0), c = at(10, 10, 0);
    EXPECT_FATAL(ClipPolygon(polygonOf({&a, &b, &c}, RP_CROSS_NEAR)), "clipping (-10,2,0) (10,-2,0)");
}

TEST_F(ViewPlanes, LinesAgainstThePlanes) {
    ShapeVertex behind1 = at(0, 0, 100), behind2 = at(50, 0, 200);
    ShapeVertex* a = &behind1;
    ShapeVertex* b = &behind2;
    EXPECT_EQ(ClipLine(RP_CROSS_NEAR, a, b), 0);
    EXPECT_EQ(a, &behind1);
    EXPECT_EQ(b, &behind2);

    ShapeVertex front = at(0, 0, 20000), back = at(0, 0, 0);
    a = &back;
    b = &front;
    ASSERT_EQ(ClipLine(RP_CROSS_NEAR, a, b), 1);
    EXPECT_EQ(b, &front);
    EXPECT_NE(a, &back);
    EXPECT_EQ(a->z, 6553);
    // No bits: nothing is tested.
    a = &behind1;
    b = &behind2;
    EXPECT_EQ(ClipLine(0, a, b), 1);
    EXPECT_EQ(a, &behind1);
}

TEST_F(ViewPlanes, SphereTest) {
    const std::int32_t z = 100 * 65536;
    // Ahead in the middle: inside.
    EXPECT_EQ(IsSphereOutside(0, 0, z, 1), 0);
    EXPECT_GT(SphereClipMargin, 0);
    // Straddling the left plane: still inside, negative margin.
    const auto onLeft = static_cast<std::int32_t>((0.25 - 159) * z / 256);
    EXPECT_EQ(IsSphereOutside(onLeft - 65536, 0, z, 2), 0);
    EXPECT_LT(SphereClipMargin, 0);
    // Wholly left of the view: more than the radius behind the plane.
    EXPECT_EQ(IsSphereOutside(onLeft - 200 * 65536, 0, z, 2), 1);
    EXPECT_EQ(IsSphereOutside(onLeft - 200 * 65536, 0, z, 200), 0) << "a radius that reaches back inside";
    // Behind the eye.
    EXPECT_EQ(IsSphereOutside(0, 0, -10 * 65536, 1), 1);
    // A radius at the end of the range leaves a margin the minimum can hold.
    EXPECT_EQ(IsSphereOutside(0, 0, -z, INT32_MAX), 0);
    EXPECT_EQ(SphereClipMargin, INT32_MIN);
    // Coordinates past 2^30.
    EXPECT_EQ(IsSphereOutside(0x40000001, 0, z, 0x7FFF), 1);
    EXPECT_EQ(IsSphereOutside(0, 0, -0x40000001, 0x7FFF), 1);
}

}  // namespace
