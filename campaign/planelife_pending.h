// PENDING: the campaign's record of air losses: a loss on the war map (row,
// column, allegiance) and a flight's destruction in the flight log. Both do
// nothing until the war map and the flight log are built.
#pragma once

#include <cstdint>

void RecordLoss(int row, int column, std::uint8_t allegiance);
void LogFlightDestroyed(std::int16_t flight);
// PENDING: the flight log's line for a destroyed building element ("ALLIED
// BUILDING DESTROYED" or "ENEMY BUILDING DESTROYED") comes with the flight
// log: nothing is logged.
void LogBuildingDestroyed(std::int16_t element);
