/*
 * Builds one airbase record per airfield-type target area and one port per port-type area, then
 * answers position, runway, parking and nearest-base questions from those records and their layout
 * templates. CreateAirbases and CreatePorts must run after the target areas exist; each airbase
 * keeps its index as its number, and the runway functions look the base up again by that number.
 * Parking state lives in the airbase's apron and helipad slot arrays: placement claims a slot, the
 * checks clear stale ones, and ReleaseParkingSlots frees a plane's slots. The landing rearm keeps
 * its progress in LandingRearm across frames.
 */
#include "sim/airbase.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "ai/aimode.h"
#include "ai/placeplane.h"
#include "core/fatal.h"
#include "core/vecmath.h"
#include "core/windebug.h"
#include "flight/sysdamage.h"
#include "flight/planetype.h"
#include "net/baseplane_pending.h"
#include "sim/flights.h"
#include "sim/gamestate.h"
#include "sim/planequery.h"
#include "sim/loadout.h"
#include "sim/sides.h"
#include "sim/wpalien.h"
#include "sim/wpgbased.h"

Airbase* Airbases = nullptr;
std::int16_t* AirbaseList = nullptr;
std::int32_t AirbaseCount = 0;
Port* Ports = nullptr;
std::int32_t* PortList = nullptr;
std::int32_t PortCount = 0;
// Progress of the player's landing rearm: set by ArmLandingRearm and CheckStoppedOnRunway, and
// read and reset by UpdateLandingRearm.
LandingRearmState LandingRearm{};
// Shared scratch table: SetTakeoffFormation rewrites all four rows each time PlacePlaneOnRunway
// calls it, just before PlacePlaneOnRunway reads one row.
double TakeoffOffsets[4][2] = {};

Airbase* GetAirbase(std::int32_t airbase) {
    // The AIRBASE_NONE test matters because callers pass the 255 sentinel through narrow airbase
    // parameters; -1 and numbers from the count upward also give null.
    if (!Airbases || airbase < 0 || airbase == AIRBASE_NONE || airbase >= AirbaseCount) return nullptr;
    return &Airbases[airbase];
}

const char* GetAirbaseName(std::int32_t airbase) {
    const Airbase* base = GetAirbase(airbase);
    return base ? base->name : nullptr;
}

Port* GetPort(std::int32_t port) {
    if (!Ports || port < 0 || port >= PortCount) return nullptr;
    return &Ports[port];
}

// The accessors below are weak: the stores' tests replace them with fakes.
__attribute__((weak)) int GetAirbaseCount() { return Airbases ? AirbaseCount : 0; }

__attribute__((weak)) std::uint8_t GetAirbaseAllegiance(std::uint8_t airbase) {
    const Airbase* base = GetAirbase(airbase);
    return base ? base->allegiance : ALLEGIANCE_NONE;
}

__attribute__((weak)) bool GetAirbasePosition(std::uint8_t airbase, Vector3& out) {
    const Airbase* base = GetAirbase(airbase);
    if (!base) return false;
    out = Vector3{base->position[0], base->position[1], base->groundLevel};
    return true;
}

__attribute__((weak)) int IsAirbaseTaxiDestination(std::uint8_t airbase, std::int32_t destination) {
    const Airbase* base = GetAirbase(airbase);
    if (!base || !base->templ) return 0;
    return GetTaxiDestinationIndex(*base->templ, destination) >= 0 ? 1 : 0;
}

__attribute__((weak)) void ReleaseParkingSlots(std::uint8_t airbase, ObjectId plane) {
    Airbase* base = GetAirbase(airbase);
    if (!base) return;
    if (const AirbaseTemplate* templ = base->templ)
        for (int i = 0; i < templ->parkingCount && i < MAX_TAXI_DESTINATIONS; ++i) {
            const std::int32_t node = templ->parkingList[i];
            // Only nodes of the parking list are cleared, and only when this plane holds them;
            // other apron nodes are left alone.
            if (node >= 0 && node < MAX_AIRBASE_NODES && base->apronSlots[node] == plane) base->apronSlots[node] = -1;
        }
    // Every helipad slot the plane holds is freed, including ones past the template's helipad
    // count.
    for (std::int16_t& slot : base->helipadSlots)
        if (slot == plane) slot = -1;
}

namespace {

constexpr double PI = 3.14159265358979323846;
constexpr double TWO_PI = 2.0 * PI;

void trace(const char* format, ...) __attribute__((format(printf, 1, 2)));
void trace(const char* format, ...) {
    char line[256];
    va_list args;
    va_start(args, format);
    // Lines are truncated to 255 characters; the finished line goes out through "%s" so a '%' in
    // it is not read as a format again.
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    WinDebugPrintf(AIRBASE_TRACE_CHANNEL, "%s", line);
    if (AirbaseTraceSink) AirbaseTraceSink(line);
}

const AirbaseNode* templateNode(const Airbase& base, int node) {
    const AirbaseTemplate* templ = base.templ;
    // Null for a base without a template or node block, and for node numbers outside
    // 0..nodeCount-1, so callers can pass -1 or other unchecked node numbers.
    if (!templ || !templ->nodes || node < 0 || node >= templ->nodeCount) return nullptr;
    return &templ->nodes[node];
}

const AirbaseRunway* templateRunway(const Airbase& base, int runway) {
    const AirbaseTemplate* templ = base.templ;
    // Also capped at MAX_RUNWAYS so a runwayCount from the file larger than the array cannot index
    // past it.
    if (!templ || runway < 0 || runway >= templ->runwayCount || runway >= MAX_RUNWAYS) return nullptr;
    return &templ->runways[runway];
}

double wrapPositive(double value) {
    // The argument bounds of this WrapDouble call keep each angle difference between 0 and two pi,
    // so the differences can be compared directly.
    WrapDouble(value, 0.0, TWO_PI);
    return value;
}

// One pass of the wind's runway choice over the runways except `skip`.
int chooseRunway(AirbaseTemplate& templ, double wind, int skip) {
    // Starting at two pi means the first runway examined always becomes the candidate, since every
    // wrapped difference lies below it; the initial candidate is returned only when no runway is
    // examined.
    double best = TWO_PI;
    int candidate = skip == 0 && templ.runwayCount > 1 ? 1 : 0;
    for (int r = 0; r < templ.runwayCount && r < MAX_RUNWAYS; ++r) {
        if (r == skip) continue;
        AirbaseRunway& runway = templ.runways[r];
        const double h = runway.heading;
        // d1 compares the wind with the runway used along its heading, d2 with it used the other
        // way (heading plus pi). Example: heading 0.5, wind 0.3 gives d1 = 0.2 and d2 = pi + 0.2,
        // so direction 1 is chosen. Comparisons are strict, so on a tie the earlier runway, and
        // direction 1 over -1, wins.
        const double d1 = wrapPositive(h <= PI ? h - wind : wind - h);
        const double d2 = wrapPositive(h <= PI ? h + PI - wind : wind + PI - h);
        if (d1 < best) {
            best = d1;
            // Direction is written whenever a runway improves the best so far, so a runway beaten
            // later still keeps the direction written here; runways never best keep their earlier
            // direction.
            runway.direction = 1;
            candidate = r;
        }
        if (d2 < best) {
            best = d2;
            runway.direction = -1;
            candidate = r;
        }
    }
    return candidate;
}

Vector3 flightPoint(const Flight* flight) { return Vector3{flight->pos[0], flight->pos[1], flight->pos[2]}; }

std::uint8_t nearestAllied(const Flight* flight, int excluded) {
    if (!flight || !Airbases) return AIRBASE_NONE;
    const Vector3 point = flightPoint(flight);
    double best = 0.0;
    std::uint8_t found = AIRBASE_NONE;
    for (int i = 0; i < AirbaseCount; ++i) {
        if (i == excluded || !AreAllied(Airbases[i].allegiance, flight->allegiance)) continue;
        // The first allied base is always taken because found is still AIRBASE_NONE; ties keep the
        // lower index. With no allied base the result stays AIRBASE_NONE.
        const double d = DistanceToAirbase(point, i);
        if (found == AIRBASE_NONE || d < best) {
            best = d;
            found = static_cast<std::uint8_t>(i);
        }
    }
    return found;
}

// A tile spans 2^19 world units; the arithmetic shift floors negative coordinates toward the lower
// tile.
std::int32_t planeTile(std::int32_t worldUnits) { return worldUnits >> 19; }

// The start point of a runway (metres from the tile centre): the centre moved
// back by half the length against the heading in use.
void runwayStartOffset(const Airbase& base, int runway, double& z, double& x) {
    const AirbaseRunway* r = templateRunway(base, runway);
    z = x = 0.0;
    if (!r) return;
    // GetRunwayHeading looks the base up by its number, which CreateAirbases sets equal to its
    // index in Airbases; the heading includes the runway's current direction.
    const double h = GetRunwayHeading(static_cast<std::uint8_t>(base.number), runway);
    z = r->zOffset - 0.5 * r->length * std::cos(h);
    x = r->xOffset - 0.5 * r->length * std::sin(h);
}

}  // namespace

// ---- building ----------------------------------------------------------------------

void ChooseRunwaysByWind(Airbase& base, double wind) {
    // Both runways default to 0 so a base without a template or runways still has valid indices.
    base.landingRunway = base.takeoffRunway = 0;
    AirbaseTemplate* templ = base.templ;
    if (!templ || templ->runwayCount <= 0) return;
    const int landing = chooseRunway(*templ, wind, -1);
    base.landingRunway = static_cast<std::uint8_t>(landing);
    base.takeoffRunway = static_cast<std::uint8_t>(landing);
    // With one or two runways take-off uses the landing runway; with three or more a second pass
    // that skips the landing runway picks the take-off runway, and that pass may rewrite the
    // direction of the other runways but never of the landing runway.
    if (templ->runwayCount >= 3) base.takeoffRunway = static_cast<std::uint8_t>(chooseRunway(*templ, wind, landing));
}

void InitAirbase(Airbase& base, int area, int number) {
    SSTarget& target = SSTargets[area];
    // Value-initialising zeroes every field, so runway slot words of runways beyond the template's
    // count stay 0.
    base = Airbase{};
    // Links the target area back to this airbase number.
    target.airbase = static_cast<std::int16_t>(number);
    std::memcpy(base.name, target.name, sizeof base.name);
    // The name array is one byte longer than the target name, so the copied name is always
    // terminated.
    base.name[TARGET_NAME_CHARS] = '\0';
    base.number = number;
    base.area = static_cast<std::int16_t>(area);
    base.position[0] = TileCentreToMetres(target.tileZ);
    base.position[1] = TileCentreToMetres(target.tileX);
    // The area's height counts eight-foot steps; the product gives metres.
    base.groundLevel = target.height * EIGHT_FEET_IN_METRES;
    base.reserved[0] = base.reserved[1] = 0;
    base.reservedLink = -1;
    base.templateIndex = GetAirbaseTemplateIndex(target.type);
    base.templ = GetAirbaseTemplate(base.templateIndex);
    base.allegiance = target.allegiance;
    for (std::int16_t& slot : base.helipadSlots) slot = -1;
    for (std::int16_t& slot : base.apronSlots) slot = -1;
    if (base.templ)
        for (int r = 0; r < base.templ->runwayCount && r < MAX_RUNWAYS; ++r)
            for (int w = 0; w < RunwaySlots::WORDS; ++w)
                base.runwaySlots[r].words[w] = w == RunwaySlots::DAMAGE ? 0 : -1;
    // Must come last: it needs templ, which is set just above.
    ChooseRunwaysByWind(base, WorldWindDirection);
}

void CreateAirbases() {
    // A reload replaces the records of the level before.
    FreeAirbases();
    const int count = AirfieldAreaCount > 0 ? AirfieldAreaCount : 0;
    // One extra element keeps the allocation non-empty when there are no airfield areas.
    AirbaseList = static_cast<std::int16_t*>(std::calloc(static_cast<std::size_t>(count) + 1, sizeof(std::int16_t)));
    if (!AirbaseList) {
        FatalError("Can't alloc airbase list");
        return;
    }
    Airbases = static_cast<Airbase*>(std::calloc(static_cast<std::size_t>(count) + 1, sizeof(Airbase)));
    if (!Airbases) {
        FatalError("Can't alloc airbase");
        return;
    }
    AirbaseCount = 0;
    // DEBUG_AIRBASE names a file the user chose for the list of airbases.
    std::FILE* listing = nullptr;
    if (const char* name = std::getenv("DEBUG_AIRBASE"); name && *name) listing = std::fopen(name, "w");
    // Areas are scanned only when TargetAreas is the SSTargets table; otherwise no airbase is
    // built.
    const int areas = TargetAreas == SSTargets ? TargetAreaCount : 0;
    // Stopping at count keeps the writes inside the arrays even if more areas have an airfield
    // type than AirfieldAreaCount.
    for (int a = 0; a < areas && AirbaseCount < count; ++a) {
        if (!IsAirfieldTargetType(SSTargets[a].type)) continue;
        // The record's index is its airbase number and AirbaseList maps it back to the area.
        const int j = AirbaseCount;
        AirbaseList[j] = static_cast<std::int16_t>(a);
        InitAirbase(Airbases[j], a, j);
        if (listing) {
            std::fprintf(listing, "%s\n", Airbases[j].name);
            std::fflush(listing);
        }
        ++AirbaseCount;
    }
    if (listing) std::fclose(listing);
}

void FreeAirbases() {
    // Freeing null does nothing, so repeated calls and calls before creation do no harm.
    std::free(Airbases);
    std::free(AirbaseList);
    Airbases = nullptr;
    AirbaseList = nullptr;
    AirbaseCount = 0;
}

void InitPort(Port& port, int area, int number) {
    SSTarget& target = SSTargets[area];
    port = Port{};
    target.port = static_cast<std::int16_t>(number);
    std::memcpy(port.name, target.name, sizeof port.name);
    port.name[TARGET_NAME_CHARS] = '\0';
    port.type = target.type;
    port.number = number;
    port.area = static_cast<std::int16_t>(area);
    port.allegiance = target.allegiance;
    port.position[0] = TileCentreToMetres(target.tileZ);
    port.position[1] = TileCentreToMetres(target.tileX);
    port.groundLevel = target.height * EIGHT_FEET_IN_METRES;
    port.pointCount = 0;
    for (int e = 0; e < target.elementCount; ++e) {
        const std::int32_t index = target.firstElement + e;
        // An element index outside the table ends the scan for this port rather than skipping one
        // element.
        if (index < 0 || index >= StaticCount || index >= MAX_STATIC_ELEMENTS) break;
        const Static& element = sh_targets[index];
        if (element.kind != ELEMENT_KIND_SHIP_POINT) continue;
        // The points table holds ten; further ship points are left out.
        if (port.pointCount >= MAX_PORT_POINTS) break;
        double* point = port.points[port.pointCount++];
        // Stored as z, x, then height, converted from world units to metres.
        point[0] = element.pos.z * WORLD_UNITS_TO_METRES;
        point[1] = element.pos.x * WORLD_UNITS_TO_METRES;
        point[2] = element.pos.y * WORLD_UNITS_TO_METRES;
    }
    for (std::uint8_t& berth : port.berthSlots) berth = 0xFF;
    port.value = 0.0f;
    port.link = -1;
}

void CreatePorts() {
    FreePorts();
    const int count = PortAreaCount > 0 ? PortAreaCount : 0;
    PortList = static_cast<std::int32_t*>(std::calloc(static_cast<std::size_t>(count) + 1, sizeof(std::int32_t)));
    Ports = static_cast<Port*>(std::calloc(static_cast<std::size_t>(count) + 1, sizeof(Port)));
    // Both arrays are allocated before the test, so either failure reaches the same error.
    if (!PortList || !Ports) {
        FatalError("Can't alloc port");
        return;
    }
    PortCount = 0;
    // As for airbases, areas are scanned only when TargetAreas is SSTargets; the port number is
    // its index and PortList maps it to the area.
    const int areas = TargetAreas == SSTargets ? TargetAreaCount : 0;
    for (int a = 0; a < areas && PortCount < count; ++a) {
        if (!IsPortTargetType(SSTargets[a].type)) continue;
        PortList[PortCount] = a;
        InitPort(Ports[PortCount], a, PortCount);
        ++PortCount;
    }
}

void FreePorts() {
    std::free(Ports);
    std::free(PortList);
    Ports = nullptr;
    PortList = nullptr;
    PortCount = 0;
}

void ResetAirbaseSlots() {
    for (int i = 0; Airbases && i < AirbaseCount; ++i) {
        Airbase& base = Airbases[i];
        // Unlike InitAirbase, this walks all four runway slot sets whatever the template's runway
        // count, so unused sets also get -1 traffic words; damage words are kept.
        for (RunwaySlots& slots : base.runwaySlots)
            for (int w = 0; w < RunwaySlots::WORDS; ++w)
                if (w != RunwaySlots::DAMAGE) slots.words[w] = -1;
        for (std::int16_t& slot : base.apronSlots) slot = -1;
        for (std::int16_t& slot : base.helipadSlots) slot = -1;
    }
}

// ---- positions and runways ---------------------------------------------------------

void GetApronNodePosition(Vector3& out, std::uint8_t airbase, int node) {
    out = Vector3{0.0, 0.0, 0.0};
    const Airbase* base = GetAirbase(airbase);
    if (!base) return;
    // The result's x holds the z (north) position and y the x (east) position; an unknown node
    // leaves the base's tile centre at ground level.
    out = Vector3{base->position[0], base->position[1], base->groundLevel};
    if (const AirbaseNode* n = templateNode(*base, node)) {
        out.x += n->zOffset;
        out.y += n->xOffset;
    }
}

void GetHelipadPosition(Vector3& out, std::uint8_t airbase, int helipad) {
    out = Vector3{0.0, 0.0, 0.0};
    const Airbase* base = GetAirbase(airbase);
    if (!base) return;
    out = Vector3{base->position[0], base->position[1], base->groundLevel};
    if (base->templ && helipad >= 0 && helipad < base->templ->helipadCount && helipad < MAX_HELIPADS) {
        out.x += base->templ->helipads[helipad].zOffset;
        out.y += base->templ->helipads[helipad].xOffset;
    }
}

double GetRunwayHeading(std::uint8_t airbase, int runway) {
    const Airbase* base = GetAirbase(airbase);
    const AirbaseRunway* r = base ? templateRunway(*base, runway) : nullptr;
    if (!r) return 0.0;
    // With direction -1 the runway is used against its stored heading, so pi is added and the
    // angle wrapped; 0.5 becomes about 3.64 before wrapping.
    return r->direction == 1 ? r->heading : WrapAngle(r->heading + PI);
}

int IsPointOnRunway(const Vector3& point, std::uint8_t airbase, int runway) {
    const Airbase* base = GetAirbase(airbase);
    const AirbaseRunway* r = base ? templateRunway(*base, runway) : nullptr;
    if (!r) return 0;
    // dz and dx are the point's offset from the runway centre; only its horizontal components are
    // used.
    const double dz = point.x - (base->position[0] + r->zOffset);
    const double dx = point.y - (base->position[1] + r->xOffset);
    const double s = std::sin(r->heading), c = std::cos(r->heading);
    // The offset is turned into along-runway and across-runway parts. Example: heading 0, length
    // 3000, width 45: a point 1400 m north and 20 m east is inside; 1600 m north is not. The
    // limits are strict, so a point exactly on an edge is outside.
    return std::fabs(s * dx + c * dz) < 0.5 * r->length && std::fabs(c * dx - s * dz) < 0.5 * r->width ? 1 : 0;
}

int IsPlaneOnRunway(ObjectId plane, std::uint8_t airbase, int runway) {
    const Plane* p = GetPlane(plane);
    if (!p) return 0;
    return IsPointOnRunway(p->fmPosition, airbase, runway);
}

double DistanceToAirbase(const Vector3& point, std::int32_t airbase) {
    const Airbase* base = GetAirbase(airbase);
    // A missing airbase gets a huge distance so nearest-base searches never prefer it.
    if (!base) return 1e20;
    return Distance2D(point, Vector3{base->position[0], base->position[1], 0.0});
}

std::uint8_t FindNearestAirbase(const Vector3& point) {
    double best = 0.0;
    std::uint8_t found = AIRBASE_NONE;
    for (int i = 0; Airbases && i < AirbaseCount; ++i) {
        const double d = DistanceToAirbase(point, i);
        // The first base always wins initially; ties keep the lower index; AIRBASE_NONE when there
        // are no records.
        if (found == AIRBASE_NONE || d < best) {
            best = d;
            found = static_cast<std::uint8_t>(i);
        }
    }
    return found;
}

std::uint8_t FindNearestFriendlyAirbase(const Flight* flight) { return nearestAllied(flight, -1); }

std::uint8_t FindAlternateAirbase(std::uint8_t excluded, const Flight* flight) {
    // AIRBASE_NONE means nothing is excluded.
    return nearestAllied(flight, excluded == AIRBASE_NONE ? -1 : excluded);
}

int IsOnAirfieldTile(ObjectId plane) {
    const Plane* p = GetPlane(plane);
    if (!p || !p->onGround) return 0;
    // The tile lookup takes x first and z second, both in world units.
    const SSTarget* area = GetTargetArea(GetTargetAreaAtTile(planeTile(p->pos.x), planeTile(p->pos.z)));
    return area && IsAirfieldTargetType(area->type) ? 1 : 0;
}

int IsAtAirbase(ObjectId plane, std::uint8_t airbase) {
    const Plane* p = GetPlane(plane);
    const Airbase* base = GetAirbase(airbase);
    if (!p || !base) return 0;
    const std::int32_t tileX = planeTile(p->pos.x), tileZ = planeTile(p->pos.z);
    const SSTarget* area = base->area >= 0 && base->area < MAX_TARGET_AREAS ? &SSTargets[base->area] : nullptr;
    // This base's apron reaches onto the next tile.
    if (area && area->type == 123 && tileX == 199 && tileZ == 258) return 1;
    if (!p->onGround) return 0;
    // Otherwise the plane must be on the ground on the base's own tile.
    return tileX == MetresToTile(base->position[1]) && tileZ == MetresToTile(base->position[0]) ? 1 : 0;
}

int MustReturnToBase(const Flight* flight) {
    if (!flight) return 0;
    for (ObjectId member : flight->members)
        if (member >= 0 && IsBadlyDamaged(member)) return 1;
    if (!GetAirbase(flight->landAirbase)) return 0;
    const double distance = DistanceToAirbase(flightPoint(flight), flight->landAirbase);
    const double range = CalcFlightRange(flight, GetCruiseSpeed(flight->planeType, flight->pos[2]));
    // The distance home needs a 20% reserve: at 100 km from base, a range of 115 km fails because
    // 120 exceeds 115.
    return 1.2 * distance > range ? 1 : 0;
}

// ---- parking -----------------------------------------------------------------------

int GetClearApronPoint(std::uint8_t airbase, ObjectId plane) {
    const Airbase* base = GetAirbase(airbase);
    const Plane* p = GetPlane(plane);
    if (!base || !base->templ || !base->templ->nodes || !p || !p->typeRow) return -1;
    const int size = p->typeRow->sizeClass;
    // Size classes run 1-4; larger planes have no apron slot.
    if (size >= 5) return -1;
    const AirbaseTemplate& templ = *base->templ;
    // Classes are tried from the plane's own upward with an exact match each, so a class-2 plane
    // takes any free class-2 node before a class-3 one. A node already held by this plane counts
    // as free. The node number is returned; nothing is claimed here.
    for (int c = size; c <= 4; ++c)
        for (int i = 0; i < templ.parkingCount && i < MAX_TAXI_DESTINATIONS; ++i) {
            const int node = templ.parkingList[i];
            if (node < 0 || node >= templ.nodeCount) continue;
            const std::int16_t slot = base->apronSlots[node];
            if ((slot == -1 || slot == plane) && templ.nodes[node].sizeClass == c) return node;
        }
    return -1;
}

int PlacePlaneOnApron(ObjectId plane, std::uint8_t airbase, float speed) {
    Plane* p = GetPlane(plane);
    Airbase* base = GetAirbase(airbase);
    if (!p || !base) return 0;
    const int node = GetClearApronPoint(airbase, plane);
    if (node == -1) {
        trace("Unable to place plane %d on apron at base %d", plane, airbase);
        return 0;
    }
    // The slot is claimed before placing, and in a network game the other players are told.
    base->apronSlots[node] = plane;
    if (NetGameActive) SendNetUpdateBasePlaneOnNode(airbase, node, plane);
    Vector3 position;
    GetApronNodePosition(position, airbase, node);
    PlacePlane(plane, position, WrapAngle(base->templ->nodes[node].heading), 0.0, 0.0, speed, p->fuel,
               AI_WAITING_IN_HANGAR, 0);
    p->onGround = 1;
    // Recording the node on the plane lets IsApronSlotTaken keep the slot while the plane is away
    // from it.
    p->apronSlot = static_cast<std::int16_t>(node);
    return 1;
}

int IsApronSlotTaken(std::uint8_t airbase, int node) {
    Airbase* base = GetAirbase(airbase);
    if (!base || node < 0 || node >= MAX_AIRBASE_NODES) return 0;
    const std::int16_t holder = base->apronSlots[node];
    // The slot is checked in stages: a holder that no longer exists frees it; a holder near the
    // node with an active flight keeps it; a holder that still records this node keeps it;
    // anything else frees it and tells the network.
    if (holder == -1) return 0;
    const Plane* p = GetPlane(holder);
    if (!p) {
        base->apronSlots[node] = -1;
        return 0;
    }
    Vector3 position;
    GetApronNodePosition(position, airbase, node);
    const Flight* flight = GetFlightSlot(p->flight);
    // The type's wingArea value serves as the radius around the node, compared on the horizontal
    // components only.
    const double radius = p->typeRow ? p->typeRow->wingArea : 0.0;
    if (IsWithinRadiusXY(p->fmPosition.x, p->fmPosition.y, position.x, position.y, radius) && flight &&
        flight->active)
        return 1;
    if (p->apronSlot == node || p->helipadSlot == node) return 1;
    base->apronSlots[node] = -1;
    if (NetGameActive) SendNetUpdateBasePlaneOnNode(airbase, node, -1);
    return 0;
}

int GetHelipadSlot(std::uint8_t airbase, ObjectId plane) {
    Airbase* base = GetAirbase(airbase);
    if (!base || !base->templ) return -1;
    for (int i = 0; i < base->templ->helipadCount && i < MAX_HELIPADS; ++i)
        if (base->helipadSlots[i] == -1 || base->helipadSlots[i] == plane) {
            base->helipadSlots[i] = plane;
            return i;
        }
    return -1;
}

int PlacePlaneOnHelipad(ObjectId plane, std::uint8_t airbase, float speed) {
    Plane* p = GetPlane(plane);
    Airbase* base = GetAirbase(airbase);
    if (!p || !base) return 0;
    const int helipad = GetHelipadSlot(airbase, plane);
    if (helipad == -1) {
        trace("Unable to place plane %d on helipad at base %d", plane, airbase);
        return 0;
    }
    Vector3 position;
    GetHelipadPosition(position, airbase, helipad);
    // The template's helipad heading is a whole number, wrapped here like the apron heading.
    PlacePlane(plane, position, WrapAngle(base->templ->helipads[helipad].heading), 0.0, 0.0, speed, p->fuel,
               AI_WAITING_IN_HANGAR, 0);
    p->onGround = 1;
    // Both fields record the helipad index; CheckHelipadSlot tests either one.
    p->apronSlot = p->helipadSlot = static_cast<std::int16_t>(helipad);
    return 1;
}

void CheckHelipadSlot(std::uint8_t airbase, int helipad) {
    Airbase* base = GetAirbase(airbase);
    if (!base || helipad < 0 || helipad >= MAX_HELIPADS) return;
    const Plane* p = GetPlane(base->helipadSlots[helipad]);
    // The slot is freed only when its holder exists and no longer records this helipad; a slot
    // whose holder GetPlane does not find is left as it is.
    if (p && p->apronSlot != helipad && p->helipadSlot != helipad) base->helipadSlots[helipad] = -1;
}

// ---- take-off placement ------------------------------------------------------------

int GetRunwayStartNode(std::uint8_t airbase, int runway) {
    const Airbase* base = GetAirbase(airbase);
    const AirbaseRunway* r = base ? templateRunway(*base, runway) : nullptr;
    if (!r) return -1;
    double startZ = 0.0, startX = 0.0;
    runwayStartOffset(*base, runway, startZ, startX);
    int ends[2] = {-1, -1};
    int found = 0;
    // Only the first two RUNEND nodes in the runway's point order are considered.
    for (int i = 0; i < r->pointCount && i < MAX_RUNWAY_POINTS && found < 2; ++i) {
        const AirbaseNode* n = templateNode(*base, r->points[i]);
        if (n && n->kind == NODE_RUNEND) ends[found++] = r->points[i];
    }
    // A runway listing fewer than two ends uses the one it has (none: -1, and
    // the caller takes the computed start point).
    if (found < 2) return ends[0];
    const Vector3 start{startZ, startX, 0.0};
    const AirbaseNode* a = templateNode(*base, ends[0]);
    const AirbaseNode* b = templateNode(*base, ends[1]);
    const double da = Distance2D(start, Vector3{a->zOffset, a->xOffset, 0.0});
    const double db = Distance2D(start, Vector3{b->zOffset, b->xOffset, 0.0});
    // The end nearer the start of the runway in its current direction wins. Example: centre (0,0),
    // length 3000, heading 0: with direction 1 the start is (-1500,0) and an end at (-1480,0)
    // beats one at (1480,0); with direction -1 the other end wins.
    return da < db ? ends[0] : ends[1];
}

void SetTakeoffFormation(const Flight* flight) {
    if (!flight) return;
    const PlaneTypeData* type = flight->planeType < PLANE_TYPE_COUNT ? &PlaneTypeTable[flight->planeType] : nullptr;
    // Spacing along the runway is half the type's wingArea value, at least 60 m, and 60 m when the
    // type is unknown.
    double s = type ? 0.5 * type->wingArea : 0.0;
    if (s < 60.0) s = 60.0;
    for (auto& offset : TakeoffOffsets) offset[0] = offset[1] = 0.0;
    if (flight->memberCount <= 1) {
        TakeoffOffsets[0][0] = s;
        return;
    }
    // Row i sits (i+1) spacings ahead, alternately 10 m to one side and the other. Example:
    // wingArea 100 gives spacing 60 and rows (60,-10), (120,10), (180,-10), (240,10).
    for (int i = 0; i < 4; ++i) {
        TakeoffOffsets[i][0] = (i + 1) * s;
        TakeoffOffsets[i][1] = i % 2 == 0 ? -10.0 : 10.0;
    }
}

int PlacePlaneOnRunway(ObjectId plane, std::uint8_t airbase, float speed) {
    Plane* p = GetPlane(plane);
    Airbase* base = GetAirbase(airbase);
    Flight* flight = p ? GetFlightSlot(p->flight) : nullptr;
    if (!p || !base || !flight) return 0;
    const int runway = base->takeoffRunway;
    // The runway control and the take-off read which runway the flight is on.
    flight->runway = base->takeoffRunway;
    Vector3 position;
    const int start = GetRunwayStartNode(airbase, runway);
    if (start >= 0) {
        GetApronNodePosition(position, airbase, start);
    } else {
        double z = 0.0, x = 0.0;
        runwayStartOffset(*base, runway, z, x);
        position = Vector3{base->position[0] + z, base->position[1] + x, base->groundLevel};
    }
    SetTakeoffFormation(flight);
    int count = flight->memberCount;
    if (count < 1) count = 1;
    if (count > 4) count = 4;
    // The row is taken in reverse of the wing position and clamped at 0: in a flight of four, wing
    // position 0 takes row 3 (furthest ahead) and position 1 takes row 2.
    int place = count - 1 - GetWingPosition(*p);
    if (place < 0) place = 0;
    const double a = TakeoffOffsets[place][0], b = TakeoffOffsets[place][1];
    const double h = GetRunwayHeading(airbase, runway);
    // The (along, across) offset is rotated by the runway's heading in use; at heading 0 along is
    // north (the x component) and a positive across offset is east.
    position.x += a * std::cos(h) - b * std::sin(h);
    position.y += a * std::sin(h) + b * std::cos(h);
    PlacePlane(plane, position, h, 0.0, 0.0, speed, p->fuel,
               plane == PlayerPlaneId ? AI_WAITING_ON_RUNWAY : AI_TAKING_OFF, 0);
    return 1;
}

// ---- landing rearm -----------------------------------------------------------------

void ArmLandingRearm() {
    const Plane* p = GetPlane(PlayerPlaneId);
    // Height is negative upward, so -304.8 m is above 1000 ft. Nothing here clears armed once it
    // is set.
    if (p && !p->onGround && p->fmPosition.z < -304.8 && !(p->status & 0x20)) LandingRearm.armed = 1;
}

void CheckStoppedOnRunway(std::int32_t airbase) {
    const Airbase* base = GetAirbase(airbase);
    if (!base) return;
    const Plane* p = GetPlane(PlayerPlaneId);
    // Being airborne or moving clears the stopped state; being stopped off every runway leaves it
    // unchanged.
    if (!p || !p->onGround) {
        LandingRearm.stoppedOnRunway = 0;
        return;
    }
    if (p->fmSpeed > 0.0f) {
        LandingRearm.stoppedOnRunway = 0;
        return;
    }
    const int runways = base->templ ? base->templ->runwayCount : 0;
    for (int r = 0; r < runways && r < MAX_RUNWAYS; ++r)
        if (IsPlaneOnRunway(PlayerPlaneId, static_cast<std::uint8_t>(airbase), r) && LandingRearm.armed) {
            LandingRearm.stoppedOnRunway = 1;
            return;
        }
}

void UpdateLandingRearm() {
    const Plane* p = GetPlane(PlayerPlaneId);
    if (!p) return;
    if (!p->onGround) {
        // Leaving the ground resets done, so each landing can rearm once.
        LandingRearm.done = 0;
        return;
    }
    const std::int32_t tileX = planeTile(p->pos.x), tileZ = planeTile(p->pos.z);
    for (int i = 0; Airbases && i < AirbaseCount; ++i) {
        const Airbase& base = Airbases[i];
        // The first airbase on the player's tile decides; an airbase of another side ends the
        // check without a rearm.
        if (MetresToTile(base.position[1]) != tileX || MetresToTile(base.position[0]) != tileZ) continue;
        if (GetAllegianceSide(base.allegiance) != PlayerSide) return;
        CheckStoppedOnRunway(i);
        // The flight is rearmed once per landing, after the plane has stopped on a runway.
        if (LandingRearm.stoppedOnRunway && !LandingRearm.done) {
            RearmPlayerFlight();
            LandingRearm.done = 1;
        }
        return;
    }
}
