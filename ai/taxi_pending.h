// PENDING: GetPlayerTaxiBearing, the bearing from the player's plane to its
// next taxi node, comes with the player's taxi guidance; until then the
// heading bar steers to north (0) while the player taxis.
#pragma once

// Radians in [-pi, pi].
double GetPlayerTaxiBearing();
