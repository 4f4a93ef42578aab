/*
 * Weak, empty default of the availability draw, replaceable at link time.
 */
#include "planner/availability_pending.h"

__attribute__((weak)) void RandomiseAircraftAvailability() {}
