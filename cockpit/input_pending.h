// PENDING: the cockpit services that the key commands and the controls pass
// call, until the cockpit issues build them: the in-flight menu, the game
// message line, the countermeasure program's flags and the cockpit display
// selector. Each keeps what its caller gives and answers
// with values tests can set.
#pragma once

#include <cstdint>

// The in-flight menu: 0 cancel, 1 quit, 2 end mission, 3 leave the network
// game, 4 abort. Answers InFlightMenuAnswer.
int RunInFlightMenu();
extern int InFlightMenuAnswer;
// A text line: position type 0-2, line, seconds.
void SetGameMessage(const char* text, int position, int line, int seconds);
extern char LastGameMessage[100];
// The countermeasure program: flares and chaff released by the program key.
extern std::uint8_t CmProgramFlares;
extern std::uint8_t CmProgramChaff;
// The cockpit display selector (0-2).
extern std::uint8_t CockpitSelector;
