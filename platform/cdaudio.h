// The CD audio device and the mixer's CD line. The disc is a folder of raw
// tracks ("track01.raw", "track02.raw", ...: 44100 Hz, 16-bit stereo, little
// endian); the device always opens, and without the folder it holds no disc
// (not ready, no tracks). A play reads the track into memory and sounds it
// through the mixer's CD line, whose volume fader runs 0-65535; the end of a
// play, or its stop, notifies the caller's function. Calls come from any
// thread; the line renders on the audio thread.
#pragma once

#include <cstdint>
#include <string>

namespace plat {

constexpr int CD_RATE = 44100;
constexpr int CD_MAX_TRACKS = 99;
constexpr std::uint32_t CD_FRAMES_PER_SECOND = 75;  // MSF frames

enum class CdMode { NotReady, Open, Stopped, Playing };

// Results of the device calls: 0 success, else an error number whose text
// cdErrorText gives.
constexpr int CD_OK = 0;
constexpr int CD_ERR_DEVICE = 1;      // not open, or the open was refused
constexpr int CD_ERR_NOT_READY = 2;   // no disc
constexpr int CD_ERR_TRACK = 3;       // no such track, or a range outside it
constexpr int CD_ERR_READ = 4;        // the track file could not be read
const char* cdErrorText(int error);

// Why the notification came: the play reached its end, or was stopped.
constexpr int CD_NOTIFY_SUCCESSFUL = 1;
constexpr int CD_NOTIFY_ABORTED = 4;
using CdNotifyFn = void (*)(int reason, void* context);

// Opens the device on the disc folder (a host path); CD_ERR_DEVICE when a
// device is open or the fake refuses.
int cdOpen(const std::string& folder);
int cdClose();
bool cdIsOpen();
CdMode cdMode();
// Tracks on the disc (rescanned at each call: a disc can arrive or go).
int cdTrackCount();
// Length of track n (1-based) in milliseconds; 0 when there is no such track.
std::uint32_t cdTrackLengthMs(int track);
// Plays track n from fromMs to toMs (clamped to the track); notify is called
// once when the play ends or is stopped (not on the audio thread's lock).
int cdPlay(int track, std::uint32_t fromMs, std::uint32_t toMs, CdNotifyFn notify, void* context);
int cdStop();
// Milliseconds of the current play that have sounded.
std::uint32_t cdPlayPositionMs();

// ---- the mixer ----
constexpr std::uint32_t MIXER_COMPONENT_COMPACTDISC = 0x1005;
constexpr std::uint32_t MIXER_COMPONENT_AUXILIARY = 0x1009;
constexpr std::uint32_t MIXER_CONTROL_VOLUME = 0x50030001;
// Mixer devices: one.
int mixerDeviceCount();
// The volume control of the first source line of the component type, or -1.
// Only the CD line exists.
int mixerFindLineVolume(std::uint32_t componentType, std::uint32_t controlType);
// The CD line's fader, 0-65535; false for an unknown control.
bool mixerSetVolume(int control, std::uint32_t value);
std::uint32_t mixerGetVolume(int control);

// Adds the CD line's frames to a 32-bit stereo sum at the mixer's rate
// (the mixer calls it; tests may call it on the manual device).
void cdRenderLine(std::int32_t* out, int frames);

// ---- fakes for tests ----
// While set, cdOpen answers CD_ERR_DEVICE (a busy device).
void cdFakeOpenFails(bool on);

}  // namespace plat
