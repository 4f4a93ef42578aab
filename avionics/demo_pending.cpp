#include "avionics/demo_pending.h"

std::uint8_t DemoFlag = 0;
