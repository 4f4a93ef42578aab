#include "sound/frontend_pending.h"

int LastSongPlayed = -1;
int CdStops = 0;
void PlaySong(int song) { LastSongPlayed = song; }
void StopCD() { ++CdStops; }
void ResetGuiSoundLog() { for (int& n : GuiEffectsPlayed) n = 0; LastSongPlayed = -1; CdStops = 0; }
