// The classic C runtime's rand() sequence.
#include "core/crand.h"

#include <cstdint>

std::uint32_t CrtRandState = 1;

int crtRand() {
    CrtRandState = CrtRandState * 214013u + 2531011u;
    return static_cast<int>((CrtRandState >> 16) & 0x7FFFu);
}

void crtSrand(std::uint32_t seed) { CrtRandState = seed; }
