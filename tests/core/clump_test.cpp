// Clump archives: list files, loading the listed files (loose or from an
// archive, plain or "RA"), lookups by hash, and the open's fatal errors.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/archbuild.h"
#include "core/clump.h"
#include "core/datapath.h"
#include "core/dosfile.h"
#include "core/files.h"
#include "core/packer.h"
#include "tests/support/fatal_throw.h"

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes bytesOf(const std::string& text) { return Bytes(text.begin(), text.end()); }

Bytes shapeBytes(std::size_t n, unsigned seed) {
    Bytes out(n);
    std::uint32_t state = seed;
    for (std::size_t i = 0; i < n; ++i) {
        state = state * 1103515245u + 12345u;
        out[i] = static_cast<std::uint8_t>("SHAPE-"[(state >> 16) % 6] + (i % 64 == 0 ? 1 : 0));
    }
    return out;
}

class ClumpTest : public ::testing::Test {
protected:
    void SetUp() override {
        previous_ = fs::current_path();
        dir_ = fs::path(Q71_BINARY_DIR) / "test-tmp" /
               (std::string("clump-") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        fs::current_path(dir_);
        ::setenv("KBT", dir_.c_str(), 1);  // the scratch folder is the base directory
        resetBaseDir();
        dosShutdown();
        CloseAllFiles();
        datfileSetHashKind(HashKindMul83);
    }
    void TearDown() override {
        ClumpClose(&clump_);
        dosShutdown();
        ::unsetenv("KBT");
        resetBaseDir();
        fs::current_path(previous_);
        fs::remove_all(dir_);
    }
    void write(const fs::path& relative, const Bytes& data) {
        fs::path path = dir_ / relative;
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(data.data()),
                                                    static_cast<std::streamsize>(data.size()));
    }
    Bytes readEntry(const char* name) {
        EXPECT_EQ(ClumpFindEntry(&clump_, name), 1) << name;
        Bytes out(ClumpEntrySize());
        ClumpReadEntry(out.data());
        return out;
    }

    Clump clump_{"clump_t.txt", "3\\", ".3"};
    fs::path dir_, previous_;
};

TEST_F(ClumpTest, ListedFilesAreFoundSizedAndCopiedOut) {
    Bytes plain = shapeBytes(300, 1), packed = shapeBytes(4000, 2);
    write("3/f16.3", plain);
    write("3/mig29.3", packRA(packed.data(), packed.size()));
    write("3/tank.3", bytesOf("x"));
    write("clump_t.txt", bytesOf("f16\r\nmig29\r\ntank\r\n"));

    ASSERT_NE(ClumpOpen(&clump_), 0);
    EXPECT_EQ(clump_.count, 3u);
    EXPECT_EQ(readEntry("f16"), plain);
    EXPECT_EQ(ClumpEntrySize(), 300u);
    Bytes unpacked = readEntry("mig29");
    EXPECT_EQ(unpacked, packed) << "an RA file is unpacked when copied out";
    EXPECT_EQ(readEntry("tank"), bytesOf("x"));

    EXPECT_EQ(ClumpFindEntry(&clump_, "f15"), 0);
    EXPECT_EQ(ClumpCurrent, nullptr);
    EXPECT_EQ(ClumpEntrySize(), 0u);

    // Reopening closes first and builds the same clump again.
    ASSERT_NE(ClumpOpen(&clump_), 0);
    EXPECT_EQ(readEntry("f16"), plain);
}

TEST_F(ClumpTest, OnlyCrLfLinesCount) {
    write("3/a.3", bytesOf("a"));
    write("3/b.3", bytesOf("b"));
    write("clump_t.txt", bytesOf("a\nb\n"));
    EXPECT_NE(ClumpOpen(&clump_), 0);
    EXPECT_EQ(clump_.count, 0u);
    EXPECT_EQ(ClumpFindEntry(&clump_, "a"), 0);

    write("clump_t.txt", bytesOf("a\r\nb"));  // the last line has no CR LF
    ASSERT_NE(ClumpOpen(&clump_), 0);
    EXPECT_EQ(clump_.count, 1u);
    EXPECT_EQ(ClumpFindEntry(&clump_, "a"), 1);
    EXPECT_EQ(ClumpFindEntry(&clump_, "b"), 0);
}

TEST_F(ClumpTest, MissingEmptyOrDamagedListLeavesTheClumpEmpty) {
    EXPECT_EQ(ClumpOpen(&clump_), 0);
    write("clump_t.txt", Bytes());
    EXPECT_EQ(ClumpOpen(&clump_), 0);
    EXPECT_EQ(ClumpFindEntry(&clump_, "a"), 0);
    // A packed list whose data does not unpack is not read as a list of
    // whatever the destination held.
    write("3/a.3", bytesOf("a"));
    Bytes list = bytesOf("a\r\na\r\na\r\na\r\na\r\na\r\na\r\na\r\n");
    Bytes image = packRA(list.data(), list.size());
    image[10] ^= 0x5A;  // the stored checksum
    write("clump_t.txt", image);
    EXPECT_EQ(ClumpOpen(&clump_), 0);
    EXPECT_EQ(clump_.count, 0u);
    EXPECT_EQ(ClumpFindEntry(&clump_, "a"), 0);
}

TEST_F(ClumpTest, ListAndFilesAreFoundUnderTheBaseDirectory) {
    fs::path base = dir_ / "Base";
    ::setenv("KBT", base.c_str(), 1);
    resetBaseDir();
    write("Base/clump_t.txt", bytesOf("Hangar\r\n"));
    write("Base/3/Hangar.3", bytesOf("hangar shape"));
    ASSERT_NE(ClumpOpen(&clump_), 0);
    EXPECT_EQ(readEntry("Hangar"), bytesOf("hangar shape"));
    // The name is hashed as written.
    EXPECT_EQ(ClumpFindEntry(&clump_, "hangar"), 0);
    EXPECT_EQ(ClumpFindEntry(&clump_, "HANGAR"), 0);
}

TEST_F(ClumpTest, ArchiveMembersStayPackedUntilCopiedOut) {
    Bytes packed = shapeBytes(2500, 3);
    std::vector<ArchiveMemberSource> members = {{"3\\ship.3", packed, MemberPacking::RA},
                                                {"3\\boat.3", bytesOf("boat"), MemberPacking::Plain}};
    Bytes image;
    std::string error;
    ASSERT_TRUE(buildArchive(members, {}, image, error)) << error;
    ASSERT_TRUE(writeArchiveFile((dir_ / "kbt1st.dat").string(), image, error)) << error;
    dosInit();
    ASSERT_NE(DatFile1, nullptr);
    write("clump_t.txt", bytesOf("ship\r\nboat\r\n"));

    ASSERT_NE(ClumpOpen(&clump_), 0);
    ASSERT_EQ(ClumpFindEntry(&clump_, "ship"), 1);
    EXPECT_EQ(ClumpEntrySize(), 2500u);
    EXPECT_LT(ClumpCurrent->storedSize, 2500u);
    EXPECT_EQ(readEntry("ship"), packed);
    EXPECT_EQ(readEntry("boat"), bytesOf("boat"));
}

TEST_F(ClumpTest, OpenErrors) {
    Bytes data = shapeBytes(600, 4);
    write("3/a.3", bytesOf("a"));
    write("3/j.3", packJR(data.data(), data.size()));
    const std::string base = dir_.string() + "\\";
    const struct {
        const char* list;
        std::string message;
    } cases[] = {
        {"a\r\nb\r\n", "clump: no file '" + base + "3\\b.3'"},
        {"a\r\nj\r\n", "clump: " + base + "3\\j.3 bad packer"},
        {"a\r\n\r\n", "clump: no file '" + base + "3\\.3'"},
        {"a\r\r", "clump: no file '" + base + "3\\.3'"},  // two CRs but one line: the second is empty
    };
    for (const auto& c : cases) {
        write("clump_t.txt", bytesOf(c.list));
        EXPECT_FATAL(ClumpOpen(&clump_), c.message);
        EXPECT_EQ(clump_.count, 0u) << "a failed open leaves the clump closed";
    }
}

// A damaged or cut "RA" member stops the open with a message that names its
// path, though no scene has asked for it yet; the clump is left closed.
TEST_F(ClumpTest, DamagedRaDataIsFatalOnOpen) {
    Bytes data = shapeBytes(800, 5);
    const Bytes whole = packRA(data.data(), data.size());
    Bytes flipped = whole;
    flipped[flipped.size() - 2] ^= 0x5A;
    Bytes claims = whole;
    claims[7] = 0x40;  // an unpacked size of about 1 GB from a stream of a few hundred bytes
    const struct {
        const char* name;
        Bytes bytes;
    } cases[] = {
        {"flipped", flipped},
        {"half", Bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(whole.size() / 2))},
        {"lastbyte", Bytes(whole.begin(), whole.end() - 1)},
        {"header", Bytes(whole.begin(), whole.begin() + 10)},
        {"claims", claims},
    };
    write("3/good.3", whole);
    const std::string base = dir_.string() + "\\";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        write(std::string("3/") + c.name + ".3", c.bytes);
        write("clump_t.txt", bytesOf(std::string("good\r\n") + c.name + "\r\n"));
        EXPECT_FATAL(ClumpOpen(&clump_), "clump: ra '" + base + "3\\" + c.name + ".3'");
        EXPECT_EQ(clump_.count, 0u) << "a failed open leaves the clump closed";
    }
    write("clump_t.txt", bytesOf("good\r\n"));
    ASSERT_EQ(ClumpOpen(&clump_), 1);
    ASSERT_EQ(ClumpFindEntry(&clump_, "good"), 1);
    EXPECT_EQ(readEntry("good"), data);
}

// The built data tree holds both start-up lists, and every name they list opens.
TEST_F(ClumpTest, StartupClumpsOpenFromTheBuiltTree) {
    // The lists and their members are built into the base directory (the
    // build folder), where the reader looks when the current directory has none.
    fs::path tree = fs::path(Q71_BINARY_DIR);
    fs::current_path(tree);
    ::setenv("KBT", tree.c_str(), 1);
    resetBaseDir();
    for (Clump* clump : {&ShapeClump, &SuperShapeClump}) {
        SCOPED_TRACE(clump->listName);
        ASSERT_TRUE(fs::exists(tree / clump->listName));
        std::ifstream in(tree / clump->listName, std::ios::binary);
        std::string list((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::vector<std::string> names;
        for (std::size_t at = 0, cr; (cr = list.find("\r\n", at)) != std::string::npos; at = cr + 2) {
            names.push_back(list.substr(at, cr - at));
        }
        EXPECT_EQ(ClumpOpen(clump), list.empty() ? 0 : 1);
        EXPECT_EQ(clump->count, names.size());
        for (const std::string& name : names) {
            EXPECT_EQ(ClumpFindEntry(clump, name.c_str()), 1) << name;
        }
    }
    CloseStartupClumps();
}

}  // namespace
