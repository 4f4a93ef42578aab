/*
 * Reads a multiplayer rules file through the keyword parser, each keyword handler writing either
 * into the current team's rules or into the shared MpRules record. A TEAM line chooses the team
 * that the following WEAPON, PYLON and WIN_CONDITION lines fill, and a WEAPON line chooses the
 * weapon slot that following PYLON lines load; both choices sit in KdlCurrentTeam and
 * KdlCurrentWeapon. LoadKdlFile clears every team's presence, target count, weapon names and
 * loads, checks the path, then hands the open file and the handler table to ParseKeywordFile. A
 * bad word, number or keyword ends in FatalError with the token and line.
 */
#include "missions/readkdl.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/dosfile.h"
#include "core/fatal.h"
#include "core/parser.h"
#include "missions/descparse.h"
#include "net/mprules_pending.h"
#include "sim/weapontypes.h"

int KdlCurrentTeam = 0;
int KdlCurrentWeapon = 0;

namespace {

// A colour's position is the team number written to KdlCurrentTeam, so this order decides which
// TeamRulesTable slot each colour fills.
const char* const TeamColours[NET_TEAMS] = {"WHITE", "RED", "YELLOW", "GREEN", "BLUE"};
// A condition's position is the value stored in winCondition or endCondition.
const char* const Conditions[] = {"DESTROY_TARGETS", "SCORE_LIMIT", "TIME_LIMIT"};
constexpr int CONDITION_COUNT = 3;

// The file being read, passed to descRequireWord for its messages; LoadKdlFile sets it just before
// parsing.
const char* kdlFile = "";

int line(Parser* parser) { return static_cast<int>(parser->lineNumber); }

// Linear exact match over the table; -1 when the word is absent.
int matchWord(const char* const* table, int count, const char* word) {
    for (int n = 0; n < count; ++n)
        if (std::strcmp(table[n], word) == 0) return n;
    return -1;
}

// Takes the next word from the line through descRequireWord and looks it up; a miss reports the
// message with the token and line, and the -1 still reaches the handler, which then stores
// nothing.
int readWord(Parser* parser, const char* const* table, int count, const char* message) {
    descRequireWord(parser, "CFG", kdlFile);
    const int index = matchWord(table, count, parser->token);
    if (index < 0) FatalError(message, parser->token, line(parser));
    return index;
}

// The rules record of the team chosen by the latest TEAM line, which may come from an earlier file
// since KdlCurrentTeam is never reset here.
TeamRules& team() { return TeamRulesTable[KdlCurrentTeam]; }

// Marks the team present with 2; LoadKdlFile resets present to 0, so a team the file never names
// stays absent.
void onTeam(Parser* parser) {
    const int index = readWord(parser, TeamColours, NET_TEAMS, "Failed to read team colour %s from KDL file - line %d");
    if (index < 0) return;
    KdlCurrentTeam = index;
    team().present = 2;
}

void onWeapon(Parser* parser) {
    descRequireWord(parser, "CFG", kdlFile);
    char* end = nullptr;
    // Base 0 lets strtol read decimal, 0x hex and leading-zero octal, so "010" is choice 8; text
    // with no digits reads as 0.
    const long choice = std::strtol(parser->token, &end, 0);
    // Only choices 0-9 get through: 10 or more is fatal before anything is stored.
    if (choice >= 10) {
        FatalError("Weapon choice too high in KDL file");
        return;
    }
    if (choice < 0) {
        FatalError("Weapon choice %s below 0 in KDL file - line %d", parser->token, line(parser));
        return;
    }
    // The choice stays current for the PYLON lines that follow, until the next WEAPON line.
    KdlCurrentWeapon = static_cast<int>(choice);
    descRequireWord(parser, "CFG", kdlFile);
    // The name keeps at most its first 49 characters.
    char* name = team().weaponName[KdlCurrentWeapon];
    // strnlen stops at TEAM_WEAPON_NAME_SIZE - 1 characters, leaving room for the terminator
    // written next.
    const std::size_t length = strnlen(parser->token, TEAM_WEAPON_NAME_SIZE - 1);
    std::memcpy(name, parser->token, length);
    name[length] = '\0';
    descNoMoreArgs(parser, kdlFile);
}

void onPylon(Parser* parser) {
    descRequireWord(parser, "CFG", kdlFile);
    // The station token is copied because readWord replaces parser->token with the weapon word.
    char station[PMAX_TOKEN_LENGTH + 1];
    std::snprintf(station, sizeof station, "%s", parser->token);
    // Text with no digits reads as station 0.
    const long index = std::strtol(station, nullptr, 0);
    const int type = readWord(parser, WeaponKeywords, WEAPON_KEYWORD_COUNT,
                              "Failed to read weapon type %s from KDL file - line %d");
    // The station range is checked only after the weapon word is read, so an unknown weapon is
    // reported before a bad station.
    if (index < 0 || index >= TEAM_WEAPON_STATIONS) {
        FatalError("Pylon %s outside 0-19 in KDL file - line %d", station, line(parser));
        return;
    }
    if (type < 0) return;
    // Stored under the weapon choice of the latest WEAPON line, which may be a previous file's if
    // this file has none yet.
    team().weaponLoad[KdlCurrentWeapon][index] = static_cast<std::uint8_t>(type);
    descNoMoreArgs(parser, kdlFile);
}

// These limits and switches go into the single shared MpRules record, not the current team; each
// value is cut to its field, e.g. a score limit of 70000 becomes 4464 in the 16-bit field.
void onScoreLimit(Parser* parser) { MpRules.scoreLimit = static_cast<std::int16_t>(ParseInt(parser)); }
void onTimeLimit(Parser* parser) { MpRules.timeLimit = static_cast<std::int16_t>(ParseInt(parser)); }
void onPlayerRestart(Parser* parser) { MpRules.playerRestart = static_cast<std::uint8_t>(ParseInt(parser)); }
void onGameOpen(Parser* parser) { MpRules.gameOpen = static_cast<std::uint8_t>(ParseInt(parser)); }
void onCoop(Parser* parser) { MpRules.coop = static_cast<std::uint8_t>(ParseInt(parser)); }

// The win condition belongs to the current team, while END_CONDITION below sets the game-wide one;
// both take the same three words.
void onWinCondition(Parser* parser) {
    const int index = readWord(parser, Conditions, CONDITION_COUNT, "Failed to read win condition %s from KDL file - line %d");
    if (index >= 0) team().winCondition = static_cast<std::uint8_t>(index);
}

void onEndCondition(Parser* parser) {
    const int index = readWord(parser, Conditions, CONDITION_COUNT, "Failed to read end condition %s from KDL file - line %d");
    if (index >= 0) MpRules.endCondition = static_cast<std::uint8_t>(index);
}

// Called by the parser for a line it cannot split into tokens.
void onParseError(Parser* parser) {
    FatalError("KDL file error %s at line %hd", parser->token, static_cast<short>(parser->lineNumber));
}

// Handlers by keyword name, ended by the null entry the parser stops at.
ParseKeyword KdlKeywords[] = {
    {"TEAM", onTeam},
    {"WEAPON", onWeapon},
    {"PYLON", onPylon},
    {"SCORE_LIMIT", onScoreLimit},
    {"TIME_LIMIT", onTimeLimit},
    {"PLAYER_RESTART", onPlayerRestart},
    {"WIN_CONDITION", onWinCondition},
    {"END_CONDITION", onEndCondition},
    {"GAME_OPEN", onGameOpen},
    {"COOP", onCoop},
    {nullptr, nullptr},
};

}  // namespace

int LoadKdlFile(const char* path) {
    // Target counts in TeamStarts are cleared too, so targets added by an earlier mission file do
    // not carry into this game.
    for (int t = 0; t < NET_TEAMS; ++t) {
        TeamStarts[t].targetCount = 0;
        TeamRulesTable[t].present = 0;
        // Names and loads together: a choice the file does not name again
        // must not keep the last file's stations.
        std::memset(TeamRulesTable[t].weaponName, 0, sizeof TeamRulesTable[t].weaponName);
        std::memset(TeamRulesTable[t].weaponLoad, 0, sizeof TeamRulesTable[t].weaponLoad);
    }
    // The extension is checked in upper case; the path itself is opened as
    // given (the file look-up ignores case), so a host folder keeps its name.
    std::string upper = path;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // Any ".KDL" anywhere in the upper-cased path passes, so "game.kdl" and "X.KDL.OLD" are both
    // accepted.
    if (upper.find(".KDL") == std::string::npos) {
        FatalError("%s is not a kdl file", upper.c_str());
        return 1;
    }
    // A size of 0 is taken as missing, so an empty file is reported as not found rather than
    // parsed.
    if (dosFileSize(path) == 0) {
        FatalError("ERROR: Unable to find KDL file - %s", upper.c_str());
        return 1;
    }
    const DosHandle handle = dosOpen(path);
    if (handle == -1) {
        FatalError("ERROR: Unable to open KDL file - %s", upper.c_str());
        return 1;
    }
    // Keeps the caller's pointer, so path must stay valid while ParseKeywordFile runs and the
    // handlers pass it to descRequireWord.
    kdlFile = path;
    // The last lambda handles keywords missing from KdlKeywords.
    ParseKeywordFile(handle, KdlKeywords, onParseError, [](Parser* parser) {
        FatalError("Unknown command \"%s\" in KDL file - line %d", parser->token, static_cast<int>(parser->lineNumber));
    });
    // 1 is returned on every path; faults are reported only through FatalError.
    return 1;
}
