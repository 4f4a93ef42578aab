#include "hwacl/input_pending.h"

int TextureResets = 0;
float HardwareGamma = 1.0f;

__attribute__((weak)) void texmgrReset() { ++TextureResets; }
__attribute__((weak)) void hwaclSetGamma(float gamma) { HardwareGamma = gamma; }
