/*
 * Reads a .PDL file into the mission's global set-up: player slots, world name and date, the names
 * of the companion files, weather, sides and their relation matrix, kill boxes, front line,
 * scheduled damage, and a completion block of IF or IF_NOT expressions with their events and THEN
 * actions. ReadPDL first calls ResetPdlState, then checks the path, and ParseKeywordFile routes
 * each line's first word through PdlKeywords to an on* handler. Every handler works on the
 * file-local pdl state: the bits of the required items seen, the block, IF and THEN flags, and the
 * expression being filled. After a full parse, ReadPDL finishes the sides and fails on the first
 * required item that is missing.
 */
#include "missions/readpdl.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "avionics/viewnames.h"
#include "campaign/scenario.h"
#include "core/dosfile.h"
#include "core/fatal.h"
#include "core/gametime.h"
#include "core/parser.h"
#include "flight/damage.h"
#include "gui/briefing_pending.h"
#include "missions/descparse.h"
#include "missions/mdlwords.h"
#include "missions/readmdl.h"
#include "net/mpsetup_pending.h"
#include "sim/cg_targ.h"
#include "sim/collev.h"
#include "sim/gamestate.h"
#include "sim/sides.h"

// Filled from index 0 by readExpression, which refuses a new one once the count reaches
// COMPLETION_EXPRESSIONS - 1, so the last entry is never filled by this reader.
CompletionExpression CompletionExpressions[COMPLETION_EXPRESSIONS];
std::int16_t CompletionExpressionCount = 0;
// Zeroed by ReadPDL after a successful parse; CompletionStopIndex is only reset to -1 here.
std::uint8_t CompletionExpressionMet[COMPLETION_EXPRESSIONS];
std::int16_t CompletionStopIndex = -1;

// Filled by the kill and alive event readers. ObjectivePlanes and ObjectivePlaneFlights share one
// index and ObjectivePlaneCount; the fields after the id are written as -1.
ObjectiveUnit ObjectivePlanes[OBJECTIVE_ENTRIES];
ObjectiveUnit ObjectiveGBased[OBJECTIVE_ENTRIES];
ObjectiveFlightRef ObjectivePlaneFlights[OBJECTIVE_ENTRIES];
ObjectiveFlightRef ObjectiveFlights[OBJECTIVE_ENTRIES];
ObjectiveGroupRef ObjectiveGroups[OBJECTIVE_ENTRIES];
std::int16_t ObjectivePlaneCount = 0, ObjectiveGBasedCount = 0, ObjectiveFlightCount = 0, ObjectiveGroupCount = 0;

// Index into WeatherNames, from ReadWeatherType.
std::int16_t MissionWeather = 0;
std::int32_t MissionScoreBase = 0;
// Each box holds four world coordinates, each from MapGridToWorld on one square and offset pair of
// a KILL_BOX line.
std::int32_t KillBoxes[MAX_KILL_BOXES][4];
std::int16_t KillBoxCount = 0;
std::uint8_t DefensiveCapsFlag = 0;
std::uint8_t DefensiveEscortsFlag = 0;
// Stays 255 unless FLIGHT_STARTS_ON_RUNWAY gives a value; ResetPdlState sets it back to 255.
std::uint8_t RunwayStartFlag = 255;
// Set by DEMO_TIME; ResetPdlState does not touch it.
std::int32_t DemoDurationTicks = 0;
// Defaults that SetDefaultMissionFiles restores; KDL_FILE overwrites KdlFileName.
char PdlFileName[DESC_FILE_NAME_SIZE] = "defmiss.pdl";
char KdlFileName[DESC_FILE_NAME_SIZE] = "defmiss.kdl";

// A name's index here is the protagonist number that MatchProtagonist returns and onProt stores in
// SideProtagonist.
const char* const ProtagonistNames[PROTAGONIST_COUNT] = {
    "NATO", "SOVIET", "GCC", "ARAB_COALITION", "ARAB_ASIAN_COALITION", "ARAB_RUSSIAN_COALITION", "NEUTRAL_NATIONS"};

// Exact, case-sensitive match; 255 means the name is not in the table.
std::uint8_t MatchProtagonist(const char* name) {
    for (int i = 0; i < PROTAGONIST_COUNT; ++i)
        if (std::strcmp(name, ProtagonistNames[i]) == 0) return static_cast<std::uint8_t>(i);
    return 255;
}

namespace {

// Bits of the items that must appear, in the order they are checked.
enum : unsigned {
    // ReadPDL's required list checks the first seven bits in this order; GIVEN_WEATHER is set but
    // is not required.
    GIVEN_PLAYER = 1u << 0, GIVEN_WORLD_TIME = 1u << 1, GIVEN_WORLD = 1u << 2, GIVEN_UDL = 1u << 3,
    GIVEN_MDL = 1u << 4, GIVEN_PROT = 1u << 5, GIVEN_ALLMAT = 1u << 6, GIVEN_WEATHER = 1u << 7,
};

// inBlock runs from COMPLETION_CONDITION to END_COMPLETION, inIf from an IF until THEN, and inThen
// from THEN until the IF line ends; file is kept only for error messages.
struct PdlState {
    char file[DESC_FILE_NAME_SIZE];
    unsigned given;
    bool inBlock, inIf, inThen;
    bool medalGiven;
    CompletionExpression* expression;  // the one being read; null between IF lines
};
// One state shared by every handler, cleared by ResetPdlState at the start of each ReadPDL.
PdlState pdl;

int line(Parser* parser) { return static_cast<int>(parser->lineNumber); }

void requireWord(Parser* parser) { descRequireWord(parser, "PDL", pdl.file); }
void noMoreArgs(Parser* parser) { descNoMoreArgs(parser, pdl.file); }

// ParseInt's result is kept only when ParseNotNumber reports a number; otherwise the given message
// is fatal.
std::int32_t number(Parser* parser, const char* message) {
    const std::int32_t value = ParseInt(parser);
    if (ParseNotNumber()) FatalError("%s", message);
    return value;
}
std::int32_t eventNumber(Parser* parser) { return number(parser, "Invalid number in PDL"); }

// Empties the text and sets every event's parameters to -1, so an unused parameter reads -1 and an
// unused action reads all zeros.
void clearExpression(CompletionExpression& e) {
    std::memset(e.text, 0, sizeof e.text);
    e.eventCount = 0;
    e.actionCount = 0;
    for (CompletionEvent& event : e.events) event = CompletionEvent{0, {-1, -1, -1, -1}, 0};
    for (CompletionAction& action : e.actions) action = CompletionAction{0, {0, 0, 0, 0}, 0, 0};
}

// The sum must stay below COMPLETION_TEXT_SIZE so the terminator fits; the copy takes extra + 1
// bytes to carry it along.
void appendText(Parser* parser, const char* text) {
    CompletionExpression* e = pdl.expression;
    const std::size_t length = std::strlen(e->text);
    const std::size_t extra = std::strlen(text);
    if (length + extra >= COMPLETION_TEXT_SIZE) {
        FatalError("Expression is too big to fit in completion expression array in PDL, line %d", line(parser));
        return;
    }
    std::memcpy(e->text + length, text, extra + 1);
}

void needBlock(Parser* parser) {
    if (!pdl.inBlock)
        FatalError("Command given can only be used in completion condition declaration (line %d):\n%s", line(parser),
                   parser->line);
}

// The next event of the current expression; its index goes into the text.
CompletionEvent& newEvent(Parser* parser, std::uint8_t type) {
    static CompletionEvent refused;  // written only when a reporter returns from a fatal error
    // Checks run in order: inside a block, then inside an IF with an open expression, then room
    // for another event.
    needBlock(parser);
    if (!pdl.inIf || !pdl.expression) {
        FatalError("Command given can only be used after an IF statement (line %d):\n%s", line(parser), parser->line);
        return refused;
    }
    CompletionExpression* e = pdl.expression;
    if (e->eventCount >= COMPLETION_ITEMS) {
        FatalError("Too many completion condition in PDL, line %d", line(parser));
        return refused;
    }
    // The event's index is its place in the text. For example, the third event of an expression
    // appends "2", and an index of 10 or more appends two characters.
    char index[8];
    std::snprintf(index, sizeof index, "%d", e->eventCount);
    appendText(parser, index);
    CompletionEvent& event = e->events[e->eventCount++];
    event = CompletionEvent{type, {-1, -1, -1, -1}, 0};
    return event;
}

// Same checks as newEvent but after THEN. Actions add nothing to the expression text.
CompletionAction& newAction(Parser* parser, std::uint8_t type) {
    static CompletionAction refused;  // written only when a reporter returns from a fatal error
    needBlock(parser);
    if (!pdl.inThen || !pdl.expression) {
        FatalError("Command given can only be used after a THEN statement (line %d):\n%s", line(parser), parser->line);
        return refused;
    }
    CompletionExpression* e = pdl.expression;
    if (e->actionCount >= COMPLETION_ITEMS) {
        FatalError("Too many completion actions in PDL, line %d", line(parser));
        return refused;
    }
    CompletionAction& action = e->actions[e->actionCount++];
    action = CompletionAction{type, {0, 0, 0, 0}, 0, 0};
    return action;
}

// 50 ticks a second: 5 seconds gives 250.
std::int16_t ticksOf(std::int32_t seconds) { return static_cast<std::int16_t>(seconds * 50); }

void objectiveFull(Parser* parser) { FatalError("Out of memory in preparse array, PDL file line %d", line(parser)); }

// Each flight named by a flight event is listed once per event, even when repeated; a full list is
// fatal.
void addFlightObjective(Parser* parser, std::int32_t flight) {
    if (ObjectiveFlightCount >= OBJECTIVE_ENTRIES) return objectiveFull(parser);
    ObjectiveFlights[ObjectiveFlightCount++] = ObjectiveFlightRef{static_cast<std::int16_t>(flight), -1, -1};
}
void addGroupObjective(Parser* parser, std::int32_t group) {
    if (ObjectiveGroupCount >= OBJECTIVE_ENTRIES) return objectiveFull(parser);
    ObjectiveGroups[ObjectiveGroupCount++] = ObjectiveGroupRef{static_cast<std::int16_t>(group), -1};
}
// Ids below FIRST_GBASED_ID are planes and go into both plane lists at the same index; the others
// go into the ground-based list.
void addMobileObjective(Parser* parser, std::int32_t id) {
    if (id < FIRST_GBASED_ID) {
        if (ObjectivePlaneCount >= OBJECTIVE_ENTRIES) return objectiveFull(parser);
        ObjectivePlanes[ObjectivePlaneCount] = ObjectiveUnit{static_cast<std::int16_t>(id), -1};
        ObjectivePlaneFlights[ObjectivePlaneCount] = ObjectiveFlightRef{static_cast<std::int16_t>(id), -1, -1};
        ++ObjectivePlaneCount;
    } else {
        if (ObjectiveGBasedCount >= OBJECTIVE_ENTRIES) return objectiveFull(parser);
        ObjectiveGBased[ObjectiveGBasedCount++] = ObjectiveUnit{static_cast<std::int16_t>(id), -1};
    }
}

// ---- set-up keywords ---------------------------------------------------------

void onPlayer(Parser* parser) {
    // PLAYER slot plane [allegiance]: the plane id is stored for any slot in range.
    const std::int32_t slot = ParseInt(parser);
    const std::int32_t plane = ParseInt(parser);
    if (slot < 0 || slot >= NET_PLAYER_SLOTS) {
        FatalError("Player index %d is outside the %d player slots in PDL line %d", static_cast<int>(slot),
                   NET_PLAYER_SLOTS, line(parser));
        return;
    }
    NetPlayerPlaneIds[slot] = static_cast<std::int16_t>(plane);
    ParseNextToken(parser);
    // Only the local slot sets the designated plane, and only it takes the optional third word as
    // its allegiance, which onAllmat later reads.
    if (slot == LocalPlayerSlot) {
        DesignatedPlayerPlane = static_cast<std::int16_t>(plane);
        if (parser->token[0]) PlayerAllegiance = MatchAllegiance(parser->token);
    }
    if (parser->token[0]) noMoreArgs(parser);
    pdl.given |= GIVEN_PLAYER;
}

void onWorld(Parser* parser) {
    requireWord(parser);
    // The check against LEVEL_NAME_SIZE comes before the copy; the same name is written to both
    // the colour and the directory name.
    if (std::strlen(parser->token) >= LEVEL_NAME_SIZE) {
        FatalError("World name %s is longer than %d characters in PDL line %d", parser->token, LEVEL_NAME_SIZE - 1,
                   line(parser));
        return;
    }
    std::strcpy(LevelColourName, parser->token);
    std::strcpy(LevelDirName, parser->token);
    noMoreArgs(parser);
    pdl.given |= GIVEN_WORLD;
}

// A name that descUnsafeName flags is refused with the "unable to find" message. Otherwise the
// stored name is built by descUpperWithExtension with the given extension.
void readFileName(Parser* parser, char* out, std::size_t size, const char* extension, const char* notFound) {
    requireWord(parser);
    if (descUnsafeName(parser->token)) {
        FatalError(notFound, parser->token);
        return;
    }
    descUpperWithExtension(out, size, parser->token, extension);
    noMoreArgs(parser);
}

void onMdlFile(Parser* parser) {
    readFileName(parser, MdlFileName, sizeof MdlFileName, ".MDL", "ERROR: Unable to find mission file - %s");
    pdl.given |= GIVEN_MDL;
}
void onUdlFile(Parser* parser) {
    readFileName(parser, UdlFileName, sizeof UdlFileName, ".UDL", "ERROR: Unable to find UDL file - %s");
    pdl.given |= GIVEN_UDL;
}
void onKdlFile(Parser* parser) {
    readFileName(parser, KdlFileName, sizeof KdlFileName, ".KDL", "ERROR: Unable to find KDL file - %s");
}
// The TDL file name is read and checked, but nothing is kept.
void onTdlFile(Parser* parser) {
    requireWord(parser);
    noMoreArgs(parser);
}

void onWeather(Parser* parser) {
    MissionWeather = ReadWeatherType(parser);
    noMoreArgs(parser);
    pdl.given |= GIVEN_WEATHER;
}

// Three numbers separated by sep from a token already checked for length.
void splitThree(const char* token, char sep, int out[3]) {
    // Digits build the current part. A '-' anywhere in a part makes it negative when the part
    // ends, and other characters are skipped. After the third separator nothing more is read. For
    // example, "25/12/1999" gives 25, 12 and 1999.
    int part = 0;
    out[0] = out[1] = out[2] = 0;
    bool negative = false;
    for (const char* p = token; *p && part < 3; ++p) {
        if (*p == sep) {
            if (negative) out[part] = -out[part];
            negative = false;
            ++part;
        } else if (*p == '-' ) {
            negative = true;
        } else if (*p >= '0' && *p <= '9') {
            out[part] = out[part] * 10 + (*p - '0');
        }
    }
    // The last part has no separator after it, so its sign is applied here.
    if (part < 3 && negative) out[part] = -out[part];
}

// WORLD_TIME dd/mm/yyyy hh:mm:ss: the date must be 10 characters and the time 8, and a backslash
// or the other kind's separator is refused.
void onWorldTime(Parser* parser) {
    requireWord(parser);
    if (std::strlen(parser->token) != 10) FatalError("PDL date record is wrong length at line %d", line(parser));
    if (std::strchr(parser->token, '\\') || std::strchr(parser->token, ':'))
        FatalError("Date seperator must be / in PDL at line %d", line(parser));
    int date[3];
    splitThree(parser->token, '/', date);
    GameDate.day = static_cast<std::int16_t>(date[0]);
    GameDate.month = static_cast<std::int16_t>(date[1]);
    GameDate.year = static_cast<std::int16_t>(date[2]);
    requireWord(parser);
    if (std::strlen(parser->token) != 8) FatalError("PDL time record is wrong length at line %d", line(parser));
    if (std::strchr(parser->token, '\\') || std::strchr(parser->token, '/'))
        FatalError("Time seperator must be : in PDL at line %d", line(parser));
    int time[3];
    splitThree(parser->token, ':', time);
    // The first and last fields are 0. The game clock starts equal to the mission start time.
    MissionStartTime = GameTime{0, static_cast<std::int16_t>(time[0]), static_cast<std::int16_t>(time[1]),
                                static_cast<std::int16_t>(time[2]), 0};
    GameClock = MissionStartTime;
    noMoreArgs(parser);
    pdl.given |= GIVEN_WORLD_TIME;
}

// ---- completion block --------------------------------------------------------

void onCompletionCondition(Parser* parser) {
    if (pdl.inBlock) {
        FatalError("Nested Completion Condition in PDL line %d", line(parser));
        return;
    }
    // Clears only the type and met or done flags of every entry. Texts and
    // CompletionExpressionCount are kept, so a second block adds its expressions after the first.
    for (CompletionExpression& e : CompletionExpressions)
        for (int i = 0; i < COMPLETION_ITEMS; ++i) {
            e.events[i].type = 0;
            e.events[i].met = 0;
            e.actions[i].type = 0;
            e.actions[i].done = 0;
        }
    pdl.inBlock = true;
}

void onEndCompletion(Parser*) {
    pdl.inBlock = false;
    pdl.inIf = pdl.inThen = false;
    pdl.expression = nullptr;
}

// The whole IF line is read here. Operators & | ( ) are copied into the text, and every other word
// is dispatched as a keyword whose handler reads its own arguments. For example, "IF TAKEOFF & (
// LAND | TIMEOUT 60 ) THEN END_MISSION 5" gives text "0&(1|2)", a timeout of 3000 ticks and an end
// delay of 250; IF_NOT would give "!0&(1|2)".
void readExpression(Parser* parser, bool negated) {
    if (!pdl.inBlock) {
        needBlock(parser);
        return;
    }
    if (pdl.inIf) {
        FatalError(negated ? "Nested IFNOT condition in completion events, line %d in PDL"
                           : "Nested IF condition in completion events, line %d in PDL",
                   line(parser));
        return;
    }
    if (CompletionExpressionCount >= COMPLETION_EXPRESSIONS - 1) {
        FatalError("Too Many completion expressions in PDL, line %d", line(parser));
        return;
    }
    pdl.expression = &CompletionExpressions[CompletionExpressionCount];
    clearExpression(*pdl.expression);
    if (negated) pdl.expression->text[0] = '!';
    pdl.inIf = true;
    pdl.inThen = false;
    for (;;) {
        ParseNextWord(parser);
        const char* word = parser->token;
        if (word[0] == '\0') break;
        // A lone backslash continues the expression on the next line; an empty next line ends it.
        if (std::strcmp(word, "\\") == 0) {
            ParseReadLine(parser);
            if (parser->line[0] == '\0') break;
            continue;
        }
        if (std::strcmp(word, "&") == 0 || std::strcmp(word, "|") == 0 || std::strcmp(word, "(") == 0 ||
            std::strcmp(word, ")") == 0) {
            appendText(parser, word);
            continue;
        }
        if (!ParseDispatch(parser)) {
            FatalError("Unknown command \"%s\" in PDL file - line %d", parser->token, line(parser));
            return;
        }
    }
    // The expression pointer is cleared when the line ends, so THEN and its actions must come on
    // the same logical line as the IF. A line with no THEN leaves inIf set, and the next IF is
    // then refused as nested.
    ++CompletionExpressionCount;
    pdl.inThen = false;
    pdl.expression = nullptr;
}

void onIf(Parser* parser) { readExpression(parser, false); }
void onIfNot(Parser* parser) { readExpression(parser, true); }

// A second THEN is refused before the check for a preceding IF. Switching to inThen makes newEvent
// refuse any further events on the line.
void onThen(Parser* parser) {
    needBlock(parser);
    if (pdl.inThen) {
        FatalError("Nested THEN condition in completion events, line %d in PDL", line(parser));
        return;
    }
    if (!pdl.inIf)
        FatalError("Command given can only be used after an IF statement (line %d):\n%s", line(parser), parser->line);
    pdl.inIf = false;
    pdl.inThen = true;
}

void onTakeoff(Parser* parser) { newEvent(parser, EVENT_TAKEOFF); }
void onRefuel(Parser* parser) { newEvent(parser, EVENT_REFUEL); }
void onLand(Parser* parser) { newEvent(parser, EVENT_LAND); }
void onEjected(Parser* parser) { newEvent(parser, EVENT_EJECTED); }
void onPlayerDead(Parser* parser) { newEvent(parser, EVENT_PLAYER_DEAD); }

void onTimeout(Parser* parser) {
    CompletionEvent& event = newEvent(parser, EVENT_TIMEOUT);
    // Seconds become ticks at 50 a second and are kept at 32 bits, not through ticksOf.
    event.params[0] = eventNumber(parser) * 50;
}

void onWpTimeout(Parser* parser) {
    CompletionEvent& event = newEvent(parser, EVENT_WP_TIMEOUT);
    const std::int32_t waypoint = eventNumber(parser);
    // Checked against BriefingWaypointCount as it stands when this line is read; the second number
    // is seconds, turned into ticks.
    if (waypoint < 0 || waypoint >= BriefingWaypointCount) FatalError("Waypoint doesn't exist in ReadPDL ");
    event.params[0] = waypoint;
    event.params[1] = eventNumber(parser) * 50;
}

void onAltitudeLimit(Parser* parser) {
    CompletionEvent& event = newEvent(parser, EVENT_ALTITUDE_LIMIT);
    event.params[0] = eventNumber(parser);
}

void onStaticKill(Parser* parser) {
    CompletionEvent& event = newEvent(parser, EVENT_STATIC_KILL);
    std::int32_t v[4];
    // Square X, square Z, offset X and offset Z, in GetStaticID's order; only the element id is
    // stored in the event.
    for (std::int32_t& value : v) value = number(parser, "Invalid number in PDL file ");
    std::int16_t area = -1;
    ObjectId element = -1;
    if (!GetStaticID(v[0], v[1], v[2], v[3], &area, &element))
        FatalError("Unable to find Target X:%ld Z:%d Xoff:%ld Zoff:%ld,\nin PDL file line %d%s", static_cast<long>(v[0]),
                   static_cast<int>(v[1]), static_cast<long>(v[2]), static_cast<long>(v[3]), line(parser),
                   TargetAreaSource(area).c_str());
    event.params[0] = element;
}

// MOBILE_KILL id [, id ...]: up to four ids, each also added as an objective. For example,
// "MOBILE_KILL 12 , 40" fills params 0 and 1.
void onMobileKill(Parser* parser) {
    CompletionEvent& event = newEvent(parser, EVENT_MOBILE_KILL);
    int count = 0;
    for (;;) {
        const std::int32_t id = number(parser, "Error reading number in Mobile Kill in PDL file");
        // A fifth id is read before this check, so the error can report its line.
        if (count >= 4) {
            FatalError("Too many parameters for mobile kill in PDL, line %d", line(parser));
            return;
        }
        event.params[count++] = id;
        addMobileObjective(parser, id);
        // Peeking leaves the next word in place for the dispatcher when it is not a comma; a comma
        // is then consumed.
        ParsePeekWord(parser);
        if (std::strcmp(parser->token, ",") != 0) break;
        ParseNextWord(parser);
    }
}

void onFlightKill(Parser* parser) {
    CompletionEvent& event = newEvent(parser, EVENT_FLIGHT_KILL);
    event.params[0] = eventNumber(parser);
    addFlightObjective(parser, event.params[0]);
}
void onFlightAlive(Parser* parser) {
    CompletionEvent& event = newEvent(parser, EVENT_FLIGHT_ALIVE);
    event.params[0] = eventNumber(parser);
    addFlightObjective(parser, event.params[0]);
}
// PASS_WAYPOINT flight waypoint; only the flight becomes an objective.
void onPassWaypoint(Parser* parser) {
    CompletionEvent& event = newEvent(parser, EVENT_PASS_WAYPOINT);
    event.params[0] = eventNumber(parser);
    event.params[1] = eventNumber(parser);
    addFlightObjective(parser, event.params[0]);
}
void onGroupKill(Parser* parser) {
    CompletionEvent& event = newEvent(parser, EVENT_GROUP_KILL);
    event.params[0] = eventNumber(parser);
    addGroupObjective(parser, event.params[0]);
}
void onGroupAlive(Parser* parser) {
    CompletionEvent& event = newEvent(parser, EVENT_GROUP_ALIVE);
    event.params[0] = eventNumber(parser);
    addGroupObjective(parser, event.params[0]);
}
void onLandAt(Parser* parser) {
    CompletionEvent& event = newEvent(parser, EVENT_LAND_AT);
    requireWord(parser);
    // FindAirbaseByName upper-cases both names, so case does not matter; -1 is fatal.
    const int airbase = FindAirbaseByName(parser->token);
    if (airbase < 0) FatalError("Airbase Name %s not reconised in PDL line %d", parser->token, line(parser));
    event.params[0] = airbase;
}
// Three numbers, stored without adding an objective.
void onSsKillAndOccupy(Parser* parser) {
    CompletionEvent& event = newEvent(parser, EVENT_SS_KILL_AND_OCCUPY);
    for (int i = 0; i < 3; ++i) event.params[i] = eventNumber(parser);
}

// DISPLAY position n n SUCCESS|FAILED seconds: the position is an index into TextPositionNames.
// SUCCESS is stored as 0 and FAILED as 1, and the seconds become the delay in ticks.
void onDisplay(Parser* parser) {
    CompletionAction& action = newAction(parser, ACTION_DISPLAY);
    requireWord(parser);
    const int position = MatchWordIn(TextPositionNames, TEXT_POSITION_NAME_COUNT, parser->token);
    if (position < 0) {
        FatalError("Unable to identify text position %s in PDL, line %d", parser->token, line(parser));
        return;
    }
    action.params[0] = static_cast<std::int16_t>(position);
    action.params[1] = static_cast<std::int16_t>(eventNumber(parser));
    action.params[2] = static_cast<std::int16_t>(eventNumber(parser));
    requireWord(parser);
    if (std::strlen(parser->token) > 76) FatalError("String too long in PDL line %d, Max is %d", line(parser), 80);
    if (std::strcmp(parser->token, "SUCCESS") == 0) {
        action.params[3] = 0;
    } else if (std::strcmp(parser->token, "FAILED") == 0) {
        action.params[3] = 1;
    } else {
        FatalError("Display text %s is neither SUCCESS nor FAILED in PDL, line %d", parser->token, line(parser));
        return;
    }
    action.delay = ticksOf(eventNumber(parser));
}

// Accepted after THEN, but it records no action.
void onSound(Parser* parser) {
    needBlock(parser);
    if (!pdl.inThen)
        FatalError("Command given can only be used after a THEN statement (line %d):\n%s", line(parser), parser->line);
}

void onView(Parser* parser) {
    CompletionAction& action = newAction(parser, ACTION_VIEW);
    const std::int32_t id = eventNumber(parser);
    // The id must lie in 0 to 32500 so it fits the 16-bit parameter; the view word must be one
    // MatchAidViewName knows.
    if (id < 0 || id > 32500) {
        FatalError("Target ID in PDL View Trigger line %d is out of range", line(parser));
        return;
    }
    requireWord(parser);
    const int view = MatchAidViewName(parser->token);
    if (view < 0) {
        FatalError("Unable to process view %s in PDL, line %d", parser->token, line(parser));
        return;
    }
    action.params[0] = static_cast<std::int16_t>(id);
    action.params[1] = static_cast<std::int16_t>(view);
    action.delay = ticksOf(eventNumber(parser));
}

void onEndMission(Parser* parser) {
    CompletionAction& action = newAction(parser, ACTION_END_MISSION);
    action.delay = ticksOf(eventNumber(parser));
}
void onQuitMenu(Parser* parser) {
    CompletionAction& action = newAction(parser, ACTION_QUIT_MENU);
    action.delay = ticksOf(eventNumber(parser));
}
void onStopProc(Parser* parser) { newAction(parser, ACTION_STOP_PROC); }

// One medal per file: medalGiven is set only after the name matches, and is cleared by
// ResetPdlState.
void onAwardMedal(Parser* parser) {
    CompletionAction& action = newAction(parser, ACTION_AWARD_MEDAL);
    if (pdl.medalGiven) {
        FatalError("You can only award one medal in a mission, See PDL");
        return;
    }
    requireWord(parser);
    const int medal = MatchWordIn(MedalNames, MEDAL_NAME_COUNT, parser->token);
    if (medal < 0) {
        FatalError("Failed to read medal %s from PDL file - line %d", parser->token, line(parser));
        return;
    }
    pdl.medalGiven = true;
    action.params[0] = static_cast<std::int16_t>(medal);
    action.params[1] = static_cast<std::int16_t>(eventNumber(parser));
}

// ---- sides -------------------------------------------------------------------

void onProt(Parser* parser) {
    if (SideCount >= MAX_SIDES) {
        FatalError("Too many prots %d for total %d", static_cast<int>(SideCount), MAX_SIDES);
        return;
    }
    requireWord(parser);
    const int side = SideCount;
    SideProtagonist[side] = MatchProtagonist(parser->token);
    for (int i = 0; i < NUM_ALLEGIANCES; ++i) SideMembership[side][i] = 0;
    for (;;) {
        ParseNextToken(parser);
        if (parser->token[0] == '\0') break;
        const std::uint8_t allegiance = MatchAllegiance(parser->token);
        // Words that MatchAllegiance does not map below NUM_ALLEGIANCES are skipped without error.
        if (allegiance < NUM_ALLEGIANCES) SideMembership[side][allegiance] = 1;
    }
    SideCount = side + 1;
    pdl.given |= GIVEN_PROT;
}

// PlayerSide comes from PlayerAllegiance as it stands now, so PLAYER must come earlier. The matrix
// size is SideCount, so every PROT must come earlier too. For example, two sides means two
// following lines of two relation words each.
void onAllmat(Parser* parser) {
    PlayerSide = GetAllegianceSide(PlayerAllegiance);
    for (auto& row : SideRelation)
        for (std::uint8_t& relation : row) relation = RELATION_NEUTRAL;
    // Clamped to 0 to MAX_SIDES, so the loops stay inside SideRelation.
    const int sides = SideCount < 0 ? 0 : (SideCount > MAX_SIDES ? MAX_SIDES : SideCount);
    for (int row = 0; row < sides; ++row) {
        ParseReadLine(parser);
        for (int column = 0; column < sides; ++column) {
            ParseNextToken(parser);
            SideRelation[row][column] = MatchAllegianceRelation(parser->token);
        }
    }
    pdl.given |= GIVEN_ALLMAT;
}

// ---- the rest ----------------------------------------------------------------

void onMissionScore(Parser* parser) { MissionScoreBase = eventNumber(parser); }

// DAMAGE_PLAYER system damage seconds: the system is an index into DamageSystemNames, passed with
// the two numbers to ScheduleFailure.
void onDamagePlayer(Parser* parser) {
    requireWord(parser);
    const int system = MatchWordIn(DamageSystemNames, DAMAGE_SYSTEM_NAME_COUNT, parser->token);
    if (system < 0) {
        FatalError("Failed to read damage system %s from PDL file - line %d", parser->token, line(parser));
        return;
    }
    const std::int32_t damage = ParseInt(parser);
    const std::int32_t seconds = ParseInt(parser);
    ScheduleFailure(system, damage, seconds);
    noMoreArgs(parser);
}

void onConflictZone(Parser* parser) {
    // Reads as many numbers as the zone array holds, then marks the zone as given.
    for (std::int16_t& value : MissionConflictZone.zone) value = static_cast<std::int16_t>(ParseInt(parser));
    MissionConflictZone.flag = 1;
}

// FEBA count x z ...: the count must lie in 0 to MAX_FEBA_POINTS, and then that many pairs follow.
void onFeba(Parser* parser) {
    const std::int32_t count = ParseInt(parser);
    if (count < 0 || count > MAX_FEBA_POINTS) {
        FatalError("FEBA of %d points in PDL line %d: at most %d", static_cast<int>(count), line(parser),
                   MAX_FEBA_POINTS);
        return;
    }
    MissionConflictZone.febaCount = static_cast<std::int16_t>(count);
    for (int i = 0; i < count; ++i) {
        MissionConflictZone.feba[i][0] = static_cast<std::int16_t>(ParseInt(parser));
        MissionConflictZone.feba[i][1] = static_cast<std::int16_t>(ParseInt(parser));
    }
}

void onKillBox(Parser* parser) {
    std::int32_t box[4];
    // Four square and offset pairs. For example, square 3 with offset 100 gives 3 x 2048 + 1024 +
    // 100 = 7268. The square is read in its own statement so it comes before the offset.
    for (std::int32_t& value : box) {
        const std::int32_t square = ParseInt(parser);
        value = MapGridToWorld(square, ParseInt(parser));
    }
    // The numbers are read even when the list is full, so the whole line is still consumed.
    if (KillBoxCount >= MAX_KILL_BOXES) return;  // a sixth box is ignored
    std::memcpy(KillBoxes[KillBoxCount++], box, sizeof box);
}

void onDefensiveCaps(Parser*) { DefensiveCapsFlag = 1; }
void onDefensiveEscorts(Parser*) { DefensiveEscortsFlag = 1; }
// The number is cut to 8 bits.
void onRunwayStart(Parser* parser) { RunwayStartFlag = static_cast<std::uint8_t>(ParseInt(parser)); }
// Minutes of a demonstration flight (3000 ticks each); 0 flies the default
// time. A count whose ticks do not fit 32 bits is refused.
void onDemoTime(Parser* parser) {
    // For example, 2 minutes gives 6000 ticks; the limit INT32_MAX / 3000 is 715827 minutes.
    const std::int32_t minutes = ParseInt(parser);
    if (minutes < 0 || minutes > INT32_MAX / 3000)
        FatalError("DEMO_TIME %d out of range in PDL line %d: 0 to %d minutes", minutes, line(parser), INT32_MAX / 3000);
    DemoDurationTicks = minutes * 3000;
}

// Maps each keyword to its handler and ends with a null entry. The event and action words in an IF
// line reach their handlers through ParseDispatch in readExpression.
ParseKeyword PdlKeywords[] = {
    {"PLAYER", onPlayer},
    {"WORLD", onWorld},
    {"MDL_FILE", onMdlFile},
    {"UDL_FILE", onUdlFile},
    {"KDL_FILE", onKdlFile},
    {"TDL_FILE", onTdlFile},
    {"WEATHER", onWeather},
    {"WORLD_TIME", onWorldTime},
    {"COMPLETION_CONDITION", onCompletionCondition},
    {"END_COMPLETION", onEndCompletion},
    {"IF", onIf},
    {"IF_NOT", onIfNot},
    {"TAKEOFF", onTakeoff},
    {"REFUEL", onRefuel},
    {"LAND", onLand},
    {"TIMEOUT", onTimeout},
    {"WP_TIMEOUT", onWpTimeout},
    {"ALTITUDE_LIMIT", onAltitudeLimit},
    {"EJECTED", onEjected},
    {"STATIC_KILL", onStaticKill},
    {"MOBILE_KILL", onMobileKill},
    {"END_MISSION", onEndMission},
    {"THEN", onThen},
    {"DISPLAY", onDisplay},
    {"SOUND", onSound},
    {"VIEW", onView},
    {"ALLMAT", onAllmat},
    {"PROT", onProt},
    {"MISSION_SCORE", onMissionScore},
    {"PLAYER_DEAD", onPlayerDead},
    {"FLIGHT_KILL", onFlightKill},
    {"LAND_AT", onLandAt},
    {"AWARD_MEDAL", onAwardMedal},
    {"QUIT_MENU", onQuitMenu},
    {"GROUP_KILL", onGroupKill},
    {"SS_KILL_AND_OCCUPY", onSsKillAndOccupy},
    {"DAMAGE_PLAYER", onDamagePlayer},
    {"CONFLICT_ZONE", onConflictZone},
    {"STOP_PROC", onStopProc},
    {"FEBA", onFeba},
    {"KILL_BOX", onKillBox},
    {"PASS_WAYPOINT", onPassWaypoint},
    {"FLIGHT_ALIVE", onFlightAlive},
    {"GROUP_ALIVE", onGroupAlive},
    {"DEFENSIVE_CAPS", onDefensiveCaps},
    {"DEFENSIVE_ESCORTS", onDefensiveEscorts},
    {"FLIGHT_STARTS_ON_RUNWAY", onRunwayStart},
    {"DEMO_TIME", onDemoTime},
    {nullptr, nullptr},
};

void onParseError(Parser* parser) {
    FatalError("PDL file error %s at line %hd", parser->token, static_cast<short>(parser->lineNumber));
}

}  // namespace

// Also used outside this file. An unknown word is fatal; the 0 returned after the error is the
// first weather entry.
std::int16_t ReadWeatherType(Parser* parser) {
    ParseNextToken(parser);
    const int weather = MatchWordIn(WeatherNames, WEATHER_NAME_COUNT, parser->token);
    if (weather < 0) {
        FatalError("Failed to read weather type %s from player file - line %d", parser->token,
                   static_cast<int>(parser->lineNumber));
        return 0;
    }
    return static_cast<std::int16_t>(weather);
}

// Called at the start of every ReadPDL. MissionWeather, MissionScoreBase, DemoDurationTicks and
// the file names keep their earlier values.
void ResetPdlState() {
    pdl.given = 0;
    pdl.inBlock = pdl.inIf = pdl.inThen = false;
    pdl.medalGiven = false;
    pdl.expression = nullptr;
    CompletionExpressionCount = 0;
    for (CompletionExpression& e : CompletionExpressions) clearExpression(e);
    CompletionStopIndex = -1;
    SideCount = 0;
    for (int side = 0; side < MAX_SIDES; ++side) {
        SideProtagonist[side] = 255;
        for (std::uint8_t& member : SideMembership[side]) member = 0;
    }
    ClearConflictZone();
    for (int i = 0; i < OBJECTIVE_ENTRIES; ++i) {
        ObjectivePlanes[i] = ObjectiveGBased[i] = ObjectiveUnit{-1, -1};
        ObjectivePlaneFlights[i] = ObjectiveFlights[i] = ObjectiveFlightRef{-1, -1, -1};
        ObjectiveGroups[i] = ObjectiveGroupRef{-1, -1};
    }
    ObjectivePlaneCount = ObjectiveGBasedCount = ObjectiveFlightCount = ObjectiveGroupCount = 0;
    KillBoxCount = 0;
    DefensiveCapsFlag = DefensiveEscortsFlag = 0;
    RunwayStartFlag = 255;
    ClearCollevData();
    // The mission's DAMAGE_PLAYER lines are its only failures.
    ClearScheduledFailures();
}

// Always returns 1, and faults end in FatalError. The extension check ignores case, and a file
// size of 0 is reported as a missing file.
int ReadPDL(const char* path) {
    ResetPdlState();
    if (!descHasExtensionIgnoringCase(path, ".PDL")) {
        FatalError("%s is not a pdl file", path);
        return 1;
    }
    if (dosFileSize(path) == 0) {
        FatalError("ERROR: Unable to find PDL file - %s", path);
        return 1;
    }
    const DosHandle handle = dosOpen(path);
    if (handle == -1) {
        FatalError("ERROR: Unable to open PDL file - %s", path);
        return 1;
    }
    // Kept for the required-item messages and for requireWord and noMoreArgs.
    std::snprintf(pdl.file, sizeof pdl.file, "%s", path);
    {
        const bool whole = ParseKeywordFile(handle, PdlKeywords, onParseError, [](Parser* parser) {
            FatalError("Unknown command \"%s\" in PDL file - line %d", parser->token,
                       static_cast<int>(parser->lineNumber));
        });
        // An incomplete parse returns before the sides are finished and before the required items
        // are checked.
        if (!whole) return 1;
        CompleteNeutralSide();
        AssignTargetSides();
    }
    for (std::uint8_t& met : CompletionExpressionMet) met = 0;
    struct Required {
        unsigned bit;
        const char* message;
    };
    static const Required required[] = {
        {GIVEN_PLAYER, "PLAYER details omitted in PDL file %s"},
        {GIVEN_WORLD_TIME, "WORLDTIME details omitted in PDL file %s"},
        {GIVEN_WORLD, "WORLD details omitted in PDL file %s"},
        {GIVEN_UDL, "UDL details omitted in PDL file %s"},
        {GIVEN_MDL, "MDL details omitted in PDL file %s"},
        {GIVEN_PROT, "PROT details omitted in PDL file %s"},
        {GIVEN_ALLMAT, "ALLMAT details omitted in PDL file %s"},
    };
    // Items are checked in the table's order, and only the first missing one is reported.
    for (const Required& item : required)
        if (!(pdl.given & item.bit)) {
            FatalError(item.message, pdl.file);
            return 1;
        }
    return 1;
}

void SetDefaultMissionFiles() {
    // Restores the default names of all four description files.
    std::snprintf(PdlFileName, sizeof PdlFileName, "%s", "defmiss.pdl");
    std::snprintf(MdlFileName, sizeof MdlFileName, "%s", "defmiss.mdl");
    std::snprintf(UdlFileName, sizeof UdlFileName, "%s", "defmiss.udl");
    std::snprintf(KdlFileName, sizeof KdlFileName, "%s", "defmiss.kdl");
    // The set-up state a previous flight or screen may have left: the kind of
    // game, what the flight shows, the level-end and pause requests, the AWACS
    // map's flags and the player's plane and flight (the readers set them anew).
    GameMode = GAME_MODE_SINGLE;
    PlayState = 0;
    LevelEnd = 0;
    PauseRequest = 0;
    Paused = 0;
    ViewSuspended = 0;
    AwacsMapShown = 0;
    AwacsCommand = 0;
    QuitWhileAirborne = 0;
    DesignatedPlayerPlane = -1;
    PlayerPlaneId = -1;
    PlayerFlightId = -1;
}
