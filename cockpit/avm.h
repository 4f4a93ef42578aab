// Cockpit message queues: radio messages that the player hears and reads wait
// here as AVM records (a pool of 100) in the 80-entry main queue by priority,
// are presented one at a time and retired; messages to the player's plane or
// flight and to the player's AWACS are also kept in two 10-entry history
// lists. The radio (SendRadioMessage) adds them; the main loop presents them
// once a frame (UpdateAVMDisplay); the time skip retires them (RetireAllAVM).
// The head is spoken through the radio speech (sound/speech.h): its
// conversion starts when it becomes the head, and a message with phrases is
// retired once its speech has played.
// A shown text is printed at the top of the screen (DrawAVMText) in one of
// the three HUD fonts, or on the AWACS map's message panel when it concerns
// the AWACS flight the player commands.
#pragma once

#include <cstdint>

#include "cockpit/pq.h"

struct BitmapFont;

constexpr int AVM_RECORDS = 100;
constexpr int AVM_QUEUE_SIZE = 80;
constexpr int AVM_HISTORY_SIZE = 10;
constexpr int AVM_PHRASES = 48;
constexpr int AVM_TEXT = 250;
constexpr int AVM_DATA_WORDS = 9;
// Game ticks a message that is neither spoken nor shown holds the queue, and
// the countdown after each retirement.
constexpr std::int32_t AVM_DISPLAY_TICKS = 400;
// Ticks a shown text stays per character.
constexpr std::int32_t AVM_TICKS_PER_CHARACTER = 3;

// AVM::flags bits.
constexpr std::uint8_t AVM_SPEECH_STARTED = 0x01;
constexpr std::uint8_t AVM_SPEECH_CONVERTED = 0x02;
constexpr std::uint8_t AVM_KEEP_IN_HISTORY = 0x04;
constexpr std::uint8_t AVM_IN_HISTORY = 0x08;
constexpr std::uint8_t AVM_SHOW_TEXT = 0x10;
constexpr std::uint8_t AVM_DISPLAY_TIME_SET = 0x20;
constexpr std::uint8_t AVM_PLAYBACK_STARTED = 0x40;

// The flags argument of AddAVM and AddAVMToHistory.
constexpr int AVM_ADD_KEEP = 1;      // keep in the history list after delivery
constexpr int AVM_ADD_DELIVER = 2;   // call the done callback at once
constexpr int AVM_ADD_SHOW = 4;      // show the text

// Called with (message type, message-data block) when the message has been
// delivered: the radio's receiver handler.
using AVMDone = int (*)(int kind, const std::int32_t* messageData);

struct AVM {
    std::int32_t inUse;
    std::int32_t index;  // 0-99 in the pool
    std::uint8_t flags;  // AVM_* bits
    std::int16_t phrases[AVM_PHRASES];
    char text[AVM_TEXT];
    std::int32_t volume;  // hundredths of a decibel; negative is quieter
    std::int32_t phraseCount;
    std::int32_t priority;
    PriorityQueue* historyList;
    std::int16_t messageType;
    AVMDone done;  // may be null
    std::int32_t messageData[AVM_DATA_WORDS];
};

// The pool (tests and debug pages read it).
extern AVM AVMRecords[AVM_RECORDS];
// Game ticks until the head retires (400 after each retirement and at start).
extern std::int32_t AVMCountdown;

// Before each flight: the main queue, the two history lists, every record free.
void InitAvionicsDisplays();
PriorityQueue* GetAVMQueue();
// PLANE and FLIGHT: the first list; AWACS: the second; any other class is
// fatal " Unknown Message History List type %s" with the class name.
PriorityQueue* GetAVMHistoryList(int objectClass);
// Builds the message and inserts it into the main queue by priority (a head
// being spoken stays). 0 when the queue holds 80 or no record is free; a
// message the speech drops counts as added.
int AddAVM(int kind, std::int32_t priority, std::int32_t volume, int speaker, const std::int32_t* avData, int flags,
           AVMDone done, const std::int32_t* messageData, PriorityQueue* historyList);
// The same to the front of the history list (the volume is not kept); 0 for
// no list, a list of 10 or no free record.
int AddAVMToHistory(int kind, std::int32_t priority, std::int32_t volume, int speaker, const std::int32_t* avData,
                    int flags, AVMDone done, const std::int32_t* messageData, PriorityQueue* historyList);
// The head of the main queue (moved into its history list first when it is to
// be kept there; its speech conversion started when the converter and the
// speech channel are free), or null.
AVM* GetCurrentAVM();
// Services the speech; for a head with phrases whose conversion has finished:
// the first call plays it (false), later calls give true once it has played.
bool IsAVMSpeechDone(AVM* head);
// Pops the head; calls its done callback unless a history list holds it.
void RetireHeadAVM();
// Once a frame: retires the head when its time is up.
void UpdateAVMDisplay();
// Retires every queued message (the time skip).
void RetireAllAVM();
// Inserts a record (a copy from CopyLatestAVM) into the main queue by its
// priority; 0 for none.
int QueueAVM(AVM* record);
// A new record copied from the newest of the history list (type, done
// callback, list, volume, data, phrases, text and the show-text flag; the
// history and display-time flags clear) with priority 3; null when the list
// is empty or no record is free. The repeat-last-message key queues it.
AVM* CopyLatestAVM(PriorityQueue* historyList);
// Opens the three HUD fonts that are not open yet ("newhud" 7, "hudfont" 8,
// "newhud" 13); any missing is fatal "Can't open AV Font". The game main
// calls it after InitAvionicsDisplays (kept apart so the queues can be made
// without a data tree).
void OpenAVMFonts();
// The game font of a screen-size shift (0 320 wide, 1 640, 2 800): "hudfont"
// 8, "newhud" 7, "newhud" 13, the texts over the flight screen print in it;
// null when it cannot be loaded.
BitmapFont* GameFont(int shift);
// The AWACS command's change of aircraft: pops every queued message; one to
// be kept moves to the front of its history list, one a list holds stays
// there, every other is delivered (its done callback) and freed.
void FlushAVMQueue();
// Empties both history lists, freeing each record (one the main queue still
// holds stays with it).
void ClearAVMHistory();
// Prints the text at (5, 30) of the 320 x 200 layout in colour 254 with a
// shadow, in the font of the screen's size ("hudfont" 8 at 320, "newhud" 13
// at 800, "newhud" 7 otherwise); a text as wide as the screen breaks at the
// last blank that fits in (width - 10) pixels, or at the fit point when the
// line has none, each further line one font height + 2 pixels lower. Fatal
// "No font set" without a font; nothing without a drawing target.
void DrawAVMText(const char* text);
