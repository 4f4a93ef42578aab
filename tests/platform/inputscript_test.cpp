// The headless input script: its lines, its refusals, and waits counted in frames.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "platform/exclusive.h"
#include "platform/inputscript.h"

namespace {

TEST(InputScript, RefusesLinesItDoesNotKnowWithTheLineNumber) {
    struct Case {
        const char* text;
        const char* error;
    } cases[] = {
        {"wait 1\njump 3\n", "line 2: jump 3"},
        {"move 800 10\n", "line 1: move 800 10"},
        {"press -1 4\n", "line 1: press -1 4"},
        {"key 300\n", "line 1: key 300"},
        {"keydown 256\n", "line 1: keydown 256"},
        {"keyup\n", "line 1: keyup"},
        {"wait\n", "line 1: wait"},
        {"dump\n", "line 1: dump"},
        {"until\n", "line 1: until"},
    };
    // Each script has one line the parser refuses: an unknown verb, a value out of range, or a
    // missing argument. The error quotes that line's number and text.
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(plat::loadInputScript(c.text, &error)) << c.text;
        EXPECT_EQ(error, c.error);
        // A refused script leaves no script active.
        EXPECT_FALSE(plat::inputScriptActive());
    }
}

TEST(InputScript, WaitsCountFramesAndTheScriptEndsAfterItsLastLine) {
    // The comment, the CRLF ending and the blank line take no frames. The waits give 3 + 0 + 2 = 5
    // frames, with wait 0 taking none.
    ASSERT_TRUE(plat::loadInputScript("# comment\r\n\nwait 3\nwait 0\nwait 2\n", nullptr));
    int frames = 0;
    while (plat::inputScriptFrame()) ++frames;
    EXPECT_EQ(frames, 5);
    EXPECT_FALSE(plat::inputScriptActive());
    // Once the script has ended, further frames keep returning false.
    EXPECT_FALSE(plat::inputScriptFrame());
}

TEST(InputScript, UntilHoldsTheScriptUntilItsFileExists) {
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("q71-until-" + std::to_string(getpid()));
    std::filesystem::remove(file);
    ASSERT_TRUE(plat::loadInputScript("until " + file.string() + "\nwait 2\n", nullptr));
    for (int frame = 0; frame < 50; ++frame) ASSERT_TRUE(plat::inputScriptFrame()) << "held while the file is missing";
    std::ofstream(file) << "go";
    int frames = 0;
    while (plat::inputScriptFrame()) ++frames;
    // Once the file exists, until lets the script go on, and wait 2 gives exactly two more frames.
    EXPECT_EQ(frames, 2) << "the wait after it runs once the file exists";
    std::filesystem::remove(file);
}

// A chord: keydown holds Shift across frames while key presses and releases
// O; keyup lets Shift go.
TEST(InputScript, KeydownHoldsAKeyUntilItsKeyup) {
    plat::resetWindowSystem();
    // Key lines take no frame of their own. In frame 1 Shift goes down, O is pressed and released,
    // and wait 2 begins; frame 2 ends the wait; frame 3 runs keyup 16 and starts wait 1.
    ASSERT_TRUE(plat::loadInputScript("keydown 16\nkey 79\nwait 2\nkeyup 16\nwait 1\n", nullptr));
    ASSERT_TRUE(plat::inputScriptFrame());
    EXPECT_NE(plat::GetAsyncKeyState(16) & 0x8000, 0) << "Shift held";
    EXPECT_EQ(plat::GetAsyncKeyState(79) & 0x8000, 0) << "O pressed and released";
    ASSERT_TRUE(plat::inputScriptFrame());
    EXPECT_NE(plat::GetAsyncKeyState(16) & 0x8000, 0) << "still held while the script waits";
    ASSERT_TRUE(plat::inputScriptFrame());
    EXPECT_EQ(plat::GetAsyncKeyState(16) & 0x8000, 0) << "released by keyup";
    // The remaining frames are drained so no script stays active for the next test.
    while (plat::inputScriptFrame()) {
    }
    plat::resetWindowSystem();
}

// A script names keys by virtual key; the window gets each key with the
// scan code the keyboard gives it (the flight's key table reads scan codes):
// O is 0x18, Shift the left one (0x2A), an arrow key extended.
std::vector<std::pair<unsigned, plat::LPARAM>> keyMessages;
TEST(InputScript, KeysCarryTheirScanCodes) {
    plat::resetWindowSystem();
    keyMessages.clear();
    const plat::Hwnd window = plat::CreateWindow("STATIC", "", plat::WS_POPUP | plat::WS_VISIBLE, 0, 0, 10, 10, 0, 0);
    // The procedure records the virtual key and lParam of each WM_KEYDOWN in the global
    // keyMessages.
    plat::SetWindowProc(window, [](plat::Hwnd, unsigned m, plat::WPARAM wp, plat::LPARAM lp) -> plat::LRESULT {
        if (m == plat::WM_KEYDOWN) keyMessages.push_back({static_cast<unsigned>(wp), lp});
        return 0;
    });
    plat::SetActiveWindow(window);
    plat::SetFocus(window);
    // Three key-down messages are expected: Shift, O, and Up (38). keyup sends no WM_KEYDOWN.
    ASSERT_TRUE(plat::loadInputScript("keydown 16\nkey 79\nkeyup 16\nkey 38\n", nullptr));
    while (plat::inputScriptFrame()) {
    }
    // Queued key messages reach the window procedure only once the queue is pumped.
    plat::pumpUntilIdle();
    ASSERT_EQ(keyMessages.size(), 3u);
    // The scan code sits in bits 16 to 23 of lParam.
    const auto scan = [](plat::LPARAM lp) { return (static_cast<std::uint32_t>(lp) >> 16) & 0xFF; };
    const auto extended = [](plat::LPARAM lp) { return (static_cast<std::uint32_t>(lp) & plat::KF_EXTENDED_BIT) != 0; };
    EXPECT_EQ(keyMessages[0].first, 16u);
    EXPECT_EQ(scan(keyMessages[0].second), 0x2Au);
    EXPECT_EQ(keyMessages[1].first, 79u);
    EXPECT_EQ(scan(keyMessages[1].second), 0x18u);
    EXPECT_FALSE(extended(keyMessages[1].second));
    EXPECT_EQ(scan(keyMessages[2].second), 0x48u);
    EXPECT_TRUE(extended(keyMessages[2].second));
    unsigned code = 0;
    bool ext = false;
    EXPECT_FALSE(plat::scanCodeOfVirtualKey(0xE8, &code, &ext)) << "no key gives an unassigned virtual key";
    plat::resetWindowSystem();
}

// The dump and the script's positions follow the desktop's size.
TEST(InputScript, DumpsTheDesktopAtItsCurrentSize) {
    plat::resetWindowSystem();
    plat::resetDisplay();
    // A 640 x 480 desktop bounds the coordinates that move accepts, so 700 is past it.
    ASSERT_EQ(plat::displaySetMode(640, 480, 32), plat::DisplayResult::Ok);
    std::string error;
    EXPECT_FALSE(plat::loadInputScript("move 700 10\n", &error)) << "past the 640 x 480 desktop";
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("q71-dump-" + std::to_string(getpid()) + ".ppm");
    // 639, 479 is the last pixel, and it is accepted.
    ASSERT_TRUE(plat::loadInputScript("move 639 479\ndump " + file.string() + "\n", &error)) << error;
    while (plat::inputScriptFrame()) {
    }
    std::ifstream in(file, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    const std::string ppm = bytes.str();
    // A binary PPM starts with a header giving width, height and the maximum value, followed by 3
    // bytes per pixel.
    const std::string header = "P6\n640 480\n255\n";
    EXPECT_EQ(ppm.substr(0, header.size()), header);
    EXPECT_EQ(ppm.size(), header.size() + 640u * 480u * 3u);
    std::filesystem::remove(file);
    plat::resetDisplay();
    plat::resetWindowSystem();
}

}  // namespace

namespace {

// Runs startInputScript with Q71_INPUT naming path; what it said on standard error.
std::string startWith(const std::string& path, bool* started) {
    ::setenv("Q71_INPUT", path.c_str(), 1);
    // Standard error is captured around the start so the exact message can be compared, and
    // Q71_INPUT is unset afterwards so later tests do not pick it up.
    testing::internal::CaptureStderr();
    *started = plat::startInputScript();
    ::unsetenv("Q71_INPUT");
    return testing::internal::GetCapturedStderr();
}

}  // namespace

TEST(InputScript, OnlyARegularFileOfAtMostOneMebibyteIsRead) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("q71_inputscript_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string fifo = (dir / "fifo").string();
    // A FIFO must be refused like the other files that are not regular.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string longest = (dir / "longest.txt").string(), longer = (dir / "longer.txt").string();
    // Comment lines of 64 bytes: the whole file is read and parsed, or refused.
    const std::string line = "#" + std::string(62, '-') + "\n";
    {
        std::ofstream out(longest, std::ios::binary);
        // With the 1048576-byte limit the message names, 16384 lines of 64 bytes fill it exactly.
        for (std::size_t i = 0; i < plat::INPUT_SCRIPT_MAX_BYTES / line.size(); ++i) out << line;
    }
    std::filesystem::copy_file(longest, longer);
    // The newline appended to the copy makes it one byte over the limit.
    std::ofstream(longer, std::ios::app) << "\n";
    struct Case {
        std::string path;
        bool started;
        std::string said;
    } cases[] = {
        {"/dev/zero", false, "Q71_INPUT: cannot read /dev/zero\n"},
        {fifo, false, "Q71_INPUT: cannot read " + fifo + "\n"},
        {dir.string(), false, "Q71_INPUT: cannot read " + dir.string() + "\n"},
        {longer, false, "Q71_INPUT: " + longer + ": longer than 1048576 bytes\n"},
        {longest, true, ""},
    };
    // /dev/zero is a character device and dir is a directory, so each, like the FIFO, is refused
    // with "cannot read". Only longest starts.
    for (const Case& c : cases) {
        bool started = false;
        EXPECT_EQ(startWith(c.path, &started), c.said) << c.path;
        EXPECT_EQ(started, c.started) << c.path;
    }
    // longest is the last script started, and since it is only comments it ends at its first
    // frame.
    EXPECT_FALSE(plat::inputScriptFrame()) << "the script of comments alone ends at its first frame";
    std::filesystem::remove_all(dir);
}
