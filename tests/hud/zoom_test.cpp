// The cockpit zoom's state machine (glide in, settle, glide out, the quick
// option, the resets) and the seven zoom keys' selection bits.
#include "cockpit/zoom.h"

#include <gtest/gtest.h>

#include "acmi/acmi.h"
#include "avionics/views.h"
#include "core/gametime.h"
#include "input/keycmds.h"
#include "missions/gameopts.h"
#include "render/ss.h"
#include "sim/gamestate.h"
#include "sim/wpalien.h"


namespace {

// Glide-in targets: the eye's three offsets, then the look pitch. The second and third offsets are
// -2 and 3 times the first, so each table row gives one eye number; at step 20 of 30 the eye is
// 200, -400, 600 and the pitch 800.
constexpr std::int32_t IN[4] = {300, -600, 900, 1200};

class ZoomTest : public ::testing::Test {
protected:
    void SetUp() override {
        GameOptions[OPTION_QUICK_MFD] = 0;
        FrameTicks = 10;
        CurrentCameraRecord() = CameraRecord{};
        std::fill(std::begin(ZoomTargetValues), std::end(ZoomTargetValues), 0);
        // Each test starts from a cleared camera record, zeroed targets and 10 ticks a frame, with
        // the quick option off, so the glides take the tick counts the tables assume.
        DoCockpitZoom(0xFF, 6);
    }
    void TearDown() override {
        GameOptions[OPTION_QUICK_MFD] = 0;
        InstrumentSelection = 0;
        DoCockpitZoom(0xFF, 6);
    }
    // Operation 5 glides toward whatever the targets hold when it is called, so they are loaded
    // before each glide-in call.
    static void loadIn() { std::copy(IN, IN + 4, ZoomTargetValues); }
    // Zero targets for the glide out, which runs back down to step 0.
    static void loadOut() { std::fill(ZoomTargetValues, ZoomTargetValues + 4, 0); }
};

// One call of the table: the operation, the ticks of the frame, then what it
// returns and the state it leaves.
struct Step {
    const char* what;
    int operation;
    std::uint8_t index;
    std::int16_t ticks;
    std::uint8_t result;
    std::int16_t step;
    std::uint8_t phase;
    std::int32_t eyeX;
    std::int16_t pitch;
};

// The first call only starts the glide, leaving step 0. Each later call adds the frame's ticks to
// the step, capped at 30: 20 + 15 stops at 30, not 35. Three further calls raise the phase to 4,
// after which the call returns 0.
TEST_F(ZoomTest, GlidesInOverThirtyTicksSettlesAndGlidesBackOut) {
    const Step steps[] = {
        {"glide in starts from the eye as it is", 5, 2, 10, 1, 0, 1, 0, 0},
        {"a third of the way", 5, 2, 10, 1, 10, 1, 100, 400},
        {"two thirds", 5, 2, 10, 1, 20, 1, 200, 800},
        {"arrives, held at 30", 5, 2, 15, 1, 30, 1, 300, 1200},
        {"settles: phase 2", 5, 2, 10, 1, 30, 2, 300, 1200},
        {"settles: phase 3", 5, 2, 10, 1, 30, 3, 300, 1200},
        {"settles: phase 4", 5, 2, 10, 1, 30, 4, 300, 1200},
        {"settled: nothing more to report", 5, 2, 10, 0, 30, 4, 300, 1200},
        {"operation 2 reports the phase", 2, 0xFF, 10, 4, 30, 4, 300, 1200},
        {"glide out starts where the eye is", 1, 0xFF, 10, 1, 30, 3, 300, 1200},
        {"a third of the way out", 1, 0xFF, 10, 1, 20, 3, 200, 800},
        {"two thirds", 1, 0xFF, 10, 1, 10, 3, 100, 400},
        {"out, never below step 0", 1, 0xFF, 25, 1, 0, 3, 0, 0},
        {"phase counts down: 2", 1, 0xFF, 10, 1, 0, 2, 0, 0},
        {"1", 1, 0xFF, 10, 1, 0, 1, 0, 0},
        {"0", 1, 0xFF, 10, 1, 0, 0, 0, 0},
        {"fully out: nothing more", 1, 0xFF, 10, 0, 0, 0, 0, 0},
    };
    for (const Step& s : steps) {
        // The operation picks the targets: 5 glides in, 1 glides out.
        if (s.operation == 5) loadIn();
        if (s.operation == 1) loadOut();
        FrameTicks = s.ticks;
        EXPECT_EQ(DoCockpitZoom(s.index, s.operation), s.result) << s.what;
        EXPECT_EQ(CockpitZoom.step, s.step) << s.what;
        EXPECT_EQ(CockpitZoom.phase, s.phase) << s.what;
        EXPECT_EQ(CockpitZoom.eye[0], s.eyeX) << s.what;
        // These two checks hold only because IN keeps the -2 and 3 proportions.
        EXPECT_EQ(CockpitZoom.eye[1], -2 * s.eyeX) << s.what;
        EXPECT_EQ(CockpitZoom.eye[2], 3 * s.eyeX) << s.what;
        EXPECT_EQ(CockpitZoom.lookPitch, s.pitch) << s.what;
        // The camera record's look pitch must follow the zoom's, compared as 16 bits.
        EXPECT_EQ(static_cast<std::int16_t>(CurrentCameraRecord().LookPitch), s.pitch) << s.what;
    }
}

TEST_F(ZoomTest, QuickOptionJumpsInOneCallAndSettlesOnTheNext) {
    GameOptions[OPTION_QUICK_MFD] = 1;
    loadIn();
    // With the quick option, one call puts the eye on its target. Operation 2 then reports phase
    // 3, and a second call settles it at 4. The glide out does the same from phase 1 down to 0.
    EXPECT_EQ(DoCockpitZoom(3, 5), 1);
    EXPECT_EQ(CockpitZoom.eye[0], 300);
    EXPECT_EQ(DoCockpitZoom(3, 2), 3);
    EXPECT_EQ(DoCockpitZoom(3, 5), 1);
    EXPECT_EQ(DoCockpitZoom(3, 2), 4);
    loadOut();
    EXPECT_EQ(DoCockpitZoom(0xFF, 1), 1);
    EXPECT_EQ(CockpitZoom.eye[0], 0);
    EXPECT_EQ(DoCockpitZoom(0xFF, 2), 1);
    EXPECT_EQ(DoCockpitZoom(0xFF, 1), 1);
    EXPECT_EQ(DoCockpitZoom(0xFF, 2), 0);
}

TEST_F(ZoomTest, ResetsAndUnknownOperations) {
    // Operation 4 does nothing fully out (step 0), and resets mid-glide.
    CockpitZoom.phase = 2;
    // At step 0 operation 4 returns 0 and leaves the phase alone. Mid-glide (step 12) it clears
    // the phase, step, eye and look heading, and sets the target to 0xFF and the outward flag to
    // 1.
    EXPECT_EQ(DoCockpitZoom(0xFF, 4), 0);
    EXPECT_EQ(CockpitZoom.phase, 2);
    CockpitZoom.step = 12;
    CockpitZoom.eye[0] = 77;
    CurrentCameraRecord().LookHeading = 900;
    DoCockpitZoom(0xFF, 4);
    EXPECT_EQ(CockpitZoom.phase, 0);
    EXPECT_EQ(CockpitZoom.step, 0);
    // Without a "fullout" ZOOMSPEC the eye goes to 0.
    EXPECT_EQ(CockpitZoom.eye[0], 0);
    EXPECT_EQ(CurrentCameraRecord().LookHeading, 0);
    EXPECT_EQ(CockpitZoom.target, 0xFF);
    EXPECT_EQ(CockpitZoom.outward, 1);
    // Operation 3 clears the phase only; others change nothing.
    CockpitZoom.phase = 3;
    CockpitZoom.step = 5;
    // Only the phase is cleared; step 5 stays.
    EXPECT_EQ(DoCockpitZoom(0xFF, 3), 0);
    EXPECT_EQ(CockpitZoom.phase, 0);
    EXPECT_EQ(CockpitZoom.step, 5);
    CockpitZoom.phase = 3;
    EXPECT_EQ(DoCockpitZoom(0xFF, 7), 0);
    EXPECT_EQ(DoCockpitZoom(0xFF, 0), 0);
    EXPECT_EQ(CockpitZoom.phase, 3);
}

TEST_F(ZoomTest, InterpolationKeepsLargeOffsetsExact) {
    ZoomTargetValues[0] = 2000000000;
    ZoomTargetValues[3] = 0;
    // Target 2,000,000,000 and 15 of 30 ticks give 1,000,000,000. That product, 3 × 10^10, does
    // not fit in 32 bits, so the expected value holds only if the interpolation multiplies in a
    // wider type.
    DoCockpitZoom(1, 5);
    FrameTicks = 15;
    DoCockpitZoom(1, 5);
    EXPECT_EQ(CockpitZoom.eye[0], 1000000000);
}

class ZoomKeyTest : public ZoomTest {
protected:
    void SetUp() override {
        ZoomTest::SetUp();
        savedRedirect_ = SsCallRedirect;
        // The shape redirect is swapped for one whose lookups return 0 and whose calls do nothing.
        // TearDown puts the saved one back after resetting the planes.
        SsCallRedirect = &noShapes;
        AllocPlaneTable();
        AllocPlanes();
        ResetPlanes();
        // Plane 1 becomes the player in control mode 7, the mode in which the keys act.
        CreatePlane(1, 0, 0, 0, 0, 0, 0);
        PlayerPlaneId = 1;
        PlayerState.controlMode = 7;
        InstrumentSelection = 0;
        SetView(0);
    }
    void TearDown() override {
        PlayerState.controlMode = 0;
        PlayerPlaneId = -1;
        ResetPlanes();
        SsCallRedirect = savedRedirect_;
        ZoomTest::TearDown();
    }
    static std::int16_t noShape(const char*) { return 0; }
    static void noShapeCall(std::int16_t) {}
    static void noShapeSequence(std::int16_t, int) {}
    static constexpr SuperShapeCallRedirect noShapes = {noShape, noShapeCall, noShapeCall, noShapeSequence};
    const SuperShapeCallRedirect* savedRedirect_ = nullptr;
};

TEST_F(ZoomKeyTest, KeypadKeysSelectInstrumentBits) {
    struct Press {
        std::uint8_t code;  // keypad scan code
        std::uint8_t selection;
        int view;
    };
    // Each key selects one bit and view 2. Pressing the selected key again clears the selection
    // and returns to view 0. A different key moves straight to its own bit without leaving view 2.
    const Press presses[] = {
        {80, 2, 2},   // keypad 2: "centre", into view 2
        {80, 0, 0},   // again: back out to view 0
        {80, 2, 2},   // "centre" again
        {81, 4, 2},   // keypad 3 while on "centre": straight to "right"
        {82, 64, 2},  // keypad 0: "Bottom"
        {79, 1, 2}, {75, 8, 2}, {76, 16, 2}, {77, 32, 2},
        {77, 0, 0},
    };
    for (const Press& p : presses) {
        KeyCockpitZoom(p.code);
        EXPECT_EQ(InstrumentSelection, p.selection) << "key " << int(p.code);
        EXPECT_EQ(CurrentCameraRecord().ViewNumber, p.view) << "key " << int(p.code);
    }
    // Each bit names its instrument and zoom index.
    ASSERT_NE(FindZoomInstrument(64), nullptr);
    EXPECT_STREQ(FindZoomInstrument(64)->name, "Bottom");
    EXPECT_EQ(FindZoomInstrument(64)->index, 7);
    EXPECT_EQ(FindZoomInstrument(4)->index, 3);
    // Only a single bit names an instrument, so 3 (bits 1 and 2) finds none.
    EXPECT_EQ(FindZoomInstrument(3), nullptr);
}

TEST_F(ZoomKeyTest, KeysDoNothingUnlessFlyingInside) {
    // Control mode 9 or a camera location of 1 leaves the selection at 0.
    PlayerState.controlMode = 9;
    KeyCockpitZoom(80);
    EXPECT_EQ(InstrumentSelection, 0);
    PlayerState.controlMode = 7;
    CurrentCameraRecord().Location = 1;
    KeyCockpitZoom(80);
    EXPECT_EQ(InstrumentSelection, 0);
}

}  // namespace
