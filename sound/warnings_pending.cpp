// PENDING: see warnings_pending.h.
#include "sound/warnings_pending.h"

__attribute__((weak)) void SayBettyWarning(int, int) {}
