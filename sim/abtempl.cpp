/*
 * Reads the airbase template file into the fixed AirbaseTemplates table through keyword handlers
 * run by ParseKeywordFile. It also looks templates up by target type, by index and by taxi
 * destination. AIRBASE_TYPE starts a template, and RUNWAY, AIRBASE_NODE and HELIPAD lines fill it,
 * sized or capped by the NUM_ lines. END_AIRBASE measures the links, lists parking and destination
 * nodes, computes taxi routes and publishes the template. The reader state and the shared
 * connection table carry data between handlers, so the lines must come in that order.
 */
#include "sim/abtempl.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "ai/taxiroute.h"
#include "core/dosfile.h"
#include "core/fatal.h"
#include "core/parser.h"
#include "core/vecmath.h"
#include "core/windebug.h"

AirbaseTemplate AirbaseTemplates[MAX_AIRBASE_TYPES];
std::int32_t AirbaseTemplateCount = 0;

const char* const AirbaseNames[AIRBASE_NAME_COUNT] = {
    "ADEN_AIRBASE",    "ASYUT_AIRBASE",   "AT_TAIF_AIRBASE", "ADULAZIZ_AIRBASE", "DISPERSAL",
    "BARIM_AIRBASE",   "DJIBOUTI_AIRBASE", "GENERIC_1",      "GENERIC_2",        "JEDDOLD_AIRBASE",
    "KHAMIS_AIRBASE",  "KHARTOUM_AIRBASE", "LUXOR_AIRBASE",  "RIYADH_AIRBASE",   "RIYADH_MIL_AIRBASE",
};

// Only the node arrays are heap blocks. Each pointer is cleared, so the later frees in
// onAirbaseType and onNumNodes never free the same block twice.
void FreeAirbaseTemplateBlocks() {
    for (AirbaseTemplate& templ : AirbaseTemplates) {
        std::free(templ.nodes);
        templ.nodes = nullptr;
    }
}

std::uint8_t GetAirbaseTemplateIndex(int targetType) {
    // Target types 120..134 map to slots, e.g. 125 gives Index[5] = 6 and 128 gives Index[8] = 5.
    // Any other type gives AIRBASE_TEMPLATE_NONE.
    static constexpr std::uint8_t Index[15] = {0, 1, 2, 3, 4, 6, 7, 8, 5, 9, 10, 11, 12, 13, 14};
    return targetType >= 120 && targetType <= 134 ? Index[targetType - 120] : AIRBASE_TEMPLATE_NONE;
}

AirbaseTemplate* GetAirbaseTemplate(int index) {
    // Null for a slot inside the table whose template has not finished reading.
    return index >= 0 && index < AirbaseTemplateCount && index < MAX_AIRBASE_TYPES ? &AirbaseTemplates[index]
                                                                                    : nullptr;
}

int GetTaxiDestinationIndex(const AirbaseTemplate& templ, std::int32_t node) {
    // The last matching entry wins; -1 when the node is not a destination of this template.
    int found = -1;
    for (int k = 0; k < templ.destinationCount && k < MAX_TAXI_DESTINATIONS; ++k)
        if (templ.destinationList[k] == node) found = k;
    return found;
}

// When set, each trace line is also handed to it after the debug print.
void (*AirbaseTraceSink)(const char* line) = nullptr;

namespace {

constexpr double FEET8_TO_METRES = EIGHT_FEET_IN_METRES;
constexpr double PI = 3.14159265358979323846;
// A file angle of 16384 becomes about 1.5708 radians.
constexpr double BINARY_ANGLE_TO_RADIANS = 9.58737992e-05;
constexpr const char* NodeKindNames[5] = {"TAXI", "RUNWAY", "RUNEND", "APRON", "HANG"};

// The reader's state between the keyword handlers.
struct TemplateReader {
    int current = 0;        // template being read: the number finished so far
    bool skipping = false;  // a template beyond MAX_AIRBASE_TYPES: its lines are dropped
    // Next free runway slot, reset at each AIRBASE_TYPE and END_AIRBASE; the helipad counter works
    // the same way.
    int runwayCounter = 0;
    int nodeCounter = 0;    // "anc"
    int helipadCounter = 0;
    const char* path = "";  // the file being read, for the fatal texts
};
TemplateReader reader;
// Links for each node of the template being read. onNode fills them and END_AIRBASE measures and
// routes them. They are cleared at every AIRBASE_TYPE and NUM_AIRBASE_NODES.
NodeConnections connectionTable[MAX_AIRBASE_NODES];

void trace(const char* format, ...) __attribute__((format(printf, 1, 2)));
void trace(const char* format, ...) {
    // vsnprintf cuts longer messages to 511 characters.
    char line[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    // Passed through "%s" so that a '%' in the finished line is not read as a format again.
    WinDebugPrintf(AIRBASE_TRACE_CHANNEL, "%s", line);
    if (AirbaseTraceSink) AirbaseTraceSink(line);
}

// The template the lines go to, or null while a template is dropped or
// before the first AIRBASE_TYPE.
AirbaseTemplate* currentTemplate() {
    // reader.current equals MAX_AIRBASE_TYPES once the table is full, so every handler then drops
    // its line.
    if (reader.skipping || reader.current >= MAX_AIRBASE_TYPES) return nullptr;
    return &AirbaseTemplates[reader.current];
}

// A count operand checked against its table; faults are traced, and the
// count kept is the part that fits.
int readCount(Parser* parser, int limit, const char* negative, const char* tooMany) {
    const std::int32_t n = ParseInt(parser);
    if (n < 0) {
        trace("%s", negative);
        return 0;
    }
    // With limit L, a count of L + 5 traces the too-many text and returns L.
    if (n > limit) {
        trace(tooMany, n);
        return limit;
    }
    return n;
}

const char* currentName() {
    const AirbaseTemplate* templ = currentTemplate();
    // No template, or a name index past the table, prints as "?".
    return templ && templ->name < AIRBASE_NAME_COUNT ? AirbaseNames[templ->name] : "?";
}

// The airbase count is only checked. Templates are counted as END_AIRBASE lines arrive.
void onNumAirbases(Parser* parser) {
    readCount(parser, MAX_AIRBASE_TYPES, "Error in airbase types data. Negative number of airbase types.",
              "Error in airbase types data. %d airbase types is too many.");
}

void onAirbaseType(Parser* parser) {
    // The counters and links are reset before the overflow check, so every airbase, kept or
    // dropped, starts from zero.
    reader.runwayCounter = reader.nodeCounter = reader.helipadCounter = 0;
    std::memset(connectionTable, 0, sizeof connectionTable);
    ParseNextToken(parser);
    if (reader.current >= MAX_AIRBASE_TYPES) {
        trace("Too many airbases in airbase file - increase MAX_AIRBASE_TYPES");
        reader.skipping = true;
        return;
    }
    reader.skipping = false;
    AirbaseTemplate& templ = AirbaseTemplates[reader.current];
    // The slot index only advances at END_AIRBASE, so an AIRBASE_TYPE without one reuses the slot;
    // its node block is freed before the slot is cleared.
    std::free(templ.nodes);
    templ = AirbaseTemplate{};
    templ.name = AIRBASE_NAME_NONE;
    // An unmatched name keeps AIRBASE_NAME_NONE and is traced, but the template is still read.
    for (int i = 0; i < AIRBASE_NAME_COUNT; ++i)
        if (std::strcmp(parser->token, AirbaseNames[i]) == 0) templ.name = static_cast<std::uint8_t>(i);
    if (templ.name == AIRBASE_NAME_NONE)
        trace("Failed to read airbase name %s from airbase_type data file - line %d", parser->token,
              static_cast<int>(parser->lineNumber));
}

void onNumRunways(Parser* parser) {
    const int n = readCount(parser, MAX_RUNWAYS, "Error in airbase types data. Negative number of runways.",
                            "Error in airbase types data. %d runways is too many.");
    // runwayCount comes from this line alone; RUNWAY lines fill slots by their own counter, up to
    // MAX_RUNWAYS.
    if (AirbaseTemplate* templ = currentTemplate()) templ->runwayCount = static_cast<std::int16_t>(n);
}

void onRunway(Parser* parser) {
    AirbaseTemplate* templ = currentTemplate();
    // A runway past MAX_RUNWAYS, or one for a dropped template, is ignored.
    if (!templ || reader.runwayCounter >= MAX_RUNWAYS) return;
    AirbaseRunway& runway = templ->runways[reader.runwayCounter++];
    // Offsets and sizes arrive in 8-foot units and are stored in metres. The binary-angle heading
    // becomes radians.
    runway.xOffset = ParseInt(parser) * FEET8_TO_METRES;
    runway.zOffset = ParseInt(parser) * FEET8_TO_METRES;
    runway.length = ParseInt(parser) * FEET8_TO_METRES;
    runway.width = ParseInt(parser) * FEET8_TO_METRES;
    runway.heading = ParseInt(parser) * BINARY_ANGLE_TO_RADIANS;
    const int n = readCount(parser, MAX_RUNWAY_POINTS, "Error in airbase types data. Negative number of runway points.",
                            "Error in airbase types data. %d runway points is too many.");
    // A point count above MAX_RUNWAY_POINTS keeps the cap, and only that many points are read.
    runway.pointCount = static_cast<std::int16_t>(n);
    for (int i = 0; i < n; ++i) runway.points[i] = ParseInt(parser);
    // The line carries neither direction nor spare; they start at 1 and 0.
    runway.direction = 1;
    runway.spare = 0;
}

void onNumNodes(Parser* parser) {
    const int n = readCount(parser, MAX_AIRBASE_NODES, "Error in airbase types data. Negative number of airbase nodes.",
                            "Error in airbase types data. %d airbase nodes is too many.");
    // The count is checked even for a dropped template, so its faults are still traced.
    AirbaseTemplate* templ = currentTemplate();
    if (!templ) return;
    std::free(templ->nodes);
    templ->nodes = nullptr;
    templ->nodeCount = 0;
    reader.nodeCounter = 0;
    // The connection rows name nodes of the table they were read for: a table
    // counted again within its airbase starts without them, or a node without
    // its line would keep links past the new, smaller table.
    std::memset(connectionTable, 0, sizeof connectionTable);
    // A count of 0, including a negative one that readCount turns into 0, leaves no block. Every
    // AIRBASE_NODE line of this airbase is then traced and skipped.
    if (n == 0) return;
    // calloc zeroes the records, so fields no AIRBASE_NODE line sets, and nodes whose lines never
    // come, start at zero.
    templ->nodes = static_cast<AirbaseNode*>(std::calloc(static_cast<std::size_t>(n), sizeof(AirbaseNode)));
    if (!templ->nodes) {
        FatalError("ERROR: Unable to allocate %d airbase nodes", n);
        return;
    }
    templ->nodeCount = static_cast<std::int16_t>(n);
}

void onNode(Parser* parser) {
    AirbaseTemplate* templ = currentTemplate();
    if (!templ) return;
    // Nodes are numbered by the order of their lines, not by any value on the line.
    const int index = reader.nodeCounter;
    // A node before NUM_AIRBASE_NODES or beyond its count has no record.
    if (!templ->nodes || index >= templ->nodeCount) {
        trace("Node index too high at airbase %s \n index = %d, airbase node = %d", currentName(), index,
              static_cast<int>(templ->nodeCount));
        return;
    }
    AirbaseNode& node = templ->nodes[index];
    ParseNextToken(parser);
    node.kind = NODE_KIND_NONE;
    for (int k = 0; k < 5; ++k)
        if (std::strcmp(parser->token, NodeKindNames[k]) == 0) node.kind = static_cast<std::uint8_t>(k);
    if (node.kind == NODE_KIND_NONE)
        trace("Failed to read airbase node type %s from airbase_type data file - line %d", parser->token,
              static_cast<int>(parser->lineNumber));
    node.sizeClass = static_cast<std::uint8_t>(ParseInt(parser));
    double heading = ParseInt(parser) * BINARY_ANGLE_TO_RADIANS;
    // Headings above π move into (−π, π]. For example, 49152 units gives about 4.712, which is
    // stored as about −1.571.
    if (heading > PI) heading -= 2.0 * PI;
    node.heading = heading;
    node.xOffset = ParseInt(parser) * FEET8_TO_METRES;
    node.zOffset = ParseInt(parser) * FEET8_TO_METRES;
    std::int32_t n = ParseInt(parser);
    // A negative connection count reads no links.
    if (n < 0) n = 0;
    NodeConnections& row = connectionTable[index];
    // The row is rebuilt from this line alone.
    row.count = 0;
    for (std::int32_t c = 0; c < n; ++c) {
        const std::int32_t target = ParseInt(parser);
        // A count beyond the numbers on the line is a broken file, not a long
        // list: stop at the line's end instead of reading past it.
        if (parser->token[0] == '\0') {
            FatalError("ERROR: %d node connections but %d on the line in airbase template file %s - line %d", n, c,
                       reader.path, static_cast<int>(parser->lineNumber));
            return;
        }
        // Connections past MAX_NODE_CONNECTIONS are still read, so a short line is still caught,
        // but they are dropped. They are traced once, at the first extra.
        if (c >= MAX_NODE_CONNECTIONS) {
            if (c == MAX_NODE_CONNECTIONS) trace("Too many connections - airbase %d node %d", reader.current, index);
            continue;
        }
        // Targets are checked against the declared node count, so a link may name a node whose
        // line comes later.
        if (target < 0 || target >= templ->nodeCount) {
            trace("Invalid connection - airbase %d node %d to %d", reader.current, index, target);
            continue;
        }
        row.links[row.count].node = static_cast<std::uint8_t>(target);
        // The length stays 0 until END_AIRBASE, when every node's offset is known.
        row.links[row.count].length = 0;
        ++row.count;
    }
    // Advanced only after the whole line is read, so END_AIRBASE can compare it with nodeCount.
    ++reader.nodeCounter;
}

void onNumHelipads(Parser* parser) {
    const int n = readCount(parser, MAX_HELIPADS, "Error in airbase types data. Negative number of helipads.",
                            "Error in airbase types data. %d helipads is too many.");
    if (AirbaseTemplate* templ = currentTemplate()) templ->helipadCount = static_cast<std::int16_t>(n);
}

void onHelipad(Parser* parser) {
    AirbaseTemplate* templ = currentTemplate();
    if (!templ || reader.helipadCounter >= MAX_HELIPADS) return;
    AirbaseHelipad& pad = templ->helipads[reader.helipadCounter++];
    pad.value = static_cast<std::uint8_t>(ParseInt(parser));
    // The helipad heading keeps the file's units, unlike runway and node headings, which become
    // radians.
    pad.heading = ParseInt(parser);
    pad.xOffset = ParseInt(parser) * FEET8_TO_METRES;
    pad.zOffset = ParseInt(parser) * FEET8_TO_METRES;
}

void onEndAirbase(Parser*) {
    AirbaseTemplate* templ = currentTemplate();
    // A dropped template only resets the reader; the slot index does not advance.
    if (!templ) {
        reader.skipping = false;
        reader.runwayCounter = reader.nodeCounter = reader.helipadCounter = 0;
        return;
    }
    // A mismatch is only traced. Nodes without lines keep their zeroed records and empty link
    // rows.
    if (reader.nodeCounter != templ->nodeCount)
        trace("Incorrect number of nodes anc = %d,airbase_node_counter", reader.nodeCounter);
    // 0 when no block was allocated, so the loops below read no node records.
    const int nodes = templ->nodes ? templ->nodeCount : 0;
    for (int i = 0; i < nodes; ++i) {
        NodeConnections& row = connectionTable[i];
        for (int c = 0; c < row.count; ++c) {
            const AirbaseNode& a = templ->nodes[i];
            const AirbaseNode& b = templ->nodes[row.links[c].node];
            // For example, nodes at (0, 0) and (30, 40) metres give a link length of 50; fractions
            // are truncated.
            const double dz = a.zOffset - b.zOffset, dx = a.xOffset - b.xOffset;
            // Offsets from the file may lie any distance apart: a link as long
            // as the route tables' "unreachable" (65535 m, far past any
            // airfield) or longer counts as that, and no route takes it.
            row.links[c].length = static_cast<std::int32_t>(
                std::min(std::sqrt(dz * dz + dx * dx), static_cast<double>(TAXI_UNREACHABLE)));
        }
    }
    // Apron and hangar nodes are parking. Runway ends, aprons and hangars are taxi destinations.
    // Each list is kept in node order and capped at MAX_TAXI_DESTINATIONS.
    templ->parkingCount = templ->destinationCount = 0;
    for (int i = 0; i < nodes; ++i) {
        const std::uint8_t kind = templ->nodes[i].kind;
        if ((kind == NODE_APRON || kind == NODE_HANG) && templ->parkingCount < MAX_TAXI_DESTINATIONS)
            templ->parkingList[templ->parkingCount++] = i;
        if ((kind == NODE_RUNEND || kind == NODE_APRON || kind == NODE_HANG) &&
            templ->destinationCount < MAX_TAXI_DESTINATIONS)
            templ->destinationList[templ->destinationCount++] = i;
    }
    std::int32_t hops[MAX_AIRBASE_NODES];
    std::int32_t distances[MAX_AIRBASE_NODES];
    // The hops and distances for destination k go into slot k of each node's nextHop and
    // routeDistance. That is the same k that GetTaxiDestinationIndex returns for that destination
    // node.
    for (int k = 0; k < templ->destinationCount; ++k) {
        FindShortestTaxiRoutes(connectionTable, nodes, templ->destinationList[k], hops, distances);
        for (int i = 0; i < nodes; ++i) {
            templ->nodes[i].nextHop[k] = hops[i];
            templ->nodes[i].routeDistance[k] = distances[i];
        }
    }
    reader.runwayCounter = reader.nodeCounter = reader.helipadCounter = 0;
    // Raising AirbaseTemplateCount is what makes the finished template visible to
    // GetAirbaseTemplate.
    ++reader.current;
    AirbaseTemplateCount = reader.current;
}

// The null pair ends the table ParseKeywordFile walks.
ParseKeyword TemplateKeywords[] = {
    {"NUM_AIRBASES", onNumAirbases},   {"AIRBASE_TYPE", onAirbaseType},   {"NUM_RUNWAYS", onNumRunways},
    {"RUNWAY", onRunway},              {"NUM_AIRBASE_NODES", onNumNodes}, {"AIRBASE_NODE", onNode},
    {"NUM_HELIPADS", onNumHelipads},   {"HELIPAD", onHelipad},            {"END_AIRBASE", onEndAirbase},
    {nullptr, nullptr},
};

}  // namespace

// The templates, reader and link table are all reset before the file is checked, so a failed load
// leaves no templates.
void ReadAirbaseTemplates(const char* path) {
    // A reload (a level loaded with "dont_load_world") replaces the templates.
    FreeAirbaseTemplateBlocks();
    for (AirbaseTemplate& templ : AirbaseTemplates) templ = AirbaseTemplate{};
    AirbaseTemplateCount = 0;
    reader = TemplateReader{};
    reader.path = path;
    std::memset(connectionTable, 0, sizeof connectionTable);
    // A size of 0 counts as missing, so an empty file is fatal too.
    if (dosFileSize(path) == 0) {
        FatalError("ERROR: Unable to find airbase template file - %s", path);
        return;
    }
    const DosHandle handle = dosOpen(path);
    if (handle == -1) {
        FatalError("ERROR: Unable to open airbase template file - %s", path);
        return;
    }
    ParseKeywordFile(handle, TemplateKeywords, nullptr);
}
