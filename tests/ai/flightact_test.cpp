// Placing planes and switching flights between abstract and active, on the
// real plane and flight stores over flat ground.
#include <gtest/gtest.h>

#include <cmath>

#include "ai/aimode.h"
#include "ai/flightact.h"
#include "ai/formation.h"
#include "ai/placeplane.h"
#include "core/gametime.h"
#include "flight/atmosphere.h"
#include "missions/readpdl.h"
#include "net/commain.h"
#include "sim/gamestate.h"
#include "tests/flight/genworld.h"

namespace {

using genworld::typeNamed;

// Fixture for PlacePlane: flat ground 100 m above sea level and one flying f16 with id 5, which
// every test places again and reads back. Down coordinates are negative upward, so smaller z means
// higher.
class PlacePlaneTest : public GenWorld {
protected:
    void SetUp() override {
        GenWorld::SetUp();
        genworld::GroundDown = -100.0;  // ground 100 m above sea level
        type = typeNamed("f16");
        // Plane 5 starts airborne at 200 m/s, 3000 m up, so each placement begins from a flying
        // state rather than a fresh slot.
        plane = flyingPlane(5, type, 200.0, 0.0, -3000.0);
    }
    int type = 0;
    Plane* plane = nullptr;
    // The down coordinate a grounded plane is snapped to: the ground's down value plus the type's
    // gear height.
    double gearLevel() const { return genworld::GroundDown + PlaneTypeTable[type].gearHeight; }
};

// Each row gives a mode and what placement must leave behind: the ground flag, throttle, gear wish
// and engine wish. Rows run in turn on the same plane, so each row also overwrites the previous
// row's state.
TEST_F(PlacePlaneTest, ModeSetsGroundStateThrottleGearAndEngine) {
    const struct {
        std::uint8_t mode;
        bool onGround;
        float throttle;
        bool gearDown, engine;
    } cases[] = {
        {AI_TAXIING, true, 0.0f, true, true},
        {AI_WAITING_ON_RUNWAY, true, 0.0f, true, true},
        {AI_WAITING_IN_HANGAR, true, 0.0f, true, false},
        {AI_TAKING_OFF, true, 0.6f, true, true},
        {AI_CRUISING, false, 0.6f, false, true},
        {AI_DOGFIGHTING, false, 0.6f, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        // Set nonzero before each call so the later check shows that PlacePlane itself clears the
        // manoeuvre.
        plane->manoeuvre = 3;
        plane->status ^= PLANE_GEAR_WANTED;  // neither state is left over
        // The arguments are the id, the position, the heading 0.5, two more angles, the speed 150,
        // the fuel 1234, the mode and the sub-route point 0.
        PlacePlane(5, {1000.0, 2000.0, -5000.0}, 0.5, 0.0, 0.0, 150.0, 1234.0, c.mode, 0);
        EXPECT_EQ(plane->aiMode, c.mode);
        EXPECT_EQ(plane->onGround != 0, c.onGround);
        EXPECT_FLOAT_EQ(plane->throttle, c.throttle);
        EXPECT_EQ((plane->status & PLANE_GEAR_WANTED) != 0, c.gearDown);
        EXPECT_EQ((plane->flags & PLANE_FLAG_ENGINE_WANTED) != 0, c.engine);
        EXPECT_EQ(plane->manoeuvre, 0);
        EXPECT_FLOAT_EQ(plane->fuel, 1234.0f);
        // On the ground the plane stands on its gear, whatever height it was given.
        if (c.onGround) EXPECT_DOUBLE_EQ(plane->fmPosition.z, gearLevel());
        else EXPECT_DOUBLE_EQ(plane->fmPosition.z, -5000.0);
    }
}

// The first call puts the plane in the hangar. The second passes mode 0, so the old mode, ground
// flag and engine-off state survive. The new x of 10 is still taken, while z is snapped back to
// gear level.
TEST_F(PlacePlaneTest, ModeZeroKeepsTheModeAndGroundState) {
    PlacePlane(5, {0.0, 0.0, 0.0}, 0.0, 0.0, 0.0, 0.0, 100.0, AI_WAITING_IN_HANGAR, 0);
    PlacePlane(5, {10.0, 20.0, -4000.0}, 1.0, 0.0, 0.0, 5.0, 50.0, 0, 0);
    EXPECT_EQ(plane->aiMode, AI_WAITING_IN_HANGAR);
    EXPECT_EQ(plane->onGround, 1);
    EXPECT_EQ(plane->flags & PLANE_FLAG_ENGINE_WANTED, 0);
    EXPECT_DOUBLE_EQ(plane->fmPosition.z, gearLevel());
    EXPECT_DOUBLE_EQ(plane->fmPosition.x, 10.0);
}

TEST_F(PlacePlaneTest, AirbornePlaneTooLowIsLiftedAboveItsGearLevel) {
    // The heights are sea level and three values straddling a point about 305 m above gear level.
    // The expectation takes the fmin of the given height and gearLevel minus PLACE_MIN_HEIGHT,
    // which is the higher of the two because z is down. A plane placed too low is raised to that
    // floor, and one above it keeps its height.
    const double heights[] = {0.0, gearLevel() - 304.0, gearLevel() - 304.8, gearLevel() - 305.0};
    for (double down : heights) {
        PlacePlane(5, {0.0, 0.0, down}, 0.0, 0.0, 0.0, 200.0, 1000.0, AI_CRUISING, 0);
        EXPECT_DOUBLE_EQ(plane->fmPosition.z, std::fmin(down, gearLevel() - PLACE_MIN_HEIGHT)) << down;
    }
}

// Pitched up by the trimmed angle of attack, the placed plane flies level:
// its lift holds its weight and its world velocity is horizontal.
TEST_F(PlacePlaneTest, AirbornePlaneIsTrimmedForLevelFlight) {
    const PlaneTypeData& row = PlaneTypeTable[type];
    const double down = -3000.0, speed = 180.0, heading = 1.2;
    PlacePlane(5, {100.0, 200.0, down}, heading, 0.0, 0.0, speed, 2000.0, AI_CRUISING, 0);
    // The mass is the type's empty mass plus the 2000 kg of fuel given plus any stores. The lift
    // recomputed from the placed angle of attack must match this weight within a relative 1e-5.
    const double mass = row.emptyMass + 2000.0 + plane->storesMass;
    const double lift = row.liftSlope * plane->angleOfAttack * 0.5 * GetAirDensity(down) * speed * speed * row.wingArea;
    EXPECT_NEAR(lift, mass * 9.81, mass * 9.81 * 1e-5);
    EXPECT_GT(plane->angleOfAttack, 0.0f);
    // With the pitch equal to the angle of attack the flight path is level, which the zero world
    // vertical speed confirms. The body x speed is then speed times cos(alpha).
    EXPECT_FLOAT_EQ(plane->fmPitch, plane->angleOfAttack);
    EXPECT_NEAR(plane->fmWorldVelocity.z, 0.0, 1e-3);
    EXPECT_NEAR(plane->fmGroundSpeed, speed, 0.01);
    EXPECT_NEAR(plane->fmTrack, heading, 1e-4);
    EXPECT_NEAR(plane->fmBodyVelocity.x, speed * std::cos(plane->angleOfAttack), 1e-3);
    EXPECT_EQ(plane->pitchRate, 0.0f);
    // The header already holds the placed state: syncing again changes nothing.
    const auto header = plane->pos;
    const auto headerHeading = plane->heading;
    // A zero z would also survive the equality checks, so this shows the header was written at
    // all.
    EXPECT_NE(header.z, 0);
    SyncPlanePosition(5);
    EXPECT_EQ(plane->pos.x, header.x);
    EXPECT_EQ(plane->pos.y, header.y);
    EXPECT_EQ(plane->pos.z, header.z);
    EXPECT_EQ(plane->heading, headerHeading);
}

TEST_F(PlacePlaneTest, SlowPlaneIsHeldAtItsLargestLiftAndARefuellerKeepsTheGivenPitch) {
    const PlaneTypeData& row = PlaneTypeTable[type];
    // At 1 m/s the lift needed would exceed maxLift, so the angle is capped at maxLift /
    // liftSlope. At speed 0 the same cap is used without dividing. A refuelling plane still gets a
    // positive trimmed angle, but its pitch stays at the 0.05 passed in.
    PlacePlane(5, {0.0, 0.0, -3000.0}, 0.0, 0.05, 0.0, 1.0, 1000.0, AI_CRUISING, 0);
    EXPECT_FLOAT_EQ(plane->angleOfAttack, row.maxLift / row.liftSlope);
    PlacePlane(5, {0.0, 0.0, -3000.0}, 0.0, 0.0, 0.0, 0.0, 1000.0, AI_CRUISING, 0);
    EXPECT_FLOAT_EQ(plane->angleOfAttack, row.maxLift / row.liftSlope);  // no speed: no division
    PlacePlane(5, {0.0, 0.0, -3000.0}, 0.0, 0.05, 0.0, 150.0, 1000.0, AI_REFUELLING, 0);
    EXPECT_GT(plane->angleOfAttack, 0.0f);
    EXPECT_FLOAT_EQ(plane->fmPitch, 0.05f);
}

TEST_F(PlacePlaneTest, GroundPlaneRollsAlongItsHeadingAndKeepsItsSubroutePoint) {
    // Taking off puts the plane on the ground at zero angle of attack, rolling along heading 1
    // rad. That gives 10 cos 1 ≈ 5.40 m/s north and 10 sin 1 ≈ 8.41 m/s east. The last argument,
    // 7, is stored as the sub-route point.
    PlacePlane(5, {0.0, 0.0, 0.0}, 1.0, 0.0, 0.0, 10.0, 1000.0, AI_TAKING_OFF, 7);
    EXPECT_NEAR(plane->fmWorldVelocity.x, 10.0 * std::cos(1.0), 1e-9);
    EXPECT_NEAR(plane->fmWorldVelocity.y, 10.0 * std::sin(1.0), 1e-9);
    EXPECT_NEAR(plane->fmBodyVelocity.x, 10.0, 1e-9);
    EXPECT_FLOAT_EQ(plane->fmTrack, 1.0f);
    EXPECT_EQ(plane->angleOfAttack, 0.0f);
    EXPECT_EQ(plane->subroutePoint, 7);
    // No plane has id 77. The call must return without touching anything.
    PlacePlane(77, {0.0, 0.0, 0.0}, 0.0, 0.0, 0.0, 0.0, 0.0, AI_CRUISING, 0);  // no such plane: nothing
}

TEST_F(PlacePlaneTest, FormationSlotIsTurnedByTheLeadersHeading) {
    // Leader 6 heads east (pi/2) from (1000, 2000). Behind it is therefore smaller y, and its
    // right is south, which is smaller x.
    flyingPlane(6, type, 200.0, M_PI / 2, -3000.0, {1000.0, 2000.0, 0.0});
    Vector3 out{};
    // FINGERTIPS R, slot 2: 120 m behind, 200 m right; the leader heads east.
    ASSERT_TRUE(GetFormationSlotPosition(out, 5, 6, 1, 2));
    EXPECT_NEAR(out.x, 1000.0 - 200.0, 1e-3);  // the heading is a float
    EXPECT_NEAR(out.y, 2000.0 - 120.0, 1e-3);
    EXPECT_DOUBLE_EQ(out.z, -3000.0);
    // DEUCE TIGHT, slot 3: 600 m higher.
    ASSERT_TRUE(GetFormationSlotPosition(out, 5, 6, 3, 3));
    EXPECT_DOUBLE_EQ(out.z, -3600.0);
    // An unknown id in either the plane or the leader position makes the lookup fail.
    EXPECT_FALSE(GetFormationSlotPosition(out, 5, 77, 1, 1));
    EXPECT_FALSE(GetFormationSlotPosition(out, 77, 6, 1, 1));
    // A formation byte beyond the table (a stale record, a peer's byte) reads
    // CARD: slot 2 is 7500 m behind the leader heading east.
    ASSERT_TRUE(GetFormationSlotPosition(out, 5, 6, FLIGHT_FORMATION_COUNT, 2));
    EXPECT_NEAR(out.y, 2000.0 - 7500.0, 1e-2);
    // The lookup also records the leader's heading in the shared FormationState.
    EXPECT_NEAR(FormationState.leaderHeading, M_PI / 2, 1e-6);
    // Slot 4 is refused, while slots up to 3 succeeded above.
    EXPECT_FALSE(GetFormationSlotPosition(out, 5, 6, 1, 4));
}

// Fixture for turning flights active and abstract. The clock is set to 12:00, the game is not
// networked and no flight is marked for a runway start (255). TearDown restores the globals that
// tests change.
class FlightActivation : public GenWorld {
protected:
    void SetUp() override {
        GenWorld::SetUp();
        GameClock = GameTime{0, 12, 0, 0, 0};
        NetGameActive = 0;
        CoopGame = 0;
        RunwayStartFlag = 255;
        type = typeNamed("f16");
    }
    void TearDown() override {
        NetGameActive = 0;
        RunwayStartFlag = 255;
        GenWorld::TearDown();
    }
    // An abstract flight of `members` planes (ids from `first`) at (north,
    // east, down), heading east, fuel 3000 kg each.
    Flight* abstractFlight(ObjectId first, int members, double north, double east, std::uint8_t mode = AI_CRUISING) {
        std::vector<ObjectId> ids;
        for (int i = 0; i < members; ++i) {
            const ObjectId id = static_cast<ObjectId>(first + i);
            Plane* p = flyingPlane(id, type, 0.0, 0.0, 0.0, {0.0, 0.0, 0.0});
            p->fuel = 3000.0f;
            p->aiMode = mode;
            ids.push_back(id);
        }
        Flight* flight = flightOf(ids);
        flight->active = 0;
        flight->mode = mode;
        flight->planeType = static_cast<std::uint8_t>(type);
        flight->pos[0] = north;
        flight->pos[1] = east;
        flight->pos[2] = -4000.0;
        flight->heading = static_cast<float>(M_PI / 2);
        flight->speed = 220.0f;
        flight->fuel = flight->fuelAtDeactivation = 3000.0f;
        flight->homeAirbase = 255;
        flight->lastUpdate = GameClock;
        return flight;
    }
    int type = 0;
};

// The members held 3000 kg and the flight now holds 2500, so each member is expected to carry
// 2500. With the leader heading east, slot n lands 100n m south and 60n m west. For id 12 (slot 2)
// that is (499800, 599880).
TEST_F(FlightActivation, MembersAreFlownInFormationWithTheFuelBurntWhileAbstract) {
    Flight* flight = abstractFlight(10, 3, 500000.0, 600000.0);
    flight->formation = 1;  // FINGERTIPS R
    flight->subroutePoint = 4;
    flight->fuel = 2500.0f;  // 500 kg burnt since the last deactivation
    ActivateFlight(flight->id);
    EXPECT_EQ(flight->active, 1);
    const Plane* leader = GetPlane(10);
    EXPECT_DOUBLE_EQ(leader->fmPosition.x, 500000.0);
    EXPECT_DOUBLE_EQ(leader->fmPosition.y, 600000.0);
    EXPECT_DOUBLE_EQ(leader->fmPosition.z, -4000.0);
    EXPECT_FLOAT_EQ(leader->fmHeading, static_cast<float>(M_PI / 2));
    for (ObjectId id = 10; id <= 12; ++id) {
        const Plane* p = GetPlane(id);
        SCOPED_TRACE(id);
        EXPECT_EQ(p->aiMode, AI_CRUISING);
        EXPECT_EQ(p->onGround, 0);
        // At the abstract flight's speed: its route speed, the cruise speed at its height.
        EXPECT_FLOAT_EQ(p->fmSpeed, static_cast<float>(GetCruiseSpeed(type, -4000.0)));
        EXPECT_FLOAT_EQ(p->fuel, 2500.0f);
        EXPECT_EQ(p->subroutePoint, 4);
        // Slot n is 60 n m behind (west) and 100 n m right (south) of the leader.
        const int slot = id - 10;
        EXPECT_NEAR(p->fmPosition.x, 500000.0 - 100.0 * slot, 1e-3);
        EXPECT_NEAR(p->fmPosition.y, 600000.0 - 60.0 * slot, 1e-3);
    }
}

TEST_F(FlightActivation, AWingmanWithoutItsLeaderIsPlacedAtTheFlightsPosition) {
    Flight* flight = abstractFlight(10, 2, 500000.0, 600000.0);
    // With the leader freed there is no plane to take a slot from, so the wingman uses the
    // flight's own position.
    ReleasePlane(10);
    ActivateFlight(flight->id);
    const Plane* wingman = GetPlane(11);
    EXPECT_DOUBLE_EQ(wingman->fmPosition.x, 500000.0);
    EXPECT_DOUBLE_EQ(wingman->fmPosition.y, 600000.0);
}

// The burn is 3000 − 1 = 2999 kg against the 100 kg held, which would leave −2899. It is clamped
// to 0.
TEST_F(FlightActivation, FuelIsNeverNegativeAfterTheAbstractBurn) {
    Flight* flight = abstractFlight(10, 1, 500000.0, 600000.0);
    GetPlane(10)->fuel = 100.0f;
    flight->fuelAtDeactivation = 3000.0f;
    flight->fuel = 1.0f;
    ActivateFlight(flight->id);
    EXPECT_EQ(GetPlane(10)->fuel, 0.0f);
}

TEST_F(FlightActivation, AHangarFlightAtItsFirstWaypointGoesBackToTheStart) {
    // Separate ids (10 and 20) keep the two hangar flights apart. Both the activated one and the
    // deactivated one fall back from waypoint 1 to 0, while the cruising flight below keeps
    // waypoint 1.
    for (bool activate : {true, false}) {
        Flight* flight = abstractFlight(activate ? 10 : 20, 1, 500000.0, 600000.0, AI_WAITING_IN_HANGAR);
        flight->currentWaypoint = 1;
        flight->active = activate ? 0 : 1;
        if (activate) ActivateFlight(flight->id);
        else DeactivateFlight(flight->id);
        EXPECT_EQ(flight->currentWaypoint, 0) << activate;
    }
    Flight* cruising = abstractFlight(30, 1, 500000.0, 600000.0);
    cruising->currentWaypoint = 1;
    ActivateFlight(cruising->id);
    EXPECT_EQ(cruising->currentWaypoint, 1);
}

// On the server of a competitive network game, a runway flight becomes active but its plane is not
// moved.
TEST_F(FlightActivation, GroundFlightsStayWhereTheyAreInACompetitiveNetworkGame) {
    Flight* flight = abstractFlight(10, 1, 500000.0, 600000.0, AI_WAITING_ON_RUNWAY);
    GetPlane(10)->fmPosition = {123.0, 456.0, -789.0};
    NetGameActive = 1;
    CoopGame = 0;
    CommsInfo.comms_server_flag = 1;
    ActivateFlight(flight->id);
    EXPECT_EQ(flight->active, 1);
    EXPECT_DOUBLE_EQ(GetPlane(10)->fmPosition.x, 123.0);
    EXPECT_DOUBLE_EQ(GetPlane(10)->fmPosition.z, -789.0);
    // Cleared here because TearDown does not reset the server flag.
    CommsInfo.comms_server_flag = 0;
}

TEST_F(FlightActivation, TheRunwayStartFlightTakesOffOnce) {
    Flight* flight = abstractFlight(10, 1, 500000.0, 600000.0, AI_WAITING_IN_HANGAR);
    // The flag names this flight. Activation turns its hangar wait into a take-off and resets the
    // flag to 255, so no later activation repeats it.
    RunwayStartFlag = static_cast<std::uint8_t>(flight->id);
    ActivateFlight(flight->id);
    EXPECT_EQ(flight->mode, AI_TAKING_OFF);
    EXPECT_EQ(RunwayStartFlag, 255);
}

TEST_F(FlightActivation, ModesPlaceTheirPlanesWithTheirOwnAiMode) {
    // Each row gives the flight's mode before activation, the mode its plane must get, and the
    // flight's mode afterwards. Awaiting refuel becomes intercepting to refuel on both the plane
    // and the flight. Each case uses a fresh id.
    const struct {
        std::uint8_t flightMode, planeMode, flightModeAfter;
    } cases[] = {
        {AI_LANDING, AI_CRUISING, AI_LANDING},
        {AI_HOLDING_TO_LAND, AI_CRUISING, AI_HOLDING_TO_LAND},
        {AI_AWAITING_REFUEL, AI_INTERCEPTING_TO_REFUEL, AI_INTERCEPTING_TO_REFUEL},
        {AI_INTERCEPTING_FLIGHT, AI_INTERCEPTING_FLIGHT, AI_INTERCEPTING_FLIGHT},
    };
    ObjectId id = 10;
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.flightMode));
        Flight* flight = abstractFlight(id, 1, 500000.0, 600000.0, c.flightMode);
        ActivateFlight(flight->id);
        EXPECT_EQ(GetPlane(id)->aiMode, c.planeMode);
        EXPECT_EQ(flight->mode, c.flightModeAfter);
        EXPECT_EQ(GetPlane(id)->onGround, 0);
        ++id;
    }
}

TEST_F(FlightActivation, ADogfightResumesWithBothFlightsCruising) {
    // The enemy flight is already active with both planes dogfighting. Activating the flight that
    // targets it sets the planes of both flights back to cruising.
    Flight* enemy = abstractFlight(20, 2, 510000.0, 600000.0);
    enemy->active = 1;
    GetPlane(20)->aiMode = GetPlane(21)->aiMode = AI_DOGFIGHTING;
    Flight* flight = abstractFlight(10, 1, 500000.0, 600000.0, AI_DOGFIGHTING);
    flight->targetKind = TARGET_FLIGHT;
    flight->targetId = enemy->id;
    ActivateFlight(flight->id);
    EXPECT_EQ(GetPlane(10)->aiMode, AI_CRUISING);
    EXPECT_EQ(GetPlane(20)->aiMode, AI_CRUISING);
    EXPECT_EQ(GetPlane(21)->aiMode, AI_CRUISING);
}

// Position, speeds, heading and track are copied from the leader, and the Mach number is derived
// from its speed and height. The fuel is the least held by any member: the wingman's 1500, not the
// leader's 2000. lastUpdate takes the clock after it advanced 500 ticks.
TEST_F(FlightActivation, DeactivationCopiesTheLeaderAndTheLeastFuel) {
    Flight* flight = abstractFlight(10, 2, 500000.0, 600000.0);
    ActivateFlight(flight->id);
    Plane* leader = GetPlane(10);
    leader->fmPosition = {501000.0, 602000.0, -4500.0};
    leader->fmSpeed = 250.0f;
    leader->fmGroundSpeed = 240.0f;
    leader->fmHeading = 0.25f;
    leader->fmTrack = 0.3f;
    leader->fuel = 2000.0f;
    GetPlane(11)->fuel = 1500.0f;
    AddGameTimeTicks(&GameClock, 500);
    DeactivateFlight(flight->id);
    EXPECT_EQ(flight->active, 0);
    EXPECT_DOUBLE_EQ(flight->pos[0], 501000.0);
    EXPECT_DOUBLE_EQ(flight->pos[2], -4500.0);
    EXPECT_FLOAT_EQ(flight->speed, 250.0f);
    EXPECT_FLOAT_EQ(flight->groundSpeed, 240.0f);
    EXPECT_FLOAT_EQ(flight->heading, 0.25f);
    EXPECT_FLOAT_EQ(flight->track, 0.3f);
    EXPECT_FLOAT_EQ(flight->mach, static_cast<float>(GetMachNumber(250.0, -4500.0)));
    EXPECT_FLOAT_EQ(flight->fuel, 1500.0f);
    EXPECT_FLOAT_EQ(flight->fuelAtDeactivation, 1500.0f);
    EXPECT_EQ(GameTimeToTicks(&flight->lastUpdate), GameTimeToTicks(&GameClock));
}

TEST_F(FlightActivation, FlightFuelNeverExceedsTheTypesLargestLoad) {
    Flight* flight = abstractFlight(10, 1, 500000.0, 600000.0);
    const PlaneTypeData& row = PlaneTypeTable[type];
    // The largest load is the internal fuel plus the centre tank plus two wing tanks. A member
    // holding 5000 kg more is clamped down to it.
    const double most = row.internalFuel + row.centreTankFuel + 2.0 * row.wingTankFuel;
    GetPlane(10)->fuel = static_cast<float>(most + 5000.0);
    UpdateFlightFuel(flight);
    EXPECT_FLOAT_EQ(flight->fuel, static_cast<float>(most));
    ReleasePlane(10);
    UpdateFlightFuel(flight);  // no members: unchanged
    EXPECT_FLOAT_EQ(flight->fuel, static_cast<float>(most));
}

TEST_F(FlightActivation, UnitsNearAPointAreActivatedWithin120Kilometres) {
    // The radius is 120 km. One flight is 1 m inside it to the north and another 1 m outside it to
    // the east. The diagonal one is 84000·√2 ≈ 118794 m away, so it falls inside.
    Flight* inside = abstractFlight(10, 1, 500000.0 + 119999.0, 600000.0);
    Flight* outside = abstractFlight(20, 1, 500000.0, 600000.0 + 120001.0);
    Flight* diagonal = abstractFlight(30, 1, 500000.0 + 84000.0, 600000.0 + 84000.0);  // 118.8 km
    ActivateUnitsNear(500000.0, 600000.0);
    EXPECT_EQ(inside->active, 1);
    EXPECT_EQ(outside->active, 0);
    EXPECT_EQ(diagonal->active, 1);
    EXPECT_DOUBLE_EQ(GetPlane(10)->fmPosition.x, 619999.0);
}

}  // namespace
