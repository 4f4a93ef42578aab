// The music's situation themes in a small world: the sensor sweeps report
// the planes around the player to the music, the player's flight's task adds
// its theme, and the frame's step applies them; the AWACS map leaves the
// weapon themes alone.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "ai/aimode.h"
#include "avionics/avionics.h"
#include "core/datapath.h"
#include "core/gametime.h"
#include "platform/midistream.h"
#include "sim/weaponflight.h"
#include "sound/cdaudio.h"
#include "sound/music.h"
#include "sound/musicdir.h"
#include "tests/avionics/sensor_world.h"
#include "tests/support/musictree.h"
#include "tests/support/workdir.h"

using namespace sensorworld;

namespace {

std::uint32_t musicNow = 1000;
std::uint32_t musicClock() { return musicNow; }

class MusicSituationTest : public SensorWorld {
protected:
    void SetUp() override {
        SensorWorld::SetUp();
        resetMusicForTests();
        resetMusicDirectionForTests();
        base_ = testWorkDir("avionics-music");
        musictree::writeTree(base_);  // allegiance 0 maps to theme 1, allegiance 1 to theme 2
        setenv("KBT", base_.c_str(), 1);
        resetBaseDir();
        previousClock_ = MsClock;
        MsClock = musicClock;
        plat::midiFakeLogOnly(true);
        ASSERT_EQ(InitMusic(), 1);
        playerFlight->mode = AI_CRUISING;
        PlayState = 0;
        RadarMissileWarning = InfraRedMissileWarning = 0;
    }
    void TearDown() override {
        resetMusicForTests();
        resetCdForTests();
        resetMusicDirectionForTests();
        plat::midiFakeLogOnly(false);
        MsClock = previousClock_;
        unsetenv("KBT");
        resetBaseDir();
        PlayState = 0;
        RadarMissileWarning = InfraRedMissileWarning = 0;
        SensorWorld::TearDown();
    }
    // The sensors' pass, then the music's frame step.
    static void frame() {
        UpdateSensors();
        musicNow += 20;
        UpdateMusicThemes();
    }
    std::filesystem::path base_;
    ClockHookFn previousClock_ = nullptr;
};

}  // namespace

TEST_F(MusicSituationTest, AnEnemyInRangeAddsTheEnemyThemeAndBothAllegiancesThemes) {
    const struct Case {
        const char* what;
        bool enemy;
        std::uint32_t themes;
    } cases[] = {
        {"nobody near: the task's theme only", false, themeBit(1)},
        // Theme 0 for the enemy relation, 2 for its allegiance, 1 for ours and for cruising.
        {"an enemy 15 nm away", true, themeBit(0) | themeBit(1) | themeBit(2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.enemy) addFlight(THEIRS, 10, 1, 0, 0, static_cast<std::int32_t>(15 * NM));
        refile();
        SetThemes(0, 0);
        frame();
        EXPECT_EQ(MusicPlayer.fadingInMask.load(), c.themes);
        EXPECT_EQ(MusicPlayer.activeMask.load(), c.themes);
        EXPECT_EQ(WantedThemes, 0u) << "applied and cleared";
        MusicPlayer.fadingInMask = 0;
        MusicPlayer.fadingOutMask = 0;
    }
}

TEST_F(MusicSituationTest, TheAwacsMapAppliesTheSituationButLeavesTheMissileThemes) {
    refile();
    InfraRedMissileWarning = 1;  // a guidance-class-1 weapon flies at the player: theme 8
    const struct Case {
        std::uint8_t playState;
        bool missileTheme;
    } cases[] = {{PLAY_STATE_AWACS, false}, {0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.playState));
        SetThemes(0, 0);
        MusicPlayer.fadingInMask = 0;
        PlayState = c.playState;
        frame();
        EXPECT_EQ(MusicPlayer.fadingInMask.load() & themeBit(1), themeBit(1)) << "the situation";
        EXPECT_EQ((MusicPlayer.fadingInMask.load() & themeBit(8)) != 0, c.missileTheme);
    }
}

TEST_F(MusicSituationTest, AHeldLockSwingsItsThemeBetweenFullAndTenBelow) {
    refile();
    RadarMissileWarning = 1;  // guidance class 2: theme 6, full level 100
    std::vector<int> levels;
    for (int i = 0; i < 400; ++i) {
        frame();
        levels.push_back(MusicPlayer.songs[0].themes[6].level.load());
    }
    const int top = *std::max_element(levels.begin(), levels.end());
    EXPECT_EQ(top, 100);
    // Once full, the theme fades out one step and back in, again and again.
    const auto firstFull = std::find(levels.begin(), levels.end(), 100);
    ASSERT_NE(firstFull, levels.end());
    EXPECT_EQ(*std::min_element(firstFull, levels.end()), 90);
    EXPECT_GT(std::count(firstFull, levels.end(), 90), 1);
}
