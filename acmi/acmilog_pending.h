// PENDING: stand-ins for the flight recorder's event log lines about ground
// units; nothing is logged until the recorder's log is built.
#pragma once

#include <cstdint>

// "<name> has been destroyed".
void LogACMIGroundUnitDestroyed(const char* name);
// "<name> has been hit by <weapon>".
void LogACMIGroundUnitHit(const char* name, std::uint8_t weaponType);
