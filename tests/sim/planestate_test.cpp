// Plane state changes: kills and their consequences in order, crashes,
// disabling and the fall, hits, AI mode changes, the jammer, the radio calls
// and the player's plane. The world stores' fake records the shape, radio and
// side calls; the recorders below take the place of the stand-ins of the
// other subsystems these changes call.
#include "sim/planestate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "ai/aimode.h"
#include "avionics/views.h"
#include "core/gametime.h"
#include "flight/fmeject.h"
#include "flight/fmodel.h"
#include "flight/planetype.h"
#include "input/controls.h"
#include "missions/gameopts.h"
#include "net/commain.h"
#include "render/framepal.h"
#include "sim/explosion.h"
#include "sim/flights.h"
#include "sim/gamestate.h"
#include "sim/parachute.h"
#include "sim/planetarget.h"
#include "sim/sides.h"
#include "sim/weapons.h"
#include "tests/sim/world_fakes.h"
#include "tests/support/fatal_throw.h"

// ---- recorders of the other subsystems' stand-ins (log only while enabled) ----

namespace {
bool logging = false;
void note(const std::string& line) {
    if (logging) Fake.calls.push_back(line);
}
std::string n(long v) { return std::to_string(v); }
// A radio line as the world fake writes it (trailing zero words dropped).
std::string radio(int kind, std::vector<long> m, std::vector<long> av) {
    auto words = [](std::vector<long> w) {
        while (!w.empty() && w.back() == 0) w.pop_back();
        std::string text;
        for (std::size_t i = 0; i < w.size(); ++i) text += (i ? "," : "") + std::to_string(w[i]);
        return text;
    };
    return "radio " + std::to_string(kind) + " m:" + words(m) + " av:" + words(av);
}
}  // namespace

static void recordDebris(const IntVector& at, ObjectId launcher, std::uint8_t generation, ObjectId exploding, int damage,
                         int type) {
    note("debris " + n(at.y) + " " + n(launcher) + " " + n(generation) + " " + n(exploding) + " " + n(damage) + " " +
         n(type));
}
void CountAwacsPlaneLoss(std::int16_t plane) { note("awacsLoss " + n(plane)); }
void DecPlaneStock(int side, std::uint8_t type) { note("stock " + n(side) + " " + n(type)); }
void AddAwacsMarker(std::int32_t x, std::int32_t z) { note("marker " + n(x) + " " + n(z)); }
void RecordLoss(int row, int column, std::uint8_t allegiance) {
    note("loss " + n(row) + " " + n(column) + " " + n(allegiance));
}
void RecordNetLife(ObjectId plane, int final) { note("netLife " + n(plane) + " " + n(final)); }
void ScoreNetKill(std::int32_t comms, ObjectId victim) { note("netKill " + n(comms) + " " + n(victim)); }
void ScoreNetDeath(std::int32_t comms, ObjectId attacker) { note("netDeath " + n(comms) + " " + n(attacker)); }
void SetNetEventMessage(int kind) { note("banner " + n(kind)); }
void SendNetRUDUEvent(int kind, std::int32_t id, std::int32_t value) {
    note("rudu " + n(kind) + " " + n(id) + " " + n(value));
}
void SendTransferNetPlane(ObjectId plane, std::int32_t comms) { note("transfer " + n(plane) + " " + n(comms)); }
void SendRequestNetPlane(ObjectId plane, int flag) { note("requestPlane " + n(plane) + " " + n(flag)); }

namespace {

constexpr std::uint8_t F16 = 2;
constexpr std::uint8_t KC135 = 59;  // a tanker: no air combat
constexpr std::uint8_t COMANCHE = 39;  // a rotor-craft: warms up before take-off

class PlaneStateTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        std::memset(GameOptions, 0, sizeof GameOptions);
        PlayState = 0;
        TimeWarp = 0;
        AwacsCommand = 0;
        PlayerState = PlayerStateRecord{};
        PlayerPlaneRequest = NO_PLAYER_PLANE_REQUEST;
        SpawnPlaneDebrisHook = recordDebris;
        logging = true;
    }
    void TearDown() override {
        logging = false;
        SpawnPlaneDebrisHook = nullptr;
        NetGameActive = 0;
        PlayerPlaneId = -1;
        WorldTest::TearDown();
    }
    // Planes 1 and 2 in flight A (allegiance 0), plane 5 in flight B (allegiance 1).
    void twoFlights() {
        Fake.everyoneEnemies = true;
        for (ObjectId id : {1, 2}) makePlane(id, F16, 0);
        makePlane(5, F16, 1);
        a_ = makeFlight({1, 2}, 0);
        b_ = makeFlight({5}, 1);
        Fake.calls.clear();
    }
    std::vector<std::string> callsAfter(std::size_t from) const {
        return std::vector<std::string>(Fake.calls.begin() + static_cast<long>(from), Fake.calls.end());
    }
    Flight* a_ = nullptr;
    Flight* b_ = nullptr;
};

// Offline a kill by another plane runs, in order: the AWACS count, two debris
// bursts 256 units up, the wreck fire, the killer's call,
// the wreck; the dead bit comes last and a second kill adds nothing.
TEST_F(PlaneStateTest, KillOfflineRunsItsConsequencesInOrderOnce) {
    twoFlights();
    Plane* victim = GetPlane(5);
    victim->pos = {1000, -5000, 2000};
    victim->lastAttacker = 1;
    victim->lastWeapon = 6;
    KillPlane(5);
    const std::string shape = n(victim->shape);
    EXPECT_EQ(Fake.calls, (std::vector<std::string>{
                              "awacsLoss 5",
                              "debris -5256 1 0 5 90 -1",
                              "debris -5256 1 0 5 90 -1",
                              "ssRunSequence " + shape + " 147",
                              radio(81, {0, 1, 16, a_->id}, {a_->callsign, a_->callsignNumber, 0, 1}),
                              "ssRunSequence " + shape + " 18",
                          }));
    EXPECT_TRUE(victim->status & PLANE_DEAD);
    EXPECT_EQ(victim->timer, WRECK_TICKS);
    const std::size_t before = Fake.calls.size();
    KillPlane(5);
    KillPlaneIfExists(5);
    EXPECT_EQ(Fake.calls.size(), before) << "a dead plane was killed again";
}

// The map loss goes to the AWACS map and the war map only while the AWACS map
// is kept (play states 1 and 6); a campaign takes the plane from the stock.
TEST_F(PlaneStateTest, KillMarksTheMapsInTheAwacsPlayStates) {
    struct Case {
        std::uint8_t playState, gameMode;
        bool marked, stock;
    };
    for (const Case c : {Case{0, GAME_MODE_SINGLE, false, false}, Case{1, GAME_MODE_SINGLE, true, false},
                         Case{6, GAME_MODE_CAMPAIGN, true, true}, Case{3, GAME_MODE_CAMPAIGN, false, true}}) {
        TearDown();
        SetUp();
        twoFlights();
        PlayState = c.playState;
        GameMode = c.gameMode;
        Plane* victim = GetPlane(5);
        victim->lastAttacker = -1;
        victim->fmPosition = {100000.0, 200000.0, -3000.0};
        victim->pos = {20997375, -314960, 10498687};
        KillPlane(5);
        // 400 - north x 0.0002002..., east x 0.0002002...; the marker in 8-foot units.
        const bool marked = !Fake.callsStartingWith("loss 379 40 1").empty() &&
                            !Fake.callsStartingWith("marker 82020 41010").empty();
        EXPECT_EQ(marked, c.marked) << int(c.playState);
        EXPECT_EQ(!Fake.callsStartingWith("stock").empty(), c.stock) << int(c.playState);
        EXPECT_TRUE(Fake.callsStartingWith("radio").empty()) << "nobody shot it: no kill call";
    }
}

// On a network machine that does not own the plane: no debris;
// on its owner one burst; with the player as the killer the kill is scored.
TEST_F(PlaneStateTest, KillOnNetworkMachinesSplitsDebrisAndScores) {
    twoFlights();
    NetGameActive = 1;
    CommsInfo.localId = 7;
    Plane* victim = GetPlane(5);
    victim->owner = 9;
    victim->lastAttacker = 1;
    PlayerPlaneId = 1;
    GetPlane(1)->owner = 7;
    KillPlane(5);
    EXPECT_TRUE(Fake.callsStartingWith("debris").empty());
    EXPECT_EQ(Fake.callsStartingWith("netLife"), (std::vector<std::string>{"netLife 5 0"}));
    EXPECT_EQ(Fake.callsStartingWith("netKill"), (std::vector<std::string>{"netKill 7 5"}));

    Fake.calls.clear();
    Plane* own = GetPlane(2);
    own->owner = 7;
    own->lastAttacker = -1;
    KillPlane(2);
    EXPECT_EQ(Fake.callsStartingWith("debris").size(), 1u);
}

// The player's death: the player's wreck lives 400 ticks offline (200 in a
// network game), time warp stops, the view goes to the death view and the
// player's view step to 10; a co-operative game puts up banner 10.
TEST_F(PlaneStateTest, ThePlayersDeathStopsTheWarpAndShowsTheDeathView) {
    twoFlights();
    PlayerPlaneId = 1;
    PlayerFlightId = a_->id;
    TimeWarp = 1;
    KillPlane(1);
    EXPECT_EQ(GetPlane(1)->timer, PLAYER_WRECK_TICKS);
    EXPECT_EQ(TimeWarp, 0);
    EXPECT_EQ(PlayerViewStep, VIEW_STEP_DEAD);

    NetGameActive = 1;
    CoopGame = 1;
    CommsInfo.localId = 0;
    PlayerPlaneId = 2;
    Fake.calls.clear();
    KillPlane(2);
    EXPECT_EQ(GetPlane(2)->timer, PLAYER_WRECK_TICKS_NET);
    EXPECT_EQ(Fake.callsStartingWith("banner"), (std::vector<std::string>{"banner 10"}));
    EXPECT_EQ(Fake.callsStartingWith("rudu"), (std::vector<std::string>{"rudu 10 0 0"}));
}

// A crash of a plane under control is nobody's kill; of a disabled plane it
// keeps the attacker. CrashPlane puts the wreck at sea level; a remote or dead
// plane does not crash here.
TEST_F(PlaneStateTest, CrashesKeepTheAttackerOnlyForDisabledPlanes) {
    twoFlights();
    Plane* flying = GetPlane(1);
    flying->lastAttacker = 5;
    flying->fmPosition.z = -300.0;
    flying->fmBodyVelocity = {200.0, 1.0, 1.0};
    flying->speed = 400;
    CrashPlane(1);
    EXPECT_TRUE(flying->status & PLANE_DEAD);
    EXPECT_EQ(flying->lastAttacker, -1);
    EXPECT_EQ(flying->fmPosition.z, 0.0);
    EXPECT_EQ(flying->speed, 0);
    EXPECT_EQ(flying->fmBodyVelocity.x, 0.0);
    EXPECT_TRUE(Fake.callsStartingWith("radio 81").empty());

    Plane* going = GetPlane(2);
    going->status |= PLANE_DISABLED;
    going->lastAttacker = 5;
    going->fmPosition.z = -300.0;
    CrashPlaneInPlace(2);
    EXPECT_EQ(going->lastAttacker, 5);
    EXPECT_EQ(going->fmPosition.z, -300.0) << "a crash in place stays where it is";

    NetGameActive = 1;
    CommsInfo.localId = 3;
    Plane* remote = GetPlane(5);
    remote->owner = 4;
    CrashPlane(5);
    EXPECT_FALSE(remote->status & PLANE_DEAD);
}

// Disabling: with ejection seats, airborne and an odd draw the crew ejects
// (call 80, a parachute, the fall's stage 41); otherwise call 218. The parity
// follows the shared generator.
TEST_F(PlaneStateTest, DisablingEjectsTheCrewOnAnOddDraw) {
    ASSERT_TRUE(PlaneTypeTable[F16].ejectionSeats);
    int ejections = 0, silent = 0;
    for (std::uint32_t seed = 1; seed <= 8; ++seed) {
        TearDown();
        SetUp();
        twoFlights();
        SetRandomSeed(seed * 7919u);
        const std::uint32_t state = RandomState;
        const bool odd = (Random15() & 1) != 0;
        RandomState = state;
        InitParachutes();
        DisablePlane(1);
        const Plane* plane = GetPlane(1);
        EXPECT_TRUE(plane->status & PLANE_DISABLED);
        EXPECT_EQ((plane->flags & PLANE_FLAG_EJECTED) != 0, odd);
        EXPECT_EQ(Parachutes[0].flags == 0, odd) << "the crew's parachute, falling";
        EXPECT_EQ(plane->manoeuvre, odd ? 41 : 0);
        EXPECT_EQ(Fake.callsStartingWith(odd ? "radio 80" : "radio 218").size(), 1u);
        (odd ? ejections : silent)++;
        Fake.calls.clear();
        DisablePlane(1);
        EXPECT_TRUE(Fake.calls.empty()) << "disabled twice";
    }
    TearDown();
    SetUp();
    EXPECT_GT(ejections, 0);
    EXPECT_GT(silent, 0);
    // On the ground nobody ejects.
    twoFlights();
    GetPlane(1)->onGround = 1;
    DisablePlane(1);
    EXPECT_FALSE(GetPlane(1)->flags & PLANE_FLAG_EJECTED);
}

// The fall's bank stays within 20 degrees (0.34906584 rad) and is never
// negative, at rest (no dynamic pressure) and at speed.
TEST_F(PlaneStateTest, DisabledFallBankIsCappedAtTwentyDegrees) {
    twoFlights();
    Plane* plane = GetPlane(1);
    for (float speed : {0.0f, 50.0f, 250.0f}) {
        for (int i = 0; i < 40; ++i) {
            plane->fmSpeed = speed;
            plane->fmPosition.z = -3000.0;
            StartDisabledFall(plane);
            EXPECT_GE(plane->aiAngle, 0.0f);
            EXPECT_LE(plane->aiAngle, 0.34906584f);
            float turn;
            std::memcpy(&turn, &plane->airCombatState, sizeof turn);
            EXPECT_LE(std::fabs(turn), 6.2832f);
        }
    }
}

// SetPlaneAIMode: each mode's entry rule, first stages and the bits it leaves.
TEST_F(PlaneStateTest, AiModeEntryRulesTable) {
    struct Case {
        const char* what;
        std::uint8_t type, mode;
        void (*prepare)(Plane&);
        int result;
        std::uint8_t aiMode, stage;
        std::int16_t timer;
    };
    auto none = [](Plane&) {};
    const Case cases[] = {
        {"landing", F16, 1, none, 1, 1, 1, 0},
        {"take-off, fixed wing", F16, 8, none, 1, 8, 10, 0},
        {"take-off, rotor warms up", COMANCHE, 8, none, 1, 8, 9, 500},
        {"dogfight without air combat", KC135, 10, none, 0, AI_CRUISING, 0, 0},
        {"strike without a target", F16, 13, none, 0, AI_CRUISING, 0, 0},
        {"strike with a target", F16, 13, [](Plane& p) { p.groundTarget = 4000; }, 1, 13, 0, 0},
        {"vehicles without a strike weapon", F16, 14,
         [](Plane& p) { p.flags |= PLANE_FLAG_NO_STRIKE_WEAPON; }, 0, AI_CRUISING, 0, 0},
        {"vehicles with nothing to drop", F16, 14, none, 0, AI_CRUISING, 0, 0},
        {"refuelling", F16, 16, none, 1, 16, 0, 0},
        {"patrolling", F16, 21, none, 1, 21, 0, 0},
        {"past the table", F16, 32, none, 0, AI_CRUISING, 0, 0},
        {"a peer's garbage", F16, 255, none, 0, AI_CRUISING, 0, 0},
    };
    for (const Case& c : cases) {
        TearDown();
        SetUp();
        Plane* plane = makePlane(1, c.type);
        makeFlight({1});
        plane->aiMode = AI_CRUISING;
        plane->manoeuvre = 7;
        plane->status |= PLANE_BRAKE_WANTED | PLANE_DRAG_CHUTE;
        c.prepare(*plane);
        EXPECT_EQ(SetPlaneAIMode(1, c.mode), c.result) << c.what;
        EXPECT_EQ(plane->aiMode, c.aiMode) << c.what;
        if (c.result) {
            EXPECT_EQ(plane->manoeuvre, c.stage) << c.what;
            EXPECT_EQ(plane->timer, c.timer) << c.what;
            EXPECT_EQ((plane->status & PLANE_PROBE_WANTED) != 0, c.mode == 16) << c.what;
        }
        if (c.mode <= 31) {
            EXPECT_FALSE(plane->status & (PLANE_BRAKE_WANTED | PLANE_DRAG_CHUTE)) << c.what;
        }
    }
    EXPECT_EQ(SetPlaneAIMode(3, 9), 0) << "a missing plane";
}

// Parking (mode 4) stops the engine and runs sequences 70 and 24; any other
// mode wants the engine; the AWACS types show their radar only on patrol and cruise.
TEST_F(PlaneStateTest, ParkingAndAwacsModesRunTheirSequences) {
    Plane* plane = makePlane(1, F16);
    makeFlight({1});
    Fake.calls.clear();
    SetPlaneAIMode(1, AI_WAITING_IN_HANGAR);
    const std::string shape = n(plane->shape);
    EXPECT_EQ(Fake.calls, (std::vector<std::string>{"ssRunSequence " + shape + " 70", "ssRunSequence " + shape + " 24"}));
    EXPECT_FALSE(plane->flags & PLANE_FLAG_ENGINE_WANTED);
    SetPlaneAIMode(1, AI_CRUISING);
    EXPECT_TRUE(plane->flags & PLANE_FLAG_ENGINE_WANTED);

    Plane* awacs = makePlane(2, 56);
    makeFlight({2});
    for (const auto& [mode, sequence] : {std::pair{AI_PATROLLING, 66}, std::pair{AI_CRUISING, 66}, std::pair{AI_LANDING, 67}}) {
        Fake.calls.clear();
        SetPlaneAIMode(2, static_cast<std::uint8_t>(mode));
        EXPECT_EQ(Fake.calls.back(), "ssRunSequence " + n(awacs->shape) + " " + n(sequence)) << int(mode);
    }
}

// The threat call: bearing rounded to 5 degrees, range in nautical miles,
// the height band; not for the player, a disabled plane or in a dogfight.
TEST_F(PlaneStateTest, ThreatWarningCallsBearingRangeAndBand) {
    twoFlights();
    Plane* plane = GetPlane(1);
    plane->aiMode = AI_CRUISING;
    plane->threatPlane = 5;
    plane->fmPosition = {0.0, 0.0, -1000.0};
    Plane* threat = GetPlane(5);
    struct Case {
        Vector3 at;
        int bearing, range, band;
    };
    for (const Case c : {Case{{18520.0, 0.0, -8000.0}, 0, 9, 0}, Case{{0.0, 18520.0, -5000.0}, 90, 9, 1},
                         Case{{-37040.0, 0.0, -100.0}, 180, 19, 2}, Case{{0.0, -1852.0, -3048.0}, 270, 0, 2}}) {
        threat->fmPosition = c.at;
        Fake.calls.clear();
        CallThreatWarning(1);
        ASSERT_EQ(Fake.calls.size(), 1u);
        EXPECT_EQ(Fake.calls[0], radio(67, {0, 1, 16, a_->id, 5},
                                       {a_->callsign, a_->callsignNumber, 0, F16, c.bearing, c.range, c.band}));
    }
    for (auto [mode, calls] : {std::pair{AI_DOGFIGHTING, 0}, std::pair{AI_TAKING_OFF, 0}, std::pair{AI_LANDING, 1}}) {
        plane->aiMode = static_cast<std::uint8_t>(mode);
        Fake.calls.clear();
        CallThreatWarning(1);
        EXPECT_EQ(static_cast<int>(Fake.calls.size()), calls) << int(mode);
    }
    plane->aiMode = AI_CRUISING;
    PlayerPlaneId = 1;
    Fake.calls.clear();
    CallThreatWarning(1);
    EXPECT_TRUE(Fake.calls.empty());
}

// The kill call: an enemy kill says the flight's next kill number, a friendly
// kill says 166, shrapnel says nothing; a remote killer calls nothing here.
TEST_F(PlaneStateTest, KillCallsByFriendOrFoe) {
    twoFlights();
    a_->kills = 2;
    CallKill(1, 5, 6);
    EXPECT_EQ(Fake.calls,
              (std::vector<std::string>{radio(81, {0, 1, 16, a_->id}, {a_->callsign, a_->callsignNumber, 0, 3})}));
    Fake.calls.clear();
    CallKill(1, 2, 6);
    EXPECT_EQ(Fake.calls, (std::vector<std::string>{radio(166, {0, 1, 16, a_->id}, {})}));
    Fake.calls.clear();
    CallKill(1, 2, 81);
    EXPECT_TRUE(Fake.calls.empty());
    NetGameActive = 1;
    CommsInfo.localId = 1;
    CallKill(1, 5, 6);
    EXPECT_TRUE(Fake.calls.empty());
}

// The jammer reaches enemies within strength x 40 km; the cursor wraps past
// the highest plane id. The radar-lock flag fades on one call in five.
TEST_F(PlaneStateTest, JammerScanAndLockDecay) {
    twoFlights();
    Plane* jammer = GetPlane(1);
    jammer->ecmStrength = 1;
    SwitchEcmOn(1);
    EXPECT_EQ(jammer->ecmOn, 1);
    GetPlane(5)->fmPosition = {0.0, 39000.0, 0.0};
    for (int i = 0; i < 6; ++i) ScanEcmTarget(1);  // cursor 1..5, then 0
    EXPECT_EQ(jammer->ecmCursor, 0);
    EXPECT_EQ(Fake.callsStartingWith("radio 271"), (std::vector<std::string>{"radio 271 m:0,1,0,5,1 av:"}));
    GetPlane(5)->fmPosition = {0.0, 40001.0, 0.0};
    Fake.calls.clear();
    for (int i = 0; i < 6; ++i) ScanEcmTarget(1);
    EXPECT_TRUE(Fake.calls.empty());
    SwitchEcmOff(1);
    EXPECT_EQ(jammer->ecmOn, 0);

    int cleared = 0;
    for (int i = 0; i < 5000; ++i) {
        jammer->painted = 1;
        DecayRadarLockFlag(1);
        cleared += jammer->painted == 0;
    }
    EXPECT_NEAR(cleared, 1000, 100);
}

// A hit on a plane of an abstract flight damages its systems only; on an
// active flight it records the attacker, and only the owner applies damage.
TEST_F(PlaneStateTest, HitsRecordTheAttackerAndDamageOnTheOwner) {
    twoFlights();
    const auto total = [] {
        int sum = 0;
        for (std::uint8_t value : GetPlane(5)->damage) sum += value;
        return sum;
    };
    // Hits of 10 leave every system far below the limits that end a plane.
    HitPlane(1, 5, 10, 6);
    EXPECT_EQ(GetPlane(5)->lastAttacker, 1);
    EXPECT_EQ(GetPlane(5)->lastWeapon, 6);
    const int afterFirst = total();
    EXPECT_GT(afterFirst, 0);
    b_->active = 0;
    HitPlane(2, 5, 10, 7);
    EXPECT_EQ(GetPlane(5)->lastAttacker, 1) << "an abstract flight's plane keeps no attacker";
    EXPECT_GT(total(), afterFirst) << "but its systems take the hit";
    const int afterSecond = total();
    GetPlane(5)->status |= PLANE_DEAD;
    b_->active = 1;
    HitPlane(2, 5, 10, 7);
    EXPECT_EQ(GetPlane(5)->lastAttacker, 1) << "a dead plane takes no hit";
    EXPECT_EQ(total(), afterSecond);
}

// A weapon's hit on the aircraft the camera looks at flashes the picture:
// a missile fully, a cannon shell at 40; a hit elsewhere does not.
TEST_F(PlaneStateTest, AHitOnTheViewedAircraftFlashesThePicture) {
    twoFlights();
    Plane* viewed = GetPlane(5);
    CameraRecord& camera = CameraRecords[CurrentCamera & 1];
    ObjectHeader* const savedSubject = camera.Subject;
    camera.Subject = viewed;
    ResetHitFlash();
    Weapon missile{};
    missile.type = 4;
    missile.launcher = 1;
    HitPlaneWithWeapon(GetPlane(2), &missile);
    EXPECT_EQ(FlashLevel, 0) << "another aircraft's hit";
    HitPlaneWithWeapon(viewed, &missile);
    EXPECT_EQ(FlashLevel, 100);
    Weapon shell = missile;
    shell.type = WEAPON_TYPE_CANNON;
    HitPlaneWithWeapon(viewed, &shell);
    EXPECT_EQ(FlashLevel, 40);
    ResetHitFlash();
    camera.Subject = savedSubject;
}

// The player's plane: the new plane becomes the player's (view step 7, its
// first weapon station selected, the pod marked), the old one gets its
// livery back; -1 clears the player. A network client whose live plane is
// taken stops with the host's message; one whose plane was released (a
// wreck removed) clears it as in single play.
TEST_F(PlaneStateTest, PlayerPlaneChangesAndTheClientsNullPlane) {
    twoFlights();
    SetPlayerPlane(1);
    EXPECT_EQ(PlayerPlaneId, 1);
    EXPECT_EQ(PlayerFlightId, a_->id);
    EXPECT_EQ(PlayerViewStep, VIEW_STEP_FLYING);
    EXPECT_EQ(PlayerState.target, -1);
    Fake.calls.clear();
    SetPlayerPlane(2);
    EXPECT_EQ(PlayerPlaneId, 2);
    EXPECT_EQ(Fake.callsStartingWith("ssRunSequence " + n(GetPlane(1)->shape) + " "),
              (std::vector<std::string>{"ssRunSequence " + n(GetPlane(1)->shape) + " " +
                                        n(GetQ71CamouflageSequence(0) + 1)}));
    GetPlane(5)->status |= PLANE_DEAD;
    SetPlayerPlane(5);
    EXPECT_EQ(PlayerPlaneId, 2) << "a dead plane is not taken";
    SetPlayerPlane(-1);
    EXPECT_EQ(PlayerPlaneId, -1);
    EXPECT_EQ(PlayerFlightId, -1);

    NetGameActive = 1;
    CommsInfo.comms_server_flag = 0;
    CommsInfo.serverId = 4;
    CommsInfo.localId = 6;
    PlayerPlaneId = 1;
    EXPECT_FATAL(SetPlayerPlane(-1), "Server's given me a NULL_PLANE_ID!");
    EXPECT_EQ(Fake.callsStartingWith("transfer"), (std::vector<std::string>{"transfer 1 4"}));
    EXPECT_EQ(GetPlane(1)->owner, 4);
    ReleasePlane(1);
    SetPlayerPlane(-1);
    EXPECT_EQ(PlayerPlaneId, -1) << "a released plane is let go without the fatal";
}

// A requested plane of another machine is asked for, not taken.
TEST_F(PlaneStateTest, NetworkRequestForARemotePlaneWaitsForTheTransfer) {
    twoFlights();
    NetGameActive = 1;
    CommsInfo.localId = 6;
    GetPlane(5)->owner = 3;
    RequestPlayerPlane(5);
    SetPlayerPlane(5);
    EXPECT_EQ(PlayerPlaneId, -1);
    EXPECT_EQ(Fake.callsStartingWith("requestPlane"), (std::vector<std::string>{"requestPlane 5 1"}));
}

// Ejecting: the record of where and when, sequence 11, an airborne plane is
// disabled (a parked one parked), the player has no plane and view step 9.
TEST_F(PlaneStateTest, EjectionLeavesTheRecordAndTheDisabledPlane) {
    twoFlights();
    SetPlayerPlane(1);
    Plane* plane = GetPlane(1);
    plane->pos = {3 << 19, -1000, 7 << 19};
    GameClock = GameTime{0, 14, 5, 33, 0};
    Fake.calls.clear();
    EjectPlayer();
    EXPECT_EQ(PlayerEjection.ejected, 1);
    EXPECT_EQ(PlayerEjection.tileColumn, 3);
    EXPECT_EQ(PlayerEjection.tileRow, 7);
    EXPECT_EQ(PlayerEjection.hour, 14);
    EXPECT_EQ(PlayerEjection.minute, 5);
    EXPECT_EQ(PlayerEjection.second, 33);
    EXPECT_EQ(Fake.calls.front(), "ssRunSequence " + n(plane->shape) + " 11");
    EXPECT_TRUE(plane->status & PLANE_DISABLED);
    EXPECT_TRUE(plane->flags & PLANE_FLAG_EJECTED);
    EXPECT_EQ(PlayerPlaneId, -1);
    EXPECT_EQ(PlayerViewStep, VIEW_STEP_EJECTED);

    SetPlayerPlane(2);
    GetPlane(2)->onGround = 1;
    EjectPlayer();
    EXPECT_EQ(GetPlane(2)->aiMode, AI_WAITING_IN_HANGAR);
    EXPECT_FALSE(GetPlane(2)->status & PLANE_DISABLED);

    NetGameActive = 1;
    SetPlayerPlane(5);
    EjectPlayer();
    EXPECT_NE(PlayerPlaneId, -1) << "nobody ejects in a network game";
}

// Ejecting hands the player's flight model to the seat, which the controls
// pass then flies every frame through its phases to the ground.
TEST_F(PlaneStateTest, EjectionFliesTheSeatToTheGround) {
    twoFlights();
    SetPlayerPlane(1);
    FlightModelState& model = PlayerFlightModel;
    model = FlightModelState{};
    model.position = {1000.0, 2000.0, -3000.0};
    model.bodyVelocity = {150.0, 0.0, 0.0};
    model.pilotOffset = {6.0, 0.0, -1.1};
    SelectFlightModel(3, model);
    EjectPlayer();
    EXPECT_EQ(model.modelNumber, 5);
    EXPECT_EQ(model.position.z, -3001.1);
    const double savedFrame = FrameSeconds;
    FrameSeconds = 0.02;
    Paused = 0;
    bool sawCanopy = false;
    int frames = 0;
    while (model.ejectionPhase < EJECTION_LANDED && frames < 60000) {
        UpdatePlayerControls();
        ++frames;
        if (model.ejectionPhase == EJECTION_CANOPY) sawCanopy = true;
    }
    FrameSeconds = savedFrame;
    EXPECT_TRUE(sawCanopy);
    EXPECT_EQ(model.ejectionPhase, EJECTION_LANDED);
    EXPECT_EQ(model.position.z, model.groundLevel - 0.5);
    model = FlightModelState{};
}

// Removal without a kill: the flight shrinks and closes its ranks; the last
// member's removal empties the flight; the slot is released.
TEST_F(PlaneStateTest, RemovalShrinksTheFlight) {
    twoFlights();
    RemovePlane(1);
    EXPECT_EQ(GetPlane(1), nullptr);
    EXPECT_EQ(a_->memberCount, 1);
    EXPECT_EQ(a_->members[0], 2);
    EXPECT_EQ(GetWingPosition(*GetPlane(2)), 0);
    RemovePlane(2);
    EXPECT_EQ(a_->memberCount, 0);
    EXPECT_EQ(a_->members[0], -1);
    RemovePlane(-1);
}

}  // namespace
