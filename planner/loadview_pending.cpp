// PENDING: see loadview_pending.h.
#include "planner/loadview_pending.h"

#include <algorithm>
#include <iterator>

std::uint8_t LoadoutViewWeapon = 0;
std::int32_t PlayerModelViewFrames = 0;
std::int32_t TypeModelViewFrames = 0;
std::int32_t LoadoutModelSlots[LOADOUT_MODEL_SLOTS] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
                                                     -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
std::uint8_t LoadoutSequences[LOADOUT_SEQUENCE_LOG] = {};
int LoadoutSequenceCount = 0;
std::uint8_t PylonButtonsDown[LOADOUT_MODEL_SLOTS] = {};
std::uint8_t LoadoutDescriptionWeapon = 255;

// Records the weapon and counts the frame; nothing is drawn.
void DrawWeaponModelView(std::uint8_t weapon) {
    LoadoutViewWeapon = weapon;
    ++PlayerModelViewFrames;
}

void DrawPlaneModel() { ++TypeModelViewFrames; }

std::int32_t StoresOverviewDraws = 0;
// Counts calls; the stores are not read.
void DrawStoresOverview(const std::uint8_t (&)[20]) { ++StoresOverviewDraws; }

// Any nonzero weapon answers row 1; weapon 0 has no row (0xFF).
std::uint8_t PylonButtonRow(std::uint8_t weapon) { return weapon != 0 ? 1 : 0xFF; }

void ReleaseAllPylonButtons() { std::fill(std::begin(PylonButtonsDown), std::end(PylonButtonsDown), 0); }

void SetLoadoutModelSlot(int slot, std::int32_t shape) {
    if (slot >= 0 && slot < LOADOUT_MODEL_SLOTS) LoadoutModelSlots[slot] = shape;
}

void RunLoadoutSequence(int sequence) {
    // A ring of the last 16 sequences: the count keeps rising and picks the slot modulo 16, so the
    // 17th sequence overwrites slot 0; only the low 8 bits of each sequence are kept.
    LoadoutSequences[LoadoutSequenceCount % LOADOUT_SEQUENCE_LOG] = static_cast<std::uint8_t>(sequence);
    ++LoadoutSequenceCount;
}

void SetPylonButton(std::uint8_t weapon, int station, bool down) {
    if (station < 0 || station >= LOADOUT_MODEL_SLOTS) return;
    // A release clears the station only when the same weapon is pressed there, so releasing a
    // different weapon leaves the station as it is.
    if (down) PylonButtonsDown[station] = weapon;
    else if (PylonButtonsDown[station] == weapon) PylonButtonsDown[station] = 0;
}

// The scroll position is ignored; only the weapon is recorded.
void DrawBriefingFile(std::uint8_t weapon, std::int32_t) { LoadoutDescriptionWeapon = weapon; }

// Returns every record to its starting value, with the description weapon back at 255.
void ResetLoadoutViews() {
    LoadoutViewWeapon = 0;
    PlayerModelViewFrames = TypeModelViewFrames = 0;
    StoresOverviewDraws = 0;
    std::fill(std::begin(LoadoutModelSlots), std::end(LoadoutModelSlots), -1);
    std::fill(std::begin(LoadoutSequences), std::end(LoadoutSequences), 0);
    LoadoutSequenceCount = 0;
    std::fill(std::begin(PylonButtonsDown), std::end(PylonButtonsDown), 0);
    LoadoutDescriptionWeapon = 255;
}
