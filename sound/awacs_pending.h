// PENDING: the noise channel the AWACS map plays while its object is out of
// sight is not built: starting and stopping it only keeps the flag.
#pragma once

#include <cstdint>

extern std::uint8_t NoiseChannelOn;
void StartNoise();
void StopNoise();
