// CD audio and the mixer: one track of the disc played in a loop under the
// MIDI music as ambience. Opens the CD device, reads the track table, runs
// the CD thread that keeps the chosen track playing, pauses, resumes and
// stops it, and sets the CD volume on the mixer's CD line. Also the brightest
// palette entry that the sound's diagnostic pages draw in.
#pragma once

#include <atomic>
#include <cstdint>

// The music is on (set by InitMusic; the CD entry points act only then).
extern unsigned char CdMusicOn;
// Play attempts of the CD thread beyond the first: 0 normally, 3 after a disc arrives.
extern int CdState;

// One track of the table: MSF packed as minutes (bits 0-7), seconds (8-15),
// frames (16-23).
struct CdTrack {
    std::uint32_t start;
    std::uint32_t seconds;  // whole seconds of its length
    std::uint32_t length;
};
// Set when the device opened and the disc has at least two tracks.
extern std::uint8_t CdPresent;
extern CdTrack* CdTracks;
extern std::uint16_t CdTrackCount;
extern std::uint16_t CdCurrentTrack;  // track number - 1
extern std::uint8_t CdPlaying;

// Opens CD audio once: the low byte of the track count, 255 with fewer than
// two tracks, 0 when the device cannot be opened (warning box).
int InitCD();
// Exit function: ends the thread, sets the volume back to full, closes the
// device and the mixer.
void CloseCdAudio();
// Only while the CD is present: starts the thread on the track.
void StartCdThread(int track);
// Suspends the thread; with stop 1 the track stops too.
void PauseCdThread(int stop);
// Resumes the thread, which starts its track again.
void ResumeCdThread();
// Ends the thread.
void StopCdThread();
// Stops the drive when a track plays.
void StopCdTrack();
// 1 when the drive has a disc (neither not ready nor open).
int IsCdReady();
// CD volume 0-127 on the mixer line (v x 320).
void cdSetVolume(int volume);
// 1 when a line of the component type with a volume fader was found, else -1.
int InitMixer(std::uint32_t componentType);
// Plays track n (0-based) to its end: 0, or -1 on failure.
int PlayCdTrack(int track);

// The CD thread's body on the start track (0-based), run by the thread
// StartCdThread makes (tests run it on their own thread with a wait of their own).
void CdThread(int track);
// Waits up to ms for the CD thread to end: 1 when it has (or none runs).
int WaitForCdThreadEnd(std::uint32_t ms);
// Results of the thread's waits.
enum class CdWaitResult { TimedOut, Signalled, Interrupted };
// The thread's wait: up to ms, ended early by the wake event (Signalled) or
// by a pause or stop (Interrupted). Tests replace it.
using CdWaitFn = CdWaitResult (*)(std::uint32_t ms);
extern CdWaitFn CdThreadWait;
CdWaitResult cdWaitReal(std::uint32_t ms);
// Thread flags (written under the CD lock or before waking it).
extern std::atomic<int> CdThreadKilled, CdThreadResumed, CdThreadSuspended, CdThreadExists;
// The last notification of a play (1 ended, 4 stopped) and how many came.
extern std::atomic<int> LastCdNotify, CdNotifyCount;
// The mixer's volume control, -1 when no CD line was found.
extern int CdMixerControl;

// Index of the brightest entry of the engine's current palette: the first
// with the largest R + G + B.
std::uint8_t BrightestPaletteEntry();

// Back to a closed device (tests; ends a running thread first).
void resetCdForTests();
