// Our turret and vehicle type files: an air-defence unit that sights a
// hostile flight in range locks, fires and is ready to fire again within a
// minute, and has the rounds to do so.
#include <gtest/gtest.h>

#include <string>

#include "ai/turrets.h"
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

}  // namespace
