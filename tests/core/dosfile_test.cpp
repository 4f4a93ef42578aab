// Data archives and the data-file layer: hashes, name conversion, archives
// built by our builder read back member by member, slot limits, the search
// mask, the redirect, loose packed files and damaged archives.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/archbuild.h"
#include "core/bytes.h"
#include "core/datapath.h"
#include "core/dosfile.h"
#include "core/fatal.h"
#include "core/files.h"
#include "core/packer.h"
#include "tests/support/fatal_throw.h"

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes bytesOf(const std::string& text) { return Bytes(text.begin(), text.end()); }

// Deterministic, compressible text of n bytes.
Bytes sampleText(std::size_t n, unsigned seed) {
    static const char* words[] = {"alpha ", "bravo ", "charlie ", "delta\r\n", "echo ", "foxtrot "};
    Bytes out;
    std::uint32_t state = seed;
    while (out.size() < n) {
        // A linear congruential step; bits 16 and up pick the word, so a seed always gives the
        // same text, which lets later checks rebuild expected data from the seed alone.
        state = state * 1103515245u + 12345u;
        const char* word = words[(state >> 16) % 6];
        out.insert(out.end(), word, word + std::strlen(word));
    }
    // The last word is cut so the result is exactly n bytes.
    out.resize(n);
    return out;
}

// Creates the parent folders and writes in binary so CR LF and every byte value pass unchanged.
void writeHostFile(const fs::path& path, const Bytes& data) {
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
}

Bytes readHostFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Each test gets its own folder under the build tree's test-tmp, named after the test, with KBT
// unset so the base is the program folder.
class DosFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::path(Q71_BINARY_DIR) / "test-tmp" /
               (std::string("dosfile-") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        ::unsetenv("KBT");
        resetBaseDir();
        resetLayer();
    }
    void TearDown() override {
        resetLayer();
        ::unsetenv("KBT");
        resetBaseDir();
        fs::remove_all(dir_);
    }
    // Restores the layer's global state: archives and file slots closed, search mask 3, no
    // redirect and the multiplier-83 hash, so no setting leaks from one test into the next.
    void resetLayer() {
        dosShutdown();
        CloseAllFiles();
        ArchiveSearchMask = 3;
        dosSetRedirect("");
        datfileSetHashKind(HashKindMul83);
    }

    // Builds an archive at dir_/file and returns its host path.
    std::string build(const std::string& file, const std::vector<ArchiveMemberSource>& members,
                      ArchiveLayout layout = {}, std::vector<ArchiveMemberInfo>* info = nullptr) {
        Bytes image;
        std::string error;
        // EXPECT rather than ASSERT, since an ASSERT cannot return a value; after a failed build
        // the path is still returned and the test fails later.
        EXPECT_TRUE(buildArchive(members, layout, image, error, info)) << error;
        std::string path = (dir_ / file).string();
        EXPECT_TRUE(writeArchiveFile(path, image, error)) << error;
        return path;
    }

    // Reads a whole file through dosOpen/dosRead in pieces of `piece` bytes.
    static Bytes readThrough(const char* name, std::uint32_t size, std::uint32_t piece) {
        DosHandle handle = dosOpen(name);
        EXPECT_NE(handle, -1) << name;
        Bytes out(size);
        std::uint32_t at = 0;
        while (at < size) {
            // The last piece is whatever remains, so size need not be a multiple of piece; every
            // dosRead must deliver all it is asked.
            std::uint32_t want = std::min(piece, size - at);
            EXPECT_EQ(dosRead(out.data() + at, want, handle), want);
            at += want;
        }
        dosClose(handle);
        return out;
    }

    fs::path dir_;
};

TEST_F(DosFileTest, HashesMatchValuesWorkedByHand) {
    // The top four bits of each hash hold the name's length, 3 for "abc" and 4 for "zzzz"; the
    // three multipliers give "abc" the same top bits and low byte but different middle bits.
    EXPECT_EQ(NameHashOrder("abc"), 0x364A2303u);
    EXPECT_EQ(NameHashOrder("a_b"), 0x3324A200u);
    EXPECT_EQ(NameHashMul("abc", 83), 0x3A527203u);
    EXPECT_EQ(NameHashMul("abc", 36), 0x31F93B03u);
    EXPECT_EQ(NameHashMul("abc", 52), 0x3414DB03u);
    // "_" subtracts its position and leaves the order bits alone; the next
    // character is still compared with the "_".
    EXPECT_EQ(NameHashMul("a_b", 83), 0x301F8201u);
    // 122, 10248, 850706, then 70608720 reduced modulo 1048571 = 354463.
    EXPECT_EQ(NameHashMul("zzzz", 83), 0x45689F00u);

    // Only the first 15 characters count, and the top four bits hold 15.
    const char* longName = "abcdefghijklmnopqrstuvwxyz";
    EXPECT_EQ(NameHashOrder(longName), NameHashOrder("abcdefghijklmno"));
    EXPECT_EQ(NameHashMul(longName, 83), NameHashMul("abcdefghijklmno", 83));
    EXPECT_EQ(NameHashOrder(longName) >> 28, 15u);
    EXPECT_EQ(NameHashMul(longName, 83) >> 28, 15u);
    // A 14-character name hashes differently, so the 15th character still counts.
    EXPECT_NE(NameHashMul("abcdefghijklmn", 83), NameHashMul("abcdefghijklmno", 83));
}

TEST_F(DosFileTest, HashKindSelectsTheProcessHash) {
    const struct {
        std::uint32_t kind;
        std::uint32_t abc;
    } cases[] = {{1, 0x31F93B03u}, {2, 0x3414DB03u}, {3, 0x3A527203u}, {0, 0x364A2303u}, {4, 0x364A2303u},
                 {0xFFFFFFFFu, 0x364A2303u}};
    for (const auto& c : cases) {
        datfileSetHashKind(c.kind);
        EXPECT_EQ(NameHashFn("abc"), c.abc) << "kind " << c.kind;
    }
}

TEST_F(DosFileTest, NamesAreConvertedBeforeHashing) {
    const char* prefixes[] = {"q71data\\lev\\", "q71data\\"};
    const char* extensions[] = {".txt", ".3"};
    const struct {
        const char* name;
        const char* converted;
    } cases[] = {
        {"q71data\\lev\\A.TXT", "0aA"},           // first prefix in table order, extension 0
        {"Q71DATA\\x.3", "1xB"},                   // capitals fold before the tables are compared
        {"q71data\\x.dat", "1xdat"},               // unknown extension: only the "." goes
        {"/home/Ann/Games\\q71data\\x.3", "1xB"},  // base directory and its separator removed
        {"/HOME/ann/games/q71data\\x.3", "1xB"},   // the base directory matches in any case
        {"/home/Ann/Gamesq71data\\x.3", "71data\\xB"},  // whatever character follows the base goes
        {"other\\x", "other\\x"},
        {"a.b\\c", "ab\\c"},                       // the last "." counts even inside a directory
        {"q71data\\lev\\x.txt.txt", "0x.txtA"},
    };
    for (const auto& c : cases) {
        char out[DatFilePathMax];
        // Prefixes and extensions are searched in table order; a matched prefix becomes its index
        // digit and a matched extension a letter counted from A, after the base directory and the
        // one character following it are dropped.
        convertMemberName(c.name, "/home/Ann/Games", prefixes, 2, extensions, 2, out);
        EXPECT_STREQ(out, c.converted) << c.name;
    }
}

TEST_F(DosFileTest, MembersReadBackIdenticalPlainAndPacked) {
    struct Case {
        const char* name;
        Bytes data;
        MemberPacking packing;
        // The size dosFileSize reports and the destination needs: the data size, except for the JR
        // member, which reports 16 bytes more.
        std::uint32_t loadSize;
    };
    std::vector<Case> cases = {
        {"q71data\\vdx_opts.cfg", bytesOf("FEATURE 1\r\nFEATURE 2\r\n"), MemberPacking::Plain, 22},
        {"q71data\\lev\\world.env", sampleText(5000, 1), MemberPacking::RA, 5000},
        {"q71data\\lev\\tiles.lst", sampleText(3000, 2), MemberPacking::JR, 3016},
        {"3\\plane.3", sampleText(70000, 3), MemberPacking::RA, 70000},
        {"ss\\hangar.ssd", Bytes(1, 0x5A), MemberPacking::Plain, 1},
    };
    std::vector<ArchiveMemberSource> members;
    for (const Case& c : cases) {
        members.push_back({c.name, c.data, c.packing});
    }
    std::vector<ArchiveMemberInfo> info;
    // info records, for each member, the packing used, its stored size and its offset in the
    // image.
    DatFile1 = datfileOpen(build("kbt1st.dat", members, {}, &info).c_str(), false);
    ASSERT_NE(DatFile1, nullptr);

    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        EXPECT_EQ(info[i].stored, c.packing);
        if (c.packing != MemberPacking::Plain) {
            EXPECT_LT(info[i].storedSize, c.data.size());  // really stored packed
        }
        ASSERT_EQ(dosFileSize(c.name), c.loadSize);
        EXPECT_EQ(dosStoredSize(c.name), info[i].storedSize);

        // Filled with 0xCC so the one-short refusal below can be seen to write nothing.
        Bytes loaded(c.loadSize, 0xCC);
        ASSERT_EQ(dosLoadFile(c.name, loaded.data(), c.loadSize), 1);
        // A destination one byte short is refused and left alone.
        Bytes small(c.loadSize - 1, 0xCC);
        EXPECT_EQ(dosLoadFile(c.name, small.data(), c.loadSize - 1), 0);
        EXPECT_TRUE(std::all_of(small.begin(), small.end(), [](std::uint8_t b) { return b == 0xCC; }));
        // Only the data's length is compared, since the JR load size is longer than the data.
        EXPECT_TRUE(std::equal(c.data.begin(), c.data.end(), loaded.begin()));

        // Reading through a handle gives the unpacked data, seven bytes at a time, so most reads
        // begin partway into the member.
        Bytes read = readThrough(c.name, static_cast<std::uint32_t>(c.data.size()), 7);
        EXPECT_EQ(read, c.data);

        // The stored bytes come back unchanged: a packed member stays packed.
        Bytes raw(info[i].storedSize);
        ASSERT_EQ(dosLoadRaw(c.name, raw.data(), info[i].storedSize), 1);
        if (c.packing == MemberPacking::Plain) {
            EXPECT_EQ(raw, c.data);
        } else {
            EXPECT_EQ(Bytes(raw.begin(), raw.begin() + 2), bytesOf(c.packing == MemberPacking::RA ? "RA" : "JR"));
        }
        if (info[i].storedSize > 1) {
            EXPECT_EQ(dosLoadRaw(c.name, raw.data(), info[i].storedSize - 1), 0) << "no room must load nothing";
        }
    }
    // A missing member reports size 0 and an open of -1 rather than a fatal error.
    EXPECT_EQ(dosFileSize("q71data\\lev\\missing.env"), 0u);
    EXPECT_EQ(dosOpen("q71data\\lev\\missing.env"), -1);
}

TEST_F(DosFileTest, LookupFoldsCapitalsAndStripsTheBaseDirectory) {
    fs::path base = dir_ / "Base";
    fs::create_directories(base);
    ::setenv("KBT", base.c_str(), 1);
    // The archive exists only in Base, so opening "kbt.dat" with true can find it only through the
    // base directory.
    resetBaseDir();
    build("Base/kbt.dat", {{"q71data\\lev\\a.txt", bytesOf("archived"), MemberPacking::Plain}});
    DatFile2 = datfileOpen("kbt.dat", true);
    ASSERT_NE(DatFile2, nullptr);

    const std::string based = base.string() + "\\q71data\\lev\\a.txt";
    // Plain, upper-case and base-prefixed spellings all convert to the same member name and find
    // its 8 bytes.
    for (const std::string& name : {std::string("q71data\\lev\\a.txt"), std::string("Q71DATA\\LEV\\A.TXT"), based}) {
        EXPECT_EQ(dosFileSize(name.c_str()), 8u) << name;
    }
    // A name whose extension is not in the table hashes like the name
    // without its ".".
    datfileClose(DatFile2);
    build("Base/kbt.dat", {{"q71data\\ab", bytesOf("dotless"), MemberPacking::Plain},
                           {"q71data\\lev\\x.txt", bytesOf("x"), MemberPacking::Plain}});
    DatFile2 = datfileOpen("kbt.dat", true);
    ASSERT_NE(DatFile2, nullptr);
    // ".b" is not in the extension table, so q71data\a.b is looked up as q71data\ab and finds the
    // seven-byte member.
    EXPECT_EQ(dosFileSize("q71data\\a.b"), 7u);
}

TEST_F(DosFileTest, DosReadPastTheEndFillsWithFF) {
    // Two 100-byte members, one packed and one plain, so both read paths are checked in the same
    // way.
    DatFile1 = datfileOpen(
        build("kbt1st.dat", {{"packed", sampleText(100, 4), MemberPacking::RA}, {"plain", sampleText(100, 5)}}).c_str(),
        false);
    ASSERT_NE(DatFile1, nullptr);
    for (const char* name : {"packed", "plain"}) {
        SCOPED_TRACE(name);
        DosHandle handle = dosOpen(name);
        ASSERT_NE(handle, -1);
        Bytes skip(96);
        ASSERT_EQ(dosRead(skip.data(), 96, handle), 96u);
        Bytes tail(10, 0);
        // Four bytes remain after 96: the count is 4, and the other six requested bytes are set to
        // 0xFF.
        EXPECT_EQ(dosRead(tail.data(), 10, handle), 4u);
        EXPECT_EQ(Bytes(tail.begin() + 4, tail.end()), Bytes(6, 0xFF));
        // At the end the count is 0 and the whole request is still filled with 0xFF.
        EXPECT_EQ(dosRead(tail.data(), 3, handle), 0u);
        EXPECT_EQ(Bytes(tail.begin(), tail.begin() + 3), Bytes(3, 0xFF));
        dosClose(handle);
    }
}

TEST_F(DosFileTest, FiveOpenMembersPerArchive) {
    std::vector<ArchiveMemberSource> members;
    for (int i = 0; i < 7; ++i) {
        members.push_back({"m" + std::to_string(i), sampleText(200, 10 + i), MemberPacking::RA});
    }
    DatFile1 = datfileOpen(build("kbt1st.dat", members).c_str(), false);
    ASSERT_NE(DatFile1, nullptr);
    std::vector<DosHandle> open;
    for (int i = 0; i < 5; ++i) {
        open.push_back(dosOpen(("m" + std::to_string(i)).c_str()));
        ASSERT_NE(open.back(), -1);
    }
    // Five RA members are open in one archive, so a sixth open is fatal rather than refused.
    EXPECT_FATAL(dosOpen("m5"), "datfile: fileOpen nesting is too deep");
    dosClose(open[2]);
    DosHandle again = dosOpen("m6");
    ASSERT_NE(again, -1);
    // The low 16 bits of a handle name its slot.
    EXPECT_EQ(again & 0xFFFF, open[2] & 0xFFFF) << "the freed slot is taken again";
    Bytes first(200);
    EXPECT_EQ(dosRead(first.data(), 200, again), 200u);
    // Seed 16 is m6's: 10 plus its index.
    EXPECT_EQ(first, sampleText(200, 16));
    for (DosHandle handle : {open[0], open[1], open[3], open[4], again}) {
        dosClose(handle);
    }
}

TEST_F(DosFileTest, PlainMembersShareTheFiveDiskHandles) {
    std::vector<ArchiveMemberSource> members;
    for (int i = 0; i < 4; ++i) {
        members.push_back({"p" + std::to_string(i), sampleText(50, 20 + i)});
    }
    // Four plain members and one packed, with a second archive open, so two of the five disk
    // handles go to the archives.
    members.push_back({"packed", sampleText(50, 30), MemberPacking::RA});
    DatFile1 = datfileOpen(build("kbt1st.dat", members).c_str(), false);
    DatFile2 = datfileOpen(build("kbt.dat", {{"other", bytesOf("x")}}).c_str(), false);
    ASSERT_NE(DatFile1, nullptr);
    ASSERT_NE(DatFile2, nullptr);
    DosHandle handles[3];
    for (int i = 0; i < 3; ++i) {
        handles[i] = dosOpen(("p" + std::to_string(i)).c_str());
        ASSERT_NE(handles[i], -1);
    }
    // p3 would need a sixth disk handle; the open returns -1 instead of failing fatally.
    EXPECT_EQ(dosOpen("p3"), -1) << "the archives hold two of the five handles";
    DosHandle packed = dosOpen("packed");
    EXPECT_NE(packed, -1) << "a packed member is held in memory and needs no handle";
    dosClose(packed);
    dosClose(handles[0]);
    // Closing p0 frees a disk handle for p3.
    DosHandle fourth = dosOpen("p3");
    ASSERT_NE(fourth, -1);
    Bytes data(50);
    EXPECT_EQ(dosRead(data.data(), 50, fourth), 50u);
    // Seed 23 is p3's: 20 plus its index.
    EXPECT_EQ(data, sampleText(50, 23));
    dosClose(fourth);
    dosClose(handles[1]);
    dosClose(handles[2]);
}

TEST_F(DosFileTest, SearchMaskChoosesArchivesThenDisk) {
    DatFile1 = datfileOpen(build("kbt1st.dat", {{"shared.txt", bytesOf("first")}}).c_str(), false);
    DatFile2 = datfileOpen(build("kbt.dat", {{"shared.txt", bytesOf("second!")}}).c_str(), false);
    fs::path loose = dir_ / "shared.txt";
    writeHostFile(loose, bytesOf("on the disk"));
    fs::path previous = fs::current_path();
    // The loose copy is found relative to the current directory.
    fs::current_path(dir_);
    const struct {
        std::uint32_t mask;
        std::uint32_t size;
    } cases[] = {{3, 5}, {1, 5}, {2, 7}, {0, 11}};
    for (const auto& c : cases) {
        dosSetSearch(c.mask);
        EXPECT_EQ(dosFileSize("shared.txt"), c.size) << "mask " << c.mask;
        DosHandle handle = dosOpen("shared.txt");
        ASSERT_NE(handle, -1);
        EXPECT_EQ((handle & DosArchive1) != 0, c.size == 5);
        EXPECT_EQ((handle & DosArchive2) != 0, c.size == 7);
        dosClose(handle);
    }
    // dosSetSearch returns the mask it replaces, here the 0 set by the last case.
    EXPECT_EQ(dosSetSearch(3), 0u);
    fs::current_path(previous);
}

TEST_F(DosFileTest, BothArchivesMissingGoesToDiskAndKeepsTheHash) {
    fs::path previous = fs::current_path();
    fs::current_path(dir_);
    writeHostFile(dir_ / "loose.txt", bytesOf("loose"));
    int exits = ExitFunctionCount();
    // dosInit registers one exit function even when it opens no archive.
    dosInit();
    EXPECT_EQ(ExitFunctionCount(), exits + 1);
    EXPECT_EQ(DatFile1, nullptr);
    EXPECT_EQ(DatFile2, nullptr);
    // With no archive open the hash stays the multiplier-83 one that resetLayer selected.
    EXPECT_EQ(NameHashFn("abc"), 0x3A527203u);
    // Loose files are read from the disk through the same handle calls.
    EXPECT_EQ(readThrough("loose.txt", 5, 2), bytesOf("loose"));

    // With both present the archive opened last decides the hash.
    ArchiveLayout order;
    order.hashKind = HashKindOrder;
    build("kbt1st.dat", {{"a", bytesOf("1")}}, order);
    dosShutdown();
    // Only kbt1st.dat is present now; dosInit opens it and takes its hash kind.
    dosInit();
    EXPECT_NE(DatFile1, nullptr);
    EXPECT_EQ(NameHashFn, NameHashOrder);
    fs::current_path(previous);
}

TEST_F(DosFileTest, OneLoosePackedFileAtATime) {
    Bytes first = sampleText(400, 40), second = sampleText(300, 41);
    Bytes firstImage = packRA(first.data(), first.size());
    Bytes secondImage = packJR(second.data(), second.size());
    writeHostFile(dir_ / "one.ra", firstImage);
    writeHostFile(dir_ / "two.jr", secondImage);
    std::string one = (dir_ / "one.ra").string(), two = (dir_ / "two.jr").string();

    DosHandle handle = dosOpen(one.c_str());
    ASSERT_NE(handle, -1);
    // A loose packed file is unpacked into memory, and its handle carries DosUnpackedFile.
    EXPECT_NE(handle & DosUnpackedFile, 0);
    // Only one loose packed file is held at a time; opening a second while the first is open is
    // fatal.
    EXPECT_FATAL(dosOpen(two.c_str()), "dos5: simopen failed");
    Bytes read(400);
    EXPECT_EQ(dosRead(read.data(), 400, handle), 400u);
    EXPECT_EQ(read, first);
    dosClose(handle);

    // Once the first is closed, the JR file opens and reads back.
    EXPECT_EQ(readThrough(two.c_str(), 300, 64), second);
    // As with archive members, a loose JR file reports 16 bytes more than its data.
    EXPECT_EQ(dosFileSize(two.c_str()), 316u);
}

// A loader measures a file, then opens it: the open reads the bytes the
// measure read, without a handle of the disk's (all five are taken here), as
// often as it is opened while the file stays as it was. A file changed in
// any way after its measure is opened from the disk and read anew. The file
// is made to look long unchanged, as the game's data files are, so that the
// measure holds it at all.
TEST_F(DosFileTest, AMeasuredFileIsOpenedFromItsBytesUntilItChanges) {
    const fs::path host = dir_ / "held.txt";
    const std::string name = host.string();
    const auto settle = [&] {
        fs::last_write_time(host, fs::file_time_type::clock::now() - std::chrono::hours(1));
    };
    const Bytes before = sampleText(700, 50);
    const struct Case {
        const char* what;
        Bytes after;  // empty: the file is removed
        bool replace;
    } cases[] = {
        {"rewritten in place, same size", sampleText(700, 51), false},
        {"rewritten in place, other size", sampleText(650, 52), false},
        {"replaced by another file", sampleText(700, 53), true},
        {"removed", Bytes(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeHostFile(host, before);
        settle();
        // This measure reads and holds the 700 bytes.
        ASSERT_EQ(dosFileSize(name.c_str()), before.size());

        int disk[FILE_TABLE_SLOTS];
        // Every disk handle is taken, so the opens below can be served only from the held bytes.
        for (int& handle : disk) handle = FileOpenRead(name.c_str());
        ASSERT_EQ(FileOpenRead(name.c_str()), -1) << "the five disk handles are taken";
        const DosHandle first = dosOpen(name.c_str());
        const DosHandle second = dosOpen(name.c_str());
        ASSERT_NE(first, -1);
        ASSERT_NE(second, -1);
        // Each open of the held file gets its own handle and read position.
        EXPECT_NE(first, second);
        Bytes read(800);
        EXPECT_EQ(dosRead(read.data(), 300, first), 300u);
        EXPECT_EQ(dosRead(read.data() + 300, 500, first), 400u) << "the read stops at the file's end";
        EXPECT_EQ(Bytes(read.begin(), read.begin() + 700), before);
        EXPECT_EQ(readThrough(name.c_str(), 700, 128), before) << "a third open, while two are open";
        dosClose(first);
        Bytes again(before.size());
        EXPECT_EQ(dosRead(again.data(), 700, second), 700u);
        EXPECT_EQ(again, before);
        dosClose(second);
        // The disk handles are freed before the file changes, so the changed file can be opened
        // from the disk.
        for (int handle : disk) FileClose(handle);

        // The rename puts in a file of the same size and time, so only the file itself differs
        // from the measured one.
        if (c.replace) {
            writeHostFile(dir_ / "new.txt", c.after);
            fs::last_write_time(dir_ / "new.txt", fs::last_write_time(host));
            fs::rename(dir_ / "new.txt", host);
        } else if (c.after.empty()) {
            fs::remove(host);
        } else {
            writeHostFile(host, c.after);
        }
        if (c.after.empty()) {
            // A removed file is no longer served from the held bytes.
            EXPECT_EQ(dosOpen(name.c_str()), -1);
            continue;
        }
        // A change of any of these kinds is read anew from the disk.
        EXPECT_EQ(readThrough(name.c_str(), static_cast<std::uint32_t>(c.after.size()), 256), c.after);
    }
}

TEST_F(DosFileTest, RedirectTriesTheSubPathFirst) {
    fs::path base = dir_ / "base";
    ::setenv("KBT", base.c_str(), 1);
    resetBaseDir();
    writeHostFile(base / "lev" / "a.txt", bytesOf("own"));
    writeHostFile(base / "lev" / "b.txt", bytesOf("own b"));
    writeHostFile(base / "set2" / "lev" / "a.txt", bytesOf("redirected"));
    const std::string a = base.string() + "\\lev\\a.txt", b = base.string() + "\\lev\\b.txt";

    // With redirect set2, a path under the base is first looked for with set2 inserted after the
    // base.
    dosSetRedirect("set2");
    EXPECT_EQ(dosFileSize(a.c_str()), 10u);
    Bytes loaded(10);
    // The redirected copy is 10 bytes, so a 9-byte destination is refused.
    EXPECT_EQ(dosLoadFile(a.c_str(), loaded.data(), 9), 0) << "a loose file larger than the destination";
    ASSERT_EQ(dosLoadFile(a.c_str(), loaded.data(), 10), 1);
    EXPECT_EQ(loaded, bytesOf("redirected"));
    EXPECT_EQ(dosFileSize(b.c_str()), 5u) << "no redirected file: the path's own";
    Bytes own(5);
    ASSERT_EQ(dosLoadFile(b.c_str(), own.data(), 5), 1);
    EXPECT_EQ(own, bytesOf("own b"));

    // An empty redirect turns the sub-path off, and a.txt reports its own 3 bytes.
    dosSetRedirect("");
    EXPECT_EQ(dosFileSize(a.c_str()), 3u);
}

TEST_F(DosFileTest, HandlesThatNameNothingAreFatal) {
    DatFile1 = datfileOpen(build("kbt1st.dat", {{"m", sampleText(20, 50), MemberPacking::RA}}).c_str(), false);
    Bytes buffer(8);
    // -1, a handle already closed, slot 0 read directly after its member closed, and an
    // unpacked-file handle with no loose file open all end in the same fatal error.
    EXPECT_FATAL(dosRead(buffer.data(), 8, -1), "datfile: invalid handle");
    DosHandle handle = dosOpen("m");
    ASSERT_NE(handle, -1);
    dosClose(handle);
    EXPECT_FATAL(dosClose(handle), "datfile: invalid handle");
    EXPECT_FATAL(dosRead(buffer.data(), 8, handle), "datfile: invalid handle");
    EXPECT_FATAL(fileRead(buffer.data(), 8, 0, DatFile1), "datfile: invalid handle");
    EXPECT_FATAL(dosRead(buffer.data(), 8, DosUnpackedFile | 100), "datfile: invalid handle");
}

// Damaged archives end in the reader's own errors, never in a crash.
TEST_F(DosFileTest, DamagedArchivesAreRefused) {
    // A plain two-member archive is the template each case damages.
    std::string path = build("good.dat", {{"q71data\\a.txt", sampleText(64, 60)},
                                          {"q71data\\b.txt", sampleText(64, 61)}});
    const Bytes good = readHostFile(path);
    // The first four bytes hold the table offset XOR ArchiveKey; header and table fields are
    // stored XORed with the key, so the patches XOR their values too.
    const std::uint32_t tableOffset = readLe32(good.data()) ^ ArchiveKey;
    // The directory's two entries of DirEntrySize bytes sit at the end of the file.
    const std::size_t directory = good.size() - 2 * DirEntrySize;

    // Returns a copy of the good image with one little-endian 32-bit word replaced.
    auto patched = [&](std::size_t at, std::uint32_t value) {
        Bytes copy = good;
        writeLe32(copy.data() + at, value);
        return copy;
    };
    // Most kinds of damage end in this one message.
    const std::string version = "datfile bad.dat isn't correct version for this program";
    const struct {
        const char* what;
        Bytes image;
        std::string message;
    } cases[] = {
        {"wrong version", patched(4, 7u ^ ArchiveKey), version},
        {"header cut short", Bytes(good.begin(), good.begin() + 5), version},
        {"table past the end", patched(0, static_cast<std::uint32_t>(good.size()) ^ ArchiveKey), version},
        {"directory cut short", Bytes(good.begin(), good.end() - 4), version},
        {"member past the end", patched(directory + 8, 0x7FFFFFF0u), version},
        {"member offset past the end", patched(directory + 4, 0xFFFFFFF0u), version},
        {"string space too small",
         [&] {
             Bytes copy = good;
             // A string-space size of 1 is too small for the member names.
             writeLe16(copy.data() + tableOffset + 6, static_cast<std::uint16_t>(1 ^ ArchiveKey));
             return copy;
         }(),
         "datfile: out of string space"},
        {"directory count too large",
         [&] {
             Bytes copy = good;
             // A directory count of 0xFFFF, far more entries than the file holds.
             writeLe16(copy.data() + tableOffset, static_cast<std::uint16_t>(0xFFFF ^ ArchiveKey));
             return copy;
         }(),
         version},
        {"empty file", Bytes(), version},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        writeHostFile(dir_ / "bad.dat", c.image);
        fs::path previous = fs::current_path();
        fs::current_path(dir_);
        // Opened by bare name from the scratch folder, the name the message quotes.
        EXPECT_FATAL(datfileOpen("bad.dat", false), c.message);
        fs::current_path(previous);
    }
    EXPECT_EQ(datfileOpen((dir_ / "absent.dat").c_str(), false), nullptr) << "a missing archive is no error";
}

TEST_F(DosFileTest, DamagedPackedMembersAreNotHandedOut) {
    std::vector<ArchiveMemberInfo> info;
    std::string path = build("kbt1st.dat",
                             {{"bad.ra", sampleText(500, 70), MemberPacking::RA},
                              {"bad.jr", sampleText(500, 71), MemberPacking::JR},
                              {"huge.ra", sampleText(500, 72), MemberPacking::RA}},
                             {}, &info);
    Bytes image = readHostFile(path);
    image[info[0].offset + info[0].storedSize - 3] ^= 0x55;  // stream damage: checksum fails
    image[info[1].offset + 8] ^= 0xFF;                      // first command word of the JR stream
    writeLe32(image.data() + info[2].offset + 4, 0xFFFFFFF0u);  // unpacked size no stream could give
    writeHostFile(path, image);
    DatFile1 = datfileOpen(path.c_str(), false);
    ASSERT_NE(DatFile1, nullptr);

    for (const char* name : {"bad.ra", "bad.jr"}) {
        SCOPED_TRACE(name);
        // The directory still gives the damaged members a size, but loading and opening both fail.
        std::uint32_t size = dosFileSize(name);
        ASSERT_GT(size, 0u);
        Bytes out(size);
        EXPECT_EQ(dosLoadFile(name, out.data(), size), 0);
        EXPECT_EQ(dosOpen(name), -1);
    }
    // An unpacked size no stream could give is reported as 0 at once.
    EXPECT_EQ(dosFileSize("huge.ra"), 0u);
    EXPECT_EQ(dosOpen("huge.ra"), -1);

    // A loose file of the same name is larger than the member: loading must
    // not fall through to it and overrun a destination sized for the member.
    fs::path previous = fs::current_path();
    fs::current_path(dir_);
    // 20000 bytes, far more than the 500 the member reports.
    writeHostFile(dir_ / "bad.ra", sampleText(20000, 73));
    Bytes out(dosFileSize("bad.ra"));
    ASSERT_EQ(out.size(), 500u);
    // The member is found and fails; the load does not go on to the loose file.
    EXPECT_EQ(dosLoadFile("bad.ra", out.data(), 500), 0);
    fs::current_path(previous);
}

}  // namespace
