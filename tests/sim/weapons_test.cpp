// The weapons in flight store and the weapon-type table: recycling, lookups,
// deletion, launch filling, shape instances and the table's rows.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "avionics/pod.h"
#include "net/commain.h"
#include "sim/gamestate.h"
#include "sim/weapons.h"
#include "sim/weapontypes.h"
#include "sim/wpalien.h"
#include "tests/sim/world_fakes.h"
#include "tests/support/fatal_throw.h"

namespace {

// Each test starts with shape instances loaded for types 4 and 36, empty weapon lists, no jettison
// and no last player weapon. TearDown clears every row's instances and instance cursor, because
// LoadWeaponTypeShapes in one test would otherwise leave instances and a moved cursor for the
// next.
class WeaponStore : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        // Types 4 and 36 get shape instances from the recording fake (1, 2, ...).
        LoadWeaponTypeShapes(4);
        LoadWeaponTypeShapes(36);
        InitWeaponLists();
        JettisonInProgress = 0;
        LastPlayerWeapon = nullptr;
        Fake.calls.clear();
    }
    void TearDown() override {
        WeaponWalkNext = nullptr;
        for (int type = 1; type < WEAPON_TYPE_ROWS; ++type) {
            for (std::int16_t& instance : WeaponTypeTable[type].instances) instance = -1;
            WeaponTypeTable[type].nextInstance = 0;
        }
        WorldTest::TearDown();
    }
    // Every launch uses the same position and angles, so tests can check fields such as
    // previousPos.x == 100 and displayHeading == 0x2000 against these arguments.
    Weapon* launch(std::uint8_t type = 36, ObjectId target = -1, ObjectId launcher = -1) {
        return CreateWeapon(100, -200, 300, 0x100, 0x2000, 0x300, 400, type, target, launcher, 0);
    }
};

// Record ids are 5500 plus the record's index (5600 is Weapons[100] below), so the first launch
// taking 5502 means records 0 and 1 are never handed out.
TEST_F(WeaponStore, FullStoreRecyclesTheOldestAndReusesFreedRecordsLast) {
    Weapon* first = launch();
    Weapon* second = launch();
    ASSERT_EQ(first->id, 5502);
    ASSERT_EQ(second->id, 5503);
    // 2 launches above plus 995 here make 997, the most the store holds live; the next launch must
    // recycle.
    for (int i = 2; i < 997; ++i) ASSERT_NE(launch(), nullptr) << i;
    EXPECT_EQ(CountLiveWeapons(), 997);
    EXPECT_EQ(OldestLiveWeapon(), first);

    // The 998th launch deletes the oldest (record 2 goes behind the cursor)
    // and takes the last record of the ring; record 2 becomes the cursor.
    Weapon* w998 = launch();
    ASSERT_NE(w998, nullptr);
    EXPECT_EQ(w998->id, 6499);
    EXPECT_EQ(CountLiveWeapons(), 997);
    EXPECT_EQ(GetWeapon(5502), nullptr);
    EXPECT_EQ(OldestLiveWeapon(), second);
    // The next recycles the second oldest and takes record 2 at the cursor.
    Weapon* w999 = launch();
    EXPECT_EQ(w999->id, 5502);
    EXPECT_EQ(FirstLiveWeapon(), w999);
    EXPECT_EQ(NextLiveWeapon(w999), w998);
    EXPECT_EQ(GetWeapon(5503), nullptr);
}

// A launch with a full store may not recycle the weapon that an update walk has saved in
// WeaponWalkNext as its next step; it returns nullptr instead and leaves the store unchanged.
TEST_F(WeaponStore, RecyclingRefusesTheWalksSavedSuccessor) {
    for (int i = 0; i < 997; ++i) launch();
    Weapon* oldest = OldestLiveWeapon();
    WeaponWalkNext = oldest;
    EXPECT_EQ(launch(), nullptr);
    EXPECT_EQ(CountLiveWeapons(), 997);
    EXPECT_EQ(OldestLiveWeapon(), oldest);
    // Any other saved successor lets the launch recycle.
    WeaponWalkNext = FirstLiveWeapon();
    EXPECT_NE(launch(), nullptr);
    EXPECT_NE(OldestLiveWeapon(), oldest);
}

TEST_F(WeaponStore, LookupsNeverNameListEndsFreeOrDeadRecords) {
    Weapon* live = launch();
    Weapon* dead = launch();
    dead->flags |= WEAPON_DEAD;
    struct Case {
        ObjectId id;
        const Weapon* expected;
    };
    // 5500 and 5501 are records 0 and 1, 6500 lies past the last record (6499), and 5499 and -1
    // lie below the first, so none of them may resolve.
    const Case cases[] = {
        {5500, nullptr}, {5501, nullptr}, {6500, nullptr}, {-1, nullptr}, {5499, nullptr},
        {5600, nullptr},  // never used
        {live->id, live}, {dead->id, nullptr},
    };
    for (const Case& c : cases) EXPECT_EQ(GetWeapon(c.id), c.expected) << c.id;
    // GetWeaponSlot maps an id to its record whether or not it is live or dead; only GetWeapon and
    // FindLiveWeapon refuse dead or unused records.
    EXPECT_EQ(GetWeaponSlot(dead->id), dead);
    EXPECT_EQ(GetWeaponSlot(5600), &Weapons[100]);
    EXPECT_EQ(FindLiveWeapon(live->id), live);
    EXPECT_EQ(FindLiveWeapon(dead->id), nullptr);
    EXPECT_EQ(FindLiveWeapon(5500), nullptr);

    live->owner = 7;
    live->id = 42;  // another machine's numbering
    // FindNetWeapon matches the owner and id pair, so the same id under another owner does not
    // resolve.
    EXPECT_EQ(FindNetWeapon(7, 42), live);
    EXPECT_EQ(FindNetWeapon(8, 42), nullptr);
}

TEST_F(WeaponStore, DeletingTwiceLeavesBothListsWhole) {
    Weapon* a = launch();
    Weapon* b = launch();
    // The second delete and the null delete must do nothing; a record freed twice would show up
    // below as an id handed out twice.
    DeleteWeapon(a);
    DeleteWeapon(a);
    DeleteWeapon(nullptr);
    EXPECT_EQ(CountLiveWeapons(), 1);
    EXPECT_EQ(FirstLiveWeapon(), b);
    // Every record can still be handed out exactly once.
    std::set<ObjectId> ids{b->id};
    // 996 more launches on top of b reach 997 again, each with a new id.
    for (int i = 1; i < 997; ++i) {
        Weapon* w = launch();
        ASSERT_NE(w, nullptr);
        EXPECT_TRUE(ids.insert(w->id).second) << w->id;
    }
    EXPECT_EQ(CountLiveWeapons(), 997);
}

// The oldest mark moves forward to the next newer weapon only when the oldest itself is deleted;
// deleting a newer one (c) leaves it, and an empty store has no oldest.
TEST_F(WeaponStore, DeletingTheOldestMovesTheMarkToTheNextNewer) {
    Weapon* a = launch();
    Weapon* b = launch();
    Weapon* c = launch();
    DeleteWeapon(a);
    EXPECT_EQ(OldestLiveWeapon(), b);
    DeleteWeapon(c);
    EXPECT_EQ(OldestLiveWeapon(), b);
    DeleteWeapon(b);
    EXPECT_EQ(OldestLiveWeapon(), nullptr);
    EXPECT_EQ(FirstLiveWeapon(), nullptr);
    Weapon* d = launch();
    EXPECT_EQ(OldestLiveWeapon(), d);
}

TEST_F(WeaponStore, RemoveDeadWeaponsDeletesOnlyMarkedOnes) {
    Weapon* a = launch();
    Weapon* b = launch();
    Weapon* c = launch();
    a->flags |= WEAPON_DEAD;
    c->flags |= WEAPON_DEAD;
    // Only records carrying WEAPON_DEAD are deleted; unmarked b stays as the sole live weapon.
    RemoveDeadWeapons();
    EXPECT_EQ(CountLiveWeapons(), 1);
    EXPECT_EQ(FirstLiveWeapon(), b);
}

// Each type cycles through its instances with a cursor taken modulo 10, so launches 1 to 10 take
// different instances and the eleventh gets the first one again; for type 36 after SetUp that
// first one is instances[1].
TEST_F(WeaponStore, TheEleventhLaunchOfATypeReusesTheFirstInstance) {
    std::int16_t first = launch()->shape;
    for (int i = 1; i < 10; ++i) EXPECT_NE(launch()->shape, first);
    EXPECT_EQ(launch()->shape, first);
    EXPECT_EQ(first, WeaponTypeTable[36].instances[1]);
}

// Type 4 starts at phase index 1 with FlyBoostPhase for 30 ticks, and its shape is run from
// sequence 0 and then reset, in that order.
TEST_F(WeaponStore, ALaunchStartsItsShapeAndItsFirstPhase) {
    Weapon* w = launch(4);
    EXPECT_EQ(w->programme, WeaponTypeTable[4].programme);
    EXPECT_EQ(w->phaseIndex, 1);
    EXPECT_EQ(w->phaseRoutine, FlyBoostPhase);
    EXPECT_EQ(w->phaseTicks, 30);
    EXPECT_EQ(w->roll, 0);
    EXPECT_EQ(w->previousPos.x, 100);
    EXPECT_EQ(w->displayRoll, 0);
    EXPECT_EQ(w->displayHeading, 0x2000);
    EXPECT_EQ(w->owner, 0);
    const std::string shape = std::to_string(w->shape);
    EXPECT_EQ(Fake.calls, (std::vector<std::string>{"ssRunSequence " + shape + " 0", "ssReset " + shape}));
    // Type 5 has no loaded instances, so launching it is fatal; the message carries the id and the
    // handle -1.
    EXPECT_FATAL(launch(5), "bad missile handle: id 5 Zhandle -1");
    EXPECT_EQ(WeaponPredictorFlag, 1) << "the predictors' flag is back up after the fatal set-up";
}

// A plane launcher overrides only the display angles with its own attitude; the weapon's pitch
// keeps the launch argument 0x100.
TEST_F(WeaponStore, APlaneLauncherGivesItsAttitudeToTheDisplayAngles) {
    Plane* plane = makePlane(3);
    plane->pitch = 0x1111;
    plane->heading = 0x2222;
    plane->roll = 0x3333;
    Weapon* w = launch(36, -1, 3);
    EXPECT_EQ(w->displayPitch, 0x1111);
    EXPECT_EQ(w->displayHeading, 0x2222);
    EXPECT_EQ(w->displayRoll, 0x3333);
    EXPECT_EQ(w->pitch, 0x100);
}

// While JettisonInProgress is set, the store flies row 0's programme unguided for 3000 ticks and
// its shape runs sequence 4; the flag is read per launch, so the next launch is normal.
TEST_F(WeaponStore, AJettisonedStoreFliesTheEmptyProgrammeHidden) {
    JettisonInProgress = 1;
    Weapon* w = launch(4);
    JettisonInProgress = 0;
    EXPECT_EQ(w->programme, WeaponTypeTable[0].programme);
    EXPECT_EQ(w->phaseRoutine, FlyUnguidedPhase);
    EXPECT_EQ(w->phaseTicks, 3000);
    EXPECT_TRUE(w->flags & WEAPON_JETTISONED);
    EXPECT_EQ(Fake.callsStartingWith("ssRunSequence").back(), "ssRunSequence " + std::to_string(w->shape) + " 4");
    Weapon* next = launch(4);
    EXPECT_FALSE(next->flags & WEAPON_JETTISONED);
}

// In a network game type 1 shells are marked not announced, and a shell from a plane whose owner
// (9) is not the local id (5) is also marked remote fired; the type 4 missile stays announced.
TEST_F(WeaponStore, NetworkShellsAreNotAnnouncedAndRemoteOnesAreMarked) {
    LoadWeaponTypeShapes(1);
    NetGameActive = 1;
    CommsInfo.localId = 5;
    Plane* local = makePlane(1);
    local->owner = 5;
    Plane* remote = makePlane(2);
    remote->owner = 9;
    Weapon* own = launch(1, -1, 1);
    Weapon* theirs = launch(1, -1, 2);
    Weapon* missile = launch(4, -1, 1);
    NetGameActive = 0;
    EXPECT_EQ(own->flags & (WEAPON_NOT_ANNOUNCED | WEAPON_REMOTE_FIRED), WEAPON_NOT_ANNOUNCED);
    EXPECT_EQ(theirs->flags & (WEAPON_NOT_ANNOUNCED | WEAPON_REMOTE_FIRED), WEAPON_NOT_ANNOUNCED | WEAPON_REMOTE_FIRED);
    EXPECT_EQ(missile->flags & WEAPON_NOT_ANNOUNCED, 0);
    EXPECT_EQ(own->owner, 5);
}

// InitWeapon on a caller's record tolerates a type without instances (shape -1, no fatal) and
// still advances the cursor by one, but makes no shape calls and sets no incomingMissile link.
TEST_F(WeaponStore, APredictorFillNeedsNoShapeAndLinksNoThreat) {
    Plane* target = makePlane(6);
    Fake.calls.clear();
    Weapon scratch{};
    const std::int16_t cursor = WeaponTypeTable[5].nextInstance;
    InitWeapon(&scratch, 1, 2, 3, 0, 0, 0, 500, 5, 6, -1, 0);  // type 5 has no instances: no fatal
    EXPECT_EQ(scratch.shape, -1);
    EXPECT_EQ(WeaponTypeTable[5].nextInstance, (cursor + 1) % 10);
    EXPECT_EQ(target->incomingMissile, nullptr);
    EXPECT_TRUE(Fake.calls.empty());
}

// Only a weapon with a seeker links itself as the target's incoming missile; deleting it clears
// the link, while deleting the unlinked bomb leaves it.
TEST_F(WeaponStore, AHomingLaunchLinksItsTargetUntilDeleted) {
    Plane* target = makePlane(6);
    Weapon* w = launch(4, 6);
    EXPECT_EQ(target->incomingMissile, w);
    Weapon* bomb = launch(36, 6);  // no seeker: no link
    EXPECT_EQ(target->incomingMissile, w);
    DeleteWeapon(bomb);
    EXPECT_EQ(target->incomingMissile, w);
    DeleteWeapon(w);
    EXPECT_EQ(target->incomingMissile, nullptr);
}

// LastPlayerWeapon follows only the player plane's launches and ignores shells, jettisoned stores
// and other planes' weapons; deleting the weapon it names clears it.
TEST_F(WeaponStore, LastPlayerWeaponIsTheNewestRealLaunch) {
    LoadWeaponTypeShapes(1);
    makePlane(2);
    PlayerPlaneId = 2;
    ResetReleasedWeapons();
    Weapon* missile = launch(4, -1, 2);
    EXPECT_EQ(LastPlayerWeapon, missile);
    EXPECT_EQ(ReleasedWeaponCount, 0) << "the avionics list ground-attack weapons only";
    launch(1, -1, 2);  // shells do not count
    EXPECT_EQ(LastPlayerWeapon, missile);
    JettisonInProgress = 1;
    launch(36, -1, 2);
    JettisonInProgress = 0;
    EXPECT_EQ(LastPlayerWeapon, missile);
    launch(36, -1, 3);  // another plane's
    EXPECT_EQ(LastPlayerWeapon, missile);
    // The player plane's MK82R reached the avionics' list, the other plane's not.
    ASSERT_EQ(ReleasedWeaponCount, 1);
    EXPECT_EQ(GetWeapon(ReleasedWeapons[0])->launcher, 2);
    DeleteWeapon(missile);
    EXPECT_EQ(LastPlayerWeapon, nullptr);
}

// ShrapnelCount rises per type 90 launch, falls when one is deleted, and InitWeaponLists resets it
// to 0.
TEST_F(WeaponStore, ShrapnelIsCountedWhileAlive) {
    LoadWeaponTypeShapes(90);
    Weapon* a = launch(90);
    launch(90);
    EXPECT_EQ(ShrapnelCount, 2);
    DeleteWeapon(a);
    EXPECT_EQ(ShrapnelCount, 1);
    InitWeaponLists();
    EXPECT_EQ(ShrapnelCount, 0);
}

TEST_F(WeaponStore, InitWeaponDataLoadsEveryTypesShapesOnce) {
    InitWeaponData();
    // 120 types times 10 instances each gives 1200 loads, one per instance.
    EXPECT_EQ(Fake.callsStartingWith("ssLoad").size(), 120u * 10u);
    for (int type = 1; type <= 120; ++type) {
        const WeaponType& t = WeaponTypeTable[type];
        EXPECT_EQ(t.nextInstance, 0) << type;
        EXPECT_NE(t.storeShape, -1) << type;
        for (std::int16_t instance : t.instances) EXPECT_NE(instance, -1) << type;
        // An own shape is loaded exactly when its name is given, so a row without a name keeps -1.
        for (int i = 0; i < WEAPON_OWN_SHAPES; ++i)
            EXPECT_EQ(t.ownShapes[i] != -1, t.ownShapeNames[i] != nullptr) << type;
    }
    EXPECT_EQ(CountLiveWeapons(), 0);
}

// ---- the type table ----

TEST(WeaponTypeTableTest, KeywordsAreTheRowNamesButForTheExceptions) {
    // Keywords equal the row names except for the listed rows, and every keyword maps back to its
    // row through MatchWeaponKeyword.
    EXPECT_EQ(CountWeaponTypes(), 120);
    const std::pair<int, const char*> exceptions[] = {
        {0, "NO_WEAPON"},   {2, "M61"},       {26, "ALARM"},           {27, "SEA_EAGLE"},       {30, "JSOW_AS"},
        {31, "JSOW_AR"},    {32, "JSOW_AT"},  {33, "JSOW_AP"},         {40, "FAB250F"},         {47, "MK20_PREDICTOR"},
        {49, "RBK500_PREDICTOR"}, {50, "TOMAHAWK1"}, {51, "TOMAHAWK2"}, {52, "SHIP_KH35"},     {53, "SHIP_KH59M"},
        {54, "SHIP_SAM"},   {61, "PATRIOT1"}, {69, "WING_FUEL"},       {70, "CENTRE_FUEL"},     {71, "LASER_POD"},
    };
    std::set<int> excepted;
    for (const auto& [type, keyword] : exceptions) {
        EXPECT_STREQ(WeaponKeywords[type], keyword);
        excepted.insert(type);
    }
    for (int type = 1; type <= 120; ++type) {
        if (!excepted.count(type)) {
            EXPECT_STREQ(WeaponKeywords[type], WeaponTypeTable[type].name) << type;
        }
        EXPECT_EQ(MatchWeaponKeyword(WeaponKeywords[type]), type);
    }
    // Row 0 has keyword NO_WEAPON but no name.
    EXPECT_EQ(WeaponTypeTable[0].name, nullptr);
}

TEST(WeaponTypeTableTest, EveryRowKeepsItsInvariants) {
    // Rows listed here have motor 0 and all others motor 1; burst is 1 only for the rows in the
    // second set.
    const std::set<int> noMotor{1, 2, 3, 28, 29, 36, 37, 38, 46, 47, 48, 49, 69, 70, 71, 72, 73, 74,
                                75, 76, 77, 78, 79, 80};
    const std::set<int> burst{1, 2, 3, 43, 44, 45};
    for (int type = 1; type <= 120; ++type) {
        const WeaponType& t = WeaponTypeTable[type];
        SCOPED_TRACE(t.name);
        EXPECT_GT(t.mass, 0.0f);
        EXPECT_LE(t.minRange, t.maxRange);
        EXPECT_EQ(t.interceptRange, -1);
        EXPECT_EQ(t.motor, noMotor.count(type) ? 0 : 1);
        EXPECT_EQ(t.burst, burst.count(type) ? 1 : 0);
        EXPECT_LE(t.hitPercent, 100);
        EXPECT_NE(t.storeShapeName, nullptr);
        EXPECT_NE(t.inFlightShapeName, nullptr);
        // The programme ends with a step without routine.
        ASSERT_NE(t.programme, nullptr);
        int steps = 0;
        while (t.programme[steps].routine && steps < 20) ++steps;
        EXPECT_LT(steps, 20);
        EXPECT_GT(steps, 0);
    }
}

TEST(WeaponTypeTableTest, TellingRowsCarryTheirValues) {
    const WeaponType& aim9x = WeaponTypeTable[4];
    EXPECT_EQ(aim9x.weaponClass, WEAPON_CLASS_AIR);
    EXPECT_EQ(aim9x.seeker, SEEKER_IR);
    EXPECT_EQ(aim9x.minRange, 412);
    EXPECT_EQ(aim9x.maxRange, 5356);
    EXPECT_FLOAT_EQ(aim9x.seekerLimit, 120.0f);
    EXPECT_FLOAT_EQ(aim9x.burnTime, 2.2f);
    EXPECT_FLOAT_EQ(aim9x.flightTime, 17.2f);
    EXPECT_FLOAT_EQ(aim9x.storeDrag, 0.0004f);
    EXPECT_EQ(aim9x.hitPercent, 60);
    EXPECT_EQ(GetBayCount(aim9x, 0), 2);
    EXPECT_EQ(GetBayCount(aim9x, 2), 0);

    const WeaponType& s225 = WeaponTypeTable[8];
    EXPECT_EQ(s225.maxRange, 37080);
    EXPECT_FLOAT_EQ(s225.thrust, 32000.0f);
    EXPECT_EQ(s225.refireDelay, 100);
    EXPECT_FLOAT_EQ(s225.storeDrag, 0.0008f);

    const WeaponType& durandal = WeaponTypeTable[42];
    EXPECT_EQ(durandal.seeker, SEEKER_NONE);
    EXPECT_FLOAT_EQ(durandal.thrust, 37000.0f);
    EXPECT_EQ(durandal.hitPercent, 90);
    EXPECT_EQ(durandal.programme[0].routine, FlyBoostPhase);
    EXPECT_EQ(GetBayCount(durandal, 3), 3);

    const WeaponType& harpoon = WeaponTypeTable[55];
    EXPECT_EQ(harpoon.weaponClass, WEAPON_CLASS_HEAVY);
    EXPECT_FLOAT_EQ(harpoon.liftArea, 16.31f);
    EXPECT_FLOAT_EQ(harpoon.flightTime, 350.0f);
    EXPECT_FLOAT_EQ(harpoon.storeDrag, 0.0f);

    const WeaponType& shrapnel40 = WeaponTypeTable[120];
    EXPECT_STREQ(shrapnel40.name, "SHRAPNEL_40");
    EXPECT_EQ(shrapnel40.seeker, SEEKER_IR);
    EXPECT_FLOAT_EQ(shrapnel40.seekerLimit, 170.0f);
    EXPECT_EQ(shrapnel40.hitPercent, 60);
    EXPECT_STREQ(WeaponTypeTable[81].displayName, "SHR");

    const WeaponType& fuel = WeaponTypeTable[69];
    EXPECT_EQ(fuel.weaponClass, WEAPON_CLASS_FUEL);
    EXPECT_FLOAT_EQ(fuel.mass, 200.0f);
    EXPECT_FLOAT_EQ(fuel.storeDrag, 0.0075f);
    EXPECT_EQ(fuel.programme[0].routine, FlyUnguidedPhase);
    EXPECT_EQ(fuel.programme[0].ticks, 3000);
    EXPECT_EQ(fuel.hitPercent, 0);
}

}  // namespace
