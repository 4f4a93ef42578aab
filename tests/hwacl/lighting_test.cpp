// The lighting control: its two files and their fatal texts, the light
// vector, the time slots, the table switch, the shading switch, the alpha
// curve and the shadow builder's box test.
#include "hwacl/lighting.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "input/timeslot.h"
#include "render/drawlist.h"
#include "sim/gamestate.h"
#include "tests/support/fatal_throw.h"
#include "tests/support/lighting_data.h"

namespace {

namespace fs = std::filesystem;

// Every slot once: angle 90, ambient 0.5, source 0.5, with `extra` lines
// appended and the line of `skip` left out.
std::string fullFile(const std::string& extra = "", int skip = -1) {
    // The header is a comment line with CRLF endings, so the loader must skip comments and accept
    // CRLF; other tests use bare LF.
    std::string text = "; test table\r\n";
    for (int slot = 0; slot < LIGHT_SLOTS; ++slot)
        if (slot != skip) text += "light " + std::to_string(slot) + " 90.0 0.5 0.5\r\n";
    return text + extra;
}

class Lighting : public ::testing::Test {
protected:
    void SetUp() override {
        // Files are written under base_/hwacl, the directory the loader reads from.
        base_ = useOurLightingTables();
        ResetLightingState();
        // The shading switch reads both globals, so they are cleared on both sides of each test.
        DrawingLitKind = 0;
        DrawListFirstItem = 0;
    }
    void TearDown() override {
        ResetLightingState();
        DrawingLitKind = 0;
        DrawListFirstItem = 0;
    }
    void write(const std::string& name, const std::string& text) {
        // Binary mode writes the line endings exactly as given.
        std::ofstream(base_ / "hwacl" / name, std::ios::binary) << text;
    }
    void writeBoth(const std::string& moon, const std::string& noMoon) {
        write("lighting.txt", moon);
        write("nomonlig.txt", noMoon);
    }
    fs::path base_;
};

TEST_F(Lighting, OurDataFilesGiveEverySlot) {
    for (const char* name : {"lighting.txt", "nomonlig.txt"})
        fs::copy_file(fs::path(Q71_SOURCE_DIR) / "data" / "hwacl" / name, base_ / "hwacl" / name,
                      fs::copy_options::overwrite_existing);
    LoadLighting();
    for (int slot = 0; slot < LIGHT_SLOTS; ++slot) {
        EXPECT_EQ(MoonLighting[slot].initialised, 1) << slot;
        EXPECT_EQ(NoMoonLighting[slot].initialised, 1) << slot;
        // Moonless nights are never brighter than moonlit ones.
        EXPECT_LE(NoMoonLighting[slot].ambient, MoonLighting[slot].ambient) << slot;
    }
    // Noon (slot 36) is brighter than midnight (slot 0).
    EXPECT_GT(MoonLighting[36].source, MoonLighting[0].source);
}

TEST_F(Lighting, BadFilesStopWithTheirText) {
    struct Case {
        const char* what;
        std::string moon, noMoon, message;
    };
    // Each case writes both files; the first fault found decides the message.
    const Case cases[] = {
        {"slot above 71", fullFile("light 72 90 0.5 0.5\n"), fullFile(), "ERROR : Time slot 72 is not permitted."},
        {"slot below 0", fullFile("light -1 90 0.5 0.5\n"), fullFile(), "ERROR : Time slot -1 is not permitted."},
        {"slot twice", fullFile("light 5 90 0.5 0.5\n"), fullFile(), "ERROR : Time slot 5 is already initialised."},
        {"source above 1", fullFile("light 3 90 0.5 1.0001\n", 3), fullFile(),
         "ERROR : Source light component for time slot 3 is invalid."},
        {"source below 0", fullFile("light 3 90 0.5 -0.1\n", 3), fullFile(),
         "ERROR : Source light component for time slot 3 is invalid."},
        {"source checked before ambient", fullFile("light 3 90 2 2\n", 3), fullFile(),
         "ERROR : Source light component for time slot 3 is invalid."},
        {"ambient above 1", fullFile("light 4 90 1.5 0.5\n", 4), fullFile(),
         "ERROR : Ambient light component for time slot 4 is invalid."},
        {"angle that is infinite as a float", fullFile("light 6 1e39 0.5 0.5\n", 6), fullFile(),
         "ERROR : Light vector for time slot 6 is out of valid length range."},
        {"slot missing from the moon table", fullFile("", 0), fullFile(),
         "ERROR : Light1 information for time slot 0 has not been initialised."},
        {"slot missing from the no-moon table", fullFile(), fullFile("", 71),
         "ERROR : Light2 information for time slot 71 has not been initialised."},
        {"slot missing from both names Light1", fullFile("", 2), fullFile("", 2),
         "ERROR : Light1 information for time slot 2 has not been initialised."},
        {"no-moon file checked too", fullFile(), fullFile("light 9 0 0.5 0.5\n"),
         "ERROR : Time slot 9 is already initialised."},
    };
    for (const Case& c : cases) {
        // SCOPED_TRACE tags any failure with the case name.
        SCOPED_TRACE(c.what);
        writeBoth(c.moon, c.noMoon);
        EXPECT_FATAL(LoadLighting(), c.message);
    }
}

TEST_F(Lighting, MissingFileIsFatal) {
    // One missing file is enough to stop; removing the second as well gives the same message.
    write("lighting.txt", fullFile());
    fs::remove(base_ / "hwacl" / "nomonlig.txt");
    EXPECT_FATAL(LoadLighting(), "ERROR : Unable to find lighting control file.");
    fs::remove(base_ / "hwacl" / "lighting.txt");
    EXPECT_FATAL(LoadLighting(), "ERROR : Unable to find lighting control file.");
}

TEST_F(Lighting, LineLimitsAndVector) {
    // Angle 0 gives the vector (-32767, 0, 0) and angle 90 gives (0, 32767, ...), so the direction
    // is scaled to 32767.
    std::string moon = "light 0 0 1.0 0.0\nlight 1 90 0 1\n";
    for (int slot = 2; slot < LIGHT_SLOTS; ++slot) moon += "light " + std::to_string(slot) + " 45 0.5 0.5\n";
    // A line with an unknown keyword is skipped without a fatal error.
    writeBoth(moon + "unknown 1 2 3\n", fullFile());
    LoadLighting();
    EXPECT_EQ(MoonLighting[0].x, -32767);
    EXPECT_EQ(MoonLighting[0].y, 0);
    EXPECT_EQ(MoonLighting[0].z, 0);
    EXPECT_DOUBLE_EQ(MoonLighting[0].ambient, 1.0);
    EXPECT_DOUBLE_EQ(MoonLighting[0].source, 0.0);
    EXPECT_EQ(MoonLighting[1].x, 0);
    EXPECT_EQ(MoonLighting[1].y, 32767);
    // Reading again zeroes first: no duplicate.
    LoadLighting();
    EXPECT_EQ(MoonLighting[1].initialised, 1);
}

TEST_F(Lighting, TimeSlotsAndTableSwitch) {
    std::string noMoon;
    for (int slot = 0; slot < LIGHT_SLOTS; ++slot) noMoon += "light " + std::to_string(slot) + " 90 0.25 0.125\n";
    writeBoth(fullFile(), noMoon);
    LoadLighting();
    // Before any function is registered the slot is 9 after a scene begin.
    UpdateTimeSlot();
    EXPECT_EQ(CurrentTimeSlot, 9);
    // Lookups start in the moon table; 0.5 is fullFile's source value.
    EXPECT_DOUBLE_EQ(GetSourceLight(), 0.5);
    UseNoMoonLighting();
    EXPECT_DOUBLE_EQ(GetSourceLight(), 0.125);
    EXPECT_DOUBLE_EQ(GetAmbientLight(), 0.25);
    EXPECT_EQ(GetTimeSlot(), &NoMoonLighting[9]);
    UseMoonLighting();
    EXPECT_EQ(GetTimeSlot(), &MoonLighting[9]);

    SetTimeSlotFunction(GameTimeSlot);
    struct Clock {
        int hour, minute, slot;
    };
    // Slots are 20 minutes long, hour*3 + minute/20: 23:59 gives 69+2=71, 12:40 gives 36+2=38,
    // 0:19 gives 0, and 0:20 gives 1.
    for (Clock c : {Clock{23, 59, 71}, Clock{0, 0, 0}, Clock{12, 40, 38}, Clock{0, 19, 0}, Clock{0, 20, 1}}) {
        GameClock.hour = static_cast<std::int16_t>(c.hour);
        GameClock.minute = static_cast<std::int16_t>(c.minute);
        UpdateTimeSlot();
        EXPECT_EQ(CurrentTimeSlot, c.slot) << c.hour << ":" << c.minute;
    }
    // 24:00 gives slot 72; UpdateTimeSlot accepts it, but every lookup then stops on the range
    // check.
    GameClock.hour = 24;
    GameClock.minute = 0;
    UpdateTimeSlot();
    EXPECT_FATAL(GetTimeSlot(), "ERROR : Time slot 72 is not permitted.");
    EXPECT_FATAL(GetSourceLight(), "ERROR : Time slot 72 is not permitted.");
    // The clock is a global and is reset so later tests start from zero.
    GameClock = GameTime{};
}

TEST_F(Lighting, ShadingSwitchFollowsOptionAndBothFlags) {
    UpdateLightShading();
    // With defaults (option on, both flags 0) shading is active.
    EXPECT_TRUE(IsLightShadingActive());
    SetLightShadingOff();
    UpdateLightShading();
    EXPECT_FALSE(IsLightShadingActive());
    SetLightShadingOn();
    // Any one of the option off, DrawingLitKind nonzero or DrawListFirstItem nonzero turns shading
    // off.
    DrawingLitKind = 1;
    UpdateLightShading();
    EXPECT_FALSE(IsLightShadingActive());
    DrawingLitKind = 0;
    DrawListFirstItem = 2;
    UpdateLightShading();
    EXPECT_FALSE(IsLightShadingActive());
    DrawListFirstItem = 0;
    UpdateLightShading();
    EXPECT_TRUE(IsLightShadingActive());
}

TEST_F(Lighting, ShadeCurveEnds) {
    BuildShadeCurve();
    // The curve has 257 entries: both ends are clamped, 0 and 1 give 0 and 255 and 256 give 255,
    // and 254 gives 253.
    EXPECT_EQ(ShadeCurveB[256], 255);
    EXPECT_EQ(ShadeCurveB[255], 255);
    EXPECT_EQ(ShadeCurveB[254], 253);
    EXPECT_EQ(ShadeCurveB[1], 0);
    EXPECT_EQ(ShadeCurveB[0], 0);
    EXPECT_FLOAT_EQ(ShadeCurveT[255], 255.0f);
    // The curve never decreases.
    for (int k = 0; k < 256; ++k) EXPECT_LE(ShadeCurveB[k], ShadeCurveB[k + 1]) << k;
}

TEST_F(Lighting, ShadowBuffersAndBoxTest) {
    InitShadowBuffers();
    for (int k = 1; k < SHADOW_POLYGONS; ++k)
        ASSERT_EQ(ShadowPolygons[k].vertices - ShadowPolygons[k - 1].vertices, SHADOW_VERTEX_BUFFER_BYTES);
    ShadowCasterCount = ShadowPolygonCount = ShadowVertexCount = 5;
    ResetShadowCounts();
    EXPECT_EQ(ShadowCasterCount + ShadowPolygonCount + ShadowVertexCount, 0);

    // Minimum corner (0,0,0) and maximum corner (10,10,10), matching the y=11 vertices lying above
    // max y below.
    const ShadowCasterBox box{0, 0, 0, 10, 10, 10};
    // Every vertex above max y: one face has them all beyond it.
    const ShadowTestVertex above[3] = {{1, 11, 1}, {9, 20, 1}, {5, 12, 9}};
    ShadowTestVertices = above;
    ShadowTestVertexCount = 3;
    // false means the caster is rejected as unable to touch the box.
    EXPECT_FALSE(ShadowBoxTest(&box));
    // A triangle passing the box diagonally: no single face has every vertex
    // beyond it, though it misses the box.
    const ShadowTestVertex diagonal[3] = {{-5, 14, 5}, {14, -5, 5}, {20, 20, 5}};
    ShadowTestVertices = diagonal;
    // The test is conservative: true only means no single face separates the triangle, not that it
    // actually meets the box.
    EXPECT_TRUE(ShadowBoxTest(&box));
    // A vertex on a face is not beyond it.
    const ShadowTestVertex touching[3] = {{1, 10, 1}, {9, 20, 1}, {5, 12, 9}};
    ShadowTestVertices = touching;
    // y=10 equals max y, so it is not beyond that face and the caster is kept.
    EXPECT_TRUE(ShadowBoxTest(&box));
    // Cleared so the globals do not keep a pointer to this test's stack arrays.
    ShadowTestVertices = nullptr;
    ShadowTestVertexCount = 0;
}

}  // namespace
