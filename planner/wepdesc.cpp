#include "planner/wepdesc.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "core/datapath.h"
#include "core/dosfile.h"
#include "core/parser.h"
#include "gui/bitmaps.h"
#include "gui/drawutil.h"
#include "render/font.h"
#include "render/logbase.h"
#include "render/textwin.h"
#include "render/viewclip.h"

namespace {

struct Description {
    std::uint8_t weapon;
    const char* file;
};
// The first entry with the type wins; types 69 and 70 share one file.
constexpr Description DESCRIPTIONS[] = {
    {4, "wepsid.txt"},   {6, "wepamc.txt"},     {7, "wepamr.txt"},    {15, "wepmav.txt"},   {17, "wepharp.txt"},
    {20, "wepharm.txt"}, {28, "wepjdam.txt"},   {29, "wepgbu24.txt"}, {36, "wepmk82r.txt"}, {37, "wepmk82f.txt"},
    {38, "wepmk83f.txt"}, {43, "weplau68.txt"}, {46, "wepmk20.txt"},  {69, "wepfuel.txt"},  {70, "wepfuel.txt"},
    {74, "wepdecoy.txt"},
};

constexpr int HEADING_COLOUR = 7, TEXT_COLOUR = 6;
constexpr int TEXT_X = 8, HEADING_Y = 20, FIRST_TEXT_ROW = 25;
constexpr int LINE_STEP = 10, WRAP_STEP = 12;

// Gives -1 when the path cannot be made, otherwise what dosOpen returns; the caller treats -1 as
// not opened.
int openDescription(const char* file) {
    char relative[DataPathMax];
    std::snprintf(relative, sizeof relative, "briefing\\%s", file);
    char path[DataPathMax];
    if (!MakeBasePath(path, relative)) return -1;
    return dosOpen(path);
}

// The region as the drawing target; the target, the windows and the
// projection centre come back on every way out (a fatal report unwinding
// through a reader in tests and fuzzing included).
class RegionTarget {
public:
    // The records are copied before PushLogbase and SelectBitmapRegion change them, so the
    // destructor restores the state from before the region became the target.
    explicit RegionTarget(BitmapRegion* region) : text_(TextWindow), clip_(ClipWindow), centre_(ProjectionCentre) {
        PushLogbase();
        SelectBitmapRegion(region);
    }
    // The logbase is popped first, then the windows and centre are set back from the copies.
    ~RegionTarget() {
        PopLogbase();
        SetTextWindow(text_.left, text_.right, text_.top, text_.bottom);
        SetClipWindow(clip_.left, clip_.right, clip_.top, clip_.bottom);
        SetProjectionCentre(centre_.x, centre_.y);
    }
    // Not copyable, so the restore runs exactly once.
    RegionTarget(const RegionTarget&) = delete;
    RegionTarget& operator=(const RegionTarget&) = delete;

private:
    TextWindowRecord text_;
    ClipWindowRecord clip_;
    ProjectionCentreRecord centre_;
};

}  // namespace

const char* WeaponDescriptionFile(std::uint8_t weapon) {
    for (const Description& d : DESCRIPTIONS)
        if (d.weapon == weapon) return d.file;
    return nullptr;
}

void DrawBriefingFile(std::uint8_t weapon, BitmapRegion* region, std::int32_t scroll) {
    // A language's own data set has no description pages.
    if (LanguageFolder != nullptr && LanguageFolder[0] != '\0') return;
    if (region == nullptr || region->pixels == nullptr) return;
    const int width = region->width, height = region->height;
    // The byte count is taken in size_t so width times height cannot overflow int.
    std::memset(region->pixels, 0, static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    const char* file = WeaponDescriptionFile(weapon);
    // NO_DESCRIPTION, or a type with no file, leaves the region only cleared.
    if (weapon == NO_DESCRIPTION || file == nullptr) return;
    ParserFile text{openDescription(file), nullptr};
    if (text.file == -1) return;
    text.parser = ParseNew(text.file);
    // Either font may be null: a null heading font draws no heading, a null body font draws no
    // body lines, yet y still advances for them.
    BitmapFont* headingFont = LoadFont("HELVETIC", 20);
    BitmapFont* bodyFont = LoadFont("TOPAZPRO", 20);
    // Made after the early returns, so a page that never opens leaves the drawing target
    // untouched.
    RegionTarget target(region);
    // The steps are set for a font of 10 rows; a taller one takes its height,
    // so lines never overlap.
    const std::int32_t fontHeight = bodyFont ? bodyFont->height : 0;
    // A 10-row font keeps steps 10 and 12; a 14-row font makes both 14.
    const std::int32_t lineStep = std::max<std::int32_t>(LINE_STEP, fontHeight);
    const std::int32_t wrapStep = std::max<std::int32_t>(WRAP_STEP, fontHeight);
    // With scroll 50, y starts at -20; the heading and any "--" line before it also add a
    // lineStep, so the first body line lands at 40 - scroll.
    std::int32_t y = 30 - scroll;
    bool heading = true;
    for (;;) {
        ParseReadLine(text.parser);
        // An empty line read ends the page just as "END" does.
        if (text.parser->line[0] == '\0') break;
        ParseNextToken(text.parser);
        if (std::strcmp(text.parser->token, "END") == 0) break;
        const char* line = text.parser->line;
        while (*line == ' ' || *line == '\t') ++line;
        // A "--" line draws nothing but still moves y down; before the heading it leaves the
        // heading still pending.
        if (std::strcmp(text.parser->token, "--") == 0) {
            // a blank line
        } else if (heading) {
            heading = false;
            if (headingFont) {
                SetFont(headingFont);
                PrintfAt(HEADING_COLOUR, TEXT_X, HEADING_Y, "%s", line);
            }
            // The text window is set even without a heading font, so body lines stay at or below
            // row 25 whatever the scroll.
            SetTextWindow(0, width - 1, FIRST_TEXT_ROW, height - 1);
        } else if (bodyFont) {
            SetFont(bodyFont);
            // The gap passed is wrapStep less the font's height, 2 for a 10-row font.
            const int lines = PrintWrapped(width - 10, TEXT_COLOUR, TEXT_X, y, wrapStep - bodyFont->height, "%s", line);
            // A line wrapped into 3 adds 2 * wrapStep, 24 for a 10-row font, before the common
            // lineStep.
            if (lines > 1) y += wrapStep * (lines - 1);
        }
        y += lineStep;
    }
}
