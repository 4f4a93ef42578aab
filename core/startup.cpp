/*
 * Defines the start-up state the header declares, with its starting values, and the empty service
 * replacements, each of which returns its argument or a fixed value and does nothing else.
 */
#include "core/startup.h"

#include <cstdlib>

PlatformRecord Platform;

char* CommandWords[MAX_CMDLINE_ENTRIES];
// Zero until the start-up chain fills the word list.
int CommandWordCount = 0;
std::uint8_t LobbyStartFlag = 0;
std::uint8_t LobbyMode = 0;
std::uint8_t KaliFlag = 0;
int DontTrapFaults = 0;
CommandWordTableRecord CommandWordTable;

std::uint8_t PreloadWorldFlag = 1;
std::uint8_t SwitchRezFlag = 1;
std::uint8_t NormalModeFlag = 1;
std::uint8_t NormalModeSoundFlag = 1;

std::uintptr_t ReturnArgument(std::uintptr_t value) { return value; }
int CallInterruptStub(int, void*) { return 0x300; }
int StubReturnZero() { return 0; }
std::uintptr_t StubReleaseHandle(std::uintptr_t handle) { return handle; }
int StubFalse() { return 0; }
