// The last step before a front-end mission flies: its player description file
// is read, the briefing text is chosen for the language, and the game mode of
// the play that follows is recorded.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr std::size_t MISSION_BRIEFING_PATH_SIZE = 260;
// The briefing text of the mission about to be flown; written here and by the
// custom combat set-up, read by the briefing screens and the in-flight map.
extern char MissionBriefingPath[MISSION_BRIEFING_PATH_SIZE];

// Reads "\PDL\<pdl>" under the base directory, points MissionBriefingPath at
// "\briefing\[<language>\]<briefing>.txt" (the default-language text when the
// language's own is missing) and sets GameMode. A PDL name that would leave
// the data tree, a missing or unparsable PDL is fatal "Player Description
// File %s could not be parsed"; a briefing path longer than the buffer is
// fatal, naming it.
void LoadPlayerDescription(const char* pdl, const char* briefing, std::uint8_t mode);
// Writes base + "\briefing\" + [folder + "\"] + briefing + ".txt" into
// MissionBriefingPath; a path that does not fit is fatal, naming it.
void SetMissionBriefingPath(const char* folder, const char* briefing);
