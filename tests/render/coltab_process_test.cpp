// The oversized colour table ends a real start of the game: q71 runs as a
// child with KBT naming a folder whose "coltab.dat" is one byte too long.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

// Runs the built game as a child process and checks that an oversized colour table ends its start.
// The parent builds a private temp folder holding a 16385-byte coltab.dat and forks. The child
// sends stderr to a file, enters the folder, points KBT and the XDG folders at it, and execs
// Q71_EXE. The parent waits for it and expects exit status 255, the "coltab is too big" message,
// and no error log under state/q71.
TEST(ColourTableStart, AnOversizedColourTableEndsTheStartWithItsMessage) {
    // The pid in the folder name keeps concurrent runs of this test from sharing or deleting each
    // other's files.
    fs::path root = fs::temp_directory_path() / ("q71-coltab-" + std::to_string(getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "state");
    fs::create_directories(root / "run");
    std::ofstream(root / "coltab.dat", std::ios::binary) << std::string(16385, '\x01');
    fs::path errFile = root / "stderr.txt";
    pid_t child = fork();
    if (child == 0) {
        int fd = open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(fd, 2);
        // Exit codes 120 and 121 mark a failed chdir or exec in the child, so they cannot pass for
        // the game's own status 255.
        if (chdir(root.c_str()) != 0) _exit(120);
        setenv("KBT", root.c_str(), 1);
        setenv("Q71_VIDEO", "headless", 1);
        setenv("XDG_STATE_HOME", (root / "state").c_str(), 1);
        setenv("XDG_RUNTIME_DIR", (root / "run").c_str(), 1);
        unsetenv("KBTDEBUG");
        execl(Q71_EXE, Q71_EXE, static_cast<char*>(nullptr));
        _exit(121);
    }
    int raw = 0;
    waitpid(child, &raw, 0);
    ASSERT_TRUE(WIFEXITED(raw));
    EXPECT_EQ(WEXITSTATUS(raw), 255);
    std::stringstream err;
    err << std::ifstream(errFile).rdbuf();
    EXPECT_NE(err.str().find("coltab is too big"), std::string::npos) << err.str();
    EXPECT_FALSE(fs::exists(root / "state" / "q71" / "q71.$$$")) << "the error log is not open yet";
    fs::remove_all(root);
}
