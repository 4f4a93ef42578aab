// Runs the built q71 as a separate process, headless, the way a player starts
// it from a folder: for tests of what the whole program does at start-up.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

struct GameRun {
    int status = -1;   // exit status, -1 when it did not exit normally
    std::string err;   // everything it wrote to standard error
};

// A roster of one listed pilot, current, in "players\0\" ("Test Pilot",
// callsign "Ace"): at the login Enter confirms it. Written into the folder.
void writeListedPilot(const std::filesystem::path& folder);

// q71 with the base directory `base` (KBT), working in root/cwd, its state and
// runtime folders in root/state and root/run (all three created when missing);
// `words` go on its command line. Unless root/cwd holds a "players.lst", the
// listed pilot is written there, so a script that starts with Enter logs in.
GameRun runGameHeadless(const std::filesystem::path& root, const std::filesystem::path& base,
                        const std::vector<std::string>& words = {});

// The same run started without waiting: headless when `display` is null, else
// on that X display (DISPLAY) with the presenter's window.
struct GameProcess {
    pid_t pid = -1;
    std::filesystem::path root;
};
GameProcess startGame(const std::filesystem::path& root, const std::filesystem::path& base,
                      const std::vector<std::string>& words, const char* display);
// Waits for the game's exit; after timeoutMs it is killed and the run reports status -1.
GameRun finishGame(const GameProcess& game, int timeoutMs);
