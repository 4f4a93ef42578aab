// Test support for the flight recorder: a small world (player flight at the
// origin, planes, flights, ground units and weapons made on demand), a test
// millisecond clock, a data directory with its "acmi" folder, the relation
// rules allegiance 1 = enemy and 2 = neutral of the player's 0, and readers
// of the recording file that do not use the recorder's own reader.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "acmi/acmi.h"
#include "sim/flights.h"
#include "sim/groups.h"
#include "sim/weapons.h"
#include "sim/wpalien.h"
#include "sim/wpgbased.h"

// Metres of one tile as the recorder measures it: the inverse of its factor
// 0.0002002465756233398, so that n x TILE_METRES is n tiles to the last bit.
// (13 x 16384 feet in metres comes out at 12.9999999999987 tiles and counts as 12.)
constexpr double TILE_METRES = 1.0 / 0.0002002465756233398;

extern std::uint32_t TestMs;
// Network players by plane: name and team (answers GetPlaneNetPlayer).
extern std::map<ObjectId, std::pair<std::string, int>> TestNetPlayers;

// One record of the file: opcode and the bytes after it.
struct FileRecord {
    std::uint16_t opcode;
    std::vector<std::uint8_t> fields;
};
// One block: its records and its byte count.
struct FileBlock {
    std::int32_t count;
    std::vector<FileRecord> records;
};

// Little-endian byte builder for expected files.
struct Bytes {
    std::vector<std::uint8_t> data;
    Bytes& u8(int v);
    Bytes& u16(int v);
    Bytes& s32(std::int32_t v);
    Bytes& name(const std::string& text);  // 40 bytes
    Bytes& text(const std::string& text);  // NUL-terminated
    Bytes& bytes(const Bytes& other);
    std::size_t size() const { return data.size(); }
};

class AcmiTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A live plane of type 2 (or the given type) at metres (north, east, down).
    Plane* makePlane(ObjectId id, std::uint8_t allegiance, double north, double east, std::uint8_t type = 2);
    // A flight of the planes (wing positions by order) at metres (north, east).
    Flight* makeFlight(std::vector<ObjectId> members, std::uint8_t allegiance, double north, double east);
    // The player's plane 0 in flight 0 at the origin (allegiance 0).
    void makePlayer();
    // A ground group of units (ids from 4000 + firstUnit) at metres (north, east).
    Group* makeGroup(std::int16_t id, int units, std::uint8_t allegiance, double north, double east,
                     int firstUnit = 0);
    // A live weapon of the type from the launcher at the target.
    Weapon* makeWeapon(std::uint8_t type, ObjectId launcher, ObjectId target);
    // Runs TrackACMIFlight until every flight has been a candidate once.
    void trackAllFlights();
    // A frame of UpdateACMI after ms milliseconds.
    void frame(std::uint32_t ms);

    std::string recordingPath() const;  // the host path of "acmi\mission.ac"
    std::string gamePath() const;       // MakeBasePath's text for it
    std::vector<std::uint8_t> fileBytes() const;
    void writeFile(const std::vector<std::uint8_t>& bytes) const;
    // The file split into blocks and records; a malformed file fails the test.
    std::vector<FileBlock> fileBlocks() const;
    // Every record of the file in order, across blocks.
    std::vector<FileRecord> fileRecords() const;
    // The log-line texts (opcode 11) of the file with their colours.
    std::vector<std::pair<std::string, int>> fileLogLines() const;

    std::filesystem::path dataDir_;
    GBased units_[40] = {};
    Group groups_[8] = {};
};

// Slot occupancy as the viewer sees it: tracked while recording, or filled by playback.
inline bool occupied(ObjectId object) { return object >= 0; }
