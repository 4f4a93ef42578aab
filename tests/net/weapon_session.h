// The weapon message tests' session: this machine (id 1) hosts players 2 and
// 3 through the scripted driver in a network game, with the plane and weapon
// stores over a small 8 x 8 map (the receivers read only its size) and
// supershape calls that load nothing; everything put back at the end.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "core/gametime.h"
#include "net/commain.h"
#include "render/ss.h"
#include "sim/gamestate.h"
#include "sim/weapons.h"
#include "sim/weapontypes.h"
#include "sim/world.h"
#include "sim/wpalien.h"
#include "tests/net/scripted_driver.h"

inline void putLe16(std::vector<std::uint8_t>& b, std::int32_t v) {
    b.push_back(static_cast<std::uint8_t>(v));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
}
inline void putLe32(std::vector<std::uint8_t>& b, std::int32_t v) {
    putLe16(b, v);
    putLe16(b, v >> 16);
}

class WeaponSession : public ::testing::Test {
protected:
    static constexpr std::int32_t LOCAL = 1;

    // The supershape calls of the session; a suite may record through its own.
    explicit WeaponSession(const SuperShapeCallRedirect* shapes = &quietShapes) : shapes_(shapes) {}

    void SetUp() override {
        savedClock_ = MsClock;
        MsClock = fakeClock;
        commsResetState();
        Scripted = &driver;
        commsSetDriverOverride(installScriptedDriver);
        driver.localId = LOCAL;
        driver.setPlayers({LOCAL, 2, 3});
        CommsInfo.comms_server_flag = 1;
        ASSERT_EQ(commsOpen(), 0);
        ASSERT_TRUE(commsEstablishLink());
        NetGameActive = 1;
        Paused = 0;
        savedShapes_ = SsCallRedirect;
        SsCallRedirect = shapes_;
        savedWorlds_ = Worlds;
        savedCount_ = WorldCount;
        savedTerrain_ = TerrainWorld;
        Worlds = &smallMap_;
        WorldCount = 1;
        TerrainWorld = 0;
        AllocPlaneTable();
        AllocPlanes();
        ResetPlanes();
        InitWeaponLists();
        CommsInfo.comms_time = 5000;
    }
    void TearDown() override {
        InitWeaponLists();
        for (int type = 1; type < WEAPON_TYPE_ROWS; ++type)
            for (std::int16_t& instance : WeaponTypeTable[type].instances) instance = -1;
        FreePlanes();
        Worlds = savedWorlds_;
        WorldCount = savedCount_;
        TerrainWorld = savedTerrain_;
        SsCallRedirect = savedShapes_;
        commsResetState();
        Scripted = nullptr;
        MsClock = savedClock_;
        NetGameActive = 0;
    }

    ScriptedDriver driver;

private:
    static std::int16_t noLoad(const char*) { return 0; }
    static void noCall(std::int16_t) {}
    static void noSequence(std::int16_t, int) {}
    static constexpr SuperShapeCallRedirect quietShapes{noLoad, noCall, noCall, noSequence};

    const SuperShapeCallRedirect* shapes_;
    World smallMap_{8, 8, nullptr, 2048, 11, {}, {}};
    ClockHookFn savedClock_ = nullptr;
    const SuperShapeCallRedirect* savedShapes_ = nullptr;
    World* savedWorlds_ = nullptr;
    int savedCount_ = 0, savedTerrain_ = 0;
};
