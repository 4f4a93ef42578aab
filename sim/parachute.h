// Parachutes: 58 records for crews that bail out of stricken planes (the
// first 50) and the player's ejected figure (any record). The level set-up
// resets them, the world update moves the ones this machine owns, the scene
// pass draws them near the camera. No crew parachutes in a network game.
// Game thread only.
#pragma once

#include <cstdint>

#include "sim/objects.h"

constexpr int PARACHUTES = 58;
constexpr int CREW_PARACHUTES = 50;  // crews take only these; the last 8 stay for the player
constexpr std::uint8_t PARACHUTE_LANDED = 0x01;
constexpr std::uint8_t PARACHUTE_FREE = 0x02;
constexpr std::int32_t PARACHUTE_OPEN_SPEED = 630;     // fall speed under the canopy (world units/s)
constexpr std::int32_t PARACHUTE_TERMINAL_SPEED = 5120; // free fall limit
constexpr std::int16_t PARACHUTE_SWING = 1900;          // the bank it swings to
constexpr std::int32_t PARACHUTE_DRAW_RANGE = 4096;     // units of 256 world units per axis
// Sequences of the "chute" and "figure" shapes.
constexpr int PARACHUTE_SEQ_FREE_FALL = 3;
constexpr int PARACHUTE_SEQ_CANOPY = 4;
constexpr int PARACHUTE_SEQ_LANDED = 5;

struct Parachute {
    std::int32_t x, y, z;       // world units, y down
    Angle pitch, heading, bank;
    std::int32_t fallSpeed;     // world units per second
    std::int16_t index;
    std::int32_t owner;         // comms id of the machine that moves it
    std::int16_t shape;         // "chute" instance, or the shared "figure" instance
    std::int16_t delay;         // ticks before the canopy opens
    std::uint8_t flags;         // PARACHUTE_LANDED, PARACHUTE_FREE
    std::int32_t driftX, driftZ;  // world units per second
    ObjectId plane;             // the plane it came from
};
extern Parachute Parachutes[PARACHUTES];
// The shared "figure" instance, -1 before the first set-up.
extern std::int16_t FigureShape;

// Level set-up: every record free; the first call loads a "chute" instance
// per record and the "figure" instance; every record's instance is reset.
void InitParachutes();
// A crew parachute at x, y, z (world units) that opens after delay ticks,
// running the shape's sequence; nothing in a network game or with the first
// 50 records in use.
void AddParachute(ObjectId plane, std::int32_t x, std::int32_t y, std::int32_t z, int delay, int sequence);
// The player's figure in any free record; its index, -1 when none is free.
// The caller places and moves it.
std::int16_t AddPlayerParachute(ObjectId plane);
// 1 when the player hangs under a parachute (the player state holds one).
int PlayerHasParachute();
// Each world update: fall, drift, swing, the canopy and the landing.
void UpdateParachutes();
// The free fall of one record: 20 world units/s faster per tick, up to 5120.
void FallParachute(Parachute& parachute);
// Each scene: every record in use near the camera and in its sight.
void DrawParachutes();
// Records DrawParachutes took up this scene.
extern int ParachutesDrawn;
