// Terrain look-ahead for computer-flown planes: the ground under a point a
// plane will reach along its present turn, and the climb angle it needs to
// stay clear of the terrain over the next seconds. The AI's steering laws
// call TerrainLookAhead for the plane loaded in the general flight model.
#pragma once

struct Plane;

// The ground's down coordinate (m) under the point the plane reaches in t
// seconds along its present turn (straight ahead below 0.005 rad/s).
double GroundHeightAhead(const Plane* plane, double t);
// The climb angle (rad, positive up) that keeps the plane `margin` metres
// below the terrain's down coordinate over a window of seconds chosen by its
// type's role (a negative margin keeps it above the terrain); never below
// -0.52359876 (a dive of 30 degrees).
double TerrainLookAhead(const Plane* plane, double margin);
