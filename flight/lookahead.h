// Terrain look-ahead for computer-flown planes: the ground under a point a
// plane will reach along its present turn, and the climb angle it needs to
// stay clear of the terrain over the next seconds. The AI's steering laws
// call TerrainLookAhead for the plane loaded in the general flight model;
// the player's plane update calls CheckGroundProximity.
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
// The player's look-ahead (a window of 10 s from min(304.8 / speed, 2) s,
// four refinements) and the pull-up warning: when the straight path of the
// next 7 s meets the terrain, unless the plane is on the ground, its
// undercarriage is down or the game is in play state 2, the player state's
// ground-proximity flags are set and the warning is called. Returns the
// climb angle.
double CheckGroundProximity(Plane* plane, double margin);
