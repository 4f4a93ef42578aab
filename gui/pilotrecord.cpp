/*
 * Draws the pilot record screens into bitmap regions: the statistics page with the rank strip and
 * award pictures beside it, the campaign results table and the pilot card header.
 * LoadPilotRecordPictures must run first, because drawing skips the strip and awards while their
 * buffers are null. DrawPilotRecord registers each visible award as a hit rectangle.
 * HoverPilotRecord tests the mouse against those rectangles, sets LitAward and redraws so the page
 * shows that award's label. Figures come from PilotLog, except that score and rank come from the
 * campaign while a campaign is played outside its selection screen. CompleteSeriesMission updates
 * the log's mission flags and saves it.
 */
#include "gui/pilotrecord.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "campaign/career_pending.h"
#include "campaign/rank.h"
#include "core/fatal.h"
#include "gui/bitmaps.h"
#include "gui/bitscroll.h"
#include "gui/controls.h"
#include "gui/drawutil.h"
#include "gui/feconfig.h"
#include "gui/frontloop.h"
#include "gui/guialloc.h"
#include "gui/guiwin.h"
#include "gui/level_pending.h"
#include "gui/login.h"
#include "gui/pilotlog.h"
#include "gui/roster.h"
#include "planner/icons.h"
#include "planner/wint.h"
#include "render/font.h"
#include "render/logbase.h"
#include "render/picture.h"
#include "render/swdraw.h"
#include "sim/gamestate.h"

// Indexed like PilotLog.medals and AwardPictures.
const char* const AwardNames[6] = {"Air Medal", "Bronze Star", "The Medal of Honour", "Distinguished Flying Cross",
                                   "Purple Heart", "Silver Star"};
// Each entry gives the award picture's source rectangle in the medal file (sourceX, sourceY,
// width, height) and its place (x, y) relative to the rank strip's top-left corner.
const AwardPicture AwardPictures[6] = {
    {57, 1, 47, 96, 23, 15},  {113, 1, 46, 93, 126, 15}, {166, 1, 49, 90, 21, 126},
    {224, 1, 44, 89, 126, 126}, {5, 101, 42, 87, 25, 230}, {56, 101, 48, 86, 122, 230},
};
// The award whose label is drawn, or -1. HoverPilotRecord sets it; ShowPilotRecord and
// LoadPilotRecordPictures clear it.
std::int32_t LitAward = -1;

namespace {

constexpr int CAMPAIGN_SELECTION_SCREEN = 54;
constexpr int STRIP_SOURCE_X = 276, STRIP_SOURCE_Y = 1;
// Holds one award picture at a time, so loadAward refills it before every blit.
constexpr std::uint32_t AWARD_BUFFER_BYTES = 5500;
constexpr int CARD_ICON = 0, RANK_BAR_ICON = 374;

// Filled by LoadPictureFile together with the strip, then applied to the whole page region after
// drawing.
std::uint8_t recordPalette[768];
std::uint8_t* rankStrip = nullptr;
std::uint8_t* awardBuffer = nullptr;
// True while a label is on screen, so leaving an award costs one redraw that clears it.
bool labelShown = false;
std::int32_t lastMouseX = -1, lastMouseY = -1;

BitmapFont* topaz() { return GuiBitmapFonts[1]; }
// The icon's record when the icon store holds it (the card draws nothing of
// an icon not loaded yet).
const IconRecord* loadedIcon(int icon) {
    const int index = IconIndex[icon];
    if (!IconRecords || index < 0 || index >= IconRecordsDone || !IconRecords[index].pixels) return nullptr;
    return &IconRecords[index];
}
BitmapFont* univers() { return GuiBitmapFonts[2]; }

// On the campaign selection screen the log's own figures are shown even in campaign mode.
bool campaignFigures() { return GameMode == GAME_MODE_CAMPAIGN && CurrentGuiWindowCode != CAMPAIGN_SELECTION_SCREEN; }

void fill(BitmapRegion* region, int colour) {
    std::memset(region->pixels, colour, static_cast<std::size_t>(region->width) * static_cast<std::size_t>(region->height));
}

// Rows of a picture into the region from row `top` down, rows above `clipTop` left alone.
void blitClipped(BitmapRegion* region, const std::uint8_t* pixels, std::int32_t w, std::int32_t h, std::int32_t x,
                 std::int32_t y, std::int32_t clipTop) {
    // With clipTop 100, y 90 and h 40, skip is 10 and rows 10 to 39 land from row 100 down. With y
    // 50, skip is 50, which is at least 40, so nothing is drawn.
    const std::int32_t skip = std::max(0, clipTop - y);
    if (skip >= h) return;
    BlitRowsToBitmap(region->pixels, x, y + skip, region->width, region->height, pixels + skip * w, w, 0, w, h - skip);
}

void loadAward(int award) {
    const AwardPicture& a = AwardPictures[award];
    if (!awardBuffer || !FrontEndConfig.medalFile[0]) return;
    LoadPictureRegion(FrontEndConfig.medalFile, a.sourceX, a.sourceY, a.width, a.height, awardBuffer);
}

// Even-numbered awards put the box 10 pixels right of the mouse and odd ones end 10 pixels left of
// it. With mouse x 200 and a box 80 wide, even gives left 210 and odd gives left 110. A second "x
// n" line is added only when the count is nonzero.
void drawAwardLabel(std::int32_t regionMouseX, std::int32_t regionMouseY) {
    const int award = LitAward;
    SetFont(topaz());
    const char* name = AwardNames[award];
    const std::int32_t w = GetTextWidth(name) + 4;
    const int count = PilotLog.medals[award];
    const std::int32_t lineHeight = GetFontHeight(topaz());
    const std::int32_t h = count ? lineHeight * 2 + 4 : lineHeight + 4;
    const std::int32_t left = award % 2 == 0 ? regionMouseX + 10 : regionMouseX - 10 - w;
    const std::int32_t top = regionMouseY - 10;
    // Colour 10 draws a one-pixel border and colour 9 fills inside it.
    FillRectClipped(10, left, top, left + w - 1, top + h - 1);
    FillRectClipped(9, left + 1, top + 1, left + w - 2, top + h - 2);
    const std::int32_t baseline = top + 2 + lineHeight - GetFontDescent(topaz());
    PrintAt(8, left + 2, baseline, name);
    if (count) {
        char text[24];
        std::snprintf(text, sizeof text, "x %d", count);
        PrintAt(8, left + (w - GetTextWidth(text)) / 2, baseline + lineHeight, text);
    }
}

// The header above the page: photo, insignia and card, each shown with its own palette.
void drawHeader(BitmapRegion* region) {
    // Photo and insignia are each shown at once after drawing so each keeps its own palette;
    // DrawPilotCard shows itself with the front-end palette.
    DrawPilotPhoto(region, 187, 10);
    ShowBitmapSubRegion(region, 187, 10, 187 + LOGIN_PICTURE_SIZE, 10 + LOGIN_PICTURE_SIZE);
    DrawPilotInsignia(region, 293, 10);
    ShowBitmapSubRegion(region, 293, 10, 293 + LOGIN_PICTURE_SIZE, 10 + LOGIN_PICTURE_SIZE);
    DrawPilotCard(region, 10, 10);
}

}  // namespace

std::int32_t ShownPilotScore() { return campaignFigures() ? CampaignPilotScore() : PilotLog.score; }
int ShownPilotRank() { return campaignFigures() ? CampaignPilotRank() : PilotLog.rank; }

// At the top rank no promotion remains, so rank 5 prints "N/A".
void FormatPointsToPromotion(char* out, int size, int rank, std::int32_t score) {
    if (rank >= PILOT_TOP_RANK) std::snprintf(out, static_cast<std::size_t>(size), "N/A");
    else std::snprintf(out, static_cast<std::size_t>(size), "%d", GetPointsToNextRank(rank, score));
}

const std::uint8_t* GetRecordPalette() { return recordPalette; }

// Blocks are allocated on every call; with no medal file the buffers stay blank but non-null, so
// drawing still proceeds.
void LoadPilotRecordPictures() {
    rankStrip = static_cast<std::uint8_t*>(AllocMemoryBlock(RECORD_STRIP_WIDTH * RECORD_STRIP_HEIGHT));
    awardBuffer = static_cast<std::uint8_t*>(AllocMemoryBlock(AWARD_BUFFER_BYTES));
    LitAward = -1;
    labelShown = false;
    lastMouseX = lastMouseY = -1;  // the first hover after loading is tested wherever the mouse is
    if (!FrontEndConfig.medalFile[0]) return;
    LoadPictureFile(FrontEndConfig.medalFile, STRIP_SOURCE_X, STRIP_SOURCE_Y, RECORD_STRIP_WIDTH, RECORD_STRIP_HEIGHT,
                    recordPalette, rankStrip);
}

// Out-of-range indexes, a missing region or an unloaded buffer draw nothing.
void DrawAward(int award, std::int32_t x, std::int32_t y, BitmapRegion* region) {
    if (award < 0 || award >= 6 || !region || !region->pixels || !awardBuffer) return;
    loadAward(award);
    const AwardPicture& a = AwardPictures[award];
    BlitRowsToBitmap(region->pixels, x, y, region->width, region->height, awardBuffer, a.width, 0, a.width, a.height);
}

// Returns how far the page can scroll: RECORD_PAGE_HEIGHT minus the region height, never below 0.
// Drawing goes through the region as the log base, so PushLogbase and PopLogbase must stay paired
// around every return path after the push.
std::int32_t DrawPilotRecord(BitmapRegion* region, std::int32_t scroll, GuiWindow* mouse) {
    if (!region || !region->pixels) return 0;
    const std::int32_t W = region->width, H = region->height;
    PushLogbase();
    SelectBitmapRegion(region);
    fill(region, 11);
    if (topaz() && univers()) {
        SetFont(topaz());
        const std::int32_t th = GetFontHeight(topaz());
        // The first baseline sits below row 124 by the topaz ascent plus the univers descent.
        std::int32_t y = 124 + (th - GetFontDescent(topaz())) + GetFontDescent(univers());
        const int rank = ShownPilotRank();
        const std::int32_t score = ShownPilotScore();
        char promotion[16];
        FormatPointsToPromotion(promotion, sizeof promotion, rank, score);
        // Values from x 160, or further right when a label of this font
        // would reach them.
        std::int32_t valueX = 160;
        // If "Total Static Targets Destroyed" is 170 pixels wide, values start at x 192 instead of
        // 160.
        for (const char* label : {"Total Ground Vehicle Kills", "Total Static Targets Destroyed",
                                  "Total Missions Completed"})
            valueX = std::max(valueX, 10 + GetTextWidth(label) + 12);
        // Lines are 5 pixels apart, with 25 after the last of a group to separate the groups.
        const auto line = [&](const char* label, const char* value, bool lastOfGroup) {
            PrintAt(1, 10, y, label);
            PrintAt(9, valueX, y, value);
            y += th + (lastOfGroup ? 25 : 5);
        };
        // Rotates through four static buffers, so each result stays valid across the next three
        // calls.
        const auto number = [](std::int32_t v) {
            static char text[4][16];
            static int next = 0;
            next = (next + 1) % 4;
            std::snprintf(text[next], sizeof text[next], "%d", v);
            return text[next];
        };
        line("Total Plane Kills", number(PilotLog.planeKills), false);
        line("Total Ground Vehicle Kills", number(PilotLog.vehicleKills), false);
        line("Total Static Targets Destroyed", number(PilotLog.staticKills), true);
        line("Total Deaths", number(PilotLog.deaths), false);
        line("Total Ejections", number(PilotLog.ejections), true);
        line("Total Missions Completed", number(PilotLog.successes), false);
        line("Total Missions Failed", number(PilotLog.failures), true);
        line("Total Player Score", number(score), false);
        line("Points to Promotion", promotion, false);
        // Whole hours, truncated: 5399 seconds shows 1.
        line("Total Flying Hours", number(PilotLog.flyingSeconds / 3600), true);
    }
    // The strip's left edge is 210 pixels from the right edge; a region narrower than 211 pixels
    // puts it at 0.
    const std::int32_t x0 = W < 211 ? 0 : W - 210;
    // Scroll drops that many rows from the strip's top. A scroll at or past the strip's height
    // leaves the strip undrawn, though awards still move with the unclamped scroll.
    const std::int32_t from = std::clamp(scroll, 0, RECORD_STRIP_HEIGHT);
    if (rankStrip && from < RECORD_STRIP_HEIGHT)
        BlitRowsToBitmap(region->pixels, x0, RECORD_HEADER_HEIGHT, W, H, rankStrip + from * RECORD_STRIP_WIDTH,
                         RECORD_STRIP_WIDTH, 0, RECORD_STRIP_WIDTH, RECORD_STRIP_HEIGHT - from);
    // The hit list is rebuilt on every draw so its rectangles match the current scroll.
    wintResetList(region);
    for (int i = 0; i < 6; ++i) {
        if (PilotLog.medals[i] <= 0 || !awardBuffer) continue;
        const AwardPicture& a = AwardPictures[i];
        loadAward(i);
        const std::int32_t x = x0 + a.x, y = RECORD_HEADER_HEIGHT - scroll + a.y;
        blitClipped(region, awardBuffer, a.width, a.height, x, y, RECORD_HEADER_HEIGHT);
        // The rectangle's top is clamped to the header, so the part scrolled under it does not
        // respond. For example, y at header minus 30 with height 40 leaves a 10-row rectangle.
        const std::int16_t rect[4] = {static_cast<std::int16_t>(x),
                                      static_cast<std::int16_t>(std::max(y, RECORD_HEADER_HEIGHT)),
                                      static_cast<std::int16_t>(x + a.width - 1),
                                      static_cast<std::int16_t>(y + a.height - 1)};
        // An award wholly above the header gets no rectangle; its index is what HoverPilotRecord
        // reads back as the hit's type.
        if (rect[3] >= rect[1]) wintAddClipped(i, rect, nullptr, nullptr, region);
    }
    // Drawn last so the label sits over the awards, with mouse coordinates made relative to the
    // region.
    if (LitAward >= 0 && LitAward < 6 && mouse)
        drawAwardLabel(mouse->mouseX - region->x, mouse->mouseY - region->y);
    PopLogbase();
    // The page is shown below row 106 and in the margins around the header, leaving the photo,
    // insignia and card areas to drawHeader and their own palettes.
    ChangeBitmapRegionPalette(region, 0, 256, recordPalette);
    ShowBitmapSubRegion(region, 0, 106, static_cast<std::int16_t>(W), static_cast<std::int16_t>(H));
    ShowBitmapSubRegion(region, 0, 0, 10, 106);
    ShowBitmapSubRegion(region, 0, 0, static_cast<std::int16_t>(W), 10);
    ShowBitmapSubRegion(region, 389, 0, static_cast<std::int16_t>(W), 106);
    drawHeader(region);
    return std::max(0, RECORD_PAGE_HEIGHT - H);
}

// Opens at scroll 0 with no label, with steps of 20 and a maximum of the returned range plus 19.
void ShowPilotRecord(BitmapRegion* region, ScrollbarRecord* bar) {
    LitAward = -1;
    const std::int32_t range = DrawPilotRecord(region, 0, nullptr);
    if (!bar) return;
    bar->minimum = 0;
    bar->position = 0;
    bar->line = 20;
    bar->page = 20;
    bar->maximum = range + 19;
    UpdateScrollBar(bar);
}

void HoverPilotRecord(GuiWindow* mouse, BitmapRegion* region, std::int32_t scroll) {
    if (!mouse || !region) return;
    // An unmoved mouse causes no hit test and no redraw.
    if (mouse->mouseX == lastMouseX && mouse->mouseY == lastMouseY) return;
    lastMouseX = mouse->mouseX;
    lastMouseY = mouse->mouseY;
    // Each move over an award redraws so the label follows the mouse.
    if (Wint* hot = wintHitTest(mouse, region)) {
        LitAward = hot->type;
        DrawPilotRecord(region, scroll, mouse);
        labelShown = true;
    } else if (labelShown) {
        LitAward = -1;
        DrawPilotRecord(region, scroll, mouse);
        labelShown = false;
    }
}

// One row per campaign slot under a header row, drawn below the header area, which drawHeader then
// fills.
void DrawCampaignResults(BitmapRegion* region) {
    if (!region || !region->pixels) return;
    PushLogbase();
    SelectBitmapRegion(region);
    fill(region, 11);
    if (topaz()) {
        SetFont(topaz());
        const std::int32_t th = GetFontHeight(topaz());
        std::int32_t y = RECORD_HEADER_HEIGHT + th;
        PrintAt(5, 10, y, "Campaign");
        PrintAt(5, 100, y, "Runs");
        PrintAt(5, 180, y, "Outcome");
        PrintAt(5, 260, y, "Score");
        PrintAt(5, 340, y, "Rating");
        for (int i = 0; i < PILOT_LOG_CAMPAIGNS; ++i) {
            y += th + 5;
            const PilotCampaignResult& c = PilotLog.campaigns[i];
            PrintAt(1, 10, y, CampaignResultName(i));
            // An unplayed campaign shows dashes in all four value columns.
            if (c.outcome == CAMPAIGN_NOT_PLAYED) {
                for (const int x : {100, 180, 260, 340}) PrintAt(9, x, y, "--");
                continue;
            }
            char text[16];
            std::snprintf(text, sizeof text, "%d", c.runs);
            PrintAt(9, 100, y, text);
            // Outcome 1 prints "War Won!" in colour 6; any other played outcome prints "War Lost!"
            // in colour 7.
            PrintAt(c.outcome == 1 ? 6 : 7, 180, y, c.outcome == 1 ? "War Won!" : "War Lost!");
            std::snprintf(text, sizeof text, "%d", c.score);
            PrintAt(9, 260, y, text);
            std::snprintf(text, sizeof text, "%d", c.rating);
            PrintAt(9, 340, y, text);
        }
    }
    PopLogbase();
    ChangeBitmapRegionPalette(region, 0, 256, recordPalette);
    ShowBitmapSubRegion(region, 0, 106, static_cast<std::int16_t>(region->width), static_cast<std::int16_t>(region->height));
    drawHeader(region);
}

// The shown area is at least 170 by 96, so the name and callsign appear even without the card
// icon.
void DrawPilotCard(BitmapRegion* region, std::int32_t x, std::int32_t y) {
    if (!region || !region->pixels) return;
    PushLogbase();
    SelectBitmapRegion(region);
    std::int32_t cardW = 0, cardH = 0;
    if (const IconRecord* card = loadedIcon(CARD_ICON)) {
        cardW = card->right - card->left;
        cardH = card->bottom - card->top;
        BlitIconClipped(x, y, cardW, cardH, card->pixels, region->width, region->height);
    }
    if (const IconRecord* bar = loadedIcon(RANK_BAR_ICON)) {
        const int rank = ShownPilotRank();
        // One bar per rank level, 30 pixels apart; rank 3 puts bars at x+32, x+62 and x+92.
        for (int level = 1; level <= rank && level <= PILOT_TOP_RANK; ++level)
            BlitIconClipped(x + 2 + 30 * level, y + 85, bar->right - bar->left, bar->bottom - bar->top, bar->pixels,
                            region->width, region->height);
    }
    if (BitmapFont* helvetic = GuiBitmapFonts[0]) {
        SetFont(helvetic);
        const char* name = CurrentPilot ? CurrentPilot->name : "";
        // Each text is drawn first one pixel down and right in colour 11 as a shadow, then over
        // it.
        PrintAt(11, x + 18, y + 29, name);
        PrintAt(9, x + 17, y + 28, name);
        char callsign[PILOT_TEXT_SIZE + 4];
        std::snprintf(callsign, sizeof callsign, "'%s'", CurrentPilot ? CurrentPilot->callsign : "");
        PrintAt(11, x + 18, y + 50, callsign);
        PrintAt(6, x + 17, y + 49, callsign);
    }
    PopLogbase();
    ChangeBitmapRegionPalette(region, 0, 256, FrontEndPalette());
    ShowBitmapSubRegion(region, static_cast<std::int16_t>(x), static_cast<std::int16_t>(y),
                        static_cast<std::int16_t>(x + std::max(cardW, 170)), static_cast<std::int16_t>(y + std::max(cardH, 96)));
}

// A success marks the mission completed. In a series it also opens the next entry, or shows the
// end screen after the last entry. The log is saved whether or not the mission succeeded.
void CompleteSeriesMission(BitmapScroll* scroll, int succeeded) {
    MissionType* type = GetCurrentMissionType(scroll);
    MissionEntry* entry = GetBitmapScrollEntry(scroll);
    if (succeeded && type && entry) {
        if (entry->logIndex >= 0 && entry->logIndex < PILOT_LOG_MISSIONS) PilotLog.missions[entry->logIndex].completed = 1;
        if (type->series) {
            const std::int32_t next = type->selected + 1;
            if (next < type->entryCount) {
                const std::int32_t logIndex = type->entries[next].logIndex;
                if (logIndex >= 0 && logIndex < PILOT_LOG_MISSIONS) PilotLog.missions[logIndex].available = 1;
            } else {
                ShowSeriesEndScreen();
            }
        }
    }
    SavePilotLog();
}
