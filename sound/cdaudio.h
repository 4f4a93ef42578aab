// The CD-audio track and the mixer line, and the brightest palette entry
// that the sound's diagnostic pages draw in.
// PENDING: the CD thread and its track are not built: no disc is ever
// ready, so nothing plays and the thread calls do nothing.
#pragma once

#include <cstdint>

// The music is on (the CD line with it).
extern unsigned char CdMusicOn;
// Play attempts of the CD thread: 0 normally, 3 after a disc arrives.
extern int CdState;
// 1 when the drive has a disc (neither not ready nor open).
int IsCdReady();
// Resumes the CD thread, which starts its track again.
void ResumeCdThread();
// Suspends the CD thread; with stop 1 the track stops too.
void PauseCdThread(int stop);

// Index of the brightest entry of the engine's current palette: the first
// with the largest R + G + B.
std::uint8_t BrightestPaletteEntry();
