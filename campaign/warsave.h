// The campaign save's name and its emptying. The save is named after the
// campaign in the current pilot's directory; the war empties it when the war
// ends so that only a running war can be continued.
// PENDING: the save's writer and reader and the level settings that hold the
// campaign name are not built: WriteWarSave does nothing and the campaign
// name is the buffer below.
#pragma once

#include <cstddef>

constexpr std::size_t CAMPAIGN_NAME_SIZE = 260;
// The campaign name (the base name of the save), set with the level settings.
extern char CampaignName[CAMPAIGN_NAME_SIZE];

// The save's game path: the pilot's directory, a backslash, the campaign name
// and ".sav". False when the name could lead elsewhere (a drive letter, a
// separator or a ".." name) or the path does not fit.
bool MakeWarSavePath(char* out, std::size_t outSize);
// Creates the save file anew, empty; a file that cannot be created, or a
// campaign name refused by MakeWarSavePath, is fatal "Cannot open %s file".
void TruncateWarSave();
// Writes the save (the war block, the type stocks, the level settings, the SAM
// sites and the building damage) and the unit and mission files beside it.
void WriteWarSave();
