// Runs the built q71 headless: it loads borders.txt and the red1000 world at
// the front end's start and ends with 0; a corrupt world file stops it with
// the reader's message and status 255.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

struct GameRun {
    int status;
    std::string err;
};

// q71 with the base directory `base`, from a working folder without data.
GameRun runGame(const fs::path& root, const fs::path& base) {
    for (const char* dir : {"state", "run", "cwd"}) fs::create_directories(root / dir);
    const fs::path errFile = root / "stderr.txt";
    const pid_t child = fork();
    if (child == 0) {
        const int fd = open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(fd, 2);
        if (chdir((root / "cwd").c_str()) != 0) _exit(120);
        setenv("KBT", base.c_str(), 1);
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
    std::ifstream in(errFile);
    std::stringstream err;
    err << in.rdbuf();
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, err.str()};
}

TEST(WorldProcessTest, TheGameLoadsItsWorldAndStopsOnACorruptOne) {
    const fs::path root = fs::temp_directory_path() / ("q71-world-" + std::to_string(getpid()));
    fs::remove_all(root);
    const GameRun good = runGame(root / "good", Q71_BINARY_DIR);
    EXPECT_EQ(good.status, 0) << good.err;

    // A base directory like the build folder whose red1000.env has a bad magic.
    const fs::path built = Q71_BINARY_DIR, base = root / "base";
    fs::create_directories(base / "lev");
    for (const fs::directory_entry& entry : fs::directory_iterator(built))
        if (entry.path().filename() != "lev") fs::create_symlink(entry.path(), base / entry.path().filename());
    for (const char* file : {"red1000.asc", "red1000.lst"}) fs::copy_file(built / "lev" / file, base / "lev" / file);
    std::ofstream(base / "lev" / "red1000.env", std::ios::binary) << "ENV9" << std::string(16, '\0');
    const GameRun bad = runGame(root / "bad", base);
    EXPECT_EQ(bad.status, 255) << bad.err;
    EXPECT_NE(bad.err.find("lev\\red1000.env is not a valid world file"), std::string::npos) << bad.err;
    fs::remove_all(root);
}

}  // namespace
