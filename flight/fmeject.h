// The ejection: variant 5 of the player's flight model flies the seat and
// pilot through its phases (rocket, free fall, canopy, landing and the timed
// steps on the ground), and StartEjection hands the player's record over to
// it. The plane store's EjectPlayer starts it; the controls pass steps it
// every frame.
#pragma once

#include <cstdint>

// ejectionPhase values.
constexpr std::uint8_t EJECTION_ROCKET = 0;
constexpr std::uint8_t EJECTION_FREE_FALL = 1;
constexpr std::uint8_t EJECTION_CANOPY = 2;
constexpr std::uint8_t EJECTION_CANOPY_LOW = 3;   // within 5 m of the ground
constexpr std::uint8_t EJECTION_LANDED = 4;       // 4 to 9: timed steps on the ground
constexpr std::uint8_t EJECTION_STANDING = 9;
constexpr std::uint8_t EJECTION_GROUND_IMPACT = 22;  // down during phase 0 or 1: no further change

// The seat's drag areas (m2): free fall in the seat, and under the canopy
// (about 6.5 m/s of descent at sea level with the seat's 100 kg).
constexpr double SEAT_DRAG_AREA = 0.8;
constexpr double CANOPY_DRAG_AREA = 38.0;

// Clears the phase, moves the record to the pilot's seat, selects variant 5
// on the player's record and places the ejected pilot.
void StartEjection();
