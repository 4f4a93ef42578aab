// Wave-table bank and CD-audio entry points used by start-up and the main window.
#pragma once

// Loads the wave-table bank when the sound card supports it.
void LoadSoundFontBank();
// Whether CD music is switched on.
extern unsigned char CdMusicOn;
// The CD thread's state word.
extern int CdState;
// Drive letter of an audio CD, or 0 when none is found.
int FindAudioCd();
void ResumeCdThread(int drive);
void PauseCdThread(int flag);
