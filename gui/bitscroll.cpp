/*
 * Runs the two list widgets drawn into bitmap regions. For the bitmap scroll, a keyword list file
 * is parsed through listKeywords. Its handlers fill the scroll held in `reading` and the mission
 * type held in `readingType`. recomputeTops then lays each type's bands out one below another.
 * DrawBitmapScroll blits the visible bands, registers one hot rectangle per band and routes clicks
 * through bandHit to ClickBitmapScrollEntry. The text scroll threads a fixed pool of line records
 * into a free list and a linked list, draws from the scroll bar's line position, and routes clicks
 * through lineHit to ClickTextScrollLine. Both hit callbacks act on the scroll drawn last.
 */
#include "gui/bitscroll.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "core/datapath.h"
#include "core/fatal.h"
#include "core/parser.h"
#include "gui/bitmaps.h"
#include "gui/controls.h"
#include "gui/drawutil.h"
#include "gui/guialloc.h"
#include "gui/guiwin.h"
#include "gui/pilotlog.h"
#include "planner/icons.h"
#include "planner/wint.h"
#include "render/font.h"
#include "render/logbase.h"
#include "render/swdraw.h"

namespace {

// Set only while ReadBitmapScrollList runs, so every keyword handler writes into the scroll being
// read.
BitmapScroll* reading = nullptr;
// The record of the last MISS_TYPE line. MISS and TEXT_COLOUR lines write into it, and they fault
// when no MISS_TYPE line has come yet.
MissionType* readingType = nullptr;
// Each count line is accepted once per file; a second one is a listFault. MISS and DEF_BMP lines
// also need NUM_BMPS to have come first.
bool typesGiven = false, bitmapsGiven = false;

// Reports the parser's line number, the line's text and the offending value; never returns.
[[noreturn]] void listFault(Parser* parser, std::int32_t value) {
    FatalError("Error in arcade.txt \n Line %d : %s \n%d - invalid id", parser->lineNumber, parser->line, value);
    __builtin_unreachable();
}

// Copies from into to, cut to size - 1 characters and terminated.
void copyCut(char* to, std::size_t size, const char* from) {
    // With size 0 nothing is written, not even the terminator.
    if (size == 0) return;
    // strnlen stops at size - 1, so with size 4 the text "ABCDEF" becomes "ABC" and a terminator.
    const std::size_t n = strnlen(from, size - 1);
    std::memcpy(to, from, n);
    to[n] = '\0';
}

// The accepted range is 0..256. Zero leaves types null and typeCount 0, so every later MISS_TYPE
// fails its slot check. The current type goes back to 0.
void kwNumTypes(Parser* parser) {
    const std::int32_t n = ParseInt(parser);
    if (typesGiven) listFault(parser, n);
    // The duplicate check runs first, so a second count line is reported with its value even when
    // that value is in range.
    if (n < 0 || n > BITSCROLL_MAX_TYPES) FatalError("Error in bitscrl");
    typesGiven = true;
    reading->types = n ? new MissionType[static_cast<std::size_t>(n)] : nullptr;
    reading->typeCount = n;
    reading->currentType = 0;
}

// Accepts 0..1024 bitmaps; zero leaves bitmaps null, so every later DEF_BMP index fails in
// AddBitmapToScroll.
void kwNumBitmaps(Parser* parser) {
    const std::int32_t n = ParseInt(parser);
    if (bitmapsGiven) listFault(parser, n);
    if (n < 0 || n > BITSCROLL_MAX_BITMAPS) FatalError("Error in bitscrl");
    bitmapsGiven = true;
    reading->bitmaps = n ? new PictureEntry[static_cast<std::size_t>(n)] : nullptr;
    reading->bitmapCount = n;
}

// Reads the slot, the name, the entry count and the series flag, in that order.
void kwMissType(Parser* parser) {
    const std::int32_t slot = ParseInt(parser);
    ParseNextToken(parser);
    char name[MISSION_TEXT_SIZE];
    copyCut(name, sizeof name, parser->token);
    const std::int32_t count = ParseInt(parser);
    const std::int32_t series = ParseInt(parser);
    // The name is read before the check so the fatal message can show it.
    if (slot < 0 || slot >= reading->typeCount) FatalError("Inavalid slot number for mission type \n %s", name);
    if (count < 0 || count > BITSCROLL_MAX_ENTRIES) FatalError("Error in bitscrl");
    MissionType& type = reading->types[slot];
    delete[] type.entries;
    // Redefining a slot frees its old entries and resets every field, so selection, scroll
    // position and total height start over.
    type = MissionType{};
    std::memcpy(type.name, name, sizeof name);
    type.entries = count ? new MissionEntry[static_cast<std::size_t>(count)] : nullptr;
    type.entryCount = count;
    type.series = series != 0;
    // Every MISS and TEXT_COLOUR line from here on goes to this type.
    readingType = &type;
}

// The fields come in this order: id, caption, pdl name, briefing name, log index, one unused token
// and bitmap index.
void kwMiss(Parser* parser) {
    const std::int32_t id = ParseInt(parser);
    if (!readingType || !bitmapsGiven) listFault(parser, id);
    if (id < 0 || id >= readingType->entryCount) listFault(parser, id);
    MissionEntry& e = readingType->entries[id];
    ParseNextToken(parser);
    copyCut(e.caption, sizeof e.caption, parser->token);
    ParseNextToken(parser);
    // A pdl name that is too long is fatal rather than cut, and so is a briefing name; only the
    // caption is silently cut.
    if (std::strlen(parser->token) >= MISSION_PDL_SIZE) listFault(parser, id);
    copyCut(e.pdl, sizeof e.pdl, parser->token);
    ParseNextToken(parser);
    if (std::strlen(parser->token) >= MISSION_BRIEFING_SIZE) listFault(parser, id);
    copyCut(e.briefing, sizeof e.briefing, parser->token);
    std::int32_t logIndex = ParseInt(parser);
    if (logIndex >= PILOT_LOG_MISSIONS) listFault(parser, logIndex);
    if (logIndex < 0) logIndex = -1;
    ParseNextToken(parser);  // read and not used
    const std::int32_t bitmap = ParseInt(parser);
    if (bitmap < 0 || bitmap >= reading->bitmapCount)
        FatalError("Error in arcade.txt \n Line %d : %s \n%d - invalid ids", parser->lineNumber, parser->line, bitmap);
    e.id = id;
    e.logIndex = logIndex;
    e.bitmap = bitmap;
    e.top = readingType->totalHeight;
    // With bitmap heights 40 and 60, the first MISS gets top 0 and the second top 40, leaving
    // totalHeight 100. The height may predate its DEF_BMP line; recomputeTops redoes these tops
    // after the file is read.
    readingType->totalHeight += reading->bitmaps[bitmap].height;
    // Marks the log record available: in a series only entry 0 is unlocked here, in any other type
    // each entry with a record. Other records keep their pilot-log state.
    if (logIndex >= 0 && (!readingType->series || id == 0)) PilotLog.missions[logIndex].available = 1;
}

// The fields are index, x, y, width, height and picture name; AddBitmapToScroll checks the index
// and size.
void kwDefBitmap(Parser* parser) {
    const std::int32_t index = ParseInt(parser);
    if (!bitmapsGiven) listFault(parser, index);
    const std::int32_t x = ParseInt(parser), y = ParseInt(parser), w = ParseInt(parser), h = ParseInt(parser);
    ParseNextToken(parser);
    AddBitmapToScroll(index, x, y, w, h, parser->token, reading);
}

void kwTextColour(Parser* parser) {
    const std::int32_t a = ParseInt(parser), b = ParseInt(parser);
    // Both values are read before the check, so a fault reports the first one.
    if (!readingType) listFault(parser, a);
    readingType->textColours[0] = static_cast<std::uint8_t>(a);
    readingType->textColours[1] = static_cast<std::uint8_t>(b);
}

void kwFadeColours(Parser* parser) {
    // The first value is the first palette entry to tint and the second is how many; loadBitmap
    // uses both.
    reading->fadeColours[0] = static_cast<std::uint8_t>(ParseInt(parser));
    reading->fadeColours[1] = static_cast<std::uint8_t>(ParseInt(parser));
}

// The null pair ends the table.
ParseKeyword listKeywords[] = {
    {"NUM_MISS_TYPES", kwNumTypes}, {"NUM_BMPS", kwNumBitmaps}, {"MISS_TYPE", kwMissType},
    {"MISS", kwMiss},               {"DEF_BMP", kwDefBitmap},   {"TEXT_COLOUR", kwTextColour},
    {"FADE_COLOURS", kwFadeColours}, {nullptr, nullptr},
};

// Lays bands out in entry index order, not file order: heights 40, 60 and 50 give tops 0, 40 and
// 100 and a total of 150. An entry no MISS line filled keeps bitmap 0 and takes that bitmap's
// height.
void recomputeTops(BitmapScroll* scroll) {
    for (std::int32_t t = 0; t < scroll->typeCount; ++t) {
        MissionType& type = scroll->types[t];
        type.totalHeight = 0;
        for (std::int32_t i = 0; i < type.entryCount; ++i) {
            MissionEntry& e = type.entries[i];
            e.top = type.totalHeight;
            if (e.bitmap >= 0 && e.bitmap < scroll->bitmapCount) type.totalHeight += scroll->bitmaps[e.bitmap].height;
        }
    }
}

void loadBitmap(BitmapScroll* scroll, std::int32_t index) {
    PictureEntry& b = scroll->bitmaps[index];
    // Returns early when the bitmap is already loaded, has no path or has no size, so calling it
    // again is cheap.
    if (b.pixels || !b.path[0] || b.width <= 0 || b.height <= 0) return;
    LoadPictureToBlocks(b.path, b.sourceX, b.sourceY, b.width, b.height, &b.palette, &b.tintedPalette, &b.pixels);
    // Tints entries fadeColours[0] through fadeColours[0] + fadeColours[1] - 1; for example, 16
    // and 8 give 16..23.
    TintPalette(b.tintedPalette, b.palette, scroll->fadeColours[0], scroll->fadeColours[0] + scroll->fadeColours[1] - 1);
}

bool entryLocked(const MissionEntry& e) {
    // Only an entry with a valid log index whose record is not yet available is locked; an entry
    // with -1 never is.
    return e.logIndex >= 0 && e.logIndex < PILOT_LOG_MISSIONS && !PilotLog.missions[e.logIndex].available;
}

// The scroll DrawBitmapScroll drew last; band clicks go to it.
BitmapScroll* hitScroll = nullptr;
void bandHit(GuiWindow* window, BitmapRegion*, Wint* hot) {
    if (!window || !window->leftPressed || !hitScroll) return;
    // hot->type is the entry index that DrawBitmapScroll registered for the band.
    ClickBitmapScrollEntry(hitScroll, hot->type);
}

TextScroll* hitText = nullptr;
bool textLineChosen = false;  // set when a selection callback chose the current line itself
// Finds the line whose index equals the hot rectangle's type by walking the list from its first
// line.
void lineHit(GuiWindow* window, BitmapRegion* region, Wint* hot) {
    if (!window || !window->leftPressed || !hitText) return;
    for (TextScrollLine* line = hitText->first; line; line = line->next)
        if (line->index == hot->type) {
            ClickTextScrollLine(hitText, line, region);
            return;
        }
}

}  // namespace

void ReadBitmapScrollList(const char* file, BitmapScroll* scroll) {
    // Resets the parse state so a second read does not inherit the count flags or the type of the
    // last one.
    reading = scroll;
    readingType = nullptr;
    typesGiven = bitmapsGiven = false;
    ParseKeywordFile(listKeywords, file);
    // Needed because MISS lines may come before their DEF_BMP lines or out of id order.
    recomputeTops(scroll);
    reading = nullptr;
    readingType = nullptr;
}

// Afterwards the whole scroll is back to defaults, including its region, position and callbacks.
void FreeBitmapScroll(BitmapScroll* scroll) {
    for (std::int32_t t = 0; t < scroll->typeCount; ++t) delete[] scroll->types[t].entries;
    delete[] scroll->types;
    delete[] scroll->bitmaps;
    *scroll = BitmapScroll{};
}

void AddBitmapToScroll(std::int32_t index, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h,
                       const char* picture, BitmapScroll* scroll) {
    if (index < 0 || index >= scroll->bitmapCount)
        FatalError("AddBitmapToScroll \ninvalid id %d: max %d", index, scroll->bitmapCount);
    // The band is as wide as the region: a picture is at most a screen wide.
    if (w < 0 || h < 0 || w > 800 || h > 600) FatalError("AddBitmapToScroll \ninvalid size %d x %d", w, h);
    PictureEntry& b = scroll->bitmaps[index];
    // Resetting the entry also drops its pixels and palettes, so the picture is loaded again on
    // the next load call.
    b = PictureEntry{};
    b.sourceX = x;
    b.sourceY = y;
    b.width = w;
    b.height = h;
    if (!MakeBasePath(b.path, picture)) FatalError("Picture path too long: %s", picture);
}

void AddMissionToBitScroll(std::int32_t id, std::int32_t bitmap, const char* caption, BitmapScroll* scroll) {
    // Adds to the current type, with the same id range check as a MISS line.
    MissionType* type = GetCurrentMissionType(scroll);
    if (!type || id < 0 || id >= type->entryCount)
        FatalError("AddMissionToBitScroll \n Invalid mission id %d : max %d", id, type ? type->entryCount : 0);
    if (bitmap < 0 || bitmap >= scroll->bitmapCount)
        FatalError("AddMissionToBitmapScroll \n%d - invalid ids : max %d", bitmap, scroll->bitmapCount);
    MissionEntry& e = type->entries[id];
    e.id = id;
    e.bitmap = bitmap;
    // Gives the entry no pilot-log record, so it can never be locked.
    e.logIndex = -1;
    // A null caption keeps whatever caption the entry had.
    if (caption) copyCut(e.caption, sizeof e.caption, caption);
    e.top = type->totalHeight;
    // The band is appended below the type's current total height.
    type->totalHeight += scroll->bitmaps[bitmap].height;
}

void LoadBitmapScrollBitmaps(BitmapScroll* scroll) {
    for (std::int32_t i = 0; i < scroll->bitmapCount; ++i) loadBitmap(scroll, i);
}

void LoadMissionTypeBitmaps(BitmapScroll* scroll, int all) {
    MissionType* type = GetCurrentMissionType(scroll);
    if (!type) return;
    for (std::int32_t i = 0; i < type->entryCount; ++i) {
        const std::int32_t b = type->entries[i].bitmap;
        if (b < 0 || b >= scroll->bitmapCount) continue;
        // With all set, each entry's pixel pointer is cleared first, so loadBitmap loads it anew
        // instead of skipping it.
        if (all) scroll->bitmaps[b].pixels = nullptr;
        loadBitmap(scroll, b);
    }
}

void ForgetScrollBitmaps(BitmapScroll* scroll) {
    for (std::int32_t i = 0; i < scroll->bitmapCount; ++i) {
        // Only the pointers are cleared, so the next load call reads each picture again.
        scroll->bitmaps[i].pixels = nullptr;
        scroll->bitmaps[i].palette = scroll->bitmaps[i].tintedPalette = nullptr;
    }
}

MissionType* GetCurrentMissionType(BitmapScroll* scroll) {
    if (!scroll || scroll->typeCount <= 0 || !scroll->types) return nullptr;
    // An out-of-range currentType falls back to type 0 rather than failing.
    if (scroll->currentType < 0 || scroll->currentType >= scroll->typeCount) return &scroll->types[0];
    return &scroll->types[scroll->currentType];
}

MissionEntry* GetBitmapScrollEntry(BitmapScroll* scroll) {
    MissionType* type = GetCurrentMissionType(scroll);
    // Returns null when the selection is out of range, for example after a type with no entries.
    if (!type || type->selected < 0 || type->selected >= type->entryCount) return nullptr;
    return &type->entries[type->selected];
}

std::int32_t GetMissionTypeScrollPos(const MissionType* type) { return type ? type->scrollPosition : 0; }

void SetBitmapScrollBar(ScrollbarRecord* bar, BitmapScroll* scroll) {
    MissionType* type = GetCurrentMissionType(scroll);
    const std::int32_t H = scroll->region ? scroll->region->height : 0;
    if (type && type->entryCount > 0) {
        // The step is the average band height. With 5 entries totalling 500 pixels and a region
        // 200 high: step 100, maximum max(1, 100 + 500 - 200 - 1) = 399.
        const std::int32_t step = type->totalHeight / type->entryCount;
        bar->line = step;
        bar->page = step;
        bar->maximum = std::max(1, step + type->totalHeight - H - 1);
    } else {
        // With no type or no entries the bar still gets a small valid range.
        bar->line = bar->page = 2;
        bar->maximum = 1;
    }
    bar->minimum = 0;
    // Every call scrolls back to the top.
    bar->position = 0;
    UpdateScrollBar(bar);
}

// Draws in two passes. The first blits the visible bands, registers their hot rectangles and draws
// captions, then blanks and shows the area below the last band. The second shows each visible band
// with its own palette.
void DrawBitmapScroll(BitmapScroll* scroll) {
    BitmapRegion* region = scroll->region;
    MissionType* type = GetCurrentMissionType(scroll);
    if (!region || !region->pixels || !type) return;
    const std::int32_t W = region->width, H = region->height;
    std::int32_t position = scroll->position ? *scroll->position : 0;
    // A type shorter than the region cannot scroll: a total of 150 in a region 200 high forces
    // position 0, which is written back to the bar.
    if (type->totalHeight < H) position = 0;
    if (scroll->position) *scroll->position = position;
    type->scrollPosition = position;
    wintResetList(region);
    PushLogbase();
    SelectBitmapRegion(region);
    hitScroll = scroll;
    std::int32_t y = -position;
    for (std::int32_t i = 0; i < type->entryCount; ++i) {
        const MissionEntry& e = type->entries[i];
        if (e.bitmap < 0 || e.bitmap >= scroll->bitmapCount) continue;
        const PictureEntry& b = scroll->bitmaps[e.bitmap];
        if (!b.pixels) continue;
        const std::int32_t h = b.height;
        // The band is drawn when it overlaps rows 0..H-1; at y = -30 a band 40 high still shows
        // its last 10 rows.
        if (y + h > 0 && y < H) {
            BlitRowsToBitmap(region->pixels, 0, y, W, H, b.pixels, b.width, 0, std::min(b.width, W), h);
            const std::int16_t rect[4] = {0, static_cast<std::int16_t>(y), static_cast<std::int16_t>(W - 1),
                                          static_cast<std::int16_t>(y + h - 1)};
            wintAddClipped(i, rect, nullptr, bandHit, region);
            if (scroll->drawEntry) {
                scroll->drawEntry(0, y, W, h, i);
            } else if (e.caption[0]) {
                // The caption is centred; its baseline is at 3/4 of (h + descent), so h 40 with
                // descent 4 gives y + 33.
                PrintShadowed(255, (W - GetTextWidth(e.caption)) / 2, y + (h + GetFontDescent(CurrentFont())) * 3 / 4,
                              "%s", e.caption);
            }
        }
        y += h;
    }
    PopLogbase();
    // When the bands end inside the region, the rest is cleared to index 0 and copied to the
    // window.
    if (y < H) {
        const std::int32_t from = std::max(0, y);
        std::memset(region->pixels + static_cast<std::size_t>(from) * static_cast<std::size_t>(W), 0,
                    static_cast<std::size_t>(H - from) * static_cast<std::size_t>(W));
        ShowBitmapSubRegion(region, 0, static_cast<std::int16_t>(from), static_cast<std::int16_t>(W),
                            static_cast<std::int16_t>(H));
    }
    y = -position;
    for (std::int32_t i = 0; i < type->entryCount; ++i) {
        const MissionEntry& e = type->entries[i];
        if (e.bitmap < 0 || e.bitmap >= scroll->bitmapCount) continue;
        const PictureEntry& b = scroll->bitmaps[e.bitmap];
        if (!b.pixels) continue;
        if (y + b.height > 0 && y < H) {
            // The selected band shows its own palette and the others show the tinted one; a band
            // with no such palette is not shown in this pass.
            const std::uint8_t* palette = i == type->selected ? b.palette : b.tintedPalette;
            if (palette) ShowBitmapRegionPart(0, y, W, y + b.height, region, palette);
        }
        y += b.height;
    }
}

void ClickBitmapScrollEntry(BitmapScroll* scroll, std::int32_t entry) {
    MissionType* type = GetCurrentMissionType(scroll);
    if (!type || entry < 0 || entry >= type->entryCount) return;
    // A locked entry leaves the selection, the drawing and the callback untouched.
    if (entryLocked(type->entries[entry])) return;
    type->selected = entry;
    DrawBitmapScroll(scroll);
    // The callback runs after the redraw, so the new selection is already on screen.
    if (scroll->select) scroll->select(&type->entries[entry]);
}

// ---- text scroll ----

void SetUpTextScroll(TextScroll* scroll, int n) {
    // Replaces any earlier pool, so pointers to old lines become invalid. Zero leaves no pool, and
    // every add then returns null.
    if (n < 0 || n > 100000) FatalError("SetUpTextScroll: \n unable to alloc %d items", n);
    delete[] scroll->lines;
    scroll->lines = n ? new TextScrollLine[static_cast<std::size_t>(n)] : nullptr;
    scroll->capacity = n;
    scroll->textX = 20;
    ClearTextScroll(scroll);
}

void FreeTextScroll(TextScroll* scroll) {
    delete[] scroll->lines;
    *scroll = TextScroll{};
}

void ClearTextScroll(TextScroll* scroll) {
    scroll->first = scroll->last = scroll->current = nullptr;
    scroll->free = nullptr;
    // Walks down from the top and pushes each record on the front, so the free list starts at
    // lines[0] and hands records out in array order.
    for (int i = scroll->capacity - 1; i >= 0; --i) {
        scroll->lines[i] = TextScrollLine{};
        scroll->lines[i].next = scroll->free;
        scroll->free = &scroll->lines[i];
    }
    scroll->count = 0;
}

TextScrollLine* AddTextScrollLine(TextScroll* scroll, const char* text, std::int32_t value) {
    TextScrollLine* line = scroll->free;
    // When the pool is used up, null is returned and nothing is added.
    if (!line) return nullptr;
    scroll->free = line->next;
    *line = TextScrollLine{};
    copyCut(line->text, sizeof line->text, text);
    line->value = value;
    // index counts insertions from 0 and matches the line's position in the list; lineHit relies
    // on it.
    line->index = scroll->count;
    line->previous = scroll->last;
    if (scroll->last) scroll->last->next = line;
    else scroll->first = line;
    scroll->last = line;
    // The first line added becomes current.
    if (!scroll->current) scroll->current = line;
    ++scroll->count;
    return line;
}

void SetTextScrollLineIcons(int count, const std::int16_t* icons, TextScrollLine* line) {
    if (!line) return;
    // Takes at most two icons; any slot past count gets 0, which DrawTextScroll skips.
    for (int i = 0; i < 2; ++i) line->icons[i] = i < count ? icons[i] : 0;
}

TextScrollLine* SelectTextScrollItem(TextScroll* scroll, std::int32_t value) {
    for (TextScrollLine* line = scroll->first; line; line = line->next)
        if (line->value == value) {
            scroll->current = line;
            // Setting the flag tells ClickTextScrollLine that a select callback chose the current
            // line itself.
            textLineChosen = true;
            return line;
        }
    // When no line matches, null is returned and current stays as it was.
    return nullptr;
}

void SetTextScrollBar(TextScroll* scroll, BitmapRegion* region, ScrollbarRecord* bar) {
    if (scroll->lineHeight == 0) FatalError("Zero line height specified in text scroll");
    const std::int32_t H = region ? region->height : 0;
    const std::int32_t visible = H / scroll->lineHeight;
    const bool partLine = H % scroll->lineHeight != 0;
    // With H 100, lineHeight 15 and 20 lines: 6 whole lines fit and a part line remains, so the
    // maximum is 20 - 6 + 1 = 15.
    bar->maximum = std::max(0, scroll->count - visible + (partLine ? 1 : 0));
    bar->minimum = 0;
    bar->position = 0;
    bar->line = 1;
    bar->page = 1;
    UpdateScrollBar(bar);
    // Binds the scroll to the bar's position field, so the bar record must stay alive as long as
    // the scroll draws.
    scroll->position = &bar->position;
}

void DrawTextScroll(TextScroll* scroll, BitmapRegion* region) {
    if (!scroll || !region || !region->pixels) return;
    const std::int32_t W = region->width, H = region->height;
    wintResetList(region);
    // The whole region is cleared to the background before any line is drawn.
    std::memset(region->pixels, scroll->background, static_cast<std::size_t>(W) * static_cast<std::size_t>(H));
    PushLogbase();
    SelectBitmapRegion(region);
    if (scroll->font) SetFont(scroll->font);
    hitText = scroll;
    const std::int32_t first = scroll->position ? *scroll->position : 0;
    // Without a font, no text is drawn, but highlights, icons and hot rectangles still are.
    const std::int32_t fontHeight = scroll->font ? GetFontHeight(scroll->font) : 0;
    const std::int32_t descent = scroll->font ? GetFontDescent(scroll->font) : 0;
    std::int32_t number = 0, y = 0;
    for (TextScrollLine* line = scroll->first; line && y < H; line = line->next, ++number) {
        if (number < first) continue;
        // The current line gets a highlight bar a full line high.
        if (line == scroll->current) FillRectClipped(scroll->highlight, 0, y, W - 1, y + scroll->lineHeight - 1);
        for (int i = 0; i < scroll->iconCount && i < 2; ++i)
            if (line->icons[i] > 0) DrawIcon(nullptr, scroll->iconX[i], y + scroll->lineHeight / 2, line->icons[i], region, 0, 0);
        const std::int16_t rect[4] = {0, static_cast<std::int16_t>(y), static_cast<std::int16_t>(W - 1),
                                      static_cast<std::int16_t>(y + scroll->lineHeight - 1)};
        // The hot rectangle's type is the line's index, which lineHit matches.
        wintAddClipped(line->index, rect, nullptr, lineHit, region);
        if (scroll->font)
            PrintAt(scroll->textColour, scroll->textX, y + (scroll->lineHeight - fontHeight) / 2 + fontHeight - descent,
                    line->text);
        y += scroll->lineHeight;
    }
    PopLogbase();
    ShowBitmapRegion(region);
}

void ClickTextScrollLine(TextScroll* scroll, TextScrollLine* line, BitmapRegion* region) {
    // The toggle flips before the callback runs, so the callback sees the new state.
    line->toggle = !line->toggle;
    TextScrollLine* previous = scroll->current;
    // Cleared before the callback, so only a SelectTextScrollItem call made by the callback keeps
    // its own choice.
    textLineChosen = false;
    if (scroll->select) scroll->select(scroll, line, previous);
    if (!textLineChosen) scroll->current = line;
    // Cleared again so a later SelectTextScrollItem call outside a click is not mistaken for a
    // callback's choice.
    textLineChosen = false;
    DrawTextScroll(scroll, region);
}
