// The key command table: three banks of commands (Shift, Alt, plain) indexed
// by key code, built at the start of every flight; the dispatcher that runs
// the pending key's command once per controls pass; the cheat sequence and
// the display-key mode that sends keys to a zoomed legacy display.
#pragma once

#include <cstdint>

using KeyCommand = void (*)(std::uint8_t keyCode);

constexpr int KEY_BANK_SIZE = 128;
constexpr int SHIFT_BANK = 0, ALT_BANK = 128, PLAIN_BANK = 256;
// Entries 0-127 the Shift bank, 128-255 the Alt bank, 256-383 the plain bank.
extern KeyCommand KeyCommandBanks[3 * KEY_BANK_SIZE];

// Modifiers sampled by every dispatch.
extern std::uint16_t ShiftDown, AltDown, CtrlDown;
// The cheat mode (0/1) and the position in the cheat sequence (0-5); both
// live for the whole run.
extern std::int16_t CheatMode;
extern std::int16_t CheatPosition;
// The six key codes (typed with Alt) that toggle the cheat mode, then 0.
extern const std::uint8_t CheatSequence[7];
// 0 off, 1 armed by Ctrl, 2 active (the legacy displays move it on).
extern std::int16_t DisplayKeyMode;

// Clears the plain bank, stores the plain commands, copies it into the Shift
// and Alt banks, then stores the Shift and Alt commands.
void BuildKeyCommandBanks();
void CheckCheatSequence();
void DispatchKeyCommand();
// The calibration layout's keys (keypad and "-", "=") over the banks, and back.
void InstallCalibrationKeys();
void RestoreCalibrationKeys();
