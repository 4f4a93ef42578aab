// PENDING: the supershape store's level calls that Init3D and Close3D make
// and the instance locals that a LOCAL_GLOBALS block names, until the
// supershape templates and instances are built: the level calls do nothing
// and no instance has locals.
#pragma once

#include <cstdint>

// Empties the supershape store for a new level.
void ssInitialise();
// Releases the level's supershape instances and templates.
void ssClose();
// The address of the instance's 16-bit local variable n, or null.
std::int16_t* ssGetLocalPtr(std::int16_t instance, int n);
