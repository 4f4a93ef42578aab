// Radio speech: the speech player's start, the banks, the phrase compiler and
// text builder, the quality switch, the conversion and timed playback driven
// by the cockpit message queue, and the music lowered under speech.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "cockpit/avm.h"
#include "cockpit/pq.h"
#include "core/bytes.h"
#include "missions/gameopts.h"
#include "platform/codec.h"
#include "sim/gamestate.h"
#include "sim/objects.h"
#include "sound/options_pending.h"
#include "sound/speech_pending.h"
#include "sound/speechcvt.h"
#include "tests/sound/sound_fixture.h"

namespace {

constexpr int SAMPLES = 64;
constexpr int BIG = 63;             // 1000 blocks: 480000 bytes decoded at 8000 Hz
constexpr int BLOCK_BYTES = 480;    // one block decoded at 8000 Hz, 16-bit
constexpr int COPY_SAMPLE = 40;     // the literal of message 2
constexpr int ZULU_SAMPLE = 41;

// A speech WAV in our codec: `blocks` blocks of a level.
std::string speechWav(int blocks, std::int16_t level) {
    const std::vector<std::int16_t> pcm(static_cast<std::size_t>(blocks) * plat::CODEC_BLOCK_SAMPLES, level);
    return MakeSpeechWav(pcm.data(), pcm.size());
}

// One bank record: voice mask, format items and each voice's sample numbers.
struct Rec {
    std::uint32_t mask = 0;
    std::vector<std::int16_t> items;
    std::map<int, std::vector<std::int16_t>> voices;
};

void bankImages(const std::vector<Rec>& records, std::string& idx, std::string& bin) {
    for (const Rec& r : records) {
        putLe32(idx, static_cast<std::uint32_t>(bin.size()));
        putLe32(bin, 0);
        putLe32(bin, r.mask);
        putLe32(bin, static_cast<std::uint32_t>(r.items.size()));
        std::vector<std::int16_t> numbers;
        std::int16_t start[8] = {};
        for (const auto& [v, list] : r.voices) {
            start[v] = static_cast<std::int16_t>(numbers.size());
            numbers.insert(numbers.end(), list.begin(), list.end());
        }
        for (std::int16_t s : start) putLe16(bin, static_cast<std::uint16_t>(s));
        for (std::int16_t i : r.items) putLe16(bin, static_cast<std::uint16_t>(i));
        for (std::int16_t n : numbers) putLe16(bin, static_cast<std::uint16_t>(n));
    }
}

const char* const bankNames[22] = {"messages", "callsign", "wingpos", "missions", "alleg",    "digits",
                                   "compass",  "direct",   "oclock",  "planes",   "airbase",  "letters",
                                   "nmeweaps", "format",   "speed",   "hml",      "angels",   "flevel",
                                   "climdesc", "plusmin",  "airtower", "teams"};

// The phrase sample of record r of a plain bank b for voices 0 and 1.
std::int16_t plainSample(int b, int r) { return static_cast<std::int16_t>(1 + (b * 7 + r) % 30); }
std::int16_t digitSample(int d) { return static_cast<std::int16_t>(50 + d); }

// Message records of the tests by kind (every other kind: no voice).
std::map<int, Rec> messageRecords() {
    std::map<int, Rec> m;
    m[2] = {3, {-1, -5, -2, 0}, {{0, {COPY_SAMPLE}}, {1, {COPY_SAMPLE}}}};  // "%A%E %B COPY"
    m[96] = {1, {-1, -5, -2, 0, -13, 1}, {{0, {COPY_SAMPLE, ZULU_SAMPLE}}}};  // "... %M ZULU"
    m[14] = {1, {-1, -5, -18}, {{0, {}}}};                                  // "%A%E %R"
    m[150] = {1, {0, 1, 2}, {{0, {BIG, BIG, COPY_SAMPLE}}}};                // over the buffer
    std::vector<std::int16_t> many(50, COPY_SAMPLE);
    m[151] = {1, std::vector<std::int16_t>(50, 0), {{0, many}}};            // over the list
    for (int code = 1; code <= 23; ++code) m[200 + code] = {1, {static_cast<std::int16_t>(-code)}, {{0, {}}}};
    m[199] = {1, {-24}, {{0, {}}}};
    return m;
}

class SpeechTest : public SoundTest {
protected:
    void SetUp() override {
        SoundTest::SetUp();
        resetSpeechForTests();
        speechPlayer = SamplePlayer{};
        resetSpeechConverterForTests();
        GameOptions[OPTION_SPEECH_QUALITY] = 0;
        GameOptions[OPTION_MUSIC_VOLUME] = 120;
        resetMusicDirectionForTests();
        SetMusicVolume(120);  // as the MUSIC volume option sets it
        AwacsMapShown = Paused = SkipInProgress = 0;
        FrameTicks = 1;
        std::string bank = "SampleType 1\nMaxSamples " + std::to_string(SAMPLES) + "\n";
        for (int n = 0; n < SAMPLES; ++n) {
            const std::string name = "s" + std::to_string(n);
            bank += "Sample " + name + " 1 1 0 0 0 0 1\n";
            writeWav("speech", name, speechWav(n == BIG ? 1000 : 1, static_cast<std::int16_t>(2000 + 100 * n)));
        }
        writeSet("speech", 2, bank);
        writeBanks(messageRecords());
    }
    void TearDown() override {
        waitSpeechConverterIdle(20000);
        resetSpeechForTests();
        SoundTest::TearDown();  // frees the player's channels
        speechPlayer = SamplePlayer{};
        resetSpeechConverterForTests();
    }
    void writeBanks(const std::map<int, Rec>& messages) {
        for (int b = 0; b < 22; ++b) {
            std::vector<Rec> records;
            if (b == 0) {
                records.resize(RADIO_KINDS);
                for (const auto& [kind, r] : messages) records[static_cast<std::size_t>(kind)] = r;
            } else {
                for (int r = 0; r < 102; ++r) {
                    const std::int16_t s = b == 5 ? digitSample(r % 10) : plainSample(b, r);
                    // Voice 1 never recorded the digit 7 nor wing position 1.
                    const bool lacks1 = (b == 5 && r == 7) || (b == 2 && r == 1);
                    records.push_back({lacks1 ? 1u : 3u, {}, {{0, {s}}, {1, {s}}}});
                }
            }
            std::string idx, bin;
            bankImages(records, idx, bin);
            write(std::string("samples/speech/") + bankNames[b] + ".idx", idx);
            write(std::string("samples/speech/") + bankNames[b] + ".bin", bin);
        }
    }
    void start() {
        ASSERT_EQ(InitSamplePlayer(), 1);
        InitSpeech();
        ASSERT_EQ(speechLoaded, 1);
        LoadSpeechData();
        EnableSpeech(1);
        ASSERT_EQ(speechOn, 1);
    }
    std::vector<int> compile(int kind, int voice, std::vector<std::int32_t> words) {
        words.resize(12);
        record = AVM{};
        EXPECT_EQ(CompileSpeechPhrases(kind, voice, words.data(), &record), 1);
        return std::vector<int>(record.phrases, record.phrases + record.phraseCount);
    }
    std::string text(int kind, std::vector<std::int32_t> words) {
        words.resize(12);
        record = AVM{};
        EXPECT_EQ(BuildRadioMessageText(kind, words.data(), &record), 1);
        return record.text;
    }
    static constexpr int RADIO_KINDS = 270;
    AVM record{};
};

TEST_F(SpeechTest, CallSignNumberWingAndLiteralMakeThePhrasesAndTheText) {
    start();
    EXPECT_EQ(compile(2, 0, {0, 1, 0}),
              (std::vector<int>{plainSample(1, 0), digitSample(1), plainSample(2, 0), COPY_SAMPLE, 0}));
    EXPECT_EQ(text(2, {0, 1, 0}), "MAGIC1  LEAD  COPY");
    // A time of 125 s: the digits 0 2 0 5 and "02:05".
    EXPECT_EQ(compile(96, 0, {0, 1, 0, 125}),
              (std::vector<int>{plainSample(1, 0), digitSample(1), plainSample(2, 0), COPY_SAMPLE, digitSample(0),
                                digitSample(2), digitSample(0), digitSample(5), ZULU_SAMPLE, 0}));
    EXPECT_EQ(text(96, {0, 1, 0, 125}), "MAGIC1  LEAD  BE ADVISED YOUR TAKE OFF IS 02:05 ZULU");
    // The largest word: 35791394 h 7 min is spoken as 3579139407, past 32 bits.
    EXPECT_EQ(compile(96, 0, {0, 1, 0, 2147483647}),
              (std::vector<int>{plainSample(1, 0), digitSample(1), plainSample(2, 0), COPY_SAMPLE, digitSample(3),
                                digitSample(5), digitSample(7), digitSample(9), digitSample(1), digitSample(3),
                                digitSample(9), digitSample(4), digitSample(0), digitSample(7), ZULU_SAMPLE, 0}));
    // Angels: the word, then the number digit by digit.
    EXPECT_EQ(compile(14, 0, {0, 1, 25}), (std::vector<int>{plainSample(1, 0), digitSample(1), plainSample(16, 0),
                                                            digitSample(2), digitSample(5), 0}));
    EXPECT_EQ(text(14, {0, 1, 25}), "MAGIC1  ANGELS 25 ");
}

TEST_F(SpeechTest, MissingRecordingsBecomeSampleZero) {
    start();
    // Voice 1 lacks the digit 7: the whole number 17 is sample 0; it lacks
    // wing position 1: sample 0 in its place.
    EXPECT_EQ(compile(2, 1, {0, 17, 1}), (std::vector<int>{plainSample(1, 0), 0, 0, COPY_SAMPLE, 0}));
    // A negative number: its minus sign has no digit record.
    EXPECT_EQ(compile(2, 0, {0, -3, 0}), (std::vector<int>{plainSample(1, 0), 0, plainSample(2, 0), COPY_SAMPLE, 0}));
    // A call sign over 55 (or negative) is sample 0 without a stop.
    EXPECT_EQ(compile(2, 0, {56, 1, 0})[0], 0);
    EXPECT_EQ(compile(2, 0, {-1, 1, 0})[0], 0);
}

TEST_F(SpeechTest, AVoiceWithoutTheMessageKeepsTheTextOnly) {
    start();
    record = AVM{};
    std::int32_t words[12] = {0, 1, 0};
    EXPECT_EQ(CompileSpeechPhrases(2, 2, words, &record), 0);
    EXPECT_EQ(record.phraseCount, 0);
    EXPECT_EQ(SpeakRadioMessage(2, 2, words, &record), 1);
    EXPECT_STREQ(record.text, "MAGIC1  LEAD  COPY");
    // Kinds outside the tables give nothing at all.
    for (int kind : {-1, 270, 1000}) {
        AVM r{};
        EXPECT_EQ(SpeakRadioMessage(kind, 0, words, &r), 0) << kind;
        EXPECT_EQ(r.phraseCount, 0) << kind;
    }
}

TEST_F(SpeechTest, TheBufferAndTheListBoundAMessage) {
    start();
    // The first big sample fits, the second does not: the compile stops there;
    // the closing sample 0 still fits in what is left.
    EXPECT_EQ(compile(150, 0, {}), (std::vector<int>{BIG, 0}));
    // 50 literals: the list keeps 48 and has no room for the closing sample.
    const std::vector<int> many = compile(151, 0, {});
    EXPECT_EQ(many.size(), 48u);
    EXPECT_EQ(many.back(), COPY_SAMPLE);
}

TEST_F(SpeechTest, ValuesOverTheLimitsStopWithTheirTables) {
    start();
    const struct {
        int code;
        int limit;
        const char* message;
    } cases[] = {{2, 3, "Invalid wing position 4"},   {3, 29, "Invalid mission type 30"},
                 {4, 14, "Invalid allegiance type 15"}, {7, 7, "Invalid compass type 8"},
                 {8, 3, "Invalid direction type 4"},   {9, 11, "Invalid clock position 12"},
                 {10, 65, "Invalid plane type 66"},    {11, 101, "Invalid airbase type 102"},
                 {12, 25, "Invalid alpha type 26"},    {14, 1, "Invalid shooter type 2"},
                 {15, 1, "Invalid formation type 2"},  {16, 1, "Invalid speed type 2"},
                 {17, 2, "Invalid altitude band 3"},   {20, 1, "Invalid climb/descend type 2"},
                 {21, 1, "Invalid sign type 2"},       {22, 101, "Invalid type 102"},
                 {23, 4, "Invalid team colour 5"}};
    for (const auto& c : cases) {
        const int kind = 200 + c.code;
        EXPECT_EQ(compile(kind, 0, {c.limit}).size(), 2u) << c.code;  // the phrase and the closing 0
        std::int32_t words[12] = {c.limit + 1};
        AVM r{};
        EXPECT_EQ(fatalMessageOf([&] { CompileSpeechPhrases(kind, 0, words, &r); }), c.message);
        // A negative value counts as over the limit.
        words[0] = -1;
        EXPECT_NE(fatalMessageOf([&] { CompileSpeechPhrases(kind, 0, words, &r); }), "(none)") << c.code;
    }
    std::int32_t words[12] = {};
    EXPECT_EQ(fatalMessageOf([&] { CompileSpeechPhrases(199, 0, words, &record); }), "Bad format in msg 199, pos 0");
}

TEST_F(SpeechTest, TextCodesUseTheirTablesAndBounds) {
    const struct {
        int kind;
        std::vector<std::int32_t> words;
        const char* text;
    } cases[] = {
        {91, {0}, "SPIKE AHEAD "},
        {68, {0, 1, 0, 0}, "MAGIC1  LEAD  HOSTILE 12 O'CLOCK "},
        {68, {0, 1, 0, 11}, "MAGIC1  LEAD  HOSTILE 11 O'CLOCK "},
        {75, {25}, "ENGAGE TARGET Z "},
        {121, {101, 0, 1, 0, 1, 350}, "AL ITTIHAD TOWER  MAGIC1  LEAD  DESCEND  AND MAINTAIN FLIGHT LEVEL 350 "},
        {0, {5}, "FINE  AFFIRM"},
        {235, {5}, "YOU HAVE CAPTURED ORANGE  TEAMS FLAG"},
        {39, {7, 12, 3}, "BANDIT BANDIT 007  FOR 12  FOUR  ENGAGE!"},
        // Out of the tables: the name is left out, the blank stays.
        {91, {9}, "SPIKE  "},
        {106, {102, 0, 1, 0}, "  THIS IS MAGIC1  LEAD  REQUEST VECTOR FOR RECOVERY"},
    };
    for (const auto& c : cases) EXPECT_EQ(text(c.kind, c.words), c.text) << c.kind;
    // Every kind builds a text that ends inside the field.
    std::vector<std::int32_t> big(12, 2000000000);
    for (int kind = 0; kind < 270; ++kind) EXPECT_LE(text(kind, big).size(), 249u) << kind;
}

TEST_F(SpeechTest, BadBankFilesStop) {
    write("samples/speech/teams.idx", std::string());
    EXPECT_EQ(fatalMessageOf([] { LoadSpeechData(); }).rfind("Can't open ", 0), 0u);
    resetSpeechForTests();
    writeBanks(messageRecords());
    // A record offset past the end of its .bin.
    std::string idx;
    putLe32(idx, 1000000);
    write("samples/speech/callsign.idx", idx);
    start();
    std::int32_t words[12] = {0, 1, 0};
    EXPECT_EQ(fatalMessageOf([&] { CompileSpeechPhrases(2, 0, words, &record); }), "Bad speech record 0 in callsign");
    // A call sign beyond the bank's records.
    words[0] = 5;
    EXPECT_EQ(fatalMessageOf([&] { CompileSpeechPhrases(2, 0, words, &record); }), "Bad speech record 5 in callsign");
}

TEST_F(SpeechTest, WithoutItsPlayerSpeechStaysOff) {
    plat::audioFakeNoDevice(true);  // the output does not start: the player cannot open
    InitSpeech();
    EXPECT_EQ(speechLoaded, 0);
    EnableSpeech(1);
    EXPECT_EQ(speechOn, 0);
}

TEST_F(SpeechTest, QualityFollowsTheOptionAndDistantSendersForceLow) {
    start();
    EXPECT_EQ(speechPlaybackBytesPerSecond(), 16000);
    for (int option : {1, 2}) {
        GameOptions[OPTION_SPEECH_QUALITY] = static_cast<std::uint8_t>(option);
        ApplySpeechQuality();
        EXPECT_EQ(speechPlaybackBytesPerSecond(), 44100) << option;
        EXPECT_EQ(speechPlayer.volumeBoost, 90) << option;
    }
    const int starts = speechResamplerStarts();
    ApplySpeechQuality();  // unchanged: nothing is switched
    EXPECT_EQ(speechResamplerStarts(), starts);
    ForceSpeechQuality(0);
    EXPECT_EQ(speechPlaybackBytesPerSecond(), 16000);
    EXPECT_EQ(speechPlayer.volumeBoost, 0);
    GameOptions[OPTION_SPEECH_QUALITY] = 3;  // any other value is low
    ApplySpeechQuality();
    EXPECT_EQ(speechPlaybackBytesPerSecond(), 16000);
}

// The queue end to end: a message is converted, played once for its length
// and retired; the music is lowered under it over the AWACS map.
class SpeechQueueTest : public SpeechTest {
protected:
    void SetUp() override {
        SpeechTest::SetUp();
        FreeQueueStores();  // earlier suites' queues
        ResetQueues();
        InitAvionicsDisplays();
    }
    void TearDown() override {
        FreeQueueStores();
        SpeechTest::TearDown();
    }
    void add(std::int32_t volume) {
        std::int32_t words[12] = {0, 1, 0};
        std::int32_t data[AVM_DATA_WORDS] = {OBJECT_FLIGHT};
        ASSERT_EQ(AddAVM(2, 5, volume, 0, words, AVM_ADD_SHOW, nullptr, data, nullptr), 1);
    }
    // Frames until the head plays: its conversion starts, the converter
    // finishes it (on its thread), a frame takes it and starts the channel.
    void play() {
        UpdateAVMDisplay();
        ASSERT_TRUE(waitSpeechConverterIdle(20000));
        if (!speechTimerActive()) UpdateAVMDisplay();
        ASSERT_TRUE(speechTimerActive());
        EXPECT_FALSE(speechBufferLocked());
    }
};

TEST_F(SpeechQueueTest, AMessageIsConvertedPlayedForItsLengthAndRetired) {
    start();
    add(0);
    play();
    // Five one-block samples at 8000 Hz: 2400 bytes, 150 ms.
    EXPECT_EQ(speechConvertedLength(), 5 * BLOCK_BYTES);
    bool heard = false;
    for (std::int16_t v : render(512)) heard = heard || v != 0;
    EXPECT_TRUE(heard);
    testNow += 150;
    UpdateAVMDisplay();
    EXPECT_EQ(pqCount(GetAVMQueue()), 1);  // still speaking at start + duration
    testNow += 1;
    UpdateAVMDisplay();
    EXPECT_FALSE(speechTimerActive());
    EXPECT_EQ(pqCount(GetAVMQueue()), 0);
}

TEST_F(SpeechQueueTest, ANegativeVolumeConvertsAtLowQualityInANewBuffer) {
    GameOptions[OPTION_SPEECH_QUALITY] = 2;
    start();
    ASSERT_EQ(speechPlaybackBytesPerSecond(), 44100);
    add(-500);
    play();
    EXPECT_EQ(speechPlaybackBytesPerSecond(), 16000);
    EXPECT_EQ(smpGetBytesPerSecond(speechSample()), 16000u);  // the buffer was made again at 8000 Hz
    EXPECT_EQ(speechConvertedLength(), 5 * BLOCK_BYTES);
}

TEST_F(SpeechQueueTest, MusicIsLoweredOverTheMapUntilTheQueueEmpties) {
    start();
    AwacsMapShown = 1;
    add(0);
    add(0);
    play();
    ASSERT_TRUE(speechMusicLowered());
    EXPECT_EQ(GetMusicVolume(), 20);  // 120 - 100
    // The second message is still queued: the music stays down.
    testNow += 1000;
    UpdateAVMDisplay();
    UpdateSound();
    EXPECT_TRUE(speechMusicLowered());
    RetireAllAVM();
    UpdateSound();
    EXPECT_FALSE(speechMusicLowered());
    EXPECT_EQ(GetMusicVolume(), 120);
}

TEST_F(SpeechQueueTest, MusicComesBackAtOnceWhenTheMapCloses) {
    SetMusicVolume(50);  // below the duck amount: lowered, not changed
    start();
    AwacsMapShown = 1;
    add(0);
    play();
    EXPECT_TRUE(speechMusicLowered());
    EXPECT_EQ(GetMusicVolume(), 50);
    SetMusicVolume(77);  // the restore sets the volume kept before the speech
    RestoreMusicVolume();
    EXPECT_FALSE(speechMusicLowered());
    EXPECT_EQ(GetMusicVolume(), 50);
}

}  // namespace
