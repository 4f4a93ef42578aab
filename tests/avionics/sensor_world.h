// A small world for the sensor, shoot-list and targeting tests: the plane,
// flight, ground-unit and group stores, the zone grids and the player's plane
// high over the middle of the grid (so that no terrain test runs unless a
// test puts something low), heading north, level.
#pragma once

#include <cstdint>

#include "ai/zones.h"
#include "avionics/views.h"
#include "avionics/contacts.h"
#include "avionics/rwr.h"
#include "avionics/shootlist.h"
#include "avionics/target.h"
#include "cockpit/dispcmd.h"
#include "cockpit/hudvars.h"
#include "render/ss.h"
#include "sim/flights.h"
#include "sim/gamestate.h"
#include "sim/groups.h"
#include "sim/sides.h"
#include "sim/weapons.h"
#include "sim/wpalien.h"
#include "sim/wpgbased.h"
#include "tests/support/fatal_throw.h"

#include <gtest/gtest.h>

namespace sensorworld {

// Allegiances: 0 ours, 2 allied with us, 1 and 3 enemies.
constexpr std::uint8_t OURS = 0;
constexpr std::uint8_t THEIRS = 1;
constexpr std::uint8_t FRIEND = 2;
constexpr ObjectId PLAYER = 1;
// The player's position (world units): the middle of cell (6, 6), 25,000 ft up.
constexpr std::int32_t PX = (6 << 24) + (1 << 23);
constexpr std::int32_t PY = -25000 * 32;
constexpr std::int32_t PZ = (6 << 24) + (1 << 23);
// One nautical mile in world units (2048/3 eight-foot units).
constexpr double NM = 2048.0 / 3.0 * 256.0;

std::uint8_t testRelation(std::uint8_t a, std::uint8_t b);

std::int16_t noShape(const char*);
void noShapeCall(std::int16_t);
void noShapeSequence(std::int16_t, int);

class SensorWorld : public ::testing::Test {
protected:
    ThrowingFatalScope throwing;
    const SuperShapeCallRedirect* savedRedirect = nullptr;
    SideQueryHooks savedHooks{};
    Flight* playerFlight = nullptr;

    void SetUp() override;
    void TearDown() override;

    // A flight of the allegiance with `members` planes from id `first`, at
    // the offset (world units) from the player, filed in the zone grid on the
    // next refile().
    Flight* addFlight(std::uint8_t allegiance, ObjectId first, int members, std::int32_t dx, std::int32_t dy,
                      std::int32_t dz, bool active = true);
    // A ground group of one unit of the type at the offset from the player.
    GBased* addUnit(ObjectId id, int unitType, std::uint8_t allegiance, std::int32_t dx, std::int32_t dy,
                    std::int32_t dz, bool active = true);
    Weapon* addWeapon(std::uint8_t type, std::int32_t dx, std::int32_t dy, std::int32_t dz);
    // Files every flight, group and weapon and swaps the grids (the world update's pass).
    void refile();
    static Plane* player() { return GetPlane(PLAYER); }
};

}  // namespace sensorworld
