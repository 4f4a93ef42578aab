// The camera pages: which weapon the weapon view follows and for how long,
// the IRST page's sensor flag, where the target view puts its eye, and what
// the pages put back after drawing and after a draw abort.
#include "cockpit/campages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "avionics/contacts.h"
#include "avionics/target.h"
#include "render/drawlist.h"
#include "sim/gamemain.h"
#include "sim/gbvtypes.h"
#include "sim/groups.h"
#include "sim/weapons.h"
#include "sim/wpgbased.h"
#include "tests/mfdpages/page_fixture.h"
#include "tests/support/fatal_throw.h"

namespace {

constexpr std::uint8_t CANNON = 1, AIM9X = 4, AIM120C = 6, FLARE = 75, JDAM = 28;
constexpr std::int32_t U = 256;  // world units in an 8-foot unit

class CameraPagesTest : public PageFixture {
protected:
    CameraPagesTest() { W = H = 256; }
    void SetUp() override {
        PageFixture::SetUp();
        InitWeaponLists();
        WeaponViewFollowed = -1;
        CameraPageRezShown = {};
        savedRez_ = GameRez;
        savedTarget_ = CurrentTarget;
        GameRez = 0;
        CreatePlane(2, 0, 1, 0, 0, 0, 0);
        plane()->pos = {10000 * U, -2000 * U, 10000 * U};
        GetPlane(2)->pos = {15000 * U, -2000 * U, 10000 * U};  // 5000 units east of the player
        ClearContacts();
    }
    void TearDown() override {
        ClearContacts();
        InitWeaponLists();
        WeaponViewFollowed = -1;
        CameraPageRezShown = {};
        CurrentTarget = savedTarget_;
        GameRez = savedRez_;
        TerrainDrawMode = 0;
        ResetProjectionScale();
        PageFixture::TearDown();
    }
    Weapon* launch(std::uint8_t type, ObjectId launcher) {
        Weapon* w = AllocWeapon();
        w->type = type;
        w->launcher = launcher;
        w->pos = plane()->pos;
        return w;
    }

    std::uint8_t savedRez_ = 0;
    ObjectId savedTarget_ = -1;
};

TEST_F(CameraPagesTest, WeaponViewFollowsThePlayersFirstGuidedWeaponUntilItIsGone) {
    EXPECT_EQ(ChooseFollowedWeapon(), -1) << "nothing in flight";
    launch(CANNON, 1);
    launch(FLARE, 1);
    launch(AIM120C, 2);  // another plane's
    EXPECT_EQ(ChooseFollowedWeapon(), -1) << "shells, flares and others' missiles are not followed";
    Weapon* first = launch(AIM120C, 1);
    EXPECT_EQ(ChooseFollowedWeapon(), first->permanentId);
    Weapon* second = launch(AIM9X, 1);
    EXPECT_EQ(ChooseFollowedWeapon(), first->permanentId) << "the second missile waits";
    first->flags |= WEAPON_DEAD;
    EXPECT_EQ(ChooseFollowedWeapon(), second->permanentId) << "followed once the first is gone";
    DeleteWeapon(second);
    EXPECT_EQ(ChooseFollowedWeapon(), -1);
    // A followed weapon whose launcher changes hands (another plane's record
    // in a reused slot) is dropped.
    Weapon* bomb = launch(JDAM, 1);
    EXPECT_EQ(ChooseFollowedWeapon(), bomb->permanentId);
    bomb->launcher = 2;
    EXPECT_EQ(ChooseFollowedWeapon(), -1);
    PlayerPlaneId = -1;
    launch(AIM9X, -1);
    EXPECT_EQ(ChooseFollowedWeapon(), -1) << "no player plane, nothing is the player's";
    PlayerPlaneId = 1;
}

TEST_F(CameraPagesTest, WeaponViewWithoutAWeaponShowsTheClearedPageOnly) {
    page_.detail = 2;
    DrawWeaponViewPage(&page_);
    EXPECT_EQ(std::count(pixels_.begin(), pixels_.end(), 180), W * H);
    EXPECT_EQ(CameraPageRezShown.weaponView, 0) << "no projection was scaled";
}

TEST_F(CameraPagesTest, IrstPageShowsTheTargetOnlyWhileTheShortRangeSensorHoldsIt) {
    Plane* target = GetPlane(2);
    CurrentTarget = 2;
    EyePosition = {};
    AddContact(CONTACT_PLANES, 2, target, target->pos, 1, CONTACT_RADAR);
    page_.detail = 2;
    DrawIrstPage(&page_);
    EXPECT_EQ(EyePosition.x, 0) << "without sensor flag 4 no view is drawn";
    EXPECT_EQ(std::count(pixels_.begin(), pixels_.end(), 180), W * H) << "the page is cleared";
    AddContact(CONTACT_PLANES, 2, target, target->pos, 1, CONTACT_SHORT_RANGE);
    DrawIrstPage(&page_);
    EXPECT_NE(EyePosition.x, 0) << "with it the target view is drawn";
}

TEST_F(CameraPagesTest, TargetViewLooksAtAPlaneFromBeyondItWithThePlayerLeftOut) {
    CurrentTarget = 2;
    GetPlane(2)->shape = 0;  // no instance: 200 units
    page_.detail = 1;
    DrawIrstTargetView(&page_);
    // The player lies west of the target; the eye 200 units further east.
    // (The eye is 16.16 of the 8-foot unit: world units x 256.)
    EXPECT_NEAR(EyePosition.x / 256.0, 15000.0 * U + 200 * U, 2 * U);
    EXPECT_NEAR(EyePosition.y / 256.0, -2000.0 * U, 2 * U);
    EXPECT_NEAR(EyePosition.z / 256.0, 10000.0 * U, 2 * U);
    EXPECT_NE(GetPlane(1), nullptr) << "the player's plane is no longer marked free";
    EXPECT_EQ(TerrainDrawMode, 0);
    PlayerPlaneId = -1;
    EyePosition = {};
    DrawIrstTargetView(&page_);
    EXPECT_EQ(EyePosition.x, 0) << "nothing without a player plane";
    PlayerPlaneId = 1;
}

TEST_F(CameraPagesTest, AnAbortedTerrainPassPutsTheViewStateBack) {
    // A ground target: its view draws the terrain, which fails here (no
    // world is loaded) and unwinds out of the page.
    AllocGBVTypes(1);
    std::strcpy(GBVTypes[0].name, "tank");
    AllocGBasedTable();
    AllocGBaseds();
    CreateGBased(4000, 0, 1, 0);
    GBased* unit = GetGBased(4000);
    ASSERT_NE(unit, nullptr);
    unit->pos = {10000 * U, -2000 * U, 14000 * U};  // north of the player, level
    unit->shape = -1;
    CurrentTarget = 4000;
    const std::int16_t groups = numGroups;
    numGroups = 0;
    GameRez = 2;
    page_.detail = 2;
    CameraPageRezShown.targetView = 1;  // another REZ than now: the page rescales
    const std::int32_t scaleX = ProjectionScaleX, scaleY = ProjectionScaleY;
    const ProjectionCentreRecord centre = ProjectionCentre;
    SetViewRect(0, 799, 0, 599, 299);  // the main view's, which the page's horizon must not keep
    TerrainDrawMode = 5;
    {
        ThrowingFatalScope fatal;
        EXPECT_THROW(DrawIrstTargetView(&page_), FatalErrorRaised);
    }
    EXPECT_EQ(TerrainDrawMode, 5) << "the terrain mode is put back";
    EXPECT_EQ(ProjectionScaleX, scaleX) << "the main view's projection is put back";
    EXPECT_EQ(ProjectionScaleY, scaleY);
    EXPECT_EQ(ProjectionCentre.x, centre.x);
    EXPECT_EQ(ProjectionCentre.y, centre.y);
    EXPECT_EQ(ViewRect.centreX, 399) << "the main view's horizon rectangle is put back";
    EXPECT_EQ(ViewRect.centreY, 299);
    EXPECT_EQ(ViewRect.lastRow, 599);
    EXPECT_EQ(CameraPageRezShown.targetView, 0) << "the page scales afresh next time";
    // The eye was placed before the terrain: 200 units beyond the unit, away from the player.
    EXPECT_NEAR(EyePosition.z / 256.0, 14000.0 * U + 200 * U, 2 * U);
    numGroups = groups;
    FreeGBasedStore();
    FreeGBVTypes();
}

}  // namespace
