// PENDING: the pilot roster's records are not built; only the current pilot's
// directory that the campaign save is named in is here. Until the roster
// comes it is "c:\", which the paths layer keeps in the per-user state
// directory.
#pragma once

#include <cstddef>

constexpr std::size_t PILOT_DIRECTORY_SIZE = 1024;
// The current pilot's directory, ending in a backslash.
extern char PilotDirectory[PILOT_DIRECTORY_SIZE];
