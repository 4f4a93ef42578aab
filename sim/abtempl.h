// Airbase templates: the layouts of the airbases (runways, taxi nodes with
// their route tables, aprons, hangars, helipads), read from "airbase.dat" in
// the base directory. The world loader reads them before the target areas;
// every airbase refers to the template of its airfield type; the taxiing AI,
// the parking and the runway control read the nodes and tables.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr int MAX_AIRBASE_TYPES = 20;
constexpr int MAX_RUNWAYS = 4;
constexpr int MAX_RUNWAY_POINTS = 20;
constexpr int MAX_AIRBASE_NODES = 200;
constexpr int MAX_HELIPADS = 20;
constexpr int MAX_NODE_CONNECTIONS = 12;
constexpr int MAX_TAXI_DESTINATIONS = 100;  // also the parking list's size
constexpr int AIRBASE_NAME_COUNT = 15;
constexpr std::uint8_t AIRBASE_NAME_NONE = 0xFF;   // a name not in the table
constexpr std::uint8_t AIRBASE_TEMPLATE_NONE = 16;  // GetAirbaseTemplateIndex of a type without a layout
constexpr std::int32_t TAXI_UNREACHABLE = 65535;

// Taxi node kinds (names in the template file).
enum : std::uint8_t { NODE_TAXI = 0, NODE_RUNWAY = 1, NODE_RUNEND = 2, NODE_APRON = 3, NODE_HANG = 4 };
constexpr std::uint8_t NODE_KIND_NONE = 0xFF;  // a kind name not recognised

// Positions inside an airbase are flight-model metres from the tile centre:
// component 0 along z (north), 1 along x (east).
struct AirbaseNode {
    std::uint8_t kind;         // NODE_*, NODE_KIND_NONE
    double zOffset, xOffset;   // metres
    std::uint8_t sizeClass;    // parking class of an apron or hangar, 1-4
    double heading;            // radians, (-pi, pi]
    // For destination k of the template's destination list: the next node from
    // here toward it, and the route length in metres (65535 unreachable).
    std::int32_t nextHop[MAX_TAXI_DESTINATIONS];
    std::int32_t routeDistance[MAX_TAXI_DESTINATIONS];
};

struct AirbaseRunway {
    double zOffset, xOffset;   // metres: the runway centre from the tile centre
    double length, width;      // metres
    double heading;            // radians, from z toward x
    std::int16_t pointCount;   // 0-20
    std::int32_t points[MAX_RUNWAY_POINTS];  // node numbers along the runway
    std::int16_t direction;    // 1 used along its heading, -1 against it
    std::int16_t spare;        // 0 at load
};

struct AirbaseHelipad {
    double zOffset, xOffset;   // metres
    std::uint8_t value;        // byte from the file
    std::int32_t heading;      // whole radians, as read
};

struct AirbaseTemplate {
    std::uint8_t name;             // index in AirbaseNames, AIRBASE_NAME_NONE when not recognised
    std::int16_t runwayCount;      // 0-4
    AirbaseRunway runways[MAX_RUNWAYS];
    std::int16_t nodeCount;        // 0-200: records in nodes
    std::int16_t helipadCount;     // 0-20
    AirbaseHelipad helipads[MAX_HELIPADS];
    std::int16_t parkingCount;     // APRON and HANG nodes
    std::int16_t destinationCount; // RUNEND, APRON and HANG nodes
    AirbaseNode* nodes;            // the template's block, null without nodes
    std::int32_t parkingList[MAX_TAXI_DESTINATIONS];
    std::int32_t destinationList[MAX_TAXI_DESTINATIONS];
};

// One row of the loader's connection table: the node's connections with their
// lengths in metres (the horizontal distance between the nodes, truncated).
struct NodeConnections {
    std::uint8_t count;  // 0-12
    struct {
        std::uint8_t node;
        std::int32_t length;
    } links[MAX_NODE_CONNECTIONS];
};

// The templates in file order (template n describes airbase name n) and the
// number read.
extern AirbaseTemplate AirbaseTemplates[MAX_AIRBASE_TYPES];
extern std::int32_t AirbaseTemplateCount;
// The names AIRBASE_TYPE accepts, 0 "ADEN_AIRBASE" .. 14 "RIYADH_MIL_AIRBASE".
extern const char* const AirbaseNames[AIRBASE_NAME_COUNT];
// The debug-window channel of the template reader's traces.
constexpr int AIRBASE_TRACE_CHANNEL = 0;
// When set, also hears every trace line of the template reader (tests and
// tools; the debug window shows them only while it exists). Null in the game.
extern void (*AirbaseTraceSink)(const char* line);

// Reads the template file (fatal when missing or unreadable; faults inside
// it go to the debug window and reading goes on). Templates of an earlier read
// are freed first.
void ReadAirbaseTemplates(const char* path);
// Frees every template's node block and clears the pointer.
void FreeAirbaseTemplateBlocks();
// The template index of an airfield target type (120-134), 16 for any other.
std::uint8_t GetAirbaseTemplateIndex(int targetType);
// The template of an index, or null when it was not read.
AirbaseTemplate* GetAirbaseTemplate(int index);
// The destination index of a node in the template's destination list (the
// last position when listed twice), -1 when it is not a destination.
int GetTaxiDestinationIndex(const AirbaseTemplate& templ, std::int32_t node);
