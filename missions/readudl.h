// The unit description file (".UDL"): every plane and ground unit of a
// mission by id, with its type, allegiance and state. ReadUDL reads it after
// the player file and before the mission file, which groups the units it
// creates; the level loader and the campaign's saved war call it.
#pragma once

#include <cstdint>

struct Parser;

// Reads the file (always 1; every fault is fatal with its message). The path
// must contain ".UDL" or ".udl".
int ReadUDL(const char* path);
// The vocabulary readers: a plane type (0-65) and a ground-unit type (0-67),
// fatal with the unit file's messages when the word is not in the table.
std::uint8_t ReadUdlPlaneType(Parser* parser);
std::uint8_t ReadUdlGroupType(Parser* parser);
// Ground units created by the last read.
extern std::int16_t UdlGBasedCount;
