// The music direction: starts the music (MIDI songs and the CD track) and,
// while a level runs, chooses which themes of the flight song sound from the
// situation around the player: the player's flight's task, the planes the
// sensor sweeps report, the targeting system and missiles flying at the
// player. Also the music volume, the MUSIC option's pause, the in-flight
// map's suspension, the restart at each level and the stop when the front
// end closes. Game thread only (the sweeps call the contact handler there too).
#pragma once

#include <cstdint>

#include "sim/objects.h"

struct Flight;

// The music runs (set by InitMusic): CdMusicOn of sound/cdaudio.h.
// The wanted themes of this frame, built by the contact handler and the
// flight's task, applied and cleared by UpdateMusicThemes.
extern std::uint32_t WantedThemes;
extern std::uint8_t MusicRestartRequested;
extern std::uint8_t FlightMusicSuspended;
// The CD could be opened and holds at least two tracks; the CD thread started.
extern std::uint8_t CdMusicPossible, CdMusicStarted;

// Starts MIDI and CD music; 1 when music runs (the GAME.CFG MUSIC key).
int InitMusic();
// Every frame: the themes follow the situation while music is on.
void UpdateMusic();
void UpdateMusicThemes();
// One object found by one of the music's two sensor sweeps.
void MusicContactHandler(const ObjectHeader* object);
// The themes of a pair of planes (either may be null): their relation and
// both allegiances' themes.
void AddContactThemes(const ObjectHeader* a, const ObjectHeader* b);
// The theme of the flight's AI mode (none for modes without one).
void AddFlightModeTheme(const Flight* flight);
// The theme of an AI mode, -1 none.
int FlightModeTheme(int mode);
void AddViewedObjectThemes();
void RequestMusicRestart(int restart);
void SuspendFlightMusic();
void ResumeFlightMusic();
// 0 pauses the MIDI stream and the CD thread (with its track stopped), else resumes both.
void PauseMusic(int on);
// Records the volume; the devices get it clamped to 0-127.
void SetMusicVolume(int volume);
int GetMusicVolume();
// Stops the CD thread and asks the MIDI song for its ending.
void StopCD();
// The active mask becomes every theme of song n.
void SelectAllThemes(int song);
// Back to before InitMusic (tests).
void resetMusicDirectionForTests();
