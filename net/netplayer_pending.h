// PENDING: the link-up's NetPlayer roster. Only the question the flight
// recorder asks of it is here: which player, if any, flies a plane. Until the
// roster is built no plane belongs to a player.
#pragma once

#include <cstdint>

#include "sim/objects.h"

// The name and team (0-4) of the network player flying the plane; false
// (and nothing written) when no player flies it.
bool GetPlaneNetPlayer(ObjectId plane, const char** name, int* team);
