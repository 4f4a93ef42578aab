// PENDING: the interface sounds and the music that the front end calls, until the sound issues build them. The effects and songs asked for are counted so the front end's tests can see them; nothing is heard.
#pragma once

#include <cstdint>

struct GuiWindow;
void LoadGuiSounds();
extern int GuiEffectsPlayed[8];
extern int LastSongPlayed;
extern int CdStops;
void PlayGuiEffect(int effect);
void PlaySong(int song);
void StopCD();
void ResetGuiSoundLog();
