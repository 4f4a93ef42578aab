// PENDING: stand-ins for the multiplayer set-up records that the description
// readers fill and read: this machine's player slot (0 in single play), the
// host's network id, each player slot's plane id, and each team's start and
// target list. The multiplayer screens that set the slots and the game that
// reads the teams are not built.
#pragma once

#include <cstdint>

constexpr int NET_PLAYER_SLOTS = 8;
constexpr int NET_TEAMS = 5;
// Room for the elements of a whole airbase area and more.
constexpr int TEAM_TARGETS = 256;

extern std::uint8_t LocalPlayerSlot;
extern std::int32_t HostNetId;
// The plane of each player slot; -1 none.
extern std::int16_t NetPlayerPlaneIds[NET_PLAYER_SLOTS];

struct TeamTarget {
    std::int32_t squareX, squareZ, offsetX, offsetZ;  // 0 for an airbase's elements
    std::int16_t element;                             // static element id
    std::int16_t area;                                // target area index
};
struct TeamStart {
    std::uint8_t allegiance;   // 255 none
    std::uint8_t startMode;    // 0 on the ground, 1 in the air
    std::uint8_t airbase;      // list index when on the ground
    double x, z, altitude;     // metres in the air (altitude negative upwards)
    std::int16_t targetCount;
    TeamTarget targets[TEAM_TARGETS];
};
extern TeamStart TeamStarts[NET_TEAMS];

// Every team empty (allegiance 255, no targets), plane ids -1.
void ResetTeamStarts();
