/*
 * Keeps the campaign's war in one global record and serialises it to and from a fixed-size
 * little-endian block, together with the side store's tables. At campaign start, LoadAirWarTables
 * reads the tcom script, in which each side's attacks are read into its Protagonist record, and
 * then runs the other table readers in a fixed order. Each frame, CampaignFrameStep drives the war
 * clock and the hourly tick, which advance each side's current attack on time or enemy damage,
 * apply the allegiance changes the script ties to attacks, decay the player's rating and decide
 * the war's end. The player's sorties feed back through ApplyMissionOutcome, which destroys static
 * elements drawn from the kill-item lists, and through RecordPlayerMission, which opens and closes
 * time-stamped records. File-local state holds the script parser's cursor, the clock accumulators
 * and whether a player record is open.
 */
#include "campaign/warstate.h"

#include <cstring>
#include <ctime>
#include <initializer_list>

#include "campaign/rank.h"
#include "campaign/scenario.h"
#include "campaign/war_pending.h"
#include "campaign/warsave.h"
#include "core/bytes.h"
#include "core/dosfile.h"
#include "core/fatal.h"
#include "core/fixmath.h"
#include "core/parser.h"
#include "input/keycmd.h"
#include "missions/readpdl.h"
#include "planner/availability_pending.h"
#include "sim/airbase.h"
#include "sim/cg_targ.h"
#include "sim/chkcol.h"
#include "sim/explosion.h"
#include "sim/gamestate.h"
#include "sim/groundrules.h"
#include "sim/planestate.h"
#include "sim/sides.h"
#include "sim/skiptime_pending.h"
#include "sim/terrain.h"

// The index is the target class number: onAttack matches script tokens against these strings
// exactly, so their order fixes the classes that the attacks store.
const char* const TargetClassNames[TARGET_CLASS_COUNT] = {"ARMY", "AF",  "NAV",  "C4",   "POL", "IND",
                                                          "PIT",  "INF", "DEFD", "SCUD", "PAR1"};

WarState CampaignWar;

// LoadAirWarTables seeds the random generator through the CalendarSeconds pointer, which can be
// pointed at another source of seconds.
std::uint32_t SystemCalendarSeconds() { return static_cast<std::uint32_t>(std::time(nullptr)); }
CalendarSecondsFn CalendarSeconds = SystemCalendarSeconds;

// ---- Protagonist: entry 0 shares its first two bytes with the hours counter ----

std::uint8_t Protagonist::changeFlag(int entry) const {
    // Entry 0 has no flag bytes of its own in the block, so its change flag is the low byte of
    // hoursInAttack and its allegiance the high byte. Because the two share storage, each hourly
    // increment of hoursInAttack changes what entry 0 reports.
    if (entry == 0) return static_cast<std::uint8_t>(static_cast<std::uint16_t>(hoursInAttack) & 0xFF);
    return attacks[entry].changeFlag;
}

std::uint8_t Protagonist::changeAllegiance(int entry) const {
    if (entry == 0) return static_cast<std::uint8_t>(static_cast<std::uint16_t>(hoursInAttack) >> 8);
    return attacks[entry].allegiance;
}

void Protagonist::setChange(int entry, std::uint8_t flag, std::uint8_t allegiance) {
    if (entry == 0) {
        // Example: flag 1 with allegiance 3 stores 0x0301, so hoursInAttack reads as 769 until the
        // next attack resets it to 0.
        hoursInAttack = static_cast<std::int16_t>(static_cast<std::uint16_t>(flag | (allegiance << 8)));
        return;
    }
    attacks[entry].changeFlag = flag;
    attacks[entry].allegiance = allegiance;
}

// ---- the codec ---------------------------------------------------------------------------

namespace {

// A write cursor over the block; every field goes through one of these.
struct BlockWriter {
    std::uint8_t* p;
    void u8(std::uint8_t v) { *p++ = v; }
    void s8(std::int8_t v) { *p++ = static_cast<std::uint8_t>(v); }
    void s16(std::int16_t v) {
        writeLe16(p, static_cast<std::uint16_t>(v));
        p += 2;
    }
    void s32(std::int32_t v) {
        writeLe32(p, static_cast<std::uint32_t>(v));
        p += 4;
    }
    void raw(const void* data, std::size_t n) {
        std::memcpy(p, data, n);
        p += n;
    }
};

// Each point takes 11 bytes (1 + 2 + 2 + 4 + 2), in the same field order as readPoint.
void writePoint(BlockWriter& w, const DeploymentPoint& point) {
    w.s8(point.useCount);
    w.s16(point.x);
    w.s16(point.y);
    w.s32(point.score);
    w.s16(point.kind);
}

void readPoint(ByteReader& r, DeploymentPoint& point) {
    point.useCount = static_cast<std::int8_t>(r.u8());
    point.x = r.s16le();
    point.y = r.s16le();
    point.score = r.s32le();
    point.kind = r.s16le();
}

// Entry 0 takes 6 bytes and every later entry 8, because entry 0's flag and allegiance travel
// inside hoursInAttack.
void writeProtagonist(BlockWriter& w, const Protagonist& prot) {
    w.s16(prot.currentAttack);
    w.s16(prot.hoursInAttack);  // entry 0's change flag and allegiance
    for (int j = 0; j < TCOM_ATTACKS; ++j) {
        const TcomAttack& a = prot.attacks[j];
        if (j > 0) {
            w.u8(a.changeFlag);
            w.u8(a.allegiance);
        }
        w.u8(a.relation);
        w.s16(a.targetClass);
        w.u8(a.threshold);
        w.s16(a.duration);
    }
    w.raw(prot.spare, sizeof prot.spare);
}

void readProtagonist(ByteReader& r, Protagonist& prot) {
    prot.currentAttack = r.s16le();
    prot.hoursInAttack = r.s16le();
    for (int j = 0; j < TCOM_ATTACKS; ++j) {
        TcomAttack& a = prot.attacks[j];
        if (j > 0) {
            a.changeFlag = r.u8();
            a.allegiance = r.u8();
        } else {
            // Entry 0's own fields are zeroed because changeFlag and changeAllegiance take entry
            // 0's values from hoursInAttack.
            a.changeFlag = 0;
            a.allegiance = 0;
        }
        a.relation = r.u8();
        a.targetClass = r.s16le();
        a.threshold = r.u8();
        a.duration = r.s16le();
    }
    r.copy(prot.spare, sizeof prot.spare);
}

void writeGameTime(BlockWriter& w, const GameTime& t) {
    w.s16(t.day);
    w.s16(t.hour);
    w.s16(t.minute);
    w.s16(t.second);
    w.s16(t.tick);
}

void readGameTime(ByteReader& r, GameTime& t) {
    t.day = r.s16le();
    t.hour = r.s16le();
    t.minute = r.s16le();
    t.second = r.s16le();
    t.tick = r.s16le();
}

void writeAirbase(BlockWriter& w, const AirbaseWar& a) {
    w.s16(a.airbase);
    w.u8(a.zone);
    for (std::int32_t v : a.countdown) w.s32(v);
    for (std::int32_t v : a.active) w.s32(v);
    w.s32(a.score);
    writeGameTime(w, a.lastUpdate);
    w.u8(a.baseDamage);
    w.u8(a.effectiveDamage);
}

void readAirbase(ByteReader& r, AirbaseWar& a) {
    a.airbase = r.s16le();
    a.zone = r.u8();
    for (std::int32_t& v : a.countdown) v = r.s32le();
    for (std::int32_t& v : a.active) v = r.s32le();
    a.score = r.s32le();
    readGameTime(r, a.lastUpdate);
    a.baseDamage = r.u8();
    a.effectiveDamage = r.u8();
}

// The side store's part of a decoded block, committed with the war.
struct SideHead {
    std::int32_t count;
    std::uint8_t protagonist[WAR_SIDES];
    std::uint8_t membership[WAR_SIDES][WAR_ALLEGIANCES];
    std::uint8_t relation[WAR_SIDES][WAR_SIDES];
};

}  // namespace

// The side store is written first, then the war's fields in a fixed order. Any change here must be
// matched in DecodeWarState, which refuses a block whose read length differs from WAR_STATE_SIZE.
void EncodeWarState(const WarState& war, std::uint8_t* out) {
    BlockWriter w{out};
    w.s32(SideCount);
    w.raw(SideProtagonist, sizeof SideProtagonist);
    w.raw(SideMembership, sizeof SideMembership);
    w.raw(SideRelation, sizeof SideRelation);
    for (const auto& list : war.killItems)
        for (const KillItem& item : list) {
            w.u8(item.kind);
            w.s16(item.index);
            w.u8(item.useCount);
            w.s32(item.value);
        }
    for (const auto& row : war.capPoints)
        for (const DeploymentPoint& p : row) writePoint(w, p);
    // The refuel, AWACS and JSTARS point blocks follow one another in this order, and the decoder
    // walks the same list.
    for (const auto* block : {&war.refuelPoints, &war.awacsPoints, &war.jstarsPoints})
        for (const auto& row : *block)
            for (const DeploymentPoint& p : row) writePoint(w, p);
    for (const Protagonist& prot : war.protagonists) writeProtagonist(w, prot);
    w.raw(war.tcomScriptPath, sizeof war.tcomScriptPath);
    w.u8(war.fastForward);
    w.s32(war.warHour);
    for (std::int32_t n : war.airbaseCount) w.s32(n);
    for (const auto& row : war.airbases)
        for (const AirbaseWar& a : row) writeAirbase(w, a);
    w.raw(war.allegianceClassDamage, sizeof war.allegianceClassDamage);
    w.raw(war.sideClassDamage, sizeof war.sideClassDamage);
    w.raw(war.classHistory, sizeof war.classHistory);
    w.s32(war.endHour);
    w.u8(war.resumeFlag);
    w.u8(war.warResult);
    w.s32(war.ratingScore);
    w.u8(war.rank);
    w.u8(war.previousRank);
    w.raw(war.lossMap, sizeof war.lossMap);
    w.s32(war.friendlyLosses);
    w.s32(war.enemyLosses);
    for (std::int32_t v : war.ratingHistory) w.s32(v);
    w.u8(war.changePending);
    w.u8(war.changeAllegiance);
    w.u8(war.changeRelation);
    w.u8(war.scenarioIndex);
    w.raw(war.eventLog, sizeof war.eventLog);
    w.raw(war.eventColour, sizeof war.eventColour);
    w.raw(war.sortieSeries, sizeof war.sortieSeries);
    for (std::int16_t v : war.sortieCounters) w.s16(v);
    w.u8(war.playerInFlight);
    for (std::int16_t v : war.objectives) w.s16(v);
    w.s16(war.lastTickHour);
    w.s16(war.lastQuarter);
    for (const PlayerMissionRecord& rec : war.playerMissions) {
        w.s16(rec.start);
        w.s16(rec.end);
        w.u8(rec.gameState);
    }
    w.s16(war.playerMissionCount);
}

// Returns false for a null or short block before anything is touched. Otherwise the war's fields
// in w are overwritten as they are read, and the side store is committed last.
bool DecodeWarState(const std::uint8_t* data, std::size_t size, WarState& w) {
    if (!data || size < WAR_STATE_SIZE) return false;
    // The size is checked above, so no read below can fail: the war is read
    // in place and a short block has changed nothing.
    SideHead head;
    ByteReader r(data, WAR_STATE_SIZE);
    head.count = r.s32le();
    r.copy(head.protagonist, sizeof head.protagonist);
    r.copy(head.membership, sizeof head.membership);
    r.copy(head.relation, sizeof head.relation);
    for (auto& list : w.killItems)
        for (KillItem& item : list) {
            item.kind = r.u8();
            item.index = r.s16le();
            item.useCount = r.u8();
            item.value = r.s32le();
        }
    for (auto& row : w.capPoints)
        for (DeploymentPoint& p : row) readPoint(r, p);
    for (auto* block : {&w.refuelPoints, &w.awacsPoints, &w.jstarsPoints})
        for (auto& row : *block)
            for (DeploymentPoint& p : row) readPoint(r, p);
    for (Protagonist& prot : w.protagonists) readProtagonist(r, prot);
    r.copy(w.tcomScriptPath, sizeof w.tcomScriptPath);
    w.fastForward = r.u8();
    w.warHour = r.s32le();
    for (std::int32_t& n : w.airbaseCount) n = r.s32le();
    for (auto& row : w.airbases)
        for (AirbaseWar& a : row) readAirbase(r, a);
    r.copy(w.allegianceClassDamage, sizeof w.allegianceClassDamage);
    r.copy(w.sideClassDamage, sizeof w.sideClassDamage);
    r.copy(w.classHistory, sizeof w.classHistory);
    w.endHour = r.s32le();
    w.resumeFlag = r.u8();
    w.warResult = r.u8();
    w.ratingScore = r.s32le();
    w.rank = r.u8();
    w.previousRank = r.u8();
    r.copy(w.lossMap, sizeof w.lossMap);
    w.friendlyLosses = r.s32le();
    w.enemyLosses = r.s32le();
    for (std::int32_t& v : w.ratingHistory) v = r.s32le();
    w.changePending = r.u8();
    w.changeAllegiance = r.u8();
    w.changeRelation = r.u8();
    w.scenarioIndex = r.u8();
    r.copy(w.eventLog, sizeof w.eventLog);
    r.copy(w.eventColour, sizeof w.eventColour);
    r.copy(w.sortieSeries, sizeof w.sortieSeries);
    for (std::int16_t& v : w.sortieCounters) v = r.s16le();
    w.playerInFlight = r.u8();
    for (std::int16_t& v : w.objectives) v = r.s16le();
    w.lastTickHour = r.s16le();
    w.lastQuarter = r.s16le();
    for (PlayerMissionRecord& rec : w.playerMissions) {
        rec.start = r.s16le();
        rec.end = r.s16le();
        rec.gameState = r.u8();
    }
    w.playerMissionCount = r.s16le();
    // On this return, w has already been overwritten while the side globals are left as they were.
    if (r.failed() || r.offset() != WAR_STATE_SIZE) return false;  // a layout fault, not an input's

    SideCount = head.count;
    std::memcpy(SideProtagonist, head.protagonist, sizeof SideProtagonist);
    std::memcpy(SideMembership, head.membership, sizeof SideMembership);
    std::memcpy(SideRelation, head.relation, sizeof SideRelation);
    return true;
}

// ---- range checks of values read from the block or the side store ----------------------

namespace {

// Sides of the scenario that the tables can hold.
int sideCount() {
    // A negative count gives 0 and a count above WAR_SIDES gives WAR_SIDES, so every loop over the
    // scenario's sides stays inside the tables.
    if (SideCount < 0) return 0;
    return SideCount > WAR_SIDES ? WAR_SIDES : SideCount;
}

// The side's Protagonist record, or null for a side outside the scenario.
Protagonist* sideRecord(int side) {
    if (side < 0 || side >= sideCount()) return nullptr;
    return &CampaignWar.protagonists[side];
}

// The current attack index, or -1 when damaged (out of 0-29).
int currentAttack(const Protagonist& prot) {
    // currentAttack can come from a decoded block, so its range is checked before it is used as an
    // index.
    return prot.currentAttack >= 0 && prot.currentAttack < TCOM_ATTACKS ? prot.currentAttack : -1;
}

// 1 when the entry after `entry` exists and continues the script; the entry
// after the 30th is the end.
bool nextEntryContinues(const Protagonist& prot, int entry) {
    // An entry whose class is TARGET_CLASS_NONE ends the script. ResetWarState sets every entry to
    // this class, so entries the script never filled read as the end.
    return entry + 1 < TCOM_ATTACKS && prot.attacks[entry + 1].targetClass != TARGET_CLASS_NONE;
}

// The first side that this side holds as ENEMY; -1 when none.
int firstEnemySide(int side) {
    const int n = sideCount();
    if (side < 0 || side >= n) return -1;
    for (int other = 0; other < n; ++other)
        if (SideRelation[side][other] == RELATION_ENEMY) return other;
    return -1;
}

// Whether the enemy's damage in the class has reached the threshold; never
// for a side without an enemy or a class outside 0-10.
bool enemyDamageReached(int side, int targetClass, int threshold) {
    const int enemy = firstEnemySide(side);
    if (enemy < 0 || targetClass < 0 || targetClass >= TARGET_CLASS_COUNT) return false;
    // Example: a threshold of 40 is reached once the enemy's damage in that class is 40 or more.
    return CampaignWar.sideClassDamage[enemy][targetClass] >= threshold;
}

// War quarter hours: war hour x 4 + minute / 15.
std::int16_t warStamp() {
    // Example: war hour 10 at minute 47 gives 40 + 3 = 43. The sum is taken unsigned and cast to
    // 16 bits, so it wraps after 32767 quarters.
    return static_cast<std::int16_t>(
        static_cast<std::uint32_t>(CampaignWar.warHour) * 4u + static_cast<std::uint32_t>(GameClock.minute / 15));
}

}  // namespace

// ---- life cycle --------------------------------------------------------------------

void ClearWarState() {
    // The war record is zeroed byte by byte, and the side store is zeroed with it, because the
    // block encodes both.
    std::memset(static_cast<void*>(&CampaignWar), 0, sizeof CampaignWar);
    SideCount = 0;
    std::memset(SideProtagonist, 0, sizeof SideProtagonist);
    std::memset(SideMembership, 0, sizeof SideMembership);
    std::memset(SideRelation, 0, sizeof SideRelation);
}

// Sets the sentinel values that zero would not give: kill items of kind NONE with index -1, every
// attack's class to NONE so that unread entries end the script, 255 in the class history and the
// sortie series, -1 ratings, and game state 6 in every player record.
void ResetWarState() {
    WarState& war = CampaignWar;
    for (auto& list : war.killItems)
        for (KillItem& item : list) {
            item.kind = KILL_ITEM_NONE;
            item.index = -1;
        }
    for (Protagonist& prot : war.protagonists)
        for (TcomAttack& attack : prot.attacks) attack.targetClass = TARGET_CLASS_NONE;
    std::memset(war.classHistory, 255, sizeof war.classHistory);
    std::memset(war.sortieSeries, 255, sizeof war.sortieSeries);
    for (std::int32_t& v : war.ratingHistory) v = -1;
    std::memset(war.eventLog, 0, sizeof war.eventLog);
    for (PlayerMissionRecord& rec : war.playerMissions) rec.gameState = 6;
    war.changePending = 0;
    war.changeAllegiance = 0;
    war.changeRelation = 0;
    std::memset(WarRoomSelection, 0, sizeof WarRoomSelection);
    CurrentWarRoomSelection = WarRoomSelection;
    SetPlayerPlane(-1);
}

// ---- the tcom script ------------------------------------------------------------------

namespace {

// The parser's cursor, shared by the keyword handlers while one script file is read.
int tcomSide = -1;    // side of the PROT_SCRIPT block being read, -1 outside
int tcomEntry = 0;    // the next attack entry of that side

// The token is matched to a protagonist identity (255 when unknown), then to the first scenario
// side holding that identity. A script block for a protagonist that no side holds is fatal.
void onProtScript(Parser* parser) {
    ParseNextToken(parser);
    const std::uint8_t identity = MatchProtagonist(parser->token);
    tcomSide = -1;
    if (identity != 255)
        for (int side = 0; side < sideCount(); ++side)
            if (SideProtagonist[side] == identity) {
                tcomSide = side;
                break;
            }
    if (tcomSide < 0) {
        FatalError("%s Prot is not involved in this conflict", parser->token);
        return;
    }
    tcomEntry = 0;
}

void onEndProtScript(Parser*) { tcomSide = -1; }

// Both tokens are read before the checks so that the parser stays in step even when the change is
// ignored. The flag goes on the entry that the next ATTACK fills, so the change takes effect when
// the side advances into that attack.
void onAllegChange(Parser* parser) {
    ParseNextToken(parser);
    const std::uint8_t allegiance = MatchAllegiance(parser->token);
    ParseNextToken(parser);
    const std::uint8_t relation = MatchAllegianceRelation(parser->token);
    if (tcomSide < 0 || tcomEntry >= TCOM_ATTACKS) return;
    Protagonist& prot = CampaignWar.protagonists[tcomSide];
    prot.setChange(tcomEntry, 1, allegiance);
    prot.attacks[tcomEntry].relation = relation;
}

// A number of an ATTACK line; anything else is the file's parse error.
std::int32_t readNumber(Parser* parser) {
    const std::int32_t value = ParseInt(parser);
    if (ParseNotNumber() && parser->errorHandler) parser->errorHandler(parser);
    return value;
}

// An ATTACK line holds a class name, a damage threshold, a duration in hours and one more token.
// Example: "ATTACK POL 40 72 x" fills the next entry with class 4, threshold 40 and duration 72.
void onAttack(Parser* parser) {
    if (tcomSide < 0) {
        FatalError("ATTACK command found outside SCRIPT start, end");
        return;
    }
    ParseNextToken(parser);
    int targetClass = -1;
    for (int c = 0; c < TARGET_CLASS_COUNT; ++c)
        if (std::strcmp(parser->token, TargetClassNames[c]) == 0) targetClass = c;
    if (targetClass < 0) {
        FatalError("Undefined target class %s", parser->token);
        return;
    }
    if (tcomEntry >= MAX_ATTACKS_PER_SCRIPT) {
        FatalError("Too many ATTACKS in tcom script: max=%d", TCOM_ATTACKS);
        return;
    }
    const std::int32_t threshold = readNumber(parser);
    const std::int32_t hours = readNumber(parser);
    ParseNextToken(parser);  // read and not used
    TcomAttack& attack = CampaignWar.protagonists[tcomSide].attacks[tcomEntry];
    attack.targetClass = static_cast<std::int16_t>(targetClass);
    // The threshold keeps only 8 bits and the duration 16, so a threshold of 300 is stored as 44.
    attack.threshold = static_cast<std::uint8_t>(threshold);
    attack.duration = static_cast<std::int16_t>(hours);
    ++tcomEntry;
    // Clears the following entry's change flag, so that entry carries an allegiance change only if
    // an ALLEG_CHANGE line comes before its ATTACK.
    CampaignWar.protagonists[tcomSide].attacks[tcomEntry].changeFlag = 0;
}

void onTcomParseError(Parser* parser) {
    FatalError("Tcom script file error %s at line %hd", parser->token, static_cast<short>(parser->lineNumber));
}

// A null pair ends the table.
ParseKeyword TcomKeywords[] = {{"PROT_SCRIPT", onProtScript},
                               {"END_PROT_SCRIPT", onEndProtScript},
                               {"ALLEG_CHANGE", onAllegChange},
                               {"ATTACK", onAttack},
                               {nullptr, nullptr}};

}  // namespace

// The cursor is reset before and after the file, so an ATTACK outside a PROT_SCRIPT block is
// fatal. A file of size 0 is reported as not found.
void ReadTcomScript(const char* path) {
    tcomSide = -1;
    tcomEntry = 0;
    if (dosFileSize(path) == 0) {
        FatalError("ERROR: Unable to find tcom script file - %s", path);
        return;
    }
    const DosHandle handle = dosOpen(path);
    if (handle == -1) {
        FatalError("ERROR: Unable to open tcom script file - %s", path);
        return;
    }
    ParseKeywordFile(handle, TcomKeywords, onTcomParseError);
    tcomSide = -1;
}

void LoadAirWarTables() {
    // OR-ing in 1 makes the seed odd, so it is never 0.
    SetRandomSeed(CalendarSeconds() | 1u);
    AssignTargetSides();
    // The path comes from the scenario or a save: keep it within its field.
    char path[TCOM_PATH_SIZE + 1];
    // The path field need not hold a terminator, so the path is copied into a buffer one byte
    // longer and terminated there.
    std::memcpy(path, CampaignWar.tcomScriptPath, TCOM_PATH_SIZE);
    path[TCOM_PATH_SIZE] = '\0';
    ReadTcomScript(path);
    ReadStratVal("stratval.txt");
    // No areas are used when TargetAreas is null, and the count is clamped to MAX_TARGET_AREAS.
    const int areas = TargetAreas ? (TargetAreaCount < MAX_TARGET_AREAS ? TargetAreaCount : MAX_TARGET_AREAS) : 0;
    for (int area = 0; area < areas; ++area) CalcTargetStratClasses(area);
    RebuildKillItemList(0, 0);
    RebuildKillItemList(1, 0);
    ClearDeploymentPoints();
    DeploymentPointsRead = 0;
    ReadDeploymentPoints("deploypt.txt");
    ReadBop("bop.txt");
    CampaignGBasedCount = 0;
    BuildSamSites();
    RoadClockStep(1);
    RailClockStep(1);
    StartAirbaseManager();
    ClearLossMap();
    ScoreDeploymentPoints();
    CampaignWar.warResult = WAR_RUNNING;
    CampaignWar.playerInFlight = 0;
    DefensiveCapsFlag = 1;
    DefensiveEscortsFlag = 1;
    BuildTerritoryMaps();
    DrawWarRoomClock();
    RandomiseAircraftAvailability();
}

// ---- the war step ---------------------------------------------------------------------

namespace {
int refreshTicks = 0;  // war room refresh accumulator
int skipTicks = 0;     // fast-forward skip accumulator
}  // namespace

void ResetWarClock() {
    refreshTicks = 0;
    skipTicks = 0;
}

// Does nothing outside campaign mode, while paused or asked to pause, or after the level has
// ended. Each AirbaseManagerStep call visits one airbase, so fast-forward calls it once per
// airbase in a frame and runs 600 group mission steps.
void CampaignFrameStep() {
    if (GameMode != GAME_MODE_CAMPAIGN || Paused || PauseRequest || LevelEnd) return;
    WarClockStep();
    WarHourlyTick();
    if (CampaignWar.fastForward) {
        const int airbases = GetAirbaseCount();
        for (int i = 0; i < airbases; ++i) {
            AirbaseManagerStep();
            UpdateMissionTargetUse(-1);
        }
        for (int i = 0; i < 600; ++i) GroupMissionStep(-1, 1);
    } else {
        AirbaseManagerStep();
        UpdateMissionTargetUse(-1);
        GroupMissionStep(-1, 1);
    }
    AirDefenceDetection();
    RoadClockStep(0);
    RailClockStep(0);
    CheckAirbaseMissionDone();
}

void WarClockStep() {
    // On the targets page a redraw is requested every frame. Otherwise a redraw is requested once
    // more than 5 ticks have built up. Example: at 2 ticks a frame the count goes 2, 4, 6, asks
    // for a redraw, and keeps 1.
    if (WarRoomPage == WAR_ROOM_PAGE_TARGETS) WarRoomRefreshRequest = 1;
    refreshTicks += FrameTicks;
    if (refreshTicks > 5) {
        WarRoomRefreshRequest = 1;
        refreshTicks -= 5;
    }
    skipTicks += FrameTicks;
    // The skip accumulator grows even when fast-forward is off, and only the SkipTime call depends
    // on it. A time skip comes after more than 15 ticks, or more than 5 in cheat mode.
    const int threshold = CheatMode ? 5 : 15;
    if (skipTicks > threshold) {
        skipTicks -= threshold;
        if (CampaignWar.fastForward) SkipTime(1);
    }
}

// Runs every frame and acts only when the clock's quarter or hour differs from the stored one. A
// jump of several clock hours still counts as a single war hour. BopHourlySample runs before
// lastTickHour is updated, so it sees the change.
void WarHourlyTick() {
    WarState& war = CampaignWar;
    const std::int16_t hour = GameClock.hour;
    if (hour != war.lastTickHour) BopHourlySample();
    const std::int16_t quarter = static_cast<std::int16_t>(GameClock.minute / 15);
    if (quarter != war.lastQuarter) {
        war.lastQuarter = quarter;
        RandomiseAircraftAvailability();
        for (int side = 0; side < 2; ++side)
            if (sideRecord(side) && GetSideAttackClass(side) == TARGET_CLASS_DEFD) ListVisibleEnemyFlights(side);
    }
    if (hour == war.lastTickHour) return;
    war.lastTickHour = hour;
    war.warHour = static_cast<std::int32_t>(static_cast<std::uint32_t>(war.warHour) + 1u);

    if (!SortieInProgress) {
        // The rating decay per hour is indexed by rank. Example: at rank 3 a score of 500 falls to
        // 340, and a score of 100 falls to 0 rather than below.
        static constexpr std::int32_t Decay[CAMPAIGN_RANKS + 1] = {0, 20, 40, 160, 250, 400};
        const std::int32_t decay = war.rank <= CAMPAIGN_RANKS ? Decay[war.rank] : 0;
        war.ratingScore = war.ratingScore > decay ? war.ratingScore - decay : 0;
        war.rank = static_cast<std::uint8_t>(GetCampaignRank(war.ratingScore));
    }
    // The flag is cleared each hour, so decay is skipped only for an hour in which a sortie set it
    // again.
    SortieInProgress = 0;

    for (int side = 0; side < 2; ++side)
        if (Protagonist* prot = sideRecord(side))
            prot->hoursInAttack = static_cast<std::int16_t>(static_cast<std::uint16_t>(prot->hoursInAttack) + 1u);
    for (int side = 0; side < 2; ++side) {
        if (!sideRecord(side)) continue;
        AdvanceSideAttack(side);
        RebuildKillItemList(side, 1);
    }
    MarkRouteThreats();
    CheckWarEnd();
    WriteWarSave();
}

// A side moves on when its hours in the attack reach the attack's duration or when the enemy's
// damage reaches its threshold. ApplyAllegianceChange reads the entry after the current one, so it
// must run before the index is increased.
void AdvanceSideAttack(int side) {
    Protagonist* prot = sideRecord(side);
    if (!prot) return;
    int current = currentAttack(*prot);
    if (current < 0) return;  // a damaged index names no attack
    const TcomAttack& attack = prot->attacks[current];
    if (prot->hoursInAttack < attack.duration &&
        !enemyDamageReached(side, attack.targetClass, attack.threshold))
        return;
    prot->hoursInAttack = 0;
    if (nextEntryContinues(*prot, current)) {
        ApplyAllegianceChange(side);
        prot->currentAttack = static_cast<std::int16_t>(++current);
    }
    // The last attack's duration is set to the hours left in the war, so time alone cannot move it
    // on before the war ends. Example: endHour 500 and warHour 320 give 180.
    if (!nextEntryContinues(*prot, current))
        prot->attacks[current].duration = static_cast<std::int16_t>(
            static_cast<std::uint32_t>(CampaignWar.endHour) - static_cast<std::uint32_t>(CampaignWar.warHour));
}

// The pending change is recorded even for an allegiance that is out of range. Otherwise the
// allegiance is taken from every side and given to the player's side (ALLY), to the player's
// opponent when the player is side 0 or 1 (ENEMY), or to side 2 (NEUTRAL); any other relation
// leaves it with no side. Deployment scores, airbase zones and territory maps are then rebuilt
// from the new membership.
void ApplyAllegianceChange(int side) {
    Protagonist* prot = sideRecord(side);
    if (!prot) return;
    const int current = currentAttack(*prot);
    if (current < 0 || current + 1 >= TCOM_ATTACKS) return;
    const int next = current + 1;
    if (!prot->changeFlag(next)) return;
    const std::uint8_t allegiance = prot->changeAllegiance(next);
    const std::uint8_t relation = prot->attacks[next].relation;
    WarState& war = CampaignWar;
    war.changePending = 1;
    war.changeAllegiance = allegiance;
    war.changeRelation = relation;
    if (allegiance >= WAR_ALLEGIANCES) return;
    const int sides = sideCount();
    for (int s = 0; s < sides; ++s) SideMembership[s][allegiance] = 0;
    int to = -1;
    if (relation == RELATION_ALLY) to = PlayerSide;
    else if (relation == RELATION_ENEMY) to = PlayerSide == 0 || PlayerSide == 1 ? 1 - PlayerSide : -1;
    else if (relation == RELATION_NEUTRAL) to = 2;
    if (to >= 0 && to < WAR_SIDES) SideMembership[to][allegiance] = 1;
    ScoreDeploymentPoints();
    ZoneAirbases();
    BuildTerritoryMaps();
}

// Reaching endHour exactly loses the war. The win check still runs afterwards, so a player whose
// last attack has reached its threshold in the same hour ends with WAR_WON. Either result empties
// the save.
void CheckWarEnd() {
    WarState& war = CampaignWar;
    if (war.warHour == war.endHour) {
        LevelEnd = 1;
        war.warResult = WAR_LOST;
        TruncateWarSave();
    }
    const Protagonist* prot = sideRecord(PlayerSide);
    if (!prot) return;
    const int current = currentAttack(*prot);
    if (current < 0 || nextEntryContinues(*prot, current)) return;
    const TcomAttack& attack = prot->attacks[current];
    if (!enemyDamageReached(PlayerSide, attack.targetClass, attack.threshold)) return;
    LevelEnd = 1;
    war.warResult = WAR_WON;
    TruncateWarSave();
}

// The side is checked against WAR_SIDES, not against the scenario's side count, so a side outside
// the scenario reads whatever its record holds.
int GetSideAttackClass(int side) {
    if (side < 0 || side >= WAR_SIDES) return TARGET_CLASS_NONE;
    const Protagonist& prot = CampaignWar.protagonists[side];
    const int current = currentAttack(prot);
    return current < 0 ? TARGET_CLASS_NONE : prot.attacks[current].targetClass;
}

// ---- player missions ------------------------------------------------------------------

namespace {

constexpr int OUTCOME_DRAWS = 100;

// Destroys one element drawn from the kill-item list; false when none was
// found within the draws.
bool destroyOneElement(int list) {
    const KillItem* items = CampaignWar.killItems[list];
    const int areas = TargetAreas ? (TargetAreaCount < MAX_TARGET_AREAS ? TargetAreaCount : MAX_TARGET_AREAS) : 0;
    for (int draw = 0; draw < OUTCOME_DRAWS; ++draw) {
        const KillItem& item = items[Random15() & 31];
        if (item.kind != KILL_ITEM_AREA || item.index < 0 || item.index >= areas) continue;
        const SSTarget& area = TargetAreas[item.index];
        if (area.elementCount == 0) continue;
        const std::int32_t index = area.firstElement + Random15() % area.elementCount;
        if (!StaticElements || index < 0 || index >= StaticCount) continue;
        Static& element = StaticElements[index];
        // The vertical probe from 8,000 8-foot units above down to sea level.
        const std::int32_t x = element.pos.x >> 8;
        const std::int32_t z = element.pos.z >> 8;
        CurrentSegment = SegmentRecord{x, -8000, z, x, 1, z};
        if (!SegmentHitsTileObjects(0, x, 0, z)) continue;
        element.damage = 100;
        ssDamageCollision(100);
        return true;
    }
    return false;
}

bool playerRecordOpen = false;

}  // namespace

// A positive outcome destroys 2 x outcome elements from kill list PlayerSide, and only at level 3
// or above. A negative outcome destroys 3 x -outcome elements from the other side's list at any
// level. Example: outcome 2 at level 3 makes 4 attempts, and outcome -1 makes 3. Each attempt may
// destroy nothing, and failed attempts are not retried.
void ApplyMissionOutcome(int outcome, int level) {
    if (outcome > 0 && level < 3) return;
    if (PlayerSide != 0 && PlayerSide != 1) return;
    const int list = outcome > 0 ? PlayerSide : 1 - PlayerSide;
    const int count = outcome > 0 ? 2 * outcome : 3 * -outcome;
    for (int i = 0; i < count; ++i) destroyOneElement(list);
}

// Opening stamps the start and the play state in the record at playerMissionCount, and closing
// stamps the end and advances the count. Opening twice is fatal. When the table is full, opening
// leaves no record open, so the matching close does nothing.
void RecordPlayerMission(int open) {
    WarState& war = CampaignWar;
    if (open) {
        if (playerRecordOpen) {
            FatalError("Player record already open");
            return;
        }
        if (war.playerMissionCount < 0 || war.playerMissionCount >= PLAYER_RECORDS) return;
        PlayerMissionRecord& rec = war.playerMissions[war.playerMissionCount];
        rec.start = warStamp();
        rec.gameState = PlayState;
        playerRecordOpen = true;
        return;
    }
    if (!playerRecordOpen) return;
    playerRecordOpen = false;
    if (war.playerMissionCount < 0 || war.playerMissionCount >= PLAYER_RECORDS) return;
    war.playerMissions[war.playerMissionCount].end = warStamp();
    ++war.playerMissionCount;
}

int IsPlayerRecordOpen() { return playerRecordOpen ? 1 : 0; }
