// The two list widgets the front end draws itself into bitmap regions, each
// beside a scroll bar: the bitmap scroll (missions grouped by mission type,
// each a band with its picture and caption; missions can be locked by the
// pilot log) and the text scroll (lines of text with icons and one current
// line). Set up once when their screens are built. Game thread.
#pragma once

#include <cstdint>

#include "gui/feconfig.h"

struct BitmapRegion;
struct BitmapFont;
struct ScrollbarRecord;

constexpr int MISSION_TEXT_SIZE = 64;      // type names and captions: 63 characters and the end mark
constexpr int MISSION_BRIEFING_SIZE = 14;  // briefing text name: 13 characters
constexpr int MISSION_PDL_SIZE = 20;       // player description file name: 19 characters
constexpr int BITSCROLL_MAX_TYPES = 256;   // the most NUM_MISS_TYPES may ask for
constexpr int BITSCROLL_MAX_BITMAPS = 1024;
constexpr int BITSCROLL_MAX_ENTRIES = 1024;

struct MissionEntry {
    char caption[MISSION_TEXT_SIZE] = {};
    char briefing[MISSION_BRIEFING_SIZE] = {};
    char pdl[MISSION_PDL_SIZE] = {};
    std::int32_t id = 0;
    std::int32_t bitmap = 0;
    std::int32_t top = 0;
    std::int32_t logIndex = -1;  // its pilot-log mission record; -1 none
};

struct MissionType {
    char name[MISSION_TEXT_SIZE] = {};
    MissionEntry* entries = nullptr;
    std::int32_t entryCount = 0;
    std::int32_t totalHeight = 0;
    std::uint8_t textColours[2] = {};
    std::int32_t selected = 0;
    std::int32_t scrollPosition = 0;
    std::uint8_t series = 0;
};

struct BitmapScroll;
using BitmapScrollSelect = void (*)(MissionEntry* entry);
using BitmapScrollDrawEntry = void (*)(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                                       std::int32_t entry);

struct BitmapScroll {
    MissionType* types = nullptr;
    std::int32_t typeCount = 0;
    PictureEntry* bitmaps = nullptr;
    std::int32_t bitmapCount = 0;
    std::int32_t currentType = 0;
    BitmapRegion* region = nullptr;
    std::int32_t* position = nullptr;  // the scroll bar's position (pixels scrolled)
    BitmapScrollSelect select = nullptr;
    BitmapScrollDrawEntry drawEntry = nullptr;
    std::uint8_t fadeColours[2] = {};
};

// Reads a list file into the scroll (fatal with the file's line for a bad line).
void ReadBitmapScrollList(const char* file, BitmapScroll* scroll);
// Frees what a scroll holds (tests; screens keep theirs for the run).
void FreeBitmapScroll(BitmapScroll* scroll);
void AddBitmapToScroll(std::int32_t index, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h,
                       const char* picture, BitmapScroll* scroll);
void AddMissionToBitScroll(std::int32_t id, std::int32_t bitmap, const char* caption, BitmapScroll* scroll);
void LoadBitmapScrollBitmaps(BitmapScroll* scroll);
void LoadMissionTypeBitmaps(BitmapScroll* scroll, int all);
void ForgetScrollBitmaps(BitmapScroll* scroll);
void DrawBitmapScroll(BitmapScroll* scroll);
void SetBitmapScrollBar(ScrollbarRecord* bar, BitmapScroll* scroll);
MissionEntry* GetBitmapScrollEntry(BitmapScroll* scroll);
MissionType* GetCurrentMissionType(BitmapScroll* scroll);
std::int32_t GetMissionTypeScrollPos(const MissionType* type);
// A click on a band (hot region type = entry index): ignored for a locked
// mission; else the entry becomes the selection, the list is redrawn and the
// selection callback told.
void ClickBitmapScrollEntry(BitmapScroll* scroll, std::int32_t entry);

constexpr int TEXT_SCROLL_CHARS = 80;
struct TextScrollLine {
    TextScrollLine* previous = nullptr;
    TextScrollLine* next = nullptr;
    std::int32_t value = 0;
    std::int32_t index = 0;
    std::uint8_t toggle = 0;
    char text[TEXT_SCROLL_CHARS + 1] = {};
    std::int16_t icons[2] = {};
};
struct TextScroll;
using TextScrollSelect = void (*)(TextScroll* scroll, TextScrollLine* line, TextScrollLine* previous);
struct TextScroll {
    BitmapFont* font = nullptr;
    std::int32_t iconCount = 0;
    std::int32_t iconX[2] = {};
    std::int32_t lineHeight = 0;
    std::int32_t textX = 0;
    std::int32_t* position = nullptr;  // the scroll bar's position (lines scrolled)
    std::uint8_t background = 0, textColour = 0, highlight = 0;
    TextScrollSelect select = nullptr;
    std::int32_t capacity = 0, count = 0;
    TextScrollLine* lines = nullptr;  // capacity records
    TextScrollLine* first = nullptr;  // in insertion order
    TextScrollLine* last = nullptr;
    TextScrollLine* free = nullptr;
    TextScrollLine* current = nullptr;
};
void SetUpTextScroll(TextScroll* scroll, int n);
void ClearTextScroll(TextScroll* scroll);
TextScrollLine* AddTextScrollLine(TextScroll* scroll, const char* text, std::int32_t value);
void SetTextScrollLineIcons(int count, const std::int16_t* icons, TextScrollLine* line);
TextScrollLine* SelectTextScrollItem(TextScroll* scroll, std::int32_t value);
void DrawTextScroll(TextScroll* scroll, BitmapRegion* region);
void SetTextScrollBar(TextScroll* scroll, BitmapRegion* region, ScrollbarRecord* bar);
// A click on a line: its toggle flips, the callback is told, the line becomes
// current unless the callback chose one, and the list is redrawn.
void ClickTextScrollLine(TextScroll* scroll, TextScrollLine* line, BitmapRegion* region);
void FreeTextScroll(TextScroll* scroll);
