// The AI's sensors, contact lists, position prediction and threat warnings
// over the real plane and flight stores. A program of its own: the radio and
// flight-store test programs replace the radar switch and the warnings with
// recorders.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "ai/aimode.h"
#include "ai/placeplane.h"
#include "ai/planeai.h"
#include "ai/planewarn.h"
#include "ai/radio.h"
#include "core/datapath.h"
#include "core/memory.h"
#include "render/ss.h"
#include "sim/world.h"
#include "ai/sensors.h"
#include "avionics/rwr.h"
#include "avionics/shootlist.h"
#include "core/gametime.h"
#include "flight/genflight.h"
#include "missions/gameopts.h"
#include "sim/gamestate.h"
#include "sim/planetarget.h"
#include "sim/weapons.h"
#include "tests/flight/genworld.h"

namespace {

constexpr double PI = 3.141592653589793;
constexpr int F16 = 2, Q71 = 5, F117 = 15, EF2000 = 6;

struct Sent {
    int kind;
    std::vector<std::int32_t> data;
    std::vector<std::int32_t> av;
};
std::vector<Sent> Radio;

std::uint8_t recordSend(int kind, const std::int32_t* data, const std::int32_t* av) {
    Radio.push_back({kind, std::vector<std::int32_t>(data, data + 9), std::vector<std::int32_t>(av, av + 12)});
    return 1;
}

int sentCount(int kind) {
    int n = 0;
    for (const Sent& s : Radio) n += s.kind == kind;
    return n;
}

class Sensors : public GenWorld {
protected:
    void SetUp() override {
        GenWorld::SetUp();
        loadRed1000();
        Radio.clear();
        savedSend = RadioSend;
        RadioSend = recordSend;
        savedPlayer = PlayerPlaneId;
        savedPlayerFlight = PlayerFlightId;
        PlayerPlaneId = PlayerFlightId = -1;
        savedNet = NetGameActive;
        NetGameActive = 0;
        savedRealism = GameOptions[OPTION_REALISM];
        FrameTicks = 2;
    }
    void TearDown() override {
        RadioSend = savedSend;
        PlayerPlaneId = savedPlayer;
        PlayerFlightId = savedPlayerFlight;
        NetGameActive = savedNet;
        GameOptions[OPTION_REALISM] = savedRealism;
        ReleaseWorlds();
        ssClose();
        unsetenv("KBT");
        resetBaseDir();
        GenWorld::TearDown();
    }
    // Our red1000 terrain (flat land, sea and hills) for the line-of-sight
    // test; the flight model's ground stays the flat hook.
    void loadRed1000() {
        const SuperShapeCallRedirect* shapes = SsCallRedirect;
        SsCallRedirect = nullptr;
        setenv("KBT", Q71_BINARY_DIR, 1);
        resetBaseDir();
        emmInit();
        ssClose();
        ssInitialise();
        ReleaseWorlds();
        LoadWorldFiles((std::string(Q71_BINARY_DIR) + "/lev/red1000").c_str(), nullptr);
        SsCallRedirect = shapes;
    }
    // A plane of the type at (north, east, down) heading north at the speed
    // that makes the cross-section's speed term 1 (half the type's maxSpeed),
    // full throttle, with its sensors set up.
    Plane* at(ObjectId id, int type, double north, double east, double down = -5000.0, double heading = 0.0) {
        const double speed = PlaneTypeTable[type].maxSpeed * 0.5;
        Plane* plane = flyingPlane(id, type, speed, heading, down, {north, east, 0.0});
        plane->throttle = 1.0f;
        InitPlaneSensors(id);
        return plane;
    }
    RadioSendFn savedSend = nullptr;
    std::int16_t savedPlayer = -1, savedPlayerFlight = -1;
    std::uint8_t savedNet = 0, savedRealism = 0;
};

// ---- cross-section ----

TEST_F(Sensors, CrossSectionFactors) {
    struct Case {
        const char* name;
        int type;
        void (*setup)(Plane&);
        double expected;  // over the type's own base figure
    };
    const double q71 = PlaneTypeTable[Q71].radarCrossSection;
    const double f16 = PlaneTypeTable[F16].radarCrossSection;
    const Case cases[] = {
        {"clean Q-71 on standby", Q71, [](Plane&) {}, 0.4 * q71},
        {"Q-71 with an outside store takes the F-16's figure", Q71,
         [](Plane& p) { p.stations[2].weaponType = 7; }, f16},
        {"outside stores, mode 4", Q71,
         [](Plane& p) {
             p.stations[0].weaponType = 7;
             p.emconLevel = 4;
         },
         f16 * (4 * 0.0333 + 1.0)},
        {"clean, mode 2", Q71, [](Plane& p) { p.emconLevel = 2; }, q71 * 0.7},
        {"main bay open", Q71, [](Plane& p) { p.flags |= PLANE_FLAG_MAIN_BAY; }, q71 * 0.4 * 1.5},
        {"both side bays open", Q71, [](Plane& p) { p.flags |= PLANE_FLAG_SIDE_BAY_4 | PLANE_FLAG_SIDE_BAY_5; },
         q71 * 0.4 * 1.44},
        {"bays count for the Q-71 only", F16, [](Plane& p) { p.flags |= PLANE_FLAG_MAIN_BAY; }, f16},
        {"pitched 30 degrees", F16, [](Plane& p) { p.fmPitch = float(-PI / 6); }, f16 * 1.15},
        {"rolled 90 degrees", F16, [](Plane& p) { p.fmRoll = float(PI / 2); }, f16 * 1.3},
        {"gear down", F16, [](Plane& p) { p.status |= PLANE_GEAR_WANTED; }, f16 * 1.3},
        {"jammer on", F16, [](Plane& p) { p.ecmOn = 1; }, f16 * 0.75},
        {"idle and at rest", F16,
         [](Plane& p) {
             p.throttle = 0.0f;
             p.fmSpeed = 0.0f;
         },
         f16 * 0.7 * 0.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Plane* plane = at(1, c.type, 0, 0);
        c.setup(*plane);
        EXPECT_NEAR(GetPlaneRCS(1), c.expected, 1e-5 * c.expected);
    }
    EXPECT_EQ(GetPlaneRCS(77), 0.0);
}

TEST_F(Sensors, PlayerCrossSectionByRealismAndLowFlight) {
    const double base = PlaneTypeTable[Q71].radarCrossSection * 0.4;
    Plane* player = at(1, Q71, 0, 0);
    PlayerPlaneId = 1;
    for (const auto& [level, factor] : std::vector<std::pair<int, double>>{{1, 0.65}, {2, 0.87}, {3, 0.95}}) {
        GameOptions[OPTION_REALISM] = std::uint8_t(level);
        EXPECT_NEAR(GetPlaneRCS(1), base * factor, 1e-6) << "realism " << level;
    }
    // In a network game the realism level does not hide the player.
    NetGameActive = 1;
    EXPECT_NEAR(GetPlaneRCS(1), base, 1e-6);
    NetGameActive = 0;
    GameOptions[OPTION_REALISM] = 3;
    // The player's flight 150 m above the ground: x (0.4 + 0.6 x 0.5).
    const Flight* flight = flightOf({1});
    PlayerFlightId = flight->id;
    player->fmPosition.z = -150.0;
    EXPECT_NEAR(GetPlaneRCS(1), base * 0.95 * 0.7, 1e-6);
    player->fmPosition.z = -400.0;
    EXPECT_NEAR(GetPlaneRCS(1), base * 0.95, 1e-6);
}

// ---- detection ----

TEST_F(Sensors, RadarLimitsAndStrength) {
    Plane* observer = at(1, F16, 0, 0);
    observer->radarOn = 1;
    flightOf({1}, 0);
    // F-16 against F-16, both heading north at the same height: reach =
    // 80 nm x 4.0 x 1854 = 593,280 m.
    const double reach = 80 * PlaneTypeTable[F16].radarCrossSection * 1854.0;
    Plane* target = at(2, F16, reach - 10.0, 0);
    flightOf({2}, 1);
    EXPECT_TRUE(CanRadarDetect(*observer, *target)) << "just inside reach";
    target->fmPosition.x = reach + 10.0;
    EXPECT_FALSE(CanRadarDetect(*observer, *target)) << "just beyond reach";
    // Lower than the observer: 0.85 of the reach.
    target->fmPosition = {reach * 0.85 - 50.0, 0.0, -4000.0};
    EXPECT_TRUE(CanRadarDetect(*observer, *target));
    target->fmPosition.x = reach * 0.85 + 200.0;
    EXPECT_FALSE(CanRadarDetect(*observer, *target));
    // Crossing at 90 degrees: half the reach.
    target->fmPosition = {reach * 0.5 - 50.0, 0.0, -5000.0};
    target->fmHeading = float(PI / 2);
    EXPECT_TRUE(CanRadarDetect(*observer, *target));
    target->fmPosition.x = reach * 0.5 + 50.0;
    EXPECT_FALSE(CanRadarDetect(*observer, *target));
    target->fmHeading = 0.0f;
    // The 30-degree cone in azimuth and elevation.
    for (const auto& [angle, seen] : std::vector<std::pair<double, bool>>{{29.0, true}, {31.0, false}}) {
        const double a = angle * PI / 180.0;
        target->fmPosition = {20000.0 * std::cos(a), 20000.0 * std::sin(a), -5000.0};
        EXPECT_EQ(CanRadarDetect(*observer, *target), seen) << "azimuth " << angle;
        target->fmPosition = {20000.0 * std::cos(a), 0.0, -5000.0 - 20000.0 * std::sin(a)};
        EXPECT_EQ(CanRadarDetect(*observer, *target), seen) << "elevation " << angle;
    }
    // Radar off and no infra-red set: nothing.
    observer->radarOn = 0;
    target->fmPosition = {1000.0, 0.0, -5000.0};
    EXPECT_FALSE(CanRadarDetect(*observer, *target));
}

TEST_F(Sensors, Q71ObserverSeesAllAroundWithItsAntennaGain) {
    Plane* observer = at(1, Q71, 0, 0);
    Plane* target = at(2, F16, 10000.0, 0);
    observer->radarOn = 1;
    EXPECT_FALSE(CanRadarDetect(*observer, *target)) << "standby sees nothing";
    observer->emconLevel = 2;
    EXPECT_TRUE(CanRadarDetect(*observer, *target));
    // Abeam at 90 degrees: gain 0.56 (index 8).
    const double reach = 100 * PlaneTypeTable[F16].radarCrossSection * 1854.0;
    target->fmPosition = {0.0, reach * 0.56 - 100.0, -5000.0};
    EXPECT_TRUE(CanRadarDetect(*observer, *target));
    target->fmPosition.y = reach * 0.56 + 100.0;
    EXPECT_FALSE(CanRadarDetect(*observer, *target));
    EXPECT_DOUBLE_EQ(AntennaGain(0.0), 1.0);
    EXPECT_DOUBLE_EQ(AntennaGain(-PI / 2), 0.56);
    EXPECT_DOUBLE_EQ(AntennaGain(PI), 0.0);
}

TEST_F(Sensors, MultiplayerHoldsEveryPlaneWithin5000m) {
    // The E-8's radar against a stealthy B-2 far beyond its figure.
    Plane* observer = at(1, 57, 0, 0);
    observer->radarOn = 1;
    Plane* target = at(2, 18, 4900.0, 0);
    target->throttle = 0.0f;
    target->fmSpeed = 0.0f;
    const double reach = 130 * GetPlaneRCS(2) * 1854.0;
    ASSERT_LT(reach, 4900.0);
    EXPECT_FALSE(CanRadarDetect(*observer, *target));
    NetGameActive = 1;
    EXPECT_TRUE(CanRadarDetect(*observer, *target));
    target->fmPosition.x = 5100.0;
    EXPECT_FALSE(CanRadarDetect(*observer, *target));
}

TEST_F(Sensors, InfraRedSearchWithTheRadarOff) {
    Plane* observer = at(1, EF2000, 0, 0);  // 50 km infra-red set
    Plane* target = at(2, F16, 49000.0, 0);
    EXPECT_TRUE(CanRadarDetect(*observer, *target));
    target->fmPosition.x = 51000.0;
    EXPECT_FALSE(CanRadarDetect(*observer, *target));
    // Half the range against the Q-71.
    Plane* q71 = at(3, Q71, 24000.0, 0);
    EXPECT_TRUE(CanRadarDetect(*observer, *q71));
    q71->fmPosition.x = 26000.0;
    EXPECT_FALSE(CanRadarDetect(*observer, *q71));
    // The set looks ahead only.
    target->fmPosition = {-10000.0, 0.0, -5000.0};
    EXPECT_FALSE(CanRadarDetect(*observer, *target));
}

TEST_F(Sensors, EmittersAreSensedInsideTheirBeam) {
    Plane* observer = at(1, F16, 0, 0);
    // An F-16 20 km north heading south at the observer: reach 80 x 6 / 2 x
    // 1854 x 2 = 889,920 m.
    Plane* emitter = at(2, F16, 20000.0, 0, -5000.0, PI);
    EXPECT_FALSE(CanSenseEmitter(*observer, *emitter)) << "radar off";
    emitter->radarOn = 1;
    EXPECT_TRUE(CanSenseEmitter(*observer, *emitter));
    emitter->fmHeading = 0.0f;
    MakeRotationMatrix(emitter->orientation, 0.0, 0.0, 0.0);
    EXPECT_FALSE(CanSenseEmitter(*observer, *emitter)) << "observer behind the beam";
    // A Q-71 emits all around in search modes, nothing on standby.
    Plane* q71 = at(3, Q71, 20000.0, 0, -5000.0, PI);
    q71->radarOn = 1;
    EXPECT_FALSE(CanSenseEmitter(*observer, *q71));
    q71->emconLevel = 4;
    EXPECT_TRUE(CanSenseEmitter(*observer, *q71));
    // Reach 4 x 100 / 2 x gain(pi) = 0 straight behind.
    q71->fmHeading = 0.0f;
    MakeRotationMatrix(q71->orientation, 0.0, 0.0, 0.0);
    EXPECT_FALSE(CanSenseEmitter(*observer, *q71));
}

TEST_F(Sensors, DetectPlaneCandidates) {
    Plane* observer = at(1, F16, 0, 0);
    observer->radarOn = 1;
    at(2, F16, 5000.0, 0);
    at(3, F16, 6000.0, 0);
    flightOf({1, 2}, 0);
    Plane* enemy = at(4, F16, 7000.0, 0);
    flightOf({4}, 1);
    EXPECT_EQ(DetectPlane(1, 4), DETECT_RADAR);
    EXPECT_EQ(DetectPlane(1, 2), DETECT_NOT_CANDIDATE) << "flight mate";
    EXPECT_EQ(DetectPlane(1, 99), DETECT_NOT_CANDIDATE) << "missing";
    enemy->status |= PLANE_DEAD;
    EXPECT_EQ(DetectPlane(1, 4), DETECT_NOT_CANDIDATE) << "dead";
    enemy->status = 0;
    enemy->flags |= PLANE_FLAG_EJECTED;
    EXPECT_EQ(DetectPlane(1, 4), DETECT_NOT_CANDIDATE) << "crew ejected";
    enemy->flags = 0;
    enemy->onGround = 1;
    EXPECT_EQ(DetectPlane(1, 4), DETECT_NOT_CANDIDATE) << "on the ground";
    enemy->onGround = 0;
    enemy->fmPosition.x = -7000.0;
    EXPECT_EQ(DetectPlane(1, 4), DETECT_NOT_SEEN) << "behind";
    enemy->radarOn = 1;  // heading north, at the observer
    EXPECT_EQ(DetectPlane(1, 4), DETECT_EMISSIONS);
    // The player's radar sees its own flight mates.
    PlayerPlaneId = 1;
    EXPECT_EQ(DetectPlane(1, 2), DETECT_RADAR);
}

// ---- contact lists ----

class Contacts : public Sensors {
public:
    void SetUp() override {
        Sensors::SetUp();
        Plane* observer = at(1, F16, 0, 0);
        observer->radarOn = 1;
        at(2, F16, -300.0, 200.0);
        own = flightOf({1, 2}, 0);
        at(3, F16, 20000.0, 0);
        enemy = flightOf({3}, 1);
        GetPlane(1)->radarTarget = 2;  // the next active plane after 2 is 3
    }
    Flight* own = nullptr;
    Flight* enemy = nullptr;
};

TEST_F(Contacts, ANewRadarContactIsTakenReportedAndWarned) {
    Plane* observer = GetPlane(1);
    ScanNextContact(*observer);
    const FlightContact& entry = own->contacts[0];
    EXPECT_EQ(entry.plane, 3);
    EXPECT_EQ(entry.knownBy, 0x01);
    EXPECT_EQ(entry.byRadar, 1);
    EXPECT_EQ(entry.age, 30);
    EXPECT_EQ(observer->radarState[SCAN_CURSOR], 1);
    ASSERT_EQ(Radio.size(), 2u);
    // The contact's warning cue, then the report to the flight.
    EXPECT_EQ(Radio[0].kind, 272);
    EXPECT_EQ(Radio[0].data[1], 1);
    EXPECT_EQ(Radio[0].data[3], 3);
    EXPECT_EQ(Radio[1].kind, 67);
    EXPECT_EQ(Radio[1].data[2], OBJECT_FLIGHT);
    EXPECT_EQ(Radio[1].data[3], own->id);
    EXPECT_EQ(Radio[1].data[4], 3);
    EXPECT_EQ(Radio[1].av[3], F16) << "contact type";
    EXPECT_EQ(Radio[1].av[4], 0) << "bearing north";
    EXPECT_EQ(Radio[1].av[5], RangeNauticalMiles(20000.0));
    EXPECT_EQ(Radio[1].av[6], 1) << "5000 m lies in the band of 3048-7620 m";
    EXPECT_EQ(observer->airTarget, 3);
    EXPECT_TRUE(IsPlaneInContacts(own, 3));
    EXPECT_FALSE(IsPlaneInContacts(own, -1));
    EXPECT_EQ(IsRadarLockedBy(1, 3), 1);
    EXPECT_EQ(IsRadarLockedBy(2, 3), 0) << "the wingman's bit is clear";
}

TEST_F(Contacts, ScanRules) {
    struct Case {
        const char* name;
        void (*setup)(Contacts&);
        ObjectId plane;
        std::uint8_t knownBy, byRadar;
        int cursor;
        int sent;  // radio calls
    };
    const Case cases[] = {
        {"a Q-71 observer sends no warning cue; DOGFIGHTING reports nothing",
         [](Contacts&) {
             GetPlane(1)->type = Q71;
             GetPlane(1)->typeRow = &PlaneTypeTable[Q71];
             GetPlane(1)->emconLevel = 4;
             GetPlane(1)->aiMode = AI_DOGFIGHTING;
         },
         3, 0x01, 1, 1, 0},
        {"emissions only: held, not seen", [](Contacts&) {
             GetPlane(1)->radarOn = 0;
             Plane* e = GetPlane(3);
             e->radarOn = 1;
             e->fmHeading = float(PI);
             MakeRotationMatrix(e->orientation, PI, 0.0, 0.0);
         },
         3, 0x00, 0, 1, 1},
        {"not seen: the empty entry stays empty", [](Contacts&) { GetPlane(1)->radarOn = 0; }, -1, 0, 0, 1, 0},
        {"already held elsewhere: the cursor waits", [](Contacts& t) { t.own->contacts[5].plane = 3; }, -1, 0, 0, 0, 0},
        {"an occupied entry no longer seen loses the bit",
         [](Contacts& t) {
             t.own->contacts[0] = FlightContact{3, 0x03, 30, 1};
             GetPlane(1)->radarOn = 0;
         },
         3, 0x02, 1, 1, 0},
        {"a lost candidate empties the entry and restarts the cursor",
         [](Contacts& t) {
             t.own->contacts[0] = FlightContact{3, 0x03, 30, 1};
             GetPlane(3)->onGround = 1;
         },
         -1, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        c.setup(*this);
        Plane* observer = GetPlane(1);
        ScanNextContact(*observer);
        EXPECT_EQ(own->contacts[0].plane, c.plane);
        EXPECT_EQ(own->contacts[0].knownBy, c.knownBy);
        EXPECT_EQ(own->contacts[0].byRadar, c.byRadar);
        EXPECT_EQ(observer->radarState[SCAN_CURSOR], c.cursor);
        EXPECT_EQ(int(Radio.size()), c.sent);
    }
}

TEST_F(Contacts, AFullListKeepsScanning) {
    for (int i = 0; i < FLIGHT_CONTACTS; ++i) own->contacts[i] = FlightContact{3, 0x01, 30, 1};
    Plane* observer = GetPlane(1);
    observer->radarOn = 0;
    for (int i = 0; i < FLIGHT_CONTACTS; ++i) ScanNextContact(*observer);
    for (const FlightContact& c : own->contacts) EXPECT_EQ(c.knownBy, 0) << "nobody sees it now";
    EXPECT_EQ(observer->radarState[SCAN_CURSOR], 0) << "wrapped";
    GetPlane(3)->status |= PLANE_DEAD;
    ScanNextContact(*observer);
    EXPECT_EQ(own->contacts[0].plane, -1);
}

TEST_F(Contacts, MemberRemovalShiftsTheSeenBits) {
    own->contacts[0].knownBy = 0b1011;
    RemoveMemberFromContacts(own, 1);
    EXPECT_EQ(own->contacts[0].knownBy, 0b101);
    SetSeenBit(own, 0, 3);
    ClearSeenBit(own, 0, 0);
    EXPECT_EQ(own->contacts[0].knownBy, 0b1100);
}

TEST_F(Contacts, NearestContactPrefersOneNoWeaponHomesOn) {
    at(4, F16, 10000.0, 0);
    at(5, F16, 30000.0, 0);
    flightOf({4, 5}, 1);
    own->contacts[0].plane = 3;  // 20 km
    own->contacts[1].plane = 4;  // 10 km
    own->contacts[2].plane = 5;  // 30 km
    own->contacts[3].plane = 2;  // a flight mate: not hostile
    ASSERT_TRUE(PickNearestContact(1));
    EXPECT_EQ(GetPlane(1)->airTarget, 4);
    Weapon missile{};
    GetPlane(4)->incomingMissile = &missile;
    ASSERT_TRUE(PickNearestContact(1));
    EXPECT_EQ(GetPlane(1)->airTarget, 3);
    GetPlane(3)->incomingMissile = &missile;
    GetPlane(5)->incomingMissile = &missile;
    ASSERT_TRUE(PickNearestContact(1));
    EXPECT_EQ(GetPlane(1)->airTarget, 4) << "all homed on: the nearest";
    // Beyond 400 km nothing is taken.
    for (ObjectId id : {3, 4, 5}) GetPlane(id)->fmPosition.x = 401000.0;
    GetPlane(1)->airTarget = -1;
    EXPECT_FALSE(PickNearestContact(1));
    EXPECT_EQ(GetPlane(1)->airTarget, -1);
    EXPECT_FALSE(PickNearestContact(77));
}

TEST_F(Contacts, RadarControlByAllegianceAndType) {
    Plane* plane = GetPlane(1);
    plane->radarOn = 0;
    ControlRadar(*plane);
    EXPECT_EQ(plane->radarOn, 1) << "a western F-16 keeps its radar on";
    // The Q-71: standby without contacts, mode 4 with, mode 2 fighting beyond visual range.
    plane->type = Q71;
    plane->typeRow = &PlaneTypeTable[Q71];
    ControlRadar(*plane);
    EXPECT_EQ(plane->radarOn, 0);
    EXPECT_EQ(plane->emconLevel, 1);
    own->contacts[4].plane = 3;
    ControlRadar(*plane);
    EXPECT_EQ(plane->radarOn, 1);
    EXPECT_EQ(plane->emconLevel, 4);
    plane->aiMode = AI_DOGFIGHTING;
    plane->manoeuvre = 38;
    ControlRadar(*plane);
    EXPECT_EQ(plane->emconLevel, 2);
    plane->radarState[SCAN_CURSOR] = 3;
    plane->aiMode = AI_CRUISING;
    ControlRadar(*plane);
    EXPECT_EQ(plane->emconLevel, 2) << "only when the cursor is 0";
    // The F-117 stays silent.
    plane->radarState[SCAN_CURSOR] = 0;
    plane->type = F117;
    plane->typeRow = &PlaneTypeTable[F117];
    ControlRadar(*plane);
    EXPECT_EQ(plane->radarOn, 0);
}

TEST_F(Contacts, OtherAllegiancesEmitInBursts) {
    Plane* plane = GetPlane(3);  // allegiance 1
    FrameTicks = 20;             // the timer counts 10 a pass
    plane->radarOn = 0;
    int passes = 0;
    while (!plane->radarOn && passes < 50) {
        ControlRadar(*plane);
        ++passes;
    }
    EXPECT_EQ(passes, 21) << "on once the timer passes 200";
    const int restart = plane->radarState[RADAR_TIMER];
    EXPECT_TRUE(restart == 0 || restart == 25 || restart == 50 || restart == 75) << restart;
    passes = 0;
    while (plane->radarOn && passes < 50) {
        ControlRadar(*plane);
        ++passes;
    }
    EXPECT_GE(passes, 3);
    EXPECT_LE(passes, 11);
    // With contacts the radar stays on past the timer.
    enemy->contacts[0].plane = 1;
    SwitchRadarOn(3);
    for (int i = 0; i < 30; ++i) ControlRadar(*plane);
    EXPECT_EQ(plane->radarOn, 1);
}

TEST_F(Contacts, ThePlayersMissionCopiesThePlayersRadar) {
    own->mission = 4;
    enemy->mission = 4;
    at(9, Q71, 0, 50000.0);
    Flight* player = flightOf({9}, 0);
    player->mission = 4;
    PlayerPlaneId = 9;
    PlayerFlightId = player->id;
    GetPlane(9)->emconLevel = 3;
    Plane* plane = GetPlane(3);
    ControlRadar(*plane);
    EXPECT_EQ(plane->emconLevel, 3);
    EXPECT_EQ(plane->radarOn, 1);
    GetPlane(9)->emconLevel = 1;
    ControlRadar(*plane);
    EXPECT_EQ(plane->radarOn, 0);
}

TEST_F(Contacts, UpdatePlaneSensorsRunsTheCurrentPlane) {
    GeneralFlight.plane = GetPlane(1);
    UpdatePlaneSensors();
    EXPECT_EQ(own->contacts[0].plane, 3);
    GeneralFlight.plane = nullptr;
}

// The player's scan takes the planes of the shoot list (the radar's locks)
// into the player's flight's contacts, calls nobody and keeps no other sight.
TEST_F(Contacts, ThePlayersScanSeesTheShootList) {
    PlayerPlaneId = 1;
    PlayerFlightId = own->id;
    Plane* player = GetPlane(1);
    ResetShootLists();
    SelectShootList(0);
    ShootListHeaders[0].capacity = SHOOT_LIST_CAPACITY;

    // Radar on and the enemy ahead, but not locked: not seen.
    ScanPlayerContacts();
    EXPECT_EQ(own->contacts[0].plane, -1);
    EXPECT_EQ(player->radarState[SCAN_CURSOR], 1);
    EXPECT_EQ(player->radarTarget, 3);

    ASSERT_NE(AppendShootListNode(3, OBJECT_PLANE), nullptr);
    player->radarState[SCAN_CURSOR] = 0;
    player->radarTarget = 2;
    player->radarOn = 0;  // the lock alone is the sighting
    player->aiMode = AI_CRUISING;
    ScanPlayerContacts();
    const FlightContact& entry = own->contacts[0];
    EXPECT_EQ(entry.plane, 3);
    EXPECT_EQ(entry.knownBy, 0x01);
    EXPECT_EQ(entry.byRadar, 1);
    EXPECT_EQ(entry.age, 30);
    EXPECT_TRUE(Radio.empty()) << "no warning cue, no report";
    EXPECT_EQ(player->airTarget, -1);
    EXPECT_EQ(IsRadarLockedBy(1, 3), 1);

    // The lock dropped: the entry is held, no longer seen by the player.
    ClearShootList();
    player->radarState[SCAN_CURSOR] = 0;
    ScanPlayerContacts();
    EXPECT_EQ(own->contacts[0].plane, 3);
    EXPECT_EQ(own->contacts[0].knownBy, 0);
    EXPECT_EQ(IsRadarLockedBy(1, 3), 0);

    // Landed, it is no candidate: the entry empties and the cursor restarts.
    GetPlane(3)->onGround = 1;
    player->radarState[SCAN_CURSOR] = 0;
    ScanPlayerContacts();
    EXPECT_EQ(own->contacts[0].plane, -1);
    EXPECT_EQ(player->radarState[SCAN_CURSOR], 0);

    PlayerPlaneId = -1;
    ResetShootLists();
    ScanPlayerContacts();  // no player plane: nothing
}

// ---- prediction ----

TEST_F(Sensors, PredictionAlongTheTurn) {
    Plane* plane = at(1, F16, 1000.0, 2000.0);
    Vector3 out{};
    // No turn: straight ahead.
    PredictPlanePosition(1, 10.0, out);
    EXPECT_NEAR(out.x, 1000.0 + plane->fmWorldVelocity.x * 10.0, 1e-6);
    EXPECT_NEAR(out.y, 2000.0, 1e-6);
    // Below the threshold still straight.
    plane->yawRate = float(PREDICT_MIN_TURN_RATE * 0.9);
    PredictPlanePosition(1, 10.0, out);
    EXPECT_NEAR(out.y, 2000.0, 1e-6);
    // Half a turn to the right: 2R east of the start, back at the same north.
    const double rate = 0.1, speed = plane->fmWorldVelocity.x;
    plane->yawRate = float(rate);
    PredictPlanePosition(1, PI / rate, out);
    EXPECT_NEAR(out.x, 1000.0, 1e-3);
    EXPECT_NEAR(out.y, 2000.0 + 2.0 * speed / double(float(rate)), 1e-2);
    EXPECT_NEAR(out.z, -5000.0, 1e-6);
    // Rolling about the velocity: nothing across the axis, straight on, no NaN.
    plane->yawRate = 0.0f;
    plane->rollRate = 1.0f;
    PredictPlanePosition(1, 2.0, out);
    EXPECT_NEAR(out.x, 1000.0 + speed * 2.0, 1e-6);
    EXPECT_FALSE(std::isnan(out.y));
    // At rest: the position.
    plane->fmWorldVelocity = {0.0, 0.0, 0.0};
    PredictPlanePosition(1, 5.0, out);
    EXPECT_EQ(out.x, 1000.0);
    // A missing plane leaves out alone.
    out = {1.0, 2.0, 3.0};
    PredictPlanePosition(77, 5.0, out);
    EXPECT_EQ(out.x, 1.0);
}

// ---- warnings ----

TEST_F(Sensors, RadarLockWarnings) {
    at(1, Q71, 0, 0);
    flightOf({1}, 0);
    at(2, 8, 0, 10000.0);  // east
    flightOf({2}, 1);
    PlayerPlaneId = 1;
    ResetRWR();
    WarnRadarLock(1, 2);
    ASSERT_NE(FindRWREntry(RWR_AIRCRAFT, 2), nullptr) << "the locking plane is on the warning list";
    EXPECT_EQ(RWRCount, 1);
    EXPECT_EQ(GetPlane(1)->radarContact, 2);
    ClearRadarLock(1, 2);
    EXPECT_EQ(FindRWREntry(RWR_AIRCRAFT, 2), nullptr) << "the lock's end takes it off";
    EXPECT_EQ(RWRCount, 0);
    EXPECT_TRUE(Radio.empty());

    // A cruising AI plane calls one lock in twenty, each time from a new emitter.
    PlayerPlaneId = -1;
    at(3, F16, 0, 0);
    flightOf({3}, 0);
    int calls = 0;
    for (int i = 0; i < 400; ++i) {
        GetPlane(3)->radarContact = -1;
        WarnRadarLock(3, 2);
        EXPECT_EQ(GetPlane(3)->radarContact, 2);
    }
    calls = sentCount(91);
    EXPECT_GT(calls, 5);
    EXPECT_LT(calls, 45);
    ASSERT_FALSE(Radio.empty());
    EXPECT_EQ(Radio[0].av[0], 1) << "the emitter is in the east quarter";
    // The same emitter again: no call.
    Radio.clear();
    for (int i = 0; i < 200; ++i) WarnRadarLock(3, 2);
    EXPECT_EQ(sentCount(91), 0);
    // Quarters: north, east, south, west, and the edges at 45 degrees.
    EXPECT_EQ(CompassQuarter(0.0), 0);
    EXPECT_EQ(CompassQuarter(PI / 2), 1);
    EXPECT_EQ(CompassQuarter(PI), 2);
    EXPECT_EQ(CompassQuarter(-PI / 2), 3);
    EXPECT_EQ(CompassQuarter(-PI + 0.01), 2);
    EXPECT_EQ(CompassQuarter(PI / 4 - 0.01), 0);
    EXPECT_EQ(CompassQuarter(PI / 4 + 0.01), 1);
}

TEST_F(Sensors, RadarLockCallsOnlyInWatchfulModes) {
    at(2, 8, 0, 10000.0);
    flightOf({2}, 1);
    at(3, F16, 0, 0);
    flightOf({3}, 0);
    GetPlane(3)->aiMode = AI_DOGFIGHTING;
    for (int i = 0; i < 400; ++i) {
        GetPlane(3)->radarContact = -1;
        WarnRadarLock(3, 2);
    }
    EXPECT_EQ(sentCount(91), 0);
}

}  // namespace

namespace {

TEST_F(Sensors, AHillBetweenMasksTheTarget) {
    // A hill tile of red1000 (see the terrain tests) with planes two tiles to
    // either side of it along x.
    constexpr std::int32_t T = 2048;
    constexpr double METRES = 2.4384;  // an 8-foot unit
    // The terrain reads its tile shapes through the real shape calls.
    const SuperShapeCallRedirect* shapes = SsCallRedirect;
    SsCallRedirect = nullptr;
    const std::int32_t hx = 3 * 20 * T + 10 * T + T / 2, hz = 399 * T + T / 2 - 10 * T;
    const double hill = GetGroundHeight(0, hx, hz) * METRES;
    // The nearest tiles either side along x lower than half the hill.
    auto lowTile = [&](int step) {
        for (int k = 1; k < 40; ++k)
            if (GetGroundHeight(0, hx + step * k * T, hz) * METRES < hill * 0.5) return hx + step * k * T;
        return hx;
    };
    const std::int32_t wx = lowTile(-1), ex = lowTile(1);
    const double low = std::max(GetGroundHeight(0, wx, hz), GetGroundHeight(0, ex, hz)) * METRES + 20.0;
    ASSERT_EQ(GetMapTilesHigh(), 400) << "red1000 loaded";
    ASSERT_LT(low + 50.0, hill) << "the planes fly below the hill top";
    ASSERT_LT(double(ex - wx) * METRES, 200000.0) << "well inside the radar's reach";
    Plane* observer = at(1, F16, hz * METRES, wx * METRES, -low, PI / 2);
    observer->radarOn = 1;
    flightOf({1}, 0);
    Plane* target = at(2, F16, hz * METRES, ex * METRES, -low, PI / 2);
    flightOf({2}, 1);
    EXPECT_EQ(DetectPlane(1, 2), DETECT_NOT_SEEN);
    // The player's radar is not masked here (its contacts have their own test).
    PlayerPlaneId = 1;
    EXPECT_EQ(DetectPlane(1, 2), DETECT_RADAR);
    PlayerPlaneId = -1;
    observer->fmPosition.z = target->fmPosition.z = -(hill + 300.0);
    EXPECT_EQ(DetectPlane(1, 2), DETECT_RADAR);
    SsCallRedirect = shapes;
}

// An SU27 told to engage the planes of a C130J flight takes only one its
// sensors hold: its radar reaches a transport that far ahead, but not one
// behind it or across a hill, whatever the range; without the check any
// hostile member will do.
TEST_F(Sensors, ATargetInAFlightMustBeSeenWhenChecked) {
    constexpr int SU27 = 10, C130J = 52;
    Plane* hunter = at(1, SU27, 0, 0);
    hunter->radarOn = 1;
    flightOf({1}, 0);
    Plane* transport = at(2, C130J, 473000.0, 0.0);
    const Flight* prey = flightOf({2}, 1);
    struct Case {
        const char* name;
        double north;     // m, the transport's place: ahead or behind the hunter
        int check;
        int detection;    // DetectPlane's answer there
        int picked;
    } cases[] = {
        {"ahead, checked", 473000.0, 1, DETECT_RADAR, 1},
        {"behind, checked", -473000.0, 1, DETECT_NOT_SEEN, 0},
        {"behind, close, checked", -5000.0, 1, DETECT_NOT_SEEN, 0},
        {"behind, unchecked", -473000.0, 0, DETECT_NOT_SEEN, 1},
    };
    for (const Case& c : cases) {
        transport->fmPosition.x = c.north;
        hunter->airTarget = -1;
        EXPECT_EQ(DetectPlane(1, 2), c.detection) << c.name;
        EXPECT_EQ(PickTargetInFlight(1, prey->id, c.check), c.picked) << c.name;
        EXPECT_EQ(hunter->airTarget, c.picked ? 2 : -1) << c.name;
    }
}

}  // namespace
