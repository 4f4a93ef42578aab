// The music player: songs of MIDI stream files played one after another in a
// loop through the platform's MIDI stream, with an ending stream played once
// when the music stops. Each song splits its sixteen channels into themes
// that are switched or faded by channel-volume messages while the streams
// play on. Owns "\music\music.cfg", the "MIDS" stream file reader, the
// playback driven by the stream's callback (its own thread), the themes and
// fades, and the intro thread that brings the first song's themes in after
// start-up. The music direction (musicdir.h) decides which themes sound.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/midistream.h"

// Highest number of themes a song may hold (one bit each of a 32-bit mask).
constexpr int MUSIC_MAX_THEMES = 32;
// Most songs music.cfg's MaxSongs and streams a song's MaxStreams may ask
// for (our music uses a handful); larger counts are the reader's fatal
// "Too many songs" and "Too many streams".
constexpr int MUSIC_MAX_SONGS = 256;
constexpr int MUSIC_MAX_STREAMS = 256;
// Each fade step changes a theme's level by this much, at most every
// MUSIC_FADE_INTERVAL_MS.
constexpr int MUSIC_FADE_STEP = 10;
constexpr std::uint32_t MUSIC_FADE_INTERVAL_MS = 500;
// The theme GetThemeMapping gives for an unmapped allegiance (taken as bit
// 32 & 31, theme 0).
constexpr int MUSIC_NO_THEME = 32;

// The bit of theme t in a theme mask: t is taken modulo 32, so 32 names theme 0.
constexpr std::uint32_t themeBit(int t) { return 1u << (static_cast<unsigned>(t) & 31u); }

// One stream file, its blocks prepared as headers over the file's data image.
struct MidiStream {
    std::vector<std::uint8_t> data;          // the data chunk (block count, blocks)
    std::uint32_t size = 0;                  // bytes of data
    std::vector<plat::MidiHeader> headers;   // one per block
    std::uint8_t prepared = 0;
    int bufferIndex = 0;                     // the header that plays
    int bufferCount = 0;
    std::uint32_t timeDivision = 0, largestBuffer = 0, formatFlags = 0;  // the "fmt " chunk
    int playCount = 0;                       // times played to its end
    std::uint32_t tempoWord = 0;             // block 0's first event word, as read
    std::uint32_t appliedTempoWord = 0;      // and as given to blocks starting with a tempo event
    std::uint32_t lengthMs = 0;              // playing time at the stream's first tempo
};

struct Theme {
    std::uint16_t channelMask = 0;           // bit c: MIDI channel c + 1
    std::uint8_t channelVolumes[16] = {};    // 0-127
    std::atomic<std::int32_t> level{0};      // 0 silent .. fullLevel
    std::int32_t fullLevel = 0;
};

struct Song {
    std::unique_ptr<MidiStream[]> streams;
    int maxStreams = 0;
    std::unique_ptr<Theme[]> themes;
    int maxThemes = 0;
    int themeCount = 0;                      // themes defined (Theme lines read)
    int position = 0;                        // streams loaded while reading; the stream that plays
    int endingIndex = 0;
    int lastIndex = 0;                       // the loop plays 0 .. lastIndex - 1
    std::uint8_t hasEnding = 0;
    std::atomic<std::uint32_t> startMask{0};  // themes to switch to when the song takes over
    std::atomic<std::uint32_t> fade{0};       // 1: fade them
};

struct IntroCommand {
    int theme = 0;        // 0-based
    int timeMs = 0;       // from the start of the music
    int step = 0;
    int level = 0;
};

enum class MusicCallbackMode : int { Normal, Closing, Closed };

// The player (one instance).
struct MusicPlayerState {
    std::uint8_t deviceOpen = 0;
    std::uint8_t musicOn = 0;                 // cleared when the device cannot be opened
    plat::MidiStream* stream = nullptr;
    std::unique_ptr<Song[]> songs;
    int maxSongs = 0;
    int songsDefined = 0;
    std::atomic<int> currentSong{-1}, pendingSong{-1}, previousSong{-1};
    std::atomic<int> switchRequested{0}, switchPending{0};
    std::atomic<std::uint32_t> activeMask{0xFFFFFFFFu}, fadingInMask{0}, fadingOutMask{0};
    std::atomic<int> stopRequested{0};        // also read by the CD thread
    std::atomic<int> endingPhase{0};          // 0, 1, 2 (the music is over)
    std::atomic<MusicCallbackMode> callbackMode{MusicCallbackMode::Normal};
    std::atomic<int> buffersDone{0};
    std::atomic<int> positionCount{0};
    std::uint32_t lastFadeMs = 0;
    std::uint8_t volumeSupported = 0;
    int restoreVolume = 127;
    int streamSelector = 0;                   // 1 when the sound-font bank is loaded
    std::vector<int> themeMap;                // allegiance -> theme (0-based; -1 none)
    int mapCount = 0;
    std::vector<IntroCommand> intro;
    int introSong = -1;
    std::uint32_t introMask = 0;
    int startOffsetMs = 0;
    int cdStartTrack = 1;
    int ambientVolume = 15;
    int weapLockTheme = 0, weapTrackTheme = 0;
    std::atomic<int> paused{0};
    std::atomic<int> introRunning{0};
    std::atomic<int> introDone{0};
    std::uint8_t exitRegistered = 0;
};
extern MusicPlayerState MusicPlayer;

// ---- reading ----
// Reads "\music\music.cfg" under the base directory (fatal on every error of
// the file, with the texts of the keyword table).
void ReadMusicCfg();
// Reads a stream file "\music\<name>" into stream; "" on success, else the
// error text (the caller reports "<name> : <text>"). A file that does not open
// is fatal "Failed to open file : %s".
std::string ReadMidiStreamFile(const char* name, MidiStream* stream);
// The RIFF "MIDS" layout of an image in memory (headers not yet prepared).
std::string ParseMidiStreamImage(const std::uint8_t* image, std::size_t size, MidiStream* stream);

// ---- the device and the songs ----
// 1 when open (or already open), 0 when the device is busy (the warning box
// shows and the music stays off).
int OpenMidiMusic();
void StartSong(int song);
void PlaySong(int song);
void RequestSong(int song, std::uint32_t mask, int fade);
// The current song, -1 none.
int CurrentMusicSong();

// ---- themes of the current song ----
void SetThemes(std::uint32_t mask, int fade);
void ThemeOn(int theme);
void ThemeOff(int theme);
void FadeThemeIn(int theme);
void FadeThemeOut(int theme);
int IsThemeFull(int theme);
int IsThemeSilent(int theme);
int GetThemeCount(int song);
// One fade step, at most every 500 ms of MsClock.
void MusicFadeStep();
// The theme of an allegiance; MUSIC_NO_THEME when unmapped or the music is off.
int GetThemeMapping(int allegiance);
void SetThemeLevel(int theme, int level);

// ---- output ----
void SetMidiVolume(int volume);
void PauseMidiMusic();
void ResumeMidiMusic();
// 20 when the sound-font bank is loaded, else 100.
int MusicDuckAmount();

// ---- intro ----
void StartIntroMusic();
// The intro's commands, sleeping through sleep(ms); false when sleep reports
// that the intro was stopped. The thread passes a sleep that a stop wakes.
using IntroSleepFn = bool (*)(std::uint32_t ms);
bool RunIntroCommands(IntroSleepFn sleep);

// ---- the stream callback and the chain of buffers (callback thread) ----
void MidiStreamCallback(plat::MidiStream* stream, std::uint32_t message, std::uintptr_t instance,
                        plat::MidiHeader* header);
int AdvanceStream();
void QueueStreamBuffer();

// ---- shut-down ----
// Exit function: stops the intro, then CloseMidiMusic.
void ShutdownMusic();
// How long the shut-down lets a stopped song's ending play before it cuts it:
// the program ends within half a second of a close.
constexpr std::uint32_t MUSIC_ENDING_GRACE_MS = 100;
// Waits for the ending only when a stop was requested, the stream runs and
// someone can hear it (a sound device, not the null output that drops what
// it pulls), at most MUSIC_ENDING_GRACE_MS; then frees everything.
void CloseMidiMusic();

// Back to before OpenMidiMusic (tests; closes an open stream first).
void resetMusicForTests();
