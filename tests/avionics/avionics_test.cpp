// The avionics module on a small store world: the module table, the reset,
// the cockpit pass's readouts (altitude rounding, RPM, first-pass air-to-air,
// tanker and ILS flags, the air-target steer point), the automatic EMCON and
// the warning lamps with the fuel warnings.
#include "avionics/avionics.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "avionics/views.h"
#include "avionics/contacts.h"
#include "avionics/shootlist.h"
#include "avionics/target.h"
#include "cockpit/buttons.h"
#include "cockpit/dispcmd.h"
#include "cockpit/hudvars.h"
#include "cockpit/legacymfd.h"
#include "cockpit/mfdview.h"
#include "cockpit/zoom.h"
#include "missions/gameopts.h"
#include "sim/sides.h"
#include "sim/terrain.h"
#include "core/fatal.h"
#include "core/fixmath.h"
#include "flight/atmosphere.h"
#include "input/controls_pending.h"
#include "render/ss.h"
#include "flight/planetype.h"
#include "sim/flights.h"
#include "sim/gamestate.h"
#include "sim/wpalien.h"
#include "tests/cockpit/cockpit_fixture.h"

// ---- recording stand-ins ---------------------------------------------------------------

namespace {
std::vector<std::string> sounds;
int lockAll = 0;
double groundDown = 0.0;  // flight-model down coordinate of the ground (metres)
// Every two different allegiances are enemies in these tests.
std::uint8_t everyOtherEnemy(std::uint8_t a, std::uint8_t b) { return a != b ? RELATION_ENEMY : RELATION_ALLY; }
[[maybe_unused]] const bool relationInstalled = (SideHooks.relation = everyOtherEnemy, true);
}  // namespace

void SayBettyWarning(int warning, int priority) {
    sounds.push_back("say " + std::to_string(warning) + " " + std::to_string(priority));
}
void PlayBeep(int beep) { sounds.push_back("beep " + std::to_string(beep)); }
void StopBeep(int beep) { sounds.push_back("stop " + std::to_string(beep)); }
int IsRadarLockedBy(ObjectId, ObjectId) { return lockAll; }
double groundBelow(const Vector3&) { return groundDown; }
[[maybe_unused]] const bool groundInstalled = (GroundHeightAtHook = groundBelow, true);

namespace {

// The planes of these tests share one stand-in supershape instance.
std::int16_t noShape(const char*) { return 0; }
void noShapeCall(std::int16_t) {}
void noShapeSequence(std::int16_t, int) {}
const SuperShapeCallRedirect noShapes = {noShape, noShapeCall, noShapeCall, noShapeSequence};

constexpr ObjectId PLAYER = 1;
constexpr std::uint8_t OURS = 0;
constexpr std::uint8_t THEIRS = 1;
constexpr double METRES_PER_NM = 1.0 / 0.0005394;

class AvionicsTest : public InstrumentFixture {
protected:
    void SetUp() override {
        InstrumentFixture::SetUp();
        SsCallRedirect = &noShapes;
        AllocPlaneTable();
        AllocPlanes();
        CreatePlane(PLAYER, 0, OURS, 0, 0, 0, 0);
        PlayerPlaneId = PLAYER;
        PlayerAllegiance = OURS;
        std::string lamps = "BUFFER 16000\nMFD centre\nMAP 2 0 0 64 48\n";
        for (const char* name : {"LockWarn", "RMissWarn", "IMissWarn", "LEngWarn", "REngWarn", "emcon1", "emcon2",
                                 "emcon3", "emcon4", "emcon5"})
            lamps += std::string("BUTTON ") + name + " 0 0 4 4\nENDBUTTON\n";
        ASSERT_NE(load(lamps + "ENDMFD\n", "q71"), nullptr);
        SelectInstrumentation("q71");
        ClearContacts();
        ResetHudVariables();
        PlayerControlState = {};
        TimeWarpRequest = 0;
        AUTOEMCON = 0;
        EmconAnnounce = 0;
        AvionicsFirstFrame = 0;
        LastHudMode = 0;
        CameraEye = {0, 0, 0};
        CurrentTarget = -1;
        sounds.clear();
        lockAll = 0;
        groundDown = 0.0;
        player()->emconLevel = 1;
    }
    void TearDown() override {
        FreePlanes();
        PlayerPlaneId = -1;
        SsCallRedirect = nullptr;
        InstrumentFixture::TearDown();
    }

    static Plane* player() { return GetPlane(PLAYER); }
    // A plane of the allegiance and type, the distance east of the player in
    // nautical miles, in the contact list.
    static Plane* planeContact(ObjectId id, std::uint8_t allegiance, std::uint8_t type, double nm) {
        CreatePlane(id, type, allegiance, 0, 0, 0, 0);
        Plane* plane = GetPlane(id);
        plane->fmPosition = {0.0, nm * METRES_PER_NM, 0.0};
        AddContact(CONTACT_PLANES, id, plane, IntVector{}, allegiance, CONTACT_RADAR);
        return plane;
    }
    static std::string upper(std::string text) {
        for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return text;
    }
    static int lamp(const char* name) { return mfdFindButton(name, nullptr)->state; }
    static bool said(const std::string& text) {
        for (const std::string& s : sounds)
            if (s == text) return true;
        return false;
    }
};

TEST_F(AvionicsTest, ModuleTableHoldsTheThreeOperationsAndInitOpensQ71Once) {
    EXPECT_EQ(AvionicsModule.initAvionics, &InitAvionics);
    EXPECT_EQ(AvionicsModule.updateAvionics, &UpdateAvionics);
    EXPECT_EQ(AvionicsModule.selectShootListWeapon, &SelectShootListWeapon);
    useBase(Q71_BINARY_DIR);  // the built data tree: the HUD lines load the built fonts
    UnloadInstrumentations();
    RegisterInstrumentTables(HudVariableTable, HudDisplayTable, ScreenLayoutTable, commands_);
    // The moving map's texture slots come from the texture store, which the
    // engine starts (and which registers its own release) before any level.
    tmdStart();
    const int exits = ExitFunctionCount();
    AvionicsModule.initAvionics();
    ASSERT_NE(SelectedInstrumentation, nullptr);
    EXPECT_STREQ(SelectedInstrumentation->name, "q71");
    EXPECT_NE(mfdFindMFD("calibrate"), nullptr);
    const int afterFirst = ExitFunctionCount();
    EXPECT_LE(afterFirst, exits + 1);
    SelectedInstrumentation = nullptr;
    InitAvionics();  // the level set-up of a later flight: the cached file, selected again
    EXPECT_NE(SelectedInstrumentation, nullptr);
    EXPECT_EQ(ExitFunctionCount(), afterFirst);
}

TEST_F(AvionicsTest, AltitudeSwitchesToSeaLevelAbove5000FeetAndRounds) {
    struct Case {
        std::int32_t eyeY;      // 8-foot units, y down
        double groundDownM;     // flight-model down of the ground
        std::int32_t altitude;
        std::uint8_t mode;
    };
    const Case cases[] = {
        {-624, 0.0, 4990, 1},          // 4992 ft above ground
        {-626, 0.0, 5000, 0},          // 5008 ft: sea level, hundreds
        {-936, 0.0, 7400, 0},          // 7488 ft
        {-100, 0.0, 800, 1},
        {10, 0.0, 0, 1},               // below the sea: 0
        {-724, -100.5 * 2.4384, 4990, 1},  // 4992 ft above ground 800 ft high
        {-727, -100.5 * 2.4384, 5800, 0},  // 5016 ft above that ground: 5816 ft above the sea
    };
    for (const Case& c : cases) {
        CameraEye.y = c.eyeY * 256;
        groundDown = c.groundDownM;
        UpdateNavReadouts();
        EXPECT_EQ(ALTITUDE, c.altitude) << c.eyeY;
        EXPECT_EQ(ALTMODE, c.mode) << c.eyeY;
    }
}

TEST_F(AvionicsTest, AltitudeStringComparesWithTheSteerAltitude) {
    CameraEye.y = -125 * 256;  // 1000 ft
    struct Case {
        std::uint8_t mode;
        std::int32_t wayAlt;
        ObjectId target;
        const char* text;
    };
    const Case cases[] = {{5, 900, -1, "HIGH"}, {5, 1000, -1, "LEVEL"}, {4, 1100, -1, "LOW"},
                          {6, 900, -1, ""},     {6, 900, 7, "HIGH"},    {2, 900, -1, "KEEP"}};
    for (const Case& c : cases) {
        std::snprintf(ALTSTRING, sizeof ALTSTRING, "KEEP");
        hudmode = c.mode;
        WAYALT = c.wayAlt;
        CurrentTarget = c.target;
        UpdateNavReadouts();
        EXPECT_STREQ(ALTSTRING, c.text) << int{c.mode};
    }
}

TEST_F(AvionicsTest, RpmFromTheEnginesAnd51ShowsAs50) {
    struct Case {
        std::uint8_t leftOn, rightOn;
        double first, second;  // both engines' values
        std::int16_t rpm;
    };
    const Case cases[] = {
        {1, 0, 1.25, 0.0, 50},  // 1 + 50 = 51
        {0, 1, 1.275, 0.0, 52},
        {1, 1, 0.25, 0.2, 31},  // 20 + 1 + 10
        {0, 0, 1.25, 0.5, 0},
    };
    for (const Case& c : cases) {
        PlayerControlState.engines[0] = {c.leftOn, {c.first, c.second}, 0.0};
        PlayerControlState.engines[1] = {c.rightOn, {c.first, c.second}, 0.0};
        UpdateNavReadouts();
        EXPECT_EQ(RPM, c.rpm);
    }
}

TEST_F(AvionicsTest, FirstPassSwitchesToAirToAirOnceAndNoPlaneOnlyClearsTimeWarp) {
    PlayerState.controlMode = CONTROL_MODE_FLYING;  // the air-to-air key acts while flying
    hudmode = 5;
    UpdateCockpitAvionics();
    EXPECT_EQ(hudmode, 3);
    EXPECT_EQ(AvionicsFirstFrame, 1);
    hudmode = 5;
    UpdateCockpitAvionics();
    EXPECT_EQ(hudmode, 5);

    ResetAvionics();
    PlayerPlaneId = -1;
    TimeWarpRequest = 1;
    hudmode = 5;
    sounds.clear();
    UpdateCockpitAvionics();
    EXPECT_EQ(TimeWarpRequest, 0);
    EXPECT_EQ(hudmode, 5);
    EXPECT_EQ(AvionicsFirstFrame, 0);
    EXPECT_TRUE(sounds.empty());
}

TEST_F(AvionicsTest, CockpitPassPicksTheShootTargetOnlyOutsideTheCockpitOrZoomedIn) {
    // Inside the cockpit the HUD's displays run the shoot-target step while
    // they draw; a second run here would step the designator box twice.
    AvionicsFirstFrame = 1;
    // Air-to-air with a short-range missile on station 0 (targeting mode 0);
    // plane 4 heads the shoot list and is the current target.
    hudmode = 3;
    player()->selectedStation = 0;
    player()->stations[0].weaponType = 0;
    CreatePlane(4, 0, THEIRS, 0, 0, 0, 0);
    ResetShootLists();
    SelectShootListWeapon();
    AppendShootListNode(4, 0);
    SetCurrentTarget(4);
    CameraRecord& camera = CurrentCameraRecord();
    const std::uint8_t keptLocation = camera.Location;
    struct Case {
        const char* view;
        std::uint8_t location;
        bool zoomedIn;
        bool picked;
    };
    const Case cases[] = {{"cockpit", 0, false, false}, {"outside", 1, false, true}, {"cockpit zoomed in", 0, true, true}};
    // Inside the cockpit the step is left to the HUD; elsewhere mode 0 takes the target at once.
    for (const Case& c : cases) {
        camera.Location = c.location;
        DoCockpitZoom(0xFF, 6);
        if (c.zoomedIn) {
            GameOptions[OPTION_QUICK_MFD] = 1;  // in at once, settled on the next call
            DoCockpitZoom(1, 5);
            DoCockpitZoom(1, 5);
            GameOptions[OPTION_QUICK_MFD] = 0;
            ASSERT_EQ(DoCockpitZoom(1, 2), 4) << c.view;
        }
        // The step clears the shoot target first: an untouched mark shows it did not run.
        IntVector mark{};
        ShootTarget = &mark;
        UpdateCockpitAvionics();
        EXPECT_EQ(ShootTarget, c.picked ? &GetPlane(4)->pos : &mark) << c.view;
    }
    DoCockpitZoom(0xFF, 6);
    camera.Location = keptLocation;
    ShootTarget = nullptr;
    SetCurrentTarget(-1);
    ResetShootLists();
}

TEST_F(AvionicsTest, TankerAndIlsFlagsAndAirTargetSteerPoint) {
    AvionicsFirstFrame = 1;
    // A patrolling tanker of our side: the nearest tanker search finds it.
    std::uint8_t tankerType = 0;
    while (PlaneTypeTable[tankerType].role != ROLE_TANKER) ++tankerType;
    AllocFlightStore(4);
    Flight* flight = AllocFlight();
    flight->id = static_cast<std::int16_t>(flight->slot);
    numflights = static_cast<std::int16_t>(flight->id + 1);
    flight->active = 1;
    flight->mode = 21;
    flight->allegiance = OURS;
    flight->members[0] = 0;
    flight->memberCount = 1;
    // Slot 0: the walk of the tanker search looks at as many slots as there are planes.
    CreatePlane(0, tankerType, OURS, 0, 0, 0, 0);
    Plane* tanker = GetPlane(0);
    tanker->flight = flight->id;
    // Everything above 17,600 ft: the masking test needs no terrain.
    CameraEye.y = -2300 * 256;
    tanker->pos = {player()->pos.x + 100000, -2300 * 256, player()->pos.z};  // 952.5 m
    hudmode = 6;
    UpdateCockpitAvionics();
    EXPECT_EQ(PlayerControlState.flags, CONTROL_TANKER_IN_RANGE);
    PlayerControlState.flags = 0;
    tanker->pos.x = player()->pos.x + 105000;  // 1000.1 m
    UpdateCockpitAvionics();
    EXPECT_EQ(PlayerControlState.flags, 0);
    hudmode = 2;
    UpdateCockpitAvionics();
    EXPECT_EQ(PlayerControlState.flags, CONTROL_ILS);

    hudmode = 3;
    PlayerControlState.flags = CONTROL_AUTOPILOT;
    PlayerControlState.autopilotMode = 2;
    CreatePlane(3, 0, THEIRS, 0, 0, 0, 0);
    GetPlane(3)->fmPosition = {100.0, 200.0, -300.0};
    GetPlane(3)->pos.y = -2300 * 256;
    GetPlane(3)->fmWorldVelocity = {10.0, -1.0, 2.0};
    // The targeting makes plane 3 the air target: it heads the shoot list.
    ResetShootLists();
    SelectShootListWeapon();
    AppendShootListNode(3, 0);
    SetCurrentTarget(3);
    UpdateCockpitAvionics();
    EXPECT_EQ(player()->airTarget, 3);
    EXPECT_DOUBLE_EQ(PlayerControlState.steerPoint[0], 130.0);
    EXPECT_DOUBLE_EQ(PlayerControlState.steerPoint[1], 197.0);
    EXPECT_DOUBLE_EQ(PlayerControlState.steerPoint[2], -294.0);

    // Waypoint mode: the player flight's current waypoint, z then x, in
    // metres, at the altitude the waypoint stepping keeps.
    player()->flight = flight->id;
    flight->waypoints[2].z = 1000;
    flight->waypoints[2].x = -400;
    flight->currentWaypoint = 2;
    const double keptAltitude = AutopilotPresets.apWaypointAltitude;
    AutopilotPresets.apWaypointAltitude = -1500.0;
    PlayerControlState.autopilotMode = 0;
    PlayerControlState.flags = CONTROL_AUTOPILOT;
    UpdateCockpitAvionics();
    EXPECT_DOUBLE_EQ(PlayerControlState.steerPoint[0], 2438.4);
    EXPECT_DOUBLE_EQ(PlayerControlState.steerPoint[1], -975.36);
    EXPECT_DOUBLE_EQ(PlayerControlState.steerPoint[2], -1500.0);
    AutopilotPresets.apWaypointAltitude = keptAltitude;
    PlayerControlState.flags = 0;
    FreeFlightStore();
}

TEST_F(AvionicsTest, TargetReadoutsForAPlaneTheSensorsHold) {
    UpdateTargetReadouts();
    EXPECT_EQ(SHOWTARGET, 0);  // no target
    CreatePlane(4, 0, THEIRS, 0, 0, 0, 0);
    Plane* target = GetPlane(4);
    target->pos = {6826 * 256, -1000 * 32, 0};  // about 10 nm east, 1000 ft up
    target->fmPosition = {0.0, 1000.0, 0.0};
    target->fmWorldVelocity = {0.0, -100.0, 0.0};  // straight at the player
    target->fmSpeed = 200.0f;
    CurrentTarget = 4;
    Contact* contact = AddContact(CONTACT_PLANES, 4, target, IntVector{}, THEIRS, CONTACT_KNOWN_FLIGHT);
    UpdateTargetReadouts();
    EXPECT_EQ(SHOWTARGET, 0);  // known only from the situation picture
    contact->flags |= CONTACT_SHORT_RANGE;
    UpdateTargetReadouts();
    EXPECT_EQ(SHOWTARGET, 1);
    // 6826 x 15/16 + 125 x 3/8 eight-foot units.
    EXPECT_DOUBLE_EQ(TARGETDIST, ApproxDistance3D(6826, -125, 0) * 3.0 / 2048);
    EXPECT_EQ(TARGETCLOSE, 194);                       // 100 m/s
    EXPECT_EQ(TARGETALT, 1000);
    EXPECT_NEAR(TARGETSPD, std::sqrt(GetAirDensityRatio(0.0)) * 200 * 1.942, 1e-9);
    EXPECT_STREQ(TARGETNAME, upper(target->typeRow->name).c_str());
    groundDown = -100.5 * 0.3048;  // ground 100.5 ft up
    UpdateTargetReadouts();
    EXPECT_EQ(TARGETALT, (32000 - 3216) >> 5);
    ClearContacts();  // a target with no contact at all is shown
    UpdateTargetReadouts();
    EXPECT_EQ(SHOWTARGET, 1);
}

// The player's flight with its current waypoint `x` 8-foot units east.
Flight* playerFlight(std::int32_t x, float altitude) {
    AllocFlightStore(4);
    Flight* flight = AllocFlight();
    numflights = 1;  // as the mission load counts its flights
    flight->mode = 1;
    flight->memberCount = 1;
    flight->members[0] = PLAYER;
    flight->currentWaypoint = 1;
    flight->keyWaypoint = 2;
    flight->waypointCount = 3;
    flight->waypoints[1] = Waypoint{};
    flight->waypoints[1].x = x;
    flight->waypoints[1].altitude = altitude;
    flight->waypoints[1].hour = -1;
    flight->waypoints[2] = Waypoint{};
    flight->waypoints[2].x = 2 * x;
    GetPlane(PLAYER)->flight = static_cast<std::int16_t>(flight->slot);
    return flight;
}

TEST_F(AvionicsTest, WaypointReadoutsDistanceTimeSpeedAndAltitude) {
    Flight* flight = playerFlight(2048, -1000.0f);
    Plane* plane = player();
    plane->fmSpeed = 100.0f;
    hudmode = 5;
    UpdateNavReadouts();
    const double nm = ApproxDistance2D(2048, 0) * 3.0 / 2048;
    EXPECT_EQ(WAYNUM, 2);
    EXPECT_DOUBLE_EQ(WAYDIST, nm);
    EXPECT_EQ(WAYTIME, static_cast<std::int32_t>(nm * 1854 / 100));
    EXPECT_EQ(steerBearing, 0x4000);  // due east
    EXPECT_EQ(WAYALT, 3200);          // 3280 ft, to hundreds above 1000
    EXPECT_EQ(WAYSPEED, static_cast<std::int32_t>(GetCruiseSpeed(plane->type, plane->fmPosition.z) * 1.942));
    EXPECT_EQ(timeOnTarget, static_cast<std::int32_t>(ApproxDistance2D(4096, 0) * 3.0 / 2048 * 1854 / 100));

    flight->waypoints[1].altitude = -100.0f;  // 328 ft: tens only
    plane->fmSpeed = 1.0f;                    // not above 1.0: no time
    GameClock.hour = 10;
    GameClock.minute = 0;
    GameClock.second = 0;
    flight->waypoints[1].hour = 10;
    flight->waypoints[1].minute = 0;
    flight->waypoints[1].second = 0;  // now
    UpdateNavReadouts();
    EXPECT_EQ(WAYALT, 320);
    EXPECT_EQ(WAYTIME, -1);
    EXPECT_EQ(timeOnTarget, 0);
    EXPECT_EQ(WAYSPEED, 0);
    flight->waypoints[1].second = 30;  // half a minute on
    UpdateNavReadouts();
    EXPECT_EQ(WAYSPEED, static_cast<std::int32_t>(nm * 1854 * 1.942 / 30));
    GameClock.minute = 1;  // late
    UpdateNavReadouts();
    EXPECT_EQ(WAYSPEED, 0);

    // REF without a target steers to the waypoint and keeps the steer altitude.
    hudmode = 6;
    WAYALT = 1234;
    UpdateNavReadouts();
    EXPECT_EQ(WAYALT, 1234);
    EXPECT_EQ(steerBearing, 0x4000);
    FreeFlightStore();
}

TEST_F(AvionicsTest, ResetSetsTheModuleStateAndTheAirToAirHud) {
    hudViewSetting = 2;
    FREQUENCY = 1;
    DECLUTTER = 1;
    RPM = 40;
    CURRENTTTI = 9;
    hudmode = 5;
    AvionicsFirstFrame = 1;
    AddContact(CONTACT_PLANES, 5, nullptr, IntVector{}, THEIRS, 0);
    CurrentTarget = 4;
    ResetAvionics();
    EXPECT_EQ(hudViewSetting, 1);
    EXPECT_EQ(FREQUENCY, 3);
    EXPECT_EQ(DECLUTTER, 0);
    EXPECT_EQ(RPM, 0);
    EXPECT_EQ(CURRENTTTI, 0);
    EXPECT_EQ(hudmode, 3);
    EXPECT_STREQ(MODENAME, " AA HUD");
    EXPECT_EQ(AvionicsFirstFrame, 0);
    EXPECT_EQ(ContactCount, 0);
    EXPECT_EQ(CurrentTarget, -1);
}

// One level a frame; the frame after a change announces the level reached.
TEST_F(AvionicsTest, AutoEmconRaisesOneLevelAFrameAndAnnouncesNextFrame) {
    AUTOEMCON = 1;
    player()->emconLevel = 2;
    Plane* hostile = planeContact(2, THEIRS, 0, 30.0);
    UpdateAutoEmcon();  // 30 < 50 x 0.8
    EXPECT_EQ(player()->emconLevel, 3);
    EXPECT_EQ(EMCON, 3);
    EXPECT_EQ(rangeStep, 2);
    EXPECT_EQ(radarRange, 50);
    EXPECT_EQ(lamp("emcon3"), 1);
    EXPECT_EQ(lamp("emcon2"), 0);
    EXPECT_TRUE(sounds.empty());
    // Still closer than 40 x 0.8: the next frame raises again instead of announcing.
    UpdateAutoEmcon();
    EXPECT_EQ(player()->emconLevel, 4);
    EXPECT_EQ(radarRange, 40);
    EXPECT_TRUE(sounds.empty());
    UpdateAutoEmcon();
    EXPECT_EQ(player()->emconLevel, 4);
    EXPECT_TRUE(said("say 21 11"));

    // A hostile at 35 nm raises level 2 to 3 only; the next frame says 20, once.
    player()->emconLevel = 2;
    hostile->fmPosition.y = 35.0 * METRES_PER_NM;
    sounds.clear();
    UpdateAutoEmcon();
    EXPECT_EQ(player()->emconLevel, 3);
    UpdateAutoEmcon();
    EXPECT_EQ(player()->emconLevel, 3);
    EXPECT_TRUE(said("say 20 11"));
    sounds.clear();
    UpdateAutoEmcon();
    EXPECT_TRUE(sounds.empty());
}

TEST_F(AvionicsTest, AutoEmconDropsOneLevelWithNothingInRange) {
    AUTOEMCON = 1;
    player()->emconLevel = 3;
    planeContact(2, THEIRS, 0, 60.0);  // outside 50 nm
    UpdateAutoEmcon();
    EXPECT_EQ(player()->emconLevel, 2);
    EXPECT_EQ(rangeStep, 3);
    EXPECT_EQ(radarRange, 100);
    EXPECT_EQ(radarRangeScale, 100 * 2048 / 3);
    EXPECT_DOUBLE_EQ(radarRangeMetres, 185400.0);
    UpdateAutoEmcon();  // 60 nm lies inside 100 nm now: it stays
    EXPECT_EQ(player()->emconLevel, 2);
    EXPECT_TRUE(said("say 19 11"));
    // Without AUTOEMCON nothing moves.
    AUTOEMCON = 0;
    ClearContacts();
    UpdateAutoEmcon();
    EXPECT_EQ(player()->emconLevel, 2);
}

TEST_F(AvionicsTest, AutoEmconIgnoresAlliesAndTypes61To63) {
    struct Case {
        std::uint8_t allegiance, type;
    };
    for (const Case& c : {Case{OURS, 0}, Case{THEIRS, 61}, Case{THEIRS, 62}, Case{THEIRS, 63}}) {
        ClearContacts();
        ReleasePlane(2);
        AUTOEMCON = 1;
        player()->emconLevel = 2;
        planeContact(2, c.allegiance, c.type, 30.0);
        UpdateAutoEmcon();
        EXPECT_EQ(player()->emconLevel, 1) << int{c.type};  // nothing weighed: it drops
    }
}

TEST_F(AvionicsTest, LockLampLightsForHostileLocksOnly) {
    lockAll = 1;
    Plane* ally = planeContact(2, OURS, 0, 5.0);
    ally->radarOn = 1;
    UpdateWarningLamps();
    EXPECT_EQ(lamp("LockWarn"), 0);
    EXPECT_TRUE(said("stop 6"));
    Plane* enemy = planeContact(3, THEIRS, 0, 5.0);
    enemy->radarOn = 0;
    sounds.clear();
    UpdateWarningLamps();
    EXPECT_EQ(lamp("LockWarn"), 0);  // its radar is off
    enemy->radarOn = 1;
    sounds.clear();
    UpdateWarningLamps();
    EXPECT_EQ(lamp("LockWarn"), 1);
    EXPECT_TRUE(said("say 4 102"));
    EXPECT_TRUE(said("beep 6"));
}

TEST_F(AvionicsTest, EngineLampsFuelWarningsAndNoPlane) {
    PlayerControlState.engines[0].on = 1;
    Plane* plane = player();
    const double capacity = plane->typeRow->internalFuel;
    ASSERT_GT(capacity, 20.0);
    plane->fuel = static_cast<float>(capacity);
    UpdateWarningLamps();
    EXPECT_EQ(lamp("LEngWarn"), 1);
    EXPECT_EQ(lamp("REngWarn"), 0);
    EXPECT_FALSE(said("say 40 51"));
    EXPECT_FALSE(said("say 38 100"));

    plane->stations[0].weaponType = 69;  // wing tanks
    plane->fuel = static_cast<float>(capacity * 0.5);
    sounds.clear();
    UpdateWarningLamps();
    EXPECT_TRUE(said("say 40 51"));
    hudmode = 6;
    sounds.clear();
    UpdateWarningLamps();
    EXPECT_FALSE(said("say 40 51"));
    plane->fuel = static_cast<float>(capacity * 0.05);
    sounds.clear();
    UpdateWarningLamps();
    EXPECT_TRUE(said("say 38 100"));
    plane->fuel = 0.5f;
    sounds.clear();
    UpdateWarningLamps();
    EXPECT_FALSE(said("say 38 100"));

    PlayerPlaneId = -1;
    sounds.clear();
    UpdateWarningLamps();
    const std::vector<std::string> stops = {"stop 0", "stop 1", "stop 2"};
    EXPECT_EQ(sounds, stops);
}

}  // namespace
