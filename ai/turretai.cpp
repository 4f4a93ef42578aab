#include "ai/turretai.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "ai/sensors.h"
#include "ai/placeplane.h"
#include "ai/radio.h"
#include "ai/turrets.h"
#include "campaign/weapondamage.h"
#include "core/fatal.h"
#include "core/fixmath.h"
#include "core/gametime.h"
#include "core/vecmath.h"
#include "flight/planetype.h"
#include "net/netturret.h"
#include "render/ss.h"
#include "sim/cg_targ.h"
#include "sim/collev.h"
#include "sim/flights.h"
#include "sim/gamestate.h"
#include "sim/gbfmtn.h"
#include "sim/gbvtypes.h"
#include "sim/groups.h"
#include "sim/sides.h"
#include "sim/terrain.h"
#include "sim/weapons.h"
#include "sim/weapontypes.h"
#include "sim/wpalien.h"
#include "sim/wpgbased.h"
#include "sound/betty.h"

namespace {

constexpr Angle MAIN_TURN_STEP = 910;          // about 5 degrees per update
constexpr int TRAVERSE_SEQUENCE = 3;           // 3-74: the main turret's traverse in 72 steps
constexpr int LAUNCHER_LOW = 75, LAUNCHER_MIDDLE = 76, LAUNCHER_HIGH = 77;
constexpr int MUZZLE_FLASH = 78, LAUNCHER_EMPTY = 79, FIRST_ROUNDS_SEQUENCE = 80;
constexpr double NAUTICAL_MILE_METRES = 1854.0;
constexpr double FARTHEST_AIR_TARGET_METRES = 92700.0;
constexpr double SHELL_SECONDS_PER_METRE = 0.0011086474501108647;  // 902 m/s
constexpr int RADIO_GROUND_LOCK = 274;
constexpr std::int32_t SIGHT_RAISE = 10;       // 8-foot units above the muzzle

std::int16_t addTicks(std::int16_t value, int ticks) {
    return static_cast<std::int16_t>(std::clamp(int{value} + ticks, -32768, 32767));
}

std::int32_t cut(std::int64_t value) { return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, INT32_MIN, INT32_MAX)); }

const GBVType* typeOf(const GBased& unit) { return GetGBVType(unit.unitType); }
int mountCount(const GBased& unit) {
    const GBVType* type = typeOf(unit);
    return type && unit.turrets ? type->turretCount : 0;
}

// Rotates v by heading, then pitch, then roll (1.15 fixed point).
IntVector rotated(Angle heading, Angle pitch, Angle roll, std::int64_t x, std::int64_t y, std::int64_t z) {
    FixedMatrix m;
    SetIdentityMatrix(m);
    RotateMatrixY(m, heading);
    RotateMatrixX(m, pitch);
    RotateMatrixZ(m, roll);
    const std::int64_t v[3] = {x, y, z};
    std::int64_t out[3] = {0, 0, 0};
    for (int r = 0; r < 3; ++r)
        for (int k = 0; k < 3; ++k) out[r] += (std::int64_t{m.m[3 * r + k]} * v[k]) >> 15;
    return IntVector{cut(out[0]), cut(out[1]), cut(out[2])};
}

void placeMuzzle(const GBased& unit, Turret& turret) {
    const IntVector mount = rotated(unit.heading, unit.pitch, unit.roll, turret.launchOffset.x, turret.launchOffset.y,
                                    turret.launchOffset.z);
    const IntVector barrel = rotated(turret.heading, unit.pitch, unit.roll, 0, 0, turret.launchValue);
    turret.position = IntVector{cut(std::int64_t{unit.pos.x} + mount.x + barrel.x),
                                cut(std::int64_t{unit.pos.y} + mount.y + barrel.y),
                                cut(std::int64_t{unit.pos.z} + mount.z + barrel.z)};
}

// The traverse relative to the hull is taken unsigned: 0-0xFFFF gives 3-74.
void showTraverse(const GBased& unit, const Turret& turret) {
    const unsigned relative = static_cast<std::uint16_t>(turret.heading - unit.heading);
    ssRunSequence(unit.shape, TRAVERSE_SEQUENCE + static_cast<int>(relative * 72u / 65536u));
}

Angle restHeading(const GBased& unit) {
    const Group* group = GetGroup(unit.group);
    Angle offset = 0;
    if (group) {
        const FormationPlace* places = GetGBasedFormation(group->formation);
        if (places && unit.formationSlot < GROUP_MEMBERS) offset = static_cast<Angle>(places[unit.formationSlot].turretOffset);
    }
    return static_cast<Angle>(unit.heading + offset);
}

bool isLiveGBased(ObjectId id) {
    const GBased* unit = GetGBased(id);
    return unit && !(unit->status & GBASED_DESTROYED);
}

bool isDeadPlane(const Plane* plane) { return !plane || (plane->status & PLANE_DEAD); }

// A plane or ground-unit target the mount may still engage: alive, within
// the weapon's range and (but for a cannon) without a missile already coming.
bool targetStillValid(const GBased& unit, const Turret& turret) {
    const ObjectHeader* header = nullptr;
    if (turret.target >= 0 && turret.target < 4000) {
        const Plane* plane = GetPlane(turret.target);
        if (isDeadPlane(plane)) return false;
        if (plane->incomingMissile && turret.weaponType != WEAPON_TYPE_CANNON) return false;
        header = plane;
    } else {
        if (!isLiveGBased(turret.target)) return false;
        header = GetGBased(turret.target);
    }
    const WeaponType* weapon = GetWeaponTypeRow(turret.weaponType);
    return weapon && GetGroundRange(&unit, header->pos) < weapon->maxRange;
}

bool anyMountTargets(const GBased& unit) {
    for (int i = 0; i < mountCount(unit); ++i)
        if (unit.turrets[i].target != -1) return true;
    return false;
}

void returnToStandingMode(const GBased& unit) {
    if (const Group* group = GetGroup(unit.group)) SetGroupMode(group->id, group->prevMode);
}

// The member of the group's target group in U's place, else the first live one.
ObjectId groundTargetFromGroup(const GBased& unit) {
    const Group* group = GetGroup(unit.group);
    if (!group || group->battleTargetKind != BATTLE_GROUP) return -1;
    const Group* target = GetGroup(group->battleTarget);
    if (!target) return -1;
    if (unit.formationSlot < GROUP_MEMBERS && isLiveGBased(target->members[unit.formationSlot]))
        return target->members[unit.formationSlot];
    for (ObjectId member : target->members)
        if (isLiveGBased(member)) return member;
    return -1;
}

bool takeGroundTarget(GBased& unit, Turret& turret) {
    turret.target = groundTargetFromGroup(unit);
    if (mountCount(unit) > 0) unit.turrets[0].heading = restHeading(unit);
    return turret.target != -1;
}

bool groupMainTargets(const GBased& unit, ObjectId plane) {
    const Group* group = GetGroup(unit.group);
    if (!group) return false;
    for (ObjectId member : group->members) {
        const GBased* other = GetGBased(member);
        if (!other || other == &unit || mountCount(*other) == 0) continue;
        if (other->turrets[0].target == plane) return true;
    }
    return false;
}

bool otherMountTargets(const GBased& unit, int index, ObjectId plane) {
    for (int i = 0; i < mountCount(unit); ++i)
        if (i != index && unit.turrets[i].target == plane) return true;
    return false;
}

// The flights the air search looks at: every flight slot in use whose
// flight is active, with its position, the box its members' positions span
// and the base cross-section of its leader's type (a flight's box about a
// unit is the unit's detection figure x that x 2 x 1854 m). The flights are
// bucketed by position in a grid of square cells, so a search reads only the
// cells about the unit, ring by ring outwards, instead of every flight of the
// world. Built once per ground-unit pass (TurretSearchPass), else at each
// search; whether a member has a missile coming is read live (a shot of the
// pass may send one).
struct IndexedFlight {
    double east, north;
    // The members' east and north extremes, metres as the search computes
    // them; min above max for a flight without members.
    double minEast, maxEast, minNorth, maxNorth;
    double baseRcs;
    // The members' cross-sections (GetPlaneRCS; 0 for an empty place or a
    // dead plane) and the largest of the members not dead: -HUGE_VAL without
    // one, HUGE_VAL when one is not a number. No plane moves, turns or
    // changes its state while the index is held.
    double rcs[FLIGHT_MEMBERS];
    double largestRcs;
    std::int16_t id;
    std::uint8_t allegiance;
    // Members not dead: the draws a gun's search makes for the flight. No
    // plane dies while the ground units run (their shots are weapons in
    // flight), so it holds for the pass.
    std::uint8_t living;
};
// The cell side: about half a gun's box, so a gun reads a few cells and a
// missile battery's nearest-first walk stops after the first rings in a
// crowded sky (8 and 32 km were slower on the benchmark). A world wider than
// AIR_GRID_SIDE cells gets larger cells.
constexpr double AIR_CELL_METRES = 16000.0;
constexpr long long AIR_GRID_SIDE = 512;
// A flight position farther out than this (or not a number) is in no world:
// such flights are read by every search, outside the grid.
constexpr double AIR_GRID_LIMIT_METRES = 1.0e9;
struct AirIndexState {
    // Cell (i, j), i east and j north of the origin cell, holds
    // flights[cellStart[j x columns + i] .. cellStart[j x columns + i + 1]),
    // in slot order.
    std::vector<IndexedFlight> flights;
    std::vector<std::uint32_t> cellStart;
    std::vector<IndexedFlight> strays;  // positions off the grid
    double originEast = 0.0, originNorth = 0.0, cell = AIR_CELL_METRES;
    long long columns = 0, rows = 0;
    double spread = 0.0;      // the farthest a member is from its gridded flight's position, metres
    double largestRcs = 0.0;  // the largest base cross-section's size: the boxes' reach
    // AreEnemies of (unit, flight) allegiances, asked once per index.
    std::vector<std::int8_t> enemies = std::vector<std::int8_t>(256 * 256, -1);
    std::vector<std::uint16_t> asked;  // the pairs whose answer is kept
    // The build's flights before bucketing, each one's cell, each cell's
    // next free place.
    std::vector<IndexedFlight> gathered;
    std::vector<std::uint32_t> cellOf, cursor;
    // Each flight slot's entry (null: not indexed), and a gun's search's
    // marks of the slots whose box holds the unit, read in slot order.
    std::vector<const IndexedFlight*> bySlot;
    std::vector<std::uint64_t> boxMarks;
};
AirIndexState AirIndex;
bool AirIndexHeld = false;
std::vector<const IndexedFlight*> BoxFlights;  // a gun's search's flights
struct NearFlight {
    double nearest2;  // the square of the nearest its members can be, metres
    const IndexedFlight* flight;
};
std::vector<NearFlight> NearFlights;  // a search's flights still to take, a heap
bool fartherFirst(const NearFlight& a, const NearFlight& b) { return a.nearest2 > b.nearest2; }

// Whether a distance whose square is `d2` is surely above `bound` (metres):
// the squares are compared with a margin far above their rounding, so a
// flight is never passed over for a rounding of the square.
bool surelyFarther(double d2, double bound) {
    if (!(bound >= 0.0)) return bound < 0.0;
    return d2 > bound * bound * (1.0 + 1e-12);
}

bool onGrid(const IndexedFlight& e) {
    return std::fabs(e.east) <= AIR_GRID_LIMIT_METRES && std::fabs(e.north) <= AIR_GRID_LIMIT_METRES;
}

// Flights and units are within 2e9 m of the origin and cells at least
// 16 km wide: the index stays small.
long long cellIndex(double metres, double origin, double cell) {
    return static_cast<long long>(std::floor((metres - origin) / cell));
}

void indexSlots() {
    AirIndexState& g = AirIndex;
    const std::size_t slots = static_cast<std::size_t>(std::max<std::int16_t>(numflights, 0));
    g.bySlot.assign(slots, nullptr);
    for (const IndexedFlight& e : g.flights) g.bySlot[static_cast<std::size_t>(e.id)] = &e;
    for (const IndexedFlight& e : g.strays) g.bySlot[static_cast<std::size_t>(e.id)] = &e;
    g.boxMarks.assign((slots + 63) / 64, 0);
}

void buildAirIndex() {
    AirIndexState& g = AirIndex;
    g.gathered.clear();
    g.strays.clear();
    for (std::uint16_t pair : g.asked) g.enemies[pair] = -1;
    g.asked.clear();
    g.spread = 0.0;
    g.largestRcs = 0.0;
    double minEast = HUGE_VAL, maxEast = -HUGE_VAL, minNorth = HUGE_VAL, maxNorth = -HUGE_VAL;
    for (std::int16_t f = 0; f < numflights; ++f) {
        const Flight* flight = GetFlightSlot(f);
        if (!flight || flight->mode == 0 || !flight->active) continue;
        const Plane* leader = nullptr;
        IndexedFlight entry{flight->pos[1], flight->pos[0], HUGE_VAL, -HUGE_VAL, HUGE_VAL, -HUGE_VAL, 0.0,
                            {0.0, 0.0, 0.0, 0.0}, -HUGE_VAL, f, flight->allegiance, 0};
        const bool placed = onGrid(entry);
        for (int k = 0; k < FLIGHT_MEMBERS; ++k) {
            const ObjectId member = flight->members[k];
            const Plane* plane = GetPlane(member);
            if (!plane) continue;
            if (!leader) leader = plane;
            if (!isDeadPlane(plane)) {
                ++entry.living;
                entry.rcs[k] = GetPlaneRCS(member);
                entry.largestRcs = std::isnan(entry.rcs[k]) ? HUGE_VAL : std::max(entry.largestRcs, entry.rcs[k]);
            }
            const double east = plane->pos.x * WORLD_UNITS_TO_METRES, north = plane->pos.z * WORLD_UNITS_TO_METRES;
            entry.minEast = std::min(entry.minEast, east);
            entry.maxEast = std::max(entry.maxEast, east);
            entry.minNorth = std::min(entry.minNorth, north);
            entry.maxNorth = std::max(entry.maxNorth, north);
            if (placed) g.spread = std::max({g.spread, std::fabs(east - entry.east), std::fabs(north - entry.north)});
        }
        entry.baseRcs = leader && leader->typeRow ? leader->typeRow->radarCrossSection : 0.0;
        // A cross-section that is not a number gives a box that holds every
        // unit: such a box reaches every cell.
        g.largestRcs = std::isnan(entry.baseRcs) ? HUGE_VAL : std::max(g.largestRcs, std::fabs(entry.baseRcs));
        if (!placed) {
            g.strays.push_back(entry);
            continue;
        }
        minEast = std::min(minEast, entry.east);
        maxEast = std::max(maxEast, entry.east);
        minNorth = std::min(minNorth, entry.north);
        maxNorth = std::max(maxNorth, entry.north);
        g.gathered.push_back(entry);
    }
    g.flights.resize(g.gathered.size());
    if (g.gathered.empty()) {
        g.columns = g.rows = 0;
        g.cellStart.assign(1, 0);
        indexSlots();
        return;
    }
    g.originEast = minEast;
    g.originNorth = minNorth;
    g.cell = std::max({AIR_CELL_METRES, (maxEast - minEast) / (AIR_GRID_SIDE - 1),
                       (maxNorth - minNorth) / (AIR_GRID_SIDE - 1)});
    g.columns = std::clamp<long long>(cellIndex(maxEast, minEast, g.cell) + 1, 1, AIR_GRID_SIDE);
    g.rows = std::clamp<long long>(cellIndex(maxNorth, minNorth, g.cell) + 1, 1, AIR_GRID_SIDE);
    // A counting sort by cell; the flights were gathered in slot order and
    // keep it within a cell.
    g.cellStart.assign(static_cast<std::size_t>(g.columns * g.rows) + 1, 0);
    g.cellOf.resize(g.gathered.size());
    for (std::size_t k = 0; k < g.gathered.size(); ++k) {
        const IndexedFlight& e = g.gathered[k];
        const long long i = std::clamp<long long>(cellIndex(e.east, g.originEast, g.cell), 0, g.columns - 1);
        const long long j = std::clamp<long long>(cellIndex(e.north, g.originNorth, g.cell), 0, g.rows - 1);
        g.cellOf[k] = static_cast<std::uint32_t>(j * g.columns + i);
        ++g.cellStart[g.cellOf[k] + 1];
    }
    for (std::size_t c = 1; c < g.cellStart.size(); ++c) g.cellStart[c] += g.cellStart[c - 1];
    g.cursor.assign(g.cellStart.begin(), g.cellStart.end() - 1);
    for (std::size_t k = 0; k < g.gathered.size(); ++k) g.flights[g.cursor[g.cellOf[k]]++] = g.gathered[k];
    indexSlots();
}

bool enemies(std::uint8_t unit, std::uint8_t flight) {
    const std::uint16_t pair = static_cast<std::uint16_t>(unit << 8 | flight);
    std::int8_t& answer = AirIndex.enemies[pair];
    if (answer < 0) {
        answer = AreEnemies(unit, flight) ? 1 : 0;
        AirIndex.asked.push_back(pair);
    }
    return answer != 0;
}

// The square of the nearest any member of the flight can be from the unit,
// horizontally: no member's range, as the search computes it, is below its
// root.
double nearestMember2(const IndexedFlight& e, double ux, double uz) {
    if (e.minEast > e.maxEast) return HUGE_VAL;
    const double dx = ux < e.minEast ? e.minEast - ux : ux > e.maxEast ? e.maxEast - ux : 0.0;
    const double dz = uz < e.minNorth ? e.minNorth - uz : uz > e.maxNorth ? e.maxNorth - uz : 0.0;
    return dx * dx + dz * dz;
}

// The farthest a member of the flight can be and still be seen by a unit of
// the detection figure (its own cross-section's reach): a flight whose
// members are all farther holds no candidate.
double memberReach(const IndexedFlight& e, double detect) {
    if (e.largestRcs == -HUGE_VAL) return -HUGE_VAL;
    if (!(detect >= 0.0) || e.largestRcs == HUGE_VAL) return HUGE_VAL;
    return detect * e.largestRcs * NAUTICAL_MILE_METRES;
}

// Whether no member of the flight can be a candidate within `best`.
bool flightBeyond(const IndexedFlight& e, double nearest2, double detect, double best) {
    return surelyFarther(nearest2, best) || surelyFarther(nearest2, memberReach(e, detect));
}

// The rings of grid cells about a unit's cell: ring r is the cells r steps
// from it (the larger of the two steps). Any flight position in ring r is
// more than (r - 1) cells from the unit on one axis.
struct CellRings {
    long long column, row;  // the unit's cell, which may lie off the grid
    long long first, last;  // the rings that meet the grid
    CellRings(double ux, double uz) {
        const AirIndexState& g = AirIndex;
        column = cellIndex(ux, g.originEast, g.cell);
        row = cellIndex(uz, g.originNorth, g.cell);
        if (g.columns == 0) {
            first = 0;
            last = -1;
            return;
        }
        first = std::max({0LL, -column, column - (g.columns - 1), -row, row - (g.rows - 1)});
        last = std::max({column, g.columns - 1 - column, row, g.rows - 1 - row});
    }
    // The least a flight position in ring r can be from the unit on its
    // farther axis, metres (a metre less, for the rounding of the cells).
    static double reach(long long r) { return r <= 0 ? 0.0 : static_cast<double>(r - 1) * AirIndex.cell - 1.0; }
    template <typename Visit>
    void visit(long long r, Visit&& each) const {
        const AirIndexState& g = AirIndex;
        auto cell = [&](long long i, long long j) {
            const std::size_t c = static_cast<std::size_t>(j * g.columns + i);
            for (std::uint32_t k = g.cellStart[c]; k < g.cellStart[c + 1]; ++k) each(g.flights[k]);
        };
        const long long i0 = std::max(column - r, 0LL), i1 = std::min(column + r, g.columns - 1);
        for (const long long j : {row - r, row + r}) {
            if (j >= 0 && j < g.rows)
                for (long long i = i0; i <= i1; ++i) cell(i, j);
            if (r == 0) return;
        }
        const long long j0 = std::max(row - r + 1, 0LL), j1 = std::min(row + r - 1, g.rows - 1);
        for (const long long i : {column - r, column + r})
            if (i >= 0 && i < g.columns)
                for (long long j = j0; j <= j1; ++j) cell(i, j);
    }
};

// Whether the flight's box holds the unit and the flight is its enemy.
bool inBox(const GBased& unit, const IndexedFlight& e, double detect, double ux, double uz) {
    const double box = detect * e.baseRcs * 2.0 * NAUTICAL_MILE_METRES;
    if (std::fabs(e.east - ux) > box || std::fabs(e.north - uz) > box) return false;
    return enemies(unit.allegiance, e.allegiance);
}

// The farthest a box reaches from the unit on either axis, metres.
double boxReach(double detect) { return std::fabs(detect * AirIndex.largestRcs * 2.0 * NAUTICAL_MILE_METRES); }

// A gun's search makes its draws for every flight whose box holds the unit,
// in slot order, as a scan of every slot meets them: those flights.
const std::vector<const IndexedFlight*>& flightsInBox(const GBased& unit, double detect, double ux, double uz) {
    AirIndexState& g = AirIndex;
    BoxFlights.clear();
    const CellRings rings(ux, uz);
    const double half = boxReach(detect);
    auto mark = [&](const IndexedFlight& e) {
        if (inBox(unit, e, detect, ux, uz))
            g.boxMarks[static_cast<std::size_t>(e.id) >> 6] |= std::uint64_t{1} << (e.id & 63);
    };
    for (long long r = rings.first; r <= rings.last && !(CellRings::reach(r) > half + 1.0); ++r) rings.visit(r, mark);
    for (const IndexedFlight& e : g.strays) mark(e);
    // The marks read and cleared in slot order.
    for (std::size_t w = 0; w < g.boxMarks.size(); ++w) {
        for (std::uint64_t bits = g.boxMarks[w]; bits != 0; bits &= bits - 1)
            BoxFlights.push_back(g.bySlot[w * 64 + static_cast<std::size_t>(std::countr_zero(bits))]);
        g.boxMarks[w] = 0;
    }
    return BoxFlights;
}

// A search that throws no dice takes the flights whose box holds the unit
// nearest first (by the nearest their members can be), reading the rings of
// cells outwards only as far as a flight may still come nearer than the best
// range so far; the flights beyond the best range are never read.
class NearestFirstFlights {
public:
    NearestFirstFlights(const GBased& unit, double detect, double ux, double uz)
        : unit_(unit), detect_(detect), ux_(ux), uz_(uz), rings_(ux, uz), ring_(rings_.first) {
        // A position beyond the farthest air target and the members' spread
        // holds no plane in reach.
        half_ = std::min(boxReach(detect), FARTHEST_AIR_TARGET_METRES + AirIndex.spread);
        NearFlights.clear();
        for (const IndexedFlight& e : AirIndex.strays) take(e, FARTHEST_AIR_TARGET_METRES);
    }
    // The next flight that may hold a plane within `best`; null when none.
    const IndexedFlight* next(double best) {
        // A ring's flights are no nearer than its reach less the spread: the
        // rings are read until the nearest flight taken is nearer than that.
        while (ring_ <= rings_.last && !(CellRings::reach(ring_) > half_ + 1.0)) {
            const double ringNearest = CellRings::reach(ring_) - AirIndex.spread;
            if (ringNearest > best) break;
            if (!NearFlights.empty() && ringNearest >= 0.0 &&
                NearFlights.front().nearest2 * (1.0 + 1e-12) <= ringNearest * ringNearest)
                break;
            rings_.visit(ring_, [&](const IndexedFlight& e) { take(e, best); });
            ++ring_;
        }
        if (NearFlights.empty() || surelyFarther(NearFlights.front().nearest2, best)) return nullptr;
        std::pop_heap(NearFlights.begin(), NearFlights.end(), fartherFirst);
        const IndexedFlight* e = NearFlights.back().flight;
        NearFlights.pop_back();
        return e;
    }

private:
    void take(const IndexedFlight& e, double best) {
        if (!inBox(unit_, e, detect_, ux_, uz_)) return;
        const double nearest2 = nearestMember2(e, ux_, uz_);
        if (flightBeyond(e, nearest2, detect_, best)) return;
        NearFlights.push_back({nearest2, &e});
        std::push_heap(NearFlights.begin(), NearFlights.end(), fartherFirst);
    }
    const GBased& unit_;
    double detect_, ux_, uz_;
    CellRings rings_;
    long long ring_;
    double half_ = 0.0;
};

// The nearest enemy plane in reach of the unit's detection; radio 274 to it.
// Of planes at the same range the one a scan of the slots meets last wins.
bool airSearch(GBased& unit, int index) {
    Turret& turret = unit.turrets[index];
    const GBVType* type = typeOf(unit);
    const double detect = type ? type->detectRange : 0;
    const double ux = unit.pos.x * WORLD_UNITS_TO_METRES, uz = unit.pos.z * WORLD_UNITS_TO_METRES;
    const bool gun = turret.turretKind == TURRET_CANNON;
    double best = FARTHEST_AIR_TARGET_METRES;
    ObjectId chosen = -1;
    int chosenOrder = -1;  // flight slot x 4 + member place of the choice
    if (!AirIndexHeld) buildAirIndex();
    auto members = [&](const IndexedFlight& e, const Flight& flight) {
        const double* rcs = e.rcs;
        for (int m = 0; m < FLIGHT_MEMBERS; ++m) {
            const ObjectId member = flight.members[m];
            const Plane* plane = GetPlane(member);
            if (isDeadPlane(plane)) continue;
            if (plane->incomingMissile && !gun) continue;
            // The cannon's draw is made for every candidate, as before any
            // test; the tests then go from the cheapest (the range against
            // the nearest so far) to the dearest, none of them changing
            // anything, so their order does not change the choice.
            const bool checkGroup = !gun || (Random15() & 1) == 0;
            const double dx = plane->pos.x * WORLD_UNITS_TO_METRES - ux, dz = plane->pos.z * WORLD_UNITS_TO_METRES - uz;
            const double range = std::sqrt(dx * dx + dz * dz);
            const int order = e.id * FLIGHT_MEMBERS + m;
            if (range > best || (range == best && order < chosenOrder)) continue;
            if (range > detect * rcs[m] * NAUTICAL_MILE_METRES) continue;
            if (checkGroup && groupMainTargets(unit, member)) continue;
            if (otherMountTargets(unit, index, member)) continue;
            best = range;
            chosen = member;
            chosenOrder = order;
        }
    };
    if (gun) {
        for (const IndexedFlight* e : flightsInBox(unit, detect, ux, uz)) {
            const Flight* flight = GetFlightSlot(e->id);
            if (!flight) continue;
            // No member can be nearer than the best so far or within its own
            // reach: the gun still makes its draws, one for each member not
            // dead.
            if (flightBeyond(*e, nearestMember2(*e, ux, uz), detect, best)) {
                for (int k = 0; k < e->living; ++k) Random15();
                continue;
            }
            members(*e, *flight);
        }
    } else {
        NearestFirstFlights flights(unit, detect, ux, uz);
        while (const IndexedFlight* e = flights.next(best))
            if (const Flight* flight = GetFlightSlot(e->id)) members(*e, *flight);
    }
    if (chosen == -1) return false;
    turret.target = chosen;
    SendRadioMessage(RADIO_GROUND_LOCK, PackMessageData(5, OBJECT_GBASED, unit.id, OBJECT_PLANE, chosen, unit.id),
                     PackAvMessageData(0));
    return true;
}

// A guided-rocket battery waits for its long-range attack point's time.
bool chooseRocketTarget(GBased& unit, Turret& turret) {
    Group* group = GetGroup(unit.group);
    if (!group || turret.target != -1) return turret.target != -1;
    GroupWaypoint* point = group->currentWaypoint;
    if (point && point->task != GB_LONG_RANGE_ATTACK) point = point->next;
    if (!point || point->task != GB_LONG_RANGE_ATTACK || point->time.hour <= 0) return false;
    if (IsGameTimeReached(&point->time)) {
        SetGroupMode(group->id, ATTACKING_STATICS);
        if (group->battleTargetKind == BATTLE_STATIC && GetStatic(group->battleTarget)) {
            turret.target = group->battleTarget;
        } else {
            const SSTarget* area = GetTargetArea(GetTargetAreaAtTile(point->x >> 11, point->z >> 11));
            if (area && area->elementCount > 0) {
                turret.target = static_cast<ObjectId>(6500 + area->firstElement + Random15() % area->elementCount);
                group->battleTarget = turret.target;
                group->battleTargetKind = BATTLE_STATIC;
            }
        }
        unit.speed = 0;
    } else {
        const double toGo = GameTimeDiff(&GameClock, &point->time);
        ssRunSequence(unit.shape, toGo >= 40.0 ? LAUNCHER_LOW : toGo >= 20.0 ? LAUNCHER_MIDDLE : LAUNCHER_HIGH);
    }
    group->arrived = 1;
    return turret.target != -1;
}

// The aim point of the mount in the unit's mode; false: no shot this update.
bool aimPoint(GBased& unit, int index, IntVector& aim, bool& airTarget) {
    Turret& turret = unit.turrets[index];
    const Group* group = GetGroup(unit.group);
    airTarget = false;
    switch (unit.mode) {
    case ATTACKING_PLANES: {
        if (!targetStillValid(unit, turret)) {
            if (unit.objectClass == OBJECT_SAM || index == 0) return false;
            if (unit.turrets[0].target == -1) {
                turret.target = -1;
                returnToStandingMode(unit);
            }
            return false;
        }
        const ObjectHeader* target = GetMobile(turret.target);
        aim = target->pos;
        if (turret.target < 4000) {
            airTarget = true;
            if (turret.weaponType == WEAPON_TYPE_CANNON) {
                const double dx = (target->pos.x - static_cast<double>(unit.pos.x)) * WORLD_UNITS_TO_METRES;
                const double dz = (target->pos.z - static_cast<double>(unit.pos.z)) * WORLD_UNITS_TO_METRES;
                Vector3 at{target->pos.z * WORLD_UNITS_TO_METRES, target->pos.x * WORLD_UNITS_TO_METRES,
                           target->pos.y * WORLD_UNITS_TO_METRES};
                PredictPlanePosition(turret.target, std::sqrt(dx * dx + dz * dz) * SHELL_SECONDS_PER_METRE, at);
                const double east = at.y + (Random15() % 13 - 6);
                const double north = at.x + (Random15() % 13 - 6);
                const double down = at.z - (Random15() % 13 + 6);
                aim = IntVector{truncToInt32(east * METRES_TO_WORLD_UNITS), truncToInt32(down * METRES_TO_WORLD_UNITS),
                                truncToInt32(north * METRES_TO_WORLD_UNITS)};
            }
        }
        return !(unit.objectClass == OBJECT_SAM && unit.speed != 0);
    }
    case ATTACKING_STATICS: {
        if (!group || !group->arrived) return false;
        Static* element = GetStatic(turret.target);
        if (!element) {
            turret.target = -1;
            return false;
        }
        aim = element->pos;
        if (turret.turretKind == TURRET_GUIDED_ROCKET) {
            const WeaponType* weapon = GetWeaponTypeRow(turret.weaponType);
            if (element->damage < 100 && weapon && Random15() % 100 < weapon->hitPercent)
                RegisterHit(unit.id, turret.target, turret.weaponType,
                            GetWeaponDamage(OBJECT_STATIC, element->kind, turret.weaponType), nullptr);
            return true;
        }
        const WeaponType* weapon = GetWeaponTypeRow(turret.weaponType);
        return weapon && GetGroundRange(&unit, element->pos) < weapon->maxRange;
    }
    case ATTACKING_VEHICLES:
    case RETREATING:
    case MATRIX_ATTACKING_VEHICLES:
    case MATRIX_RETREATING:
        if (!group || !group->arrived) return false;
        if (!targetStillValid(unit, turret)) {
            if (index == 0) turret.heading = restHeading(unit);
            turret.target = -1;
            return false;
        }
        aim = GetMobile(turret.target)->pos;
        airTarget = turret.target < 4000;
        return true;
    default:
        if (index == 0) turret.heading = restHeading(unit);
        return false;
    }
}

// The main turret turns at most 910 a step and is ready once aligned; other
// mounts snap to the heading one update in four.
bool turnTo(Turret& turret, int index, Angle heading) {
    const std::int16_t error = static_cast<std::int16_t>(static_cast<Angle>(heading - turret.heading));
    if (index == 0) {
        if (std::abs(int{error}) > MAIN_TURN_STEP) {
            turret.heading = static_cast<Angle>(turret.heading + (error > 0 ? MAIN_TURN_STEP : -MAIN_TURN_STEP));
            return false;
        }
        turret.heading = heading;
        return true;
    }
    if (Random15() % 4 != 0) return false;
    turret.heading = heading;
    return true;
}

void raise(GBased& unit, Turret& turret, int index, Angle pitch) {
    if (index != 0) {
        turret.pitch = pitch;
        return;
    }
    int sequence;
    if (turret.weaponType == 61 || turret.weaponType == 63) {
        turret.pitch = 0xE4A8;
        sequence = LAUNCHER_MIDDLE;
    } else if (turret.turretKind == TURRET_SA6) {
        turret.pitch = 0xE000;
        sequence = LAUNCHER_MIDDLE;
    } else if (turret.turretKind == TURRET_GUIDED_ROCKET) {
        turret.pitch = 0xD000;
        sequence = LAUNCHER_HIGH;
    } else if (turret.turretKind == TURRET_SA11) {
        turret.pitch = 0xC000;
        sequence = LAUNCHER_HIGH;
    } else {
        turret.pitch = turret.weaponType == 77 ? static_cast<Angle>(pitch - 256) : pitch;
        const std::int16_t signedPitch = static_cast<std::int16_t>(turret.pitch);
        sequence = signedPitch < -12000 ? LAUNCHER_HIGH : signedPitch < -4000 ? LAUNCHER_MIDDLE : LAUNCHER_LOW;
    }
    ssRunSequence(unit.shape, sequence);
}

bool sightBlocked(const Turret& turret, const IntVector& aim) {
    SetCurrentSegment(turret.position.x >> 8, (turret.position.y >> 8) - SIGHT_RAISE, turret.position.z >> 8, aim.x >> 8,
                      aim.y >> 8, aim.z >> 8);
    return IsLineOfSightBlocked() != 0;
}

void fire(GBased& unit, int index, ObjectId weaponTarget) {
    Turret& turret = unit.turrets[index];
    placeMuzzle(unit, turret);
    if (index == 0) {
        showTraverse(unit, turret);
        if (turret.turretKind == TURRET_CANNON || turret.turretKind == TURRET_SHELL)
            ssRunSequence(unit.shape, MUZZLE_FLASH);
    }
    CreateWeapon(turret.position.x, turret.position.y, turret.position.z, turret.pitch, turret.heading, 0, 0,
                 turret.weaponType, weaponTarget, unit.id, 0);
    if (turret.weaponType == WEAPON_TYPE_CANNON)
        turret.turretFlags |= TURRET_FIRING;
    else if (turret.target == PlayerPlaneId)
        SayBettyWarning(7, 131);
    if (NetGameActive) SendNetTurret(unit.id, index);
    if (turret.turretKind != TURRET_CANNON) --turret.rounds;
    if (turret.turretKind >= TURRET_SAM) turret.target = -1;
    if (turret.turretKind >= TURRET_GUIDED_ROCKET) SetTurretShapeSequence(unit.id, 0);
    turret.reload = 0;
}

}  // namespace

TurretSearchPass::TurretSearchPass() {
    buildAirIndex();
    AirIndexHeld = true;
}

TurretSearchPass::~TurretSearchPass() { AirIndexHeld = false; }

int ChooseTurretTarget(GBased* unit, int index) {
    if (!unit || index < 0 || index >= mountCount(*unit)) return 0;
    Turret& turret = unit->turrets[index];
    switch (turret.turretKind) {
    case TURRET_SHELL:
    case TURRET_UNGUIDED_ROCKET:
        if (unit->mode == ATTACKING_STATICS) return 1;
        return takeGroundTarget(*unit, turret) ? 1 : 0;
    case TURRET_GUIDED_ROCKET:
        return chooseRocketTarget(*unit, turret) ? 1 : 0;
    case TURRET_CANNON:
    case TURRET_SAM:
    case TURRET_SA6:
    case TURRET_SA11:
    case TURRET_SA17: {
        const TurretType* kind = GetTurretType(turret.turretKind);
        turret.search = addTicks(turret.search, FrameTicks);
        if (turret.search < kind->searchDelay) return turret.target != -1;
        turret.search = 0;
        if (airSearch(*unit, index)) {
            SetGroupMode(unit->group, ATTACKING_PLANES);
            return 1;
        }
        if (unit->objectClass == OBJECT_SAM || turret.turretKind != TURRET_CANNON) {
            if (!anyMountTargets(*unit)) returnToStandingMode(*unit);
            return 0;
        }
        if (index == 0 || unit->objectClass == OBJECT_SHIP || unit->turrets[0].rounds == 0) {
            if (takeGroundTarget(*unit, turret)) {
                SetGroupMode(unit->group, ATTACKING_VEHICLES);
                return 1;
            }
        }
        return 0;
    }
    default:
        FatalError("Add %s to ChooseTurretTarget", GetWeaponTypeName(turret.weaponType));
        return 0;
    }
}

void UpdateTurret(ObjectId id, int index) {
    GBased* unit = GetGBased(id);
    if (!unit || (unit->status & GBASED_DESTROYED) || index < 0 || index >= mountCount(*unit)) return;
    Turret& turret = unit->turrets[index];
    placeMuzzle(*unit, turret);
    if (index == 0) showTraverse(*unit, turret);
    if (turret.rounds <= 0) {
        turret.target = -1;
        return;
    }
    const TurretType* kind = GetTurretType(turret.turretKind);
    if (turret.reload < kind->reloadTime) {
        turret.reload = addTicks(turret.reload, FrameTicks);
        return;
    }
    if (turret.target >= 4000 && turret.target < 6500 && !isLiveGBased(turret.target)) turret.target = -1;
    if (turret.target == -1) {
        if (!ChooseTurretTarget(unit, index)) return;
        if (unit->mode != ATTACKING_STATICS)
            turret.aimDelay = static_cast<std::int16_t>(std::min(int{kind->sightToFiringDelay} * 50, 32767));
    }
    if (turret.aimDelay > 0) {
        turret.aimDelay = addTicks(turret.aimDelay, -FrameTicks);
        return;
    }
    IntVector aim{};
    bool airTarget = false;
    if (!aimPoint(*unit, index, aim, airTarget)) return;
    Angle angles[2];
    GetDirectionAngles(angles, aim, turret.position);
    if (!turnTo(turret, index, angles[1])) return;
    raise(*unit, turret, index, angles[0]);
    if (unit->mode == ATTACKING_STATICS && turret.turretKind == TURRET_GUIDED_ROCKET) return;
    if (airTarget && sightBlocked(turret, aim)) return;
    ObjectId weaponTarget = turret.target;
    const GBVType* type = typeOf(*unit);
    if (turret.turretKind == TURRET_CANNON) {
        weaponTarget = -1;
    } else if (turret.turretKind == TURRET_SHELL) {
        if (type && type->role == GBV_SURFACE_TO_SURFACE && Random15() % 4 != 0) weaponTarget = -1;
    } else if (airTarget && type && type->role == GBV_SURFACE_TO_AIR) {
        const Plane* plane = GetPlane(turret.target);
        if (plane && plane->incomingMissile) return;
    }
    fire(*unit, index, weaponTarget);
}

void SetTurretShapeSequence(ObjectId id, int index) {
    const GBased* unit = GetGBased(id);
    if (!unit || index < 0 || index >= mountCount(*unit)) return;
    const Turret& turret = unit->turrets[index];
    if (turret.turretKind < TURRET_UNGUIDED_ROCKET || turret.turretKind > TURRET_SA17) return;
    if (turret.rounds <= 0) {
        ssRunSequence(unit->shape, LAUNCHER_EMPTY);
        ssRunSequence(unit->shape, LAUNCHER_LOW);
    } else if (turret.rounds <= 9) {
        ssRunSequence(unit->shape, FIRST_ROUNDS_SEQUENCE + turret.rounds - 1);
    }
}
