// The targeting pod: its states and requests, the look ray and the moves of
// a tracked point, a slaved target, the GBU24 cue's value, the overlay's
// flashing symbols, and the released weapons with their time to impact.
#include "avionics/pod.h"

#include <string>
#include <vector>

#include "cockpit/dispcmd.h"
#include "sim/flights.h"
#include "sim/groups.h"
#include "sim/predict.h"
#include "sim/terrain.h"
#include "sim/weapons.h"
#include "tests/avionics/hill_world.h"
#include "tests/hud/hud_fixture.h"

namespace {

using hudtest::HudFixture;

// World units of an 8-foot unit.
constexpr std::int32_t U = 256;

class PodTest : public HudFixture {
protected:
    void SetUp() override {
        HudFixture::SetUp();
        // The picture draws the terrain: the hill world (sea, hill, sea along x).
        savedShapes = hillworld::LoadHillWorld(false);  // the fixture's fonts live in the memory manager
        InitWeaponLists();
        TargetingPod = TargetingPodStart;
        PodState = DesignatedPointRecord{};
        PodRequests = PodRequestRecord{};
        LANTIRNMODE = 1;
        TargetingMode = 0;
        FrameTicks = 1;
        ResetReleasedWeapons();
        // The player 2000 units (16,000 ft) up, heading north, level.
        player()->pos = {4096 * U, -2000 * U, 1024 * U};
        look();
    }
    void TearDown() override {
        TargetingPod = TargetingPodStart;
        PodState = DesignatedPointRecord{};
        PodRequests = PodRequestRecord{};
        LANTIRNMODE = 1;
        TargetingMode = 0;
        SHOWCUE = 0;
        CURRENTTTI = 0;
        ResetReleasedWeapons();
        InitWeaponLists();
        hillworld::ReleaseHillWorld(savedShapes);
        HudFixture::TearDown();
    }
    const SuperShapeCallRedirect* savedShapes = nullptr;
    // One frame of the pod: the avionics update, then the page's step.
    void frame() {
        UpdateTargetingPod(player(), &PodState);
        StepPodPage(nullptr);
    }
    // The pod initialised as when the player takes a plane, its designated point at p.
    void initialise(const IntVector& p) {
        PodState.pos = p;
        SetPodPlayerFlag();
        frame();
    }
};

TEST_F(PodTest, StatesByRequest) {
    // Not initialised: nothing moves and nothing is drawn.
    frame();
    EXPECT_EQ(TargetingPod.trackState, POD_UNINITIALISED);
    EXPECT_EQ(count("line"), 0);

    // Initialisation (control bits 12 and 15 kept, 3, 5 and 8 set, others cleared).
    PodState.control = 0x9000 | 0x0400 | 0x0003;
    LANTIRNMODE = 0;
    const IntVector start = {100 * U, 0, 200 * U};
    PodState.pos = start;
    SetPodPlayerFlag();
    UpdateTargetingPod(player(), &PodState);
    EXPECT_EQ(TargetingPod.trackState, POD_HOLDING);
    EXPECT_EQ(PodState.id, POD_POINT_ID);
    EXPECT_EQ(PodState.shape, -1);
    EXPECT_EQ(PodState.objectClass, 4);
    EXPECT_EQ(PodState.word, 1);
    // The track request (bit 5) was taken into the pod's word and cleared here.
    EXPECT_EQ(PodState.control, 0x9000 | 0x0008 | POD_LASER);
    EXPECT_EQ(TargetingPod.control, (1 << 4) | 0x80) << "track request 1, laser";
    EXPECT_EQ(TargetingPod.start.x, start.x);
    EXPECT_EQ(TargetingPod.aim.z, start.z);
    EXPECT_EQ(TargetingPod.pitchOffset, POD_DEFAULT_PITCH);
    EXPECT_EQ(TargetingPod.boxSize, POD_BOX_MIN);
    EXPECT_EQ(LANTIRNMODE, 1) << "initialised slaved";
    StepPodPage(nullptr);
    EXPECT_EQ(TargetingPod.trackState, POD_HOLDING);

    struct Step { const char* name; std::int32_t slewX; std::uint8_t track; std::int16_t state; std::uint8_t tracking; } steps[] = {
        {"a slew leaves holding", 2, 0, POD_SLEWED, 0},
        {"track on", 0, 3, POD_TRACKING, 1},
        {"a slew while tracking keeps the track", 0, 0, POD_TRACKING, 1},
        {"track off", 0, 1, POD_HOLDING, 0},
        {"track on from holding", 0, 3, POD_TRACKING, 1},
    };
    for (const Step& s : steps) {
        PodState.slewX = s.slewX;
        PodRequests.track = s.track;
        frame();
        EXPECT_EQ(TargetingPod.trackState, s.state) << s.name;
        EXPECT_EQ(TargetingPod.tracking, s.tracking) << s.name;
        EXPECT_EQ(PodState.slewX, 0) << "the accumulators are emptied";
    }
    // A reset returns to holding with the default look, keeping the slaved flag and the aim point.
    LANTIRNMODE = 0;
    TargetingPod.pitchOffset = 5000;
    TargetingPod.boxSize = 90;
    const IntVector aim = TargetingPod.aim;
    PodRequests.reset = 1;
    UpdateTargetingPod(player(), &PodState);
    EXPECT_EQ(TargetingPod.trackState, POD_HOLDING);
    EXPECT_EQ(TargetingPod.tracking, 0);
    EXPECT_EQ(TargetingPod.pitchOffset, POD_DEFAULT_PITCH);
    EXPECT_EQ(TargetingPod.boxSize, POD_BOX_MIN);
    EXPECT_EQ(LANTIRNMODE, 0);
    EXPECT_EQ(TargetingPod.aim.x, aim.x);
    EXPECT_EQ(TargetingPod.aim.z, aim.z);
    EXPECT_EQ(PodState.control & POD_RESET, 0);
}

TEST_F(PodTest, FreeWithoutTrackHasNoValidPoint) {
    initialise({100 * U, 0, 200 * U});
    LANTIRNMODE = 0;
    frame();
    EXPECT_EQ(PodState.pos.y, INT32_MIN);
    EXPECT_EQ(PodState.control & POD_DESIGNATED, 0) << "mode 5 finds no designated point";
    // Slaved, the point stays where the target put it.
    LANTIRNMODE = 1;
    SetDesignatedPointOnTarget(1, 2, 3);
    frame();
    EXPECT_EQ(PodState.pos.y, 2);
    // Tracking designates the aim point.
    PodRequests.track = 3;
    frame();
    UpdateTargetingPod(player(), &PodState);
    EXPECT_NE(PodState.control & POD_DESIGNATED, 0);
    EXPECT_EQ(PodState.pos.x, TargetingPod.aim.x);
}

TEST_F(PodTest, LookRay) {
    TargetingPod.position = {4096 * U, -2000 * U, 1024 * U};
    TargetingPod.basePitch = TargetingPod.baseHeading = 0;
    const IntVector untouched = {7, 7, 7};
    // Level: no ground point, the aim point is kept.
    TargetingPod.aim = untouched;
    TargetingPod.pitchOffset = 0;
    AimPodAtLookDirection();
    EXPECT_EQ(TargetingPod.aim.x, 7);
    // Straight down: the sea-level point under the pod (x 4096 is the sea tile 2).
    TargetingPod.pitchOffset = 0x4000;
    AimPodAtLookDirection();
    EXPECT_EQ(TargetingPod.aim.x, 4096 * U);
    EXPECT_EQ(TargetingPod.aim.y, 0);
    EXPECT_EQ(TargetingPod.aim.z, 1024 * U);
    // 45 degrees down, heading east: 2000 units east of the pod (within the table's precision).
    TargetingPod.pitchOffset = 0x2000;
    TargetingPod.headingOffset = 0x4000;
    AimPodAtLookDirection();
    EXPECT_NEAR(TargetingPod.aim.x, (4096 + 2000) * U, 2 * U);
    EXPECT_NEAR(TargetingPod.aim.z, 1024 * U, U);
    // A glancing look from very high: the sea-level point lies beyond 32 bits; unchanged.
    TargetingPod.aim = untouched;
    TargetingPod.position.y = -(1 << 30);
    TargetingPod.pitchOffset = 8;
    AimPodAtLookDirection();
    EXPECT_EQ(TargetingPod.aim.x, 7);
    EXPECT_EQ(TargetingPod.aim.z, 7);
}

TEST_F(PodTest, TerrainStopsTheLookAndBreaksTheTrack) {
    // West of the hill (tile 1), low: looking east, slightly down.
    TargetingPod.position = {1500 * U, -300 * U, 1024 * U};
    TargetingPod.basePitch = TargetingPod.baseHeading = 0;
    TargetingPod.headingOffset = 0x4000;
    TargetingPod.pitchOffset = 0x0100;
    AimPodAtLookDirection();
    EXPECT_LT(TargetingPod.aim.x, 4096 * U) << "stopped on the hill, not beyond it";
    EXPECT_GT(TargetingPod.aim.x, 1500 * U);
    EXPECT_LT(TargetingPod.aim.y, 0) << "above sea level: the hill's side";
    // A point tracked behind the hill: the track breaks without a slew.
    player()->pos = TargetingPod.position;
    TargetingPod.trackState = POD_TRACKING;
    TargetingPod.tracking = 1;
    TargetingPod.trackPoint = {111, 0, 222};
    TargetingPod.aim = {5500 * U, 0, 1024 * U};
    LANTIRNMODE = 0;
    UpdateTargetingPod(player(), &PodState);
    EXPECT_EQ(TargetingPod.trackState, POD_HOLDING);
    EXPECT_EQ(TargetingPod.tracking, 0);
    EXPECT_EQ(TargetingPod.aim.x, 111);
    EXPECT_EQ((TargetingPod.control >> 4) & 7, 1) << "the track request becomes 1";
    EXPECT_EQ(PodState.control & POD_DESIGNATED, 0);
}

TEST_F(PodTest, SlewingATrackedPoint) {
    TargetingPod.position = {4096 * U, -2000 * U, 1024 * U};
    TargetingPod.viewPitch = 0x2000;  // the picture looks 45 degrees down, north
    TargetingPod.viewHeading = 0;
    TargetingPod.aim = {4096 * U, 0, (1024 + 2000) * U};
    TargetingPod.crossX = TargetingPod.crossY = 0;
    // A slew to the right moves the point east over the ground.
    TargetingPod.slewX = 10;
    ASSERT_TRUE(SlewPodTrackPoint());
    EXPECT_GT(TargetingPod.aim.x, 4096 * U);
    EXPECT_EQ(TargetingPod.aim.y, 0);
    EXPECT_NEAR(TargetingPod.aim.z, (1024 + 2000) * U, U);
    // An aim point level with or above the pod cannot be moved.
    const IntVector above = {1, TargetingPod.position.y, 2};
    TargetingPod.aim = above;
    EXPECT_FALSE(SlewPodTrackPoint());
    EXPECT_EQ(TargetingPod.aim.x, 1);
    // Out of range: a far point pushed further.
    TargetingPod.aim = {4096 * U, 0, 1024 * U + POD_SLEW_RANGE - 10};
    TargetingPod.viewPitch = 0x0200;
    TargetingPod.slewY = -400;
    TargetingPod.slewX = 0;
    const IntVector far = TargetingPod.aim;
    EXPECT_FALSE(SlewPodTrackPoint());
    EXPECT_EQ(TargetingPod.aim.z, far.z);
}

TEST_F(PodTest, SlavedOnAPlaneThenFree) {
    initialise({0, 0, 0});
    CreatePlane(2, 0, 1, 0, 0, 0, 0);
    Plane* target = GetPlane(2);
    target->pos = {5000 * U, -1500 * U, 3000 * U};
    CurrentTargetObject = &target->pos;
    ResolvedTargetId = 2;
    TargetingMode = 4;
    TargetingPod.pitchOffset = 0x1234;  // looking elsewhere
    TargetingPod.headingOffset = 0x7000;
    PodRequests.track = 3;
    frame();
    ASSERT_EQ(TargetingPod.trackState, POD_TRACKING);
    EXPECT_EQ(TargetingPod.aim.x, target->pos.x) << "the picture centres on the plane";
    EXPECT_EQ(TargetingPod.aim.z, target->pos.z);
    Angle toTarget[2];
    GetDirectionAngles(toTarget, target->pos, player()->pos);
    EXPECT_EQ(TargetingPod.pitchOffset, static_cast<Angle>(toTarget[0] - player()->pitch));
    EXPECT_EQ(TargetingPod.headingOffset, static_cast<Angle>(toTarget[1] - player()->heading));
    // Free: the pod goes on looking from the same direction at the same point.
    const Angle heading = TargetingPod.headingOffset;
    LANTIRNMODE = 0;
    frame();
    EXPECT_EQ(TargetingPod.aim.x, target->pos.x);
    EXPECT_NEAR(static_cast<std::int16_t>(TargetingPod.headingOffset - heading), 0, 40);
    CurrentTargetObject = nullptr;
    ResolvedTargetId = -1;
    target->status |= PLANE_FREE;
}

TEST(PodCue, Gbu24ValueAndCueEdges) {
    struct Case { std::int64_t along, travel; bool predicted; std::int32_t v; bool cue; } cases[] = {
        {80, 100, true, -7, false},   // 80 x 10 / 100 - 15 = -7: just outside
        {90, 100, true, -6, true},
        {150, 100, true, 0, true},
        {160, 100, true, 1, false},
        {10000, 100, true, 20, false},  // capped
        {150, 0, false, 0, false},      // no travel: a failed prediction
        {150, -5, false, 0, false},
    };
    for (const Case& c : cases) {
        std::int32_t v = 0;
        EXPECT_EQ(Gbu24ValueOf(c.along, c.travel, v), c.predicted) << c.along << "/" << c.travel;
        if (!c.predicted) continue;
        EXPECT_EQ(v, c.v) << c.along << "/" << c.travel;
        EXPECT_EQ(Gbu24CueShown(v), c.cue) << v;
    }
}

TEST_F(PodTest, TrackingLetterFlashesThreeOnFourOff) {
    TargetingPod.trackState = POD_TRACKING;
    TargetingPod.tracking = 1;
    TargetingPod.blink = 3;
    std::string seen;
    for (int i = 0; i < 14; ++i) {
        hudtest::drawn.clear();
        DrawPodOverlay(0, 0, 1);
        seen += has("text L") ? 'L' : '.';
    }
    EXPECT_EQ(seen, "LLL....LLL....");
    TargetingPod.trackState = POD_HOLDING;
    hudtest::drawn.clear();
    DrawPodOverlay(0, 0, 1);
    EXPECT_TRUE(has("text C"));
    EXPECT_TRUE(has("text SLAVED"));
}

TEST_F(PodTest, LookMarkerRadius) {
    // r = (32768 - sin q) x (305 - box) / 32768 with the box size 60: 245 when level.
    struct Case { Angle pitch; bool shown; std::int32_t r; bool flashing; } cases[] = {
        {0, true, 240, true},         // 245 clamped to 300 - 60
        {0x4000, false, 0, false},    // straight down: r 0
        {0x3C00, false, 0, false},    // r 1 (sin 0.995)
        {0x2000, true, 71, false},    // 45 degrees down
    };
    for (const Case& c : cases) {
        TargetingPod.boxSize = 60;
        TargetingPod.pitchOffset = c.pitch;
        std::int32_t r = -1;
        bool flashing = false;
        EXPECT_EQ(PodLookMarkerRadius(r, flashing), c.shown) << c.pitch;
        if (!c.shown) continue;
        EXPECT_EQ(r, c.r) << c.pitch;
        EXPECT_EQ(flashing, c.flashing) << c.pitch;
    }
}

TEST_F(PodTest, ReleasedWeaponsAndTimeToImpact) {
    // Types: MK82R (36) and GBU24 (29) are listed, AIM9X (4) is not; a salvo
    // release kind (bits 8-9 of the flags word) is not.
    auto weapon = [](std::uint8_t type, std::uint8_t releaseKind, std::int32_t height) {
        Weapon* w = AllocWeapon();
        w->type = type;
        w->releaseFlags = releaseKind;
        w->pos = {0, -height * U, 0};
        w->speed = 400;
        return w;
    };
    Weapon* aim9 = weapon(4, 0, 1000);
    RecordReleasedWeapon(aim9->permanentId);
    Weapon* salvo = weapon(36, 1, 1000);
    RecordReleasedWeapon(salvo->permanentId);
    EXPECT_EQ(ReleasedWeaponCount, 0);
    Weapon* low = weapon(36, 0, 100);
    Weapon* high = weapon(29, 0, 2000);
    RecordReleasedWeapon(low->permanentId);
    RecordReleasedWeapon(high->permanentId);
    ASSERT_EQ(ReleasedWeaponCount, 2);
    UpdateTimeToImpact();
    const int highTime = PredictTimeOfFlight(high);
    ASSERT_GT(highTime, 0);
    EXPECT_EQ(CURRENTTTI, highTime) << "the last live weapon of the list decides";
    // A jettisoned store does not count; a gone weapon's id becomes -1 in place.
    high->flags |= WEAPON_JETTISONED;
    UpdateTimeToImpact();
    EXPECT_EQ(CURRENTTTI, PredictTimeOfFlight(low));
    DeleteWeapon(low);
    DeleteWeapon(high);
    UpdateTimeToImpact();
    EXPECT_EQ(CURRENTTTI, 0);
    EXPECT_EQ(ReleasedWeapons[0], -1);
    EXPECT_EQ(ReleasedWeapons[1], -1);
    EXPECT_EQ(ReleasedWeaponCount, 2);
    // The 11th drops the oldest.
    ResetReleasedWeapons();
    std::vector<ObjectId> ids;
    for (int i = 0; i < 11; ++i) {
        ids.push_back(weapon(36, 0, 500)->permanentId);
        RecordReleasedWeapon(ids.back());
    }
    EXPECT_EQ(ReleasedWeaponCount, RELEASED_WEAPONS);
    EXPECT_EQ(ReleasedWeapons[0], ids[1]);
    EXPECT_EQ(ReleasedWeapons[9], ids[10]);
}

}  // namespace
