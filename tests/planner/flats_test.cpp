// Flat map shapes: the description and shape-file readers, the lookup, the
// draw list's scaling and restore, placing and converting to gadget pixels,
// the symbol colours and the angle conversion.
#include "planner/flats.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/datapath.h"
#include "core/fixmath.h"
#include "core/memory.h"
#include "planner/awacs.h"
#include "planner/mapview.h"
#include "sim/sides.h"
#include "tests/support/fatal_throw.h"
#include "tests/support/workdir.h"

namespace {

// Ends with a slash so a file name can be appended directly.
std::string dir() { return testWorkDir("flats").string() + "/"; }

std::string shapeFile(const std::string& name, const std::string& text) { return writeTestFile("flats", name, text); }

// Loads a description whose FLAT_SHAPE lines name files of the scratch folder;
// the fatal text, or "".
std::string load(const std::string& lines) {
    // Freeing first means each load starts from no shapes. SHAPE_PATH is put in front so that
    // FLAT_SHAPE names resolve in the scratch folder.
    FreeFlatShapes();
    const std::string path = writeTestFile("flats", "flatdesc.txt", "SHAPE_PATH " + dir() + "\n" + lines);
    // In this scope a fatal error throws, so its text can be returned instead of ending the run.
    ThrowingFatalScope fatal;
    try {
        LoadFlatShapes(path.c_str());
    } catch (const FatalErrorRaised& raised) {
        return raised.what();
    }
    return "";
}

// Side 0 is an ally, side 1 an enemy and any other side neutral. The first side is ignored.
std::uint8_t relationOf(std::uint8_t, std::uint8_t b) {
    return b == 0 ? RELATION_ALLY : b == 1 ? RELATION_ENEMY : RELATION_NEUTRAL;
}

class FlatsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The rotation and angle checks need the sine tables built.
        BuildSineTables();
        // The relation hook is swapped in for the colour tests and put back in TearDown.
        saved_ = SideHooks;
        SideHooks.relation = relationOf;
    }
    void TearDown() override {
        SideHooks = saved_;
        FreeFlatShapes();
        AwacsToggles = AwacsToggleFlags{};
    }
    SideQueryHooks saved_{};
};

// Four points at plus or minus 100 in x and z, joined into one polygon of colour 9.
const char* const square = "shape s\ndopoint 1 -100 0 100\ndopoint 2 100 0 100\ndopoint 3 100 0 -100\n"
                           "dopoint 4 -100 0 -100\ndrwpoly 9 1 2 3 4\nreturn\nend\n";

TEST_F(FlatsTest, ShapeFilesResolveLabelsAtReturn) {
    // The polygon names its points before they are defined, and point 7 is given twice. The scale
    // and texture lines are read without error.
    shapeFile("late.fsh", "drwpoly 5 7 8 9\ndopoint 7 10 99 20\ndopoint 8 30 0 40\ndopoint 7 -1 0 -1\n"
                          "dopoint 9 50 0 60\nscale 2 3\ntexture anything here\nreturn\n");
    shapeFile("sq.fsh", square);
    ASSERT_EQ(load("NUM_FLAT_SHAPES 2\nFLAT_SHAPE PLANE F16 late.fsh\nFLAT_SHAPE AWACS_SYMBOL TRI2 sq.fsh\n"), "");
    const FlatShape& late = FlatShapes[0];
    ASSERT_EQ(late.polyCount, 1);
    EXPECT_EQ(late.polys[0].colour, 5);
    EXPECT_EQ(late.polys[0].count, 3);
    // The first point of a label wins; z is stored turned over; y is ignored.
    EXPECT_EQ(late.polys[0].v[0][0], 10);
    EXPECT_EQ(late.polys[0].v[0][1], -20);
    EXPECT_EQ(late.polys[0].v[2][1], -60);
    EXPECT_EQ(GetFlatShape(FLAT_CLASS_AWACS_SYMBOL, 2), &FlatDrawShapes[1]);
    // A pair no line defined gives shape 0.
    EXPECT_EQ(GetFlatShape(FLAT_CLASS_PLANE, 0), &FlatDrawShapes[0]);
    // Unused class and type pairs keep 0 in the lookup table.
    EXPECT_EQ(FlatShapeLookup[FLAT_CLASS_NATION * FLAT_TYPES_PER_CLASS + 3], 0);
}

TEST_F(FlatsTest, RotationTurnsTheFollowingPoints) {
    // roty 90 turns only the points after it, and roty 0 stops the turn for point 3.
    shapeFile("rot.fsh", "dopoint 1 100 0 0\nroty 90\ndopoint 2 100 0 0\nroty 0\ndopoint 3 100 0 0\n"
                         "drwpoly 1 1 2 3\nreturn\n");
    ASSERT_EQ(load("NUM_FLAT_SHAPES 1\nFLAT_SHAPE NATION EGYPT rot.fsh\n"), "");
    std::int16_t turned[2];
    SetRotation2D(DegreesToAngle(90));
    Rotate2D(turned, 100, 0);
    const FlatPoly& poly = FlatShapes[0].polys[0];
    EXPECT_EQ(poly.v[0][0], 100);
    EXPECT_EQ(poly.v[1][0], turned[0]);
    // The turned point matches Rotate2D at 90 degrees, with its second coordinate turned over as z
    // is.
    EXPECT_EQ(poly.v[1][1], -turned[1]);
    EXPECT_EQ(poly.v[2][0], 100);
}

TEST_F(FlatsTest, ReaderFaultsStopWithTheirTexts) {
    shapeFile("sq.fsh", square);
    shapeFile("five.fsh", "dopoint 1 0 0 0\ndrwpoly 1 1 1 1 1 1\nreturn\n");
    shapeFile("bare.fsh", "dopoint 1 0 0 0\ndrwpoly 1\nreturn\n");
    shapeFile("nomatch.fsh", "dopoint 1 0 0 0\ndrwpoly 1 1 7\nreturn\n");
    // A second return asks for a second shape when the description gave room for one.
    shapeFile("two.fsh", "dopoint 1 0 0 0\ndrwpoly 1 1\nreturn\nreturn\n");
    std::string many;
    // 513 dopoint lines trip the point limit of a shape file.
    for (int i = 0; i < 513; ++i) many += "dopoint " + std::to_string(i) + " 0 0 0\n";
    shapeFile("many.fsh", many);
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"NUM_FLAT_SHAPES 1\nFLAT_SHAPE BOAT F16 sq.fsh\n", "Unable to match shape_class BOAT"},
        {"NUM_FLAT_SHAPES 1\nFLAT_SHAPE SHIP F16 sq.fsh\n", "Unable to match type F16"},
        {"NUM_FLAT_SHAPES 1\nFLAT_SHAPE PLANE F99 sq.fsh\n", "Unable to match type F99"},
        {"NUM_FLAT_SHAPES 1\nFLAT_SHAPE BORDER F16 sq.fsh\n", "Unknown shape_class type 3"},
        {"NUM_FLAT_SHAPES 1\nFLAT_SHAPE PLANE F16 sq.fsh\nFLAT_SHAPE PLANE F14 sq.fsh\n", "Too many shapes 1 (1)"},
        {"FLAT_SHAPE PLANE F16 sq.fsh\n", "Flats file error F16 at line 2"},
        {"NUM_FLAT_SHAPES -1\n", "unable to alloc flats list [-1]"},
        {"NUM_FLAT_SHAPES 1\nFLAT_SHAPE PLANE F16 five.fsh\n", "too many points 5 in poly"},
        {"NUM_FLAT_SHAPES 1\nFLAT_SHAPE PLANE F16 bare.fsh\n", "Shape file error drwpoly at line 2"},
        {"NUM_FLAT_SHAPES 1\nFLAT_SHAPE PLANE F16 nomatch.fsh\n", "unable to match index 7"},
        {"NUM_FLAT_SHAPES 1\nFLAT_SHAPE PLANE F16 two.fsh\n", "Too many shapes 1"},
        {"NUM_FLAT_SHAPES 1\nFLAT_SHAPE PLANE F16 many.fsh\n", "Too many points513"},
        {"NUM_FLAT_SHAPES 1\nFLAT_SHAPE PLANE F16 gone.fsh\n", "ERROR: Unable to find shape file - " + dir() + "gone.fsh"},
    };
    for (const auto& [text, fatal] : cases) EXPECT_EQ(load(text), fatal) << text;
    FreeFlatShapes();
    // A missing description file is fatal with its full path.
    EXPECT_FATAL(LoadFlatShapes("/nonexistent/flatdesc.txt"),
                 "ERROR: Unable to find flat shape desc file - /nonexistent/flatdesc.txt");
}

TEST_F(FlatsTest, LongPathsAreTheFilesErrorAndLateShapesStayOutOfTheLookup) {
    FreeFlatShapes();
    const std::string longDir(200, 'd');
    // A long base directory in front of the path passes 255 characters.
    setenv("KBT", ("/" + longDir).c_str(), 1);
    resetBaseDir();
    const std::string path =
        writeTestFile("flats", "long.txt", "NUM_FLAT_SHAPES 1\nUSE_KBT_PATH\nSHAPE_PATH " + std::string(70, 's') +
                                                "\nFLAT_SHAPE PLANE F16 x.fsh\n");
    EXPECT_FATAL(ReadFlatShapeDesc(path.c_str()), "Flats file error x.fsh at line 4");
    unsetenv("KBT");
    // Resetting again drops the long directory for later tests.
    resetBaseDir();

    FreeFlatShapes();
    std::string lines = "NUM_FLAT_SHAPES 300\n";
    // 258 shapes are read: 257 F14 lines, then one F15C line.
    for (int i = 0; i < 257; ++i) lines += "FLAT_SHAPE PLANE F14 a.fsh\n";
    lines += "FLAT_SHAPE PLANE F15C a.fsh\n";  // shape 257
    const std::string many = writeTestFile("flats", "many.txt", lines);
    EXPECT_EQ(ReadFlatShapeDesc(many.c_str()), 258);
    // Shapes past index 255 are kept out of the lookup, so no entry holds a cut-down index.
    EXPECT_EQ(FlatShapeLookup[1], 0) << "shape 257 must not alias shape 1";
    EXPECT_EQ(FlatShapeLookup[0], 0);  // shape 256: not 0 by aliasing, but left out
    // Read once per run: a second call gives the count without reading.
    EXPECT_EQ(ReadFlatShapeDesc("/nonexistent"), 258);
}

TEST_F(FlatsTest, DrawListScalesAndRestores) {
    shapeFile("big.fsh", "dopoint 1 1000 0 -2000\ndopoint 2 -1000 0 0\ndopoint 3 0 0 500\ndrwpoly 3 1 2 3\nreturn\n");
    shapeFile("sq.fsh", square);
    ASSERT_EQ(load("NUM_FLAT_SHAPES 2\nFLAT_SHAPE PLANE Q71 big.fsh\nFLAT_SHAPE NATION SUDAN sq.fsh\n"), "");
    // Aircraft start at 524/65536 of their size; the loaded list keeps the file's.
    const FlatShape* plane = GetFlatShape(FLAT_CLASS_PLANE, 5);
    // 1000 x 524 is 524000; shifted right by 16 this gives 7. Stored z 2000 gives 15, and -1000
    // gives -8.
    EXPECT_EQ(plane->polys[0].v[0][0], 7);     // 1000 x 524 >> 16
    EXPECT_EQ(plane->polys[0].v[0][1], 15);    // 2000 x 524 >> 16
    EXPECT_EQ(plane->polys[0].v[1][0], -8);    // arithmetic shift rounds down
    EXPECT_EQ(FlatShapes[0].polys[0].v[0][0], 1000);
    EXPECT_EQ(GetFlatShape(FLAT_CLASS_NATION, 7)->polys[0].v[0][0], -100);  // other classes unscaled
    // Restoring copies the file's values back into the draw list of that class only.
    RestoreFlatShapeClass(FLAT_CLASS_PLANE);
    EXPECT_EQ(plane->polys[0].v[0][0], 1000);
    // A factor of 2 x 65536 doubles the file's size: 1000 becomes 2000.
    ScaleFlatShapeClass(FLAT_CLASS_PLANE, 2 * 65536);
    EXPECT_EQ(plane->polys[0].v[0][0], 2000);
    EXPECT_EQ(GetFlatShape(FLAT_CLASS_NATION, 7)->polys[0].v[0][0], -100);
    // A second load replaces the polygons (and reads the description no more).
    ASSERT_NO_THROW(LoadFlatShapes("ignored"));
    // The reload applies the aircraft start scale again, so the point is back to 7.
    EXPECT_EQ(GetFlatShape(FLAT_CLASS_PLANE, 5)->polys[0].v[0][0], 7);

    FlatShape* temp = AllocTempFlatShape();
    // Placing turns the shape by the angle, then adds the offsets: square point 1 (-100, -100)
    // moves to (-90, -120) in colour 44.
    PlaceFlatShape(&FlatShapes[1], temp, 0, 10, -20, 44);
    ASSERT_EQ(temp->polyCount, 1);
    EXPECT_EQ(temp->polys[0].colour, 44);
    EXPECT_EQ(temp->polys[0].v[0][0], -100 + 10);
    EXPECT_EQ(temp->polys[0].v[0][1], -100 - 20);
    // Angle 0x4000 gives the same point as Rotate2D with the same angle.
    PlaceFlatShape(&FlatShapes[1], temp, 0x4000, 0, 0, 1);
    std::int16_t turned[2];
    SetRotation2D(0x4000);
    Rotate2D(turned, -100, -100);
    EXPECT_EQ(temp->polys[0].v[0][0], turned[0]);
    EXPECT_EQ(temp->polys[0].v[0][1], turned[1]);
}

TEST_F(FlatsTest, GadgetPixelsFollowTheView) {
    FlatPoly poly{3, 3, {{0, 0}, {10, -20}, {-200, 200}, {0, 0}}};
    FlatShape source{"", 0, 0, 1, &poly};
    FlatPoly out{};
    FlatShape destination{"", 0, 0, 0, &out};
    MapView view;
    view.zoom = 256;
    view.left = 0;
    view.top = 0;
    // At zoom 256 with the view at 0, each pixel is the coordinate plus 200: (10, -20) becomes
    // (210, 180).
    FlatShapeToGadget(&source, &destination, &view);
    EXPECT_EQ(destination.polyCount, 1);
    EXPECT_EQ(out.colour, 3);
    EXPECT_EQ(out.v[0][0], 200);
    EXPECT_EQ(out.v[1][0], 210);
    EXPECT_EQ(out.v[1][1], 180);
    EXPECT_EQ(out.v[2][0], 0);
    EXPECT_EQ(out.v[2][1], 400);
    // At zoom 512 with the window from (100, 100) map units: pixels double from there.
    view.zoom = 512;
    // The edges are in sixteenths of a unit. For y -20: (180 x 16 - 1600) x 512 / 4096 = 160.
    view.left = view.top = 100 * 16;
    FlatShapeToGadget(&source, &destination, &view);
    EXPECT_EQ(out.v[0][0], 200);
    EXPECT_EQ(out.v[1][1], 160);
    // Large products need more than 32 bits on the way.
    view.zoom = 3223;
    view.left = view.top = -100000;
    FlatShapeToGadget(&source, &destination, &view);
    EXPECT_EQ(out.v[0][0], static_cast<std::int16_t>((200LL * 256 + 1600000) * 3223 / 65536));
}

TEST_F(FlatsTest, SymbolColoursByRelation) {
    struct Case {
        int kind;
        int ally, enemy, other;
    };
    for (const Case& c : std::vector<Case>{{1, 221, 217, 213}, {3, 221, 217, 213}, {12, 221, 217, 213},
                                           {16, 221, 217, 213}, {17, 221, 217, 213}, {20, 221, 217, 213},
                                           {23, 221, 217, 213}, {24, 222, 218, 214}, {22, 239, 217, 239},
                                           {21, 237, 237, 237}}) {
        // Kinds listed together share colours. Kind 24 takes the next value of each, and kinds 22
        // and 21 do not follow ally and enemy.
        EXPECT_EQ(GetFlatShapeColour(c.kind, 0), c.ally) << c.kind;
        EXPECT_EQ(GetFlatShapeColour(c.kind, 1), c.enemy) << c.kind;
        EXPECT_EQ(GetFlatShapeColour(c.kind, 2), c.other) << c.kind;
    }
    // Kind 19's ally colour depends on the nations toggle: 241 with it off. With it on, a neutral
    // gets 239.
    AwacsToggles.nations = 0;
    EXPECT_EQ(GetFlatShapeColour(19, 0), 241);
    EXPECT_EQ(GetFlatShapeColour(19, 1), 217);
    AwacsToggles.nations = 1;
    EXPECT_EQ(GetFlatShapeColour(19, 2), 239);
    // Kind 2 has no colour, so asking for one is fatal.
    EXPECT_FATAL(GetFlatShapeColour(2, 0), "Unknown shape class 2 in set shape colour");
}

TEST_F(FlatsTest, AnglesRoundHalfUpAndWrap) {
    // A full turn is 65536, so 90 degrees is 0x4000 and -90 wraps to 0xC000.
    EXPECT_EQ(DegreesToAngle(90), 0x4000);
    EXPECT_EQ(DegreesToAngle(-90), 0xC000);
    EXPECT_EQ(DegreesToAngle(360), 0);
    // 65536 / 360 is 182.04 a degree, which rounds to 182.
    EXPECT_EQ(DegreesToAngle(1), 182);        // 182.04
    // 540 / 65536 degrees is exactly 1.5 units, which rounds up to 2.
    EXPECT_EQ(DegreesToAngle(0.00823974609375), 2);  // exactly 1.5 rounds up
    EXPECT_EQ(DegreesToAngle(1e300), 0);
    EXPECT_EQ(RadiansToAngle(3.14159265358979 / 2), 0x4000);
}

}  // namespace
