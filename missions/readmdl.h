// The mission description file (".MDL"): every mission of a level with its
// flights of aircraft or groups of ground units, their waypoints, loads,
// targets and start state, and the multiplayer teams' starts and targets.
// READMDL reads it into the world stores after the unit file has created the
// planes and ground units; the level loader and the campaign call it. The
// grid and airbase look-ups and the vocabulary readers here are shared with
// the player and unit readers, the planner and the campaign.
#pragma once

#include <cstdint>

#include "core/gametime.h"
#include "sim/objects.h"

struct Parser;

// Reads the file; returns 1 (every fault is fatal with the file and line).
// The path must contain ".MDL" (exact case).
int READMDL(const char* path);

// square x 2048 + 1024 + offset, clamped to 0 .. 819200 (8-foot units).
std::int32_t MapGridToWorld(std::int32_t square, std::int32_t offset);
// The static element at the grid position: true with the target area and
// the element's id; false when no element lies exactly there. No area on the
// tile is fatal "No Target Area at X:%d Z:%d in GetStaticID", with " (areas of <list>)"
// once a target list was read.
bool GetStaticID(std::int32_t squareX, std::int32_t squareZ, std::int32_t offsetX, std::int32_t offsetZ,
                 std::int16_t* area, ObjectId* element);
// The list index of the airbase whose target-area name matches (both
// upper-cased), or -1.
int FindAirbaseByName(const char* name);
// The object class of a ground-unit type: 2 SAM, 5 TRAIN, 3 SHIP, 1 GBASED;
// 255 above 67.
std::uint8_t GetUnitTypeKind(int unitType);

// Fill a flight or a group record (the stores' counts grow by one).
void CreateFlight(std::int16_t mission, std::int16_t flight, std::uint8_t planeType, std::int16_t role,
                  std::uint8_t allegiance, std::int16_t callsign);
void CreateGroup(std::int16_t mission, std::int16_t group, std::uint8_t allegiance, std::uint8_t formation,
                 std::uint8_t mode, std::uint8_t role, const char* name);

// The vocabulary readers: the next token matched against its table (fatal
// with the table's message and the line when it is missing from it).
std::int16_t ReadFlightCallSign(Parser* parser);
std::uint8_t ReadMdlPlaneType(Parser* parser);
std::uint8_t ReadWaypointTask(Parser* parser);
std::uint8_t ReadUnitName(Parser* parser);
// hh:mm:ss [DAY n]: hour shifted by the mission hour shift and wrapped into
// 0-23, tick 0; a token of another length gives -1 in every field but the day.
void ReadMissionTime(Parser* parser, GameTime* time);

// Flights whose plane-group target holds no planes are fatal (outside the
// campaign); a ground-group target without members is cleared.
void CheckFlightTargetGroups();

// Counts of missions read, by kind (flight missions and group missions).
extern std::int16_t MdlFlightMissions;
extern std::int16_t MdlGroupMissions;
