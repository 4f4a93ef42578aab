/*
 * Reads a front-end mission's player description file and picks the briefing text for the language
 * into the shared briefing path. When the language's own file has size 0, the default text is used
 * instead. The game mode is recorded only once the description parses, and any failure is fatal.
 */
#include "gui/playerdesc.h"

#include <cstdio>

#include "core/datapath.h"
#include "core/dosfile.h"
#include "core/fatal.h"
#include "missions/descparse.h"
#include "missions/readpdl.h"
#include "sim/gamestate.h"

char MissionBriefingPath[MISSION_BRIEFING_PATH_SIZE] = {};

void SetMissionBriefingPath(const char* folder, const char* briefing) {
    char base[DataPathMax];
    GetBaseDir(base);
    const bool language = folder != nullptr && folder[0] != '\0';
    char path[2 * DataPathMax + 64];
    // With language folder "fr" and briefing "m1" this gives base\briefing\fr\m1.txt; with no
    // folder it gives base\briefing\m1.txt.
    std::snprintf(path, sizeof path, "%s\\briefing\\%s%s%s.txt", base, language ? folder : "", language ? "\\" : "",
                  briefing);
    // The path is built in a larger buffer first so that an overlong one can be named in the fatal
    // message; the shared buffer is emptied before that report.
    const int written = std::snprintf(MissionBriefingPath, sizeof MissionBriefingPath, "%s", path);
    if (written < 0 || static_cast<std::size_t>(written) >= sizeof MissionBriefingPath) {
        MissionBriefingPath[0] = '\0';
        FatalError("Mission briefing path does not fit %d bytes: %s", static_cast<int>(sizeof MissionBriefingPath),
                   path);
    }
}

void LoadPlayerDescription(const char* pdl, const char* briefing, std::uint8_t mode) {
    char relative[DataPathMax + 16];
    std::snprintf(relative, sizeof relative, "PDL\\%s", pdl);
    char pdlPath[DataPathMax];
    const bool fits = MakeBasePath(pdlPath, relative);
    SetMissionBriefingPath(LanguageFolder, briefing);
    if (LanguageFolder != nullptr && LanguageFolder[0] != '\0' && dosFileSize(MissionBriefingPath) == 0)
        SetMissionBriefingPath(nullptr, briefing);
    if (!fits || pdl[0] == '\0' || descUnsafeName(pdl) || dosFileSize(pdlPath) == 0) {
        FatalError("Player Description File %s could not be parsed", pdlPath);
        return;
    }
    if (ReadPDL(pdlPath) == 0) {
        FatalError("Player Description File %s could not be parsed", pdlPath);
        return;
    }
    GameMode = mode;
}
