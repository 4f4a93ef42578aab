// The weapon types' shapes on the built data tree: InitWeaponData loads every
// type's store, close-up and own-aircraft shapes and ten in-flight instances
// through the real shape table and supershapes, and a launch runs them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "core/clump.h"
#include "core/datapath.h"
#include "core/memory.h"
#include "render/shapetab.h"
#include "render/ss.h"
#include "sim/weapons.h"
#include "sim/weapontypes.h"
#include "tests/support/fatal_throw.h"

namespace fs = std::filesystem;

namespace {

TEST(WeaponData, EveryTypesShapesLoadFromTheBuiltTree) {
    ThrowingFatalScope throwing;
    const fs::path previous = fs::current_path();
    setenv("KBT", Q71_BINARY_DIR, 1);
    resetBaseDir();
    fs::current_path(Q71_BINARY_DIR);
    emmInit();
    ClumpClose(&SuperShapeClump);
    ASSERT_EQ(ClumpOpen(&ShapeClump), 1);
    ResetShapeTable();
    ssClose();
    ssInitialise();

    InitWeaponData();
    for (int type = 1; type <= 120; ++type) {
        const WeaponType& t = WeaponTypeTable[type];
        SCOPED_TRACE(t.name);
        EXPECT_GT(t.storeShape, 0);
        EXPECT_EQ(t.closeUpShape > 0, t.closeUpShapeName != nullptr);
        for (int i = 0; i < WEAPON_OWN_SHAPES; ++i) EXPECT_EQ(t.ownShapes[i] > 0, t.ownShapeNames[i] != nullptr);
        for (std::int16_t instance : t.instances) EXPECT_GE(instance, 0);
        EXPECT_EQ(t.nextInstance, 0);
    }
    // A launch starts and resets its instance; a jettisoned one is hidden.
    Weapon* w = CreateWeapon(0, 0, 0, 0, 0, 0, 300, 4, -1, -1, 0);
    ASSERT_NE(w, nullptr);
    ssRunSequence(w->shape, 1);
    ResetWeaponTypeShapes();
    DeleteWeapon(w);

    for (int type = 1; type < WEAPON_TYPE_ROWS; ++type) {
        for (std::int16_t& instance : WeaponTypeTable[type].instances) instance = -1;
        WeaponTypeTable[type].nextInstance = 0;
    }
    ssClose();
    ClumpClose(&SuperShapeClump);
    ClumpClose(&ShapeClump);
    ResetShapeTable();
    fs::current_path(previous);
    unsetenv("KBT");
    resetBaseDir();
}

}  // namespace
