// The mission description reader: grid positions, times, flights, groups,
// loads, targets, teams and its fatal messages.
#include "missions/readmdl.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "ai/aimode.h"
#include "core/dosfile.h"
#include "core/parser.h"
#include "flight/planetype.h"
#include "gui/briefing_pending.h"
#include "missions/readpdl.h"
#include "missions/readudl.h"
#include "net/mpsetup_pending.h"
#include "sim/flights.h"
#include "sim/gamestate.h"
#include "sim/gbfmtn.h"
#include "sim/groups.h"
#include "sim/newmiss.h"
#include "sim/sides.h"
#include "sim/wpalien.h"
#include "sim/wpgbased.h"
#include "tests/missions/mission_fixture.h"
#include "tests/support/fatal_throw.h"

namespace {

class MdlTest : public MissionTest {
protected:
    void SetUp() override {
        MissionTest::SetUp();
        declareSides();
        ReadUDL(write("udl/T.UDL", StandardUdl).c_str());
        read("END_TEAM\n");  // a team left open by an earlier test's file
    }
    // Reads the text as a mission file.
    void read(const std::string& text) { READMDL(write("mdl/T.MDL", text).c_str()); }
    std::string path() const { return (base() / "mdl/T.MDL").string(); }
};

// A mission with one USA flight of the two Q71 and the given lines inside the flight.
std::string usaFlight(const std::string& inside, const std::string& assign = "ASSIGN_PLANES 0 LEAD\n") {
    return "MISSION 0 PLANE USA CAP\nFLIGHT 0 BLADE Q71 AIR_KILL\n" + inside + assign + "ENDFLIGHT\nENDMISSION\n";
}

// MapGridToWorld takes a grid square and an offset and returns square * 2048 + 1024 + offset,
// clamped to 0..819200. For example, 399 with 1023 gives 817152 + 1024 + 1023 = 819199, just
// inside the limit. 400 with 0 would give 820224 and is cut to 819200.
TEST(MapGridToWorldTest, CentresOnTheSquareAndClampsToTheWorld) {
    struct Case {
        std::int32_t square, offset, expected;
    };
    // The cases check the clamp from both sides. 0 with -1025 gives -1 and becomes 0. 10 with 0
    // gives 20480 + 1024 = 21504. The two 0x7fffffff cases check that extreme inputs still land on
    // an edge, not on some wrapped value.
    const Case cases[] = {{399, 1023, 819199}, {400, 0, 819200}, {0, -1024, 0},   {0, -1025, 0},
                          {10, 0, 21504},      {0x7fffffff, 0x7fffffff, 819200}, {-0x7fffffff, -5, 0}};
    // Square and offset are streamed into the failure text so a failing row can be told apart from
    // the others.
    for (const Case& c : cases) EXPECT_EQ(MapGridToWorld(c.square, c.offset), c.expected) << c.square << " " << c.offset;
}

TEST(UnitTypeKindTest, SamTrainShipAndLandRows) {
    // These are the rows expected to be SAMs. All are below 32, so each overrides the ground-based
    // default worked out on the line below.
    const int sams[] = {6, 7, 12, 14, 18, 19, 20, 22, 23, 24, 27};
    for (int t = 0; t <= 68; ++t) {
        // This builds the expected kind for each row. Any type above 67 gives 255, 32 to 67 are
        // ships, 9 is the one train, and everything else is ground-based until the SAM list
        // overrides it. The loop goes to 68 so the first row past the table is checked as well.
        std::uint8_t expected = t > 67 ? 255 : t >= 32 ? OBJECT_SHIP : t == 9 ? OBJECT_TRAIN : OBJECT_GBASED;
        for (int s : sams)
            if (t == s) expected = OBJECT_SAM;
        EXPECT_EQ(GetUnitTypeKind(t), expected) << t;
    }
    // A negative type gets the same 255 as a type past the end of the table.
    EXPECT_EQ(GetUnitTypeKind(-1), 255);
}

TEST_F(MdlTest, MissionTimeShiftsWrapsAndReadsTheDay) {
    struct Case {
        const char* text;
        std::int16_t shift;
        GameTime expected;
    };
    // The hour shift is added to the hour and wraps at 24. So 23 + 2 gives 1, and 1 - 3 gives -2,
    // which becomes 22. The day is read only after the word DAY. A text shorter than the eight
    // characters of hh:mm:ss, or an empty one, leaves hour, minute, second and tick at -1.
    const Case cases[] = {
        {"9:00:00 DAY 2", 0, {0, -1, -1, -1, -1}},  // 7 characters: no time
        {"09:00:00 DAY 2", 0, {2, 9, 0, 0, 0}},
        {"09:00:00 DAY 2", 3, {2, 12, 0, 0, 0}},
        {"23:00:00", 2, {0, 1, 0, 0, 0}},
        {"01:30:15 NIGHT 4", -3, {0, 22, 30, 15, 0}},  // another word: day 0, consumed
        {"", 0, {0, -1, -1, -1, -1}},
    };
    for (const Case& c : cases) {
        // MissionHourShift is a global that ReadMissionTime reads. It is set for each case and put
        // back to 0 afterwards, so later reads are not shifted.
        MissionHourShift = c.shift;
        // The time is placed after a leading word, as it would be after a command word. END
        // follows it so the time is never the last token on the line.
        const std::string file = write("t.txt", std::string("T ") + c.text + " END\n");
        const DosHandle handle = dosOpen(file.c_str());
        Parser* parser = ParseNew(handle);
        ParseReadLine(parser);
        ParseNextToken(parser);
        // The struct is zeroed so the checks only see what ReadMissionTime writes, or leaves
        // alone.
        GameTime time{};
        ReadMissionTime(parser, &time);
        EXPECT_EQ(time.day, c.expected.day) << c.text;
        EXPECT_EQ(time.hour, c.expected.hour) << c.text;
        EXPECT_EQ(time.minute, c.expected.minute) << c.text;
        EXPECT_EQ(time.second, c.expected.second) << c.text;
        EXPECT_EQ(time.tick, c.expected.tick) << c.text;
        // The parser is freed before its file handle is closed, in every case, so the next case
        // opens its own file.
        ParseFree(parser);
        dosClose(handle);
    }
    MissionHourShift = 0;
    EXPECT_FATAL(read(usaFlight("WAYPOINT 0 PASS 320 230 0 0 1000 09:00:00 DAY\n")),
                 "Unable to find DAY field in readmdl, line 3");
}

TEST_F(MdlTest, FlightTakesPlanesRouteLoadAndStartState) {
    // The ASSIGN_PLANES line for TWO comes before the one for LEAD. The checks below show that the
    // flight's members are ordered by wing position, not by the order of the lines.
    read("MISSION 0 PLANE USA CAP\n"
         "FLIGHT 0 BLADE Q71 AIR_KILL\n"
         "PYLON 0 AIM120C\nPYLON 19 CANNON\n"
         "WAYPOINT 0 PASS 320 230 10 -20 15000 09:30:00\n"
         "WAYPOINT 1 PASS 330 200 0 0 10000\n"
         "ASSIGN_PLANES 1 TWO\nASSIGN_PLANES 0 LEAD\n"
         "ENDFLIGHT\nENDMISSION\n");
    const Flight* f = GetFlightSlot(0);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->members[0], 0);
    EXPECT_EQ(f->members[1], 1);
    EXPECT_EQ(f->memberCount, 2);
    // Q71 in the FLIGHT line is expected to resolve to the player plane type.
    EXPECT_EQ(f->planeType, PLAYER_PLANE_TYPE);
    EXPECT_EQ(f->allegiance, 0);
    EXPECT_EQ(f->waypointCount, 2);
    // Z before X, offsets from the square's centre, feet down.
    EXPECT_EQ(f->waypoints[0].z, 230 * 2048 + 1024 - 20);
    // Worked out: 320 * 2048 + 1024 + 10 = 656394.
    EXPECT_EQ(f->waypoints[0].x, 320 * 2048 + 1024 + 10);
    // 15000 feet is stored as -4572, so height is negative.
    EXPECT_FLOAT_EQ(f->waypoints[0].altitude, static_cast<float>(15000 * -0.3048));
    EXPECT_EQ(f->waypoints[0].hour, 9);
    // The second waypoint has no time field, so its hour stays -1.
    EXPECT_EQ(f->waypoints[1].hour, -1);
    EXPECT_FLOAT_EQ(f->waypoints[1].speedFactor, 1.0f);
    // The heading uses atan2 of the x difference over the z difference, so 0 points along +z. On
    // this leg x grows by 20470 and z falls by 61420, so the heading is close to pi.
    const double legHeading = std::atan2(double(f->waypoints[1].x - f->waypoints[0].x),
                                         double(f->waypoints[1].z - f->waypoints[0].z));
    // The heading of a leg is stored in the work field of the waypoint at the leg's end.
    EXPECT_FLOAT_EQ(f->waypoints[1].work, static_cast<float>(legHeading));
    // A flight whose first waypoint is a PASS starts in the air, cruising along the first leg at
    // the first waypoint's position.
    EXPECT_EQ(f->mode, AI_CRUISING);
    EXPECT_FLOAT_EQ(f->heading, static_cast<float>(legHeading));
    // The flight position keeps z first, then x, each being the waypoint's world value times
    // 2.4384.
    EXPECT_DOUBLE_EQ(f->pos[0], f->waypoints[0].z * 2.4384);
    EXPECT_DOUBLE_EQ(f->pos[1], f->waypoints[0].x * 2.4384);
    // With two PASS waypoints routeWork is 2. A flight that starts with TAKEOFF gets 1 (see the
    // takeoff test).
    EXPECT_EQ(f->routeWork, 2);
    const Plane* lead = GetPlane(0);
    EXPECT_EQ(lead->flight, 0);
    EXPECT_EQ(GetWingPosition(*GetPlane(1)), 1);
    // AIM120C on pylon 0 is expected to load as weapon type 6, the same value the package test
    // checks.
    EXPECT_EQ(lead->stations[0].weaponType, 6);
    // With no FUEL line, the lead gets the full internal fuel of its type, and the flight copies
    // the lead's fuel.
    EXPECT_FLOAT_EQ(lead->fuel, PlaneTypeTable[PLAYER_PLANE_TYPE].internalFuel);
    EXPECT_FLOAT_EQ(f->fuel, lead->fuel);
    const Mission* m = GetMission(0);
    // A PLANE mission targets planes, and its first member is the flight declared inside it.
    EXPECT_EQ(m->targetType, OBJECT_PLANE);
    EXPECT_EQ(m->members[0], 0);
    EXPECT_EQ(MdlFlightMissions, 1);
}

// FUEL is a percentage of internal fuel. 50 gives half. 0, a value over 100, or no FUEL line at
// all each give a full tank.
TEST_F(MdlTest, FuelPercentageFillsTheTanks) {
    struct Case {
        const char* fuel;
        double fraction;
    };
    const Case cases[] = {{"FUEL 0\n", 1.0}, {"FUEL 50\n", 0.5}, {"FUEL 150\n", 1.0}, {"", 1.0}};
    for (const Case& c : cases) {
        // The fixture is restarted for each case because the read before has already used mission
        // 0, flight 0 and plane 0.
        TearDown();
        SetUp();
        read(usaFlight(c.fuel));
        EXPECT_FLOAT_EQ(GetPlane(0)->fuel, static_cast<float>(PlaneTypeTable[PLAYER_PLANE_TYPE].internalFuel * c.fraction))
            << c.fuel;
    }
}

TEST_F(MdlTest, WaypointNumberingAndCapacity) {
    // A second WAYPOINT 0 restarts the numbering and adds to the list. So the 1 that follows is in
    // order, and the flight ends up with three waypoints.
    read(usaFlight("WAYPOINT 0 PASS 1 1 0 0 0\nWAYPOINT 0 PASS 2 2 0 0 0\nWAYPOINT 1 PASS 3 3 0 0 0\n"));
    EXPECT_EQ(GetFlightSlot(0)->waypointCount, 3);  // 0 restarts the numbers, not the list
    TearDown();
    SetUp();
    EXPECT_FATAL(read(usaFlight("WAYPOINT 0 PASS 1 1 0 0 0\nWAYPOINT 2 PASS 2 2 0 0 0\n")),
                 "Waypoint in not in sequential order in MDL file, line 4");
    std::string thirty;
    // Waypoints 0 to 29 exactly fill a flight's list. The 31st, numbered 30, is refused with a
    // message that names the flight rather than a line.
    for (int i = 0; i < 30; ++i) thirty += "WAYPOINT " + std::to_string(i) + " PASS 5 5 0 0 0\n";
    TearDown();
    SetUp();
    read(usaFlight(thirty));
    EXPECT_EQ(GetFlightSlot(0)->waypointCount, 30);
    TearDown();
    SetUp();
    EXPECT_FATAL(read(usaFlight(thirty + "WAYPOINT 30 PASS 5 5 0 0 0\n")), "Waypoint array full for flight 0");
}

TEST_F(MdlTest, StrikeAltitudeZeroIsThreeMetresAboveTheGround) {
    // No terrain is loaded: the ground is at 0.
    read(usaFlight("WAYPOINT 0 GRND_STRIKE_1 5 5 0 0 0\nWAYPOINT 1 GRND_STRIKE_1 5 6 0 0 1\n"
                   "WAYPOINT 2 PASS 5 7 0 0 0\n"));
    const Flight* f = GetFlightSlot(0);
    EXPECT_FLOAT_EQ(f->waypoints[0].altitude, -3.0f);
    EXPECT_FLOAT_EQ(f->waypoints[1].altitude, static_cast<float>(-0.3048));
    EXPECT_FLOAT_EQ(f->waypoints[2].altitude, 0.0f);  // not a strike task
}

TEST_F(MdlTest, TakeoffStartsInTheHangarWithHeadingZero) {
    // This makes a target area at square 300,220 named RIYADH, with one element at offset 0,0. The
    // flight takes off from the airbase on that area.
    const int area = addTargetArea(300, 220, {{0, 0}}, "RIYADH", 120);
    addAirbase(area, 4);  // SAUDI, allied with the USA
    // The base is named in lower case at takeoff and upper case at landing. Both resolve to
    // airbase 0, so names are matched without regard to case.
    read(usaFlight("WAYPOINT 0 TAKEOFF riyadh\nWAYPOINT 1 PASS 300 230 0 0 5000\nWAYPOINT 2 LAND RIYADH\n"));
    const Flight* f = GetFlightSlot(0);
    // A flight that starts with TAKEOFF waits in the hangar with heading 0 instead of taking the
    // leg heading.
    EXPECT_EQ(f->mode, AI_WAITING_IN_HANGAR);
    EXPECT_FLOAT_EQ(f->heading, 0.0f);
    EXPECT_EQ(f->routeWork, 1);
    // The takeoff waypoint sits at the centre of the base's square, at 300 * 2048 + 1024 = 615424
    // and 220 * 2048 + 1024 = 451584. Its altitude is 3 metres above the ground, and the landing
    // waypoint stays at 0.
    EXPECT_EQ(f->waypoints[0].x, 300 * 2048 + 1024);
    EXPECT_EQ(f->waypoints[0].z, 220 * 2048 + 1024);
    EXPECT_FLOAT_EQ(f->waypoints[0].altitude, -3.0f);
    EXPECT_FLOAT_EQ(f->waypoints[2].altitude, 0.0f);
    EXPECT_EQ(f->homeAirbase, 0);
    EXPECT_EQ(f->landAirbase, 0);
}

TEST_F(MdlTest, AirbaseOfAnotherSideIsRefusedOutsideArcadeAndCampaign) {
    const int area = addTargetArea(330, 120, {{0, 0}}, "SANAA", 120);
    addAirbase(area, 5);  // YEMEN
    const std::string text = usaFlight("WAYPOINT 0 TAKEOFF SANAA\n");
    EXPECT_FATAL(read(text), "Flight 0 is being placed at enemy or neutral airbase, line 3 in MDL file");
    TearDown();
    SetUp();
    // TearDown removed the area and its airbase, so both are made again before the campaign read.
    addAirbase(addTargetArea(330, 120, {{0, 0}}, "SANAA", 120), 5);
    // In campaign mode the same file loads, and the foreign base becomes the flight's home.
    GameMode = GAME_MODE_CAMPAIGN;
    read(text);
    EXPECT_EQ(GetFlightSlot(0)->homeAirbase, 0);
}

TEST_F(MdlTest, GroupUnitsJoinUntilAnIdBelowTheGroundRange) {
    // ASSIGN_GBASED takes ids until one falls below the ground-unit range. Here 0 ends the list,
    // so 4002 after it is never assigned.
    read("MISSION 0 SAM YEMEN GB_DEFAULT\nGROUP 0 SITE WEDGE\n"
         "ASSIGN_GBASED 4000 4001 0 4002\nENDGROUP\nENDMISSION\n");
    const Group* g = GroupSlots[0];
    EXPECT_EQ(g->memberCount, 2);
    EXPECT_EQ(g->members[0], 4000);
    EXPECT_EQ(g->members[1], 4001);
    // members[2] is -1, which marks the end of the two-member list.
    EXPECT_EQ(g->members[2], -1);
    EXPECT_EQ(GetGBased(4002)->group, -1);
    EXPECT_EQ(g->formation, WEDGE);
    // A group with no mode word starts WAITING, and the second unit takes formation slot 1.
    EXPECT_EQ(g->mode, WAITING);
    EXPECT_STREQ(g->name, "sa_6");
    EXPECT_EQ(GetGBased(4001)->formationSlot, 1);
    EXPECT_EQ(GetMission(0)->targetType, OBJECT_SAM);
    EXPECT_EQ(MdlGroupMissions, 1);
}

TEST_F(MdlTest, GroupOnARouteStandsInFormationFacingTheNextWaypoint) {
    // The group starts at its first waypoint. The second waypoint has the same x and a z further
    // on, so the group faces +z and its heading is 0.
    read("MISSION 0 SAM YEMEN GB_DEFAULT\nGROUP 0 SITE COLUMN DRIVING\n"
         "WAYPOINT 0 330 100 0 0 GOTO\nWAYPOINT 1 330 110 0 0 GOTO\n"
         "ASSIGN_GBASED 4000 4001\nENDGROUP\nENDMISSION\n");
    const Group* g = GroupSlots[0];
    ASSERT_NE(g->currentWaypoint, nullptr);
    // The group position is the centre of the first waypoint's square: 330 * 2048 + 1024 = 676864
    // and 100 * 2048 + 1024 = 205824.
    EXPECT_EQ(g->pos[0], 330 * 2048 + 1024);
    EXPECT_EQ(g->pos[2], 100 * 2048 + 1024);
    EXPECT_EQ(g->heading, 0);  // due north (+z)
    const GBased* leader = GetGBased(4000);
    // Unit positions carry 8 more fraction bits than the group's, so the leader's x is 676864 *
    // 256 = 173277184.
    EXPECT_EQ(leader->pos.x, (330 * 2048 + 1024) * 256);
    EXPECT_EQ(leader->pos.z, (100 * 2048 + 1024) * 256);
    // Facing north the place is not turned: its offset (1.15 scale) times the
    // SAM spacing 12, shifted right by 7, behind the leader in a column.
    const GBased* second = GetGBased(4001);
    const FormationPlace* places = GetGBasedFormation(COLUMN);
    // This makes sure the second place is behind the leader, so the z check below tests a real
    // offset along the column.
    ASSERT_LT(places[1].offsetZ, 0);
    EXPECT_EQ(GroupSpacing(g), 12);
    EXPECT_EQ(second->pos.x, leader->pos.x);
    // The offset is worked out in 64 bits (32767LL) so that offsetZ * 32767 * 12 cannot overflow
    // before the shift right by 7.
    EXPECT_EQ(second->pos.z - leader->pos.z, (places[1].offsetZ * 32767LL * 12) >> 7);
    EXPECT_EQ(second->heading, g->heading);
}

TEST_F(MdlTest, AngleAndMunitSetHeadingsAndRounds) {
    // ANGLE is in degrees and becomes a 16-bit heading on the tank. MUNIT gives rounds to the
    // tank's turrets in order, here 7 to turret 0 and 8 to turret 1.
    read("MISSION 0 GBASED YEMEN GB_DEFAULT\nGROUP 0 TANKS\nASSIGN_GBASED 4002\nANGLE 90\nMUNIT 7 8\n"
         "ENDGROUP\nENDMISSION\n");
    const GBased* tank = GetGBased(4002);
    // 90 degrees times 0.017453292 times 10430.3783505 comes out just under 16384. It is
    // truncated, so the heading is 16383.
    EXPECT_EQ(tank->heading, static_cast<Angle>(static_cast<std::int64_t>(90 * 0.017453292 * 10430.3783505) & 0xFFFF));
    ASSERT_NE(tank->turrets, nullptr);
    EXPECT_EQ(tank->turrets[0].rounds, 7);
    EXPECT_EQ(tank->turrets[1].rounds, 8);
}

TEST_F(MdlTest, AngleKeepsTheLowSixteenBits) {
    read("MISSION 0 GBASED YEMEN GB_DEFAULT\nGROUP 0 TANKS\nASSIGN_GBASED 4002\nANGLE 720\nENDGROUP\nENDMISSION\n");
    // For 720 degrees the product is about 131071.996, which truncates to 131071. That is above
    // 0xFFFF, and keeping only the low 16 bits gives 65535.
    const std::int64_t whole = static_cast<std::int64_t>(720 * 0.017453292 * 10430.3783505);
    EXPECT_GT(whole, 0xFFFF);
    EXPECT_EQ(GetGBased(4002)->heading, static_cast<Angle>(whole & 0xFFFF));
}

TEST_F(MdlTest, TargetsOfFlightsAreCheckedAfterTheFile) {
    // A plane-group target must hold planes; a ground-group target without members is cleared.
    EXPECT_FATAL(read("MISSION 0 PLANE USA CAP\nFLIGHT 0 BLADE Q71 AIR_KILL\nATTACK_PLANE_GROUP 7\n"
                      "ASSIGN_PLANES 0 LEAD\nENDFLIGHT\nENDMISSION\n"),
                 "Invalid target group number 7 for flight 0");
    TearDown();
    SetUp();
    // Ground group 9000 has no members, so the flight target and the lead's ATTACK_MOBILE 4000 are
    // both cleared to none and -1, without a fatal message.
    read("MISSION 0 PLANE USA CAP\nFLIGHT 0 BLADE Q71 AIR_KILL\nATTACK_GBASED_GROUP 9000\n"
         "ASSIGN_PLANES 0 LEAD ATTACK_MOBILE 4000\nENDFLIGHT\nENDMISSION\n");
    const Flight* f = GetFlightSlot(0);
    EXPECT_EQ(f->targetKind, TARGET_NONE);
    EXPECT_EQ(f->targetId, -1);
    EXPECT_EQ(f->memberTargets[0], -1);
    TearDown();
    SetUp();
    // Flight 1 targets flight 0, and its lead targets plane 2, a member of that flight. These
    // targets are resolved once all missions have been read.
    read("MISSION 0 PLANE YEMEN CAP\nFLIGHT 0 SHURTA SU27 AIR_KILL\nASSIGN_PLANES 2 LEAD\nENDFLIGHT\nENDMISSION\n"
         "MISSION 1 PLANE USA CAP\nFLIGHT 1 BLADE Q71 AIR_KILL\nATTACK_PLANE_GROUP 0\n"
         "ASSIGN_PLANES 0 LEAD ATTACK_MOBILE 2\nENDFLIGHT\nENDMISSION\n");
    EXPECT_EQ(GetFlightSlot(1)->targetKind, TARGET_FLIGHT);
    EXPECT_EQ(GetFlightSlot(1)->targetId, 0);
    EXPECT_EQ(GetFlightSlot(1)->memberTargets[0], 2);
}

TEST_F(MdlTest, AttackStaticFindsTheElementByItsOffsets) {
    // This makes an area at square 340,110 with two elements. The second is at offset 100,-50, the
    // one that ATTACK_STATIC names below.
    addTargetArea(340, 110, {{0, 0}, {100, -50}});
    read(usaFlight("", "ASSIGN_PLANES 0 LEAD ATTACK_STATIC 340 110 100 -50\n"));
    const Flight* f = GetFlightSlot(0);
    EXPECT_EQ(f->targetKind, TARGET_STATIC);
    // targetId is the area's index (0, the only area), and the member target is the element id
    // found by its offsets.
    EXPECT_EQ(f->targetId, 0);
    EXPECT_EQ(f->memberTargets[0], 6501);
    TearDown();
    SetUp();
    addTargetArea(340, 110, {{0, 0}});
    // An area with no element at the given offsets is fatal on the ASSIGN line. A square with no
    // area at all fails inside GetStaticID instead. The second check runs without a restart.
    EXPECT_FATAL(read(usaFlight("", "ASSIGN_PLANES 0 LEAD ATTACK_STATIC 340 110 1 0\n")),
                 "Unable to find Target X:340 Z:110 Xoff:1 Zoff:0,\nin MDL file line 3");
    EXPECT_FATAL(read(usaFlight("", "ASSIGN_PLANES 0 LEAD ATTACK_STATIC 5 5 0 0\n")),
                 "No Target Area at X:5 Z:5 in GetStaticID");
}

TEST_F(MdlTest, CampaignModeSkipsNumberingAndDoubleAssignment) {
    GameMode = GAME_MODE_CAMPAIGN;
    // Campaign mode accepts missions numbered 7 then 3, and flights 5 then 2, with no numbering
    // checks. Each mission still lists its own flight, and each flight its own plane.
    read("MISSION 7 PLANE USA CAP\nFLIGHT 5 BLADE Q71 AIR_KILL\nASSIGN_PLANES 0 LEAD\nENDFLIGHT\nENDMISSION\n"
         "MISSION 3 PLANE USA CAP\nFLIGHT 2 BLADE Q71 AIR_KILL\nASSIGN_PLANES 1 LEAD\nENDFLIGHT\nENDMISSION\n");
    EXPECT_EQ(GetMission(7)->members[0], 5);
    EXPECT_EQ(GetMission(3)->members[0], 2);
    EXPECT_EQ(GetFlightSlot(5)->members[0], 0);
}

TEST_F(MdlTest, CampaignPositionStartsTheFlightsThatFollow) {
    GameMode = GAME_MODE_CAMPAIGN;
    // CAMP_POS comes before FLIGHT and applies to the flights after it. Its x and z are square
    // corners with no +1024 centring. The height is taken as given, and the last number sets the
    // current waypoint.
    read("MISSION 0 PLANE USA CAP\nCAMP_POS 100 200 -3000 1\n"
         "FLIGHT 0 BLADE Q71 AIR_KILL\nWAYPOINT 0 PASS 1 1 0 0 0\nWAYPOINT 1 PASS 2 2 0 0 0\n"
         "ASSIGN_PLANES 0 LEAD\nENDFLIGHT\nENDMISSION\n");
    const Flight* f = GetFlightSlot(0);
    // 100 * 2048 = 204800 is then scaled by 2.4384, the same factor used for flight positions made
    // from waypoints.
    EXPECT_DOUBLE_EQ(f->pos[0], 100 * 2048 * 2.4384);
    EXPECT_DOUBLE_EQ(f->pos[1], 200 * 2048 * 2.4384);
    EXPECT_DOUBLE_EQ(f->pos[2], -3000);
    EXPECT_EQ(f->currentWaypoint, 1);
}

TEST_F(MdlTest, TeamsTakeStartsAndTargets) {
    // The base area has three elements, which TARGET_AIRBASE RIYADH adds to the team's list. The
    // second area holds the single element at 5,5 that TARGET names.
    const int base = addTargetArea(300, 220, {{0, 0}, {10, 0}, {20, 0}}, "RIYADH", 120);
    addAirbase(base, 4);
    addTargetArea(340, 110, {{5, 5}});
    // TARGET_AIRBASE NOWHERE adds nothing and is not fatal. So RED ends with 1 + 3 = 4 targets.
    read("TEAM RED USA\nLOCATION ON_GROUND riyadh\nTARGET 340 110 5 5\nTARGET_AIRBASE RIYADH\n"
         "TARGET_AIRBASE NOWHERE\nEND_TEAM\n"
         "TEAM BLUE YEMEN\nLOCATION IN_AIR 10 20 1000\nEND_TEAM\n");
    // Team starts are indexed by colour: RED reads into slot 1 and BLUE into slot 4 of TeamStarts.
    const TeamStart& red = TeamStarts[1];
    EXPECT_EQ(red.allegiance, 0);
    // ON_GROUND gives start mode 0 at airbase 0, found from the lower-case name. IN_AIR gives mode
    // 1.
    EXPECT_EQ(red.startMode, 0);
    EXPECT_EQ(red.airbase, 0);
    ASSERT_EQ(red.targetCount, 4);
    EXPECT_EQ(red.targets[0].element, 6503);
    EXPECT_EQ(red.targets[0].area, 1);
    EXPECT_EQ(red.targets[0].offsetX, 5);
    EXPECT_EQ(red.targets[3].element, 6502);
    EXPECT_EQ(red.targets[3].area, 0);
    const TeamStart& blue = TeamStarts[4];
    EXPECT_EQ(blue.startMode, 1);
    // IN_AIR x is the square corner scaled like flight positions: 10 * 2048 * 2.4384. The height
    // of 1000 feet becomes -304.8.
    EXPECT_DOUBLE_EQ(blue.x, 10 * 2048 * 2.4384);
    EXPECT_DOUBLE_EQ(blue.altitude, -1000 * 0.3048);
}

TEST_F(MdlTest, TeamTargetListHoldsAWholeAirbaseAndRefusesMore) {
    std::vector<std::pair<int, int>> many;
    for (int i = 0; i < 60; ++i) many.push_back({i, 0});
    // The airbase area has 60 elements, so each TARGET_AIRBASE BIG adds 60 targets.
    addAirbase(addTargetArea(300, 220, many, "BIG"), 4);
    std::string text = "TEAM RED USA\n";
    for (int i = 0; i < 4; ++i) text += "TARGET_AIRBASE BIG\n";  // 240 of 256
    read(text + "END_TEAM\n");
    EXPECT_EQ(TeamStarts[1].targetCount, 240);
    // ResetTeamStarts empties the lists between reads, so each read starts again from 0 targets.
    ResetTeamStarts();
    EXPECT_FATAL(read(text + "TARGET_AIRBASE BIG\nEND_TEAM\n"), "Too many targets for team RED in MDL file line 6");
    ResetTeamStarts();
    // END_TEAM closes any open team first, so the TARGET_AIRBASE that follows is outside a team.
    EXPECT_FATAL(read("END_TEAM\nTARGET_AIRBASE BIG\n"), "TARGET_AIRBASE used outside TEAM definition");
}

TEST_F(MdlTest, FatalMessagesNameTheLine) {
    struct Case {
        std::string text;
        std::string message;
    };
    const std::string flight0 = "MISSION 0 PLANE USA CAP\nFLIGHT 0 BLADE Q71 AIR_KILL\n";
    // The cases compare whole messages character for character. They show the ranges: missions
    // 0-599, flights 0-799, groups 0-399. Numbering must start at zero and rise by one. Each
    // command also belongs in its own block: MISSION, FLIGHT, GROUP or TEAM.
    const Case cases[] = {
        {"MISSION 1 PLANE USA CAP\nENDMISSION\n", "All mission numbers must start at zero"},
        {"MISSION 0 PLANE USA CAP\nENDMISSION\nMISSION 2 PLANE USA CAP\nENDMISSION\n",
         "Mission numbers are not in sequential order in readmdl, line 3"},
        {"MISSION 0 PLANE USA CAP\nMISSION 1 PLANE USA CAP\n",
         "Error in READMDL : Invalid redeclarion of MISSION, line 2"},
        {"MISSION 0 PLANE USA CAP\n", "Reached end of file before ENDMISSION in mission file \"" + path() + "\" "},
        {"MISSION 600 PLANE USA CAP\n", "Mission number 600 is outside 0-599 in readmdl, line 1"},
        {"MISSION -1 PLANE USA CAP\n", "Mission number -1 is outside 0-599 in readmdl, line 1"},
        {"MISSION 0 PLANES USA CAP\n", "Failed to read target type PLANES from mission file - line 1"},
        {"MISSION 0 PLANE usa CAP\n", "Failed to read Allegiance usa from mission file - line 1"},
        {"MISSION 0 PLANE USA CAPS\n", "Failed to read mission role CAPS from mission file - line 1"},
        {"MISSION 0 PLANE USA\n", "Too few arguments for line:\n\"MISSION 0 PLANE USA\"\nCFG file: " + path() +
                                      "\nLine number: 1"},
        {"FLIGHT 0 BLADE Q71 AIR_KILL\n",
         "Command given can only be used in mission declaration (line 1):\nFLIGHT 0 BLADE Q71 AIR_KILL"},
        {"MISSION 0 PLANE USA CAP\nFLIGHT 1 BLADE Q71 AIR_KILL\n", "All flight numbers must start at zero"},
        {"MISSION 0 PLANE USA CAP\nFLIGHT 800 BLADE Q71 AIR_KILL\n",
         "Flight number 800 is outside 0-799 in readmdl, line 2"},
        {flight0 + "FLIGHT 1 BLADE Q71 AIR_KILL\n", "Error in READMDL : Invalid redeclarion of FLIGHT, line 3"},
        {"MISSION 0 PLANE USA CAP\nFLIGHT 0 BLADES Q71 AIR_KILL\n",
         "Failed to read flight call sign BLADES from mission file - line 2"},
        {"MISSION 0 PLANE USA CAP\nFLIGHT 0 BLADE Q72 AIR_KILL\n",
         "Defined plane type is not recognised: \"Q72\" at line 2\nMDL file: \"" + path() + "\""},
        {"MISSION 0 PLANE USA CAP\nFLIGHT 0 BLADE Q71 AIR_KILLER\n",
         "Failed to read flight role AIR_KILLER from mission file - line 2"},
        {"MISSION 0 PLANE USA CAP\nFLIGHT 0 BLADE Q71 AIR_KILL EXTRA\n",
         "Too many arguments for line:\n\"FLIGHT 0 BLADE Q71 AIR_KILL EXTRA\"\nCFG file: " + path() +
             "\nLine number: 2\nArgument \"EXTRA\" was not expected."},
        {"MISSION 0 SAM YEMEN GB_DEFAULT\nFLIGHT 0 BLADE Q71 AIR_KILL\n",
         "Error in READMDL : Invalid Unit Type for flight"},
        {flight0 + "ENDFLIGHT\n", "No units were assigned in this Flight/Group in MDL, line 3"},
        {flight0 + "ASSIGN_PLANES 0 LEADER\n", "Failed to read unit name LEADER from mission file - line 3"},
        {flight0 + "ASSIGN_PLANES 2 LEAD\n", "Incompatable plane type SU27, Flight type is Q71, MDL line 3"},
        {flight0 + "ASSIGN_PLANES 0 LEAD\nASSIGN_PLANES 1 LEAD\n",
         "Wing Position LEAD is already taken by plane 0, MDL line 4"},
        {flight0 + "ASSIGN_PLANES 0 LEAD\nASSIGN_PLANES 0 TWO\n",
         "Plane 0 is being put into a flight twice, MDL line 4"},
        {flight0 + "ASSIGN_PLANES 9 LEAD\n", "Invalid mobile number in AssignPlane"},
        {flight0 + "ASSIGN_PLANES 0 LEAD HIT 4\n", "Phrase HIT not reconised in MDL line 3"},
        {flight0 + "ASSIGN_PLANES 0 LEAD ATTACK_MOBILE 4000\n",
         "Valid Mobile number is not right target class in MDL, line 3"},
        {flight0 + "ASSIGN_PLANES 0 LEAD ATTACK_MOBILE 4090\n", "Invalid mobile number line in MDL file, line 3"},
        {flight0 + "PYLON 20 AIM9X\n", "MDL file error 20 at line 3\nToo many Pylons"},
        {flight0 + "PYLON 0 AIM9\n", "Failed to read weapon type AIM9 from package file - line 3"},
        {flight0 + "WEAPONS SOME\n", "MDL file error SOME at line 3"},
        {flight0 + "WEAPONS STANDARD A2A9\n", "Package A2A9 could not be identified in mission file - line 3"},
        {flight0 + "WAYPOINT 0 FLY 1 1 0 0 0\n", "Failed to read waypoint task FLY from mission file - line 3"},
        {flight0 + "WAYPOINT 0 TAKEOFF NOWHERE\n", "Airbase Name NOWHERE not reconised in MDL line 3"},
        {flight0 + "CURRENT_WAYPOINT 2\nWAYPOINT 0 PASS 1 1 0 0 0\nWAYPOINT 1 PASS 1 1 0 0 0\n"
                   "ASSIGN_PLANES 0 LEAD\nENDFLIGHT\n",
         "Current waypoint 2 is outside the 2 waypoints of flight 0, MDL line 7"},
        {"MISSION 0 SAM YEMEN GB_DEFAULT\nGROUP 1 A\n", "All group numbers must start at zero"},
        {"MISSION 0 SAM YEMEN GB_DEFAULT\nGROUP 400 A\n", "Group number 400 is outside 0-399 in readmdl, line 2"},
        {"MISSION 0 SAM YEMEN GB_DEFAULT\nGROUP 0 A\nGROUP 1 B\n",
         "Error in READMDL : Invalid redeclarion of GROUP, line 3"},
        {"MISSION 0 PLANE USA CAP\nGROUP 0 A\n", "Error in READMDL : Invalid Unit Type for mission"},
        {"MISSION 0 SAM YEMEN GB_DEFAULT\nGROUP 0 A SQUARE\n", "Unable to match formation SQUARE"},
        {"MISSION 0 SAM YEMEN GB_DEFAULT\nGROUP 0 A WEDGE FLYING\n", "Unable to match group mode FLYING"},
        {"MISSION 0 SAM YEMEN GB_DEFAULT\nGROUP 0 A\nASSIGN_GBASED 4090\n", "Invalid mobile number in AssignGBased"},
        {"MISSION 0 SAM USA GB_DEFAULT\nGROUP 0 A\nASSIGN_GBASED 4000\n", "Alleg mismatch: GBASED(4000) MDL:USA UDL:YEMEN"},
        {"MISSION 0 SAM YEMEN GB_DEFAULT\nGROUP 0 A\nASSIGN_GBASED 4003\n",
         "A Ship is not being assigned to a ship mission, in MDL line 3"},
        {"MISSION 0 SHIP YEMEN SHIP_DEFAULT\nGROUP 0 A\nASSIGN_GBASED 4000\n",
         "A Gbased is not being assigned to a Gbased mission, in MDL line 3"},
        {"MISSION 0 SAM YEMEN GB_DEFAULT\nGROUP 0 A\nWAYPOINT 0 1 1 0 0 DRIVE\n",
         "Failed to read gb waypoint task DRIVE from mission file - line 3"},
        {"MISSION 0 SAM YEMEN GB_DEFAULT\nGROUP 0 A\nENDGROUP\n",
         "No units were assigned in this Flight/Group in MDL, line 3"},
        {"ASSIGN_GBASED 4000\n", "Command given can only be used in mission declaration (line 1):\nASSIGN_GBASED 4000"},
        {"MISSION 0 PLANE USA CAP\nASSIGN_GBASED 4000\n",
         "Command given can only be used in group declaration (line 2):\nASSIGN_GBASED 4000"},
        {"MISSION 0 PLANE USA CAP\nASSIGN_PLANES 0 LEAD\n",
         "Command given can only be used in flight declaration (line 2):\nASSIGN_PLANES 0 LEAD"},
        {"FLY 1\n", "Unknown command \"FLY\" in mission file - line 1"},
        {"TEAM PURPLE USA\n", "Failed to read team colour PURPLE from mission file - line 1"},
        {"TEAM RED USA\nTEAM BLUE YEMEN\n", "TEAM label used inside TEAM definition"},
        {"LOCATION IN_AIR 1 1 1\n", "LOCATION used outside TEAM definition"},
        {"TARGET 1 1 0 0\n", "TARGET used outside TEAM definition"},
        {"TEAM RED USA\nLOCATION ON_GROUND NOWHERE\n", "Airbase Name NOWHERE not reconised in MDL line 2"},
    };
    // The fixture is restarted for each case, because a fatal message can leave a mission, flight
    // or team half read.
    for (const Case& c : cases) {
        TearDown();
        SetUp();
        EXPECT_FATAL(read(c.text), c.message);
    }
    // The extension check is case-sensitive for mission files. T.mdl is refused, and the expected
    // message is the T.MDL path with its last three letters replaced by mdl.
    EXPECT_FATAL(READMDL(write("mdl/T.mdl", "").c_str()), path().substr(0, path().size() - 3) + "mdl is not a mdl file");
    // A file that does not exist is named in full in the message.
    EXPECT_FATAL(READMDL((base() / "mdl/NONE.MDL").c_str()),
                 "ERROR: Unable to find mission file - " + (base() / "mdl/NONE.MDL").string());
}

TEST_F(MdlTest, FifthFlightOfAMissionIsFatalInCampaignModeToo) {
    // The planes of the standard unit file are cleared, so that F.UDL alone supplies planes 0 to
    // 4, all Q71s of the USA.
    ResetPlanes();
    std::string udl, mdl = "MISSION 0 PLANE USA CAP\n";
    for (int i = 0; i < 5; ++i) {
        udl += "PLANE Q71 " + std::to_string(i) + " USA 0 0 0 OK\n";
        mdl += "FLIGHT " + std::to_string(i) + " BLADE Q71 AIR_KILL\nASSIGN_PLANES " + std::to_string(i) +
               " LEAD\nENDFLIGHT\n";
    }
    ReadUDL(write("udl/F.UDL", udl).c_str());
    GameMode = GAME_MODE_CAMPAIGN;
    // The fifth FLIGHT line is 1 + 4 * 3 + 1 = 14, because each flight takes three lines after the
    // MISSION line. At most 4 flights fit in a mission, even in campaign mode.
    EXPECT_FATAL(read(mdl), "To many groups/flights in mission MAX is 4  in readmdl, line 14");
}

TEST_F(MdlTest, StandardPackageLoadsThePylonsOfItsFile) {
    // The package file maps a load name to a pylon file next to it. The line starting with ';' is
    // skipped. FERRY names no file.
    write("cfg/weapons/Q71.pak", "; loads\nA2A1 a2a1.pyl\nA2A2 ../a2a2.pyl\nEMPTY empty.pyl\nFERRY\n");
    write("cfg/weapons/a2a1.pyl", "PYLON 0 AIM120C\nPYLON 4 AIM9X\n");
    write("cfg/weapons/empty.pyl", "");
    read(usaFlight("WEAPONS STANDARD A2A1\n"));
    // A2A1 puts AIM120C on pylon 0 and AIM9X on pylon 4. These load as weapon types 6 and 4.
    EXPECT_EQ(GetFlightSlot(0)->pylonLoad[0], 6);
    EXPECT_EQ(GetFlightSlot(0)->pylonLoad[4], 4);
    struct Case {
        std::string package, message;
    };
    // Paths in these messages use backslashes after the base folder.
    const std::string pak = base().string() + "\\cfg\\weapons\\";
    const Case cases[] = {
        // "..\" takes back the package folder: the file is looked for in cfg.
        {"A2A2", "ERROR: Unable to find mission file - " + base().string() + "\\cfg\\a2a2.pyl"},
        {"A2A1S", "Could not identify package file A2A1S\nin readmdl"},
        {"FERRY", "ERROR: Unable to find mission file - " + pak},
    };
    for (const Case& c : cases) {
        TearDown();
        SetUp();
        write("cfg/weapons/Q71.pak", "A2A1 a2a1.pyl\nA2A2 ../a2a2.pyl\nFERRY\n");
        write("a2a2.pyl", "PYLON 0 AIM120C\n");
        EXPECT_FATAL(read(usaFlight("WEAPONS STANDARD " + c.package + "\n")), c.message);
    }
    TearDown();
    SetUp();
    write("cfg/weapons/Q71.pak", "A2A1 a2a1.pyl\n");
    write("cfg/weapons/a2a1.pyl", "PYLON 0 AIM120C\nFUEL 5\n");
    // A pylon file accepts PYLON lines only. FUEL on its second line is fatal.
    EXPECT_FATAL(read(usaFlight("WEAPONS STANDARD A2A1\n")), "Unknown command \"FUEL\" in package file - line 2");
    TearDown();
    SetUp();
    // With no Q71.pak written, the read fails, and the message names the package file in lower
    // case.
    EXPECT_FATAL(read(usaFlight("WEAPONS STANDARD A2A1\n")),
                 "ERROR: Unable to find package file - " + pak + "q71.pak for plane Q71");
}

}  // namespace
