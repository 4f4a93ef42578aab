#include "sim/gamestate.h"

std::uint8_t NetGameActive = 0;
GameTime GameClock = {};
std::uint8_t GameMode = 0;
std::uint8_t CoopGame = 0;
std::int16_t PlayerPlaneId = -1;
std::int16_t PlayerFlightId = -1;
std::uint8_t PlayerViewStep = 0;
std::uint8_t SkipInProgress = 0;
double PlayerEyePosition[3] = {};
double PlayerEyePositionPrevious[3] = {};
double MilitaryPowerFraction = 0.555555;
std::int16_t LevelEnd = 0;
std::uint8_t PlayerAllegiance = 0;
std::uint8_t Paused = 0;
std::uint8_t PauseRequest = 0;
std::uint8_t PlayState = 0;
