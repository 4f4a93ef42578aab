/*
 * Builds the flight-recorder test world. SetUp gives each test its own data directory named after
 * the test, points KBT at it, and makes FatalError throw. It drives the millisecond clock from
 * TestMs and then allocates the world stores and initialises the recorder. TearDown closes the
 * files, frees the stores and restores every hook. The make helpers write plane, flight, group and
 * weapon records straight into the game's stores, and frame moves the clock before running
 * UpdateACMI. The file readers parse the recording without the recorder's reader: each block is a
 * 32-bit count followed by records, and each record is a 16-bit opcode followed by fields sized by
 * that opcode. Bytes builds the expected files little-endian.
 */
#include "tests/acmi/acmi_fixture.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

#include "acmi/recorder.h"
#include "avionics/director.h"
#include "core/bytes.h"
#include "core/datapath.h"
#include "core/files.h"
#include "core/gametime.h"
#include "net/netplayer_pending.h"
#include "sim/gamestate.h"
#include "sim/gbvtypes.h"
#include "sim/newmiss.h"
#include "sim/sides.h"
#include "tests/support/fatal_throw.h"
#include "tests/support/workdir.h"

std::uint32_t TestMs = 0;
std::map<ObjectId, std::pair<std::string, int>> TestNetPlayers;

// The name pointer points into the map's string and stays valid until that entry changes or SetUp
// clears the map.
bool GetPlaneNetPlayer(ObjectId plane, const char** name, int* team) {
    auto found = TestNetPlayers.find(plane);
    if (found == TestNetPlayers.end()) return false;
    *name = found->second.first.c_str();
    *team = found->second.second;
    return true;
}

namespace {
std::uint32_t testClock() { return TestMs; }
// The hooks that SetUp replaced; TearDown puts them back.
ClockHookFn savedClock = nullptr;
FatalErrorFn savedFatal = nullptr;
}  // namespace

// The relation rules of these tests: allegiance 1 is everyone's enemy, 2 is
// neutral to everyone else.
namespace {
// (0,1) is enemy and (1,1) is ally. (1,2) is enemy because the enemy test runs first. (0,2) is
// neutral. (0,3) is ally, since only 1 and 2 are special.
std::uint8_t fixtureRelation(std::uint8_t a, std::uint8_t b) {
    if (a != b && (a == 1 || b == 1)) return RELATION_ENEMY;
    if (a != b && (a == 2 || b == 2)) return RELATION_NEUTRAL;
    return RELATION_ALLY;
}
// The comma expression installs the hook and yields true, so the install runs once during static
// initialisation of this file rather than once per test.
[[maybe_unused]] const bool fixtureRelationInstalled = (SideHooks.relation = fixtureRelation, true);
}  // namespace

Bytes& Bytes::u8(int v) {
    data.push_back(static_cast<std::uint8_t>(v));
    return *this;
}
Bytes& Bytes::u16(int v) {
    // Low byte first: u16(0x1234) pushes 0x34 and then 0x12. Bits above 16 are dropped.
    u8(v & 0xFF);
    return u8((v >> 8) & 0xFF);
}
Bytes& Bytes::s32(std::int32_t v) {
    // Shifting the unsigned copy keeps the shift defined for negative values: s32(-1) gives four
    // 0xFF bytes.
    std::uint32_t u = static_cast<std::uint32_t>(v);
    for (int i = 0; i < 4; ++i) u8(static_cast<int>((u >> (8 * i)) & 0xFF));
    return *this;
}
Bytes& Bytes::name(const std::string& text) {
    // Always exactly ACMI_NAME_SIZE bytes. At most ACMI_NAME_SIZE - 1 characters are copied and
    // the rest are zero, so the last byte is always a NUL. "T-72" gives its four characters
    // followed by zeros.
    for (int i = 0; i < ACMI_NAME_SIZE; ++i) u8(i < static_cast<int>(text.size()) && i < ACMI_NAME_SIZE - 1 ? text[i] : 0);
    return *this;
}
Bytes& Bytes::text(const std::string& text) {
    for (char c : text) u8(static_cast<unsigned char>(c));
    // The terminating zero is written after the characters. A NUL inside text would end it early
    // for a reader.
    return u8(0);
}
Bytes& Bytes::bytes(const Bytes& other) {
    data.insert(data.end(), other.data.begin(), other.data.end());
    return *this;
}

void AcmiTest::SetUp() {
    // remove_all clears whatever an earlier run of the same test left behind.
    dataDir_ = testWorkDir("acmi") / ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::filesystem::remove_all(dataDir_);
    std::filesystem::create_directories(dataDir_ / "acmi");
    // KBT is set before resetBaseDir so that the base directory is recomputed from this test's
    // folder.
    setenv("KBT", dataDir_.c_str(), 1);
    resetBaseDir();
    // A fatal error fails the test that raised it instead of ending the program.
    savedFatal = FatalError;
    FatalError = ThrowingFatalError;
    savedClock = MsClock;
    MsClock = testClock;
    TestMs = 100000;
    GameClock = {0, 12, 34, 56, 0};
    NetGameActive = 0;
    TestNetPlayers.clear();
    Paused = 0;
    DemoRunning = 0;
    PlayerAllegiance = 0;
    PlayerPlaneId = -1;
    PlayerFlightId = -1;
    // The slots may still point into a previous fixture's units_ and groups_ arrays, so they are
    // cleared before anything runs.
    for (GBased*& slot : GBasedSlots) slot = nullptr;
    for (Group*& slot : GroupSlots) slot = nullptr;
    numGroups = 0;
    AllocGBVTypes(4);
    // Type 3 is the unitType that makeGroup gives every unit, so ground units carry this name.
    std::snprintf(GBVTypes[3].name, sizeof GBVTypes[3].name, "T-72");
    InitWeaponLists();
    AllocPlaneTable();
    AllocPlanes();
    ResetPlanes();
    AllocFlightStore(WORLD_FLIGHTS);
    AllocMissionStore();
    InitACMI();
}

void AcmiTest::TearDown() {
    CloseACMIFile();
    CloseFlightRecorder();
    CloseAllFiles();
    FreeFlightStore();
    FreePlanes();
    FreeMissionStore();
    // The slots point into this fixture's units_ and groups_, which are destroyed with it, so they
    // must not survive into the next test.
    for (GBased*& slot : GBasedSlots) slot = nullptr;
    for (Group*& slot : GroupSlots) slot = nullptr;
    numGroups = 0;
    FreeGBVTypes();
    InitWeaponLists();
    // The hooks are restored last, after every close and free has run under the test clock and the
    // throwing FatalError.
    MsClock = savedClock;
    FatalError = savedFatal;
    unsetenv("KBT");
    resetBaseDir();
}

// Starts from a default Plane in the slot for id. The world axes come from the metres: east
// becomes x, down (-3000) becomes y and north becomes z. The angles are derived from id so that
// each plane differs: id 1 gives heading 0x1001, pitch 0xFEFF and roll 3.
Plane* AcmiTest::makePlane(ObjectId id, std::uint8_t allegiance, double north, double east, std::uint8_t type) {
    // The record as CreatePlane leaves it, without loading a shape.
    Plane* plane = GetPlaneSlot(id);
    *plane = Plane{};
    plane->id = id;
    plane->allegiance = allegiance;
    plane->objectClass = OBJECT_PLANE;
    plane->type = type;
    plane->typeRow = &PlaneTypeTable[type];
    plane->shape = -1;
    plane->fmPosition = {north, east, -3000.0};
    plane->pos = {metresToWorldUnits(east), metresToWorldUnits(-3000.0), metresToWorldUnits(north)};
    plane->heading = static_cast<Angle>(0x1000 + id);
    plane->pitch = static_cast<Angle>(0xFF00 - id);
    plane->roll = static_cast<Angle>(id * 3);
    plane->airTarget = -1;
    return plane;
}

Flight* AcmiTest::makeFlight(std::vector<ObjectId> members, std::uint8_t allegiance, double north, double east) {
    Flight* flight = AllocFlight();
    flight->allegiance = allegiance;
    flight->planeType = 2;
    flight->mode = 9;
    flight->active = 1;
    flight->mission = -1;
    flight->targetKind = TARGET_NONE;
    flight->targetId = -1;
    flight->homeAirbase = 255;
    flight->pos[0] = north;
    flight->pos[1] = east;
    flight->pos[2] = -3000.0;
    for (ObjectId& member : flight->members) member = -1;
    // A plane that already exists keeps its own position. A new one is placed 100 m further north
    // per wing position, so {10, 11, 12} at north 3000 sits at 3000, 3100 and 3200.
    for (std::size_t i = 0; i < members.size(); ++i) {
        flight->members[i] = members[i];
        Plane* plane = GetPlane(members[i]);
        if (!plane) plane = makePlane(members[i], allegiance, north + 100.0 * i, east);
        plane->flight = flight->id;
        SetWingPosition(*plane, static_cast<int>(i));
    }
    flight->memberCount = static_cast<std::uint8_t>(members.size());
    // numflights is raised to cover this flight's id so that loops bounded by it see the flight.
    if (flight->id >= numflights) numflights = static_cast<std::int16_t>(flight->id + 1);
    return flight;
}

// PlayerFlightId is set to 0, so it names this flight only when this is the first flight the test
// allocates.
void AcmiTest::makePlayer() {
    makeFlight({0}, 0, 0.0, 0.0);
    PlayerPlaneId = 0;
    PlayerFlightId = 0;
}

Group* AcmiTest::makeGroup(std::int16_t id, int units, std::uint8_t allegiance, double north, double east,
                           int firstUnit) {
    // groups_ is indexed by id % 8, so ids 0 and 8 share one record while GroupSlots is indexed by
    // id itself. Two groups made in one test need ranges of firstUnit that do not overlap, or the
    // later group overwrites the earlier one's units.
    Group& group = groups_[id % 8];
    group = Group{};
    group.id = id;
    group.active = 1;
    group.allegiance = allegiance;
    group.posMetres[0] = north;
    group.posMetres[1] = east;
    for (ObjectId& member : group.members) member = -1;
    for (int i = 0; i < units; ++i) {
        GBased& unit = units_[firstUnit + i];
        unit = GBased{};
        unit.id = static_cast<ObjectId>(FIRST_GBASED_ID + firstUnit + i);
        unit.allegiance = allegiance;
        unit.group = id;
        unit.unitType = 3;
        // Units stand 1000 world units apart eastward, and each heading is 0x2000 times the unit's
        // index.
        unit.pos = {metresToWorldUnits(east) + 1000 * i, 0, metresToWorldUnits(north)};
        unit.heading = static_cast<Angle>(0x2000 * i);
        GBasedSlots[firstUnit + i] = &unit;
        group.members[i] = unit.id;
    }
    group.memberCount = static_cast<std::int16_t>(units);
    GroupSlots[id] = &group;
    if (id >= numGroups) numGroups = static_cast<std::int16_t>(id + 1);
    return &group;
}

Weapon* AcmiTest::makeWeapon(std::uint8_t type, ObjectId launcher, ObjectId target) {
    Weapon* weapon = AllocWeapon();
    weapon->type = type;
    weapon->launcher = launcher;
    weapon->target = target;
    // The x position follows the weapon id so that weapons differ. The allegiance is taken from
    // the launcher only when GetMobile finds it.
    weapon->pos = {1000 + weapon->id, -2000, 3000};
    weapon->heading = 0x4000;
    if (const ObjectHeader* from = GetMobile(launcher)) weapon->allegiance = from->allegiance;
    return weapon;
}

void AcmiTest::trackAllFlights() {
    for (int i = 0; i < numflights; ++i) TrackACMIFlight();
}

void AcmiTest::frame(std::uint32_t ms) {
    // The clock moves before UpdateACMI so that the recorder sees the elapsed time within this
    // same frame.
    TestMs += ms;
    UpdateACMI();
}

std::string AcmiTest::gamePath() const {
    char path[DataPathMax];
    // The path as the game builds it through the base directory set by KBT, for comparison with
    // recordingPath.
    MakeBasePath(path, "acmi\\mission.ac");
    return path;
}

std::string AcmiTest::recordingPath() const { return (dataDir_ / "acmi" / "mission.ac").string(); }

std::vector<std::uint8_t> AcmiTest::fileBytes() const {
    std::ifstream in(recordingPath(), std::ios::binary);
    // A missing file reads as an empty vector.
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void AcmiTest::writeFile(const std::vector<std::uint8_t>& bytes) const {
    std::ofstream out(recordingPath(), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

namespace {

// Bytes after the opcode of a fixed-size record; -1 for the two texts.
int fieldBytes(std::uint16_t opcode) {
    static const int sizes[15] = {22, 21, 20, 44, 46, 43, 2, 2, 1, 4, 3, -1, -1, 0, 0};
    // The parameter is unsigned, so any value of 15 or more, 0xFFFF included, yields -2, meaning
    // an opcode the parser does not know.
    return opcode < 15 ? sizes[opcode] : -2;
}

}  // namespace

std::vector<FileBlock> AcmiTest::fileBlocks() const {
    std::vector<std::uint8_t> bytes = fileBytes();
    std::vector<FileBlock> blocks;
    ByteReader in(bytes.data(), bytes.size());
    // The count must lie between 0 and ACMI_BLOCK_SIZE, and records are parsed only inside their
    // block's bytes. On a failure, the blocks parsed so far are returned after the EXPECT has
    // already failed the test.
    while (in.remaining() > 0) {
        FileBlock block;
        block.count = in.s32le();
        EXPECT_GE(block.count, 0);
        EXPECT_LE(block.count, ACMI_BLOCK_SIZE);
        const std::uint8_t* data = in.bytes(static_cast<std::size_t>(block.count));
        EXPECT_FALSE(in.failed()) << "block runs past the end of the file";
        if (in.failed()) return blocks;
        ByteReader records(data, static_cast<std::size_t>(block.count));
        while (records.remaining() > 0) {
            FileRecord record;
            record.opcode = records.u16le();
            int size = fieldBytes(record.opcode);
            EXPECT_NE(size, -2) << "opcode " << record.opcode;
            if (size == -2) return blocks;
            // Each string's length includes its NUL. A log line is one string followed by a
            // two-byte colour, and mission info is five strings. Example: a log line with "ab" has
            // length 3 + 2 = 5.
            if (size == -1) {
                int strings = record.opcode == ACMI_OP_LOG_LINE ? 1 : 5;
                std::size_t length = 0;
                // A zero-length read gives the current position and consumes nothing.
                const std::uint8_t* start = records.bytes(0);
                for (int s = 0; s < strings; ++s) {
                    while (length < records.remaining() && start[length] != 0) ++length;
                    ++length;
                }
                if (record.opcode == ACMI_OP_LOG_LINE) length += 2;
                size = static_cast<int>(length);
            }
            const std::uint8_t* fields = records.bytes(static_cast<std::size_t>(size));
            EXPECT_FALSE(records.failed()) << "record " << record.opcode << " runs past its block";
            if (records.failed()) return blocks;
            record.fields.assign(fields, fields + size);
            block.records.push_back(record);
        }
        blocks.push_back(block);
    }
    return blocks;
}

std::vector<FileRecord> AcmiTest::fileRecords() const {
    std::vector<FileRecord> all;
    for (const FileBlock& block : fileBlocks()) all.insert(all.end(), block.records.begin(), block.records.end());
    return all;
}

std::vector<std::pair<std::string, int>> AcmiTest::fileLogLines() const {
    std::vector<std::pair<std::string, int>> lines;
    for (const FileRecord& record : fileRecords()) {
        if (record.opcode != ACMI_OP_LOG_LINE) continue;
        std::string text(reinterpret_cast<const char*>(record.fields.data()));
        std::size_t at = text.size() + 1;
        // The colour is read as signed little-endian 16 bits just after the text's NUL. For "ab"
        // those are fields 3 and 4, and 0xFFFF reads as -1.
        int colour = static_cast<std::int16_t>(record.fields[at] | (record.fields[at + 1] << 8));
        lines.emplace_back(text, colour);
    }
    return lines;
}
