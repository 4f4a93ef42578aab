// What each view watches, the padlock browse, the threat and missile views.
#include "avionics/viewobjects.h"

#include <gtest/gtest.h>

#include <cstring>

#include "avionics/views.h"
#include "core/gametime.h"
#include "core/fixmath.h"
#include "input/keycmd.h"
#include "planner/awacs.h"
#include "render/gameprint.h"
#include "sim/cg_targ.h"
#include "tests/avionics/sensor_world.h"

namespace {

using namespace sensorworld;

// Each test starts from a view table whose entry n has Number n, with Location 0 only for views 0
// and 2. It also starts from camera sequence 1 and from cleared browse, message and static state.
// TearDown drops the camera's object pointers before the base fixture takes the world down, so
// none outlive it.
class ViewObjectsTest : public SensorWorld {
protected:
    void SetUp() override {
        SensorWorld::SetUp();
        ResetViewStore();
        for (int n = 0; n < VIEW_TABLE_SIZE; ++n) {
            ViewTable[n].Number = static_cast<std::uint8_t>(n);
            ViewTable[n].Location = n == 0 || n == 2 ? 0 : 1;
        }
        // Sequence 1 (view 72): the missile view, then its chase.
        CameraSequence[1].Number = 72;
        // Sequence 1 shows view 28 for 500 ticks and then ends. The missile test expects a first
        // missile to switch the camera into this sequence and into view 28.
        CameraSequence[1].StepView[0] = 28;
        CameraSequence[1].StepTime[0] = 500;
        CameraSequence[1].StepView[1] = SEQUENCE_END;
        CurrentCamera = 0;
        PlayerFlightId = playerFlight->id;
        // One tick per step lets the timer tests count exactly: a linger of 800 reads 799 after
        // one StepViewObjects.
        FrameTicks = 1;
        CheatMode = 0;
        BrowseType = BROWSE_AIRCRAFT;
        BrowseTypeTimer = BrowseInfoTimer = CameraMessageTimer = 0;
        CameraMessage[0] = 0;
        ReleaseViewObjects();
        // Zero static elements, so a static browse finds nothing unless a test fills sh_targets
        // itself.
        StaticCount = 0;
        // The eye high up: no terrain sight test runs.
        camera().EyeCoarse = {PX >> 8, PY >> 8, PZ >> 8};
        CameraEye = {PX, PY, PZ};
    }
    void TearDown() override {
        ReleaseCameraObjects();
        ResetViewStore();
        StaticCount = 0;
        PlayerFlightId = -1;
        SensorWorld::TearDown();
    }
    // Record 0 is the one CurrentCamera selects in SetUp, so every SetView in these tests is read
    // back through it.
    static CameraRecord& camera() { return CameraRecords[0]; }
    // A live missile of the player aimed at the target, closing on the player when `closing`.
    Weapon* missile(ObjectId launcher, ObjectId target, std::int32_t dz, bool closing) {
        Weapon* w = addWeapon(20, 0, 0, dz);
        w->launcher = launcher;
        w->target = target;
        w->heading = closing ? 0x8000 : 0;  // z grows north: heading south closes from the north
        w->speed = 1000;
        // The id is made the permanent id, so the ThreatId a threat view records can be compared
        // with either.
        w->id = w->permanentId;
        return w;
    }
};

// SetView returns the requested number even when nothing is found; the camera then falls back to
// view 0. Target and threat views post a message for 250 ticks. The padlock views post no message
// and start the info timer instead.
TEST_F(ViewObjectsTest, ViewsLoseTheirMissingObjectWithTheirMessage) {
    struct Case {
        int view;
        const char* message;
        std::int16_t messageTimer, infoTimer;
    };
    const Case cases[] = {
        {12, "NO CURRENT TARGET", 250, 0},
        {13, "NO CURRENT THREAT", 250, 0},
        {15, "NO CURRENT THREAT", 250, 0},
        {16, "", 0, 250},   // nothing to padlock within 6000 m
        {18, "", 0, 250},
        {23, "", 0, 250},
        {26, "", 0, 250},
    };
    for (const Case& c : cases) {
        // Cleared for every case, so each message and timer comes from that view alone.
        CameraMessage[0] = 0;
        CameraMessageTimer = BrowseInfoTimer = 0;
        EXPECT_EQ(SetView(c.view), c.view);
        EXPECT_EQ(camera().ViewNumber, 0) << "view " << c.view << " has nothing to watch";
        EXPECT_STREQ(CameraMessage, c.message) << "view " << c.view;
        EXPECT_EQ(CameraMessageTimer, c.messageTimer) << "view " << c.view;
        EXPECT_EQ(BrowseInfoTimer, c.infoTimer) << "view " << c.view;
        EXPECT_EQ(BrowseObject, nullptr);
    }
}

TEST_F(ViewObjectsTest, PadlockViewsWatchTheBrowsedAircraft) {
    Flight* other = addFlight(THEIRS, 10, 2, 0, 0, 100000);  // about 1 km north
    (void)other;
    ASSERT_EQ(SetView(16), 16);
    ASSERT_NE(BrowseObject, nullptr);
    EXPECT_EQ(BrowseObject->id, 11) << "from the previous flight's lead the browse steps to the next plane";
    EXPECT_EQ(camera().Subject, player());
    EXPECT_EQ(camera().Target, BrowseObject);
    // View 18 turns them round: the browsed object is the subject.
    ASSERT_EQ(SetView(18), 18);
    EXPECT_EQ(camera().Subject, BrowseObject);
    EXPECT_EQ(camera().Target, player());
    // The browsed plane still exists, so a step keeps view 18 rather than falling back.
    StepViewObjects();
    EXPECT_EQ(camera().ViewNumber, 18);
    // The next browse steps to the other member; a flight 7 km away is out of reach.
    addFlight(THEIRS, 20, 1, 7000 * 105, 0, 0);
    // From 11 the walk passes 20 (too far) and 1 (the player) and lands on 10. Next then gives 11,
    // and Previous gives 10 again.
    BrowseNext();
    EXPECT_EQ(BrowseId, 10) << "the browse wraps past the distant flight and the player";
    BrowseNext();
    EXPECT_EQ(BrowseId, 11);
    BrowsePrevious();
    EXPECT_EQ(BrowseId, 10);
}

// The first press only starts the 150-tick display. Each later press steps AIRCRAFT, GROUND,
// STATIC and back to AIRCRAFT. The ground and static steps also rewrite view 25's distances
// (DistMin 3200, Dist 16000).
TEST_F(ViewObjectsTest, BrowseTypeKeyShowsThenSteps) {
    CycleBrowseType();
    EXPECT_EQ(BrowseType, BROWSE_AIRCRAFT) << "the first press only shows the type";
    EXPECT_EQ(BrowseTypeTimer, 150);
    CycleBrowseType();
    EXPECT_EQ(BrowseType, BROWSE_GROUND);
    EXPECT_EQ(ViewTable[25].DistMin, 3200);
    CycleBrowseType();
    EXPECT_EQ(BrowseType, BROWSE_STATIC);
    EXPECT_EQ(ViewTable[25].Dist, 16000);
    CycleBrowseType();
    EXPECT_EQ(BrowseType, BROWSE_AIRCRAFT);
    // The text counts down and names the type; an unknown type is fatal.
    ShowPadlockType();
    EXPECT_STREQ(LastGamePrintfText, "VIEW PADLOCK TYPE: AIRCRAFT");
    EXPECT_EQ(BrowseTypeTimer, 149);
    BrowseType = 7;
    EXPECT_THROW(ShowPadlockType(), FatalErrorRaised);
    BrowseType = BROWSE_AIRCRAFT;
    // Without a plane the key does nothing.
    PlayerPlaneId = -1;
    BrowseTypeTimer = 0;
    CycleBrowseType();
    EXPECT_EQ(BrowseTypeTimer, 0);
    PlayerPlaneId = PLAYER;
}

TEST_F(ViewObjectsTest, ViewNameIsPrintedAsText) {
    // The name holds printf conversions and is printed unchanged, so it is passed as text and
    // never used as the format.
    std::strcpy(camera().ViewName, "%n%s");
    ViewNameTimer = 10;
    ShowPadlockType();
    EXPECT_STREQ(LastGamePrintfText, "%n%s");
    EXPECT_EQ(ViewNameTimer, 9);
}

TEST_F(ViewObjectsTest, StaticBrowseWrapsOverTheAreaElements) {
    // Elements 0-3 of one area; element 2 is a special point (kind 254) and is passed over.
    StaticElements = sh_targets;
    StaticCount = 4;
    const std::int16_t kinds[4] = {5, 12, 254, 40};
    for (int i = 0; i < 4; ++i) {
        StaticElements[i] = {};
        // Element i sits i*1000 units east of the player, so the browse object's x shows which
        // element was picked: element 3 gives PX + 3000.
        StaticElements[i].pos = {PX + i * 1000, 0, PZ};
        StaticElements[i].kind = kinds[i];
        StaticElements[i].id = static_cast<std::int16_t>(FIRST_STATIC_ID + i);
    }
    BrowseType = BROWSE_STATIC;
    // The walk is bounded by BrowseAreaFirst and BrowseAreaLast, both inclusive. From first+1,
    // Next skips the kind-254 element and reaches first+3.
    BrowseAreaFirst = FIRST_STATIC_ID;
    BrowseAreaLast = FIRST_STATIC_ID + 3;
    BrowseId = FIRST_STATIC_ID + 1;
    ASSERT_EQ(SetView(4), 4);
    BrowseNext();
    EXPECT_EQ(BrowseId, FIRST_STATIC_ID + 3);
    ASSERT_NE(BrowseObject, nullptr);
    EXPECT_EQ(BrowseObject->pos.x, PX + 3000);
    BrowseNext();
    EXPECT_EQ(BrowseId, FIRST_STATIC_ID) << "the last element wraps to the first";
    BrowsePrevious();
    EXPECT_EQ(BrowseId, FIRST_STATIC_ID + 3) << "and back";
}

// A ship (kind 40) browsed in view 25 pushes both distances from 3200 up to 16000 and sets the
// look pitch to 0x2000, whatever the view table held.
TEST_F(ViewObjectsTest, GroundSubjectOfView25BacksOffForShips) {
    GBased* ship = addUnit(FIRST_GBASED_ID, 40, THEIRS, 0, 0, 20000);
    BrowseType = BROWSE_GROUND;
    BrowseId = ship->id;
    BrowseObject = ship;
    ViewTable[25].Dist = ViewTable[25].DistMin = 3200;
    ASSERT_EQ(SetView(25), 25);
    EXPECT_EQ(camera().Subject, ship);
    EXPECT_EQ(camera().Dist, 16000);
    EXPECT_EQ(camera().DistMin, 16000);
    EXPECT_EQ(camera().LookPitch, 0x2000);
}

TEST_F(ViewObjectsTest, ThreatViewsShowMissilesStillComing) {
    // At heading 0 this missile flies north, away from the player it targets, so view 14 finds no
    // threat and falls back to view 0. The second missile, heading south from 200000 units north,
    // is taken.
    Weapon* receding = missile(30, PLAYER, 50000, false);
    ASSERT_EQ(SetView(14), 14);
    EXPECT_EQ(camera().ViewNumber, 0) << "a missile flying away has missed";
    Weapon* closing = missile(30, PLAYER, 200000, true);
    ASSERT_EQ(SetView(14), 14);
    EXPECT_EQ(ThreatKind, OBJECT_MISSILE);
    EXPECT_EQ(ThreatId, closing->permanentId);
    EXPECT_EQ(camera().Target, closing);
    EXPECT_EQ(camera().Subject, player());
    (void)receding;
    // A decoyed missile is no threat; an enemy plane attacking us is.
    closing->flags |= WEAPON_DECOYED;
    // With the only missile decoyed, view 15 takes the enemy plane whose airTarget is the player
    // and watches from it towards the player.
    addFlight(THEIRS, 40, 1, 0, 0, 300000);
    GetPlane(40)->airTarget = PLAYER;
    ASSERT_EQ(SetView(15), 15);
    EXPECT_EQ(ThreatKind, OBJECT_PLANE);
    EXPECT_EQ(ThreatId, 40);
    EXPECT_EQ(camera().Subject, GetPlane(40));
    EXPECT_EQ(camera().Target, player());
    EXPECT_EQ(BrowseObject, GetPlane(40)) << "the attacking plane becomes the padlock";
}

TEST_F(ViewObjectsTest, MissileViewsFollowThenLinger) {
    // With no missile of the player, view 27 stays on the plane. The first StepViewObjects after a
    // launch takes the missile up.
    ASSERT_EQ(SetView(27), 27);
    EXPECT_EQ(camera().Subject, player()) << "no missile: the pylon view stays on the plane";
    Weapon* first = missile(PLAYER, 40, 10000, false);
    StepViewObjects();
    EXPECT_EQ(FollowedWeapon, first);
    EXPECT_EQ(camera().Sequence, 1) << "the first missile starts camera sequence 1";
    EXPECT_EQ(camera().ViewNumber, 28);
    EXPECT_EQ(camera().Subject, first);
    // Impact: the camera stays on the last position for 800 ticks in view 28.
    first->pos.z += 5000;
    first->flags |= WEAPON_DEAD;
    StepViewObjects();
    EXPECT_EQ(FollowedWeapon, nullptr);
    EXPECT_EQ(camera().Subject, &WeaponGhost);
    EXPECT_EQ(WeaponGhost.pos.z, first->pos.z);
    EXPECT_EQ(WeaponLingerTimer, 799);
    // 799 - 798 leaves one tick, so view 28 holds. The next tick reaches 0 and the camera returns
    // to view 27.
    FrameTicks = 798;
    StepViewObjects();
    EXPECT_EQ(camera().ViewNumber, 28);
    FrameTicks = 1;
    StepViewObjects();
    EXPECT_EQ(WeaponLingerTimer, 0);
    EXPECT_EQ(camera().ViewNumber, 27) << "after the linger, back to the plane";
    // A later missile uses view 29, whose linger is 400.
    Weapon* second = missile(PLAYER, 40, 10000, false);
    // The missile is made the followed one directly, so view 29 is entered without the sequence.
    // Its linger starts at 400, and one tick leaves 399.
    FollowedWeapon = second;
    ASSERT_EQ(SetView(29), 29);
    second->flags |= WEAPON_DEAD;
    StepViewObjects();
    EXPECT_EQ(WeaponLingerTimer, 399);
}

// The subject plane is released before SetView, so the hit flyby (view 68) has nothing to follow
// and falls to the pylon view 27.
TEST_F(ViewObjectsTest, HitFlybyOnAFreeSubjectGoesToThePylonView) {
    addFlight(THEIRS, 50, 1, 0, 0, 100000);
    camera().Subject = GetPlane(50);
    ReleasePlane(50);
    ASSERT_EQ(SetView(68), 68);
    EXPECT_EQ(camera().ViewNumber, 27);
}

TEST_F(ViewObjectsTest, FlybyWaitsTwoSecondsAheadOfThePlane) {
    // Velocity components are (north, east, down). The expected offsets show x taken from east, y
    // from down and z from north, each scaled by two seconds of travel in world units.
    player()->fmWorldVelocity = {100.0, 50.0, -10.0};  // north, east, down m/s
    ASSERT_EQ(SetView(9), 9);
    EXPECT_EQ(camera().Offset[0], static_cast<std::int32_t>(2.0 * METRES_TO_WORLD_UNITS * 50.0));
    EXPECT_EQ(camera().Offset[1], static_cast<std::int32_t>(2.0 * METRES_TO_WORLD_UNITS * -10.0));
    EXPECT_EQ(camera().Offset[2], static_cast<std::int32_t>(2.0 * METRES_TO_WORLD_UNITS * 100.0));
    EXPECT_EQ(camera().Eye.z, camera().EyeTarget.z);
    EXPECT_EQ(camera().FollowSubject, 1);
}

// Wingmen 2 and 3 join the player's flight at its position. View 20 starts on member 2, and Next
// and Previous cycle through 2 and 3 only, passing over the player at member 0.
TEST_F(ViewObjectsTest, WingmanViewsSkipThePlayer) {
    // The player leads a flight of three.
    Flight* f = playerFlight;
    for (ObjectId id : {ObjectId{2}, ObjectId{3}}) {
        CreatePlane(id, 0, OURS, 0, 0, 0, 0);
        GetPlane(id)->flight = f->id;
        GetPlane(id)->pos = player()->pos;
    }
    f->members[1] = 2;
    f->members[2] = 3;
    f->memberCount = 3;
    ASSERT_EQ(SetView(20), 20);
    EXPECT_EQ(camera().Target, GetPlane(2));
    BrowseNext();
    EXPECT_EQ(camera().Target, GetPlane(3));
    BrowseNext();
    EXPECT_EQ(camera().Target, GetPlane(2)) << "wrapping passes over the player";
    BrowsePrevious();
    EXPECT_EQ(camera().Target, GetPlane(3));
}

TEST_F(ViewObjectsTest, StoreReleaseForgetsEveryObject) {
    addFlight(THEIRS, 10, 1, 0, 0, 100000);
    ASSERT_EQ(SetView(16), 16);
    ASSERT_NE(BrowseObject, nullptr);
    ReleaseCameraObjects();
    EXPECT_EQ(BrowseObject, nullptr);
    EXPECT_EQ(FollowedWeapon, nullptr);
    EXPECT_EQ(Wingman, nullptr);
}

TEST_F(ViewObjectsTest, View8PitchResets) {
    ASSERT_EQ(SetView(8), 8);
    camera().LookPitch = 77;
    // ResetView8Pitch writes 1280 both to the live camera and to view table entry 8.
    ResetView8Pitch();
    EXPECT_EQ(camera().LookPitch, 1280);
    EXPECT_EQ(ViewTable[8].LookPitch, 1280);
}

// With no plane, ResetCamera puts the external view on the first element of target area 0 (element
// 2 here) and snaps to it. With no area the subject stays null. The area globals are saved and
// restored so later tests see the originals.
TEST_F(ViewObjectsTest, WithoutAnyPlaneTheCameraWatchesTheFirstTargetArea) {
    StaticElements = sh_targets;
    StaticCount = 3;
    StaticElements[2] = {};
    StaticElements[2].pos = {PX + 5000, -2560, PZ - 7000};
    SSTarget* const savedAreas = TargetAreas;
    const std::int32_t savedCount = TargetAreaCount;
    TargetAreas = SSTargets;
    TargetAreaCount = 1;
    SSTargets[0] = {};
    SSTargets[0].firstElement = 2;
    SSTargets[0].elementCount = 1;
    ResetPlanes();
    PlayerPlaneId = -1;
    ResetCamera();
    EXPECT_EQ(camera().ViewNumber, VIEW_EXTERNAL);
    ASSERT_NE(camera().Subject, nullptr);
    EXPECT_EQ(camera().Subject->pos.x, PX + 5000);
    EXPECT_EQ(camera().SubjectPos.z, PZ - 7000);
    EXPECT_EQ(camera().Snap, 1);
    TargetAreaCount = 0;
    ResetCamera();
    EXPECT_EQ(camera().Subject, nullptr) << "no area either: nothing to watch";
    TargetAreas = savedAreas;
    TargetAreaCount = savedCount;
}

TEST_F(ViewObjectsTest, AwacsMapWatchesARandomElementOfTheChosenArea) {
    StaticElements = sh_targets;
    StaticCount = 6;
    for (int i = 0; i < 6; ++i) {
        StaticElements[i] = {};
        StaticElements[i].pos = {PX + i * 100, 0, PZ};
    }
    SSTarget area{};
    area.firstElement = 4;
    area.elementCount = 2;
    AwacsInfoObject = &area;
    AwacsInfoType = 4;
    // Fixed seed 7 makes the eight draws repeatable. Each draw must pick element 4 or 5 of the
    // area (x PX+400 or PX+500). It must keep pitch in [2048, 10240), distance in [64000, 192000)
    // and the step timer in [300, 500).
    SetRandomSeed(7);
    for (int draw = 0; draw < 8; ++draw) {
        WatchRandomAwacsElement();
        const CameraRecord& c = camera();
        ASSERT_EQ(c.Subject, &BrowseStaticRecord);
        EXPECT_TRUE(c.Subject->pos.x == PX + 400 || c.Subject->pos.x == PX + 500) << "only the area's elements";
        EXPECT_GE(c.LookPitch, 2048);
        EXPECT_LT(c.LookPitch, 2048 + 8192);
        EXPECT_GE(c.Dist, 64000);
        EXPECT_LT(c.Dist, 64000 + 4000 * 32);
        EXPECT_GE(c.StepTimer, 300);
        EXPECT_LT(c.StepTimer, 500);
    }
    // Another kind of map object, or an empty area: the camera stays.
    camera().Subject = player();
    area.elementCount = 0;
    WatchRandomAwacsElement();
    EXPECT_EQ(camera().Subject, player());
    AwacsInfoType = 16;
    WatchRandomAwacsElement();
    EXPECT_EQ(camera().Subject, player());
    // Reset so no later test sees a pointer to this test's local area.
    AwacsInfoObject = nullptr;
    AwacsInfoType = 0;
}

// The third case uses 1 << 40, beyond 32 bits, so the comparison must hold for 64-bit values.
TEST(Max3, TakesTheLargest) {
    EXPECT_EQ(Max3(1, 3, 2), 3);
    EXPECT_EQ(Max3(-5, -7, -6), -5);
    EXPECT_EQ(Max3(std::int64_t{1} << 40, 0, 0), std::int64_t{1} << 40);
}

}  // namespace
