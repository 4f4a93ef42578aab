/*
 * Reads a ".lad" pitch-ladder file into a LadderSet and draws the selected set's bars on the HUD,
 * rotated with roll and moved with pitch. The parser's keyword table sends each keyword to a
 * handler, and the handlers share the loader state L. POINT records point ids, DEFINEBAR to ENDBAR
 * collects named line lists that index those points, and BAR places one instance of a definition,
 * with VAL, SCALE and TEXT on the same line. Every record comes from long-lived memory.
 * OpenLadders clears L before and after a read and selects the new set, which DrawLadderBars draws
 * around the HUD cue point.
 */
#include "cockpit/ladders.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "cockpit/hud.h"
#include "cockpit/huddisp.h"
#include "cockpit/hudvars.h"
#include "cockpit/instman.h"
#include "cockpit/mfdview.h"
#include "core/datapath.h"
#include "core/dosfile.h"
#include "core/fatal.h"
#include "core/fixmath.h"
#include "core/memory.h"
#include "core/parser.h"
#include "render/font.h"
#include "sim/gamestate.h"
#include "sim/wpalien.h"

LadderSet* HudLadderSet = nullptr;

namespace {

// OpenLadders clears this first, so a file that is not found leaves no set selected.
LadderSet* selected = nullptr;

// The loader's state, alive while one file is read.
struct LadderPoint {
    // A point's slot, its place in points, is the index that definitions and bars use, not its id.
    std::int32_t id;
    std::int16_t x, y;
};
struct Loader {
    Parser* parser = nullptr;
    LadderSet* set = nullptr;
    LadderPoint points[LADDER_POINTS] = {};
    int pointCount = 0;
    LadderBarDef* open = nullptr;
    // Endpoints come in pairs, one pair per line, so kinds and mirror hold one entry for each
    // pair.
    std::uint8_t endpoints[LADDER_ENDPOINTS] = {};
    std::uint8_t kinds[LADDER_ENDPOINTS / 2] = {};
    std::uint8_t mirror[LADDER_ENDPOINTS / 2] = {};
    int endpointCount = 0;
    // XFLIP sets this; the next LINE or STIPLINE takes it and clears it, so it mirrors only that
    // one line.
    std::uint8_t pendingMirror = 0;
    // A percentage applied only to the x of the points of the bar being placed.
    std::int32_t scale = 100;
    LadderBar* bar = nullptr;
};
Loader L;

short line() { return static_cast<short>(L.parser->lineNumber); }

// The format must take the current line as its single %hd; abort ends the run if FatalError
// returns.
[[noreturn]] void fail(const char* format) {
    FatalError(format, line());
    std::abort();
}

void* longLived(std::size_t bytes) { return emmGetAdr(emmAlloc(bytes)); }

char* copyText(const char* text) {
    const std::size_t n = std::strlen(text);
    char* copy = static_cast<char*>(longLived(n + 1));
    std::memcpy(copy, text, n + 1);
    return copy;
}

// n degrees in 16-bit angle units: n x 65535 / 360, truncated toward zero.
std::int32_t degrees(std::int32_t n) { return static_cast<std::int32_t>(std::int64_t{n} * 65535 / 360); }

// The slot of a point id named by a line, the newest point first.
std::uint8_t pointSlot(const char* written, std::int32_t id) {
    // A point id with no match stops the load with the id as it was written.
    for (int i = L.pointCount - 1; i >= 0; --i)
        if (L.points[i].id == id) return static_cast<std::uint8_t>(i);
    FatalError("ladders() - unknown point id %s at line %hd", written, line());
    std::abort();
}

LadderBarDef* findDefinition(const char* name) {
    for (LadderBarDef* d = L.set->definitions; d != nullptr; d = d->next)
        if (strcasecmp(d->name, name) == 0) return d;
    return nullptr;
}

void onPoint(Parser* p) {
    if (L.pointCount >= LADDER_POINTS) fail("ladders()- Too many Points at line %hd");
    const std::int32_t id = ParseInt(p);
    const std::int32_t x = ParseInt(p), y = ParseInt(p);
    // Duplicate ids are rejected, so the search in pointSlot finds exactly one slot.
    for (int i = 0; i < L.pointCount; ++i)
        if (L.points[i].id == id) fail("ladders() - Duplicate Point ID at line %hd");
    // Coordinates must fit int16 because bars store them as 16-bit pairs.
    if (x < INT16_MIN || x > INT16_MAX || y < INT16_MIN || y > INT16_MAX)
        fail("ladders() - Point out of range at line %hd");
    L.points[L.pointCount++] = {id, static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)};
}

void onDefineBar(Parser* p) {
    // Only one definition can be open at a time, so nested DEFINEBARs stop the load.
    if (L.open != nullptr) fail("ladders() - Too many DefineBar commands at line %hd");
    ParseNextToken(p);
    // Bar names are compared without case, so "Ten" redefines "TEN".
    if (findDefinition(p->token) != nullptr) {
        FatalError("ladders() - Redefinition of Bar %s at line %hd", p->token, line());
        std::abort();
    }
    auto* d = static_cast<LadderBarDef*>(longLived(sizeof(LadderBarDef)));
    d->name = copyText(p->token);
    // -1 means no text position until TEXTAT sets one.
    d->textPoint = -1;
    // New definitions go at the head of the list, with prev linking back.
    d->next = L.set->definitions;
    if (d->next != nullptr) d->next->prev = d;
    L.set->definitions = d;
    L.open = d;
    L.endpointCount = 0;
}

void addLine(Parser* p, std::uint8_t kind, const char* outside) {
    if (L.open == nullptr) fail(outside);
    ParseNextToken(p);
    char written[PMAX_TOKEN_LENGTH + 1];
    std::snprintf(written, sizeof written, "%s", p->token);
    // The first id is parsed with base 0 and the second with base 10, so "010" names id 8 in front
    // of TO and id 10 after it.
    const std::uint8_t a = pointSlot(written, static_cast<std::int32_t>(std::strtol(written, nullptr, 0)));
    ParseNextToken(p);
    // The word TO between the two ids may be left out.
    if (strcasecmp(p->token, "TO") == 0) ParseNextToken(p);
    std::snprintf(written, sizeof written, "%s", p->token);
    const std::uint8_t b = pointSlot(written, static_cast<std::int32_t>(std::strtol(written, nullptr, 10)));
    if (L.endpointCount + 2 >= LADDER_ENDPOINTS)
        fail("Ladders() - Too many connections in bar definition at line %hd");
    // Each line's index is the number of endpoint pairs stored before it.
    const int lineIndex = L.endpointCount / 2;
    L.endpoints[L.endpointCount++] = a;
    L.endpoints[L.endpointCount++] = b;
    L.kinds[lineIndex] = kind;
    L.mirror[lineIndex] = L.pendingMirror;
    L.pendingMirror = 0;
}

void onLine(Parser* p) { addLine(p, 0, "ladders() - Line command outside DefineBar at line %hd"); }
void onStipLine(Parser* p) { addLine(p, 1, "ladders() - StipLine command outside DefineBar at line %hd"); }

// Every further token of the line run as a keyword (tokens that are none skipped).
void runRestOfLine(Parser* p) {
    // Each keyword handler reads its own arguments, so the loop picks up again at the next
    // keyword; an empty token ends the line.
    for (;;) {
        ParseNextToken(p);
        if (p->token[0] == '\0') return;
        ParseDispatch(p);
    }
}

void onXFlip(Parser* p) {
    L.pendingMirror = 1;
    runRestOfLine(p);
}

void onTextAt(Parser* p) {
    if (L.open == nullptr) fail("ladders() - TextAt command outside DefineBar at line %hd");
    ParseNextToken(p);
    char written[PMAX_TOKEN_LENGTH + 1];
    std::snprintf(written, sizeof written, "%s", p->token);
    L.open->textPoint = static_cast<std::int8_t>(pointSlot(written, static_cast<std::int32_t>(std::strtol(written, nullptr, 0))));
    ParseNextToken(p);
    // Any word other than the left or right spellings, or none at all, centres the text (justify
    // 1).
    if (strcasecmp(p->token, "LHJ") == 0 || strcasecmp(p->token, "LEFT") == 0)
        L.open->justify = 0;
    else if (strcasecmp(p->token, "RHJ") == 0 || strcasecmp(p->token, "RIGHT") == 0)
        L.open->justify = 2;
    else
        L.open->justify = 1;
}

void onEndBar(Parser*) {
    if (L.open == nullptr) fail("ladders() - EndBar commands without matching DefineBar at line %hd");
    // The collected lists are copied into long-lived arrays; endpoints end with LADDER_END, and
    // kinds and mirror get one spare byte each.
    const int lines = L.endpointCount / 2;
    L.open->endpoints = static_cast<std::uint8_t*>(longLived(static_cast<std::size_t>(L.endpointCount) + 1));
    std::memcpy(L.open->endpoints, L.endpoints, static_cast<std::size_t>(L.endpointCount));
    L.open->endpoints[L.endpointCount] = LADDER_END;
    L.open->kinds = static_cast<std::uint8_t*>(longLived(static_cast<std::size_t>(lines) + 1));
    L.open->mirror = static_cast<std::uint8_t*>(longLived(static_cast<std::size_t>(lines) + 1));
    std::memcpy(L.open->kinds, L.kinds, static_cast<std::size_t>(lines));
    std::memcpy(L.open->mirror, L.mirror, static_cast<std::size_t>(lines));
    L.open = nullptr;
}

void setSlot(LadderBar& bar, int slot) {
    // For example, x = 40 at scale 150 gives 60; y is stored unscaled.
    const std::int64_t x = std::int64_t{L.points[slot].x} * L.scale / 100;
    if (x < INT16_MIN || x > INT16_MAX) fail("ladders() - Point out of range at line %hd");
    bar.points[slot][0] = static_cast<std::int16_t>(x);
    bar.points[slot][1] = L.points[slot].y;
}

void onBar(Parser* p) {
    // L.bar stays set while the rest of the line runs, so a second BAR on the same line stops the
    // load.
    if (L.bar != nullptr) fail("ladders() - Bar command within Bar command at line %hd");
    ParseNextToken(p);
    LadderBarDef* d = findDefinition(p->token);
    if (d == nullptr) fail("ladders() - Unknown bar definition at line %hd");
    auto* bar = static_cast<LadderBar*>(longLived(sizeof(LadderBar)));
    bar->definition = d;
    bar->next = L.set->bars;
    if (bar->next != nullptr) bar->next->prev = bar;
    L.set->bars = bar;
    // Scale resets for each bar, so SCALE works only on its own BAR line.
    L.scale = 100;
    L.bar = bar;
    // Close clears L.bar when onBar returns, so VAL, SCALE and TEXT on later lines are errors.
    struct Close {
        ~Close() { L.bar = nullptr; }
    } close;
    runRestOfLine(p);
    // An unclosed definition has no endpoint list yet: its bars stay empty.
    if (d->endpoints != nullptr) {
        // Only the slots the definition uses, and that name points already read, are copied; every
        // other slot stays 0, 0.
        for (const std::uint8_t* e = d->endpoints; *e != LADDER_END; ++e)
            if (*e < L.pointCount) setSlot(*bar, *e);
        // The text point is placed only for bars that carry text.
        if (bar->text != nullptr && d->textPoint >= 0 && d->textPoint < L.pointCount) setSlot(*bar, d->textPoint);
    }
}

void onVal(Parser* p) {
    if (L.bar == nullptr) fail("ladders() - Val command without Bar command at line %hd");
    // VAL is in degrees: 10 becomes 10 × 65535 / 360, which is 1820 units.
    L.bar->value = degrees(ParseInt(p));
}

void onScale(Parser* p) {
    if (L.bar == nullptr) fail("ladders() - Scale command without Bar command at line %hd");
    L.scale = ParseInt(p);
}

void onText(Parser* p) {
    if (L.bar == nullptr) fail("ladders() - Text command without Bar command at line %hd");
    ParseNextToken(p);
    L.bar->text = copyText(p->token);
}

// RANGE is in degrees like VAL; HEIGHT is stored as written.
void onRange(Parser* p) { L.set->range = degrees(ParseInt(p)); }
void onHeight(Parser* p) { L.set->height = ParseInt(p); }

ParseKeyword ladderKeywords[] = {
    {"POINT", onPoint},   {"DEFINEBAR", onDefineBar}, {"LINE", onLine},   {"STIPLINE", onStipLine},
    {"XFLIP", onXFlip},   {"TEXTAT", onTextAt},       {"ENDBAR", onEndBar}, {"BAR", onBar},
    {"VAL", onVal},       {"SCALE", onScale},         {"TEXT", onText},   {"RANGE", onRange},
    {"HEIGHT", onHeight}, {nullptr, nullptr},
};

// Limits for a 640 by 400 screen.
std::int32_t clampX(std::int64_t v) { return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, 0, 639)); }
std::int32_t clampY(std::int64_t v) { return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, 0, 399)); }

std::int16_t to16(std::int64_t v) { return static_cast<std::int16_t>(std::clamp<std::int64_t>(v, INT16_MIN, INT16_MAX)); }

}  // namespace

LadderSet* OpenLadders(const char* name) {
    L = Loader{};
    selected = nullptr;
    char path[DataPathMax];
    // With no file found, the result is null and no set is selected.
    if (!FindHuddleFile(name, ".lad", path, sizeof path)) return nullptr;
    ParserFile file{dosOpen(path), nullptr};
    if (file.file == -1) {
        FatalError("OpenInstrumentation - unable to read file %s", path);
        std::abort();
    }
    file.parser = ParseNew(file.file);
    if (file.parser == nullptr) {
        FatalError("OpenInstrumentation - unable to open parser library");
        std::abort();
    }
    // Forget clears L on every return, so no parser or open definition carries over into the next
    // read.
    struct Forget {
        ~Forget() { L = Loader{}; }
    } forget;
    L.parser = file.parser;
    L.set = static_cast<LadderSet*>(longLived(sizeof(LadderSet)));
    // The defaults come before the keywords run, so RANGE and HEIGHT in the file override them.
    L.set->range = LADDER_DEFAULT_RANGE;
    L.set->height = LADDER_DEFAULT_HEIGHT;
    file.parser->keywords = ladderKeywords;
    for (;;) {
        ParseReadLine(file.parser);
        // An empty line from ParseReadLine ends the read.
        if (file.parser->line[0] == '\0') break;
        ParseNextKeyword(file.parser);
    }
    selected = L.set;
    return L.set;
}

// The two number arguments are ignored; the previous selection is returned so the caller can
// restore it.
LadderSet* SelectLadderSet(LadderSet* set, std::int32_t, std::int32_t) {
    LadderSet* previous = selected;
    selected = set;
    return previous;
}

LadderSet* SelectedLadderSet() { return selected; }

void DrawLadderBars(int colour, std::int32_t pitch, std::int32_t roll) {
    std::int32_t cx = 0, cy = 0;
    GetHudCuePoint(cx, cy);
    // A cue of -1, -1 means there is no cue to hang the ladder from.
    if (cx == -1 && cy == -1) return;
    const LadderSet* set = selected;
    if (set == nullptr) return;
    // The clip box is 200 wide and runs from 85 above to 100 below the cue, clamped to the screen;
    // cx = 50 gives x from 0 to 150.
    const std::int32_t x1 = clampX(std::int64_t{cx} - 100), x2 = clampX(std::int64_t{cx} + 100);
    const std::int32_t y1 = clampY(std::int64_t{cy} - 85), y2 = clampY(std::int64_t{cy} + 100);
    mfdSetClip(x1, x2, y1, y2);
    mfdSetViewport(x1, x2, y1, y2);
    SetTextColour(colour);
    SetRotation2D(static_cast<Angle>(-roll));
    // Negated pitch as 16 bits: values up to 0x4000 stay positive and larger ones wrap negative.
    // Pitch -0x1000 gives t = 4096 and an offset of -height/4; pitch 0x1000 gives t = -4095 and
    // about +height/4.
    const std::uint16_t p = static_cast<std::uint16_t>(-pitch);
    const std::int64_t t = p <= 0x4000 ? std::int64_t{p} : std::int64_t{p} - 0xFFFF;
    const std::int64_t offset = -std::int64_t{set->height} * t / 16384;
    for (const LadderBar* bar = set->bars; bar != nullptr; bar = bar->next) {
        // A bar is drawn only while its value is closer to the pitch than the set's range, with
        // the distance taken in 16 bits.
        if (((std::llabs(std::int64_t{pitch} - bar->value)) & 0xFFFF) >= set->range) continue;
        const LadderBarDef* d = bar->definition;
        if (d->endpoints == nullptr) continue;  // a definition never closed draws nothing
        std::int16_t origin[2];
        // The bar's origin is its value × height / 16384 along the ladder from the pitch offset,
        // rotated with the roll.
        Rotate2D(origin, 0, to16(offset - ((std::int64_t{bar->value} * set->height) >> 14)));
        const std::int32_t ox = cx + origin[0], oy = cy + origin[1];
        std::int16_t normal[LADDER_POINTS][2] = {}, mirrored[LADDER_POINTS][2] = {};
        for (int i = 0; i < LADDER_POINTS; ++i) {
            const std::int16_t x = bar->points[i][0], y = bar->points[i][1];
            // A point at 0, 0 counts as unset and is left at zero.
            if (x == 0 && y == 0) continue;
            Rotate2D(normal[i], x, y);
            // The mirrored copy flips x, for the lines marked by XFLIP.
            Rotate2D(mirrored[i], static_cast<std::int16_t>(-x), y);
        }
        if (bar->text != nullptr && d->textPoint >= 0) {
            mfdSetTextPos(ox + normal[d->textPoint][0], oy + normal[d->textPoint][1]);
            // Justify 1 moves the text left by half its width, justify 2 by its whole width; 0
            // starts at the point.
            if (d->justify == 1)
                MoveTextPos(-GetTextWidth(bar->text) >> 1, 0);
            else if (d->justify == 2)
                MoveTextPos(-GetTextWidth(bar->text), 0);
            HudTextOut(bar->text);
        }
        // Lines are read in pairs until either endpoint is LADDER_END; the k-th pair matches
        // kinds[k] and mirror[k].
        for (int k = 0; d->endpoints[2 * k] != LADDER_END && d->endpoints[2 * k + 1] != LADDER_END; ++k) {
            const auto& from = d->mirror[k] ? mirrored : normal;
            const std::uint8_t a = d->endpoints[2 * k], b = d->endpoints[2 * k + 1];
            const std::int32_t ax = ox + from[a][0], ay = oy + from[a][1], bx = ox + from[b][0], by = oy + from[b][1];
            // Kind 0 is solid and kind 1 is stippled with the alternating 0xAAAA pattern; any
            // other kind stops the run.
            if (d->kinds[k] == 0) {
                mfdDrawLine(colour, ax, ay, bx, by);
            } else if (d->kinds[k] == 1) {
                mfdDrawStyledLine(colour, 0xAAAA, ax, ay, bx, by);
            } else {
                FatalError("DrawLadderBars() - Unknown line type");
                std::abort();
            }
        }
    }
}

void DoLadders() {
    const Plane* plane = GetPlane(PlayerPlaneId);
    if (plane == nullptr) return;
    // Pitch and roll are negated and cut to 16 bits; DrawLadderBars negates them again for its
    // offset and rotation.
    DrawLadderBars(HUDCOL, static_cast<std::int16_t>(-plane->pitch), static_cast<std::int16_t>(-plane->roll));
}
