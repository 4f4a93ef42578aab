// The flight update: every flight of the world looked after once per 10 s of
// game time (activated near the viewer, made abstract far away, taken through
// its route and tested against the borders), and the recorder of the
// player's track for the debrief map. The world update's time slices and the
// time skip call UpdateFlight. Game thread only.
#pragma once

#include <cstdint>

struct Flight;

// Distances (m) at which a flight becomes active and abstract again.
constexpr double FLIGHT_ACTIVATE_RANGE = 120000.0;
constexpr double FLIGHT_DEACTIVATE_RANGE = 144000.0;

constexpr int PLAYER_TRACK_POINTS = 500;
struct TrackPoint {
    std::int32_t x, z;                     // world units
    std::int16_t hour, minute, second;     // game time
};
struct PlayerTrackTable {
    std::int16_t count;                    // points in use, 0-500
    std::int32_t interval;                 // flight updates per stored point
    std::int32_t counter;                  // updates since the last stored point
    TrackPoint points[PLAYER_TRACK_POINTS];
};
// The player's path; the mission load clears it (ClearPlayerTrack).
extern PlayerTrackTable PlayerTrack;
// All bytes 0xFF, count 0.
void ClearPlayerTrack();

// Seconds since the flight's last update as the current update uses them (20
// for a stale flight); read by the abstract update and the route step.
extern double FlightStep;

void UpdateFlight(std::int16_t flightId, std::uint8_t skipping);
void RecordPlayerTrack();
bool ShouldActivateFlight(std::int16_t flightId);
bool IsFlightNearViewer(std::int16_t flightId);
bool IsFlightNearNetPlayer(std::int16_t flightId, std::int32_t commsId);
bool ShouldDeactivateFlight(std::int16_t flightId);
void CheckFlightBorders(Flight* flight);
bool ReportBorderIntrusion(Flight* flight);
