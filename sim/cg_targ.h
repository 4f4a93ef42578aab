// Target areas and their static elements (module cg_targ): the fixed targets
// of the level, one terrain tile each, built from the level's target list
// ("campaign.trg") and the "TARGET_AREA_DATA"/"TARGETS" blocks of the tile
// shapes, with the 400 x 400 target grid that finds an area by tile. The world
// loader builds them (MakeSSTemplates); weapons, the campaign, the planner,
// the mission readers and the airbases read them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/fixmath.h"
#include "sim/objects.h"

constexpr int MAX_TARGET_AREAS = 3000;
constexpr int MAX_STATIC_ELEMENTS = 26000;
// The element list of one more area must end below this index.
constexpr int STATIC_ELEMENT_LIMIT = 25999;
constexpr int TARGET_GRID_SIZE = 400;
constexpr int TARGET_NAME_CHARS = 44;   // the name field holds 44 characters and the terminator
constexpr int MAX_AIRFIELD_AREAS = 127;
constexpr int TARGET_ELEMENT_BYTES = 20;  // one entry of a "TARGETS" block
constexpr int TARGET_TYPE_COUNT = 136;    // types 0-135
constexpr int ELEMENT_KIND_NAMES = 88;

// Element kinds with a meaning of their own.
constexpr std::int16_t ELEMENT_KIND_END = 0;          // ends an area's list early
constexpr std::int16_t ELEMENT_KIND_LAST_BUILDING = 82;
constexpr std::int16_t ELEMENT_KIND_SAM_AA = 254;     // counted per area
constexpr std::int16_t ELEMENT_KIND_SHIP_POINT = 255; // mooring points of ports

// A static element (building, structure or special point) of a target area;
// its identifier is 6500 + its index in sh_targets.
struct Static {
    IntVector pos;               // world units: tile << 19 + 0x40000 + 256 x offset; y = height << 8
    std::uint8_t damage = 0;     // 0 intact .. 100 destroyed
    std::int16_t kind = 0;       // 1-82 buildings, 251-255 special points
    std::int16_t id = 0;         // 6500 + index
    std::uint8_t priority = 0;   // 0 when built; compared by the ground groups' static defence
    std::int16_t xOffset = 0;    // 8-foot units from the tile centre, -2000..2000
    std::int16_t zOffset = 0;
};

// A target area: one terrain tile with its static elements.
struct SSTarget {
    std::int32_t side;               // side 0-6 of the allegiance (AssignTargetSides)
    std::uint8_t allegiance;         // 0-14, 255 none (border region at the tile)
    char name[TARGET_NAME_CHARS + 1];
    std::int16_t tileX, tileZ;       // the area's tile
    std::int16_t height;             // ground at the tile centre, 8-foot units, down positive
    std::uint8_t type;               // target type 1-135 (0 when the tile has no target shape)
    std::uint8_t elementCount;       // elements from firstElement on
    std::uint16_t filterFlags;       // map category bits of the type (GetTargetCategoryFlags)
    std::int32_t firstElement;       // index of its first element in sh_targets
    std::int16_t airbase;            // airbase number of an airfield area, -1 none
    std::int16_t port;               // port number of a port area, -1 none
    std::uint8_t kind254Count;       // elements of kind 254 (SAM AA points)
    std::int16_t campaignWord;       // -1 at load (0 for an area without a target shape)
    std::int16_t index;              // the area's own number
    std::int32_t campaignValue;      // 0 at load
    std::int32_t campaignLink;       // -1 at load
    std::uint16_t strategicClasses;  // bit c: an element counts in strategic class c
    struct Wint* wint;               // its hot region on the AWACS map; null none
};

// The stores: the areas in list order and the placed elements.
extern SSTarget SSTargets[MAX_TARGET_AREAS];
extern Static sh_targets[MAX_STATIC_ELEMENTS];
// The views the other modules read: after MakeSSTemplates they point at the
// stores above with the counts of areas and of elements placed (the next free
// index of sh_targets, which bounds GetStatic). Null and 0 before the first
// load; tests point them at small arrays of their own.
extern SSTarget* TargetAreas;
extern std::int32_t TargetAreaCount;
extern Static* StaticElements;
extern std::int32_t StaticCount;
// Numbers of airfield-type and port-type areas of the last load.
extern std::int32_t AirfieldAreaCount;
extern std::int32_t PortAreaCount;
// Area number per tile, [x][z] (z not flipped), -1 where there is none.
extern std::int16_t TargetGrid[TARGET_GRID_SIZE][TARGET_GRID_SIZE];

// The area on a tile; -1 off the grid or where there is none.
std::int16_t GetTargetAreaAtTile(std::int32_t tileX, std::int32_t tileZ);
// The area record of a number, null outside the areas built.
SSTarget* GetTargetArea(std::int32_t area);

// Builds every target area and element of the level from the list (a file
// name under the base directory's "lev\"), then the areas' sides and tables.
void MakeSSTemplates(const char* listName);
// The list the areas were last built from ("" before any): a fault about an
// area the list lacks names it, since a list cut short builds fewer areas.
const char* TargetListFileName();
// Where the area's elements come from, for a reader's fault about an element
// the area lacks (a list, a label file or a tile shape cut short gives fewer):
// " (area <name> of <list>: elements from the TARGETS block of its tile shape
// <shape> and ss\ssinfo.lab)"; "" before any list was read or for no such area.
std::string TargetAreaSource(int area);
// Fills the area's elements from the tile shape's "TARGETS" block (block found
// through ssFindNamedBlock on the shape instance).
void MakeTargetElements(std::int16_t shape, int area);
// The element rules over one raw "TARGETS" block (size bytes from block): fills
// the area's element slots from its first element on and advances the running
// identifier by the area's element count. Block null: no list (the area's
// count becomes 0, its slots stay reserved).
void ReadTargetElementBlock(const std::uint8_t* block, std::size_t size, SSTarget& area);
// Clears every element's damage and resets the damaged tiles' shapes.
void RepairAllTargets();
// Runs sequence 3, 4 or 5 of every target area's tile shape for urban detail
// level 0, 1 or 2.
void ApplyUrbanDetail(int level);
// Sets each area's side from its allegiance (GetAllegianceSide).
void AssignTargetSides();
// Recomputes the area's strategic classes: bit c for an element of kind 1-82
// whose strategic value in class c is nonzero.
void CalcTargetStratClasses(int area);
// out.pos = (tile x << 19 | 0x40000, -1000, tile z << 19 | 0x40000) and zero
// angles; the other fields are left alone. An area that does not exist gives
// the zero position.
void GetTargetAreaCentre(ObjectHeader& out, int area);

// The type tables.
const char* GetTargetTypeName(int type);   // types 1-135, "" otherwise
int IsAirfieldTargetType(int type);        // 120-134
int IsPortTargetType(int type);            // 7, 9, 15
int IsArmyTargetType(int type);            // class 0
int IsCommsTargetType(int type);           // class 3
std::int16_t GetTargetTypeClass(int type); // -1 outside 1-135
extern const char* const ElementKindNames[ELEMENT_KIND_NAMES];
extern const char* const TargetPlaceNames[TARGET_TYPE_COUNT];
// The display name of an element kind (251-255 take entries 83-87), "" otherwise.
const char* GetElementKindName(int kind);
