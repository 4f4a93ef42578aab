/*
 * Supplies an empty weak DrawSoundDebugPage that a strong definition elsewhere would replace.
 */
#include "sound/debugpage_pending.h"

__attribute__((weak)) void DrawSoundDebugPage() {}
