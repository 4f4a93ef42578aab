/*
 * Reads the baseman.txt zone table through keyword callbacks that fill rows in file order, builds
 * each allegiance's list of airbase records in the war state, seeds each record's launch
 * countdowns from its zone's row, and finds a record from an airbase index. The callbacks share
 * zoneRow and blocksRead, which ReadAirbaseZoneTable resets before a read. BuildAirbaseRecords has
 * to come before InitAirbaseTimers, which reads each record's zone, and the lookups only find
 * airbases that the build put in a list.
 */
#include "campaign/airbaseman.h"

#include "campaign/war_pending.h"
#include "core/dosfile.h"
#include "core/fatal.h"
#include "core/gametime.h"
#include "core/parser.h"
#include "sim/airbase.h"
#include "sim/gamestate.h"
#include "sim/sides.h"

AirbaseZoneRecord AirbaseZoneTable[AIRBASE_ZONES] = {};
std::uint8_t AirbaseZoneTableRead = 0;

namespace {

// The row the value lines fill: -1 before the first BASE and after END_BASE,
// AIRBASE_ZONES for a block past the third (read, kept nowhere).
int zoneRow = -1;
// Counts every BASE line of this read, including those past the third block.
int blocksRead = 0;
// Blocks past the third write their values here, so they can be parsed without touching the table.
AirbaseZoneRecord spareRow{};

AirbaseZoneRecord* currentRow(Parser* parser) {
    if (zoneRow < 0)
        FatalError("%s outside a BASE block in baseman.txt at line %d", parser->token,
                   static_cast<int>(parser->lineNumber));
    return zoneRow < AIRBASE_ZONES ? &AirbaseZoneTable[zoneRow] : &spareRow;
}

void onBase(Parser*) {
    // The fifth BASE, for example, sees blocksRead 4, clamps zoneRow to AIRBASE_ZONES and fills
    // spareRow.
    zoneRow = blocksRead < AIRBASE_ZONES ? blocksRead : AIRBASE_ZONES;
    ++blocksRead;
    AirbaseZoneRecord& row = zoneRow < AIRBASE_ZONES ? AirbaseZoneTable[zoneRow] : spareRow;
    row = AirbaseZoneRecord{};
}
void onEndBase(Parser*) { zoneRow = -1; }

// Each keyword is bound to its class index here. The first value is the limit and the second the
// interval, so "SCAP 2 30" sets limit[1] to 2 and interval[1] to 30.
template <int CLASS>
void onClass(Parser* parser) {
    AirbaseZoneRecord* row = currentRow(parser);
    row->limit[CLASS] = ParseInt(parser);
    row->interval[CLASS] = ParseInt(parser);
}

void onParseError(Parser* parser) {
    FatalError("Error in baseman.txt error %s at line %hd", parser->token, static_cast<short>(parser->lineNumber));
}

ParseKeyword BasemanKeywords[] = {
    {"BASE", onBase},           {"END_BASE", onEndBase},    {"SCRAMBLE", onClass<0>}, {"SCAP", onClass<1>},
    {"OFF", onClass<2>},        {"AWACS", onClass<3>},      {"JSTARS", onClass<4>},   {"REF", onClass<5>},
    {"CIVSUP", onClass<6>},     {"RECON", onClass<7>},      {"BOMBER", onClass<8>},   {nullptr, nullptr},
};

}  // namespace

void ReadAirbaseZoneTable(const char* path) {
    // Clears the shared parse state, so a second read starts again at row 0.
    zoneRow = -1;
    blocksRead = 0;
    // A file of size zero is reported as not found.
    if (dosFileSize(path) == 0) {
        FatalError("ERROR: Unable to find %s", path);
        return;
    }
    const DosHandle handle = dosOpen(path);
    if (handle == -1) {
        FatalError("ERROR: Unable to open %s", path);
        return;
    }
    ParseKeywordFile(handle, BasemanKeywords, onParseError);
    zoneRow = -1;
    AirbaseZoneTableRead = 1;
}

void BuildAirbaseRecords() {
    for (int a = 0; a < WAR_ALLEGIANCES; ++a) {
        CampaignWar.airbaseCount[a] = 0;
        for (AirbaseWar& record : CampaignWar.airbases[a]) {
            record = AirbaseWar{};
            record.airbase = -1;
            record.zone = 1;
        }
    }
    const int airbases = GetAirbaseCount();
    for (int b = 0; b < airbases; ++b) {
        const Airbase* base = GetAirbase(b);
        if (!base || base->allegiance >= WAR_ALLEGIANCES) continue;
        std::int32_t& count = CampaignWar.airbaseCount[base->allegiance];
        // The error comes once a list already holds WAR_AIRBASES - 1 airbases, so the last slot of
        // a list stays empty, with airbase -1.
        if (count >= WAR_AIRBASES - 1) {
            FatalError("Too many airbases in alleg");
            return;
        }
        CampaignWar.airbases[base->allegiance][count++].airbase = static_cast<std::int16_t>(b);
    }
    ZoneAirbases();
}

void InitAirbaseTimers() {
    for (int a = 0; a < WAR_ALLEGIANCES; ++a)
        for (AirbaseWar& record : CampaignWar.airbases[a]) {
            // A zone outside the table uses row 1.
            const AirbaseZoneRecord& zone = AirbaseZoneTable[record.zone < AIRBASE_ZONES ? record.zone : 1];
            for (int k = 0; k < AIRBASE_CLASSES; ++k) {
                const std::int32_t v = zone.interval[k];
                // An interval of 30, for example, gives Random15() % 30, from 0 to 29, times 60: 0
                // to 1740.
                record.countdown[k] = v != 0 ? static_cast<std::int32_t>(Random15() % v) * 60 : 0;
                record.active[k] = 0;
            }
            record.lastUpdate = GameClock;
        }
}

int GetAirbaseRecordIndex(int airbase) {
    const Airbase* base = GetAirbase(airbase);
    if (!base || base->allegiance >= WAR_ALLEGIANCES) return -1;
    std::int32_t count = CampaignWar.airbaseCount[base->allegiance];
    // Clamps the count so the scan never runs past the list.
    if (count > WAR_AIRBASES) count = WAR_AIRBASES;
    for (int i = 0; i < count; ++i)
        if (CampaignWar.airbases[base->allegiance][i].airbase == airbase) return i;
    return -1;
}

AirbaseWar* GetAirbaseRecord(int airbase) {
    const int index = GetAirbaseRecordIndex(airbase);
    if (index < 0) return nullptr;
    return &CampaignWar.airbases[GetAirbase(airbase)->allegiance][index];
}

void ReleaseAirbaseClass(int airbase, int airbaseClass) {
    // 255 means no class; any other value outside the class range is ignored as well.
    if (airbaseClass == 255 || airbaseClass < 0 || airbaseClass >= AIRBASE_CLASSES) return;
    AirbaseWar* record = GetAirbaseRecord(airbase);
    if (record && record->active[airbaseClass] > 0) --record->active[airbaseClass];
}
