/*
 * Loads the call-sign table from a keyword file and answers which call sign a plane type takes for
 * an allegiance. ReadCallsignFile drives ParseKeywordFile with the keyword table: CALLSIGNS clears
 * every cell to -1 and the count, each PLANE line fills one plane type's row with four call-sign
 * words, and END_CALLSIGNS does nothing. ChooseCallsign later reads one column of a filled row.
 */
#include "missions/callsign.h"

#include <cstring>

#include "core/dosfile.h"
#include "core/fatal.h"
#include "core/parser.h"
#include "missions/mdlwords.h"
#include "sim/sides.h"

std::int16_t CallsignTable[CALLSIGN_ROWS][CALLSIGN_COLUMNS];
std::int16_t CallsignCount = 0;

namespace {

constexpr int PLAYER_PLANE_TYPE = 5;
// Allegiances that pick a column of their own.
constexpr int ALLEGIANCE_USA = 0, ALLEGIANCE_CHINA = 1, ALLEGIANCE_UK = 2, ALLEGIANCE_FRANCE = 3,
              ALLEGIANCE_RUSSIAN = 11;

std::int16_t readCallsignWord(Parser* parser) {
    ParseNextToken(parser);
    const char* word = parser->token;
    // NONE stores -1, the empty cell; any other word must be a known call-sign name or reading
    // stops fatally.
    if (std::strcmp(word, "NONE") == 0) return -1;
    const int index = MatchWordIn(CallsignNames, CALLSIGN_NAME_COUNT, word);
    if (index < 0) FatalError("Unable to match call sign %s", word);
    return static_cast<std::int16_t>(index);
}

void onCallsigns(Parser*) {
    for (auto& row : CallsignTable)
        for (std::int16_t& cell : row) cell = -1;
    CallsignCount = 0;
}

void onPlane(Parser* parser) {
    if (CallsignCount > CALLSIGN_ROWS) {
        FatalError("Too many plane types in callsign.txt");
        return;
    }
    ParseNextToken(parser);
    // The type's index in PlaneTypeNames is the row, so rows follow that list, not the order of
    // the file.
    const int type = MatchWordIn(PlaneTypeNames, PLANE_TYPE_NAME_COUNT, parser->token);
    if (type < 0) {
        FatalError("Unable to match plane type %s", parser->token);
        return;
    }
    // One word per column, in column order, so a PLANE line must give exactly four words.
    for (std::int16_t& cell : CallsignTable[type]) cell = readCallsignWord(parser);
    ++CallsignCount;
}

void onEnd(Parser*) {}

void onParseError(Parser* parser) {
    FatalError("Error in callsigns.txt error %s at line %hd", parser->token, static_cast<short>(parser->lineNumber));
}

ParseKeyword CallsignKeywords[] = {
    {"CALLSIGNS", onCallsigns}, {"PLANE", onPlane}, {"END_CALLSIGNS", onEnd}, {nullptr, nullptr}};

}  // namespace

void ReadCallsignFile(const char* path) {
    // A zero size is treated as a missing file.
    if (dosFileSize(path) == 0) {
        FatalError("ERROR: Unable to find %s", path);
        return;
    }
    const DosHandle handle = dosOpen(path);
    if (handle == -1) {
        FatalError("ERROR: Unable to open %s", path);
        return;
    }
    ParseKeywordFile(handle, CallsignKeywords, onParseError);
}

std::int16_t ChooseCallsign(int planeType, int allegiance) {
    // Out-of-range types get -1 without touching the table.
    if (planeType < 0 || planeType >= CALLSIGN_ROWS) return -1;
    const std::int16_t* row = CallsignTable[planeType];
    switch (allegiance) {
    case ALLEGIANCE_USA:
    case ALLEGIANCE_UK:
    case ALLEGIANCE_FRANCE:
        // Only the player's plane type in a Western allegiance bypasses the table.
        if (planeType == PLAYER_PLANE_TYPE) return (Random15() & 1) ? CALLSIGN_IRON : CALLSIGN_WOLF;
        return row[0];
    case ALLEGIANCE_CHINA: return row[2];
    case ALLEGIANCE_RUSSIAN: return row[1];
    default: return row[3];
    }
}
