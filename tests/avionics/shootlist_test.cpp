// The shoot lists: creation for the loadout, the shared list of type 1, fill
// order and ties, a full list, toggling, pruning by master mode, the node
// pool, the scores, walking and positions.
#include <cmath>
#include <vector>

#include "sim/planequery.h"

#include "flight/planetype.h"
#include "tests/avionics/sensor_world.h"

using namespace sensorworld;

namespace {

enum : std::uint8_t { CANNON = 1, AIM9X = 4, AIM120C = 6, AGM65G = 15, AGM84A = 17, AGM88 = 20, MK82R = 36 };

class ShootListTest : public SensorWorld {
protected:
    void SetUp() override {
        SensorWorld::SetUp();
        hudmode = 3;
    }
    // The loadout: station -> weapon type; then the lists are built and the station selected.
    void loadout(std::vector<std::pair<int, std::uint8_t>> stations, int selected) {
        for (WeaponStation& s : player()->stations) s = WeaponStation{};
        for (auto [station, weapon] : stations) player()->stations[station].weaponType = weapon;
        player()->selectedStation = static_cast<std::uint8_t>(selected);
        ResetShootLists();
        SelectShootListWeapon();
    }
    static std::vector<std::int32_t> ids() {
        std::vector<std::int32_t> out;
        for (ShootListNode* n = CurrentShootList->head; n != nullptr; n = n->next) out.push_back(n->identifier);
        return out;
    }
};

}  // namespace

TEST_F(ShootListTest, ListsAreCreatedForTheLoadoutWithTwentyForAgm88OffTheGun) {
    loadout({{19, CANNON}, {0, AGM88}, {1, AIM120C}, {2, AIM120C}, {3, 0}}, 0);
    // Types in ascending order: 0 (the empty stations), 1, 6, 20.
    EXPECT_EQ(ShootListsInUse, 4);
    EXPECT_EQ(ShootListWeaponMap[0], 0);
    EXPECT_EQ(ShootListWeaponMap[CANNON], 1);
    EXPECT_EQ(ShootListWeaponMap[AIM120C], 2);
    EXPECT_EQ(ShootListWeaponMap[AGM88], 3);
    EXPECT_EQ(ShootListWeaponMap[AGM65G], -1);
    EXPECT_EQ(ShootListHeaders[3].capacity, 20);
    EXPECT_EQ(ShootListHeaders[2].capacity, 10);
    EXPECT_EQ(CurrentShootListIndex, 3);
    // AGM88 on the gun station only: an ordinary list of 10.
    loadout({{19, AGM88}}, 19);
    EXPECT_EQ(CurrentShootList->capacity, 10);
    // A weapon type gained later has no list; no station selected: no list.
    player()->stations[4].weaponType = AIM120C;
    player()->selectedStation = 4;
    SelectShootListWeapon();
    EXPECT_EQ(CurrentShootListIndex, -1);
    EXPECT_EQ(AppendShootListNode(10, 0), nullptr);
    player()->selectedStation = 20;
    SelectShootListWeapon();
    EXPECT_EQ(CurrentShootListIndex, -1);
}

TEST_F(ShootListTest, Aim9xInAirToAirAndBombsElsewhereShareTheListOfType1) {
    loadout({{19, CANNON}, {0, AIM9X}, {1, MK82R}}, 0);
    struct Case { std::uint8_t mode; int weapon; int list; } cases[] = {
        {3, AIM9X, ShootListWeaponMap[CANNON]}, {4, AIM9X, ShootListWeaponMap[AIM9X]},
        {4, MK82R, ShootListWeaponMap[CANNON]}, {3, MK82R, ShootListWeaponMap[MK82R]}, {3, 121, -1}, {3, -1, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.weapon);
        hudmode = c.mode;
        SelectShootListForWeapon(c.weapon);
        EXPECT_EQ(CurrentShootListIndex, c.list);
    }
}

TEST_F(ShootListTest, FillTakesTheHighestScoresEarliestFirstAndEachCandidateOnce) {
    loadout({{0, AIM120C}}, 0);
    const ShootCandidate table[] = {{10, 0, 5}, {11, 0, 9}, {12, 0, 9}, {13, 0, 0}, {14, 0, 0}};
    ShootCandidateCount = 5;
    for (int i = 0; i < 5; ++i) ShootCandidates[i] = table[i];
    FillShootList();
    EXPECT_EQ(ids(), (std::vector<std::int32_t>{11, 12, 10, 13, 14}));
    EXPECT_EQ(CurrentTarget, 11);
    // Three candidates for a list of 10 give three nodes.
    ShootCandidateCount = 3;
    for (int i = 0; i < 3; ++i) ShootCandidates[i] = table[i];
    FillShootList();
    EXPECT_EQ(CurrentShootList->count, 3);
}

TEST_F(ShootListTest, AFullListDropsItsLastAndThePoolRunsOutAtAHundred) {
    loadout({{0, AIM120C}}, 0);
    for (int id = 0; id < 10; ++id) AppendShootListNode(id, 0);
    InsertShootListNode(50, 0);
    EXPECT_EQ(ids(), (std::vector<std::int32_t>{50, 0, 1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(CurrentShootList->count, 10);
    // Twenty lists of ten need 200 nodes: after 100 nothing more is added.
    std::vector<std::pair<int, std::uint8_t>> stations;
    for (int s = 0; s < 20; ++s) stations.push_back({s, static_cast<std::uint8_t>(30 + s)});
    loadout(stations, 0);
    int added = 0;
    for (int list = 0; list < 20; ++list) {
        SelectShootList(list);
        for (int i = 0; i < 10; ++i) added += AppendShootListNode(i, 1) != nullptr;
    }
    EXPECT_EQ(added, SHOOT_LIST_NODES);
    SelectShootList(19);
    EXPECT_EQ(CurrentShootList->count, 0);
}

TEST_F(ShootListTest, TogglingTheHeadRemovesItAndAnotherMovesToTheHead) {
    loadout({{0, AIM120C}}, 0);
    for (ObjectId id : {10, 11, 12}) CreatePlane(id, 0, THEIRS, 0, 0, 0, 0);
    for (ObjectId id : {10, 11, 12}) AppendShootListNode(id, 0);
    SetCurrentTarget(12);
    ToggleShootListTarget(11);
    EXPECT_EQ(ids(), (std::vector<std::int32_t>{11, 10, 12}));
    EXPECT_EQ(CurrentTarget, 11);
    SetCurrentTarget(12);
    ToggleShootListTarget(11);  // the head: removed, the current target stays
    EXPECT_EQ(ids(), (std::vector<std::int32_t>{10, 12}));
    EXPECT_EQ(CurrentTarget, 12);
    ToggleShootListTarget(4000);  // a ground unit does not suit an air-to-air missile
    EXPECT_EQ(ids(), (std::vector<std::int32_t>{10, 12}));
}

TEST_F(ShootListTest, PruningFollowsTheMasterModeAndDropsMissingPlanes) {
    loadout({{19, CANNON}}, 19);
    CreatePlane(10, 0, THEIRS, 0, 0, 0, 0);  // airborne
    CreatePlane(11, 0, THEIRS, 0, 0, 0, 0);
    GetPlane(11)->onGround = 1;
    GBased* wreck = addUnit(4000, 0, THEIRS, 0, 0, 1000);
    GBased* burning = addUnit(4001, 0, THEIRS, 0, 0, 2000);
    wreck->status |= GBASED_DESTROYED;
    wreck->burnTimer = 0;
    burning->status |= GBASED_DESTROYED;
    burning->burnTimer = 10;
    struct Case { std::uint8_t mode; std::vector<std::int32_t> kept; } cases[] = {
        {3, {10, 4001, 4500, 6500}}, {4, {11, 4001, 4500, 6500}}, {5, {10, 11, 4001, 4500, 6500}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int{c.mode});
        ClearShootList();
        // Adjacent nodes that both go: the walk reads the next node first.
        AppendShootListNode(99, 0);
        AppendShootListNode(10, 0);
        AppendShootListNode(11, 0);
        AppendShootListNode(4000, 1);
        AppendShootListNode(4001, 1);
        AppendShootListNode(4500, 1);  // no such unit: kept
        AppendShootListNode(6500, 4);  // static: kept
        hudmode = c.mode;
        PruneShootList();
        EXPECT_EQ(ids(), c.kept);
    }
}

TEST_F(ShootListTest, ScoresFavourCloseTargetsAheadUnengagedAndThreats) {
    loadout({{0, AIM120C}}, 0);
    // Targets 40,000 m north of the player, on its nose; the airborne one faces the player.
    const std::int32_t north = static_cast<std::int32_t>(40000.0 * METRES_TO_WORLD_UNITS);
    addFlight(THEIRS, 10, 1, 0, 0, north);
    Plane* air = GetPlane(10);
    MakeRotationMatrix(air->orientation, 3.14159265358979323846, 0.0, 0.0);
    addFlight(THEIRS, 11, 1, 0, 0, north);
    GetPlane(11)->onGround = 1;
    addFlight(FRIEND, 12, 1, 0, 0, north);
    const int threat = air->typeRow->threatRating;
    // Airborne: B = trunc(10000 + 4000 t + pi x 10000) + 20000; x = (d + 40000 - B) / 100.
    const double bAir = std::trunc(10000.0 + 4000.0 * threat + 3.14159265358979323846 * 10000.0) + 20000.0;
    const double d = GetPlaneRange(PLAYER, 10);
    EXPECT_EQ(ScoreTarget(10, 0), static_cast<std::int32_t>(30000.0 / (std::fmax(0.0, (d + 40000.0 - bAir) * 0.01) + 1.0)));
    // On the ground: B = 4000 + 9000, K = 20000: 30000 / 471 (d of 40,000 m).
    EXPECT_EQ(ScoreTarget(11, 0), 63);
    Weapon missile{};
    air->incomingMissile = &missile;  // a missile on its way costs 10,000
    EXPECT_LT(ScoreTarget(10, 0), static_cast<std::int32_t>(30000.0 / ((d + 40000.0 - bAir) * 0.01 + 1.0)));
    air->incomingMissile = nullptr;
    air->status |= PLANE_DISABLED;  // going down: no bonus
    EXPECT_EQ(ScoreTarget(10, 0), static_cast<std::int32_t>(30000.0 / ((d + 40000.0) * 0.01 + 1.0)));
    EXPECT_EQ(ScoreTarget(12, 0), 0);     // allied
    EXPECT_EQ(ScoreTarget(99, 0), 0);     // missing
    EXPECT_EQ(ScoreTarget(6500, 4), 0);   // statics score 0
    // An unengaged enemy air-defence unit ahead: B = 8000 + 4000 + 9000, K = 20000.
    GBased* sam = addUnit(4000, 6, THEIRS, 0, 0, north);
    const double dSam = GetGroundRange(sam, player()->pos) * 2.4384;
    EXPECT_EQ(ScoreTarget(4000, 2), static_cast<std::int32_t>(30000.0 / ((dSam + 20000.0 - 21000.0) * 0.01 + 1.0)));
    sam->allegiance = FRIEND;
    EXPECT_EQ(ScoreTarget(4000, 2), 0);
}

TEST_F(ShootListTest, WalkingFromNullAndPositions) {
    loadout({{0, AIM120C}}, 0);
    EXPECT_EQ(NextShootListNode(nullptr), nullptr);
    EXPECT_EQ(PrevShootListNode(nullptr), nullptr);
    for (int id : {10, 11, 12}) AppendShootListNode(id, 0);
    AppendShootListNode(4000, 1);
    EXPECT_EQ(NextShootListNode(nullptr)->identifier, 10);
    EXPECT_EQ(PrevShootListNode(nullptr)->identifier, 4000);
    EXPECT_EQ(NextShootListNode(NextShootListNode(nullptr))->identifier, 11);
    EXPECT_EQ(GetShootListPosition(12, 0), 3);
    EXPECT_EQ(GetShootListPosition(4000, 1), 4);
    EXPECT_EQ(GetShootListPosition(4000, 5), 0);  // class 5 is not "any" here
    EXPECT_EQ(FindShootListNode(4000, SHOOT_ANY_CLASS)->identifier, 4000);
    EXPECT_EQ(FindShootListNode(4000, 0), nullptr);
    // Identifiers compare as 16-bit values.
    EXPECT_EQ(FindShootListNode(10 + 65536, 0)->identifier, 10);
}

TEST_F(ShootListTest, BuildGathersSeenEnemyAirborneContactsForRadarMissiles) {
    loadout({{0, AIM120C}}, 0);
    addFlight(THEIRS, 10, 1, 0, 0, static_cast<std::int32_t>(20 * NM));
    addFlight(THEIRS, 11, 1, 0, 0, static_cast<std::int32_t>(10 * NM));
    addFlight(FRIEND, 12, 1, 0, 0, static_cast<std::int32_t>(5 * NM));
    addFlight(THEIRS, 13, 1, 0, 0, static_cast<std::int32_t>(8 * NM));
    GetPlane(13)->onGround = 1;
    refile();
    UpdateSensors();
    BuildShootList();
    EXPECT_EQ(ids(), (std::vector<std::int32_t>{11, 10}));  // nearer first; no ally, nothing on the ground
    EXPECT_EQ(CurrentTarget, 11);
    EXPECT_EQ(CurrentTargetObject, &GetPlane(11)->pos);
}
