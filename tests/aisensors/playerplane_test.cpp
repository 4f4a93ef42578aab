// The player plane's per-pass upkeep: its calls given once, the mode kept in
// step with what the player does, the idle disconnection from a tanker, the
// nozzle and the vapour bits.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "ai/aimode.h"
#include "ai/flightroute.h"
#include "ai/playerplane.h"
#include "ai/radio.h"
#include "ai/tanker.h"
#include "ai/wptasks.h"
#include "core/gametime.h"
#include "flight/damage.h"
#include "flight/fmodel.h"
#include "flight/genflight.h"
#include "sim/gamestate.h"
#include "sim/planestate.h"
#include "tests/flight/genworld.h"

namespace {

constexpr int F16 = 2, KC135 = 59;
std::vector<int> Calls;

std::uint8_t recordSend(int kind, const std::int32_t*, const std::int32_t*) {
    Calls.push_back(kind);
    return 1;
}

class PlayerPlane : public GenWorld {
protected:
    void SetUp() override {
        GenWorld::SetUp();
        Calls.clear();
        saved = RadioSend;
        RadioSend = recordSend;
        savedPlayer = PlayerPlaneId;
        savedState = PlayerState;
        savedMode = GameMode;
        PlayerState = PlayerStateRecord{};
        FrameSeconds = 0.02;
        FrameTicks = 1;
        GameMode = 2;
        for (EngineRecord& e : PlayerFlightModel.engines) e = EngineRecord{};
        player = flyingPlane(1, F16, 150.0, 0.0, -3000.0);
        flight = flightOf({1});
        PlayerPlaneId = 1;
        InitRefuellers();
    }
    void TearDown() override {
        InitRefuellers();
        RadioSend = saved;
        PlayerPlaneId = savedPlayer;
        PlayerState = savedState;
        GameMode = savedMode;
        FrameSeconds = 0.0;
        for (EngineRecord& e : PlayerFlightModel.engines) e = EngineRecord{};
        GeneralFlight.targetPlane = nullptr;
        GenWorld::TearDown();
    }
    RadioSendFn saved = nullptr;
    std::int16_t savedPlayer = -1;
    PlayerStateRecord savedState{};
    std::uint8_t savedMode = 0;
    Plane* player = nullptr;
    Flight* flight = nullptr;
};

TEST_F(PlayerPlane, ModeUpkeep) {
    struct Case {
        const char* name;
        std::uint8_t mode, flightMode;
        bool onGround;
        double down;  // m
        float speed;
        std::uint8_t gameMode;
        std::uint8_t expected;
    };
    const Case cases[] = {
        {"landed and slow: taxiing", AI_LANDING, AI_CRUISING, true, 0.0, 10.0f, 2, AI_TAXIING},
        {"landed but fast: still landing", AI_LANDING, AI_CRUISING, true, 0.0, 30.0f, 2, AI_LANDING},
        {"airborne off the runway: cruising", AI_TAKING_OFF, AI_CRUISING, false, -100.0, 90.0f, 2, AI_CRUISING},
        {"taking off, wheels just up", AI_TAKING_OFF, AI_CRUISING, false, -2.0, 90.0f, 2, AI_TAKING_OFF},
        {"the flight fights: dogfighting", AI_CRUISING, AI_DOGFIGHTING, false, -3000.0, 150.0f, 2, AI_DOGFIGHTING},
        {"the fight is over", AI_DOGFIGHTING, AI_CRUISING, false, -3000.0, 150.0f, 2, AI_CRUISING},
        {"low in a campaign: landing", AI_CRUISING, AI_CRUISING, false, -3.0, 80.0f, 3, AI_LANDING},
        {"low outside a campaign: cruising", AI_CRUISING, AI_CRUISING, false, -3.0, 80.0f, 2, AI_CRUISING},
        {"refuelling without contact: cruising", AI_DONE_REFUELLING, AI_CRUISING, false, -3000.0, 150.0f, 2,
         AI_CRUISING},
        {"searching is left alone", AI_SEARCHING, AI_CRUISING, false, -3000.0, 150.0f, 2, AI_SEARCHING},
    };
    // An enemy in the flight's contacts: a dogfight needs a target.
    flyingPlane(9, F16, 150.0, 0.0, -3000.0, {510000.0, 500000.0, 0.0});
    flightOf({9}, 1);
    flight->contacts[0].plane = 9;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameMode = c.gameMode;
        SetPlaneAIMode(1, c.mode);
        flight->mode = c.flightMode;
        player->onGround = c.onGround;
        player->fmPosition.z = c.down + PlaneTypeTable[F16].gearHeight;
        player->fmSpeed = c.speed;
        UpdatePlayerPlane();
        EXPECT_EQ(player->aiMode, c.expected);
        // With the autopilot engaged nothing changes.
        SetPlaneAIMode(1, c.mode);
        PlayerState.flags |= PLAYER_FLAG_AUTOPILOT;
        UpdatePlayerPlane();
        EXPECT_EQ(player->aiMode, c.mode);
        PlayerState.flags = 0;
    }
}

TEST_F(PlayerPlane, CallsAreGivenOnce) {
    SetPlaneAIMode(1, AI_LANDING);
    player->status |= PLANE_GEAR_WANTED | PLANE_SPEED_BRAKE;
    UpdatePlayerPlane();
    UpdatePlayerPlane();
    EXPECT_EQ(Calls, (std::vector<int>{130, 129}));
    Calls.clear();
    SetPlaneAIMode(1, AI_TAKING_OFF);
    PlayerState.flags |= PLAYER_FLAG_AUTOPILOT;  // hold the mode
    UpdatePlayerPlane();
    UpdatePlayerPlane();
    EXPECT_EQ(Calls, (std::vector<int>{100}));
    EXPECT_TRUE(PlayerState.radioCalls & PLAYER_CALL_AIRBORNE);
}

TEST_F(PlayerPlane, IdleThrottleLetsGoOfTheTanker) {
    flyingPlane(5, KC135, 150.0, 0.0, -3000.0);
    flightOf({5});
    MakeRefueller(5);
    player->refueller = 5;
    player->refuelStation = BOOM_HOSE;
    FindRefueller(5)->hoseUser[BOOM_HOSE] = 1;
    ConnectReceiver(1);
    PlayerFlightModel.engines[0].throttle = PlayerFlightModel.engines[1].throttle = 0.5;
    UpdatePlayerPlane();
    EXPECT_EQ(player->aiMode, AI_REFUELLING);
    EXPECT_TRUE(Calls.empty());
    PlayerFlightModel.engines[0].throttle = PlayerFlightModel.engines[1].throttle = 0.04;
    UpdatePlayerPlane();
    EXPECT_EQ(player->aiMode, AI_DONE_REFUELLING);
    EXPECT_EQ(Calls, (std::vector<int>{18}));
    EXPECT_EQ(FindRefueller(5)->hoseUser[BOOM_HOSE], -1);
}

TEST_F(PlayerPlane, NozzleAndVapour) {
    EXPECT_EQ(NozzlePosition(0.0, true, true), 71);
    EXPECT_EQ(NozzlePosition(0.55, true, true), 76);
    EXPECT_EQ(NozzlePosition(1.5, true, true), 80) << "capped";
    EXPECT_EQ(NozzlePosition(1.0, false, true), 70) << "no fuel";
    EXPECT_EQ(NozzlePosition(1.0, true, false), 70) << "engines stopped";
    PlayerFlightModel.engines[0].running = 1;
    PlayerFlightModel.engines[0].throttle = 0.5;
    UpdatePlayerPlane();
    EXPECT_EQ(player->engineSequence, 76);
    EXPECT_EQ(genworld::count("seq 7 76"), 1);
    UpdatePlayerPlane();
    EXPECT_EQ(genworld::count("seq 7 76"), 1) << "run only on a change";
    player->angleOfAttack = 0.71f;
    player->flags |= PLANE_FLAG_TRAIL7_WANTED;
    UpdatePlayerPlane();
    EXPECT_EQ(player->flightSlot & PLANE_SLOT_HIGH_ALPHA_VAPOUR, PLANE_SLOT_HIGH_ALPHA_VAPOUR);
    EXPECT_FALSE(player->flags & PLANE_FLAG_TRAIL7_WANTED);
    player->angleOfAttack = 0.69f;
    UpdatePlayerPlane();
    EXPECT_EQ(player->flightSlot & PLANE_SLOT_HIGH_ALPHA_VAPOUR, 0);
}

TEST_F(PlayerPlane, EngineSound) {
    struct Case {
        const char* name;
        std::uint8_t damage;  // engine 1
        bool dead;
        int rateLow, rateHigh;  // after one pass from silence
        int volume;
    };
    // Setting 0.5 gives 5512 and a tenth of it; the spools 0.4 give 1000 and a tenth.
    const Case cases[] = {
        {"sound engines", 0, false, 551, 551, 100},
        {"damage 40 howls", 40, false, 0, 1999, 100},
        {"damage 50 howls and drones", 50, false, 0, 1999, 150},
        {"a dead plane's damaged engine drones only", 50, true, 551, 551, 150},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlayerState.engineSoundRate = PlayerState.engineSoundVolume = 0;
        for (EngineRecord& e : PlayerFlightModel.engines) e.spool = 0.4;
        PlayerFlightModel.engines[0].running = 1;
        PlayerFlightModel.engines[0].throttle = 0.5;
        player->damage[DAMAGE_ENGINE_1] = c.damage;
        if (c.dead) player->status |= PLANE_DEAD;
        else player->status &= static_cast<std::uint16_t>(~PLANE_DEAD);
        UpdatePlayerPlane();
        EXPECT_GE(PlayerState.engineSoundRate, c.rateLow);
        EXPECT_LE(PlayerState.engineSoundRate, c.rateHigh);
        EXPECT_EQ(PlayerState.engineSoundVolume, c.volume);
    }
    player->status &= static_cast<std::uint16_t>(~PLANE_DEAD);
    player->damage[DAMAGE_ENGINE_1] = 0;

    // Stopped, the sound dies away while the nozzle still follows the setting.
    PlayerState.engineSoundRate = 551;
    PlayerState.engineSoundVolume = 100;
    PlayerFlightModel.engines[0].running = 0;
    for (EngineRecord& e : PlayerFlightModel.engines) e.spool = 0.0;
    UpdatePlayerPlane();
    EXPECT_EQ(PlayerState.engineSoundRate, 551 + (5512 - 551) / 10) << "the setting still drives the rate";
    EXPECT_EQ(PlayerState.engineSoundVolume, 90);
    EXPECT_EQ(player->engineSequence, 76);
    player->fuel = 0.0f;
    UpdatePlayerPlane();
    EXPECT_EQ(player->engineSequence, 70) << "no fuel";
    player->fuel = 1000.0f;
    PlayerFlightModel.engines[0].throttle = 0.0;
    for (int i = 0; i < 200 && PlayerState.engineSoundVolume != 0; ++i) UpdatePlayerPlane();
    EXPECT_EQ(PlayerState.engineSoundVolume, 0);
    UpdatePlayerPlane();
    EXPECT_EQ(player->engineSequence, 70) << "silent and stopped";
}

TEST_F(PlayerPlane, TheDesignatedPlaneIsMeasured) {
    Plane* other = flyingPlane(5, F16, 150.0, 0.0, -3000.0, {501000.0, 500000.0, 0.0});
    flightOf({5}, 1);
    PlayerState.target = 5;
    UpdatePlayerPlane();
    EXPECT_EQ(player->airTarget, 5);
    EXPECT_EQ(GeneralFlight.targetPlane, other);
    EXPECT_NEAR(GeneralFlight.range, 1000.0, 1e-6);
    EXPECT_NEAR(GeneralFlight.targetBearing, 0.0, 1e-9);
    // The target gone: nothing is measured.
    PlayerState.target = -1;
    player->airTarget = -1;
    UpdatePlayerPlane();
    EXPECT_EQ(GeneralFlight.targetPlane, nullptr);
}

// The pass runs both count-downs by its ticks, never below 0: the player
// state's timer in ticks, and the hold a vector-call reply puts on the AWACS's
// vectors to the player's flight in ms, which ends 15 s after the reply.
TEST_F(PlayerPlane, CountDownsRunByThePassTicks) {
    FrameTicks = 5;
    PlayerState.countdown = 7;
    PlayerState.replyTimer = 15000;
    UpdatePlayerPlane();
    EXPECT_EQ(PlayerState.countdown, 2);
    EXPECT_EQ(PlayerState.replyTimer, 14900);
    UpdatePlayerPlane();
    EXPECT_EQ(PlayerState.countdown, 0) << "held at 0";
    int passes = 2;
    while (PlayerState.replyTimer > 0 && passes < 1000) {
        UpdatePlayerPlane();
        ++passes;
    }
    EXPECT_EQ(passes, 150) << "15 s of 5-tick passes";
    EXPECT_EQ(PlayerState.replyTimer, 0);
    UpdatePlayerPlane();
    EXPECT_EQ(PlayerState.replyTimer, 0) << "held at 0";
    EXPECT_EQ(PlayerState.countdown, 0);
    FrameTicks = 1;
}

}  // namespace

// The player's progress along its waypoint's subroute, airborne only. The
// waypoint's two points lie 4000 m north and 3000 m east of it. With the
// follow byte set the point the plane flies to is passed within the radius
// of a 3 deg/s turn (150 m/s: 2865 m); without it the pattern is laid along
// the approach once the plane is within the point's distance plus 2000 m:
// the subroute angle becomes the bearing of the waypoint from the plane.
TEST_F(PlayerPlane, SubroutePointsPassedOrThePatternLaidAlongTheApproach) {
    static Subroute route{};
    route.pointCount = 2;
    route.points[0] = SubroutePoint{4000.0, 0.0, 0.0, 1, SPT_INGRESS};
    route.points[1] = SubroutePoint{0.0, 3000.0, 0.0, 1, SPT_STRIKE_NOW};
    static WaypointSubrouteSet set{};
    for (auto& w : set.wingman) w = &route;
    constexpr std::uint8_t TASK = 30;
    const WaypointSubrouteSet* savedSet = SubrouteTaskTable[TASK];
    SubrouteTaskTable[TASK] = &set;
    struct Case {
        const char* name;
        std::uint8_t follow;
        bool onGround;
        double dn, de;       // m: the plane from the waypoint
        std::uint8_t point;  // the plane's point after the pass
        bool laid;           // the subroute angle turned onto the approach
    };
    const Case cases[] = {
        {"following, inside the turn radius of point 0", 1, false, 4000.0 - 2800.0, 0.0, 1, false},
        {"following, just outside it", 1, false, 4000.0 - 2900.0, 0.0, 0, false},
        {"not following, within 6000 m of the waypoint", 0, false, 0.0, -5900.0, 0, true},
        {"not following, beyond 6000 m", 0, false, 0.0, -6100.0, 0, false},
        {"on the ground nothing moves", 1, true, 4000.0, 0.0, 0, false},
        {"on the ground the pattern stays", 0, true, 0.0, -100.0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        flight->waypointCount = 1;
        flight->currentWaypoint = 0;
        Waypoint& wp = flight->waypoints[0];
        wp = Waypoint{};
        wp.z = 205000;  // 8-foot units: about 500 km north and east
        wp.x = 205000;
        wp.altitude = -3000.0f;
        wp.speedFactor = 1.0f;
        wp.task = TASK;
        const double wn = wp.z * 2.4384, we = wp.x * 2.4384;
        player->subroutePoint = 0;
        player->subrouteFollow = c.follow;
        player->onGround = c.onGround;
        player->fmPosition = {wn + c.dn, we + c.de, -3000.0};
        UpdatePlayerPlane();
        EXPECT_EQ(player->subroutePoint, c.point);
        EXPECT_FLOAT_EQ(wp.work, c.laid ? static_cast<float>(std::atan2(-c.de, -c.dn)) : 0.0f);
        EXPECT_EQ(player->subrouteFollow, c.follow || c.laid) << "laying the pattern starts following it";
    }
    // Approaching from the west: the pattern is laid once, then stands while
    // its points are passed; the flight's subroute restart ends the following.
    Waypoint& wp = flight->waypoints[0];
    wp.work = 0.0f;
    const Vector3 at = WaypointPosition(wp);
    player->onGround = 0;
    player->subroutePoint = 0;
    player->subrouteFollow = 0;
    player->fmPosition = {at.x, at.y - 5000.0, -3000.0};
    UpdatePlayerPlane();
    ASSERT_EQ(player->subrouteFollow, 1);
    const float laid = wp.work;
    EXPECT_FLOAT_EQ(laid, static_cast<float>(std::atan2(5000.0, 0.0))) << "the waypoint lies east of the plane";
    Vector3 point = at;
    SubroutePointPosition(wp, 0, point, 0);
    player->fmPosition = {point.x, point.y + 100.0, -3000.0};  // beside point 0
    UpdatePlayerPlane();
    EXPECT_EQ(player->subroutePoint, 1) << "point 0 passed";
    EXPECT_FLOAT_EQ(wp.work, laid) << "the pattern stands";
    SetFlightSubroutePoint(flight, 0.0);
    EXPECT_EQ(player->subroutePoint, 0);
    EXPECT_EQ(player->subrouteFollow, 0);
    player->onGround = 0;
    player->subrouteFollow = 0;
    SubrouteTaskTable[TASK] = savedSet;
}
