/*
 * Keeps the roster as a doubly linked list of heap pilots, read from and written back to a keyword
 * file. The CURRENT_PLAYER and PLAYER handlers append pilots in file order and pick the current
 * one by position. Names kept by SetLoginNames drive finding or creating a pilot. Each pilot's
 * folder number gives PilotDirectory through SetCurrentPilot. ClearRoster frees the list and
 * resets all of this file-scope state.
 */
#include "gui/roster.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <strings.h>
#include <string>

#include "core/diskfile.h"
#include "core/fatal.h"
#include "core/files.h"
#include "core/parser.h"
#include "gui/drawutil.h"
#include "gui/feconfig.h"
#include "platform/paths.h"

Pilot* RosterFirst = nullptr;
Pilot* RosterLast = nullptr;
std::int32_t RosterCount = 0;
Pilot* CurrentPilot = nullptr;
std::int32_t PilotsCreated = 0;
char PilotDirectory[PILOT_DIRECTORY_SIZE] = "";
PictureEntry* LoginPhotos = nullptr;
PictureEntry* LoginInsignia = nullptr;
std::int32_t LoginPhotoCount = 0, LoginInsigniaCount = 0;
std::uint8_t PilotPhotoPixels[LOGIN_PICTURE_SIZE * LOGIN_PICTURE_SIZE];
std::uint8_t PilotPhotoPalette[768];
std::uint8_t PilotInsigniaPixels[LOGIN_PICTURE_SIZE * LOGIN_PICTURE_SIZE];
std::uint8_t PilotInsigniaPalette[768];

namespace {

char loginName[PILOT_TEXT_SIZE];
char loginCallsign[PILOT_TEXT_SIZE];
// Set by CURRENT_PLAYER and compared with readPosition, the 0-based index of the PLAYER line being
// read; ReadRoster resets both before each parse.
std::int32_t wantedCurrent = 0;
std::int32_t readPosition = 0;

// Truncates to size - 1 characters and always terminates, so a 60-character name keeps its first
// 49 in a 50-byte field.
void copyCut(char* to, std::size_t size, const char* from) {
    std::snprintf(to, size, "%s", from);
}

// The next text of the line: a quoted one is taken whole up to its closing
// quote (blanks and all, however long), an unquoted one up to a separator.
std::string nextText(Parser* parser) {
    const char* line = parser->line;
    // Leading blanks, tabs and commas are skipped, so for the rest `"Jo Ann", ACE;` two calls give
    // "Jo Ann" and then "ACE"; an unclosed quote takes the rest of the line.
    int at = parser->cursor;
    while (line[at] == ' ' || line[at] == '\t' || line[at] == ',') ++at;
    std::string text;
    if (line[at] == '"') {
        ++at;
        while (line[at] && line[at] != '"') text += line[at++];
        if (line[at] == '"') ++at;
    } else {
        while (line[at] && line[at] != ' ' && line[at] != '\t' && line[at] != ',' && line[at] != ';') text += line[at++];
    }
    parser->cursor = static_cast<std::int16_t>(at);
    return text;
}

// n of a stored directory ending in "players" and a number (any prefix,
// letter case ignored, trailing separators allowed); -1 for any other.
std::int32_t folderOf(const char* directory) {
    std::size_t end = std::strlen(directory);
    while (end > 0 && (directory[end - 1] == '\\' || directory[end - 1] == '/')) --end;
    std::size_t digits = end;
    while (digits > 0 && std::isdigit(static_cast<unsigned char>(directory[digits - 1]))) --digits;
    // No digits, or more than nine digits, rejects the path, so the value always fits 32 bits.
    if (digits == end || end - digits > 9) return -1;
    if (digits == 0 || (directory[digits - 1] != '\\' && directory[digits - 1] != '/')) return -1;
    // word indexes the separator before the digits: "C:\game\players\12\" trims to
    // "...\players\12", finds "players" before that separator with a backslash before it, and
    // yields 12. "xplayers\3" fails the next test.
    const std::size_t word = digits - 1;
    constexpr std::size_t PLAYERS = 7;
    if (word < PLAYERS || strncasecmp(directory + word - PLAYERS, "players", PLAYERS) != 0) return -1;
    if (word > PLAYERS && directory[word - PLAYERS - 1] != '\\' && directory[word - PLAYERS - 1] != '/' &&
        directory[word - PLAYERS - 1] != ':')
        return -1;
    return static_cast<std::int32_t>(std::strtol(directory + digits, nullptr, 10));
}

// The file name of a picture's path without folder and extension.
std::string pictureName(const char* path) {
    // Keeps the text after the last slash or backslash and cuts at its last dot, so
    // "pics\hawk.v2.pcx" gives "hawk.v2".
    const char* start = path;
    for (const char* p = path; *p; ++p)
        if (*p == '\\' || *p == '/') start = p + 1;
    std::string name(start);
    const std::size_t dot = name.rfind('.');
    if (dot != std::string::npos) name.resize(dot);
    return name;
}

// An index, or -1 and a picture name: the last picture with a path of that name (0 when none).
std::int32_t readPicture(Parser* parser, const PictureEntry* list, std::int32_t count) {
    // An index other than -1 is used as given; -1 means a name follows, and since every entry is
    // compared, the last match wins and an unknown name gives 0.
    const std::int32_t index = ParseInt(parser);
    if (index != -1) return index;
    const std::string name = nextText(parser);
    std::int32_t found = 0;
    for (std::int32_t i = 0; list && i < count; ++i)
        if (list[i].path[0] && pictureName(list[i].path) == name) found = i;
    return found;
}

void kwCurrentPlayer(Parser* parser) { wantedCurrent = ParseInt(parser); }

void kwPlayer(Parser* parser) {
    const std::int32_t position = readPosition;
    const std::string name = nextText(parser);
    if (name.empty()) FatalError("Missing player name, player no %d", position);
    const std::string callsign = nextText(parser);
    if (callsign.empty()) FatalError("Missing player password, player no %d", position);
    const std::string directory = nextText(parser);
    if (directory.empty()) FatalError("Missing player path, player no %d", position);
    char stored[PILOT_DIRECTORY_SIZE];
    // The directory is cut to its stored size before folderOf, so the number comes from the form
    // that is kept and written back.
    copyCut(stored, sizeof stored, directory.c_str());
    const std::int32_t folder = folderOf(stored);
    if (folder < 0) FatalError("Bad player path, player no %d", position);
    const std::int32_t number = ParseInt(parser);
    const std::int32_t photo = readPicture(parser, LoginPhotos, LoginPhotoCount);
    const std::int32_t insignia = readPicture(parser, LoginInsignia, LoginInsigniaCount);
    Pilot* pilot = new Pilot;
    copyCut(pilot->name, sizeof pilot->name, name.c_str());
    copyCut(pilot->callsign, sizeof pilot->callsign, callsign.c_str());
    std::memcpy(pilot->directory, stored, sizeof stored);
    pilot->folder = folder;
    pilot->number = number;
    pilot->photo = photo;
    pilot->insignia = insignia;
    // Matching happens while appending, so CURRENT_PLAYER takes effect only before the PLAYER
    // lines; otherwise the first pilot matches the default 0.
    if (position == wantedCurrent) CurrentPilot = pilot;
    AppendPilotNode(pilot, &RosterFirst, &RosterLast);
    ++readPosition;
}

ParseKeyword rosterKeywords[] = {{"CURRENT_PLAYER", kwCurrentPlayer}, {"PLAYER", kwPlayer}, {nullptr, nullptr}};

bool folderTaken(std::int32_t folder) {
    for (const Pilot* p = RosterFirst; p; p = p->next)
        if (p->folder == folder) return true;
    return false;
}

void appendPicture(std::string& out, std::int32_t index, const PictureEntry* list, std::int32_t count) {
    // For a listed picture with a path, writes "-1 <name> ", which readPicture reads back by name
    // (photo 3 at "pics\hawk.pcx" becomes "-1 hawk "); any other index is written as a bare
    // number.
    char text[320];
    if (list && index >= 0 && index < count && list[index].path[0])
        std::snprintf(text, sizeof text, "-1 %s ", pictureName(list[index].path).c_str());
    else
        std::snprintf(text, sizeof text, "%d ", index);
    out += text;
}

}  // namespace

void AppendPilotNode(Pilot* pilot, Pilot** first, Pilot** last) {
    pilot->next = nullptr;
    pilot->previous = *last;
    if (*last) (*last)->next = pilot;
    else *first = pilot;
    *last = pilot;
}

// Besides deleting every node, also clears the kept login names and empties PilotDirectory, which
// then means the current directory.
void ClearRoster() {
    for (Pilot* p = RosterFirst; p;) {
        Pilot* next = p->next;
        delete p;
        p = next;
    }
    RosterFirst = RosterLast = nullptr;
    RosterCount = 0;
    CurrentPilot = nullptr;
    PilotsCreated = 0;
    PilotDirectory[0] = '\0';
    loginName[0] = loginCallsign[0] = '\0';
}

std::int32_t ReadRoster(const char* fileName) {
    const long length = FileLength(fileName);
    // A negative length is taken as a missing file, which is created empty; an empty file is not
    // parsed, so no pilots are read.
    if (length < 0 && !TrySaveDiskFile(fileName, "", 0)) FatalError("Couldn't create file %s", fileName);
    wantedCurrent = 0;
    readPosition = 0;
    if (length > 0) ParseKeywordFile(rosterKeywords, fileName);
    // Counts only this read's PLAYER lines, which matches the list when it started empty.
    RosterCount = readPosition;
    if (CurrentPilot) SetCurrentPilot(CurrentPilot);
    return RosterCount;
}

void WriteRoster(const char* fileName, const Pilot* current) {
    std::string out;
    char text[PILOT_DIRECTORY_SIZE + 2 * PILOT_TEXT_SIZE + 32];
    // A current pilot that is null or not listed writes no CURRENT_PLAYER line, so reading the
    // file back makes the first pilot current.
    const int currentAt = RosterPosition(current);
    if (currentAt >= 0) {
        std::snprintf(text, sizeof text, "CURRENT_PLAYER %d\n", currentAt);
        out += text;
    }
    for (const Pilot* p = RosterFirst; p; p = p->next) {
        std::snprintf(text, sizeof text, "PLAYER \"%s\" \"%s\" \"%s\" %d ", p->name, p->callsign, p->directory, p->number);
        out += text;
        appendPicture(out, p->photo, LoginPhotos, LoginPhotoCount);
        appendPicture(out, p->insignia, LoginInsignia, LoginInsigniaCount);
        out += "\n";
    }
    SaveDiskFile(fileName, out.data(), static_cast<long>(out.size()));
}

int SetLoginNames(const char* name, const char* callsign) {
    copyCut(loginName, sizeof loginName, name);
    copyCut(loginCallsign, sizeof loginCallsign, callsign);
    return loginName[0] && loginCallsign[0];
}

Pilot* FindLoginPilot() {
    for (Pilot* p = RosterFirst; p; p = p->next)
        if (std::strcmp(p->name, loginName) == 0 && std::strcmp(p->callsign, loginCallsign) == 0) return p;
    return nullptr;
}

Pilot* FindOrCreatePilot() {
    Pilot* found = FindLoginPilot();
    return found ? found : CreatePilot();
}

Pilot* CreatePilot() {
    Pilot* pilot = new Pilot;
    copyCut(pilot->name, sizeof pilot->name, loginName);
    copyCut(pilot->callsign, sizeof pilot->callsign, loginCallsign);
    // Numbering starts at the roster count and steps past taken numbers: with 3 pilots in folders
    // 0, 3 and 4, the new pilot gets 5.
    std::int32_t folder = RosterCount;
    while (folderTaken(folder)) ++folder;
    pilot->folder = folder;
    // The stored form names the folder below the current directory, as the
    // roster has always written it; the number is what the files follow.
    const std::string here = plat::currentDirectory();
    // %.900s caps the current directory so that the stored form, with "\players\", the number and
    // "\", stays within the 1024-byte field.
    std::snprintf(pilot->directory, sizeof pilot->directory, "%.900s\\players\\%d\\", here.c_str(), folder);
    MakePilotFolder(pilot);
    AppendPilotNode(pilot, &RosterFirst, &RosterLast);
    ++RosterCount;
    ++PilotsCreated;
    return pilot;
}

void MakePilotFolder(const Pilot* pilot) {
    plat::makeDirectory("players");
    char path[64];
    // If squad.0 exists the folder is already there and nothing is made; 64 bytes hold any 32-bit
    // folder number.
    std::snprintf(path, sizeof path, "players\\%d\\squad.0", pilot->folder);
    if (plat::hostFileExists(path)) return;
    std::snprintf(path, sizeof path, "players\\%d", pilot->folder);
    plat::makeDirectory(path);
}

Pilot* RosterPilotAt(int position) {
    Pilot* p = RosterFirst;
    for (int i = 0; p && i < position; ++i) p = p->next;
    return position >= 0 ? p : nullptr;
}

int RosterPosition(const Pilot* pilot) {
    int i = 0;
    for (const Pilot* p = RosterFirst; p; p = p->next, ++i)
        if (p == pilot) return i;
    return -1;
}

void SetCurrentPilot(Pilot* pilot) {
    CurrentPilot = pilot;
    // The relative form comes from the folder number, not from the stored directory, so the files
    // follow the number.
    if (pilot) std::snprintf(PilotDirectory, sizeof PilotDirectory, "players\\%d\\", pilot->folder);
    else PilotDirectory[0] = '\0';
}

const char* GetPilotName() { return CurrentPilot ? CurrentPilot->name : "PILOT"; }
