// PENDING: the texture manager's reset and the hardware gamma setter, until
// the hardware issues build them: the reset counts, the gamma is kept.
#pragma once

void texmgrReset();
void hwaclSetGamma(float gamma);
extern int TextureResets;
extern float HardwareGamma;
