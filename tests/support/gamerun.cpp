/*
 * Runs the built game in a forked child whose stderr, working folder and XDG folders all point
 * into a per-run root, and collects its exit status and stderr text. startGame only forks;
 * finishGame polls with a time limit, and runGameHeadless waits with no limit. Both read the
 * output through collect, which reads root/stderr.txt.
 */
#include "tests/support/gamerun.h"

#include <chrono>
#include <csignal>
#include <fstream>
#include <sstream>
#include <thread>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

GameRun collect(const fs::path& root, int raw) {
    GameRun run;
    // A child killed by a signal reports status -1.
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    std::ifstream in(root / "stderr.txt");
    std::stringstream text;
    text << in.rdbuf();
    run.err = text.str();
    return run;
}

}  // namespace

void writeListedPilot(const fs::path& folder) {
    std::ofstream(folder / "players.lst", std::ios::binary)
        << "CURRENT_PLAYER 0\nPLAYER \"Test Pilot\" \"Ace\" \"players\\0\\\" 0 0 0 \n";
}

GameProcess startGame(const fs::path& root, const fs::path& base, const std::vector<std::string>& words,
                      const char* display) {
    for (const char* dir : {"state", "run", "cwd"}) fs::create_directories(root / dir);
    // The roster is written only when missing, so a test that wrote its own players.lst keeps it.
    if (!fs::exists(root / "cwd" / "players.lst")) writeListedPilot(root / "cwd");
    const fs::path errFile = root / "stderr.txt";
    const pid_t child = fork();
    if (child == 0) {
        // The child truncates stderr.txt, so each run collects only its own output.
        const int fd = open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(fd, 2);
        if (chdir((root / "cwd").c_str()) != 0) _exit(120);
        setenv("KBT", base.c_str(), 1);
        if (display) {
            unsetenv("Q71_VIDEO");
            unsetenv("WAYLAND_DISPLAY");
            setenv("DISPLAY", display, 1);
        } else {
            setenv("Q71_VIDEO", "headless", 1);
        }
        setenv("XDG_STATE_HOME", (root / "state").c_str(), 1);
        setenv("XDG_RUNTIME_DIR", (root / "run").c_str(), 1);
        unsetenv("KBTDEBUG");
        // Headless, the front end waits in the menu for input: the script closes it.
        setenv("Q71_INPUT", Q71_SOURCE_DIR "/tests/fixtures/input/close.txt", 0);
        std::vector<char*> argv = {const_cast<char*>(Q71_EXE)};
        for (const std::string& word : words) argv.push_back(const_cast<char*>(word.c_str()));
        argv.push_back(nullptr);
        execv(Q71_EXE, argv.data());
        // Exit codes 120 (chdir failed) and 121 (execv failed) show that the game never started.
        _exit(121);
    }
    return GameProcess{child, root};
}

GameRun finishGame(const GameProcess& game, int timeoutMs) {
    int raw = 0;
    // Polls every 10 ms without blocking; with timeoutMs 5000, roughly 500 polls pass before
    // SIGKILL, and the extra waitpid then reaps the child.
    for (int waited = 0;; waited += 10) {
        const pid_t done = waitpid(game.pid, &raw, WNOHANG);
        if (done == game.pid) break;
        // If waitpid fails, an empty run with status -1 comes back and no stderr is read.
        if (done < 0) return GameRun{};
        if (waited >= timeoutMs) {
            kill(game.pid, SIGKILL);
            waitpid(game.pid, &raw, 0);
            GameRun run = collect(game.root, raw);
            run.status = -1;
            run.err += "\n(killed: no exit within the time allowed)";
            return run;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return collect(game.root, raw);
}

GameRun runGameHeadless(const fs::path& root, const fs::path& base, const std::vector<std::string>& words) {
    const GameProcess game = startGame(root, base, words, nullptr);
    int raw = 0;
    waitpid(game.pid, &raw, 0);
    return collect(root, raw);
}
