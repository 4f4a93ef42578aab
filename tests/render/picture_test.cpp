// Picture readers on tiny in-memory files (ILBM, PBM, PCX: headers, chunk
// order, runs, guards, palettes), the loader's directory, extensions and
// cache on files in a scratch base folder, screenshots read back exactly, and
// the stretch blit (scaling both ways, shortened sources, refused kinds, wide
// rows).
#include "render/picture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/datapath.h"
#include "core/fatal.h"
#include "core/ilbm.h"
#include "core/memory.h"
#include "render/logbase.h"
#include "render/stretch.h"
#include "tests/support/fatal_throw.h"
#include "tests/support/workdir.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

void be32(Bytes& b, std::uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) b.push_back(static_cast<std::uint8_t>(v >> s));
}
void be16(Bytes& b, std::uint32_t v) {
    b.push_back(static_cast<std::uint8_t>(v >> 8));
    b.push_back(static_cast<std::uint8_t>(v));
}
void le16(Bytes& b, std::uint32_t v) {
    b.push_back(static_cast<std::uint8_t>(v));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
}
void tag(Bytes& b, const char* id) { b.insert(b.end(), id, id + 4); }

Bytes bmhd(const char* type, int width, int height, int planes, int compression) {
    Bytes b;
    tag(b, "FORM");
    be32(b, 0);
    tag(b, type);
    tag(b, "BMHD");
    be32(b, 20);
    be16(b, width);
    be16(b, height);
    be32(b, 0);
    b.push_back(static_cast<std::uint8_t>(planes));
    b.push_back(0);
    b.push_back(static_cast<std::uint8_t>(compression));
    b.push_back(0);
    be16(b, 0);
    b.push_back(1);
    b.push_back(1);
    be32(b, 0);
    return b;
}
void chunk(Bytes& b, const char* id, const Bytes& data) {
    tag(b, id);
    be32(b, static_cast<std::uint32_t>(data.size()));
    b.insert(b.end(), data.begin(), data.end());
    if (data.size() & 1) b.push_back(0);  // the pad of an odd chunk
}

Bytes pcxHeader(int width, int height, int bitsPerPixel, int planes, int bytesPerLine) {
    Bytes b = {10, 5, 1, static_cast<std::uint8_t>(bitsPerPixel)};
    le16(b, 0);
    le16(b, 0);
    le16(b, width - 1);
    le16(b, height - 1);
    le16(b, 72);
    le16(b, 72);
    for (int i = 0; i < 48; ++i) b.push_back(static_cast<std::uint8_t>(4 * i));
    b.push_back(0);
    b.push_back(static_cast<std::uint8_t>(planes));
    le16(b, bytesPerLine);
    b.resize(128, 0);
    return b;
}

struct Read {
    int result;
    Picture picture{};
    explicit Read(const Bytes& bytes, bool pcx = false) {
        result = pcx ? readpcx(picture, bytes.data(), bytes.size()) : readlbm(picture, bytes.data(), bytes.size());
    }
    ~Read() { ClearPicture(picture); }
    Bytes pixels() const {
        return picture.pixels ? Bytes(picture.pixels, picture.pixels + picture.width * picture.height) : Bytes{};
    }
};

TEST(PictureReaders, IlbmPlanesRowsAndPalette) {
    // Width 20: 3 bytes a plane row, rounded to 4; bits past pixel 19 ignored.
    Bytes file = bmhd("ILBM", 20, 2, 2, 0);
    chunk(file, "CMAP", {252, 128, 4, 8, 12, 16});
    Bytes body;
    for (int row = 0; row < 2; ++row) {
        body.insert(body.end(), {0x80, 0x00, 0x1F, 0x00});                            // plane 0: pixels 0, 19 (+ 3 ignored)
        body.insert(body.end(), {static_cast<std::uint8_t>(row ? 0xC0 : 0x40), 0, 0, 0});  // plane 1
    }
    chunk(file, "BODY", body);
    chunk(file, "CMAP", {0, 0, 0});  // after both: not read
    Read read(file);
    ASSERT_EQ(read.result, 1);
    EXPECT_EQ(read.picture.width, 20);
    EXPECT_EQ(read.picture.height, 2);
    Bytes expected(40, 0);
    expected[0] = 1;
    expected[1] = 2;
    expected[19] = 1;
    expected[20] = 3;
    expected[21] = 2;
    expected[39] = 1;
    EXPECT_EQ(read.pixels(), expected);
    EXPECT_EQ(read.picture.palette.rgb[0][0], 63);
    EXPECT_EQ(read.picture.palette.rgb[1][2], 4);
    EXPECT_EQ(read.picture.palette.rgb[2][0], 0);
}

TEST(PictureReaders, PbmByteRunOddCmapAndChunkOrder) {
    Bytes file = bmhd("PBM ", 3, 2, 8, 1);
    // BODY before CMAP; a skipped chunk of odd size with its pad.
    chunk(file, "ANNO", {'x'});
    // Row 1: literal 3 bytes; control 128 does nothing. Row 2: run of 4 x 9
    // (row length 4: width 3 rounded to even).
    chunk(file, "BODY", {128, 3, 7, 8, 9, 0, 253, 9});
    chunk(file, "CMAP", {4, 8, 12, 16, 20});  // 5 bytes: one entry, then a pad byte
    Read read(file);
    ASSERT_EQ(read.result, 1);
    EXPECT_EQ(read.pixels(), (Bytes{7, 8, 9, 9, 9, 9}));
    EXPECT_EQ(read.picture.palette.rgb[0][2], 3);
    EXPECT_EQ(read.picture.palette.rgb[1][0], 0);
}

TEST(PictureReaders, HeaderRefusalsAndPicturesWithoutPixels) {
    struct Case {
        const char* name;
        Bytes file;
    };
    Bytes badForm = bmhd("ILBM", 4, 4, 8, 0);
    badForm[0] = 'X';
    Bytes badType = bmhd("ACBM", 4, 4, 8, 0);
    Bytes badBmhd = bmhd("ILBM", 4, 4, 8, 0);
    badBmhd[19] = 21;
    const Case cases[] = {{"FORM", badForm},
                          {"type", badType},
                          {"BMHD size", badBmhd},
                          {"nine planes", bmhd("ILBM", 4, 4, 9, 0)},
                          {"compression 2", bmhd("ILBM", 4, 4, 8, 2)},
                          {"width 0", bmhd("ILBM", 0, 4, 8, 0)},
                          {"height over 8192", bmhd("PBM ", 4, 8193, 8, 0)},
                          {"empty", {}}};
    for (const Case& c : cases) EXPECT_EQ(Read(c.file).result, 0) << c.name;
    // Chunks ending before a BODY: read, without pixels.
    Bytes noBody = bmhd("ILBM", 4, 4, 8, 0);
    chunk(noBody, "CMAP", {40, 40, 40});
    Read read(noBody);
    EXPECT_EQ(read.result, 1);
    EXPECT_EQ(read.picture.pixels, nullptr);
    EXPECT_EQ(read.picture.palette.rgb[0][1], 10);
}

TEST(PictureReaders, RunsOverTheRowEndBreakTheGuard) {
    Bytes file = bmhd("PBM ", 2, 1, 8, 1);
    chunk(file, "BODY", {253, 9});  // 4 bytes into a row of 2
    EXPECT_FATAL(Read{file}, "readlbm: corrupt line_buf");
    Bytes pcx = pcxHeader(2, 1, 8, 1, 2);
    pcx.insert(pcx.end(), {0xC4, 9});
    EXPECT_FATAL(Read(pcx, true), "readpcx: corrupt line_buf");
}

TEST(PictureReaders, PcxRunsPalettesAndRefusals) {
    Bytes file = pcxHeader(3, 2, 8, 1, 4);
    // Row 0: run of 3 x 0xC5 (a value with the top bits needs a run), then 1.
    // Row 1: 7, a run of 0 (nothing), 8, 9, 10.
    file.insert(file.end(), {0xC3, 0xC5, 1, 7, 0xC0, 5, 8, 9, 10});
    Read plain(file);
    ASSERT_EQ(readpcx(plain.picture, file.data(), file.size()) + 0, 1);
    EXPECT_EQ(plain.pixels(), (Bytes{0xC5, 0xC5, 0xC5, 7, 8, 9}));
    EXPECT_EQ(plain.picture.palette.rgb[15][2], (4 * 47) >> 2);
    EXPECT_EQ(plain.picture.palette.rgb[16][0], 0);
    file.push_back(12);
    for (int i = 0; i < 768; ++i) file.push_back(static_cast<std::uint8_t>(i));
    Read trailer(file, true);
    ASSERT_EQ(trailer.result, 1);
    EXPECT_EQ(trailer.picture.palette.rgb[0][0], 0);
    EXPECT_EQ(trailer.picture.palette.rgb[200][1], static_cast<std::uint8_t>(601 & 0xFF) >> 2);
    struct Case {
        const char* name;
        Bytes file;
    };
    const Case cases[] = {{"4 bits", pcxHeader(3, 2, 4, 1, 4)},
                          {"3 planes", pcxHeader(3, 2, 8, 3, 4)},
                          {"bytes per line below the width", pcxHeader(3, 2, 8, 1, 2)},
                          {"wider than 8192", pcxHeader(9000, 1, 8, 1, 9000)},
                          {"short header", Bytes(50, 0)},
                          {"cut inside its rows", [] {
                               Bytes cut = pcxHeader(3, 2, 8, 1, 4);
                               cut.insert(cut.end(), {0xC3, 0xC5, 1, 7, 0xC0});
                               return cut;
                           }()}};
    for (const Case& c : cases) EXPECT_EQ(Read(c.file, true).result, 0) << c.name;
}

class PictureFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = testWorkDir("picture");
        std::filesystem::remove_all(dir_ / "iff");
        std::filesystem::create_directories(dir_ / "iff" / "256");
        setenv("KBT", dir_.c_str(), 1);
        resetBaseDir();
        ResetPictures();
        emmInit();
    }
    void TearDown() override {
        ResetPictures();
        unsetenv("KBT");
        resetBaseDir();
    }
    void write(const std::string& name, const Bytes& bytes) {
        writeTestFile("picture", "iff/256/" + name, std::string(bytes.begin(), bytes.end()));
    }
    static Bytes pbm(int width, int height, std::uint8_t first) {
        Bytes file = bmhd("PBM ", width, height, 8, 0);
        Bytes body;
        const int row = width + (width & 1);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < row; ++x) body.push_back(static_cast<std::uint8_t>(first + y * width + x));
        chunk(file, "CMAP", {first, 0, 0});
        chunk(file, "BODY", body);
        return file;
    }
    std::filesystem::path dir_;
};

TEST_F(PictureFileTest, ExtensionsSearchOrderCacheAndFailures) {
    std::int16_t w = 0, h = 0;
    EXPECT_EQ(GetPictureSize("sky", &w, &h), 0);
    write("sky.pcx", [] {
        Bytes b = pcxHeader(2, 1, 8, 1, 2);
        b.insert(b.end(), {1, 2});
        return b;
    }());
    EXPECT_EQ(GetPictureSize("sky", &w, &h), 1);
    EXPECT_EQ(w, 2);
    write("sky.iff", pbm(4, 3, 0));
    ResetPictures();
    EXPECT_EQ(GetPictureSize("sky", &w, &h), 1);
    EXPECT_EQ(w, 4);  // iff before pcx
    write("sky.lbm", pbm(6, 5, 0));
    EXPECT_EQ(GetPictureSize("sky", &w, &h), 1);
    EXPECT_EQ(w, 6);  // lbm first
    // A file changed since it was read is read anew.
    write("sky.lbm", pbm(8, 5, 0));
    EXPECT_EQ(GetPictureSize("sky", &w, &h), 1);
    EXPECT_EQ(w, 8);
    // A failed load keeps the cached pictures.
    write("bad.lbm", Bytes(40, 0));
    EXPECT_EQ(GetPictureSize("bad", &w, &h), 0);
    EXPECT_EQ(GetPictureSize("sky.lbm", &w, &h), 1);
    EXPECT_EQ(w, 8);
    // A name with a directory is taken as given.
    const std::string full = (dir_ / "iff" / "256" / "sky.iff").string();
    EXPECT_EQ(GetPictureSize(full.c_str(), &w, &h), 1);
    EXPECT_EQ(w, 4);
}

// Screens cut regions out of a few pictures in turns: each picture is read
// once while its file stays as it was (here made to look long unchanged, as
// the game's data files are), and read anew once the file changes in any way.
TEST_F(PictureFileTest, PicturesAreKeptUntilTheirFileChanges) {
    const std::filesystem::path host = dir_ / "iff" / "256" / "items.lbm";
    const auto settle = [&] {
        std::filesystem::last_write_time(host,
                                         std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
    };
    const auto region = [](const char* name) {
        Bytes pixels(4, 0xEE);
        return LoadPictureRegion(name, 0, 0, 2, 2, pixels.data()) ? pixels : Bytes();
    };
    write("glow.lbm", pbm(2, 2, 100));
    const struct Case {
        const char* what;
        Bytes after;  // empty: the file is removed
        bool replace;
        Bytes pixels;  // the 2 x 2 region read after the change
    } cases[] = {
        {"rewritten in place, same size", pbm(4, 4, 50), false, {50, 51, 54, 55}},
        {"rewritten in place, other size", pbm(3, 2, 60), false, {60, 61, 63, 64}},
        {"replaced by another file", pbm(4, 4, 70), true, {70, 71, 74, 75}},
        {"removed", Bytes(), false, Bytes()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        write("items.lbm", pbm(4, 4, 10));
        settle();
        for (int turn = 0; turn < 3; ++turn) {
            NoteDataFileRead("");
            EXPECT_EQ(region("items.lbm"), (Bytes{10, 11, 14, 15}));
            if (turn > 0) EXPECT_STREQ(LastDataFileRead(), "") << "the kept picture is read again";
            EXPECT_EQ(region("glow.lbm"), (Bytes{100, 101, 102, 103}));
        }
        if (c.replace) {
            write("new.lbm", c.after);
            const std::filesystem::path fresh = dir_ / "iff" / "256" / "new.lbm";
            std::filesystem::last_write_time(fresh, std::filesystem::last_write_time(host));
            std::filesystem::rename(fresh, host);
        } else if (c.after.empty()) {
            std::filesystem::remove(host);
        } else {
            write("items.lbm", c.after);
        }
        EXPECT_EQ(region("items.lbm"), c.pixels);
        std::int16_t w = 0, h = 0;
        EXPECT_EQ(GetPictureSize("items.lbm", &w, &h), c.after.empty() ? 0 : 1);
    }
}

TEST_F(PictureFileTest, RegionsPalettesAndShow) {
    write("grid.lbm", pbm(4, 4, 10));
    Bytes buffer(4, 0xEE);
    EXPECT_EQ(LoadPictureRegion("grid", 1, 1, 2, 0, buffer.data()), 0);
    EXPECT_EQ(LoadPictureRegion("grid", 1, 1, 2, 2, buffer.data()), 1);
    EXPECT_EQ(buffer, (Bytes{15, 16, 19, 20}));
    // Shortened at the picture's edge, then stretched over the whole region.
    EXPECT_EQ(LoadPictureRegion("grid", 3, 3, 2, 2, buffer.data()), 1);
    EXPECT_EQ(buffer, (Bytes{25, 25, 25, 25}));
    std::uint8_t* block = LoadPictureRegionAlloc("grid", 0, 0, 2, 1);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block[0], 10);
    EXPECT_EQ(block[1], 11);
    std::uint8_t* missing = LoadPictureRegionAlloc("nothing", 0, 0, 3, 1);
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(missing[0] | missing[1] | missing[2], 0);
    EXPECT_EQ(LoadPicturePalette("grid"), 1);
    EXPECT_EQ(PicturePalette.rgb[0][0], 10 >> 2);
    // Shown over a 8 x 8 target: every pixel doubled.
    std::uint8_t screen[64] = {};
    ResetLogbaseState();
    Logbase.buffer = screen;
    Logbase.width = 8;
    Logbase.height = 8;
    BuildRowTable(8, 8);
    EXPECT_EQ(ShowPicture("grid"), 1);
    EXPECT_EQ(screen[0], 10);
    EXPECT_EQ(screen[1], 10);
    EXPECT_EQ(screen[2], 11);
    EXPECT_EQ(screen[8 * 7 + 7], 25);
    // A picture without pixels is refused by region and show.
    Bytes noBody = bmhd("ILBM", 4, 4, 8, 0);
    chunk(noBody, "CMAP", {40, 40, 40});
    write("empty.lbm", noBody);
    EXPECT_EQ(ShowPicture("empty"), 0);
    EXPECT_EQ(LoadPictureRegion("empty", 0, 0, 1, 1, buffer.data()), 0);
    EXPECT_EQ(LoadPicturePalette("empty"), 1);
    ResetLogbaseState();
}

TEST_F(PictureFileTest, ScreenshotReadsBackExactly) {
    std::uint8_t screen[16 * 3];
    for (int i = 0; i < 48; ++i) screen[i] = static_cast<std::uint8_t>(i * 37 + 5);
    ResetLogbaseState();
    Logbase.buffer = screen;
    Logbase.width = 16;
    Logbase.height = 3;
    BuildRowTable(16, 3);
    InstallScreenReader();
    std::uint8_t palette[768];
    for (int i = 0; i < 768; ++i) palette[i] = static_cast<std::uint8_t>(i % 64);
    const std::string path = (dir_ / "shot.lbm").string();
    SaveScreenLbm(path.c_str(), palette, LBM_PALETTE_6BIT);
    Picture* picture = GetPicture(path.c_str());
    ASSERT_NE(picture, nullptr);
    ASSERT_EQ(picture->width, 16);
    ASSERT_EQ(picture->height, 3);
    EXPECT_EQ(Bytes(picture->pixels, picture->pixels + 48), Bytes(screen, screen + 48));
    EXPECT_EQ(Bytes(&picture->palette.rgb[0][0], &picture->palette.rgb[0][0] + 768), Bytes(palette, palette + 768));
    ResetLogbaseState();
}

TEST(StretchBlit, ScalesBothWaysAndRefusesLogbaseSources) {
    Bytes small(16), large(64, 0);
    for (int i = 0; i < 16; ++i) small[i] = static_cast<std::uint8_t>(i);
    SetStretchSource(1, small.data(), 4, 4);
    SetStretchSourceRect(0, 0, 4, 4);
    SetStretchDest(1, large.data(), 8, 8);
    SetStretchDestRect(0, 0, 8, 8);
    StretchBlit();
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) ASSERT_EQ(large[y * 8 + x], small[(y / 2) * 4 + x / 2]) << x << "," << y;
    Bytes back(16, 0xFF);
    SetStretchSource(1, large.data(), 8, 8);
    SetStretchSourceRect(0, 0, 8, 8);
    SetStretchDest(1, back.data(), 4, 4);
    SetStretchDestRect(0, 0, 4, 4);
    StretchBlit();
    EXPECT_EQ(back, small);
    // A source rectangle past the surface is shortened: (2, 2, 5, 5) is 2 x 2.
    SetStretchSourceRect(6, 6, 5, 5);
    EXPECT_EQ(StretchSource.w, 2);
    EXPECT_EQ(StretchSource.h, 2);
    // Empty or negative rectangles draw nothing.
    Bytes untouched = back;
    SetStretchSourceRect(8, 0, 3, 3);
    StretchBlit();
    SetStretchSourceRect(-1, 0, 3, 3);
    StretchBlit();
    EXPECT_EQ(back, untouched);
    SetStretchSource(0, nullptr, 0, 0);
    EXPECT_FATAL(StretchBlit(), "stretch: logbase -> memory not implemented");
    SetStretchDest(0, nullptr, 0, 0);
    EXPECT_FATAL(StretchBlit(), "stretch: logbase -> logbase not implemented");
}

TEST(StretchBlit, WideRowsStepWithoutOverflow) {
    // 2048 columns scaled to 4096: 32-bit 12.20 sums would overflow.
    Bytes source(2048), target(4096, 0);
    for (int i = 0; i < 2048; ++i) source[i] = static_cast<std::uint8_t>(i * 7);
    SetStretchSource(1, source.data(), 2048, 1);
    SetStretchSourceRect(0, 0, 2048, 1);
    SetStretchDest(1, target.data(), 4096, 1);
    SetStretchDestRect(0, 0, 4096, 1);
    StretchBlit();
    for (int i = 0; i < 4096; ++i) ASSERT_EQ(target[i], source[i / 2]) << i;
}

// Every pixel of the destination against the plain nearest-neighbour rule
// (destination column c reads source column c x step >> 20, the step in
// 12.20), for rectangles inside larger surfaces at many sizes: up and down,
// narrower than 16 columns, widths around multiples of 16, one to one, and
// rows read again. Nothing outside the destination rectangle changes.
TEST(StretchBlit, MatchesThePlainRuleAtManySizes) {
    const struct {
        int sw, sh, dw, dh;
    } sizes[] = {{640, 480, 800, 600}, {320, 200, 800, 600}, {17, 5, 33, 9},    {16, 3, 16, 7},   {16, 2, 17, 3},
                 {15, 4, 40, 4},       {31, 2, 32, 2},       {100, 10, 37, 4},  {64, 1, 1000, 1}, {33, 7, 33, 7},
                 {200, 3, 150, 9},     {40, 40, 799, 2},     {47, 3, 48, 3},    {48, 2, 95, 5}};
    for (const auto& size : sizes) {
        const int sourceWidth = size.sw + 5, sourceHeight = size.sh + 3;
        const int targetWidth = size.dw + 7, targetHeight = size.dh + 2;
        Bytes source(static_cast<std::size_t>(sourceWidth) * sourceHeight);
        for (std::size_t i = 0; i < source.size(); ++i) source[i] = static_cast<std::uint8_t>(i * 131 + (i >> 8));
        Bytes target(static_cast<std::size_t>(targetWidth) * targetHeight, 0xA5), expected = target;
        const std::int64_t xstep = (static_cast<std::int64_t>(size.sw) << 20) / size.dw;
        const std::int64_t ystep = (static_cast<std::int64_t>(size.sh) << 20) / size.dh;
        for (int r = 0; r < size.dh; ++r)
            for (int c = 0; c < size.dw; ++c)
                expected[static_cast<std::size_t>(r + 1) * targetWidth + 3 + c] =
                    source[static_cast<std::size_t>(1 + ((r * ystep) >> 20)) * sourceWidth + 2 + ((c * xstep) >> 20)];
        SetStretchSource(1, source.data(), sourceWidth, sourceHeight);
        SetStretchSourceRect(2, 1, size.sw, size.sh);
        SetStretchDest(1, target.data(), targetWidth, targetHeight);
        SetStretchDestRect(3, 1, size.dw, size.dh);
        StretchBlit();
        ASSERT_EQ(target, expected) << size.sw << "x" << size.sh << " to " << size.dw << "x" << size.dh;
    }
}

// Source and destination rectangles in one bitmap: pixel by pixel in row
// order, so later rows read what earlier rows wrote.
TEST(StretchBlit, OverlappingRectanglesCopyPixelByPixelInOrder) {
    constexpr int width = 64, height = 32;
    Bytes bitmap(width * height);
    for (std::size_t i = 0; i < bitmap.size(); ++i) bitmap[i] = static_cast<std::uint8_t>(i * 37);
    Bytes expected = bitmap;
    const std::int64_t xstep = (std::int64_t{20} << 20) / 30, ystep = (std::int64_t{10} << 20) / 15;
    for (int r = 0; r < 15; ++r)
        for (int c = 0; c < 30; ++c)
            expected[static_cast<std::size_t>(2 + r) * width + 5 + c] =
                expected[static_cast<std::size_t>((r * ystep) >> 20) * width + ((c * xstep) >> 20)];
    SetStretchSource(1, bitmap.data(), width, height);
    SetStretchSourceRect(0, 0, 20, 10);
    SetStretchDest(1, bitmap.data(), width, height);
    SetStretchDestRect(5, 2, 30, 15);
    StretchBlit();
    EXPECT_EQ(bitmap, expected);
}

}  // namespace

namespace {

// The sample recipe as the build made it: the PCX reads back to exactly the
// texture map's pixels drawn from the same recipe, with its palette.
TEST(PictureData, SampleRecipeReadsBackExactly) {
    const std::filesystem::path base(Q71_BINARY_DIR);
    std::ifstream pcxFile(base / "iff" / "256" / "sample.pcx", std::ios::binary);
    std::ifstream tmFile(base / "spr" / "sample.tm", std::ios::binary);
    const Bytes pcx((std::istreambuf_iterator<char>(pcxFile)), std::istreambuf_iterator<char>());
    const Bytes tm((std::istreambuf_iterator<char>(tmFile)), std::istreambuf_iterator<char>());
    ASSERT_EQ(tm.size(), 256u * 64u);
    Read read(pcx, true);
    ASSERT_EQ(read.result, 1);
    EXPECT_EQ(read.picture.width, 256);
    EXPECT_EQ(read.picture.height, 64);
    EXPECT_EQ(read.pixels(), tm);
    EXPECT_EQ(read.picture.palette.rgb[255][0], 252 >> 2);
    EXPECT_EQ(read.picture.palette.rgb[255][1], 224 >> 2);
    EXPECT_EQ(tm[0], 1);                 // the gradient's top row
    EXPECT_EQ(tm[45 * 256 + 8], 200);   // the bevel's light edge
    EXPECT_EQ(tm[63 * 256 + 200], 18);  // the ground
}

}  // namespace
