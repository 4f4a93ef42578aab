// "GAME.CFG": the reader's keys and damaged files, and the line-replacing
// writer, in a scratch current directory.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "avionics/views.h"
#include "core/capflags.h"
#include "core/parsecfg.h"
#include "input/joystick.h"
#include "input/keycmds.h"
#include "input/tracker.h"
#include "missions/gamecfg.h"
#include "missions/gameopts.h"
#include "core/datapath.h"
#include "platform/midistream.h"
#include "sound/cdaudio.h"
#include "sound/music.h"
#include "sound/options_pending.h"
#include "tests/support/fatal_throw.h"
#include "tests/support/musictree.h"

namespace fs = std::filesystem;

namespace {

class GameCfgFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        previous_ = fs::current_path();
        dir_ = fs::temp_directory_path() / ("q71_gamecfg_" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        fs::current_path(dir_);
        resetCapabilityFlags();
        initCapabilityFlags();
        detectMachineCapabilities();
        const std::string shipped = std::string(Q71_SOURCE_DIR) + "/data/q71data/VDX_OPTS.CFG";
        readCapabilityFile(shipped.c_str());
        EvaluateFeatures();
        ResetGameOptions();
        for (ViewEntry& view : ViewTable) view.DisplayFlag = 0;
        MusicAvailable = 0;
        HeadTrackerType = 0;
        // No music device open and no stream playing: a settings load in an
        // earlier test may have opened the music of the built data tree.
        resetMusicState();
    }
    void TearDown() override {
        resetMusicState();
        fs::current_path(previous_);
        fs::remove_all(dir_);
        resetCapabilityFlags();
    }
    // Closes the music, the CD audio and the music direction, and puts the
    // fake MIDI device back to opening and sounding.
    static void resetMusicState() {
        resetMusicForTests();
        resetCdForTests();
        resetMusicDirectionForTests();
        plat::midiFakeOpenFails(false);
        plat::midiFakeLogOnly(false);
    }
    static void put(const std::string& text) { std::ofstream("GAME.CFG", std::ios::binary) << text; }
    static std::string file() {
        std::ifstream in("GAME.CFG", std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }
    // Reads GAME.CFG as the start does (reporting off); true when it loaded.
    static bool read() {
        if (ParseCfg_Load("GAME.CFG", CFG_LANGUAGE_ENGLISH) != 0) return false;
        ParseCfg_Main(gameCfgVariables(), 0);
        ParseCfg_End();
        return true;
    }
    // The value of the last line of the key in the file, or "<none>".
    static std::string lastValue(const std::string& key) {
        std::istringstream lines(file());
        std::string line, value = "<none>";
        while (std::getline(lines, line))
            if (line.rfind(key + "=", 0) == 0) value = line.substr(key.size() + 1);
        if (!value.empty() && value.back() == '\r') value.pop_back();
        return value;
    }

private:
    fs::path previous_, dir_;
};

}  // namespace

TEST_F(GameCfgFileTest, MusicVolumeRoundTripsThroughTheOptionByte) {
    // A music tree of our own in the scratch base folder; the synth logs
    // instead of sounding.
    const char* kbt = std::getenv("KBT");
    const std::string previousKbt = kbt ? kbt : "";
    setenv("KBT", fs::current_path().c_str(), 1);
    resetBaseDir();
    musictree::writeTree(fs::current_path());
    plat::midiFakeLogOnly(true);
    put("MUSIC=1,127\r\n");
    ASSERT_TRUE(read());
    EXPECT_EQ(GameOptions[OPTION_MUSIC_VOLUME], 142);
    EXPECT_EQ(MusicEnabled, 1);
    EXPECT_EQ(MusicAvailable, 1);
    EXPECT_EQ(GetMusicVolume(), 142) << "the option's value reaches the music";
    WriteGameCfg(0);
    EXPECT_EQ(lastValue("MUSIC"), "1,126");
    resetMusicForTests();
    resetCdForTests();
    resetMusicDirectionForTests();
    plat::midiFakeLogOnly(false);
    if (kbt) setenv("KBT", previousKbt.c_str(), 1);
    else unsetenv("KBT");
    resetBaseDir();
}

TEST_F(GameCfgFileTest, MusicWithoutADeviceAndAZeroByteWritesZero) {
    plat::midiFakeOpenFails(true);  // a busy device: the warning box, no music
    put("MUSIC=1,127\r\n");
    ASSERT_TRUE(read());
    EXPECT_EQ(GameOptions[OPTION_MUSIC_VOLUME], 0);
    WriteGameCfg(0);
    // (0 - 100) x 3 would be -300, read back as a wrong byte: clamped to 0.
    EXPECT_EQ(lastValue("MUSIC"), "1,0");
    plat::midiFakeOpenFails(false);
}

TEST_F(GameCfgFileTest, EffectsVolumeIsLoweredTo64OnlyWhenWritten) {
    put("SOUNDFX=1,100\r\n");
    ASSERT_TRUE(read());
    EXPECT_EQ(GameOptions[OPTION_SOUNDFX_VOLUME], 100);
    EXPECT_EQ(SoundFxEnabled, 1);
    WriteGameCfg(0);
    EXPECT_EQ(GameOptions[OPTION_SOUNDFX_VOLUME], 64);
    EXPECT_EQ(lastValue("SOUNDFX").substr(0, 5), "1,64,");
}

TEST_F(GameCfgFileTest, SmoothingIsAlwaysZero) {
    put("SMOOTHING=1\r\n");
    GameOptions[OPTION_SMOOTHING] = 1;
    ASSERT_TRUE(read());
    EXPECT_EQ(GameOptions[OPTION_SMOOTHING], 0);
    WriteGameCfg(1);
    EXPECT_EQ(lastValue("SMOOTHING"), "0");
}

TEST_F(GameCfgFileTest, HelmetSevenIsTheSecondPortCybermaxAndLeavesWithTheNextWrite) {
    put("VRHELMET=7\r\nHUDCOL=5\r\n");
    ASSERT_TRUE(read());
    EXPECT_EQ(HeadTrackerType, 3);
    EXPECT_EQ(HeadTrackerPort, 2);
    WriteGameCfg(0);
    EXPECT_EQ(lastValue("VRHELMET"), "<none>");
}

TEST_F(GameCfgFileTest, WideAngleViews) {
    put("WIDE_ANGLE_VIEWS=3 12 -1 70 99999\r\n");
    ASSERT_TRUE(read());
    for (int view = 0; view < VIEW_TABLE_SIZE; ++view)
        EXPECT_EQ(ViewTable[view].DisplayFlag, view == 3 || view == 12) << view;
    WriteGameCfg(0);
    std::string expected = "3 12 ";
    for (int k = 0; k < 13; ++k) expected += "-1 ";
    EXPECT_EQ(lastValue("WIDE_ANGLE_VIEWS"), expected);

    // Twenty marked views: the first fifteen are written, so the line stays
    // readable (a longer one would be refused whole at the next start).
    for (int view = 0; view < 20; ++view) ViewTable[view].DisplayFlag = 1;
    WriteGameCfg(0);
    EXPECT_EQ(lastValue("WIDE_ANGLE_VIEWS"), "0 1 2 3 4 5 6 7 8 9 10 11 12 13 14 ");
    for (ViewEntry& view : ViewTable) view.DisplayFlag = 0;
    ASSERT_TRUE(read());
    EXPECT_EQ(ViewTable[14].DisplayFlag, 1);
    EXPECT_EQ(ViewTable[15].DisplayFlag, 0);
}

TEST_F(GameCfgFileTest, LowerCaseDetailIsReadAndTheWriterAppendsItsOwn) {
    put("detail=1\r\n");
    ASSERT_TRUE(read());
    EXPECT_EQ(GameOptions[OPTION_DETAIL], 1);
    GameOptions[OPTION_DETAIL] = 2;
    WriteGameCfg(0);
    EXPECT_EQ(file().rfind("detail=1\r\n", 0), 0u);
    EXPECT_EQ(lastValue("DETAIL"), "2");
    ASSERT_TRUE(read());
    EXPECT_EQ(GameOptions[OPTION_DETAIL], 2);
}

TEST_F(GameCfgFileTest, DamagedFilesStartWithTheDefaults) {
    const std::string cases[] = {
        std::string("\x01\x02junk\xff\r\n=\r\n;comment\r\nNOSUCH=1\r\n", 25),
        "SMOKE=0\nCONTRAILS=0\n",                                   // LF only
        std::string("SMOKE=0\r\n\0CONTRAILS=0\r\n", 24),             // a zero byte
        "SMOKE                                                    =0\r\n",  // padded key
        "SMOKE=7\r\nURBAN_DETAIL=3\r\nSPEECH=1,50,9\r\n",            // no such level
        "HELPPATH=" + std::string(60, ' ') + "x\r\n",                // pushed past the string room
        std::string(300, 'A') + "\r\n",                              // long line
        "REALISM=\r\nBETTY=\r\nSOUNDFX=\r\n",                        // missing fields
    };
    for (const std::string& text : cases) {
        ResetGameOptions();
        put(text);
        ThrowingFatalScope fatal;
        EXPECT_NO_THROW(read()) << text;
        EXPECT_EQ(GameOptions[OPTION_URBAN_DETAIL], 1) << text;
        EXPECT_EQ(GameOptions[OPTION_SPEECH_QUALITY], 0) << text;
        if (text.find("SMOKE=7") != std::string::npos) {
            EXPECT_EQ(GameOptions[OPTION_SMOKE], 1);
        }
    }
    // The line-end forms still read.
    ResetGameOptions();
    put("SMOKE=0\nCONTRAILS=0\n");
    read();
    EXPECT_EQ(GameOptions[OPTION_SMOKE], 0);
    EXPECT_EQ(GameOptions[OPTION_CONTRAILS], 0);
}

TEST_F(GameCfgFileTest, ANonNumberAfterANumericKeyIsFatal) {
    put("HUDCOL=abc\r\n");
    EXPECT_FATAL(read(), "Reading CFG file `GAME.CFG` line 1: Command `HUDCOL`,requires Hex or Decimal number, found 'abc'");
    ParseCfg_End();
}

TEST_F(GameCfgFileTest, TheShortWriteKeepsDetailLinesInPlaceTheFullOneMovesThem) {
    put("SMOKE=0\r\nNETMODE=1\r\nSTART_ON_RUNWAY=1\r\n");
    WriteGameCfg(0);
    std::string text = file();
    EXPECT_EQ(text.rfind("SMOKE=0\r\nNETMODE=1\r\nSTART_ON_RUNWAY=1\r\nHWACL=1\r\nDETAIL=3\r\nREZ=1\r\n", 0), 0u) << text;
    EXPECT_EQ(text.find("UPDATE_MFDS"), std::string::npos);
    WriteGameCfg(1);
    text = file();
    EXPECT_EQ(text.rfind("NETMODE=1\r\nSTART_ON_RUNWAY=1\r\nUPDATE_MFDS=1\r\n", 0), 0u) << text;
    // In the full form HWACL and DETAIL come again after SMOOTHING.
    EXPECT_NE(text.find("SMOOTHING=0\r\nHWACL=1\r\nDETAIL=3\r\nREZ=1\r\n"), std::string::npos) << text;
    EXPECT_EQ(text.substr(text.size() - 14), "DIFFICULTY=2\r\n");
}

TEST_F(GameCfgFileTest, HudColourComesBeforeItsIndex) {
    put("HUDCOLIX=3\r\nHUDCOL=9\r\n");
    ASSERT_TRUE(read());
    WriteGameCfg(0);
    const std::string text = file();
    // "HUDCOL" finds the index line first and takes it out in its place; the
    // values read back are still the written ones.
    EXPECT_LT(text.rfind("HUDCOL="), text.rfind("HUDCOLIX="));
    HUDCOLIX = 0;
    ASSERT_TRUE(read());
    EXPECT_EQ(HUDCOLIX, 3);
}

TEST_F(GameCfgFileTest, AnUnterminatedLastLineAndALargeFileAreKept) {
    put("NETMODE=1");
    WriteGameCfg(0);
    EXPECT_EQ(file().rfind("NETMODE=1\r\nHWACL=1\r\n", 0), 0u);

    std::string big;
    for (int n = 0; big.size() < 5000; ++n) big += ";comment line " + std::to_string(n) + "\r\n";
    put(big);
    WriteGameCfg(0);
    const std::string text = file();
    EXPECT_EQ(text.rfind(big, 0), 0u);
    EXPECT_EQ(lastValue("DIFFICULTY"), "2");
}

TEST_F(GameCfgFileTest, MissingFileIsCreated) {
    WriteGameCfg(0);
    EXPECT_EQ(file().rfind("HWACL=1\r\nDETAIL=3\r\n", 0), 0u);
}

TEST_F(GameCfgFileTest, TrimCutsAtTheFirstZeroByteWithin2048Bytes) {
    const struct {
        std::string text;
        std::string after;
    } cases[] = {
        {std::string("A=1\r\n\0junk", 10), "A=1\r\n"},
        {std::string(100, '\0'), "<empty>"},                        // cut to nothing
        {std::string(2040, 'x') + std::string("\0yz......", 9), ""},  // 2049 bytes: left alone
        {"", "<empty>"},
    };
    for (const auto& c : cases) {
        put(c.text);
        TrimGameCfg();
        const std::string expected = c.after == "<empty>" ? "" : (c.after.empty() ? c.text : c.after);
        EXPECT_EQ(file(), expected) << c.text.size();
    }
}

TEST_F(GameCfgFileTest, AFailedSaveKeepsTheOldFileAndTheGameAndSaysSoOnce) {
    put("DETAIL=1\r\n");
    // A folder in the temporary file's place: no one, root included, can
    // write the new file, as in a read-only or full folder.
    const fs::path blocker = fs::current_path() / ("GAME.CFG." + std::to_string(::getpid()) + ".tmp");
    fs::create_directory(blocker);
    ThrowingFatalScope noFatal;
    testing::internal::CaptureStderr();
    WriteGameCfg(0);
    WriteGameCfg(1);
    TrimGameCfg();
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(said, "unable to write GAME.CFG: the settings were not saved\n");
    EXPECT_EQ(file(), "DETAIL=1\r\n");
    // Once the folder takes the file again, the next save writes it and a
    // later failure is told again.
    fs::remove(blocker);
    WriteGameCfg(0);
    EXPECT_NE(lastValue("REZ"), "<none>");
    fs::create_directory(blocker);
    testing::internal::CaptureStderr();
    WriteGameCfg(0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "unable to write GAME.CFG: the settings were not saved\n");
    fs::remove(blocker);
}
