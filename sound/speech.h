// Radio speech: the "speech" sample player and its one streaming sample, the
// 22 speech banks ("\samples\speech\<bank>.idx/.bin"), the phrase compiler
// and the text builder that turn a radio message into an AVM's sample list
// and display text, and the playback the cockpit message queue drives: the
// quality switch, the conversion into the speech buffer, one play on the
// speech channel timed by the converted length, and the music lowered while
// a full-volume message plays over the AWACS map. Game thread; the converter
// thread only writes the locked buffer while it is busy.
#pragma once

#include <cstdint>

struct AVM;
struct SamplePlayer;
struct Sample;

constexpr int SPEECH_BANK_COUNT = 22;
constexpr int SPEECH_VOICES = 8;
constexpr std::int32_t SPEECH_BUFFER_BYTES = 819200;
constexpr int RADIO_TEXT_MAX = 249;  // characters of a display text (the field holds 250 with its NUL)

struct SpeechBank {
    const char* name;
    std::uint8_t* index = nullptr;  // the .idx image: little-endian 32-bit record offsets
    std::uint32_t count = 0;        // records (the .idx size / 4)
    std::uint8_t* data = nullptr;   // the .bin image
    std::uint32_t size = 0;
};
extern SpeechBank SpeechBanks[SPEECH_BANK_COUNT];

// ---- set-up ----
extern std::uint8_t speechLoaded;  // the converter runs, the player opened, the sample made
extern std::uint8_t speechOn;      // the SPEECH option as applied (only while speechLoaded)
extern SamplePlayer speechPlayer;
// Starts the converter, the "speech" player and its streaming sample once;
// later calls only clear the music-lowered flag.
void InitSpeech();
void EnableSpeech(std::uint8_t on);
SamplePlayer* GetSpeechPlayer();
void SetSpeechVolume(int value);
int GetSpeechVolume();

// ---- banks ----
// Loads the 22 banks once (fatal "Can't open %s" for a missing file).
void LoadSpeechData();
void FreeSpeechData();
// The sample numbers of a message and its display text. Both read the
// parameter words (AV_DATA_WORDS of them) one per code, in order.
int CompileSpeechPhrases(int kind, int voice, const std::int32_t* words, AVM* record);
int BuildRadioMessageText(int kind, const std::int32_t* words, AVM* record);
// Both of the above (the phrases only while speech and sound are on): 0 when
// neither produced anything.
int SpeakRadioMessage(int kind, int speaker, const std::int32_t* avData, AVM* record);

// ---- playback ----
void ApplySpeechQuality();
void ForceSpeechQuality(int quality);
void StartSpeechConversion(AVM* record);
int FinishSpeechConversion();
int PlaySpeech(AVM* record);
bool SpeechChannelFree();
bool speechBufferLocked();
// Speech and sound are both on.
bool speechActive();
// A message is playing on the speech channel (its timer runs; no side effects).
bool speechTimerActive();
// Each frame from UpdateSound: the lowered music comes back once the message
// queue is empty.
void UpdateSpeechMusic();
void RestoreMusicVolume();

// ---- tests ----
std::int32_t speechConvertedLength();
bool speechMusicLowered();
double speechPlaybackBytesPerSecond();
Sample* speechSample();
// Frees the banks and the sample and forgets every state; the player's
// record and the converter are the test's to reset (after the mixer's own).
void resetSpeechForTests();
