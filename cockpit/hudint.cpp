// The HUD interpreter: runs a compiled program's main part once a frame in
// the current viewport, over the HUD variables of the program's table.
// Records and references are trusted as the compiler wrote them; only the
// return stack is checked.
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "cockpit/hud.h"
#include "cockpit/hudvars.h"
#include "cockpit/mfdview.h"
#include "core/bytes.h"
#include "core/fatal.h"
#include "render/font.h"

// Origin, HUD size and pen for the current HUD statement. Pen positions and record coordinates are
// relative to the origin; line, place and the window helpers add the origin back.
HudDrawStateRecord HudDrawState = {};
// Colour for every line, dot, fill and text; the default is 1 until a SETCOLOUR record runs.
std::int16_t HudColour = 1;
// Set only while DoHud runs. GetVar, SetVar, GetTextVar and textAt read through it, so they need a
// DoHud in progress.
HudProgram* CurrentHudProgram = nullptr;
// Every HUD text goes through this pointer, so a test or another renderer can replace Print.
int (*HudTextOut)(const char* text) = Print;

namespace {

// Bytes of a formatted meter or clock text; longer texts are cut.
constexpr std::size_t HUD_LINE_BYTES = 160;

// Formats into 256 bytes, so longer messages are cut, then reports through FatalError. The abort
// keeps the noreturn promise even if FatalError returns.
[[noreturn]] void stop(const char* format, ...) __attribute__((format(printf, 1, 2)));
void stop(const char* format, ...) {
    char message[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(message, sizeof message, format, args);
    va_end(args);
    FatalError("%s", message);
    std::abort();
}

// Reads one compiled record at byte offsets, little-endian. Byte 0 is the token and bytes 1-2 are
// the signed length to the next record; the other offsets follow each token's layout.
struct Cursor {
    const std::uint8_t* r;
    std::int32_t s16(int at) const { return static_cast<std::int16_t>(readLe16(r + at)); }
    std::int32_t s32(int at) const { return static_cast<std::int32_t>(readLe32(r + at)); }
    // An 8-byte IEEE double built from two little-endian 32-bit halves, low half first.
    double real(int at) const {
        const std::uint64_t bits = readLe32(r + at) | static_cast<std::uint64_t>(readLe32(r + at + 4)) << 32;
        double v;
        std::memcpy(&v, &bits, sizeof v);
        return v;
    }
};

// References are 1-based offsets into the program buffer, so 0 means no text; reference 1 is
// buffer[0].
const char* textAt(std::int32_t reference) {
    return reference == 0 ? "" : reinterpret_cast<const char*>(CurrentHudProgram->buffer + reference - 1);
}

std::int32_t ox() { return HudDrawState.originX; }
std::int32_t oy() { return HudDrawState.originY; }

// Turns a centre and size into edges by halving the size, so an odd size loses a pixel: w = 11
// gives cx-5 .. cx+5. Clip and viewport are always set together.
void windows(std::int32_t cx, std::int32_t cy, std::int32_t w, std::int32_t h) {
    const std::int32_t x1 = cx - (w >> 1), x2 = cx + (w >> 1), y1 = cy - (h >> 1), y2 = cy + (h >> 1);
    mfdSetClip(x1, x2, y1, y2);
    mfdSetViewport(x1, x2, y1, y2);
}
void hudWindows() { windows(ox(), oy(), HudDrawState.hudWidth, HudDrawState.hudHeight); }

// Pattern 0 is a solid line; any other value is the 16-bit style mask.
void line(int pattern, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
    if (pattern == 0)
        mfdDrawLine(HudColour, ox() + x1, oy() + y1, ox() + x2, oy() + y2);
    else
        mfdDrawStyledLine(HudColour, static_cast<std::uint16_t>(pattern), ox() + x1, oy() + y1, ox() + x2, oy() + y2);
}

void setPen(std::int32_t x, std::int32_t y) {
    HudDrawState.penX = static_cast<std::int16_t>(x);
    HudDrawState.penY = static_cast<std::int16_t>(y);
}

// Alignment 0 starts the text at the point, 1 centres it and 2 ends it there; any other value
// stops with the caller's name.
void place(const char* text, std::int32_t x, std::int32_t y, int align, const char* who) {
    mfdSetTextPos(ox() + x, oy() + y);
    if (align == 1)
        MoveTextPos(-(GetTextWidth(text) >> 1), 0);
    else if (align == 2)
        MoveTextPos(-GetTextWidth(text), 0);
    else if (align != 0)
        stop("%s() - Unknown alignment specified", who);
    SetTextColour(HudColour);
    HudTextOut(text);
}

// A negative variable index means the compiled constant is used instead.
std::int64_t limitValue(std::int32_t var, std::int32_t constant) {
    return var >= 0 ? hudTruncate(GetVar(var)) : constant;
}

// DOTCLOCK and HAND: the entry index to light, 0 .. count-1 (below 0 the
// hand points at entry 0).
std::int64_t dialEntry(const Cursor& c, bool hand, std::int32_t count, std::int32_t maxVar, std::int32_t minVar,
                       std::int32_t maxC, std::int32_t minC) {
    // DOTCLOCK and HAND apply mod before the divide, while the bars round before mod: 370 with mod
    // 360 and round 5 gives 10 / 5 = 2.
    std::int64_t v = hudTruncate(GetVar(c.s16(11)));
    const std::int64_t round = c.s32(13), mod = c.s32(17);
    if (mod != 0) v %= mod;
    if (round != 0) v /= round;
    const std::int64_t max = limitValue(maxVar, maxC), min = limitValue(minVar, minC);
    // A max of 0 skips scaling, so the value is used as the entry index directly. Otherwise, with
    // count 12, min 0 and max 360, the value 270 gives 12 * 270 / 360 = 9.
    if (max != 0) {
        if (max == min) stop(hand ? "Start = Stop in Hand" : "Start = Stop in DotClock");
        v = count * (v - min) / (max - min);
    }
    if (v >= count) v = count - 1;
    if (hand && v < 0) v = 0;
    return v;
}

void doDotClock(const Cursor& c) {
    const std::int32_t pattern = c.s16(21), count = c.s16(23);
    const std::int64_t v = dialEntry(c, false, count, c.s16(25), c.s16(27), c.s32(29), c.s32(33));
    // Points are 4 bytes each (x, y, both int16), relative to the origin. Entries 0..v are lit,
    // and a negative v lights none. Pattern 1 plots dots; any other pattern joins neighbours, so v
    // + 1 points give v segments.
    const std::uint8_t* points = CurrentHudProgram->buffer + c.s32(37) - 1;
    auto px = [&](std::int64_t i) { return static_cast<std::int16_t>(readLe16(points + 4 * i)); };
    auto py = [&](std::int64_t i) { return static_cast<std::int16_t>(readLe16(points + 4 * i + 2)); };
    for (std::int64_t i = 0; i <= v; ++i) {
        if (pattern == 1)
            mfdPlot(HudColour, ox() + px(i), oy() + py(i));
        else if (i >= 1)
            line(pattern, px(i - 1), py(i - 1), px(i), py(i));
    }
}

void doHand(const Cursor& c) {
    const std::int32_t count = c.s16(21);
    const std::int64_t v = dialEntry(c, true, count, c.s16(23), c.s16(25), c.s32(27), c.s32(31));
    // The table is read only after this check; dialEntry has already clamped v to 0 or more.
    if (count <= 0) return;
    // Hand entries are 8 bytes: x1, y1, x2, y2. The pen moves to the first point even when the two
    // record fields compared below are equal and no line is drawn.
    const std::uint8_t* e = CurrentHudProgram->buffer + c.s32(39) - 1 + 8 * v;
    const std::int32_t x1 = static_cast<std::int16_t>(readLe16(e)), y1 = static_cast<std::int16_t>(readLe16(e + 2));
    const std::int32_t x2 = static_cast<std::int16_t>(readLe16(e + 4)), y2 = static_cast<std::int16_t>(readLe16(e + 6));
    setPen(x1, y1);
    if (c.s16(37) != c.s16(35)) line(0, x1, y1, x2, y2);
}

void doMeter(const Cursor& c) {
    double v = GetVar(c.s16(13));
    const std::int64_t round = c.s32(15), mod = c.s32(19);
    // Rounds toward zero to a multiple: 1234.7 with round 100 gives 1200. Mod then works on the
    // truncated integer (1200 mod 1000 = 200), so any fraction is lost once mod applies.
    if (round != 0) v = static_cast<double>(static_cast<std::int64_t>(hudTruncate(v / static_cast<double>(round))) * round);
    if (mod != 0) v = static_cast<double>(hudTruncate(v) % mod);
    // The compiler let only flags, width and precision into FMT; prefix and
    // suffix are printed as they are.
    char format[HUD_FMT_CHARS + 8];
    // The FMT text sits between '%' and "lf": "05.1" makes "%05.1lf", which prints 3.14159 as
    // "003.1".
    std::snprintf(format, sizeof format, "%%%slf", textAt(c.s32(23)));
    char number[HUD_LINE_BYTES];
    std::snprintf(number, sizeof number, format, v);
    char text[HUD_LINE_BYTES];
    std::snprintf(text, sizeof text, "%s%s%s", textAt(c.s32(27)), number, textAt(c.s32(31)));
    place(text, c.s16(3), c.s16(5), c.s16(11), "HudMeter");
}

void doDClock(const Cursor& c) {
    const std::int64_t s = hudTruncate(GetVar(c.s16(13)));
    // The variable counts seconds, and hours wrap at 24: 3725 gives 1:02:05. Format 2 shows
    // minutes modulo 60 and seconds, not total minutes.
    const std::int64_t h = s / 3600 % 24, m = s / 60 % 60, sec = s % 60;
    char clock[64];
    switch (c.r[15]) {
    case 0: std::snprintf(clock, sizeof clock, "%01lld:%02lld:%02lld", (long long)h, (long long)m, (long long)sec); break;
    case 1: std::snprintf(clock, sizeof clock, "%01lld:%02lld", (long long)h, (long long)m); break;
    case 2: std::snprintf(clock, sizeof clock, "%01lld:%02lld", (long long)m, (long long)sec); break;
    case 3: std::snprintf(clock, sizeof clock, "%01lld", (long long)h); break;
    case 4: std::snprintf(clock, sizeof clock, "%01lld", (long long)m); break;
    case 5: std::snprintf(clock, sizeof clock, "%01lld", (long long)sec); break;
    default: stop("DoHudDClock() - unknown format type");
    }
    char text[HUD_LINE_BYTES];
    std::snprintf(text, sizeof text, "%s%s%s", textAt(c.s32(16)), clock, textAt(c.s32(20)));
    place(text, c.s16(3), c.s16(5), c.s16(11), "HudDClock");
}

void doHeading(const Cursor& c) {
    const double v = GetVar(c.s16(11));
    const std::int32_t cx = ox() + c.s16(3), cy = oy() + c.s16(5);
    // Spacing is half the record width, and the clip window spans 4/3 of the spacing on each side
    // of the centre.
    const std::int32_t spacing = c.s16(7) >> 1, count = c.s16(13);
    const std::int32_t half = spacing * 4 / 3;
    SetTextColour(HudColour);
    const std::int32_t h = c.s16(9);
    mfdSetClip(cx - half, cx + half, cy - (h >> 1), cy + (h >> 1));
    mfdSetViewport(cx - half, cx + half, cy - (h >> 1), cy + (h >> 1));
    // The value is a fraction of a turn with 65536 for a full circle, turned into tenths of a
    // degree: 16500 * 3600 >> 16 = 906, or 90.6 degrees.
    const std::int64_t tenths = (static_cast<std::int64_t>(hudTruncate(v)) * 3600) >> 16;
    // The scale slides left by the part past the last ten-degree mark: 906 % 100 = 6 shifts it by
    // 6% of a spacing.
    const std::int64_t offset = -((tenths % 100) * spacing / 100);
    // Labels are tens of degrees, 0..35, with 0 printed as 36. With count 5 and 90.6 degrees the
    // labels 7..11 are drawn, and label 9 sits at the centre less the shift.
    std::int64_t label = tenths / 100 - (count >> 1);
    if (label < 0) label += 36;
    for (std::int32_t i = 0; i < count; ++i) {
        const std::int64_t x = cx + offset + static_cast<std::int64_t>(i - (count >> 1)) * spacing;
        char text[16];
        std::snprintf(text, sizeof text, "%hd", static_cast<short>(label == 0 ? 36 : label));
        mfdSetTextPos(static_cast<std::int32_t>(x), cy);
        MoveTextPos(-(GetTextWidth(text) >> 1), 0);
        HudTextOut(text);
        const auto dot = static_cast<std::int32_t>(x + spacing / 2);
        mfdFillRect(HudColour, dot, cy, dot, cy);
        label = label + 1 > 35 ? 0 : label + 1;
    }
    // Puts back the whole-HUD windows, so any SETCLIP active before a HEADING record is dropped.
    hudWindows();
}

void doBar(const Cursor& c, bool vertical, std::int32_t& sp, const std::uint8_t*& next,
           const std::uint8_t** stack) {
    std::int32_t x = c.s16(3), y = c.s16(5);
    // HUD_NO_X keeps the current pen; the bar window is centred on the pen.
    if (x != HUD_NO_X) setPen(x, y);
    const std::int32_t w = c.s16(7), h = c.s16(9);
    windows(ox() + HudDrawState.penX, oy() + HudDrawState.penY, w, h);
    std::int64_t v = hudTruncate(GetVar(c.s16(23)));
    const std::int64_t max = limitValue(c.s16(19), c.s32(11)), min = limitValue(c.s16(21), c.s32(15));
    const std::int64_t round = c.s32(25), mod = c.s32(29);
    if (round != 0) v = v / round * round;
    if (mod != 0) v %= mod;
    if (max == min) stop(vertical ? "Start = Stop in VBar" : "Start = Stop in HBar");
    // Moves the pen to the value's place along the bar: h = 100, min 0, max 200 and v = 50 give
    // penY - 50 + 25 = penY - 25.
    if (vertical)
        setPen(HudDrawState.penX,
               static_cast<std::int32_t>(HudDrawState.penY - (h >> 1) + (v - min) * h / (max - min)));
    else
        setPen(static_cast<std::int32_t>(HudDrawState.penX - (w >> 1) + (v - min) * w / (max - min)),
               HudDrawState.penY);
    // A nonzero proc reference runs that PROC next, at the moved pen and inside the bar window,
    // and returns to the record after the bar. The window is not reset after.
    const std::int32_t proc = c.s32(33);
    if (proc != 0) {
        if (sp >= HUD_RETURN_STACK) stop("Too many nested PROCS");
        stack[sp++] = next;
        next = CurrentHudProgram->buffer + proc - 1;
    }
}

void runRecords(HudProgram* program) {
    const std::uint8_t* stack[HUD_RETURN_STACK];
    std::int32_t sp = 0;
    // mainEntry is a 0-based offset, unlike the 1-based references in records.
    const std::uint8_t* at = program->buffer + program->mainEntry;
    for (;;) {
        const Cursor c{at};
        const int token = at[0];
        // The follow-on record is found before dispatch, and jumps overwrite it. The loop leaves
        // only through END or stop.
        const std::uint8_t* next = at + static_cast<std::int16_t>(readLe16(at + 1));
        switch (token) {
        case HUDTOK_IF: {
            // A variable index of -1 selects the record's literal double.
            const double left = c.s16(7) != -1 ? GetVar(c.s16(7)) : c.real(11);
            const double right = c.s16(9) != -1 ? GetVar(c.s16(9)) : c.real(19);
            // A false condition jumps to the target; a true one falls through into the next
            // record.
            if (!Evaluate(left, c.s16(27), right)) next = program->buffer + c.s32(3) - 1;
            break;
        }
        // Jumps to its target every time it is reached.
        case HUDTOK_ELSE: next = program->buffer + c.s32(3) - 1; break;
        case HUDTOK_PROC:
            // At most HUD_RETURN_STACK nested calls; the saved return is the record after the
            // PROC.
            if (sp >= HUD_RETURN_STACK) stop("Too many nested PROCS");
            stack[sp++] = next;
            next = program->buffer + c.s32(3) - 1;
            break;
        case HUDTOK_ENDPROC:
            if (sp == 0) stop("ENDPROC without PROC");
            next = stack[--sp];
            break;
        case HUDTOK_END: return;
        case HUDTOK_HUD:
            HudDrawState.originX = static_cast<std::int16_t>(c.s16(3));
            HudDrawState.originY = static_cast<std::int16_t>(c.s16(5));
            HudDrawState.hudWidth = static_cast<std::int16_t>(c.s16(7));
            HudDrawState.hudHeight = static_cast<std::int16_t>(c.s16(9));
            // Setting the origin also resets the windows to the new HUD rectangle.
            setPen(c.s16(3), c.s16(5));
            hudWindows();
            break;
        case HUDTOK_UNCLIP: hudWindows(); break;
        // Centre and size are relative to the origin, and HUD_UNCLIP goes back to the full HUD
        // rectangle.
        case HUDTOK_SETCLIP: windows(ox() + c.s16(3), oy() + c.s16(5), c.s16(7), c.s16(9)); break;
        case HUDTOK_MOVETO: setPen(c.s16(3), c.s16(5)); break;
        case HUDTOK_MOVEBY: setPen(HudDrawState.penX + c.s16(3), HudDrawState.penY + c.s16(5)); break;
        case HUDTOK_DRAW:
            // Draws from the record point by its offset, and the pen ends at the line's far end.
            setPen(c.s16(3) + c.s16(7), c.s16(5) + c.s16(9));
            line(c.s16(11), c.s16(3), c.s16(5), HudDrawState.penX, HudDrawState.penY);
            break;
        case HUDTOK_DRAWTO:
            line(c.s16(11), HudDrawState.penX, HudDrawState.penY, c.s16(3), c.s16(5));
            setPen(c.s16(3), c.s16(5));
            break;
        case HUDTOK_DRAWBY: {
            const std::int32_t x2 = HudDrawState.penX + c.s16(3), y2 = HudDrawState.penY + c.s16(5);
            line(c.s16(11), HudDrawState.penX, HudDrawState.penY, x2, y2);
            setPen(x2, y2);
            break;
        }
        case HUDTOK_FONT: {
            const std::int32_t n = c.s32(3);
            const MFDViewport* viewport = mfdGetViewport();
            // An out-of-range slot, or no viewport, leaves the font unchanged.
            if (n >= 0 && n < MFD_FONT_SLOTS && viewport != nullptr) SetFont(viewport->fonts[n]);
            break;
        }
        case HUDTOK_METER: doMeter(c); break;
        case HUDTOK_DCLOCK: doDClock(c); break;
        case HUDTOK_FLASH: {
            const char* text = textAt(c.s32(9));
            if (text[0] == '\0') stop("HudFlash() - Flash command with no text");
            // Visible in the first half of the FLASH cycle: with MAXFLASH 50, while FLASH < 25.
            // DoHud advances FLASH after each run.
            if (FLASH < (MAXFLASH >> 1)) place(text, c.s16(3), c.s16(5), c.s16(7), "HudFlash");
            break;
        }
        case HUDTOK_PRINT: {
            if (c.s16(3) != HUD_NO_X) setPen(c.s16(3), c.s16(5));
            const std::int32_t var = c.s16(13);
            // A variable text may be empty; only literal text must be nonempty.
            const char* text = var >= 0 ? GetTextVar(var) : textAt(c.s32(9));
            if (var < 0 && text[0] == '\0') stop("DoPrint() - Print command with no text");
            place(text, HudDrawState.penX, HudDrawState.penY, c.s16(7), "DoPrint");
            break;
        }
        case HUDTOK_BOX: {
            if (c.s16(3) != HUD_NO_X) setPen(c.s16(3), c.s16(5));
            // The box is centred on the pen with halved sizes, so odd sizes lose a pixel.
            const std::int32_t hw = c.s16(7) >> 1, hh = c.s16(9) >> 1, p = c.s16(11);
            const std::int32_t x1 = HudDrawState.penX - hw, x2 = HudDrawState.penX + hw;
            const std::int32_t y1 = HudDrawState.penY - hh, y2 = HudDrawState.penY + hh;
            line(p, x1, y1, x2, y1);
            line(p, x1, y2, x2, y2);
            line(p, x1, y1, x1, y2);
            line(p, x2, y1, x2, y2);
            break;
        }
        case HUDTOK_CIRCLE: {
            if (c.s16(3) != HUD_NO_X) setPen(c.s16(3), c.s16(5));
            const std::int32_t count = c.s16(9), p = c.s16(7);
            const std::uint8_t* points = program->buffer + c.s32(11) - 1;
            auto px = [&](int i) { return HudDrawState.penX + static_cast<std::int16_t>(readLe16(points + 4 * i)); };
            auto py = [&](int i) { return HudDrawState.penY + static_cast<std::int16_t>(readLe16(points + 4 * i + 2)); };
            // Points are relative to the pen. The closing segment joins the last point back to the
            // first, so count 1 draws a zero-length line and count 0 draws nothing.
            for (int i = 1; i < count; ++i) line(p, px(i - 1), py(i - 1), px(i), py(i));
            if (count > 0) line(p, px(count - 1), py(count - 1), px(0), py(0));
            break;
        }
        case HUDTOK_DOTCLOCK: doDotClock(c); break;
        case HUDTOK_HAND: doHand(c); break;
        case HUDTOK_HEADING: doHeading(c); break;
        case HUDTOK_VBAR:
        case HUDTOK_HBAR: doBar(c, token == HUDTOK_VBAR, sp, next, stack); break;
        case HUDTOK_CALL:
            setPen(c.s16(3), c.s16(5));
            // The display index is 1-based. The pen is placed first, so the display reads its
            // anchor from HudDrawState.
            program->displays[c.s32(11) - 1].function();
            break;
        case HUDTOK_SETCOLOUR:
            // A colour from a variable or literal is truncated to an integer and then cut to 16
            // bits.
            HudColour = static_cast<std::int16_t>(hudTruncate(c.s16(3) != -1 ? GetVar(c.s16(3)) : c.real(7)));
            break;
        case HUDTOK_SETVAR: SetVar(c.s16(3), c.s16(5) != -1 ? GetVar(c.s16(5)) : c.real(15)); break;
        default: stop("DoHud: Unknown token %hd", static_cast<short>(token));
        }
        at = next;
    }
}

}  // namespace

// NaN gives 0, out-of-range values saturate, and the rest truncate toward zero: -2.7 gives -2.
std::int32_t hudTruncate(double value) {
    if (std::isnan(value)) return 0;
    if (value >= 2147483647.0) return INT32_MAX;
    if (value <= -2147483648.0) return INT32_MIN;
    return static_cast<std::int32_t>(value);
}

void DoHud(HudProgram* program, int ticks) {
    HudProgram* previous = CurrentHudProgram;
    CurrentHudProgram = program;
    // The destructor puts the previous program back when runRecords returns.
    struct Restore {
        HudProgram* previous;
        ~Restore() { CurrentHudProgram = previous; }
    } restore{previous};
    runRecords(program);
    // FLASH wraps by one subtraction: 48 + 5 = 53 becomes 3.
    FLASH = static_cast<std::int16_t>(FLASH + ticks);
    if (FLASH > MAXFLASH) FLASH = static_cast<std::int16_t>(FLASH - MAXFLASH);
}

// Weak, so another definition of RunHudProgram linked in replaces this one.
__attribute__((weak)) void RunHudProgram(HudProgram* program, int ticks) { DoHud(program, ticks); }

void HudUnclip() { hudWindows(); }

double GetVar(int index) {
    const HudVariable& v = CurrentHudProgram->variables[index];
    switch (v.type) {
    case HUDVAR_BYTE: return *static_cast<std::uint8_t*>(v.value);
    case HUDVAR_SHORT: return *static_cast<std::int16_t*>(v.value);
    // LONG and INT both read a 32-bit integer.
    case HUDVAR_LONG:
    case HUDVAR_INT: return *static_cast<std::int32_t*>(v.value);
    case HUDVAR_FLOAT: return *static_cast<double*>(v.value);
    case HUDVAR_TEXT: stop("GetVar() - Attempt to access a string variable");
    default: stop("GetVar() - Invalid variable type in table at ix %hd", static_cast<short>(index));
    }
}

void SetVar(int index, double value) {
    const HudVariable& v = CurrentHudProgram->variables[index];
    const std::int32_t whole = hudTruncate(value);
    switch (v.type) {
    // Bytes keep the low 8 bits (300 gives 44) and shorts take a narrowing cast. Only FLOAT stores
    // the value unrounded.
    case HUDVAR_BYTE: *static_cast<std::uint8_t*>(v.value) = static_cast<std::uint8_t>(whole & 0xFF); break;
    case HUDVAR_SHORT: *static_cast<std::int16_t*>(v.value) = static_cast<std::int16_t>(whole); break;
    case HUDVAR_LONG:
    case HUDVAR_INT: *static_cast<std::int32_t*>(v.value) = whole; break;
    case HUDVAR_FLOAT: *static_cast<double*>(v.value) = value; break;
    case HUDVAR_TEXT: stop("SetVar() - Attempt to access a string variable");
    default: stop("SetVar() - Invalid variable type in table at ix %hd", static_cast<short>(index));
    }
}

// Returns the stored pointer without checking that the type is text.
char* GetTextVar(int index) { return static_cast<char*>(CurrentHudProgram->variables[index].value); }

void SetHudPenFromScreen(std::int32_t x, std::int32_t y) {
    const MFDViewport* v = mfdGetViewport();
    if (v == nullptr || v->pw == 0 || v->ph == 0) return;
    // Scales screen pixels to MFD units, then makes the result origin-relative: pw 320, W 640 and
    // x 100 give 200 minus originX.
    HudDrawState.penX = static_cast<std::int16_t>(static_cast<std::int64_t>(x) * v->W / v->pw - HudDrawState.originX);
    HudDrawState.penY = static_cast<std::int16_t>(static_cast<std::int64_t>(y) * v->H / v->ph - HudDrawState.originY);
}

int Evaluate(double left, int op, double right) {
    switch (op) {
    // Op codes 0-5 are ==, !=, <, >, <=, >=; NaN makes all but != false.
    case 0: return left == right;
    case 1: return left != right;
    case 2: return left < right;
    case 3: return left > right;
    case 4: return left <= right;
    case 5: return left >= right;
    default: stop("Evaluate: Unknown op %hd", static_cast<short>(op));
    }
}

void ResetHudInterpreter() {
    HudDrawState = {};
    HudColour = 1;
    CurrentHudProgram = nullptr;
}
