// Start-up and command line: takes the process from its entry to the front end.
// Owns the process-wide platform record, the command-line word list and the
// start-up switch flags.
#pragma once

#include <cstdint>

#include "platform/system.h"

// Process entry used by app/main.cpp: joins argv into the command line the
// game's WinMain expects and runs it.
int GameMainEntry(int argc, char** argv);
