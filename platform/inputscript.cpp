/*
 * Parses a line-based script of pointer, button, key, wait, file-wait, dump and close steps into a
 * file-scope vector, then plays it through inputScriptFrame, one call a frame, which posts input
 * events to the window layer. loadInputScript resets all play state (cursor, wait count, pending
 * release) before parsing, and startInputScript reads the file named by Q71_INPUT into text and
 * hands it to loadInputScript. Playback keeps the pointer position between steps, so button and
 * key events carry the last moved-to coordinates. Separately, a signal handler sets an atomic flag
 * that closeSignalled reports, and dumpDesktopPpm writes the desktop pixels as a binary PPM.
 */
#include "platform/inputscript.h"

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <vector>

#include <unistd.h>

#include "platform/paths.h"
#include "platform/window.h"

namespace plat {

namespace {

// One step kind per script verb.
enum class Step { Move, Press, Down, Up, Key, KeyDown, KeyUp, Wait, Until, Dump, Close };
// One parsed script line. x and y serve move and press. value holds the virtual-key code of key
// steps or the frame count of wait. file serves until and dump.
struct ScriptLine {
    Step step = Step::Wait;
    int x = 0, y = 0;
    unsigned value = 0;
    std::string file;
};

// Play state: next indexes the line to run, waiting counts the frames still to skip of the current
// wait, and active tells whether a script is playing.
std::vector<ScriptLine> script;
std::size_t next = 0;
unsigned waiting = 0;
bool active = false;
// Last pointer position. It is stamped on every posted event, including button, key and close
// events.
int pointerX = 0, pointerY = 0;
// Written from the signal handler, hence atomic.
std::atomic<bool> signalled{false};
// Set by press, so that the next frame posts the button release before anything else.
bool releasePending = false;

// Does nothing but set the flag; the game loop polls closeSignalled.
void onSignal(int) { signalled = true; }

// Builds one event at the current pointer position. Pointer and close events leave button and key
// at 0.
void post(InputKind kind, int button = 0, unsigned key = 0) {
    InputEvent event;
    event.kind = kind;
    event.x = pointerX;
    event.y = pointerY;
    event.button = button;
    event.virtualKey = key;
    // The flight's keys are read by scan code: give the key the one it has.
    if (kind == InputKind::KeyDown || kind == InputKind::KeyUp) scanCodeOfVirtualKey(key, &event.scanCode, &event.extended);
    postInputEvent(event);
}

}  // namespace

// The first word of each line picks the step, and words past the ones a step needs are ignored. On
// the first bad line the whole script is dropped and active stays false, so a half-read script
// never plays.
bool loadInputScript(const std::string& text, std::string* error) {
    script.clear();
    next = 0;
    waiting = 0;
    active = false;
    releasePending = false;
    // Positions lie on the desktop as it is when the script is read.
    const Size desktop = desktopSize();
    std::istringstream lines(text);
    std::string raw;
    // Counts every line, blank and comment lines included, so the number in the error matches the
    // file's own line number.
    int number = 0;
    while (std::getline(lines, raw)) {
        ++number;
        // Strips a trailing CR so CRLF scripts parse the same as LF ones.
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();
        std::istringstream words(raw);
        std::string verb;
        // A line with no words fails the read and is skipped. So is a line whose first word starts
        // with "#".
        if (!(words >> verb) || verb[0] == '#') continue;
        ScriptLine line;
        bool ok = true;
        if (verb == "move" || verb == "press") {
            line.step = verb == "move" ? Step::Move : Step::Press;
            // Checked against the desktop size read once above. On a 1024 x 768 desktop, "press
            // 1024 10" fails because x must be below 1024.
            ok = static_cast<bool>(words >> line.x >> line.y) && line.x >= 0 && line.y >= 0 &&
                 line.x < desktop.cx && line.y < desktop.cy;
        } else if (verb == "down") {
            line.step = Step::Down;
        } else if (verb == "up") {
            line.step = Step::Up;
        } else if (verb == "key" || verb == "keydown" || verb == "keyup") {
            line.step = verb == "key" ? Step::Key : verb == "keydown" ? Step::KeyDown : Step::KeyUp;
            ok = static_cast<bool>(words >> line.value) && line.value < 256;
        } else if (verb == "wait") {
            line.step = Step::Wait;
            // A wait is capped at one million frames.
            ok = static_cast<bool>(words >> line.value) && line.value <= 1000000;
        } else if (verb == "until") {
            line.step = Step::Until;
            // Only the first word is taken, so a file name containing spaces cannot be given.
            ok = static_cast<bool>(words >> line.file);
        } else if (verb == "dump") {
            line.step = Step::Dump;
            ok = static_cast<bool>(words >> line.file);
        } else if (verb == "close") {
            line.step = Step::Close;
        } else {
            ok = false;
        }
        if (!ok) {
            if (error) *error = "line " + std::to_string(number) + ": " + raw;
            script.clear();
            return false;
        }
        script.push_back(line);
    }
    // Set only after the whole text has parsed.
    active = true;
    return true;
}

bool startInputScript() {
    const char* path = std::getenv("Q71_INPUT");
    // An unset or empty variable returns false with no message; only the read failures below print
    // one.
    if (!path || !*path) return false;
    // Only a regular file, opened as data files are: a FIFO or a device such
    // as /dev/zero would block start-up or read without end.
    std::FILE* file = openHostFile(path, "rb");
    if (!file) {
        std::fprintf(stderr, "Q71_INPUT: cannot read %s\n", path);
        return false;
    }
    // Read in steps up to one byte past the limit, so a short script costs
    // no megabyte of zeroed memory.
    std::string text;
    char step[4096];
    while (text.size() <= INPUT_SCRIPT_MAX_BYTES) {
        // Each read asks for at most 4096 bytes and never goes past the limit plus one. With
        // 1,048,575 bytes already read, it asks for at most 2 more. Reaching limit + 1 ends the
        // loop, and the size check below then rejects the file.
        const std::size_t read = std::fread(step, 1, std::min(sizeof step, INPUT_SCRIPT_MAX_BYTES + 1 - text.size()), file);
        if (read == 0) break;
        text.append(step, read);
    }
    const std::size_t got = text.size();
    // The error flag is taken before fclose, since the handle is gone afterwards.
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) {
        std::fprintf(stderr, "Q71_INPUT: cannot read %s\n", path);
        return false;
    }
    if (got > INPUT_SCRIPT_MAX_BYTES) {
        std::fprintf(stderr, "Q71_INPUT: %s: longer than %zu bytes\n", path, INPUT_SCRIPT_MAX_BYTES);
        return false;
    }
    std::string error;
    if (!loadInputScript(text, &error)) {
        std::fprintf(stderr, "Q71_INPUT: %s: bad %s\n", path, error.c_str());
        return false;
    }
    return true;
}

bool inputScriptActive() { return active; }

// Returns true while the script still has work, including frames spent releasing a press, waiting,
// or polling for a file.
bool inputScriptFrame() {
    if (!active) return false;
    // The release comes before the wait count, so a press always takes its own frame before any
    // following wait starts counting.
    if (releasePending) {
        // A press holds the button for one frame, so the front end sees it held.
        releasePending = false;
        post(InputKind::ButtonUp);
        return true;
    }
    if (waiting) {
        --waiting;
        return true;
    }
    // Within one frame, lines run until one that must span frames returns: a press, a non-zero
    // wait, or an until whose file is absent. Moves, buttons, keys, dumps and close all go out in
    // the same frame.
    while (next < script.size()) {
        const ScriptLine& line = script[next++];
        switch (line.step) {
        case Step::Move:
            pointerX = line.x;
            pointerY = line.y;
            post(InputKind::MouseMove);
            break;
        case Step::Press:
            pointerX = line.x;
            pointerY = line.y;
            post(InputKind::MouseMove);
            post(InputKind::ButtonDown);
            releasePending = true;
            return true;
        case Step::Down: post(InputKind::ButtonDown); break;
        case Step::Up: post(InputKind::ButtonUp); break;
        case Step::Key:
            post(InputKind::KeyDown, 0, line.value);
            post(InputKind::KeyUp, 0, line.value);
            break;
        case Step::KeyDown: post(InputKind::KeyDown, 0, line.value); break;
        case Step::KeyUp: post(InputKind::KeyUp, 0, line.value); break;
        case Step::Wait:
            // "wait 0" falls through to the next line in the same frame.
            if (line.value) {
                // The frame that reaches the wait counts as its first. "wait 3" returns true now
                // and on the next two calls, and the following line runs on the fourth call.
                waiting = line.value - 1;
                return true;
            }
            break;
        case Step::Until:
            // access with F_OK tests only that the file exists.
            if (access(line.file.c_str(), F_OK) != 0) {
                // Stepping back keeps this line as the next to run, so the file is checked once a
                // frame.
                --next;  // this line again at the next frame
                return true;
            }
            break;
        case Step::Dump:
            // A failed dump is reported but does not stop the script.
            if (!dumpDesktopPpm(line.file.c_str())) std::fprintf(stderr, "Q71_INPUT: cannot write %s\n", line.file.c_str());
            break;
        case Step::Close: post(InputKind::Close); break;
        }
    }
    // Reached when the lines run out. Later calls return false at once until another script is
    // loaded.
    active = false;
    return false;
}

void installCloseSignals() {
    // The empty mask blocks no extra signals while the handler runs.
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

bool closeSignalled() { return signalled; }

// Writes the header, then rows top to bottom at three bytes a pixel. Bits 16-23, 8-15 and 0-7 of
// each pixel become red, green and blue, and the top byte is dropped; 0x00FF8000 is written as FF
// 80 00.
bool dumpDesktopPpm(const char* path) {
    Size size;
    const std::vector<std::uint32_t> pixels = desktopPixels(&size);
    std::FILE* file = std::fopen(path, "wb");
    if (!file) return false;
    std::fprintf(file, "P6\n%d %d\n255\n", size.cx, size.cy);
    std::vector<unsigned char> row(static_cast<std::size_t>(size.cx) * 3);
    for (int y = 0; y < size.cy; ++y) {
        for (int x = 0; x < size.cx; ++x) {
            const std::uint32_t p = pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(size.cx) + static_cast<std::size_t>(x)];
            row[static_cast<std::size_t>(x) * 3] = static_cast<unsigned char>(p >> 16);
            row[static_cast<std::size_t>(x) * 3 + 1] = static_cast<unsigned char>(p >> 8);
            row[static_cast<std::size_t>(x) * 3 + 2] = static_cast<unsigned char>(p);
        }
        std::fwrite(row.data(), 1, row.size(), file);
    }
    // The result comes from fclose, which also flushes the buffered rows.
    return std::fclose(file) == 0;
}

}  // namespace plat
