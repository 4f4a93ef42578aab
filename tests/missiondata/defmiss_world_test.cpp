// Our default mission loaded end to end against the built data tree, with the
// engine's own shape and supershape loaders (this program links no stand-ins
// for them): the world stores, the terrain, the target areas and airbases,
// then the player, unit and mission files. Every shape a plane or unit of the
// mission asks for must be in the tree, or the load stops with a fatal error.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "cockpit/instman.h"
#include "core/datapath.h"
#include "core/memory.h"
#include "core/startup.h"
#include "flight/planetype.h"
#include "missions/readmdl.h"
#include "missions/readpdl.h"
#include "missions/readudl.h"
#include "render/coltab.h"
#include "render/shapetab.h"
#include "render/ss.h"
#include "sim/airbase.h"
#include "sim/cg_targ.h"
#include "sim/flights.h"
#include "sim/gamestate.h"
#include "sim/groups.h"
#include "sim/loadworld.h"
#include "sim/newmiss.h"
#include "sim/sides.h"
#include "sim/wpalien.h"
#include "sim/wpgbased.h"
#include "render/startup3d.h"
#include "tests/support/fatal_throw.h"

namespace {

std::string below(const char* directory, const char* name) {
    return std::string(Q71_BINARY_DIR) + directory + name;
}

// The key of the supershape template behind an instance.
std::string templateOf(std::int16_t handle) {
    const std::uint8_t* record = ssInstanceRecord(handle);
    const int index = record[SSI_TEMPLATE] | (record[SSI_TEMPLATE + 1] << 8);
    if (index <= 0 || index >= TemplateCount) return "(bad template " + std::to_string(index) + ")";
    return std::string(TemplateSlots[index].name, strnlen(TemplateSlots[index].name, 8));
}

// The Q71's part shapes as the plane's creation loads them.
std::vector<std::string> q71PartNames() {
    std::vector<std::string> names;
    for (int n = 23; n <= 32; ++n) names.push_back("q71_" + std::to_string(n));
    for (const char* name : {"ltipjoin", "rtipjoin", "l_lerx", "r_lerx"}) names.push_back(name);
    for (int n = 39; n <= 48; ++n) names.push_back("q71_" + std::to_string(n));
    return names;
}

class DefaultMissionWorldTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("KBT", Q71_BINARY_DIR, 1);
        resetBaseDir();
        emmInit();
        saved_ = FatalError;
        FatalError = ThrowingFatalError;
        GameMode = GAME_MODE_SINGLE;
        NetGameActive = 0;
        CoopGame = 0;
        PreloadWorldFlag = 1;
        BuildSineTables();
        ResetPdlState();
    }
    void TearDown() override {
        FreeQ71();
        ResetDepthFade();  // the level file's distance shading
        UnloadInstrumentations();
        FatalError = saved_;
        unsetenv("KBT");
        resetBaseDir();
    }
    FatalErrorFn saved_ = nullptr;
};

TEST_F(DefaultMissionWorldTest, LoadsWithEveryShapeFromTheDataTree) {
    try {
        // As the program starts: the engine's tables (the fade tables first)
        // before the world and its palettes.
        Init3DStartupTables();
        LoadWorldData();
        SetDefaultMissionFiles();
        ReadPDL(below("\\PDL\\", PdlFileName).c_str());
        ReadUDL(below("\\UDL\\", UdlFileName).c_str());
        READMDL(below("\\MDL\\", MdlFileName).c_str());
    } catch (const FatalErrorRaised& fatal) {
        FAIL() << "the default mission stopped loading: " << fatal.what();
    }

    // The level's own target areas and airbases, not a test's.
    EXPECT_GT(TargetAreaCount, 0);
    EXPECT_GT(AirbaseCount, 0);

    // The two Q71 and the two SU27 with supershape instances of their types.
    for (ObjectId id = 0; id < 4; ++id) {
        const Plane* plane = GetPlane(id);
        ASSERT_NE(plane, nullptr) << id;
        ASSERT_GT(plane->shape, 0) << id;
        EXPECT_EQ(templateOf(plane->shape), id < 2 ? "q71" : "su27") << id;
    }
    EXPECT_EQ(GetPlane(0)->type, PLAYER_PLANE_TYPE);

    // The Q71's parts were read from "3/" and prepared: asking again finds
    // each under its own name without loading anything new.
    const std::uint16_t loaded = ShapeTable.count;
    for (const std::string& name : q71PartNames()) {
        const std::int16_t shape = LoadShape((name + ".3").c_str());
        EXPECT_STREQ(ShapeName(static_cast<std::uint16_t>(shape)), name.c_str());
        EXPECT_GT(ShapeSize(static_cast<std::uint16_t>(shape)), 0) << name;
    }
    EXPECT_EQ(ShapeTable.count, loaded);

    // The air-defence group's three vehicles with their own supershapes.
    const Group* sams = GroupSlots[0];
    ASSERT_NE(sams, nullptr);
    ASSERT_EQ(sams->memberCount, 3);
    const char* types[] = {"sa_6", "zsu_23_4", "sa_6"};
    for (ObjectId id = 4000; id <= 4002; ++id) {
        const GBased* unit = GetGBased(id);
        ASSERT_NE(unit, nullptr) << id;
        ASSERT_GT(unit->shape, 0) << id;
        EXPECT_EQ(templateOf(unit->shape), types[id - 4000]) << id;
    }
}

}  // namespace
