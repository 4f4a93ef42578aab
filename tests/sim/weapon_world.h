// Shared by the weapon tests of the simulation core: a small world of our
// tile shapes (sea everywhere, or a building on every tile), the weapon
// types' instances from the recording fake, and helpers that launch weapons
// and place planes in metres.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "ai/zones.h"
#include "core/datapath.h"
#include "core/gametime.h"
#include "core/memory.h"
#include "render/ss.h"
#include "sim/gamestate.h"
#include "sim/terrain.h"
#include "sim/weapons.h"
#include "sim/world.h"
#include "sim/wpalien.h"
#include "tests/sim/world_fakes.h"
#include "tests/sim/worldbytes.h"
#include "tests/support/fatal_throw.h"
#include "tests/support/workdir.h"

namespace weapontest {

constexpr double M = METRES_TO_WORLD_UNITS;
constexpr int SIDE = 64;  // tiles: 64 x 2048 x 2.4384 m, some 320 km
constexpr std::int32_t CENTRE = SIDE / 2 * (1 << 19);  // a tile corner
constexpr std::int32_t HALF_TILE = 1 << 18;

struct V {
    double n, e, d;
};
inline V operator-(V a, V b) { return {a.n - b.n, a.e - b.e, a.d - b.d}; }
inline V operator+(V a, V b) { return {a.n + b.n, a.e + b.e, a.d + b.d}; }
inline V operator*(V a, double k) { return {a.n * k, a.e * k, a.d * k}; }
inline double dot(V a, V b) { return a.n * b.n + a.e * b.e + a.d * b.d; }
inline V metres(const IntVector& p) { return {p.z / M, p.x / M, p.y / M}; }

class WeaponWorldTest : public WorldTest {
protected:
    ThrowingFatalScope throwing;
    const SuperShapeCallRedirect* savedRedirect = nullptr;

    // The tile shape every tile of the world shows.
    virtual const char* tileShape() const { return "sea"; }

    void SetUp() override {
        WorldTest::SetUp();
        // The world loads real tile shapes; the weapons' instances come from
        // the recording fake.
        savedRedirect = SsCallRedirect;
        SsCallRedirect = nullptr;
        setenv("KBT", Q71_BINARY_DIR, 1);
        resetBaseDir();
        emmInit();
        ssClose();
        ssInitialise();
        ReleaseWorlds();
        loadWorld(tileShape());
        SsCallRedirect = savedRedirect;
        for (int type : {1, 4, 6, 36, 42, 43, 46, 75, 79}) LoadWeaponTypeShapes(type);
        InitWeaponLists();
        InitZones();
        FrameTicks = 1;
        FrameSeconds = 0.02;
        Paused = 0;
        Fake.calls.clear();
    }
    void TearDown() override {
        InitWeaponLists();
        WeaponWalkNext = nullptr;
        for (int type = 1; type < WEAPON_TYPE_ROWS; ++type) {
            for (std::int16_t& instance : WeaponTypeTable[type].instances) instance = -1;
            WeaponTypeTable[type].nextInstance = 0;
        }
        SsCallRedirect = nullptr;
        ReleaseWorlds();
        ssClose();
        SsCallRedirect = savedRedirect;
        unsetenv("KBT");
        resetBaseDir();
        WorldTest::TearDown();
    }
    void loadWorld(const std::string& tile) {
        std::string env = "ENV1" + be32Field(SIDE) + be32Field(SIDE);
        for (int i = 0; i < SIDE * SIDE; ++i) env += std::string{'\0', '\0'};
        const std::string asc = "1\r\n" + tile + "\r\n0\r\n";
        const std::string block = tile + '\0';
        writeTestFile("weaponworld", "w.env", env);
        writeTestFile("weaponworld", "w.asc", asc);
        writeTestFile("weaponworld", "w.lst",
                      "LST1" + le32(1) + le32(0) + le32(1) + le32(0) + le32(static_cast<std::int32_t>(block.size())) + block);
        TerrainWorld = LoadWorldFiles((testWorkDir("weaponworld") / "w").string().c_str(), nullptr);
    }
    // A weapon at a height (m) above the map's centre, flying along a heading
    // and flight-path angle (radians, up positive) at a speed (knots).
    Weapon* launch(std::uint8_t type, double height, double heading, double gamma, std::int32_t knots,
                   ObjectId target = -1, ObjectId launcher = -1) {
        return CreateWeapon(CENTRE, static_cast<std::int32_t>(-height * M), CENTRE, radiansToAngle(-gamma),
                            radiansToAngle(heading), 0, knots, type, target, launcher, 0);
    }
    // A target plane at a position (m) moving with a constant world velocity.
    Plane* target(ObjectId id, V at, V velocity) {
        Plane* plane = makePlane(id);
        plane->fmWorldVelocity = Vector3{velocity.n, velocity.e, velocity.d};
        place(plane, at);
        return plane;
    }
    static void place(Plane* plane, V at) {
        plane->fmPosition = Vector3{at.n, at.e, at.d};
        plane->pos = IntVector{static_cast<std::int32_t>(at.e * M), static_cast<std::int32_t>(at.d * M),
                               static_cast<std::int32_t>(at.n * M)};
    }
    static V centre(double height) { return {CENTRE / M, CENTRE / M, -height}; }
};

}  // namespace weapontest
