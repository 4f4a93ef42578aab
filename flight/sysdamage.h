// Read-only views of the planes' system damage (flight/damage.h) for the
// cockpit and the flights: the twenty display kinds of the systems status
// page and their box colours, the flight status page's average colour, the
// fire tests, the badly-damaged test a flight lands for, and the flicker of a
// failing head-up display. The main loop keeps the blink colour once a frame.
#pragma once

#include <cstdint>

#include "sim/objects.h"

constexpr int DAMAGE_KINDS = 20;
// Box labels of the kinds on the systems status page.
extern const char* const DamageKindLabels[DAMAGE_KINDS];
// The order the status page fills its 5 x 4 boxes (199 x 70 units each, border colour 254).
extern const std::uint8_t DamageKindPageOrder[DAMAGE_KINDS];

// The flashing fill of a burning system's box: 20 or 23 (starts at 20).
extern std::uint8_t DamageBlinkColour;
// Ticks since the blink colour last changed.
extern std::uint16_t DamageBlinkTicks;

// A kind's damage 0-100: the larger of its systems; 0 for a kind outside
// 0-19 or a missing plane.
int GetSystemDamage(ObjectId plane, int kind);
int GetPlayerSystemDamage(int kind);
// The box colours of a kind: below 10 text 254 on 15; below 40 20 on 23;
// from 40 20 on 13; from 80 a burning kind (1, 3, 8, 9) 180 on the blink colour.
void GetSystemDamageColour(ObjectId plane, int kind, std::uint8_t& textColour, std::uint8_t& fillColour);
void GetPlayerSystemDamageColour(int kind, std::uint8_t& textColour, std::uint8_t& fillColour);
// Once a frame: after more than 7 ticks the blink colour switches.
void UpdateDamageBlink();
// The mean of the 32 values (integer); 0 for a missing plane.
int GetAverageDamage(ObjectId plane);
// 254 below 10, 13 from 40, else 23.
std::uint8_t GetAverageDamageColour(ObjectId plane);
// 1 when the plane must land at once; 0 for a missing plane.
int IsBadlyDamaged(ObjectId plane);
// 1 while an AC generator, aux power or engine kind is above 80.
int IsFireWarningOn(ObjectId plane);
// The systems report's fire lines, each on the player's plane.
int IsEngine1Fire();
int IsEngine2Fire();
int IsAuxPowerFire();
int IsAcGeneratorFire();
// Whether the player's head-up display shows on this frame (draws a random
// number while it flickers, between 76 and 90).
int IsDamagedSystemWorking();
