// PENDING: the sound layer's in-flight debug page (below the player's
// control mode on debug page 14) is not built: it draws nothing.
#pragma once

void DrawSoundDebugPage();
