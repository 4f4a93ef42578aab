// The whole program driven by an input script, headless and under a virtual X
// display (Xvfb): after the slide-in the main menu equals a picture composed
// here by ImageMagick from our generated pictures at the menu file's
// positions; headless, a hover lights its glow; EXIT ends the program with
// status 0. Under Xvfb the picture is also grabbed from the X server, and a
// click of no length made by the X server's XTEST extension chooses EXIT.
//
// Tolerance 0: our palettes are multiples of 4, so keeping 6 bits a gun loses
// nothing, and the desktop copies the region's pixels unscaled; under Xvfb
// (24 bits) the presenter's window is the 800 x 600 desktop, unscaled.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/support/gamerun.h"

namespace fs = std::filesystem;

namespace {

std::vector<unsigned char> readPpm(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    int width = 0, height = 0, maximum = 0;
    in >> magic >> width >> height >> maximum;
    in.get();
    if (magic != "P6" || width != 800 || height != 600 || maximum != 255) return {};
    std::vector<unsigned char> pixels(800 * 600 * 3);
    in.read(reinterpret_cast<char*>(pixels.data()), static_cast<std::streamsize>(pixels.size()));
    return in ? pixels : std::vector<unsigned char>{};
}

int differingPixels(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b) {
    int count = 0;
    for (std::size_t i = 0; i + 2 < a.size() && i + 2 < b.size(); i += 3)
        if (a[i] != b[i] || a[i + 1] != b[i + 1] || a[i + 2] != b[i + 2]) ++count;
    return count;
}

const fs::path pictures = fs::path(Q71_BINARY_DIR) / "iff" / "256";

// The menu after its slide-in, pointer off every area, composed by ImageMagick:
// the items are 220x36 faces stacked 36 apart from y 140 at x 540; the bar at y 560.
std::string composeMenuReference(const fs::path& reference) {
    std::string command = "convert " + (pictures / "menubg.pcx").string();
    for (int i = 0; i < 11; ++i)
        command += " \\( " + (pictures / "menuitems.pcx").string() + " -crop 220x36+0+" + std::to_string(i * 36) +
                   " +repage \\) -geometry +540+" + std::to_string(140 + i * 36) + " -composite";
    command += " " + (pictures / "menubar.pcx").string() + " -geometry +0+560 -composite";
    command += " -depth 8 " + reference.string();
    return std::system(command.c_str()) == 0 ? std::string() : command;
}

TEST(MenuProcess, MenuMatchesItsPicturesHoverGlowsAndExitEndsCleanly) {
    const fs::path root = fs::temp_directory_path() / ("q71-menu-" + std::to_string(getpid()));
    fs::remove_all(root);
    fs::create_directories(root);
    const fs::path reference = root / "reference.ppm";
    const fs::path litReference = root / "lit.ppm";
    ASSERT_EQ(composeMenuReference(reference), "");
    // Lit: the Options face (area 6, y 356) under its glow.
    ASSERT_EQ(std::system(("convert " + reference.string() + " " + (pictures / "glow_options.pcx").string() +
                           " -geometry +540+356 -composite -depth 8 " + litReference.string())
                              .c_str()),
              0);

    const fs::path script = root / "script.txt";
    std::ofstream(script) << "key 13\nmove 100 300\nwait 80\ndump " << (root / "menu.ppm").string()
                          << "\nmove 600 370\nwait 10\ndump " << (root / "hover.ppm").string()
                          << "\npress 600 400\nwait 200\n";
    setenv("Q71_INPUT", script.c_str(), 1);
    const GameRun run = runGameHeadless(root / "run", Q71_BINARY_DIR);
    unsetenv("Q71_INPUT");
    EXPECT_EQ(run.status, 0) << run.err;

    const std::vector<unsigned char> expected = readPpm(reference), menu = readPpm(root / "menu.ppm");
    ASSERT_FALSE(expected.empty());
    ASSERT_FALSE(menu.empty()) << "no desktop dump";
    EXPECT_EQ(differingPixels(menu, expected), 0);
    const std::vector<unsigned char> lit = readPpm(litReference), hover = readPpm(root / "hover.ppm");
    ASSERT_FALSE(hover.empty());
    EXPECT_EQ(differingPixels(hover, lit), 0);
    EXPECT_GT(differingPixels(hover, expected), 0) << "the glow changed nothing";
    if (!HasFailure()) fs::remove_all(root);
}

// The demonstration switch: DEMO flies 50 frames at once, then the menu comes
// back, drawn as after its slide-in, and the script's press on EXIT ends the
// program with status 0.
TEST(MenuProcess, AfterTheDemonstrationSwitchTheMenuComesBackAndExitEnds) {
    const fs::path root = fs::temp_directory_path() / ("q71-menu-demo-" + std::to_string(getpid()));
    fs::remove_all(root);
    fs::create_directories(root);
    const fs::path reference = root / "reference.ppm", after = root / "after.ppm", script = root / "script.txt";
    ASSERT_EQ(composeMenuReference(reference), "");
    // The script plays the flight's 50 frames as well: the wait covers them
    // and the menu's slide-in after them.
    std::ofstream(script) << "key 13\nmove 100 300\nwait 140\ndump " << after.string() << "\npress 600 400\nwait 200\n";
    setenv("Q71_INPUT", script.c_str(), 1);
    setenv("Q71_DEMO_FRAMES", "50", 1);
    const GameProcess game = startGame(root / "run", Q71_BINARY_DIR, {}, nullptr);
    unsetenv("Q71_DEMO_FRAMES");
    unsetenv("Q71_INPUT");
    const GameRun run = finishGame(game, 180000);
    EXPECT_EQ(run.status, 0) << "(-1: still running, the press on EXIT was not taken)\n" << run.err;
    EXPECT_NE(run.err.find("DEMO: 50 frames flown"), std::string::npos) << run.err;
    const std::vector<unsigned char> expected = readPpm(reference), menu = readPpm(after);
    ASSERT_FALSE(expected.empty());
    ASSERT_FALSE(menu.empty()) << "no desktop dump after the flight";
    EXPECT_EQ(differingPixels(menu, expected), 0) << "the menu after the flight";
    if (!HasFailure()) fs::remove_all(root);
}

// ---- under a virtual X display ----------------------------------------------------------

bool onPath(const char* program) {
    const char* path = std::getenv("PATH");
    std::stringstream folders(path ? path : "");
    std::string folder;
    while (std::getline(folders, folder, ':'))
        if (!folder.empty() && access((fs::path(folder) / program).c_str(), X_OK) == 0) return true;
    return false;
}

// An Xvfb server of one 800 x 600 screen at 24 bits on a display number it
// picks itself (-displayfd), stopped when this goes out of scope.
struct VirtualDisplay {
    pid_t pid = -1;
    std::string name;  // ":N", empty when the server did not start

    VirtualDisplay() {
        int ready[2];
        if (pipe(ready) != 0) return;
        pid = fork();
        if (pid == 0) {
            close(ready[0]);
            const int quiet = open("/dev/null", O_WRONLY);
            dup2(quiet, 1);
            dup2(quiet, 2);
            const std::string fd = std::to_string(ready[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "800x600x24", "-nolisten", "tcp",
                   static_cast<char*>(nullptr));
            _exit(127);
        }
        close(ready[1]);
        // The server writes its display number once it accepts clients (EOF if it failed).
        std::string number;
        char c = 0;
        while (read(ready[0], &c, 1) == 1 && c != '\n') number += c;
        close(ready[0]);
        if (!number.empty()) name = ":" + number;
    }
    ~VirtualDisplay() {
        if (pid <= 0) return;
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
    }
};

bool waitForFile(const fs::path& file, int timeoutMs) {
    for (int waited = 0; waited < timeoutMs; waited += 20) {
        if (fs::exists(file)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

// The X server's screen, grabbed until it equals `expected` or about five
// seconds pass: the presenter shows a changed desktop within a few of its
// 10 ms presents. The pixels that differ at the last grab (-1: no grab).
int grabUntilEqual(const std::string& display, const fs::path& grab, const std::vector<unsigned char>& expected) {
    const std::string command = "import -display " + display + " -window root -depth 8 " + grab.string() + " 2>/dev/null";
    int differing = -1;
    for (int attempt = 0; attempt < 50 && differing != 0; ++attempt) {
        if (attempt) std::this_thread::sleep_for(std::chrono::milliseconds(100));
        if (std::system(command.c_str()) != 0) continue;
        const std::vector<unsigned char> grabbed = readPpm(grab);
        differing = grabbed.empty() ? -1 : differingPixels(grabbed, expected);
    }
    return differing;
}

TEST(MenuProcess, UnderXvfbTheWindowShowsTheMenuAndExitEndsCleanly) {
    if (!onPath("Xvfb"))
        GTEST_SKIP() << "Xvfb is not installed: scripts/setup.sh installs it with the test packages, as CI does";
    ASSERT_TRUE(onPath("import")) << "ImageMagick's import grabs the X screen";
    const fs::path root = fs::temp_directory_path() / ("q71-menu-x-" + std::to_string(getpid()));
    fs::remove_all(root);
    fs::create_directories(root);
    const fs::path reference = root / "reference.ppm", litReference = root / "lit.ppm";
    ASSERT_EQ(composeMenuReference(reference), "");
    // Lit: the Options face (area 6, y 356) under its glow.
    ASSERT_EQ(std::system(("convert " + reference.string() + " " + (pictures / "glow_options.pcx").string() +
                           " -geometry +540+356 -composite -depth 8 " + litReference.string())
                              .c_str()),
              0);
    const std::vector<unsigned char> expected = readPpm(reference), lit = readPpm(litReference);
    ASSERT_FALSE(expected.empty());
    ASSERT_FALSE(lit.empty());

    VirtualDisplay display;
    ASSERT_FALSE(display.name.empty()) << "Xvfb did not start";
    // The script dumps the desktop once the menu is in and holds until this
    // test has grabbed the screen from the X server; then a hover, held until
    // the lit menu is grabbed; then EXIT.
    const fs::path dump = root / "menu.ppm", hoverDump = root / "hover.ppm", script = root / "script.txt";
    const fs::path go = root / "go", goOn = root / "go-on";
    std::ofstream(script) << "key 13\nmove 100 300\nwait 80\ndump " << dump.string() << "\nuntil " << go.string()
                          << "\nmove 600 370\nwait 10\ndump " << hoverDump.string() << "\nuntil " << goOn.string()
                          << "\npress 600 400\nwait 200\n";
    setenv("Q71_INPUT", script.c_str(), 1);
    const GameProcess game = startGame(root / "run", Q71_BINARY_DIR, {}, display.name.c_str());
    unsetenv("Q71_INPUT");

    int differing = -1, litDiffering = -1;
    if (waitForFile(dump, 60000)) differing = grabUntilEqual(display.name, root / "grab.ppm", expected);
    std::ofstream(go) << "go";
    if (waitForFile(hoverDump, 60000)) litDiffering = grabUntilEqual(display.name, root / "grab-lit.ppm", lit);
    std::ofstream(goOn) << "go";
    const GameRun run = finishGame(game, 60000);
    EXPECT_EQ(run.status, 0) << run.err;
    ASSERT_TRUE(fs::exists(dump)) << "the menu was never dumped\n" << run.err;
    EXPECT_EQ(differing, 0) << "pixels of the X server's screen that differ from the composed menu (-1: no grab)";
    EXPECT_EQ(litDiffering, 0) << "pixels of the X server's screen that differ from the lit menu (-1: no grab)";
    const std::vector<unsigned char> menu = readPpm(dump);
    ASSERT_FALSE(menu.empty());
    EXPECT_EQ(differingPixels(menu, expected), 0) << "the desktop dump";
    if (!HasFailure()) fs::remove_all(root);
}

// Pointer input made by the X server's XTEST extension, as a scripted click
// tool or a touchpad tap makes it: the libraries are opened at run time.
struct XTestPointer {
    using OpenDisplay = void* (*)(const char*);
    using CloseDisplay = int (*)(void*);
    using Flush = int (*)(void*);
    using FakeMotion = int (*)(void*, int, int, int, unsigned long);
    using FakeButton = int (*)(void*, unsigned, int, unsigned long);
    void* x11 = dlopen("libX11.so.6", RTLD_NOW);
    void* xtst = dlopen("libXtst.so.6", RTLD_NOW);
    void* display = nullptr;
    CloseDisplay closeDisplay = nullptr;
    Flush flush = nullptr;
    FakeMotion fakeMotion = nullptr;
    FakeButton fakeButton = nullptr;

    explicit XTestPointer(const std::string& name) {
        if (!x11 || !xtst) return;
        auto openDisplay = reinterpret_cast<OpenDisplay>(dlsym(x11, "XOpenDisplay"));
        closeDisplay = reinterpret_cast<CloseDisplay>(dlsym(x11, "XCloseDisplay"));
        flush = reinterpret_cast<Flush>(dlsym(x11, "XFlush"));
        fakeMotion = reinterpret_cast<FakeMotion>(dlsym(xtst, "XTestFakeMotionEvent"));
        fakeButton = reinterpret_cast<FakeButton>(dlsym(xtst, "XTestFakeButtonEvent"));
        if (openDisplay && closeDisplay && flush && fakeMotion && fakeButton) display = openDisplay(name.c_str());
    }
    ~XTestPointer() {
        if (display) closeDisplay(display);
        if (xtst) dlclose(xtst);
        if (x11) dlclose(x11);
    }
    // The pointer to (x, y) of the screen, then a left click whose release
    // follows its press at once (0 ms between them).
    void clickAt(int x, int y) {
        fakeMotion(display, 0, x, y, 0);
        fakeButton(display, 1, 1, 0);
        fakeButton(display, 1, 0, 0);
        flush(display);
    }
};

// A click of no length on EXIT, made by the X server: its press and release
// reach the program in one go, and the menu still acts on it.
TEST(MenuProcess, UnderXvfbAClickOfNoLengthChoosesExit) {
    if (!onPath("Xvfb"))
        GTEST_SKIP() << "Xvfb is not installed: scripts/setup.sh installs it with the test packages, as CI does";
    const fs::path root = fs::temp_directory_path() / ("q71-menu-tap-" + std::to_string(getpid()));
    fs::remove_all(root);
    fs::create_directories(root);
    VirtualDisplay display;
    ASSERT_FALSE(display.name.empty()) << "Xvfb did not start";
    XTestPointer pointer(display.name);
    ASSERT_NE(pointer.display, nullptr) << "libXtst or the display's XTEST extension is missing";
    // The script waits for the menu to slide in, says so and ends; the game stays in the menu.
    const fs::path inMenu = root / "menu.ppm", script = root / "script.txt";
    std::ofstream(script) << "key 13\nmove 100 300\nwait 80\ndump " << inMenu.string() << "\n";
    setenv("Q71_INPUT", script.c_str(), 1);
    const GameProcess game = startGame(root / "run", Q71_BINARY_DIR, {}, display.name.c_str());
    unsetenv("Q71_INPUT");
    const bool menuShown = waitForFile(inMenu, 60000);
    if (menuShown) pointer.clickAt(600, 400);
    const GameRun run = finishGame(game, 20000);
    ASSERT_TRUE(menuShown) << "the menu never came\n" << run.err;
    EXPECT_EQ(run.status, 0) << "the click on EXIT was lost (-1: the game was still running)\n" << run.err;
    if (!HasFailure()) fs::remove_all(root);
}

}  // namespace
