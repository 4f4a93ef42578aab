// The ground-contact block of the player's flight model: within 10 m of the
// ground it evaluates the undercarriage legs (undercarriage down) and the
// airframe's contact points, sums their forces and moments and sets the
// on-ground bit. Every variant's step runs it once (the seat while it has
// not landed).
//
// Decisions: a leg's damping is raised (x 1.25) while the airframe moves
// upward and lowered (x 0.75) while the leg extends; the wheel's lateral axis
// is the body y axis turned by its steering angle (positive to the right); brake friction 0.5 (no
// second brake factor); every friction force fades in below 2 m/s of sliding.
// A leg's damper and friction forces never exceed half of what stops the leg
// point within the sub-step (the airframe's mass and rotation as that point
// meets them), so the explicit step cannot overshoot at long frames.
#pragma once

#include "core/vecmath.h"

// Scraping force of a contact point per (m/s)^2 of sliding speed along a
// body axis; at least 10,000 N while it slides.
extern double ContactScrapeFactor;

// An undercarriage leg (body axes, m; N/m; N s/m).
struct GearLeg {
    Vector3 attach;
    double spring, damping, stroke;
};
// The leg's working outputs; cleared while it does not touch.
struct GearLegOutput {
    double compression;  // m
    Vector3 force;       // N, body axes
};
// Nose, left main, right main.
extern const GearLeg Q71GearLegs[3];
extern GearLegOutput GearLegOutputs[3];

void RunGroundContact();
