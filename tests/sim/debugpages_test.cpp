// The debug pages through a recording draw table.
#include "sim/debugpages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/memory.h"
#include "hwacl/tables.h"
#include "input/keycmds.h"
#include "sim/flights.h"
#include "sim/gamestate.h"
#include "sim/overlays.h"

#include <cstring>

#include "avionics/views.h"
#include "core/fixmath.h"
#include "render/drawlist.h"
#include "render/logbase.h"
#include "render/shapeint.h"
#include "render/viewclip.h"
#include "sim/cg_targ.h"
#include "sim/explosion.h"
#include "sim/parachute.h"
#include "sim/smoke.h"
#include "core/windebug.h"
#include "sim/gbvtypes.h"
#include "sim/wpgbased.h"
#include "tests/sim/world_fakes.h"

namespace {

// One text call seen by the recording draw table; size is 9 or 6 by which print hook took it.
struct Printed {
    int size, colour, x, y;
    std::string text;
};
// Global because the draw table's hooks are plain function pointers with no context to write into.
std::vector<Printed> printed;
void print9(int colour, int x, int y, const char* text) { printed.push_back({9, colour, x, y, text}); }
void print6(int colour, int x, int y, const char* text) { printed.push_back({6, colour, x, y, text}); }

class DebugPageTest : public ::testing::Test {
protected:
    // The recording table replaces the current draw table, and the old one is kept to restore in
    // TearDown.
    void SetUp() override {
        table.printText9 = print9;
        table.printText6 = print6;
        saved = CurrentDrawTable;
        CurrentDrawTable = &table;
        printed.clear();
    }
    void TearDown() override {
        CurrentDrawTable = saved;
        // Page 0 is reset so no other test draws the page left here.
        DebugPage = 0;
    }
    DrawTable table{};
    DrawTable* saved = nullptr;
};

TEST_F(DebugPageTest, PagesWithoutContentDrawNothingAndTitlesShowOnTheirRow) {
    // Pages 0, 7, 18 and 255 have no content and print nothing, not even a title.
    for (std::uint8_t page : {0, 7, 18, 255}) {
        DebugPage = page;
        DrawDebugPage();
        EXPECT_TRUE(printed.empty()) << int(page);
    }
    struct Case {
        std::uint8_t page;
        const char* title;
        int row;
    };
    const Case cases[] = {{2, "PLANE INFORMATION", 1},  {5, "GBASED INFORMATION", 1},
                          {6, "GBASED FORMATION INFORMATION", 1}, {8, "TAXIWAY INFORMATION", 1},
                          {10, "SMOKE INFORMATION", 1}, {16, "SHRAPNEL DEBUG:", 2},
                          {17, "PARACHUTE INFO", 1}};
    // Each titled page prints a shadow and then the text, so the title is the second entry; rows
    // are 9 pixels apart in the size-9 font, so the shrapnel title on row 2 sits at y 18.
    for (const Case& c : cases) {
        printed.clear();
        DebugPage = c.page;
        DrawDebugPage();
        // The taxiway page adds the runway display's own title.
        const std::size_t expected = c.page == 8 ? 3u : 2u;
        ASSERT_EQ(printed.size(), expected) << int(c.page) << ": shadow and text";
        EXPECT_EQ(printed[1].text, c.title);
        EXPECT_EQ(printed[1].y, c.row * 9);
        if (c.page == 8) {
            EXPECT_EQ(printed[2].text, "RUNWAY DEBUG");
        }
    }
}

TEST_F(DebugPageTest, FlightPageDescribesThePlayersFlight) {
    emmInit();
    // A store of two flights must be made before AllocFlight can hand one out.
    ASSERT_GT(AllocFlightStore(2), 0);
    Flight* flight = AllocFlight();
    flight->id = static_cast<std::int16_t>(flight->slot);
    // The flight count is raised to cover this id so the page can look the flight up.
    if (numflights <= flight->id) numflights = static_cast<std::int16_t>(flight->id + 1);
    flight->mode = 9;
    flight->active = 1;
    flight->memberCount = 1;
    for (ObjectId& member : flight->members) member = -1;
    flight->members[0] = 0;
    flight->ownerNetId = 3;
    flight->flags = 0x02;
    flight->pos[0] = 0.0;
    flight->pos[1] = 0.0;
    flight->waypointCount = 4;
    flight->currentWaypoint = 1;
    // Waypoint coordinates print divided by 2048: 2048 * 7 shows as N 7 and 2048 * 5 as E 5.
    flight->waypoints[1].z = 2048 * 7;
    flight->waypoints[1].x = 2048 * 5;
    flight->waypoints[1].task = 30;
    flight->waypoints[1].hour = 12;
    flight->waypoints[1].minute = 5;
    flight->waypoints[1].second = 9;
    flight->targetId = -1;
    flight->attackerFlight = -1;
    const std::int16_t savedFlight = PlayerFlightId;
    PlayerFlightId = flight->id;
    DebugPage = 3;
    DrawDebugPage();
    ASSERT_EQ(printed.size(), 5u);
    // Size-6 rows are 6 pixels apart from y 8; after 26 one row is skipped, so the last line is at
    // 38.
    const int rows[] = {8, 14, 20, 26, 38};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(printed[i].size, 6);
        EXPECT_EQ(printed[i].colour, 12);
        EXPECT_EQ(printed[i].y, rows[i]);
    }
    EXPECT_EQ(printed[0].text, "FLT " + std::to_string(flight->id) + "  1");
    EXPECT_EQ(printed[2].text, "MODE 9 MCHN 3");
    // Active 1, the current waypoint 1 of 4, its square, task 30 and its time printed without zero
    // padding as 12:5:9.
    EXPECT_EQ(printed[3].text, "A 1 WP 1 OF 4 N 7 E 5 T 30 TIME 12:5:9");
    EXPECT_EQ(printed[4].text.rfind("INTERCEPT -1 ", 0), 0u);
    printed.clear();
    // With no player flight the page prints nothing at all, not even a title.
    PlayerFlightId = -1;
    DrawDebugPage();
    EXPECT_TRUE(printed.empty()) << "no flight: nothing";
    // The player flight id and the flight store are put back for the other tests.
    PlayerFlightId = savedFlight;
    FreeFlightStore();
}

}  // namespace

// ---- the pages of the camera's object ----------------------------------------------------

namespace {

// One line handed to the draw table's globalLine hook, read from GlobalLine at the moment of the
// call.
struct Line {
    int x0, y0, x1, y1;
};
std::vector<Line> lines;
void recordLine() { lines.push_back({GlobalLine.line.x0, GlobalLine.line.y0, GlobalLine.line.x1, GlobalLine.line.y1}); }

class WorldPageTest : public WorldTest {
protected:
    // Sets up a 320 by 200 screen with its projection centre at 160, 100, sine tables for the
    // projection, a frame table whose enterBitmap does nothing, and ground unit type 0 named tank
    // for the unit and shrapnel pages.
    void SetUp() override {
        WorldTest::SetUp();
        BuildSineTables();
        table.printText9 = print9;
        table.globalLine = recordLine;
        saved = CurrentDrawTable;
        CurrentDrawTable = &table;
        savedFrame = CurrentFrameTable;
        frame.enterBitmap = [](std::uint8_t*) {};
        CurrentFrameTable = &frame;
        ResetLogbaseState();
        SetLogbase(screen.data(), 320, 200);
        ResetProjectionScale();
        SetProjectionCentre(160, 100);
        AllocGBVTypes(68);
        std::strcpy(GBVTypes[0].name, "tank");
        AllocGBasedTable();
        AllocGBaseds();
        // The camera record is saved by value so TearDown can undo the eye, angles and subject set
        // here and by look.
        camera = CameraRecords[CurrentCamera & 1];
        CameraRecord& c = CurrentCameraRecord();
        // The eye is put at the origin with zero angles, so the target positions below are
        // measured from there.
        c.Eye = IntVector{0, 0, 0};
        c.Angles[0] = c.Angles[1] = c.Angles[2] = 0;
        printed.clear();
        lines.clear();
    }
    void TearDown() override {
        CameraRecords[CurrentCamera & 1] = camera;
        // Every global the tests set is reset before the stores are freed and the tables restored.
        LastExplosionType = -1;
        StaticElements = nullptr;
        StaticCount = 0;
        DebugPage = 0;
        FreeGBasedStore();
        FreeGBVTypes();
        ResetLogbaseState();
        CurrentDrawTable = saved;
        CurrentFrameTable = savedFrame;
        WorldTest::TearDown();
    }
    // The page draws whatever object the current camera's subject is.
    void look(const ObjectHeader* object) { CurrentCameraRecord().Subject = const_cast<ObjectHeader*>(object); }
    void draw(std::uint8_t page) {
        printed.clear();
        lines.clear();
        DebugPage = page;
        DrawDebugPage();
    }
    // The texts in colour 1 (shadows left out) with their rows.
    static std::vector<std::pair<int, std::string>> texts() {
        // Row numbers come from y / 9, the size-9 font's row height.
        std::vector<std::pair<int, std::string>> out;
        for (const Printed& p : printed)
            if (p.colour == 1) out.push_back({p.y / 9, p.text});
        return out;
    }
    // Returns the first text on the row, or an empty string when nothing was printed there.
    static std::string row(int wanted) {
        for (const auto& [r, text] : texts())
            if (r == wanted) return text;
        return "";
    }
    DrawTable table{};
    DrawTable* saved = nullptr;
    FrameTable frame{};
    FrameTable* savedFrame = nullptr;
    CameraRecord camera{};
    // Matches the 320 by 200 logbase set in SetUp.
    std::vector<std::uint8_t> screen = std::vector<std::uint8_t>(320 * 200);
};

TEST_F(WorldPageTest, PagesOfAnotherClassOrNoObjectPrintTheirTitleOnly) {
    Plane* plane = makePlane(3);
    CreateGBased(4000, 0, 0, 0);
    const GBased* unit = GetGBased(4000);
    struct Case {
        const ObjectHeader* object;
        std::uint8_t page;
        const char* title;
    };
    // Each page checks its object's class, so a ground unit on the plane page, a plane on the
    // ground pages, or no subject at all prints only the title on row 1.
    const Case cases[] = {{unit, 2, "PLANE INFORMATION"},
                          {plane, 5, "GBASED INFORMATION"},
                          {plane, 6, "GBASED FORMATION INFORMATION"},
                          {nullptr, 2, "PLANE INFORMATION"},
                          {nullptr, 5, "GBASED INFORMATION"}};
    for (const Case& c : cases) {
        look(c.object);
        draw(c.page);
        ASSERT_EQ(texts().size(), 1u) << int(c.page);
        EXPECT_EQ(texts()[0], std::make_pair(1, std::string(c.title)));
    }
    // A camera still naming a plane whose slot was freed.
    look(plane);
    // A freed slot counts as no plane, so only the title is printed.
    plane->status |= PLANE_FREE;
    draw(2);
    EXPECT_EQ(texts().size(), 1u);
}

TEST_F(WorldPageTest, PlanePageLinesAndTheTargetMarkerOnlyInFront) {
    Plane* plane = makePlane(3);
    Flight* flight = makeFlight({3});
    plane->fmPosition = Vector3{0.0, 0.0, -1000.0};  // 1000 m up
    plane->fmSpeed = 100.0f;
    plane->throttle = 0.5f;
    plane->fuel = 1234.5f;
    look(plane);
    flight->targetPos[0] = 100.0;  // 100 m north of the eye, ahead of it
    draw(2);
    EXPECT_EQ(row(5).rfind("ID: 3 TYPE: 2 MODE:", 0), 0u) << row(5);
    // 1000 m is shown as 3281 ft (1000 / 0.3048 rounded) and 100 m/s as 194 kts.
    EXPECT_EQ(row(6).rfind("ALTITUDE  3281 FT  TRUE AIRSPEED:  194 KTS", 0), 0u) << row(6);
    EXPECT_EQ(row(10), "THROTTLE : 0.50 FUEL : 1234.5 KG");
    EXPECT_EQ(row(13).rfind("FLIGHT NUMBER: ", 0), 0u);
    EXPECT_EQ(row(20).rfind("RCS: ", 0), 0u);
    EXPECT_EQ(row(22).rfind("COMMS TIME = ", 0), 0u);
    // The target ahead of the eye projects, so its marker is drawn.
    EXPECT_EQ(lines.size(), 4u) << "a cross of two lines and a diagonal cross";
    flight->targetPos[0] = -100.0;  // behind the eye
    // The text rows are still drawn when the marker is skipped.
    draw(2);
    EXPECT_TRUE(lines.empty()) << "a point that does not project is skipped";
    EXPECT_FALSE(row(22).empty());
}

TEST_F(WorldPageTest, GroundUnitPageWithItsGridPlace) {
    CreateGBased(4000, 0, 0, 0);
    GBased* unit = GetGBased(4000);
    // Square 3 on x, 1024 + 10 into square 5 on z (8-foot units), in world units.
    unit->pos.x = (3 * 2048 + 1024 + 7) << 8;
    unit->pos.z = (5 * 2048 + 1024 - 10) << 8;
    unit->group = -1;
    look(unit);
    draw(5);
    EXPECT_EQ(row(3), "WORLD INFO");
    EXPECT_EQ(row(4), "PIXEL X:3 Z:5  OFFSET: X:7 Z:-10");
    EXPECT_EQ(row(9).rfind("GBASED 4000 TYPE: tank MODE: ", 0), 0u) << row(9);
    EXPECT_EQ(row(17), "ANGLES");
    EXPECT_TRUE(row(6).empty()) << "no group: no group line";
    EXPECT_TRUE(row(14).empty()) << "no turrets: no turret lines";
}

TEST_F(WorldPageTest, ShrapnelPageNamesTheShapeByClass) {
    Plane* plane = makePlane(3);
    CreateGBased(4000, 0, 0, 0);
    // One static element of kind 5, so the class 4 case can name its shape.
    Static element{};
    element.kind = 5;
    StaticElements = &element;
    StaticCount = 1;
    struct Case {
        ObjectClass objectClass;
        ObjectId id;
        std::string shape;
    };
    const Case cases[] = {{0, 3, plane->typeRow ? plane->typeRow->name : ""},
                          {1, 4000, "tank"},
                          {4, 6500, GetElementKindName(5)},
                          {18, 5500, "UNKNOWN"},
                          {0, 7, "UNKNOWN"}};  // the plane has gone
    for (const Case& c : cases) {
        LastExplosionType = 3;
        LastExplosionClass = c.objectClass;
        LastExplosionObject = c.id;
        draw(16);
        EXPECT_EQ(row(2), "SHRAPNEL DEBUG:");
        EXPECT_EQ(row(3), "LAST EXPLOSION: AC_M");
        EXPECT_EQ(row(4), std::string("TYPE HIT: ") + ObjectClassNames[c.objectClass]);
        EXPECT_EQ(row(5), "SHAPE NAME: " + c.shape) << int(c.objectClass);
    }
    // -1 means no explosion has happened yet.
    LastExplosionType = -1;
    draw(16);
    EXPECT_EQ(texts().size(), 1u) << "no explosion yet: the title alone";
}

}  // namespace

namespace {

TEST_F(WorldPageTest, SmokePageCountsEachPoolsFreeList) {
    // Small local pools replace the smoke pools; every pointer and maximum is saved first and put
    // back at the end, since the locals are freed when the test returns.
    std::vector<Particle> particles(5);
    std::vector<Smoker> smokers(3);
    std::vector<SmokeObject> objects(2);
    Particle* savedParticles = Particles;
    Smoker* savedSmokers = Smokers;
    SmokeObject* savedObjects = SmokeObjects;
    const int savedMax[3] = {MaxParticles, MaxSmokers, MaxSmokeObjects};
    Particle* savedFreeParticles = FreeParticles;
    Smoker* savedFreeSmokers = FreeSmokers;
    SmokeObject* savedFreeObjects = FreeSmokeObjects;
    Particles = particles.data();
    Smokers = smokers.data();
    SmokeObjects = objects.data();
    MaxParticles = 5;
    MaxSmokers = 3;
    MaxSmokeObjects = 2;
    // Particle 0 links to particle 3, whose own link ends the list, so two particles are free.
    particles[0].nextFree = &particles[3];  // two free particles
    FreeParticles = &particles[0];
    FreeSmokers = nullptr;                  // every smoker in use
    objects[0].nextFree = &objects[1];
    objects[1].nextFree = &objects[0];      // a broken ring counts as the whole pool
    FreeSmokeObjects = &objects[0];
    draw(10);
    EXPECT_EQ(row(8), "FREE PARTICLES = 2, MAX PARTICLES = 5");
    EXPECT_EQ(row(9), "FREE SMOKERS = 0, MAX SMOKERS = 3");
    // The walk never counts past the pool's maximum, so the two-node loop stops at 2.
    EXPECT_EQ(row(10), "FREE OBJECT SMOKERS = 2, MAX OBJECT SMOKERS = 2");
    Particles = savedParticles;
    Smokers = savedSmokers;
    SmokeObjects = savedObjects;
    MaxParticles = savedMax[0];
    MaxSmokers = savedMax[1];
    MaxSmokeObjects = savedMax[2];
    FreeParticles = savedFreeParticles;
    FreeSmokers = savedFreeSmokers;
    FreeSmokeObjects = savedFreeObjects;
}

TEST_F(WorldPageTest, ParachutePageWithoutAParachuteLeavesTheGraphAlone) {
    // With no parachute the page prints only its title and leaves the graph window's initialised
    // flag unchanged.
    const std::int16_t saved = PlayerState.parachute;
    PlayerState.parachute = -1;
    const bool initialised = GraphWindow.initialised;
    draw(17);
    EXPECT_EQ(texts().size(), 1u);
    EXPECT_EQ(GraphWindow.initialised, initialised);
    PlayerState.parachute = saved;
}

}  // namespace
