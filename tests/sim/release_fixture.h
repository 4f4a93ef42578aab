// The release tests' world: the weapon types' shapes and lists loaded, the
// player's plane 1 in flight with only its gun armed, store returns reset.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "cockpit/hudvars.h"
#include "flight/genflight.h"
#include "sim/gamestate.h"
#include "sim/loadout.h"
#include "sim/release.h"
#include "sim/stations.h"
#include "sim/weapons.h"
#include "sim/weapontypes.h"
#include "tests/sim/world_fakes.h"

// Shared world for the release tests; SetUp and TearDown reset the global weapon, flight and store
// tables so each test starts from the same state.
class ReleaseWorldTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        // Shapes for every weapon type these tests release are loaded before the weapon lists are
        // built.
        for (int type : {1, 4, 6, 10, 36, 45, 69, 70}) LoadWeaponTypeShapes(type);
        InitWeaponLists();
        player = makePlane(1);
        player->shape = 3;
        player->onGround = 0;
        PlayerPlaneId = 1;
        PlayerState.controlMode = CONTROL_MODE_FLYING;
        Paused = 0;
        hudmode = 4;
        FrameTicks = 2;
        // Every station is cleared first, so the gun, armed next with 500 rounds, is the only
        // store.
        for (WeaponStation& s : player->stations) s = WeaponStation{0, 0};
        player->stations[GUN_STATION] = WeaponStation{1, 500};
        ResetStoreReturns();
        Fake.calls.clear();
    }
    void TearDown() override {
        FreeStoreReturns();
        // Rows from 1 up get every instance slot set back to -1.
        for (int type = 1; type < WEAPON_TYPE_ROWS; ++type)
            for (std::int16_t& instance : WeaponTypeTable[type].instances) instance = -1;
        // The AI tests write into GeneralFlight, so it goes back to its defaults.
        GeneralFlight = GeneralFlightState{};
        WorldTest::TearDown();
    }
    void arm(int station, std::uint8_t type, std::int16_t count) {
        player->stations[station] = WeaponStation{type, count};
        player->selectedStation = static_cast<std::uint8_t>(station);
    }
    // The 3 in the prefix matches the player's shape set in SetUp.
    std::vector<std::string> sequences() const { return Fake.callsStartingWith("ssRunSequence 3 "); }

    Plane* player = nullptr;
};
