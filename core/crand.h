// The program's replacement for the C library's rand() and srand(): the
// classic C runtime's linear congruential sequence, the same on every machine,
// so code that draws "the standard rand" replays identically. Separate from
// the shared generator NextRandom. Game thread only.
#pragma once

#include <cstdint>

constexpr int CRT_RAND_MAX = 0x7FFF;

// Generator state; 1 at program start, as after srand(1).
extern std::uint32_t CrtRandState;

// Next value, 0..CRT_RAND_MAX: state = state * 214013 + 2531011 (mod 2^32),
// result = bits 16-30 of the new state.
int crtRand();
// Restarts the sequence from the seed.
void crtSrand(std::uint32_t seed);
