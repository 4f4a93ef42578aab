// Runs the built q71 as a child process, the way a player starts it, and
// checks its exit status, its standard error and the error log.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <iterator>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/system.h"
#include "tests/support/gamerun.h"

namespace fs = std::filesystem;

namespace {

struct ChildRun {
    int status = -1;  // exit status, or -1 when it did not exit normally
    std::string err;
};

class Q71Process : public ::testing::Test {
protected:
    void SetUp() override {
        root = fs::temp_directory_path() / ("q71-process-" + std::to_string(getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        fs::create_directories(root / "state");
        fs::create_directories(root / "run");
        fs::create_directories(root / "cwd");
        // Every run starts at the pilot login: the close script confirms this pilot.
        writeListedPilot(root / "cwd");
    }
    void TearDown() override { fs::remove_all(root); }

    fs::path logPath() const { return root / "state" / "q71" / "q71.$$$"; }

    // Runs q71 from an empty folder; the data tree is found below the base
    // directory that KBT names (the build folder).
    ChildRun run(const std::vector<std::string>& args, const std::vector<std::string>& env = {}) {
        fs::path errFile = root / "stderr.txt";
        pid_t child = fork();
        if (child == 0) {
            int fd = open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            dup2(fd, 2);
            if (chdir((root / "cwd").c_str()) != 0) _exit(120);
            setenv("KBT", Q71_BINARY_DIR, 1);
            setenv("Q71_VIDEO", "headless", 1);
            setenv("XDG_STATE_HOME", (root / "state").c_str(), 1);
            setenv("XDG_RUNTIME_DIR", (root / "run").c_str(), 1);
            unsetenv("KBTDEBUG");
            // Headless, the front end waits in the menu for input: the script closes it.
            setenv("Q71_INPUT", Q71_SOURCE_DIR "/tests/fixtures/input/close.txt", 0);
            unsetenv("DONT_TRAP_FAULTS");
            for (const std::string& word : env) putenv(const_cast<char*>(word.c_str()));
            std::vector<char*> argv;
            argv.push_back(const_cast<char*>(Q71_EXE));
            for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            execv(Q71_EXE, argv.data());
            _exit(121);
        }
        int raw = 0;
        waitpid(child, &raw, 0);
        ChildRun result;
        result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        std::ifstream in(errFile);
        std::stringstream text;
        text << in.rdbuf();
        result.err = text.str();
        return result;
    }

    fs::path root;
};

}  // namespace

TEST_F(Q71Process, HeadlessStartRunsToTheFrontEndAndEndsNormally) {
    ChildRun r = run({"dont_switch_rez", "KALI"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_FALSE(fs::exists(logPath())) << "a clean run writes no error log";
}

// Started as the README says on a machine without a display or a sound card
// (a card number no machine has): one line says the game runs without a
// window and one that the sound is off, and the sound library's own error
// lines stay off the terminal. Chosen headless, neither is said.
TEST_F(Q71Process, WithoutADisplayOrASoundCardEachIsSaidOnce) {
    auto count = [](const std::string& text, const std::string& line) {
        int n = 0;
        for (std::size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1)) ++n;
        return n;
    };
    const std::string noDisplay = "no display found: running without a window (Q71_VIDEO=headless)\n";
    const std::string noSound = "no sound device: sound is off\n";
    // A short demonstration flight: the flight opens the sound output.
    ChildRun r = run({}, {"Q71_VIDEO=", "DISPLAY=", "WAYLAND_DISPLAY=", "SDL_AUDIODRIVER=alsa", "ALSA_CARD=97",
                          "Q71_DEMO_FRAMES=5"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(count(r.err, noDisplay), 1) << r.err;
    EXPECT_EQ(count(r.err, noSound), 1) << r.err;
    EXPECT_EQ(r.err.find("ALSA"), std::string::npos) << r.err;
    r = run({}, {"SDL_AUDIODRIVER=alsa", "ALSA_CARD=97", "Q71_DEMO_FRAMES=5"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(count(r.err, noDisplay), 0) << r.err;
    EXPECT_EQ(count(r.err, noSound), 0) << r.err;
}

// Without a base directory the game finds its files in the folder that holds
// the program (here the build folder), never at the file system's root.
TEST_F(Q71Process, AnEmptyKbtMeansTheProgramFolder) {
    ChildRun r = run({}, {"KBT="});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err.find("Cannot open"), std::string::npos) << r.err;
}

// A close ends the game at once, music or not: the time from the close request
// to the exit stays well under the start-up's time to the menu (the song's
// ending once took seconds). GAME.CFG from the build turns the music on.
TEST_F(Q71Process, TheGameEndsSoonAfterACloseRequest) {
    fs::copy_file(fs::path(Q71_BINARY_DIR) / "GAME.CFG", root / "cwd" / "GAME.CFG");
    // The music's sound font is looked for in the current folder.
    fs::create_symlink(fs::path(Q71_BINARY_DIR) / "mrq3512.sf2", root / "cwd" / "mrq3512.sf2");
    const fs::path ready = root / "ready.ppm", script = root / "close.txt";
    std::ofstream(script) << "key 13\nwait 100\ndump " << ready.string() << "\nclose\nwait 100000\n";
    const auto start = std::chrono::system_clock::now();
    ChildRun r = run({}, {"Q71_INPUT=" + script.string()});
    const auto end = std::chrono::system_clock::now();
    ASSERT_EQ(r.status, 0) << r.err;
    // The dump and the close request come in the same frame.
    const auto closed = std::chrono::file_clock::to_sys(fs::last_write_time(ready));
    const double startUp = std::chrono::duration<double>(closed - start).count();
    const double shutDown = std::chrono::duration<double>(end - closed).count();
    EXPECT_LT(shutDown, startUp / 2) << "start-up " << startUp << " s, shut-down " << shutDown << " s";
}

// Closing the window at the pilot login, before any menu exists, ends the
// game normally.
TEST_F(Q71Process, AClosedWindowAtTheLoginEndsTheGame) {
    const fs::path script = root / "login-close.txt";
    std::ofstream(script) << "wait 5\nclose\nwait 100000\n";
    ChildRun r = run({}, {"Q71_INPUT=" + script.string()});
    EXPECT_EQ(r.status, 0) << r.err;
}

TEST_F(Q71Process, EighthWordIsFatalWithoutALog) {
    ChildRun r = run({"1", "2", "3", "4", "5", "6", "7", "8"});
    EXPECT_EQ(r.status, 255);
    EXPECT_NE(r.err.find("too many cmdline args!"), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(logPath())) << "the start-up reporter writes no log";
}

TEST_F(Q71Process, SevenWordsWithEnvironmentWordsStart) {
    ChildRun r = run({"A=1", "B=2", "1", "2", "3", "4", "5"});
    EXPECT_EQ(r.status, 0) << r.err;
}

TEST_F(Q71Process, SecondInstanceStopsWithBoxAndLog) {
    // This test process holds the single-instance lock, as a running game would.
    setenv("XDG_RUNTIME_DIR", (root / "run").c_str(), 1);
    ASSERT_EQ(plat::takeInstanceLock("KbT Q71PLK"), plat::InstanceLockResult::Taken);
    ChildRun r = run({});
    plat::releaseInstanceLock();
    EXPECT_EQ(r.status, 255);
    EXPECT_NE(r.err.find("KBT Q71 Vardex: Vardex is already running."), std::string::npos) << r.err;
    std::ifstream log(logPath(), std::ios::binary);
    ASSERT_TRUE(log) << "error log " << logPath();
    std::stringstream text;
    text << log.rdbuf();
    EXPECT_EQ(text.str(), "Vardex is already running.\r\nversion 5.191 by  on Nov 16 1998\r\n");
}

TEST_F(Q71Process, LockOfADeadInstanceDoesNotLockThePlayerOut) {
    // A first instance that died holding the lock leaves nothing behind.
    pid_t child = fork();
    if (child == 0) {
        setenv("XDG_RUNTIME_DIR", (root / "run").c_str(), 1);
        _exit(plat::takeInstanceLock("KbT Q71PLK") == plat::InstanceLockResult::Taken ? 0 : 1);
    }
    int raw = 0;
    waitpid(child, &raw, 0);
    ASSERT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0);
    ChildRun r = run({});
    EXPECT_EQ(r.status, 0) << r.err;
}

TEST_F(Q71Process, UnsafeLockPathStopsStartUpInsteadOfASecondInstance) {
    // A directory standing where the lock file belongs once let every instance
    // think it held the lock.
    fs::create_directories(root / "run" / "q71" / "KbT_Q71PLK.lock");
    fs::permissions(root / "run" / "q71", fs::perms::owner_all, fs::perm_options::replace);
    ChildRun r = run({});
    EXPECT_EQ(r.status, 255);
    EXPECT_NE(r.err.find("Cannot take the single-instance lock: the lock path " +
                         (root / "run" / "q71" / "KbT_Q71PLK.lock").string() + " is not a regular file."),
              std::string::npos)
        << r.err;
    EXPECT_EQ(r.err.find("already running"), std::string::npos) << r.err;
}

TEST_F(Q71Process, DebugWindowKeepsTheFatalReportInDebugTxt) {
    setenv("XDG_RUNTIME_DIR", (root / "run").c_str(), 1);
    ASSERT_EQ(plat::takeInstanceLock("KbT Q71PLK"), plat::InstanceLockResult::Taken);
    ChildRun r = run({}, {"KBTDEBUG=1"});
    plat::releaseInstanceLock();
    EXPECT_EQ(r.status, 255) << r.err;
    std::ifstream debug(root / "cwd" / "debug.txt", std::ios::binary);
    ASSERT_TRUE(debug) << "debug.txt in the current directory";
    std::stringstream text;
    text << debug.rdbuf();
    EXPECT_EQ(text.str().rfind("Debug Report generated by KBT Q71 Vardex \n\n01..Vardex is already running.", 0), 0u)
        << text.str();
}

TEST_F(Q71Process, WithoutKbtdebugNoDebugReportIsWritten) {
    setenv("XDG_RUNTIME_DIR", (root / "run").c_str(), 1);
    ASSERT_EQ(plat::takeInstanceLock("KbT Q71PLK"), plat::InstanceLockResult::Taken);
    ChildRun r = run({});
    plat::releaseInstanceLock();
    EXPECT_EQ(r.status, 255);
    EXPECT_FALSE(fs::exists(root / "cwd" / "debug.txt"));
}

namespace {

// A base directory of links to the build's data tree, but for one file at
// `relative`, which is a copy holding the first `keep` bytes of the built one.
fs::path baseWithShortFile(const fs::path& root, const fs::path& relative, std::uintmax_t keep) {
    const fs::path built = fs::path(Q71_BINARY_DIR);
    fs::path from = built, to = root / "base";
    fs::create_directories(to);
    for (auto part = relative.begin(); part != relative.end(); ++part) {
        for (const fs::directory_entry& entry : fs::directory_iterator(from))
            if (entry.path().filename() != *part && !fs::exists(to / entry.path().filename()))
                fs::create_symlink(entry.path(), to / entry.path().filename());
        from /= *part;
        to /= *part;
        if (std::next(part) != relative.end()) fs::create_directories(to);
    }
    std::ifstream in(from, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::ofstream(to, std::ios::binary) << bytes.substr(0, static_cast<std::size_t>(keep));
    return root / "base";
}

}  // namespace

// Each file the start-up cannot do without, emptied or cut to half its
// length: the game stops and its message names the file (or, for the icon
// and sequence files, what the reader calls it).
TEST_F(Q71Process, EmptyOrHalfDataFilesAreSaidNotAccepted) {
    struct Case {
        const char* file;
        bool empty;
        const char* said;
    } cases[] = {
        {"iff/256/menubg.pcx", true, "Unable to load file"},
        {"iff/256/menubg.pcx", false, "Unable to load file"},
        {"huddle/mrq.fig", true, "mrq.fig is empty"},
        {"huddle/mrq.fig", false, "mrq.fig ends inside a GROUP"},
        {"huddle/q71_plan.fig", true, "q71_plan.fig is empty"},
        {"huddle/q71_plan.fig", false, "PT without its two numbers"},
        {"q71data/gbfmtn.txt", true, "Unable to find file gbfmtn.txt"},
        {"q71data/gbfmtn.txt", false, "FORMATION without END_FORMATION at the end of"},
        {"q71data/mainmenu.txt", true, "Unable to find file mainmenu.txt"},
        {"q71data/mainmenu.txt", false, "of 12 active areas in"},
        {"q71data/icondesc.txt", true, "Unable to find file icondesc.txt"},
        {"q71data/icondesc.txt", false, "missing END in icon file"},
        {"q71data/seq4.dat", true, "Cannot open seq4.dat"},
        {"q71data/seq4.dat", false, "No END to sequence"},
        {"q71data/smoke.dat", true, "Unable to find file smoke.dat"},
        {"3/hangar.3", false, "\\3\\hangar.3'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + (c.empty ? " emptied" : " cut to half"));
        const fs::path caseRoot = root / "case";
        fs::remove_all(caseRoot);
        const std::uintmax_t keep = c.empty ? 0 : fs::file_size(fs::path(Q71_BINARY_DIR) / c.file) / 2;
        const std::string kbt = "KBT=" + baseWithShortFile(caseRoot, c.file, keep).string();
        ChildRun r = run({}, {kbt});
        EXPECT_EQ(r.status, 255) << r.err;
        EXPECT_NE(r.err.find(c.said), std::string::npos) << r.err;
    }
}

// The menu's first frame comes before the level data is read, and the level
// data is still read right after it: with the formations file emptied, the
// first frame is drawn (the desktop dump exists) and the game then stops with
// the formations reader's message, before the script's close.
TEST_F(Q71Process, TheMenuIsDrawnBeforeTheLevelDataIsRead) {
    const fs::path first = root / "first.ppm", script = root / "first.txt";
    // Past the login, the menu's first frame comes before the level data.
    std::ofstream(script) << "key 13\ndump " << first.string() << "\nwait 50\nclose\n";
    const std::string kbt = "KBT=" + baseWithShortFile(root / "case", "q71data/gbfmtn.txt", 0).string();
    ChildRun r = run({}, {kbt, "Q71_INPUT=" + script.string()});
    EXPECT_TRUE(fs::exists(first)) << "no menu frame before the level data's fatal\n" << r.err;
    EXPECT_EQ(r.status, 255) << r.err;
    EXPECT_NE(r.err.find("Unable to find file gbfmtn.txt"), std::string::npos) << r.err;
}
