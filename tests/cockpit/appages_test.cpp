// The autopilot page's steppers, displayed values, hot areas and held
// repeat; the autocue checklist page: nothing at minimal detail, else the
// boxes and dividers, "POWER UP" the tall box.
#include "cockpit/appages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "cockpit/buttons.h"
#include "cockpit/instman.h"
#include "cockpit/legacymfd.h"
#include "cockpit/mfdview.h"
#include "core/gametime.h"
#include "input/controls.h"
#include "sim/gamestate.h"
#include "tests/support/swscreen.h"

namespace {

// With detail 0 the page must leave the buffer blank; with detail 1 it draws the checklist frames
// and dividers in colour 22.
TEST(AutocuePage, DrawsTheChecklistAboveMinimalDetail) {
    // SoftwareScreen draws into this zeroed 256 by 256 buffer, so any non-zero byte is something
    // the page drew.
    std::vector<std::uint8_t> pixels(256 * 256, 0);
    SoftwareScreen screen(pixels.data(), 256, 256);
    // Page coordinates -500 to 499 in both axes are mapped onto the pixel buffer through
    // mfdToPixelX and mfdToPixelY.
    MFDViewport* page = mfdCreateViewport(1000, 1000, 500, 500, 256, 256, 0, 0, nullptr, 0);
    mfdSelectViewport(page);
    mfdSetViewport(-500, 499, -500, 499);  // the layout's windows
    mfdSetClip(-500, 499, -500, 499);
    // A value-initialised MFD has detail 0.
    MFD mfd{};
    DrawAutocuePage(&mfd);
    EXPECT_EQ(pixels, std::vector<std::uint8_t>(256 * 256, 0)) << "detail 0 draws nothing";
    mfd.detail = 1;
    DrawAutocuePage(&mfd);
    // Converts a page coordinate to the byte at that pixel in the row-major, 256-wide buffer.
    auto at = [&](std::int32_t x, std::int32_t y) {
        return pixels[static_cast<std::size_t>(mfdToPixelY(y)) * 256 + static_cast<std::size_t>(mfdToPixelX(x))];
    };
    struct Case {
        std::int32_t x, y;
        int colour;
        const char* what;
    };
    // The fills go through the polygon filler, which this test binary records
    // elsewhere; the frames and dividers are lines on the screen.
    const Case cases[] = {
        {-330, -440, 22, "FUEL SYS box's top edge"},
        {-467, -400, 22, "FUEL SYS box's left edge"},
        {0, -175, 22, "POWER UP box's top edge, 160 tall"},
        {0, -15, 22, "POWER UP box's bottom edge"},
        {0, -55, 0, "no edge where an 80-tall box would end"},
        {330, -15, 22, "FIRE EXT box's bottom edge"},
        {-165, -430, 22, "the left divider"},
        {300, 135, 22, "the cross line"},
        {330, 300, 0, "no box right of ENG 2"},
    };
    // A colour of 0 in a case asserts that nothing was drawn at that point.
    for (const Case& c : cases) EXPECT_EQ(at(c.x, c.y), c.colour) << c.what;
    // The viewport was allocated by mfdCreateViewport and is released here.
    mfdFreeViewport(page);
}

// The steppers and page read and write global state, namely AutopilotPresets, the player's
// autopilot mode and GameMode, so each test saves these first and restores them afterwards.
class AutopilotPageTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedPresets = AutopilotPresets;
        savedMode = PlayerControlState.autopilotMode;
        savedGameMode = GameMode;
        // Presets start zeroed, and single-player mode is used because game mode 1 hides the mode
        // controls.
        AutopilotPresets = {};
        GameMode = GAME_MODE_SINGLE;
        // Hot areas and any captured press left by an earlier test are cleared so they cannot
        // steer this test's input.
        mfdClearHotAreas(nullptr);
    }
    void TearDown() override {
        AutopilotPresets = savedPresets;
        PlayerControlState.autopilotMode = savedMode;
        GameMode = savedGameMode;
        mfdClearHotAreas(nullptr);
    }
    // A press of "+" (99) or "-" (100) on the stepper.
    void press(HotAreaCallback stepper, std::int32_t id) {
        // Only the id matters to a stepper: 99 steps up and 100 steps down.
        HotArea area{};
        area.id = id;
        stepper(0, 0, 1, &area, nullptr);
        // Clearing the hot areas drops the capture the press took, so the next case starts with no
        // button held.
        mfdClearHotAreas(nullptr);  // the press ends
    }
    AutopilotPresetsRecord savedPresets{};
    std::uint8_t savedMode = 0, savedGameMode = 0;
};

// Altitudes are stored as negative metres and speeds in metres per second; a step moves to the
// next whole 100 ft or 10 kt mark, so 1,050 ft goes to 1,100 or 1,000 ft, and a value already on a
// mark moves a full step.
TEST_F(AutopilotPageTest, SteppersMoveTheTargetsByWholeSteps) {
    struct Case {
        const char* what;
        std::uint8_t mode;
        HotAreaCallback stepper;
        std::int32_t id;
        double AutopilotPresetsRecord::*target;
        double before, after;
    };
    const double ft = 0.3048;
    // Waypoint targets are not snapped: 1,000 m gains exactly 100 ft (30.48 m), and 100 m/s gains
    // 10 kt (5.15 m/s). Floors hold at 200 ft and 52 m/s, the ceiling holds at -18,300 m, and one
    // heading step of a degree past pi wraps by 2 pi.
    const Case cases[] = {
        {"altitude 1,050 ft up", AUTOPILOT_HEADING, AutopilotAltitudeStep, 99, &AutopilotPresetsRecord::apAltitude,
         -1050 * ft, -1100 * ft},
        {"altitude 1,050 ft down", AUTOPILOT_HEADING, AutopilotAltitudeStep, 100,
         &AutopilotPresetsRecord::apAltitude, -1050 * ft, -1000 * ft},
        {"altitude 200 ft stays", AUTOPILOT_HEADING, AutopilotAltitudeStep, 100, &AutopilotPresetsRecord::apAltitude,
         -60.96, -60.96},
        {"waypoint altitude up 100 ft", AUTOPILOT_WAYPOINT, AutopilotAltitudeStep, 99,
         &AutopilotPresetsRecord::apWaypointAltitude, -1000.0, -1030.48},
        {"waypoint altitude floor", AUTOPILOT_WAYPOINT, AutopilotAltitudeStep, 100,
         &AutopilotPresetsRecord::apWaypointAltitude, -80.0, -60.96},
        {"ceiling", AUTOPILOT_HEADING, AutopilotAltitudeStep, 99, &AutopilotPresetsRecord::apAltitude, -18300.0,
         -18300.0},
        {"305 kt up", AUTOPILOT_SPEED, AutopilotSpeedStep, 99, &AutopilotPresetsRecord::apSpeed, 305 / 1.942 + 0.01,
         310 * 0.515},
        {"305 kt down", AUTOPILOT_SPEED, AutopilotSpeedStep, 100, &AutopilotPresetsRecord::apSpeed,
         305 / 1.942 + 0.01, 300 * 0.515},
        {"track speed", AUTOPILOT_FOLLOW, AutopilotSpeedStep, 99, &AutopilotPresetsRecord::apTrackSpeed,
         305 / 1.942 + 0.01, 310 * 0.515},
        {"waypoint speed", AUTOPILOT_WAYPOINT, AutopilotSpeedStep, 99, &AutopilotPresetsRecord::apWaypointSpeed,
         100.0, 105.15},
        {"waypoint speed floor", AUTOPILOT_WAYPOINT, AutopilotSpeedStep, 100,
         &AutopilotPresetsRecord::apWaypointSpeed, 52.0, 52.0},
        {"heading wraps", AUTOPILOT_HEADING, AutopilotHeadingStep, 99, &AutopilotPresetsRecord::apHeading, 3.1406,
         3.1406 + 0.017453292 - 2 * 3.1415926536},
    };
    // The mode chooses which preset field a stepper changes, and each case zeroes the presets so
    // that only its target carries a value.
    for (const Case& c : cases) {
        AutopilotPresets = {};
        PlayerControlState.autopilotMode = c.mode;
        AutopilotPresets.*c.target = c.before;
        press(c.stepper, c.id);
        // The tolerance absorbs the rounding in the foot and knot conversions.
        EXPECT_NEAR(AutopilotPresets.*c.target, c.after, 1e-6) << c.what;
    }
}

TEST_F(AutopilotPageTest, ShownSpeedsAreRaisedAndHotAreasNeedFullDetail) {
    std::vector<std::uint8_t> pixels(256 * 256, 0);
    SoftwareScreen screen(pixels.data(), 256, 256);
    MFDViewport* page = mfdCreateViewport(1000, 1000, 500, 500, 256, 256, 0, 0, nullptr, 0);
    mfdSelectViewport(page);
    mfdSetViewport(-500, 499, -500, 499);
    mfdSetClip(-500, 499, -500, 499);
    MFD mfd{};
    // Ids are sorted so the comparison does not depend on the order in which the page registers
    // its areas.
    auto ids = [&] {
        std::vector<int> out;
        for (HotArea* area = mfd.hotAreas; area != nullptr; area = area->next) out.push_back(area->id);
        std::sort(out.begin(), out.end());
        return out;
    };
    PlayerControlState.autopilotMode = AUTOPILOT_HEADING;
    mfd.detail = 1;
    DrawAutopilotPage(&mfd);
    EXPECT_TRUE(ids().empty()) << "detail 1 registers nothing";
    // Drawing the page writes back to the presets, so a zero heading speed is observed as 52
    // afterwards.
    EXPECT_DOUBLE_EQ(AutopilotPresets.apHeadingSpeed, 52.0) << "a speed of 0 is stored back as 52";
    mfd.detail = 2;
    DrawAutopilotPage(&mfd);
    // 7 modes, the waypoint pair, 3 rows of CURRENT and a pair, the switch.
    EXPECT_EQ(ids(), (std::vector<int>{0, 1, 2, 3, 5, 6, 7, 50, 98, 98, 98, 99, 99, 99, 99, 100, 100, 100, 100}));
    // The previous draw's areas are cleared so the next list holds only what the game mode 1 draw
    // registers.
    mfdClearHotAreas(&mfd);
    GameMode = 1;
    DrawAutopilotPage(&mfd);
    EXPECT_EQ(ids(), (std::vector<int>{98, 98, 98, 99, 99, 99, 100, 100, 100})) << "game mode 1 hides the controls";
    mfdFreeViewport(page);
}

// A press steps once and takes the capture; while the button stays held, mfdHitHotArea routes
// frames to the captured stepper, which first counts down a delay in frame ticks.
TEST_F(AutopilotPageTest, AHeldStepperRepeatsAfterItsDelay) {
    PlayerControlState.autopilotMode = AUTOPILOT_SPEED;
    // 100 kt is on a 10 kt mark, so one up step gives exactly 110 kt.
    AutopilotPresets.apSpeed = 100 * 0.515;
    HotArea plus{};
    plus.id = 99;
    AutopilotSpeedStep(0, 0, 1, &plus, nullptr);
    EXPECT_NEAR(AutopilotPresets.apSpeed, 110 * 0.515, 1e-9);
    const std::int16_t savedTicks = FrameTicks;
    // With one tick per frame, each held frame lowers the delay by exactly one.
    FrameTicks = 1;
    // Held: the first frame counts the delay (2 ticks) down to 1, the second
    // to 0 and hands the capture back; the third steps again.
    mfdHitHotArea(0, 0, 1, nullptr);
    mfdHitHotArea(0, 0, 1, nullptr);
    EXPECT_NEAR(AutopilotPresets.apSpeed, 110 * 0.515, 1e-9) << "no step during the delay";
    mfdHitHotArea(0, 0, 1, nullptr);
    EXPECT_NEAR(AutopilotPresets.apSpeed, 120 * 0.515, 1e-9);
    // Released, nothing more.
    mfdHitHotArea(0, 0, 0, nullptr);
    // Once the release frame has passed state 0, a new frame with state 1 does not reach the
    // stepper, because nothing holds the capture.
    mfdHitHotArea(0, 0, 1, nullptr);
    EXPECT_NEAR(AutopilotPresets.apSpeed, 120 * 0.515, 1e-9);
    FrameTicks = savedTicks;
}

}  // namespace
