// The 3D-card back end's loader, start-up, shut-down, colour controls,
// texture range, render-state cache and back-buffer lock, through the
// recording library and the software library.
#include "hwacl/glide.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/fatal.h"
#include "hwacl/display.h"
#include "hwacl/screenmode.h"
#include "platform/glidelib.h"
#include "platform/glidelib_fake.h"
#include "render/font.h"
#include "render/logbase.h"
#include "render/palette.h"
#include "render/swtext.h"
#include "render/textwin.h"
#include "tests/support/fatal_throw.h"
#include "tests/support/workdir.h"

namespace fake = plat::fakeglide;
using Lines = std::vector<std::string>;

namespace {

// The exact text the recording library logs for the fog table that each enable sends, compared
// whole in the enable-order test, so any change to the fog values computed by enable must be
// mirrored here.
const char* const fogLine =
    "grFogTable 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 "
    "0 0 63 125 188 251 255 255 255 255 255 255 255 0 0";

// Each test starts and ends with glideResetForTests so loader, enable and cache state never
// carries over, and the globals the tests overwrite are saved here and put back in TearDown.
class Glide : public ::testing::Test {
protected:
    void SetUp() override {
        glideResetForTests();
        savedWindow = GameWindow;
        savedTarget = ScreenTarget;
        savedMode = CurrentScreenMode;
        CurrentScreenMode = 0;  // the exit shut-down restores no screen mode here
        // A nonzero handle is needed or enable fails with "NO HWND"; the 7 shows up as the first
        // argument of the recorded grSstWinOpen line.
        GameWindow = 7;
        // 640 x 480 is the default logical size, which enable opens as mode code 6 with a 640 x
        // 400 window, as the later text and save tests rely on.
        ScreenTarget.width = 640;
        ScreenTarget.height = 480;
        // Baseline for counting what the probe and the spare buffer register to run at exit: the
        // library's release, the exit shut-down and the buffer's release.
        exitFunctionsBefore = ExitFunctionCount();
        // With Q71_GLIDE unset and no override, plat::GlideOpen returns null, so only tests that
        // set it or install the fake get a library.
        unsetenv("Q71_GLIDE");
    }
    void TearDown() override {
        glideResetForTests();
        // Dropping the override here means a test that never calls useFake goes through
        // plat::GlideOpen and the environment variable instead.
        plat::SetGlideLibraryOverride(nullptr);
        GameWindow = savedWindow;
        ScreenTarget = savedTarget;
        CurrentScreenMode = savedMode;
        unsetenv("Q71_GLIDE");
    }
    // Installs the recording library with these settings and makes the loader use it in place of
    // plat::GlideOpen; its calls and name lookups can then be read back through fake::Calls and
    // fake::Lookups.
    void useFake(const fake::Settings& settings = {}) { plat::SetGlideLibraryOverride(fake::Install(settings)); }
    // Probes and enables with the recording library, then forgets those calls.
    void enabledWithFake(const fake::Settings& settings = {}) {
        useFake(settings);
        ASSERT_EQ(glideProbe(), 1);
        GlideEnable();
        // Clearing the log here leaves each test comparing only the calls made after the window is
        // open.
        fake::ClearCalls();
    }

    plat::Hwnd savedWindow = 0;
    ScreenTargetRecord savedTarget{};
    std::uint8_t savedMode = 0;
    int exitFunctionsBefore = 0;
};

// ---- loader and probe ----

TEST_F(Glide, WithoutALibraryTheProbeAnswersNothingAndCallsNothing) {
    // With no library the load answers 0, the probe answers 0 without calling anything, no exit
    // function is registered, and resolving any entry is a fatal error.
    EXPECT_EQ(ldglideLoad(), 0);
    EXPECT_EQ(glideProbe(), 0);
    EXPECT_EQ(glideHasTwoTmus(), 0);
    EXPECT_EQ(ExitFunctionCount(), exitFunctionsBefore);
    EXPECT_FATAL(ldglideResolve("_grGlideInit@0"), "ldglide: library not loaded");
}

// Among the values tried, only "soft" makes plat::GlideOpen return the software library; unset and
// "hardware" both give null.
TEST_F(Glide, TheSoftwareLibraryOpensOnlyWhenAskedFor) {
    EXPECT_EQ(plat::GlideOpen(), nullptr);
    setenv("Q71_GLIDE", "hardware", 1);
    EXPECT_EQ(plat::GlideOpen(), nullptr);
    setenv("Q71_GLIDE", "soft", 1);
    EXPECT_EQ(plat::GlideOpen(), plat::SoftGlideLibrary());
    EXPECT_EQ(glideProbe(), 1);
    EXPECT_EQ(glideHasTwoTmus(), 1) << "the software board is of type 0 with two texture units";
    // The library, then the exit shut-down, were registered.
    EXPECT_EQ(ExitFunctionCount(), exitFunctionsBefore + 2);
    // The second load neither reloads nor registers the release again, so the count stays at two.
    EXPECT_EQ(ldglideLoad(), 1) << "a loaded library answers 1 without loading again";
    EXPECT_EQ(ExitFunctionCount(), exitFunctionsBefore + 2);
}

TEST_F(Glide, ABoardThatDoesNotAnswerShutsTheLibraryDown) {
    fake::Settings settings;
    // With queryAnswers false the probe initialises, queries, gets no board and shuts the library
    // down itself before answering 0.
    settings.queryAnswers = false;
    useFake(settings);
    EXPECT_EQ(glideProbe(), 0);
    EXPECT_EQ(fake::Calls(), (Lines{"grGlideInit", "grSstQueryHardware", "grGlideShutdown"}));
    // Only one exit function: the exit shut-down is registered only after a successful query,
    // unlike the release of the loaded library.
    EXPECT_EQ(ExitFunctionCount(), exitFunctionsBefore + 1) << "only the library's release";
}

TEST_F(Glide, TwoTextureUnitsCountOnlyOnBoardsOfTypesOtherThanOneAndTwo) {
    struct Case {
        int type, units, answer;
    };
    // Each case is board type, texture units and the expected answer: exactly two units on types
    // 0, 3 or 4 gives 1, while types 1 and 2, or one or three units, give 0.
    for (const Case& c : {Case{0, 2, 1}, Case{3, 2, 1}, Case{4, 2, 1}, Case{0, 1, 0}, Case{1, 2, 0}, Case{2, 2, 0},
                          Case{3, 3, 0}}) {
        // Reset inside the loop so each case loads and probes afresh against its own board
        // settings.
        glideResetForTests();
        fake::Settings settings;
        settings.board.type = c.type;
        settings.board.textureUnits = c.units;
        useFake(settings);
        EXPECT_EQ(glideProbe(), 1);
        EXPECT_EQ(glideHasTwoTmus(), c.answer) << "type " << c.type << ", units " << c.units;
        // Every successful probe ends by selecting board 0, whatever the type or unit count.
        EXPECT_EQ(fake::Calls(), (Lines{"grGlideInit", "grSstQueryHardware", "grSstSelect 0"}));
    }
}

TEST_F(Glide, EachEntryIsLookedUpOnceAndAMissingOneIsFatalAtItsFirstCall) {
    fake::Settings settings;
    // Entries are looked up by their decorated names only when first called, so a missing fog
    // entry doesn't stop a probe that never calls it.
    settings.missing = {"_grFogMode@4"};
    useFake(settings);
    ASSERT_EQ(glideProbe(), 1);
    // The probe needs no fog: a library without it still probes.
    EXPECT_EQ(fake::Lookups(), (Lines{"_grGlideInit@0", "_grSstQueryHardware@4", "_grSstSelect@4"}));
    // Enable is the first caller of grFogMode, so the lookup failure surfaces there with the
    // entry's name in the message.
    EXPECT_FATAL(GlideEnable(), "ldglide: unable to find '_grFogMode@4'");

    glideResetForTests();
    useFake();
    ASSERT_EQ(glideProbe(), 1);
    GlideEnable();
    // Enable, disable, enable again: each name still appears once in the lookups, so resolved
    // entries are kept across a disable and are never resolved twice.
    glideDisable();
    GlideEnable();
    const Lines& lookups = fake::Lookups();
    for (const std::string& name : lookups)
        EXPECT_EQ(std::count(lookups.begin(), lookups.end(), name), 1) << name << " looked up more than once";
}

// ---- enable, disable, exit ----

TEST_F(Glide, EnableOpensTheWindowAtTheLogicalWidthsMode) {
    struct Case {
        int width, height, code;
    };
    // Width picks the mode code: 640 gives 6 whether the height is 480 or 400, and 800 x 600 gives
    // 8.
    for (const Case& c : {Case{640, 480, 6}, Case{640, 400, 6}, Case{800, 600, 8}}) {
        glideResetForTests();
        ScreenTarget.width = c.width;
        ScreenTarget.height = c.height;
        useFake();
        ASSERT_EQ(glideProbe(), 1);
        // Cleared after the probe so only enable's own calls are compared.
        fake::ClearCalls();
        GlideEnable();
        const std::string size = std::to_string(c.width) + " " + std::to_string(c.height);
        // The order enable keeps: texture range queried before the window opens, clip window set
        // to the logical width and height, fog, chroma key and gamma 1.00, then two clear-and-swap
        // pairs so both buffers start cleared.
        EXPECT_EQ(fake::Calls(), (Lines{"grTexMinAddress 0", "grTexMaxAddress 0",
                                         "grSstWinOpen 7 " + std::to_string(c.code) + " 0 0 0 2 0",
                                         "grClipWindow 0 0 " + size, fogLine, "grFogMode 2", "grChromakeyMode 1",
                                         "grChromakeyValue 0x80716253", "grGammaCorrectionValue 1.00",
                                         "grBufferClear 0 0 0", "grBufferSwap 1", "grBufferClear 0 0 0",
                                         "grBufferSwap 1"}))
            << c.width << " x " << c.height;
    }
}

TEST_F(Glide, EnableRefusesWhatItCannotShow) {
    struct Case {
        int width, height;
        const char* fatal;
    };
    // Sizes outside the accepted list are fatal with the size in the message, checked above and
    // below the accepted range.
    for (const Case& c : {Case{1024, 768, "ERROR : GlideEnable() - Invalid resolution (1024x768)"},
                          Case{320, 200, "ERROR : GlideEnable() - Invalid resolution (320x200)"}}) {
        glideResetForTests();
        ScreenTarget.width = c.width;
        ScreenTarget.height = c.height;
        useFake();
        ASSERT_EQ(glideProbe(), 1);
        EXPECT_FATAL(GlideEnable(), c.fatal);
    }
    glideResetForTests();
    ScreenTarget.width = 640;
    // With a valid size but no window handle, enable refuses with "NO HWND".
    GameWindow = 0;
    useFake();
    ASSERT_EQ(glideProbe(), 1);
    EXPECT_FATAL(GlideEnable(), "NO HWND");

    glideResetForTests();
    GameWindow = 7;
    fake::Settings refused;
    // A window that will not open is fatal, and the last recorded call is grGlideShutdown, so the
    // library is shut down as part of that failure.
    refused.windowOpens = false;
    useFake(refused);
    ASSERT_EQ(glideProbe(), 1);
    fake::ClearCalls();
    EXPECT_FATAL(GlideEnable(), "ERROR : unable to enable Glide.");
    EXPECT_EQ(fake::Calls().back(), "grGlideShutdown");
}

TEST_F(Glide, EnableTwiceOpensOnceAndEachReEnableClearsBothBuffers) {
    enabledWithFake();
    // A second enable while enabled sends nothing, so the window is never opened twice.
    GlideEnable();
    EXPECT_TRUE(fake::Calls().empty());
    glideDisable();
    EXPECT_EQ(fake::Calls(), (Lines{"grSstWinClose"}));
    // Disable is a no-op when already disabled: the log still holds only the first grSstWinClose.
    glideDisable();
    EXPECT_EQ(fake::Calls().size(), 1u) << "a second disable does nothing";
    fake::ClearCalls();
    GlideEnable();
    EXPECT_EQ(std::count(fake::Calls().begin(), fake::Calls().end(), "grSstWinOpen 7 6 0 0 0 2 0"), 1);
    // The re-enable opens exactly once and clears twice, one clear for each buffer behind its
    // swap.
    EXPECT_EQ(std::count(fake::Calls().begin(), fake::Calls().end(), "grBufferClear 0 0 0"), 2);
}

TEST_F(Glide, DisableReleasesTheLockBeforeClosing) {
    enabledWithFake();
    glideLockBackBuffer();
    fake::ClearCalls();
    glideDisable();
    // The lock is released before the window closes, and the locked flag goes back to 0 so a later
    // enable starts unlocked.
    EXPECT_EQ(fake::Calls(), (Lines{"grLfbUnlock 1 1", "grSstWinClose"}));
    EXPECT_EQ(GlideBackBuffer.locked, 0);
}

TEST_F(Glide, ExitShutsDownOnlyWhatIsStillEnabledAndOnlyOnce) {
    enabledWithFake();
    glideExitShutdown();
    // From an enabled state the exit shut-down closes the window and then shuts the library down.
    EXPECT_EQ(fake::Calls(), (Lines{"grSstWinClose", "grGlideShutdown"}));
    fake::ClearCalls();
    glideExitShutdown();
    // After the first exit shut-down, neither another call nor a re-enable followed by one sends
    // anything: the shut-down runs only once per run.
    GlideEnable();
    fake::ClearCalls();
    glideExitShutdown();
    EXPECT_TRUE(fake::Calls().empty()) << "the shut-down runs once";

    // The order at exit: the hardware stop disables first, so the shut-down
    // finds nothing enabled, then the library goes.
    glideResetForTests();
    enabledWithFake();
    glideDisable();
    glideExitShutdown();
    // Freeing the library unloads it, so resolving any entry is fatal again, just as before a
    // load.
    ldglideFree();
    // Only the disable's close is recorded; with the window already closed the exit shut-down
    // sends nothing, not even grGlideShutdown.
    EXPECT_EQ(fake::Calls(), (Lines{"grSstWinClose"}));
    EXPECT_FATAL(ldglideResolve("_grSstWinClose@0"), "ldglide: library not loaded");
}

// ---- colour tables, gamma, texture range ----

TEST_F(Glide, ColourTablesWidenSixBitComponents) {
    // Each 6-bit component c maps to c * 255 / 63 truncated: red sits in bits 16 to 23 and carries
    // the 0xFF alpha byte even at 0, green sits in bits 8 to 15, and blue in the low byte, so
    // blue[1] is 255 / 63 = 4.
    glideBuildColourTables();
    EXPECT_EQ(GlideColours.red[63], 0xFFFF0000u);
    EXPECT_EQ(GlideColours.red[0], 0xFF000000u);
    EXPECT_EQ(GlideColours.green[32], 129u << 8);  // 32 * 255 / 63 = 129.5, truncated
    EXPECT_EQ(GlideColours.blue[1], 4u);
    // The float table keeps the fraction the integer tables drop: 32 * 255 / 63 is 129.52381,
    // while green[32] holds 129.
    EXPECT_NEAR(GlideColours.component[63], 255.0f, 1e-4f);
    EXPECT_NEAR(GlideColours.component[32], 129.52381f, 1e-4f);
    // At the entries sampled, indices up to 255 map to themselves and indices 256 to 511 clamp to
    // 255.
    glideBuildClampTable();
    EXPECT_EQ(GlideClampTable[0], 0.0f);
    EXPECT_EQ(GlideClampTable[255], 255.0f);
    EXPECT_EQ(GlideClampTable[256], 255.0f);
    EXPECT_EQ(GlideClampTable[511], 255.0f);
}

TEST_F(Glide, TheKeptGammaStaysAFloatAcrossAReEnable) {
    enabledWithFake();
    // The gamma is logged with two decimals; 1.7 must come back as 1.70 after the re-enable, where
    // a value kept as an integer would be resent as 1.00.
    glideSetColourControls(1.7f);
    EXPECT_EQ(fake::Calls(), (Lines{"grGammaCorrectionValue 1.70"}));
    glideDisable();
    fake::ClearCalls();
    GlideEnable();
    EXPECT_NE(std::find(fake::Calls().begin(), fake::Calls().end(), "grGammaCorrectionValue 1.70"),
              fake::Calls().end());
}

TEST_F(Glide, EffectTexturesCannotReservePastTheHighestAddress) {
    fake::Settings settings;
    settings.textureMin = 0x1000;
    settings.textureMax = 0x1000 + 4000000;
    enabledWithFake(settings);
    // The range is the highest address minus the lowest, 4,000,000 here, and reservations begin at
    // the lowest address.
    EXPECT_EQ(GlideTexMem.size, 4000000u);
    EXPECT_EQ(GlideTexMem.next, 0x1000u);
    // Reserving up to exactly the highest address is allowed; one more byte past it is fatal with
    // the effect-texture message.
    glideTexMemReserve(3999999);
    glideTexMemReserve(1);
    EXPECT_EQ(GlideTexMem.next, GlideTexMem.highest) << "up to the highest address is allowed";
    EXPECT_FATAL(glideTexMemReserve(1), "ERROR : Insufficient memory for effect textures.");
    glideDisable();
    GlideEnable();
    // Each enable resets the next free address to the lowest one, dropping earlier reservations.
    EXPECT_EQ(GlideTexMem.next, 0x1000u) << "each enable lays texture memory out anew";
}

// ---- texture layout ----

struct LayoutCase {
    std::uint32_t highest;
    bool large;
    int wrapLast, clampFirst, clampLast, alphaFirst, alphaLast;
    std::uint32_t slot39, alphaStart, lineStart;
};

TEST_F(Glide, TheLayoutFollowsTheSizeOfTextureMemory) {
    // Small: 4 wrap textures of 4,096 bytes, 24 clamp and 5 alpha textures of
    // 65,536, the line texture above. Large: 8, 40 and 15; the clamp texture
    // that ends at 0x1F8000 moves the next one to the 2 MB boundary.
    for (const LayoutCase& c :
         {LayoutCase{4000000, false, 3, 4, 27, 28, 32, 0, 0x184000, 0x1D4000},
          LayoutCase{4000001, true, 7, 8, 47, 48, 62, 0x200000, 0x290000, 0x380000}}) {
        // Worked small case: 4 x 4,096 = 0x4000, plus 24 x 65,536 = 0x180000, puts alpha at
        // 0x184000; 5 more x 65,536 puts the line texture at 0x1D4000. Large: slot 38 ends at
        // 0x1F8000, so 39 starts at 0x200000; slots 39 to 47 end at 0x290000, and 15 alpha
        // textures end at 0x380000.
        glideResetForTests();
        fake::Settings settings;
        settings.textureMax = c.highest;
        enabledWithFake(settings);
        // The layout first turns mipmapping off, which is why grTexMipMapMode is the first call
        // recorded.
        glideTexMemInit();
        // 4,000,000 is the cut-off: a highest address of 4,000,000 keeps the small layout and
        // 4,000,001 gives the large one.
        EXPECT_EQ(GlideLargeMemory, c.large ? 1 : 0);
        EXPECT_EQ(GlideSlots.wrap.first, 0);
        EXPECT_EQ(GlideSlots.wrap.last, c.wrapLast);
        EXPECT_EQ(GlideSlots.clamp.first, c.clampFirst);
        EXPECT_EQ(GlideSlots.clamp.last, c.clampLast);
        EXPECT_EQ(GlideSlots.alpha.first, c.alphaFirst);
        EXPECT_EQ(GlideSlots.alpha.last, c.alphaLast);
        EXPECT_EQ(fake::Calls().front(), "grTexMipMapMode 0 0 0");
        // Slot 1 at 4,096 shows the wrap textures are packed from address 0 in 4,096-byte steps.
        EXPECT_EQ(GlideTexRecords[1].start, 4096u);
        EXPECT_EQ(GlideTexRecords[1].info.largeLevel, 2);
        EXPECT_EQ(GlideTexRecords[c.clampFirst].start, 4096u * (c.wrapLast + 1));
        EXPECT_EQ(GlideTexRecords[c.clampFirst].info.format, 5);
        if (c.large) EXPECT_EQ(GlideTexRecords[39].start, c.slot39);
        EXPECT_EQ(GlideTexRecords[c.alphaFirst].start, c.alphaStart);
        EXPECT_EQ(GlideTexRecords[c.alphaFirst].info.format, 4);
        EXPECT_EQ(GlideLineTexture.start, c.lineStart);
        EXPECT_EQ(GlideLineTexture.info.aspect, 0);
        EXPECT_EQ(GlideLineTexture.info.largeLevel, 5);
        // The line texture takes 8 bytes, so the next free address ends just past it.
        EXPECT_EQ(GlideTexMem.next, c.lineStart + 8);
    }
    // Once large, a smaller card keeps the large layout for the run.
    fake::Current().textureMax = 4000000;
    glideDisable();
    GlideEnable();
    glideTexMemInit();
    EXPECT_EQ(GlideLargeMemory, 1);
    EXPECT_EQ(GlideSlots.alpha.last, 62);
}

TEST_F(Glide, TheTwoMegabyteRuleMovesOnlyWhatEndsJustBelowIt) {
    struct Case {
        std::uint32_t highest, reserved;
        int slot;             // the slot whose start shows the rule
        std::uint32_t start;  // expected
    };
    for (const Case& c : {
             // The reservation places one texture so it ends near 2 MB: a wrap texture at reserved
             // ends at 0x1F0000 and slot 1 is pushed to 0x200000, but one ending at 0x204000 is
             // already past the boundary and stays.
             Case{4000000, 0x1F0000 - 4096, 1, 0x200000},           // a wrap texture ends at 0x1F0000
             Case{4000000, 0x204000 - 4096, 1, 0x204000},           // at 0x204000: stays
             Case{4000000, 0x1F8000 - 4 * 4096 - 65536, 5, 0x1F8000},  // small layout: clamp textures keep theirs
             Case{4000001, 0x1F8000 - 8 * 4096 - 65536, 9, 0x200000},  // large layout: clamp textures move
             Case{4000000, 0x1F8000 - 4 * 4096 - 25 * 65536, 29, 0x1F8000},  // alpha textures never move
         }) {
        glideResetForTests();
        fake::Settings settings;
        settings.textureMax = c.highest;
        enabledWithFake(settings);
        glideTexMemReserve(c.reserved);
        // Placed this high, the later groups run out of memory; the slots
        // before are laid out by then.
        try {
            // Fatal errors throw inside this scope, so running out of memory in a later group ends
            // the init without ending the loop, and the slots already placed can still be checked.
            ThrowingFatalScope throwing;
            glideTexMemInit();
        } catch (const FatalErrorRaised&) {
        }
        EXPECT_EQ(GlideTexRecords[c.slot].start, c.start) << "reserved " << c.reserved << ", slot " << c.slot;
    }
}

TEST_F(Glide, RunningOutOfTextureMemoryIsFatalPerGroup) {
    struct Case {
        std::uint32_t size, reserved;
        const char* fatal;
    };
    // The range starts above the 2 MB boundary, so the boundary rule never moves a texture.
    constexpr std::uint32_t lowest = 0x204000;
    for (const Case& c : {
             // The remaining space picks which group fails first: 1 MB with nothing reserved can't
             // hold 24 clamp textures of 65,536, and the fourth row leaves room for the wrap and
             // clamp groups plus one alpha texture where five are needed.
             Case{4000001, 4000001 - 4096, "ERROR : Insufficient memory for wrap textures."},
             Case{4000000, 4000000 - 4096, "ERROR : Insufficient memory for clamp textures."},
             Case{1048576, 0, "ERROR : Insufficient memory for clamp textures."},
             Case{4000000, 4000000 - 16384 - 24 * 65536 - 65536, "ERROR : Insufficient memory for alpha textures."},
             Case{4000000, 4000000 - 16384 - 29 * 65536 - 8, "ERROR : Insufficient memory for line texture."},
         }) {
        glideResetForTests();
        fake::Settings settings;
        settings.textureMin = lowest;
        settings.textureMax = lowest + c.size;
        enabledWithFake(settings);
        glideTexMemReserve(c.reserved);
        // The trace names the case when the fatal message doesn't match.
        SCOPED_TRACE("size " + std::to_string(c.size) + ", reserved " + std::to_string(c.reserved));
        EXPECT_FATAL(glideTexMemInit(), c.fatal);
    }
}

TEST_F(Glide, TheAlphaIntensityTableRampsBlackThenNearWhite) {
    // The table is static: it is checked without probing or enabling.
    EXPECT_EQ(GlideAlphaIntensity[0], 0);
    EXPECT_EQ(GlideAlphaIntensity[40], 0x4E);
    EXPECT_EQ(GlideAlphaIntensity[104], 0);
    // Indices 1 to 31 put min(15, (i + 1) / 2) in the high nibble; 32 to 63 put min(15, (i - 31) /
    // 2) there with 14 in the low nibble; the rest are 0. For 40: (40 - 31) / 2 = 4 gives 0x4E.
    for (int i = 1; i < 256; ++i) {
        int expected = 0;
        if (i < 32) expected = std::min(15, (i + 1) / 2) << 4;
        else if (i < 64) expected = (std::min(15, (i - 31) / 2) << 4) | 14;
        EXPECT_EQ(GlideAlphaIntensity[i], expected) << "index " << i;
    }
}

TEST_F(Glide, TheLineTextureSpellsThePatternInTheColour) {
    enabledWithFake();
    glideTexMemInit();
    fake::ClearCalls();
    const std::string start = std::to_string(GlideLineTexture.start);
    // The pattern is read from its top bit down: 0xAA gives texels 5 0 5 0 5 0 5 0, downloaded at
    // the line texture's start, then filter and clamp are set and the source points at it.
    glideSetLineTexture(0xAA, 5);
    EXPECT_EQ(fake::Calls(), (Lines{"grTexDownloadMipMapLevelPartial 0 " + start + " 5 5 0 5 3 0 0 : 5 0 5 0 5 0 5 0",
                                    "grTexFilterMode 0 0 0", "grTexClampMode 0 0 0",
                                    "grTexSource 0 " + start + " 3 5 5 0 5"}));
    fake::ClearCalls();
    // Selecting a slot only points the texture source at that record's start with its own format
    // fields.
    glideTexSelect(9);
    EXPECT_EQ(fake::Calls(),
              (Lines{"grTexSource 0 " + std::to_string(GlideTexRecords[9].start) + " 3 0 0 3 5"}));
}

TEST_F(Glide, TheSoftwareBoardKeepsDownloadsInsideItsTextureMemory) {
    setenv("Q71_GLIDE", "soft", 1);
    ASSERT_EQ(glideProbe(), 1);
    GlideEnable();
    glideTexMemInit();
    // The software board's fixed texture memory is above the 4,000,000 cut-off, so it gets the
    // large layout.
    EXPECT_EQ(GlideLargeMemory, 1) << "4 MB of texture memory is the large layout";
    // Pattern 0x81 with colour 9 sets only the first and last texels, which land in the board's
    // own texture memory at the line texture's start.
    glideSetLineTexture(0x81, 9);
    plat::SoftGlideView board = plat::SoftGlideState();
    const std::uint8_t* line = board.textureMemory + GlideLineTexture.start;
    EXPECT_EQ(std::vector<int>(line, line + 8), (std::vector<int>{9, 0, 0, 0, 0, 0, 0, 9}));
    EXPECT_EQ(board.sourceStart, GlideLineTexture.start);
    // A download whose rows would pass the end of memory writes nothing there.
    auto download = reinterpret_cast<plat::glidefn::TexDownloadLevelPartial>(
        plat::GlideLookup(plat::SoftGlideLibrary(), "_grTexDownloadMipMapLevelPartial@40"));
    ASSERT_NE(download, nullptr);
    std::vector<std::uint8_t> page(256 * 256, 0x77);
    download(0, plat::SOFT_GLIDE_TEXTURE_BYTES - 256 * 10, 0, 0, 3, 5, 3, page.data(), 0, 255);
    board = plat::SoftGlideState();
    EXPECT_EQ(board.textureMemory[plat::SOFT_GLIDE_TEXTURE_BYTES - 1], 0x77) << "the rows that fit are written";
    glideDisable();
    glideExitShutdown();
}

// ---- render-state cache ----

TEST_F(Glide, EachModeSendsItsRowInOrder) {
    enabledWithFake();
    struct Case {
        int mode;
        Lines calls;
    };
    // Every textured mode sends this same texture-combine call.
    const Lines tex = {"grTexCombine 0 1 0 1 0 0 0"};
    const std::vector<Case> rows = {
        {1, {"grColorCombine 1 0 1 2 0", "grAlphaBlendFunction 4 0 4 0", "grChromakeyMode 0"}},
        {2,
         {"grColorCombine 1 0 0 2 0", "grAlphaBlendFunction 4 0 4 0", "grChromakeyMode 0",
          "grConstantColorValue 0xFFFFFFFF"}},
        {3,
         {"grColorCombine 1 0 1 2 0", "grAlphaCombine 1 0 1 2 0", "grAlphaBlendFunction 1 5 4 0",
          "grChromakeyMode 0"}},
        {4,
         {"grColorCombine 3 8 1 1 0", tex[0], "grChromakeyMode 0", "grAlphaBlendFunction 4 0 4 0",
          "grTexFilterMode 0 1 1", "grTexClampMode 0 1 1"}},
        {5,
         {"grColorCombine 3 8 1 1 0", tex[0], "grChromakeyMode 1", "grAlphaBlendFunction 4 0 4 0",
          "grTexFilterMode 0 0 0"}},
        {6, {"grColorCombine 3 8 1 1 0", tex[0], "grChromakeyMode 1", "grAlphaBlendFunction 4 0 4 0",
             "grTexClampMode 0 0 0"}},
        {9, {"grColorCombine 3 8 1 1 0", tex[0], "grChromakeyMode 1", "grAlphaBlendFunction 4 0 4 0"}},
        {7,
         {"grColorCombine 3 1 1 1 0", "grAlphaCombine 3 1 1 1 0", tex[0], "grChromakeyMode 1",
          "grAlphaBlendFunction 1 5 4 0", "grTexFilterMode 0 1 1", "grTexClampMode 0 1 1"}},
        {8, {"grColorCombine 1 0 0 2 0", "grAlphaCombine 1 0 0 2 0", "grAlphaBlendFunction 1 4 0 0"}},
        {12,
         {"grColorCombine 1 0 1 2 0", "grAlphaCombine 1 0 0 2 0", "grAlphaBlendFunction 1 5 4 0",
          "grChromakeyMode 0"}},
        {13, {"grColorCombine 1 0 0 2 0", "grAlphaCombine 1 0 0 2 0", "grAlphaBlendFunction 1 5 4 0"}},
        {14,
         {"grColorCombine 3 1 0 1 0", tex[0], "grChromakeyMode 0", "grAlphaBlendFunction 4 0 4 0"}},
        {15,
         {"grColorCombine 3 1 0 1 0", tex[0], "grChromakeyMode 1", "grAlphaBlendFunction 4 0 4 0",
          "grTexFilterMode 0 0 0"}},
        {16,
         {"grColorCombine 1 8 0 2 0", "grAlphaCombine 3 1 0 1 0", tex[0], "grAlphaBlendFunction 1 4 4 0",
          "grTexFilterMode 0 1 1"}},
        {17,
         {"grColorCombine 3 8 1 1 0", "grAlphaCombine 1 0 0 2 0", tex[0], "grAlphaBlendFunction 1 5 4 0"}},
        {18,
         {"grColorCombine 1 0 1 2 0", "grAlphaCombine 3 1 0 1 0", "grAlphaBlendFunction 1 5 4 0",
          "grChromakeyMode 0", "grConstantColorValue 0xFFFFFFFF"}},
        {19, {"grAlphaCombine 1 0 0 2 0", "grAlphaBlendFunction 1 5 0 0"}},
        {20, {"grAlphaCombine 3 1 0 1 0", "grAlphaBlendFunction 1 5 0 0"}},
        {21, {"grColorCombine 1 0 1 2 0", "grAlphaBlendFunction 1 5 4 0", "grAlphaCombine 1 0 1 2 0"}},
        {0, {}},
        {11, {}},
    };
    // In this order the clamp and filter caches send only their changes.
    for (const Case& c : rows) {
        // Sending mode after mode without a reset lets each row show only the filter and clamp
        // changes from the row before.
        fake::ClearCalls();
        glideSetRenderMode(c.mode);
        EXPECT_EQ(fake::Calls(), c.calls) << "mode " << c.mode;
        EXPECT_EQ(glideCurrentRenderMode(), c.mode);
        fake::ClearCalls();
        glideSetRenderMode(c.mode);
        EXPECT_TRUE(fake::Calls().empty()) << "mode " << c.mode << " again sends nothing";
    }
    fake::ClearCalls();
    // Mode 10 sends nothing and leaves the current mode at 11, the value left by the last row.
    glideSetRenderMode(10);
    EXPECT_TRUE(fake::Calls().empty());
    EXPECT_EQ(glideCurrentRenderMode(), 11) << "mode 10 records nothing";
}

TEST_F(Glide, ALockMakesTheNextPrimitiveSendItsModeAgain) {
    enabledWithFake();
    glideSetRenderMode(4);
    glideLockBackBuffer();
    // Taking the lock drops the cached mode to 11, so the next primitive must send its mode again.
    EXPECT_EQ(glideCurrentRenderMode(), 11);
    glideUnlockBackBuffer();
    fake::ClearCalls();
    glideSetRenderMode(4);
    // Only the mode cache is dropped: filter and clamp are kept through a lock, so mode 4 sends
    // four calls instead of six.
    EXPECT_EQ(fake::Calls().size(), 4u) << "combine, texture combine, key and blend; filter and clamp are cached";
}

TEST_F(Glide, SaveAndRestoreGiveBackTheModeBeforeTheFirstSave) {
    enabledWithFake();
    glideSetRenderMode(13);
    glideSaveRenderMode();
    glideSetRenderMode(19);
    // A second save while one is held doesn't overwrite it, so the restore gives back 13, not 19.
    glideSaveRenderMode();
    glideRestoreRenderMode();
    EXPECT_EQ(glideCurrentRenderMode(), 13);
    fake::ClearCalls();
    // A restore with nothing saved changes nothing and sends nothing.
    glideRestoreRenderMode();
    EXPECT_TRUE(fake::Calls().empty()) << "nothing remembered after a restore";
}

TEST_F(Glide, EnableClearsTheStateCachesForTheNewWindow) {
    enabledWithFake();
    glideSetRenderMode(4);
    glideDisable();
    GlideEnable();
    fake::ClearCalls();
    glideSetRenderMode(4);
    // Enable clears the filter and clamp caches along with the mode, so mode 4 sends all six calls
    // after a re-enable.
    EXPECT_EQ(fake::Calls().size(), 6u) << "the new window gets mode 4 in full, filter and clamp included";
}

// ---- back-buffer lock ----

TEST_F(Glide, TheLockIsTakenOnceAndARefusalIsFatal) {
    enabledWithFake();
    glideLockBackBuffer();
    // A second lock while locked sends nothing; the fake's stride of 800 pixels is copied to
    // GlideBackBuffer.
    glideLockBackBuffer();
    EXPECT_EQ(fake::Calls(), (Lines{"grLfbLock 1 1 0 0 0 20"}));
    EXPECT_EQ(GlideBackBuffer.stride, 800);
    glideUnlockBackBuffer();
    // Likewise a second unlock sends nothing, leaving just one lock and one unlock in the log.
    glideUnlockBackBuffer();
    EXPECT_EQ(fake::Calls().back(), "grLfbUnlock 1 1");
    EXPECT_EQ(fake::Calls().size(), 2u);

    glideResetForTests();
    fake::Settings refused;
    refused.lockSucceeds = false;
    enabledWithFake(refused);
    // A refused lock is fatal rather than leaving drawing code without a buffer.
    EXPECT_FATAL(glideLockBackBuffer(), "ERROR : Failed to lock back buffer for writing.");
}

// ---- palette and text ----

class GlideText : public Glide {
protected:
    // The palette holds white at 0 and 255, pure red at 7 and a green of 32 at 31, and the fake's
    // 800 x 600 locked pixels start cleared so set-pixel counts measure only what a test draws.
    void SetUp() override {
        Glide::SetUp();
        savedPalette = WorkingPalette;
        savedWindow = TextWindow;
        WorkingPalette = {};
        WorkingPalette.rgb[0][0] = WorkingPalette.rgb[0][1] = WorkingPalette.rgb[0][2] = 63;
        WorkingPalette.rgb[7][0] = 63;                       // red
        WorkingPalette.rgb[31][1] = 32;                      // the fog colour
        WorkingPalette.rgb[255][0] = WorkingPalette.rgb[255][1] = WorkingPalette.rgb[255][2] = 63;
        std::fill_n(fake::LockedPixels(), 800 * 600, std::uint16_t{0});
    }
    void TearDown() override {
        WorkingPalette = savedPalette;
        TextWindow = savedWindow;
        Glide::TearDown();
    }
    // The pixels of rows [top, bottom] and columns [left, right] that are set.
    static int setPixels(int left, int top, int right, int bottom) {
        int count = 0;
        for (int y = top; y <= bottom; ++y)
            for (int x = left; x <= right; ++x) count += fake::LockedPixels()[y * 800 + x] != 0;
        return count;
    }
    // The number of pixels a glyph should set: the set bits in its first rows.
    static int glyphBits(const std::uint8_t* glyph, int rows) {
        int bits = 0;
        for (int r = 0; r < rows; ++r) bits += __builtin_popcount(glyph[r]);
        return bits;
    }
    Palette savedPalette{};
    TextWindowRecord savedWindow{};
};

TEST_F(GlideText, ThePaletteIsConvertedOnlyWhenItChanges) {
    enabledWithFake();
    // The first download converts and sends both the palette table and the fog colour, whose green
    // of 32 widens to 0x81 as in the colour tables, and answers 1.
    EXPECT_EQ(glideDownloadPalette(), 1);
    // The table sent carries the chroma-key value from enable in place of entry 0, while
    // GlidePalette keeps entry 0 white for drawing.
    EXPECT_EQ(fake::Calls(), (Lines{"grTexDownloadTable 0 2 0x80716253 0xFF000000 0xFFFFFFFF",
                                    "grFogColorValue 0xFF008100"}));
    EXPECT_EQ(GlidePalette[0], 0xFFFFFFFFu) << "entry 0 keeps its real colour for drawing";
    // The 16-bit colours are 5-6-5: red 63 is 0xF800 and white 0xFFFF, but entry 0 gives 0
    // although the palette holds white there.
    EXPECT_EQ(glideColour16(7), 0xF800);
    EXPECT_EQ(glideColour16(255), 0xFFFF);
    EXPECT_EQ(glideColour16(0), 0) << "the float tables' entry 0 is never written";
    fake::ClearCalls();
    // An unchanged palette answers 0 and sends nothing; a re-enable forces the conversion again.
    EXPECT_EQ(glideDownloadPalette(), 0);
    EXPECT_TRUE(fake::Calls().empty());
    glideDisable();
    GlideEnable();
    fake::ClearCalls();
    EXPECT_EQ(glideDownloadPalette(), 1) << "each enable converts the palette again";
}

TEST_F(GlideText, TextLocksOnceAndDrawsTheMaskedGlyphFromTheCellCorner) {
    enabledWithFake();
    glideDownloadPalette();
    fake::ClearCalls();
    // Empty strings in all three sizes neither take the lock nor draw.
    glidePrint6(7, 10, 20, "");
    glidePrint9(7, 10, 20, "");
    glidePrint8Clipped(7, 10, 20, "");
    EXPECT_TRUE(fake::Calls().empty()) << "an empty text neither locks nor draws";
    glidePrint6(7, 10, 20, "A");
    glidePrint6(7, 30, 20, "\x01");
    // Two prints share one lock: it is taken at the first drawing print and kept.
    EXPECT_EQ(fake::Calls(), (Lines{"grLfbLock 1 1 0 0 0 20"}));
    const int bits = glyphBits(Font6Glyph('A'), 5);
    ASSERT_GT(bits, 0);
    EXPECT_EQ(setPixels(11, 21, 16, 25), bits) << "the first cell starts at (x + 1, y + 1)";
    // The character code is masked before the glyph is chosen, so 0x41 and 0x01 draw the same
    // glyph.
    EXPECT_EQ(setPixels(31, 21, 36, 25), bits) << "0x41 and 0x01 are the same glyph";
    EXPECT_EQ(setPixels(0, 0, 799, 599), 2 * bits);
    // Each 6-pixel row is read from bit 0x20 down, and each set bit becomes the red 0xF800 at the
    // cell starting at (x + 1, y + 1).
    for (int y = 21; y <= 25; ++y)
        for (int x = 0; x < 6; ++x)
            EXPECT_EQ(fake::LockedPixels()[y * 800 + 11 + x] == 0xF800,
                      (Font6Glyph('A')[y - 21] & (0x20 >> x)) != 0);
    glidePrint9(255, 100, 50, "AB");
    // The 9-size cells start at x + 1 and advance 9 pixels, so "B" starts at 110 and each glyph
    // has 6 rows.
    EXPECT_EQ(setPixels(101, 51, 108, 56), glyphBits(Font9Glyph('A'), 6));
    EXPECT_EQ(setPixels(110, 51, 117, 56), glyphBits(Font9Glyph('B'), 6));
}

TEST_F(GlideText, TextNeverWritesOutsideTheWindowsRows) {
    enabledWithFake();  // 640 x 480 logical, 400 rows locked
    glideDownloadPalette();
    glidePrint6(255, 600, 396, "WWWWWWWWWW");
    glidePrint9(255, 630, 397, "WWW");
    // Field order is left, right, top, bottom, as the clipped test's window also shows.
    TextWindow = {0, 639, 0, 479};
    glidePrint8Clipped(255, 0, 398, "WWWW");
    EXPECT_GT(setPixels(0, 390, 639, 399), 0);
    // Text reaching past row 399 or column 639 is cut there, so nothing lands in the part of the
    // 800 x 600 buffer outside the window.
    EXPECT_EQ(setPixels(0, 400, 799, 599), 0);
    EXPECT_EQ(setPixels(640, 0, 799, 599), 0);
}

TEST_F(GlideText, ClippedTextDrawsOnlyTheRowsAndColumnsInsideTheTextWindow) {
    enabledWithFake();
    glideDownloadPalette();
    TextWindow = {100, 200, 50, 150};
    // Rows y - 2 .. y + 6 = 48 .. 56: the top two glyph rows fall above the window.
    glidePrint8Clipped(255, 120, 50, "W");
    const std::uint8_t* w = Font8Glyph('W');
    int inside = 0;
    // The count leaves out each row's lowest bit, which the clipped 8-size print doesn't draw.
    for (int r = 2; r < 9; ++r) inside += __builtin_popcount(w[r] & 0xFE);
    EXPECT_EQ(setPixels(0, 0, 799, 599), inside);
    EXPECT_EQ(setPixels(0, 0, 799, 49), 0);
    // A character over the left edge keeps only its columns from 100 on.
    std::fill_n(fake::LockedPixels(), 800 * 600, std::uint16_t{0});
    // At x = 97 the glyph starts left of the window's edge at 100; its columns from 100 on are
    // still drawn.
    glidePrint8Clipped(255, 97, 80, "W");
    EXPECT_EQ(setPixels(0, 0, 99, 599), 0);
    EXPECT_GT(setPixels(100, 78, 103, 86), 0);
    // Whole characters above or below the window draw nothing and take no lock.
    glideUnlockBackBuffer();
    fake::ClearCalls();
    // At y = 42 the rows 40 to 48 lie wholly above 50, and at 153 the rows 151 to 159 wholly below
    // 150, so neither takes a lock.
    glidePrint8Clipped(255, 120, 42, "W");
    glidePrint8Clipped(255, 120, 153, "W");
    EXPECT_TRUE(fake::Calls().empty());
}

TEST_F(GlideText, GlyphsDrawAtThePenInsideTheirCutsAndTheLockedBuffer) {
    enabledWithFake();
    glideDownloadPalette();
    const TextStateRecord savedState = TextState;
    TextState.currentFont = nullptr;
    TextState.textColour = 7;
    TextState.colourBase = 0x100;
    TextState.textX = 40;
    TextState.textY = 30;
    // A 10 x 2 bit mask: row 0 all set, row 1 only the leftmost and rightmost.
    const std::uint8_t bits[] = {0xFF, 0xC0, 0x80, 0x40};
    glideDrawBitGlyph(GlyphRecord{10, 2, bits});
    // The pen is the glyph's top-left corner, and bit glyphs draw in the converted red of colour
    // 7.
    EXPECT_EQ(setPixels(40, 30, 49, 30), 10);
    EXPECT_EQ(fake::LockedPixels()[31 * 800 + 40], 0xF800);
    EXPECT_EQ(fake::LockedPixels()[31 * 800 + 49], 0xF800);
    EXPECT_EQ(setPixels(0, 0, 799, 599), 12);
    // Cuts: one row off the top, two columns off the left, one off the right.
    std::fill_n(fake::LockedPixels(), 800 * 600, std::uint16_t{0});
    TextState.clipTop = 1;
    TextState.clipLeft = 2;
    TextState.clipRight = 1;
    // clipTop 1 removes row 0, and clipLeft 2 with clipRight 1 removes columns 0, 1 and 9, which
    // are row 1's only set pixels.
    glideDrawBitGlyphClipped(GlyphRecord{10, 2, bits});
    EXPECT_EQ(setPixels(0, 0, 799, 599), 0) << "row 1's set pixels are both cut";
    TextState.clipTop = 0;
    glideDrawBitGlyphClipped(GlyphRecord{10, 2, bits});
    // With the top cut gone, row 0 keeps columns 2 to 8: seven pixels.
    EXPECT_EQ(setPixels(42, 30, 48, 30), 7);
    EXPECT_EQ(setPixels(0, 0, 799, 599), 7);
    // Byte maps: the byte plus the colour base, unconverted; 0 is clear.
    std::fill_n(fake::LockedPixels(), 800 * 600, std::uint16_t{0});
    const std::uint8_t bytes[] = {0, 5, 9, 0};
    // Bytes {0, 5, 9, 0} are two rows of two: 5 at column 1 of row 0 becomes 0x105, 9 at column 0
    // of row 1 becomes 0x109, and zeros are left clear.
    glideDrawByteGlyph(GlyphRecord{2, 2, bytes});
    EXPECT_EQ(fake::LockedPixels()[30 * 800 + 41], 0x105);
    EXPECT_EQ(fake::LockedPixels()[31 * 800 + 40], 0x109);
    EXPECT_EQ(setPixels(0, 0, 799, 599), 2);
    // At the bottom right of a 640 x 480 screen only the window's 400 rows and 640 columns are written.
    std::fill_n(fake::LockedPixels(), 800 * 600, std::uint16_t{0});
    TextState.clipLeft = TextState.clipRight = 0;
    // At (635, 398) a 10-wide, 2-row glyph would pass column 639 and row 399; drawing stops at
    // both.
    TextState.textX = 635;
    TextState.textY = 398;
    glideDrawBitGlyph(GlyphRecord{10, 2, bits});
    glideDrawByteGlyphClipped(GlyphRecord{2, 2, bytes});
    EXPECT_EQ(setPixels(0, 400, 799, 599), 0);
    EXPECT_EQ(setPixels(640, 0, 799, 599), 0);
    EXPECT_GT(setPixels(635, 398, 639, 399), 0);
    glideDrawBitGlyph(GlyphRecord{10, 2, nullptr});
    TextState = savedState;
}

// ---- whole-screen save, restore, lost frames and screenshots ----

TEST_F(Glide, SaveAndRestoreCopyTheWindowsRowsAndReallocateForANewWidth) {
    // Restoring before any save is fatal because the spare buffer is only made by a save.
    EXPECT_FATAL(glideRestoreScreen(), "ERROR : Spare buffer hasn't been allocated.");
    enabledWithFake();
    glideLockBackBuffer();
    fake::ClearCalls();
    const int exitFunctions = ExitFunctionCount();
    glideSaveScreen();
    // 640 x 480 is shown in the 640 x 400 window: 400 rows are saved.
    EXPECT_EQ(fake::Calls(), (Lines{"grLfbUnlock 1 1", "grSstIdle", "grLfbReadRegion 1 0 0 640 400 1280"}));
    glideSaveScreen();
    // The spare buffer's release is registered on the first save only.
    EXPECT_EQ(ExitFunctionCount(), exitFunctions + 1) << "the spare buffer's release is registered once";
    fake::ClearCalls();
    ScreenTarget.width = 800;
    ScreenTarget.height = 600;
    glideRestoreScreen();
    // After the logical size grows to 800 x 600, the restore writes 800 x 600 at 1,600 bytes per
    // row, so the buffer follows the current size.
    EXPECT_EQ(fake::Calls(), (Lines{"grLfbWriteRegion 1 0 0 0 800 600 1600"}));
    fake::ClearCalls();
    // The lost-frame calls, given null and zeros here, record the same whole-screen read and write
    // at the current size, and freeing adds no call and no exit function.
    glideStoreLostFrame(nullptr, 0, 0);
    glideRestoreLostFrame(nullptr, nullptr, 0, 0);
    glideFreeLostFrame();
    EXPECT_EQ(fake::Calls(), (Lines{"grSstIdle", "grLfbReadRegion 1 0 0 800 600 1600",
                                    "grLfbWriteRegion 1 0 0 0 800 600 1600"}));
    EXPECT_EQ(ExitFunctionCount(), exitFunctions + 1);
}

TEST_F(Glide, RefusedRegionsAndLocksAreFatal) {
    fake::Settings settings;
    settings.regionsSucceed = false;
    enabledWithFake(settings);
    // With regions refused, both the read and the write are fatal, each with its own message.
    EXPECT_FATAL(glideSaveScreen(), "ERROR : Failed to read region.");
    EXPECT_FATAL(glideRestoreScreen(), "ERROR : Failed to write region.");
    // The fake's settings are changed in place, so the screenshot's front-buffer lock is refused
    // without re-enabling.
    fake::Current().lockSucceeds = false;
    EXPECT_FATAL(glideScreenshot(), "ERROR : Unable to lock front buffer for reading.");
}

// Runs the body in a scratch folder, the current directory of screenshots.
class GlideFiles : public Glide {
protected:
    void SetUp() override {
        Glide::SetUp();
        previous = std::filesystem::current_path();
        folder = testWorkDir("glide-shots");
        // The working folder is changed so screenshots land in the scratch folder; TearDown goes
        // back before deleting it.
        std::filesystem::current_path(folder);
    }
    void TearDown() override {
        std::filesystem::current_path(previous);
        std::filesystem::remove_all(folder);
        Glide::TearDown();
    }
    static std::vector<std::uint8_t> read(const std::string& name) {
        // Reads the whole file as raw bytes.
        std::ifstream in(name, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    std::filesystem::path previous, folder;
};

TEST_F(GlideFiles, AScreenshotWritesTheFrontBufferAsRedGreenBlue) {
    setenv("Q71_GLIDE", "soft", 1);
    ASSERT_EQ(glideProbe(), 1);
    ScreenTarget.width = 800;
    ScreenTarget.height = 600;
    GlideEnable();
    glideLockBackBuffer();
    GlideBackBuffer.pixels[0] = 0xFFFF;
    GlideBackBuffer.pixels[1] = 0xF800;
    GlideBackBuffer.pixels[2] = 0x07E0;
    GlideBackBuffer.pixels[599 * GlideBackBuffer.stride + 799] = 0x001F;
    glideUnlockBackBuffer();
    // The swap entry is called directly so the pixels just written reach the front buffer the
    // screenshot reads.
    auto swap = reinterpret_cast<plat::glidefn::BufferSwap>(plat::GlideLookup(plat::SoftGlideLibrary(), "_grBufferSwap@4"));
    swap(1);
    glideScreenshot();
    const std::vector<std::uint8_t> shot = read("SCRN0.RAW");
    // 800 x 600 pixels at three bytes each is 1,440,000 bytes.
    ASSERT_EQ(shot.size(), 1440000u);
    // Each 5-6-5 pixel widens by shifting, with the low bits left zero: 0xFFFF becomes F8 FC F8,
    // 0xF800 F8 00 00, 0x07E0 00 FC 00, and the last pixel 0x001F 00 00 F8.
    EXPECT_EQ(std::vector<int>(shot.begin(), shot.begin() + 9), (std::vector<int>{0xF8, 0xFC, 0xF8, 0xF8, 0, 0, 0, 0xFC, 0}));
    EXPECT_EQ(std::vector<int>(shot.end() - 3, shot.end()), (std::vector<int>{0, 0, 0xF8}));
    EXPECT_EQ(shot[9], 0) << "the rest of the cleared screen is black";
    EXPECT_FALSE(plat::SoftGlideState().locked) << "the front buffer is released";

    // The file name uses the counter as a signed 16-bit number, so the second shot after 32767 is
    // named SCRN-32768.RAW.
    GlideScreenshotCounter = 32767;
    glideScreenshot();
    glideScreenshot();
    EXPECT_TRUE(std::filesystem::exists("SCRN32767.RAW"));
    EXPECT_TRUE(std::filesystem::exists("SCRN-32768.RAW"));

    // A file that cannot be created: nothing written, the buffer still released.
    std::filesystem::create_directory("SCRN-32767.RAW");
    glideScreenshot();
    EXPECT_TRUE(std::filesystem::is_directory("SCRN-32767.RAW"));
    EXPECT_FALSE(plat::SoftGlideState().locked);
    // The counter itself keeps counting and still advances when the file fails: 32767, 32768 and
    // 32769 were used, leaving 32770.
    EXPECT_EQ(GlideScreenshotCounter, 32770);
    glideDisable();
    glideExitShutdown();
}

TEST_F(Glide, TheSoftwareBoardSavesAndRestoresTheBackBuffer) {
    setenv("Q71_GLIDE", "soft", 1);
    ASSERT_EQ(glideProbe(), 1);
    GlideEnable();  // 640 x 480 logical, 640 x 400 window
    glideLockBackBuffer();
    // (639, 399) is the last pixel of the 640 x 400 window, so the save and restore must cover
    // every row and column.
    GlideBackBuffer.pixels[399 * GlideBackBuffer.stride + 639] = 0x1234;
    glideSaveScreen();
    glideLockBackBuffer();
    GlideBackBuffer.pixels[399 * GlideBackBuffer.stride + 639] = 0;
    glideRestoreScreen();
    // The board's back buffer is 640 pixels wide, so the restored pixel is found at 399 * 640 +
    // 639.
    EXPECT_EQ(plat::SoftGlideState().back[399 * 640 + 639], 0x1234);
    glideDisable();
    glideExitShutdown();
}

// ---- the software library ----

TEST_F(Glide, TheSoftwareBoardOpensCleanBuffersWithTheStateItWasGiven) {
    setenv("Q71_GLIDE", "soft", 1);
    ASSERT_EQ(glideProbe(), 1);
    ScreenTarget.width = 800;
    ScreenTarget.height = 600;
    GlideEnable();
    plat::SoftGlideView board = plat::SoftGlideState();
    EXPECT_TRUE(board.windowOpen);
    // The board holds the state enable gave it: mode code 8 for 800 x 600, two swaps from the two
    // clear-and-swap pairs, the fog mode and table, the chroma key, and a clip reaching 800.
    EXPECT_EQ(board.resolution, 8);
    EXPECT_EQ(board.width, 800);
    EXPECT_EQ(board.height, 600);
    EXPECT_EQ(board.swaps, 2);
    EXPECT_EQ(board.fogMode, 2);
    EXPECT_EQ(board.fogTable[51], 63);
    EXPECT_EQ(board.fogTable[62], 0);
    EXPECT_EQ(board.chromakeyMode, 1);
    EXPECT_EQ(board.chromakeyValue, 0x80716253u);
    EXPECT_EQ(board.clipMaxX, 800);
    // The texture range enable found equals the board's fixed texture memory size.
    EXPECT_EQ(GlideTexMem.size, plat::SOFT_GLIDE_TEXTURE_BYTES);
    // Every 997th pixel of both buffers is sampled to check they open cleared.
    for (int i = 0; i < 800 * 600; i += 997) {
        ASSERT_EQ(board.front[i], 0);
        ASSERT_EQ(board.back[i], 0);
    }
    glideLockBackBuffer();
    ASSERT_NE(GlideBackBuffer.pixels, nullptr);
    GlideBackBuffer.pixels[599 * GlideBackBuffer.stride + 799] = 0xF800;
    // A write through the locked pointer shows in the board's back buffer at the same place.
    EXPECT_EQ(plat::SoftGlideState().back[599 * 800 + 799], 0xF800) << "the lock hands out the back buffer";
    glideDisable();
    // Disable both closes the board's window and drops its lock.
    EXPECT_FALSE(plat::SoftGlideState().windowOpen);
    EXPECT_FALSE(plat::SoftGlideState().locked);
    glideExitShutdown();
}

}  // namespace
