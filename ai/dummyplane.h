// The dummy plane (slot 3999): scratch that lets the plane-to-plane routines
// (geometry, closing tests) work on any object, a missile for instance.
#pragma once

struct ObjectHeader;
struct Plane;

// Copies the object's world position (north from z, east from x, down from y,
// metres), attitude (pitch and roll negated) and speed (knots x 0.515) into
// the dummy plane, builds its attitude matrix and velocity and clears its
// target score. A store without slot 3999 is fatal ("No Dummy Plane!").
Plane* LoadDummyPlane(const ObjectHeader& object);
