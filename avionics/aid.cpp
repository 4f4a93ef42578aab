/*
 * Reads the smart-view director's shot tables from aid4.dat into the global arrays. ReadAidData
 * clears every table, opens the file and walks it line by line through the parser: a header, one
 * line per activity priority, a header, one line per role priority, then for each of the two
 * blocks a block line and eight role sets, and finally the two special events. Each set or event
 * is a list of options whose steps are five-line records; the AidReader carries the parser and the
 * table those steps go into between the helpers. Any malformed or overfull input is fatal.
 */
#include "avionics/aid.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "core/datapath.h"
#include "core/dosfile.h"
#include "core/fatal.h"
#include "avionics/director.h"
#include "avionics/viewnames.h"
#include "core/parser.h"

std::uint8_t ActivityPriority[ACTIVITY_PRIORITIES] = {};
std::uint8_t RolePriority[AID_ROLES] = {};
// Indexed by block, then by step index; the step indices stored in ShotSets[block] point into the
// same block's row here.
StepRecord StepRecords[AID_BLOCKS][AID_STEP_RECORDS];
// ReadAidData fills sets 1-8 of each block, one per role number, so set 0 keeps what ResetAidData
// left: no options.
ShotOptions ShotSets[AID_BLOCKS][AID_ROLES];
StepRecord EventStepRecords[AID_STEP_RECORDS];
SpecialEventRecord SpecialEvents[AID_SPECIAL_EVENTS];

// A name's position is its activity code: eventCode returns the index of the matching name.
const char* const ActivityNames[ACTIVITY_CODES] = {
    "LANDING", "TAXIING", "TURNING_ON_APRON", "WAITING_IN_HANGAR", "WAITING_ON_HOLD", "TAXIING_TO_RUNWAY",
    "WAITING_ON_RUNWAY", "TAKING_OFF", "CRUISING", "DOGFIGHTING", "INTERCEPTING_FLIGHT", "SEARCHING", "STRIKING",
    "ATTACKING_VEHICLES", "AVOIDING_CRASH", "REFUELLING", "AWAITING_REFUEL", "ATTACHING", "EVADING_INTERCEPT",
    "AVOIDING_MISSILE", "PATROLLING", "INTERCEPTING_GBASED", "DROPPING_SUPPLIES", "INTERCEPTING_TO_REFUEL",
    "ESCAPING", "SHADOWING", "INTERCEPTING_TO_VIS_IDENT", "HOLDING_TO_LAND", "TEST_MODE", "DONE_REFUELLING",
    "ATTACHING_PRECONTACT", "GB_DRIVING", "GB_INTERCEPTING", "GB_SEARCHING", "GB_SEEKING PLANES",
    "GB_ATTACKING PLANES", "GB_ATTACKING STATICS", "GB_ATTACKING VEHICLES", "GB_SAILING", "GB_DOCKING",
    "GB_WAITING", "GB_FOLLOWING ROUTE", "GB_RETREATING", "GB_SURRENDERING", "GB_MATRIX_ATTACKING VEHICLES",
    "GB_MATRIX_RETREATING", "APPROACH", "UPWIND", "CROSSWIND", "DOWNWIND", "BASELEG", "FINALS", "TOUCHDOWN",
    "DECELERATION", "ACCELERATION", "CLIMBOUT", "TAXI_BACK", "TAXI_FORWARD", "TAXI_FROM_APRON", "TAXI_TO_APRON",
    "D_2D", "D_3D", "D_BVR", "D_EXTENDING", "D_DRAG_RIGHT", "D_DRAG_LEFT", "D_BRACKET_RIGHT", "D_BRACKET_LEFT",
    "DF_CLIMBING_TURN", "DF_ACCEL_PERSUIT", "DF_MAX_G_TURN", "DF_ESCAPING", "DF_TRACKING", "DF_HEAD_TO_HEAD",
    "DF_LAST_DITCH", "DF_BREAK", "DF_BVR_CLIMB_ACCEL", "DF_BVR_RADAR_LIMIT_TRACK", "DF_BVR_MISSILE_ESCAPE",
    "UNCERTAIN", "Default"};

// Parallel to ActivityNames: the same index gives the same activity's display text.
const char* const ActivityTexts[ACTIVITY_CODES] = {
    "LANDING", "TAXIING", "TURNING ON APRON", "WAITING IN HANGAR", "WAITING ON HOLD", "TAXIING TO RUNWAY",
    "WAITING ON RUNWAY", "TAKING OFF", "CRUISING", "DOGFIGHTING", "INTERCEPTING FLIGHT", "SEARCHING", "STRIKING",
    "ATTACKING VEHICLES", "AVOIDING CRASH", "REFUELING", "AWAITING REFUEL", "ATTACHING", "AVADING INTERCEPT",
    "AVOIDING MISSILE", "PATROLLING", "INTERCEPTING GROUND UNITS", "DROPPING SUPPLIES", "INTERCEPTING TO REFUEL",
    "ESCAPING", "SHADOWING", "INTERCEPTING TO VIS IDENT", "HOLDING TO LAND", "TEST MODE", "DONE REFUELING",
    "ATTACHING PRECONTACT", "DRIVING", "INTERCEPTING", "SEARCHING", "SEEKING PLANES", "ATTACKING PLANES",
    "ATTACKING STATICS", "ATTACKING VEHICLES", "SAILING", "DOCKING", "WAITING", "FOLLOWING ROUTE", "RETREATING",
    "SURRENDERING", "ATTACKING VEHICLES", "RETREATING", "LANDING APPROACH", "LANDING CIRCUIT", "LANDING CIRCUIT",
    "LANDING CIRCUIT", "LANDING CIRCUIT", "LANDING", "LANDING", "LANDING", "TAKE OFF", "TAKE OFF", "TAXIING",
    "TAXIING", "TAXIING", "TAXIING", "DOGFIGHTING", "DOGFIGHTING", "DOGFIGHTING BVR", "DOGFIGHTING", "DOGFIGHTING",
    "DOGFIGHTING", "DOGFIGHTING BVR", "DOGFIGHTING BVR", "DOGFIGHTING", "DOGFIGHTING", "DOGFIGHTING", "ESCAPING",
    "DOGFIGHTING", "DOGFIGHTING", "LAST DITCH", "DOGFIGHTING", "DOGFIGHTING BVR", "DOGFIGHTING BVR",
    "MISSILE ESCAPE BVR", "NO OBJECT OF THAT TYPE", ""};

namespace {

constexpr const char* AID_FILE = "aid4.dat";
constexpr int AID_SETS = 8;

struct RoleName {
    const char* name;
    std::uint8_t role;
};
// The file's role words, matched without regard to case; "NONE" is accepted only as a step's
// second role, in roleOf.
constexpr RoleName ROLE_NAMES[] = {{"PARENT", SHOT_ROLE_PARENT}, {"CHILD", SHOT_ROLE_CHILD},     {"TARGET", SHOT_ROLE_TARGET},
                                   {"GTARGET", SHOT_ROLE_GTARGET}, {"THREAT", SHOT_ROLE_THREAT}, {"MTHREAT", SHOT_ROLE_MTHREAT},
                                   {"WINGMAN", SHOT_ROLE_WINGMAN}, {"SSPOS", SHOT_ROLE_SSPOS}};

// The reader's state: the parser and where the step records of the part
// being read go.
struct AidReader {
    Parser* parser;
    // The step table of the part being read; recordCount is both the number already stored and the
    // index the next step gets.
    StepRecord* records;
    int recordCount;
    const char* part;  // "block 0", "block 1", "events": named in the limit errors
};

int line(const AidReader& r) { return static_cast<int>(r.parser->lineNumber); }

// The next line; the text ending before the tables do is fatal.
void nextLine(AidReader& r) {
    ParseReadLine(r.parser);
    if (r.parser->line[0] == '\0')
        FatalError("Aid, ReadAidData() : Unexpected end of file Line %d in file q71data\\aid.dat", line(r));
}

const char* token(AidReader& r) {
    ParseNextToken(r.parser);
    return r.parser->token;
}

// std::abort makes sure the function never returns, as [[noreturn]] requires, even if FatalError
// were to return.
[[noreturn]] void outOfRange(const AidReader& r, const char* text) {
    FatalError("Aid, ReadAidData() : Number out of range, %s Line %d in file q71data\\aid.dat", text, line(r));
    std::abort();
}

// An optionally signed decimal integer (reading stops at the first other
// character), fatal beyond [low, high].
std::int64_t integer(AidReader& r, std::int64_t low, std::int64_t high) {
    const char* text = token(r);
    const char* p = text;
    while (*p == ' ' || *p == '\t') ++p;
    bool negative = false;
    if (*p == '-' || *p == '+') negative = *p++ == '-';
    std::int64_t value = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        // Checked before each digit is added, so the value cannot overflow 64 bits; a token with
        // no digits at all reads as 0.
        if (value > INT32_MAX) outOfRange(r, text);
        value = value * 10 + (*p - '0');
    }
    if (negative) value = -value;
    // For example "300" for a priority in [0, 255] is fatal, and so is "-5".
    if (value < low || value > high) outOfRange(r, text);
    return value;
}

// A decimal number with an optional fraction times the scale, truncated
// toward zero; fatal beyond [low, high].
std::int64_t scaled(AidReader& r, const char* text, double scale, std::int64_t low, std::int64_t high) {
    // The scale turns the file's units into stored ones: a time of "2.5" at scale 50 gives 125
    // ticks, and a distance of "-0.03" at scale 32 truncates from -0.96 to 0. A text such as "inf"
    // fails the finiteness check.
    const double value = std::strtod(text, nullptr) * scale;
    if (!std::isfinite(value) || std::trunc(value) < static_cast<double>(low) ||
        std::trunc(value) > static_cast<double>(high))
        outOfRange(r, text);
    return static_cast<std::int64_t>(std::trunc(value));
}

std::uint8_t roleOf(const char* name, bool allowNone) {
    for (const RoleName& role : ROLE_NAMES)
        if (strcasecmp(name, role.name) == 0) return role.role;
    if (allowNone && strcasecmp(name, "NONE") == 0) return SHOT_ROLE_NONE;
    // AID_END marks no match, since no role number equals it.
    return AID_END;
}

// One step's five lines; leaves K, the first token of the fifth line, in the parser.
std::uint8_t readStep(AidReader& r) {
    // Checked before storing, so a part holds at most 100 steps and every returned index stays
    // below AID_END.
    if (r.recordCount >= AID_STEP_RECORDS)
        FatalError("Aid, ReadAidData() : Too many steps in %s Line %d in file q71data\\aid.dat", r.part, line(r));
    StepRecord& step = r.records[r.recordCount];
    // First line: a skipped leading token, then the two role words.
    nextLine(r);
    token(r);
    const std::uint8_t role1 = roleOf(token(r), false);
    if (role1 == AID_END)
        FatalError("Aid, ReadAidData() : Unknown object1 def, %s Line %d in file q71data\\aid.dat", r.parser->token,
                   line(r));
    const std::uint8_t role2 = roleOf(token(r), true);
    if (role2 == AID_END)
        FatalError("Aid, ReadAidData() : Unknown object2 def, %s Line %d in file q71data\\aid.dat", r.parser->token,
                   line(r));
    step.Role1 = role1;
    step.Role2 = role2;
    nextLine(r);
    // Second line: a skipped token, then the minimum and maximum distances times 32; "~" as the
    // maximum stores 0.
    token(r);
    step.DistMin = static_cast<std::int32_t>(scaled(r, token(r), 32.0, INT32_MIN, INT32_MAX));
    const char* far = token(r);
    step.DistMax = far[0] == '~' ? 0 : static_cast<std::int32_t>(scaled(r, far, 32.0, INT32_MIN, INT32_MAX));
    nextLine(r);
    token(r);
    // Third line's value times 50, truncated and kept in 0-65535.
    step.Time = static_cast<std::uint16_t>(scaled(r, token(r), 50.0, 0, UINT16_MAX));
    nextLine(r);
    token(r);
    // Fourth line: the view's name; an unknown one is fatal.
    const char* view = token(r);
    const int number = MatchAidViewName(view);
    if (number < 0) FatalError("Cannot find SmarView: %s in xlate table", view);
    step.View = static_cast<std::uint8_t>(number);
    // Fifth line: only its first token is read here; readOptions decides from it.
    nextLine(r);
    token(r);
    return static_cast<std::uint8_t>(r.recordCount++);
}

// The options of a set or event, from the first option's line on. The line
// that ends the last option stays in the parser (its second token names the
// next special event).
void readOptions(AidReader& r, ShotOptions& options) {
    // Every slot starts as AID_END, so an option shorter than 20 steps ends at its first unused
    // slot.
    options.OptionCount = 0;
    for (auto& option : options.Steps)
        for (std::uint8_t& step : option) step = AID_END;
    // Consumes the first option's line; each readStep then reads its own five lines.
    nextLine(r);
    for (;;) {
        if (options.OptionCount >= AID_OPTIONS)
            FatalError("Aid, ReadAidData() : Too many options in %s Line %d in file q71data\\aid.dat", r.part, line(r));
        // The count is raised before the option's steps are read; the check above allows at most
        // 10 options.
        std::uint8_t* steps = options.Steps[options.OptionCount++];
        int count = 0;
        do {
            if (count >= AID_OPTION_STEPS)
                FatalError("Aid, ReadAidData() : Too many steps in an option Line %d in file q71data\\aid.dat",
                           line(r));
            steps[count++] = readStep(r);
        } while (strcasecmp(r.parser->token, "Seqs") == 0);
        // The option ends on this line; "Option" makes it the next option's first line.
        if (strcasecmp(r.parser->token, "Option") != 0) return;
    }
}

std::uint8_t eventCode(AidReader& r, const char* name) {
    for (int code = 0; code < ACTIVITY_CODES; ++code)
        if (strcasecmp(name, ActivityNames[code]) == 0) return static_cast<std::uint8_t>(code);
    // The return only runs if FatalError comes back.
    FatalError("Aid, ReadAidData - Unknown special event: %s Line %d", name, line(r));
    return AID_END;
}

// "q71data\aid4.dat" below the current directory, else below the base
// directory; -1 when neither opens.
DosHandle openAidFile() {
    char base[DataPathMax];
    char path[DataPathMax + 32];
    std::snprintf(path, sizeof path, "q71data\\%s", AID_FILE);
    // A size of 0 is treated as a missing file, so an empty file in the current directory falls
    // through to the base directory.
    if (dosFileSize(path) != 0) return dosOpen(path);
    if (GetBaseDir(base)) {
        std::snprintf(path, sizeof path, "%s\\q71data\\%s", base, AID_FILE);
        if (dosFileSize(path) != 0) return dosOpen(path);
    }
    return -1;
}

}  // namespace

void ResetAidData() {
    std::memset(ActivityPriority, 0, sizeof ActivityPriority);
    std::memset(RolePriority, 0, sizeof RolePriority);
    for (auto& block : StepRecords)
        for (StepRecord& step : block) step = StepRecord{};
    for (StepRecord& step : EventStepRecords) step = StepRecord{};
    for (auto& block : ShotSets)
        for (ShotOptions& set : block) {
            set.OptionCount = 0;
            // The step arrays are bytes, so the byte-wise fill sets every slot to AID_END;
            // StepRecord{} above resets View to AID_END the same way.
            std::memset(set.Steps, AID_END, sizeof set.Steps);
        }
    for (SpecialEventRecord& event : SpecialEvents) {
        event.Code = AID_END;
        event.Options.OptionCount = 0;
        std::memset(event.Options.Steps, AID_END, sizeof event.Options.Steps);
    }
}

void ReadAidData() {
    // Clearing first leaves set 0 of each block empty and every unused step record at its
    // defaults.
    ResetAidData();
    ParserFile source{openAidFile(), nullptr};
    if (source.file == -1) {
        FatalError("Aid, ReadAidData() : Cannot open aid4.dat");
        return;
    }
    source.parser = ParseNew(source.file);
    AidReader r{source.parser, StepRecords[0], 0, "block 0"};
    // The header line before the activity priorities.
    nextLine(r);
    for (std::uint8_t& priority : ActivityPriority) {
        nextLine(r);
        token(r);
        priority = static_cast<std::uint8_t>(integer(r, 0, 255));
    }
    // The header line before the role priorities, one per role number 0-8.
    nextLine(r);
    for (std::uint8_t& priority : RolePriority) {
        nextLine(r);
        token(r);
        priority = static_cast<std::uint8_t>(integer(r, 0, 255));
    }
    // The header line before block 0.
    nextLine(r);
    static const char* const blockNames[AID_BLOCKS] = {"block 0", "block 1"};
    for (int block = 0; block < AID_BLOCKS; ++block) {
        r.records = StepRecords[block];
        r.recordCount = 0;
        r.part = blockNames[block];
        nextLine(r);  // the block's line
        for (int set = 1; set <= AID_SETS; ++set) {
            // The set's own line; readOptions then reads its first option's line.
            nextLine(r);  // the set's line
            readOptions(r, ShotSets[block][set]);
        }
    }
    // The special events' steps are numbered from 0 again in their own table.
    r.records = EventStepRecords;
    r.recordCount = 0;
    r.part = "events";
    // The first event's line, whose first token is skipped so the loop's token is its name; for
    // the second event the name is the second token of the line that ended the first event's last
    // option.
    nextLine(r);
    token(r);
    for (int event = 0; event < AID_SPECIAL_EVENTS; ++event) {
        SpecialEvents[event].Code = eventCode(r, token(r));
        // The event's line, after the one that names it.
        nextLine(r);  // the event's line
        readOptions(r, SpecialEvents[event].Options);
    }
    // Reached only when every table has been read, since any failure above is fatal.
    ResetSmartView();
}
