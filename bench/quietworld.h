// Set-up shared by the benchmarks of the weapon store and the world's
// objects without a level: supershape calls that answer instance 1 and do
// nothing else (the simulation is measured, not shapes), and an empty square
// terrain world of 2048-unit tiles, and the bare pass the weapon updates
// are compared with. Header-only.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "core/gametime.h"
#include "render/ss.h"
#include "ai/radio.h"
#include "sim/objects.h"
#include "sim/sides.h"
#include "sim/weapons.h"
#include "sim/world.h"

namespace quietworld {

inline std::int16_t loadNothing(const char*) { return 1; }
inline void unloadNothing(std::int16_t) {}
inline void resetNothing(std::int16_t) {}
inline void runNothing(std::int16_t, int) {}
inline const SuperShapeCallRedirect quietShapes{loadNothing, unloadNothing, resetNothing, runNothing};

// A world `side` tiles square with nothing on its tiles, world 0 and the terrain.
inline void InstallEmptyWorld(int side) {
    static std::vector<std::int16_t> emptyCells;
    static std::vector<std::int16_t*> rows;
    static World map{};
    emptyCells.assign(static_cast<std::size_t>(side) * static_cast<std::size_t>(side), -1);
    rows.resize(static_cast<std::size_t>(side));
    for (int x = 0; x < side; ++x) rows[static_cast<std::size_t>(x)] = emptyCells.data() + static_cast<std::ptrdiff_t>(x) * side;
    map = World{};
    map.width = map.height = side;
    map.rows = rows.data();
    map.tileSize = 2048;
    map.tileShift = 11;
    Worlds = &map;
    WorldCount = 1;
    TerrainWorld = 0;
}

// The least work of a weapon pass, the yardstick of the weapon benchmarks:
// every live record moved along its heading, pitch and speed.
inline void BareWeaponPass() {
    for (Weapon* w = FirstLiveWeapon(); w; w = NextLiveWeapon(w)) {
        const double h = w->heading * ANGLE_TO_RADIANS, p = -static_cast<std::int16_t>(w->pitch) * ANGLE_TO_RADIANS;
        const double d = w->speed * 0.515 * FrameSeconds * METRES_TO_WORLD_UNITS;
        w->previousPos = w->pos;
        w->pos.z += static_cast<std::int32_t>(d * std::cos(h) * std::cos(p));
        w->pos.x += static_cast<std::int32_t>(d * std::sin(h) * std::cos(p));
        w->pos.y -= static_cast<std::int32_t>(d * std::sin(p));
    }
}

// Two sides at war: allegiance 1 on side 1, every other on side 0; each side
// its own ally, neutral to no one else.
inline void InstallTwoSidesAtWar() {
    SideCount = 2;
    std::memset(SideMembership, 0, sizeof SideMembership);
    for (int a = 0; a < NUM_ALLEGIANCES; ++a) SideMembership[a == 1 ? 1 : 0][a] = 1;
    std::memset(SideRelation, RELATION_NEUTRAL, sizeof SideRelation);
    SideRelation[0][0] = SideRelation[1][1] = RELATION_ALLY;
    SideRelation[0][1] = SideRelation[1][0] = RELATION_ENEMY;
}

// Radio calls counted as sent, not posted (the radio's own cost is the radio
// benchmark's), and planes without shapes whose sequences go nowhere.
inline void SilenceRadioAndShapes() {
    RadioSend = [](int, const std::int32_t*, const std::int32_t*) -> std::uint8_t { return 1; };
    static constexpr SuperShapeCallRedirect noShapes = {[](const char*) -> std::int16_t { return -1; },
                                                        [](std::int16_t) {}, [](std::int16_t) {},
                                                        [](std::int16_t, int) {}};
    SsCallRedirect = &noShapes;
}

}  // namespace quietworld
