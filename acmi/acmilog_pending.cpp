/*
 * Weak, empty ground-unit log calls; any strong definition replaces them.
 */
#include "acmi/acmilog_pending.h"

__attribute__((weak)) void LogACMIGroundUnitDestroyed(const char*) {}
__attribute__((weak)) void LogACMIGroundUnitHit(const char*, std::uint8_t) {}
