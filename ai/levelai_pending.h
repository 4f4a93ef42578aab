// PENDING: stand-ins for the AI services that the level loaders and the main
// loop call, each under its owner's name, until the AI issues build them: the
// tanker list, the waypoint subroutes, the command-and-control flights'
// detection zones, and the comms menu timer. Each does nothing (the C2 test
// answers 0). The sides' AWACS and JSTARS services are ai/sideserv.h.
#pragma once

#include <cstdint>

#include "sim/objects.h"

// Forgets the tanker shape / lists the tankers of the mission.
void ResetTankerShape();
void CollectTankers();
// Reads the waypoint subroutes ("wptasks.txt").
void LoadWaypointSubroutes(const char* path);
// 1 for a command-and-control flight (AWACS or JSTARS).
int IsC2Flight(std::int16_t flight);
void UpdateDetectionZones(std::int16_t flight);
