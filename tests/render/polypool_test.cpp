// The hardware polygon pool: shared vertices and their variants, edges under
// antialiasing, the capacities and their messages, vertex lighting, the
// hardware clipper and the shadow builder with a recording drawer. Vertices
// are placed straight into the interpreter's vertex buffer.
#include "render/polypool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "hwacl/hwacl.h"
#include "hwacl/lighting.h"
#include "render/shadows.h"
#include "render/drawlist.h"
#include "render/polypipe.h"
#include "render/shaperend.h"
#include "render/viewclip.h"
#include "tests/support/fatal_throw.h"

namespace {

// AddPoolPolygon takes byte offsets into ShapeVertices, not record indices, so record r becomes r
// * sizeof(ShapeVertex); record 3 becomes 3 * sizeof(ShapeVertex).
constexpr std::uint16_t ref(int record) { return static_cast<std::uint16_t>(record * sizeof(ShapeVertex)); }
// One unit in the 16.16 fixed point used for positions, so 10 * ONE is ten units; the shadow
// checks divide by ONE to read units back.
constexpr std::int32_t ONE = 0x10000;

// The log is a function-local static shared by every test, so SetUp and the per-case loops clear
// it before each use.
std::vector<std::vector<IntVector>>& shadowsDrawn() {
    static std::vector<std::vector<IntVector>> log;
    return log;
}
// The drawer handed to ShadowPolygon. Each call appends one entry holding the x, y, z of every
// vertex of the piece, so the log's size counts the pieces drawn.
void recordShadow(PoolPolygon& p) {
    std::vector<IntVector> vertices;
    for (int k = 0; k < p.vertexCount; ++k)
        vertices.push_back({p.vertexData[k]->vertex.x, p.vertexData[k]->vertex.y, p.vertexData[k]->vertex.z});
    shadowsDrawn().push_back(vertices);
}

class PolygonPool : public ::testing::Test {
protected:
    // Held for the whole test; the EXPECT_FATAL checks below expect a fatal error under this scope
    // to stop the call rather than end the run.
    ThrowingFatalScope throwing;
    // The pool reads this flag through the pointer given to hwaclSetAntialiasFlag, so a test can
    // set it to 1 after SetUp and edges are still built. TearDown passes nullptr so the pointer
    // does not outlive the fixture.
    std::int32_t antialias_ = 0;

    // Everything is reset before InitPolyManager and StartPolyObject, so each test opens one empty
    // object with zeroed vertices, default lighting and an unrotated view.
    void SetUp() override {
        InitShapeInterpreter();
        ResetPolygonPool();
        ResetLightingState();
        ResetViewClip();
        std::memset(ShapeVertices, 0, sizeof ShapeVertices);
        // With 24 fraction bits, 1 << 24 is one, so camera space equals the positions written by
        // at().
        const std::int32_t identity[9] = {1 << 24, 0, 0, 0, 1 << 24, 0, 0, 0, 1 << 24};
        std::memcpy(ShapeViewMatrix, identity, sizeof identity);
        hwaclSetAntialiasFlag(&antialias_);
        shadowsDrawn().clear();
        InitPolyManager();
        StartPolyObject();
    }
    void TearDown() override {
        hwaclSetAntialiasFlag(nullptr);
        ResetPolygonPool();
        ResetLightingState();
    }
    // Assigning a fresh ShapeVertex first clears every other field, so no flags or screen values
    // from an earlier use of the record carry over.
    static void at(int record, std::int32_t x, std::int32_t y, std::int32_t z) {
        ShapeVertices[record] = ShapeVertex{};
        ShapeVertices[record].x = x;
        ShapeVertices[record].y = y;
        ShapeVertices[record].z = z;
    }
    // Turns record indices into offsets and adds a polygon of that many vertices; {0, 1, 2}
    // becomes {0, sizeof(ShapeVertex), 2 * sizeof(ShapeVertex)}. kind defaults to 1.
    static PoolPolygon* add(std::vector<int> records, int kind = 1) {
        std::vector<std::uint16_t> offsets;
        for (int r : records) offsets.push_back(ref(r));
        return AddPoolPolygon(static_cast<int>(offsets.size()), offsets.data(), kind);
    }
    // The sun straight along +z of camera space (1.15), lighting on.
    static void sunAlong(std::int16_t x, std::int16_t y, std::int16_t z) {
        // Every slot gets the same direction, so whichever slot UpdateTimeSlot picks, the sun
        // points along (x, y, z).
        for (LightSlot& slot : MoonLighting) slot = LightSlot{1, x, y, z, 0.5, 0.5};
        UpdateTimeSlot();
        SetLightShadingOn();
        UpdateLightShading();
        StartPolyObject();
    }
};

// Vertices are keyed by offset: a and b both use records 1 and 2, giving 4 pool vertices, but each
// use gets its own variant, 3 + 3 = 6.
TEST_F(PolygonPool, SharedAndSeparateVertices) {
    at(0, 0, 0, 10 * ONE);
    at(1, ONE, 0, 10 * ONE);
    at(2, 0, ONE, 10 * ONE);
    at(3, ONE, ONE, 10 * ONE);
    at(40, 0, 0, 10 * ONE);  // vertex 0's position at another offset
    PoolPolygon* a = add({0, 1, 2});
    PoolPolygon* b = add({1, 3, 2});
    EXPECT_EQ(PoolVertexOf(*a, 1), PoolVertexOf(*b, 0));
    EXPECT_EQ(PoolVertexOf(*a, 2), PoolVertexOf(*b, 2));
    EXPECT_NE(a->variants[1], b->variants[0]) << "one variant per use";
    EXPECT_EQ(PoolVertexCount(), 4);
    EXPECT_EQ(PoolVariantCount(), 6);
    int links = 0;
    // The vertex of record 1 is used once by a and once by b, so its share list holds two links.
    for (ShareLink* l = PoolVertexOf(*a, 1)->shareHead; l != nullptr; l = l->next) ++links;
    EXPECT_EQ(links, 2);
    PoolPolygon* c = add({40, 1, 2});
    EXPECT_NE(PoolVertexOf(*c, 0), PoolVertexOf(*a, 0)) << "equal positions at other offsets stay apart";
    EXPECT_EQ(PoolVertexCount(), 5);
    EXPECT_EQ(PoolEdgeCount(), 0) << "no edges without antialiasing";
    EXPECT_EQ(a->edgeCount, 0);
}

// Triangle a builds three edges; b reuses edge 1-2 (walked as 2-1) and adds two, so the pool holds
// 3 + 2 = 5.
TEST_F(PolygonPool, EdgesUnderAntialiasing) {
    antialias_ = 1;
    for (int r = 0; r < 12; ++r) at(r, r * ONE, (r % 3) * ONE, 10 * ONE);
    PoolPolygon* a = add({0, 1, 2});
    PoolPolygon* b = add({2, 1, 3});
    EXPECT_EQ(a->edgeCount, 3);
    EXPECT_EQ(PoolEdgeCount(), 5) << "edge 1-2 is shared";
    EXPECT_EQ(a->edges[1], b->edges[0]);
    // An 11-vertex polygon needs 11 edges, more than a polygon may hold.
    EXPECT_FATAL(add({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}),
                 "ERROR : Too many edges in polygon - increase MAX_VERTS_PER_POLY");
}

TEST_F(PolygonPool, CapacitiesAndTheirMessages) {
    for (int r = 0; r < 3; ++r) at(r, r * ONE, r == 2 ? ONE : 0, 10 * ONE);
    // Each triangle takes three shares: 2333 triangles use 6999, and the 2334th needs more than
    // the pool has left.
    for (int i = 0; i < 2333; ++i) ASSERT_NE(add({0, 1, 2}), nullptr);
    EXPECT_FATAL(add({0, 1, 2}), "ERROR : Share pool overflow.");
    StartPolyObject();
    // Variants go first when bare vertex-data records have taken them.
    for (int i = 0; i < VARIANT_POOL_SIZE - 2; ++i) AllocVertexData();
    EXPECT_FATAL(add({0, 1, 2}), "ERROR : Variant pool overflow - increase VARIANT_POOL_SIZE");
    StartPolyObject();
    // With every variant taken, one more bare AllocVertexData raises its own message, worded
    // differently from the polygon path.
    for (int i = 0; i < VARIANT_POOL_SIZE; ++i) AllocVertexData();
    EXPECT_FATAL(AllocVertexData(), "ERROR : variant pool overflow.");
    StartPolyObject();
    for (int i = 0; i < POLY_POOL_SIZE; ++i) AllocPoolPolygon();
    // POLY_POOL_SIZE allocations leave a count of 3000, so that is the pool's size and the next
    // add overflows.
    EXPECT_EQ(PoolPolygonCount(), 3000) << "the 3000th polygon is accepted";
    EXPECT_FATAL(add({0, 1, 2}), "ERROR : Poly pool overflow - increase POLY_POOL_SIZE");
    StartPolyObject();
    // Offsets 0-31 all hash to slot 0: every other position overflows.
    for (int i = 0; i < 3; ++i) at(i, 0, 0, i);
    EXPECT_FATAL(
        {
            for (int i = 0; i < 1000; ++i) {
                // Offsets stay the same but positions change each pass, so every add needs three
                // new vertices; the vertex pool runs out before 1000 passes take 1000 polygons or
                // 3000 shares.
                at(0, i, 1, 2);
                at(1, i, 2, 3);
                at(2, i, 3, 4);
                add({0, 1, 2});
            }
        },
        "ERROR : Vertex pool overflow - increase VERT_POOL_SIZE");
    // SetUp has already called InitPolyManager, so a second call is refused.
    EXPECT_FATAL(InitPolyManager(), "ERROR : InitPolyManager should only be called once.");
}

TEST_F(PolygonPool, EdgeLimits) {
    antialias_ = 1;
    // A fan of 26 triangles around vertex 0: its 26 edges to the rim.
    at(0, 0, 0, 10 * ONE);
    // Rim vertex r sits at (r, 1, 10), so each triangle (0, r, r + 1) is a thin fan blade; vertex
    // 0 gains a new edge with every triangle until the per-vertex limit trips before the loop
    // ends.
    for (int r = 1; r <= 27; ++r) at(r, r * ONE, ONE, 10 * ONE);
    EXPECT_FATAL(
        {
            for (int r = 1; r <= 26; ++r) add({0, r, r + 1});
        },
        "ERROR : Too many edges use a vertex - increase MAX_EDGES_PER_VERT");
    StartPolyObject();
    // Ten-vertex zigzags of strides 1, 2, 3, ... along 1300 vertices: ten new
    // edges each and a few at any vertex, so the edge pool runs out first
    // (after 350 polygons, 3500 shares).
    for (int r = 0; r < 1300; ++r) at(r, r * ONE, (r % 2) * ONE, 10 * ONE);
    // Stride s, residue r and start a stepping by 10 s keep polygons of one stride apart; visiting
    // a, a + 5s, a + s, a + 6s, ... alternates between two halves, so the ten edges join a vertex
    // to one 4s or 5s away.
    const auto zigzags = [] {
        for (int s = 1; s <= 5; ++s)
            for (int r = 0; r < s; ++r)
                for (int a = r; a + 9 * s < 1300; a += 10 * s)
                    add({a, a + 5 * s, a + s, a + 6 * s, a + 2 * s, a + 7 * s, a + 3 * s, a + 8 * s, a + 4 * s, a + 9 * s});
    };
    EXPECT_FATAL(zigzags(), "ERROR : Edge pool overflow - increase EDGE_POOL_SIZE");
}

TEST_F(PolygonPool, MappingKindsAndColourWords) {
    for (int r = 0; r < 3; ++r) at(r, r * ONE, r == 2 ? ONE : 0, 10 * ONE);
    // Record 0's texture coordinates (2, 3), whose u is checked per kind below.
    ShapeTexCoords[0][0] = 2;
    ShapeTexCoords[0][1] = 3;
    ShapeState.polygonColour = 0x42;
    struct Case {
        int kind;
        int mapping;
        std::int32_t u;
    } cases[] = {{2, 4, (2 << 9) + 0x8000}, {5, 0, (2 << 9) + 0x8000}, {17, 2, (2 << 16) + 0x8000},
                 {19, 2, (2 << 9) + 0x8000}, {0, 0, (2 << 9) + 0x8000}};
    for (const Case& c : cases) {
        PoolPolygon* p = add({0, 1, 2}, c.kind);
        EXPECT_EQ(PoolMappingOf(*p, 0).kind, c.mapping) << "kind " << c.kind;
        EXPECT_EQ(PoolMappingOf(*p, 0).u, c.u) << "kind " << c.kind;
        EXPECT_EQ(p->vertexData[0]->vertex.u, c.u);
    }
    // Kind 18 builds a colour word: farColour 0 puts HardwareIntensity in the top byte over colour
    // 0x42, and farColour 1 sets all low 24 bits.
    ShapeState.farColour = 0;
    PoolPolygon* solid = add({0, 1, 2}, 18);
    ShapeState.farColour = 1;
    PoolPolygon* translucent = add({0, 1, 2}, 18);
    ShapeState.farColour = 0;
    EXPECT_EQ(solid->colourWord, static_cast<std::int32_t>((static_cast<std::uint32_t>(HardwareIntensity) << 24) | 0x42));
    EXPECT_EQ(translucent->colourWord & 0xFFFFFF, 0xFFFFFF);
    EXPECT_EQ(add({0, 1, 2}, 1)->colour, 0x42);
}

TEST_F(PolygonPool, CubeLightingAndAZeroNormal) {
    // The light runs along -z, so faces towards the eye, at z = 9, are lit and far faces are not.
    sunAlong(0, 0, -32767);  // light running towards the eye
    // The six faces of a cube 2 units wide about (0, 0, 10).
    const std::int32_t c[8][3] = {{-1, -1, 9}, {1, -1, 9}, {1, 1, 9}, {-1, 1, 9},
                                  {-1, -1, 11}, {1, -1, 11}, {1, 1, 11}, {-1, 1, 11}};
    for (int r = 0; r < 8; ++r) at(r, c[r][0] * ONE, c[r][1] * ONE, c[r][2] * ONE);
    const std::vector<std::vector<int>> faces = {{0, 1, 2, 3}, {5, 4, 7, 6}, {4, 0, 3, 7},
                                                 {1, 5, 6, 2}, {4, 5, 1, 0}, {3, 2, 6, 7}};
    std::vector<PoolPolygon*> polygons;
    for (const auto& f : faces) polygons.push_back(add(f, 1));
    LightPoolVertices();
    // Each corner's three faces sum to a diagonal: +-1/sqrt(3) along z.
    for (int r = 0; r < 8; ++r) {
        double expected = 0.0;
        // A near corner (z = 9) gets +1/sqrt(3), about 0.577, and a far one -0.577; the sign is
        // then set by the winding of the near face's normal and clamped, so lit corners read about
        // 0.577 and the rest 0.
        const double dot = (c[r][2] == 9 ? -1.0 : 1.0) * -1.0 / std::sqrt(3.0);
        const double n0 = polygons[0]->nz;  // the sign of the near face's normal along z
        expected = std::clamp((n0 < 0 ? dot : -dot), 0.0, 1.0);
        const PoolVertex* v = nullptr;
        // All uses of one offset share a pool vertex, so any match at the corner's position is the
        // same vertex.
        for (PoolPolygon* p : polygons)
            for (int k = 0; k < p->vertexCount; ++k)
                if (PoolVertexOf(*p, k)->x == c[r][0] * ONE && PoolVertexOf(*p, k)->y == c[r][1] * ONE &&
                    PoolVertexOf(*p, k)->z == c[r][2] * ONE)
                    v = PoolVertexOf(*p, k);
        ASSERT_NE(v, nullptr);
        EXPECT_NEAR(v->intensity, expected, 1e-4) << "corner " << r;
    }
    // Two faces of opposite normals on one vertex: a zero sum lights to 0.
    StartPolyObject();
    at(20, 0, 0, 10 * ONE);
    at(21, ONE, 0, 10 * ONE);
    at(22, 0, ONE, 10 * ONE);
    add({20, 21, 22});
    // The same triangle wound both ways gives normals that cancel; the summed normal is zero and
    // the vertex reads 0.
    add({22, 21, 20});
    LightPoolVertices();
    EXPECT_EQ(PoolVertexOf(*GetFirstPoolPolygon(), 0)->intensity, 0.0);
}

TEST_F(PolygonPool, AFifteenVertexPolygonThroughFivePlanes) {
    // A flat 15-gon of radius 1000 units tilted through the view (z = 500 +
    // 0.6 y): wider and taller than the view and crossing the near plane, so
    // every plane cuts it.
    SetProjectionScale(256, 256);
    ResetViewClip();
    for (int k = 0; k < 15; ++k) {
        // Steps of 24 degrees. With z = 500 + 0.6 y, vertices k = 10, 11 and 12 (y about -866,
        // -995, -951) have z about -20, -97 and -71, behind the eye.
        const double a = 2.0 * 3.14159265358979 * k / 15.0;
        const double x = std::cos(a) * 1000, y = std::sin(a) * 1000;
        at(k, static_cast<std::int32_t>(x * ONE), static_cast<std::int32_t>(y * ONE),
           static_cast<std::int32_t>((500 + 0.6 * y) * ONE));
    }
    PoolPolygon* p = add({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14});
    ASSERT_NE(p, nullptr);
    // With every intensity at 1, any value made by a cut must also be 1, within one step of 255.
    for (int k = 0; k < 15; ++k) PoolVertexOf(*p, k)->intensity = 1.0;
    // Five plane bits; the next test sets 0x100 alone for the near plane. Clipping is expected to
    // clear all five.
    p->flags = 0x1F0;
    ClipHardwarePolygon(*p);
    EXPECT_GE(p->vertexCount, 3);
    EXPECT_LE(p->vertexCount, POOL_POLYGON_VERTICES);
    EXPECT_EQ(p->flags & 0x1F0, 0u);
    for (int k = 0; k < p->vertexCount; ++k) {
        EXPECT_GT(p->vertexData[k]->vertex.z, 0) << "in front of the near plane";
        EXPECT_NEAR(PoolVertexOf(*p, k)->intensity, 1.0, 1.0 / 255.0) << "intensity carried through the cut";
    }
}

TEST_F(PolygonPool, ClippingAddsOneVertexAPlaneAndInterpolatesIntensity) {
    SetProjectionScale(256, 256);
    ResetViewClip();
    // Vertex 0 at z = -10 and the others at z = 10: edges 0-1 and 2-0 cross z = 0 half way, so the
    // triangle loses one corner and gains two, and the cut vertices take intensity 0.5 between 0
    // and 1.
    at(0, -ONE, -ONE, -10 * ONE);
    at(1, ONE, -ONE, 10 * ONE);
    at(2, 0, ONE, 10 * ONE);
    PoolPolygon* p = add({0, 1, 2});
    PoolVertexOf(*p, 0)->intensity = 0.0;
    PoolVertexOf(*p, 1)->intensity = 1.0;
    PoolVertexOf(*p, 2)->intensity = 1.0;
    p->flags = 0x100;
    ClipHardwarePolygon(*p);
    ASSERT_EQ(p->vertexCount, 4) << "the near plane cuts off one corner";
    for (int k = 0; k < 4; ++k) EXPECT_GE(p->vertexData[k]->vertex.z, 0);
    bool between = false;
    for (int k = 0; k < 4; ++k) {
        const double i = PoolVertexOf(*p, k)->intensity;
        if (i > 0.3 && i < 0.7) between = true;
    }
    EXPECT_TRUE(between) << "a cut half way along carries half the intensity";
}

// ---- shadows ------------------------------------------------------------------------------

class ObjectShadows : public PolygonPool {
protected:
    // A caster square at depth 10 (x, y in -1 ... 1) and the light along +z.
    PoolPolygon* caster() {
        // A square at depth 10 spanning -1 ... 1 in x and y; AddShadowCaster registers it for the
        // current object.
        at(0, -ONE, -ONE, 10 * ONE);
        at(1, ONE, -ONE, 10 * ONE);
        at(2, ONE, ONE, 10 * ONE);
        at(3, -ONE, ONE, 10 * ONE);
        PoolPolygon* p = add({0, 1, 2, 3});
        AddShadowCaster(*p);
        return p;
    }
    // A square receiver at depth z spanning x0 ... x1 (units) and y -1 ... 1.
    PoolPolygon* receiver(int first, double x0, double x1, double z) {
        // Four corners at records first ... first + 3, so each receiver needs fresh records.
        at(first, static_cast<std::int32_t>(x0 * ONE), -ONE, static_cast<std::int32_t>(z * ONE));
        at(first + 1, static_cast<std::int32_t>(x1 * ONE), -ONE, static_cast<std::int32_t>(z * ONE));
        at(first + 2, static_cast<std::int32_t>(x1 * ONE), ONE, static_cast<std::int32_t>(z * ONE));
        at(first + 3, static_cast<std::int32_t>(x0 * ONE), ONE, static_cast<std::int32_t>(z * ONE));
        return add({first, first + 1, first + 2, first + 3});
    }
};

// With the light along +z, the caster's shadow covers x -1 ... 1 on a receiver behind it at z 12:
// a receiver over 0 ... 3 keeps 0 ... 1, one at 2 ... 3 misses, and one at z 8 lies in front and
// gets none.
TEST_F(ObjectShadows, ReceiversBehindPartlyBehindAndOutside) {
    sunAlong(0, 0, 32767);
    caster();
    ASSERT_EQ(ShadowCasterCount, 1);
    struct Case {
        const char* name;
        double x0, x1, z;
        int pieces;
        double minX, maxX;  // of the piece drawn
    } cases[] = {
        {"wholly behind", -0.5, 0.5, 12, 1, -0.5, 0.5},
        {"partly behind", 0.0, 3.0, 12, 1, 0.0, 1.0},
        {"beside", 2.0, 3.0, 12, 0, 0, 0},
        {"in front", -0.5, 0.5, 8, 0, 0, 0},
    };
    // Receivers start at record 10 and step by four, clear of the caster's records 0-3 and of one
    // another.
    int record = 10;
    for (const Case& c : cases) {
        // Cleared per case, so the first entry is this receiver's piece.
        shadowsDrawn().clear();
        PoolPolygon* r = receiver(record, c.x0, c.x1, c.z);
        record += 4;
        ShadowPolygon(*r, recordShadow);
        ASSERT_EQ(shadowsDrawn().size(), static_cast<std::size_t>(c.pieces)) << c.name;
        if (c.pieces == 0) continue;
        double lo = 1e9, hi = -1e9;
        for (const IntVector& v : shadowsDrawn()[0]) {
            lo = std::min(lo, v.x / double(ONE));
            hi = std::max(hi, v.x / double(ONE));
        }
        EXPECT_NEAR(lo, c.minX, 0.01) << c.name;
        EXPECT_NEAR(hi, c.maxX, 0.01) << c.name;
    }
}

TEST_F(ObjectShadows, TwoVerticesOrNoCasterAreUntouched) {
    sunAlong(0, 0, 32767);
    PoolPolygon* r = receiver(10, -0.5, 0.5, 12);
    ShadowPolygon(*r, recordShadow);
    EXPECT_TRUE(shadowsDrawn().empty()) << "no caster";
    caster();
    // Forcing the count to two after the caster exists checks that a polygon of fewer than three
    // vertices draws nothing and counts no shadow polygon.
    r->vertexCount = 2;
    ShadowPolygon(*r, recordShadow);
    EXPECT_TRUE(shadowsDrawn().empty()) << "two vertices";
    EXPECT_EQ(ShadowPolygonCount, 0);
    SetLightShadingOff();
    UpdateLightShading();
    caster();
    // With shading off, caster() leaves the count at the one caster added while lighting was on.
    EXPECT_EQ(ShadowCasterCount, 1) << "no casting while lighting is off";
}

TEST_F(ObjectShadows, TheThreeLimits) {
    sunAlong(0, 0, 32767);
    for (int i = 0; i < SHADOW_CASTERS_MAX; ++i) caster();
    EXPECT_FATAL(caster(), "Too many shadow casters in this object.");
    StartPolyObject();
    caster();
    at(10, 0, 0, 12 * ONE);
    at(11, ONE / 2, 0, 12 * ONE);
    at(12, 0, ONE / 2, 12 * ONE);
    PoolPolygon* r = add({10, 11, 12});
    // The receiver triangle lies wholly inside the caster's shadow, so each call draws one piece;
    // 1500 calls fill the polygon limit.
    for (int i = 0; i < SHADOW_POLYGONS_MAX; ++i) ShadowPolygon(*r, recordShadow);
    EXPECT_EQ(shadowsDrawn().size(), 1500u);
    EXPECT_FATAL(
        {
            ShadowPolygon(*r, recordShadow);
        },
        "Too many shadow polygons generated for this object.");
    StartPolyObject();
    caster();
    at(20, 0, 0, 12 * ONE);
    // A 5 by 3 grid spaced 0.1 units; adding k raw units to z keeps the positions apart. Record 20
    // is set and then overwritten when k is 0.
    for (int k = 0; k < 15; ++k) at(20 + k, static_cast<std::int32_t>((k % 5) * 0.1 * ONE), static_cast<std::int32_t>((k / 5) * 0.1 * ONE), 12 * ONE + k);
    // The twelve records run round the grid's border, so each piece carries twelve vertices; 1000
    // calls stay under the 1500-polygon limit, so the vertex limit is what trips.
    PoolPolygon* many = add({20, 21, 22, 23, 24, 29, 34, 33, 32, 31, 30, 25});
    EXPECT_FATAL(
        {
            for (int i = 0; i < 1000; ++i) ShadowPolygon(*many, recordShadow);
        },
        "Too many shadow vertices generated for this object.");
}

}  // namespace
