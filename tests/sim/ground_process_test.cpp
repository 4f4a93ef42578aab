// Runs the built q71 as a child process on a data tree whose "gbvtypes.txt"
// is broken: the world load at the front end's start stops the game with the
// reader's message.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/support/gamerun.h"

namespace fs = std::filesystem;

namespace {

TEST(GroundDataProcessTest, BrokenVehicleTypesFileStopsTheGameWithItsMessage) {
    const fs::path root = fs::temp_directory_path() / ("q71-gbv-" + std::to_string(getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "cwd" / "q71data");
    // The working folder's q71data is searched before the base directory's.
    std::ofstream(root / "cwd" / "q71data" / "gbvtypes.txt") << "NUM_GBV_TYPES 1\nGBV tank, ARMED, 1, 1, 1, 1\n";
    const GameRun run = runGameHeadless(root, Q71_BINARY_DIR);
    EXPECT_EQ(run.status, 255) << run.err;
    EXPECT_NE(run.err.find("Unable to match gbv role ARMED"), std::string::npos) << run.err;
    fs::remove_all(root);
}

}  // namespace

#include "core/datapath.h"
#include "core/memory.h"
#include "sim/loadworld.h"
#include "tests/sim/world_fakes.h"
#include "tests/support/fatal_throw.h"
#include "tests/support/workdir.h"

namespace {

// A data file that is missing stops the data-file search itself, before its
// reader runs.
TEST(GroundDataFilesTest, MissingFormationFileStopsTheSearch) {
    Fake = WorldFake{};
    // A base directory like the build folder (links to its entries) whose
    // data tree lacks only "gbfmtn.txt".
    const fs::path built = Q71_BINARY_DIR;
    const fs::path base = testWorkDir("ground-missing");
    fs::remove_all(base);
    fs::create_directories(base / "q71data");
    for (const fs::directory_entry& entry : fs::directory_iterator(built))
        if (entry.path().filename() != "q71data") fs::create_symlink(entry.path(), base / entry.path().filename());
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(built / "q71data")) {
        const fs::path relative = fs::relative(entry.path(), built / "q71data");
        if (entry.is_directory()) fs::create_directories(base / "q71data" / relative);
        else if (relative != "gbfmtn.txt") fs::create_symlink(entry.path(), base / "q71data" / relative);
    }
    // The load runs in a child process: the engine state it sets up must not
    // reach the tests that follow in this program.
    const fs::path messageFile = base / "message.txt";
    const pid_t child = fork();
    if (child == 0) {
        setenv("KBT", base.c_str(), 1);
        resetBaseDir();
        // The search also looks in the working folder: run from the base, so a
        // data tree where the tests were started cannot supply the file.
        fs::current_path(base);
        emmInit();  // as the program's start-up does before the world load
        std::string message = "no fatal error";
        try {
            ThrowingFatalScope scope;
            LoadWorldData();
        } catch (const FatalErrorRaised& raised) {
            message = raised.what();
        }
        std::ofstream(messageFile) << message;
        _exit(0);
    }
    int raw = 0;
    waitpid(child, &raw, 0);
    std::ifstream in(messageFile);
    std::stringstream message;
    message << in.rdbuf();
    EXPECT_EQ(message.str(), "Unable to find file gbfmtn.txt in q71data directory");
    fs::remove_all(base);
}

}  // namespace
