// The current pilot's career log: one record kept in memory for the whole run
// and stored scrambled, with a check value, as "logfile.dat" in the pilot's
// directory. The login reads or resets it; the end-of-mission tally, the
// medal step and the screens that keep score change it and save it.
// Also the scrambler the high-score file shares. Game thread.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr int PILOT_MEDALS = 6;         // Air Medal, Bronze Star, Medal of Honour, DFC, Purple Heart, Silver Star
constexpr int PILOT_LOG_MISSIONS = 300;  // records by the single-mission list's log index
constexpr int PILOT_LOG_CAMPAIGNS = 10;
constexpr int PILOT_TOP_RANK = 5;
constexpr std::uint8_t CAMPAIGN_NOT_PLAYED = 0xff;

struct PilotMissionRecord {
    std::int32_t available = 0, flown = 0, completed = 0;  // each 0 or 1
};
struct PilotCampaignResult {
    std::uint8_t outcome = CAMPAIGN_NOT_PLAYED;  // 0xff not played, 0 lost, 1 won
    std::int32_t score = -1, rating = 0, runs = 0;
};

struct PilotLogRecord {
    std::int32_t planeKills = 0;
    std::int32_t vehicleKills = 0;  // ground units of type below 32
    std::int32_t shipKills = 0;     // ground units of type 32 and above
    std::int32_t staticKills = 0;   // static targets destroyed
    std::int32_t deaths = 0, ejections = 0;
    std::int32_t successes = 0, failures = 0;  // missions completed and failed
    std::int32_t score = 0;
    PilotMissionRecord missions[PILOT_LOG_MISSIONS];
    std::int32_t medals[PILOT_MEDALS] = {};  // award counts
    std::uint8_t rank = 1;                   // 1 to 5
    std::int32_t flyingSeconds = 0;
    PilotCampaignResult campaigns[PILOT_LOG_CAMPAIGNS];
};
extern PilotLogRecord PilotLog;

// The stored record and the file: record bytes, then the i32 check value.
constexpr std::size_t PILOT_LOG_BYTES = 3823;
constexpr std::size_t PILOT_LOG_FILE_BYTES = PILOT_LOG_BYTES + 4;

// The record as its stored bytes (little-endian, packed) and back. Decoding
// takes a rank outside 1-5 as 1.
void EncodePilotLog(const PilotLogRecord& log, std::uint8_t (&bytes)[PILOT_LOG_BYTES]);
PilotLogRecord DecodePilotLog(const std::uint8_t (&bytes)[PILOT_LOG_BYTES]);

// The file scrambler: the shared generator restarts from DefaultRandomSeed;
// each byte takes two draws, the first masks it, the second and the stored
// (scrambled) byte feed the check value, which both directions return for the
// same stored bytes. The generator's state is put back as found, so saving a
// log or a score table never changes the game's random sequence.
std::uint32_t ScrambleBytes(std::uint8_t* bytes, std::size_t count);
std::uint32_t UnscrambleBytes(std::uint8_t* bytes, std::size_t count);

// A new pilot's log: all 0, rank 1, each campaign not played with score -1.
void ResetPilotLog();
// Reads the current pilot's "logfile.dat" (a missing file, a failed check or
// a short file gives a new pilot's log; a short file is kept as
// "logfile.bad"), then saves it back.
void OpenPilotLog();
// Writes the current pilot's "logfile.dat" (replaced whole).
void SavePilotLog();
// Saves made so far (tests).
extern int PilotLogSaves;

// Keeps a damaged stored file beside itself under the name `badName` (in the
// same folder) before it is replaced; shared with the high-score table.
void KeepDamagedFile(const char* path, const char* badName);
