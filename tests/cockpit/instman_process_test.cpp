// The game reads the instrumentation as the world loads: q71 runs headless
// with our data tree to its normal end, and stops with the reader's text when
// a "hudtest\q71.ins" in its current directory (searched first) is bad.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

struct GameRun {
    int status = -1;
    std::string err;
};

// q71 from the folder `cwd`, headless, with the build folder as base directory.
GameRun runGame(const fs::path& root) {
    const fs::path errFile = root / "stderr.txt";
    const pid_t child = fork();
    if (child == 0) {
        const int fd = open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(fd, 2);
        if (chdir((root / "cwd").c_str()) != 0) _exit(120);
        setenv("KBT", Q71_BINARY_DIR, 1);
        setenv("Q71_VIDEO", "headless", 1);
        setenv("XDG_STATE_HOME", (root / "state").c_str(), 1);
        setenv("XDG_RUNTIME_DIR", (root / "run").c_str(), 1);
        unsetenv("KBTDEBUG");
        char* argv[] = {const_cast<char*>(Q71_EXE), nullptr};
        execv(Q71_EXE, argv);
        _exit(121);
    }
    int raw = 0;
    waitpid(child, &raw, 0);
    GameRun run;
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    std::ifstream in(errFile);
    std::stringstream text;
    text << in.rdbuf();
    run.err = text.str();
    return run;
}

TEST(InstrumentationProcessTest, GameRunsWithOurFileAndStopsOnABadOne) {
    const fs::path root = fs::temp_directory_path() / ("q71-instman-" + std::to_string(getpid()));
    fs::remove_all(root);
    for (const char* dir : {"state", "run", "cwd/hudtest"}) fs::create_directories(root / dir);

    GameRun good = runGame(root);
    EXPECT_EQ(good.status, 0) << good.err;

    std::ofstream(root / "cwd" / "hudtest" / "q71.ins") << "BUFFER 4000\nMFD a\nMFD b\n";
    GameRun bad = runGame(root);
    EXPECT_EQ(bad.status, 255);
    EXPECT_NE(bad.err.find("InstMan - Nested MFD command at line 3"), std::string::npos) << bad.err;
    fs::remove_all(root);
}

}  // namespace
