// The host-path resolver: separators, case, drive letters and the state
// directory, and the whole-file replace.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "core/diskfile.h"
#include "core/files.h"
#include "platform/paths.h"
#include "platform/system.h"
#include "tests/support/fatal_throw.h"

namespace fs = std::filesystem;

namespace {

// Reads the whole file byte for byte; a file that cannot be opened yields an empty string.
std::string readText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Creates or truncates the file; it writes nothing when the folder does not exist.
void writeText(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// Runs each test in a fresh folder as the current directory, with its own
// state directory; restores both afterwards.
class HostPaths : public ::testing::Test {
protected:
    // The folder is named after the test and emptied first so a previous run leaves nothing
    // behind; relative game paths then resolve inside its work folder.
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        root_ = fs::path(Q71_BINARY_DIR) / "test-paths" / info->name();
        fs::remove_all(root_);
        fs::create_directories(root_ / "work");
        previousDirectory_ = fs::current_path();
        fs::current_path(root_ / "work");
        const char* state = std::getenv("XDG_STATE_HOME");
        hadState_ = state != nullptr;
        if (state) previousState_ = state;
        ::setenv("XDG_STATE_HOME", (root_ / "state").c_str(), 1);
    }
    void TearDown() override {
        // The old directory is restored before the folder is removed, so the process is never left
        // inside a deleted directory.
        fs::current_path(previousDirectory_);
        if (hadState_) {
            ::setenv("XDG_STATE_HOME", previousState_.c_str(), 1);
        } else {
            ::unsetenv("XDG_STATE_HOME");
        }
        fs::remove_all(root_);
    }
    fs::path root_;
    fs::path previousDirectory_;
    std::string previousState_;
    bool hadState_ = false;
};

}  // namespace

TEST_F(HostPaths, ComponentsAreFoundWithoutRegardToCase) {
    fs::create_directories("Data/Lev");
    writeText("Data/Lev/File.TXT", "x");
    struct Case {
        const char* game;
        bool forWrite;
        const char* host;
    };
    // Backslashes and slashes both separate, doubled ones collapse, each existing component takes
    // its name on disk, and "." and ".." stay as written. From the first component not found, the
    // rest is kept as given, which is how a new file keeps its name.
    const Case cases[] = {
        {"Data/Lev/File.TXT", false, "Data/Lev/File.TXT"},
        {"data\\lev\\file.txt", false, "Data/Lev/File.TXT"},
        {"DATA/lev\\FILE.txt", false, "Data/Lev/File.TXT"},  // mixed separators
        {"data\\\\lev//file.txt", false, "Data/Lev/File.TXT"},  // doubled separators
        {".\\data\\..\\DATA\\lev\\file.txt", false, "./Data/../Data/Lev/File.TXT"},
        {"data\\nothere\\File.TXT", false, "Data/nothere/File.TXT"},  // the rest kept as written
        {"data\\lev\\New.Txt", true, "Data/Lev/New.Txt"},             // a new file keeps its name
        {"DATA\\LEV\\FILE.TXT", true, "Data/Lev/File.TXT"},           // an existing one is replaced
    };
    for (const Case& c : cases) EXPECT_EQ(plat::hostPath(c.game, c.forWrite), c.host) << c.game;
}

TEST_F(HostPaths, ExactNameWinsOverFoldedOnes) {
    writeText("abc", "lower");
    writeText("ABC", "upper");
    EXPECT_EQ(plat::hostPath("abc", false), "abc");
    EXPECT_EQ(plat::hostPath("ABC", false), "ABC");
    // With no exact match, the byte-wise smallest folded name wins: "ABC" before "abc" because 'A'
    // (0x41) sorts below 'a' (0x61).
    EXPECT_EQ(plat::hostPath("Abc", false), "ABC") << "several folded matches: the byte-wise smallest";
}

TEST_F(HostPaths, WrittenLowerFoundUpper) {
    writeText(plat::hostPath("custom.mdl", true), "mission");
    EXPECT_TRUE(plat::hostFileExists("CUSTOM.MDL"));
    EXPECT_EQ(readText(plat::hostPath("CUSTOM.MDL", false)), "mission");
    EXPECT_FALSE(plat::hostFileExists("custom.pdl"));
    fs::create_directory("dir");
    // A folded match that is a directory does not count as an existing file.
    EXPECT_FALSE(plat::hostFileExists("DIR")) << "a directory is not a file";
}

// A folder's listing is kept for the folded lookups that follow; a change of
// the folder between two lookups (an entry added, removed or renamed, or
// another folder in its place) is seen by the second one. The folder is made
// to look long unchanged first, as the game's data folders are, so that its
// listing is kept at all.
TEST_F(HostPaths, AFolderChangedBetweenTwoLookupsIsListedAnew) {
    // Setting the change time an hour back makes the folder look long unchanged, so its listing is
    // kept at all.
    const auto settle = [](const fs::path& path) {
        fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::hours(1));
    };
    struct Case {
        const char* what;
        void (*change)();
        const char* game;
        const char* host;
    };
    const Case cases[] = {
        {"an entry added", [] { writeText("data/beta.TXT", "b"); }, "DATA\\BETA.txt", "data/beta.TXT"},
        {"the entry removed", [] { fs::remove("data/Alpha.txt"); }, "data\\ALPHA.TXT", "data/ALPHA.TXT"},
        {"the entry renamed", [] { fs::rename("data/Alpha.txt", "data/alpha.TXT"); }, "data\\ALPHA.TXT",
         "data/alpha.TXT"},
        {"another folder in its place at the same time",
         [] {
             // The new folder is given the old one's time, so a check of the time alone would take
             // it for the cached folder.
             const auto time = fs::last_write_time("data");
             fs::rename("data", "old");
             fs::create_directory("data");
             writeText("data/ALPHA.txt", "new");
             fs::last_write_time("data", time);
         },
         "data\\alpha.txt", "data/ALPHA.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // "old" is also removed because the last case leaves it behind.
        fs::remove_all("data");
        fs::remove_all("old");
        fs::create_directory("data");
        writeText("data/Alpha.txt", "a");
        settle("data");
        // These lookups fill the kept listing; the second shows a missing name returned as
        // written, which the added-entry case must then see change.
        ASSERT_EQ(plat::hostPath("data\\ALPHA.TXT", false), "data/Alpha.txt");
        ASSERT_EQ(plat::hostPath("DATA\\BETA.txt", false), "data/BETA.txt") << "not there yet";
        c.change();
        EXPECT_EQ(plat::hostPath(c.game, false), c.host);
    }
}

TEST_F(HostPaths, DriveLettersLandInTheStateDirectory) {
    const std::string state = (root_ / "state" / "q71").string();
    EXPECT_EQ(plat::stateDirectory(), state);
    EXPECT_FALSE(fs::exists(state)) << "reading creates nothing";
    // The drive letter is dropped and the rest is put under the state directory, whatever the
    // letter; only a lookup for writing creates that directory.
    EXPECT_EQ(plat::hostPath("c:\\x", false), state + "/x");
    EXPECT_EQ(plat::hostPath("c:\\q71.$$$", true), state + "/q71.$$$");
    EXPECT_TRUE(fs::is_directory(state)) << "writing creates the state directory";
    EXPECT_EQ(plat::hostPath("D:x", false), state + "/x");
    fs::create_directory(state + "/Saves");
    EXPECT_EQ(plat::hostPath("c:/saves\\war1.sav", true), state + "/Saves/war1.sav");
}

TEST_F(HostPaths, DrivePathsNeverClimbOutOfTheStateDirectory) {
    const std::string state = (root_ / "state" / "q71").string();
    fs::create_directories(state + "/Saves");
    struct Case {
        const char* game;
        std::string host;
    };
    // ".." never goes above the state directory: each one at its top is dropped, so "c:.." is the
    // state directory itself, and case folding still applies to what remains.
    const Case cases[] = {
        {"c:\\..\\x", state + "/x"},
        {"c:\\a\\..\\..\\x", state + "/x"},
        {"c:\\a\\.\\b", state + "/a/b"},
        {"C:/a\\..//.\\../..\\x", state + "/x"},  // mixed and doubled separators
        {"d:..\\..\\etc\\passwd", state + "/etc/passwd"},  // drive-relative
        {"c:..", state},
        {"c:\\saves\\..\\..\\SAVES\\.\\war1.sav", state + "/Saves/war1.sav"},  // then found by case
    };
    for (const Case& c : cases) {
        EXPECT_EQ(plat::hostPath(c.game, false), c.host) << c.game;
        // Reading and writing must agree on the mapping, so each path is checked both ways.
        EXPECT_EQ(plat::hostPath(c.game, true), c.host) << c.game << " for writing";
    }

    // The whole-file save of the game, as the error log is written.
    ThrowingFatalScope fatal;
    // The save goes through the same drive mapping, so the climbing path lands at the top of the
    // state directory.
    SaveDiskFile("c:\\..\\..\\escaped.txt", "log", 3);
    EXPECT_FALSE(fs::exists(root_ / "escaped.txt")) << "the save left the state directory";
    EXPECT_EQ(readText(state + "/escaped.txt"), "log");
}

TEST_F(HostPaths, AbsolutePathsStayAbsolute) {
    fs::create_directories("Sub");
    const std::string here = fs::current_path().string();
    std::string game = here + "\\SUB\\f.bin";
    // A path starting with the current directory keeps it as given, and only components below it
    // are matched by case, SUB becoming Sub.
    EXPECT_EQ(plat::hostPath(game.c_str(), true), here + "/Sub/f.bin");
    EXPECT_EQ(plat::hostPath("\\", false), "/");
}

TEST_F(HostPaths, StateDirectoryFallsBackToHome) {
    const char* home = std::getenv("HOME");
    std::string previousHome = home ? home : "";
    ::setenv("HOME", "/home/pilot", 1);
    ::setenv("XDG_STATE_HOME", "relative/state", 1);  // not absolute: ignored
    // A relative XDG_STATE_HOME counts as unset, falling back to HOME/.local/state plus q71.
    EXPECT_EQ(plat::stateDirectory(), "/home/pilot/.local/state/q71");
    ::unsetenv("XDG_STATE_HOME");
    EXPECT_EQ(plat::stateDirectory(), "/home/pilot/.local/state/q71");
    if (home) {
        ::setenv("HOME", previousHome.c_str(), 1);
    } else {
        ::unsetenv("HOME");
    }
}

TEST_F(HostPaths, ReplaceFileSwapsWholeContents) {
    writeText("target.cfg", "old contents that are longer");
    // The new text is shorter than the old one, so leftover old bytes would show if the file were
    // only overwritten in place.
    EXPECT_EQ(plat::replaceFile("target.cfg", "new", 3), plat::ReplaceResult::Done);
    EXPECT_EQ(readText("target.cfg"), "new");
    int files = 0;
    for (const auto& entry : fs::directory_iterator(".")) {
        (void)entry;
        ++files;
    }
    // Only target.cfg remains, so the temporary used for the swap is gone.
    EXPECT_EQ(files, 1) << "no temporary file is left behind";

    // A missing parent folder fails before any file exists.
    EXPECT_EQ(plat::replaceFile("missing/dir/target.cfg", "x", 1), plat::ReplaceResult::CannotCreate);
    fs::create_directory("adir");
    // A directory as target fails the final step and is left as it was.
    EXPECT_EQ(plat::replaceFile("adir", "x", 1), plat::ReplaceResult::CannotWrite);
    EXPECT_TRUE(fs::is_directory("adir"));
    files = 0;
    for (const auto& entry : fs::directory_iterator(".")) {
        (void)entry;
        ++files;
    }
    // The two entries are target.cfg and adir.
    EXPECT_EQ(files, 2) << "a failed replace removes its temporary file";
}

TEST_F(HostPaths, ReplaceFileRemovesItsStaleTemporaries) {
    // A pid that no process holds: a child that has ended and been reaped.
    const pid_t child = ::fork();
    // The child leaves through _exit so it runs none of the test process's exit handlers.
    if (child == 0) ::_exit(0);
    ASSERT_GT(child, 0);
    ::waitpid(child, nullptr, 0);
    // The parent's pid stands for a live process other than this one.
    const std::string dead = std::to_string(child), live = std::to_string(::getppid());
    writeText("target.cfg", "old");
    writeText("target.cfg." + dead + ".tmp", "killed half-way");
    writeText("target.cfg." + live + ".tmp", "being written by a live process now");
    // A temporary older than this process is stale even though pid 1 is running, since the pid was
    // used again after its writer ended.
    writeText("target.cfg.1.tmp", "before this process started, the pid used again since");
    fs::last_write_time("target.cfg.1.tmp", fs::file_time_type::clock::now() - std::chrono::hours(24));
    // Kept are names whose pid part is not a number, temporaries of another file, and a directory
    // shaped like a temporary.
    writeText("target.cfg.x1.tmp", "not ours");
    writeText("other.cfg." + dead + ".tmp", "another file's");
    fs::create_directory("target.cfg.2.tmp");
    EXPECT_EQ(plat::replaceFile("target.cfg", "new", 3), plat::ReplaceResult::Done);
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(".")) left.push_back(entry.path().filename().string());
    std::sort(left.begin(), left.end());
    std::vector<std::string> expected = {"other.cfg." + dead + ".tmp", "target.cfg", "target.cfg." + live + ".tmp",
                                         "target.cfg.2.tmp", "target.cfg.x1.tmp"};
    std::sort(expected.begin(), expected.end());
    // Only the dead pid's and the day-old temporaries are removed.
    EXPECT_EQ(left, expected);
    EXPECT_EQ(readText("target.cfg"), "new");
}

TEST_F(HostPaths, OpenHostFileRefusesDirectories) {
    fs::create_directory("adir");
    writeText("afile", "x");
    // A directory opens as nothing at all, not as an empty file.
    EXPECT_EQ(plat::openHostFile("adir", "rb"), nullptr);
    std::FILE* file = plat::openHostFile("afile", "rb");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(std::fgetc(file), 'x');
    std::fclose(file);
}

TEST_F(HostPaths, SpecialFilesOpenAsMissingWithoutWaiting) {
    // A FIFO where a data file belongs once blocked the open until some writer
    // came. The opens run on a worker; should one block, the FIFOs are opened
    // for writing to free it and the test fails instead of hanging.
    fs::create_directory("q71data");
    const char* fifos[] = {"kbt1st.dat", "q71data/VDX_OPTS.CFG"};
    for (const char* fifo : fifos) ASSERT_EQ(::mkfifo(fifo, 0600), 0) << fifo;

    // The worker writes these results, and they are read only after the join.
    int kbt = 0, options = 0;
    bool readNull = false, writeNull = false, deviceNull = false;
    plat::Event done(true);
    std::thread worker([&] {
        kbt = FileOpenRead("KBT1ST.DAT");
        options = FileOpenRead("q71data\\vdx_opts.cfg");
        std::FILE* file = plat::openHostFile("kbt1st.dat", "rb");
        readNull = file == nullptr;
        if (file) std::fclose(file);
        file = plat::openHostFile("kbt1st.dat", "r+b");
        writeNull = file == nullptr;
        if (file) std::fclose(file);
        file = plat::openHostFile("/dev/null", "rb");  // a device, not a file
        deviceNull = file == nullptr;
        if (file) std::fclose(file);
        done.set();
    });
    bool finished = done.waitFor(20000);
    std::vector<int> writers;
    // A worker still waiting is taken to be blocked in a FIFO open.
    if (!finished) {
        // Opening a FIFO for reading and writing does not block and gives a waiting reader the
        // writer it needs, so the worker can finish and be joined; the ends stay open until after
        // the join.
        for (const char* fifo : fifos) writers.push_back(::open(fifo, O_RDWR | O_NONBLOCK));
    }
    worker.join();
    for (int fd : writers) {
        if (fd >= 0) ::close(fd);
    }
    ASSERT_TRUE(finished) << "opening a FIFO waited for a writer";
    // FileOpenRead reports a file it will not open as -1.
    EXPECT_EQ(kbt, -1) << "a FIFO reads as a missing data file";
    EXPECT_EQ(options, -1) << "a FIFO reads as a missing data file (case-folded path)";
    EXPECT_TRUE(readNull);
    EXPECT_TRUE(writeNull) << "nor is a FIFO opened for writing";
    EXPECT_TRUE(deviceNull) << "a device reads as a missing file";
    // Closes whatever the game's file table holds, so nothing opened here reaches later tests.
    CloseAllFiles();
}
