// PENDING: the network messages of hits and kills are not built: a building
// element's damage and a kill are not sent (the senders count their calls and
// report success), and the roster's players have no team (every player is of
// team 0). The receivers, which check a peer's ids with IsValidPeerHit and
// IsValidPeerCollEvent (sim/collev) before applying them, come with them.
#pragma once

#include <cstdint>

#include "sim/objects.h"

struct CollisionEvent;

// Sends a hit on a building element to the other players; 1 when sent.
int SendNetDamageObject(ObjectId shooter, ObjectId element, std::uint8_t weaponType, int damage);
// Sends a recorded kill to the other players.
void SendNetCollEvent(const CollisionEvent& event);
// The team 0-4 of the roster's player in a slot.
int GetNetPlayerTeam(int slot);
extern int NetDamageObjectsSent;
extern int NetCollEventsSent;
