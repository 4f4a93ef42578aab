// Start-up and command line: takes the process from its entry to the front
// end (platform check, command line, environment words, fault frame, window
// thread, switches, settings, single instance). Owns the process-wide
// platform record, the command-line word list and the start-up switch flags.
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

// The program's WinMain: platform check, clocks, exit stack, command line.
int GameWinMain(void* instance, void* previousInstance, char* commandLine, int showMode);
// The start-up chain; each calls the next and returns its result.
int SplitCommandLine(char* commandLine);
int ReadLobbySwitches(int count, char** words);
int ApplyEnvironmentWords(int count, char** words);
int StartWindowThread(int count, char** words);
// Main function of the game thread; returns 0 when the front end quits.
int ProgramMain(int count, char** words);

// The pure steps of the chain: split the command line into words (entry 0 the
// program; an eighth word is fatal) and return the count; note the lobby
// words; move NAME=VALUE words into the environment and return the new count.
int splitCommandWords(char* commandLine, char** words);
void readLobbyWords(int count, char** words);
int moveEnvironmentWords(int count, char** words);

void CheckPlatform();
void LoadStartupSettings();
void ReadCommandSwitches(int count, char** words);
void CheckSingleInstance(const char* mutexName, const char* message);
int CheckFpeMode(int mode);
std::uint8_t GetCpuFamily();

std::uintptr_t ReturnArgument(std::uintptr_t value);
// Empty replacements for services this system does not have.
int CallInterruptStub(int interrupt, void* registers);
int StubReturnZero();
std::uintptr_t StubReleaseHandle(std::uintptr_t handle);
int StubFalse();

// The fatal path's view of the platform record.
void PlatformRecordFatalMessage(const char* message);  // keeps a heap copy
char* TakeFatalMessage();                               // hands the copy over (caller frees)
const char* FatalBoxTitle();
void ClearGameThreadHandle();

// Process entry used by app/main.cpp: joins argv into the command line the
// game's WinMain expects ("q71.exe word word ..."), runs it, runs the exit
// stack and ends the process with its result.
int GameMainEntry(int argc, char** argv);
