// The own-plane flight recorder's state that the frame clock reads: while it
// records or plays back, every frame stands for a fixed step of game time.
// PENDING: recording and playing back the player's flight (the per-pass steps
// and closing the recorder after a flight) are not built; only the state is.
#pragma once

#include <cstdint>

#include "core/gametime.h"

enum : std::uint8_t {
    RECORDER_OFF = 0,
    RECORDER_RECORDING = RECORDER_MODE_RECORDING,
    RECORDER_PLAYING = RECORDER_MODE_PLAYING,
};

// 0 off, 1 recording, 2 playing back: the "RECORDER" option byte.
extern std::uint8_t RecorderMode;
// Non-zero while playback runs fast (five recorded steps a pass).
extern std::int16_t FastPlayback;
