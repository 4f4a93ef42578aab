// PENDING: the campaign's aircraft stocks are not kept: the AWACS map's
// write-off of the player's grounded plane takes nothing from them.
#pragma once

#include <cstdint>

// One aircraft of the type fewer in the side's stock.
void DecPlaneStock(int side, std::uint8_t aircraftType);
