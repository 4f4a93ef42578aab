// PENDING: stand-ins for the simulation-core services that the ground units
// and groups call, each under its owner's name, until their issues build
// them: debris,
// smoke emitters, the kill call of the attacking plane, the ground combat
// rules (no rules run, no target is found, every line of fire is clear, the
// sides learn nothing). The terrain under the units is sim/terrain's.
#pragma once

#include <cstdint>

#include "core/fixmath.h"
#include "sim/objects.h"
#include "sim/terrain.h"

struct Group;
struct GBased;
struct Weapon;

// Debris from an exploding object.
void SpawnPlaneDebris(const IntVector& position, ObjectId launcher, std::uint8_t generation, ObjectId exploding,
                      int damage, int explosionType);
// The unit's smoke emitters: per-pass update, removal of them all.
void UpdateSmokeNode(GBased* unit);
void RemoveSmokeNode(GBased* unit);
// The attacking plane's kill call for a ground unit.
void AnnounceGroundKill(ObjectId attacker, ObjectId unit);

// Ground combat rules.
void RunGroupRules(std::int16_t group);
void UpdateGroupKnowledge(std::int16_t group);
int CheckLineOfFire(std::int16_t group);
int AssignGroupStaticTarget(std::int16_t group, std::int32_t squareX, std::int32_t squareZ, std::int32_t* offsetX,
                            std::int32_t* offsetZ);

