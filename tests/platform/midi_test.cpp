// The MIDI synthesiser: notes read back from the rendered blocks, at their
// sample times, through the mixer, paused, and the missing font.
#include "platform/midi.h"

#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <chrono>
#include <future>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/audio.h"

namespace {

std::uint32_t noteOn(int key, int velocity, int channel = 0) {
    return static_cast<std::uint32_t>(0x90 | channel) | static_cast<std::uint32_t>(key) << 8 |
           static_cast<std::uint32_t>(velocity) << 16;
}

// The loudest sample of frames [from, to) of a stereo block.
int peak(const std::vector<std::int32_t>& block, int from, int to) {
    int most = 0;
    for (int i = 2 * from; i < 2 * to; ++i) most = std::max(most, std::abs(block[static_cast<std::size_t>(i)]));
    return most;
}

class MidiTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(plat::midiOpen(plat::MIDI_DEFAULT_FONT, &synth), plat::MIDI_OK); }
    void TearDown() override { plat::midiClose(synth); }
    std::vector<std::int32_t> render(int frames) {
        std::vector<std::int32_t> block(static_cast<std::size_t>(frames) * 2, 0);
        plat::midiRender(synth, block.data(), frames);
        return block;
    }
    plat::MidiSynth* synth = nullptr;
};

TEST_F(MidiTest, NotesSoundFromTheirSampleTime) {
    EXPECT_EQ(peak(render(1000), 0, 1000), 0) << "nothing queued, nothing heard";
    ASSERT_EQ(plat::midiQueueShort(synth, 1500, noteOn(69, 110)), plat::MIDI_OK);
    const std::vector<std::int32_t> block = render(2000);
    EXPECT_EQ(peak(block, 0, 500), 0) << "silent before the note's time";
    EXPECT_GT(peak(block, 500, 2000), 300);
    EXPECT_EQ(plat::midiSampleTime(synth), 3000u);
    // A note-off lets it die away.
    plat::midiQueueShort(synth, 3000, 0x80 | 69 << 8);
    render(22050);
    EXPECT_LT(peak(render(1000), 0, 1000), 30);
}

TEST_F(MidiTest, PausedSynthHoldsItsTimeAndItsNotes) {
    plat::midiQueueShort(synth, 0, noteOn(60, 100));
    render(500);
    plat::midiPause(synth, true);
    EXPECT_EQ(peak(render(500), 0, 500), 0);
    EXPECT_EQ(plat::midiSampleTime(synth), 500u);
    plat::midiPause(synth, false);
    EXPECT_GT(peak(render(500), 0, 500), 300) << "the held note goes on";
    plat::midiReset(synth);
    render(4000);
    EXPECT_LT(peak(render(500), 0, 500), 30) << "a reset silences every channel";
}

TEST_F(MidiTest, TheMixerCarriesTheSynth) {
    plat::audioClose();
    ASSERT_EQ(plat::audioOpen(plat::AudioDevice::Manual), plat::AUDIO_OK);
    plat::midiAttachToMixer(synth);
    plat::midiQueueShort(synth, 0, noteOn(72, 120));
    std::vector<std::int16_t> out(2 * 1000);
    plat::audioRender(out.data(), 1000);
    int most = 0;
    for (std::int16_t v : out) most = std::max(most, std::abs(static_cast<int>(v)));
    EXPECT_GT(most, 300);
    plat::midiClose(synth);  // detaches from the mixer
    synth = nullptr;
    plat::audioRender(out.data(), 1000);
    EXPECT_EQ(*std::max_element(out.begin(), out.end()), 0);
    plat::audioClose();
    ASSERT_EQ(plat::midiOpen(plat::MIDI_DEFAULT_FONT, &synth), plat::MIDI_OK);
}

TEST(MidiOpen, MissingFontFailsAndNamesNoSynth) {
    plat::MidiSynth* synth = reinterpret_cast<plat::MidiSynth*>(1);
    EXPECT_EQ(plat::midiOpen("/nonexistent/none.sf2", &synth), plat::MIDI_ERR_NOFONT);
    EXPECT_EQ(synth, nullptr);
    EXPECT_EQ(plat::midiOpen(nullptr, &synth), plat::MIDI_ERR_INVALPARAM);
}

// A font that is no sound font fails at the open, loaded at once or in the
// background; one that only starts like a sound font fails at once, but in
// the background leaves a synth whose time runs in silence.
TEST(MidiOpen, FontsThatFailToLoad) {
    std::FILE* whole = std::fopen(plat::MIDI_DEFAULT_FONT, "rb");
    ASSERT_NE(whole, nullptr);
    std::vector<char> head(65536);
    ASSERT_EQ(std::fread(head.data(), 1, head.size(), whole), head.size());
    std::fclose(whole);
    const std::string cut = ::testing::TempDir() + "midi_cut_font.sf2";
    const std::string text = ::testing::TempDir() + "midi_text_font.sf2";
    for (const auto& [path, bytes] : {std::pair{cut, head}, std::pair{text, std::vector<char>(100, 'x')}}) {
        std::FILE* file = std::fopen(path.c_str(), "wb");
        ASSERT_NE(file, nullptr);
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
    }
    plat::MidiSynth* synth = nullptr;
    for (const plat::MidiLoad load : {plat::MidiLoad::Now, plat::MidiLoad::Background}) {
        EXPECT_EQ(plat::midiOpen("/nonexistent/none.sf2", &synth, load), plat::MIDI_ERR_NOFONT);
        EXPECT_EQ(plat::midiOpen(text.c_str(), &synth, load), plat::MIDI_ERR_NOFONT);
        EXPECT_EQ(synth, nullptr);
    }
    EXPECT_EQ(plat::midiOpen(cut.c_str(), &synth, plat::MidiLoad::Now), plat::MIDI_ERR_NOFONT);
    ASSERT_EQ(plat::midiOpen(cut.c_str(), &synth, plat::MidiLoad::Background), plat::MIDI_OK);
    plat::midiWaitLoaded(synth);
    EXPECT_TRUE(plat::midiLoadEnded(synth));
    EXPECT_EQ(plat::midiFontCount(synth), 0);
    plat::midiQueueShort(synth, 0, noteOn(60, 100));
    std::vector<std::int32_t> block(2 * 1000, 0);
    plat::midiRender(synth, block.data(), 1000);
    EXPECT_EQ(peak(block, 0, 1000), 0);
    EXPECT_EQ(plat::midiSampleTime(synth), 1000u);
    plat::midiClose(synth);
    std::remove(cut.c_str());
    std::remove(text.c_str());
}

// The card's bank reaches a synth whose font is still loading: a bank loaded
// meanwhile is in it once the load ends, one emptied meanwhile is not.
TEST(MidiOpen, TheCardsBankReachesASynthStillLoading) {
    for (const bool emptied : {false, true}) {
        SCOPED_TRACE(emptied ? "emptied during the load" : "loaded during the load");
        plat::aweResetForTests();
        plat::midiFakeHoldBackgroundLoads(true);
        plat::MidiSynth* synth = nullptr;
        EXPECT_EQ(plat::midiOpen(plat::MIDI_DEFAULT_FONT, &synth, plat::MidiLoad::Background), plat::MIDI_OK);
        EXPECT_FALSE(plat::midiLoadEnded(synth));
        std::uint32_t handle = 0;
        EXPECT_EQ(plat::aweManager(0, 101, reinterpret_cast<std::uintptr_t>(&handle), 0), 0);
        plat::AweLoadBlock block{static_cast<std::uint32_t>(std::strlen(plat::MIDI_DEFAULT_FONT)),
                                 plat::MIDI_DEFAULT_FONT, 0};
        EXPECT_EQ(plat::aweManager(handle, 204, 1, reinterpret_cast<std::uintptr_t>(&block)), 0);
        if (emptied) {
            EXPECT_EQ(plat::aweManager(handle, 205, 1, 0), 0);
        }
        plat::midiFakeHoldBackgroundLoads(false);
        EXPECT_EQ(plat::midiFontCount(synth), emptied ? 1 : 2) << "the count waits for the load";
        EXPECT_TRUE(plat::midiLoadEnded(synth));
        plat::midiClose(synth);
    }
    plat::aweResetForTests();
}

// A synth closed while its font still loads (the game closed at its first
// frame) does not wait for the load: the close returns while the load is
// held back, and the load, let go, ends and frees the synth.
TEST(MidiOpen, ACloseDuringABackgroundLoadDoesNotWaitForIt) {
    plat::midiFakeHoldBackgroundLoads(true);
    plat::MidiSynth* synth = nullptr;
    ASSERT_EQ(plat::midiOpen(plat::MIDI_DEFAULT_FONT, &synth, plat::MidiLoad::Background), plat::MIDI_OK);
    auto close = std::async(std::launch::async, [synth] { plat::midiClose(synth); });
    // Ready at once when the close does not wait; the bound only keeps a
    // close that waits from holding the test for ever.
    const bool returned = close.wait_for(std::chrono::seconds(60)) == std::future_status::ready;
    EXPECT_EQ(plat::midiAbandonedLoads(), 1);
    plat::midiFakeHoldBackgroundLoads(false);
    close.wait();
    EXPECT_TRUE(returned) << "the close waited for a font load held back";
    plat::midiWaitAbandonedLoads();
    EXPECT_EQ(plat::midiAbandonedLoads(), 0);
}

TEST_F(MidiTest, SecondFontLoadsWithABankOffsetAndUnloads) {
    int id = 0;
    EXPECT_EQ(plat::midiLoadFont(synth, "/nonexistent/none.sf2", 1, &id), plat::MIDI_ERR_NOFONT);
    ASSERT_EQ(plat::midiLoadFont(synth, plat::MIDI_DEFAULT_FONT, 1, &id), plat::MIDI_OK);
    EXPECT_EQ(plat::midiUnloadFont(synth, id), plat::MIDI_OK);
    EXPECT_NE(plat::midiUnloadFont(synth, id), plat::MIDI_OK);
}

}  // namespace
