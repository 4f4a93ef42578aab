/*
 * Reads a unit description file line by line: a PLANE line creates a plane, and a SHIP, GBASED or
 * SAM line creates a ground unit, each by id with a type, allegiance and status matched against
 * the word tables. ReadUDL resets the per-read state, checks the name and the file, then hands the
 * keyword table to the shared parser, which calls the handler named by each line's first word.
 * Each type read is copied into the objective lists that the player-file reader filled earlier, so
 * the player file has to be read first.
 */
#include "missions/readudl.h"

#include <cstdio>
#include <cstring>

#include "core/dosfile.h"
#include "core/fatal.h"
#include "core/parser.h"
#include "missions/descparse.h"
#include "missions/mdlwords.h"
#include "missions/readpdl.h"
#include "sim/objects.h"
#include "sim/sides.h"
#include "sim/wpalien.h"
#include "sim/wpgbased.h"

// Set to 0 by each ReadUDL and raised once per ground line, so it counts only the last file read.
std::int16_t UdlGBasedCount = 0;

namespace {

constexpr ObjectId LAST_GBASED_ID = 5499;

// Per-read state: the file name quoted in the fatal messages, and the plane-id threshold.
struct UdlState {
    char file[DESC_FILE_NAME_SIZE];
    std::uint16_t threshold;  // the lowest plane id still free; 0 before the first plane
};
UdlState udl;

int line(Parser* parser) { return static_cast<int>(parser->lineNumber); }
void requireWord(Parser* parser) { descRequireWord(parser, "UDL", udl.file); }

std::uint8_t readAllegiance(Parser* parser) {
    requireWord(parser);
    const int allegiance = MatchWordIn(AllegianceNames, NUM_ALLEGIANCES, parser->token);
    if (allegiance < 0) {
        FatalError("Failed to read Allegiance %s from mission file - line %d", parser->token, line(parser));
        return 0;
    }
    return static_cast<std::uint8_t>(allegiance);
}

int readStatus(Parser* parser) {
    requireWord(parser);
    const int status = MatchWordIn(UnitStatusNames, UNIT_STATUS_NAME_COUNT, parser->token);
    if (status < 0) {
        FatalError("Defined status type is not recognised: \"%s\" at line %d\nUDL file: \"%s\"", parser->token,
                   line(parser), udl.file);
        return 0;
    }
    return status;
}

void onPlane(Parser* parser) {
    const std::uint8_t type = ReadUdlPlaneType(parser);
    const std::int32_t id = ParseInt(parser);
    // The first non-zero id sets the threshold; ids must not fall below it.
    if (udl.threshold == 0 && id != 0) udl.threshold = static_cast<std::uint16_t>(id);
    // The threshold rises by one per plane, not to the id plus one. Ids 10, 11, 11 stop at the
    // third (11 < 12). Ids 10, 20, 15 pass, because the threshold is only 12 when 15 is read. A
    // first id of 0 leaves the threshold at 0, and it becomes 1 after that plane.
    if (id < udl.threshold) {
        FatalError("UDL Error: Repeat plane ID: %d", static_cast<int>(id));
        return;
    }
    if (id < 0 || id >= DUMMY_PLANE_ID) {
        FatalError("Invalid mobile number\n must be between %d and %d, line %d in readudl", 0, 4000, line(parser));
        return;
    }
    const std::uint8_t allegiance = readAllegiance(parser);
    const std::int32_t value1 = ParseInt(parser);
    const std::int32_t value2 = ParseInt(parser);
    const std::int32_t value3 = ParseInt(parser);
    const int status = readStatus(parser);
    // The three numbers reach CreatePlane cast to bytes, so 256 arrives as 0.
    CreatePlane(static_cast<ObjectId>(id), type, allegiance, static_cast<std::uint8_t>(value1),
                static_cast<std::uint8_t>(value2), static_cast<std::uint8_t>(value3), status);
    udl.threshold = static_cast<std::uint16_t>(udl.threshold + 1);
    // Every objective entry with this id gets the plane type, duplicates included.
    for (int i = 0; i < ObjectivePlaneCount; ++i)
        if (ObjectivePlanes[i].id == id) ObjectivePlanes[i].type = type;
}

void onGround(Parser* parser) {
    const std::uint8_t type = ReadUdlGroupType(parser);
    const std::int32_t id = ParseInt(parser);
    // Ground ids run from FIRST_GBASED_ID to 5499 inclusive; the message prints the fixed bounds
    // 4000 and 5499.
    if (id < FIRST_GBASED_ID || id > LAST_GBASED_ID) {
        FatalError("Invalid mobile number\n must be between %d and %d, line %d in readudl", 4000, 5499, line(parser));
        return;
    }
    const std::uint8_t allegiance = readAllegiance(parser);
    const int status = readStatus(parser);
    CreateGBased(static_cast<ObjectId>(id), type, allegiance, status);
    ++UdlGBasedCount;
    for (int i = 0; i < ObjectiveGBasedCount; ++i)
        if (ObjectiveGBased[i].id == id) ObjectiveGBased[i].type = type;
}

// SHIP, GBASED and SAM share one handler and one field layout; the null pair ends the table for
// the parser.
ParseKeyword UdlKeywords[] = {
    {"PLANE", onPlane}, {"SHIP", onGround}, {"GBASED", onGround}, {"SAM", onGround}, {nullptr, nullptr}};

void onParseError(Parser* parser) {
    FatalError("UDL file error %s at line %hd", parser->token, static_cast<short>(parser->lineNumber));
}

}  // namespace

std::uint8_t ReadUdlPlaneType(Parser* parser) {
    requireWord(parser);
    const int type = MatchWordIn(PlaneTypeNames, PLANE_TYPE_NAME_COUNT, parser->token);
    if (type < 0) {
        FatalError("Defined plane type is not recognised: \"%s\" at line %d\nUDL file: \"%s\"", parser->token,
                   line(parser), udl.file);
        return 0;
    }
    return static_cast<std::uint8_t>(type);
}

std::uint8_t ReadUdlGroupType(Parser* parser) {
    requireWord(parser);
    const int type = MatchWordIn(UnitTypeNames, UNIT_TYPE_NAME_COUNT, parser->token);
    if (type < 0) {
        FatalError("Failed to read group type %s from UDL file - line %d", parser->token, line(parser));
        return 0;
    }
    return static_cast<std::uint8_t>(type);
}

int ReadUDL(const char* path) {
    // The name is stored and the state reset before any check, so a rejected file still leaves the
    // threshold and count at 0. snprintf cuts paths longer than 260 characters.
    std::snprintf(udl.file, sizeof udl.file, "%s", path);
    udl.threshold = 0;
    UdlGBasedCount = 0;
    // Only these two spellings pass, so a path with ".Udl" is rejected.
    if (!std::strstr(path, ".UDL") && !std::strstr(path, ".udl")) {
        FatalError("%s is not a udl file", path);
        return 1;
    }
    // A size of 0 is reported as a missing file, so an empty file is refused as well.
    if (dosFileSize(path) == 0) {
        FatalError("ERROR: Unable to find UDL file - %s", path);
        return 1;
    }
    const DosHandle handle = dosOpen(path);
    if (handle == -1) {
        FatalError("ERROR: Unable to open UDL file - %s", path);
        return 1;
    }
    // The lambda reports a first word that is not in UdlKeywords; onParseError reports malformed
    // input.
    ParseKeywordFile(handle, UdlKeywords, onParseError, [](Parser* parser) {
        FatalError("Unknown command \"%s\" in UDL file - line %d", parser->token, static_cast<int>(parser->lineNumber));
    });
    return 1;
}
