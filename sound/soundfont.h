// Sound fonts: the sound-font card's manager (one entry point taking a
// device, a request and two parameters), opened at start-up before the
// output device, with the program's own bank loaded into the card's user
// bank 1 when one of the three files loads. Whether a bank is loaded changes
// the music (its streams, pausing, how far speech lowers it).
#pragma once

#include <cstdint>

// A sound-font file is in the card's bank 1 (kept for the run).
extern std::uint8_t SoundFontLoaded;

// 1 when the manager and the card are ready (once per run unless closed).
int OpenAweManager();
// 1 when the file loaded, or a bank already was (nothing is then sent).
int LoadSoundFont(const char* name);
// The card's memory and memory free, in bytes.
int GetAweMemory(std::uint32_t* total, std::uint32_t* available);
// The manager's answer to the bank query; the name of bank 1's file in name.
int QueryAweBank(char* name, std::uint32_t size);
void CloseAweManager();
// The file's size through the data-file layer; a missing file is fatal "Can't find file %s".
int GetSoundFontSize(const char* name, std::uint32_t* size);
// Start-up: the first of "mrq3.sf2", "mrq31meg.sf2" and "mrq3512.sf2" that
// loads stays loaded; when none does, the manager is closed.
void LoadSoundFontBank();
// Back to before the start-up (tests).
void resetSoundFontsForTests();

#include "sound/cdaudio.h"  // the CD entry points the main window calls
