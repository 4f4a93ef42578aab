/*
 * Records the aircraft, ground units and weapons near the player's flight into a file of
 * length-prefixed blocks, and plays that file back into the same slot arrays. While recording
 * (mode 1), UpdateACMI runs the flight, group and weapon trackers on each call; these fill or free
 * slots one candidate at a time. Each time the accumulated frame step passes the sample interval,
 * it samples positions, names and targets into the slots and writes a frame: link, enter and leave
 * records for changed slots, positions for occupied ones, an end-frame record, then a flush.
 * Playback reads blocks with ReadACMIBlock and applies their records through applyRecord up to an
 * end-frame record; a record it cannot apply ends playback. Both directions share the slot arrays,
 * the log and the file-scope state `acmi`. InitACMI and BeginACMIMission truncate the file,
 * StartACMIRecording appends to it, and OpenACMIPlayback opens it for reading before
 * playACMIRecording lets UpdateACMI read frames.
 */
#include "acmi/acmi.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "avionics/director.h"
#include "core/bytes.h"
#include "core/datapath.h"
#include "core/fatal.h"
#include "core/files.h"
#include "core/gametime.h"
#include "flight/planetype.h"
#include "gui/roster.h"
#include "net/netplayer_pending.h"
#include "sim/airbase.h"
#include "sim/cg_targ.h"
#include "sim/flights.h"
#include "sim/gamestate.h"
#include "sim/gbvtypes.h"
#include "sim/groups.h"
#include "sim/newmiss.h"
#include "sim/sides.h"
#include "sim/typenames.h"
#include "sim/weapons.h"
#include "sim/wpalien.h"
#include "sim/wpgbased.h"

// Indexed by slot and member. These two indices are the numbers written in plane records and the
// link targets of every slot, so an object keeps its slot for as long as it is tracked.
ACMITrailSlot ACMIFlightSlots[ACMI_FLIGHT_SLOTS];
ACMIGroundSlot ACMIGroundSlots[ACMI_GROUND_SLOTS];
ACMIWeaponSlot ACMIWeaponSlots[ACMI_WEAPON_SLOTS];
// Log lines with the newest at the last index: AddACMILogLine shifts every line down one place and
// drops index 0.
ACMILogLine ACMILog[ACMI_LOG_LINES];
// Rises by 12 per added line, capped at ACMI_LOG_SCROLL_MAX; ClearACMILog sets it back to 0.
std::int16_t ACMILogScroll = 0;
// Filled from the mission-info record during playback, and only when all five of its strings
// parse.
ACMIMissionInfo ACMIReadInfo;
// Grows by 5 for each frame written or read. InitACMI and OpenACMIPlayback reset it; starting a
// recording does not.
std::int32_t ACMIRecordingTime = 0;

namespace {

// MakeBasePath resolves this relative path. Creating, appending and reading all use this one file,
// so a new mission's recording replaces the last one.
constexpr const char* DEFAULT_RECORDING = "acmi\\mission.ac";
// Flight-model metres to tiles of 16384 feet.
constexpr double METRES_TO_TILES = 0.0002002465756233398;
constexpr int FLIGHT_TILE_RANGE = 12;  // tracked while the cut difference is at most this
// The same cut-difference rule as FLIGHT_TILE_RANGE, applied to ground groups with a tighter
// range.
constexpr int GROUP_TILE_RANGE = 6;
// The number of recent frame durations that measureFrameStep averages into the step.
constexpr int STEP_HISTORY = 5;
constexpr int TITLE_SIZE = 80;
// Playback speed at which the accumulator grows by exactly the measured step; a speed of 50
// doubles it.
constexpr int SPEED_NORMAL = 25;
// A log record is the opcode, the text, its NUL and the colour: the longest
// text that fits one block.
constexpr int LOG_TEXT_MAX = ACMI_BLOCK_SIZE - 2 - 1 - 2;

// The recorder's one instance is `acmi`. InitACMI replaces it whole with a default-constructed
// value.
struct RecorderState {
    // Mode 1 makes UpdateACMI track and sample live objects; any other mode is playback.
    // playACMIRecording refuses to start in mode 1.
    std::uint8_t mode = 0;
    // Either this or recording lets UpdateACMI run. StopACMIRecording keeps the slots when it is
    // set in mode 1.
    std::uint8_t displayOn = 0;
    // Set between StartACMIRecording and StopACMIRecording or CloseACMIRecording; LogACMILine and
    // logf write nothing while it is clear.
    std::uint8_t recording = 0;
    // Set by each start and cleared by CreateACMIFile; together with saved it gives
    // IsACMIRecordingUnsaved.
    std::uint8_t recorded = 0;
    std::uint8_t saved = 0;
    std::uint8_t playing = 0;
    std::uint8_t fastForward = 0;
    // Set by endPlayback. playACMIRecording refuses to run until OpenACMIPlayback clears it.
    std::uint8_t atEnd = 0;
    std::int16_t speed = SPEED_NORMAL;
    // prefix followed by name, from BeginACMIMission; written as the fourth string of the
    // mission-info record.
    char title[TITLE_SIZE] = {};
    // A file handle, or -1 when no file is open.
    int file = -1;
    // Write buffer.
    std::uint8_t buffer[ACMI_BLOCK_SIZE] = {};
    // Bytes of buffer filled so far; FlushACMIBlock writes them and sets this back to 0.
    int bufferPos = 0;
    // Read buffer: the block being applied.
    std::uint8_t readBuffer[ACMI_BLOCK_SIZE] = {};
    // Reads over readBuffer. When nothing is left to read, ReadACMIFrame loads the next block.
    ByteReader block;
    // Frame step.
    std::uint32_t steps[STEP_HISTORY] = {};
    std::uint32_t lastFrameMs = 0;
    std::uint8_t haveLastFrame = 0;
    // The average of steps; UpdateACMI adds it to the accumulator on each call.
    std::uint32_t step = 0;
    // Milliseconds not yet turned into a sample (recording) or a played frame (playback).
    std::int32_t accumulator = 0;
    // Tracking candidates.
    std::int16_t candidateFlight = -1;
    std::int16_t candidateGroup = -1;
    // Makes the next TrackACMIFlight call examine the player's flight instead of the next flight
    // in turn; set by StartACMIRecording.
    std::uint8_t playerFlightNext = 0;
};

RecorderState acmi;

// ---- slots ---------------------------------------------------------------------

void clearMember(ACMIMemberSlot& member) {
    // Empties a member. written and the written link fields are set to the same sentinels as plane
    // and the links, so WriteACMIFrame sees no change and writes nothing for a member that was
    // never filled.
    member = ACMIMemberSlot{};
    member.plane = -1;
    member.written = -1;
    member.linkSlot = member.linkMember = ACMI_NO_LINK;
    member.writtenLinkSlot = member.writtenLinkMember = ACMI_NO_LINK;
}

void clearGround(ACMIGroundSlot& slot) {
    // Empties a ground slot. groupId -1 is what TrackACMIGroup looks for to find a free slot.
    slot = ACMIGroundSlot{};
    slot.unit = -1;
    slot.written = -1;
    slot.groupId = -1;
    slot.linkSlot = slot.linkMember = ACMI_NO_LINK;
    slot.writtenLinkSlot = slot.writtenLinkMember = ACMI_NO_LINK;
}

void clearWeapon(ACMIWeaponSlot& slot) {
    // Empties a weapon slot; weapon and written match, so the slot emits no record until
    // TrackACMIWeapons fills it.
    slot = ACMIWeaponSlot{};
    slot.weapon = -1;
    slot.written = -1;
}

void copyName(char* out, const char* text) {
    // snprintf cuts the name to ACMI_NAME_SIZE - 1 characters and terminates it; a null name is
    // stored as empty.
    std::snprintf(out, ACMI_NAME_SIZE, "%s", text ? text : "");
}

ACMIPoint pointOf(const ObjectHeader& header) {
    // Angles are cut to 16 bits for the file layout; event stays 0 and SampleACMI fills it.
    ACMIPoint point{};
    point.x = header.pos.x;
    point.y = header.pos.y;
    point.z = header.pos.z;
    point.pitch = static_cast<std::int16_t>(header.pitch);
    point.heading = static_cast<std::int16_t>(header.heading);
    point.roll = static_cast<std::int16_t>(header.roll);
    return point;
}

// Side byte: 0 enemy, 1 ally, 2 neutral.
std::uint8_t sideOfAllegiance(std::uint8_t allegiance) {
    switch (GetPlayerRelation(allegiance)) {
    case RELATION_ENEMY: return 0;
    case RELATION_ALLY: return 1;
    default: return 2;
    }
}

std::uint8_t sideOfTeam(int team) {
    // Maps a net team index to a side byte: team 1 gives 0, team 3 gives 1, team 4 gives 2, team 2
    // gives 3. Team 0 and any index outside 0..4 give 4, which hitColour and destroyedColour treat
    // as "other".
    static const std::uint8_t sides[5] = {4, 0, 3, 1, 2};
    return team >= 0 && team < 5 ? sides[team] : 4;
}

std::uint8_t sideOfFlight(const Flight& flight) {
    // In a net game, the team of the first member flown by a net player decides the side;
    // otherwise, and when no member is a net player, the allegiance relative to the player decides
    // it.
    if (NetGameActive) {
        for (ObjectId member : flight.members) {
            const char* name = nullptr;
            int team = 0;
            if (member >= 0 && GetPlaneNetPlayer(member, &name, &team)) return sideOfTeam(team);
        }
    }
    return sideOfAllegiance(flight.allegiance);
}

std::uint16_t colourOfAllegiance(std::uint8_t allegiance) {
    // The colour of a weapon's trail, from its launcher's allegiance relative to the player.
    switch (GetPlayerRelation(allegiance)) {
    case RELATION_ENEMY: return ACMI_COLOUR_ENEMY;
    case RELATION_ALLY: return ACMI_COLOUR_ALLY;
    default: return ACMI_COLOUR_OTHER;
    }
}

// Empty when the plane has no type row, so generated names like " LEAD" still format.
const char* planeTypeName(const Plane& plane) { return plane.typeRow ? plane.typeRow->name : ""; }

bool findPlaneSlot(ObjectId plane, int& slot, int& member) {
    // Scans the slots in index order and reports the first match. A negative id is never looked
    // up, so a free member (plane -1) cannot match.
    if (plane < 0) return false;
    for (slot = 0; slot < ACMI_FLIGHT_SLOTS; ++slot)
        for (member = 0; member < ACMI_MEMBERS; ++member)
            if (ACMIFlightSlots[slot].members[member].plane == plane) return true;
    return false;
}

int findGroundSlot(ObjectId unit) {
    // The index of the slot holding unit, or -1 when it is untracked or negative.
    if (unit < 0) return -1;
    for (int i = 0; i < ACMI_GROUND_SLOTS; ++i)
        if (ACMIGroundSlots[i].unit == unit) return i;
    return -1;
}

// Tiles between two flight-model positions on one axis, cut toward zero.
int tilesApart(double a, double b) { return static_cast<int>((a - b) * METRES_TO_TILES); }

bool withinTiles(const double a[3], const double b[3], int range) {
    // Only indices 0 and 1 are compared; index 2 is ignored. Each difference is cut toward zero,
    // so a range of 12 accepts up to just under 13 tiles: 64000 m gives 12.8, which cuts to 12 and
    // passes.
    int north = tilesApart(a[0], b[0]);
    int east = tilesApart(a[1], b[1]);
    return north >= -range && north <= range && east >= -range && east <= range;
}

// ---- the write buffer -------------------------------------------------------------

// Room for a record of n bytes: a full buffer goes out as a block first, so a
// frame that passes one block goes on in the next.
std::uint8_t* reserve(int n) {
    // n must be at most ACMI_BLOCK_SIZE. Each record must be written in full before the next
    // reserve, because a flush empties the buffer and the next record is placed from its start.
    if (acmi.bufferPos + n > ACMI_BLOCK_SIZE) FlushACMIBlock();
    std::uint8_t* p = acmi.buffer + acmi.bufferPos;
    acmi.bufferPos += n;
    return p;
}

// Writes fields little-endian at p with no bounds check; the size given to record must equal the
// bytes the caller writes.
struct RecordWriter {
    std::uint8_t* p;
    void u8(std::uint8_t v) { *p++ = v; }
    void u16(std::uint16_t v) {
        writeLe16(p, v);
        p += 2;
    }
    void s16(std::int16_t v) { u16(static_cast<std::uint16_t>(v)); }
    void s32(std::int32_t v) {
        writeLe32(p, static_cast<std::uint32_t>(v));
        p += 4;
    }
    void name(const char* text) {
        // A fixed field of ACMI_NAME_SIZE bytes, zero-padded. The text is cut to ACMI_NAME_SIZE -
        // 1 bytes, so the field always holds a NUL.
        std::memset(p, 0, ACMI_NAME_SIZE);
        std::size_t length = std::strlen(text);
        if (length > ACMI_NAME_SIZE - 1) length = ACMI_NAME_SIZE - 1;
        std::memcpy(p, text, length);
        p += ACMI_NAME_SIZE;
    }
    void text(const char* text, std::size_t length) {
        // Writes length bytes plus a terminating NUL, length + 1 bytes in all; readText consumes
        // exactly this layout.
        std::memcpy(p, text, length);
        p += length;
        *p++ = 0;
    }
    void point(const ACMIPoint& point) {
        // 18 bytes: three 32-bit coordinates, then pitch, heading and roll. The event is not part
        // of it; callers write it separately when needed.
        s32(point.x);
        s32(point.y);
        s32(point.z);
        s16(point.pitch);
        s16(point.heading);
        s16(point.roll);
    }
};

RecordWriter record(std::uint16_t opcode, int size) {
    // size includes the 2-byte opcode. For example, a plane position is 2 opcode + 2 slot and
    // member + 18 point + 2 event = 24, the value WriteACMIFrame passes.
    RecordWriter writer{reserve(size)};
    writer.u16(opcode);
    return writer;
}

// An opcode with no body, as used for the end-frame and end-recording records.
void writeBare(std::uint16_t opcode) { record(opcode, 2); }

// The type name of a flight's static target: the mission files name a target
// area, the campaign one of its elements (from 6500 on). Null when there is
// none or its type has no name.
const char* staticTargetName(std::int16_t target) {
    // When the id names a static element, the area at the element's tile (its coordinates shifted
    // right by 19) replaces the direct lookup.
    const SSTarget* area = GetTargetArea(target);
    if (const Static* element = GetStatic(target))
        area = GetTargetArea(GetTargetAreaAtTile(element->pos.x >> 19, element->pos.z >> 19));
    const char* name = area ? GetTargetTypeName(area->type) : nullptr;
    return name && *name ? name : nullptr;
}

void writeMissionInfo() {
    // Builds the mission-info record from the player's flight: mission type, flight role, home
    // base, title and target. Missing base and target are written as "N/A"; missing type and role
    // as empty strings.
    const char* missionType = "";
    const char* role = "";
    const char* base = nullptr;
    const char* target = nullptr;
    if (const Flight* flight = GetFlightSlot(PlayerFlightId); flight && PlayerFlightId >= 0) {
        if (const Mission* mission = GetMission(flight->mission);
            mission && mission->role >= 0 && mission->role < MISSION_TYPE_NAMES)
            missionType = MissionTypeNames[mission->role];
        if (flight->role >= 0 && flight->role < FLIGHT_ROLE_NAMES) role = FlightRoleNames[flight->role];
        // A home airbase of 255 means none, so the base stays "N/A".
        if (flight->homeAirbase != 255) base = GetAirbaseName(flight->homeAirbase);
        switch (flight->targetKind) {
        case TARGET_FLIGHT:
            if (const Flight* other = GetFlightSlot(flight->targetId); other && flight->targetId >= 0 &&
                                                                       other->planeType < PLANE_TYPE_COUNT)
                target = PlaneTypeTable[other->planeType].name;
            break;
        case TARGET_GROUP:
            if (const Group* group = GetGroup(flight->targetId); group && group->memberCount > 0)
                if (const GBased* unit = GetGBased(group->members[0])) target = GetGBVTypeName(unit->unitType);
            break;
        case TARGET_STATIC:
        case TARGET_STATIC_ELEMENT:
            target = staticTargetName(flight->targetId);
            break;
        default:
            break;
        }
    }
    const char* strings[5] = {missionType, role, base ? base : "N/A", acmi.title, target ? target : "N/A"};
    // Starts at 2 for the opcode; each string then adds its cut length plus its NUL. The reader
    // fills its fields in this same order.
    int size = 2;
    std::size_t lengths[5];
    for (int i = 0; i < 5; ++i) {
        lengths[i] = std::strlen(strings[i]);
        // Cutting to ACMI_INFO_SIZE - 1 lets the reader keep each field whole in its
        // ACMI_INFO_SIZE buffer.
        if (lengths[i] > ACMI_INFO_SIZE - 1) lengths[i] = ACMI_INFO_SIZE - 1;
        size += static_cast<int>(lengths[i]) + 1;
    }
    RecordWriter writer = record(ACMI_OP_MISSION_INFO, size);
    for (int i = 0; i < 5; ++i) writer.text(strings[i], lengths[i]);
}

void logf(std::int16_t colour, const char* format, ...) __attribute__((format(printf, 2, 3)));
void logf(std::int16_t colour, const char* format, ...) {
    // Formats into a static buffer of LOG_TEXT_MAX characters so the text fits one record;
    // LogACMILine then adds the time and cuts it again. The static buffer makes this
    // non-reentrant.
    if (!acmi.recording) return;
    static char line[LOG_TEXT_MAX + 1];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    LogACMILine(line, colour);
}

std::int16_t hitColour(std::uint8_t side) {
    // Sides 0 to 2 index the table; any other side, such as 4 from sideOfTeam, gives 5.
    static const std::int16_t colours[3] = {7, 6, 8};
    return side < 3 ? colours[side] : 5;
}

std::int16_t destroyedColour(std::uint8_t side) {
    // The same mapping as hitColour, with its own table and 20 for any other side.
    static const std::int16_t colours[3] = {13, 14, 15};
    return side < 3 ? colours[side] : 20;
}

void openForAppend() {
    // Closes any open handle first, so the recorder never holds two. A failure to open is fatal.
    char path[DataPathMax];
    MakeBasePath(path, DEFAULT_RECORDING);
    if (acmi.file >= 0) CloseACMIFile();
    acmi.file = FileOpenAppend(path);
    if (acmi.file < 0) FatalError("ACMI: Error appending to default acmi file: %s", path);
}

// PENDING: the viewer's record buttons (start lit, stop lit, or both off) are
// not built; the recorder only says which state they show.
void switchRecordButtons(bool /*recording*/) {}

// ---- the frame step ---------------------------------------------------------------

void measureFrameStep() {
    // MsClock differences are unsigned, so a wrap of the clock still gives the right elapsed time.
    // The first call, or a gap over ACMI_SAMPLE_MS, refills the history with ACMI_SAMPLE_MS so one
    // long pause does not dominate. Otherwise the oldest entry is dropped: durations 16, 17, 16,
    // 18, 33 sum to 100 and give a step of 20.
    std::uint32_t now = MsClock();
    std::uint32_t elapsed = now - acmi.lastFrameMs;
    if (!acmi.haveLastFrame || elapsed > ACMI_SAMPLE_MS) {
        for (std::uint32_t& entry : acmi.steps) entry = ACMI_SAMPLE_MS;
    } else {
        for (int i = 0; i < STEP_HISTORY - 1; ++i) acmi.steps[i] = acmi.steps[i + 1];
        acmi.steps[STEP_HISTORY - 1] = elapsed;
    }
    acmi.lastFrameMs = now;
    acmi.haveLastFrame = 1;
    std::uint32_t sum = 0;
    for (std::uint32_t entry : acmi.steps) sum += entry;
    acmi.step = sum / STEP_HISTORY;
}

// ---- playback ------------------------------------------------------------------------

void endPlayback() {
    // atEnd stays set until OpenACMIPlayback, which blocks playACMIRecording from restarting a
    // finished file.
    acmi.playing = 0;
    acmi.fastForward = 0;
    acmi.atEnd = 1;
    switchRecordButtons(false);
}

void advanceReplayedTrails() {
    // Runs once per frame read, before its records. Each replayed plane and weapon moves its
    // current point into the next trail entry, so the newest entry holds the previous frame's
    // position. The plane-position record then moves current on and stamps its event onto that
    // entry, which is why the event is cleared here. Ground units keep only the previous point.
    for (ACMITrailSlot& slot : ACMIFlightSlots)
        for (ACMIMemberSlot& member : slot.members) {
            if (member.plane < 0) continue;
            member.trailIndex = static_cast<std::uint8_t>((member.trailIndex + 1) % ACMI_PLANE_TRAIL);
            member.trail[member.trailIndex] = member.current;
            member.trail[member.trailIndex].event = 0;
        }
    for (ACMIWeaponSlot& slot : ACMIWeaponSlots) {
        if (slot.weapon < 0) continue;
        slot.trailIndex = static_cast<std::uint8_t>((slot.trailIndex + 1) % ACMI_WEAPON_TRAIL);
        slot.trail[slot.trailIndex] = slot.current;
    }
    for (ACMIGroundSlot& slot : ACMIGroundSlots)
        if (slot.unit >= 0) slot.previous = slot.current;
}

ACMIPoint readPoint(ByteReader& in) {
    // The same 18-byte layout that RecordWriter::point writes. Short reads are caught by the
    // caller's failed() check.
    ACMIPoint point{};
    point.x = in.s32le();
    point.y = in.s32le();
    point.z = in.s32le();
    point.pitch = in.s16le();
    point.heading = in.s16le();
    point.roll = in.s16le();
    return point;
}

// A NUL-terminated string of the block: false when the block holds no NUL
// before its end. At most outSize - 1 characters are kept.
bool readText(ByteReader& in, char* out, std::size_t outSize) {
    std::size_t left = in.remaining();
    // Scans the unread bytes for the NUL before consuming anything, then takes length + 1 bytes.
    // The reader therefore moves past the whole string even when out keeps less of it, and the
    // next field stays aligned. For example, "ABC\0" with outSize 3 keeps "AB".
    const std::uint8_t* start = in.bytes(0);
    std::size_t length = 0;
    while (length < left && start[length] != 0) ++length;
    if (length == left) return false;
    const std::uint8_t* text = in.bytes(length + 1);
    std::size_t kept = length < outSize - 1 ? length : outSize - 1;
    std::memcpy(out, text, kept);
    out[kept] = 0;
    return true;
}

void readName(ByteReader& in, char* out) {
    // The whole fixed field is always consumed. Its last byte is forced to NUL because the file
    // may not terminate the name.
    if (in.copy(out, ACMI_NAME_SIZE)) out[ACMI_NAME_SIZE - 1] = 0;
}

void readLink(ByteReader& in, std::uint8_t& slot, std::uint8_t& member) {
    slot = in.u8();
    member = in.u8();
    // An out-of-range link does not stop playback; both parts become ACMI_NO_LINK, the value that
    // means no target.
    if (slot >= ACMI_FLIGHT_SLOTS || member >= ACMI_MEMBERS) slot = member = ACMI_NO_LINK;
}

// More lets ReadACMIFrame apply the next record, FrameEnd finishes the frame, and Stop ends
// playback.
enum class Applied { More, FrameEnd, Stop };

// Applies one record of the block; Stop for record 14 and for anything the
// recording cannot hold.
Applied applyRecord(ByteReader& in) {
    // Each case reads all of its fields first. One failed() check then covers any short read, and
    // the slot indices are bounded before anything is indexed.
    std::uint16_t opcode = in.u16le();
    switch (opcode) {
    case ACMI_OP_PLANE_POSITION: {
        std::uint8_t slot = in.u8(), member = in.u8();
        ACMIPoint point = readPoint(in);
        std::int16_t event = in.s16le();
        if (in.failed() || slot >= ACMI_FLIGHT_SLOTS || member >= ACMI_MEMBERS) return Applied::Stop;
        ACMIMemberSlot& m = ACMIFlightSlots[slot].members[member];
        m.current = point;
        // The event goes onto the trail entry that advanceReplayedTrails just filled.
        m.trail[m.trailIndex].event = static_cast<std::uint8_t>(event);
        return Applied::More;
    }
    case ACMI_OP_GROUND_POSITION: {
        std::uint8_t slot = in.u8();
        ACMIPoint point = readPoint(in);
        // The ground event field is read to stay aligned and is discarded; the recorder always
        // writes 0 there.
        in.s16le();
        if (in.failed() || slot >= ACMI_GROUND_SLOTS) return Applied::Stop;
        ACMIGroundSlots[slot].current = point;
        return Applied::More;
    }
    case ACMI_OP_WEAPON_POSITION: {
        std::uint16_t slot = in.u16le();
        ACMIPoint point = readPoint(in);
        if (in.failed() || slot >= ACMI_WEAPON_SLOTS) return Applied::Stop;
        ACMIWeaponSlots[slot].current = point;
        return Applied::More;
    }
    case ACMI_OP_PLANE_ENTERS: {
        std::uint8_t slot = in.u8(), member = in.u8();
        std::uint16_t side = in.u16le();
        char name[ACMI_NAME_SIZE];
        readName(in, name);
        if (in.failed() || slot >= ACMI_FLIGHT_SLOTS || member >= ACMI_MEMBERS) return Applied::Stop;
        ACMITrailSlot& flight = ACMIFlightSlots[slot];
        ACMIMemberSlot& m = flight.members[member];
        flight.side = static_cast<std::uint8_t>(side);
        std::memcpy(m.name, name, ACMI_NAME_SIZE);
        // Entering clears the trail and marks the member ACMI_REPLAYED, a non-negative value, so
        // advanceReplayedTrails starts moving its points. The 16-bit side is cut to a byte.
        for (ACMIPoint& point : m.trail) point = ACMIPoint{};
        m.trailIndex = 0;
        m.plane = ACMI_REPLAYED;
        return Applied::More;
    }
    case ACMI_OP_WEAPON_ENTERS: {
        std::uint16_t slot = in.u16le();
        std::uint16_t colour = in.u16le();
        char name[ACMI_NAME_SIZE];
        readName(in, name);
        std::uint16_t type = in.u16le();
        if (in.failed() || slot >= ACMI_WEAPON_SLOTS) return Applied::Stop;
        ACMIWeaponSlot& w = ACMIWeaponSlots[slot];
        w.colour = colour;
        std::memcpy(w.name, name, ACMI_NAME_SIZE);
        // The 16-bit type is cut to the byte the slot holds.
        w.type = static_cast<std::uint8_t>(type);
        for (ACMIPoint& point : w.trail) point = ACMIPoint{};
        w.trailIndex = 0;
        w.weapon = ACMI_REPLAYED;
        return Applied::More;
    }
    case ACMI_OP_GROUND_ENTERS: {
        std::uint8_t slot = in.u8();
        std::uint16_t side = in.u16le();
        char name[ACMI_NAME_SIZE];
        readName(in, name);
        if (in.failed() || slot >= ACMI_GROUND_SLOTS) return Applied::Stop;
        ACMIGroundSlot& g = ACMIGroundSlots[slot];
        g.side = static_cast<std::uint8_t>(side);
        std::memcpy(g.name, name, ACMI_NAME_SIZE);
        g.unit = ACMI_REPLAYED;
        return Applied::More;
    }
    case ACMI_OP_PLANE_LEAVES: {
        std::uint8_t slot = in.u8(), member = in.u8();
        if (in.failed() || slot >= ACMI_FLIGHT_SLOTS || member >= ACMI_MEMBERS) return Applied::Stop;
        ACMIFlightSlots[slot].members[member].plane = -1;
        return Applied::More;
    }
    case ACMI_OP_WEAPON_LEAVES: {
        std::uint16_t slot = in.u16le();
        if (in.failed() || slot >= ACMI_WEAPON_SLOTS) return Applied::Stop;
        ACMIWeaponSlots[slot].weapon = -1;
        return Applied::More;
    }
    case ACMI_OP_GROUND_LEAVES: {
        std::uint8_t slot = in.u8();
        if (in.failed() || slot >= ACMI_GROUND_SLOTS) return Applied::Stop;
        ACMIGroundSlots[slot].unit = -1;
        return Applied::More;
    }
    case ACMI_OP_PLANE_LINK: {
        std::uint8_t slot = in.u8(), member = in.u8();
        std::uint8_t linkSlot, linkMember;
        readLink(in, linkSlot, linkMember);
        if (in.failed() || slot >= ACMI_FLIGHT_SLOTS || member >= ACMI_MEMBERS) return Applied::Stop;
        ACMIMemberSlot& m = ACMIFlightSlots[slot].members[member];
        m.linkSlot = linkSlot;
        m.linkMember = linkMember;
        return Applied::More;
    }
    case ACMI_OP_GROUND_LINK: {
        std::uint8_t slot = in.u8();
        std::uint8_t linkSlot, linkMember;
        readLink(in, linkSlot, linkMember);
        if (in.failed() || slot >= ACMI_GROUND_SLOTS) return Applied::Stop;
        ACMIGroundSlots[slot].linkSlot = linkSlot;
        ACMIGroundSlots[slot].linkMember = linkMember;
        return Applied::More;
    }
    case ACMI_OP_LOG_LINE: {
        // The text is cut to ACMI_LOG_LINE_SIZE - 1 characters, and the line goes straight to the
        // on-screen log instead of the slots.
        char text[ACMI_LOG_LINE_SIZE];
        if (!readText(in, text, sizeof text)) return Applied::Stop;
        std::int16_t colour = in.s16le();
        if (in.failed()) return Applied::Stop;
        AddACMILogLine(text, colour);
        return Applied::More;
    }
    case ACMI_OP_MISSION_INFO: {
        // The strings are read into a local copy and assigned only when all five parse, so a cut
        // record leaves ACMIReadInfo as it was.
        ACMIMissionInfo info{};
        char* fields[5] = {info.missionType, info.flightRole, info.takeoffBase, info.title, info.target};
        for (char* field : fields)
            if (!readText(in, field, ACMI_INFO_SIZE)) return Applied::Stop;
        ACMIReadInfo = info;
        return Applied::More;
    }
    case ACMI_OP_END_FRAME:
        // The check catches an opcode read that failed partway.
        return in.failed() ? Applied::Stop : Applied::FrameEnd;
    default:  // record 14, an opcode above 14, or a block cut inside the opcode
        return Applied::Stop;
    }
}

}  // namespace

// ---- life cycle ------------------------------------------------------------------------

void ResetACMISlots() {
    // Frees every flight, member, ground and weapon slot. Their written values match the cleared
    // ones, so the next frame emits no records for them.
    for (ACMITrailSlot& slot : ACMIFlightSlots) {
        slot.flightId = -1;
        slot.side = 0;
        for (ACMIMemberSlot& member : slot.members) clearMember(member);
    }
    for (ACMIGroundSlot& slot : ACMIGroundSlots) clearGround(slot);
    for (ACMIWeaponSlot& slot : ACMIWeaponSlots) clearWeapon(slot);
}

void CreateACMIFile() {
    // Creates or empties the recording and closes it again; later recordings append blocks to it.
    // Clears the recorded and saved flags, since nothing is recorded yet.
    char path[DataPathMax];
    MakeBasePath(path, DEFAULT_RECORDING);
    if (acmi.file >= 0) CloseACMIFile();
    int handle = FileOpenWrite(path);
    if (handle < 0) FatalError("ACMI: Error creating default acmi file: %s", path);
    FileClose(handle);
    acmi.recorded = 0;
    acmi.saved = 0;
}

void InitACMI() {
    // The file is closed before the reset, because RecorderState{} sets file to -1 and would
    // otherwise lose the open handle.
    CloseACMIFile();
    acmi = RecorderState{};
    ACMIRecordingTime = 0;
    ACMIReadInfo = ACMIMissionInfo{};
    // PENDING: the viewer's fonts ("MICRO", "TOPAZPRO", "HELVETIC") and its
    // marker supershapes are loaded here once the 3D engine's shape loader
    // and the interface fonts are built.
    CreateACMIFile();
    ClearACMILog();
    ResetACMISlots();
}

void BeginACMIMission(const char* prefix, const char* name) {
    // Empties the recording, the log and the slots for a new mission. The title is prefix followed
    // by name, cut to TITLE_SIZE - 1 characters, with a null part read as empty.
    CreateACMIFile();
    ClearACMILog();
    ResetACMISlots();
    std::snprintf(acmi.title, sizeof acmi.title, "%s%s", prefix ? prefix : "", name ? name : "");
}

const char* getACMITitle() { return acmi.title; }

// ---- recording -------------------------------------------------------------------------

void StartACMIRecording() {
    // Does nothing during a demo or while already recording. bufferPos 0 discards any unflushed
    // bytes from before.
    if (DemoRunning || acmi.recording) return;
    acmi.recorded = 1;
    acmi.mode = 1;
    acmi.bufferPos = 0;
    acmi.playerFlightNext = 1;
    TrackACMIGroup();
    openForAppend();
    // recording is set only after the file is open and before logging, because LogACMILine writes
    // nothing while it is clear. These lines and the mission info then wait in the buffer for the
    // first frame's flush.
    acmi.recording = 1;
    acmi.playing = 0;
    LogACMILine(nullptr, 9);
    LogACMILine("START ACMI RECORDING", 9);
    LogACMILine(nullptr, 9);
    writeMissionInfo();
    switchRecordButtons(true);
}

void StopACMIRecording() {
    // The end-frame record closes the pending log lines as a frame, so playback applies them and
    // continues into the next recording appended to the file.
    if (!acmi.recording) return;
    LogACMILine(nullptr, 9);
    LogACMILine("STOP ACMI RECORDING", 9);
    LogACMILine(nullptr, 9);
    writeBare(ACMI_OP_END_FRAME);
    FlushACMIBlock();
    acmi.recording = 0;
    acmi.playing = 0;
    switchRecordButtons(false);
    // With the display on in mode 1 the slots are kept, so the view goes on showing what was
    // tracked; otherwise they are freed.
    if (!(acmi.displayOn && acmi.mode == 1)) ResetACMISlots();
    CloseACMIFile();
}

void ToggleACMIRecording() {
    // Needs an existing player plane and no demo running.
    if (!GetPlane(PlayerPlaneId) || DemoRunning) return;
    if (acmi.recording) StopACMIRecording();
    else StartACMIRecording();
}

void CloseACMIRecording() {
    // When nothing is recording, the file is reopened for append and stale buffer bytes are
    // dropped, so the end-recording record always reaches the file. applyRecord has no case for
    // it, so playback stops there.
    if (!acmi.recording) {
        acmi.bufferPos = 0;
        openForAppend();
    }
    writeBare(ACMI_OP_END_RECORDING);
    FlushACMIBlock();
    acmi.recording = 0;
    acmi.playing = 0;
    switchRecordButtons(false);
    ResetACMISlots();
    CloseACMIFile();
}

int IsACMIRecording() { return acmi.recording; }
int WasACMIRecorded() { return acmi.recorded; }
int IsACMIRecordingUnsaved() { return acmi.recorded && !acmi.saved; }
void SetACMIRecordingSaved() { acmi.saved = 1; }

void FlushACMIBlock() {
    // A block is a 4-byte little-endian byte count followed by that many bytes. An empty buffer
    // still writes a zero count, which ReadACMIBlock accepts as an empty block. Without an open
    // file the bytes are discarded.
    if (acmi.file >= 0) {
        std::uint8_t count[4];
        writeLe32(count, static_cast<std::uint32_t>(acmi.bufferPos));
        FileWrite(count, 4, acmi.file);
        if (acmi.bufferPos > 0) FileWrite(acmi.buffer, acmi.bufferPos, acmi.file);
    }
    acmi.bufferPos = 0;
}

void LogACMILine(const char* text, std::int16_t colour) {
    // The line is "HH:MM:SS  text" by game time, or a single space as a blank spacer when text is
    // null. The record is 2 + length + 1 + 2 bytes, at most one block: "START ACMI RECORDING"
    // gives 30 characters and a 35-byte record.
    if (!acmi.recording) return;
    static char line[LOG_TEXT_MAX + 1];
    if (text) {
        std::snprintf(line, sizeof line, "%02d:%02d:%02d  %s", GameClock.hour, GameClock.minute, GameClock.second,
                      text);
    } else {
        std::strcpy(line, " ");
    }
    std::size_t length = std::strlen(line);
    RecordWriter writer = record(ACMI_OP_LOG_LINE, static_cast<int>(2 + length + 1 + 2));
    writer.text(line, length);
    writer.s16(colour);
}

void LogACMIPlaneHit(ObjectId plane, std::uint8_t weaponType) {
    int slot, member;
    // Only an early exit for untracked planes. The hit flag is then set on every member holding
    // the plane, and SampleACMI puts it into the next sampled point's event.
    if (!findPlaneSlot(plane, slot, member)) return;
    for (int s = 0; s < ACMI_FLIGHT_SLOTS; ++s)
        for (ACMIMemberSlot& m : ACMIFlightSlots[s].members) {
            if (m.plane != plane) continue;
            m.pendingEvent |= ACMI_EVENT_HIT;
            logf(hitColour(ACMIFlightSlots[s].side), "%s %s %s", m.name, "has been hit by",
                 GetWeaponTypeName(weaponType));
        }
}

void LogACMIPlaneDestroyed(ObjectId plane) {
    int slot, member;
    // Freeing the member makes the next frame write a leave record. The flight slot is freed only
    // once none of its members hold a plane, so another flight can take it.
    if (!findPlaneSlot(plane, slot, member)) return;
    ACMITrailSlot& flight = ACMIFlightSlots[slot];
    ACMIMemberSlot& m = flight.members[member];
    m.plane = -1;
    std::int16_t colour = destroyedColour(flight.side);
    LogACMILine(nullptr, colour);
    logf(colour, "%s %s", m.name, "has been destroyed");
    LogACMILine(nullptr, colour);
    for (const ACMIMemberSlot& other : flight.members)
        if (other.plane >= 0) return;
    flight.flightId = -1;
}

void LogACMIGroundUnitHit(ObjectId unit, std::uint8_t weaponType) {
    // Only logs: ground positions carry no event, so a ground hit leaves no mark in the frame.
    int slot = findGroundSlot(unit);
    if (slot < 0) return;
    const ACMIGroundSlot& g = ACMIGroundSlots[slot];
    logf(hitColour(g.side), "%s %s %s", g.name, "has been hit by", GetWeaponTypeName(weaponType));
}

void LogACMIGroundUnitDestroyed(ObjectId unit) {
    // unit -1 makes the next frame write a leave record. groupId is kept, so TrackACMIGroup still
    // counts the group as tracked.
    int slot = findGroundSlot(unit);
    if (slot < 0) return;
    ACMIGroundSlot& g = ACMIGroundSlots[slot];
    g.unit = -1;
    std::int16_t colour = destroyedColour(g.side);
    LogACMILine(nullptr, colour);
    logf(colour, "%s %s", g.name, "has been destroyed");
    LogACMILine(nullptr, colour);
}

// ---- tracking ----------------------------------------------------------------------------

void TrackACMIFlight() {
    // Examines one flight per call: the player's flight right after a start, otherwise the next
    // index round robin. A flight qualifies when the player's flight exists and this one is
    // active, has members, lies within FLIGHT_TILE_RANGE tiles of the player and still has a plane
    // that is not dead.
    if (!FlightRecords || numflights <= 0) return;
    std::int16_t id;
    if (acmi.playerFlightNext) {
        acmi.playerFlightNext = 0;
        id = PlayerFlightId;
        if (id < 0 || id >= numflights) return;
    } else {
        id = static_cast<std::int16_t>((acmi.candidateFlight + 1) % numflights);
        if (id < 0) id = 0;
    }
    acmi.candidateFlight = id;
    const Flight* flight = GetFlightSlot(id);
    const Flight* player = PlayerFlightId >= 0 ? GetFlightSlot(PlayerFlightId) : nullptr;
    if (!flight) return;

    bool qualifies = player && flight->active == 1 && flight->memberCount >= 1 &&
                     withinTiles(flight->pos, player->pos, FLIGHT_TILE_RANGE);
    if (qualifies) {
        qualifies = false;
        for (ObjectId member : flight->members) {
            const Plane* plane = GetPlane(member);
            if (plane && !(plane->status & PLANE_DEAD)) qualifies = true;
        }
    }

    int tracked = -1;
    for (int s = 0; s < ACMI_FLIGHT_SLOTS; ++s)
        if (ACMIFlightSlots[s].flightId == id) tracked = s;

    // A qualifying flight takes the first free slot. Slot 0 is kept for the player's flight, and
    // dead members start as -1. When no slot is free it stays untracked and is examined again on a
    // later pass.
    if (qualifies && tracked < 0) {
        for (int s = 0; s < ACMI_FLIGHT_SLOTS; ++s) {
            if (s == 0 && id != PlayerFlightId) continue;
            ACMITrailSlot& slot = ACMIFlightSlots[s];
            if (slot.flightId != -1) continue;
            slot.flightId = id;
            slot.side = sideOfFlight(*flight);
            for (int m = 0; m < ACMI_MEMBERS; ++m) {
                const Plane* plane = GetPlane(flight->members[m]);
                slot.members[m].plane = plane && !(plane->status & PLANE_DEAD) ? flight->members[m] : -1;
                slot.members[m].pendingEvent = 0;
            }
            return;
        }
    } else if (!qualifies && tracked >= 0) {
        ACMITrailSlot& slot = ACMIFlightSlots[tracked];
        for (ACMIMemberSlot& member : slot.members) {
            if (member.plane < 0) continue;
            logf(14, "%s %s", member.name, "has left the area");
            member.plane = -1;
        }
        slot.flightId = -1;
    }
}

void TrackACMIGroup() {
    // Examines one group per call, round robin. A group qualifies when it is active and lies
    // within GROUP_TILE_RANGE tiles of the player's flight.
    if (numGroups <= 0) return;
    std::int16_t id = static_cast<std::int16_t>((acmi.candidateGroup + 1) % numGroups);
    if (id < 0) id = 0;
    acmi.candidateGroup = id;
    const Group* group = GetGroup(id);
    const Flight* player = PlayerFlightId >= 0 ? GetFlightSlot(PlayerFlightId) : nullptr;
    bool qualifies = group && player && group->active && withinTiles(group->posMetres, player->pos, GROUP_TILE_RANGE);

    bool tracked = false;
    for (const ACMIGroundSlot& slot : ACMIGroundSlots)
        if (slot.groupId == id) tracked = true;

    if (qualifies && !tracked) {
        std::uint8_t side = sideOfAllegiance(group->allegiance);
        // Each member takes the first slot with groupId -1; destroyed units hold the slot with
        // unit -1. When slots run out partway, the rest of the group stays out, but the group
        // still counts as tracked.
        for (ObjectId member : group->members) {
            if (member < 0) continue;
            ACMIGroundSlot* free = nullptr;
            for (ACMIGroundSlot& slot : ACMIGroundSlots)
                if (slot.groupId == -1) {
                    free = &slot;
                    break;
                }
            if (!free) return;
            const GBased* unit = GetGBased(member);
            free->groupId = id;
            free->side = side;
            free->unit = unit && !(unit->status & GBASED_DESTROYED) ? member : -1;
        }
    } else if (!qualifies && tracked) {
        for (ACMIGroundSlot& slot : ACMIGroundSlots)
            if (slot.groupId == id) {
                slot.groupId = -1;
                slot.unit = -1;
            }
    }
}

namespace {

bool isMinorWeapon(std::uint8_t type) {
    // Cannon, flare, chaff and shrapnel types. These take only free slots, and other weapons may
    // displace them.
    return type == WEAPON_TYPE_CANNON || type == WEAPON_TYPE_FLARE || type == WEAPON_TYPE_CHAFF ||
           type >= WEAPON_TYPE_FIRST_SHRAPNEL;
}

// The allegiance of a launcher that still exists.
bool launcherAllegiance(ObjectId launcher, std::uint8_t& allegiance) {
    // The launcher is looked up as a mobile object first, then as a weapon. A launcher that is
    // neither no longer exists, and the weapon is skipped.
    if (const ObjectHeader* mobile = GetMobile(launcher)) {
        allegiance = mobile->allegiance;
        return true;
    }
    if (const Weapon* weapon = GetWeapon(launcher)) {
        allegiance = weapon->allegiance;
        return true;
    }
    return false;
}

}  // namespace

void TrackACMIWeapons() {
    // Which planes, units and weapons are in slots, by id, for one pass over
    // the live list.
    static std::uint8_t planeTracked[MAX_PLANES];
    // The static arrays keep these tables off the stack; each call clears them, so they hold no
    // state between calls.
    static std::uint8_t unitTracked[MAX_GBASED];
    static std::uint8_t weaponPlaced[MAX_WEAPONS];
    std::memset(planeTracked, 0, sizeof planeTracked);
    std::memset(unitTracked, 0, sizeof unitTracked);
    std::memset(weaponPlaced, 0, sizeof weaponPlaced);
    // Set when any plane is tracked; shrapnel is then wanted regardless of its launcher or target.
    bool planes = false;
    for (const ACMITrailSlot& slot : ACMIFlightSlots)
        for (const ACMIMemberSlot& member : slot.members)
            if (member.plane >= 0 && member.plane < MAX_PLANES) {
                planeTracked[member.plane] = 1;
                planes = true;
            }
    for (const ACMIGroundSlot& slot : ACMIGroundSlots)
        if (slot.unit >= FIRST_GBASED_ID && slot.unit <= LAST_GBASED_ID) unitTracked[slot.unit - FIRST_GBASED_ID] = 1;
    for (const ACMIWeaponSlot& slot : ACMIWeaponSlots)
        if (slot.weapon >= FIRST_WEAPON_ID && slot.weapon <= LAST_WEAPON_ID) weaponPlaced[slot.weapon - FIRST_WEAPON_ID] = 1;
    auto isTrackedPlane = [](ObjectId id) { return id >= 0 && id < MAX_PLANES && planeTracked[id]; };
    auto isTrackedUnit = [](ObjectId id) {
        return id >= FIRST_GBASED_ID && id <= LAST_GBASED_ID && unitTracked[id - FIRST_GBASED_ID];
    };

    // Free slots and slots a missile may take over: when there are none, a
    // weapon needs no search of the slots.
    int freeSlots = 0, minorSlots = 0;
    for (const ACMIWeaponSlot& slot : ACMIWeaponSlots) {
        if (slot.weapon < 0) ++freeSlots;
        else if (isMinorWeapon(slot.type)) ++minorSlots;
    }

    // Places new live weapons launched by or aimed at a tracked plane or unit. A non-minor weapon
    // may take the first slot in index order that is free or holds a minor weapon; a minor weapon
    // needs a free slot. The loop ends once no slot is free or displaceable.
    for (Weapon* weapon = FirstLiveWeapon(); weapon; weapon = NextLiveWeapon(weapon)) {
        if (freeSlots == 0 && minorSlots == 0) break;
        int index = weapon->id - FIRST_WEAPON_ID;
        if (index < 0 || index >= MAX_WEAPONS || weaponPlaced[index]) continue;
        std::uint8_t allegiance = 0;
        if (!launcherAllegiance(weapon->launcher, allegiance)) continue;
        bool wanted = isTrackedPlane(weapon->launcher) || isTrackedPlane(weapon->target) ||
                      (planes && weapon->type >= WEAPON_TYPE_FIRST_SHRAPNEL) || isTrackedUnit(weapon->launcher) ||
                      isTrackedUnit(weapon->target);
        if (!wanted) continue;
        bool minor = isMinorWeapon(weapon->type);
        if (minor && freeSlots == 0) continue;
        ACMIWeaponSlot* chosen = nullptr;
        for (ACMIWeaponSlot& slot : ACMIWeaponSlots)
            if (slot.weapon < 0 || (!minor && isMinorWeapon(slot.type))) {
                chosen = &slot;
                break;
            }
        if (!chosen) continue;
        // For example, a missile replacing a flare lowers minorSlots by one, and a flare taking a
        // free slot lowers freeSlots by one and raises minorSlots by one.
        if (chosen->weapon < 0) --freeSlots;
        else --minorSlots;
        if (minor) ++minorSlots;
        // A displaced weapon loses its placed flag, so a later pass can place it again.
        if (chosen->weapon >= FIRST_WEAPON_ID && chosen->weapon <= LAST_WEAPON_ID)
            weaponPlaced[chosen->weapon - FIRST_WEAPON_ID] = 0;
        // written still holds the old id, so the next frame writes an enter record for the slot,
        // with no leave record when a weapon was displaced.
        chosen->weapon = weapon->id;
        chosen->type = weapon->type;
        chosen->colour = colourOfAllegiance(allegiance);
        copyName(chosen->name, GetWeaponTypeName(weapon->type));
        chosen->current = pointOf(*weapon);
        for (ACMIPoint& point : chosen->trail) point = ACMIPoint{};
        chosen->trailIndex = 0;
        weaponPlaced[index] = 1;
    }
}

// ---- sampling and writing ------------------------------------------------------------------

void SampleACMI() {
    // The gun-fired and pending flags go into this point's event and are then cleared, so each
    // event is recorded once.
    for (int s = 0; s < ACMI_FLIGHT_SLOTS; ++s) {
        ACMITrailSlot& flight = ACMIFlightSlots[s];
        for (int m = 0; m < ACMI_MEMBERS; ++m) {
            ACMIMemberSlot& member = flight.members[m];
            if (member.plane < 0) continue;
            Plane* plane = GetPlane(member.plane);
            if (!plane) continue;
            ACMIPoint point = pointOf(*plane);
            point.event = static_cast<std::uint8_t>((plane->gunFired ? ACMI_EVENT_GUN : 0) | member.pendingEvent);
            plane->gunFired = 0;
            member.pendingEvent = 0;
            member.trailIndex = static_cast<std::uint8_t>((member.trailIndex + 1) % ACMI_PLANE_TRAIL);
            member.trail[member.trailIndex] = point;
            member.current = point;

            // A link is set only when the air target is tracked in a different flight slot, so
            // targets inside one's own flight are not linked.
            member.linkSlot = member.linkMember = ACMI_NO_LINK;
            int targetSlot, targetMember;
            if (findPlaneSlot(plane->airTarget, targetSlot, targetMember) && targetSlot != s) {
                member.linkSlot = static_cast<std::uint8_t>(targetSlot);
                member.linkMember = static_cast<std::uint8_t>(targetMember);
            }

            // The name comes from a net player, then the player's pilot, then the type with "LEAD"
            // for member 0, or the member number: member index 2 gives "<type> 3".
            const char* netName = nullptr;
            int team = 0;
            if (NetGameActive && GetPlaneNetPlayer(member.plane, &netName, &team) && netName) {
                copyName(member.name, netName);
            } else if (member.plane == PlayerPlaneId) {
                copyName(member.name, GetPilotName());
            } else if (m == 0) {
                std::snprintf(member.name, ACMI_NAME_SIZE, "%s LEAD", planeTypeName(*plane));
            } else {
                std::snprintf(member.name, ACMI_NAME_SIZE, "%s %d", planeTypeName(*plane), m + 1);
            }
        }
    }
    for (ACMIGroundSlot& slot : ACMIGroundSlots) {
        if (slot.unit < 0) continue;
        const GBased* unit = GetGBased(slot.unit);
        if (!unit) continue;
        slot.current = pointOf(*unit);
        // The link: the tracked plane the unit's first turret aims at.
        slot.linkSlot = slot.linkMember = ACMI_NO_LINK;
        const GBVType* type = GetGBVType(unit->unitType);
        int targetSlot, targetMember;
        if (unit->turrets && type && type->turretCount > 0 &&
            findPlaneSlot(unit->turrets[0].target, targetSlot, targetMember)) {
            slot.linkSlot = static_cast<std::uint8_t>(targetSlot);
            slot.linkMember = static_cast<std::uint8_t>(targetMember);
        }
        copyName(slot.name, GetGBVTypeName(unit->unitType));
    }
    for (ACMIWeaponSlot& slot : ACMIWeaponSlots) {
        if (slot.weapon < 0) continue;
        const Weapon* weapon = GetWeapon(slot.weapon);
        // A weapon that is gone, or whose type no longer matches the one placed, frees its slot;
        // the leave record follows in WriteACMIFrame.
        if (!weapon || weapon->type != slot.type) {
            slot.weapon = -1;
            for (ACMIPoint& point : slot.trail) point = ACMIPoint{};
            continue;
        }
        slot.trailIndex = static_cast<std::uint8_t>((slot.trailIndex + 1) % ACMI_WEAPON_TRAIL);
        slot.current = pointOf(*weapon);
        slot.trail[slot.trailIndex] = slot.current;
        copyName(slot.name, GetWeaponTypeName(weapon->type));
    }
}

void WriteACMIFrame() {
    // Writes link changes, then enter and leave records for every changed plane, ground and weapon
    // slot, then positions for occupied slots, then end-frame and a flush. Enters come before
    // positions, so the reader marks a slot and clears its trail before the slot's first position
    // arrives.
    ACMIRecordingTime += 5;
    for (int s = 0; s < ACMI_FLIGHT_SLOTS; ++s) {
        ACMITrailSlot& flight = ACMIFlightSlots[s];
        for (int m = 0; m < ACMI_MEMBERS; ++m) {
            ACMIMemberSlot& member = flight.members[m];
            // Runs for empty members too, so freeing a member also writes a link reset when its
            // link changed.
            if (member.linkSlot != member.writtenLinkSlot || member.linkMember != member.writtenLinkMember) {
                RecordWriter w = record(ACMI_OP_PLANE_LINK, 6);
                w.u8(static_cast<std::uint8_t>(s));
                w.u8(static_cast<std::uint8_t>(m));
                w.u8(member.linkSlot);
                w.u8(member.linkMember);
                member.writtenLinkSlot = member.linkSlot;
                member.writtenLinkMember = member.linkMember;
            }
            if (member.plane != member.written) {
                if (member.plane >= 0) {
                    RecordWriter w = record(ACMI_OP_PLANE_ENTERS, 46);
                    w.u8(static_cast<std::uint8_t>(s));
                    w.u8(static_cast<std::uint8_t>(m));
                    w.u16(flight.side);
                    w.name(member.name);
                    // logf runs after the enter record is complete, so a flush it triggers cannot
                    // split that record.
                    logf(15, "%s %s", member.name, "has entered the area");
                } else {
                    RecordWriter w = record(ACMI_OP_PLANE_LEAVES, 4);
                    w.u8(static_cast<std::uint8_t>(s));
                    w.u8(static_cast<std::uint8_t>(m));
                }
                member.written = member.plane;
            }
        }
    }
    for (int s = 0; s < ACMI_GROUND_SLOTS; ++s) {
        ACMIGroundSlot& slot = ACMIGroundSlots[s];
        if (slot.linkSlot != slot.writtenLinkSlot || slot.linkMember != slot.writtenLinkMember) {
            RecordWriter w = record(ACMI_OP_GROUND_LINK, 5);
            w.u8(static_cast<std::uint8_t>(s));
            w.u8(slot.linkSlot);
            w.u8(slot.linkMember);
            slot.writtenLinkSlot = slot.linkSlot;
            slot.writtenLinkMember = slot.linkMember;
        }
        if (slot.unit != slot.written) {
            if (slot.unit >= 0) {
                RecordWriter w = record(ACMI_OP_GROUND_ENTERS, 45);
                w.u8(static_cast<std::uint8_t>(s));
                w.u16(slot.side);
                w.name(slot.name);
            } else {
                RecordWriter w = record(ACMI_OP_GROUND_LEAVES, 3);
                w.u8(static_cast<std::uint8_t>(s));
            }
            slot.written = slot.unit;
        }
    }
    for (int s = 0; s < ACMI_WEAPON_SLOTS; ++s) {
        ACMIWeaponSlot& slot = ACMIWeaponSlots[s];
        if (slot.weapon == slot.written) continue;
        if (slot.weapon >= 0) {
            RecordWriter w = record(ACMI_OP_WEAPON_ENTERS, 48);
            w.u16(static_cast<std::uint16_t>(s));
            w.u16(slot.colour);
            w.name(slot.name);
            w.u16(slot.type);
        } else {
            RecordWriter w = record(ACMI_OP_WEAPON_LEAVES, 4);
            w.u16(static_cast<std::uint16_t>(s));
        }
        slot.written = slot.weapon;
    }
    for (int s = 0; s < ACMI_FLIGHT_SLOTS; ++s)
        for (int m = 0; m < ACMI_MEMBERS; ++m) {
            const ACMIMemberSlot& member = ACMIFlightSlots[s].members[m];
            if (member.plane < 0) continue;
            RecordWriter w = record(ACMI_OP_PLANE_POSITION, 24);
            w.u8(static_cast<std::uint8_t>(s));
            w.u8(static_cast<std::uint8_t>(m));
            w.point(member.current);
            // The event written is the one SampleACMI stamped on the newest trail entry.
            w.s16(member.trail[member.trailIndex].event);
        }
    for (int s = 0; s < ACMI_GROUND_SLOTS; ++s) {
        const ACMIGroundSlot& slot = ACMIGroundSlots[s];
        if (slot.unit < 0) continue;
        RecordWriter w = record(ACMI_OP_GROUND_POSITION, 23);
        w.u8(static_cast<std::uint8_t>(s));
        w.point(slot.current);
        w.s16(0);
    }
    for (int s = 0; s < ACMI_WEAPON_SLOTS; ++s) {
        const ACMIWeaponSlot& slot = ACMIWeaponSlots[s];
        if (slot.weapon < 0) continue;
        RecordWriter w = record(ACMI_OP_WEAPON_POSITION, 22);
        w.u16(static_cast<std::uint16_t>(s));
        w.point(slot.current);
    }
    writeBare(ACMI_OP_END_FRAME);
    // Every frame ends its block here. A frame only spans blocks when reserve flushed partway
    // through, and ReadACMIFrame joins it again.
    FlushACMIBlock();
}

void UpdateACMI() {
    // Runs only while the display is on or a recording is active.
    if (!acmi.displayOn && !acmi.recording) return;
    measureFrameStep();
    if (acmi.mode == 1) {
        // In mode 1 the trackers run on every call, even while paused, but sampling waits for the
        // accumulator. At most one sample is taken per call and the rest carries over: a step of
        // 120 passes 500 on the fifth call and keeps 100.
        if (!Paused) acmi.accumulator += static_cast<std::int32_t>(acmi.step);
        TrackACMIFlight();
        TrackACMIGroup();
        TrackACMIWeapons();
        if (acmi.accumulator > static_cast<std::int32_t>(ACMI_SAMPLE_MS)) {
            acmi.accumulator -= static_cast<std::int32_t>(ACMI_SAMPLE_MS);
            SampleACMI();
            if (acmi.recording) WriteACMIFrame();
        }
        return;
    }
    // Playback in the viewer (modes 0 and 2): the step scaled by the speed
    // control, then a frame read each time the accumulator passes 500, three
    // a frame in fast forward.
    // PENDING: the log's scroll redraw, the interpolation of the shown
    // positions between trail points and the drawing of the view come with
    // the viewer's windows.
    acmi.accumulator += static_cast<std::int32_t>(acmi.step * static_cast<std::uint32_t>(acmi.speed) / SPEED_NORMAL);
    // The accumulator grows even while playback is stopped.
    if (!acmi.playing) return;
    if (acmi.fastForward) {
        // Fast forward reads three frames on each call, whatever the accumulator holds, and then
        // empties it.
        for (int i = 0; i < 3; ++i) ReadACMIFrame();
        acmi.accumulator = 0;
    } else if (acmi.accumulator > static_cast<std::int32_t>(ACMI_SAMPLE_MS)) {
        acmi.accumulator -= static_cast<std::int32_t>(ACMI_SAMPLE_MS);
        ReadACMIFrame();
    }
}

// ---- playback -------------------------------------------------------------------------------

void CloseACMIFile() {
    // Safe to call with no file open; the handle always ends at -1.
    if (acmi.file >= 0) FileClose(acmi.file);
    acmi.file = -1;
}

void OpenACMIPlayback() {
    // Clears the slots and the time counter and empties the reader, so the first ReadACMIFrame
    // loads the first block. A failure to open is fatal.
    ResetACMISlots();
    ACMIRecordingTime = 0;
    CloseACMIFile();
    char path[DataPathMax];
    MakeBasePath(path, DEFAULT_RECORDING);
    acmi.file = FileOpenRead(path);
    if (acmi.file < 0) FatalError("ACMI: Error creating default acmi file: %s", path);
    acmi.block = ByteReader();
    acmi.bufferPos = 0;
    acmi.atEnd = 0;
}

bool ReadACMIBlock() {
    // The buffer and reader are emptied first, so a failure leaves an empty block behind. Returns
    // false on a closed file, a short count, a count outside 0..ACMI_BLOCK_SIZE or a short body. A
    // zero count is a valid empty block.
    std::memset(acmi.readBuffer, 0, sizeof acmi.readBuffer);
    acmi.block = ByteReader();
    if (acmi.file < 0) return false;
    std::uint8_t countBytes[4];
    if (FileRead(countBytes, 4, acmi.file) != 4) return false;
    std::int32_t count = static_cast<std::int32_t>(readLe32(countBytes));
    if (count < 0 || count > ACMI_BLOCK_SIZE) return false;
    if (FileRead(acmi.readBuffer, count, acmi.file) != count) return false;
    acmi.block = ByteReader(acmi.readBuffer, static_cast<std::size_t>(count));
    return true;
}

void ReadACMIFrame() {
    // Moves the trails on once, then applies records across block boundaries until an end-frame
    // record. The end of the file or a record that cannot be applied ends playback; the time
    // counter has already moved on by then.
    if (!acmi.playing || acmi.atEnd) return;
    ACMIRecordingTime += 5;
    advanceReplayedTrails();
    for (;;) {
        if (acmi.block.remaining() == 0) {
            if (!ReadACMIBlock()) {
                endPlayback();
                return;
            }
            continue;
        }
        switch (applyRecord(acmi.block)) {
        case Applied::More: break;
        case Applied::FrameEnd: return;
        case Applied::Stop: endPlayback(); return;
        }
    }
}

void playACMIRecording() {
    // Refused in recording mode and after the end of a file. Resets the speed to normal, leaves
    // fast forward, and clears the recording flag without closing any file.
    if (acmi.mode == 1 || acmi.atEnd) return;
    acmi.speed = SPEED_NORMAL;
    acmi.playing = 1;
    acmi.fastForward = 0;
    acmi.recording = 0;
}

int isACMIPlaying() { return acmi.playing; }
int isACMIAtEnd() { return acmi.atEnd; }

void AddACMILogLine(const char* text, std::int16_t colour) {
    // Drops the oldest line and writes the new one last; a null text gives an empty line.
    for (int i = 0; i < ACMI_LOG_LINES - 1; ++i) ACMILog[i] = ACMILog[i + 1];
    ACMILogLine& line = ACMILog[ACMI_LOG_LINES - 1];
    std::snprintf(line.text, sizeof line.text, "%s", text ? text : "");
    line.colour = colour;
    ACMILogScroll = static_cast<std::int16_t>(ACMILogScroll + 12 > ACMI_LOG_SCROLL_MAX ? ACMI_LOG_SCROLL_MAX
                                                                                        : ACMILogScroll + 12);
}

void ClearACMILog() {
    // Empties every line and puts the scroll back to the top.
    for (ACMILogLine& line : ACMILog) line = ACMILogLine{};
    ACMILogScroll = 0;
}

// ---- modes -------------------------------------------------------------------------------------

void SetACMIMode(std::uint8_t mode) { acmi.mode = mode; }
std::uint8_t GetACMIMode() { return acmi.mode; }
int IsACMIDisplayOn() { return acmi.displayOn; }
// Any nonzero value is stored as 1.
void SetACMIDisplayOn(int on) { acmi.displayOn = on ? 1 : 0; }
