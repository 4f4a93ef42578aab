// Runs the built q71 as a separate process, headless, the way a player starts
// it from a folder: for tests of what the whole program does at start-up.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

struct GameRun {
    int status = -1;   // exit status, -1 when it did not exit normally
    std::string err;   // everything it wrote to standard error
};

// q71 with the base directory `base` (KBT), working in root/cwd, its state and
// runtime folders in root/state and root/run (all three created when missing);
// `words` go on its command line.
GameRun runGameHeadless(const std::filesystem::path& root, const std::filesystem::path& base,
                        const std::vector<std::string>& words = {});
