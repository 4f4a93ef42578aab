// Sides, allegiances and borders: which allegiance (country) belongs to which
// side of the mission, how the sides stand to each other, and the country
// polygons of the 400 x 400 map grid that give ground its owner. Every
// friend-or-foe decision asks this module. Also keeps the mission's conflict
// zone and FEBA line and the shared 15-bit random number.
#pragma once

#include <cstdint>

#include "core/lists.h"

// 0-32767 from the shared generator (NextRandom's low 16 bits >> 1).
std::uint16_t Random15();

// ---- the side tables ---------------------------------------------------------
// Filled by the player description file or the campaign's scenario, reset with
// each mission; the campaign's war block carries the first four in its head
// (campaign/warstate encodes and decodes them). Readers range-check the count.
constexpr int MAX_SIDES = 7;
constexpr int NUM_ALLEGIANCES = 15;
// Allegiance numbers with a meaning of their own.
constexpr std::uint8_t ALLEGIANCE_NONE = 255;
constexpr std::uint8_t ALLEGIANCE_RED_SEA = 14;
// Number of sides in use, 0-7.
extern std::int32_t SideCount;
// Protagonist identity of each side (0-6), 255 no side.
extern std::uint8_t SideProtagonist[MAX_SIDES];
// Nonzero when allegiance j belongs to side i.
extern std::uint8_t SideMembership[MAX_SIDES][NUM_ALLEGIANCES];
// Relation of the row (asking) side to the column side (RELATION_*).
extern std::uint8_t SideRelation[MAX_SIDES][MAX_SIDES];
// The side of the player's allegiance.
extern std::int32_t PlayerSide;

// Relation codes between two sides.
enum : std::uint8_t { RELATION_ALLY = 0, RELATION_ENEMY = 1, RELATION_NEUTRAL = 2 };

// The words MatchAllegiance accepts, 0 "USA" .. 14 "RED_SEA".
extern const char* const AllegianceNames[NUM_ALLEGIANCES];
// The allegiance of a name (exact case); an unknown name is fatal
// "unable to match allegiance string %s".
std::uint8_t MatchAllegiance(const char* name);

// The side 0-6 of an allegiance: the lowest side whose membership holds it.
// ALLEGIANCE_NONE is side 2 in a campaign, else 6. An allegiance of no side is
// fatal "Alleg %s not found protagonist".
std::uint8_t GetAllegianceSide(std::uint8_t allegiance);
// 1 when GetAllegianceSide can answer for the allegiance (some side holds it,
// or it is ALLEGIANCE_NONE), so asking is not fatal.
int IsAllegianceOnSide(std::uint8_t allegiance);
// SideRelation[side(a)][side(b)] and its three tests (1 when it is that relation).
std::uint8_t GetRelation(std::uint8_t a, std::uint8_t b);
int AreAllied(std::uint8_t a, std::uint8_t b);
int AreEnemies(std::uint8_t a, std::uint8_t b);
int AreNeutral(std::uint8_t a, std::uint8_t b);
// SideRelation[PlayerSide][side(a)] and its three tests.
std::uint8_t GetPlayerRelation(std::uint8_t allegiance);
int IsPlayerAlly(std::uint8_t allegiance);
int IsPlayerEnemy(std::uint8_t allegiance);
int IsPlayerNeutral(std::uint8_t allegiance);
// Sets the six low bits of the flight's awareness word of every allegiance
// allied with the given one (allegiances 0-14 in order); allegiances of no
// side are passed over, and an allegiance of no side reveals nothing.
void RevealFlightToAllies(std::int16_t flight, std::uint8_t allegiance);

// Answers installed in place of the side tables and borders by a caller that
// simulates a world without them (the tests of the stores that ask); a null
// entry uses the tables. relation gives RELATION_* for (a, b).
struct SideQueryHooks {
    std::uint8_t (*relation)(std::uint8_t a, std::uint8_t b);
    std::uint8_t (*allegianceSide)(std::uint8_t allegiance);
    std::uint8_t (*allegianceAt)(std::int32_t tileX, std::int32_t tileZ);
};
extern SideQueryHooks SideHooks;

// ---- conflict zone -----------------------------------------------------------
constexpr int MAX_FEBA_POINTS = 10;
struct ConflictZone {
    std::int16_t zone[4];
    std::int16_t febaCount;
    std::int16_t feba[MAX_FEBA_POINTS][2];
    std::uint8_t flag;
};
// Filled by the player description file; zeroed with its state.
extern ConflictZone MissionConflictZone;
void ClearConflictZone();

// ---- borders -----------------------------------------------------------------
constexpr int MAX_BORDER_POINTS = 40;
constexpr int MAX_LIST_POINTS = 6;
// The grid height every border's z is stored against: borders load before any
// world, so the 400 of the map grid is fixed here.
constexpr int BORDER_WORLD_HEIGHT = 400;

// A CASP or NFZ list: a named polygon of up to 6 map points (z stored as
// BORDER_WORLD_HEIGHT minus the file value).
struct CaspList {
    char name[256];
    std::uint8_t count;
    std::int16_t x[MAX_LIST_POINTS];
    std::int16_t z[MAX_LIST_POINTS];
};
using NfzList = CaspList;

// One country polygon. Map coordinates are grid units; z values are stored as
// BORDER_WORLD_HEIGHT minus the file's value, the label's as 399 minus it.
struct Border {
    ListNode links;                    // the border list, in file order
    std::uint8_t allegiance;           // GBPL
    std::int16_t nameX, nameZ;         // BNAME
    std::uint8_t politicalCount;       // PBPL, at most 40
    std::int16_t politicalX[MAX_BORDER_POINTS];
    std::int16_t politicalZ[MAX_BORDER_POINTS];
    std::uint8_t geographicCount;      // GBPL, at most 40
    std::int16_t geographicX[MAX_BORDER_POINTS];
    std::int16_t geographicZ[MAX_BORDER_POINTS];
    std::uint8_t caspCount;
    CaspList* caspLists;
    std::uint8_t nfzCount;
    NfzList* nfzLists;
    std::int16_t colour;               // BCOL
    std::int32_t centreX, centreZ;     // middle of the geographic bounding box
    double radius;                     // metres from the centre to the farthest geographic point
    std::uint8_t maxAwacs;
    std::uint8_t maxJstars;
};

// The border array in file order (NUM_BORDERS records), its size, the number
// filled, and the list through them.
extern Border* Borders;
extern int NumBorders;
extern int BorderCount;
extern ListNode* BorderListHead;
extern ListNode* BorderListTail;
extern int BordersLoaded;

// Reads the borders file once (later calls return at once), computes each
// border's centre and radius, stores the count in outCount. A file missing is
// fatal "ERROR: Unable to find border file - %s", unreadable "ERROR: Unable to
// open border file - %s"; faults inside it are fatal with the limit's message.
void LoadBorders(const char* path, int* outCount);
// Frees the lists and the array and clears the loaded flag.
void FreeBorders();
// 1 when the map point lies in the border's political polygon (a fan of
// triangles around the centre; edges count as inside).
int IsInsideBorder(std::int32_t x, std::int32_t z, const Border* border);
// The allegiance of the first border whose political polygon holds the tile
// (x, 399 - z); ALLEGIANCE_NONE outside every border.
std::uint8_t GetAllegianceAt(std::int32_t tileX, std::int32_t tileZ);
// The first border of an allegiance, or null.
Border* FindBorder(std::uint8_t allegiance);
void CalcBorderCentre(Border* border);
// Give every target area, airbase and port the allegiance at its tile; a place
// outside every border is fatal ("SSTARG %s at x:%d z:%d does not lie within
// borders", likewise "AIRBASE" and "PORT").
void CheckTargetsInBorders();
void CheckAirbasesInBorders();
void CheckPortsInBorders();
void CalcBorderRadius(Border* border);
