/*
 * Tests the game option bytes and the feature levels behind them. The fixture writes the shipped
 * capability file, or a modified copy, to a per-process temp file. It resets the flags, detects
 * the machine, reads the file and evaluates the features, and only then resets the options and the
 * music direction. Each test therefore starts with GameOptions, GameOptionsChanged and
 * GameOptionsBackup in step. The tests cover the volume setters and their switches, realism
 * capping difficulty, coupled cloud options, detail presets choosing feature levels, unavailable
 * or out-of-range levels, the order of change application, backups and fatal texts.
 */
#include "missions/gameopts.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "core/capflags.h"
#include "gui/options.h"
#include "sound/options_pending.h"
#include "tests/support/fatal_throw.h"

namespace {

// Read in binary mode so the carriage returns stay; the test that searches for an LF-only block
// strips them itself.
std::string shippedCapabilities() {
    std::ifstream in(std::string(Q71_SOURCE_DIR) + "/data/q71data/VDX_OPTS.CFG", std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// The level of a feature as a capability id.
int levelFeature(const char* name, int level) {
    // The table ends at the first entry with an empty name. A level is an offset from the
    // feature's firstLevel, so level 1 of a feature whose firstLevel is 10 looks up level feature
    // 11.
    for (int n = 0; CfgFeatures[n].name[0]; ++n)
        if (std::string(CfgFeatures[n].name) == name) return GetCfgLevelFeature(CfgFeatures[n].firstLevel + level);
    // An unknown name gives -1, which callers pass on as it is.
    return -1;
}

class GameOptionsTest : public ::testing::Test {
protected:
    void SetUp() override { loadCapabilities(shippedCapabilities()); }
    void TearDown() override {
        resetCapabilityFlags();
        // The temp file is removed after every test, because loadCapabilities rewrites it each
        // time.
        std::filesystem::remove(path_);
    }
    // The order matters: the flags are reset and initialised before detection, the file is read
    // before EvaluateFeatures, and ResetGameOptions runs last, after the features are evaluated.
    void loadCapabilities(const std::string& text) {
        resetCapabilityFlags();
        initCapabilityFlags();
        detectMachineCapabilities();
        std::ofstream(path_, std::ios::binary) << text;
        readCapabilityFile(path_.c_str());
        EvaluateFeatures();
        ResetGameOptions();
        resetMusicDirectionForTests();
    }
    // Per-process file name, so concurrent runs do not overwrite each other's capability text.
    std::string path_ = (std::filesystem::temp_directory_path() /
                         ("q71_gameopts_" + std::to_string(::getpid()) + ".cfg")).string();
};


}  // namespace

TEST_F(GameOptionsTest, DefaultsAndTheUntouchedBytes) {
    GameOptions[OPTION_MISSION_DIFFICULTY] = 3;
    GameOptions[OPTION_START_ON_RUNWAY] = 1;
    GameOptions[OPTION_NO_COLLISION_ON_GROUND] = 1;
    // Byte 24 is not one that ResetGameOptions sets, so the 9 must survive the reset; the
    // expectation {24, 9} below checks that.
    GameOptions[24] = 9;
    ResetGameOptions();
    const int expected[][2] = {{0, 1},  {2, 1},   {5, 1},  {6, 142}, {7, 127}, {8, 127}, {9, 127}, {10, 0},
                               {15, 1}, {16, 2},  {18, 1}, {23, 1},  {25, 0},  {27, 3},  {30, 1},  {43, 1},
                               {44, 1}, {45, 1},  {17, 3}, {48, 1},  {53, 1},  {24, 9}};
    for (const auto& [option, value] : expected) EXPECT_EQ(GameOptions[option], value) << "byte " << option;
    for (int n = 0; n < GAME_OPTION_COUNT; ++n) {
        EXPECT_EQ(GameOptionsChanged[n], 0) << n;
        EXPECT_EQ(GameOptionsBackup[n], GameOptions[n]) << n;
    }
    // All four sound switches are 0 after the reset, which the next test relies on to see setters
    // that store only their bytes.
    EXPECT_EQ(MusicEnabled | SpeechEnabled | SoundFxEnabled | BettyOptionEnabled, 0);
}

TEST_F(GameOptionsTest, SpeechVolumeCarriesTheCockpitVoiceWhichPlaysAtSeventyPercent) {
    SpeechEnabled = BettyOptionEnabled = 1;
    // The speech setter writes the cockpit voice's byte too, and with both switches on it sets
    // both players to 90.
    SetSpeechVolumeOption(90);
    EXPECT_EQ(GameOptions[OPTION_BETTY_VOLUME], 90);
    EXPECT_EQ(GameOptionsChanged[OPTION_BETTY_VOLUME], 1);
    EXPECT_EQ(speechPlayer.volume, 90);
    EXPECT_EQ(bettyPlayer.volume, 90);
    // The voice's own setter scales by 70 per cent: 90 × 70 / 100 = 63.
    SetBettyVolumeOption(90);
    EXPECT_EQ(bettyPlayer.volume, 63);
}

TEST_F(GameOptionsTest, WithoutTheSwitchesTheSettersTouchOnlyTheirBytes) {
    bettyPlayer.volume = speechPlayer.volume = effectsPlayer.volume = beepsPlayer.volume = 127;
    SetMusicVolumeOption(120);
    SetSoundFxVolumeOption(50);
    // With the switches off, this call still writes the voice byte to 40; the call after it leaves
    // 30, which is why the expectation below reads 30.
    SetSpeechVolumeOption(40);
    SetBettyVolumeOption(30);
    SetMusicOption(1);
    SetSoundFxOption(1);
    SetSpeechOption(1);
    SetBettyOption(1);
    EXPECT_EQ(GetMusicVolume(), 100) << "the music is off: its volume is not set";
    for (const SamplePlayer* player : {&bettyPlayer, &speechPlayer, &effectsPlayer, &beepsPlayer})
        EXPECT_EQ(player->volume, 127);
    EXPECT_EQ(GameOptions[OPTION_MUSIC_VOLUME], 120);
    EXPECT_EQ(GameOptions[OPTION_SOUNDFX_VOLUME], 50);
    EXPECT_EQ(GameOptions[OPTION_BETTY_VOLUME], 30);
    EXPECT_EQ(GameOptions[OPTION_BETTY], 1);
}

// Realism 1 caps a difficulty of 3 down to 1. Realism 3 does not lift it back, and neither call
// marks the difficulty byte as changed.
TEST_F(GameOptionsTest, RealismLowersTheMissionDifficultyButNeverRaisesIt) {
    GameOptions[OPTION_MISSION_DIFFICULTY] = 3;
    SetRealismOption(1);
    EXPECT_EQ(GameOptions[OPTION_MISSION_DIFFICULTY], 1);
    SetRealismOption(3);
    EXPECT_EQ(GameOptions[OPTION_REALISM], 3);
    EXPECT_EQ(GameOptions[OPTION_MISSION_DIFFICULTY], 1);
    EXPECT_EQ(GameOptionsChanged[OPTION_MISSION_DIFFICULTY], 0);
}

TEST_F(GameOptionsTest, FlashAndTransparentCloudsAreCoupled) {
    GameOptions[OPTION_TRANSPARENT_CLOUDS] = 0;
    // Turning flash clouds on forces transparent clouds on, flags that byte and enables
    // transparent level 1; turning transparent off forces flash off and enables flash level 0.
    SetFlashCloudsOption(levelFeature("FLASH CLOUDS", 1), 1);
    EXPECT_EQ(GameOptions[OPTION_TRANSPARENT_CLOUDS], 1);
    EXPECT_EQ(GameOptionsChanged[OPTION_TRANSPARENT_CLOUDS], 1);
    EXPECT_EQ(GetFeature(levelFeature("TRANSPARENT CLOUDS", 1))->enabled, 1);

    SetTransparentCloudsOption(levelFeature("TRANSPARENT CLOUDS", 0), 0);
    EXPECT_EQ(GameOptions[OPTION_FLASH_CLOUDS], 0);
    EXPECT_EQ(GetFeature(levelFeature("FLASH CLOUDS", 0))->enabled, 1);
}

// A DETAIL of 3 or more is custom, and the setter reruns with the current value. For presets 0–2
// the setter runs only when the preset's level differs from the current byte: medium's 1 matches
// the current 1, while low's 0 does not.
TEST_F(GameOptionsTest, CustomCallsTheSetterAlwaysAPresetOnlyOnAChange) {
    // Custom: the current value is set again although nothing changed.
    GameOptions[OPTION_DETAIL] = 3;
    ApplyFeatureOption("SMOKE");
    EXPECT_EQ(GameOptionsChanged[OPTION_SMOKE], 1);
    // A DETAIL past custom counts as custom.
    GameOptionsChanged[OPTION_SMOKE] = 0;
    GameOptions[OPTION_DETAIL] = 7;
    ApplyFeatureOption("SMOKE");
    EXPECT_EQ(GameOptionsChanged[OPTION_SMOKE], 1);
    // Medium's smoke level is the current 1: no call.
    GameOptionsChanged[OPTION_SMOKE] = 0;
    GameOptions[OPTION_DETAIL] = 1;
    ApplyFeatureOption("SMOKE");
    EXPECT_EQ(GameOptionsChanged[OPTION_SMOKE], 0);
    // Low's is 0.
    GameOptions[OPTION_DETAIL] = 0;
    ApplyFeatureOption("SMOKE");
    EXPECT_EQ(GameOptions[OPTION_SMOKE], 0);
    EXPECT_EQ(GameOptionsChanged[OPTION_SMOKE], 1);
    // Urban detail takes the high preset's third level.
    GameOptions[OPTION_DETAIL] = 2;
    ApplyFeatureOption("URBAN DETAIL");
    EXPECT_EQ(GameOptions[OPTION_URBAN_DETAIL], 2);
}

TEST_F(GameOptionsTest, AnUnavailableLevelLeavesTheOptionAlone) {
    std::string text = shippedCapabilities();
    const std::string onLevel = "LEVEL \"Flash clouds on\"\nCPULEVEL   3 3\nMMX        -1 -1\nSYSMEM     16384 32768";
    std::string lf;
    for (char c : text)
        if (c != '\r') lf += c;
    const auto at = lf.find(onLevel);
    ASSERT_NE(at, std::string::npos);
    // Raising both SYSMEM bounds to 99999999 makes level 1 of flash clouds unavailable on any
    // detected memory size.
    lf.replace(at, onLevel.size(), "LEVEL \"Flash clouds on\"\nCPULEVEL   3 3\nMMX        -1 -1\nSYSMEM     99999999 99999999");
    loadCapabilities(lf);
    ASSERT_EQ(IsFeatureAvailable(levelFeature("FLASH CLOUDS", 1)), 0);
    GameOptions[OPTION_DETAIL] = 2;
    // The high preset asks for level 1; being unavailable, it leaves the byte at 0 and unflagged,
    // and SetFeatureLevel does not enable it either.
    ApplyFeatureOption("FLASH CLOUDS");
    EXPECT_EQ(GameOptions[OPTION_FLASH_CLOUDS], 0);
    EXPECT_EQ(GameOptionsChanged[OPTION_FLASH_CLOUDS], 0);
    SetFeatureLevel("FLASH CLOUDS", 1);
    EXPECT_EQ(GetFeature(levelFeature("FLASH CLOUDS", 1))->enabled, 0);
}

TEST_F(GameOptionsTest, ALevelPastTheFeatureIsSkipped) {
    // Level ids are offsets from firstLevel, so an unchecked level 2 or -1 could land on another
    // feature's id; the test disables ANTI-ALIASING's level 0 and checks that neither call enables
    // it.
    const int next = levelFeature("ANTI-ALIASING", 0);
    DisableFeature(next);
    SetFeatureLevel("FLASH CLOUDS", 2);   // FLASH CLOUDS has two levels
    SetFeatureLevel("FLASH CLOUDS", -1);
    EXPECT_EQ(GetFeature(next)->enabled, 0);
}

TEST_F(GameOptionsTest, ApplyingChangedFeaturesRunsTheSettersAndClearsTheFlags) {
    SpeechEnabled = BettyOptionEnabled = 1;
    GameOptions[OPTION_SPEECH_VOLUME] = 80;
    GameOptions[OPTION_BETTY_VOLUME] = 20;
    GameOptions[OPTION_SPEECH] = 1;
    GameOptions[OPTION_BETTY] = 0;
    GameOptions[OPTION_DETAIL] = 0;
    GameOptionsChanged[OPTION_SMOKE] = 1;
    // With 1, each flagged detail byte gets its preset (low here), while unflagged ones such as
    // CONTRAILS keep their values; the sound setters run whatever their flags say.
    ApplyChangedFeatures(1);
    EXPECT_EQ(GameOptions[OPTION_SMOKE], 0);                // low preset applied
    EXPECT_EQ(GameOptions[OPTION_CONTRAILS], 1);            // no flag: not applied
    EXPECT_EQ(GameOptions[OPTION_BETTY_VOLUME], 80);        // the speech setter came after
    EXPECT_EQ(GameOptions[OPTION_BETTY], 1);
    // Speech volume, then the voice's own (at 70 per cent), then the speech copy.
    EXPECT_EQ(speechPlayer.volume, 80);
    // 80 × 70 / 100 = 56: the voice player took the byte after the speech setter wrote 80 into it,
    // not the 20 the test stored, which would give 14.
    EXPECT_EQ(bettyPlayer.volume, 56);
    for (int n = 0; n < GAME_OPTION_COUNT; ++n) EXPECT_EQ(GameOptionsChanged[n], 0) << n;

    // Without features the detail flags are only cleared.
    GameOptions[OPTION_CONTRAILS] = 1;
    GameOptionsChanged[OPTION_CONTRAILS] = 1;
    // With 0, the flags are cleared but no setter runs, so CONTRAILS keeps its 1.
    ApplyChangedFeatures(0);
    EXPECT_EQ(GameOptions[OPTION_CONTRAILS], 1);
    EXPECT_EQ(GameOptionsChanged[OPTION_CONTRAILS], 0);
}

TEST_F(GameOptionsTest, TransparentCloudsAreAppliedFirst) {
    // With the low preset, applying FLASH CLOUDS before TRANSPARENT CLOUDS would
    // leave flash clouds on; the order turns clouds off first, then flash.
    GameOptions[OPTION_FLASH_CLOUDS] = 1;
    GameOptions[OPTION_DETAIL] = 0;
    GameOptionsChanged[OPTION_FLASH_CLOUDS] = GameOptionsChanged[OPTION_TRANSPARENT_CLOUDS] = 1;
    ApplyChangedFeatures(1);
    EXPECT_EQ(GameOptions[OPTION_TRANSPARENT_CLOUDS], 0);
    EXPECT_EQ(GameOptions[OPTION_FLASH_CLOUDS], 0);
}

TEST_F(GameOptionsTest, BackupKeepsAllOrTheNonDetailBytes) {
    // A full backup of the defaults. After every byte becomes 200, the partial backup copies only
    // the non-detail bytes 0–16, 27, 41, 42 and 46.
    SaveOptionsBackup(1);
    for (int n = 0; n < GAME_OPTION_COUNT; ++n) GameOptions[n] = 200;
    SaveOptionsBackup(0);
    for (int n = 0; n < GAME_OPTION_COUNT; ++n) {
        const bool nonDetail = n <= 16 || n == 27 || n == 41 || n == 42 || n == 46;
        EXPECT_EQ(GameOptionsBackup[n] == 200, nonDetail) << n;
    }
    // The detail bytes come back from the backup (SMOKE 1), while DETAIL and INSTALL, being
    // non-detail, keep 200.
    RestoreDetailOptions();
    EXPECT_EQ(GameOptions[OPTION_SMOKE], 1);
    EXPECT_EQ(GameOptions[OPTION_DETAIL], 200);   // not a detail byte
    EXPECT_EQ(GameOptions[OPTION_INSTALL], 200);
    // A full restore then gives DETAIL the 200 that the partial backup took, and CONTRAILS the 1
    // from the first, full backup.
    RestoreOptions();
    EXPECT_EQ(GameOptions[OPTION_DETAIL], 200);
    EXPECT_EQ(GameOptions[OPTION_CONTRAILS], 1);
}

TEST_F(GameOptionsTest, MissingFeaturesAreFatalWithTheirTexts) {
    // The two look-ups fail with different texts: the xlate table for ApplyFeatureOption, the
    // cfg_feature array for SetFeatureLevel.
    EXPECT_FATAL(ApplyFeatureOption("NO SUCH"), "Cannot find Feature: NO SUCH in feature xlate table");
    EXPECT_FATAL(SetFeatureLevel("NO SUCH", 0), "Could not find feature: NO SUCH in cfg_feature array.");
    // A feature of the file that is no detail option: nothing happens.
    std::string text = shippedCapabilities();
    const auto from = text.find("FEATURE \"FLASH CLOUDS\"");
    // The + 10 is the length of "ENDFEATURE", so the copy includes its closing keyword.
    const auto to = text.find("ENDFEATURE", from) + 10;
    std::string spare = text.substr(from, to - from);
    // Offset 9 is just past `FEATURE "`, and 12 is the length of "FLASH CLOUDS", so only the
    // feature name becomes SPARE.
    spare.replace(9, 12, "SPARE");
    // The level titles are renamed as well, so the copy shares no text with the original block.
    for (std::size_t at; (at = spare.find("Flash clouds")) != std::string::npos;) spare.replace(at, 12, "Spare");
    text.insert(from, spare + "\n");
    ThrowingFatalScope fatal;
    loadCapabilities(text);
    const std::uint8_t before[2] = {GameOptions[OPTION_SMOKE], GameOptions[OPTION_DETAIL]};
    EXPECT_NO_THROW(ApplyFeatureOption("SPARE"));
    EXPECT_EQ(GameOptions[OPTION_SMOKE], before[0]);
    EXPECT_EQ(GameOptions[OPTION_DETAIL], before[1]);
}
