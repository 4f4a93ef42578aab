// The start-up chain: takes the process from its entry to the front end
// (platform check, command line, environment words, fault frame, window
// thread, switches, settings, single instance). It reaches every subsystem
// that starts up, so it sits in the top library beside the executable; the
// state it writes lives in core/startup.h.
#pragma once

#include "core/startup.h"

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

// Fills the fatal path's shutdown steps (core/fatal.h) with the window
// thread's, the hardware layer's and the debug window's; GameWinMain does it
// first.
void InstallFatalHooks();

// Process entry used by app/main.cpp: joins argv into the command line the
// game's WinMain expects ("q71.exe word word ..."), runs it, runs the exit
// stack and ends the process with its result.
int GameMainEntry(int argc, char** argv);
