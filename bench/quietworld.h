// Set-up shared by the benchmarks of the weapon store and the world's
// objects without a level: supershape calls that answer instance 1 and do
// nothing else (the simulation is measured, not shapes), and an empty square
// terrain world of 2048-unit tiles. Header-only.
#pragma once

#include <cstdint>
#include <vector>

#include "render/ss.h"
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

}  // namespace quietworld
