// PENDING: the multiplayer game's rules records that the RUDU file (".KDL")
// fills: the game's limits and end condition, and each team's presence, win
// condition and weapon choices. The multiplayer game that reads them is not
// built; the records only hold what the reader stores.
#pragma once

#include <cstdint>

#include "net/mpsetup_pending.h"

// Weapon choices a team record keeps; the reader takes choices 0-9.
constexpr int TEAM_WEAPON_CHOICES = 11;
constexpr int TEAM_WEAPON_NAME_SIZE = 50;   // 49 characters and the terminator
constexpr int TEAM_WEAPON_STATIONS = 20;

struct TeamRules {
    std::uint8_t present;       // 2 once a TEAM line names the team
    std::uint8_t winCondition;  // 0 destroy targets, 1 score limit, 2 time limit
    char weaponName[TEAM_WEAPON_CHOICES][TEAM_WEAPON_NAME_SIZE];
    std::uint8_t weaponLoad[TEAM_WEAPON_CHOICES][TEAM_WEAPON_STATIONS];  // weapon types
};
extern TeamRules TeamRulesTable[NET_TEAMS];

struct MultiplayerRules {
    std::int16_t scoreLimit;
    std::int16_t timeLimit;
    std::uint8_t playerRestart;
    std::uint8_t endCondition;
    std::uint8_t gameOpen;
    std::uint8_t coop;          // 1 co-operative game
};
extern MultiplayerRules MpRules;

// PENDING: the end of a RUDU game (the host's end conditions and the end-game
// message) is not built, so nothing sets NetGameOver yet; the mission clock
// shows 00:00:00 once it is set. NetLimitWarning is 1 while the game's
// time-limit warning is still to come; the mission clock clears it once fewer
// than five minutes are left (the score step that announces it is not built).
extern std::uint8_t NetGameOver;
extern std::uint8_t NetLimitWarning;
