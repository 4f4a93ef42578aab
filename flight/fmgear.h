// The ground-contact block of the player's flight model: within 10 m of the
// ground it evaluates the undercarriage legs (undercarriage down) and the
// airframe's contact points, sums their forces and moments and sets the
// on-ground bit. Every variant's step runs it once (the seat while it has
// not landed).
#pragma once

// Scraping force of a contact point per (m/s)^2 of sliding speed along a
// body axis; at least 10,000 N while it slides.
extern double ContactScrapeFactor;

void RunGroundContact();
