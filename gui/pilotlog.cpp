/*
 * Keeps the pilot's career log in memory and moves it to and from "logfile.dat". EncodePilotLog
 * packs the record into 3823 little-endian bytes, ScrambleBytes masks them in place and returns a
 * check value, and SavePilotLog appends that check and writes the file. OpenPilotLog runs the path
 * backwards and falls back to a new pilot's log when the file is missing, short or fails the
 * check. It then always saves, so the file exists once it returns. The scrambler borrows the
 * shared random generator and puts its state back afterwards.
 */
#include "gui/pilotlog.h"

#include <cstdio>
#include <cstring>

#include "core/bytes.h"
#include "core/diskfile.h"
#include "core/fatal.h"
#include "core/files.h"
#include "core/fixmath.h"
#include "gui/roster.h"

PilotLogRecord PilotLog;
int PilotLogSaves = 0;

namespace {

// The check value's weight of a stored byte: fixed once; logs and score
// tables are readable only with the same constant.
constexpr std::uint32_t SCRAMBLE_CHECK_MULTIPLIER = 0x9E37u;

// Restarting from the default seed gives every call the same mask sequence, so unscrambling
// repeats the masks used when scrambling. In both directions the check adds r2 plus the multiplier
// times the scrambled byte, which is why the two directions agree. For count 0 the bytes are
// untouched and the check is 0.
std::uint32_t scramble(std::uint8_t* bytes, std::size_t count, bool forward) {
    const std::uint32_t saved = RandomState;
    ResetRandomSeed();
    std::uint32_t check = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint16_t r1 = NextRandom();
        const std::uint16_t r2 = NextRandom();
        const std::uint8_t mask = static_cast<std::uint8_t>(r1);
        std::uint8_t stored;
        if (forward) {
            stored = static_cast<std::uint8_t>(bytes[i] ^ mask);
            bytes[i] = stored;
        } else {
            stored = bytes[i];
            bytes[i] = static_cast<std::uint8_t>(stored ^ mask);
        }
        check += r2 + SCRAMBLE_CHECK_MULTIPLIER * stored;
    }
    // Restoring the saved state keeps a log or score save from shifting the game's random
    // sequence.
    RandomState = saved;
    return check;
}

// PilotDirectory already ends in a backslash, so "c:\" gives "c:\logfile.dat". The 16 spare bytes
// hold the 11-character name and its terminator.
void logPath(char (&path)[PILOT_DIRECTORY_SIZE + 16]) {
    std::snprintf(path, sizeof path, "%slogfile.dat", PilotDirectory);
}

}  // namespace

std::uint32_t ScrambleBytes(std::uint8_t* bytes, std::size_t count) { return scramble(bytes, count, true); }
std::uint32_t UnscrambleBytes(std::uint8_t* bytes, std::size_t count) { return scramble(bytes, count, false); }

// Layout by offset: 24 reserved zero bytes, nine i32 totals at 24, a reserved i32 at 60, 300
// missions of 12 bytes at 64, six medal counts at 3664, the rank byte at 3688, flying seconds at
// 3689 and ten 13-byte campaigns at 3693. That sums to 3823 bytes.
void EncodePilotLog(const PilotLogRecord& log, std::uint8_t (&bytes)[PILOT_LOG_BYTES]) {
    // Zeroing first leaves the reserved words as 0 in every saved file.
    std::memset(bytes, 0, sizeof bytes);
    std::uint8_t* p = bytes + 24;  // six reserved words
    const auto put = [&p](std::int32_t v) {
        writeLe32(p, static_cast<std::uint32_t>(v));
        p += 4;
    };
    put(log.planeKills);
    put(log.vehicleKills);
    put(log.shipKills);
    put(log.staticKills);
    put(log.deaths);
    put(log.ejections);
    put(log.successes);
    put(log.failures);
    put(log.score);
    put(0);  // reserved
    for (const PilotMissionRecord& m : log.missions) {
        put(m.available);
        put(m.flown);
        put(m.completed);
    }
    for (const std::int32_t count : log.medals) put(count);
    *p++ = log.rank;
    put(log.flyingSeconds);
    for (const PilotCampaignResult& c : log.campaigns) {
        *p++ = c.outcome;
        put(c.score);
        put(c.rating);
        put(c.runs);
    }
}

// Reads the fields in exactly the order EncodePilotLog writes them; the two must change together.
PilotLogRecord DecodePilotLog(const std::uint8_t (&bytes)[PILOT_LOG_BYTES]) {
    ByteReader in(bytes, sizeof bytes);
    PilotLogRecord log;
    in.skip(24);
    log.planeKills = in.s32le();
    log.vehicleKills = in.s32le();
    log.shipKills = in.s32le();
    log.staticKills = in.s32le();
    log.deaths = in.s32le();
    log.ejections = in.s32le();
    log.successes = in.s32le();
    log.failures = in.s32le();
    log.score = in.s32le();
    in.skip(4);
    for (PilotMissionRecord& m : log.missions) {
        m.available = in.s32le();
        m.flown = in.s32le();
        m.completed = in.s32le();
    }
    for (std::int32_t& count : log.medals) count = in.s32le();
    log.rank = in.u8();
    // A stored rank of 0 or 7, for example, comes back as 1.
    if (log.rank < 1 || log.rank > PILOT_TOP_RANK) log.rank = 1;
    log.flyingSeconds = in.s32le();
    for (PilotCampaignResult& c : log.campaigns) {
        c.outcome = in.u8();
        c.score = in.s32le();
        c.rating = in.s32le();
        c.runs = in.s32le();
    }
    return log;
}

void ResetPilotLog() { PilotLog = PilotLogRecord{}; }

// The kept name goes after the folder part up to the last backslash. "c:\p\logfile.dat" with
// "logfile.bad" gives "c:\p\logfile.bad", and a path with no backslash gives the bare name. A
// missing file keeps nothing.
void KeepDamagedFile(const char* path, const char* badName) {
    const long length = FileLength(path);
    if (length < 0) return;
    char badPath[PILOT_DIRECTORY_SIZE + 16];
    const char* slash = std::strrchr(path, '\\');
    const int folder = slash ? static_cast<int>(slash - path + 1) : 0;
    std::snprintf(badPath, sizeof badPath, "%.*s%s", folder, path, badName);
    static std::uint8_t copy[64 * 1024];
    long got = 0;
    const int handle = FileOpenRead(path);
    if (handle == -1) return;
    // A file longer than the 64 KiB buffer is not read, so got stays 0 and the kept copy has no
    // bytes.
    if (length <= static_cast<long>(sizeof copy)) got = FileRead(copy, length, handle);
    FileClose(handle);
    SaveDiskFile(badPath, copy, got);
}

void SavePilotLog() {
    char path[PILOT_DIRECTORY_SIZE + 16];
    logPath(path);
    std::uint8_t record[PILOT_LOG_BYTES];
    EncodePilotLog(PilotLog, record);
    // The record is scrambled in place, so the file holds the masked bytes with the check at
    // offset 3823.
    const std::uint32_t check = ScrambleBytes(record, sizeof record);
    std::uint8_t file[PILOT_LOG_FILE_BYTES];
    std::memcpy(file, record, sizeof record);
    writeLe32(file + PILOT_LOG_BYTES, check);
    // Failing to write is fatal, not retried.
    if (!TrySaveDiskFile(path, file, sizeof file)) FatalError("ERROR: Unable to create player log file - %s", path);
    ++PilotLogSaves;
}

void OpenPilotLog() {
    char path[PILOT_DIRECTORY_SIZE + 16];
    logPath(path);
    const long length = FileLength(path);
    if (length < 0) {
        ResetPilotLog();
    } else {
        const int handle = FileOpenRead(path);
        if (handle == -1) FatalError("ERROR: Unable to open player log file - %s", path);
        // Zero-filled so a short read leaves defined bytes; the short case is rejected below
        // anyway.
        std::uint8_t file[PILOT_LOG_FILE_BYTES] = {};
        const long got = FileRead(file, sizeof file, handle);
        FileClose(handle);
        std::uint8_t record[PILOT_LOG_BYTES];
        std::memcpy(record, file, sizeof record);
        const std::uint32_t check = UnscrambleBytes(record, sizeof record);
        // The length test comes before the check, so a short file is kept aside while a
        // full-length file with a bad check is silently replaced.
        if (got < static_cast<long>(sizeof file)) {
            KeepDamagedFile(path, "logfile.bad");
            ResetPilotLog();
        } else if (check != readLe32(file + PILOT_LOG_BYTES)) {
            ResetPilotLog();
        } else {
            PilotLog = DecodePilotLog(record);
        }
    }
    // Saving here creates the file for a new pilot and rewrites a reset log over a damaged one.
    SavePilotLog();
}
