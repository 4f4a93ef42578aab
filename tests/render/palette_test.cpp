// The time-of-day palette: the even hours' table, the option masks, the
// night and night vision, and the choice of a palette by height and heading.
#include "render/palette.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "campaign/moon_pending.h"
#include "core/datapath.h"
#include "core/fixmath.h"
#include "core/memory.h"
#include "hwacl/lighting.h"
#include "missions/gameopts.h"
#include "planner/awacs.h"
#include "render/fadetab.h"
#include "render/framepal.h"
#include "render/heavenly.h"
#include "render/shapeint.h"
#include "render/ss.h"
#include "sim/gamestate.h"
#include "tests/support/fatal_throw.h"
#include "tests/support/workdir.h"

namespace {

// A function-local static holds the sequence numbers passed to recordSequence, in call order.
// loadBody returns handle 7 for any name. Through SsCallRedirect, the heavenly body's shape loads
// and sequence calls land here instead of reaching the shape system.
std::vector<int>& sequences() {
    static std::vector<int> runs;
    return runs;
}
std::int16_t loadBody(const char*) { return 7; }
void ignoreHandle(std::int16_t) {}
void recordSequence(std::int16_t, int n) { sequences().push_back(n); }
const SuperShapeCallRedirect bodyShapes = {loadBody, ignoreHandle, ignoreHandle, recordSequence};

// Over the built data tree's level colour files and palettes, in a scratch
// base directory: the files' engine set-up and colour table lines are left
// out, so that the engine's tables stay as the other tests expect them.
class TimeOfDayTest : public ::testing::Test {
protected:
    // The work directory persists between tests, so each symlink is made only if absent. Each
    // level .txt file is copied line by line, dropping lines that start with init3d_file or
    // coltab; rfind with position 0 is a starts-with test.
    void SetUp() override {
        namespace fs = std::filesystem;
        const fs::path built = Q71_BINARY_DIR;
        const fs::path base = testWorkDir("timeofday");
        fs::create_directories(base / "lev");
        for (const char* folder : {"colours", "dat", "3"})
            if (!fs::exists(base / folder)) fs::create_directory_symlink(built / folder, base / folder);
        for (const fs::directory_entry& entry : fs::directory_iterator(built / "lev")) {
            if (entry.path().extension() != ".txt") continue;
            std::ifstream in(entry.path());
            std::ofstream out(base / "lev" / entry.path().filename());
            for (std::string line; std::getline(in, line);)
                if (line.rfind("init3d_file", 0) != 0 && line.rfind("coltab", 0) != 0) out << line << '\n';
        }
        // resetBaseDir follows setenv so the new KBT is taken up as the base directory.
        setenv("KBT", base.c_str(), 1);
        resetBaseDir();
        // The 10:00 file loads its heavenly body's shape into the handle store.
        emmInit();
        fadetabReset();
        fadetabInit();
        ResetPaletteState();
        ResetHeavenlyBody();
        ResetFramePalette();
        ResetLightingState();
        SsCallRedirect = &bodyShapes;
        sequences().clear();
        // Both building options on, no night vision request, play state 0, no network game and a
        // zeroed clock form the baseline the tables below assume; for example, the flags at 14:00
        // are 0x0010 only with both options on.
        GameOptions[OPTION_BUILDING_TEXTURE] = 1;
        GameOptions[OPTION_BUILDING_SHADOWS] = 1;
        AwacsMapNightVision = 0;
        PlayState = 0;
        NetGameActive = 0;
        GameClock = GameTime{};
    }
    // The moon hook is reset here because one test replaces MoonHook with its own lambdas.
    void TearDown() override {
        SsCallRedirect = nullptr;
        ShapeState.timeOfDay = 0;
        ResetFramePalette();
        ResetPaletteState();
        ResetHeavenlyBody();
        fadetabReset();
        ResetMoonHook();
        unsetenv("KBT");
        resetBaseDir();
    }
    // Only the hour and minute change before SetTimeOfDayPalette runs, so the other settings stay
    // as each test left them.
    void at(int hour, int minute = 0) {
        GameClock.hour = static_cast<std::int16_t>(hour);
        GameClock.minute = static_cast<std::int16_t>(minute);
        SetTimeOfDayPalette();
    }
    ThrowingFatalScope fatal_;
};

// Each case checks the palette name, shape flag bit, daylight and body sequence for one even hour.
// At 4:00 the night palette is used but daylight is already 1. At 23:10 with no moon,
// MinutesIntoBand is 70: 60 minutes past 22:00 plus 10.
TEST_F(TimeOfDayTest, EachEvenHourSetsItsPaletteFlagsLightAndSky) {
    std::strcpy(NightPaletteName, "redmoon");
    const struct {
        int hour;
        const char* name;
        std::int16_t flags;
        std::uint8_t daylight;
        int sequence;
    } cases[] = {
        {4, "redmoon", 0x0080, 1, 11},  {6, "red0600", 0x0200, 1, 3},  {8, "red0800", 0x0002, 1, 4},
        {10, "red1000", 0x0004, 1, 5},  {12, "red1200", 0x0008, 1, 6}, {14, "red1400", 0x0010, 1, 7},
        {16, "red1600", 0x0020, 1, 8},  {18, "red1800", 0x0040, 1, 9}, {22, "redmoon", 0x0080, 0, 11},
        {0, "redmoon", 0x0080, 0, 11},  {2, "redmoon", 0x0080, 0, 11},
    };
    for (const auto& c : cases) {
        sequences().clear();
        at(c.hour);
        EXPECT_STREQ(CurrentPaletteName, c.name) << c.hour;
        EXPECT_EQ(TimeOfDayShapeFlags, c.flags) << c.hour;
        EXPECT_EQ(LightingDaylight, c.daylight) << c.hour;
        EXPECT_EQ(sequences(), std::vector<int>{c.sequence}) << c.hour;
        EXPECT_EQ(LastEvenHour, c.hour);
        EXPECT_GT(PaletteTableA.bandCount, 0) << "the level colour file of the hour is read";
    }
    std::strcpy(NightPaletteName, "rednomo");
    sequences().clear();
    at(23, 10);
    EXPECT_EQ(sequences(), std::vector<int>{12}) << "no moon";
    EXPECT_EQ(CockpitNightLevel, 2);
    EXPECT_FLOAT_EQ(MinutesIntoBand, 70.0f);
}

// Overwriting the name with "marker" shows that 13:59 does no palette work, while MinutesIntoBand
// still gives 60 + 59 = 119 minutes past 12:00.
TEST_F(TimeOfDayTest, TheHourChangesOnlyOnTheEvenHour) {
    at(12, 5);
    EXPECT_STREQ(CurrentPaletteName, "red1200");
    std::strcpy(CurrentPaletteName, "marker");
    at(13, 59);
    EXPECT_STREQ(CurrentPaletteName, "marker") << "13:59 keeps the 12:00 palette without any work";
    EXPECT_FLOAT_EQ(MinutesIntoBand, 119.0f);
    at(14, 0);
    EXPECT_STREQ(CurrentPaletteName, "red1400");
    // The option setters force the work within the hour.
    TimeOfDayPaletteForce = 1;
    at(14, 30);
    TimeOfDayPaletteForce = 0;
    EXPECT_STREQ(CurrentPaletteName, "red1400");
    EXPECT_EQ(PaletteDirty, 1);
}

// With texture off, 14:00 gives 0x0010 | 0x0001 = 0x0011. With shadows also off, the flags are
// masked to the bits of 0x0081: 0x0011 becomes 0x0001 at 14:00, and night's 0x0080 plus bit 0
// gives 0x0081 at 22:00.
TEST_F(TimeOfDayTest, TheOptionsMaskTheShapeFlags) {
    GameOptions[OPTION_BUILDING_TEXTURE] = 0;
    at(14);
    EXPECT_EQ(TimeOfDayShapeFlags, 0x0011) << "texture off sets bit 0";
    GameOptions[OPTION_BUILDING_SHADOWS] = 0;
    TimeOfDayPaletteForce = 1;
    at(14);
    EXPECT_EQ(TimeOfDayShapeFlags, 0x0001) << "shadows off keeps only 0x0081";
    at(22);
    TimeOfDayPaletteForce = 0;
    EXPECT_EQ(TimeOfDayShapeFlags, 0x0081);
}

// The expected moon for each seed comes from the low bit of the first NextRandom. The test then
// reseeds so that SetTimeOfDayPalette draws the same number. LastEvenHour is set to -1 so that
// 20:00 counts as a new even hour.
TEST_F(TimeOfDayTest, TheNightIsDrawnAtEightAndByTheMoonHookAtStart) {
    for (std::uint32_t seed : {1u, 2u, 3u, 4u}) {
        SetRandomSeed(seed);
        const bool moon = (NextRandom() & 1) != 0;
        SetRandomSeed(seed);
        LastEvenHour = -1;
        at(20);
        EXPECT_STREQ(NightPaletteName, moon ? "redmoon" : "rednomo") << seed;
        EXPECT_STREQ(CurrentPaletteName, "red2000");
        EXPECT_EQ(LightingDaylight, 0);
    }
    GameClock.hour = 12;
    MoonHook = [] { return 3; };
    StartTimeOfDay();
    EXPECT_STREQ(NightPaletteName, "redmoon");
    MoonHook = [] { return 2; };
    StartTimeOfDay();
    EXPECT_STREQ(NightPaletteName, "rednomo");
    NetGameActive = 1;
    StartTimeOfDay();
    EXPECT_STREQ(NightPaletteName, "redmoon") << "a network game always has the moon";
    EXPECT_FLOAT_EQ(MinutesIntoBand, 0.0f) << "then the hour's palette set the minutes";
}

// With the request on, 22:01 switches to rednvg and sets NvgMode. In the AWACS play state the
// request is ignored. At 2:01 with redmoon the name becomes rednvg2, still with moon sequence 11,
// and 6:00 ends night vision.
TEST_F(TimeOfDayTest, TheNightVisionRequestSwitchesTheNightPalettes) {
    std::strcpy(NightPaletteName, "rednomo");
    at(22);
    EXPECT_EQ(NvgMode, 0);
    AwacsMapNightVision = 1;
    at(22, 1);
    EXPECT_STREQ(CurrentPaletteName, "rednvg");
    EXPECT_EQ(NvgMode, 1);
    at(12);
    EXPECT_STREQ(CurrentPaletteName, "red1200") << "daylight names are left alone";
    PlayState = PLAY_STATE_AWACS;
    std::strcpy(NightPaletteName, "redmoon");
    at(2);
    EXPECT_STREQ(CurrentPaletteName, "redmoon") << "not while commanding from the map";
    PlayState = 0;
    sequences().clear();
    at(2, 1);
    EXPECT_STREQ(CurrentPaletteName, "rednvg2");
    EXPECT_EQ(sequences(), std::vector<int>{11});
    AwacsMapNightVision = 0;
    at(6);
    EXPECT_EQ(NvgMode, 0) << "dawn switches night vision off";
}

// ---- the palette by height and heading ----------------------------------------------------

Palette flat(std::uint8_t value) {
    // Every byte of all 256 entries is set to one value, so any one component shows which palette
    // or blend was chosen.
    Palette p;
    std::memset(&p.rgb[0][0], value, sizeof p.rgb);
    return p;
}

class SkyPaletteTest : public ::testing::Test {
protected:
    // Three stored palettes are set up, flat at 10, 30 and 50 and named p0 to p2, with no bands;
    // each test adds its own.
    void SetUp() override {
        ResetPaletteState();
        const std::uint8_t values[] = {10, 30, 50};
        for (int i = 0; i < 3; ++i) {
            PaletteTableA.store[i].palette = flat(values[i]);
            std::snprintf(PaletteTableA.store[i].name, PALETTE_NAME_SIZE, "p%d", i);
        }
        PaletteTableA.storeCount = 3;
    }
    void TearDown() override { ResetPaletteState(); }
    // When no second index is given, the band uses its first index for both and its flag is 0.
    // PaletteDirty is set so that the next select recomputes even at an unchanged height.
    void band(int index, std::int32_t low, std::int32_t high, int second = -1) {
        PaletteBand& b = PaletteTableA.bands[PaletteTableA.bandCount++];
        b = {index, second < 0 ? index : second, low, high, static_cast<std::uint8_t>(second >= 0)};
        PaletteDirty = 1;
    }
    // The default heading is 0x4000, the heading at which the first palette is taken whole. The
    // return value is SelectSkyPalette's changed flag.
    int select(std::int32_t altitude, std::uint16_t heading = 0x4000) {
        const int changed = SelectSkyPalette(out_, altitude, heading);
        return changed;
    }
    Palette out_ = flat(0);
};

// At 1000 the camera is at the top of band 0 and gets 10. At 1001 it moves to band 1 and gets 30.
// A repeat at 1001 returns 0, and 5000, above every band, keeps 30.
TEST_F(SkyPaletteTest, ACameraAtABandsTopBelongsToIt) {
    band(0, 0, 1000);
    band(1, 1000, 2000);
    EXPECT_EQ(select(1000), 1);
    EXPECT_EQ(out_.rgb[5][1], 10);
    EXPECT_EQ(SelectedPaletteIndex, 0);
    EXPECT_EQ(select(1001), 1);
    EXPECT_EQ(out_.rgb[5][1], 30);
    EXPECT_EQ(select(1001), 0) << "the same height and nothing new";
    EXPECT_EQ(select(5000), 0) << "above every band: the last, already chosen";
    EXPECT_EQ(out_.rgb[0][0], 30);
}

// In the 800 to 1000 overlap, 900 gives t = 100 / 200 = 0.5, so 10 + 0.5 x 40 = 30. 950 gives t =
// 0.75, so 40, and the index moves to band 2.
TEST_F(SkyPaletteTest, TheOverlapBlendsTheTwoBands) {
    band(0, 0, 1000);
    band(2, 800, 2000);
    EXPECT_EQ(select(900), 1);
    EXPECT_EQ(out_.rgb[0][0], 30) << "half way from 10 to 50";
    EXPECT_EQ(SelectedPaletteIndex, 0) << "t of 0.5 keeps the lower band's fade table";
    select(950);
    EXPECT_EQ(out_.rgb[0][0], 40);
    EXPECT_EQ(SelectedPaletteIndex, 2);
}

// Heading 0x4000 gives the first palette (10), 0xC000 the second (50), and 0x8000 the midpoint
// (30); 0x0000 gives 29.
TEST_F(SkyPaletteTest, TheHeadingTurnsTowardsTheSecondPalette) {
    band(0, 0, 1000, 2);
    const struct {
        std::uint16_t heading;
        std::uint8_t value;
        int index;
    } cases[] = {{0x4000, 10, 0}, {0xC000, 50, 2}, {0x8000, 30, 0}, {0x0000, 29, 0}};
    for (const auto& c : cases) {
        PaletteDirty = 1;
        EXPECT_EQ(select(500, c.heading), 1);
        EXPECT_EQ(out_.rgb[9][2], c.value) << std::hex << c.heading;
        EXPECT_EQ(SelectedPaletteIndex, c.index) << std::hex << c.heading;
    }
    // Without a second palette the heading changes nothing.
    ResetPaletteState();
    // Calling SetUp again restores the three stored palettes after the reset, so the band without
    // a second palette can be tested alone.
    SetUp();
    band(1, 0, 1000);
    select(500, 0xC000);
    EXPECT_EQ(out_.rgb[0][0], 30);
}

// With no bands, the call returns 0 and leaves out_ at 0, even though PaletteDirty is set.
TEST_F(SkyPaletteTest, NoBandLeavesThePaletteAlone) {
    PaletteDirty = 1;
    EXPECT_EQ(select(500), 0);
    EXPECT_EQ(out_.rgb[0][0], 0);
}

// In both orders, half way between 10 and 13 is 11.5, and the result is 11.
TEST(BlendPaletteTest, TruncatesTowardsTheFirst) {
    Palette out;
    BlendPalette(out, flat(10), flat(13), 0.5f);
    EXPECT_EQ(out.rgb[0][0], 11);
    BlendPalette(out, flat(13), flat(10), 0.5f);
    EXPECT_EQ(out.rgb[255][2], 11);
}

}  // namespace
