// The standard weapon loads of the built data tree: every fighter and attack
// type's packages read through the mission reader as a flight names them, and
// the planes armed from them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "core/datapath.h"
#include "flight/planetype.h"
#include "missions/mdlwords.h"
#include "missions/readmdl.h"
#include "missions/readudl.h"
#include "sim/flights.h"
#include "sim/stations.h"
#include "sim/weapontypes.h"
#include "sim/wpalien.h"
#include "tests/missions/mission_fixture.h"
#include "tests/support/fatal_throw.h"

namespace {

class WeaponLoadTest : public MissionTest {
protected:
    // Reads a one-plane flight of the type with the package from files of the
    // scratch folder; the package files come from the build folder.
    void readFlight(const std::string& type, const char* package) {
        TearDown();
        SetUp();
        declareSides();
        const std::string udl = write("udl/T.UDL", "PLANE " + type + " 0 USA 0 0 0 OK\n");
        const std::string mdl = write("mdl/T.MDL", "MISSION 0 PLANE USA CAP\nFLIGHT 0 BLADE " + type +
                                                       " AIR_KILL\nWEAPONS STANDARD " + package +
                                                       "\nASSIGN_PLANES 0 LEAD\nENDFLIGHT\nENDMISSION\n");
        setenv("KBT", Q71_BINARY_DIR, 1);
        resetBaseDir();
        ReadUDL(udl.c_str());
        READMDL(write("mdl/E.MDL", "END_TEAM\n").c_str());  // a team left open by an earlier test's file
        READMDL(mdl.c_str());
    }
};

bool groundWeapon(int type) {
    const WeaponType* row = GetWeaponTypeRow(type);
    return row && row->weaponClass == WEAPON_CLASS_GROUND && type != WEAPON_TYPE_LASER_POD &&
           type != WEAPON_TYPE_TIALD_POD && type != 73;  // 73: the ECM pod
}

TEST_F(WeaponLoadTest, EveryFighterAndAttackTypeArmsFromItsStandardPackages) {
    int types = 0;
    for (int type = 0; type < PLANE_TYPE_COUNT; ++type) {
        const std::uint8_t role = PlaneTypeTable[type].role;
        if (role != ROLE_FIGHTER && role != ROLE_ATTACK) continue;
        ++types;
        for (const char* package : {"A2A1", "AFD1", "EMPTY"}) {
            const std::string name = PlaneTypeNames[type];
            const std::string what = name + " " + package;
            try {
                readFlight(name, package);
            } catch (const FatalErrorRaised& fatal) {
                ADD_FAILURE() << what << ": " << fatal.what();
                continue;
            }
            const Flight* flight = GetFlightSlot(0);
            const Plane* plane = GetPlane(0);
            ASSERT_TRUE(flight && plane) << what;
            // Nothing is loaded onto the gun's station, and every store the
            // package names is armed with rounds on its station.
            EXPECT_EQ(flight->pylonLoad[GUN_STATION], 0) << what;
            int stores = 0, air = 0, ground = 0, groundClass = 0;
            for (int station = 0; station < GUN_STATION; ++station) {
                const std::uint8_t load = flight->pylonLoad[station];
                if (load == 0) continue;
                ++stores;
                EXPECT_EQ(plane->stations[station].weaponType, load) << what << " station " << station;
                EXPECT_GT(plane->stations[station].count, 0) << what << " station " << station;
                const WeaponType* row = GetWeaponTypeRow(load);
                ASSERT_NE(row, nullptr) << what << " station " << station;
                air += row->weaponClass == WEAPON_CLASS_AIR;
                groundClass += row->weaponClass == WEAPON_CLASS_GROUND;
                ground += groundWeapon(load);
            }
            const std::string p = package;
            if (p == "EMPTY") {
                EXPECT_EQ(stores, 0) << what;
            } else if (p == "A2A1") {
                EXPECT_GT(air, 0) << what << " carries no air-to-air weapon";
                EXPECT_EQ(groundClass, 0) << what << " carries ground stores";
            } else {
                EXPECT_GT(ground, 0) << what << " carries no air-to-ground weapon";
            }
        }
    }
    EXPECT_GT(types, 0);
}

// The player type keeps its escort package beside the new ones.
TEST_F(WeaponLoadTest, TheQ71KeepsItsEscortPackage) {
    readFlight("Q71", "A2A2");
    const Flight* flight = GetFlightSlot(0);
    ASSERT_NE(flight, nullptr);
    const std::uint8_t expected[GUN_STATION] = {6, 6, 0, 0, 4, 4, 5, 5, 0, 0, 70};
    for (int station = 0; station < GUN_STATION; ++station)
        EXPECT_EQ(flight->pylonLoad[station], expected[station]) << station;
}

}  // namespace
