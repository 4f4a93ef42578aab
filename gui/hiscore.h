// The current pilot's table of 15 high scores, best first: stored scrambled
// (as the pilot log is) in "hiscores.dat" in the pilot's folder, loaded or
// made when the front end is built, drawn as the briefing window's results
// page. Game thread.
#pragma once

#include <cstddef>
#include <cstdint>

struct BitmapRegion;

constexpr int HIGH_SCORES = 15;
constexpr int HIGH_SCORE_NAME_SIZE = 80;  // 79 characters and the end mark
constexpr std::size_t HIGH_SCORE_ENTRY_BYTES = 88;
constexpr std::size_t HIGH_SCORE_TABLE_BYTES = HIGH_SCORES * HIGH_SCORE_ENTRY_BYTES;  // 1320
constexpr std::size_t HIGH_SCORE_FILE_BYTES = HIGH_SCORE_TABLE_BYTES + 4;

struct HighScoreEntry {
    char name[HIGH_SCORE_NAME_SIZE] = {};
    std::int32_t score = 0;
    std::int32_t seconds = 0;  // mission time
};
extern HighScoreEntry HighScores[HIGH_SCORES];

// The table as its stored bytes and back; a decoded name ends at byte 79.
void EncodeHighScores(const HighScoreEntry (&table)[HIGH_SCORES], std::uint8_t (&bytes)[HIGH_SCORE_TABLE_BYTES]);
void DecodeHighScores(const std::uint8_t (&bytes)[HIGH_SCORE_TABLE_BYTES], HighScoreEntry (&table)[HIGH_SCORES]);

// 1 when the file exists, is whole and its check value holds; a short file
// is kept as "hiscores.bad" beside it.
int LoadHighScores(const char* path);
// Writes the current pilot's "hiscores.dat"; fatal "Unable to load Hi score
// table" when it does not read back.
void SaveHighScores(const char* path);
// Random names (the generator seeded from the calendar time), scores 11200
// down to 1400 in steps of 700, times 0.
void MakeDefaultHighScores();
// The front end's build: the current pilot's table, or a new default one saved.
void ReadHighScores();
// The results page: headings and the 15 rows.
void DrawHighScoreTable(BitmapRegion* region);
