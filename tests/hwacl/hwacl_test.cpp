// The layer's renderer choice and switches, with a recording hardware set
// installed the way the hardware probe installs one.
#include "hwacl/hwacl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "core/fatal.h"
#include "hwacl/glide.h"
#include "hwacl/texmgr.h"
#include "platform/glidelib_fake.h"
#include "render/coltab.h"
#include "render/logbase.h"
#include "tests/support/fatal_throw.h"
#include "tests/support/lighting_data.h"

namespace {

// Every recording routine appends its name here in call order; SetUp clears it, and tests compare
// the whole sequence, so both an extra call and a reordered call fail.
std::vector<std::string> calls;
// Counts probe calls; SecondInitChangesNothing expects 1, so a repeated hwaclInit must not probe
// again.
int probes = 0;
// Copied into hwaclApi by installRecordingSet; SetUp puts it back to Glide so no test inherits
// another API.
std::uint8_t installedApi = HWACL_API_GLIDE;

// As the Glide enable: the texture memory range read, its allocation point at the bottom.
void recordEnable() {
    calls.push_back("enable");
    glideTexMemBounds();
}
void recordDisable() { calls.push_back("disable"); }
void recordBeginScene() { calls.push_back("begin scene"); }
void recordEndScene() { calls.push_back("end scene"); }
void recordStartHook() { calls.push_back("start hook"); }
void recordStopHook() { calls.push_back("stop hook"); }

// Finds the recording library as the Glide probe would, so a start lays out
// texture memory through it.
int probeFinds() {
    ++probes;
    // The library override is set before ldglideLoad runs, so the load sees the fake library;
    // TearDown clears the override with nullptr.
    plat::SetGlideLibraryOverride(plat::fakeglide::Install());
    ldglideLoad();
    // A nonzero return reports hardware found, after which hwaclInit goes on to call the
    // installer.
    return 1;
}
int probeFindsNothing() {
    ++probes;
    // Returning 0 leaves hwaclAvailability at HWACL_NO_HARDWARE and the software tables current,
    // as the first test checks.
    return 0;
}

// What the Glide installer does, with recording routines.
void installRecordingSet() {
    HardwareDrawTable.beginScene = recordBeginScene;
    HardwareDrawTable.endScene = recordEndScene;
    HardwareFrameTable.disableHardware = recordDisable;
    // The bitmap enter and leave slots take the layer's own routines rather than recorders, so
    // BitmapDrawingUnderHardware exercises the real switch between hardware and software drawing.
    HardwareFrameTable.enterBitmap = hwaclEnterBitmap;
    HardwareFrameTable.leaveBitmap = hwaclLeaveBitmap;
    hwaclHardwareEnable = recordEnable;
    hwaclAvailability = HWACL_HARDWARE_INSTALLED;
    // Set last, after availability; MinimizeStopsGlide changes hwaclApi afterwards to reach the
    // invalid-API branch.
    hwaclApi = installedApi;
}

class Hwacl : public ::testing::Test {
protected:
    void SetUp() override {
        // The layer, logbase and recording state are all globals, so each test starts from a reset
        // rather than from what the previous test left.
        hwaclReset();
        ResetLogbaseState();
        calls.clear();
        probes = 0;
        installedApi = HWACL_API_GLIDE;
        useOurLightingTables();
    }
    void TearDown() override {
        // Stopping first runs the stop path while the recording set is still installed, so a test
        // that leaves hardware running does not carry it into the next test.
        hwaclStop();
        hwaclReset();
        glideResetForTests();
        texmgrResetForTests();
        plat::SetGlideLibraryOverride(nullptr);
    }
    void initWithHardware() {
        // The probe and installer must be assigned before hwaclInit, which calls them.
        hwaclProbe = probeFinds;
        hwaclInstallHardware = installRecordingSet;
        hwaclInit();
    }
};

TEST_F(Hwacl, WithoutHardwareTheSoftwareSetIsCurrentAndStartDoesNothing) {
    hwaclProbe = probeFindsNothing;
    hwaclInit();
    EXPECT_EQ(hwaclAvailability, HWACL_NO_HARDWARE);
    EXPECT_FALSE(hwaclAvailable());
    EXPECT_EQ(CurrentDrawTable, &SoftwareDrawTable);
    EXPECT_EQ(CurrentFrameTable, &SoftwareFrameTable);
    hwaclStart();
    EXPECT_FALSE(hwaclRunning());
    // Minimize without hardware must neither fail nor record anything.
    hwaclMinimize();
    EXPECT_FALSE(hwaclRunning());
    EXPECT_TRUE(calls.empty());
}

TEST_F(Hwacl, SecondInitChangesNothing) {
    initWithHardware();
    // Clearing one slot by hand shows whether the second init fills the software set again.
    SoftwareDrawTable.plotPixel = nullptr;
    hwaclInit();
    EXPECT_EQ(probes, 1);
    EXPECT_EQ(SoftwareDrawTable.plotPixel, nullptr) << "the software set was filled again";
}

// Every slot of both software tables after the installer: reserved slots
// and the hardware-only tints are null, every other one is callable.
TEST_F(Hwacl, SoftwareTablesFillEverySlotButTheReservedAndHardwareOnes) {
    hwaclProbe = probeFindsNothing;
    hwaclInit();
    // Slots expected to stay null; every other slot below DT_SLOTS must be set.
    const std::vector<int> unset = {DT_RESERVED_26, DT_RESERVED_30, DT_RESERVED_37, DT_RESERVED_39, DT_UNUSED_46,
                                    DT_RESERVED_50, DT_RED_TINT,    DT_BLACK_TINT,  DT_WHITE_TINT,  DT_COLOUR_CONTROLS};
    for (int slot = 0; slot < DT_SLOTS; ++slot) {
        bool expectSet = std::find(unset.begin(), unset.end(), slot) == unset.end();
        EXPECT_EQ(tableSlotSet(SoftwareDrawTable, slot), expectSet) << "DrawTable slot " << slot;
    }
    // Unlike the draw table, every frame table slot must be filled, even without hardware.
    for (int slot = 0; slot < FT_SLOTS; ++slot) EXPECT_TRUE(tableSlotSet(SoftwareFrameTable, slot)) << "FrameTable slot " << slot;
}

TEST_F(Hwacl, SoftwareEnableSlotTakesTheInstalledHardwareEnable) {
    initWithHardware();
    // The installer's hwaclHardwareEnable is copied into the software frame table's enable slot.
    EXPECT_EQ(SoftwareFrameTable.enableHardware, recordEnable);
    EXPECT_TRUE(hwaclAvailable());
}

TEST_F(Hwacl, StartMakesHardwareCurrentOnceAndStopGoesBack) {
    initWithHardware();
    hwaclSetStartHook(recordStartHook);
    hwaclSetStopHook(recordStopHook);
    hwaclStart();
    EXPECT_TRUE(hwaclRunning());
    EXPECT_TRUE(hwaclHardwareDrawing());
    EXPECT_TRUE(hwaclGlideRunning());
    EXPECT_EQ(HardwareShapesFlag, 1);
    EXPECT_EQ(SecondShapeFlag, 0);
    // A second start while running must add no calls, leaving only the start hook followed by the
    // enable.
    hwaclStart();
    EXPECT_EQ(calls, (std::vector<std::string>{"start hook", "enable"}));
    hwaclStop();
    EXPECT_FALSE(hwaclRunning());
    EXPECT_EQ(CurrentDrawTable, &SoftwareDrawTable);
    EXPECT_EQ(HardwareShapesFlag, 0);
    // Stop mirrors start: the stop hook runs before the disable.
    EXPECT_EQ(calls, (std::vector<std::string>{"start hook", "enable", "stop hook", "disable"}));
    // A second stop adds nothing, so the count stays at 4.
    hwaclStop();
    EXPECT_EQ(calls.size(), 4u);
}

TEST_F(Hwacl, OnlyTheFirstStartRegistersTheExitStop) {
    initWithHardware();
    int before = ExitFunctionCount();
    hwaclStart();
    hwaclStop();
    hwaclStart();
    // The exit stop is registered only once, however many times start runs.
    EXPECT_EQ(ExitFunctionCount(), before + 1);
}

TEST_F(Hwacl, MinimizeStopsGlideAndRefusesAnotherApi) {
    initWithHardware();
    hwaclStart();
    hwaclMinimize();
    EXPECT_FALSE(hwaclRunning());

    // A running back end of another API (a hardware start refuses one itself:
    // the polygon pipeline knows only Glide's routines).
    hwaclReset();
    initWithHardware();
    hwaclStart();
    // 2 is not HWACL_API_GLIDE; it is restored afterwards so TearDown's stop goes through the
    // Glide path.
    hwaclApi = 2;
    EXPECT_FATAL(hwaclMinimize(), "ERROR : hwaclMinimize() - Invalid API.");
    hwaclApi = HWACL_API_GLIDE;
}

TEST_F(Hwacl, BitmapDrawingUnderHardwareUsesTheSoftwareDrawTable) {
    initWithHardware();
    hwaclStart();
    std::uint8_t bitmap[8 * 4] = {};
    PushLogbase();
    // Pointing the logbase at an 8 by 4 byte bitmap switches drawing to software while the
    // hardware stays running; PopLogbase switches it back.
    SetLogbase(bitmap, 8, 4);
    EXPECT_TRUE(hwaclRunning());
    EXPECT_FALSE(hwaclHardwareDrawing());
    EXPECT_EQ(HardwareShapesFlag, 0);
    EXPECT_EQ(SecondShapeFlag, 0);
    PopLogbase();
    EXPECT_TRUE(hwaclHardwareDrawing());
    EXPECT_EQ(HardwareShapesFlag, 1);
}

TEST_F(Hwacl, SceneBeginStopsTheHardwareWhenAStopWasRequested) {
    initWithHardware();
    hwaclStart();
    hwaclBeginScene();
    // A scene begin sets the tint to all bits set.
    EXPECT_EQ(hwaclTintColour, 0xFFFFFFFFu);
    hwaclRequestStop();
    // A requested stop is carried out at the next scene begin instead of starting a scene, so
    // "begin scene" is recorded only once.
    hwaclBeginScene();
    EXPECT_FALSE(hwaclRunning());
    EXPECT_EQ(calls, (std::vector<std::string>{"enable", "begin scene", "disable"}));
}

TEST_F(Hwacl, CloudFlashRunsOncePerFrameOnlyWithItsOptionOn) {
    initWithHardware();
    hwaclStart();
    hwaclUpdateCloudFlash();
    // Without a registered flag cell the update does nothing.
    EXPECT_EQ(hwaclCloudFlashDone, 0) << "no flash-clouds cell registered";
    std::int32_t flashClouds = 1;
    hwaclSetFlashCloudsFlag(&flashClouds);
    hwaclUpdateCloudFlash();
    EXPECT_EQ(hwaclCloudFlashDone, 1);
    // Ending the scene clears the done marker, so the flash can run once more in the next frame.
    hwaclEndScene();
    EXPECT_EQ(hwaclCloudFlashDone, 0);
    EXPECT_EQ(calls.back(), "end scene");
}

TEST_F(Hwacl, OptionCellsReadZeroUntilRegistered) {
    EXPECT_EQ(hwaclPlayerShadows(), 0);
    EXPECT_EQ(hwaclAntialiasing(), 0);
    std::int32_t on = 1;
    hwaclSetPlayerShadowFlag(&on);
    hwaclSetAntialiasFlag(&on);
    hwaclSetFadeSwitch(&on);
    EXPECT_EQ(hwaclPlayerShadows(), 1);
    EXPECT_EQ(hwaclAntialiasing(), 1);
    // The fade switch stays 0 even with its cell registered, because the capability query gates
    // it.
    EXPECT_EQ(hwaclFadeSwitch(), 0) << "no capability query answers true";
}

TEST_F(Hwacl, ResolutionsOfTheHardwareSet) {
    const struct {
        int width, height;
        bool ok;
    } cases[] = {{640, 400, true}, {800, 600, true}, {640, 480, false}, {1024, 768, false}, {400, 640, false}};
    for (const auto& c : cases) EXPECT_EQ(hwaclResolutionOk(c.width, c.height), c.ok) << c.width << "x" << c.height;
}

TEST_F(Hwacl, UnknownApisAreFatal) {
    // No init runs here, so each call sees the API left by hwaclReset and stops with its own
    // message.
    EXPECT_FATAL(hwaclSetCapabilityQuery(0), "ERROR : Invalid API.");
    EXPECT_FATAL(hwaclFreeLostFrame(), "ERROR : hwaclFreeLostFrame() - unknown API.");
    std::uint8_t buffer[4] = {};
    EXPECT_FATAL(hwaclStoreLostFrame(buffer, 2, 2), "ERROR : hwaclStoreLostFrame() - unknown API.");
    EXPECT_FATAL(hwaclRestoreLostFrame(buffer, buffer, 2, 2), "ERROR : hwaclRestoreLostFrame() - unknown API.");
}

}  // namespace
