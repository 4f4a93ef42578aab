/*
 * Draws the loadout screen's package list into a bitmap region and keeps the bay-door animations
 * matched to which stations carry something. DrawPackageList clears the region and prints the
 * plane type. It then prints one row per non-empty package label, each with a hot area whose id is
 * the entry index plus one, which is the same 1-based numbering selectedRow uses. UpdateBayDoors
 * compares each bay's loaded state with LoadoutBayFlags and runs an open or close sequence only
 * when the two differ.
 */
#include "planner/paklist.h"

#include <algorithm>
#include <cstring>

#include "gui/bitmaps.h"
#include "gui/drawutil.h"
#include "gui/frontloop.h"
#include "missions/mdlwords.h"
#include "planner/loadview.h"
#include "planner/wint.h"
#include "render/font.h"
#include "render/logbase.h"
#include "render/swdraw.h"

// One flag per bay (station 4, station 5, external stations 6 to 13), set to 1 once that bay's
// open sequence has run.
std::uint8_t LoadoutBayFlags[3] = {};

namespace {

constexpr int LABEL_COLOUR = 6, NAME_COLOUR = 9, TITLE_COLOUR = 7, BAR_COLOUR = 16, CHOSEN_COLOUR = 17;

// Where the list's texts go. The rows are 13 pixels apart with the names at
// x 80 for a font of up to 10 pixels; a taller or wider font moves the rows
// apart and the names and the type name right, so no text runs into another.
struct ListLayout {
    int step = PACKAGE_LIST_ROW;   // baseline to baseline
    int firstY = PACKAGE_LIST_FIRST_Y;
    int nameX = 80;
    int typeX = 100;
    int barUp() const { return step - 3; }  // the bar and hot band above the baseline
};

// A null font keeps the defaults. For example, a font 12 pixels high gives step max(13, 15) = 15
// and firstY at least 15 + 15 = 30, below the type line at y 15.
ListLayout layoutForFont(const BitmapFont* font) {
    ListLayout layout;
    if (font == nullptr) return layout;
    const int space = GetFontTextWidth(font, " ");
    layout.step = std::max(layout.step, GetFontHeight(font) + 3);
    layout.firstY = std::max(layout.firstY, 15 + layout.step);
    layout.nameX = std::max(layout.nameX, 20 + GetFontTextWidth(font, "PACKAGE:") + space);
    layout.typeX = std::max(layout.typeX, 10 + GetFontTextWidth(font, "PLANE TYPE:") + space);
    return layout;
}

// A chosen row gets a bar from barUp above the baseline to one pixel below it, drawn across the
// full width, and both texts in the chosen colour.
void row(const ListLayout& layout, int y, bool chosen, const char* name, int width) {
    if (chosen) FillRectClipped(BAR_COLOUR, 0, y - layout.barUp(), width - 1, y + 1);
    PrintfAt(chosen ? CHOSEN_COLOUR : LABEL_COLOUR, 20, y, "%s:", "PACKAGE");
    PrintfAt(chosen ? CHOSEN_COLOUR : NAME_COLOUR, layout.nameX, y, "%s", name);
}

}  // namespace

// The three special labels are checked first. Any other label up to PACKAGE_KIND_KEYS indexes
// PackageKindNames, and anything above gets an empty name.
const char* PackageLabelName(std::uint8_t label) {
    switch (label) {
    case PACKAGE_LABEL_CUSTOM: return "Custom";
    case PACKAGE_LABEL_NONE: return "None";
    case PACKAGE_LABEL_ORIGINAL: return "Original";
    default: return label <= PACKAGE_KIND_KEYS ? PackageKindNames[label] : "";
    }
}

void DrawPackageList(int selectedRow, int planeType, BitmapRegion* region,
                     const std::uint8_t (&labels)[PACKAGE_LIST_ENTRIES]) {
    if (!region || !region->pixels) return;
    const int width = region->width;
    PushLogbase();
    SelectBitmapRegion(region);
    wintResetList(region);
    // The whole region is cleared, so rows from an earlier, longer list do not remain.
    std::memset(region->pixels, 0, static_cast<std::size_t>(width) * static_cast<std::size_t>(region->height));
    if (GuiBitmapFonts[1]) SetFont(GuiBitmapFonts[1]);
    const ListLayout layout = layoutForFont(GuiBitmapFonts[1]);
    PrintfAt(TITLE_COLOUR, 10, 15, "%s:", "PLANE TYPE");
    PrintfAt(LABEL_COLOUR, layout.typeX, 15, "%s",
             planeType >= 0 && planeType < PLANE_TYPE_NAME_COUNT ? PlaneTypeNames[planeType] : "");
    // A zero first label means no packages. A single N/A row is drawn, highlighted when
    // selectedRow is 1, and no hot area is added for it.
    if (labels[0] == 0) {
        const int y = layout.firstY;
        if (selectedRow == 1) FillRectClipped(BAR_COLOUR, 0, y - layout.barUp(), width - 1, y + 1);
        PrintfAt(selectedRow == 1 ? CHOSEN_COLOUR : LABEL_COLOUR, 20, y, "%s:", "PACKAGE   N/A");
    } else {
        int k = 0;
        for (int entry = 0; entry < PACKAGE_LIST_ENTRIES; ++entry) {
            // Entry 0 is always drawn. Later empty labels are skipped without leaving a gap,
            // because k counts only drawn rows. For example, labels {3,0,5} put entry 2 on the
            // second row with hot area id 3.
            if (entry > 0 && labels[entry] == 0) continue;
            const int y = layout.firstY + layout.step * k++;
            row(layout, y, entry == selectedRow - 1, PackageLabelName(labels[entry]), width);
            const std::int16_t rect[4] = {0, static_cast<std::int16_t>(y - layout.barUp()),
                                          static_cast<std::int16_t>(width - 1), static_cast<std::int16_t>(y + 1)};
            wintAddClipped(entry + 1, rect, nullptr, nullptr, region);
        }
    }
    // The previous drawing target is restored before the region is shown.
    PopLogbase();
    ShowBitmapRegion(region);
}

void UpdateBayDoors(const std::uint8_t (&types)[PACKAGE_STATIONS]) {
    struct Bay {
        bool loaded;
        int open, close;
    };
    bool external = false;
    for (int s = 6; s <= 13; ++s) external = external || types[s] != 0;
    // Station 4 drives bay 0 (sequences 45 open, 46 close), station 5 drives bay 1 (43, 44), and
    // any of stations 6 to 13 drives bay 2 (41, 42).
    const Bay bays[3] = {{types[4] != 0, 45, 46}, {types[5] != 0, 43, 44}, {external, 41, 42}};
    for (int i = 0; i < 3; ++i) {
        // A sequence runs only on a change of state, so calling again with the same stations runs
        // nothing.
        if (bays[i].loaded && !LoadoutBayFlags[i]) {
            RunLoadoutSequence(bays[i].open);
            LoadoutBayFlags[i] = 1;
        } else if (!bays[i].loaded && LoadoutBayFlags[i]) {
            RunLoadoutSequence(bays[i].close);
            LoadoutBayFlags[i] = 0;
        }
    }
}
