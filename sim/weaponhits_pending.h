// PENDING: the weapons' hits on planes and ground units (the plane-life
// issue's CheckWeaponHitsMobiles with its plane and ground-unit tests) are not
// built: the stand-in hits nothing, so weapons pass through mobiles.
#pragma once

struct Weapon;

// Tests the weapon's path of this pass (the current segment) against ground
// units and planes, registering each hit; 1 when something was hit.
int CheckWeaponHitsMobiles(Weapon* weapon);
