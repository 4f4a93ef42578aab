// PENDING: the AWACS map's view, drawing, orders, info panels and counters
// are not built; the command mode calls these least forms. Orders (the drag,
// the release, the flight target) do nothing; the view's bars are those of
// the window with their ranges; the map draws only the map picture at the
// view; focusing an object makes it the info-panel object; the detail level
// stays 0; the world sounds are not lowered; the symbols are not loaded; the
// losses are not counted; a radio message for the AWACS is only kept (its
// sender plane and text), not drawn into the message panel, and the unit
// picture panel only keeps the plane it shows. What the AWACS status line
// under the mission clock shows has no owner yet: it draws nothing.
#pragma once

#include <cstdint>

struct GuiWindow;
struct Plane;
struct BitmapRegion;
struct MapView;
struct ScrollbarRecord;
struct Wint;

// Orders.
void AwacsDragStep();
void AwacsRelease();
void HandleFlightTarget(GuiWindow* window, BitmapRegion* region, Wint* hot);
// The view: mapSize and pictureSize 400, the bars' ranges set.
void InitAwacsMapView(MapView* view, ScrollbarRecord* zoomBar, ScrollbarRecord* xBar, ScrollbarRecord* yBar);
// The map's frame while it is up.
void AwacsMapFrame();
// Focus on the object of the hot-region type: it becomes the info-panel object.
void SelectMapObject(void* object, std::int16_t type);
void ZoomAwacsMapToRect(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1);
void LoadAwacsMapSymbols();
void LowerWorldSounds();
void RestoreWorldSounds();
// Detail level of the map (0-3).
extern std::uint8_t AwacsMapDetail;
void SetAwacsDetailFromZoom(std::int32_t zoom);
// Draws the map: the map picture at the view into the map region, shown.
void DrawAwacsMap();
// Counts a lost plane for the debrief's AWACS statistics.
void CountAwacsPlaneLoss(std::int16_t plane);
// The message panel: a radio message addressed to the player's AWACS, with
// the plane that sent it.
void ShowAwacsMessage(std::int16_t senderPlane, const char* text);
// The last message shown there (sender -1 and "" before any).
extern std::int16_t AwacsMessagePlane;
extern char AwacsMessageText[128];
// The unit picture panel beside the message panel shows the picture of the
// plane's kind; a null plane clears it and the message panel.
void DrawUnitKindPicture(const Plane* plane);
// The plane whose picture the panel shows (-1 none).
extern std::int16_t AwacsPicturePlane;
// The AWACS status line, drawn under the mission clock while AWACS command
// is active.
void DrawAwacsStatusLine();
