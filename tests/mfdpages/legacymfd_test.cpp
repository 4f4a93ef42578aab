// The second MFD set: presses by page and index and by Ctrl + letter, the
// radio groups and stay-on buttons, the handlers' flags and steps, the
// SYSTEMS status queue, TIALD without a pod, and the key counter's steps.
#include "cockpit/legacymfd.h"

#include <gtest/gtest.h>

#include <string>

#include "cockpit/hudvars.h"
#include "cockpit/input_pending.h"
#include "cockpit/zoom.h"
#include "core/gametime.h"
#include "input/controls.h"
#include "input/keyboard.h"
#include "input/keycmd.h"
#include "render/ss.h"
#include "sim/gamestate.h"
#include "sim/wpalien.h"

namespace {

// Shape stubs for SsCallRedirect in the TIALD test, so creating a plane reaches no real shape
// calls; noShape answers 0 for any name.
std::int16_t noShape(const char*) { return 0; }
void noShapeCall(std::int16_t) {}
void noShapeSequence(std::int16_t, int) {}
const SuperShapeCallRedirect noShapes = {noShape, noShapeCall, noShapeCall, noShapeSequence};

// Resets the button set, the key mode, the zoomed instrument and the Ctrl key both before and
// after each test, so no state passes from one test to the next.
class LegacyMFDTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetLegacyMFDSet();
        DisplayKeyMode = 0;
        InstrumentSelection = 0;
        GameKeyState[KEY_CTRL].store(0);
    }
    void TearDown() override {
        ResetLegacyMFDSet();
        DisplayKeyMode = 0;
        InstrumentSelection = 0;
        GameKeyState[KEY_CTRL].store(0);
    }
    // Buttons are numbered page * 18 + index: 45 is page 2, index 9; 37 is page 2, index 1.
    static int on(int number) { return IsLegacyMFDButtonOn(number % 18, number / 18); }
    static void press(int number) { PressLegacyMFDButton(number % 18, number / 18); }
};

TEST_F(LegacyMFDTest, PressesRadioGroupsAndStayOn) {
    struct Step {
        const char* what;
        int pressed;
        int button;  // checked after the press
        int state;
    } steps[] = {
        {"SEA EAGLE on", 7, 7, 1},
        {"SEA EAGLE has no group: a second press switches it off", 7, 7, 0},
        {"LOOK DOWN on", 14, 14, 1},
        {"LOOK DOWN stays on", 14, 14, 1},
        {"LOOK AHEAD", 15, 14, 0},
        {"ELEVATION RADAR", 9, 9, 1},
        {"SECTION RADAR switches ELEVATION off", 10, 9, 0},
        {"SYSTEMS on", 45, 45, 1},
        {"DASS switches SYSTEMS off", 37, 45, 0},
        {"DASS has no stay-on: off again", 37, 37, 0},
        {"the blank N of page 0 is disabled", 13, 13, 0},
        {"the blank F of page 2 is disabled", 41, 41, 0},
        {"the screen area is disabled", 17, 17, 0},
    };
    // The steps run in order on one set, so each depends on the buttons left on by those before
    // it.
    for (const Step& s : steps) {
        press(s.pressed);
        EXPECT_EQ(on(s.button), s.state) << s.what;
    }
    EXPECT_EQ(on(0), 1) << "MFD ON/OFF starts on";
    EXPECT_EQ(on(11), 1) << "HORIZON BALL starts on";
    // Index 18, page 3 and index -1 lie outside the table of 18 buttons per page.
    PressLegacyMFDButton(18, 0);
    PressLegacyMFDButton(0, 3);
    PressLegacyMFDButton(-1, 0);
    EXPECT_EQ(on(0), 1) << "an index or page outside the table does nothing";
}

TEST_F(LegacyMFDTest, RangeStepsAndAutorange) {
    struct Case {
        int step, pressed, stepAfter, autorangeAfter;
    } cases[] = {{1, 2, 2, 0}, {4, 2, 4, 1}, {0, 3, 0, 1}, {3, 3, 2, 0}};
    for (const Case& c : cases) {
        ResetLegacyMFDSet();
        LegacyMFD.rangeStep = static_cast<std::uint8_t>(c.step);
        // AUTORANGE is switched on first so each case can show whether the step cleared it.
        press(4);  // AUTORANGE on
        press(c.pressed);
        EXPECT_EQ(LegacyMFD.rangeStep, c.stepAfter) << c.step << " " << c.pressed;
        EXPECT_EQ(on(4), c.autorangeAfter) << c.step << " " << c.pressed;
        EXPECT_EQ(on(c.pressed), 0) << "momentary";
    }
}

TEST_F(LegacyMFDTest, CtrlLettersPressTheZoomedInstrumentsButtons) {
    InstrumentSelection = 1;
    GameKeyState[KEY_CTRL].store(1);
    DisplayKeyMode = 1;
    // With Ctrl down and the key mode at 1, the letter presses the button on the selected
    // instrument's page and moves the key mode to 2.
    LegacyMFDKeyPress(0x21);  // F: PRIORITY
    EXPECT_EQ(on(5), 1);
    EXPECT_EQ(LegacyMFD.priorityFlag, 1);
    EXPECT_EQ(DisplayKeyMode, 2);
    StepLegacyMFDKeys();
    EXPECT_EQ(DisplayKeyMode, 2) << "held while Ctrl is down";
    LegacyMFDKeyPress(0x21);
    EXPECT_EQ(LegacyMFD.priorityFlag, 0);
    LegacyMFDKeyPress(0x2C);  // Z: no button
    EXPECT_EQ(DisplayKeyMode, 2);
    // Instrument 8 has no page here, so the same letter reaches no button.
    InstrumentSelection = 8;
    LegacyMFDKeyPress(0x21);
    EXPECT_EQ(on(5), 0) << "instrument 8 has no page";
    InstrumentSelection = 4;
    LegacyMFDKeyPress(0x12);  // E: ECM
    EXPECT_EQ(LegacyMFD.ecmFlag, 1);
    GameKeyState[KEY_CTRL].store(0);
    // With Ctrl released, the first step puts the key mode back to 0.
    StepLegacyMFDKeys();
    EXPECT_EQ(DisplayKeyMode, 0) << "let go in the first step with Ctrl up";
}

TEST_F(LegacyMFDTest, SystemsQueueHoldsTenTexts) {
    press(45);
    EXPECT_EQ(LegacyMFD.statusCount, 1);
    EXPECT_STREQ(LegacyMFD.statusQueue[0], "STATUS NORMAL");
    press(45);
    EXPECT_EQ(on(45), 1) << "stay-on";
    // The second press adds nothing, since STATUS NORMAL only goes into an empty queue.
    EXPECT_EQ(LegacyMFD.statusCount, 1) << "STATUS NORMAL only into an empty queue";
    press(37);  // DASS: SYSTEMS off
    ASSERT_EQ(on(45), 0);
    // Nine texts after STATUS NORMAL fill the queue to its ten entries.
    const std::string texts[9] = {"1", "2", "3", "4", "5", "6", "7", "8", "9"};
    PostSystemsMessage(texts[0].c_str());
    EXPECT_EQ(on(45), 1) << "a text selects SYSTEMS";
    for (int i = 1; i < 9; ++i) PostSystemsMessage(texts[i].c_str());
    EXPECT_EQ(LegacyMFD.statusCount, 10);
    press(37);
    // An eleventh text is dropped: the count stays 10 and SYSTEMS, switched off by DASS above,
    // stays off.
    PostSystemsMessage("11");
    EXPECT_EQ(LegacyMFD.statusCount, 10);
    EXPECT_EQ(on(45), 0) << "a dropped text selects nothing";
}

TEST_F(LegacyMFDTest, TialdWithoutPodEndsOffAndSubButtonsStayOff) {
    const SuperShapeCallRedirect* saved = SsCallRedirect;
    SsCallRedirect = &noShapes;
    AllocPlaneTable();
    AllocPlanes();
    ResetPlanes();
    // The only plane, created with the shape stubs in place and made the player's, for TRACK to
    // look at.
    CreatePlane(1, 0, 0, 0, 0, 0, 0);
    PlayerPlaneId = 1;
    hudmode = 3;
    // TIALD (28) ends off and leaves the master mode at 3; the sub-buttons 19 to 23 cannot be
    // switched on while it is off.
    press(28);
    EXPECT_EQ(on(28), 0);
    EXPECT_EQ(LegacyMFD.tialdActive, 0);
    EXPECT_EQ(hudmode, 3) << "the master mode unchanged";
    for (int n : {19, 20, 21, 22, 23}) {
        press(n);
        EXPECT_EQ(on(n), 0) << n;
    }
    PlayerPlaneId = -1;
    ResetPlanes();
    SsCallRedirect = saved;
}

TEST_F(LegacyMFDTest, MapAndJtidsSwitchTrackOffAndAirToAirSetsThree) {
    // TIALD marked active directly so TRACK (21) runs its handler and sets tracking state 4.
    LegacyMFD.tialdActive = 1;
    press(21);
    EXPECT_EQ(LegacyMFD.trackingState, 4);
    press(24);  // MAP
    EXPECT_EQ(on(21), 0);
    EXPECT_EQ(LegacyMFD.trackingState, 4) << "the handler did not run";
    press(7);  // SEA EAGLE on
    // Air-to-air switches SEA EAGLE off and turns 30 and 37 on; a second call must not toggle 30
    // back off.
    SetLegacyMFDAirToAir();
    EXPECT_EQ(on(7), 0);
    EXPECT_EQ(on(30), 1);
    EXPECT_EQ(on(37), 1);
    SetLegacyMFDAirToAir();
    EXPECT_EQ(on(30), 1) << "pressed only when not already in that state";
}

}  // namespace

namespace {

// Adds a clean preset record, a clean control state and one tick per frame to the legacy MFD
// fixture.
class AutopilotButtonsTest : public LegacyMFDTest {
protected:
    void SetUp() override {
        LegacyMFDTest::SetUp();
        AutopilotPresets = {};
        PlayerControlState = {};
        FrameTicks = 1;
    }
    void TearDown() override {
        AutopilotPresets = {};
        PlayerControlState = {};
        LegacyMFDTest::TearDown();
    }
    // A step press that acts (the held-down repeat counter back at 0).
    static void step(int number) {
        LegacyMFD.repeatCounter = 0;
        press(number);
    }
};

TEST_F(AutopilotButtonsTest, ModeCyclesAndRecoveryGoesToThrottle) {
    PlayerControlState.targetSpeed = 100.0;
    // Each press of 49 moves the mode on by one, from 0 through 1, 2 and 3 and back to 0.
    const int modes[] = {1, 2, 3, 0};
    for (int expected : modes) {
        press(49);
        EXPECT_EQ(PlayerControlState.autopilotMode, expected);
        EXPECT_EQ(on(49), 0) << "momentary";
    }
    // Altitudes are held as negative metres: 7000 × 0.3048 = 2133.6.
    EXPECT_EQ(AutopilotPresets.apAltitude, -2133.6) << "HEADING's altitude starts at 7000 ft";
    // From mode 4, button 49 gives mode 3.
    PlayerControlState.autopilotMode = 4;
    press(49);
    EXPECT_EQ(PlayerControlState.autopilotMode, 3);
    PlayerControlState.autopilotMode = 4;
    // Button 48 in mode 4 comes on but leaves the CONTROL_AUTOPILOT flag clear.
    press(48);
    EXPECT_EQ(on(48), 1);
    EXPECT_EQ(PlayerControlState.flags & CONTROL_AUTOPILOT, 0) << "recovery: only the button changes";
}

TEST_F(AutopilotButtonsTest, StepsOfHeadingAltitudeAndSpeed) {
    struct Case {
        const char* what;
        int mode, selected, pressed;
        // Member pointers let one loop check whichever preset and command field the mode and
        // selection pick.
        double AutopilotPresetsRecord::*preset;
        double before, after;
        double PlayerControlStateRecord::*command;  // takes the preset, or null when it must not
    } cases[] = {
        {"heading 180 up", 1, 2, 51, &AutopilotPresetsRecord::apHeading, 3.14159256, -3.124139268,
         &PlayerControlStateRecord::targetHeading},
        {"heading -179 down", 1, 2, 52, &AutopilotPresetsRecord::apHeading, -3.124139268, 3.14159256,
         &PlayerControlStateRecord::targetHeading},
        {"altitude 100 ft down", 1, 3, 52, &AutopilotPresetsRecord::apAltitude, -30.48, -60.96,
         &PlayerControlStateRecord::targetSecond},
        {"altitude ceiling up", 1, 3, 51, &AutopilotPresetsRecord::apAltitude, -18257.52, -18257.52,
         &PlayerControlStateRecord::targetSecond},
        {"waypoint altitude up", 0, 3, 51, &AutopilotPresetsRecord::apWaypointAltitude, -1000.0, -1030.48,
         &PlayerControlStateRecord::targetSecond},
        {"speed at 500 up", 3, 4, 51, &AutopilotPresetsRecord::apSpeed, 500.0, 500.0, nullptr},
        {"speed at 52 down", 2, 4, 52, &AutopilotPresetsRecord::apTrackSpeed, 52.0, 52.0, nullptr},
        {"speed up", 1, 4, 51, &AutopilotPresetsRecord::apHeadingSpeed, 100.0, 105.15,
         &PlayerControlStateRecord::targetSpeed},
    };
    // Selection 2 is heading, 3 altitude and 4 speed; the speed preset used depends on the mode (1
    // heading, 2 tracking, 3 the plain speed), and altitude in mode 0 uses the waypoint preset.
    for (const Case& c : cases) {
        AutopilotPresets = {};
        PlayerControlState = {};
        // -1 marks the speed command as untouched, for the cases where the preset must not be
        // copied into it.
        PlayerControlState.targetSpeed = -1.0;
        PlayerControlState.autopilotMode = static_cast<std::uint8_t>(c.mode);
        LegacyMFD.autopilotSelected = static_cast<std::uint8_t>(c.selected);
        AutopilotPresets.*c.preset = c.before;
        step(c.pressed);
        EXPECT_NEAR(AutopilotPresets.*c.preset, c.after, 1e-9) << c.what;
        if (c.command != nullptr) EXPECT_NEAR(PlayerControlState.*c.command, c.after, 1e-9) << c.what;
        else EXPECT_EQ(PlayerControlState.targetSpeed, -1.0) << c.what;
    }
}

TEST_F(AutopilotButtonsTest, SelectStepsAndRepeatWaits) {
    PlayerControlState.autopilotMode = 0;
    LegacyMFD.autopilotSelected = 1;
    // In mode 0 the selection cycles 1, 3, 4, 1, passing over 2.
    press(50);
    EXPECT_EQ(LegacyMFD.autopilotSelected, 3);
    press(50);
    EXPECT_EQ(LegacyMFD.autopilotSelected, 4);
    press(50);
    EXPECT_EQ(LegacyMFD.autopilotSelected, 1);
    PlayerControlState.autopilotMode = 2;
    press(50);
    EXPECT_EQ(LegacyMFD.autopilotSelected, 1) << "TRACKING leaves it";
    // Held: the first press acts, the next 20 wait, then every press acts.
    PlayerControlState.autopilotMode = 3;
    LegacyMFD.autopilotSelected = 4;
    AutopilotPresets.apSpeed = 100.0;
    LegacyMFD.repeatCounter = 0;
    // With the counter at 0 the first press acts, the next 20 wait, and the 22nd acts: two steps
    // of 5.15 on 100.
    for (int i = 0; i < 22; ++i) press(51);
    EXPECT_NEAR(AutopilotPresets.apSpeed, 100.0 + 2 * 5.15, 1e-9);
    // Key mode 2 with Ctrl up: the step releases the keys and clears the repeat counter with them.
    DisplayKeyMode = 2;
    StepLegacyMFDKeys();  // Ctrl up
    EXPECT_EQ(LegacyMFD.repeatCounter, 0) << "back to 0 with the key counter";
}

}  // namespace
