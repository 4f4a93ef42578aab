/*
 * Reads the subroute file into the static tables through a keyword parser. All handlers share one
 * ReaderState, which is reset for each load. NUM_WP_TASK_ROUTES empties the tables and sets the
 * block limit. WP_TASK opens a block by task name and stores its description. NUM_SUB_ROUTES sets
 * that block's sub-route limit, and each SUB_ROUTE opens the next sub-route slot. POINT fills the
 * open sub-route, and WINGMAN gives it to a wingman slot. END_ROUTE closes the block only when all
 * four wingmen have a sub-route.
 */
#include "ai/wptasks.h"

#include <cstring>

#include "core/dosfile.h"
#include "core/fatal.h"
#include "core/parser.h"
#include "missions/mdlwords.h"

// The order must match the SPT_ codes, because the matched index is stored as the point's action.
const char* const SubroutePointTaskNames[SUBROUTE_POINT_TASKS] = {
    "NO_TASK", "INGRESS", "STRIKE_NOW", "STRIKE_PASS", "STRIKE_THEN_TURN", "EGRESS",
    "START_SEARCH", "SEARCH", "START_PATROL", "PATROL", "START_SUPPLY_DROP", "DROP_SUPPLIES",
};

// An entry stays null until a WP_TASK block names that task.
const WaypointSubrouteSet* SubrouteTaskTable[SUBROUTE_TASKS] = {};
WaypointSubrouteSet WaypointSubrouteSets[SUBROUTE_TASKS];
Subroute Subroutes[SUBROUTE_TASKS][SUBROUTE_WINGMEN];

static_assert(WAYPOINT_TASK_NAME_COUNT == SUBROUTE_TASKS, "one subroute entry per waypoint task");

namespace {

constexpr double EIGHT_FEET = 2.4384;  // m
constexpr double FOOT = 0.3048;        // m

// The reader's state: the file's name for the messages, the blocks allowed and
// read, the open block's task (-1 none) and its sub-routes, the open sub-route.
struct ReaderState {
    // Used only in the error messages.
    const char* fileName = "";
    int blocksAllowed = 0;
    int blocksRead = 0;
    // -1 means no block is open. SUBROUTE_TASKS marks a block whose WP_TASK has been seen but
    // whose name is not matched yet.
    int task = -1;
    int blockLine = 0;  // the line of the open block's WP_TASK
    int subroutesAllowed = 0;
    int subroutesRead = 0;
    Subroute* subroute = nullptr;
};
ReaderState reader;

int line(const Parser* parser) { return static_cast<int>(parser->lineNumber); }

// A later NUM_WP_TASK_ROUTES also clears every table, which discards the blocks read before it.
void onNumRoutes(Parser* parser) {
    ClearWaypointSubroutes();
    reader.blocksAllowed = ParseInt(parser);
    reader.blocksRead = 0;
}

void onTask(Parser* parser) {
    // Opening a block while another is still open is fatal.
    if (reader.task >= 0) {
        FatalError("Missing END_ROUTE, line %d, %s", line(parser), reader.fileName);
        return;
    }
    // Marks the block as open before any check, so a following WP_TASK still sees it. inBlock
    // rejects this value until the name has matched.
    reader.task = SUBROUTE_TASKS;  // open, no task matched yet
    reader.blockLine = line(parser);
    if (reader.blocksRead >= reader.blocksAllowed) {
        FatalError("Too many routes in template, line %d, %s", line(parser), reader.fileName);
        return;
    }
    reader.subroutesAllowed = 0;
    reader.subroutesRead = 0;
    reader.subroute = nullptr;
    ParseNextToken(parser);
    int task = 0;
    while (task < SUBROUTE_TASKS && std::strcmp(parser->token, WaypointTaskNames[task]) != 0) ++task;
    if (task == SUBROUTE_TASKS) {
        FatalError("Failed to match waypoint task %s from subroute file - line %d", parser->token, line(parser));
        return;
    }
    reader.task = task;
    WaypointSubrouteSet& set = WaypointSubrouteSets[task];
    SubrouteTaskTable[task] = &set;
    ParseNextToken(parser);
    // The description buffer holds WP_SBT_MAX_TEXT_LEN characters plus the terminator.
    if (std::strlen(parser->token) > WP_SBT_MAX_TEXT_LEN) {
        FatalError("Description Text more then WP_SBT_MAX_TEXT_LEN chars, line %d, %s", line(parser), reader.fileName);
        return;
    }
    std::strcpy(set.description, parser->token);
    ++reader.blocksRead;
}

void onNumSubroutes(Parser* parser) {
    reader.subroutesAllowed = ParseInt(parser);
    reader.subroutesRead = 0;
}

// The open block's task; a keyword that needs one outside a block is fatal.
bool inBlock(Parser* parser, const char* keyword) {
    if (reader.task >= 0 && reader.task < SUBROUTE_TASKS) return true;
    FatalError("%s outside a WP_TASK block, line %d, %s", keyword, line(parser), reader.fileName);
    return false;
}

void onSubroute(Parser* parser) {
    const int points = ParseInt(parser);
    // The count of 1-10 is checked before the block check, so a bad count is reported even outside
    // a block.
    if (points > SUBROUTE_POINTS) {
        FatalError("Too many points in subroute, line %d, %s", line(parser), reader.fileName);
        return;
    }
    if (points < 1) {
        FatalError("Subroute without points, line %d, %s", line(parser), reader.fileName);
        return;
    }
    if (!inBlock(parser, "SUB_ROUTE")) return;
    // Limited both by the declared NUM_SUB_ROUTES and by the four slots of the task.
    if (reader.subroutesRead >= reader.subroutesAllowed || reader.subroutesRead >= SUBROUTE_WINGMEN) {
        FatalError("Too many routes in template, line %d, %s", line(parser), reader.fileName);
        return;
    }
    // A sub-route read again starts empty, so no old point names a next point past the new count.
    reader.subroute = &Subroutes[reader.task][reader.subroutesRead];
    *reader.subroute = Subroute{};
    reader.subroute->pointCount = static_cast<std::uint8_t>(points);
    ++reader.subroutesRead;
}

// The sub-route opened last in the open block; fatal when there is none.
Subroute* openSubroute(Parser* parser, const char* keyword) {
    if (!inBlock(parser, keyword)) return nullptr;
    if (!reader.subroute) {
        FatalError("%s before SUB_ROUTE, line %d, %s", keyword, line(parser), reader.fileName);
        return nullptr;
    }
    return reader.subroute;
}

void onPoint(Parser* parser) {
    Subroute* subroute = openSubroute(parser, "POINT");
    if (!subroute) return;
    // All five numbers are read before any check. The id picks the slot, so points may come in any
    // order and a repeated id overwrites the earlier point.
    const std::int32_t id = ParseInt(parser);
    const float a = ParseFloat(parser);
    const float b = ParseFloat(parser);
    const float h = ParseFloat(parser);
    const std::int32_t next = ParseInt(parser);
    if (id < 0 || id >= subroute->pointCount) {
        FatalError("Point ID is too high, line %d, %s", line(parser), reader.fileName);
        return;
    }
    if (next < 0 || next >= subroute->pointCount) {
        FatalError("Invalid Next point on route, line %d, %s", line(parser), reader.fileName);
        return;
    }
    ParseNextToken(parser);
    int action = 0;
    while (action < SUBROUTE_POINT_TASKS && std::strcmp(parser->token, SubroutePointTaskNames[action]) != 0) ++action;
    if (action == SUBROUTE_POINT_TASKS) {
        FatalError("Unable to match waypoint task %s", parser->token);
        return;
    }
    SubroutePoint& point = subroute->points[id];
    // The file gives east and north in 8-foot units and the height in feet up. Example: a = 10
    // becomes 24.384 m east, and h = 500 becomes offsetDown −152.4.
    point.offsetY = a * EIGHT_FEET;
    point.offsetX = b * EIGHT_FEET;
    point.offsetDown = -h * FOOT;
    point.next = static_cast<std::uint8_t>(next);
    point.action = static_cast<std::uint8_t>(action);
}

void onWingman(Parser* parser) {
    const Subroute* subroute = openSubroute(parser, "WINGMAN");
    if (!subroute) return;
    const std::int32_t wingman = ParseInt(parser);
    // Unsigned: a negative number is as far out of the table as a large one.
    if (static_cast<std::uint32_t>(wingman) >= SUBROUTE_WINGMEN) {
        FatalError("Wingman Number is too high, line %d, %s", line(parser), reader.fileName);
        return;
    }
    WaypointSubrouteSet& set = WaypointSubrouteSets[reader.task];
    // Each wingman takes one sub-route per block, though several wingmen may share the same
    // sub-route.
    if (set.wingman[wingman]) {
        FatalError("Wingman is being reallocated a route, line %d", line(parser));
        return;
    }
    set.wingman[wingman] = subroute;
}

void onEndRoute(Parser* parser) {
    if (!inBlock(parser, "END_ROUTE")) return;
    const WaypointSubrouteSet& set = WaypointSubrouteSets[reader.task];
    // Every one of the four wingman slots must be filled before the block closes.
    for (int w = 0; w < SUBROUTE_WINGMEN; ++w)
        if (!set.wingman[w]) {
            FatalError("Missing subroute for wingman %d, line %d, %s", w, line(parser), reader.fileName);
            return;
        }
    reader.task = -1;
    reader.subroute = nullptr;
}

// The parser's keyword table ends at the null entry.
ParseKeyword SubrouteKeywords[] = {
    {"NUM_WP_TASK_ROUTES", onNumRoutes}, {"WP_TASK", onTask},   {"NUM_SUB_ROUTES", onNumSubroutes},
    {"SUB_ROUTE", onSubroute},           {"POINT", onPoint},    {"WINGMAN", onWingman},
    {"END_ROUTE", onEndRoute},           {nullptr, nullptr},
};

}  // namespace

void ClearWaypointSubroutes() {
    for (const WaypointSubrouteSet*& entry : SubrouteTaskTable) entry = nullptr;
    for (WaypointSubrouteSet& set : WaypointSubrouteSets) set = WaypointSubrouteSet{};
    for (auto& task : Subroutes)
        for (Subroute& subroute : task) subroute = Subroute{};
}

int LoadWaypointSubroutes(const char* fileName) {
    // Clears the state of any earlier load, including an open block.
    reader = ReaderState{};
    reader.fileName = fileName;
    // A size of 0 is reported as a missing file.
    if (dosFileSize(fileName) == 0) {
        FatalError("ERROR: Unable to find waypoint subroute file - %s", fileName);
        return 1;
    }
    const DosHandle handle = dosOpen(fileName);
    if (handle == -1) {
        FatalError("ERROR: Unable to open waypoint subroute file - %s", fileName);
        return 1;
    }
    ParseKeywordFile(handle, SubrouteKeywords, nullptr);
    // A block still open at the end has wingmen without sub-routes nobody checked.
    if (reader.task >= 0) FatalError("Missing END_ROUTE for the block of line %d, %s", reader.blockLine, fileName);
    // Every path returns 1.
    return 1;
}
