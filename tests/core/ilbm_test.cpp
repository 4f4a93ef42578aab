// ILBM screenshot writer: byte-run compression, the exact file bytes, and a
// check with independent readers where the machine has them.
#include "core/ilbm.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <sys/resource.h>

#include "core/bytes.h"
#include "core/files.h"
#include "tests/support/fatal_throw.h"

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<std::uint8_t>;

// Sizes the output for the worst case byteRunBound gives and lets byteRunCompress write into it.
// The vector is then shrunk to the byte count it returns, so the result holds exactly the packed
// row.
Bytes compress(const Bytes& row) {
    Bytes out(byteRunBound(row.size()));
    out.resize(byteRunCompress(row.data(), row.size(), out.data()));
    return out;
}

// Reads the whole file in binary mode. A file that can't be opened yields an empty vector, which
// fails the later comparison.
Bytes readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Runs a shell command and returns its standard output; ok is false when it failed.
std::string run(const std::string& command, bool& ok) {
    std::string output;
    // popen hands the command to the shell, so callers put quotes around paths themselves. Output
    // is read until the pipe reaches end of file.
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        ok = false;
        return output;
    }
    char buffer[256];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
    // ok is true only when the command's exit status is zero; a failing program still returns
    // whatever it printed.
    ok = pclose(pipe) == 0;
    return output;
}

bool haveProgram(const char* name) {
    bool ok = false;
    // command -v succeeds only when the shell finds the name. Its output is discarded, so only ok
    // matters.
    run(std::string("command -v ") + name + " >/dev/null 2>&1", ok);
    return ok;
}

class IlbmFile : public ::testing::Test {
protected:
    // Each test writes into its own folder, named after the test, under the build directory. The
    // folder is emptied first, so files from an earlier run can't satisfy a check.
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        root_ = fs::path(Q71_BINARY_DIR) / "test-files" / "ilbm" / info->name();
        fs::remove_all(root_);
        fs::create_directories(root_);
    }
    // Uninstalls the screen reader before pixels_ goes away, and closes any file handle a failed
    // save left open.
    void TearDown() override {
        SetScreenReader({});
        CloseAllFiles();
    }
    // Makes a picture the current drawing target.
    void target(std::int32_t width, std::int32_t height, std::uint8_t (*colour)(int x, int y)) {
        pixels_.assign(static_cast<std::size_t>(width) * height, 0);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) pixels_[static_cast<std::size_t>(y) * width + x] = colour(x, y);
        targetWidth = width;
        targetHeight = height;
        targetPixels = pixels_.data();
        // The reader lambdas capture nothing, so they reach the picture through the static fields
        // below. targetPixels points into pixels_ and stays valid only until the next target call
        // or the end of the test.
        SetScreenReader({[] { return targetWidth; }, [] { return targetHeight; },
                         [](std::int32_t x, std::int32_t y) { return targetPixels[y * targetWidth + x]; }});
    }
    fs::path root_;
    Bytes pixels_;
    // The drawing target the installed screen reader shows.
    static inline std::int32_t targetWidth = 0;
    static inline std::int32_t targetHeight = 0;
    static inline const std::uint8_t* targetPixels = nullptr;
};

}  // namespace

// Expected codes follow the byte-run scheme: a count n from 0 to 127 is followed by n + 1 literal
// bytes, and a negative count -n by one byte repeated n + 1 times. So FD (-3) then 3 gives four
// 3s, and FF (-1) then 9 gives a pair of 9s.
TEST(ByteRun, RunsLiteralsAndTheFallback) {
    struct Case {
        const char* what;
        Bytes row, packed;
    } cases[] = {
        {"empty row", {}, {}},
        {"one byte", {7}, {0x00, 7}},
        {"run in the middle", {1, 2, 3, 3, 3, 3, 4, 5}, {0x01, 1, 2, 0xFD, 3, 0x01, 4, 5}},
        {"two runs", {9, 9, 4, 4}, {0xFF, 9, 0xFF, 4}},
        {"run after a literal, as long as the row", {1, 2, 3, 3, 3, 3}, {0x01, 1, 2, 0xFD, 3}},
        // By the rule 00 01 FF 02 00 03 and 00 09 FF 04 are longer than their
        // rows: the rows are stored literally.
        {"rule longer than the row", {1, 2, 2, 3}, {0x03, 1, 2, 2, 3}},
        {"pair at the end", {9, 4, 4}, {0x02, 9, 4, 4}},
    };
    // The cases also show that two equal bytes already count as a run. When the pair-by-pair
    // coding would be longer than the row, the whole row becomes one literal stretch with count
    // length - 1, as in 03 1 2 2 3.
    for (const Case& c : cases) EXPECT_EQ(compress(c.row), c.packed) << c.what;

    // 0xB1 is -79 as a signed byte, so one pair covers 1 + 79 = 80 copies.
    Bytes equal(80, 0xA5);
    EXPECT_EQ(compress(equal), (Bytes{0xB1, 0xA5})) << "80 equal bytes: count -79";

    Bytes distinct(80);
    for (int i = 0; i < 80; ++i) distinct[i] = static_cast<std::uint8_t>(i * 3);
    // Without equal neighbours the 80 bytes form one literal stretch: count 79, then the bytes,
    // which fits because 79 is at most 127.
    Bytes literal{79};
    literal.insert(literal.end(), distinct.begin(), distinct.end());
    EXPECT_EQ(compress(distinct), literal) << "no equal neighbours: one stretch";
}

TEST(ByteRun, RowsWiderThan128BytesKeepEveryCountInRange) {
    // 300 equal bytes split as 128 + 128 + 44: counts 0x81 (-127) twice and 0xD5 (-43), each
    // followed by the byte.
    const Bytes equal(300, 0x11);
    EXPECT_EQ(compress(equal), (Bytes{0x81, 0x11, 0x81, 0x11, 0xD5, 0x11}));

    Bytes distinct(300);
    for (int i = 0; i < 300; ++i) distinct[i] = static_cast<std::uint8_t>(i);
    // 300 distinct bytes need literal stretches of 128, 128 and 44 bytes. Their counts 127, 127
    // and 43 sit at offsets 0, 129 and 258, giving 300 + 3 = 303 bytes.
    const Bytes packed = compress(distinct);
    ASSERT_EQ(packed.size(), 303u);
    EXPECT_EQ(packed[0], 127);
    EXPECT_EQ(packed[129], 127);
    EXPECT_EQ(packed[258], 43);
    EXPECT_EQ(packed[259], distinct[256]);
    EXPECT_EQ(packed[302], distinct[299]);
}

TEST_F(IlbmFile, GoldenBytesOfASmallPicture) {
    // Row 0 all colour 1; row 1 colours 0..15.
    target(16, 2, [](int x, int y) { return static_cast<std::uint8_t>(y == 0 ? 1 : x); });
    // An identity palette, where byte i holds i, lets the CMAP chunk be compared byte for byte.
    std::uint8_t palette[768];
    for (int i = 0; i < 768; ++i) palette[i] = static_cast<std::uint8_t>(i);
    const fs::path file = root_ / "SCRN0.LBM";
    SaveScreenLbm(file.c_str(), palette, LBM_PALETTE_RGB);

    Bytes expected;
    const auto text = [&](const char* t) { expected.insert(expected.end(), t, t + 4); };
    const auto be32 = [&](std::uint32_t v) {
        std::uint8_t b[4];
        writeBe32(b, v);
        expected.insert(expected.end(), b, b + 4);
    };
    const auto bytes = [&](std::initializer_list<std::uint8_t> list) { expected.insert(expected.end(), list); };
    // The header is 824 bytes: 12 for FORM, its size and ILBM, 28 for the BMHD chunk, 776 for CMAP
    // and 8 for the BODY header. The FORM size counts everything after its own size field, so 824
    // - 8 = 816.
    text("FORM");
    be32(850);  // 816 + 33 body bytes + 1 pad byte
    text("ILBM");
    text("BMHD");
    be32(20);
    // BMHD fields in order: width 16, height 2, x and y 0, 8 planes, no masking, compression 1, a
    // pad byte, transparent colour 0, aspect 5 and 6, then page width 16 and page height 2.
    bytes({0, 16, 0, 2, 0, 0, 0, 0, 8, 0, 1, 0, 0, 0, 5, 6, 0, 16, 0, 2});
    text("CMAP");
    be32(768);
    expected.insert(expected.end(), palette, palette + 768);
    text("BODY");
    // The body length leaves out the pad. Row 0 is 8 pairs (16 bytes). Row 1 is 3 pairs, one
    // 3-byte literal and 4 pairs (17 bytes). Total 33.
    be32(33);
    // Row 0: plane 0 is FF FF, planes 1-7 are 00 00; each a run of two.
    bytes({0xFF, 0xFF});
    for (int p = 1; p < 8; ++p) bytes({0xFF, 0x00});
    // Row 1: planes 0-2 hold 55 55, 33 33, 0F 0F; plane 3 is 00 FF (literal);
    // planes 4-7 are empty.
    bytes({0xFF, 0x55, 0xFF, 0x33, 0xFF, 0x0F, 0x01, 0x00, 0xFF});
    for (int p = 4; p < 8; ++p) bytes({0xFF, 0x00});
    bytes({0x00});  // pad to an even body
    EXPECT_EQ(readFile(file), expected);
}

TEST_F(IlbmFile, PaletteModes) {
    // An 8-pixel row is one byte per plane, so the body has a fixed size; only the CMAP bytes
    // starting at offset 48 differ between modes.
    target(8, 1, [](int, int) { return std::uint8_t{0}; });
    std::uint8_t palette[768];
    // Entry values repeat 0..63, so the 6-bit mode's scaling by 4 stays within a byte.
    for (int i = 0; i < 768; ++i) palette[i] = static_cast<std::uint8_t>(i % 64);
    struct Case {
        int mode;
        std::uint8_t first[6];
    } cases[] = {
        {LBM_PALETTE_RGB, {0, 1, 2, 3, 4, 5}},
        {LBM_PALETTE_6BIT, {0, 4, 8, 12, 16, 20}},
        {LBM_PALETTE_NONE, {40, 80, 120, 40, 80, 120}},
    };
    for (const Case& c : cases) {
        const fs::path file = root_ / ("mode" + std::to_string(c.mode) + ".lbm");
        SaveScreenLbm(file.c_str(), palette, c.mode);
        const Bytes data = readFile(file);
        ASSERT_EQ(data.size(), 824u + 16u) << c.mode;  // 8 planes of one byte: 8 pairs
        EXPECT_EQ(Bytes(data.begin() + 48, data.begin() + 54), Bytes(c.first, c.first + 6)) << "mode " << c.mode;
        // The last CMAP byte, at offset 48 + 767, is entry 255's blue. It is 767 % 64 = 63 in RGB
        // mode and 252 in 6-bit mode. In none mode it is the 120 that ends every fixed triple.
        EXPECT_EQ(data[48 + 767], c.mode == LBM_PALETTE_RGB    ? 767 % 64
                                  : c.mode == LBM_PALETTE_6BIT ? (767 % 64) * 4
                                                               : 120)
            << "mode " << c.mode;
    }
}

TEST_F(IlbmFile, FullScreenPictureHeaderAndSizesAndAnIndependentReader) {
    // Every row holds both kinds of data, so each row's planes exercise runs as well as literals.
    target(640, 480, [](int x, int y) {
        // Bands of one colour (runs) beside a fine pattern (literals).
        return static_cast<std::uint8_t>(x < 320 ? (y / 16) * 8 : (x * 7 + y * 13) & 0xFF);
    });
    std::uint8_t palette[768];
    for (int i = 0; i < 256; ++i) {
        palette[3 * i] = static_cast<std::uint8_t>(i);
        palette[3 * i + 1] = static_cast<std::uint8_t>(255 - i);
        palette[3 * i + 2] = static_cast<std::uint8_t>(i * 37);
    }
    const fs::path file = root_ / "SCRN1.LBM";
    SaveScreenLbm(file.c_str(), palette, LBM_PALETTE_RGB);
    const Bytes data = readFile(file);
    ASSERT_GT(data.size(), 824u);
    // BMHD width and height sit at offsets 20 and 22, page width and height at 36 and 38.
    EXPECT_EQ(readBe16(&data[20]), 640);
    EXPECT_EQ(readBe16(&data[22]), 480);
    EXPECT_EQ(readBe16(&data[36]), 640);
    EXPECT_EQ(readBe16(&data[38]), 480);
    EXPECT_EQ(readBe32(&data[4]), data.size() - 8);
    // The BODY length at offset 820, plus one pad byte when it is odd, must account for every byte
    // after the 824-byte header, so nothing follows the body.
    EXPECT_EQ(readBe32(&data[820]) + (readBe32(&data[820]) & 1), data.size() - 824);
    EXPECT_EQ(data.size() % 2, 0u);

    // The structural checks above have already run; only the external-reader part is skipped.
    if (!haveProgram("identify")) {
        GTEST_SKIP() << "ImageMagick's identify is not installed";
    }
    bool ok = false;
    // The ilbm: prefix makes identify read the file as ILBM whatever its name.
    const std::string size = run("identify -format '%w %h' 'ilbm:" + file.string() + "' 2>/dev/null", ok);
    EXPECT_TRUE(ok) << size;
    EXPECT_EQ(size, "640 480");

    // The netpbm reader decodes the planes back to colours.
    if (!haveProgram("ilbmtoppm")) {
        GTEST_SKIP() << "ilbmtoppm is not installed";
    }
    const fs::path ppm = root_ / "SCRN1.ppm";
    run("ilbmtoppm '" + file.string() + "' > '" + ppm.string() + "' 2>/dev/null", ok);
    ASSERT_TRUE(ok);
    const Bytes decoded = readFile(ppm);
    const std::string head = "P6\n640 480\n255\n";
    ASSERT_EQ(decoded.size(), head.size() + 640u * 480u * 3u);
    ASSERT_EQ(std::string(decoded.begin(), decoded.begin() + head.size()), head);
    int wrong = 0;
    // Pixel data follows the header at 3 bytes per pixel in the same row order as pixels_. Each
    // decoded pixel is compared with its palette entry's RGB triple, and mismatches are counted
    // rather than reported one by one.
    for (std::size_t i = 0; i < pixels_.size(); ++i) {
        const std::uint8_t* rgb = &decoded[head.size() + 3 * i];
        const std::uint8_t* want = &palette[3 * pixels_[i]];
        if (rgb[0] != want[0] || rgb[1] != want[1] || rgb[2] != want[2]) ++wrong;
    }
    EXPECT_EQ(wrong, 0) << "pixels decoded to another colour";
}

TEST_F(IlbmFile, WidthsNotAMultipleOfEightDropTheLastPixels) {
    // Only pixels 16-19 are 0xFF; the rest are 0.
    target(20, 1, [](int x, int) { return static_cast<std::uint8_t>(x >= 16 ? 0xFF : 0); });
    const fs::path file = root_ / "narrow.lbm";
    SaveScreenLbm(file.c_str(), nullptr, LBM_PALETTE_NONE);
    const Bytes data = readFile(file);
    // The header keeps width 20 while each plane row carries only 16 pixels. The 0xFF pixels are
    // therefore dropped, and every plane byte is 0.
    EXPECT_EQ(readBe16(&data[20]), 20);
    // Two bytes per plane row, all zero: eight runs of two.
    ASSERT_EQ(data.size(), 824u + 16u);
    for (int p = 0; p < 8; ++p) {
        EXPECT_EQ(data[824 + 2 * p], 0xFF);
        EXPECT_EQ(data[825 + 2 * p], 0x00);
    }
}

TEST_F(IlbmFile, FailuresAreFatal) {
    target(640, 480, [](int x, int y) { return static_cast<std::uint8_t>(x * 3 + y); });
    // Saving into a folder that doesn't exist fails when the file is created, and the message
    // names the path.
    const std::string missing = (root_ / "no-such-folder" / "SCRN2.LBM").string();
    EXPECT_FATAL(SaveScreenLbm(missing.c_str(), nullptr, LBM_PALETTE_NONE), "couldn't create " + missing);
    // A full disk: the file may not grow past 1,000 bytes, so the rows' writes
    // come up short (EFBIG, with the limit's signal ignored).
    const std::string full = (root_ / "SCRN3.LBM").string();
    // The 824-byte header fits under the 1,000-byte limit, so the failure comes from the row
    // writes.
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit small = saved;
    small.rlim_cur = 1000;
    // With SIGXFSZ ignored, a write past the limit fails instead of ending the test process.
    auto* previous = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    std::string raised;
    try {
        // ThrowingFatalScope makes the fatal error arrive here as FatalErrorRaised. That lets the
        // limit and the signal handler be put back before any expectation runs.
        ThrowingFatalScope scope;
        SaveScreenLbm(full.c_str(), nullptr, LBM_PALETTE_NONE);
    } catch (const FatalErrorRaised& error) {
        raised = error.what();
    }
    // The limit is restored before the checks, so gtest output and later tests' files aren't
    // capped.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);
    EXPECT_EQ(raised, "couldn't write .lbm picture");
    // Every FileTable slot must be empty, so the save closed its handle on the failure path before
    // raising the error.
    for (int slot = 0; slot < FILE_TABLE_SLOTS; ++slot) {
        EXPECT_EQ(FileTable[slot], nullptr) << "the failed picture's handle is closed";
    }
}
