/*
 * Builds the campaign save's path from the pilot's directory and the campaign name, and empties
 * the file at that path. TruncateWarSave asks MakeWarSavePath for the path, then opens the file
 * for writing and closes it at once; a refused name or a failed open is fatal.
 */
#include "campaign/warsave.h"

#include <cstdio>
#include <cstring>

#include "core/fatal.h"
#include "core/files.h"
#include "gui/roster.h"

char CampaignName[CAMPAIGN_NAME_SIZE] = "";

namespace {

// The campaign name comes from a scenario or a save: it must name a file in the
// pilot's directory and nothing else.
bool isPlainName(const char* name) {
    if (std::strcmp(name, "..") == 0 || std::strcmp(name, ".") == 0) return false;
    for (const char* p = name; *p; ++p)
        if (*p == ':' || *p == '\\' || *p == '/') return false;
    return true;
}

}  // namespace

bool MakeWarSavePath(char* out, std::size_t outSize) {
    char name[CAMPAIGN_NAME_SIZE];
    // The name and the directory are copied into local buffers and their last byte is forced to
    // zero, so formatting stops at the buffer's end even when a global has no terminator.
    std::memcpy(name, CampaignName, sizeof name);
    name[sizeof name - 1] = '\0';
    char directory[PILOT_DIRECTORY_SIZE];
    std::memcpy(directory, PilotDirectory, sizeof directory);
    directory[sizeof directory - 1] = '\0';
    const int written = std::snprintf(out, outSize, "%s\\%s.sav", directory, name);
    // snprintf returns the length it needed, so a value at or past outSize means the path was cut
    // short, and it is refused.
    if (written < 0 || static_cast<std::size_t>(written) >= outSize) return false;
    return isPlainName(name);
}

void TruncateWarSave() {
    char path[PILOT_DIRECTORY_SIZE + CAMPAIGN_NAME_SIZE + 8];
    const bool plain = MakeWarSavePath(path, sizeof path);
    // A refused name leaves the handle at -1, so it takes the same fatal path as a failed open.
    const int handle = plain ? FileOpenWrite(path) : -1;
    if (handle == -1) {
        FatalError("Cannot open %s file", path);
        return;
    }
    FileClose(handle);
}

__attribute__((weak)) void WriteWarSave() {}
