#include "sound/frontend_pending.h"

void LoadGuiSounds() {}
int GuiEffectsPlayed[8] = {};
int LastSongPlayed = -1;
int CdStops = 0;
void PlayGuiEffect(int effect) { if (effect >= 0 && effect < 8) ++GuiEffectsPlayed[effect]; }
void PlaySong(int song) { LastSongPlayed = song; }
void StopCD() { ++CdStops; }
void ResetGuiSoundLog() { for (int& n : GuiEffectsPlayed) n = 0; LastSongPlayed = -1; CdStops = 0; }
