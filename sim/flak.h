// The flak burst pool: 20 records of short-lived burst shapes on a live and a
// free list. The level set-up loads the default burst "fx_flak" into slot 0
// of every record; the level colour file's flak lines load further burst
// shapes into slots 1-4. The overlay pass clears the camera's three shake
// offsets (avionics/views.h ShakeAngles) each frame, after the view has used
// them. Game thread only.
#pragma once

#include <cstdint>

constexpr int FLAK_BURSTS = 20;
constexpr int FLAK_SLOTS = 5;

struct FlakBurst {
    std::int16_t x, y, z;
    std::int16_t shape;               // the instance shown, -1 none
    std::int16_t slots[FLAK_SLOTS];   // instance per burst type, -1 none; slot 0 "fx_flak"
    FlakBurst* next;
};
extern FlakBurst FlakBursts[FLAK_BURSTS];
extern FlakBurst* FlakLiveHead;
extern FlakBurst* FlakLiveTail;
extern FlakBurst* FlakFreeHead;

// Empties both lists, loads "fx_flak" into slot 0 of every record (releasing
// an instance loaded there before) and puts every record on the free list.
void InitFlak();
void ResetFlakLists();
// Loads the named burst shape into the slot of every record (releasing the
// instance it replaces); then every record is free. A slot outside 0-4 is
// fatal "Flak slot %d out of range for %s".
void LoadFlakType(const char* name, int slot);
// Sets the camera's three shake offsets to 0 (once a frame, the overlay pass).
void UpdateFlakShake();
// Releases every instance of the pool (the program's end, tests).
void FreeFlak();
