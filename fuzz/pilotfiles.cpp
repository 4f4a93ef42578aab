// libFuzzer target for the stored pilot files: the input's first bytes are
// unscrambled and decoded as a pilot log ("logfile.dat") and as a high-score
// table ("hiscores.dat"), as the readers do once a file's check holds; a
// short input is padded with zeros.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "gui/hiscore.h"
#include "gui/pilotlog.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::uint8_t log[PILOT_LOG_BYTES] = {};
    std::memcpy(log, data, size < sizeof log ? size : sizeof log);
    UnscrambleBytes(log, sizeof log);
    const PilotLogRecord record = DecodePilotLog(log);
    if (record.rank < 1 || record.rank > PILOT_TOP_RANK) __builtin_trap();
    std::uint8_t table[HIGH_SCORE_TABLE_BYTES] = {};
    std::memcpy(table, data, size < sizeof table ? size : sizeof table);
    UnscrambleBytes(table, sizeof table);
    HighScoreEntry scores[HIGH_SCORES];
    DecodeHighScores(table, scores);
    for (const HighScoreEntry& e : scores)
        if (std::strlen(e.name) >= HIGH_SCORE_NAME_SIZE) __builtin_trap();
    return 0;
}
