#include "sound/soundfont.h"

// PENDING: the sound subsystem (sound fonts, CD audio thread) is not built.
// No wave-table card and no CD drive are reported, so nothing is loaded or played.
unsigned char CdMusicOn = 0;
int CdState = 0;

void LoadSoundFontBank() {}

int FindAudioCd() { return 0; }

void ResumeCdThread(int) {}

void PauseCdThread(int) {}
