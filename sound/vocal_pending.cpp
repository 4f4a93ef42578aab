// PENDING: see vocal_pending.h.
#include "sound/vocal_pending.h"

// Weak definitions, so a strong definition linked elsewhere replaces both; each starts at 1.
__attribute__((weak)) std::uint8_t vocalWarnings = 1;
__attribute__((weak)) std::uint8_t vocalWarningsSaved = 1;
