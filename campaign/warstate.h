// The campaign's war state: the whole war in one 89,480-byte block (the first
// block of the campaign save), the sides' tcom scripts, the per-frame war step
// with its clock, the hourly tick, the war's end, the damage after a player
// mission and the player's mission records. The game main loads the war
// (ResetWarState, LoadAirWarTables), the main loop runs CampaignFrameStep once
// a frame and closes the mission record at a campaign level end; the sortie
// start and scoring open records and apply outcomes.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/gametime.h"

// ---- fixed names ---------------------------------------------------------------

constexpr int TARGET_CLASS_COUNT = 11;
// "ARMY" .. "PAR1"; class 8 "DEFD" is the defensive phase.
extern const char* const TargetClassNames[TARGET_CLASS_COUNT];
constexpr std::int16_t TARGET_CLASS_NONE = -1;
constexpr std::int16_t TARGET_CLASS_DEFD = 8;

constexpr int WAR_SIDES = 7;
constexpr int WAR_ALLEGIANCES = 15;
constexpr int KILL_ITEM_LISTS = 3;
constexpr int KILL_ITEMS = 100;
constexpr int CAP_POINTS = 100;
constexpr int SMALL_POINTS = 15;
constexpr int TCOM_ATTACKS = 30;
constexpr int MAX_ATTACKS_PER_SCRIPT = 29;  // the 30th entry stays the end marker
constexpr int TCOM_PATH_SIZE = 255;
constexpr int WAR_AIRBASES = 30;
constexpr int AIRBASE_CLASSES = 9;
constexpr int HISTORY_HOURS = 400;
constexpr int LOSS_MAP_CELLS = 40;
constexpr int EVENT_LINES = 24;
constexpr int EVENT_LINE_SIZE = 100;
constexpr int SORTIE_SERIES = 4;
constexpr int OBJECTIVES = 50;
constexpr int PLAYER_RECORDS = 400;

// War results.
constexpr std::uint8_t WAR_RUNNING = 0;
constexpr std::uint8_t WAR_WON = 1;
constexpr std::uint8_t WAR_LOST = 2;

// ---- records of the block --------------------------------------------------------

// A kill item (8 bytes): one thing a side wants to attack.
struct KillItem {
    std::uint8_t kind;      // 4 target area, 16 flight mission, 17 group mission, 255 none
    std::int16_t index;     // area or mission index, -1 none
    std::uint8_t useCount;  // missions assigned to this entry
    std::int32_t value;     // strategic value 1-100
};
constexpr std::uint8_t KILL_ITEM_AREA = 4;
constexpr std::uint8_t KILL_ITEM_NONE = 255;

// A deployment point (11 bytes) of a country's patrols.
struct DeploymentPoint {
    std::int8_t useCount;  // patrols sent to the point
    std::int16_t x, y;     // map grid 0-399, y stored as 400 - the file's y
    std::int32_t score;    // squared distance to the nearest enemy border centre
    std::int16_t kind;     // mission type served; 0 thinned out; -1 empty
};

// One attack of a side's tcom script (8 bytes). For entry 0 the change flag
// and allegiance are the two bytes of the side's hours-in-attack counter:
// read and write them through the Protagonist accessors.
struct TcomAttack {
    std::uint8_t changeFlag;   // 1: an allegiance changes when this entry becomes current
    std::uint8_t allegiance;
    std::uint8_t relation;     // 0 ALLY, 1 ENEMY, 2 NEUTRAL
    std::int16_t targetClass;  // -1 ends the script
    std::uint8_t threshold;    // damage percent that ends the attack
    std::int16_t duration;     // war hours
};

// A side's war aims (245 bytes).
struct Protagonist {
    std::int16_t currentAttack;  // 0-29
    std::int16_t hoursInAttack;  // also entry 0's change flag (low byte) and allegiance (high byte)
    TcomAttack attacks[TCOM_ATTACKS];  // entry 0's first two fields unused: see hoursInAttack
    std::uint8_t spare[3];

    std::uint8_t changeFlag(int entry) const;
    std::uint8_t changeAllegiance(int entry) const;
    void setChange(int entry, std::uint8_t flag, std::uint8_t allegiance);
};

// The airbase manager's record of one airbase (91 bytes).
struct AirbaseWar {
    std::int16_t airbase;  // index in the airbase store, -1 none
    std::uint8_t zone;     // 0 front line, 1 middle, 2 rear
    std::int32_t countdown[AIRBASE_CLASSES];  // seconds, per airbase class
    std::int32_t active[AIRBASE_CLASSES];     // active missions per class
    std::int32_t score;                       // squared distance to the nearest enemy border
    GameTime lastUpdate;
    std::uint8_t baseDamage;
    std::uint8_t effectiveDamage;
};

// A player mission record (5 bytes); stamps in war quarter hours.
struct PlayerMissionRecord {
    std::int16_t start;
    std::int16_t end;
    std::uint8_t gameState;  // PlayState at the start; 6 after a reset
};

// The war block but its head (offsets 0-164: side count, protagonist of each
// side, membership and relations), which is the side store of the simulation
// core (sim/sides.h) and is encoded from it and decoded into it.
struct WarState {
    KillItem killItems[KILL_ITEM_LISTS][KILL_ITEMS];
    DeploymentPoint capPoints[WAR_ALLEGIANCES][CAP_POINTS];
    DeploymentPoint refuelPoints[WAR_ALLEGIANCES][SMALL_POINTS];
    DeploymentPoint awacsPoints[WAR_ALLEGIANCES][SMALL_POINTS];
    DeploymentPoint jstarsPoints[WAR_ALLEGIANCES][SMALL_POINTS];
    Protagonist protagonists[WAR_SIDES];
    char tcomScriptPath[TCOM_PATH_SIZE];  // zero-terminated when intact
    std::uint8_t fastForward;             // the war runs on without a flight
    std::int32_t warHour;                 // war hours since the campaign began
    std::int32_t airbaseCount[WAR_ALLEGIANCES];
    AirbaseWar airbases[WAR_ALLEGIANCES][WAR_AIRBASES];
    std::uint8_t allegianceClassDamage[WAR_ALLEGIANCES][TARGET_CLASS_COUNT];
    std::uint8_t sideClassDamage[WAR_SIDES][TARGET_CLASS_COUNT];
    std::uint8_t classHistory[TARGET_CLASS_COUNT][2][HISTORY_HOURS];  // 255 no sample
    std::int32_t endHour;       // the war hour at which the war is lost
    std::uint8_t resumeFlag;    // continue the saved war
    std::uint8_t warResult;     // WAR_RUNNING, WAR_WON, WAR_LOST
    std::int32_t ratingScore;   // never below 0
    std::uint8_t rank;          // 1-5
    std::uint8_t previousRank;  // before the last flight
    std::uint8_t lossMap[LOSS_MAP_CELLS][LOSS_MAP_CELLS][2];  // friendly, enemy
    std::int32_t friendlyLosses;
    std::int32_t enemyLosses;
    std::int32_t ratingHistory[HISTORY_HOURS];  // -1 no sample
    std::uint8_t changePending;     // the war room has an allegiance change to announce
    std::uint8_t changeAllegiance;
    std::uint8_t changeRelation;
    std::uint8_t scenarioIndex;
    char eventLog[EVENT_LINES][EVENT_LINE_SIZE];
    std::uint8_t eventColour[EVENT_LINES];
    std::uint8_t sortieSeries[SORTIE_SERIES][HISTORY_HOURS];  // 255 no sample
    std::int16_t sortieCounters[SORTIE_SERIES];
    std::uint8_t playerInFlight;
    std::int16_t objectives[OBJECTIVES];  // -1 none
    std::int16_t lastTickHour;            // game hour of the last hourly tick
    std::int16_t lastQuarter;             // minute / 15 of the last availability draw
    PlayerMissionRecord playerMissions[PLAYER_RECORDS];
    std::int16_t playerMissionCount;      // closed records
};

// The running campaign's war (the block lives for the whole run).
extern WarState CampaignWar;

// ---- the stored block ------------------------------------------------------------------

constexpr std::size_t WAR_STATE_SIZE = 89480;
// Offsets of the block's regions.
constexpr std::size_t WS_SIDE_COUNT = 0;
constexpr std::size_t WS_PROTAGONIST_IDS = 4;
constexpr std::size_t WS_MEMBERSHIP = 11;
constexpr std::size_t WS_RELATIONS = 116;
constexpr std::size_t WS_KILL_ITEMS = 165;
constexpr std::size_t WS_CAP_POINTS = 2565;
constexpr std::size_t WS_REFUEL_POINTS = 19065;
constexpr std::size_t WS_AWACS_POINTS = 21540;
constexpr std::size_t WS_JSTARS_POINTS = 24015;
constexpr std::size_t WS_PROTAGONISTS = 26490;
constexpr std::size_t WS_PROTAGONIST_SIZE = 245;
constexpr std::size_t WS_TCOM_PATH = 28205;
constexpr std::size_t WS_FAST_FORWARD = 28460;
constexpr std::size_t WS_WAR_HOUR = 28461;
constexpr std::size_t WS_AIRBASE_COUNTS = 28465;
constexpr std::size_t WS_AIRBASES = 28525;
constexpr std::size_t WS_AIRBASE_SIZE = 91;
constexpr std::size_t WS_ALLEGIANCE_DAMAGE = 69475;
constexpr std::size_t WS_SIDE_DAMAGE = 69640;
constexpr std::size_t WS_CLASS_HISTORY = 69717;
constexpr std::size_t WS_END_HOUR = 78517;
constexpr std::size_t WS_RESUME = 78521;
constexpr std::size_t WS_RESULT = 78522;
constexpr std::size_t WS_RATING = 78523;
constexpr std::size_t WS_RANK = 78527;
constexpr std::size_t WS_PREVIOUS_RANK = 78528;
constexpr std::size_t WS_LOSS_MAP = 78529;
constexpr std::size_t WS_FRIENDLY_LOSSES = 81729;
constexpr std::size_t WS_ENEMY_LOSSES = 81733;
constexpr std::size_t WS_RATING_HISTORY = 81737;
constexpr std::size_t WS_CHANGE_PENDING = 83337;
constexpr std::size_t WS_CHANGE_ALLEGIANCE = 83338;
constexpr std::size_t WS_CHANGE_RELATION = 83339;
constexpr std::size_t WS_SCENARIO_INDEX = 83340;
constexpr std::size_t WS_EVENT_LOG = 83341;
constexpr std::size_t WS_EVENT_COLOURS = 85741;
constexpr std::size_t WS_SORTIE_SERIES = 85765;
constexpr std::size_t WS_SORTIE_COUNTERS = 87365;
constexpr std::size_t WS_PLAYER_IN_FLIGHT = 87373;
constexpr std::size_t WS_OBJECTIVES = 87374;
constexpr std::size_t WS_LAST_TICK_HOUR = 87474;
constexpr std::size_t WS_LAST_QUARTER = 87476;
constexpr std::size_t WS_PLAYER_RECORDS = 87478;
constexpr std::size_t WS_PLAYER_RECORD_COUNT = 89478;

// Writes the war block: the head from the side store, the rest from the war.
void EncodeWarState(const WarState& war, std::uint8_t* out /* WAR_STATE_SIZE bytes */);
// Reads the first WAR_STATE_SIZE bytes of data into the war and the side
// store. False, with nothing changed, when fewer bytes are given. The values
// are taken as they are: the users range-check what they index with.
bool DecodeWarState(const std::uint8_t* data, std::size_t size, WarState& war);

// ---- life cycle -----------------------------------------------------------------------

// Sets all 89,480 bytes to 0 (the side store's head included).
void ClearWarState();
// Empties the kill-item lists, the scripts, the histories, the event log and the
// player records' states, clears the pending allegiance change, zeroes the war
// room's selection record and makes it current, and makes no plane the
// player's. The war hour, the record count, the rating score and the rank stay.
void ResetWarState();
// Reads the tcom script into the Protagonist records of the sides it names.
void ReadTcomScript(const char* path);
// The campaign start (seed, sides of the areas, tcom script, tables, airbase
// manager, deployment points, defensive flags, war room, availability).
void LoadAirWarTables();

// Calendar time in whole seconds that seeds the campaign's random generator;
// tests install a source of their own.
using CalendarSecondsFn = std::uint32_t (*)();
extern CalendarSecondsFn CalendarSeconds;
std::uint32_t SystemCalendarSeconds();

// ---- the war step ----------------------------------------------------------------------

// The main loop's war step: only in game mode 3 while neither Paused,
// PauseRequest nor LevelEnd is set.
void CampaignFrameStep();
// The war room's refresh accumulator and the fast-forward time skip.
void WarClockStep();
// Clears the two tick accumulators of WarClockStep (the start of a campaign).
void ResetWarClock();
// Once per change of the game clock's hour: the war hour, rating decay, the
// sides' attacks, war end and autosave; every quarter hour the availability.
void WarHourlyTick();
// Keeps or ends the side's current attack (sides 0 and 1).
void AdvanceSideAttack(int side);
// Applies the allegiance change of the entry after the side's current one.
void ApplyAllegianceChange(int side);
// Loses or wins the war; see the hourly tick.
void CheckWarEnd();
// Target class of the side's current attack; -1 none.
int GetSideAttackClass(int side);

// ---- player missions -------------------------------------------------------------------

// Destroys buildings after a scored sortie. Outcome > 0 (a success, only from
// level 3) destroys 2 x outcome elements from the player side's kill-item list
// (the enemy's buildings); outcome <= 0 (a failure) destroys 3 x -outcome
// elements from the other side's list (the player side's buildings).
void ApplyMissionOutcome(int outcome, int level);
// Opens (1) or closes (0) the player's mission record.
void RecordPlayerMission(int open);
// 1 while a player mission record is open.
int IsPlayerRecordOpen();
