// PENDING: stand-ins for the services the radio and the plane receiver call
// that are not built: the receivers of flights (orders, clearances and
// vectors), airbases (tower and approach), AWACS, JSTARS, tankers, ground
// units, ships, groups and the minor classes, each of which accepts every
// message without effect; and the per-side AWACS plane, which is none (-1)
// until the side services are built.
#pragma once

#include <cstdint>

#include "sim/objects.h"

int HandleGBasedMessage(int kind, const std::int32_t* messageData);
int HandleShipMessage(int kind, const std::int32_t* messageData);
int HandleAlienMessage(int kind, const std::int32_t* messageData);
int HandleAwacsMessage(int kind, const std::int32_t* messageData);
int HandleJstarsMessage(int kind, const std::int32_t* messageData);
int HandleTankerMessage(int kind, const std::int32_t* messageData);
int HandleAirbaseMessage(int kind, const std::int32_t* messageData);
int HandleBcomMessage(int kind, const std::int32_t* messageData);
int HandleTcomMessage(int kind, const std::int32_t* messageData);
int HandleCentcomMessage(int kind, const std::int32_t* messageData);
int HandleFlightMessage(int kind, const std::int32_t* messageData);
int HandleGroupMessage(int kind, const std::int32_t* messageData);


// The plane that serves as the side's AWACS; -1 none.
ObjectId GetSideAwacsPlane(std::uint8_t side);
