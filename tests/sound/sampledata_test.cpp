// The sample sets of our built data tree: every set opens from the build
// folder, each entry marked for loading has its recording, and the
// recordings are heard.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "core/datapath.h"
#include "tests/sound/sound_fixture.h"

namespace {

class SampleDataTest : public SoundTest {
protected:
    void SetUp() override {
        SoundTest::SetUp();
        setenv("KBT", Q71_BINARY_DIR, 1);
        resetBaseDir();
    }
    // The player list keeps these until TearDown shuts it down: they outlive the test body.
    SamplePlayer players[5];
};

TEST_F(SampleDataTest, EverySetOpensWithItsRecordings) {
    const struct {
        const char* set;
        unsigned samples;
        int channels;
        int recorded;
    } sets[] = {{"sfx", 109, 16, 26}, {"beeps", 9, 10, 9}, {"noise", 1, 2, 1}, {"gui", 6, 4, 6}, {"betty", 61, 2, 61}};
    int p = 0;
    for (const auto& s : sets) {
        SamplePlayer& player = players[p++];
        ASSERT_EQ(smpOpenPlayer(&player, s.set), 1) << s.set;
        EXPECT_EQ(player.bank->sampleCount, s.samples) << s.set;
        EXPECT_EQ(player.channelCount, s.channels) << s.set;
        int recorded = 0;
        for (unsigned n = 0; n < player.bank->sampleCount; ++n) {
            const Sample* sample = player.bank->samples[n];
            if (!sample->load) continue;
            ++recorded;
            EXPECT_EQ(sample->format.samplesPerSecond, 22050u) << s.set << " " << sample->name;
            EXPECT_EQ(sample->format.bitsPerSample, 16) << s.set << " " << sample->name;
            EXPECT_GT(sample->dataSize, 0) << s.set << " " << sample->name;
            ASSERT_NE(sample->instanceBuffers, nullptr) << s.set << " " << sample->name;
        }
        EXPECT_EQ(recorded, s.recorded) << s.set;
    }
    // An explosion is heard: its channel mixes a non-silent block.
    SamplePlayer& sfx = players[0];
    int channel = 0;
    ASSERT_EQ(smpAllocChannel(&sfx, 57, &channel), 1);
    smpSetChannelVolume(&sfx, channel, 0);
    ASSERT_EQ(smpStartChannel(&sfx, channel), 1);
    const std::vector<std::int16_t> block = render(2205);
    int loudest = 0;
    for (std::int16_t v : block) loudest = std::max(loudest, std::abs(static_cast<int>(v)));
    EXPECT_GT(loudest, 3000);
}

}  // namespace
