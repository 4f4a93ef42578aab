// The own-plane flight recorder of the "RECORDER" option: with the option at 1
// the controls pass records the player's plane every step into
// "acmi\flight.rec"; at 2 it plays the steps back into the plane instead of
// flying it. While it records or plays back the frame clock gives every frame
// a fixed step (core/gametime), so a recording replays step for step. The
// level's end closes the file. Separate from the ACMI recording (acmi/acmi.h).
//
// File: little-endian; a header of the magic "Q71R", a 16-bit version (1) and
// the 16-bit size of one step record; then one record a step: the plane
// header's position (three signed 32-bit) and angles (pitch, heading, roll,
// unsigned 16-bit), the plane's flight-model copies and every field of the
// player's flight-model record that the model's steps write (its "state" and
// "out" fields; never the step routine), doubles as their 64-bit patterns.
#pragma once

#include <cstdint>

#include "core/gametime.h"

enum : std::uint8_t {
    RECORDER_OFF = 0,
    RECORDER_RECORDING = RECORDER_MODE_RECORDING,
    RECORDER_PLAYING = RECORDER_MODE_PLAYING,
};

// 0 off, 1 recording, 2 playing back: the "RECORDER" option byte.
extern std::uint8_t RecorderMode;
// Non-zero while playback runs fast (five recorded steps a pass; the controls
// pass sets it while Shift is held).
extern std::int16_t FastPlayback;

constexpr std::uint16_t FLIGHT_RECORDING_VERSION = 1;

// Records one step of the player's plane. The flight's first step creates the
// file and writes the header; later steps append. 0 when the file cannot be
// created or a write comes up short (the caller stops with "Record Player
// failed"); 1 otherwise, also when there is no player plane to record.
int RecordPlayerStep();
// Plays one recorded step into the player's plane and flight-model record. The
// first step opens the file; a missing file or a wrong header is fatal
// "Flight recording %s is missing or damaged" with the path. Past the last
// whole record the plane keeps its state.
void PlayBackPlayerStep();
// Closes the recorder's file (the level's end); the next flight starts anew.
void CloseFlightRecorder();
// Bytes of one step record.
int flightRecordSize();
