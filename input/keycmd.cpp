/*
 * Maps key codes to command functions and runs at most one command per pending key.
 * BuildKeyCommandBanks lays the bindings table into the three 128-entry banks of KeyCommandBanks.
 * DispatchKeyCommand samples the modifiers from GameKeyState, takes PendingKey and calls the entry
 * from the Shift, Alt or plain bank. CheckCheatSequence looks at the same pending key and swallows
 * it while it matches the sequence. InstallCalibrationKeys overlays calibration commands on ten
 * plain or Shift entries, and RestoreCalibrationKeys puts the saved ones back.
 */
#include "input/keycmd.h"

#include <cstring>

#include "cockpit/input_pending.h"
#include "cockpit/zoom.h"
#include "cockpit/legacymfd.h"
#include "input/keyboard.h"
#include "input/keycmds.h"

// Only 384 entries; DispatchKeyCommand rejects codes of 128 or more, so the bank offset plus key
// never leaves the array.
KeyCommand KeyCommandBanks[3 * KEY_BANK_SIZE];
// Written by every DispatchKeyCommand from GameKeyState; only Shift and Alt choose the bank, and
// CtrlDown is just recorded.
std::uint16_t ShiftDown = 0, AltDown = 0, CtrlDown = 0;
std::int16_t CheatMode = 0;
// Index into CheatSequence: the count of sequence keys matched so far, reset to 0 on a wrong key
// or on completion.
std::int16_t CheatPosition = 0;
// Alt+K, B, T, Q, 7, 1: a sequence no bound Alt command begins with by chance.
const std::uint8_t CheatSequence[7] = {37, 48, 20, 16, 8, 2, 0};
// Nonzero sends every pending key to the legacy display path instead of the banks.
std::int16_t DisplayKeyMode = 0;

namespace {

constexpr auto relaxed = std::memory_order_relaxed;

// One row per bound code; a code missing from the table has null commands in all three banks.
struct Binding {
    std::uint8_t code;
    KeyCommand plain, shift, alt;
};

// The whole binding: the banks as BuildKeyCommandBanks leaves them (a null
// Shift or Alt entry is a key that runs nothing with that modifier).
const Binding bindings[] = {
    {1, KeyLeaveCockpit, KeyEject, KeyLeaveCockpit},
    {2, KeyRadioChannel, KeyRadioChannel, KeyRadioChannel},
    {3, KeyRadioChannel, KeyRadioChannel, KeyRadioChannel},
    {4, KeyRadioChannel, KeyRadioChannel, KeyRadioChannel},
    {5, KeyRadioChannel, KeyRadioChannel, KeyHardwareFlagA},
    {6, KeyRadioChannel, KeyRadioChannel, KeyHardwareStep},
    {7, KeyRadioChannel, KeyRadioChannel, KeyRadioChannel},
    {8, KeyRadioChannel, KeyRadioChannel, KeyToggleAntialiasing},
    {9, KeyRadioChannel, KeyRadioChannel, KeyToggleFlashClouds},
    {10, KeyRadioChannel, KeyRadioChannel, KeyRadioChannel},
    {11, KeyRadioChannel, KeyRadioChannel, nullptr},
    {12, nullptr, KeyThrottleStepDown, nullptr},
    {13, nullptr, KeyThrottleStepUp, nullptr},
    {14, KeySelectAGMode, KeySelectAGMode, KeySelectAGMode},
    {15, KeyCommsMenu, KeyCommsMenu, KeyCommsMenu},
    {16, KeyPrevWaypoint, RunEndMissionMenu, KeySpeechQuality},
    {17, KeyNextWaypoint, KeyNextWaypoint, KeyNextWaypoint},
    {18, KeyWingmanMenu, KeyWingmanMenu, KeyWingmanMenu},
    {19, KeyRepeatLastMessage, KeyToggleACMIRecording, KeyToggleACMIRecording},
    {20, KeyBuildShootList, KeyToggleTimeWarp, KeyBuildShootList},
    {21, KeyReplyYes, KeyReplyYes, KeyReplyYes},
    {22, KeyNextShootListTarget, KeyTogglePlayerFlag5, KeyNextShootListTarget},
    {23, KeyToggleCanopy, KeyToggleOption4, KeyDemoClock},
    {24, KeyOpenCloseBay, KeyInFlightOptions, KeyOpenCloseBay},
    {25, KeyToggleSound, KeyToggleSound, KeyToggleSound},
    {26, KeyToggleLeftEngine, KeyToggleLeftEngine, KeyDecRange},
    {27, KeyToggleRightEngine, KeyToggleRightEngine, KeyIncRange},
    {28, KeySelectAAMode, KeyAirToAirWeapon, KeySelectAAMode},
    {29, KeyArmMfdKeys, KeyArmMfdKeys, KeyArmMfdKeys},
    {30, KeyToggleAutopilot, KeyToggleACMIView, KeyLegacyMfdButton},
    {31, KeyShootListTarget, KeyTimeSkip, KeyShootListTarget},
    {32, KeyAutoLevel, KeyWorldDetail, KeyRearm},
    {33, KeyCycleFireMode, KeyCycleFireMode, KeyCycleFireMode},
    {34, KeyToggleUndercarriage, KeyCycleCockpitSelector, KeyToggleUndercarriage},
    {35, KeyCycleHudMode, KeyNextHudColour, KeyToggleHudFlag},
    {36, KeyToggleVVectorFlag, KeyOtherMenu, KeyMissionPlanner},
    {37, KeyToggleWideView, KeyAddMinute, KeyNextTimeOfDay},
    {38, KeyCycleLantirnMode, KeyCycleLantirnMode, KeyToggleGameTextFlag},
    {39, KeyReleaseChaff, KeyReleaseChaff, KeyReleaseChaff},
    {40, KeyReleaseFlare, KeyReleaseFlare, KeyReleaseFlare},
    {44, KeyNextViewObject, KeySmartViewHold, nullptr},
    {45, KeyTargetByPage, KeyTargetNearestAircraft, KeyTargetByPage},
    {46, KeyCycleTarget, KeyTargetCycleMode, KeyRecentreJoystick},
    {47, KeyToggleNightVision, KeyToggleNightVision, KeyToggleNightVision},
    {48, KeyToggleWheelBrakes, KeyToggleWheelBrakes, KeyToggleWheelBrakes},
    {49, KeyReplyNo, KeyReplyNo, KeyReplyNo},
    {50, KeyWingmanAttack, KeyWingmanAttack, KeyWingmanAttack},
    {53, nullptr, KeyLaunchDecoy, nullptr},
    {55, KeyFullThrottle, KeyFullThrottle, KeyFullThrottle},
    {57, KeyTrigger, KeyTrigger, KeyTrigger},
    {59, KeyViewPlain, KeyViewShifted, nullptr},
    {60, KeyViewPlain, KeyViewShifted, KeyViewPlain},
    {61, KeyViewPlain, KeyViewShifted, KeyViewPlain},
    {62, KeyViewPlain, KeyViewShifted, KeyViewPlain},
    {63, KeyViewPlain, KeyViewShifted, KeyViewPlain},
    {64, KeyViewPlain, KeyViewShifted, KeyViewPlain},
    {65, KeyViewPlain, KeyViewShifted, KeyDarker},
    {66, KeyViewPlain, KeyViewShifted, KeyBrighter},
    {67, KeyViewPlain, KeyViewShifted, KeyViewPlain},
    {68, KeyViewPlain, KeyViewShifted, KeyPrevDebugPage},
    {71, KeyLookStepLeft, nullptr, KeyLookStepLeft},
    {72, KeyViewPlain, KeyViewPlain, KeyViewPlain},
    {73, KeyLookStepRight, KeyLookStepRight, KeyLookStepRight},
    {74, nullptr, KeyThrottleStepDown, nullptr},
    {75, KeyCockpitZoom, KeyCockpitZoom, KeyCockpitZoom},
    {76, KeyCockpitZoom, KeyCockpitZoom, KeyCockpitZoom},
    {77, KeyCockpitZoom, KeyCockpitZoom, KeyCockpitZoom},
    {78, nullptr, KeyThrottleStepUp, nullptr},
    {79, KeyCockpitZoom, nullptr, KeyCockpitZoom},
    {80, KeyCockpitZoom, KeyCockpitZoom, KeyCockpitZoom},
    {81, KeyCockpitZoom, KeyCockpitZoom, KeyCockpitZoom},
    {82, KeyCockpitZoom, KeyCockpitZoom, KeyCockpitZoom},
    {83, KeyOpenFlightMap, KeyOpenFlightMap, KeyOpenFlightMap},
    {86, KeyPrevViewObject, KeySmartViewHold, KeyPrevViewObject},
    {87, KeySmartViewAllegiance, KeyScreenshot, KeyNextDebugPage},
    {88, KeyToggleSmartView, KeyFrameScreenshot, KeyToggleSmartView},
    {112, KeyCountermeasures, KeyCountermeasures, KeyCountermeasures},
    {116, KeyCountermeasures, KeyCountermeasures, KeyCountermeasures},
    {118, KeyDecRange, KeyDecRange, KeyDecRange},
    {119, KeyIncRange, KeyIncRange, KeyIncRange},
};

// The calibration layout's keys: keypad 7, 8, 9, 4, 6, 1, 2, 3 (plain and
// Shift) and "-", "=" (plain).
constexpr std::uint8_t calibrationKeypad[] = {71, 72, 73, 75, 77, 79, 80, 81};
// The two keys given the counter calibration command, in the plain bank only.
constexpr std::uint8_t calibrationCounterKeys[] = {12, 13};
// The entries the calibration overlay replaced, in the order of calibrationKeypad and
// calibrationCounterKeys, kept for RestoreCalibrationKeys.
KeyCommand savedPlain[8], savedShift[8], savedCounter[2];
// Guards both directions: a second install would otherwise save KeyCalibrate over the real
// commands, and a restore without an install would write stale saves.
bool calibrationInstalled = false;

// Reads the game table, so these modifier tests see the window thread's latest writes without
// locking.
bool keyDown(std::uint8_t code) { return GameKeyState[code].load(relaxed) != 0; }

}  // namespace

void BuildKeyCommandBanks() {
    KeyCommand* plain = KeyCommandBanks + PLAIN_BANK;
    // Clearing the plain bank first lets the two copies below also clear the Shift and Alt banks
    // of every unbound code.
    std::memset(plain, 0, KEY_BANK_SIZE * sizeof(KeyCommand));
    for (const Binding& b : bindings) plain[b.code] = b.plain;
    std::memcpy(KeyCommandBanks + SHIFT_BANK, plain, KEY_BANK_SIZE * sizeof(KeyCommand));
    std::memcpy(KeyCommandBanks + ALT_BANK, plain, KEY_BANK_SIZE * sizeof(KeyCommand));
    // Runs after the copies, so each row's null Shift or Alt entry overrides the plain command
    // copied in.
    for (const Binding& b : bindings) {
        KeyCommandBanks[SHIFT_BANK + b.code] = b.shift;
        KeyCommandBanks[ALT_BANK + b.code] = b.alt;
    }
    // The rebuild discards any calibration overlay, so the flag is cleared and a later
    // RestoreCalibrationKeys does nothing.
    calibrationInstalled = false;
}

// Must run before DispatchKeyCommand in a pass; afterwards PendingKey has already been exchanged
// to 0 and nothing would match.
void CheckCheatSequence() {
    if (!keyDown(KEY_ALT)) return;
    const std::uint8_t key = PendingKey.load(relaxed);
    if (key == 0) return;
    // A wrong key resets the position and returns without checking whether it matches the
    // sequence's first key.
    if (key != CheatSequence[CheatPosition]) {
        CheatPosition = 0;  // the key stays pending and runs its Alt command
        return;
    }
    // A matching key is consumed, so its Alt command never runs.
    PendingKey.store(0, relaxed);
    ++CheatPosition;
    // The 0 at index 6 marks completion: the sixth match reaches it and toggles the mode.
    if (CheatSequence[CheatPosition] != 0) return;
    CheatMode = CheatMode ? 0 : 1;
    CheatPosition = 0;
    PostSystemsMessage(CheatMode ? "CHEAT ACTIVE" : "CHEAT DISENGAGED");
}

void DispatchKeyCommand() {
    ShiftDown = keyDown(KEY_LSHIFT) || keyDown(KEY_RSHIFT);
    AltDown = keyDown(KEY_ALT);
    CtrlDown = keyDown(KEY_CTRL);
    // The exchange takes the key and clears it in one step, so a press arriving between a separate
    // read and clear cannot be lost.
    const std::uint8_t key = PendingKey.exchange(0, relaxed);
    if (key == 0) return;
    // In display-key mode every key is consumed here. It reaches LegacyMFDKeyPress only for
    // selections 1, 2 or 4, and is dropped otherwise.
    if (DisplayKeyMode != 0) {
        // Displays 0, 1 and 2 are zoomed by selections 1, 2 and 4.
        if (InstrumentSelection == 1 || InstrumentSelection == 2 || InstrumentSelection == 4) LegacyMFDKeyPress(key);
        return;
    }
    if (key >= KEY_BANK_SIZE) return;
    // Shift wins over Alt: Shift+Alt+key runs the Shift bank entry.
    const int bank = ShiftDown ? SHIFT_BANK : AltDown ? ALT_BANK : PLAIN_BANK;
    // A null entry means the key does nothing with that modifier; the command receives the key
    // code, so one function can serve many keys.
    if (KeyCommand command = KeyCommandBanks[bank + key]) command(key);
}

void InstallCalibrationKeys() {
    if (calibrationInstalled) return;
    for (int i = 0; i < 8; ++i) {
        const std::uint8_t code = calibrationKeypad[i];
        // Both the plain and the Shift entry are saved before overwriting, since both get
        // KeyCalibrate.
        savedPlain[i] = KeyCommandBanks[PLAIN_BANK + code];
        savedShift[i] = KeyCommandBanks[SHIFT_BANK + code];
        KeyCommandBanks[PLAIN_BANK + code] = KeyCommandBanks[SHIFT_BANK + code] = KeyCalibrate;
    }
    for (int i = 0; i < 2; ++i) {
        savedCounter[i] = KeyCommandBanks[PLAIN_BANK + calibrationCounterKeys[i]];
        KeyCommandBanks[PLAIN_BANK + calibrationCounterKeys[i]] = KeyCalibrateCounter;
    }
    calibrationInstalled = true;
}

void RestoreCalibrationKeys() {
    if (!calibrationInstalled) return;
    for (int i = 0; i < 8; ++i) {
        KeyCommandBanks[PLAIN_BANK + calibrationKeypad[i]] = savedPlain[i];
        KeyCommandBanks[SHIFT_BANK + calibrationKeypad[i]] = savedShift[i];
    }
    // Restoring the saved commands exactly makes install and restore a round trip, as long as the
    // banks are not rebuilt in between.
    for (int i = 0; i < 2; ++i) KeyCommandBanks[PLAIN_BANK + calibrationCounterKeys[i]] = savedCounter[i];
    calibrationInstalled = false;
}
