// The smart-view director's shot tables, read once at start-up from
// "aid4.dat" (LoadGameSettings calls ReadAidData after the view files): how
// much each activity and each role is worth watching, and for aircraft and
// ground subjects the options of camera steps per role, plus two special
// events. Also the activity codes' names and display texts. Game thread only.
#pragma once

#include <cstdint>

constexpr int ACTIVITY_CODES = 81;       // 0-80; 80 "Default" only names
constexpr int ACTIVITY_PRIORITIES = 80;  // 0-79
constexpr std::uint8_t ACTIVITY_NONE = 79;
constexpr int AID_ROLES = 9;             // 0 none, 1-8 (ROLE_*)
constexpr int AID_BLOCKS = 2;            // 0 aircraft, 1 ground
constexpr int AID_STEP_RECORDS = 100;    // per block, and for the special events
constexpr int AID_OPTIONS = 10;
constexpr int AID_OPTION_STEPS = 20;
constexpr int AID_SPECIAL_EVENTS = 2;
constexpr std::uint8_t AID_END = 255;    // ends an option; unset view or code

enum AidRole : std::uint8_t {
    SHOT_ROLE_NONE = 0,
    SHOT_ROLE_PARENT = 1,
    SHOT_ROLE_CHILD = 2,
    SHOT_ROLE_TARGET = 3,
    SHOT_ROLE_GTARGET = 4,
    SHOT_ROLE_WINGMAN = 5,
    SHOT_ROLE_THREAT = 6,
    SHOT_ROLE_MTHREAT = 7,
    SHOT_ROLE_SSPOS = 8,
};

struct StepRecord {
    std::uint8_t View = AID_END;
    std::uint8_t Role1 = 0, Role2 = 0;
    std::uint16_t Time = 0;       // ticks the shot lasts
    std::int32_t DistMin = 0;     // world units
    std::int32_t DistMax = 0;     // world units; 0 no upper limit
};

// The options of a role set or special event: step indices, AID_END ends an option.
struct ShotOptions {
    std::uint8_t OptionCount = 0;
    std::uint8_t Steps[AID_OPTIONS][AID_OPTION_STEPS];
};

struct SpecialEventRecord {
    std::uint8_t Code = AID_END;  // the activity code that fires it
    ShotOptions Options;
};

extern std::uint8_t ActivityPriority[ACTIVITY_PRIORITIES];
extern std::uint8_t RolePriority[AID_ROLES];
extern StepRecord StepRecords[AID_BLOCKS][AID_STEP_RECORDS];
extern ShotOptions ShotSets[AID_BLOCKS][AID_ROLES];
// The special events' steps have a table of their own.
extern StepRecord EventStepRecords[AID_STEP_RECORDS];
extern SpecialEventRecord SpecialEvents[AID_SPECIAL_EVENTS];

// "LANDING" .. "Default": the names "aid4.dat" gives special events by.
extern const char* const ActivityNames[ACTIVITY_CODES];
// What the overlay shows after "EVENT:" ("" for code 80).
extern const char* const ActivityTexts[ACTIVITY_CODES];
// The file names its views as avionics/viewnames.h lists them.

// Empties the tables (program start, tests).
void ResetAidData();
// Reads "aid4.dat"; every failure is fatal with the reader's text and line.
void ReadAidData();
