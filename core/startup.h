// Start-up state: the process-wide platform record, the command-line word
// list and the start-up switch flags, which the start-up chain (start/winmain)
// writes on the game thread and every layer may read. Also the empty
// replacements for services this system does not have.
#pragma once

#include <cstdint>

#include "platform/system.h"

// Kinds of platform the version check recognises.
enum : std::uint8_t {
    PLATFORM_WIN32S = 0,
    PLATFORM_WIN95 = 1,
    PLATFORM_NT_OLD = 2,  // NT below version 4
    PLATFORM_NT = 3,      // NT 4 and later
    PLATFORM_OTHER = 4,
};

constexpr int MAX_CMDLINE_ENTRIES = 8;  // entry 0 (the program) and seven words
constexpr int COMMAND_WORD_COPIES = 6;
constexpr int COMMAND_WORD_LENGTH = 100;
constexpr int DEFAULT_ICON_ID = 32517;  // the system's window-logo icon

struct PlatformRecord {
    void* instance = nullptr;
    void* previousInstance = nullptr;
    std::uint8_t PlatformKind = PLATFORM_NT;
    // The game thread's identity, kept for the fatal path; 0 once cleared.
    plat::ThreadId gameThread = 0;
    // Signalled once by the window thread when its request window exists.
    plat::Event* startEvent = nullptr;
    bool windowThreadStarted = false;
    plat::ThreadId windowThreadId = 0;  // written by the window thread itself
    std::uint32_t requestWindow = 0;    // hidden popup that receives window requests
    char* fatalMessage = nullptr;       // heap copy of the fatal message, null when none
    const char* boxTitle = nullptr;     // null means the product title
    int iconId = DEFAULT_ICON_ID;
};
extern PlatformRecord Platform;

// Command-line state (written by the start-up chain on the game thread).
extern char* CommandWords[MAX_CMDLINE_ENTRIES];  // entry 0 is "" for the program
extern int CommandWordCount;                      // includes entry 0
extern std::uint8_t LobbyStartFlag;
extern std::uint8_t LobbyMode;  // 1 "TEN", 2 "DPL"
extern std::uint8_t KaliFlag;
extern int DontTrapFaults;
struct CommandWordTableRecord {
    std::int16_t count;
    char words[COMMAND_WORD_COPIES][COMMAND_WORD_LENGTH];
};
extern CommandWordTableRecord CommandWordTable;

// Start-up switch flags; each defaults to 1 and a switch word clears it.
extern std::uint8_t PreloadWorldFlag;
extern std::uint8_t SwitchRezFlag;
extern std::uint8_t NormalModeFlag;
extern std::uint8_t NormalModeSoundFlag;

std::uintptr_t ReturnArgument(std::uintptr_t value);
// Empty replacements for services this system does not have.
int CallInterruptStub(int interrupt, void* registers);
int StubReturnZero();
std::uintptr_t StubReleaseHandle(std::uintptr_t handle);
int StubFalse();
