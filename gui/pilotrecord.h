// The pilot record pages the debriefs, the single-mission screen and the
// campaign screens show: the statistics page (totals, rank strip, awards
// that light under the mouse with their name), the campaign results page and
// the pilot card (photo, insignia, name, callsign, rank bars). Also the
// series progress of single missions in the pilot log. Game thread.
#pragma once

#include <cstdint>

struct BitmapRegion;
struct GuiWindow;
struct ScrollbarRecord;

constexpr int RECORD_HEADER_HEIGHT = 126;  // photo, insignia and card above the page
constexpr int RECORD_STRIP_WIDTH = 200, RECORD_STRIP_HEIGHT = 336;
constexpr int RECORD_PAGE_HEIGHT = 472;  // the page's full height: scroll range = this - region height

// The award names in log order.
extern const char* const AwardNames[6];
// Source rectangle and position (from the rank strip's corner) of each award.
struct AwardPicture {
    std::int16_t sourceX, sourceY, width, height, x, y;
};
extern const AwardPicture AwardPictures[6];

// The record palette and the rank strip from the MEDAL_FILE picture, and the
// two pool buffers (rank strip, one award picture).
void LoadPilotRecordPictures();
// Draws the statistics page; the lit award's label when `mouse` (the window
// holding the region, whose mouse point is read) is given. Returns the scroll
// range, max(0, 472 - height).
std::int32_t DrawPilotRecord(BitmapRegion* region, std::int32_t scroll, GuiWindow* mouse);
// The page with no award lit at scroll 0; the bar's range set from it.
void ShowPilotRecord(BitmapRegion* region, ScrollbarRecord* bar);
// Per frame: lights the award under the mouse (when it moved) and redraws.
void HoverPilotRecord(GuiWindow* mouse, BitmapRegion* region, std::int32_t scroll);
// The lit award (-1 none).
extern std::int32_t LitAward;
void DrawCampaignResults(BitmapRegion* region);
void DrawAward(int award, std::int32_t x, std::int32_t y, BitmapRegion* region);
const std::uint8_t* GetRecordPalette();
void DrawPilotCard(BitmapRegion* region, std::int32_t x, std::int32_t y);
// The score and rank the pages show: the campaign's in a campaign game
// (outside its selection screen), else the log's.
std::int32_t ShownPilotScore();
int ShownPilotRank();
// "Points to Promotion": the number, or "N/A" from the top rank.
void FormatPointsToPromotion(char* out, int size, int rank, std::int32_t score);

struct BitmapScroll;
// After a single mission: on success the chosen entry of the scroll's current
// type is marked completed in the log; in a series the next entry's record is
// opened, and after the type's last mission the series' closing screen shows.
// Then the log is saved.
void CompleteSeriesMission(BitmapScroll* scroll, int succeeded);
