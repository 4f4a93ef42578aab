// The AWACS, tanker and minor receivers: the side's AWACS plane answers
// requests for a vector to a base or to a tanker, clearances to base and
// check-ins; a tanker takes refuelling requests from planes within 50 km;
// ships, ground units, groups and the command classes accept every message
// without effect (nothing addresses them; their entries keep the radio's
// handler table complete).
#pragma once

#include <cstdint>

// Receiver classes AWACS and TANKER (the block's receiver id is the plane):
// 1, or 0 when the receiver plane (and for the AWACS its flight) or the
// sender plane does not exist.
int HandleAwacsMessage(int kind, const std::int32_t* messageData);
int HandleTankerMessage(int kind, const std::int32_t* messageData);
// The classes that take every message without effect: 1.
int HandleGBasedMessage(int kind, const std::int32_t* messageData);
int HandleShipMessage(int kind, const std::int32_t* messageData);
int HandleAlienMessage(int kind, const std::int32_t* messageData);
int HandleJstarsMessage(int kind, const std::int32_t* messageData);
int HandleBcomMessage(int kind, const std::int32_t* messageData);
int HandleTcomMessage(int kind, const std::int32_t* messageData);
int HandleCentcomMessage(int kind, const std::int32_t* messageData);
int HandleGroupMessage(int kind, const std::int32_t* messageData);
