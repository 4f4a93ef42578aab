// PENDING: the sound effects player is not built; the fly-by views ask it to
// stop the running effects when another view key is pressed.
#pragma once

void StopEffectSounds();
