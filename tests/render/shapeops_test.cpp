// The shape interpreter's opcode families run whole shapes through the
// polygon pipeline into a recording DrawTable: which polygons, lines, dots
// and circles reach the table, in which colours and attributes, and what
// state the scoped opcodes leave behind, also when an object is abandoned.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "core/memory.h"
#include "render/coltab.h"
#include "render/drawlist.h"
#include "render/init3d.h"
#include "render/polypipe.h"
#include "render/shapeexec.h"
#include "render/shapeint.h"
#include "render/spans.h"
#include "render/swdraw.h"
#include "render/viewclip.h"
#include "render/viewmatrix.h"
#include "tests/render/shape_code.h"
#include "tests/render/shape_fixture.h"

namespace {

constexpr std::int32_t UNIT = 1 << 15;  // one world unit in 17.15

// What reached a polygon slot.
struct DrawnPolygon {
    // slot is the index in DrawTable::polygon that received the call, fixed per recorder by its
    // template argument. colour, attribute and shadeMode are copied from ShapeState at the moment
    // of the call, so they show what the interpreter had set just before emitting, not what it
    // left afterwards.
    int slot;
    int colour;
    int attribute;
    int count;
    int shadeMode;
};
// What reached a line slot (27 patterned, 28 record).
struct DrawnLine {
    // The slot tells the two line entries apart: 28 comes from lineRecord and 27 from
    // patternedLine, whose pattern is not kept here and is checked through GlobalLine instead.
    int slot;
    int colour, x0, y0, x1, y1;
    // The defaulted equality lets EXPECT_EQ compare whole records and whole vectors of them
    // against literal expectations.
    bool operator==(const DrawnLine&) const = default;
};
// fillCircle receives only the centre and radius, so the colour and attribute are read from
// ShapeState when the circle is filled.
struct DrawnCircle {
    int x, y, radius, colour, attribute;
    bool operator==(const DrawnCircle&) const = default;
};

// The recorders are function-local statics, so the table entries installed in SetUp can reach them
// without captures. They persist across tests and are cleared in every SetUp.
std::vector<DrawnPolygon>& polygons() {
    static std::vector<DrawnPolygon> recorded;
    return recorded;
}
std::vector<DrawnLine>& lines() {
    static std::vector<DrawnLine> recorded;
    return recorded;
}
std::vector<DrawnCircle>& circles() {
    static std::vector<DrawnCircle> recorded;
    return recorded;
}

// Each instantiation bakes its slot number into a separate function, so one plain entry per
// DrawTable slot still records which slot was used. count is the vertex count of the list the
// pipeline passed in.
template <int Slot>
void recordPolygon(RasterPolygon& p) {
    polygons().push_back({Slot, ShapeState.polygonColour, ShapeState.polygonAttribute, p.list->count,
                          ShapeState.shadeMode});
}
// The fold expression assigns recordPolygon<i> to table.polygon[i] for every i in the sequence,
// here 0 to DT_POLYGON_KINDS - 1.
template <int... Slots>
void installPolygonRecorders(DrawTable& table, std::integer_sequence<int, Slots...>) {
    ((table.polygon[Slots] = recordPolygon<Slots>), ...);
}

// Runs shapes through DrawPlainItem into a table whose every slot records instead of rasterising.
// Tests then inspect the recordings, dots(), ShapeVertices and ShapeState.
class ShapeOpcodes : public ShapeEngine {
protected:
    void SetUp() override {
        ShapeEngine::SetUp();
        // Every polygon kind records, so a test can assert which slot an opcode reached, not
        // merely that something was drawn.
        installPolygonRecorders(table_, std::make_integer_sequence<int, DT_POLYGON_KINDS>{});
        // Plain and clipped lines are both recorded with their window-space ends after clipping.
        table_.lineRecord = [](const LineRecord& r) { lines().push_back({28, r.colour, r.x0, r.y0, r.x1, r.y1}); };
        table_.patternedLine = [](const PatternedLineRecord& r) {
            const LineRecord& l = r.line;
            lines().push_back({27, l.colour, l.x0, l.y0, l.x1, l.y1});
        };
        table_.fillCircle = [](int x, int y, int radius) {
            circles().push_back({x, y, radius, ShapeState.polygonColour, ShapeState.polygonAttribute});
        };
        // Clearing here matters because the recording vectors are statics shared by all tests in
        // the process.
        polygons().clear();
        lines().clear();
        circles().clear();
        // The view matrix is reset to diagonal entries of 1 << 24 and zeros elsewhere. Projected
        // positions in these tests then depend only on the shape's coordinates and the projection
        // scale.
        const std::int32_t identity[9] = {1 << 24, 0, 0, 0, 1 << 24, 0, 0, 0, 1 << 24};
        std::memcpy(ShapeViewMatrix, identity, sizeof identity);
        ResetDrawList();
        ResetViewClip();
        // Time of day 0 is the default that the surface and time tests compare against. They set
        // it themselves and put 0 back.
        ShapeState.timeOfDay = 0;
        // Handlers are set to mode 0 both here and in TearDown, so a test that switches them to 1
        // cannot leak into the next one.
        SetNvgHandlers(0);
        // info_ is the variable block handed to the interpreter through item.variables. Zeroing it
        // means info-byte reads give 0 unless a test sets a byte.
        std::memset(info_, 0, sizeof info_);
    }
    void TearDown() override {
        SetNvgHandlers(0);
        // Colour modes set by opcodes such as 86 or 154 are put back to the default so the next
        // test starts from it.
        SetDefaultDrawMode();
        ShapeEngine::TearDown();
    }

    // Copies the file so its bytes can be taken mutably. It places them in a fresh EMM allocation,
    // prepares that image in place and returns the handle for DrawItem::shape. Each call yields a
    // separate image.
    static std::uint16_t install(const ShapeFile& source) {
        ShapeFile file = source;
        std::vector<std::uint8_t>& bytes = file.bytes();
        EmmHandle handle = emmAlloc(bytes.size());
        auto* image = static_cast<std::uint8_t*>(emmGetAdr(handle));
        std::memcpy(image, bytes.data(), bytes.size());
        PrepareShapeCode(image, bytes.size(), "test");
        return handle;
    }
    // Draws the shape with its origin at camera (x, y, z) through the plain entry.
    void draw(std::uint16_t shape, std::int32_t x = 0, std::int32_t y = 0, std::int32_t z = 100 * UNIT,
              std::uint8_t state = 0) {
        // Value-initialisation zeroes every DrawItem field that is not set below, such as any
        // flags the draw path might read.
        DrawItem item{};
        item.shape = shape;
        item.x = x;
        item.y = y;
        item.z = z;
        // firstVariable carries the state byte that the conditional branch tests read.
        // ConditionalBranchesOnTheStateByte passes each case's state here.
        item.firstVariable = state;
        item.variables = reinterpret_cast<std::intptr_t>(info_);
        // The depth word keeps the whole-unit part of z. For the default 100 * UNIT = 3276800,
        // shifting by 15 gives 100, the distance DistanceFromAVertexAndTheVisibilitySkip expects
        // after level selection.
        item.depthWord = static_cast<std::int16_t>(z >> 15);
        DrawPlainItem(item);
    }
    // Installs a new image on every call, so repeated draws of the same Code never share prepared
    // state. Tests that need one image draw by handle instead.
    void draw(const Code& code, std::int32_t z = 100 * UNIT, std::uint8_t state = 0) {
        draw(install(code.file()), 0, 0, z, state);
    }
    // The camera-space point of a vertex placed at shape (x, y, z) and finished.
    static Code& vertex(Code& code, int v, int x, int y, int z) { return code.w({98, v, x, y, z, 117, v}); }
    // A front-facing triangle of records 0-2 (side 10 units) in front of the origin.
    static Code& triangle(Code& code) {
        // Records 0, 1 and 2 in this order wind towards the eye.
        // FacingAndAreaTestsAgreeProjectedOrNot relies on listing them as 0, 2, 1 to get the back
        // face.
        vertex(code, 0, 0, 0, 0);
        vertex(code, 1, 10, 0, 0);
        return vertex(code, 2, 0, 10, 0);
    }
    // Dot colours in plotting order, compared against literal lists to show which branches and
    // primitives ran.
    std::vector<int> dotColours() const {
        std::vector<int> colours;
        for (const PlottedDot& d : dots()) colours.push_back(d.colour);
        return colours;
    }

    std::uint8_t info_[24] = {};
};

// ---- vertices ------------------------------------------------------------------

TEST_F(ShapeOpcodes, RelativeVerticesAddToTheRecordBeforeTheCursor) {
    // After 98 places record 5 at (1, 2, 3): each relative form's record and offset.
    struct Case {
        // op holds the words appended after "98 5 1 2 3". record is the record the op must write;
        // x, y and z are its expected local coordinates in whole units. For example, 99 4 5 6
        // gives record 6 at (1+4, 2+5, 3+6) = (5, 7, 9).
        std::vector<int> op;
        int record;
        int x, y, z;
    } cases[] = {
        {{99, 4, 5, 6}, 6, 5, 7, 9},     {{100, 10}, 6, 11, 2, 3},       {{101, 10}, 6, 1, 12, 3},
        {{102, 10}, 6, 1, 2, 13},        {{103, 4, 5}, 6, 5, 7, 3},      {{104, 4, 5}, 6, 5, 2, 8},
        {{105, 4, 5}, 6, 1, 6, 8},       {{106, 4, 5, 6, 20}, 20, 5, 7, 9}, {{107, -1, 20}, 20, 0, 2, 3},
        {{108, -1, 20}, 20, 1, 1, 3},    {{109, -1, 20}, 20, 1, 2, 2},   {{110, 1, 1, 20}, 20, 2, 3, 3},
        {{111, 1, 1, 20}, 20, 2, 2, 4},  {{112, 1, 1, 20}, 20, 1, 3, 4},
    };
    // Each case is a separate object, so the cursor and record 5 start from the same 98 every
    // time.
    for (const Case& c : cases) {
        Code code;
        code.w({98, 5, 1, 2, 3});
        for (int word : c.op) code.w({word});
        // Clearing the target first means a value left by an earlier case or test cannot satisfy
        // the check.
        ShapeVertices[c.record] = {};
        draw(code);
        const ShapeVertex& v = ShapeVertices[c.record];
        EXPECT_EQ(v.localX, c.x * UNIT) << c.op[0];
        EXPECT_EQ(v.localY, c.y * UNIT) << c.op[0];
        EXPECT_EQ(v.localZ, c.z * UNIT) << c.op[0];
        // After each form the cursor sits one past the record it wrote: 6 for the forms that take
        // the next record, 21 for the forms that name record 20.
        EXPECT_EQ(ShapeState.cursor, c.record + 1) << c.op[0];
    }
}

TEST_F(ShapeOpcodes, UnfinishedRecordsDrawStaleAndRunsFinishAtOnce) {
    // Record 3 is finished at x = 10 and dotted; placed again at x = 20 but not
    // finished, it dots at the old place. 44 with n = 1 places and finishes.
    Code code;
    // 51 1 3 dots record 3 after 117 finished it at x = 10. 98 3 20 0 0 then changes only its
    // local place, and 51 2 3 dots the old projected point.
    vertex(code, 3, 10, 0, 0).w({51, 1, 3, 98, 3, 20, 0, 0, 51, 2, 3});
    // 44 with n = 1 places record 7 at (-10, 0, 0) and finishes it within the same instruction, so
    // the following dot needs no 117.
    code.w({44, 1, 7, -10, 0, 0, 0x1234, 51, 3, 7});
    draw(code);
    ASSERT_EQ(dots().size(), 3u);
    EXPECT_EQ(dots()[0].x, dots()[1].x);
    // The fraction is dropped: 159.5 + 25.6 = 185.1 becomes 185, and 159.5 - 25.6 = 133.9 below
    // becomes 133.
    EXPECT_EQ(dots()[0].x, 185);  // 159.5 + 25.6
    EXPECT_EQ(dots()[2].x, 133);  // 159.5 - 25.6
    EXPECT_EQ(ShapeState.cursor, 8);
}

TEST_F(ShapeOpcodes, JitterStaysInItsBoundsAndRunsOn) {
    Code code;
    // The test reads records 10 to 29 after this and expects the cursor at 30, so 83 20 10 fills
    // twenty records starting at record 10, one word triple each.
    code.w({82, 14, 14, 14, 83, 20, 10});
    for (int i = 0; i < 20; ++i) code.w({0, 0, 0});
    // Installed once, so both draws run the identical image and any difference between them comes
    // from the random generator's state.
    std::uint16_t shape = install(code.file());
    std::vector<std::int32_t> first, second;
    for (std::vector<std::int32_t>* run : {&first, &second}) {
        draw(shape);
        for (int i = 10; i < 30; ++i) {
            for (std::int32_t offset : {ShapeVertices[i].localX, ShapeVertices[i].localY, ShapeVertices[i].localZ}) {
                // Every jittered offset is a whole number of units between -2 and 1 inclusive.
                EXPECT_EQ(offset % UNIT, 0);
                EXPECT_GE(offset / UNIT, -2);
                EXPECT_LE(offset / UNIT, 1);
                run->push_back(offset);
            }
        }
    }
    EXPECT_NE(first, second) << "the generator is never reset";
    EXPECT_EQ(ShapeState.cursor, 30);
}

// The bad object's first opcode is relative with the cursor at record 0. The whole object is
// abandoned, including its later finished vertex and dot, while the next object still draws.
TEST_F(ShapeOpcodes, ARelativeVertexWithoutAPreviousOneAbandonsTheObject) {
    Code code;
    vertex(code, 0, 0, 0, 0);
    // A call leaves the cursor where it was; the object's first relative
    // opcode at record 0 has no previous record.
    Code bad;
    bad.w({100, 5});
    vertex(bad, 1, 0, 0, 0).w({51, 1, 1});
    draw(bad);
    EXPECT_TRUE(dots().empty());
    // The good object is drawn only after the abandoned one, to show that abandoning leaves
    // nothing that stops the next draw.
    code.w({51, 2, 0});
    draw(code);
    EXPECT_EQ(dotColours(), std::vector<int>{2});
}

// ---- drawing -------------------------------------------------------------------

TEST_F(ShapeOpcodes, PolygonOpcodesReachTheirSlots) {
    // slot, colour, attribute, count and shadeMode are the values the recorder must see for the
    // single polygon. For example, 26 5 7 0 1 2 reaches slot 2 in colour 7 with attribute 5.
    struct Case {
        std::vector<int> op;
        int slot, colour, attribute, count, shadeMode;
    } cases[] = {
        {{2, 7, 0, 1, 2}, 1, 7, -1, 3, 0},
        {{4, 7, 3, 0, 1, 2}, 1, 7, -1, 3, 0},
        {{26, 5, 7, 0, 1, 2}, 2, 7, 5, 3, 0},
        {{28, 7, 5, 3, 0, 1, 2}, 2, 7, 5, 3, 0},
        {{42, 9, 9, 9, 3, 0, 1, 2}, 1, 0, -1, 3, 0},
        {{113, 0, 1, 2}, 1, 0, -1, 3, 0},
        {{115, 3, 0, 1, 2}, 1, 0, -1, 3, 0},
        {{77, 0, 1, 2}, 3, 0, -1, 3, 0},
        {{128, 0, 1, 2}, 3, 0, -1, 3, 4},
        {{130, 3, 0, 1, 2}, 3, 0, -1, 3, 4},
        {{47, 3, 0, 1, 2}, 4, 0, -1, 3, 0},
        {{137, 0x0900, 3, 0, 1, 2}, 4, 0, -1, 3, 0},
        {{136, 3, 0, 1, 2}, 11, 0, -1, 3, 0},
        {{141, 3, 0, 1, 2}, 12, 0, -1, 3, 0},
        {{142, 3, 0, 1, 2}, 13, 0, -1, 3, 0},
    };
    for (const Case& c : cases) {
        polygons().clear();
        // Opcodes that take no colour operand record whatever colour is current, so it is zeroed
        // before each case to make those rows expect 0.
        ShapeState.polygonColour = 0;
        Code code;
        triangle(code);
        for (int word : c.op) code.w({word});
        draw(code);
        ASSERT_EQ(polygons().size(), 1u) << c.op[0];
        const DrawnPolygon& p = polygons()[0];
        EXPECT_EQ(p.slot, c.slot) << c.op[0];
        EXPECT_EQ(p.colour, c.colour) << c.op[0];
        EXPECT_EQ(p.attribute, c.attribute) << c.op[0];
        EXPECT_EQ(p.count, c.count) << c.op[0];
        EXPECT_EQ(p.shadeMode, c.shadeMode) << c.op[0];
        // Even the cases that recorded attribute 5 or shade mode 4 must leave ShapeState at -1 and
        // 0, because both last only for their own instruction.
        EXPECT_EQ(ShapeState.polygonAttribute, -1) << c.op[0] << ": the attribute is the instruction's only";
        EXPECT_EQ(ShapeState.shadeMode, 0) << c.op[0];
    }
}

TEST_F(ShapeOpcodes, LinesAreClippedToTheWindow) {
    struct Case {
        const char* what;
        int x0, y0, x1, y1;  // shape units at depth 100: 256 / 100 pixels each
        bool drawn;
        DrawnLine expected;
    } cases[] = {
        {"inside", -10, -10, 10, 10, true, {28, 4, 133, 73, 185, 125}},
        {"left end out", -100, 0, 10, 0, true, {28, 4, 0, 99, 185, 99}},
        {"wholly above", -10, -100, 10, -90, false, {}},
    };
    for (const Case& c : cases) {
        lines().clear();
        Code code;
        vertex(code, 0, c.x0, c.y0, 0);
        // Opcode 1 takes a colour and two records: here a line in colour 4 from record 0 to record
        // 1.
        vertex(code, 1, c.x1, c.y1, 0).w({1, 4, 0, 1});
        draw(code);
        if (!c.drawn) {
            EXPECT_TRUE(lines().empty()) << c.what;
            continue;
        }
        ASSERT_EQ(lines().size(), 1u) << c.what;
        EXPECT_EQ(lines()[0], c.expected) << c.what;
    }
    // Projected ends (by the dots) give the same line; 57 draws it patterned,
    // 25 only clips it into the record.
    lines().clear();
    Code code;
    vertex(code, 0, -10, -10, 0);
    // The dots project both ends first, so the line opcodes get projected vertices. 57 with
    // pattern 0x55 records through patternedLine. 25 with colour 6 adds no recording and only
    // fills GlobalLine.
    vertex(code, 1, 10, 10, 0).w({51, 1, 0, 51, 1, 1, 1, 4, 0, 1, 57, 0x55, 4, 0, 1, 25, 0, 6, 0, 1});
    draw(code);
    std::vector<DrawnLine> expected = {{28, 4, 133, 73, 185, 125}, {27, 4, 133, 73, 185, 125}};
    EXPECT_EQ(lines(), expected);
    EXPECT_EQ(GlobalLine.pattern, 0x55);
    EXPECT_EQ(GlobalLine.line.colour, 6);
}

TEST_F(ShapeOpcodes, DotsOnTheWindowsBottomRow) {
    // Shape y = 1556 at depth 4000 lands on row 99.5 + 99.58 = 199, the bottom
    // row, ten units inside the view volume.
    Code code;
    // 51 plots the one-pixel dot on row 199. The 2x2 dot from 52 at the same place would reach row
    // 200 and is not plotted, so only colour 1 appears.
    vertex(code, 0, 0, 1556, 0).w({51, 1, 0, 52, 2, 0});
    // 1556 × 256 / 4000 = 99.58 pixels below the centre row 99.5, giving 199.08, which becomes
    // 199.
    draw(code, 4000 * UNIT);
    ASSERT_EQ(dotColours(), std::vector<int>{1});
    EXPECT_EQ(dots()[0].y, 199);
}

TEST_F(ShapeOpcodes, OverflowingProjectionsDropOnlyTheirPrimitive) {
    // 100 units in front of the eye: a point 30000 units to the side would
    // project far off the 16-bit screen, and a disc of radius 30000 has a
    // screen radius past 16 bits; each is dropped alone and the primitives
    // after it are drawn.
    Code code;
    // 30000 units at depth 100 is 30000 × 2.56 = 76800 pixels from the centre, beyond the 16-bit
    // range.
    vertex(code, 0, 30000, 0, 0);
    vertex(code, 1, 0, 0, 0);
    // In order: dot colour 1 at record 0 (too far), 2x2 dot colour 2 at record 0 (too far), dot
    // colour 3 at record 1 (the centre). Then circle colour 4 radius 30000 (dropped) and circle
    // colour 5 radius 1 (drawn).
    code.w({51, 1, 0, 52, 2, 0, 51, 3, 1, 92, 4, 1, 30000, 92, 5, 1, 1});
    draw(code);
    EXPECT_EQ(dotColours(), std::vector<int>{3});
    ASSERT_EQ(circles().size(), 1u);
    EXPECT_EQ(circles()[0].colour, 5);
}

TEST_F(ShapeOpcodes, CirclesScaleTheirRadiusByDepth) {
    // Depth upper word 64 (128 units), r = 100, scale 256: 100 x 256 / 128 = 200.
    info_[0] = 0x21;
    info_[1] = 12;
    Code code;
    // The list holds 92 colour 7 radius 100; 93 attribute 3 colour 8 radius 10; 94 radius 10; and
    // 96 attribute 4 with a count of 2 followed by two colour, record and radius triples. Each
    // radius 10 becomes 10 × 256 / 128 = 20 pixels.
    vertex(code, 0, 0, 0, 0).w({92, 7, 0, 100, 93, 3, 8, 0, 10, 94, 0, 10, 96, 4, 2, 1, 0, 10, 2, 0, 10});
    draw(code, 128 * UNIT);
    std::vector<DrawnCircle> expected = {
        {159, 99, 200, 7, -1}, {159, 99, 20, 8, 3}, {159, 99, 20, 0x21, 12}, {159, 99, 20, 1, 4}, {159, 99, 20, 2, 4},
    };
    EXPECT_EQ(circles(), expected);
    // The attributes set by 93 and 96 end with their instructions.
    EXPECT_EQ(ShapeState.polygonAttribute, -1);
}

TEST_F(ShapeOpcodes, EllipsesSeenFromBehindDrawNothing) {
    for (bool reversed : {false, true}) {
        polygons().clear();
        Code code;
        vertex(code, 0, 0, -10, 0);
        vertex(code, 1, 10, 0, 0);
        vertex(code, 2, 0, 10, 0);
        vertex(code, 3, -10, 0, 0);
        if (reversed) {
            // Listing the same points in reverse winds every ellipse away from the eye, and all
            // three must then emit nothing.
            code.w({56, 9, 3, 2, 1, 0, 125, 9, 3, 2, 1, 0, 90, 9, 2, 1, 0});
        } else {
            code.w({56, 9, 0, 1, 2, 3, 125, 9, 0, 1, 2, 3, 90, 9, 0, 1, 2});
        }
        draw(code);
        if (reversed) {
            EXPECT_TRUE(polygons().empty());
            continue;
        }
        // Each ellipse: its inner quadrilateral and four corner segments; the
        // quarter ellipse one segment.
        ASSERT_EQ(polygons().size(), 11u);
        for (const DrawnPolygon& p : polygons()) EXPECT_EQ(p.colour, 9);
    }
}

TEST_F(ShapeOpcodes, NightVisionLampsMarkTheirQueries) {
    Code code;
    // With handlers in mode 0, 149 and 150 both plot plain dots in colour 7 at record 0.
    vertex(code, 0, 0, 0, 0).w({149, 3, 7, 0, 150, 0x0105, 7, 0});
    std::uint16_t shape = install(code.file());
    draw(shape);
    EXPECT_EQ(dotColours(), (std::vector<int>{7, 7}));
    dots().clear();
    SetNvgHandlers(1);
    ShapeState.queryId = 42;
    draw(shape);
    // In mode 1 the same two instructions plot at the projected centre (159, 99) with the entries
    // given here instead of plain colour 7.
    std::vector<PlottedDot> expected = {{33, 0xE3, 159, 99}, {34, 0xE5, 159, 99}};
    EXPECT_EQ(dots(), expected);
    EXPECT_EQ(ShapeState.queryId, 42) << "the lamp's query id lasts for its instruction";
}

// ---- control flow ----------------------------------------------------------------

TEST_F(ShapeOpcodes, ConditionalBranchesOnTheStateByte) {
    // A goto skips dot 1; a call draws dot 3 first.
    struct Case {
        // The goto forms jump to a label past dot 1. The call forms call "sub", which plots dot 3
        // and returns, so taken and not taken are told apart by the dots that appear.
        int op, operand;
        std::uint8_t state;
        bool taken;
    } cases[] = {
        {23, 0x0100, 0xFF, false}, {23, 0x0101, 0x01, true},  {24, 0x02, 0x03, true},
        {32, 0xFF, 0xFE, true},    {32, 0xFF, 0xFF, false},   {33, 0x1FE, 0xFE, true},
        {34, 0x01, 0xFF, true},    {34, 0xFF, 0x00, false},   {35, 0x80, 0x7F, true},
        {36, 0x10, 0x11, false},   {37, 0x7F, 0x80, true},
    };
    for (const Case& c : cases) {
        dots().clear();
        Code code;
        vertex(code, 0, 0, 0, 0).w({c.op, c.operand}).to("target").w({51, 1, 0}).at("target").w({51, 2, 0, 0});
        code.at("sub").w({51, 3, 0, 0});
        // Only 24 and 35 to 37 are treated as calls here. Every other opcode in the table is
        // checked as a goto.
        const bool call = c.op == 24 || (c.op >= 35 && c.op <= 37);
        Code routed;
        // After the routed object's 0 ends the main body, "sub" runs only when the call is taken.
        vertex(routed, 0, 0, 0, 0).w({c.op, c.operand}).to("sub").w({51, 2, 0, 0}).at("sub").w({51, 3, 0, 0});
        draw(call ? routed : code, 100 * UNIT, c.state);
        std::vector<int> expected;
        if (call) {
            expected = c.taken ? std::vector<int>{3, 2} : std::vector<int>{2};
        } else {
            expected = c.taken ? std::vector<int>{2} : std::vector<int>{1, 2};
        }
        EXPECT_EQ(dotColours(), expected) << c.op << " " << c.operand << " " << int{c.state};
    }
}

TEST_F(ShapeOpcodes, DistanceAndTimeOfDayTests) {
    Code code;
    // The object plots dots 1 to 4 around three tests: 38 -1 can skip dot 1, 66 5 can skip dot 2,
    // and 63 0x0100 chooses between dot 3 and dot 4.
    code.w({98, 0, 0, 0, 0, 117, 0, 38, -1}).to("skip").w({51, 1, 0}).at("skip").w({66, 5}).to("t").w({51, 2, 0});
    code.at("t").w({63, 0x0100}).to("u").w({51, 3, 0}).at("u").w({51, 4, 0});
    std::uint16_t shape = install(code.file());
    const auto* image = static_cast<const std::uint8_t*>(emmGetAdr(shape));
    struct Case {
        std::int16_t distance;
        std::uint16_t tod;
        std::vector<int> colours;
    } cases[] = {
        {-2, 5, {3, 4}},         // 38 jumps (-1 > -2), 66 jumps, 63 tests 0x0100 of 5: no
        {-1, 0x0104, {1, 2, 4}},  // 38 not (-1 > -1 is false), 66 not, 63 jumps
    };
    std::int16_t nearLimit = -100;
    // Writes -100 into the first 16-bit word of the prepared image, the word the variable name
    // calls the near limit, before any case runs.
    std::memcpy(emmGetAdr(shape), &nearLimit, 2);
    for (const Case& c : cases) {
        dots().clear();
        ShapeState.timeOfDay = c.tod;
        // The origin is set by hand because SelectLevelOfDetail is called directly, bypassing
        // DrawPlainItem, which would otherwise fill it from the DrawItem.
        ShapeState.origin[2] = 100 * UNIT;
        // The second argument is the distance that 38 compares with its operand -1.
        SelectLevelOfDetail(image, c.distance);
        EXPECT_EQ(dotColours(), c.colours) << c.distance;
    }
}

TEST_F(ShapeOpcodes, FacingAndAreaTestsAgreeProjectedOrNot) {
    // 21 jumps for a triangle facing the eye; back-facing it continues. The
    // answer is the same whether the vertices were projected (by dots) or not.
    for (bool projected : {false, true}) {
        for (bool back : {false, true}) {
            dots().clear();
            Code code;
            triangle(code);
            // Dots in colour 9 project the three vertices without drawing anything the test
            // checks. They are removed from the colours below.
            if (projected) code.w({51, 9, 0, 51, 9, 1, 51, 9, 2});
            if (back) {
                // Swapping records 1 and 2 reverses the winding so the triangle faces away from
                // the eye.
                code.w({21, 0, 2, 1});
            } else {
                code.w({21, 0, 1, 2});
            }
            code.to("front").w({51, 1, 0, 0}).at("front").w({51, 2, 0});
            draw(code);
            std::vector<int> colours = dotColours();
            colours.erase(std::remove(colours.begin(), colours.end(), 9), colours.end());
            EXPECT_EQ(colours, back ? std::vector<int>{1} : std::vector<int>{2}) << projected << back;
        }
    }
    // 58 with 29999: unprojected vertices count as 30000 and jump; a projected
    // triangle of doubled area 40000 jumps; a small one does not.
    // Half sizes 58 x 29 at depth 100: 297 x 148 pixels, a doubled area above 40000.
    struct Case {
        int halfX, halfY;
        bool projected;
        bool taken;
    } cases[] = {{5, 5, false, true}, {58, 29, true, true}, {5, 5, true, false}};
    for (const Case& c : cases) {
        dots().clear();
        Code code;
        vertex(code, 0, -c.halfX, -c.halfY, 0);
        vertex(code, 1, c.halfX, -c.halfY, 0);
        vertex(code, 2, -c.halfX, c.halfY, 0);
        if (c.projected) code.w({51, 9, 0, 51, 9, 1, 51, 9, 2});
        code.w({58, 0, 1, 2, 29999}).to("big").w({51, 1, 0, 0}).at("big").w({51, 2, 0});
        draw(code);
        // The last dot decides the branch: colour 1 means 58 fell through, colour 2 means it
        // jumped to "big".
        const int last = dots().back().colour;
        EXPECT_EQ(last, c.taken ? 2 : 1) << c.halfX << " " << c.projected;
    }
}

TEST_F(ShapeOpcodes, DistanceFromAVertexAndTheVisibilitySkip) {
    Code distance;
    // The vertex sits 28 units beyond the 100-unit origin: 128 × 32768 = 4194304, whose upper 16
    // bits are 64.
    vertex(distance, 4, 0, 0, 28).w({74, 4});
    draw(distance);
    EXPECT_EQ(ShapeState.distance, 64) << "the upper half of the depth (128 units in 17.15)";
    // 53 then 0: in view the 0 returns and 74 never runs; behind the eye the
    // 0 is skipped and 74 takes the vertex's depth.
    Code skip;
    // 53 5 0 guards the 0 that ends the object. 74 4 after it runs only when that 0 is skipped.
    vertex(skip, 4, 0, 0, 28).w({53, 5, 0, 74, 4});
    ShapeFile file = skip.file();
    file.nearLimit(-200);
    const std::uint16_t shape = install(file);
    draw(shape);
    EXPECT_EQ(ShapeState.distance, 100) << "the level selection's distance";
    // With the origin 100 units behind the eye, the vertex lies at -100 + 28 = -72 units. Its
    // upper 16-bit word is -72 × 32768 / 65536 = -36.
    draw(shape, 0, 0, -100 * UNIT);
    EXPECT_EQ(ShapeState.distance, -36);
}

TEST_F(ShapeOpcodes, AJumpLoopIsAbandonedAndTheFrameGoesOn) {
    Code loop;
    // "again" is a jump to itself. The interpreter abandons the object, but the dot plotted before
    // the loop stays.
    vertex(loop, 0, 0, 0, 0).w({51, 1, 0}).at("again").w({7}).to("again");
    draw(loop);
    EXPECT_EQ(dotColours(), std::vector<int>{1});
    Code next;
    vertex(next, 0, 0, 0, 0).w({51, 2, 0});
    draw(next);
    EXPECT_EQ(dotColours(), (std::vector<int>{1, 2}));
    // After the abandoned loop the call depth must be back at 0, or the next object would start
    // nested.
    EXPECT_EQ(ShapeState.callDepth, 0);
}

// ---- transforms and scopes ----------------------------------------------------------

TEST_F(ShapeOpcodes, CallsAtAVertexAndUnitScales) {
    Code code;
    // The call at vertex 0 (x = 10) finishes record 1 at 10 + 1 units. After the return, record 2
    // is placed at 1 unit from the object origin. 48 2 then scales the origin, and 55 2 recomputes
    // it from the base 100 units, giving 50.
    vertex(code, 0, 10, 0, 0).w({45, 0}).to("sub").w({98, 2, 1, 0, 0, 117, 2, 48, 2, 55, 2, 0}).at("sub");
    code.w({98, 1, 1, 0, 0, 117, 1, 0});
    draw(code, 100 * UNIT);
    EXPECT_EQ(ShapeVertices[1].x, 11 * UNIT) << "finished relative to the vertex";
    EXPECT_EQ(ShapeVertices[2].x, 1 * UNIT) << "after the call the origin is the object's";
    EXPECT_EQ(ShapeState.origin[2], 50 * UNIT) << "55 works from the base origin";
    EXPECT_EQ(ShapeState.unitDivisor, 2);
    EXPECT_EQ(ShapeState.unitMultiplier, 2);
}

TEST_F(ShapeOpcodes, UnitsInsideAGlobalShapeAndOriginOverflow) {
    Code divide;
    divide.w({48, 3});
    // Inside a global shape 48 leaves the origin alone. Outside, 48 3 takes it from 100 to 300
    // units.
    ShapeState.insideGlobal = true;
    draw(divide);
    EXPECT_EQ(ShapeState.origin[2], 100 * UNIT);
    ShapeState.insideGlobal = false;
    draw(divide);
    EXPECT_EQ(ShapeState.origin[2], 300 * UNIT);
    // 54 past 2^30 abandons the object: the dot after it is not drawn.
    Code times;
    times.w({54, 11});
    vertex(times, 0, 0, 0, 0).w({51, 1, 0});
    draw(install(times.file()), 0, 0, 100 * UNIT);
    EXPECT_EQ(dotColours(), std::vector<int>{1});
    dots().clear();
    // 3000 × 11 = 33000 units is 33000 × 32768 = 1081344000, just above 2^30 = 1073741824. At 100
    // units the product, 1100 units, stays within range.
    draw(install(times.file()), 0, 0, 3000 * UNIT);  // 3000 x 11 units is past 2^30 in 17.15
    EXPECT_TRUE(dots().empty());
}

TEST_F(ShapeOpcodes, ZoomRestoresTheScalesExactly) {
    struct Case {
        int sx, sy;
        std::int32_t insideX, insideY;
    } cases[] = {{1, -1, 512, 128}, {-9, 0, 1, 256}, {40, 0, 1 << 20, 256}};
    for (const Case& c : cases) {
        Code code;
        vertex(code, 0, 10, 10, 0).w({138, c.sx, c.sy}).to("sub").w({0}).at("sub").w({51, 1, 0, 0});
        dots().clear();
        // The dot records the scales it was drawn under through its position.
        draw(code);
        // At scale 1 << 20 the dot projects far off the window, so only the first two cases check
        // its position.
        if (c.insideX <= 512) {
            ASSERT_EQ(dots().size(), 1u) << c.sx;
            // The offset is rounded to the nearest pixel and added to 159. Scale 512 gives 512 ×
            // 10 / 100 = 51.2, so x = 210. Scale 1 gives 0.1, so x = 159.
            const std::int64_t expectedX = 159 + (static_cast<std::int64_t>(c.insideX) * 10 * 65536 / 100 + 0x8000) / 65536;
            EXPECT_EQ(dots()[0].x, expectedX) << c.sx;
        }
        EXPECT_EQ(ProjectionScaleX, 256) << c.sx;
        EXPECT_EQ(ProjectionScaleY, 256) << c.sx;
    }
}

TEST_F(ShapeOpcodes, ViewerFacingWithoutFlagsTurnsByTheViewAlone) {
    // 119 sets a fixed orientation; 75 with f = 0 inside it uses M = V.
    SetViewAngles(0x2000, 0, 0);
    Code code;
    code.w({119, 0x4000, 0, 0, 1, 2, 3, 4, 5, 6, 75, 0}).to("sub").w({98, 2, 0, 0, 10, 0});
    code.at("sub").w({98, 1, 0, 0, 10, 0});
    draw(code);
    std::int32_t viewed[3];
    // Loading the view matrix as the object matrix makes RotateShapeVector compute what M = V
    // gives for (0, 0, 10). The expectation is built with the interpreter's own rotation.
    std::memcpy(ShapeObjectMatrix, ShapeViewMatrix, sizeof ShapeObjectMatrix);
    RotateShapeVector(viewed, 0, 0, 10);
    EXPECT_EQ(ShapeVertices[1].localX, viewed[0]);
    EXPECT_EQ(ShapeVertices[1].localY, viewed[1]);
    EXPECT_EQ(ShapeVertices[1].localZ, viewed[2]);
    EXPECT_NE(ShapeVertices[2].localY, viewed[1]) << "after the call M is 119's again";
    SetViewAngles(0, 0, 0);
}

TEST_F(ShapeOpcodes, OutlinesDrawEachOuterEdgeOnce) {
    // Two quads sharing an edge: six outer edges, the shared one not drawn.
    Code code;
    vertex(code, 0, -10, -10, 0);
    vertex(code, 1, 0, -10, 0);
    vertex(code, 2, 10, -10, 0);
    vertex(code, 3, 10, 10, 0);
    vertex(code, 4, 0, 10, 0);
    vertex(code, 5, -10, 10, 0);
    // Each 3 instruction draws colour 1 over four records. Edge 1-4 belongs to both quads, so with
    // 121 in force six lines in 0x3C are drawn and no polygon.
    code.w({121, 0x3C}).to("sub").w({0}).at("sub").w({3, 1, 0, 1, 4, 5, 3, 1, 1, 2, 3, 4, 0});
    draw(code);
    EXPECT_TRUE(polygons().empty());
    ASSERT_EQ(lines().size(), 6u);
    for (const DrawnLine& l : lines()) EXPECT_EQ(l.colour, 0x3C);
    // After the scope the flat polygon position is the normal emitter again.
    EXPECT_EQ(ShapeState.positions[SHAPE_POSITION_FLAT], EmitFlatPolygon);
}

TEST_F(ShapeOpcodes, DepthShadingScopesAndTheFixedColourMode) {
    // 118: a polygon's colour row by its own mean depth; in the fixed-colour
    // mode a plain call. The page's rows are told apart by their entries.
    std::vector<std::uint8_t> page(COLTAB_BYTES);
    // Row r holds i + r at entry i, so a colour's translated value reveals its row: colour 10 read
    // through row 4 gives 14.
    for (int row = 0; row < COLTAB_ROWS; ++row)
        for (int i = 0; i < 256; ++i) page[row * 256 + i] = static_cast<std::uint8_t>(i + row);
    ColourPage = page.data();
    // A ramp of i / 4, which the depth shading may read. It is reset to zero at the end of the
    // test.
    for (int i = 0; i < 256; ++i) DepthFadeRamp[i] = static_cast<std::uint8_t>(i / 4);
    Code code;
    triangle(code).w({118}).to("sub").w({122}).to("sub2").w({0});
    code.at("sub").w({2, 10, 0, 1, 2, 114, 0, 1, 2, 0, 0}).at("sub2").w({2, 10, 0, 1, 2, 0});
    // At 1024 units the object's row is 8 (distance 1024 >> 5 = 32); a
    // polygon's mean depth word is 512 (the upper half of 17.15), row 4.
    draw(code, 1024 * UNIT);
    ASSERT_EQ(polygons().size(), 3u);
    EXPECT_EQ(polygons()[0].colour, 14) << "row 4 of the page";
    EXPECT_EQ(polygons()[1].colour, 14) << "114 re-runs the last colour";
    EXPECT_EQ(polygons()[2].slot, 3) << "122 draws flat polygons shaded";
    EXPECT_EQ(polygons()[2].colour, 10) << "untranslated";
    EXPECT_EQ(polygons()[2].shadeMode, 8);
    // The polygon's mean depth word, 512, is left in shade 0 by 118.
    EXPECT_EQ(ShapeShades[0], 512);
    EXPECT_EQ(ShapeState.shadeMode, 0);
    // The handler for 114 is put back after the 118 scope.
    EXPECT_EQ(ShapeHandlers[114 + 1], shapeOpCurrentQuad);
    EXPECT_EQ(ShapeState.colourRoutine, shapeNormalColour);
    // The fixed-colour mode (86, info byte 2): every polygon in its colour through
    // its own depth row, 118 a plain call.
    info_[2] = 40;
    polygons().clear();
    Code fixed;
    triangle(fixed).w({86, 2, 118}).to("sub").w({0}).at("sub").w({2, 10, 0, 1, 2, 0});
    draw(fixed, 1024 * UNIT);
    ASSERT_EQ(polygons().size(), 1u);
    EXPECT_EQ(polygons()[0].colour, 44);
    EXPECT_FALSE(ShapeColourDiscarded()) << "the object's end puts the default mode back";
    SetDefaultDrawMode();
    ColourPage = nullptr;
    for (std::uint8_t& entry : DepthFadeRamp) entry = 0;
}

TEST_F(ShapeOpcodes, AnAbandonInsideAScopeRestoresIt) {
    // Each scope's body overflows a vertex: the object is abandoned, and what
    // the scopes changed is back.
    ShapePolygonFn positions[SHAPE_POSITIONS];
    std::memcpy(positions, ShapeState.positions, sizeof positions);
    ShapeOpHandler handlers[SHAPE_HANDLERS];
    std::memcpy(handlers, ShapeHandlers, sizeof handlers);
    // Doubling the view diagonal changes the matrices the scopes save and restore. The diagonal is
    // put back before any checks.
    for (int i : {0, 4, 8}) ShapeViewMatrix[i] = 1 << 25;
    Code code;
    vertex(code, 0, 0, 0, 0);
    code.w({138, 2, 2}).to("a").w({0}).at("a");
    code.w({121, 5}).to("b").w({0}).at("b");
    code.w({124}).to("c").w({0}).at("c");
    code.w({122}).to("d").w({0}).at("d");
    code.w({148, 1}).to("e").w({0}).at("e");
    code.w({45, 0}).to("f").w({0}).at("f");
    // At an origin of 1 << 30, a vertex placed 20000 units further overflows the camera-space
    // range. This abandons the object inside all six nested scopes.
    code.w({98, 1, 0, 0, 20000, 117, 1, 0});
    SetNvgHandlers(1);
    // These snapshots, taken after switching to mode 1, replace those taken above and are the ones
    // compared after the draw.
    std::memcpy(handlers, ShapeHandlers, sizeof handlers);
    std::memcpy(positions, ShapeState.positions, sizeof positions);
    // 1 << 30 is 32768 units of depth, and the origin must still read exactly that after the
    // abandon.
    draw(install(code.file()), 0, 0, 1 << 30);
    for (int i : {0, 4, 8}) ShapeViewMatrix[i] = 1 << 24;
    EXPECT_EQ(ProjectionScaleX, 256);
    EXPECT_EQ(ProjectionScaleY, 256);
    EXPECT_EQ(ShapeState.farColour, 0);
    EXPECT_EQ(ShapeState.shadeMode, 0);
    EXPECT_EQ(ShapeState.origin[2], 1 << 30);
    EXPECT_EQ(std::memcmp(positions, ShapeState.positions, sizeof positions), 0);
    EXPECT_EQ(std::memcmp(handlers, ShapeHandlers, sizeof handlers), 0);
    EXPECT_EQ(ShapeState.colourRoutine, shapeNormalColour);
}

// ---- colour, shade, texture and surfaces ------------------------------------------------

TEST_F(ShapeOpcodes, ColourOffsetsWrapAndAttributesLast) {
    std::vector<std::uint8_t> page(COLTAB_BYTES);
    // A reversed page, so a translated colour c reads 255 - c and shows which entry was used.
    for (int i = 0; i < 256; ++i) page[i] = static_cast<std::uint8_t>(255 - i);
    ColourPage = page.data();
    info_[9] = 10;  // index 10 reads info byte 9
    info_[3] = 6;
    Code code;
    // The first polygon's colour adds 10, read from info byte 9, to 250, which wraps to 4. The
    // attribute from 87 3 (info byte 3, value 6) is kept by the last polygon and by ShapeState
    // afterwards.
    triangle(code).w({84, 133, 10, 2, 250, 0, 1, 2, 87, 3, 26, 2, 1, 0, 1, 2, 2, 1, 0, 1, 2});
    draw(code);
    ColourPage = nullptr;
    ASSERT_EQ(polygons().size(), 3u);
    EXPECT_EQ(polygons()[0].colour, 255 - 4) << "250 + 10 uses entry 4";
    EXPECT_EQ(polygons()[1].attribute, 2);
    EXPECT_EQ(polygons()[2].attribute, 6);
    EXPECT_EQ(ShapeState.polygonAttribute, 6);
}

TEST_F(ShapeOpcodes, TextureCoordinatesAndTheTextureWindow) {
    Code code;
    code.w({71, 200, 3, 16, 32, 1, 2, 3, 4});
    draw(code);
    // Packs an entry's v into the upper 16 bits and u into the lower, so one compare checks both
    // coordinates.
    const auto entry = [](int i) {
        return static_cast<std::uint32_t>(static_cast<std::uint16_t>(ShapeTexCoords[i][1])) << 16 |
               static_cast<std::uint16_t>(ShapeTexCoords[i][0]);
    };
    // Each coordinate is stored shifted left by 7: u 16 and v 32 become 2048 and 4096.
    EXPECT_EQ(entry(0), ((32u << 16) | 16u) << 7);
    EXPECT_EQ(entry(2), ((4u << 16) | 3u) << 7);
    EXPECT_EQ(entry(3), entry(0)) << "the list is closed by its first entry";
    // 46 with n = 3 (the shape's own texture): four entries, the fourth the first.
    ShapeTexCoords[3][0] = ShapeTexCoords[3][1] = 0x55;
    draw(install(Code().w({46, 0, 3, 5, 6, 7, 8, 9, 10}).file()));
    EXPECT_EQ(entry(0), ((6u << 16) | 5u) << 7);
    EXPECT_EQ(entry(2), ((10u << 16) | 9u) << 7);
    EXPECT_EQ(entry(3), entry(0));
    Code window;
    window.w({131, 8, 4, 64, 64});
    draw(window);
    // 131 8 4 64 64 sets the masks and window shown here and drops the coordinate shift to 0.
    EXPECT_EQ(ShapeTextureWindow.uMask, 0x3FFFFFu);
    EXPECT_EQ(ShapeTextureWindow.vMask, 0x3FFFFFu);
    EXPECT_EQ(ShapeTextureWindow.combined, 0x3F3Fu);
    EXPECT_EQ(ShapeTextureWindow.combinedHigh, 0xFFFF3F3Fu);
    EXPECT_EQ(ShapeState.texCoordShift, 0);
    // 132 puts back the full 0xFFFFFF mask and the shift of 7.
    draw(install(Code().w({132}).file()));
    EXPECT_EQ(ShapeTextureWindow.uMask, 0xFFFFFFu);
    EXPECT_EQ(ShapeState.texCoordShift, 7);
}

TEST_F(ShapeOpcodes, ShadesAreReadInFileOrder) {
    Code code;
    code.w({49, 2, 0x1122, 0x3344, 76, 0x5566, 0x7788});
    draw(code);
    // 76 overwrites shades 0 to 2 from its words: 0x5566 gives 0x5500 and 0x6600, and 0x7788 gives
    // 0x7700 for shade 2.
    EXPECT_EQ(ShapeShades[0], 0x55 << 8);
    EXPECT_EQ(ShapeShades[1], 0x66 << 8);
    EXPECT_EQ(ShapeShades[2], 0x77 << 8);
    Code first;
    first.w({49, 2, 0x1122, 0x3344});
    draw(first);
    // 49 keeps the high byte of each word: 0x1122 gives 0x1100 and 0x3344 gives 0x3300.
    EXPECT_EQ(ShapeShades[0], 0x11 << 8);
    EXPECT_EQ(ShapeShades[1], 0x33 << 8);
}

TEST_F(ShapeOpcodes, SurfacesChosenByTheTimeOfDay) {
    // Table surface 7 is flat colour 40; the inline records are flat colour 50.
    SurfaceTable[7] = {};
    SurfaceTable[7].type = 3;
    SurfaceTable[7].count = 1;
    SurfaceTable[7].data[0] = 40;
    struct Case {
        int op;
        std::uint16_t tod;
        int colour;
    } cases[] = {{159, 0, 40}, {161, 0, 50}, {159, 1, 50}, {161, 1, 40}};
    for (const Case& c : cases) {
        polygons().clear();
        Code code;
        triangle(code).w({c.op, 8, 7, 0x0103, 50, 157, 0, 1, 2});
        ShapeState.timeOfDay = c.tod;
        draw(code);
        // Time of day goes back to 0 straight after the draw so a failed assertion cannot leave it
        // set.
        ShapeState.timeOfDay = 0;
        ASSERT_EQ(polygons().size(), 1u) << c.op;
        EXPECT_EQ(polygons()[0].colour, c.colour) << c.op << " " << c.tod;
        EXPECT_EQ(polygons()[0].slot, 1);
    }
    // A colr surface: shaded, its shade mode raised by one for the polygon.
    SurfaceTable[8] = {};
    SurfaceTable[8].type = 1;
    SurfaceTable[8].count = 3;
    // Surface 8's data are 10, 20 and 30. 155 turns them into shade values, the third ending up as
    // 30 << 8.
    for (int i = 0; i < 3; ++i) SurfaceTable[8].data[i] = static_cast<std::int16_t>(10 * (i + 1));
    polygons().clear();
    Code colr;
    triangle(colr).w({155, 8, 157, 0, 1, 2});
    draw(colr);
    ASSERT_EQ(polygons().size(), 1u);
    EXPECT_EQ(polygons()[0].slot, 3);
    EXPECT_EQ(polygons()[0].shadeMode, 4);
    EXPECT_EQ(ShapeShades[2], 30 << 8);
}

TEST_F(ShapeOpcodes, DirectionColourModeSwitches) {
    // Entry 3 is what 154 3 reads as the polygon colour, seen as 77 in the middle polygon.
    DirectionColourTable[3] = 77;
    Code off;
    triangle(off).w({154, 0, 2, 5, 0, 1, 2});
    draw(off);
    EXPECT_FALSE(ShapeColourDiscarded()) << "154 with 0 in the normal mode changes nothing";
    EXPECT_EQ(polygons().back().colour, 5);
    Code on;
    // 154 3 switches the mode on for one polygon. The following 154 0 switches it off, so the last
    // polygon has its own colour 6.
    triangle(on).w({154, 3, 2, 5, 0, 1, 2, 154, 0, 2, 6, 0, 1, 2});
    draw(on);
    ASSERT_EQ(polygons().size(), 3u);
    EXPECT_EQ(polygons()[1].colour, 77);
    EXPECT_EQ(polygons()[2].colour, 6);
    EXPECT_FALSE(ShapeColourDiscarded());
    DirectionColourTable[3] = 0;
}

TEST_F(ShapeOpcodes, ColourRegisterAndTranslucency) {
    Code code;
    // 167 packs the low bytes of its three words into 0x123456. 152 takes 0xFE from 0x01FE as the
    // signed level -2.
    code.w({167, 0x112, 0x234, 0x356, 152, 0x01FE});
    draw(code);
    EXPECT_EQ(ShapeColourCell, 0x123456u);
    EXPECT_EQ(TranslucencyLevel, -2);
    EXPECT_EQ(ShadeShiftValue, -2) << "the translucent spans' shift follows the level";
    EXPECT_EQ(ShadeShiftTable[33], 32);
    // State byte 9 is passed in, and the level becomes 9 after 168 and 153.
    draw(install(Code().w({168, 153}).file()), 0, 0, 100 * UNIT, 9);
    EXPECT_EQ(ShapeColourCell, 0u);
    EXPECT_EQ(TranslucencyLevel, 9);
    EXPECT_EQ(ShadeShiftValue, 9);
    // Each object starts at level 0.
    draw(install(Code().w({168}).file()));
    EXPECT_EQ(TranslucencyLevel, 0);
    EXPECT_EQ(ShadeShiftValue, 0);
    EXPECT_EQ(HardwareIntensity, 255);
}

}  // namespace
