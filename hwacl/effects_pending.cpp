// PENDING: the hardware effects (screen fades, cloud surfaces) are not
// built; they are only reached while the hardware back end runs (with
// Q71_GLIDE=soft). Each entry does nothing and the cloud surface handle is 0.
#include "hwacl/effects_pending.h"

void fadeInit(int) {}
void fadeClose() {}
void fadeUpdate() {}
void cloudInit(int) {}
void cloudClose() {}
std::int32_t cloudMakeSurface(int, int) { return 0; }
