// The empty airframe's centre of gravity and principal moments of inertia,
// estimated once from the variant's planform, body and engine records and
// each component's share of the empty mass, with classical weight-and-inertia
// formulas worked in pounds and inches. The aircraft variant's
// initialisation calls it last; the mass-property block adds fuel and stores.
#pragma once

// Writes every surface's, the body's and every engine's componentInertia,
// then FlightModel.params.emptyInertia and emptyCentreOfGravity.
void EstimateAirframeInertia();
