// The per-pass plane update and collisions, and the loadout: animation pairs,
// wreck life and removal, the gun clock, sea and ground collisions and the
// invulnerable player, arming by game and realism, the stores shown on the
// shape, fuel capacity, the jammer and the weapon queries.
#include "sim/planeupdate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "ai/aimode.h"
#include "core/gametime.h"
#include "flight/planetype.h"
#include "missions/gameopts.h"
#include "sim/flights.h"
#include "sim/gamestate.h"
#include "sim/loadout.h"
#include "sim/planestate.h"
#include "sim/weapontypes.h"
#include "tests/sim/world_fakes.h"

namespace {
bool logFlights = false;
}  // namespace

void LogFlightDestroyed(std::int16_t flight) {
    if (logFlights) Fake.calls.push_back("flightDestroyed " + std::to_string(flight));
}

namespace {

constexpr std::uint8_t F16 = 2;
constexpr std::uint8_t Q71 = PLAYER_PLANE_TYPE;

class PlaneUpdateTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        std::memset(GameOptions, 0, sizeof GameOptions);
        GameOptions[OPTION_REALISM] = 2;
        FrameTicks = 1;
        PlayerState = PlayerStateRecord{};
        PlayerPlaneRequest = NO_PLAYER_PLANE_REQUEST;
        LevelEnd = 0;
        logFlights = true;
    }
    void TearDown() override {
        logFlights = false;
        PlayerPlaneId = -1;
        WorldTest::TearDown();
    }
    std::string seq(const Plane* plane, int n) const {
        return "ssRunSequence " + std::to_string(plane->shape) + " " + std::to_string(n);
    }
};

// Each pair runs the sequence of its new shown state once, whatever number of
// passes the wanted bit stays; a trail pair runs its "off" sequence without
// the CONTRAILS option even when the bit is wanted.
TEST_F(PlaneUpdateTest, AnimationPairsRunOncePerChange) {
    Plane* plane = makePlane(1, F16);
    makeFlight({1});
    plane->flags |= PLANE_FLAG_ENGINE_SHOWN;  // the engine pair already agrees
    plane->flags |= PLANE_FLAG_ENGINE_WANTED;
    Fake.calls.clear();
    plane->status |= PLANE_GEAR_WANTED;
    for (int i = 0; i < 3; ++i) ApplyAnimationPairs(plane);
    EXPECT_EQ(Fake.calls, (std::vector<std::string>{seq(plane, 3)}));
    plane->status &= static_cast<std::uint16_t>(~PLANE_GEAR_WANTED);
    ApplyAnimationPairs(plane);
    EXPECT_EQ(Fake.calls.back(), seq(plane, 4));

    struct Trail {
        std::uint16_t Plane::*word;
        std::uint16_t bit;
        int on, off;
    };
    for (const Trail t : {Trail{&Plane::flags, 1u << 11, 113, 114}, Trail{&Plane::flags, 1u << 13, 117, 118},
                          Trail{&Plane::flags, 1u << 15, 115, 116}, Trail{&Plane::flightSlot, 1u << 1, 121, 122},
                          Trail{&Plane::flightSlot, 1u << 3, 119, 120}}) {
        for (std::uint8_t contrails : {0, 1}) {
            GameOptions[OPTION_CONTRAILS] = contrails;
            Fake.calls.clear();
            plane->*t.word = static_cast<std::uint16_t>(plane->*t.word | t.bit);
            ApplyAnimationPairs(plane);
            EXPECT_EQ(Fake.calls, (std::vector<std::string>{seq(plane, contrails ? t.on : t.off)})) << t.on;
            plane->*t.word = static_cast<std::uint16_t>(plane->*t.word & ~t.bit);
            ApplyAnimationPairs(plane);
        }
    }
}

// The checking order of the pairs: gear, probe, canopy, brake, pair 5, engine.
TEST_F(PlaneUpdateTest, AnimationPairsRunInTheirOrder) {
    Plane* plane = makePlane(1, F16);
    makeFlight({1});
    Fake.calls.clear();
    plane->status |= PLANE_PAIR5_WANTED | PLANE_BRAKE_WANTED | PLANE_CANOPY_WANTED | PLANE_PROBE_WANTED |
                     PLANE_GEAR_WANTED;
    plane->flags |= PLANE_FLAG_ENGINE_WANTED;
    ApplyAnimationPairs(plane);
    EXPECT_EQ(Fake.calls, (std::vector<std::string>{seq(plane, 3), seq(plane, 22), seq(plane, 21), seq(plane, 5),
                                                    seq(plane, 7), seq(plane, 64)}));
}

// A wreck stays for its 275 ticks while its body velocity decays by 5 % a
// pass, then leaves its flight; the last plane's removal logs the flight as
// destroyed. Ids 4000 and above change nothing.
TEST_F(PlaneUpdateTest, WreckLivesItsTimerThenLeavesTheFlight) {
    Plane* a = makePlane(1, F16);
    makePlane(2, F16);
    Flight* flight = makeFlight({1, 2});
    a->fmBodyVelocity = {100.0, 0.0, 0.0};
    KillPlane(1);
    ASSERT_EQ(a->timer, WRECK_TICKS);
    Fake.calls.clear();
    for (int pass = 1; pass < WRECK_TICKS; ++pass) UpdatePlane(1);
    EXPECT_NE(GetPlane(1), nullptr) << "released before its time";
    EXPECT_EQ(a->timer, 1);
    EXPECT_NEAR(a->fmBodyVelocity.x, 100.0 * std::pow(0.95, WRECK_TICKS - 1), 1e-9);
    EXPECT_FALSE(a->flags & PLANE_FLAG_ENGINE_WANTED);
    UpdatePlane(1);  // the timer reaches 0
    UpdatePlane(1);  // and the wreck goes
    EXPECT_EQ(GetPlane(1), nullptr);
    EXPECT_EQ(flight->memberCount, 1);
    EXPECT_EQ(flight->members[0], 2);
    EXPECT_TRUE(Fake.callsStartingWith("flightDestroyed").empty());

    GetPlane(2)->timer = 1;
    GetPlane(2)->status |= PLANE_DEAD;
    UpdatePlane(2);
    UpdatePlane(2);
    EXPECT_EQ(flight->memberCount, 0);
    EXPECT_EQ(Fake.callsStartingWith("flightDestroyed"),
              (std::vector<std::string>{"flightDestroyed " + std::to_string(flight->id)}));

    Fake.calls.clear();
    UpdatePlane(4000);
    UpdatePlane(-1);
    EXPECT_TRUE(Fake.calls.empty());
}

// The player's wreck: the player's plane is let go at the next mobile pass,
// and a mode-1 level ends.
TEST_F(PlaneUpdateTest, ThePlayersWreckEndsAnArcadeLevel) {
    GameMode = GAME_MODE_ARCADE;
    makePlane(1, F16);
    makeFlight({1});
    SetPlayerPlane(1);
    KillPlane(1);
    for (int pass = 0; pass <= PLAYER_WRECK_TICKS; ++pass) UpdatePlane(1);
    EXPECT_EQ(GetPlane(1), nullptr);
    EXPECT_EQ(LevelEnd, 1);
    EXPECT_EQ(PlayerPlaneRequest, -1);
    UpdateMobiles();
    EXPECT_EQ(PlayerPlaneId, -1);
    EXPECT_EQ(PlayerPlaneRequest, NO_PLAYER_PLANE_REQUEST);
}

// The AI gun clock fires on one pass in every four ticks of passes.
TEST_F(PlaneUpdateTest, GunClockFiresEveryFourTicks) {
    AiGunClock = 0;
    std::vector<int> passes;
    for (int i = 0; i < 11; ++i) {
        UpdateAllPlanes();
        passes.push_back(AiGunPass);
    }
    EXPECT_EQ(passes, (std::vector<int>{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}));
    FrameTicks = 10;  // a long frame runs the clock past 0 at once
    AiGunClock = 4;
    UpdateAllPlanes();
    EXPECT_EQ(AiGunPass, 0);
    EXPECT_EQ(AiGunClock, -6);
    UpdateAllPlanes();
    EXPECT_EQ(AiGunPass, 1);
}

// Below sea level a plane crashes (a crater at its position); the invulnerable
// player is lifted to 1 m above the sea. On or under the ground the plane
// crashes at y = -h; the invulnerable player hovers 25600 units above it.
TEST_F(PlaneUpdateTest, SeaAndGroundCollisionsAndTheInvulnerablePlayer) {
    Plane* plane = makePlane(1, F16);
    Plane* player = makePlane(2, F16);
    makeFlight({1, 2});
    PlayerPlaneId = 2;
    plane->fmPosition.z = 0.5;
    CheckPlaneCollisions(plane);
    EXPECT_TRUE(plane->status & PLANE_DEAD);
    EXPECT_EQ(plane->fmPosition.z, 0.0);

    GameOptions[OPTION_INVULNERABLE] = 1;
    player->fmPosition.z = 3.0;
    CheckPlaneCollisions(player);
    EXPECT_EQ(player->fmPosition.z, -1.0);
    EXPECT_FALSE(player->status & PLANE_DEAD);

    // No world is loaded: the ground is at 0 everywhere.
    player->fmPosition.z = -10.0;
    player->pos.y = 0;
    CheckPlaneCollisions(player);
    EXPECT_EQ(player->pos.y, -25600);
    EXPECT_FALSE(player->status & PLANE_DEAD);
    player->pos.y = -1;  // above the ground: no crash
    CheckPlaneCollisions(player);
    EXPECT_EQ(player->pos.y, -1);

    GameOptions[OPTION_INVULNERABLE] = 0;
    player->pos.y = 10;
    player->speed = 300;
    CheckPlaneCollisions(player);
    EXPECT_TRUE(player->status & PLANE_DEAD);
    EXPECT_EQ(player->pos.y, 0);
    EXPECT_EQ(player->speed, 0);
}

// Collisions near a point: within 3145728 units on both axes (inclusive).
TEST_F(PlaneUpdateTest, CollisionsNearThePointIncludeTheEdge) {
    Plane* edge = makePlane(1, F16);
    Plane* beyond = makePlane(2, F16);
    makeFlight({1, 2});
    edge->pos = {PLANE_NEAR_RANGE, 0, -PLANE_NEAR_RANGE};
    beyond->pos = {PLANE_NEAR_RANGE + 1, 0, 0};
    edge->fmPosition.z = beyond->fmPosition.z = 1.0;  // both under the sea
    CheckCollisionsNear(0, 0);
    EXPECT_TRUE(edge->status & PLANE_DEAD);
    EXPECT_FALSE(beyond->status & PLANE_DEAD);
}

// ---- loadout ----

class LoadoutTest : public PlaneUpdateTest {
protected:
    Flight* armedFlight(std::vector<ObjectId> ids, std::uint8_t type) {
        for (ObjectId id : ids) makePlane(id, type);
        Flight* flight = makeFlight(ids, 0, type);
        std::memset(flight->pylonLoad, 0, sizeof flight->pylonLoad);
        return flight;
    }
};

// The player's type takes its internal stations' counts from the weapon's
// bay bits; the rocket pods hold 30, 19 and 20; empty stations 0.
TEST_F(LoadoutTest, ArmingCountsBayBitsAndPods) {
    Flight* flight = armedFlight({1}, Q71);
    WeaponType* row = GetWeaponTypeRow(6);
    const std::uint16_t savedBays = row->bayCounts;
    row->bayCounts = 0x00E4;  // stations 0-3: 0, 1, 2, 3
    for (int s = 0; s < 4; ++s) flight->pylonLoad[s] = 6;
    flight->pylonLoad[4] = 6;
    flight->pylonLoad[5] = 43;
    flight->pylonLoad[6] = 44;
    flight->pylonLoad[7] = 45;
    Plane* plane = GetPlane(1);
    ArmPlane(plane, flight->id);
    const std::int16_t expected[] = {0, 1, 2, 3, 1, 30, 19, 20, 0};
    for (int s = 0; s < 9; ++s) EXPECT_EQ(plane->stations[s].count, expected[s]) << s;
    EXPECT_EQ(plane->stations[19].weaponType, WEAPON_TYPE_CANNON);
    row->bayCounts = savedBays;
}

// The gun: none for the transports and support types, 1760 for the player's
// type offline and in co-operative games (515 on realism 3 unless the
// MORE_CANNON_ON_HARD option), 515 otherwise. Decoys by realism.
TEST_F(LoadoutTest, GunRoundsAndDecoysByGameAndRealism) {
    struct Case {
        std::uint8_t type, realism, moreCannon, net, coop;
        std::int16_t rounds, decoys;
    };
    const Case cases[] = {
        {Q71, 2, 0, 0, 0, 1760, 100}, {Q71, 3, 0, 0, 0, 515, 50},  {Q71, 3, 1, 0, 0, 1760, 50},
        {Q71, 1, 0, 1, 0, 515, 150},  {Q71, 3, 1, 1, 0, 515, 50},  {Q71, 2, 0, 1, 1, 1760, 100},
        {F16, 2, 0, 0, 0, 515, 100},  {50, 2, 0, 0, 0, 0, 100},    {54, 2, 0, 0, 0, 0, 100},
        {60, 2, 0, 0, 0, 0, 100},     {53, 2, 0, 0, 0, 515, 100},
    };
    for (const Case& c : cases) {
        TearDown();
        SetUp();
        Flight* flight = armedFlight({1}, c.type);
        GameOptions[OPTION_REALISM] = c.realism;
        GameOptions[OPTION_MORE_CANNON_ON_HARD] = c.moreCannon;
        NetGameActive = c.net;
        CoopGame = c.coop;
        Plane* plane = GetPlane(1);
        ArmPlane(plane, flight->id);
        EXPECT_EQ(plane->stations[19].count, c.rounds) << int(c.type) << " realism " << int(c.realism);
        EXPECT_EQ(plane->decoys[0], c.decoys);
        EXPECT_EQ(plane->decoys[1], c.decoys);
        NetGameActive = 0;
        CoopGame = 0;
    }
}

// Stores on the shape (SHOW WEAPONS): other types show the store shape; the
// player's type shows the pylon on stations 0-3 and the own-aircraft shape for
// the count (a type 43 pod the seventh whatever its count), stations 4-13 the
// third; released stores take their shapes off.
TEST_F(LoadoutTest, StoreShapesOnAndOffThePlane) {
    Flight* flight = armedFlight({1}, Q71);
    WeaponType* row = GetWeaponTypeRow(6);
    WeaponType* pod = GetWeaponTypeRow(43);
    const WeaponType savedRow = *row, savedPod = *pod;
    for (int i = 0; i < WEAPON_OWN_SHAPES; ++i) {
        row->ownShapes[i] = static_cast<std::int16_t>(200 + i + 1);
        pod->ownShapes[i] = static_cast<std::int16_t>(300 + i + 1);
    }
    row->bayCounts = 0x0009;  // station 0: 1, station 1: 2
    flight->pylonLoad[0] = 6;
    flight->pylonLoad[1] = 6;
    flight->pylonLoad[2] = 43;
    flight->pylonLoad[4] = 6;
    Plane* plane = GetPlane(1);
    const std::string shape = std::to_string(plane->shape);
    auto set = [&](int value, int entry) {
        return "ssSetLocalGlobal " + shape + " " + std::to_string(value) + " " + std::to_string(entry);
    };
    Q71PylonShape = -1;
    Fake.calls.clear();
    ArmPlane(plane, flight->id);
    EXPECT_TRUE(Fake.callsStartingWith("ssSetLocalGlobal").empty()) << "SHOW WEAPONS is off";

    GameOptions[OPTION_SHOW_WEAPONS] = 1;
    Fake.calls.clear();
    SetStoreShapes(plane);
    const std::vector<std::string> shown = Fake.callsStartingWith("ssSetLocalGlobal");
    auto has = [&](const std::string& line) { return std::find(shown.begin(), shown.end(), line) != shown.end(); };
    EXPECT_EQ(Fake.callsStartingWith("LoadShape"), (std::vector<std::string>{"LoadShape q71pylon"}));
    EXPECT_TRUE(has(set(77, 14)) && has(set(77, 15)) && has(set(77, 16)));
    EXPECT_FALSE(has(set(77, 17))) << "an empty internal station shows no pylon";
    EXPECT_TRUE(has(set(202, 0))) << "count 1: the second handle";
    EXPECT_TRUE(has(set(206, 1))) << "count 2: the sixth";
    EXPECT_TRUE(has(set(307, 2))) << "a pod: the seventh";
    EXPECT_TRUE(has(set(203, 4))) << "outside the bay: the third";
    EXPECT_TRUE(has(set(-1, 3)) && has(set(-1, 13)));
    Fake.calls.clear();
    SetStoreShapes(plane);
    EXPECT_TRUE(Fake.callsStartingWith("LoadShape").empty()) << "the pylon shape is kept";

    PlayerPlaneId = 1;
    plane->selectedStation = 1;
    plane->stations[1].count = 1;
    Fake.calls.clear();
    UpdateStationShapeAfterRelease(1, 1);
    EXPECT_EQ(Fake.calls, (std::vector<std::string>{set(205, 1)}));
    plane->stations[1].count = 0;
    Fake.calls.clear();
    UpdateStationShapeAfterRelease(1, 1);
    EXPECT_EQ(Fake.calls, (std::vector<std::string>{set(201, 1)}));
    Fake.calls.clear();
    UpdateStationShapeAfterRelease(1, 8);
    UpdateStationShapeAfterRelease(1, 15);
    UpdateStationShapeAfterRelease(1, 20);
    EXPECT_EQ(Fake.calls, (std::vector<std::string>{set(-1, 8)}));
    *row = savedRow;
    *pod = savedPod;
}

// Fuel: the internal tanks, a centre tank, and both wing tanks counted twice
// whatever the number of FUEL stations; after the centre tank is gone the
// fuel is lowered only when above the new capacity.
TEST_F(LoadoutTest, FuelCapacityWithCarriedTanks) {
    Flight* flight = armedFlight({1}, F16);
    const PlaneTypeData& type = PlaneTypeTable[F16];
    Plane* plane = GetPlane(1);
    ArmPlane(plane, flight->id);
    EXPECT_DOUBLE_EQ(CalcFuelCapacity(plane), type.internalFuel);
    flight->pylonLoad[5] = WEAPON_TYPE_WING_FUEL;
    flight->pylonLoad[6] = WEAPON_TYPE_WING_FUEL;
    flight->pylonLoad[9] = WEAPON_TYPE_CENTRE_FUEL;
    ArmPlane(plane, flight->id);
    const double full = type.internalFuel + type.centreTankFuel + 2.0 * type.wingTankFuel;
    EXPECT_DOUBLE_EQ(CalcFuelCapacity(plane), full);
    UpdateFuelCapacity(plane);
    EXPECT_FLOAT_EQ(plane->fuel, static_cast<float>(full));
    plane->stations[9].count = 0;  // the centre tank dropped
    EXPECT_EQ(ClampFuelToCapacity(plane), 1);
    EXPECT_FLOAT_EQ(plane->fuel, static_cast<float>(full - type.centreTankFuel));
    plane->fuel = 100.0f;
    EXPECT_EQ(ClampFuelToCapacity(plane), 0);
    EXPECT_EQ(plane->fuel, 100.0f);
    EXPECT_EQ(CalcFuelCapacity(nullptr), 0.0);
}

// Rearming: only the player's plane is armed without REARM_WINGMEN, with it
// every member; every member is refuelled either way; the HUD goes back to
// air-to-air.
TEST_F(LoadoutTest, RearmingRefuelsTheWholeFlight) {
    for (std::uint8_t wingmen : {0, 1}) {
        TearDown();
        SetUp();
        Flight* flight = armedFlight({1, 2}, F16);
        flight->pylonLoad[3] = 6;
        PlayerPlaneId = 1;
        GameOptions[OPTION_REARM_WINGMEN] = wingmen;
        for (ObjectId id : {1, 2}) GetPlane(id)->fuel = 10.0f;
        RearmPlayerFlight();
        for (ObjectId id : {1, 2}) EXPECT_FLOAT_EQ(GetPlane(id)->fuel, PlaneTypeTable[F16].internalFuel) << id;
        EXPECT_EQ(GetPlane(1)->stations[3].count, 1);
        EXPECT_EQ(GetPlane(2)->stations[3].count, wingmen ? 1 : 0);
        EXPECT_TRUE(GetPlane(1)->status & PLANE_DRAG_CHUTE);
    }
}

// The jammer: the type's strength, two more with an ECM pod, and the pod on
// the flight's leader fits the flight's device.
TEST_F(LoadoutTest, JammerStrengthFromTypeAndPod) {
    Flight* flight = armedFlight({1, 2}, F16);
    const std::uint8_t base = PlaneTypeTable[F16].jammerStrength;
    InitPlaneEcm(1);
    EXPECT_EQ(GetPlane(1)->ecmStrength, base);
    for (ObjectId id : {1, 2}) GetPlane(id)->stations[10] = {73, 1};
    flight->deviceFitted = 0;
    InitPlaneEcm(1);
    InitPlaneEcm(2);
    EXPECT_EQ(GetPlane(1)->ecmStrength, base + 2);
    EXPECT_EQ(GetPlane(2)->ecmStrength, base + 2);
    EXPECT_EQ(flight->deviceFitted, 2) << "only the leader fits the flight";
}

// Weapon queries by class over stations 0-18; the gun's station is not asked;
// the countermeasure types.
TEST_F(LoadoutTest, WeaponQueriesByClass) {
    Flight* flight = armedFlight({1, 2}, F16);
    Plane* plane = GetPlane(2);
    plane->stations[2] = {6, 2};
    plane->stations[4] = {6, 0};
    plane->stations[7] = {7, 3};
    const int air = GetWeaponTypeRow(6)->weaponClass;
    EXPECT_EQ(FindWeaponOfClass(2, air), 6);
    EXPECT_EQ(CountWeaponsOfClass(2, air), GetWeaponTypeRow(7)->weaponClass == air ? 5 : 2);
    EXPECT_EQ(FindFlightWeaponOfClass(flight->id, air), 6) << "the first member carries none";
    EXPECT_EQ(FindWeaponOfClass(1, air), 0);
    EXPECT_EQ(FlightHasGroundWeapons(flight->id), 0);
    int groundType = 0;
    for (int t = 1; t < 121 && !groundType; ++t)
        if (GetWeaponTypeRow(t) && GetWeaponTypeRow(t)->weaponClass == WEAPON_CLASS_GROUND) groundType = t;
    ASSERT_NE(groundType, 0);
    GetPlane(1)->stations[19] = {static_cast<std::uint8_t>(groundType), 1};
    EXPECT_EQ(FindWeaponOfClass(1, WEAPON_CLASS_GROUND), 0) << "station 19 is not searched";
    EXPECT_EQ(HasGroundWeapons(GetPlane(1)), 1) << "but every station holds ground weapons";
    EXPECT_EQ(FlightHasGroundWeapons(flight->id), 1);
    for (std::uint8_t type : {38, 61, 65}) EXPECT_EQ(CanUseCountermeasures(type), 0) << int(type);
    for (std::uint8_t type : {0, 37, 60, 66}) EXPECT_EQ(CanUseCountermeasures(type), 1) << int(type);
}

}  // namespace
