// PENDING: the hardware effects (screen fades, cloud
// surfaces, texture manager) are not built; they are only reached while a
// hardware back end runs, which none does yet. Each entry does nothing and the
// cloud surface handle is 0.
#include "hwacl/effects_pending.h"

void fadeInit(int) {}
void fadeClose() {}
void fadeUpdate() {}
void cloudInit(int) {}
void cloudClose() {}
std::int32_t cloudMakeSurface(int, int) { return 0; }
void texmgrInit(int) {}
void texmgrClearUsage() {}
void texmgrAgeSlots() {}
void texmgrMarkDirty(const std::uint8_t*) {}
