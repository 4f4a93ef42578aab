/*
 * Tests for the capability flags module. It reads FEATURE blocks of LEVEL lines from a
 * configuration file, weighs each level against machine capabilities that are set once, enables
 * levels, and keeps the levels of one feature mutually exclusive. Every test starts from a reset
 * followed by initialisation. The machine values must be set before a file is read and evaluated,
 * or the file error cases become fatal. Fixture files are written under a per-suite work
 * directory. The last tests also read the shipped data file, both directly and through the
 * data-tree lookup.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/workdir.h"
#include "core/capflags.h"
#include "core/datapath.h"
#include "platform/system.h"
#include "tests/support/fatal_throw.h"

namespace {

// Returns the written path, which is what readCapabilityFile is then given.
std::string writeFixture(const std::string& name, const std::string& bytes) {
    return writeTestFile("capflags", name, bytes);
}

// The eight lines every LEVEL block carries, written in this order by level().
const char* const CapabilityKeywords[] = {"CPULEVEL", "MMX", "SYSMEM", "MODE", "3DSUPPORT", "AGP", "FOG", "ALPHA"};

// A LEVEL with all eight capability lines ("-1 -1" unless given), less the omitted one.
std::string level(const std::string& name, std::vector<std::pair<std::string, std::string>> values = {},
                  const std::string& omit = "") {
    // CR LF line ends match the shipped file; the shipped-file test covers LF separately.
    std::string text = "LEVEL \"" + name + "\"\r\n";
    for (const char* keyword : CapabilityKeywords) {
        // Dropping one keyword lets a test reach a missing-prerequisite error; for example, omit
        // "FOG" writes seven lines.
        if (omit == keyword) continue;
        std::string value = "-1 -1";
        for (const auto& [key, given] : values) {
            // A later pair for the same keyword wins; keywords not given keep "-1 -1".
            if (key == keyword) value = given;
        }
        text += std::string(keyword) + " " + value + "\r\n";
    }
    return text;
}

class CapFlagsTest : public ::testing::Test {
protected:
    // Reset then init gives each test empty tables. Without init, any getter is fatal, as the
    // machine-capability test checks.
    void SetUp() override {
        resetCapabilityFlags();
        initCapabilityFlags();
    }
    // Resetting afterwards keeps flags from one test out of the next.
    void TearDown() override { resetCapabilityFlags(); }
    // A small machine: processor 3, no MMX, 1000 of memory, nothing else.
    static void smallMachine() {
        // Each setter may run only once per initialisation, and setting a value twice is fatal.
        // The display mode is set here too, because levels read it.
        SetCpuLevel(3);
        SetMmxLevel(0);
        SetSystemMemory(1000);
        Set3dSupport(0);
        SetAgpSupport(0);
        SetFogSupport(0);
        SetAlphaSupport(0);
        SetCurrentModeLevel(0);
    }
    // The name lets a test that reads twice write a second file instead of overwriting the first.
    static std::string readText(const std::string& text, const char* name = "vdx.cfg") {
        std::string path = writeFixture(name, text);
        readCapabilityFile(path.c_str());
        return path;
    }
};

// Level ids run on across features: DETAIL A owns 0 to 2 and DETAIL B owns 3 and 4, so there are
// five features in all. The lowercase keywords in the second block show that keywords are matched
// without regard to case.
TEST_F(CapFlagsTest, ReadsOptionFeaturesAndTheirLevels) {
    smallMachine();
    readText("; two features\r\n"
             "FEATURE \"DETAIL A\"\r\nHEADING 3\r\n" + level("a low") + level("a mid") + level("a high") + "ENDFEATURE\r\n"
             "feature \"DETAIL B\"\r\nheading 1\r\n" + level("b off") + level("b on") + "endfeature\r\n"
             "END\r\n");
    ASSERT_EQ(GetCfgFeatureCount(), 2);
    EXPECT_STREQ(CfgFeatures[0].name, "DETAIL A");
    EXPECT_EQ(CfgFeatures[0].firstLevel, 0);
    EXPECT_EQ(CfgFeatures[0].lastLevel, 2);
    EXPECT_EQ(CfgFeatures[0].heading, 3);
    EXPECT_STREQ(CfgFeatures[1].name, "DETAIL B");
    EXPECT_EQ(CfgFeatures[1].firstLevel, 3);
    EXPECT_EQ(CfgFeatures[1].lastLevel, 4);
    EXPECT_EQ(CfgFeatures[1].heading, 1);
    EXPECT_STREQ(CfgFeatures[2].name, "") << "the list ends at an empty name";
    EXPECT_EQ(GetFeatureCount(), 5);
    EXPECT_EQ(GetCfgLevelFeature(0), 0);
    // Configuration level 3 is the first level of DETAIL B, which is "b off".
    EXPECT_STREQ(GetFeature(GetCfgLevelFeature(3))->name, "b off");
    EXPECT_EQ(GetCfgLevelFeature(5), -1) << "no such level";
    // Levels of the same feature exclude each other, so level 0's mask names level 1.
    EXPECT_TRUE(GetFeature(0)->disable_when_enabled.test(1));
    EXPECT_FALSE(GetFeature(2)->disable_when_enabled.test(3)) << "levels of different features do not exclude";
}

TEST_F(CapFlagsTest, FeatureCountIsSetOnlyAtEnd) {
    smallMachine();
    readText("FEATURE \"X\"\r\n" + level("x") + "ENDFEATURE\r\n");
    // The file has no END line, so the count stays 0 even though the FEATURE block is complete.
    EXPECT_EQ(GetCfgFeatureCount(), 0);
}

TEST_F(CapFlagsTest, EnablingOneLevelDisablesTheOthersOfItsFeature) {
    smallMachine();
    // Available but not recommended on this machine, so evaluation leaves them off.
    const std::vector<std::pair<std::string, std::string>> wants3d = {{"3DSUPPORT", "-1 1"}};
    readText("FEATURE \"F\"\r\n" + level("one", wants3d) + level("two", wants3d) + level("three", wants3d) +
             "ENDFEATURE\r\nEND\r\n");
    EvaluateFeatures();
    // Enabling level 1 while level 0 is on turns level 0 off, and level 2 stays off.
    EnableFeature(0);
    EXPECT_EQ(GetFeature(0)->enabled, 1);
    EnableFeature(1);
    EXPECT_EQ(GetFeature(0)->enabled, 0);
    EXPECT_EQ(GetFeature(1)->enabled, 1);
    EXPECT_EQ(GetFeature(2)->enabled, 0);
    DisableFeature(1);
    EXPECT_EQ(GetFeature(1)->enabled, 0);

    // Levels that suit the machine all start enabled; switching the middle one
    // on again turns off both of its neighbours, before and after it.
    resetCapabilityFlags();
    // Reset alone would leave the flags uninitialised, and the next setter would be fatal.
    initCapabilityFlags();
    smallMachine();
    readText("FEATURE \"G\"\r\n" + level("low") + level("mid") + level("high") + "ENDFEATURE\r\nEND\r\n", "all.cfg");
    EvaluateFeatures();
    // All three levels use "-1 -1" everywhere, so all three suit the machine and start on.
    ASSERT_EQ(GetFeature(0)->enabled + GetFeature(1)->enabled + GetFeature(2)->enabled, 3);
    // Disabling first means the enable below really switches the level on and applies its
    // exclusions.
    DisableFeature(1);
    EnableFeature(1);
    EXPECT_EQ(GetFeature(0)->enabled, 0);
    EXPECT_EQ(GetFeature(1)->enabled, 1);
    EXPECT_EQ(GetFeature(2)->enabled, 0);
}

TEST_F(CapFlagsTest, EvaluationWeighsPrerequisitesAndRecommendations) {
    smallMachine();
    readText("FEATURE \"F\"\r\n" + level("plain") + level("suits 3d", {{"3DSUPPORT", "-1 1"}}) +
             level("needs 3d", {{"3DSUPPORT", "1 1"}}) + level("memory", {{"SYSMEM", "1000 1001"}}) +
             level("cpu", {{"CPULEVEL", "3 3"}, {"MODE", "0 0"}}) + "ENDFEATURE\r\nEND\r\n");
    EvaluateFeatures();
    struct Expected {
        int available;
        int enabled;
    };
    // Traced against the small machine (3D 0, memory 1000, CPU 3, mode 0). "plain" has no demands,
    // so it is on. "suits 3d" needs nothing but recommends 1 > 0, so it is available and off.
    // "needs 3d" requires 1 > 0, so it is unavailable. "memory" meets 1000 but not the recommended
    // 1001, so it is available and off. "cpu" meets 3 and mode 0, so it is on.
    const Expected expected[] = {{1, 1}, {1, 0}, {0, 0}, {1, 0}, {1, 1}};
    for (int id = 0; id < 5; ++id) {
        EXPECT_EQ(IsFeatureAvailable(id), expected[id].available) << GetFeature(id)->name;
        EXPECT_EQ(GetFeature(id)->enabled, expected[id].enabled) << GetFeature(id)->name;
    }
    // Enabling an unavailable level does nothing, including to the level already on.
    EnableFeature(2);
    EXPECT_EQ(GetFeature(2)->enabled, 0) << "an unavailable level cannot be switched on";
    EXPECT_EQ(GetFeature(0)->enabled, 1);

    SetCurrentModeLevel(1);
    EXPECT_EQ(GetCurrentModeLevel(), 1) << "the display mode may change at any time";
}

TEST_F(CapFlagsTest, FileErrorsAreFatal) {
    smallMachine();
    struct Case {
        std::string text;
        std::string message;
    };
    // The cases are: a missing FOG line, fatal at evaluation; a repeated level name; a capability
    // line outside any LEVEL; and one keyword twice in a level.
    const Case cases[] = {
        {"FEATURE \"F\"\r\n" + level("no fog", {}, "FOG") + "ENDFEATURE\r\n",
         "ERROR: Pre-requisite Fog support status must be set before obtainable\n"},
        {level("twin") + level("twin"), "ERROR: twin already exists!"},
        {"CPULEVEL 3 3\r\n", "ERROR: id out of range\n"},
        {"LEVEL x\r\nCPULEVEL 3 3\r\nCPULEVEL 4 4\r\n", "ERROR: Recommended CPU level already set\n"},
    };
    for (const Case& c : cases) {
        // Each case needs fresh tables and fresh machine values, because the earlier case's levels
        // and one-time setters would otherwise interfere.
        resetCapabilityFlags();
        initCapabilityFlags();
        smallMachine();
        EXPECT_FATAL(
            {
                readText(c.text);
                EvaluateFeatures();
            },
            c.message);
    }
    // The work directory is shared, but this name is never written, so opening it fails.
    std::string missing = (testWorkDir("capflags") / "none.cfg").string();
    EXPECT_FATAL(readCapabilityFile(missing.c_str()), "ERROR: Unable to find file - " + missing);
}

TEST_F(CapFlagsTest, MachineCapabilitiesAreSetOnceAndMustBeSetBeforeUse) {
    resetCapabilityFlags();
    EXPECT_FATAL(GetCpuLevel(), "ERROR: Must initialise bitflags!\n");
    initCapabilityFlags();
    struct MachineCapability {
        void (*set)(std::int32_t);
        std::int32_t (*get)();
        const char* notSet;
        const char* twice;
    };
    const MachineCapability capabilities[] = {
        {SetCpuLevel, GetCpuLevel, "CPU level must be set before obtainable\n", "CPU level already set\n"},
        {SetMmxLevel, GetMmxLevel, "MMX level must be set before obtainable\n", "MMX level already set\n"},
        {SetSystemMemory, GetSystemMemory, "System memory must be set before obtainable\n", "System mem already set\n"},
        {Set3dSupport, Get3dSupport, "3D support must be set before obtainable\n", "3D support status already set\n"},
        {SetAgpSupport, GetAgpSupport, "AGP support must be set before obtainable\n", "AGP support status already set\n"},
        {SetFogSupport, GetFogSupport, "Fog support must be set before obtainable\n", "Fog support status already set\n"},
        {SetAlphaSupport, GetAlphaSupport, "Alpha support must be set before obtainable\n",
         "Alpha support status already set\n"},
    };
    // Values 10 to 16 differ per capability, so a getter that returns the wrong field shows up.
    std::int32_t value = 10;
    for (const MachineCapability& c : capabilities) {
        EXPECT_FATAL(c.get(), std::string("ERROR: ") + c.notSet);
        c.set(value);
        EXPECT_EQ(c.get(), value);
        EXPECT_FATAL(c.set(value + 1), std::string("ERROR: ") + c.twice);
        ++value;
    }
    // The loop never sets the display mode, so reading it is still fatal.
    EXPECT_FATAL(GetCurrentModeLevel(), "ERROR: Current mode must be set before obtainable\n");
}

TEST_F(CapFlagsTest, BadIdsAreFatal) {
    // Ids are handed out in order from 0 on an empty table.
    ASSERT_EQ(AddFeature("first"), 0);
    ASSERT_EQ(AddFeature("second"), 1);
    EXPECT_FATAL(GetFeature(2), "ERROR: Feature not found!\n");
    EXPECT_FATAL(GetFeature(-1), "ERROR: Feature not found!\n");
    EXPECT_FATAL(IsFeatureAvailable(2), "ERROR: Feature not found!");
    EXPECT_FATAL(EnableFeature(2), "ERROR: id out of range\n");
    EXPECT_FATAL(DisableFeature(-1), "ERROR: id out of range\n");
    EXPECT_FATAL(SetMutualExclusion(1, 1), "ERROR: ID's are equal\n");
    EXPECT_FATAL(SetMutualExclusion(5, 1), "ERROR: First ID is out of range\n");
    EXPECT_FATAL(SetMutualExclusion(0, 5), "ERROR: Second ID is out of range\n");
    // A name of 101 characters is over the length limit.
    EXPECT_FATAL(AddFeature(std::string(101, 'n').c_str()), "ERROR: Feature name length too long!\n");
    // Fills ids 2 to FEATURE_MAX - 1, so the table is exactly full.
    for (int i = 2; i < FEATURE_MAX; ++i) AddFeature(("f" + std::to_string(i)).c_str());
    EXPECT_FATAL(AddFeature("one too many"), "ERROR: Increase FEATURE_MAX\n");
}

// Makes count features with every capability value unset to -1, all available.
void addOpenFeatures(int count) {
    for (int id = 0; id < count; ++id) {
        // "-1 -1" for every capability sets no prerequisite and no recommendation, so each level
        // is available and, like "plain" above, enabled.
        ASSERT_EQ(AddFeature(("level " + std::to_string(id)).c_str()), id);
        SetLevelCpu(id, -1, -1);
        SetLevelMmx(id, -1, -1);
        SetLevelSystemMemory(id, -1, -1);
        SetLevelMode(id, -1, -1);
        SetLevel3dSupport(id, -1, -1);
        SetLevelAgp(id, -1, -1);
        SetLevelFog(id, -1, -1);
        SetLevelAlpha(id, -1, -1);
    }
}

TEST_F(CapFlagsTest, ExclusionMasksReachEveryIdWithoutAliasing) {
    smallMachine();
    // Seventy ids put 66 well past 64, so the exclusion masks must reach ids above that.
    addOpenFeatures(70);
    EvaluateFeatures();
    SetMutualExclusion(66, 33);
    // Disable then enable so that the exclusion from 66 is applied.
    DisableFeature(66);
    EnableFeature(66);
    EXPECT_EQ(GetFeature(33)->enabled, 0);
    EXPECT_EQ(GetFeature(1)->enabled, 1) << "id 33 must not stand for id 1";
    EXPECT_EQ(GetFeature(65)->enabled, 1);
}

TEST_F(CapFlagsTest, DefaultDisablesAndStandInsFollowTheirMasks) {
    smallMachine();
    addOpenFeatures(4);
    // Enabled level 0 keeps level 2 off after evaluation, though level 2 stays available.
    GetFeature(0)->disabled_by_default.set(2);
    // Disabling level 1 should switch level 3 on, so level 3 is disabled first to make the change
    // visible.
    GetFeature(1)->enabled_when_disabled.set(3);
    EvaluateFeatures();
    EXPECT_EQ(GetFeature(2)->enabled, 0) << "disabled by default while 0 is enabled";
    EXPECT_EQ(GetFeature(2)->available, 1);
    DisableFeature(3);
    DisableFeature(1);
    EXPECT_EQ(GetFeature(3)->enabled, 1) << "3 stands in for 1";
}

// The twenty detail features the game options name, with their level counts.
const std::pair<const char*, int> DetailFeatures[] = {
    {"FLASH CLOUDS", 2},     {"ANTI-ALIASING", 2},     {"LIGHT SOURCED SHADING", 2}, {"Q71 SHADOWS", 2},
    {"AIRCRAFT SHADOWS", 2}, {"BUILDING SHADOWS", 2},  {"EXPLOSIONS DETAIL", 2},     {"BUILDING TEXTURE", 2},
    {"SMOKE", 2},            {"SHIP WAKES", 2},        {"SHOW WEAPONS", 2},          {"CONTRAILS", 2},
    {"DUST TRAILS", 2},      {"MISSILE TRAILS", 2},    {"COCKPIT REFLECTIONS", 2},   {"G EFFECTS", 2},
    {"URBAN DETAIL", 3},     {"TRANSPARENT CLOUDS", 2}, {"UPDATE MFDS", 2},          {"SPEECH QUALITY", 2},
};

// Every detail feature is in the table with its levels, each level available
// and enabled on this machine.
void expectEveryDetailFeatureCarried() {
    // The shipped file holds exactly the twenty detail features.
    ASSERT_EQ(GetCfgFeatureCount(), 20);
    for (const auto& [name, levels] : DetailFeatures) {
        // Searching by name means the file may list the features in any order.
        int k = 0;
        while (k < GetCfgFeatureCount() && std::string(CfgFeatures[k].name) != name) ++k;
        ASSERT_LT(k, GetCfgFeatureCount()) << name << " is missing";
        // The level count is last - first + 1; for example, URBAN DETAIL needs three.
        EXPECT_EQ(CfgFeatures[k].lastLevel - CfgFeatures[k].firstLevel + 1, levels) << name;
        for (int n = CfgFeatures[k].firstLevel; n <= CfgFeatures[k].lastLevel; ++n) {
            EXPECT_EQ(IsFeatureAvailable(GetCfgLevelFeature(n)), 1) << name << " level " << n;
            EXPECT_EQ(GetFeature(GetCfgLevelFeature(n))->enabled, 1) << name << " level " << n;
        }
    }
}

TEST_F(CapFlagsTest, ShippedFileCarriesEveryDetailFeatureWithCrLfOrLf) {
    // The path is built from Q71_SOURCE_DIR, so the test reads the file in the source tree rather
    // than a copy.
    const std::string shipped = std::string(Q71_SOURCE_DIR) + "/data/q71data/VDX_OPTS.CFG";
    // Real machine values are used here instead of smallMachine; the check below still expects
    // every level to be enabled.
    detectMachineCapabilities();
    readCapabilityFile(shipped.c_str());
    EvaluateFeatures();
    expectEveryDetailFeatureCarried();

    std::ifstream in(shipped, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    std::string lf;
    // Stripping every CR gives an LF-only copy of the same text.
    for (char c : bytes.str()) {
        if (c != '\r') lf += c;
    }
    // If the file had no CR, the LF pass would repeat the first pass and prove nothing.
    ASSERT_NE(lf.size(), bytes.str().size()) << "the shipped file has CR LF line ends";
    resetCapabilityFlags();
    initCapabilityFlags();
    // A second read needs fresh tables and a fresh one-time machine setup.
    detectMachineCapabilities();
    readText(lf, "lf.cfg");
    EvaluateFeatures();
    expectEveryDetailFeatureCarried();
}

TEST_F(CapFlagsTest, ReadVdxOptionsReadsTheCapabilityFileFromTheDataTree) {
    // Only a reset, with no init: ReadVdxOptions itself must leave the flags usable, since the
    // getters below succeed.
    resetCapabilityFlags();
    // The old KBT value is saved so it can be put back. If there was none, KBT is restored as an
    // empty word rather than removed.
    const char* previous = plat::environmentValue("KBT");
    std::string saved = previous ? previous : "";
    ASSERT_TRUE(plat::putEnvironmentWord(std::string("KBT=") + Q71_SOURCE_DIR + "/data"));
    // The base directory is reset after each change to KBT so the new value takes effect.
    resetBaseDir();
    ReadVdxOptions();
    EvaluateFeatures();
    // Restoring before the checks means a failing expectation still leaves the environment as it
    // was.
    plat::putEnvironmentWord("KBT=" + saved);
    resetBaseDir();
    expectEveryDetailFeatureCarried();
    // The CPU level and memory are fixed values, while MMX follows the machine's own HasMmx().
    EXPECT_EQ(GetCpuLevel(), 3);
    EXPECT_EQ(GetSystemMemory(), 0x87000);
    EXPECT_EQ(GetMmxLevel(), HasMmx());
}

}  // namespace
