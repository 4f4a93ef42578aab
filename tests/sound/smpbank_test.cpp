// Sample banks and files: the bank set, set configurations, bank files and
// WAV images, their errors and the short-file rule.
#include <gtest/gtest.h>

#include "tests/sound/sound_fixture.h"
#include "tests/support/fatal_throw.h"

namespace {

class SampleBankTest : public SoundTest {
protected:
    // p is reset before each try so a failed open leaves no half-filled player behind. The result
    // is the fatal text, or "(none)" if the open succeeds.
    std::string openError(const std::string& set) {
        return fatalMessageOf([&] {
            p = SamplePlayer{};
            smpOpenPlayer(&p, set.c_str());
        });
    }
    // Players outlive the test body: the player table keeps them until reset.
    SamplePlayer p, a, b;
};

TEST_F(SampleBankTest, BankFileErrors) {
    struct Case {
        const char* bank;
        const char* error;
    } cases[] = {
        {"SampleType 1\nMaxSamples 3\nSample a 0 1 0 0 0 0 1\nSample b 0 1 0 0 0 0 1\nSample c 0 1 0 0 0 0 1\n"
         "Sample d 0 1 0 0 0 0 1\n",
         "Too many sample in cfg file b"},
        {"MaxSamples 3\nSample a 0 1 0 0 0 0 1\nSampleType 1\n", "Missing SampleType = in cfg file b"},
        {"SampleType 1\nSample a 0 1 0 0 0 0 1\n", "Missing MaxSamples = in cfg file b"},
        {"SampleType 3\nMaxSamples 1\nSample a\n", "Don't know how to load type 3 samples"},
        {"SampleType 0\n", "SetSampleType:0"},
        {"SampleType 1\nMaxSamples -2\n", "MaxChannels:-2"},
        // A bank cut short: fewer entries than its table.
        {"SampleType 1\nMaxSamples 3\nSample a 0 1 0 0 0 0 1\nSample b 0 1", "Too few sample in cfg file b"},
        {"BankLoadingName x\n", "Couldn't read cfg:0"},
        {"SampleType 1\nMaxSamples 1\nSample a 0 1 0 0 0 0 33\n", "Sample a of set b asks for 33 instances (32 at most)"},
        {"SampleType 1\nMaxSamples 1\nSample gone 1 1 0 0 0 0 1\n", ""},  // filled in below
    };
    // Each case rewrites set "b" with 2 channels, and the state is reset after it, so a bank
    // loaded or half-loaded by one case is never found and shared by the next.
    for (const Case& c : cases) {
        writeSet("b", 2, c.bank);
        std::string expected = c.error;
        if (expected.empty()) {
            char path[260];
            // The expected path has the entry name upper-cased and backslash separators. The entry
            // loads, but its WAV was never written.
            MakeBasePath(path, sizeof path, "\\samples\\b\\GONE.wav");
            expected = std::string("Error loading ") + path;
        }
        EXPECT_EQ(openError("b"), expected) << c.bank;
        smpResetForTests();
    }
}

TEST_F(SampleBankTest, ConfigurationErrors) {
    // This cfg has no MaxChannels line, so reading it fails with 0 before the bank's type is
    // looked at.
    write("samples/c/c.cfg", "VolumeAdjust 3\n");
    write("samples/c/c.bnk", "SampleType 2\nMaxSamples 1\n");
    EXPECT_EQ(openError("c"), "Couldn't read cfg:0");
    smpResetForTests();
    write("samples/c/c.cfg", "MaxChannels 0\n");
    EXPECT_EQ(openError("c"), "MaxChannels:0");
    smpResetForTests();
    // A count no set needs would ask for gigabytes of channel records.
    write("samples/c/c.cfg", "MaxChannels 2147483647\n");
    EXPECT_EQ(openError("c"), "MaxChannels:2147483647");
    smpResetForTests();
    char path[260];
    MakeBasePath(path, sizeof path, "\\samples\\none\\none.cfg");
    // A set with no cfg names the full path that was looked for.
    EXPECT_EQ(openError("none"), std::string("ERROR: Unable to find ") + path);
}

TEST_F(SampleBankTest, BankSetLimits) {
    struct Case {
        const char* cfg;
        const char* error;
    } cases[] = {{"MaxBanks 33\n", "Can't load > 32 banks"}, {"MaxBanks 0\n", "SetMaxBanks:0"}, {"; none\n", "Couldn't read cfg:0"}};
    writeSet("s", 2, "SampleType 1\nMaxSamples 1\nSample a 0 1 0 0 0 0 1\n");
    for (const Case& c : cases) {
        write("samples/banks.cfg", c.cfg);
        EXPECT_EQ(openError("s"), c.error) << c.cfg;
        smpResetForTests();
    }
}

TEST_F(SampleBankTest, ThirtyTwoBanksOpenAndTheNextIsRefused) {
    write("samples/banks.cfg", "MaxBanks 32\n");
    static SamplePlayer players[33];
    // Thirty-three sets are written; the last one, s32, is the one that must be refused.
    for (int i = 0; i < 33; ++i) writeSet("s" + std::to_string(i), 2, "SampleType 1\nMaxSamples 1\nSample a 0 1 0 0 0 0 1\n");
    // Players are limited to ten, banks to the set: open banks directly.
    for (int i = 0; i < 32; ++i) {
        players[i] = SamplePlayer{};
        smpOpenBank(&players[i], ("s" + std::to_string(i)).c_str(), nullptr);
    }
    EXPECT_EQ(smpBankSet->openCount, 32);
    // The 33rd bank goes past the 32 allowed by banks.cfg.
    EXPECT_EQ(fatalMessageOf([] { smpOpenBank(&players[32], "s32", nullptr); }), "MaxBanks exceeded");
}

TEST_F(SampleBankTest, EntriesFieldsVolumesAndShortFiles) {
    writeSet("e", 3,
             "BankLoadingName whatever\nHasVolume\nSampleType 1\nMaxSamples 5\n"
             "Sample tone 1 7 1 90 1 0 1 3\n"
             "Sample skip 0 2 0 10 0 0 0 1\n"
             "Sample n2 0 1 0 0 0 0 0 0\nSample n3 0 1 0 0 0 0 0 0\nSample n4 0 1 0 0 0 0 0 0\n");
    // Ten mono 8-bit frames at 11025 Hz, with the odd-length LIST chunk first. Each level-5 frame
    // becomes (5 >> 8) + 128 = 128, giving ten bytes of data.
    writeWav("e", "tone", makeWav(constant(10, 5), 1, 11025, 8, true));
    ASSERT_EQ(smpOpenPlayer(&p, "e"), 1);
    EXPECT_EQ(p.channelCount, 3);
    SampleBank* b = p.bank;
    ASSERT_EQ(b->sampleCount, 5u);
    const Sample* tone = b->samples[0];
    // Entry names are stored upper-cased.
    EXPECT_STREQ(tone->name, "TONE");
    EXPECT_EQ(tone->priority, 7);
    EXPECT_EQ(tone->single, 1);
    EXPECT_EQ(tone->volume, 90);
    EXPECT_EQ(tone->randomPitch, 1);
    EXPECT_EQ(tone->looping, 1);
    EXPECT_EQ(tone->instanceCount, 3);
    EXPECT_EQ(tone->type, 1);
    EXPECT_EQ(tone->nativeRate, 11025);
    EXPECT_EQ(tone->dataSize, 10) << "the odd LIST chunk is followed without a pad byte";
    // Nothing has been played, and instance 2 reads the -10000 floor.
    EXPECT_EQ(smpGetInstanceVol(tone, 2), -10000);
    EXPECT_EQ(b->poolSize, 4);
    EXPECT_EQ(b->poolUsed, 3);
    EXPECT_EQ(b->samples[1]->load, 0);
    // Entries that load nothing keep their numbers and play nothing.
    for (int n = 2; n < 5; ++n) {
        ASSERT_NE(b->samples[n], nullptr);
        int channel = 9;
        // Each load-0 entry refuses allocation with 0.
        EXPECT_EQ(smpAllocChannel(&p, n, &channel), 0);
    }
    EXPECT_EQ(smpGetSampleVolume(&p, 0), 90);
    // Sample 9 is past the five entries; the volume query returns 0 instead of raising.
    EXPECT_EQ(smpGetSampleVolume(&p, 9), 0);
}

TEST_F(SampleBankTest, SecondPlayerSharesTheBankAndNamesMatchByCase) {
    writeSet("sh", 2, "SampleType 2\nMaxSamples 1\nSample s\n");
    writeWav("sh", "s", makeWav(constant(4, 1)));
    ASSERT_EQ(smpOpenPlayer(&a, "sh"), 1);
    ASSERT_EQ(smpOpenPlayer(&b, "sh"), 1);
    EXPECT_EQ(a.bank, b.bank);
    EXPECT_EQ(a.bank->refCount, 2);
    // A type-2 entry gives only a name; single and a volume of 1 are expected as its defaults.
    EXPECT_EQ(a.bank->samples[0]->single, 1);
    EXPECT_EQ(a.bank->samples[0]->volume, 1);
    // Closing one of the two references still leaves the bank counted as open.
    smpCloseBank(a.bank);
    EXPECT_EQ(smpBankSet->openCount, 1);
    EXPECT_EQ(fatalMessageOf([] { smpCloseBank(nullptr); }), "Null bank");
}

TEST_F(SampleBankTest, WavErrors) {
    const std::string good = makeWav(constant(4, 1));
    std::string shortFmt = good;
    // Byte 16 is the low byte of the "fmt " length (4 for RIFF, 4 for its size, 4 for WAVE, 4 for
    // "fmt "), so the chunk now claims 14 bytes, fewer than the 16 a PCM format has.
    shortFmt[16] = 14;  // "fmt " length 14
    // 36 bytes end just after the format chunk (12 + 8 + 16), leaving no data chunk to find.
    std::string noData = good.substr(0, 36);
    // 20 bytes stop right after the format chunk's length field, before its contents.
    std::string cut = good.substr(0, 20);
    struct Case {
        std::string image;
        const char* error;
    } cases[] = {
        {"RIFX" + good.substr(4), "Error reading x"},
        {good.substr(0, 8) + "WAVF" + good.substr(12), "Error reading x"},
        {shortFmt, "Error reading x"},
        {noData, "Can't find data chunk in x"},
        {cut, "Error reading x"},
        {good.substr(0, good.size() - 2), "Error reading x"},
        {"", "Error reading x"},
    };
    for (const Case& c : cases) {
        Sample s;
        EXPECT_EQ(fatalMessageOf([&] {
                      wavParse("x", reinterpret_cast<const std::uint8_t*>(c.image.data()),
                               static_cast<std::uint32_t>(c.image.size()), &s);
                  }),
                  c.error);
        // On every failure, the sample is left without a file image.
        EXPECT_EQ(s.fileImage, nullptr);
    }
}

TEST_F(SampleBankTest, CompressedFormatKeepsItsDataWithoutBuffer) {
    // Tag 2 with 4 extra bytes; the chunk length says 22 but the search goes
    // on after 18 + extra.
    std::string body = "WAVEfmt ";
    putLe32(body, 22);
    // After the length come format tag 2, one channel, 22050 Hz, 11025 bytes per second, block 1,
    // 4 bits, and then an extra size of 4 followed by the four bytes "abcd".
    putLe16(body, 2);
    putLe16(body, 1);
    putLe32(body, 22050);
    putLe32(body, 11025);
    putLe16(body, 1);
    putLe16(body, 4);
    putLe16(body, 4);
    body += "abcd";
    body += "data";
    putLe32(body, 3);
    body += "xyz";
    std::string image = "RIFF";
    // The RIFF length counts everything after its own 8-byte header.
    putLe32(image, static_cast<std::uint32_t>(body.size()));
    image += body;
    writeSet("sp", 2, "SampleType 1\nMaxSamples 1\nSample talk 1 1 0 0 0 0 1\n");
    writeWav("sp", "talk", image);
    ASSERT_EQ(smpOpenPlayer(&p, "sp"), 1);
    const Sample* s = p.bank->samples[0];
    // The non-PCM tag makes the entry type 3: its data stays in the file image, and no master
    // buffer is made.
    EXPECT_EQ(s->type, 3);
    EXPECT_EQ(s->dataSize, 3);
    EXPECT_EQ(s->masterBuffer, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(s->data), 3), "xyz");
}

// Without KBT the base is the program's folder, not the current directory.
TEST_F(SampleBankTest, WithoutKbtTheSetsOfTheCurrentDirectoryAreNotRead) {
    writeSet("w", 2, "SampleType 1\nMaxSamples 1\nSample tone 1 1 0 0 0 0 1\n");
    writeWav("w", "tone", makeWav(constant(10, 100)));
    const std::filesystem::path previous = std::filesystem::current_path();
    // The current directory becomes the scratch tree, so the set would be found if the base fell
    // back to it.
    std::filesystem::current_path(dir);
    unsetenv("KBT");
    resetBaseDir();
    // The program's folder comes from /proc/self/exe; the expected path appends backslash parts to
    // it, as the base path does.
    const std::string folder = std::filesystem::canonical("/proc/self/exe").parent_path().string();
    EXPECT_FATAL(smpOpenPlayer(&p, "w"), "ERROR: Unable to find " + folder + "\\samples\\w\\w.cfg");
    // The earlier directory is restored so TearDown and later tests run where they started.
    std::filesystem::current_path(previous);
}

}  // namespace
