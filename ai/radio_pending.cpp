/*
 * Gives the flight, airbase, AWACS, JSTARS, tanker, ground-unit, ship, alien, group and command
 * receivers weak handlers that take any message, return 1 and change nothing, plus a side-AWACS
 * lookup that reports none; at link time any strong definition of the same name replaces the weak
 * one.
 */
#include "ai/radio_pending.h"

__attribute__((weak)) int HandleGBasedMessage(int, const std::int32_t*) { return 1; }
__attribute__((weak)) int HandleShipMessage(int, const std::int32_t*) { return 1; }
__attribute__((weak)) int HandleAlienMessage(int, const std::int32_t*) { return 1; }
__attribute__((weak)) int HandleAwacsMessage(int, const std::int32_t*) { return 1; }
__attribute__((weak)) int HandleJstarsMessage(int, const std::int32_t*) { return 1; }
__attribute__((weak)) int HandleTankerMessage(int, const std::int32_t*) { return 1; }
__attribute__((weak)) int HandleAirbaseMessage(int, const std::int32_t*) { return 1; }
__attribute__((weak)) int HandleBcomMessage(int, const std::int32_t*) { return 1; }
__attribute__((weak)) int HandleTcomMessage(int, const std::int32_t*) { return 1; }
__attribute__((weak)) int HandleCentcomMessage(int, const std::int32_t*) { return 1; }
__attribute__((weak)) int HandleFlightMessage(int, const std::int32_t*) { return 1; }
__attribute__((weak)) int HandleGroupMessage(int, const std::int32_t*) { return 1; }


// Returns -1, the header's value for no AWACS plane, whatever side is asked.
__attribute__((weak)) ObjectId GetSideAwacsPlane(std::uint8_t) { return -1; }
