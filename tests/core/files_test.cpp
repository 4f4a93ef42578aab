// The file handle layer and the whole-file size, load and save, over files in
// a scratch folder made current for each test.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "core/bytes.h"
#include "core/diskfile.h"
#include "core/files.h"
#include "core/memory.h"
#include "core/packer.h"
#include "core/unpack.h"
#include "tests/support/fatal_throw.h"

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<std::uint8_t>;

void writeBytes(const fs::path& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

Bytes readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Builds a patterned block whose bytes repeat every 345 positions (the least common multiple of
// 23, 5 and 3), so both packers shrink it well. For example, i=0 and i=1 give 'a' and 'b' because
// 0 and 7 are below 9; i=2 gives 2 because 14 is not below 9; i=3 gives 0 because 21 is not below
// 9.
Bytes compressible(std::size_t size) {
    Bytes data(size);
    for (std::size_t i = 0; i < size; ++i) data[i] = static_cast<std::uint8_t>((i * 7) % 23 < 9 ? 'a' + i % 5 : i % 3);
    return data;
}

// Allocator that always fails. Installed as MemoryHeapAlloc, it makes the loader work without a
// scratch block.
void* noScratch(std::size_t) { return nullptr; }

// Each test runs in its own folder under the build tree, named after the test, and that folder is
// made the current directory. XDG_STATE_HOME is pointed at a "state" folder inside it, which is
// where drive-c paths are saved (see the q71.$$$ save below).
class Files : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        root_ = fs::path(Q71_BINARY_DIR) / "test-files" / info->name();
        // Removes anything left by an earlier run, so the directory listing and the handle
        // numbering start from nothing.
        fs::remove_all(root_);
        fs::create_directories(root_);
        previous_ = fs::current_path();
        fs::current_path(root_);
        // Whether the variable was set at all is kept apart from its value, so TearDown can unset
        // it again rather than leave it empty.
        const char* state = std::getenv("XDG_STATE_HOME");
        hadState_ = state != nullptr;
        if (state) previousState_ = state;
        ::setenv("XDG_STATE_HOME", (root_ / "state").c_str(), 1);
    }
    void TearDown() override {
        // Closes every handle first, so the next test's opens start again at handle 100. The
        // allocator is then put back, because some tests swap in noScratch.
        CloseAllFiles();
        MemoryHeapAlloc = savedAlloc_;
        if (hadState_) {
            ::setenv("XDG_STATE_HOME", previousState_.c_str(), 1);
        } else {
            ::unsetenv("XDG_STATE_HOME");
        }
        // Leaves the test folder before removing it.
        fs::current_path(previous_);
        fs::remove_all(root_);
    }
    // Loads through the layer into a destination of exactly GetDiskFileSize
    // bytes; result is LoadDiskFile's answer.
    Bytes load(const char* name, int* result) {
        // A missing or invalid file measures 0, so the block is empty and the load's own answer
        // decides the result.
        std::uint32_t size = GetDiskFileSize(name);
        Bytes out(size);
        *result = LoadDiskFile(name, out.data(), size);
        return out;
    }
    fs::path root_;
    fs::path previous_;
    std::string previousState_;
    bool hadState_ = false;
    // Captured when the fixture is constructed, before any test replaces the allocator.
    HeapAllocFn savedAlloc_ = MemoryHeapAlloc;
};

}  // namespace

TEST_F(Files, FiveHandlesAndTheLowestFreeSlot) {
    for (int i = 0; i < 6; ++i) writeBytes("f" + std::to_string(i), Bytes(4, static_cast<std::uint8_t>(i)));
    // There are five slots, numbered from 100, so f0 to f4 get 100 to 104.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(FileOpenRead(("f" + std::to_string(i)).c_str()), 100 + i);
    EXPECT_EQ(FileOpenRead("f5"), -1) << "the sixth open";
    EXPECT_EQ(FileClose(103), 0);
    EXPECT_EQ(FileClose(101), 0);
    // Of the freed slots 101 and 103, the lower one is reused.
    int handle = FileOpenRead("f5");
    EXPECT_EQ(handle, 101);
    std::uint8_t bytes[8] = {};
    // f5 holds only four bytes, each with the value 5, so asking for 8 gives 4.
    EXPECT_EQ(FileRead(bytes, 8, handle), 4);
    EXPECT_EQ(bytes[0], 5);
    EXPECT_EQ(FileOpenRead("missing"), -1);
    // The failed open of "missing" left 103 free, so f0 takes it.
    EXPECT_EQ(FileOpenRead("f0"), 103) << "a failed open takes no slot";
}

TEST_F(Files, HandlesThatAreNotOpenAreFatal) {
    writeBytes("one", Bytes(1, 1));
    int open = FileOpenRead("one");
    ASSERT_EQ(open, 100);
    EXPECT_EQ(FileClose(open), 0);
    std::uint8_t byte = 0;
    // Numbers outside 100 to 104 are fatal, and so is a slot in range that is not open.
    EXPECT_FATAL(FileClose(99), "bad file handle");
    EXPECT_FATAL(FileClose(105), "bad file handle");
    EXPECT_FATAL(FileClose(open), "bad file handle");  // closed twice
    EXPECT_FATAL(FileRead(&byte, 1, 104), "bad file handle");
    EXPECT_FATAL(FileWrite(&byte, 1, -1), "bad file handle");
    EXPECT_FATAL(FileSeekEnd(0, 102), "bad file handle");
    EXPECT_FATAL(FileSetBuffer(1024, 100), "bad file handle");
}

TEST_F(Files, ReadWriteSeekAndLength) {
    int out = FileOpenWrite("data.bin");
    ASSERT_GE(out, 100);
    EXPECT_EQ(FileWrite("0123456789", 10, out), 10);
    EXPECT_EQ(FileClose(out), 0);
    // The name is found in any case: data.bin is measured as DATA.BIN.
    EXPECT_EQ(FileLength("DATA.BIN"), 10);
    EXPECT_EQ(FileLength("missing.bin"), -1);

    int in = FileOpenRead("data.bin");
    FileSetBuffer(1024, in);
    EXPECT_EQ(FileSeekEnd(0, in), 10);
    // Seeks return the new position: 3 from the start, then 2 more from there gives 5.
    EXPECT_EQ(FileSeekStart(3, in), 3);
    EXPECT_EQ(FileSeekCurrent(2, in), 5);
    char text[8] = {};
    // Five bytes remain after position 5, so "56789" fills only part of the 8 asked for.
    EXPECT_EQ(FileRead(text, 8, in), 5);
    EXPECT_STREQ(text, "56789");
    // A negative count reads nothing and returns 0.
    EXPECT_EQ(FileRead(text, -4, in), 0);
}

// A read at an offset gives the bytes there, from a disk file and from a
// read source's stream without a descriptor alike, short at the end and
// nothing past it; FileRead after a seek is not disturbed by it.
TEST_F(Files, ReadsAtAnOffset) {
    // Declared static so the captureless lambda below can use it and still convert to the source's
    // function pointer. The stream covers only the ten digits.
    static char memory[] = "0123456789";
    for (const bool fromSource : {false, true}) {
        SCOPED_TRACE(fromSource ? "read source" : "disk file");
        writeBytes("data.bin", Bytes{'0', '1', '2', '3', '4', '5', '6', '7', '8', '9'});
        if (fromSource) FileSetReadSource([](const char*) { return fmemopen(memory, 10, "rb"); });
        const int in = FileOpenRead("data.bin");
        ASSERT_GE(in, 100);
        FileSetBuffer(4, in);
        char text[12] = {};
        // Moves the stream position to 2 before the offset reads, so the later check shows whether
        // they disturbed it.
        EXPECT_EQ(FileRead(text, 2, in), 2);
        EXPECT_EQ(FileReadAt(text, 3, 6, in), 3);
        EXPECT_EQ(std::string(text, 3), "678");
        // At offset 7 only "789" is left, so 3 of the 8 bytes come back.
        EXPECT_EQ(FileReadAt(text, 8, 7, in), 3) << "short at the end";
        EXPECT_EQ(std::string(text, 3), "789");
        // Offset 10 is the end, and a negative offset or a negative count also gives 0.
        EXPECT_EQ(FileReadAt(text, 4, 10, in), 0);
        EXPECT_EQ(FileReadAt(text, 4, -1, in), 0);
        EXPECT_EQ(FileReadAt(text, -4, 0, in), 0);
        // With a 4-byte buffer and reads at other offsets in between, a fresh seek to 1 must still
        // read "1234".
        EXPECT_EQ(FileSeekStart(1, in), 1);
        EXPECT_EQ(FileRead(text, 4, in), 4);
        EXPECT_EQ(std::string(text, 4), "1234");
        FileClose(in);
        // Removes the source so the next pass and later tests read from disk.
        FileSetReadSource(nullptr);
    }
    // 104 was never opened in this test.
    EXPECT_FATAL(FileReadAt(memory, 1, 0, 104), "bad file handle");
}

TEST_F(Files, PlainEmptyAndMissingFiles) {
    writeBytes("ten.dat", Bytes{1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    writeBytes("empty.dat", Bytes{});
    int result = 0;
    EXPECT_EQ(GetDiskFileSize("ten.dat"), 10u);
    // Loads by a name in another case, with result 1.
    EXPECT_EQ(load("TEN.DAT", &result), (Bytes{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    EXPECT_EQ(result, 1);
    EXPECT_EQ(GetDiskFileSize("empty.dat"), 0u);
    std::uint8_t spare[4];
    // An empty file measures 0, and loading it answers 0 just as a missing file does.
    EXPECT_EQ(LoadDiskFile("empty.dat", spare, 0), 0);
    EXPECT_EQ(GetDiskFileSize("missing.dat"), 0u);
    EXPECT_EQ(LoadDiskFile("missing.dat", spare, sizeof spare), 0);

    // A directory is no file: it opens as missing and takes no slot.
    fs::create_directory("Folder");
    // "Folder" would be found as "folder" in any case, yet as a directory it is treated as
    // missing.
    EXPECT_EQ(FileOpenRead("folder"), -1);
    EXPECT_EQ(FileLength("folder"), -1);
    EXPECT_EQ(GetDiskFileSize("folder"), 0u);
    // The first real open still gets 100, which shows the directory took no slot.
    EXPECT_EQ(FileOpenRead("ten.dat"), 100);
}

TEST_F(Files, JrFileWithAndWithoutScratchBlock) {
    const Bytes data = compressible(1000);
    writeBytes("packed.jr", packJR(data.data(), data.size()));
    // A JR file measures its unpacked size plus JR_SLACK: 1000 + 16 here, as the round-trip test's
    // size check confirms.
    EXPECT_EQ(GetDiskFileSize("packed.jr"), 1016u);
    for (bool scratch : {true, false}) {
        SCOPED_TRACE(scratch ? "with a scratch block" : "without one, in place");
        // With noScratch the loader has no block of its own, so it must unpack in place in the
        // destination.
        MemoryHeapAlloc = scratch ? savedAlloc_ : noScratch;
        int result = 0;
        Bytes out = load("packed.jr", &result);
        EXPECT_EQ(result, 1);
        ASSERT_EQ(out.size(), 1016u);
        // Only the first 1000 bytes are compared; the slack after them is not checked.
        EXPECT_TRUE(std::equal(data.begin(), data.end(), out.begin()));
    }
    // Without a scratch block a file that cannot be unpacked in place fails
    // rather than giving damaged data.
    Bytes noisy(3000, 0);
    // Fixed seed, so the file is the same on every run: 3000 zero bytes followed by 2000 random
    // ones.
    std::mt19937 random(2);
    for (int i = 0; i < 2000; ++i) noisy.push_back(static_cast<std::uint8_t>(random()));
    writeBytes("noisy.jr", packJR(noisy.data(), noisy.size()));
    MemoryHeapAlloc = noScratch;
    // Starts at 1 so that a 0 afterwards can only come from the load.
    int result = 1;
    load("noisy.jr", &result);
    EXPECT_EQ(result, 0);
    // With the real allocator back, the same file loads in full.
    MemoryHeapAlloc = savedAlloc_;
    Bytes out = load("noisy.jr", &result);
    EXPECT_EQ(result, 1);
    EXPECT_TRUE(std::equal(noisy.begin(), noisy.end(), out.begin()));
}

TEST_F(Files, RaFileAndItsChecksum) {
    const Bytes data = compressible(5000);
    Bytes image = packRA(data.data(), data.size());
    writeBytes("packed.ra", image);
    // Unlike JR, an RA file measures exactly its unpacked size, with no slack.
    EXPECT_EQ(GetDiskFileSize("packed.ra"), 5000u);
    int result = 0;
    EXPECT_EQ(load("packed.ra", &result), data);
    EXPECT_EQ(result, 1);
    // Flipping one bit in the packed data leaves the stream decodable but makes the checksum
    // disagree.
    image[10] ^= 0x40;
    writeBytes("packed.ra", image);
    load("packed.ra", &result);
    EXPECT_EQ(result, 0) << "a wrong checksum";
    // The file decoder tests the start bit that the memory decoder skips.
    image[10] ^= 0x40;
    // Byte 10 is restored first, so this test fails only on the cleared top bit of byte 12.
    image[12] &= 0x7F;
    writeBytes("packed.ra", image);
    load("packed.ra", &result);
    EXPECT_EQ(result, 0) << "a 0 start bit";
}

TEST_F(Files, RoundTripsThroughLoadDiskFile) {
    // Fixed seed for a repeatable incompressible input. With the other inputs, this covers one
    // byte, a single long run, and a patterned block.
    std::mt19937 random(17);
    Bytes noise(20000);
    for (auto& b : noise) b = static_cast<std::uint8_t>(random());
    const std::pair<const char*, Bytes> inputs[] = {
        {"one byte", Bytes{42}},
        {"all same", Bytes(40000, 0)},
        {"random", noise},
        {"text", compressible(30000)},
    };
    for (const auto& [name, data] : inputs) {
        SCOPED_TRACE(name);
        writeBytes("a.ra", packRA(data.data(), data.size()));
        writeBytes("a.jr", packJR(data.data(), data.size()));
        int result = 0;
        EXPECT_EQ(load("a.ra", &result), data);
        EXPECT_EQ(result, 1);
        Bytes out = load("a.jr", &result);
        EXPECT_EQ(result, 1);
        // The JR load is JR_SLACK bytes longer than the data, so it is trimmed before comparing;
        // the RA load must match as it is.
        ASSERT_EQ(out.size(), data.size() + JR_SLACK);
        out.resize(data.size());
        EXPECT_EQ(out, data);
    }
}

TEST_F(Files, DamagedPackedFilesCountAsMissingOrInvalid) {
    const Bytes data = compressible(3000);
    Bytes jr = packJR(data.data(), data.size());
    Bytes ra = packRA(data.data(), data.size());
    struct Case {
        const char* what;
        Bytes file;
        std::uint32_t size;  // what GetDiskFileSize gives
    };
    Bytes absurd = jr;
    // Offset 4 is the size field. 0xFFFFFFF8 plus the 16 bytes of slack passes 2^32, so the file
    // must measure 0 rather than wrap to a small size.
    writeLe32(absurd.data() + 4, 0xFFFFFFF8u);
    Bytes tooLarge = ra;
    writeLe32(tooLarge.data() + 4, 0x7FFFFFFFu);
    // A cut-short file still measures the size its header claims (3016 and 3000) but fails to
    // load. Five bytes hold only part of the size field, so that file measures 0.
    const Case cases[] = {
        {"JR cut short", Bytes(jr.begin(), jr.end() - 40), 3016},
        {"RA cut short", Bytes(ra.begin(), ra.end() - 40), 3000},
        {"JR header only", Bytes(jr.begin(), jr.begin() + 5), 0},
        {"JR size past 32 bits with its slack", absurd, 0},
        {"RA size its stream cannot make", tooLarge, 0},
    };
    for (const Case& c : cases) {
        writeBytes("bad.dat", c.file);
        EXPECT_EQ(GetDiskFileSize("bad.dat"), c.size) << c.what;
        // One byte more than the measured size, so even a size of 0 gives a real pointer to load
        // into.
        Bytes out(c.size + 1);
        EXPECT_EQ(LoadDiskFile("bad.dat", out.data(), c.size), 0) << c.what;
    }
}

// The caller sizes its block, then the file changes before the load: the
// load fails and the block is left as it was, never written past its end
// (the block is exactly the measured size, so the sanitizer sees any overrun).
TEST_F(Files, FileChangedSinceItWasMeasuredIsAFailedLoad) {
    const Bytes small = compressible(2000);
    const Bytes large = compressible(2600);
    const struct Case {
        const char* what;
        Bytes before, after;
    } cases[] = {
        {"plain file grown", Bytes(small.begin(), small.begin() + 10), small},
        {"plain file shrunk", small, Bytes(small.begin(), small.begin() + 10)},
        {"JR file grown", packJR(small.data(), small.size()), packJR(large.data(), large.size())},
        {"RA file grown", packRA(small.data(), small.size()), packRA(large.data(), large.size())},
        {"RA file shrunk", packRA(large.data(), large.size()), packRA(small.data(), small.size())},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeBytes("changing.dat", c.before);
        std::uint32_t size = GetDiskFileSize("changing.dat");
        ASSERT_GT(size, 0u);
        // Filled with 0xA5 so that any write into the block, even a partial one, shows up in the
        // comparison below.
        Bytes block(size, 0xA5);
        writeBytes("changing.dat", c.after);
        EXPECT_EQ(LoadDiskFile("changing.dat", block.data(), size), 0);
        EXPECT_EQ(block, Bytes(size, 0xA5)) << "the block was written";
        // Measured again, the same file loads.
        size = GetDiskFileSize("changing.dat");
        block.assign(size, 0);
        EXPECT_EQ(LoadDiskFile("changing.dat", block.data(), size), 1);
    }
}

// A measured file is held for the loads that follow it, so a loader that
// measures, measures again and loads opens it once. Between two loads the
// file changes in each way a file can: the second load reads it anew. The
// file is made to look long unchanged first, as the game's data files are,
// so that it is held at all.
TEST_F(Files, AFileChangedBetweenTwoLoadsIsReadAnew) {
    const auto settle = [](const fs::path& path) {
        // Back-dates the file an hour so the layer treats it as long unchanged and holds it.
        fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::hours(1));
    };
    const Bytes before(300, 'a');
    struct Case {
        const char* what;
        void (*change)();
        Bytes after;  // empty: the file is gone
    };
    const Case cases[] = {
        {"rewritten in place, same size", [] { writeBytes("ss.dat", Bytes(300, 'b')); }, Bytes(300, 'b')},
        {"rewritten in place, other size", [] { writeBytes("ss.dat", Bytes(301, 'c')); }, Bytes(301, 'c')},
        {"replaced at the same size and time",
         [] {
             writeBytes("new.dat", Bytes(300, 'd'));
             // The new file is given the old one's time and size before it replaces it, so size
             // and time alone cannot show the change.
             fs::last_write_time("new.dat", fs::last_write_time("ss.dat"));
             fs::rename("new.dat", "ss.dat");
         },
         Bytes(300, 'd')},
        {"saved by the game", [] { SaveDiskFile("SS.DAT", Bytes(300, 'e').data(), 300); }, Bytes(300, 'e')},
        {"removed", [] { fs::remove("ss.dat"); }, Bytes()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeBytes("ss.dat", before);
        settle("ss.dat");
        int result = 0;
        EXPECT_EQ(GetDiskFileSize("ss.dat"), 300u);
        EXPECT_EQ(load("ss.dat", &result), before);
        EXPECT_EQ(result, 1);
        Bytes wrong(301, 0);
        // The load needs a block of exactly the measured size; 301 bytes for a 300-byte file
        // fails.
        EXPECT_EQ(LoadDiskFile("ss.dat", wrong.data(), 301), 0) << "a block of another size";
        c.change();
        // load measures the file again; a removed file measures 0 and answers 0 with an empty
        // block.
        EXPECT_EQ(load("ss.dat", &result), c.after);
        EXPECT_EQ(result, c.after.empty() ? 0 : 1);
    }
}

TEST_F(Files, SaveReplacesTheWholeFile) {
    writeBytes("custom.mdl", Bytes(100, 'o'));
    const char text[] = "new mission";
    // SaveDiskFile answers 0 on success.
    EXPECT_EQ(SaveDiskFile("CUSTOM.MDL", text, 11), 0);
    EXPECT_EQ(readBytes("custom.mdl"), Bytes(text, text + 11)) << "the existing file, found by any case, is replaced";
    EXPECT_FALSE(fs::exists("CUSTOM.MDL"));
    int entries = 0;
    // Counted before the drive-c save below creates the state folder inside this same directory.
    for (const auto& entry : fs::directory_iterator(".")) {
        (void)entry;
        ++entries;
    }
    EXPECT_EQ(entries, 1) << "no temporary file is left";

    EXPECT_EQ(SaveDiskFile("c:\\q71.$$$", "log", 3), 0);
    // A "c:\" path is saved under XDG_STATE_HOME in a q71 folder, not in the current directory.
    EXPECT_EQ(readBytes(root_ / "state" / "q71" / "q71.$$$"), (Bytes{'l', 'o', 'g'}));

    // A missing folder fails when the file is created, while a directory of that name fails when
    // it is written; both are fatal.
    EXPECT_FATAL(SaveDiskFile("nodir\\x.cfg", "x", 1), "unable to create nodir\\x.cfg");
    fs::create_directory("folder.cfg");
    EXPECT_FATAL(SaveDiskFile("folder.cfg", "x", 1), "unable to write folder.cfg");
}

// Writes go to an installed write source (as the fuzz targets' in-memory file
// set keeps them) and never to the disk; reads are not affected; without a
// source the disk is written again.
TEST_F(Files, WritesGoToAnInstalledWriteSource) {
    // Static so the captureless lambda can use them and still convert to the source's function
    // pointer. The zeroed sinks keep "abc" terminated for the string check.
    static std::vector<std::pair<std::string, bool>> opened;
    static char sinks[2][64];
    opened.clear();
    std::memset(sinks, 0, sizeof sinks);
    FileSetWriteSource([](const char* name, bool append) -> std::FILE* {
        // Refuses every open after the second, to show that a null from the source is a failed
        // open.
        if (opened.size() == 2) return nullptr;
        opened.emplace_back(name, append);
        return fmemopen(sinks[opened.size() - 1], sizeof sinks[0], "wb");
    });
    writeBytes("kept", Bytes(3, 7));
    int handle = FileOpenWrite("made");
    ASSERT_EQ(handle, 100);
    EXPECT_EQ(FileWrite("abc", 3, handle), 3);
    EXPECT_EQ(FileClose(handle), 0);
    // The earlier handle was closed, so this append open takes slot 100 again and reaches the
    // source with append set.
    handle = FileOpenAppend("kept");
    ASSERT_EQ(handle, 100);
    EXPECT_EQ(FileClose(handle), 0);
    EXPECT_EQ(FileOpenWrite("third"), -1) << "a source's null is a failed open";
    int reader = FileOpenRead("kept");
    EXPECT_EQ(reader, 100) << "reads still open the disk file";
    if (reader >= 0) FileClose(reader);
    // Removed before the checks, so the final writes go to disk.
    FileSetWriteSource(nullptr);
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[0], std::make_pair(std::string("made"), false));
    EXPECT_EQ(opened[1], std::make_pair(std::string("kept"), true));
    EXPECT_STREQ(sinks[0], "abc");
    EXPECT_FALSE(fs::exists("made")) << "nothing reached the disk";
    // The append open went to the source, so the disk file keeps its three bytes.
    EXPECT_EQ(readBytes("kept"), Bytes(3, 7));

    handle = FileOpenWrite("made");
    ASSERT_EQ(handle, 100);
    EXPECT_EQ(FileWrite("xy", 2, handle), 2);
    EXPECT_EQ(FileClose(handle), 0);
    EXPECT_EQ(readBytes("made"), (Bytes{'x', 'y'})) << "without a source the disk is written";
}
