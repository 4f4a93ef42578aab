#include "acmi/recorder.h"

std::uint8_t RecorderMode = RECORDER_OFF;
std::int16_t FastPlayback = 0;
