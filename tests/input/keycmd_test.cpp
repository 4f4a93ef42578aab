/*
 * Checks the key command banks that BuildKeyCommandBanks fills. They form one array of command
 * pointers, with plain, Shift and Alt banks at the offsets PLAIN_BANK, SHIFT_BANK and ALT_BANK,
 * indexed by key code. press leaves a code in PendingKey and hold sets or releases a modifier.
 * DispatchKeyCommand then runs the entry chosen by the held modifiers and consumes the key.
 * Further tests cover the Alt cheat sequence, display key mode sending keys to a zoomed display,
 * an open text entry holding a key back, and calibration temporarily replacing bank entries.
 */
#include "input_fixture.h"
#include "cockpit/calibrate.h"
#include "cockpit/instman.h"
#include "cockpit/legacymfd.h"
#include "cockpit/zoom.h"
#include "ai/aimode.h"
#include "sim/flights.h"

using namespace inputtest;

namespace {

class KeyTableTest : public InputTest {};

// The binding the banks must hold after BuildKeyCommandBanks (null: the key
// runs nothing with that modifier).
struct Row {
    std::uint8_t code;
    KeyCommand plain, shift, alt;
};
// Lists only some codes, so the count of 75 plain entries checked below guards the rest. For
// example, code 12 has only a Shift command, and restoring the calibration keys must put its null
// plain entry back.
const Row binding[] = {
    {1, KeyLeaveCockpit, KeyEject, KeyLeaveCockpit},
    {5, KeyRadioChannel, KeyRadioChannel, KeyHardwareFlagA},
    {6, KeyRadioChannel, KeyRadioChannel, KeyHardwareStep},
    {8, KeyRadioChannel, KeyRadioChannel, KeyToggleAntialiasing},
    {9, KeyRadioChannel, KeyRadioChannel, KeyToggleFlashClouds},
    {11, KeyRadioChannel, KeyRadioChannel, nullptr},
    {12, nullptr, KeyThrottleStepDown, nullptr},
    {13, nullptr, KeyThrottleStepUp, nullptr},
    {16, KeyPrevWaypoint, RunEndMissionMenu, KeySpeechQuality},
    {17, KeyNextWaypoint, KeyNextWaypoint, KeyNextWaypoint},
    {19, KeyRepeatLastMessage, KeyToggleACMIRecording, KeyToggleACMIRecording},
    {20, KeyBuildShootList, KeyToggleTimeWarp, KeyBuildShootList},
    {22, KeyNextShootListTarget, KeyTogglePlayerFlag5, KeyNextShootListTarget},
    {23, KeyToggleCanopy, KeyToggleOption4, KeyDemoClock},
    {24, KeyOpenCloseBay, KeyInFlightOptions, KeyOpenCloseBay},
    {26, KeyToggleLeftEngine, KeyToggleLeftEngine, KeyDecRange},
    {27, KeyToggleRightEngine, KeyToggleRightEngine, KeyIncRange},
    {28, KeySelectAAMode, KeyAirToAirWeapon, KeySelectAAMode},
    {30, KeyToggleAutopilot, KeyToggleACMIView, KeyLegacyMfdButton},
    {31, KeyShootListTarget, KeyTimeSkip, KeyShootListTarget},
    {32, KeyAutoLevel, KeyWorldDetail, KeyRearm},
    {34, KeyToggleUndercarriage, KeyCycleCockpitSelector, KeyToggleUndercarriage},
    {35, KeyCycleHudMode, KeyNextHudColour, KeyToggleHudFlag},
    {36, KeyToggleVVectorFlag, KeyOtherMenu, KeyMissionPlanner},
    {37, KeyToggleWideView, KeyAddMinute, KeyNextTimeOfDay},
    {38, KeyCycleLantirnMode, KeyCycleLantirnMode, KeyToggleGameTextFlag},
    {44, KeyNextViewObject, KeySmartViewHold, nullptr},
    {45, KeyTargetByPage, KeyTargetNearestAircraft, KeyTargetByPage},
    {46, KeyCycleTarget, KeyTargetCycleMode, KeyRecentreJoystick},
    {53, nullptr, KeyLaunchDecoy, nullptr},
    {55, KeyFullThrottle, KeyFullThrottle, KeyFullThrottle},
    {59, KeyViewPlain, KeyViewShifted, nullptr},
    {65, KeyViewPlain, KeyViewShifted, KeyDarker},
    {66, KeyViewPlain, KeyViewShifted, KeyBrighter},
    {68, KeyViewPlain, KeyViewShifted, KeyPrevDebugPage},
    {71, KeyLookStepLeft, nullptr, KeyLookStepLeft},
    {72, KeyViewPlain, KeyViewPlain, KeyViewPlain},
    {74, nullptr, KeyThrottleStepDown, nullptr},
    {78, nullptr, KeyThrottleStepUp, nullptr},
    {79, KeyCockpitZoom, nullptr, KeyCockpitZoom},
    {83, KeyOpenFlightMap, KeyOpenFlightMap, KeyOpenFlightMap},
    {86, KeyPrevViewObject, KeySmartViewHold, KeyPrevViewObject},
    {87, KeySmartViewAllegiance, KeyScreenshot, KeyNextDebugPage},
    {88, KeyToggleSmartView, KeyFrameScreenshot, KeyToggleSmartView},
    {112, KeyCountermeasures, KeyCountermeasures, KeyCountermeasures},
    {113, nullptr, nullptr, nullptr},  // arrows act while held, never through the banks
    {118, KeyDecRange, KeyDecRange, KeyDecRange},
    {119, KeyIncRange, KeyIncRange, KeyIncRange},
    {41, nullptr, nullptr, nullptr},
};

TEST_F(KeyTableTest, BanksHoldTheBinding) {
    for (const Row& row : binding) {
        // A code's three commands sit at the code plus each bank's offset in the one array.
        EXPECT_EQ(KeyCommandBanks[PLAIN_BANK + row.code], row.plain) << "plain " << int(row.code);
        EXPECT_EQ(KeyCommandBanks[SHIFT_BANK + row.code], row.shift) << "shift " << int(row.code);
        EXPECT_EQ(KeyCommandBanks[ALT_BANK + row.code], row.alt) << "alt " << int(row.code);
    }
    int bound = 0;
    // Counts every non-null plain entry across the whole bank, not just the listed rows, so an
    // added or lost binding anywhere changes the total from 75.
    for (int code = 0; code < KEY_BANK_SIZE; ++code) bound += KeyCommandBanks[PLAIN_BANK + code] != nullptr;
    EXPECT_EQ(bound, 75) << "plain commands stored";
}

TEST_F(KeyTableTest, WithoutItsOwnShiftCommandAKeyRunsItsPlainOne) {
    // W steps the player's waypoint with Shift as without it.
    AllocFlightStore(2);
    // Sets up a one-member flight holding the player, with five waypoints, so the waypoint command
    // has a flight to step.
    Flight* flight = AllocFlight();
    ASSERT_NE(flight, nullptr);
    flight->mode = AI_CRUISING;
    flight->active = 1;
    flight->memberCount = 1;
    flight->members[0] = PlayerPlaneId;
    flight->waypointCount = 5;
    // numflights must reach past the new flight's id. The last lines put these globals back and
    // free the store, so later tests see no player flight.
    numflights = static_cast<std::int16_t>(flight->id + 1);
    plane->flight = flight->id;
    PlayerFlightId = flight->id;
    // Code 17 is pressed bare, then with Shift, then with Alt. Each dispatch runs KeyNextWaypoint,
    // so the three steps leave the waypoint at 3.
    for (std::uint8_t modifier : {std::uint8_t(0), KEY_LSHIFT, KEY_ALT}) {
        if (modifier) hold(modifier);
        press(17);
        DispatchKeyCommand();
        if (modifier) hold(modifier, false);
    }
    EXPECT_EQ(flight->currentWaypoint, 3);
    PlayerFlightId = -1;
    plane->flight = -1;
    numflights = 0;
    FreeFlightStore();
}

TEST_F(KeyTableTest, ShiftWinsOverAlt) {
    hold(KEY_LSHIFT);
    hold(KEY_ALT);
    press(66);  // Shift+F8 selects the view "SF8"; Alt+F8 would brighten
    // The bias is set after the press and before the dispatch, so if the Alt command ran, it would
    // change the value from 0.5.
    BrightnessBias[0] = BrightnessBias[1] = BrightnessBias[2] = 0.5f;
    DispatchKeyCommand();
    EXPECT_FLOAT_EQ(BrightnessBias[0], 0.5f);
    // Both modifiers still read as down; only the choice of bank prefers Shift.
    EXPECT_EQ(ShiftDown, 1);
    EXPECT_EQ(AltDown, 1);
}

// Each pair has a null entry in the binding table, or, for code 200, no listed entry. Dispatch
// still clears PendingKey.
TEST_F(KeyTableTest, UnboundKeysConsumeThePendingKey) {
    for (auto [modifier, code] : {std::pair<std::uint8_t, std::uint8_t>{KEY_ALT, 44}, {KEY_LSHIFT, 71}, {KEY_ALT, 59},
                                  {0, 200}}) {
        if (modifier) hold(modifier);
        press(code);
        DispatchKeyCommand();
        EXPECT_EQ(PendingKey.load(), 0) << int(code);
        if (modifier) hold(modifier, false);
    }
}

TEST_F(KeyTableTest, CheatSequenceTogglesAndAWrongKeyRestartsIt) {
    hold(KEY_ALT);
    // Handles one keystroke: press it, let CheckCheatSequence see it, then dispatch it through the
    // Alt bank.
    auto type = [](std::uint8_t code) {
        press(code);
        CheckCheatSequence();
        DispatchKeyCommand();
    };
    type(CheatSequence[0]);
    type(CheatSequence[1]);
    EXPECT_EQ(CheatPosition, 2);
    // A wrong key restarts the sequence and still runs its Alt command
    // (Alt+D rearms: nothing outside cheat mode, but the key is consumed).
    type(32);
    EXPECT_EQ(CheatPosition, 0);
    EXPECT_EQ(PendingKey.load(), 0);
    // CheatSequence ends at a zero code. Typing all of it with Alt toggles CheatMode and posts a
    // status line, the last entry in the legacy MFD's queue.
    for (int i = 0; CheatSequence[i]; ++i) type(CheatSequence[i]);
    EXPECT_EQ(CheatMode, 1);
    ASSERT_GE(LegacyMFD.statusCount, 1);
    EXPECT_STREQ(LegacyMFD.statusQueue[LegacyMFD.statusCount - 1], "CHEAT ACTIVE");
    // Typing the same sequence again turns cheat mode off with its own status line.
    for (int i = 0; CheatSequence[i]; ++i) type(CheatSequence[i]);
    EXPECT_EQ(CheatMode, 0);
    EXPECT_STREQ(LegacyMFD.statusQueue[LegacyMFD.statusCount - 1], "CHEAT DISENGAGED");
    hold(KEY_ALT, false);
    press(CheatSequence[0]);
    CheckCheatSequence();
    EXPECT_EQ(PendingKey.load(), CheatSequence[0]) << "without Alt the sequence is not watched";
}

// KeyArmMfdKeys with Ctrl turns DisplayKeyMode on. For each selection, Shift+13 and then A are
// dispatched. Selections 1, 2 and 4 route A to the MFD ON/OFF button on pages 0, 1 and 2, turning
// it off, while 3 and 0 leave page 2's button on. The throttle stays 0 every time, so even
// Shift+13, which the Shift bank binds to a throttle step, is kept from the banks.
TEST_F(KeyTableTest, DisplayKeyModeSendsKeysToTheZoomedDisplayOnly) {
    KeyArmMfdKeys(KEY_CTRL);
    ASSERT_EQ(DisplayKeyMode, 1);
    struct Case {
        std::uint8_t selection;
        bool pressed;
    };
    for (const Case c : {Case{1, true}, Case{2, true}, Case{4, true}, Case{3, false}, Case{0, false}}) {
        InstrumentSelection = c.selection;
        ResetLegacyMFDSet();
        // Re-armed in each case, so no case depends on what the previous one left.
        DisplayKeyMode = 1;
        PlayerControlState.engines[0] = {1, {0, 0}, 0.0};
        press(13);  // with Shift this would step the throttle; no display button has it
        hold(KEY_LSHIFT);
        DispatchKeyCommand();
        press(0x1E);  // A: MFD ON/OFF, on at start
        DispatchKeyCommand();
        hold(KEY_LSHIFT, false);
        // Selection 1 maps to page 0, selection 2 to page 1, and any other selection to page 2.
        const int page = c.selection == 1 ? 0 : c.selection == 2 ? 1 : 2;
        EXPECT_EQ(IsLegacyMFDButtonOn(0, page), c.pressed ? 0 : 1) << int(c.selection);
        EXPECT_EQ(PlayerControlState.engines[0].throttle, 0.0) << "the key never reaches the banks";
        EXPECT_EQ(PendingKey.load(), 0);
    }
}

// While a text entry is open, UpdatePlayerControls leaves the key pending and does not advance the
// cheat sequence, even with Alt held. Once the entry closes, the key is dispatched: keypad * takes
// the throttle from 0.2 to 1.0.
TEST_F(KeyTableTest, OpenTextEntryKeepsTheKeyPending) {
    TextEntry.entryActive = 1;
    hold(KEY_ALT);
    press(CheatSequence[0]);
    UpdatePlayerControls();
    EXPECT_EQ(PendingKey.load(), CheatSequence[0]);
    EXPECT_EQ(CheatPosition, 0);
    TextEntry.entryActive = 0;
    hold(KEY_ALT, false);
    press(55);  // keypad *: full throttle
    PlayerControlState.engines[0] = {1, {0, 0}, 0.2};
    UpdatePlayerControls();
    EXPECT_EQ(PlayerControlState.engines[0].throttle, 1.0);
}

// InstallCalibrationKeys replaces the plain 72, Shift 73 and plain 12 entries. Starting from a
// zero-initialised zoom record, 72 and Shift+73 set values[2] to 640 and values[3] to 16, and set
// the restart counter to 4. Code 12 steps the dragged value from 10 to 9. RestoreCalibrationKeys
// puts the table's own entries back.
TEST_F(KeyTableTest, CalibrationKeysOverrideAndRestore) {
    // The zoomed MFD's zoom record and a value a drag changed.
    ZoomSpec zoom{};
    MFD target{};
    target.zoomSpecs[0] = &zoom;
    calibrationTarget = &target;
    ZoomedScreenIndex = 0;
    std::int32_t dragged = 10;
    CalibrationState = {};
    CalibrationState.adjusted = &dragged;
    InstallCalibrationKeys();
    press(72);
    DispatchKeyCommand();
    hold(KEY_LSHIFT);
    press(73);
    DispatchKeyCommand();
    hold(KEY_LSHIFT, false);
    EXPECT_EQ(zoom.values[2], 640);
    EXPECT_EQ(zoom.values[3], 16);
    EXPECT_EQ(CalibrationState.zoomRestart, 4);
    press(12);
    DispatchKeyCommand();
    EXPECT_EQ(dragged, 9);
    // The target and state are cleared before the restore, so no pointer to these locals stays
    // behind.
    calibrationTarget = nullptr;
    CalibrationState = {};
    RestoreCalibrationKeys();
    EXPECT_EQ(KeyCommandBanks[PLAIN_BANK + 72], KeyViewPlain);
    EXPECT_EQ(KeyCommandBanks[SHIFT_BANK + 73], KeyLookStepRight);
    EXPECT_EQ(KeyCommandBanks[PLAIN_BANK + 12], nullptr);
}

}  // namespace
