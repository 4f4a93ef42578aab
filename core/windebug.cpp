/*
 * Keeps a scrolling text log window and a pixel graph for debugging. Senders on any thread format
 * a line in WinDebugPrintf or TraceFocusMessage; sendLine hands it to the window thread with a
 * synchronous message, and debugWindowProc appends it to a fixed byte store under linesLock, then
 * resets the scroll bar and asks for a repaint. The messages the procedure handles end in
 * refreshWindow, apart from painting and unused keys. The graph keeps rows of samples per trace
 * that AddGraphSample shifts in and DrawGraphWindow joins into lines through caller-supplied
 * region and font hooks; both do nothing until OpenDebugWindow has stored a window, and
 * ResetDebugWindow returns this state to its start.
 */
#include "core/windebug.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "core/fatal.h"
#include "platform/paths.h"
#include "platform/system.h"

// Shared graph state: the pixel buffer, the font, the sample step and one record per trace;
// DrawGraphWindow checks the pixel pointer before drawing into it.
GraphWindowRecord GraphWindow;

namespace {

// Region hooks as last given to SetGraphRegionHooks; each use checks its member first, so a member
// left empty just skips that step.
GraphRegionHooks graphHooks;
GraphFontHooks graphFontHooks;

// A line of the graph in colour, both ends drawn, rows outside the picture skipped.
void graphLine(int x0, int y0, int x1, int y1, std::uint8_t colour) {
    // dx is the horizontal distance and dy minus the vertical one, so error = dx + dy weighs both
    // axes; each step moves x when twice the error is at least dy, y when it is at most dx, and
    // both on a diagonal. Example (0,0) to (2,1): dx 2, dy -1, error 1; twice 2 moves x and y to
    // (1,1) with error 2; twice 4 moves x to (2,1), the end. Pixels set: (0,0), (1,1), (2,1).
    int dx = x1 > x0 ? x1 - x0 : x0 - x1;
    int dy = y1 > y0 ? y0 - y1 : y1 - y0;
    int sx = x0 < x1 ? 1 : -1;
    int sy = y0 < y1 ? 1 : -1;
    int error = dx + dy;
    // The guard bounds the walk, so a line toward a far-off row (GraphSampleRow allows rows up to
    // a million away) ends after that many steps instead of walking all the way.
    for (int guard = 0; guard < 4 * (GRAPH_WIDTH + GRAPH_HEIGHT); ++guard) {
        if (x0 >= 0 && x0 < GRAPH_WIDTH && y0 >= 0 && y0 < GRAPH_HEIGHT)
            GraphWindow.pixels[static_cast<std::size_t>(y0) * GRAPH_WIDTH + static_cast<std::size_t>(x0)] = colour;
        if (x0 == x1 && y0 == y1) break;
        int twice = 2 * error;
        if (twice >= dy) error += dy, x0 += sx;
        if (twice <= dx) error += dx, y0 += sy;
    }
}

}  // namespace

// The hooks are copied; a later change to the caller's struct has no effect until it is set again.
void SetGraphRegionHooks(const GraphRegionHooks& hooks) { graphHooks = hooks; }

void SetGraphFontHooks(const GraphFontHooks& hooks) { graphFontHooks = hooks; }

namespace {

// The window; 0 while there is none. Written on the window thread.
std::atomic<plat::Hwnd> debugWindow{0};

// The line store. The window thread appends and clears; SaveDebugLines may run
// on any thread at exit, so every access takes the lock.
struct LineStore {
    // Lines packed end to end, each with its terminator; offsets[i] is where line i starts.
    char text[DEBUG_TEXT_BYTES];
    int offsets[DEBUG_MAX_LINES];
    // Bytes taken, terminators included; clearing resets this without wiping the text.
    int used;
    int count;
    int top;           // first line shown
    int clientWidth;   // pixels
    int clientHeight;  // pixels
};
LineStore lines;
std::mutex linesLock;

// Mute flags of channels 0..10 and the two focus traces, toggled by the menu on
// the window thread and read by senders on any thread.
std::atomic<bool> channelMuted[DEBUG_CHANNELS];
// Index 0 gates the set-focus trace, index 1 the kill-focus trace.
std::atomic<bool> focusTraceOn[2];

// Set while one sender's line is in flight to the window.
std::atomic<bool> senderBusy{false};

// Zero until a client height is known, which makes lastTopLine equal the line count.
int linesThatFit() { return lines.clientHeight > 0 ? lines.clientHeight / DEBUG_LINE_HEIGHT : 0; }

// The highest top line that still fills the window: with 100 lines and 20 that fit it is 80; with
// fewer lines than fit it is 0.
int lastTopLine() {
    int last = lines.count - linesThatFit();
    return last > 0 ? last : 0;
}

// Only the counters are reset; the client size is kept so paging still works after a clear.
void clearLines() {
    std::lock_guard<std::mutex> guard(linesLock);
    lines.used = 0;
    lines.count = 0;
    lines.top = 0;
}

// Appends a line when it fits (its length plus the terminator below the free
// bytes, and fewer than 2048 lines), then shows the last page.
void storeLine(const char* line) {
    // A line that does not fit is dropped without notice, but the view still jumps to the last
    // page.
    std::lock_guard<std::mutex> guard(linesLock);
    int length = static_cast<int>(std::strlen(line));
    int freeBytes = DEBUG_TEXT_BYTES - lines.used;
    // The strict comparison leaves at least one byte free: with 10 bytes free a line of 8
    // characters is stored, one of 9 is not.
    if (length + 1 < freeBytes && lines.count < DEBUG_MAX_LINES) {
        std::memcpy(lines.text + lines.used, line, static_cast<std::size_t>(length) + 1);
        lines.offsets[lines.count++] = lines.used;
        lines.used += length + 1;
    }
    lines.top = lastTopLine();
}

// Clamps to 0 .. lastTopLine under the lock, so a stale or wild request from the scroll bar cannot
// point past the store.
void setTopLine(int top) {
    std::lock_guard<std::mutex> guard(linesLock);
    int last = lastTopLine();
    lines.top = top < 0 ? 0 : (top > last ? last : top);
}

// When the size cannot be read the previous size stays.
void readClientSize(plat::Hwnd window) {
    plat::Rect client;
    if (!plat::GetClientRect(window, &client)) return;
    std::lock_guard<std::mutex> guard(linesLock);
    lines.clientWidth = client.right - client.left;
    lines.clientHeight = client.bottom - client.top;
}

// The read and the write are two separate steps, which holds only because these flags are toggled
// on the window thread alone; the menu check mark follows the new value.
void toggleMenuFlag(plat::Hwnd window, std::atomic<bool>& flag, unsigned command) {
    bool on = !flag.load();
    flag.store(on);
    plat::CheckMenuItem(plat::GetMenu(window), command, plat::MF_BYCOMMAND | (on ? plat::MF_CHECKED : plat::MF_UNCHECKED));
}

// Draws from the top line one row per DEBUG_LINE_HEIGHT pixels, starting one pixel down, until the
// lines run out or the client bottom is passed; EndPaint runs even when BeginPaint gave no
// context.
void paintLines(plat::Hwnd window) {
    plat::PaintStruct paint;
    plat::Hdc hdc = plat::BeginPaint(window, &paint);
    if (hdc) {
        std::lock_guard<std::mutex> guard(linesLock);
        for (int index = lines.top, y = 1; index < lines.count && y < lines.clientHeight;
             ++index, y += DEBUG_LINE_HEIGHT) {
            const char* line = lines.text + lines.offsets[index];
            plat::TextOut(hdc, 1, y, line, static_cast<int>(std::strlen(line)));
        }
    }
    plat::EndPaint(window, &paint);
}

void scrollLines(unsigned request, unsigned thumb) {
    int top, page, last;
    {
        std::lock_guard<std::mutex> guard(linesLock);
        top = lines.top;
        page = linesThatFit();
        last = lastTopLine();
    }
    switch (request) {
    case plat::SB_LINEUP: top -= 1; break;
    case plat::SB_LINEDOWN: top += 1; break;
    case plat::SB_PAGEUP: top -= page; break;
    case plat::SB_PAGEDOWN: top += page; break;
    case plat::SB_TOP: top = 0; break;
    case plat::SB_BOTTOM: top = last; break;
    // The thumb position comes from the high word of wParam; requests not listed, dragging the
    // thumb among them, leave the view where it is.
    case plat::SB_THUMBPOSITION: top = static_cast<int>(thumb); break;
    default: return;
    }
    setTopLine(top);
}

// Scroll range 0 .. the last top line, position the top line, and a repaint.
void refreshWindow(plat::Hwnd window) {
    int top, last;
    {
        std::lock_guard<std::mutex> guard(linesLock);
        top = lines.top;
        last = lastTopLine();
    }
    plat::SetScrollRange(window, plat::SB_VERT, 0, last, false);
    plat::SetScrollPos(window, plat::SB_VERT, top, true);
    plat::InvalidateRect(window, nullptr, true);
}

// Every message handled here falls through to refreshWindow at the end, so state changes are shown
// at once; WM_PAINT and unused keys return before that.
plat::LRESULT debugWindowProc(plat::Hwnd window, unsigned message, plat::WPARAM wParam, plat::LPARAM lParam) {
    switch (message) {
    case plat::WM_CREATE:
        // Clears the mute flags of channels 0 to 9 and both focus traces, and empties the store
        // before any line arrives.
        for (int channel = 0; channel < 10; ++channel) channelMuted[channel].store(false);
        focusTraceOn[0].store(false);
        focusTraceOn[1].store(false);
        clearLines();
        break;
    case DEBUG_MSG_CLEAR:
        clearLines();
        // The size is read again because a clear may come before any WM_SIZE.
        readClientSize(window);
        break;
    case plat::WM_SIZE: {
        std::lock_guard<std::mutex> guard(linesLock);
        // WM_SIZE carries the client width in the low word and the height in the high word of
        // lParam.
        lines.clientWidth = static_cast<int>(plat::loWord(static_cast<plat::WPARAM>(lParam)));
        lines.clientHeight = static_cast<int>(plat::hiWord(static_cast<plat::WPARAM>(lParam)));
        break;
    }
    case plat::WM_PAINT:
        // Painting must not ask for another repaint, or the window would never go idle.
        paintLines(window);
        return 0;
    // Only C and S (either case) act; any other key returns without a refresh.
    case plat::WM_CHAR:
        if (wParam == 'C' || wParam == 'c')
            clearLines();
        else if (wParam == 'S' || wParam == 's')
            SaveDebugLines();
        else
            return 0;
        break;
    case plat::WM_COMMAND: {
        unsigned command = plat::loWord(wParam);
        if (command == DEBUG_CMD_NEW) {
            clearLines();
        } else if (command == DEBUG_CMD_SAVE) {
            SaveDebugLines();
        } else if (command > DEBUG_CMD_FILTER_BASE && command <= DEBUG_CMD_FILTER_BASE + 10) {
            toggleMenuFlag(window, channelMuted[command - DEBUG_CMD_FILTER_BASE], command);
        } else if (command == DEBUG_CMD_SETFOCUS) {
            toggleMenuFlag(window, focusTraceOn[0], command);
        } else if (command == DEBUG_CMD_KILLFOCUS) {
            toggleMenuFlag(window, focusTraceOn[1], command);
        } else {
            return plat::DefWindowProc(window, message, wParam, lParam);
        }
        break;
    }
    case plat::WM_VSCROLL:
        scrollLines(plat::loWord(wParam), plat::hiWord(wParam));
        break;
    case DEBUG_MSG_ADDLINE:
        // lParam points at the sender's own buffer, which stays valid because the sender waits in
        // SendMessage; storeLine copies the text before returning.
        if (lParam) storeLine(reinterpret_cast<const char*>(lParam));
        break;
    default:
        return plat::DefWindowProc(window, message, wParam, lParam);
    }
    refreshWindow(window);
    return 0;
}

// Menu 101 of the window class.
plat::Hmenu buildDebugMenu() {
    plat::Hmenu bar = plat::CreateMenu();
    plat::Hmenu file = plat::CreatePopupMenu();
    plat::AppendMenu(file, plat::MF_STRING, DEBUG_CMD_NEW, "New");
    plat::AppendMenu(file, plat::MF_STRING, DEBUG_CMD_SAVE, "Save");
    plat::Hmenu filter = plat::CreatePopupMenu();
    for (unsigned channel = 1; channel <= 10; ++channel) {
        // Four bytes hold the widest label, "10", and its terminator.
        char name[4];
        std::snprintf(name, sizeof name, "%u", channel);
        plat::AppendMenu(filter, plat::MF_STRING, DEBUG_CMD_FILTER_BASE + channel, name);
    }
    plat::Hmenu messages = plat::CreatePopupMenu();
    plat::AppendMenu(messages, plat::MF_STRING, DEBUG_CMD_SETFOCUS, "WM_SETFOCUS");
    plat::AppendMenu(messages, plat::MF_STRING, DEBUG_CMD_KILLFOCUS, "WM_KILLFOCUS");
    plat::AppendMenu(bar, plat::MF_POPUP, file, "File");
    plat::AppendMenu(bar, plat::MF_POPUP, filter, "Filter");
    plat::AppendMenu(bar, plat::MF_POPUP, messages, "W95 Msg");
    return bar;
}

// Hands one finished line to the window. Other threads take the busy flag
// first (one line in flight at a time, polled every 10 ms); the window thread
// stores its own lines directly and never waits, since a sender blocked on it
// could not be served while it slept.
void sendLine(plat::Hwnd window, const char* line) {
    // Compares the window's owning thread with the caller's thread to choose between waiting for
    // the busy flag and sending at once.
    bool onWindowThread = plat::GetWindowThreadId(window) == plat::currentThreadId();
    if (!onWindowThread) {
        bool expected = false;
        // A failed exchange writes the current value into expected, so it is set back to false
        // before the next try; the weak form may also fail spuriously, which the loop absorbs.
        while (!senderBusy.compare_exchange_weak(expected, true)) {
            expected = false;
            plat::sleepMs(10);
        }
    }
    plat::SendMessage(window, DEBUG_MSG_ADDLINE, 0, reinterpret_cast<plat::LPARAM>(line));
    // The send returns once the window has stored the line; clearing the flag
    // here also frees it when the window has gone and nothing was stored.
    if (!onWindowThread) senderBusy.store(false);
}

}  // namespace

plat::Hwnd DebugWindowHandle() { return debugWindow.load(); }

bool DebugWindowExists() { return debugWindow.load() != 0; }

// Registers the class with the menu, creates and shows the window, and only then publishes the
// handle, so sends made during creation find no window and return early; a failed registration
// destroys the menu. Success also schedules SaveDebugLines to run at exit.
void OpenDebugWindow() {
    plat::Hmenu menu = buildDebugMenu();
    plat::WindowClass windowClass;
    windowClass.name = DEBUG_WINDOW_CLASS;
    windowClass.proc = debugWindowProc;
    windowClass.style = plat::CS_VREDRAW | plat::CS_HREDRAW | plat::CS_DBLCLKS | plat::CS_CLASSDC |
                        plat::CS_SAVEBITS | plat::CS_BYTEALIGNCLIENT;
    windowClass.background = plat::rgb(255, 255, 255);
    windowClass.menu = menu;
    if (!plat::RegisterClass(windowClass)) {
        plat::DestroyMenu(menu);
        return;
    }
    plat::Hwnd window = plat::CreateWindow(
        DEBUG_WINDOW_CLASS, DEBUG_WINDOW_CLASS,
        plat::WS_VISIBLE | plat::WS_CAPTION | plat::WS_VSCROLL | plat::WS_THICKFRAME | plat::WS_MINIMIZEBOX,
        plat::CW_USEDEFAULT, plat::CW_USEDEFAULT, plat::CW_USEDEFAULT, plat::CW_USEDEFAULT, 0, 0);
    if (!window) return;
    plat::ShowWindow(window, plat::SW_SHOWNORMAL);
    plat::UpdateWindow(window);
    debugWindow.store(window);
    AddExitFunction(SaveDebugLines);
}

// Channels outside 0 .. DEBUG_CHANNELS - 1 are never muted and always print. Each line gets a
// two-digit channel prefix: channel 3 with text "x=1" becomes "03..x=1". Both buffers truncate at
// their size.
void WinDebugPrintf(int channel, const char* format, ...) {
    plat::Hwnd window = debugWindow.load();
    if (!window) return;
    if (channel >= 0 && channel < DEBUG_CHANNELS && channelMuted[channel].load()) return;
    char text[DEBUG_TEXT_BUFFER];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    char line[DEBUG_LINE_BUFFER];
    std::snprintf(line, sizeof line, "%02d..%s", channel, text);
    sendLine(window, line);
}

// Sends only when the trace of that kind is switched on; a null text prints as empty, so
// "WM_SETFOCUS: " still appears.
void TraceFocusMessage(int kind, const char* text) {
    plat::Hwnd window = debugWindow.load();
    if (!window) return;
    const char* name;
    if (kind == FOCUS_TRACE_SET && focusTraceOn[0].load())
        name = "WM_SETFOCUS";
    else if (kind == FOCUS_TRACE_KILL && focusTraceOn[1].load())
        name = "WM_KILLFOCUS";
    else
        return;
    char line[DEBUG_LINE_BUFFER];
    std::snprintf(line, sizeof line, "%s: %s", name, text ? text : "");
    sendLine(window, line);
}

// The lock is held through the whole write, so lines arriving meanwhile wait; an empty store opens
// no file and leaves any earlier report as it was.
void SaveDebugLines() {
    std::lock_guard<std::mutex> guard(linesLock);
    if (lines.count == 0) return;
    // Through the host-path resolver like every other file of the game.
    std::FILE* file = plat::openHostFile(plat::hostPath(DEBUG_REPORT_FILE, true), "wb");
    if (!file) return;
    std::fprintf(file, "Debug Report generated by %s \n\n", ProductTitle);
    for (int index = 0; index < lines.count; ++index) std::fprintf(file, "%s\n", lines.text + lines.offsets[index]);
    std::fclose(file);
}

// Accepts and discards its arguments and always returns 0.
int DebugTrace(const char*, ...) { return 0; }

void wndlogPrintf(const char*, ...) {}

int DebugLineCount() {
    std::lock_guard<std::mutex> guard(linesLock);
    return lines.count;
}

int DebugBytesUsed() {
    std::lock_guard<std::mutex> guard(linesLock);
    return lines.used;
}

// An index outside the stored lines gives an empty string; the text is copied out under the lock.
std::string DebugLineText(int index) {
    std::lock_guard<std::mutex> guard(linesLock);
    if (index < 0 || index >= lines.count) return std::string();
    return std::string(lines.text + lines.offsets[index]);
}

int DebugTopLine() {
    std::lock_guard<std::mutex> guard(linesLock);
    return lines.top;
}

// Out-of-range channels count as not muted, as in WinDebugPrintf.
bool DebugChannelMuted(int channel) {
    return channel >= 0 && channel < DEBUG_CHANNELS && channelMuted[channel].load();
}

// The handle is cleared first, so later sends find no window and return before the store is
// emptied. The window itself is not destroyed and the font hooks are kept.
void ResetDebugWindow() {
    debugWindow.store(0);
    {
        std::lock_guard<std::mutex> guard(linesLock);
        lines.used = 0;
        lines.count = 0;
        lines.top = 0;
        lines.clientWidth = 0;
        lines.clientHeight = 0;
    }
    for (auto& muted : channelMuted) muted.store(false);
    for (auto& on : focusTraceOn) on.store(false);
    senderBusy.store(false);
    GraphWindow = GraphWindowRecord{};
    graphHooks = GraphRegionHooks{};
}

// ---- the graph window ------------------------------------------------------------

void InitGraphWindow(std::uint8_t step) {
    // Runs once until ResetDebugWindow clears the record; a missing debug window leaves the graph
    // uninitialised.
    if (!DebugWindowExists() || GraphWindow.initialised) return;
    if (graphHooks.create) {
        // A create hook that returns no buffer is fatal; with no create hook the buffer stays as
        // it was.
        GraphWindow.pixels = graphHooks.create(GRAPH_WIDTH, GRAPH_HEIGHT);
        if (!GraphWindow.pixels) FatalError("InitGraphWindow() - Unable to create bitmap region");
    }
    // Without a load hook, or when loading fails, the font stays empty and DrawGraphWindow skips
    // the labels.
    if (graphFontHooks.load) GraphWindow.font = graphFontHooks.load("HUDFONT", 8);
    GraphWindow.step = step;
    for (GraphTrace& trace : GraphWindow.traces) {
        trace.active = false;
        // Every trace starts inactive with its samples on the default row and the default scale.
        for (std::int32_t& sample : trace.samples) sample = GRAPH_DEFAULT_SAMPLE;
        trace.minimum = GRAPH_DEFAULT_MINIMUM;
        trace.maximum = GRAPH_DEFAULT_MAXIMUM;
    }
    GraphWindow.initialised = true;
}

// Initialises with a step of 1 when needed, clears the whole buffer to the background colour,
// redraws each active trace in a colour equal to its index, then calls the show hook.
void DrawGraphWindow() {
    if (!DebugWindowExists()) return;
    if (!GraphWindow.initialised) InitGraphWindow(1);
    if (!GraphWindow.pixels) return;
    std::memset(GraphWindow.pixels, GRAPH_BACKGROUND_COLOUR, static_cast<std::size_t>(GRAPH_WIDTH) * GRAPH_HEIGHT);
    int step = GraphWindow.step;
    // A step of 0 draws no traces, though the background is still cleared and shown.
    for (int trace = 0; trace < GRAPH_TRACES && step > 0; ++trace) {
        const GraphTrace& record = GraphWindow.traces[trace];
        if (!record.active) continue;
        // The pixel column is the sample index, and each segment joins the sample one step back to
        // this one: with step 1 it joins 0-1, 1-2, and so on; with step 3 it starts at x = 5 and
        // joins 2-5, 5-8, and so on.
        for (int x = step * 2 - 1; x < GRAPH_SAMPLES; x += step)
            graphLine(x - step, record.samples[x - step], x, record.samples[x], static_cast<std::uint8_t>(trace));
        // The label is right-aligned at the window edge, one row band per trace, GRAPH_LABEL_PITCH
        // pixels apart.
        if (GraphWindow.font && graphFontHooks.print && record.label[0] != '\0')
            graphFontHooks.print(GraphWindow.font, GraphWindow.pixels, GRAPH_WIDTH, GRAPH_HEIGHT,
                                 GRAPH_WIDTH - record.labelWidth, trace * GRAPH_LABEL_PITCH + 1, trace, record.label);
    }
    if (graphHooks.show) graphHooks.show();
}

// The label is truncated to its buffer and measured once here; the samples already stored keep the
// rows of the old scale, and the trace becomes active.
void SetGraphTrace(int trace, double minimum, double maximum, const char* label) {
    if (!DebugWindowExists() || trace < 0 || trace >= GRAPH_TRACES) return;
    GraphTrace& record = GraphWindow.traces[trace];
    std::snprintf(record.label, sizeof record.label, "%s", label ? label : "");
    record.labelWidth =
        GraphWindow.font && graphFontHooks.textWidth ? graphFontHooks.textWidth(GraphWindow.font, record.label) : 0;
    record.minimum = minimum;
    record.maximum = maximum;
    record.active = true;
}

// Maps a value to a pixel row, larger values higher: with minimum 0, maximum 100 and value 25 the
// row is GRAPH_BOTTOM_ROW minus a quarter of GRAPH_ROW_SPAN. Values above the maximum give rows
// above the span.
std::int32_t GraphSampleRow(double value, double minimum, double maximum) {
    double range = maximum - minimum;
    // A trace with no range puts every sample on its bottom row.
    double row = range != 0.0 ? GRAPH_BOTTOM_ROW - (value - minimum) / range * GRAPH_ROW_SPAN : GRAPH_BOTTOM_ROW;
    // Far-off values (and NaN) are pinned to rows well outside the window, so
    // the truncation stays defined; truncation is toward zero as in C.
    constexpr double limit = 1.0e6;
    if (!(row > -limit)) row = -limit;
    if (row > limit) row = limit;
    return static_cast<std::int32_t>(row);
}

// Inactive traces still take samples; a trace index out of range, or no debug window, ignores the
// call.
void AddGraphSample(int trace, double value) {
    if (!DebugWindowExists() || trace < 0 || trace >= GRAPH_TRACES) return;
    GraphTrace& record = GraphWindow.traces[trace];
    // The step is a byte, so it always leaves samples to move.
    int step = GraphWindow.step;
    if (step > 0)
        std::memmove(record.samples, record.samples + step, sizeof(std::int32_t) * static_cast<std::size_t>(GRAPH_SAMPLES - step));
    // The oldest step samples fall off the front and the new row goes into the last slot.
    record.samples[GRAPH_SAMPLES - 1] = GraphSampleRow(value, record.minimum, record.maximum);
}
