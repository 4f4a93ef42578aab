// The radio speech of our built data tree: the phrase banks follow the
// message formats letter by letter, and a message compiles to recorded,
// audible phrases in every radio voice.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "ai/radio.h"
#include "cockpit/avm.h"
#include "cockpit/pq.h"
#include "core/bytes.h"
#include "core/datapath.h"
#include "core/dosfile.h"
#include "missions/gameopts.h"
#include "sim/gamestate.h"
#include "sim/objects.h"
#include "platform/codec.h"
#include "sound/radiotext.h"
#include "sound/smp.h"
#include "sound/speech.h"
#include "sound/speechcvt.h"
#include "tests/sound/sound_fixture.h"

namespace {

class SpeechDataTest : public SoundTest {
protected:
    void SetUp() override {
        SoundTest::SetUp();
        setenv("KBT", Q71_BINARY_DIR, 1);
        resetBaseDir();
        resetSpeechForTests();
        speechPlayer = SamplePlayer{};
        resetSpeechConverterForTests();
        GameOptions[OPTION_SPEECH_QUALITY] = 0;
    }
    void TearDown() override {
        waitSpeechConverterIdle(20000);
        resetSpeechForTests();
        SoundTest::TearDown();
        speechPlayer = SamplePlayer{};
        resetSpeechConverterForTests();
    }
};

// What a format says its record must hold: a code for each "%X" and a
// literal marker for each stretch of text with something to say.
std::vector<int> expectedItems(const char* format) {
    std::vector<int> items;
    bool pending = false;
    for (const char* f = format; *f; ++f) {
        if (*f == '%' && f[1] >= 'A' && f[1] <= 'W') {
            if (pending) items.push_back(0);
            pending = false;
            items.push_back(-(f[1] - 'A' + 1));
            ++f;
        } else if (*f != ' ') {
            pending = true;
        }
    }
    if (pending) items.push_back(0);
    return items;
}

TEST_F(SpeechDataTest, EveryMessageRecordFollowsItsFormat) {
    LoadSpeechData();
    const SpeechBank& bank = SpeechBanks[0];
    ASSERT_EQ(bank.count, static_cast<std::uint32_t>(RADIO_MESSAGE_KINDS));
    for (int kind = 0; kind < RADIO_MESSAGE_KINDS; ++kind) {
        ByteReader r(bank.data, bank.size);
        r.seek(readLe32(bank.index + 4 * kind));
        r.skip(4);
        const std::uint32_t mask = r.u32le();
        const std::int32_t count = r.s32le();
        std::int16_t start[SPEECH_VOICES];
        for (std::int16_t& s : start) s = r.s16le();
        std::vector<int> items;
        for (int i = 0; i < count; ++i) items.push_back(r.s16le());
        ASSERT_FALSE(r.failed()) << kind;
        std::vector<int> signs;
        for (int item : items) signs.push_back(item >= 0 ? 0 : item);
        EXPECT_EQ(signs, expectedItems(RadioMessageFormats[kind])) << kind << " " << RadioMessageFormats[kind];
        EXPECT_EQ(mask, 0xFFu) << kind;
        // Each voice has a sample number for each literal within the record.
        int literals = 0;
        for (int item : items) literals += item >= 0;
        for (int v = 0; v < SPEECH_VOICES; ++v)
            EXPECT_LE((start[v] + literals) * 2, static_cast<int>(r.remaining())) << kind << " voice " << v;
    }
}

TEST_F(SpeechDataTest, AMessageIsRecordedAndHeardInEveryVoice) {
    ASSERT_EQ(InitSamplePlayer(), 1);
    InitSpeech();
    ASSERT_EQ(speechLoaded, 1);
    LoadSpeechData();
    EnableSpeech(1);
    std::int32_t words[AV_DATA_WORDS] = {0, 1, 0};  // "%A%E %B COPY": call sign 0, 1, lead
    std::vector<std::vector<int>> byVoice;
    for (int voice = 0; voice < SPEECH_VOICES; ++voice) {
        AVM record{};
        ASSERT_EQ(CompileSpeechPhrases(2, voice, words, &record), 1);
        const std::vector<int> phrases(record.phrases, record.phrases + record.phraseCount);
        ASSERT_EQ(phrases.size(), 5u) << voice;  // call sign, digit, wing position, "copy", squelch
        EXPECT_EQ(phrases.back(), 0) << voice;
        for (std::size_t i = 0; i + 1 < phrases.size(); ++i) {
            const int n = phrases[i];
            ASSERT_GT(n, 0) << voice;
            ASSERT_LT(static_cast<unsigned>(n), speechPlayer.bank->sampleCount) << voice;
            const Sample* sample = speechPlayer.bank->samples[n];
            EXPECT_EQ(sample->format.formatTag, plat::CODEC_SPEECH_TAG) << sample->name;
            EXPECT_EQ(sample->type, 3) << sample->name;
            // Decoded, the phrase lasts a word's time and is clearly audible.
            std::vector<std::int16_t> pcm(static_cast<std::size_t>(sample->dataSize) * 2 + 480);
            const std::size_t got = plat::codecDecodeSpeech(sample->data, static_cast<std::size_t>(sample->dataSize),
                                                            pcm.data(), pcm.size());
            const double seconds = static_cast<double>(got) / plat::CODEC_SPEECH_RATE;
            EXPECT_GT(seconds, 0.1) << sample->name;
            EXPECT_LT(seconds, 2.5) << sample->name;
            double power = 0;
            for (std::size_t k = 0; k < got; ++k) power += static_cast<double>(pcm[k]) * pcm[k];
            EXPECT_GT(std::sqrt(power / static_cast<double>(got ? got : 1)), 300.0) << sample->name;
        }
        byVoice.push_back(phrases);
    }
    // Eight radio voices over four recorded voices: 0 and 4 share, 0 and 1 do not.
    EXPECT_EQ(byVoice[0], byVoice[4]);
    EXPECT_NE(byVoice[0], byVoice[1]);
    // The squelch that closes every message is recorded too.
    EXPECT_GT(speechPlayer.bank->samples[0]->dataSize, 0);
}

// The build packs the speech set into the base directory's archive, which
// the data-file layer reads before the loose files: a message spoken from the
// archive is made of the same phrases with the same recorded bytes as one
// spoken from the loose files, and with DEBUG_SPEECH the loose files are read
// even while the archive is open.
TEST_F(SpeechDataTest, TheArchivedSpeechSetSpeaksAsItsLooseFiles) {
    struct Heard {
        std::vector<int> phrases;
        std::vector<std::vector<std::uint8_t>> recordings;
        std::vector<std::uint8_t> messages;
    };
    const auto speak = []() {
        Heard heard;
        EXPECT_EQ(InitSamplePlayer(), 1);
        InitSpeech();
        LoadSpeechData();
        EXPECT_EQ(speechLoaded, 1);
        std::int32_t words[AV_DATA_WORDS] = {0, 1, 0};
        AVM record{};
        EXPECT_EQ(CompileSpeechPhrases(2, 0, words, &record), 1);
        heard.phrases.assign(record.phrases, record.phrases + record.phraseCount);
        for (int n : heard.phrases) {
            const Sample* sample = speechPlayer.bank->samples[n];
            heard.recordings.emplace_back(sample->data, sample->data + sample->dataSize);
        }
        heard.messages.assign(SpeechBanks[0].data, SpeechBanks[0].data + SpeechBanks[0].size);
        resetSpeechForTests();
        smpResetForTests();
        speechPlayer = SamplePlayer{};
        resetSpeechConverterForTests();
        return heard;
    };
    ASSERT_EQ(DatFile2, nullptr);
    const Heard loose = speak();
    ASSERT_EQ(loose.phrases.size(), 5u);

    DatFile2 = datfileOpen("kbt.dat", true);
    ASSERT_NE(DatFile2, nullptr) << "the build's archive";
    char path[DataPathMax];
    MakeBasePath(path, "samples\\speech\\messages.bin");
    EXPECT_NE(datfileFind(path, DatFile2), nullptr);
    const Heard archived = speak();
    setenv("DEBUG_SPEECH", "1", 1);
    const Heard debug = speak();
    unsetenv("DEBUG_SPEECH");
    datfileClose(DatFile2);
    DatFile2 = nullptr;

    for (const Heard* heard : {&archived, &debug}) {
        EXPECT_EQ(heard->phrases, loose.phrases);
        EXPECT_EQ(heard->recordings, loose.recordings);
        EXPECT_EQ(heard->messages, loose.messages);
    }
}

// A queued radio message is spoken: converted from the recordings on the
// converter's thread and mixed out loud for its length.
TEST_F(SpeechDataTest, AQueuedMessageIsSpokenFromTheRecordings) {
    FreeQueueStores();
    ResetQueues();
    InitAvionicsDisplays();
    AwacsMapShown = Paused = SkipInProgress = 0;
    FrameTicks = 1;
    ASSERT_EQ(InitSamplePlayer(), 1);
    InitSpeech();
    LoadSpeechData();
    EnableSpeech(1);
    std::int32_t words[AV_DATA_WORDS] = {0, 1, 0};
    std::int32_t data[AVM_DATA_WORDS] = {OBJECT_FLIGHT};
    ASSERT_EQ(AddAVM(2, 5, 0, 0, words, AVM_ADD_SHOW, nullptr, data, nullptr), 1);
    UpdateAVMDisplay();
    ASSERT_TRUE(waitSpeechConverterIdle(20000));
    if (!speechTimerActive()) UpdateAVMDisplay();
    ASSERT_TRUE(speechTimerActive());
    // Four spoken phrases and the squelch: over half a second at 8000 Hz.
    EXPECT_GT(speechConvertedLength(), 8000);
    int loudest = 0;
    for (std::int16_t v : render(22050 / 2)) loudest = std::max(loudest, std::abs(static_cast<int>(v)));
    EXPECT_GT(loudest, 2000);
    FreeQueueStores();
}

}  // namespace
