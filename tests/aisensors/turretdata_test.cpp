// Our turret and vehicle type files: an air-defence unit that sights a
// hostile flight in range locks, fires and is ready to fire again within a
// minute, and has the rounds to do so.
#include <gtest/gtest.h>

#include <string>

#include "ai/turrets.h"
#include "flight/planetype.h"
#include "sim/gbvtypes.h"
#include "sim/wpgbased.h"

namespace {

constexpr int TICKS_PER_SECOND = 50;
constexpr int MINUTE = 60 * TICKS_PER_SECOND;
constexpr int HALF_TURN = 32768;  // binary angle units

TEST(TurretData, AirDefenceLocksFiresAndReloadsWithinAMinute) {
    const std::string dir = std::string(Q71_BINARY_DIR) + "/q71data/";
    ResetTurretTypes();
    ReadTurretTypes((dir + "turrets.txt").c_str());
    int count = 0;
    ReadGBVTypes((dir + "gbvtypes.txt").c_str(), &count);
    ASSERT_GT(count, 0);
    int checked = 0;
    for (int t = 0; t < count; ++t) {
        const GBVType* type = GetGBVType(t);
        if (type->role != GBV_SURFACE_TO_AIR && type->role != GBV_ALL_ROLES) continue;
        for (int m = 0; m < type->turretCount; ++m) {
            const TurretType* kind = GetTurretType(type->turretTemplates[m].turretKind);
            // Mounts that search the air: the cannons and the missile kinds.
            if (kind->kind != TURRET_CANNON && kind->kind < TURRET_SAM) continue;
            SCOPED_TRACE(std::string(type->name) + " mount " + std::to_string(m));
            // A search, the sighting delay, the worst turn (half a turn at its
            // rate a tick) and the reload before the second shot.
            const int turn = HALF_TURN / kind->turnRate + 1;
            const int ticks = kind->searchDelay + kind->sightToFiringDelay * TICKS_PER_SECOND + turn + kind->reloadTime;
            EXPECT_LE(ticks, MINUTE);
            EXPECT_GE(kind->initRounds, 2) << "a second shot";
            ++checked;
        }
    }
    EXPECT_GT(checked, 10);
    FreeGBVTypes();
}

// The detection figure is read as nautical miles per unit of cross-section:
// every unit that searches the air sees a fighter (the F-16's row) from
// beyond a gun's reach, and no figure outgrows the air search's 92.7 km.
TEST(TurretData, DetectionFiguresSeeAFighterWithinTheAirSearch) {
    const std::string dir = std::string(Q71_BINARY_DIR) + "/q71data/";
    ResetTurretTypes();
    ReadTurretTypes((dir + "turrets.txt").c_str());
    int count = 0;
    ReadGBVTypes((dir + "gbvtypes.txt").c_str(), &count);
    ASSERT_GT(count, 0);
    const double fighter = PlaneTypeTable[2].radarCrossSection;
    int checked = 0;
    for (int t = 0; t < count; ++t) {
        const GBVType* type = GetGBVType(t);
        bool searchesTheAir = false;
        for (int m = 0; m < type->turretCount; ++m) {
            const std::uint8_t kind = type->turretTemplates[m].turretKind;
            searchesTheAir |= kind == TURRET_CANNON || kind >= TURRET_SAM;
        }
        if (!searchesTheAir) continue;
        const double metres = type->detectRange * fighter * 1854.0;
        EXPECT_GE(metres, 5000.0) << type->name;
        EXPECT_LE(metres, 92700.0) << type->name;
        ++checked;
    }
    EXPECT_GT(checked, 20);
    FreeGBVTypes();
}

}  // namespace
