// Sound fonts: the start-up's three files in order, the card's bank reaching
// the synth, the silent and the fatal failure modes.
#include "sound/soundfont.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/midi.h"
#include "tests/sound/sound_fixture.h"

namespace {

class SoundFontTest : public SoundTest {
protected:
    void SetUp() override {
        SoundTest::SetUp();
        // The font state is reset and AWED is cleared, so load failures return 0 instead of
        // raising unless a test sets AWED.
        resetSoundFontsForTests();
        unsetenv("AWED");
        previous = std::filesystem::current_path();
        std::filesystem::current_path(dir);  // the manager looks for plain file names here
    }
    void TearDown() override {
        // The directory is restored before the base TearDown runs.
        std::filesystem::current_path(previous);
        unsetenv("AWED");
        resetSoundFontsForTests();
        SoundTest::TearDown();
    }
    // The symlink gives the name real contents: the platform's default font.
    void font(const char* name) { std::filesystem::create_symlink(plat::MIDI_DEFAULT_FONT, dir / name); }
    std::string bankName() {
        char name[132] = {};
        // A query is expected to return 0; the zeroed buffer keeps the name terminated.
        EXPECT_EQ(QueryAweBank(name, sizeof name), 0);
        return name;
    }
    std::filesystem::path previous;
};

TEST_F(SoundFontTest, WithoutAnyFileStartUpGoesOnAndClosesTheManager) {
    // No font file exists in the scratch folder, so start-up loads none and carries on.
    LoadSoundFontBank();
    EXPECT_EQ(SoundFontLoaded, 0);
    // Closed: a load sends nothing.
    const int sent = plat::aweRequestCount();
    EXPECT_EQ(LoadSoundFont("mrq3.sf2"), 0);
    EXPECT_EQ(plat::aweRequestCount(), sent);
}

TEST_F(SoundFontTest, TheFirstFileThatLoadsStaysAndTheRestAreNotTried) {
    font("mrq31meg.sf2");
    font("mrq3512.sf2");
    // mrq31meg.sf2 is tried before mrq3512.sf2, and once it loads the later file is not tried.
    LoadSoundFontBank();
    EXPECT_EQ(SoundFontLoaded, 1);
    EXPECT_EQ(bankName(), "mrq31meg.sf2");
    const int sent = plat::aweRequestCount();
    EXPECT_EQ(LoadSoundFont("mrq3512.sf2"), 1);
    EXPECT_EQ(plat::aweRequestCount(), sent) << "a second load sends nothing";
    std::uint32_t total = 0, available = 0;
    ASSERT_EQ(GetAweMemory(&total, &available), 1);
    // The card memory is expected in bytes, and the memory in use equals the loaded font's size.
    EXPECT_EQ(total, plat::AWE_MEMORY_BYTES) << "words doubled to bytes";
    EXPECT_EQ(total - available, std::filesystem::file_size(plat::MIDI_DEFAULT_FONT));
    std::uint32_t size = 0;
    EXPECT_EQ(GetSoundFontSize("mrq31meg.sf2", &size), 1);
    EXPECT_EQ(size, std::filesystem::file_size(plat::MIDI_DEFAULT_FONT));
    // mrq3.sf2 was never created in this test.
    EXPECT_EQ(fatalMessageOf([&] { GetSoundFontSize("mrq3.sf2", &size); }), "Can't find file mrq3.sf2");
}

TEST_F(SoundFontTest, TheCardsBankReachesTheSynthOpenedAfterIt) {
    font("mrq3.sf2");
    LoadSoundFontBank();
    plat::MidiSynth* synth = nullptr;
    ASSERT_EQ(plat::midiOpen(plat::MIDI_DEFAULT_FONT, &synth), plat::MIDI_OK);
    // The two fonts are the synth's default one and the card's bank.
    EXPECT_EQ(plat::midiFontCount(synth), 2);
    CloseAweManager();  // empties bank 1
    EXPECT_EQ(plat::midiFontCount(synth), 1);
    plat::midiClose(synth);
}

TEST_F(SoundFontTest, AwedMakesFailuresFatal) {
    ASSERT_EQ(OpenAweManager(), 1);
    EXPECT_EQ(LoadSoundFont("missing.sf2"), 0);
    setenv("AWED", "1", 1);
    // With AWED set, the same missing file raises a fatal error instead of returning 0.
    EXPECT_EQ(fatalMessageOf([] { LoadSoundFont("missing.sf2"); }), "couldn't get load sound font");
    EXPECT_EQ(SoundFontLoaded, 0);
}

TEST_F(SoundFontTest, AnEmptyOrCutBankIsNotLoaded) {
    // Our bank cut to half its length, and emptied: the card takes neither,
    // so the music plays on the synth's own instruments.
    const std::filesystem::path ours = std::filesystem::path(Q71_BINARY_DIR) / "mrq3512.sf2";
    std::filesystem::copy_file(ours, dir / "mrq3512.sf2");
    // The copy is cut to half the real bank's length.
    std::filesystem::resize_file(dir / "mrq3512.sf2", std::filesystem::file_size(ours) / 2);
    // An empty file under the third name.
    std::ofstream(dir / "mrq3.sf2");
    ASSERT_EQ(OpenAweManager(), 1);
    EXPECT_EQ(LoadSoundFont("mrq3512.sf2"), 0);
    EXPECT_EQ(LoadSoundFont("mrq3.sf2"), 0);
    EXPECT_EQ(SoundFontLoaded, 0);
    std::uint32_t size = 0;
    // An empty file is reported as not found.
    EXPECT_EQ(fatalMessageOf([&] { GetSoundFontSize("mrq3.sf2", &size); }), "Can't find file mrq3.sf2");
}

TEST_F(SoundFontTest, OurBankFromTheBuildIsTheOneTheStartUpLoads) {
    std::filesystem::create_symlink(std::filesystem::path(Q71_BINARY_DIR) / "mrq3512.sf2", dir / "mrq3512.sf2");
    LoadSoundFontBank();
    ASSERT_EQ(SoundFontLoaded, 1);
    EXPECT_EQ(bankName(), "mrq3512.sf2");
    plat::MidiSynth* synth = nullptr;
    ASSERT_EQ(plat::midiOpen(plat::MIDI_DEFAULT_FONT, &synth), plat::MIDI_OK);
    EXPECT_EQ(plat::midiFontCount(synth), 2);
    // Bank 1, program 0: our organ.
    plat::midiQueueShort(synth, 0, 0xB0 | 0 << 8 | 1 << 16);
    plat::midiQueueShort(synth, 0, 0xC0);
    plat::midiQueueShort(synth, 0, 0x90 | 69 << 8 | 100 << 16);
    std::vector<std::int32_t> block(2 * 4410, 0);
    // 4410 stereo frames are rendered into 32-bit samples; a peak above 300 shows the organ
    // sounding.
    plat::midiRender(synth, block.data(), 4410);
    int most = 0;
    for (std::int32_t v : block) most = std::max(most, std::abs(v));
    EXPECT_GT(most, 300);
    plat::midiClose(synth);
}

}  // namespace
