// PENDING: the weapons code's launch from a supershape emitter (fireWeapon):
// no Part says what a site's gun or launcher fires beyond the launch record,
// so this launches the record's weapon kind with no speed, target or launcher.
#pragma once

#include <cstdint>

// The supershapes' fireWeapon hook: the launch record (x, y, z from the
// camera in whole units, pitch, heading, roll, kind, instance, emitter local)
// becomes a weapon of that kind at camera + point; 1 when one was created.
int ssFireWeapon(const std::int16_t* launch);
// Installs ssFireWeapon in the supershape hook table (after the engine's
// start, which resets the hooks).
void InstallSuperShapeWeaponHook();
