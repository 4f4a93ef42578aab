// Custom combat: a fight the player composes from menus (where, who has the
// advantage, the time of day and up to ten entries of allied and enemy
// flights, ground-vehicle groups and ship groups), turned into the three
// description files "custom.pdl", "custom.mdl" and "custom.udl" that the
// ordinary mission loader reads. The module owns the record, its entry list
// and rules, the file writer, the start of a custom flight and the summary
// texts; in a network game the host's record arrives as a message and every
// client builds the same files from it.
#pragma once

#include <cstdint>
#include <string>

#include "core/bytes.h"

constexpr int CUSTOM_ENTRIES = 10;
constexpr int CUSTOM_STATIONS = 20;
constexpr int CUSTOM_ENTRY_BYTES = 45;
constexpr int CUSTOM_DETAILS_BYTES = 465;  // also the payload of the network message
constexpr int CUSTOM_ALLOCATION_SLOTS = 8;

enum : std::uint8_t { CUSTOM_DESERT = 0, CUSTOM_SEA = 1, CUSTOM_HILLS = 2 };        // location
enum : std::uint8_t { CUSTOM_ADV_YOU = 0, CUSTOM_ADV_ENEMY = 1, CUSTOM_ADV_NONE = 2 };  // advantage
enum : std::uint8_t { CUSTOM_AIRCRAFT = 0, CUSTOM_GROUND = 1, CUSTOM_SHIPS = 2 };    // entry kind
enum : std::uint8_t { CUSTOM_ALLIED = 0, CUSTOM_ENEMY = 1 };                         // entry side
enum : std::uint8_t { CUSTOM_GUNS = 0, CUSTOM_AIR = 1, CUSTOM_GROUND_WEAPONS = 2, CUSTOM_CUSTOM_LOADS = 3 };
constexpr std::uint8_t CUSTOM_RANDOM = 3;  // range and altitude choice
constexpr int CUSTOM_PLAYER_TYPE = 5;      // allied entries are always of the player's type

struct CustomEntry {
    std::int32_t next;      // entry index, -1 at the end
    std::int32_t prev;      // entry index, -1 at the start
    std::int32_t type;      // aircraft type 0-65, ground-vehicle type 0-31 or ship type 32-67, by kind
    std::int32_t number;    // aircraft or units, 1-4
    std::int32_t index;     // the entry's own index
    std::uint8_t side;      // CUSTOM_ALLIED or CUSTOM_ENEMY
    std::uint8_t range;     // 0 Short, 1 Medium, 2 Long, 3 Random
    std::uint8_t altitude;  // 0 Low, 1 Medium, 2 High, 3 Random
    std::uint8_t weapons;   // CUSTOM_GUNS .. CUSTOM_CUSTOM_LOADS
    std::uint8_t kind;      // CUSTOM_AIRCRAFT, CUSTOM_GROUND, CUSTOM_SHIPS
    std::uint8_t loads[CUSTOM_STATIONS];  // weapon type per station, 0 empty
};

struct CustomCombatDetails {
    std::uint8_t location;   // CUSTOM_DESERT, CUSTOM_SEA, CUSTOM_HILLS
    std::uint8_t advantage;  // CUSTOM_ADV_*
    std::uint8_t timeOfDay;  // 0, 1, 2: 12:00, 18:00, 00:00
    CustomEntry entries[CUSTOM_ENTRIES];
    std::int32_t first;      // first entry of the mission; -1 none
    std::int32_t firstFree;  // first free entry; -1 none
    std::int32_t edited;     // the entry being edited; -1 none
};

// The screen's current choices for the entry being edited and, per kind, the
// last type chosen (the type of a new entry of that kind).
struct CustomChoices {
    std::uint8_t kind, number, range, altitude, weapons;
    std::int32_t lastType[3];
};

// The record the screen edits and the record of the mission being flown.
extern CustomCombatDetails CustomDetails;
extern CustomCombatDetails CustomFlownDetails;
extern CustomChoices CustomScreenChoices;
// 1 from the start of a custom mission until the player leaves the screen.
extern std::uint8_t CustomCombatActive;
// The screen the front end returns to after the flight's debrief: 45 in a
// network game, 48 otherwise.
extern std::uint8_t CustomReturnScreen;
// The host's order of network players (comms ids) to plane ids 1-8.
extern std::int32_t CustomPlaneAllocationOrder[CUSTOM_ALLOCATION_SLOTS];

// Built-in tables: grid squares (x, z) of the locations, hours of the times
// of day, ranges in grid squares and altitudes in feet by choice (the fourth
// slot is reached only by Random).
extern const std::int32_t CustomLocationSquares[3][2];
extern const std::int32_t CustomHours[3];
extern const std::int32_t CustomRanges[4];
extern const std::int32_t CustomAltitudes[4];

// Warnings and questions of the entry rules: a message box titled
// "Warning!"; kind 1 has OK alone, kind 2 OK and Cancel; 1 for OK. Tests
// replace it.
extern int (*CustomWarning)(const char* text, int kind);

// Entry list of CustomDetails.
void ResetCustomEntries();
// Appends an entry of the kind, type and side from the screen's choices and
// makes it the edited one; the index, or -1 with the maximum-groups warning.
int AddCustomEntry(std::uint8_t kind, std::int32_t type, std::uint8_t side);
// Removes the edited entry (an enemy one, while another enemy entry remains).
void DeleteCustomEntry();
// Changes of the edited entry (the allied-plane and network rules apply).
void SetCustomEntryKind(std::uint8_t kind);
void SetCustomEntryCount(int number);
void SelectCustomType(std::int32_t type);
// The types the type list offers for a kind, in order: the first 64
// aircraft types (all 66 in the "aliens" world outside lobby mode) without
// the decoy drone (37); ground vehicles 0-31 without trains; ships 32-67.
// Returns their count.
constexpr int CUSTOM_TYPE_LIST_MAX = 68;
int CustomTypeList(std::uint8_t kind, std::int32_t (&types)[CUSTOM_TYPE_LIST_MAX]);
// Warns at the first entry the location ignores; 1 to fly on, 0 to stay.
int CheckCustomTerrain();

// Writes the three files for the record; a file that cannot be created is
// fatal "ERROR: Unable to create custom PDL|UDL|MDL file". enemyAllegiance is
// the enemy country (0-14).
void WriteCustomMission(const CustomCombatDetails& details, std::uint8_t enemyAllegiance, const char* pdlName,
                        const char* udlName, const char* mdlName);
// Starts a custom mission from the record (also the network's entry point).
void SetupCustomCombat(const CustomCombatDetails& details);
// Clears the active flag and the flown record's first entry.
void EndCustomCombat();
void SetPlaneAllocationOrder(const std::int32_t order[CUSTOM_ALLOCATION_SLOTS]);

// Summary lines of the flown record.
std::string FormatCustomLocation();
std::string FormatCustomAdvantage();
std::string FormatCustomEnemy(int row);
int CountCustomEntries();

// The 465 bytes of the record, little-endian, field by field.
void EncodeCustomCombatDetails(const CustomCombatDetails& details, std::uint8_t (&out)[CUSTOM_DETAILS_BYTES]);
// Decodes and checks a peer's record (indices -1..9, an acyclic list whose
// entries point back, kinds, types per kind, counts, choices, location,
// advantage, time, loads); null on success, else what was wrong.
const char* DecodeCustomCombatDetails(ByteReader& in, CustomCombatDetails* details);
