// PENDING: the planner's loadout model views are not built: the player
// aircraft's loadout supershape (its 20 station slots, the bay launchers of
// stations 0-3 and the sequences of bays and pylons), each type's loadout
// model, the weapons window's pylon grid (wep_load, window 28) and the
// package window (WND_PAK_LOAD, window 30) with their view regions, and the
// weapon description files. Until the planner's weapons issue builds them,
// each stand-in records what it was asked (tests read the records) and draws
// nothing.
#pragma once

#include <cstdint>

// The last frame's views: the weapon turning beside the player's model
// (0 none) and the number of frames each view was drawn.
extern std::uint8_t LoadoutViewWeapon;
extern std::int32_t PlayerModelViewFrames;
extern std::int32_t TypeModelViewFrames;
// The player loadout model's 20 slots (shape handle, -1 empty), the model
// sequences run (in order, the last 16) and the pylon grid's pressed buttons
// (weapon type per station, 0 none).
constexpr int LOADOUT_MODEL_SLOTS = 20;
constexpr int LOADOUT_SEQUENCE_LOG = 16;
extern std::int32_t LoadoutModelSlots[LOADOUT_MODEL_SLOTS];
extern std::uint8_t LoadoutSequences[LOADOUT_SEQUENCE_LOG];
extern int LoadoutSequenceCount;
extern std::uint8_t PylonButtonsDown[LOADOUT_MODEL_SLOTS];
// The weapon whose description was last drawn (255: cleared).
extern std::uint8_t LoadoutDescriptionWeapon;

// The player's aircraft and the weapon (0 none) in the weapons window's view.
void DrawWeaponModelView(std::uint8_t weapon);
// Another type's loadout model in the package window's view.
void DrawPlaneModel();
// Another type's stores laid out side by side in the package window.
extern std::int32_t StoresOverviewDraws;
void DrawStoresOverview(const std::uint8_t (&types)[20]);
// The weapons window's button row of a weapon type (1-16), 0xFF when it has
// none: every weapon type stands in row 1 until the grid's table is built.
std::uint8_t PylonButtonRow(std::uint8_t weapon);
// Releases every button of the pylon grid.
void ReleaseAllPylonButtons();
// A loadout model slot (0-19) shows a shape (-1 none).
void SetLoadoutModelSlot(int slot, std::int32_t shape);
// Runs a sequence of the player loadout model (41-46: bays and pylons).
void RunLoadoutSequence(int sequence);
// Presses or releases the pylon button of a weapon on a station.
void SetPylonButton(std::uint8_t weapon, int station, bool down);
// The weapon's description text into the description region at the scroll
// position; weapon 255 clears it.
void DrawBriefingFile(std::uint8_t weapon, std::int32_t scroll);
// Forgets the records (tests).
void ResetLoadoutViews();
