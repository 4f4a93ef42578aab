// The ACMI flight recorder: the flights, ground units and weapons near the
// player sampled every half second into trail slots with an event log, written
// while recording as blocks of records to the default recording
// "acmi\mission.ac", and read back block by block for the viewer. The level
// loader initialises it once, the launch screens begin a mission, the main
// loop updates it every frame, the key and display commands start and stop a
// recording, the damage code logs hits and kills, and the level's end closes
// the recording. Game thread only.
//
// Recording file: little-endian, no header, a sequence of blocks; a block is a
// signed 32-bit byte count (0-8192) and that many bytes of records; a record is
// an unsigned 16-bit opcode and its packed fields (ACMI_OP_*). A sampled frame
// ends with record 13, a recording with a block ending in record 14. A frame
// whose records pass one block goes on in the next block, so a frame's records
// run to its record 13 across blocks.
#pragma once

#include <cstdint>

#include "sim/objects.h"

constexpr int ACMI_FLIGHT_SLOTS = 20;
constexpr int ACMI_MEMBERS = 4;
constexpr int ACMI_PLANE_TRAIL = 100;
constexpr int ACMI_GROUND_SLOTS = 40;
constexpr int ACMI_WEAPON_SLOTS = 50;
constexpr int ACMI_WEAPON_TRAIL = 20;
constexpr int ACMI_NAME_SIZE = 40;      // a stored name: at most 39 characters and a NUL
constexpr int ACMI_BLOCK_SIZE = 8192;   // most bytes of records in one block
constexpr std::uint32_t ACMI_SAMPLE_MS = 500;
constexpr int ACMI_LOG_LINES = 26;
constexpr int ACMI_LOG_LINE_SIZE = 60;
constexpr int ACMI_LOG_SCROLL_MAX = 312;
constexpr int ACMI_INFO_SIZE = 80;      // a mission-info string kept from record 12

// Record opcodes.
enum : std::uint16_t {
    ACMI_OP_PLANE_POSITION = 0,
    ACMI_OP_GROUND_POSITION = 1,
    ACMI_OP_WEAPON_POSITION = 2,
    ACMI_OP_PLANE_ENTERS = 3,
    ACMI_OP_WEAPON_ENTERS = 4,
    ACMI_OP_GROUND_ENTERS = 5,
    ACMI_OP_PLANE_LEAVES = 6,
    ACMI_OP_WEAPON_LEAVES = 7,
    ACMI_OP_GROUND_LEAVES = 8,
    ACMI_OP_PLANE_LINK = 9,
    ACMI_OP_GROUND_LINK = 10,
    ACMI_OP_LOG_LINE = 11,
    ACMI_OP_MISSION_INFO = 12,
    ACMI_OP_END_FRAME = 13,
    ACMI_OP_END_RECORDING = 14,
};

// Weapon colour codes by the launcher's relation to the player.
constexpr std::uint16_t ACMI_COLOUR_ENEMY = 192;
constexpr std::uint16_t ACMI_COLOUR_ALLY = 193;
constexpr std::uint16_t ACMI_COLOUR_OTHER = 194;

// A link's flight slot and member when it names no plane.
constexpr std::uint8_t ACMI_NO_LINK = 0xFF;
// The object of a slot filled by playback: it names no object of the world,
// only that the slot is occupied.
constexpr ObjectId ACMI_REPLAYED = 0x7FFF;

// One trail point (or the current place) of a tracked object: world units and
// 16-bit binary angles; the event byte is a plane's (bit 0 fired its gun,
// bit 1 was hit since the sample before).
struct ACMIPoint {
    std::int32_t x, y, z;
    std::int16_t pitch, heading, roll;
    std::uint8_t event;
};
constexpr std::uint8_t ACMI_EVENT_GUN = 1u << 0;
constexpr std::uint8_t ACMI_EVENT_HIT = 1u << 1;

struct ACMIMemberSlot {
    ObjectId plane;          // tracked plane; -1 none, ACMI_REPLAYED in playback
    ObjectId written;        // the plane last written to the recording
    std::uint8_t pendingEvent;  // ACMI_EVENT_* since the last sample
    ACMIPoint current;
    ACMIPoint trail[ACMI_PLANE_TRAIL];
    std::uint8_t trailIndex;    // newest point, 0-99
    std::uint8_t linkSlot, linkMember;          // air target; ACMI_NO_LINK none
    std::uint8_t writtenLinkSlot, writtenLinkMember;
    char name[ACMI_NAME_SIZE];
};

// A flight slot with its four member slots.
struct ACMITrailSlot {
    std::int32_t flightId;   // -1 free
    std::uint8_t side;       // 0 enemy, 1 ally, 2 neutral; 0-4 by team in a network game
    ACMIMemberSlot members[ACMI_MEMBERS];
};

struct ACMIGroundSlot {
    ObjectId unit;           // tracked unit; -1 none (also a destroyed member), ACMI_REPLAYED in playback
    ObjectId written;
    std::int32_t groupId;    // -1 free
    std::uint8_t side;
    ACMIPoint current;
    ACMIPoint previous;      // playback: the place before the last frame read
    std::uint8_t linkSlot, linkMember;          // plane its first turret aims at
    std::uint8_t writtenLinkSlot, writtenLinkMember;
    char name[ACMI_NAME_SIZE];
};

struct ACMIWeaponSlot {
    ObjectId weapon;         // tracked weapon; -1 none, ACMI_REPLAYED in playback
    ObjectId written;
    std::uint16_t colour;    // ACMI_COLOUR_*
    std::uint8_t type;       // weapon type
    char name[ACMI_NAME_SIZE];
    ACMIPoint current;
    ACMIPoint trail[ACMI_WEAPON_TRAIL];
    std::uint8_t trailIndex; // newest point, 0-19
};

extern ACMITrailSlot ACMIFlightSlots[ACMI_FLIGHT_SLOTS];
extern ACMIGroundSlot ACMIGroundSlots[ACMI_GROUND_SLOTS];
extern ACMIWeaponSlot ACMIWeaponSlots[ACMI_WEAPON_SLOTS];

// The recording log the viewer shows: the newest line last.
struct ACMILogLine {
    char text[ACMI_LOG_LINE_SIZE];
    std::int16_t colour;
};
extern ACMILogLine ACMILog[ACMI_LOG_LINES];
extern std::int16_t ACMILogScroll;  // pixels still to scroll, 0-312

// The five strings of the last mission-info record read.
struct ACMIMissionInfo {
    char missionType[ACMI_INFO_SIZE];
    char flightRole[ACMI_INFO_SIZE];
    char takeoffBase[ACMI_INFO_SIZE];
    char title[ACMI_INFO_SIZE];
    char target[ACMI_INFO_SIZE];
};
extern ACMIMissionInfo ACMIReadInfo;

// Recording time in tenths of a second (5 a frame written or read).
extern std::int32_t ACMIRecordingTime;

// ---- life cycle -----------------------------------------------------------

// Once, when the level data is first loaded: resets the state, creates the
// empty default recording, clears the log and the slots.
void InitACMI();
// A mission starts: a new empty default file, the log and slots cleared, the
// title = prefix followed by name.
void BeginACMIMission(const char* prefix, const char* name);
// Creates "acmi\mission.ac" empty; fatal "ACMI: Error creating default acmi
// file: %s" with the path. Clears the recorded and saved flags.
void CreateACMIFile();
void ResetACMISlots();

// ---- recording ------------------------------------------------------------

// Refused during a demonstration flight. Appends a run to the default file.
void StartACMIRecording();
// Only while recording: the STOP lines and an end of frame go out; the file closes.
void StopACMIRecording();
// Nothing without a player plane or during a demonstration; else stop or start.
void ToggleACMIRecording();
// At a flight's end: a final block ending in record 14 is appended.
void CloseACMIRecording();
int IsACMIRecording();
int WasACMIRecorded();
int IsACMIRecordingUnsaved();
// Marks the default recording as saved (the viewer's save).
void SetACMIRecordingSaved();

// While recording, a log-line record; null text gives the blank line " ".
// The game clock's time goes before the text; a text too long for one block
// is cut.
void LogACMILine(const char* text, std::int16_t colour);
void LogACMIPlaneHit(ObjectId plane, std::uint8_t weaponType);
void LogACMIPlaneDestroyed(ObjectId plane);
void LogACMIGroundUnitHit(ObjectId unit, std::uint8_t weaponType);
void LogACMIGroundUnitDestroyed(ObjectId unit);

// Once a frame (main loop): nothing unless the display is on or a recording
// runs. In flight: the frame step, tracking, and every 500 ms a sample,
// written when recording.
void UpdateACMI();

// The steps of UpdateACMI, for the viewer and tests.
void TrackACMIFlight();
void TrackACMIGroup();
void TrackACMIWeapons();
void SampleACMI();
void WriteACMIFrame();
// Writes the buffered records as one block and empties the buffer.
void FlushACMIBlock();

// ---- playback --------------------------------------------------------------

// Slots cleared, time 0, the default recording opened from its start
// ("rb"; fatal "ACMI: Error creating default acmi file: %s").
void OpenACMIPlayback();
// Closes the recording file if one is open.
void CloseACMIFile();
// The next block into the read buffer; false at the end of the file or for a
// block that cannot be whole (a count below 0 or above 8192, a short block).
bool ReadACMIBlock();
// While playing and not at the end: one frame's records applied to the slots.
// Record 14, or a damaged recording, ends playback.
void ReadACMIFrame();
// The viewer's play button: playing from the current place.
void playACMIRecording();
int isACMIPlaying();
int isACMIAtEnd();

// The 26-line log.
void AddACMILogLine(const char* text, std::int16_t colour);
void ClearACMILog();

// ---- modes -----------------------------------------------------------------

// 0 viewer from the main menu, 1 in flight, 2 viewer from a debrief screen.
void SetACMIMode(std::uint8_t mode);
std::uint8_t GetACMIMode();
int IsACMIDisplayOn();
void SetACMIDisplayOn(int on);

// The title of the current mission ("prefix" + "name").
const char* getACMITitle();
