// The laws that fly a computer-flown plane whose crew has ejected, run by the
// plane AI instead of its mode's handler, on the plane loaded in
// GeneralFlight. A fixed-wing plane keeps its rates, slowly decaying, until
// its crippled-flight targets are set (manoeuvre DF_CRIPPLED), then flies
// them; a helicopter autorotates and flares close to the ground.
#pragma once

constexpr unsigned char MANOEUVRE_CRIPPLED = 41;

void FlyCrippledPlane();
void FlyCrippledHelicopter();
