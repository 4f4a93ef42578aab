// Airbases and ports over a small layout: creation, the wind's runway choice,
// parking on aprons and helipads, the take-off line-up, the nearest-airbase
// queries, the landing rearm and the border checks.
#include "sim/airbase.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "ai/aimode.h"
#include "flight/planetype.h"
#include "sim/gamestate.h"
#include "sim/loadout.h"
#include "sim/sides.h"
#include "sim/terrain.h"
#include "sim/wpgbased.h"
#include "tests/sim/world_fakes.h"
#include "tests/support/fatal_throw.h"
#include "tests/support/workdir.h"

namespace {

constexpr double M = 2.4384;

// Template 0: one runway along z with both ends, a taxi node, aprons of
// classes 2, 2, 3, 4 and 1, two helipads.
const char* const Layout =
    "AIRBASE_TYPE ADEN_AIRBASE\n"
    "NUM_RUNWAYS 1\n"
    "RUNWAY 0 0 1000 20 0 2 0 1\n"
    "NUM_AIRBASE_NODES 8\n"
    "AIRBASE_NODE RUNEND 0 0 0 -500 1 2\n"
    "AIRBASE_NODE RUNEND 0 32768 0 500 1 2\n"
    "AIRBASE_NODE TAXI 0 0 50 0 7 0 1 3 4 5 6 7\n"
    "AIRBASE_NODE APRON 2 16384 100 -50 1 2\n"
    "AIRBASE_NODE APRON 2 16384 100 0 1 2\n"
    "AIRBASE_NODE APRON 3 16384 100 50 1 2\n"
    "AIRBASE_NODE APRON 4 16384 100 100 1 2\n"
    "AIRBASE_NODE APRON 1 16384 100 -100 1 2\n"
    "NUM_HELIPADS 2\n"
    "HELIPAD 0 2 -100 0\n"
    "HELIPAD 0 1 -100 40\n"
    "END_AIRBASE\n";

// Lines sent to AirbaseTraceSink during a test; SetUp clears it.
std::vector<std::string> Traces;
void keepTrace(const char* line) { Traces.emplace_back(line); }

// Returns the first plane type in PlaneTypeTable with the given size class, or -1 when no type has
// it.
int typeOfClass(int sizeClass) {
    for (int t = 0; t < PLANE_TYPE_COUNT; ++t)
        if (PlaneTypeTable[t].sizeClass == sizeClass) return t;
    return -1;
}

class AirbaseTest : public WorldTest {
protected:
    ThrowingFatalScope throwing;
    // Reads Layout into template 0, empties SSTargets and points TargetAreas at it with every area
    // count at zero, and sets a wind of 0, a cleared landing rearm and player side 0. TearDown
    // frees airbases, ports and template blocks and clears the player plane.
    void SetUp() override {
        WorldTest::SetUp();
        Traces.clear();
        AirbaseTraceSink = keepTrace;
        ReadAirbaseTemplates(writeTestFile("airbase", "airbase.dat", Layout).c_str());
        std::memset(SSTargets, 0, sizeof SSTargets);
        TargetAreas = SSTargets;
        TargetAreaCount = 0;
        AirfieldAreaCount = PortAreaCount = 0;
        WorldWindDirection = 0.0;
        LandingRearm = {};
        PlayerSide = 0;
    }
    void TearDown() override {
        FreeAirbases();
        FreePorts();
        FreeAirbaseTemplateBlocks();
        AirbaseTraceSink = nullptr;
        TargetAreas = nullptr;
        TargetAreaCount = 0;
        PlayerPlaneId = -1;
        WorldTest::TearDown();
    }
    // Appends a target area at the next index, with height -10 and no airbase or port yet. It
    // bumps the airfield or port count when the type is one of those, and returns a reference so a
    // test can set more fields.
    SSTarget& addArea(const char* name, int type, int tileX, int tileZ, std::uint8_t allegiance = 0) {
        SSTarget& a = SSTargets[TargetAreaCount];
        std::snprintf(a.name, sizeof a.name, "%s", name);
        a.type = static_cast<std::uint8_t>(type);
        a.tileX = static_cast<std::int16_t>(tileX);
        a.tileZ = static_cast<std::int16_t>(tileZ);
        a.height = -10;
        a.allegiance = allegiance;
        a.airbase = a.port = -1;
        a.index = static_cast<std::int16_t>(TargetAreaCount++);
        if (IsAirfieldTargetType(type)) ++AirfieldAreaCount;
        if (IsPortTargetType(type)) ++PortAreaCount;
        return a;
    }
    // One airbase (type 120, template 0) at tile (100, 50).
    Airbase& oneBase() {
        addArea("Aden Airport", 120, 100, 50);
        CreateAirbases();
        return Airbases[0];
    }
};

TEST_F(AirbaseTest, CreationFillsTheRecordFromItsAreaAndTemplate) {
    // Type 16 is not an airfield, so airbase 0 comes from area 1 and AirbaseList maps it back.
    // Types 120 and 121 take templates 0 and 1.
    addArea("Village", 16, 1, 1);
    addArea("Aden Airport", 120, 100, 50, 3);
    addArea("Air Base", 121, 20, 30);  // template 1 is not in the file
    CreateAirbases();
    ASSERT_EQ(AirbaseCount, 2);
    const Airbase& a = Airbases[0];
    EXPECT_STREQ(a.name, "Aden Airport");
    EXPECT_EQ(AirbaseList[0], 1);
    EXPECT_EQ(SSTargets[1].airbase, 0);
    EXPECT_EQ(SSTargets[2].airbase, 1);
    EXPECT_EQ(a.number, 0);
    EXPECT_EQ(a.allegiance, 3);
    // position[0] is the centre of the area's tile z and position[1] the centre of its tile x.
    // Ground level is the area height of -10 units, which is -24.384 m.
    EXPECT_DOUBLE_EQ(a.position[0], TileCentreToMetres(50));
    EXPECT_DOUBLE_EQ(a.position[1], TileCentreToMetres(100));
    EXPECT_DOUBLE_EQ(a.groundLevel, -10 * M);
    EXPECT_EQ(a.templ, &AirbaseTemplates[0]);
    EXPECT_EQ(a.reservedLink, -1);
    // A new runway has no damage and no holder, and an empty apron slot reads -1.
    EXPECT_EQ(a.runwaySlots[0].words[RunwaySlots::DAMAGE], 0);
    EXPECT_EQ(a.runwaySlots[0].words[RunwaySlots::HOLD], -1);
    EXPECT_EQ(a.apronSlots[3], -1);
    // An airfield type whose layout the file lacks: no template.
    EXPECT_EQ(Airbases[1].templateIndex, 1);
    EXPECT_EQ(Airbases[1].templ, nullptr);
    // Only ids 0 and 1 exist; 2, 255 and -1 are out of range and give null.
    EXPECT_EQ(GetAirbase(2), nullptr);
    EXPECT_EQ(GetAirbase(255), nullptr);
    EXPECT_EQ(GetAirbase(-1), nullptr);
}

TEST_F(AirbaseTest, TheWindChoosesRunwayAndDirection) {
    Airbase& base = oneBase();
    AirbaseTemplate& t = AirbaseTemplates[0];
    struct Case {
        double heading, wind;
        std::int16_t direction;
    } cases[] = {
        {1.0, 1.1, -1},   // d2 = 3.04 beats d1 = 6.18
        {1.0, 0.9, 1},    // d1 = 0.1
        {4.0, 0.9, -1},   // above pi: d2 = w + pi - h = 0.04
        {4.0, 0.8, 1},    // d1 = 3.08, d2 wraps to 6.22
    };
    for (const Case& c : cases) {
        t.runways[0].heading = c.heading;
        ChooseRunwaysByWind(base, c.wind);
        EXPECT_EQ(t.runways[0].direction, c.direction) << c.heading << " " << c.wind;
        // A runway used against its heading points the other way: its heading plus pi, wrapped
        // into range.
        const double expected = c.direction == 1 ? c.heading : WrapAngle(c.heading + M_PI);
        EXPECT_DOUBLE_EQ(GetRunwayHeading(0, 0), expected);
    }
    // Two runways of the same heading: the first keeps the choice (strict <).
    t.runwayCount = 2;
    t.runways[1] = t.runways[0];
    t.runways[0].heading = t.runways[1].heading = 0.5;
    ChooseRunwaysByWind(base, 0.5);
    EXPECT_EQ(base.landingRunway, 0);
    EXPECT_EQ(base.takeoffRunway, 0);
    // Three runways: the first pass lands on runway 2 (d1 = 0.1); take-off
    // is chosen among the others (runway 1 against its heading, d2 = 1.94,
    // beats runway 0's 2.24).
    t.runwayCount = 3;
    t.runways[2] = t.runways[0];
    t.runways[1].heading = 0.2;
    t.runways[2].heading = 1.5;
    ChooseRunwaysByWind(base, 1.4);
    EXPECT_EQ(base.landingRunway, 2);
    EXPECT_EQ(base.takeoffRunway, 1);
    EXPECT_EQ(t.runways[1].direction, -1);
}

TEST_F(AirbaseTest, ApronPlacesFallBackToLargerClassesThenRunOut) {
    oneBase();
    const int type = typeOfClass(2);
    ASSERT_GE(type, 0);
    // Class 2 aprons 3, 4, then class 3 (5), class 4 (6); class 1 (7) never.
    const int expected[] = {3, 4, 5, 6};
    for (int i = 0; i < 4; ++i) {
        Plane* p = makePlane(static_cast<ObjectId>(10 + i), static_cast<std::uint8_t>(type));
        // Each plane gets a distinct fuel load, so the check below shows that placing it leaves
        // the fuel alone.
        p->fuel = 500.0f + i;
        ASSERT_EQ(PlacePlaneOnApron(p->id, 0, 0.0f), 1) << i;
        EXPECT_EQ(p->apronSlot, expected[i]);
        EXPECT_EQ(Airbases[0].apronSlots[expected[i]], p->id);
        EXPECT_EQ(p->onGround, 1);
        EXPECT_EQ(p->aiMode, AI_WAITING_IN_HANGAR);
        EXPECT_FLOAT_EQ(p->fuel, 500.0f + i);
        const AirbaseNode& node = AirbaseTemplates[0].nodes[expected[i]];
        // Template z goes to world x and template x to world y, each added to the base position.
        EXPECT_DOUBLE_EQ(p->fmPosition.x, Airbases[0].position[0] + node.zOffset);
        EXPECT_DOUBLE_EQ(p->fmPosition.y, Airbases[0].position[1] + node.xOffset);
        // Standing on its gear on the terrain under the node.
        EXPECT_DOUBLE_EQ(p->fmPosition.z, GetGroundHeightAt(p->fmPosition) + PlaneTypeTable[type].gearHeight);
        EXPECT_FLOAT_EQ(p->fmHeading, static_cast<float>(node.heading));
    }
    // Every class 2 to 4 apron is now taken, and the class 1 apron is never used for a class 2
    // plane, so the fifth plane is refused with a trace.
    Plane* late = makePlane(20, static_cast<std::uint8_t>(type));
    EXPECT_EQ(PlacePlaneOnApron(20, 0, 0.0f), 0);
    EXPECT_EQ(Traces, std::vector<std::string>{"Unable to place plane 20 on apron at base 0"});
    EXPECT_EQ(late->onGround, 0);  // not placed
    // A plane that holds a slot gets its own slot again.
    EXPECT_EQ(GetClearApronPoint(0, 11), 4);
    EXPECT_EQ(PlacePlaneOnApron(99, 0, 0.0f), 0);  // no such plane
}

TEST_F(AirbaseTest, ApronSlotsAreFreedWhenTheirPlaneLeftOrIsGone) {
    oneBase();
    const int type = typeOfClass(2);
    Plane* p = makePlane(5, static_cast<std::uint8_t>(type));
    makeFlight({5});
    ASSERT_EQ(PlacePlaneOnApron(5, 0, 0.0f), 1);
    // The placed plane holds apron 3, the first class 2 node.
    EXPECT_EQ(IsApronSlotTaken(0, 3), 1);
    // It taxis away but its apron word still names the node.
    p->fmPosition.x += 5000.0;
    EXPECT_EQ(IsApronSlotTaken(0, 3), 1);
    // Once the plane drops its slot, the check finds the slot free and clears the base's apron
    // word.
    p->apronSlot = -1;
    EXPECT_EQ(IsApronSlotTaken(0, 3), 0);
    EXPECT_EQ(Airbases[0].apronSlots[3], -1);
    // Within its size of the node (its flight active) it holds the slot.
    ASSERT_EQ(PlacePlaneOnApron(5, 0, 0.0f), 1);
    p->apronSlot = -1;
    EXPECT_EQ(IsApronSlotTaken(0, 3), 1);
    // With the plane released, its slot is free even though the plane still stands on the node.
    ReleasePlane(5);
    EXPECT_EQ(IsApronSlotTaken(0, 3), 0);
    EXPECT_EQ(Airbases[0].apronSlots[3], -1);
}

TEST_F(AirbaseTest, HelipadsFillInOrderAndFreeWhenTheirPlaneMovesOn) {
    oneBase();
    // Three planes of type 2 for two helipads.
    Plane* a = makePlane(1, 2);
    Plane* b = makePlane(2, 2);
    makePlane(3, 2);
    ASSERT_EQ(PlacePlaneOnHelipad(1, 0, 0.0f), 1);
    ASSERT_EQ(PlacePlaneOnHelipad(2, 0, 0.0f), 1);
    EXPECT_EQ(a->apronSlot, 0);
    EXPECT_EQ(a->helipadSlot, 0);
    EXPECT_EQ(b->apronSlot, 1);
    // Helipad 1 reads heading 1, x -100 and z 40, so world x is position[0] + 40 x M and world y
    // is position[1] - 100 x M.
    EXPECT_DOUBLE_EQ(b->fmPosition.x, Airbases[0].position[0] + 40 * M);
    EXPECT_DOUBLE_EQ(b->fmPosition.y, Airbases[0].position[1] - 100 * M);
    EXPECT_FLOAT_EQ(b->fmHeading, 1.0f);  // whole radians
    EXPECT_EQ(PlacePlaneOnHelipad(3, 0, 0.0f), 0);
    EXPECT_EQ(Traces, std::vector<std::string>{"Unable to place plane 3 on helipad at base 0"});
    // The check keeps the pad while its plane still holds it, and frees the pad once both of the
    // plane's slot words are cleared.
    CheckHelipadSlot(0, 0);
    EXPECT_EQ(Airbases[0].helipadSlots[0], 1);
    a->apronSlot = a->helipadSlot = -1;
    CheckHelipadSlot(0, 0);
    EXPECT_EQ(Airbases[0].helipadSlots[0], -1);
    // The freed pad 0 is now the first clear one for plane 3.
    EXPECT_EQ(GetHelipadSlot(0, 3), 0);
}

TEST_F(AirbaseTest, AFlightOfFourLinesUpBehindItsLeader) {
    oneBase();
    const int type = typeOfClass(2);
    for (ObjectId id = 30; id < 34; ++id) makePlane(id, static_cast<std::uint8_t>(type));
    Flight* f = makeFlight({30, 31, 32, 33}, 0, static_cast<std::uint8_t>(type));
    PlayerPlaneId = 33;
    // A runway number that placement replaces with the base's take-off runway.
    f->runway = 3;
    for (ObjectId id = 30; id < 34; ++id) ASSERT_EQ(PlacePlaneOnRunway(id, 0, 0.0f), 1);
    EXPECT_EQ(f->runway, Airbases[0].takeoffRunway) << "the flight records the runway it takes off from";
    // The line-up spacing s is half the type's wing area, but at least 60.
    double s = 0.5 * PlaneTypeTable[type].wingArea;
    if (s < 60.0) s = 60.0;
    // Runway along z (heading 0), start node 0 at z = -500 units.
    const double startZ = Airbases[0].position[0] - 500 * M, startX = Airbases[0].position[1];
    const Plane* leader = GetPlane(30);
    const Plane* last = GetPlane(33);
    // Members stand s apart back from the start point: the leader is 4s up the runway and 10 m to
    // one side, and the last plane is s up and 10 m to the other side.
    EXPECT_NEAR(leader->fmPosition.x, startZ + 4 * s, 1e-6);
    EXPECT_NEAR(leader->fmPosition.y, startX + 10.0, 1e-6);
    EXPECT_NEAR(last->fmPosition.x, startZ + s, 1e-6);
    EXPECT_NEAR(last->fmPosition.y, startX - 10.0, 1e-6);
    EXPECT_EQ(leader->aiMode, AI_TAKING_OFF);
    EXPECT_EQ(last->aiMode, AI_WAITING_ON_RUNWAY);  // the player's
    // With one member left, the first take-off offset is s along and 0 across.
    f->memberCount = 1;
    SetTakeoffFormation(f);
    EXPECT_DOUBLE_EQ(TakeoffOffsets[0][0], s);
    EXPECT_DOUBLE_EQ(TakeoffOffsets[0][1], 0.0);
}

TEST_F(AirbaseTest, TheStartNodeIsTheRunEndNearerTheStartPoint) {
    oneBase();
    AirbaseTemplate& t = AirbaseTemplates[0];
    // With direction 1, the start is node 0, the end at z = -500.
    EXPECT_EQ(GetRunwayStartNode(0, 0), 0);
    t.runways[0].direction = -1;  // used against its heading: start at the north end
    EXPECT_EQ(GetRunwayStartNode(0, 0), 1);
    // Equidistant ends: the second.
    t.runways[0].direction = 1;
    t.nodes[1].zOffset = t.nodes[0].zOffset;
    EXPECT_EQ(GetRunwayStartNode(0, 0), 1);
    // Fewer than two ends: the one there is, else none.
    t.runways[0].pointCount = 1;
    EXPECT_EQ(GetRunwayStartNode(0, 0), 0);
    t.runways[0].pointCount = 0;
    EXPECT_EQ(GetRunwayStartNode(0, 0), -1);
}

TEST_F(AirbaseTest, NearestAirbaseTakesTheFirstOfEqualDistances) {
    addArea("West", 120, 100, 50);
    addArea("East", 120, 102, 50);
    addArea("North", 120, 101, 52);
    CreateAirbases();
    // Tile x 101 lies one tile from both West and East and two tiles from North, so the tie goes
    // to airbase 0.
    const Vector3 between{TileCentreToMetres(50), TileCentreToMetres(101), 0.0};
    EXPECT_EQ(FindNearestAirbase(between), 0);
    // A point 10 m short of East's centre.
    const Vector3 nearEast{TileCentreToMetres(50), TileCentreToMetres(102) - 10.0, 0.0};
    EXPECT_EQ(FindNearestAirbase(nearEast), 1);
    EXPECT_DOUBLE_EQ(DistanceToAirbase(nearEast, 1), 10.0);
    // An id past the three bases, or 255, gives 1e20 rather than a distance.
    EXPECT_EQ(DistanceToAirbase(nearEast, 3), 1e20);
    EXPECT_EQ(DistanceToAirbase(nearEast, 255), 1e20);
    FreeAirbases();
    // With no airbases left, the query gives AIRBASE_NONE.
    EXPECT_EQ(FindNearestAirbase(between), AIRBASE_NONE);
}

TEST_F(AirbaseTest, LandingRearmsOnceAtAFriendlyBaseOnly) {
    Airbase& base = oneBase();
    Plane* p = makePlane(7, 2);
    makeFlight({7});
    PlayerPlaneId = 7;
    p->status &= static_cast<std::uint16_t>(~0x20u);
    // Arms the rearm in flight at z -400 over the base, then stops the plane on the runway 100 m
    // along it at ground level. It updates twice so that the stop is seen.
    auto flyHighThenStopOnRunway = [&] {
        p->onGround = 0;
        p->fmPosition = Vector3{base.position[0], base.position[1], -400.0};
        ArmLandingRearm();
        UpdateLandingRearm();
        p->onGround = 1;
        p->fmPosition = Vector3{base.position[0] + 100.0, base.position[1], base.groundLevel};
        p->fmSpeed = 0.0f;
        SyncPlanePosition(7);
        UpdateLandingRearm();
        UpdateLandingRearm();
    };
    // A rearm fills the flight's tanks.
    p->fuel = 1.0f;
    PlayerSide = 1;
    Fake.allegianceSide = 0;  // the base's side is not the player's
    flyHighThenStopOnRunway();
    // The base's side differs from the player's, so the fuel stays at 1.
    EXPECT_EQ(p->fuel, 1.0f);
    PlayerSide = 0;
    flyHighThenStopOnRunway();
    EXPECT_FLOAT_EQ(p->fuel, PlaneTypeTable[2].internalFuel);
    // The rearm is marked done after its one fill.
    EXPECT_EQ(LandingRearm.done, 1);
    // Stopped off the runways: no rearm.
    LandingRearm = {};
    p->fuel = 1.0f;
    p->onGround = 0;
    p->fmPosition.z = -400.0;
    ArmLandingRearm();
    UpdateLandingRearm();
    p->onGround = 1;
    // This point is 200 m across the runway's axis, well past its 20-unit (48.768 m) width.
    p->fmPosition = Vector3{base.position[0], base.position[1] + 200.0, base.groundLevel};
    SyncPlanePosition(7);
    UpdateLandingRearm();
    EXPECT_EQ(p->fuel, 1.0f);
}

TEST_F(AirbaseTest, PortsKeepTheirShipPointsUpToTen) {
    // Static elements start cleared, StaticElements points at them, and the port owns elements 0
    // to 13.
    for (Static& s : sh_targets) s = Static{};
    StaticElements = sh_targets;
    SSTarget& port = addArea("Docks", 9, 10, 20);
    port.firstElement = 0;
    port.elementCount = 14;
    for (int i = 0; i < 14; ++i) {
        // Element 1 has kind 17 and the others have 255; element i sits at x 1000i, y -500, z
        // 2000i.
        sh_targets[i].kind = i == 1 ? 17 : 255;
        sh_targets[i].pos = IntVector{1000 * i, -500, 2000 * i};
    }
    StaticCount = 14;
    addArea("Town", 16, 11, 20);
    CreatePorts();
    ASSERT_EQ(PortCount, 1);
    const Port& p = Ports[0];
    EXPECT_EQ(PortList[0], 0);
    EXPECT_EQ(port.port, 0);
    EXPECT_EQ(p.type, 9);
    // Only ten of the thirteen elements with kind 255 are kept as ship points.
    EXPECT_EQ(p.pointCount, 10);
    EXPECT_DOUBLE_EQ(p.points[0][0], 0.0);
    // Point 1 comes from element 2: its z of 4000 and x of 2000, each times 2 x 0.009525, go to
    // coordinates 0 and 1, and its y of -500 times 0.009525 goes to coordinate 2.
    EXPECT_DOUBLE_EQ(p.points[1][0], 2000 * 2 * 0.009525);  // element 1 is not a ship point
    EXPECT_DOUBLE_EQ(p.points[1][1], 1000 * 2 * 0.009525);
    EXPECT_DOUBLE_EQ(p.points[1][2], -500 * 0.009525);
    // Unused berth slots read 0xFF, and the port has no link.
    EXPECT_EQ(p.berthSlots[19], 0xFF);
    EXPECT_EQ(p.link, -1);
    // Detaches the test's statics so later tests see none.
    StaticElements = nullptr;
    StaticCount = 0;
}

TEST_F(AirbaseTest, DebugAirbaseNamesTheFileThatListsTheAirbases) {
    addArea("Aden Airport", 120, 100, 50);
    addArea("Second Field", 121, 120, 50);
    const std::string path = (testWorkDir("airbase") / "bases.txt").string();
    // With DEBUG_AIRBASE set, airbase creation writes each airbase name on its own line to that
    // file. The variable is unset at once so later creations write nothing.
    setenv("DEBUG_AIRBASE", path.c_str(), 1);
    CreateAirbases();
    unsetenv("DEBUG_AIRBASE");
    std::ifstream in(path);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "Aden Airport\nSecond Field\n");
}

TEST_F(AirbaseTest, PlacesOutsideEveryBorderAreFatal) {
    addArea("Aden Airport", 120, 100, 50);
    CreateAirbases();
    // A border at the base's tile hands its allegiance, 2, to both the area and the airbase.
    Fake.groundAllegiance = 2;
    CheckTargetsInBorders();
    CheckAirbasesInBorders();
    EXPECT_EQ(SSTargets[0].allegiance, 2);
    EXPECT_EQ(Airbases[0].allegiance, 2);
    // Ground with no allegiance is fatal, and the message gives the place's tile x and z.
    Fake.groundAllegiance = ALLEGIANCE_NONE;
    EXPECT_FATAL(CheckTargetsInBorders(), "SSTARG Aden Airport at x:100 z:50 does not lie within borders");
    EXPECT_FATAL(CheckAirbasesInBorders(), "AIRBASE Aden Airport at x:100 z:50 does not lie within borders");
}

}  // namespace
