/*
 * Builds the level's target areas from a text list and reads them back. MakeSSTemplates clears the
 * stores, then parses one area per line: it fills the area record, marks its tile in TargetGrid,
 * and reads the tile shape's TARGET_AREA_DATA block for type and element count. It then calls
 * MakeTargetElements, which reads the TARGETS block into consecutive sh_targets slots.
 * TargetAreas/StaticElements and their counts are the views that every later query goes through.
 * So RepairAllTargets, ApplyUrbanDetail, AssignTargetSides and CalcTargetStratClasses only work
 * after a load, or after tests point the views at their own arrays. The type functions are fixed
 * tables keyed by target type 1-135.
 */
#include "sim/cg_targ.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <cstring>

#include "campaign/war_pending.h"
#include "core/bytes.h"
#include "core/datapath.h"
#include "core/dosfile.h"
#include "core/fatal.h"
#include "core/parser.h"
#include "planner/mapsyms.h"
#include "render/ss.h"
#include "sim/chkcol.h"
#include "sim/loadstatus.h"
#include "sim/sides.h"
#include "sim/terrain.h"
#include "sim/world.h"

SSTarget SSTargets[MAX_TARGET_AREAS];
Static sh_targets[MAX_STATIC_ELEMENTS];
SSTarget* TargetAreas = nullptr;
std::int32_t TargetAreaCount = 0;
Static* StaticElements = nullptr;
std::int32_t StaticCount = 0;
std::int32_t AirfieldAreaCount = 0;
std::int32_t PortAreaCount = 0;
std::int16_t TargetGrid[TARGET_GRID_SIZE][TARGET_GRID_SIZE];

// Index 0 is the empty kind, 1-82 are buildings, and 83-87 hold the special kinds 251-255
// (GetElementKindName subtracts 168).
const char* const ElementKindNames[ELEMENT_KIND_NAMES] = {
    "",
    "Air Defense HQ", "Air force HQ", "Army HQ", "Barracks", "Cabin", "Chimney", "Command bunker",
    "Communication antenna", "Communication building", "Dome comms building", "Communication HQ", "Container",
    "Cooling tower", "Oil Cracker", "Desalination building", "Desalination pipe", "Dock", "Dockside crane",
    "Dry dock", "EWR control building", "EWR dish", "Factory", "Fuel bag", "Industrial building",
    "Industrial tank", "Jetty", "Religious Buliding", "Multistory office", "Munitions building", "Navy HQ",
    "Oil derrick", "Oil donkey", "Oil drums", "Oil pipeline", "Oil refinery station", "Oil rig", "Oil well",
    "Power line", "Power station", "Residential block", "Residential building", "Storage building", "Tent",
    "Underground bunker", "Warehouse", "Dispersal point", "Wind sock", "Control tower", "Hanger",
    "Hardened hanger", "Runway", "Car Park", "Fire Station", "Pavilion", "Radar Building", "Terminal",
    "Train Station", "Bridge", "Dam", "Aswan High Dam Hydro Plant", "Marib Dam", "Amada Temple",
    "Flat Sided Pyramid", "Kalabasha Temple", "Mastaba Tombs", "Ram Statues", "Rows of Pillars",
    "Ruined Pyramid at Dara", "Seated Figure", "Seated Figures in Hillside", "Simple Pyramid",
    "Standing Figures in Hillside", "Step Pyramid", "Stone Gateway", "Stone Pillars", "Temple",
    "Temple Complex", "Temple of Habo", "Temple of Horus", "Temple of Karnak", "Temple Ruin", "Airfield Light",
    "Destroyed", "Hand held SAM", "Ground based", "SAM AA", "Ship point",
};

// One display name per target type, indexed directly by the type byte of TARGET_AREA_DATA.
const char* const TargetPlaceNames[TARGET_TYPE_COUNT] = {
    /*   0 */ "", "Army Base", "Comms Base", "Oil Field", "Desalination Plant",
    /*   5 */ "EWR Site", "Industrial Complex", "Naval Base", "Oasis", "Commercial Port",
    /*  10 */ "Oil Refinery", "Oil Rig", "SAM Site", "Secret Base", "Supply Dump",
    /*  15 */ "Tanker Terminal", "Town", "Village", "Aswan Dam", "Dam",
    /*  20 */ "Marib Dam", "Abu Simbel", "Abydos Temple", "Amada Temple", "Luxor Temple Of Amun",
    /*  25 */ "Beit El Wali Temple", "Dara Pyramid", "Elephantine Island Temples", "El Kula Pyramid", "El Sibu Temple",
    /*  30 */ "Hathor", "Temple Of Hatshepsut", "Temple Of Horus", "Kalabsha Temple", "Valley Of The Kings",
    /*  35 */ "Temple Of Kom Ombo", "Philae Temple", "Tombs Of The Queens", "Thebes", "Tukh Pyramid",
    /*  40 */ "Zawyet El Maiyitin Pyramid", "Aden", "Aden", "Aden", "Aden",
    /*  45 */ "Aden", "Aden", "Aden", "Aden", "Aden",
    /*  50 */ "Al Mubarraz", "Asmera", "Asmera", "Asmera", "Asmera",
    /*  55 */ "Aswan", "Aswan", "Aswan", "Aswan", "Asyut",
    /*  60 */ "Asyut", "Asyut", "Asyut", "Bur Aydah", "Bur Sudan",
    /*  65 */ "Bur Sudan", "Bur Sudan", "Bur Sudan", "City", "Djibuti",
    /*  70 */ "Djibuti", "Djibuti", "Djibuti", "Djibuti", "Djibuti",
    /*  75 */ "Djibuti", "Djibuti", "Gonder", "Hargeysa", "Hargeysa",
    /*  80 */ "Hurghada", "Jeddah", "Jeddah", "Jeddah", "Jeddah",
    /*  85 */ "Jeddah", "Jeddah", "Jeddah", "Jeddah", "Jeddah",
    /*  90 */ "Omdurman", "Khartoum", "Khartoum", "Khartoum", "Omdurman",
    /*  95 */ "Khartoum", "Khartoum", "Mecca", "Medina", "Mitsiwa",
    /* 100 */ "Riyadh", "Riyadh", "Riyadh", "Riyadh", "Riyadh",
    /* 105 */ "Riyadh", "Riyadh", "Riyadh", "Riyadh", "Riyadh",
    /* 110 */ "Riyadh", "Riyadh", "Riyadh", "Riyadh", "San A",
    /* 115 */ "San A", "San A", "San A", "San A", "San A",
    /* 120 */ "Aden Airport", "Asyut Airport", "At Taif Airport", "King Abdul Aziz Int Airport", "Airfield",
    /* 125 */ "Djibouti Airport", "Airbase", "Airbase", "Barin Airbase", "Jeddah Old",
    /* 130 */ "Khamis Mushayt Airbase", "Khartoum Airbase", "Luxor Airport", "King Khalid Int Airport", "Riyadh Military",
    /* 135 */ "Crossing Point",
};

namespace {

// Holds the list name from the last MakeSSTemplates; snprintf cuts longer names to 63 characters.
char targetListFile[64] = "";

// Names for types 0-17 only; GetTargetTypeName maps the higher ranges to group names itself.
constexpr const char* TypeNames[18] = {
    "",           "Army Base", "Comms Base",     "Oil Field",       "Desalination Plant", "EWR Site",
    "Industrial Complex", "Naval Base", "Oasis", "Commercial Port", "Oil Refinery",      "Oil Rig",
    "SAM Site",   "Secret Base", "Supply Dump",  "Tanker Terminal", "Town",               "Village",
};

// The next free index of sh_targets while the areas are built; an element's
// identifier is 6500 plus its index.
std::int32_t nextElement = 0;

// Every reader bounds its index by this rather than by TargetAreaCount: a null view gives 0 areas,
// and a count above the store is capped at 3000.
std::int32_t areaCount() {
    if (!TargetAreas || TargetAreaCount < 0) return 0;
    return TargetAreaCount > MAX_TARGET_AREAS ? MAX_TARGET_AREAS : TargetAreaCount;
}

// The tile shape instance of a target grid cell in world 0 (the target grid's
// z runs north, the world's columns from the other edge); -1 when none.
std::int16_t tileShape(std::int32_t tileX, std::int32_t tileZ) {
    // Example: with CurrentWorldHeight 400, target z 0 reads world row 399 and z 399 reads row 0.
    return GetGridCell(tileX, CurrentWorldHeight - 1 - tileZ);
}

// An offset outside ±2000 is replaced by 0, which puts the element at the tile centre instead of
// at the edge.
std::int16_t clampOffset(std::int16_t offset) { return offset < -2000 || offset > 2000 ? 0 : offset; }

}  // namespace


std::int16_t GetTargetAreaAtTile(std::int32_t tileX, std::int32_t tileZ) {
    if (tileX < 0 || tileX >= TARGET_GRID_SIZE || tileZ < 0 || tileZ >= TARGET_GRID_SIZE) return -1;
    // The cell is also checked against areaCount, so a cell naming an area past the current view
    // reads as none.
    const std::int16_t area = TargetGrid[tileX][tileZ];
    return area >= 0 && area < areaCount() ? area : -1;
}

SSTarget* GetTargetArea(std::int32_t area) {
    return area >= 0 && area < areaCount() ? &TargetAreas[area] : nullptr;
}

void ReadTargetElementBlock(const std::uint8_t* block, std::size_t size, SSTarget& area) {
    if (!block) {
        // The area keeps its reserved slots; they stay empty.
        area.elementCount = 0;
        return;
    }
    // elementCount comes from byte 2 of TARGET_AREA_DATA. Each entry is 20 bytes: kind at byte 10,
    // x offset at 12, z offset at 16.
    for (int e = 0; e < area.elementCount; ++e) {
        const std::int32_t index = area.firstElement + e;
        // An area whose slots run past the store stops filling there, with no error.
        if (index < 0 || index >= MAX_STATIC_ELEMENTS) return;
        const std::size_t entry = static_cast<std::size_t>(e) * TARGET_ELEMENT_BYTES;
        // An entry cut by the block's end ends the list like a kind of 0.
        if (entry + TARGET_ELEMENT_BYTES > size) return;
        const std::uint8_t* at = block + entry;
        std::int16_t kind = static_cast<std::int16_t>(readLe16(at + 10));
        // Slots after an early end keep what MakeSSTemplates cleared them to, but they stay
        // reserved because the caller advances by the full count.
        if (kind == ELEMENT_KIND_END) return;
        // Counted before the remap below, though 254 lies in the kept range anyway.
        if (kind == ELEMENT_KIND_SAM_AA) ++area.kind254Count;
        // Any kind outside 1-82 and 251-255 becomes 82; for example, a kind of 100 is stored as
        // 82.
        if (!((kind >= 1 && kind <= ELEMENT_KIND_LAST_BUILDING) || (kind >= 251 && kind <= 255)))
            kind = ELEMENT_KIND_LAST_BUILDING;
        Static& element = sh_targets[index];
        // The slot is reset first, so no field keeps a value from an earlier load.
        element = Static{};
        element.kind = kind;
        element.xOffset = clampOffset(static_cast<std::int16_t>(readLe16(at + 12)));
        element.zOffset = clampOffset(static_cast<std::int16_t>(readLe16(at + 16)));
        // Example: tile x 10 with offset 100 gives 5242880 + 262144 + 25600 = 5530624. The 0x40000
        // term moves the point to the tile's middle.
        element.pos.x = (static_cast<std::int32_t>(area.tileX) << 19) + 0x40000 + 256 * element.xOffset;
        element.pos.y = static_cast<std::int32_t>(area.height) * 256;
        element.pos.z = (static_cast<std::int32_t>(area.tileZ) << 19) + 0x40000 + 256 * element.zOffset;
        // Index 3 gets FIRST_STATIC_ID + 3; the identifier is tied to the slot, not to the entry's
        // position in the block.
        element.id = static_cast<std::int16_t>(FIRST_STATIC_ID + index);
        element.damage = 0;
        element.priority = 0;
    }
}

void MakeTargetElements(std::int16_t shape, int area) {
    // This writes the store SSTargets directly, not the TargetAreas view.
    SSTarget* target = area >= 0 && area < MAX_TARGET_AREAS ? &SSTargets[area] : nullptr;
    if (!target) return;
    std::size_t size = 0;
    // A missing block leaves block null, and ReadTargetElementBlock then zeroes the area's element
    // count.
    const std::uint8_t* block = ssFindNamedBlock("TARGETS", shape, &size);
    // The list starts on an even address: an odd block start is rounded down
    // (the byte before it lies in the same template image, after its header).
    if (block && (reinterpret_cast<std::uintptr_t>(block) & 1u)) {
        --block;
        ++size;
    }
    ReadTargetElementBlock(block, size, *target);
}

const char* TargetListFileName() { return targetListFile; }

std::string TargetAreaSource(int area) {
    // Nothing is reported until a list name has been recorded, so callers get "" before the first
    // load.
    const SSTarget* record = targetListFile[0] ? GetTargetArea(area) : nullptr;
    if (!record) return "";
    const char* shape = ssInstanceName(tileShape(record->tileX, record->tileZ));
    return std::string(" (area ") + record->name + " of " + targetListFile + ": elements from the TARGETS block of " +
           (shape[0] ? std::string("its tile shape ") + shape : std::string("its tile shape")) + " and ss\\ssinfo.lab)";
}

void MakeSSTemplates(const char* listName) {
    // The name is stored before any check, so a load that fails later still names its list in
    // TargetAreaSource.
    std::snprintf(targetListFile, sizeof targetListFile, "%s", listName ? listName : "");
    ShowLoadStatus("CREATING TARGETS", 0, 1829, 1);
    // The grid cells that tileShape reads below come from world 0.
    UseWorld(0);
    // Every cell -1 (no area): the 16-bit cells set byte by byte in one pass.
    std::memset(TargetGrid, 0xFF, sizeof TargetGrid);
    std::memset(SSTargets, 0, sizeof SSTargets);
    // Elements are placed only from the last load's next free index on, at
    // most one area's reservation (255) past it even when that load stopped
    // inside an area: the rest are still clear.
    const std::int32_t placed = std::clamp(nextElement + 255, 0, MAX_STATIC_ELEMENTS);
    std::fill(sh_targets, sh_targets + placed, Static{});
    // The views and counts are reset before parsing. A load that fails partway leaves them
    // covering only the areas finished so far.
    TargetAreas = SSTargets;
    StaticElements = sh_targets;
    TargetAreaCount = 0;
    StaticCount = 0;
    AirfieldAreaCount = 0;
    PortAreaCount = 0;
    nextElement = 0;

    char path[DataPathMax];
    char relative[DataPathMax];
    std::snprintf(relative, sizeof relative, "lev\\%s", listName ? listName : "");
    MakeBasePath(path, relative);
    // A size of 0 counts as missing, so an empty list fails here the same way as an absent one.
    if (dosFileSize(path) == 0) {
        FatalError("MakeSSTemplates - can't find file %s", path);
        return;
    }
    const DosHandle handle = dosOpen(path);
    if (handle == -1) {
        FatalError("MakeSSTemplates - unable to read file %s", path);
        return;
    }
    ParserFile open{handle, ParseNew(handle)};
    if (!open.parser) {
        FatalError("MakeSSTargData - unable to open parser");
        return;
    }
    Parser* parser = open.parser;
    for (;;) {
        ParseReadLine(parser);
        // An empty line ends the list; areas after it are never read.
        if (parser->line[0] == '\0') break;
        ParseNextToken(parser);
        // REM lines are skipped without using an area number.
        if (std::strcmp(parser->token, "REM") == 0) continue;
        // TargetAreaCount only advances at the end of the line, so a fatal error mid-line leaves
        // the partly filled record outside the count.
        const std::int32_t n = TargetAreaCount;
        if (n >= MAX_TARGET_AREAS) {
            FatalError("Too many SSTargs %d from %d", n + 1, MAX_TARGET_AREAS);
            return;
        }
        SSTarget& area = SSTargets[n];
        const std::int32_t tileX = ParseInt(parser);
        const std::int32_t tileZ = ParseInt(parser);
        // A tile off the grid would index outside the target grid.
        if (tileX < 0 || tileX >= TARGET_GRID_SIZE || tileZ < 0 || tileZ >= TARGET_GRID_SIZE) {
            FatalError("MakeSSTemplates - tile %d,%d in %s lies outside the target grid", tileX, tileZ, path);
            return;
        }
        area.tileX = static_cast<std::int16_t>(tileX);
        area.tileZ = static_cast<std::int16_t>(tileZ);
        area.height = static_cast<std::int16_t>(
            -GetGroundHeight(0, (tileX << ENV1_TILE_SHIFT) + 1024, (tileZ << ENV1_TILE_SHIFT) + 1024));
        // A tile listed twice keeps the later area in its grid cell, while both records remain in
        // the list.
        TargetGrid[tileX][tileZ] = static_cast<std::int16_t>(n);
        area.allegiance = GetAllegianceAt(tileX, tileZ);
        // The third number on the line is read and discarded.
        ParseInt(parser);
        ParseNextToken(parser);
        // Refused before the copy: the name field holds 44 characters.
        if (std::strlen(parser->token) > TARGET_NAME_CHARS) {
            FatalError("Target Name %s will not fit into SS_TARGET_S in cg_targs", parser->token);
            return;
        }
        std::strcpy(area.name, parser->token);
        area.airbase = -1;
        area.port = -1;
        // The area's slots start at the running index even when it gets no elements, so
        // firstElement equals the next area's start in that case.
        area.firstElement = nextElement;

        const std::int16_t shape = tileShape(tileX, tileZ);
        std::size_t size = 0;
        const std::uint8_t* data = shape >= 0 ? ssFindNamedBlock("TARGET_AREA_DATA", shape, &size) : nullptr;
        // At least 3 bytes are needed because the type is byte 0 and the element count byte 2;
        // byte 1 is not read. Without the block, type and element count stay 0 from the memset,
        // and campaignWord stays 0.
        if (data && size >= 3) {
            area.kind254Count = 0;
            area.campaignWord = -1;
            area.type = data[0];
            area.elementCount = data[2];
            area.filterFlags = GetTargetCategoryFlags(area.type);
            if (IsAirfieldTargetType(area.type)) {
                // The pre-increment makes the 128th airfield area fatal.
                if (++AirfieldAreaCount > MAX_AIRFIELD_AREAS) {
                    FatalError("Max airbases reached");
                    return;
                }
            } else if (IsPortTargetType(area.type)) {
                ++PortAreaCount;
            }
            // Example: nextElement 25900 with 120 elements gives 26020, above 25999, and the load
            // stops.
            if (nextElement + area.elementCount > STATIC_ELEMENT_LIMIT) {
                FatalError("Array sh_targets is not big enough in cg_targ");
                return;
            }
            // The count is saved first because MakeTargetElements may zero elementCount when the
            // shape has no TARGETS block. The slots are still skipped, keeping later areas'
            // indices unchanged.
            const int reserved = area.elementCount;
            MakeTargetElements(shape, n);
            nextElement += reserved;
            // StaticCount only moves for areas with data, and it always equals the next free slot.
            StaticCount = nextElement;
        }
        area.index = static_cast<std::int16_t>(n);
        area.campaignValue = 0;
        area.campaignLink = -1;
        TargetAreaCount = n + 1;
        ReportLoadProgress(TargetAreaCount);
    }
}

void RepairAllTargets() {
    const int n = areaCount();
    for (int a = 0; a < n; ++a) {
        SSTarget& area = TargetAreas[a];
        bool damaged = false;
        for (int e = 0; e < area.elementCount; ++e) {
            const std::int32_t index = area.firstElement + e;
            // The break stops at StaticCount, so slots reserved beyond the placed elements are
            // never touched.
            if (!StaticElements || index < 0 || index >= StaticCount) break;
            if (StaticElements[index].damage) damaged = true;
            StaticElements[index].damage = 0;
        }
        // Only areas that had some damage get their shape reset, which avoids reselecting every
        // tile shape.
        if (!damaged) continue;
        const std::int16_t shape = tileShape(area.tileX, area.tileZ);
        if (shape < 0) continue;
        // Every damage area back to 0, then the shape's looks and boxes.
        if (ssSelectAreas(shape))
            while (ssSetAreaDamageAndNext(0)) {
            }
        ssReset(shape);
    }
}

void ApplyUrbanDetail(int level) {
    if (level < 0 || level > 2) return;
    for (int x = 0; x < TARGET_GRID_SIZE; ++x)
        for (int z = 0; z < TARGET_GRID_SIZE; ++z) {
            if (GetTargetAreaAtTile(x, z) < 0) continue;
            // This visits all 160000 cells. Only cells that resolve to a built area run a
            // sequence, for example sequence 4 for level 1.
            const std::int16_t shape = tileShape(x, z);
            if (shape >= 0) ssRunSequence(shape, 3 + level);
        }
}

void AssignTargetSides() {
    const int n = areaCount();
    // Every area is overwritten, so this must run after allegiances are loaded and again whenever
    // they change.
    for (int i = 0; i < n; ++i) TargetAreas[i].side = GetAllegianceSide(TargetAreas[i].allegiance);
}

void CalcTargetStratClasses(int area) {
    if (area < 0 || area >= areaCount()) return;
    SSTarget& target = TargetAreas[area];
    std::uint16_t mask = 0;
    for (int e = 0; e < target.elementCount; ++e) {
        const std::int32_t index = target.firstElement + e;
        if (!StaticElements || index < 0 || index >= StaticCount) break;
        const int kind = StaticElements[index].kind;
        // Special kinds 251-255 are skipped, since STRATVAL only has rows for the building kinds.
        if (kind < 1 || kind > ELEMENT_KIND_LAST_BUILDING) continue;
        for (int c = 0; c < TARGET_CLASS_COUNT; ++c)
            if (STRATVAL[kind][c] != 0) mask = static_cast<std::uint16_t>(mask | (1u << c));
    }
    target.strategicClasses = mask;
}

void GetTargetAreaCentre(ObjectHeader& out, int area) {
    out.pos = IntVector{0, 0, 0};
    out.pitch = out.heading = out.roll = 0;
    const SSTarget* target = GetTargetArea(area);
    if (!target) return;
    // The tile's low 19 bits are clear after the shift, so the OR adds the half-tile 0x40000 for
    // any non-negative tile.
    out.pos.x = (static_cast<std::int32_t>(target->tileX) << 19) | 0x40000;
    // The fixed height of -1000 does not come from the area's ground height.
    out.pos.y = -1000;
    out.pos.z = (static_cast<std::int32_t>(target->tileZ) << 19) | 0x40000;
}

const char* GetTargetTypeName(int type) {
    // For example, type 50 falls in 41-119 and returns "City", and type 125 returns "Airfield".
    if (type >= 1 && type <= 17) return TypeNames[type];
    if (type >= 18 && type <= 20) return "Dam";
    if (type >= 41 && type <= 119) return "City";
    if (type >= 120 && type <= 133) return "Airfield";
    if (type == 134) return "Riyadh Military";
    if (type == 135) return "Crossing Point";
    return "";
}

std::int16_t GetTargetTypeClass(int type) {
    if (type < 1 || type > 135) return -1;
    // Explicit cases cover types 1-17 and 135; the ranges after the switch handle the rest. For
    // example, type 50 gives class 6 and type 125 gives class 1.
    switch (type) {
    case 1: return 0;
    case 12: return 1;
    case 7: return 2;
    case 2: case 5: case 13: return 3;
    case 3: case 10: case 11: case 15: return 4;
    case 4: case 6: case 9: case 14: return 5;
    case 8: case 16: case 17: return 6;
    case 135: return 7;
    default: break;
    }
    if (type >= 18 && type <= 20) return 5;
    if (type >= 21 && type <= 119) return 6;
    return 1;  // 120-134
}

int IsAirfieldTargetType(int type) { return type >= 120 && type <= 134 ? 1 : 0; }
int IsPortTargetType(int type) { return type == 7 || type == 9 || type == 15 ? 1 : 0; }
// Only type 1 has class 0.
int IsArmyTargetType(int type) { return GetTargetTypeClass(type) == 0 ? 1 : 0; }
// Types 2, 5 and 13 have class 3.
int IsCommsTargetType(int type) { return GetTargetTypeClass(type) == 3 ? 1 : 0; }

const char* GetElementKindName(int kind) {
    if (kind >= 1 && kind <= ELEMENT_KIND_LAST_BUILDING) return ElementKindNames[kind];
    // For example, kind 254 reads entry 86, "SAM AA".
    if (kind >= 251 && kind <= 255) return ElementKindNames[kind - 168];
    return "";
}
