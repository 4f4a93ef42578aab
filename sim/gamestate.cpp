#include "sim/gamestate.h"
#include "sim/timeskip.h"

std::uint8_t NetGameActive = 0;
GameTime GameClock = {};
std::uint8_t GameMode = 0;
std::uint8_t CoopGame = 0;
std::int16_t PlayerPlaneId = -1;
std::int16_t PlayerFlightId = -1;
PlayerStateRecord PlayerState = {};
std::uint8_t& PlayerViewStep = PlayerState.controlMode;
std::uint8_t SkipInProgress = 0;
// Declared with the time skip (sim/timeskip.h); kept here with the other
// flags, so that code which only raises it does not bring the skip in.
std::uint8_t SkipUnderThreat = 0;
double PlayerEyePosition[3] = {};
double PlayerEyePositionPrevious[3] = {};
double MilitaryPowerFraction = 0.555555;
std::int16_t LevelEnd = 0;
std::uint8_t QuitWhileAirborne = 0;
std::uint8_t PlayerAllegiance = 0;
std::uint8_t Paused = 0;
std::uint8_t PauseRequest = 0;
std::uint8_t PlayState = 0;
std::uint8_t PlayerFlightChanged = 0;
GameTime MissionStartTime = {};
char LevelColourName[LEVEL_NAME_SIZE] = "red1000";
char LevelDirName[LEVEL_NAME_SIZE] = "red1000";
char UdlFileName[MISSION_FILE_NAME_SIZE] = {};
char MdlFileName[MISSION_FILE_NAME_SIZE] = {};
std::int16_t DesignatedPlayerPlane = -1;
std::uint8_t NextFrontEndScreen = 0;
std::uint8_t LaunchGuard = 0;
std::uint8_t FlightLaunched = 0;
std::uint8_t ViewSuspended = 0;
std::uint8_t AwacsMapShown = 0;
std::uint8_t StartCountdown = 0;
int FogOff = 0;
std::uint8_t AwacsCommand = 0;
std::uint8_t MissionLoaded = 0;
