// PENDING: stand-ins for the network messages about ground units and groups
// and the scores they change: nothing is sent until the game messages for
// them are built.
#pragma once

#include <cstdint>

#include "sim/objects.h"

// Least time in ms between two updates of one unit or group to the others.
constexpr std::int32_t NET_GROUND_UPDATE_INTERVAL = 1000;

void SendNetGBased(ObjectId unit);
void SendNetGroup(std::int16_t group);
// The score of the network player on the machine that owns the plane grows.
void AddNetPlayerScore(ObjectId plane, int points);
// The event banner of a kind (2: a destroyed ground target).
void SetNetEventMessage(int kind);
void SendNetRUDUEvent(int kind, std::int32_t id, std::int32_t value);
