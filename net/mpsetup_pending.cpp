/*
 * Multiplayer set-up records, with a reset that empties every team.
 */
#include "net/mpsetup_pending.h"

std::uint8_t LocalPlayerSlot = 0;
std::int32_t HostNetId = 0;
std::int16_t NetPlayerPlaneIds[NET_PLAYER_SLOTS] = {-1, -1, -1, -1, -1, -1, -1, -1};
TeamStart TeamStarts[NET_TEAMS];

void ResetTeamStarts() {
    for (TeamStart& team : TeamStarts) {
        // TeamStart{} zeroes every field, including the targets, before allegiance is set to 255
        // for no team.
        team = TeamStart{};
        team.allegiance = 255;
    }
    for (std::int16_t& id : NetPlayerPlaneIds) id = -1;
}
