// A world of three x tiles in one z tile: sea, our hill, sea (8-foot tiles of
// 2048 from the origin), built from the red1000 tile shapes of the data tree.
// The terrain's collision surfaces are found only without a shape-call
// redirect, so the redirect is cleared while the world loads and after.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/datapath.h"
#include "core/memory.h"
#include "render/ss.h"
#include "render/shapetab.h"
#include "sim/world.h"
#include "tests/support/workdir.h"

namespace hillworld {

constexpr std::int32_t T = 2048;
constexpr std::int32_t MID = T / 2;

inline std::string be32(std::int32_t v) {
    std::string s;
    for (int shift = 24; shift >= 0; shift -= 8) s += static_cast<char>((static_cast<std::uint32_t>(v) >> shift) & 0xFF);
    return s;
}
inline std::string le32(std::int32_t v) {
    std::string s;
    for (int shift = 0; shift < 32; shift += 8) s += static_cast<char>((static_cast<std::uint32_t>(v) >> shift) & 0xFF);
    return s;
}

// Loads the world; returns the shape-call redirect that was in place. A
// caller that already set up the memory manager (and holds blocks of it)
// passes false.
inline const SuperShapeCallRedirect* LoadHillWorld(bool initMemory = true) {
    const SuperShapeCallRedirect* saved = SsCallRedirect;
    SsCallRedirect = nullptr;
    setenv("KBT", Q71_BINARY_DIR, 1);
    resetBaseDir();
    if (initMemory) emmInit();
    // The shape table's handles of an earlier test died with the memory manager.
    ResetShapeTable();
    ssClose();
    ssInitialise();
    ReleaseWorlds();
    const char* const tiles[] = {"sea", "land_a", "beach", "coast", "hill"};
    const int kinds[] = {0, 4, 0};  // sea, hill, sea
    std::string env = "ENV1" + std::string(4, '\0') + be32(3) + std::string(4, '\0') + be32(1);
    for (int kind : kinds) env += std::string{static_cast<char>(kind), '\0'};
    std::string asc = "5\r\n", table, index, block;
    for (int t = 0; t < 5; ++t) {
        asc += std::string(tiles[t]) + "\r\n0\r\n";
        table += le32(1) + le32(t);
        index += le32(static_cast<std::int32_t>(block.size()));
        block += std::string(tiles[t]) + '\0';
    }
    writeTestFile("hill", "w.env", env);
    writeTestFile("hill", "w.asc", asc);
    writeTestFile("hill", "w.lst",
                  "LST1" + table + le32(5) + index + le32(static_cast<std::int32_t>(block.size())) + block);
    LoadWorldFiles((testWorkDir("hill") / "w").string().c_str(), nullptr);
    return saved;
}

// Frees the world and puts the saved redirect back.
inline void ReleaseHillWorld(const SuperShapeCallRedirect* saved) {
    ReleaseWorlds();
    SsCallRedirect = nullptr;
    ssClose();
    SsCallRedirect = saved;
    unsetenv("KBT");
    resetBaseDir();
}

}  // namespace hillworld
