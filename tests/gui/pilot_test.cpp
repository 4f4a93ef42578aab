// The pilot roster file, the login's checks and the pilot log file, in a
// scratch current directory (the roster and the pilots' folders live below it).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "core/bytes.h"
#include "core/fixmath.h"
#include "gui/feconfig.h"
#include "gui/hiscore.h"
#include "gui/login.h"
#include "gui/pilotlog.h"
#include "gui/roster.h"
#include "tests/support/fatal_throw.h"
#include "tests/support/workdir.h"

namespace fs = std::filesystem;

namespace {

// Reads the whole file in binary mode, so the text comes back byte for byte, with no newline
// translation.
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}
// Truncates and writes in binary mode, so the roster text reaches the file exactly as written and
// can be compared byte for byte after WriteRoster.
void writeFile(const fs::path& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

class PilotTest : public ::testing::Test {
protected:
    // Each test gets its own empty directory, named after the test under the "pilot" work
    // directory; remove_all clears anything left over from an earlier run.
    void SetUp() override {
        previous_ = fs::current_path();
        dir_ = testWorkDir("pilot") / ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        // Relative names such as "players.lst" and PilotDirectory resolve against the current
        // directory, so the test works inside its scratch folder; TearDown restores the previous
        // one.
        fs::current_path(dir_);
        ClearRoster();
        ResetPilotLog();
        // Some tests point the picture lists at their own local arrays, so both lists start empty.
        LoginPhotos = LoginInsignia = nullptr;
        LoginPhotoCount = LoginInsigniaCount = 0;
    }
    void TearDown() override {
        ClearRoster();
        // Cleared again because those arrays go out of scope with the test that made them.
        LoginPhotos = LoginInsignia = nullptr;
        LoginPhotoCount = LoginInsigniaCount = 0;
        fs::current_path(previous_);
    }
    fs::path dir_, previous_;
};

// ---- roster file ----

TEST_F(PilotTest, AMissingRosterIsCreatedEmpty) {
    // With no roster file, ReadRoster returns 0 pilots, leaves no current pilot and creates an
    // empty players.lst.
    EXPECT_EQ(ReadRoster("players.lst"), 0);
    EXPECT_TRUE(fs::exists(dir_ / "players.lst"));
    EXPECT_EQ(fs::file_size(dir_ / "players.lst"), 0u);
    EXPECT_EQ(CurrentPilot, nullptr);
}

TEST_F(PilotTest, TheRosterIsWrittenBackAsRead) {
    // A folder picture is stored by name, a listed one by index; texts keep
    // their blanks and any prefix of the directory.
    PictureEntry photos[3], insignia[2];
    // Only entry 2 has a path, so the second pilot's photo token "ace" can only resolve to index
    // 2; the first pilot gives its photo as the index 0.
    std::snprintf(photos[2].path, sizeof photos[2].path, "pilots\\ace.pcx");
    LoginPhotos = photos;
    LoginPhotoCount = 3;
    LoginInsignia = insignia;
    LoginInsigniaCount = 2;
    // The fields after the directory are number, a second value, photo and insignia.
    // CURRENT_PLAYER 1 picks the second listed pilot, Al.
    const std::string text =
        "CURRENT_PLAYER 1\n"
        "PLAYER \"Jo Smith\" \"Red One\" \"C:\\Games\\Q71\\players\\0\\\" 3 1 0 \n"
        "PLAYER \"Al\" \"Blue\" \"/home/al/PLAYERS/4/\" 0 -1 ace 1 \n";
    writeFile(dir_ / "players.lst", text);
    ASSERT_EQ(ReadRoster("players.lst"), 2);
    ASSERT_NE(CurrentPilot, nullptr);
    EXPECT_STREQ(CurrentPilot->name, "Al");
    EXPECT_EQ(CurrentPilot->photo, 2);
    EXPECT_EQ(CurrentPilot->folder, 4);
    // Al's directory is "/home/al/PLAYERS/4/", but the pilot directory comes out as
    // "players\\4\\", built from folder 4 and not copied from the stored text.
    EXPECT_STREQ(PilotDirectory, "players\\4\\");
    EXPECT_EQ(RosterFirst->number, 3);
    EXPECT_STREQ(RosterFirst->callsign, "Red One");
    WriteRoster("players.lst", CurrentPilot);
    // Writing back reproduces the file exactly: the trailing blanks, both directory prefixes and
    // the photo stored by name all survive a read and a write.
    EXPECT_EQ(readFile(dir_ / "players.lst"), text);
}

TEST_F(PilotTest, APictureNameNotFoundTakesPictureZero) {
    PictureEntry photos[2];
    std::snprintf(photos[1].path, sizeof photos[1].path, "pilots\\ace.pcx");
    LoginPhotos = photos;
    LoginPhotoCount = 2;
    // This directory has no trailing separator and is still accepted.
    writeFile(dir_ / "players.lst", "PLAYER \"A\" \"B\" \"players\\0\" 0 -1 gone 7 \n");
    ReadRoster("players.lst");
    // "gone" matches no listed picture, so the photo falls back to index 0.
    EXPECT_EQ(RosterFirst->photo, 0);
    EXPECT_EQ(RosterFirst->insignia, 7);  // clamped when shown, kept as stored
}

TEST_F(PilotTest, LongTextsAreTakenWholeAndCutToTheirFields) {
    const std::string longName(70, 'n');
    const std::string longDirectory = "/" + std::string(150, 'd') + "/players/12";
    writeFile(dir_ / "players.lst", "PLAYER \"" + longName + "\" \"c\" \"" + longDirectory + "\" 0 0 0\n");
    ReadRoster("players.lst");
    // The 70-character name is cut to fit its field and keeps its terminator.
    EXPECT_EQ(std::string(RosterFirst->name), longName.substr(0, PILOT_TEXT_SIZE - 1));
    // The directory of more than 150 characters is kept whole, and folder 12 still comes from its
    // last component.
    EXPECT_EQ(std::string(RosterFirst->directory), longDirectory);
    EXPECT_EQ(RosterFirst->folder, 12);
}

// Each case puts a valid pilot first and the faulty line second. The fatal message counts pilots
// from 0, so the second line is "player no 1". The bad paths shown are a drive path, a parent
// climb, a prefix glued to "players" and a path with no folder number.
TEST_F(PilotTest, RosterFaultsAreFatalAndLeaveTheFileAlone) {
    const struct {
        const char* line;
        const char* fatal;
    } cases[] = {
        {"PLAYER \"\" \"c\" \"players\\1\\\" 0 0 0", "Missing player name, player no 1"},
        {"PLAYER \"n\" \"\" \"players\\1\\\" 0 0 0", "Missing player password, player no 1"},
        {"PLAYER \"n\" \"c\" \"\" 0 0 0", "Missing player path, player no 1"},
        {"PLAYER \"n\" \"c\" \"c:\\windows\\\" 0 0 0", "Bad player path, player no 1"},
        {"PLAYER \"n\" \"c\" \"..\\..\\etc\\\" 0 0 0", "Bad player path, player no 1"},
        {"PLAYER \"n\" \"c\" \"xplayers\\2\\\" 0 0 0", "Bad player path, player no 1"},
        {"PLAYER \"n\" \"c\" \"players\\\" 0 0 0", "Bad player path, player no 1"},
    };
    for (const auto& c : cases) {
        // Each case starts from an empty roster, whatever the failed read before it left behind.
        ClearRoster();
        const std::string text = std::string("PLAYER \"a\" \"b\" \"players\\0\\\" 0 0 0\n") + c.line + "\n";
        writeFile(dir_ / "players.lst", text);
        // EXPECT_FATAL comes from the fatal_throw support header and checks the fatal message. The
        // next check shows that a failed read never rewrites players.lst.
        EXPECT_FATAL(ReadRoster("players.lst"), c.fatal);
        EXPECT_EQ(readFile(dir_ / "players.lst"), text) << c.line;
    }
}

TEST_F(PilotTest, ANewPilotsFolderPassesOverListedFolders) {
    // One pilot listed, in folder 1: the count alone (1) would reuse it.
    writeFile(dir_ / "players.lst", "PLAYER \"a\" \"b\" \"players\\1\\\" 0 0 0\n");
    ReadRoster("players.lst");
    ASSERT_TRUE(SetLoginNames("new", "pilot"));
    Pilot* pilot = FindOrCreatePilot();
    // Folder 1 is taken, so the new pilot gets folder 2, even though the roster count alone would
    // also give 1 + 0 or 1.
    EXPECT_EQ(pilot->folder, 2);
    EXPECT_EQ(RosterCount, 2);
    // Creating the pilot also makes its folder on disk.
    EXPECT_TRUE(fs::is_directory(dir_ / "players" / "2"));
    const std::string stored = pilot->directory;
    // Only the last 11 characters are compared, because the stored directory has a prefix in front
    // of "\\players\\2\\".
    EXPECT_EQ(stored.substr(stored.size() - 11), "\\players\\2\\");
    // The same name and callsign find that pilot again.
    SetLoginNames("new", "pilot");
    // A second login with the same name and callsign returns the same pilot object and adds no
    // one.
    EXPECT_EQ(FindOrCreatePilot(), pilot);
    EXPECT_EQ(RosterCount, 2);
}

TEST_F(PilotTest, LoginNamesAreCutAndBothNeeded) {
    // SetLoginNames returns 0 when either text is empty.
    EXPECT_EQ(SetLoginNames("", "x"), 0);
    EXPECT_EQ(SetLoginNames("x", ""), 0);
    // An over-long name is accepted (1) rather than refused; CreatePilot then stores only its
    // first 49 characters.
    EXPECT_EQ(SetLoginNames(std::string(60, 'a').c_str(), "x"), 1);
    Pilot* pilot = CreatePilot();
    EXPECT_EQ(std::strlen(pilot->name), 49u);
}

// ---- login checks ----

TEST_F(PilotTest, LoginEntriesAreChecked) {
    // One listed pilot, so the LOGIN_MODE_LISTED cases can match "Listed".
    writeFile(dir_ / "players.lst", "PLAYER \"Listed\" \"Ace\" \"players\\0\\\" 0 0 0\n");
    ReadRoster("players.lst");
    // 16 characters is the longest name or callsign accepted, and 17 the shortest refused.
    const std::string sixteen(16, 'a'), seventeen(17, 'a');
    const struct {
        int mode;
        std::string name, callsign;
        const char* text;  // null: accepted
        std::int32_t focus;
        bool univers;
    } cases[] = {
        {LOGIN_MODE_NEW, "Jo", sixteen, nullptr, 0, false},
        {LOGIN_MODE_NEW, "Jo", seventeen, "Your callsign must contain 16 characters or less.", LOGIN_PASSWORD, false},
        {LOGIN_MODE_NEW, seventeen, "c", "Your name must contain 16 characters or less.", LOGIN_ENTER_NAME, false},
        {LOGIN_MODE_NEW, sixteen, "c", nullptr, 0, false},
        {LOGIN_MODE_NEW, "", "c", "You must enter your name.", LOGIN_ENTER_NAME, false},
        {LOGIN_MODE_NEW, "Jo", "", "You must enter a callsign.", LOGIN_PASSWORD, false},
        {LOGIN_MODE_NEW, "J.o", "c", "Your name cannot contain the character .", LOGIN_ENTER_NAME, false},
        // The set's order decides which character is named.
        {LOGIN_MODE_NEW, "a!b/c", "c", "Your name cannot contain the character /", LOGIN_ENTER_NAME, false},
        {LOGIN_MODE_NEW, "Jo", "a\"b", "Your callsign cannot contain the character \"", LOGIN_PASSWORD, false},
        {LOGIN_MODE_LISTED, "Listed", "", "You must enter a callsign.", LOGIN_PASSWORD, true},
        {LOGIN_MODE_LISTED, "Listed", seventeen, "Your callsign must contain 16 characters or less.", LOGIN_PASSWORD, false},
        // A listed name is not tested; a callsign that makes a new pilot is.
        {LOGIN_MODE_LISTED, "Listed", "Ace", nullptr, 0, false},
        {LOGIN_MODE_LISTED, "J.o", "Ace", nullptr, 0, false},
        {LOGIN_MODE_LISTED, "Listed", "A\"ce", "Your callsign cannot contain the character \"", LOGIN_PASSWORD, false},
    };
    for (const auto& c : cases) {
        // A null text means the entry is accepted. Otherwise focus names the field the login
        // returns to, and inUnivers is checked against each case's flag.
        const LoginProblem p = CheckLoginEntry(c.mode, c.name.c_str(), c.callsign.c_str());
        const std::string what = std::to_string(c.mode) + " '" + c.name + "' '" + c.callsign + "'";
        if (!c.text) {
            // p.text is only streamed when this expectation fails, that is when it is not null.
            EXPECT_EQ(p.text, nullptr) << what << ": " << p.text;
            continue;
        }
        // ASSERT ends the test here, so EXPECT_STREQ never receives a null text.
        ASSERT_NE(p.text, nullptr) << what;
        EXPECT_STREQ(p.text, c.text) << what;
        EXPECT_EQ(p.focus, c.focus) << what;
        EXPECT_EQ(p.inUnivers, c.univers) << what;
    }
}

// ---- pilot log ----

TEST_F(PilotTest, ScramblingRoundTripsWithOneCheckAndLeavesTheGeneratorAlone) {
    std::uint8_t bytes[PILOT_LOG_BYTES];
    // The pattern i * 7, taken mod 256, is not all zeros, so scrambling has something to change.
    for (std::size_t i = 0; i < sizeof bytes; ++i) bytes[i] = static_cast<std::uint8_t>(i * 7);
    std::uint8_t original[PILOT_LOG_BYTES];
    std::memcpy(original, bytes, sizeof bytes);
    SetRandomSeed(0x12345678u);
    const std::uint32_t check = ScrambleBytes(bytes, sizeof bytes);
    // Scrambling must leave the generator's state as the seed set it; unscrambling must too, and
    // must return the same check value and restore every byte.
    EXPECT_EQ(RandomState, 0x12345678u);
    EXPECT_NE(std::memcmp(bytes, original, sizeof bytes), 0);
    EXPECT_EQ(UnscrambleBytes(bytes, sizeof bytes), check);
    EXPECT_EQ(RandomState, 0x12345678u);
    EXPECT_EQ(std::memcmp(bytes, original, sizeof bytes), 0);
}

TEST_F(PilotTest, TheLogIsStoredFieldByField) {
    PilotLog.planeKills = 3;
    PilotLog.score = 120;
    PilotLog.missions[299].completed = 1;
    PilotLog.medals[5] = 2;
    PilotLog.rank = 4;
    PilotLog.flyingSeconds = 7199;
    std::uint8_t bytes[PILOT_LOG_BYTES];
    EncodePilotLog(PilotLog, bytes);
    // The record is little-endian with fixed offsets: plane kills at 24, score at 56, then 12-byte
    // mission records from 64.
    EXPECT_EQ(readLe32(bytes + 24), 3u);
    EXPECT_EQ(readLe32(bytes + 56), 120u);
    // Mission 299's completed flag is at 64 + 3588 + 8 = 3660.
    EXPECT_EQ(readLe32(bytes + 64 + 299 * 12 + 8), 1u);
    // Medals are 4 bytes each from 3664, so medal 5 sits at 3684.
    EXPECT_EQ(readLe32(bytes + 3664 + 20), 2u);
    EXPECT_EQ(bytes[3688], 4);
    // Rank is a single byte at 3688, so the flying seconds start unaligned at 3689.
    EXPECT_EQ(readLe32(bytes + 3689), 7199u);
    // Campaigns are 13-byte records from 3693: a state byte and a 32-bit score. A reset log stores
    // 0xff and -1 in them.
    EXPECT_EQ(bytes[3693], 0xff);                    // first campaign: not played
    EXPECT_EQ(readLe32(bytes + 3694), 0xffffffffu);  // score -1
    // Campaign 9 starts at 3693 + 117 = 3810.
    EXPECT_EQ(bytes[3693 + 9 * 13], 0xff);
    const PilotLogRecord back = DecodePilotLog(bytes);
    EXPECT_EQ(back.missions[299].completed, 1);
    EXPECT_EQ(back.medals[5], 2);
    EXPECT_EQ(back.rank, 4);
    EXPECT_EQ(back.campaigns[9].score, -1);
    for (const std::uint8_t rank : {0, 6, 255}) {
        // A stored rank of 0, 6 or 255 decodes as rank 1, while 3 and 4 round-trip unchanged.
        bytes[3688] = rank;
        EXPECT_EQ(DecodePilotLog(bytes).rank, 1) << int(rank);
    }
}

TEST_F(PilotTest, ASavedLogOpensAgainAndSavingKeepsTheGenerator) {
    // PilotDirectory is relative, so the log lands in p/ under the scratch directory.
    std::snprintf(PilotDirectory, sizeof PilotDirectory, "p\\");
    fs::create_directories(dir_ / "p");
    PilotLog.deaths = 9;
    PilotLog.rank = 3;
    SetRandomSeed(77);
    SavePilotLog();
    EXPECT_EQ(RandomState, 77u);
    EXPECT_EQ(fs::file_size(dir_ / "p" / "logfile.dat"), PILOT_LOG_FILE_BYTES);
    // The log is reset before it is opened, so the values seen afterwards can only come from the
    // file.
    ResetPilotLog();
    OpenPilotLog();
    EXPECT_EQ(PilotLog.deaths, 9);
    EXPECT_EQ(PilotLog.rank, 3);
    EXPECT_EQ(RandomState, 77u);
}

TEST_F(PilotTest, DamagedLogsBecomeANewPilotsLog) {
    std::snprintf(PilotDirectory, sizeof PilotDirectory, "p\\");
    fs::create_directories(dir_ / "p");
    const fs::path file = dir_ / "p" / "logfile.dat", bad = dir_ / "p" / "logfile.bad";
    // Missing: a new log, written at once.
    PilotLog.deaths = 5;
    OpenPilotLog();
    // A missing file gives a new log, which is written at full size straight away.
    EXPECT_EQ(PilotLog.deaths, 0);
    EXPECT_EQ(fs::file_size(file), PILOT_LOG_FILE_BYTES);
    // A changed byte fails the check.
    PilotLog.deaths = 5;
    SavePilotLog();
    std::string bytes = readFile(file);
    // Flipping one bit keeps the file's length, so only the check fails. The log is replaced, and
    // no .bad copy is kept for this case.
    bytes[100] = static_cast<char>(bytes[100] ^ 1);
    writeFile(file, bytes);
    OpenPilotLog();
    EXPECT_EQ(PilotLog.deaths, 0);
    EXPECT_FALSE(fs::exists(bad));
    // A short file is kept aside, then replaced.
    PilotLog.deaths = 5;
    SavePilotLog();
    // A file cut to 3826 bytes is copied to logfile.bad unchanged, and a full-size new log
    // replaces it.
    const std::string cut = readFile(file).substr(0, 3826);
    writeFile(file, cut);
    OpenPilotLog();
    EXPECT_EQ(PilotLog.deaths, 0);
    EXPECT_EQ(readFile(bad), cut);
    EXPECT_EQ(fs::file_size(file), PILOT_LOG_FILE_BYTES);
}

// ---- high scores ----

TEST_F(PilotTest, TheDefaultScoreTableRunsDownInStepsOf700) {
    // Making the default table must not disturb the generator.
    SetRandomSeed(99);
    MakeDefaultHighScores();
    EXPECT_EQ(RandomState, 99u);
    for (int i = 0; i < HIGH_SCORES; ++i) {
        // The scores run 11200 - 700 * i, so entry 14 gets 11200 - 9800 = 1400; every entry has no
        // time.
        EXPECT_EQ(HighScores[i].score, 11200 - 700 * i);
        EXPECT_EQ(HighScores[i].seconds, 0);
        // First name, nickname in quotes, surname.
        const std::string name = HighScores[i].name;
        // The nickname is found by a quote with a blank before it and a closing quote with a blank
        // after it, and the first must come before the second.
        const std::size_t open = name.find(" \""), close = name.rfind("\" ");
        EXPECT_TRUE(open != std::string::npos && close != std::string::npos && open < close) << name;
    }
    EXPECT_EQ(HighScores[14].score, 1400);
}

TEST_F(PilotTest, TheScoreTableIsMadeOnceAndDamagedTablesAreReplaced) {
    fs::create_directories(dir_ / "players" / "3");
    // ReadHighScores looks for hiscores.dat in the current pilot's directory.
    std::snprintf(PilotDirectory, sizeof PilotDirectory, "players\\3\\");
    const fs::path file = dir_ / "players" / "3" / "hiscores.dat", bad = dir_ / "players" / "3" / "hiscores.bad";
    SetRandomSeed(5);
    // With no table file yet, a default table is built and saved at full size.
    ReadHighScores();  // none yet: a default table, saved
    EXPECT_EQ(RandomState, 5u);
    ASSERT_EQ(fs::file_size(file), HIGH_SCORE_FILE_BYTES);
    HighScores[0].seconds = 3725;
    std::snprintf(HighScores[0].name, sizeof HighScores[0].name, "Kept");
    SaveHighScores(file.c_str());
    // The entry is cleared, so "Kept" can only come back from the file.
    HighScores[0] = HighScoreEntry{};
    ReadHighScores();  // read back as saved
    EXPECT_STREQ(HighScores[0].name, "Kept");
    EXPECT_EQ(HighScores[0].seconds, 3725);
    // A changed byte fails the check: a new table replaces it.
    std::string bytes = readFile(file);
    bytes[10] = static_cast<char>(bytes[10] ^ 4);
    writeFile(file, bytes);
    // LoadHighScores returns 0 when the check fails.
    EXPECT_EQ(LoadHighScores(file.c_str()), 0);
    // ReadHighScores then replaces the table and saves it, so the file loads again (1) and no .bad
    // copy is made.
    ReadHighScores();
    EXPECT_STRNE(HighScores[0].name, "Kept");
    EXPECT_EQ(LoadHighScores(file.c_str()), 1);
    EXPECT_FALSE(fs::exists(bad));
    // A short file is kept aside.
    const std::string cut = readFile(file).substr(0, 1323);
    writeFile(file, cut);
    ReadHighScores();
    EXPECT_EQ(readFile(bad), cut);
    EXPECT_EQ(fs::file_size(file), HIGH_SCORE_FILE_BYTES);
}

TEST_F(PilotTest, AStoredScoreNameEndsAtByte79) {
    HighScoreEntry table[HIGH_SCORES];
    // The name fills its whole field with no terminator.
    std::memset(table[2].name, 'x', sizeof table[2].name);
    table[2].score = -5;
    std::uint8_t bytes[HIGH_SCORE_TABLE_BYTES];
    EncodeHighScores(table, bytes);
    // Records are 88 bytes, with the name in the first 80. Entry 2 starts at 176, and its byte 79
    // is stored as 0 even for a full name.
    EXPECT_EQ(bytes[2 * 88 + 79], 0);
    // The score follows as a little-endian 32-bit value, with -5 stored as 0xfffffffb.
    EXPECT_EQ(readLe32(bytes + 2 * 88 + 80), 0xfffffffbu);
    // All 80 name bytes, byte 79 included, become 'y', yet decoding still gives a 79-character
    // name.
    std::memset(bytes + 2 * 88, 'y', 80);  // no end mark stored
    HighScoreEntry back[HIGH_SCORES];
    DecodeHighScores(bytes, back);
    EXPECT_EQ(std::strlen(back[2].name), 79u);
}

}  // namespace
