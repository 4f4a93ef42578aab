// PENDING: the game message line's display countdown (ticks), until the
// cockpit issue builds the line: the time skip sets it to 220 so the line
// stays up after the skip; nothing reads it yet.
#pragma once

#include <cstdint>

extern std::int32_t GameMessageCountdown;
