// The variants of the player's flight model: their initialisation (parameters
// and option bits into the workspace) and their step pipelines.
#pragma once

struct FlightModelState;

// Variant 3, the player's Q-71, and variant 5, the ejection seat.
void InitPlayerAircraftModel(FlightModelState& state);
void InitEjectionSeatModel(FlightModelState& state);
// Their step routines (the seat's in flight/fmeject.cpp).
void StepPlayerAircraft();
void StepEjectionSeat();

// Variant 3's reference lengths of the stiff rate damping: the wing's span
// and mean chord (m).
constexpr double Q71_SPAN = 13.56;
constexpr double Q71_MEAN_CHORD = 5.73;
