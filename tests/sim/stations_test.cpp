// Station searches, the selected weapon's rounds, the stores load and the
// station offsets.
#include <gtest/gtest.h>

#include <vector>

#include "flight/fmodel.h"
#include "flight/fmhandover.h"
#include "sim/gamestate.h"
#include "sim/stations.h"
#include "sim/weapontypes.h"
#include "sim/wpalien.h"
#include "tests/sim/world_fakes.h"

namespace {

// One station's load for the fixture's load(): the station index, the weapon type written to it
// and its count. Each table case lists these, and any station it leaves out is empty.
struct Load {
    int station;
    std::uint8_t type;
    std::int16_t count;
};

// Every search runs for plane id 1, which is also the player. A search that ends on the gun
// rewrites the class of weapon type 1, so SetUp saves that class and TearDown puts it back.
// TearDown also zeroes PlayerState.storesDrag, because CalcStoresMass and RemoveStoresMass write
// it.
class Stations : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        player = makePlane(1);
        PlayerPlaneId = 1;
        gunClass = WeaponTypeTable[1].weaponClass;
        // Cleared here so the side-bay test compares only the calls its own CloseSideBays makes.
        Fake.calls.clear();
    }
    void TearDown() override {
        WeaponTypeTable[1].weaponClass = gunClass;
        PlayerState.storesDrag = 0;
        WorldTest::TearDown();
    }
    void load(const std::vector<Load>& loads) {
        // Every station is emptied first so no case inherits another's stores. The gun then gets
        // type 1 with 500 rounds, and the cases expect 19 wherever a search ends on this station.
        for (WeaponStation& s : player->stations) s = WeaponStation{0, 0};
        player->stations[GUN_STATION] = WeaponStation{1, 500};
        for (const Load& l : loads) player->stations[l.station] = WeaponStation{l.type, l.count};
    }
    Plane* player = nullptr;
    std::uint8_t gunClass = 0;
};

// Chooses which station function a table row calls; the switch below maps each value to one call.
enum class Search { FirstWeapon, AirToAir, GroundAttack, NextPlayer, ByClass, BySeeker, SameWeapon, AirPreference };

// Results are station indices: 19 is the gun and 20 means no station found. For example, "twin
// with more rounds wins" loads type 4 on stations 0 (1 round) and 1 (2 rounds), and the air-to-air
// search returns 1.
TEST_F(Stations, SearchesFindTheirStation) {
    struct Case {
        const char* what;
        std::vector<Load> loads;
        int selected;
        Search search;
        int argument;
        int expected;
    };
    const Case cases[] = {
        {"twin with more rounds wins", {{0, 4, 1}, {1, 4, 2}}, 20, Search::AirToAir, 0, 1},
        {"twin with fewer rounds loses", {{0, 4, 2}, {1, 4, 1}}, 20, Search::AirToAir, 0, 0},
        {"pods and decoys are skipped", {{0, 71, 1}, {1, 74, 1}, {5, 36, 2}}, 20, Search::FirstWeapon, 0, 5},
        {"only the gun left", {{0, 72, 1}}, 20, Search::FirstWeapon, 0, 19},
        {"air-to-air falls back to the gun", {{6, 36, 4}}, 20, Search::AirToAir, 0, 19},
        {"ground attack finds class 2", {{2, 4, 1}, {7, 36, 4}}, 20, Search::GroundAttack, 0, 7},
        {"next player weapon skips the selected type", {{6, 36, 2}, {7, 36, 2}, {8, 37, 1}}, 6, Search::NextPlayer, 2, 8},
        {"next player weapon takes a type's first station only", {{3, 37, 1}, {6, 36, 2}, {9, 37, 1}}, 6, Search::NextPlayer, 2, 19},
        {"next player weapon ends on the gun", {{6, 36, 2}}, 6, Search::NextPlayer, 2, 19},
        {"by class from the gun starts at 0", {{0, 4, 1}, {8, 6, 1}}, 19, Search::ByClass, 1, 0},
        {"by class never wraps", {{0, 4, 1}, {8, 6, 1}}, 8, Search::ByClass, 1, 19},
        {"by seeker wraps to an earlier other type", {{1, 4, 1}, {8, 6, 1}}, 8, Search::BySeeker, 1, 1},
        {"by seeker falls back to the selected", {{8, 6, 1}}, 8, Search::BySeeker, 2, 8},
        {"by seeker finds nothing", {{8, 6, 1}}, 8, Search::BySeeker, 1, 20},
        {"same weapon steps on", {{6, 36, 1}, {7, 37, 1}, {9, 36, 1}}, 6, Search::SameWeapon, 2, 9},
        {"same weapon ends on the gun", {{6, 36, 1}}, 6, Search::SameWeapon, 2, 19},
        {"same weapon from the gun ends with none", {{6, 36, 1}}, 19, Search::SameWeapon, 2, 20},
        {"preference list from the selected type on", {{2, 6, 1}, {3, 6, 2}, {8, 4, 1}}, 8, Search::AirPreference, 0, 8},
        {"preference list takes the better type first", {{2, 6, 1}, {8, 4, 1}, {9, 7, 0}}, 9, Search::AirPreference, 0, 2},
        {"preference list moves down the list", {{2, 6, 0}, {8, 4, 1}, {9, 7, 0}}, 9, Search::AirPreference, 0, 8},
        {"preference list without the selected type", {{8, 36, 1}}, 8, Search::AirPreference, 0, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        load(c.loads);
        // Most searches start from the selected station, so each case sets it before calling.
        player->selectedStation = static_cast<std::uint8_t>(c.selected);
        int got = -1;
        // Cut to 8 bits for the searches that take a class, seeker or type argument; the air
        // preference search ignores it.
        const auto arg = static_cast<std::uint8_t>(c.argument);
        switch (c.search) {
        case Search::FirstWeapon: got = GetFirstWeaponStation(1); break;
        case Search::AirToAir: got = FindAirToAirStation(1); break;
        case Search::GroundAttack: got = FindGroundAttackStation(1); break;
        case Search::NextPlayer: got = SelectNextPlayerWeapon(arg); break;
        case Search::ByClass: got = SelectNextStationByClass(arg); break;
        case Search::BySeeker: got = SelectNextStationBySeeker(arg); break;
        case Search::SameWeapon: got = SelectNextStationSameWeapon(arg); break;
        case Search::AirPreference: got = SelectNextAirToAirStation(); break;
        }
        EXPECT_EQ(got, c.expected);
    }
    // Plane id 7 was never made, so the search finds nothing and returns 20.
    EXPECT_EQ(FindAirToAirStation(7), 20);  // no plane
    // A negative plane id gives 0, not a fault.
    EXPECT_EQ(HasWeapon(-1, 4), 0);
}

// The gun's class lives in WeaponTypeTable[1], so a search ending on the gun leaves the class it
// searched for in that entry. The next ground search still returns station 6, and an air search
// rewrites the class to AIR.
TEST_F(Stations, TheGunTakesTheClassOfTheLastSearchThatEndedOnIt) {
    load({{6, 36, 1}});
    player->selectedStation = 6;
    EXPECT_EQ(SelectNextStationByClass(WEAPON_CLASS_GROUND), 19);
    EXPECT_EQ(WeaponTypeTable[1].weaponClass, WEAPON_CLASS_GROUND);
    EXPECT_EQ(FindGroundAttackStation(1), 6);
    player->selectedStation = 6;
    EXPECT_EQ(SelectNextPlayerWeapon(WEAPON_CLASS_AIR), 19);
    EXPECT_EQ(WeaponTypeTable[1].weaponClass, WEAPON_CLASS_AIR);
}

// Selected station 20 means none. SelectNextPlayerWeapon still returns 20 but leaves the gun (19)
// selected. SelectNextStationByClass from none returns 20 as well.
TEST_F(Stations, NoSelectionSelectsTheGunForTheNextPlayerWeapon) {
    load({{6, 36, 1}});
    player->selectedStation = 20;
    EXPECT_EQ(SelectNextPlayerWeapon(WEAPON_CLASS_GROUND), 20);
    EXPECT_EQ(player->selectedStation, 19);
    player->selectedStation = 20;
    EXPECT_EQ(SelectNextStationByClass(WEAPON_CLASS_GROUND), 20);
}

// The count adds rounds over every station of the selected type: stations 2, 3 and 8 give 1 + 1 +
// 2 = 4. CountStationsWithWeapon counts stations (3), not rounds.
TEST_F(Stations, CountsSumEveryStationOfTheSelectedType) {
    load({{2, 6, 1}, {3, 6, 1}, {8, 6, 2}, {9, 4, 1}});
    player->selectedStation = 2;
    EXPECT_EQ(GetSelectedWeaponCount(), 4);
    player->selectedStation = 19;
    EXPECT_EQ(GetSelectedWeaponCount(), 500);
    EXPECT_EQ(CountStationsWithWeapon(1, 6), 3);
    EXPECT_EQ(FindStationWithWeapon(1, 4), 9);
    EXPECT_EQ(FindStationWithWeapon(1, 36), 20);
    EXPECT_EQ(HasWeapon(1, 6), 1);
}

// Type 43 at station 0 holds 19 rounds and adds three drag indices. Station 6's stores add mass
// but no drag. The mass sum uses 10 per type-43 round, 200 for type 69, 241 per type-36 store and
// 0.5 per gun round.
TEST_F(Stations, AFullRocketPodAddsThreeDragIndices) {
    load({{0, 43, 19}, {1, 69, 1}, {6, 36, 2}});
    CalcStoresMass(player);
    const double pod = WeaponTypeTable[43].storeDrag;
    const double tank = WeaponTypeTable[69].storeDrag;
    EXPECT_DOUBLE_EQ(PlayerState.storesDrag, 3 * pod + tank);  // station 6 is internal
    EXPECT_FLOAT_EQ(player->storesMass, 19 * 10.0f + 200.0f + 2 * 241.0f + 500 * 0.5f);
    // The controls' hand-over gives the flight model the stores' drag.
    PlayerFlightModel.storesDrag = 0;
    SetFlightModelInputs();
    EXPECT_DOUBLE_EQ(PlayerFlightModel.storesDrag, 3 * pod + tank);

    // Rockets fired from a pod take drag off only below three.
    player->stations[0].count = 3;
    RemoveStoresMass(player, 0, 1);  // 3 left after 16 fired: no drag change
    EXPECT_DOUBLE_EQ(PlayerState.storesDrag, 3 * pod + tank);
    // At two rounds left, one pod drag index comes off. EXPECT_NEAR allows for the double
    // subtraction not landing exactly.
    player->stations[0].count = 2;
    RemoveStoresMass(player, 0, 1);
    EXPECT_NEAR(PlayerState.storesDrag, 2 * pod + tank, 1e-12);

    // Floors: neither mass nor drag goes below 0.
    player->storesMass = 100.0f;
    PlayerState.storesDrag = 0.001;
    // Removing station 1's store would take 200 off a mass of 100 and more drag than 0.001, so
    // both results are clamped at 0.
    RemoveStoresMass(player, 1, 1);
    EXPECT_EQ(player->storesMass, 0.0f);
    EXPECT_EQ(PlayerState.storesDrag, 0.0);

    // Another plane's stores change no drag.
    Plane* other = makePlane(2);
    other->stations[0] = WeaponStation{69, 1};
    PlayerState.storesDrag = 0.5;
    CalcStoresMass(other);
    EXPECT_FLOAT_EQ(other->storesMass, 200.0f);
    EXPECT_EQ(PlayerState.storesDrag, 0.5);
}

// Each query gives a zero offset: the player's plane without a PYLONS block, a null plane, and
// station 20.
TEST_F(Stations, OffsetsNeedThePlayerAircraftAndItsPylonsBlock) {
    // The recording fake's instances have no templates: no "PYLONS" block.
    player->type = PLAYER_PLANE_TYPE;
    player->shape = 3;
    const IntVector none = GetStationOffset(player, 4);
    EXPECT_EQ(none.x, 0);
    EXPECT_EQ(none.y, 0);
    EXPECT_EQ(none.z, 0);
    EXPECT_EQ(GetStationOffset(nullptr, 4).x, 0);
    EXPECT_EQ(GetStationOffset(player, 20).x, 0);
}

// Each call closes one open bay, 5 before 4. Each closing runs a sequence on the plane's shape 3,
// logged as 44 for bay 5 and 46 for bay 4.
TEST_F(Stations, CloseSideBaysClosesStationFiveFirst) {
    player->shape = 3;
    player->flags |= PLANE_FLAG_SIDE_BAY_4 | PLANE_FLAG_SIDE_BAY_5;
    CloseSideBays();
    EXPECT_EQ(player->flags & (PLANE_FLAG_SIDE_BAY_4 | PLANE_FLAG_SIDE_BAY_5), PLANE_FLAG_SIDE_BAY_4);
    CloseSideBays();
    EXPECT_EQ(player->flags & PLANE_FLAG_SIDE_BAY_4, 0);
    EXPECT_EQ(Fake.calls, (std::vector<std::string>{"ssRunSequence 3 44", "ssRunSequence 3 46"}));
}

}  // namespace
