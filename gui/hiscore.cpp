/*
 * Keeps the high-score table in memory and on disk in the pilot directory, and draws it into a
 * bitmap region. The disk file holds the encoded table in scrambled form, followed by the 32-bit
 * little-endian value that the scrambling returned. Loading accepts the file only when
 * unscrambling yields that same value. ReadHighScores loads the file, or else fills the table with
 * generated names and falling scores and saves it. Saving reads the written file back, so the
 * table in memory matches the disk.
 */
#include "gui/hiscore.h"

#include <cstdio>
#include <cstring>
#include <ctime>

#include "cockpit/pilotnames.h"
#include "core/bytes.h"
#include "core/diskfile.h"
#include "core/fatal.h"
#include "core/files.h"
#include "core/fixmath.h"
#include "gui/bitmaps.h"
#include "gui/drawutil.h"
#include "gui/feconfig.h"
#include "gui/frontloop.h"
#include "gui/pilotlog.h"
#include "gui/roster.h"
#include "render/font.h"
#include "render/logbase.h"

HighScoreEntry HighScores[HIGH_SCORES];

namespace {

// Builds "<PilotDirectory>hiscores.dat"; snprintf truncates rather than overruns when the
// directory is long.
void scorePath(char (&path)[PILOT_DIRECTORY_SIZE + 16]) {
    std::snprintf(path, sizeof path, "%shiscores.dat", PilotDirectory);
}

}  // namespace

// Zeroes the whole buffer first, so bytes that no entry writes stay 0. Each entry takes
// HIGH_SCORE_ENTRY_BYTES: the name with its last byte forced to 0, then score at byte 80 and
// seconds at byte 84, both little-endian.
void EncodeHighScores(const HighScoreEntry (&table)[HIGH_SCORES], std::uint8_t (&bytes)[HIGH_SCORE_TABLE_BYTES]) {
    std::memset(bytes, 0, sizeof bytes);
    std::uint8_t* p = bytes;
    for (const HighScoreEntry& e : table) {
        std::memcpy(p, e.name, HIGH_SCORE_NAME_SIZE);
        p[HIGH_SCORE_NAME_SIZE - 1] = 0;
        writeLe32(p + 80, static_cast<std::uint32_t>(e.score));
        writeLe32(p + 84, static_cast<std::uint32_t>(e.seconds));
        p += HIGH_SCORE_ENTRY_BYTES;
    }
}

// Reads the fields back in order. The name's last byte is cleared so that even damaged bytes yield
// a terminated string.
void DecodeHighScores(const std::uint8_t (&bytes)[HIGH_SCORE_TABLE_BYTES], HighScoreEntry (&table)[HIGH_SCORES]) {
    ByteReader in(bytes, sizeof bytes);
    for (HighScoreEntry& e : table) {
        in.copy(e.name, HIGH_SCORE_NAME_SIZE);
        e.name[HIGH_SCORE_NAME_SIZE - 1] = '\0';
        e.score = in.s32le();
        e.seconds = in.s32le();
    }
}

int LoadHighScores(const char* path) {
    // No file is not an error: 0 lets the caller make the default table. A file that exists but
    // cannot be opened is fatal.
    if (FileLength(path) < 0) return 0;
    const int handle = FileOpenRead(path);
    if (handle == -1) FatalError("ERROR: Unable to open hiscore file - %s", path);
    std::uint8_t file[HIGH_SCORE_FILE_BYTES] = {};
    const long got = FileRead(file, sizeof file, handle);
    FileClose(handle);
    // A short file is passed to KeepDamagedFile under the name hiscores.bad and treated as absent.
    if (got < static_cast<long>(sizeof file)) {
        KeepDamagedFile(path, "hiscores.bad");
        return 0;
    }
    // Unscrambled in a copy, so the stored check value after the table stays as read. HighScores
    // is replaced only once the check matches.
    std::uint8_t table[HIGH_SCORE_TABLE_BYTES];
    std::memcpy(table, file, sizeof table);
    if (UnscrambleBytes(table, sizeof table) != readLe32(file + HIGH_SCORE_TABLE_BYTES)) return 0;
    DecodeHighScores(table, HighScores);
    return 1;
}

void SaveHighScores(const char* path) {
    std::uint8_t table[HIGH_SCORE_TABLE_BYTES];
    EncodeHighScores(HighScores, table);
    const std::uint32_t check = ScrambleBytes(table, sizeof table);
    std::uint8_t file[HIGH_SCORE_FILE_BYTES];
    std::memcpy(file, table, sizeof table);
    writeLe32(file + HIGH_SCORE_TABLE_BYTES, check);
    if (!TrySaveDiskFile(path, file, sizeof file)) FatalError("ERROR: Unable to create hiscore file - %s", path);
    // Reading back confirms the write and replaces HighScores with exactly what was decoded from
    // disk.
    if (!LoadHighScores(path)) FatalError("Unable to load Hi score table");
}

void MakeDefaultHighScores() {
    // The game's random sequence goes on as it was: only the names are
    // drawn from the calendar time.
    const std::uint32_t saved = RandomState;
    SetRandomSeed(static_cast<std::uint32_t>(std::time(nullptr)));
    for (int i = 0; i < HIGH_SCORES; ++i) {
        // Bit 0 picks the first-name list: even gives a female name, odd a male one.
        const std::uint16_t r = NextRandom();
        HighScoreEntry& e = HighScores[i];
        const char* first = (r & 1) == 0 ? RandomFemaleName() : RandomMaleName();
        const char* nickname = RandomNickname();
        std::snprintf(e.name, sizeof e.name, "%s \"%s\" %s", first, nickname, RandomSurname());
        // Scores fall by 700 per rank: 11200 at the top, then 10500, then 9800.
        e.score = 11200 - 700 * i;
        e.seconds = 0;
    }
    RandomState = saved;
}

void ReadHighScores() {
    char path[PILOT_DIRECTORY_SIZE + 16];
    scorePath(path);
    if (LoadHighScores(path)) return;
    MakeDefaultHighScores();
    SaveHighScores(path);
}

void DrawHighScoreTable(BitmapRegion* region) {
    // Without a region or its pixels, nothing is drawn and no palette is changed.
    if (!region || !region->pixels) return;
    BitmapFont* univers = GuiBitmapFonts[2];
    BitmapFont* topaz = GuiBitmapFonts[1];
    PushLogbase();
    SelectBitmapRegion(region);
    // Cleared at one byte per pixel. When either font is missing the region stays blank, but it
    // still gets the palette and is shown.
    std::memset(region->pixels, 0, static_cast<std::size_t>(region->width) * static_cast<std::size_t>(region->height));
    if (univers && topaz) {
        SetFont(univers);
        // Heading baseline from the font metrics: height minus descent, plus 10.
        const int headingY = GetFontHeight(univers) - GetFontDescent(univers) + 10;
        PrintAt(6, 10, headingY, "PILOT");
        PrintAt(6, 230, headingY, "SCORE");
        PrintAt(6, 315, headingY, "TIME");
        SetFont(topaz);
        for (int i = 0; i < HIGH_SCORES; ++i) {
            const HighScoreEntry& e = HighScores[i];
            // Rows start at y 40 and are spaced by univers's height plus 5, even though the rows
            // are printed in topaz.
            const int y = 40 + i * (GetFontHeight(univers) + 5);
            char text[32];
            PrintAt(1, 10, y, e.name);
            std::snprintf(text, sizeof text, "%ld", static_cast<long>(e.score));
            PrintAt(9, 230, y, text);
            // Negative times print as 00:00:00; other times print as hours:minutes:seconds, e.g.
            // 3725 gives 01:02:05.
            const std::int32_t s = e.seconds < 0 ? 0 : e.seconds;
            std::snprintf(text, sizeof text, "%02d:%02d:%02d", s / 3600, s / 60 % 60, s % 60);
            PrintAt(9, 315, y, text);
        }
    }
    PopLogbase();
    // Loads 256 palette entries, starting at entry 0, from the front-end palette before showing
    // the region.
    ChangeBitmapRegionPalette(region, 0, 256, FrontEndPalette());
    ShowBitmapRegion(region);
}
