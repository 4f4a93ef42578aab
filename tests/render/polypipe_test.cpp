// The polygon pipeline through a recording DrawTable: which slot and span
// routines each entry picks, the vertex attributes it sets, classification,
// clipping, the scan preparation's ties, the back-face test, the pool brackets
// and the flat polygon opcodes of the shape interpreter.
#include "render/polypipe.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "hwacl/hwacl.h"
#include "hwacl/lighting.h"
#include "render/drawlist.h"
#include "render/polypool.h"
#include "render/viewclip.h"
#include "tests/support/fatal_throw.h"

namespace {

// Records one call to a slot routine: the slot index, both span routines, the flags, the count and
// the top and bottom indices.
struct Drawn {
    int slot;
    SpanRoutine first, second;
    std::uint32_t flags;
    int count, top, bottom;
    std::vector<ShapeVertex> vertices;  // the list as the slot saw it
};
// Slot routines are plain function pointers and cannot capture anything, so the recorders append
// to these globals.
std::vector<Drawn> drawn;

// Slot is a template parameter, so each table entry gets its own instance that records its own
// index.
template <int Slot>
void recordSlot(RasterPolygon& p) {
    Drawn d{Slot, p.firstSpan, p.secondSpan, p.flags, p.list->count, p.top, p.bottom, {}};
    for (int i = 0; i < p.list->count; ++i) d.vertices.push_back(*p.list->vertex[i]);
    drawn.push_back(d);
}

// The fold expression installs recordSlot<k> into every polygon slot k from 0 to DT_POLYGON_KINDS
// - 1.
template <int... Slots>
void installRecorders(DrawTable& table, std::integer_sequence<int, Slots...>) {
    ((table.polygon[Slots] = recordSlot<Slots>), ...);
}

// A log of pool routine calls in the order they run, as "lit k" or "plain k" with k the polygon's
// kind, and "aa" followed by one digit per vertex.
std::vector<std::string> pooledCalls;
void recordLit(PoolPolygon& p) { pooledCalls.push_back("lit " + std::to_string(p.kind)); }
void recordPlain(PoolPolygon& p) { pooledCalls.push_back("plain " + std::to_string(p.kind)); }
void recordShadowRoutine(PoolPolygon&) {}
void recordAntialias(PoolPolygon& p) {
    std::string flags;
    // Digit k is vertex k's antialiasEdge, so "aa 010" means only vertex 1's edge is marked.
    for (int k = 0; k < p.vertexCount; ++k) flags += std::to_string(p.vertexData[k]->antialiasEdge);
    pooledCalls.push_back("aa " + flags);
}

// References are byte offsets into ShapeVertices; record 2, for example, is 2 ×
// sizeof(ShapeVertex). Test 446 shows that an offset that is not a whole record draws nothing.
constexpr std::uint16_t ref(int record) { return static_cast<std::uint16_t>(record * sizeof(ShapeVertex)); }

class PolygonPipeline : public ::testing::Test {
protected:
    void SetUp() override {
        // The current draw and frame tables are saved and replaced by the recording table and the
        // software frame table, and TearDown puts them back. Vertices, counters and pool and
        // lighting state are reset so that no test sees another's globals.
        savedTable_ = CurrentDrawTable;
        savedFrames_ = CurrentFrameTable;
        recording_ = DrawTable{};
        installRecorders(recording_, std::make_integer_sequence<int, DT_POLYGON_KINDS>{});
        CurrentDrawTable = &recording_;
        CurrentFrameTable = &SoftwareFrameTable;
        drawn.clear();
        pooledCalls.clear();
        SetProjectionScale(256, 256);
        ResetViewClip();
        InitShapeInterpreter();
        ResetPolygonPipeline();
        ResetPolygonPool();
        ResetLightingState();
        std::memset(ShapeVertices, 0, sizeof ShapeVertices);
        PolygonsDrawn = 0;
        DrawingLitKind = 0;
        DrawListFirstItem = 0;
    }
    void TearDown() override {
        CurrentDrawTable = savedTable_;
        CurrentFrameTable = savedFrames_;
        // Tests install recorders into HardwareDrawTable and set the antialias flag to a local, so
        // both are cleared again here.
        HardwareDrawTable = DrawTable{};
        hwaclSetAntialiasFlag(nullptr);
        ResetPolygonPipeline();
        ResetPolygonPool();
        ResetLightingState();
        InitShapeInterpreter();
    }
    // A projected vertex at screen pixel (x, y), depth z (camera units).
    static void place(int record, int x, int y, std::int32_t z = 0x100000) {
        ShapeVertex& v = ShapeVertices[record];
        v = ShapeVertex{};
        v.screenX = x << 16;
        v.screenY = y << 16;
        // With scale 256, projecting x·256/z + 159 returns the pixel. For example, x = 100 at z =
        // 0x100000 gives -59 × 4096, which maps back to 100.
        v.x = (x - 159) * (z / 256);
        v.y = (y - 99) * (z / 256);
        v.z = z;
        v.flags = SV_PROJECTED;
    }
    // A triangle drawn (front facing) at 0, 1, 2.
    static void frontTriangle() {
        // In the order 0, 1, 2 these three vertices count as front facing; test 454 shows that 0,
        // 2, 1 is dropped as a back face.
        place(0, 100, 50);
        place(1, 150, 100);
        place(2, 50, 100);
    }
    DrawTable recording_{};
    DrawTable* savedTable_ = nullptr;
    FrameTable* savedFrames_ = nullptr;
};

const std::uint16_t tri[3] = {ref(0), ref(1), ref(2)};

TEST_F(PolygonPipeline, EntriesPickSlotAndSpansInBothCoordinateModes) {
    struct Case {
        const char* name;
        PolygonEntry entry;
        int slotShifted, slotPlain;
        SpanRoutine firstShifted, firstPlain, secondShifted, secondPlain;
    };
    const Case cases[] = {
        {"plain", EmitPlainPolygon, 0, 0, FlatSpan, FlatSpan, nullptr, nullptr},
        {"flat", EmitFlatPolygon, 1, 1, FlatSpan, FlatSpan, nullptr, nullptr},
        {"shaded", EmitShadedPolygon, 3, 3, ShadedSpan, ShadedSpan, nullptr, nullptr},
        {"textured", EmitTexturedPolygon, 4, 5, TextureSpanAffineShifted, TextureSpanAffine, nullptr, nullptr},
        {"picture", EmitPicturePolygon, 6, 6, PictureSpan, PictureSpan, nullptr, nullptr},
        {"perspective", EmitPerspectiveTexturedPolygon, 7, 8, TextureSpanAffineShifted, TextureSpanAffine,
         TextureSpanPerspectiveShifted, TextureSpanPerspective},
        {"translucent", EmitTranslucentPolygon, 11, 11, TranslucentSpan, TranslucentSpan, nullptr, nullptr},
        {"shimmer", EmitShimmerPolygon, 12, 12, ShimmerSpan, ShimmerSpan, nullptr, nullptr},
        {"transparent", EmitTransparentPolygon, 13, 14, TransparentSpanAffineShifted, TransparentSpanAffine, nullptr,
         nullptr},
        {"perspective transparent", EmitPerspectiveTransparentPolygon, 15, 16, TransparentSpanAffineShifted,
         TransparentSpanAffine, TransparentSpanPerspectiveShifted, TransparentSpanPerspective},
        {"perspective B", EmitPerspectiveTexturedPolygonB, 17, 18, TextureSpanAffineShifted, TextureSpanAffine,
         TextureSpanPerspectiveShifted, TextureSpanPerspective},
        {"perspective transparent B", EmitPerspectiveTransparentPolygonB, 19, 20, TransparentSpanPerspectiveShifted,
         TransparentSpanPerspective, TransparentSpanPerspectiveShifted, TransparentSpanPerspective},
        {"query", EmitQueryPolygon, 21, 21, QueryMarkSpan, QueryMarkSpan, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        // Each entry is run with texCoordShift at 7 and at 0. Textured kinds use a different slot
        // and the "Shifted" span routines when the shift is nonzero, and only the perspective
        // kinds set a second span.
        for (int shift : {7, 0}) {
            SCOPED_TRACE(std::string(c.name) + (shift ? " shifted" : " plain"));
            ShapeState.texCoordShift = shift;
            // The triangle is placed again on each pass, so every case starts from the same vertex
            // records.
            frontTriangle();
            drawn.clear();
            // Each entry returns a pointer just past the references it has consumed.
            EXPECT_EQ(c.entry(3, tri), tri + 3);
            ASSERT_EQ(drawn.size(), 1u);
            EXPECT_EQ(drawn[0].slot, shift ? c.slotShifted : c.slotPlain);
            EXPECT_EQ(drawn[0].first, shift ? c.firstShifted : c.firstPlain);
            EXPECT_EQ(drawn[0].second, shift ? c.secondShifted : c.secondPlain);
        }
    }
}

TEST_F(PolygonPipeline, AttributeAndShadeModeChooseTheSpan) {
    frontTriangle();
    // Attribute 10 selects slot 2 with the XOR fill, while attribute 0 on the plain entry selects
    // the checker fill in slot 0.
    ShapeState.polygonAttribute = 10;
    EmitFlatPolygon(3, tri);
    ShapeState.polygonAttribute = 0;
    EmitPlainPolygon(3, tri);
    ShapeState.polygonAttribute = 99;  // outside the table: plain fill
    EmitFlatPolygon(3, tri);
    ShapeState.polygonAttribute = -1;
    // With the attribute at -1, shadeMode 4 picks the dithered shaded span and 8 picks the
    // ordinary shaded span.
    ShapeState.shadeMode = 1 * 4;
    EmitShadedPolygon(3, tri);
    ShapeState.shadeMode = 2 * 4;
    EmitShadedPolygon(3, tri);
    ASSERT_EQ(drawn.size(), 5u);
    EXPECT_EQ(drawn[0].slot, 2);
    EXPECT_EQ(drawn[0].first, FillSpanXor);
    EXPECT_EQ(drawn[1].slot, 0);
    EXPECT_EQ(drawn[1].first, FillSpanChecker);
    EXPECT_EQ(drawn[2].first, FlatSpan);
    EXPECT_EQ(drawn[3].first, DitheredShadedSpan);
    EXPECT_EQ(drawn[4].first, ShadedSpan);
}

TEST_F(PolygonPipeline, VertexAttributesInBothModes) {
    frontTriangle();
    for (int i = 0; i < 3; ++i) {
        ShapeTexCoords[i][0] = static_cast<std::int16_t>(1 + i);
        ShapeTexCoords[i][1] = static_cast<std::int16_t>(-1);
        ShapeShades[i] = 0x1234 + i * 0x100;
    }
    ShapeState.texCoordShift = 7;
    EmitTexturedPolygon(3, tri);
    ShapeState.texCoordShift = 0;
    EmitTexturedPolygon(3, tri);
    EmitShadedPolygon(3, tri);
    PolygonPictureCoords[0][0] = 3;
    PolygonPictureCoords[0][1] = 4;
    EmitPicturePolygon(3, tri);
    ASSERT_EQ(drawn.size(), 4u);
    // The scan preparation has added one half to u, v and shade.
    EXPECT_EQ(drawn[0].vertices[0].u - 0x8000, 512);
    EXPECT_EQ(drawn[0].vertices[2].u - 0x8000, 3 * 512);
    EXPECT_EQ(drawn[0].vertices[0].v - 0x8000, -512);
    EXPECT_EQ(drawn[0].vertices[0].flags & (SV_TEXTURE | SV_SHADE), SV_TEXTURE);
    EXPECT_EQ(drawn[1].vertices[0].u - 0x8000, 65536);
    EXPECT_EQ(drawn[1].vertices[0].v - 0x8000, -65536);
    // Shade 0x1234 becomes 0x12 << 16, so the low byte of the shade value is dropped.
    EXPECT_EQ(drawn[2].vertices[0].shade - 0x8000, 0x12 << 16);
    EXPECT_EQ(drawn[2].vertices[1].shade - 0x8000, 0x13 << 16);
    EXPECT_EQ(drawn[2].vertices[0].flags & (SV_TEXTURE | SV_SHADE), SV_SHADE);
    // With the shift at 0, picture coordinates are still scaled by 512.
    EXPECT_EQ(drawn[3].vertices[0].u - 0x8000, 3 * 512);
    EXPECT_EQ(drawn[3].vertices[0].v - 0x8000, 4 * 512);
}

TEST_F(PolygonPipeline, CountsOutsideThreeToFifteenConsumeAndDrawNothing) {
    std::uint16_t refs[16] = {};
    for (int i = 0; i < 16; ++i) place(i, 10 + i * 5, i % 2 ? 20 : 80);
    for (int i = 0; i < 16; ++i) refs[i] = ref(i);
    // Counts 2 and 16 consume their references and draw nothing, while count 0 consumes none.
    EXPECT_EQ(EmitFlatPolygon(2, refs), refs + 2);
    EXPECT_EQ(EmitFlatPolygon(16, refs), refs + 16);
    EXPECT_EQ(EmitFlatPolygon(0, refs), refs);
    EXPECT_TRUE(drawn.empty());
    // A reference that is not a whole record draws nothing either.
    const std::uint16_t odd[3] = {ref(0), 7, ref(2)};
    EXPECT_EQ(EmitFlatPolygon(3, odd), odd + 3);
    EXPECT_TRUE(drawn.empty());
    EXPECT_EQ(PolygonsDrawn, 0);
}

TEST_F(PolygonPipeline, BackFacesDropAndDegenerateTrianglesDraw) {
    frontTriangle();
    // Reversing the winding turns the triangle into a back face, which is dropped.
    const std::uint16_t back[3] = {ref(0), ref(2), ref(1)};
    EmitFlatPolygon(3, back);
    EXPECT_TRUE(drawn.empty());
    EmitFlatPolygon(3, tri);
    EXPECT_EQ(drawn.size(), 1u);
    // Collinear: cross product 0 at the bottom vertex, handed over.
    place(3, 10, 10);
    place(4, 20, 20);
    place(5, 30, 30);
    const std::uint16_t line[3] = {ref(3), ref(4), ref(5)};
    EmitFlatPolygon(3, line);
    EXPECT_EQ(drawn.size(), 2u);
    EXPECT_EQ(PolygonsDrawn, 2);
}

TEST_F(PolygonPipeline, OneScanlinePolygonIsNotCounted) {
    place(0, 10, 50);
    place(1, 60, 50);
    place(2, 30, 50);
    // Adding 0xFFFF keeps the vertex on integer row 50, so the polygon spans no scanline and is
    // neither drawn nor counted.
    ShapeVertices[2].screenY += 0xFFFF;  // same integer row
    EmitFlatPolygon(3, tri);
    EXPECT_TRUE(drawn.empty());
    EXPECT_EQ(PolygonsDrawn, 0);
}

TEST_F(PolygonPipeline, BottomVertexTies) {
    // Two vertices share the largest y: the one with the larger x is the bottom.
    place(0, 100, 20);
    place(1, 140, 90);
    place(2, 60, 90);
    EmitFlatPolygon(3, tri);
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].top, 0);
    EXPECT_EQ(drawn[0].bottom, 1);
    // Equal x as well: the later one (the cross product there is 0: drawn).
    place(0, 100, 90);
    place(1, 100, 20);
    place(2, 100, 90);
    place(3, 10, 60);
    const std::uint16_t quad[4] = {ref(1), ref(0), ref(2), ref(3)};
    drawn.clear();
    EmitFlatPolygon(4, quad);
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].bottom, 2);
    EXPECT_EQ(drawn[0].top, 0);
    // A lone bottom at index 0 is stored as the count.
    place(0, 100, 90);
    place(1, 140, 20);
    place(2, 60, 20);
    const std::uint16_t down[3] = {ref(0), ref(2), ref(1)};
    drawn.clear();
    EmitFlatPolygon(3, down);
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].bottom, 3);
}

TEST_F(PolygonPipeline, TouchingTheWindowEdgeIsNotCrossing) {
    // The left edge of the 16.16 window is 0 + a quarter pixel.
    place(0, 100, 50);
    place(1, 150, 100);
    place(2, 0, 100);
    // A vertex exactly on fixedLeft sets no crossing bit, so the triangle goes through unclipped.
    ShapeVertices[2].screenX = ClipWindow.fixedLeft;
    EmitFlatPolygon(3, tri);
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].flags & RP_CROSS_ANY, 0u);
    EXPECT_EQ(drawn[0].count, 3) << "not clipped";
}

TEST_F(PolygonPipeline, PolygonsAcrossTheEdgesAreClippedIntoTheWindow) {
    struct Case {
        const char* name;
        int x[3], y[3];
        int count;  // one vertex outside cuts a corner off; two leave a triangle
    };
    const Case cases[] = {
        {"left", {20, 40, -60}, {50, 150, 150}, 4},
        {"right", {300, 380, 250}, {50, 150, 150}, 4},
        {"top", {100, 150, 50}, {-40, 100, 100}, 4},
        {"bottom", {100, 150, 50}, {150, 260, 260}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // With one vertex outside, the corner is cut off and four vertices remain. In the bottom
        // case two vertices are outside and a triangle remains. Every surviving vertex must lie
        // within 0..319 by 0..199.
        for (int i = 0; i < 3; ++i) place(i, c.x[i], c.y[i]);
        drawn.clear();
        EmitFlatPolygon(3, tri);
        ASSERT_EQ(drawn.size(), 1u);
        EXPECT_EQ(drawn[0].count, c.count);
        EXPECT_EQ(drawn[0].flags & RP_CROSS_ANY, 0u) << "the clipper clears the bits it clipped by";
        for (const ShapeVertex& v : drawn[0].vertices) {
            EXPECT_GE(v.screenX >> 16, 0);
            EXPECT_LE(v.screenX >> 16, 319);
            EXPECT_GE(v.screenY >> 16, 0);
            EXPECT_LE(v.screenY >> 16, 199);
        }
    }
}

TEST_F(PolygonPipeline, NearPlaneClipsUnprojectedPolygons) {
    // Camera-space vertices, one behind the near plane, none projected.
    auto at = [](int record, std::int32_t x, std::int32_t y, std::int32_t z) {
        ShapeVertices[record] = ShapeVertex{};
        ShapeVertices[record].x = x;
        ShapeVertices[record].y = y;
        ShapeVertices[record].z = z;
    };
    // Record 2 at z = 0 is behind the near plane, so the two edges that reach it are cut, which
    // gives a quadrilateral. Every output vertex then has z of at least 6553 and is projected.
    at(0, 0, -0x10000, 0x40000);
    at(1, 0x10000, 0x10000, 0x40000);
    at(2, 0, 0, 0);
    EmitFlatPolygon(3, tri);
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].count, 4);
    for (const ShapeVertex& v : drawn[0].vertices) {
        EXPECT_GE(v.z, 6553);
        EXPECT_TRUE(v.flags & SV_PROJECTED);
    }
    // Wholly behind: rejected.
    at(0, 0, -0x10000, -5);
    at(1, 0x10000, 0x10000, -5);
    at(2, -0x10000, 0x10000, -5);
    drawn.clear();
    EmitFlatPolygon(3, tri);
    EXPECT_TRUE(drawn.empty());
}

TEST_F(PolygonPipeline, LineClipBehindTheNearPlaneWritesNothing) {
    ShapeVertices[0] = ShapeVertex{};
    // Both ends sit at small depths that the test expects to lie behind the near plane. The call
    // returns false and leaves ends unchanged.
    ShapeVertices[0].z = 100;
    ShapeVertices[1] = ShapeVertex{};
    ShapeVertices[1].x = 0x10000;
    ShapeVertices[1].z = 200;
    std::int16_t ends[4] = {7, 7, 7, 7};
    EXPECT_FALSE(ClipLineSegment3D(ref(0), ref(1), ends));
    for (std::int16_t e : ends) EXPECT_EQ(e, 7);
    // One end in front: clipped to the near plane and projected.
    ShapeVertices[1].z = 0x100000;
    ShapeVertices[1].x = 0;
    ASSERT_TRUE(ClipLineSegment3D(ref(1), ref(0), ends));
    EXPECT_EQ(ends[0], 159);
    EXPECT_EQ(ends[1], 99);
}

TEST_F(PolygonPipeline, PoolingOnlyUnderHardwareWithShadingActive) {
    // Pooling needs the hardware table to be current, light shading to be on and DrawListFirstItem
    // to be 0; if any one of these fails, the mode is 0.
    EXPECT_EQ(UpdatePoolingMode(), 0) << "software set current";
    CurrentDrawTable = &HardwareDrawTable;
    EXPECT_EQ(UpdatePoolingMode(), 1);
    SetLightShadingOff();
    EXPECT_EQ(UpdatePoolingMode(), 0);
    SetLightShadingOn();
    DrawListFirstItem = 1;
    EXPECT_EQ(UpdatePoolingMode(), 0);
    DrawListFirstItem = 0;
    EXPECT_EQ(UpdatePoolingMode(), 1);
    // Flushing turns pooling off even when the pool holds no polygons.
    FlushPolygonPool();
    EXPECT_FALSE(PoolingOn) << "an empty pool still turns pooling off";
}

TEST_F(PolygonPipeline, PooledKindsInBothModes) {
    frontTriangle();
    CurrentDrawTable = &HardwareDrawTable;
    // Pooled polygons go to the pool in call order instead of to slot routines, so drawn has to
    // stay empty.
    InitPolyManager();
    ASSERT_EQ(UpdatePoolingMode(), 1);
    StartPolyObject();
    struct Case {
        PolygonEntry entry;
        int kindShifted, kindPlain;
    };
    // The kind depends on texCoordShift only for the textured entries, for example 20 when shifted
    // and 17 when plain.
    const Case cases[] = {
        {EmitPlainPolygon, 1, 1},          {EmitFlatPolygon, 1, 1},
        {EmitShadedPolygon, 2, 2},         {EmitTexturedPolygon, 20, 17},
        {EmitPicturePolygon, 1, 1},        {EmitPerspectiveTexturedPolygon, 19, 17},
        {EmitTranslucentPolygon, 18, 18},  {EmitShimmerPolygon, 21, 21},
        {EmitTransparentPolygon, 20, 17},  {EmitPerspectiveTransparentPolygon, 20, 17},
        {EmitPerspectiveTexturedPolygonB, 19, 17}, {EmitPerspectiveTransparentPolygonB, 20, 17},
    };
    std::vector<int> expected;
    for (int shift : {7, 0}) {
        ShapeState.texCoordShift = shift;
        for (const Case& c : cases) {
            EXPECT_EQ(c.entry(3, tri), tri + 3);
            expected.push_back(shift ? c.kindShifted : c.kindPlain);
        }
    }
    // Flat polygons with attribute 5 are pooled as kind 3.
    ShapeState.polygonAttribute = 5;
    EmitFlatPolygon(3, tri);
    expected.push_back(3);
    // The query entry under hardware drawing consumes its references, pools nothing.
    EXPECT_EQ(EmitQueryPolygon(3, tri), tri + 3);
    std::vector<int> kinds;
    for (PoolPolygon* p = GetFirstPoolPolygon(); p != GetPoolPolygonEnd(); ++p) kinds.push_back(p->kind);
    EXPECT_EQ(kinds, expected);
    EXPECT_TRUE(drawn.empty());
}

TEST_F(PolygonPipeline, FlushDrawsInPoolOrderSkipsRejectedAndMarksSilhouetteEdges) {
    std::int32_t antialias = 1;
    hwaclSetAntialiasFlag(&antialias);
    CurrentDrawTable = &HardwareDrawTable;
    // SelectRenderApi installs its own pool routines (test 698), so the recorders are installed
    // afterwards to replace them.
    SelectRenderApi(HWACL_API_GLIDE);
    for (int kind = 0; kind < DT_POLYGON_KINDS; ++kind) {
        PoolRoutines.lit[kind] = recordLit;
        PoolRoutines.plain[kind] = recordPlain;
        PoolRoutines.shadow[kind] = recordShadowRoutine;
    }
    PoolRoutines.antialiasEdges = recordAntialias;
    InitPolyManager();
    ASSERT_EQ(UpdatePoolingMode(), 1);
    StartPolyObject();
    // Two triangles sharing the edge 1-2, one facing the eye and one not;
    // then a triangle behind the eye.
    auto at = [](int record, std::int32_t x, std::int32_t y, std::int32_t z) {
        ShapeVertices[record] = ShapeVertex{};
        ShapeVertices[record].x = x;
        ShapeVertices[record].y = y;
        ShapeVertices[record].z = z;
    };
    // Records 0–2 and 1–3 form two triangles that share the edge from 1 to 2 and face opposite
    // ways. Records 4–6 lie at negative z.
    at(0, 0, -0x100000, 0x1000000);
    at(1, 0x100000, 0x100000, 0x1000000);
    at(2, -0x100000, 0x100000, 0x1000000);
    at(3, 0, 0x200000, 0x1100000);
    at(4, 0, 0, -0x100000);
    at(5, 0x10000, 0, -0x100000);
    at(6, 0, 0x10000, -0x100000);
    const std::uint16_t a[3] = {ref(0), ref(1), ref(2)};
    const std::uint16_t b[3] = {ref(1), ref(2), ref(3)};
    const std::uint16_t behind[3] = {ref(4), ref(5), ref(6)};
    ShapeState.texCoordShift = 0;
    EmitTexturedPolygon(3, a);       // kind 17
    // The polygon behind the eye is still pooled but rejected at the flush, so no call appears for
    // it.
    EmitTranslucentPolygon(3, behind);  // kind 18, rejected
    EmitShadedPolygon(3, b);         // kind 2
    ASSERT_EQ(GetPoolPolygonEnd() - GetFirstPoolPolygon(), 3);
    ASSERT_NE(GetFirstPoolPolygon()[0].facing, GetFirstPoolPolygon()[2].facing);
    // Each kept polygon gets its lit routine and then the antialias routine. An edge shared with a
    // polygon of the other facing is marked.
    FlushPolygonPool();
    EXPECT_FALSE(PoolingOn);
    // Vertex k's flag belongs to the edge from vertex k to the next: the shared
    // edge 1-2 is edge 1 of the first and edge 0 of the third.
    const std::vector<std::string> expected = {"lit 17", "aa 010", "lit 2", "aa 100"};
    EXPECT_EQ(pooledCalls, expected);

    // With shading off for the object the plain set draws, and pooling stays off.
    pooledCalls.clear();
    SetLightShadingOff();
    EXPECT_EQ(UpdatePoolingMode(), 0);
}

TEST_F(PolygonPipeline, RenderApiAndPlayerShadow) {
    // API 0 is fatal with this message; EXPECT_FATAL checks for it.
    EXPECT_FATAL(SelectRenderApi(0), "ERROR : Invalid API.");
    SelectRenderApi(HWACL_API_GLIDE);
    for (int kind = 0; kind < DT_POLYGON_KINDS; ++kind) {
        // Glide installs the lit, plain and shadow routines only for kinds 1, 2, 3 and 17 to 21;
        // every other kind stays null.
        const bool installed = kind == 1 || kind == 2 || kind == 3 || (kind >= 17 && kind <= 21);
        EXPECT_EQ(PoolRoutines.lit[kind] != nullptr, installed) << kind;
        EXPECT_EQ(PoolRoutines.plain[kind] != nullptr, installed) << kind;
        EXPECT_EQ(PoolRoutines.shadow[kind] != nullptr, installed) << kind;
    }
    EXPECT_NE(PoolRoutines.shadow[1], PoolRoutines.shadow[3]) << "kind 3 casts no shadow";
    EXPECT_EQ(PoolRoutines.shadow[3], PoolRoutines.shadow[17]);
    EXPECT_EQ(PoolRoutines.shadow[18], PoolRoutines.shadow[21]);
    EXPECT_NE(PoolRoutines.antialiasEdges, nullptr);

    std::int32_t shadows = 1;
    hwaclSetPlayerShadowFlag(&shadows);
    frontTriangle();
    ShapeVertices[0].flags = SV_PROJECTED | SV_TEXTURE;
    // The software table is current here, so the player shadow call returns 0 and does not touch
    // the vertex flags even though the shadow flag is set.
    EXPECT_EQ(DrawPlayerShadowPolygon(3, tri), 0);
    EXPECT_EQ(ShapeVertices[0].flags, SV_PROJECTED | SV_TEXTURE) << "software: nothing touched";
    hwaclSetPlayerShadowFlag(nullptr);
}

TEST_F(PolygonPipeline, FlatOpcodesDrawThroughTheFlatPosition) {
    frontTriangle();
    place(3, 60, 60);
    // 2: c, 3 vertices; 3: c, 4 vertices; 4: n, c, n vertices; then the end.
    const std::uint16_t code[] = {
        2 << 2, 0x21, ref(0), ref(1), ref(2),
        3 << 2, 0x22, ref(0), ref(1), ref(2), ref(3),
        4 << 2, 3, 0x23, ref(0), ref(1), ref(2),
        4 << 2, 16, 0x24, ref(0), ref(1), ref(2), ref(0), ref(1), ref(2), ref(0), ref(1), ref(2), ref(0),
        ref(1), ref(2), ref(0), ref(1), ref(2), ref(0),
        0,
    };
    // This lambda replaces slot 1 and records the colour the interpreter set, as 100 +
    // polygonColour.
    recording_.polygon[1] = [](RasterPolygon& p) {
        recordSlot<1>(p);
        drawn.back().slot = 100 + ShapeState.polygonColour;
    };
    ShapeState.colourRow = nullptr;
    // An offset of 1 is added to each colour operand, so 0x21 is drawn as 0x22. The 16-vertex
    // polygon consumes its references and draws nothing.
    ShapeState.colourOffset = 1;
    RunShapeLevel(reinterpret_cast<const std::uint8_t*>(code));
    ASSERT_EQ(drawn.size(), 3u) << "the 16-vertex polygon draws nothing, and the code goes on behind it";
    EXPECT_EQ(drawn[0].slot, 100 + 0x22);
    EXPECT_EQ(drawn[0].count, 3);
    EXPECT_EQ(drawn[1].slot, 100 + 0x23);
    EXPECT_EQ(drawn[1].count, 4);
    EXPECT_EQ(drawn[2].slot, 100 + 0x24);
    // lastColour takes the last operand, 0x24 from the 16-vertex polygon, without the offset
    // added.
    EXPECT_EQ(ShapeState.lastColour, 0x24) << "the operand's own index, before the offset";
}

}  // namespace
