// PENDING: the network's in-flight debug page (debug page 9: the session,
// the player's plane and its machine) is not built: it draws nothing.
#pragma once

void DrawNetworkInfo();
