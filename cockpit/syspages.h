// The pages that tell the pilot about the aircraft and the flight recorder:
// the systems status page (a grid of the twenty displayed systems coloured by
// their damage band), the flight recorder page (space gauge, recorded time,
// a moving recording mark, the AUTO RECORD and RECORDING/PAUSED switches) and
// the systems report queued on the warning text page.
#pragma once

#include <cstdint>

struct MFD;

// The flight recorder page's values; they live for the whole run.
struct FlightRecorderPageState {
    std::int32_t space;          // counts down 100, 98, ... 0 at each drawing, then again
    std::uint8_t recording;      // the RECORDING/PAUSED indicator (this page only)
    std::uint8_t autoRecord;     // the AUTO RECORD switch
    std::uint8_t markCount;      // marks in the row
    std::uint8_t markSecond;     // the game second the row last changed
    std::uint8_t markShrinking;  // 0 growing from the left, 1 losing marks from the left
};
extern FlightRecorderPageState FlightRecorderPage;
// The seven places of the recording mark, 114 apart.
constexpr int RECORDER_MARKS = 7;
extern const std::int16_t RecorderMarkX[RECORDER_MARKS];

// Page 5: nothing at detail 0.
void DrawSystemsStatusPage(MFD* mfd);
// Page 21 of the bottom layout: nothing at detail 0.
void DrawFlightRecorderPage(MFD* mfd);
// Queues the systems report (title, version, fire warnings, one line for each
// system damaged above 30) on the warning text page; nothing without a player plane.
void UpdateSystemsReport();
