// The loadout views of the weapon screens: the player aircraft's loadout
// model (its 20 station slots, the bay launchers of stations 0-3, the bay
// sequences) turning over the sky backdrop in the weapons window's view with
// the chosen weapon spinning beside it; another type's model carrying its
// stores in the package window's view; and that window's row of stores. The
// planner's weapons section and the custom combat's package screen share one
// state: the model's angles, the drag speeds, the weapon's spin and the bays.
// Game thread.
#pragma once

#include <cstdint>

struct BitmapRegion;
struct GuiWindow;

constexpr int LOADOUT_MODEL_SLOTS = 20;
// Stations 0-13 show their stores on the player's model; its local globals
// 14-17 hold the launchers of stations 0-3.
constexpr int LOADOUT_SHOWN_STATIONS = 14;
constexpr int LOADOUT_PYLON_SLOT = 14;

struct LoadoutViewState {
    std::uint16_t heading = 0;     // the model's angles, 16-bit, wrapping
    std::uint16_t pitch = 0;
    std::int32_t speedX = 0;       // drag speeds, angle units a frame, -1200..1200
    std::int32_t speedY = 0;
    std::int32_t playerLastX = 0;  // each view's last mouse position in its window
    std::int32_t playerLastY = 0;
    std::int32_t typeLastX = 0;
    std::int32_t typeLastY = 0;
    std::int32_t weaponSpin = 0;   // +600 a frame while a weapon is shown; low 16 bits its pitch
};
extern LoadoutViewState LoadoutView;

// What each slot of the player's loadout model shows (shape handle, -1 none).
extern std::int32_t LoadoutModelSlots[LOADOUT_MODEL_SLOTS];
// The player's loadout model; -1 until a level's engine is open.
std::int16_t PlayerLoadoutModel();
// A slot (0-19) of the player's model shows a shape (-1 none).
void SetLoadoutModelSlot(int slot, std::int32_t shape);
// Runs a sequence of the player's model (41-46: the bays).
void RunLoadoutSequence(int sequence);
// Each station of the type's model shows the carried-store shape of its
// weapon, or nothing.
void SetTypeModelStores(int planeType, const std::uint8_t (&types)[LOADOUT_MODEL_SLOTS]);

// The drag of a view: while the window's left button is held with the mouse
// inside the region, the speeds become the movement since the last position
// x 100 (each within -1200..1200); then the angles turn by them (heading by
// the vertical speed, pitch against the horizontal one). The speeds stay
// after the button is released.
void DragLoadoutModel(const GuiWindow& window, const BitmapRegion& region, std::int32_t* lastX,
                      std::int32_t* lastY);
// One frame of the weapons window's view (WepLoadView): the sky, the weapon
// (0 none) turning beside the player's model, the weapon's name.
void DrawWeaponModelView(std::uint8_t weapon);
// One frame of the package window's view (PakLoadView): the sky and the
// type's model with the stores it was given, further off for the large types.
void DrawPlaneModel(int planeType);
// The package window's stores region: each loaded station's weapon model in a
// row, the centre tank in the middle, with its name.
void DrawStoresOverview(const std::uint8_t (&types)[LOADOUT_MODEL_SLOTS]);
// Forgets the angles, speeds, spin and slots (tests).
void ResetLoadoutViews();
