// PENDING: see speech_pending.h.
#include "sound/speech_pending.h"

#include "missions/gameopts.h"

// Weak definitions: a strong definition in another object replaces them when linking.
__attribute__((weak)) int GetMusicVolume() { return GetMusicVolumeOption(); }
__attribute__((weak)) int MusicDuckAmount() { return 100; }
