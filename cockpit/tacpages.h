// The tactical MFD pages: the radar page (contacts around the player over the
// forward scope, the route and the kill boxes), the map page (the moving map
// under the player's symbol) and the waypoint editor page, with the map
// centre they share (UpdateMapCentre, once a frame from the cockpit
// avionics) and the transform from the world to the heading-up page
// (PlanToTactical). The screen layouts call the pages by number.
#pragma once

#include <cstdint>

struct Contact;
struct GBased;
struct HotArea;
struct MFD;
struct Plane;

// The map centre (world units): the player's position, moved ahead while the
// map overlays the radar page so that the player's symbol sits at (0, 350).
extern std::int32_t MapCentreX, MapCentreZ;
void UpdateMapCentre();

// The world point (8-foot units) relative to the player, heading up, at the
// contact scale: x = right x 750 / radarRangeScale, y = 350 - ahead x 750 /
// radarRangeScale, in 64-bit arithmetic and saturated to 32 bits. False
// (and (0, 350)) without a player plane or with radarRangeScale 0.
bool PlanToTactical(std::int32_t x, std::int32_t z, std::int32_t* outX, std::int32_t* outY);
// A contact's plan offset (8-foot units, right and ahead) on a page: scale
// 750 from (0, 350) on the radar and attack pages, 400 from the centre and
// y = -(ahead x 400 / radarRangeScale) on the defence page. False when
// radarRangeScale is 0.
bool PlaceContact(std::int32_t right, std::int32_t ahead, std::int32_t scale, bool fromCentre, std::int32_t* outX,
                  std::int32_t* outY);
// 0 for a plane or an object of classes 8-11, 1 for ground units and ships
// (subclasses 1, 2, 3, 5), 255 otherwise.
int ContactKind(std::int32_t identifier);
// The contact's symbol and its hot area (none for weapons).
void DrawContactSymbol(std::int32_t x, std::int32_t y, const Contact* contact, MFD* mfd);

// Hot-area callbacks of the contact symbols: the box around the symbol and,
// with the button down, the target toggled on the shoot list and the mouse
// captured so that a drag over other symbols toggles nothing more.
void TargetHoverPlane(std::int32_t x, std::int32_t y, std::int32_t state, HotArea* area, MFD* mfd);
void TargetHoverTrack(std::int32_t x, std::int32_t y, std::int32_t state, HotArea* area, MFD* mfd);
void TargetHoverGround(std::int32_t x, std::int32_t y, std::int32_t state, HotArea* area, MFD* mfd);
void TargetDragHold(std::int32_t x, std::int32_t y, std::int32_t state, HotArea* area, MFD* mfd);

// Set by a hover callback that drew a data block this frame: the current
// target's own block is then left out once (and the flag cleared).
// ResetScreenLayouts clears it.
extern std::uint8_t TargetDataBlockShown;
// At x -480, in the side colour: the type's name (with "(T)" for an
// objective target below full realism), the callsign (and the role for a
// flight of the player's mission), "%ldFT" above the ground, "%03lu/%d"
// heading and range, and "%.0fKT" while the plane moves.
void DrawTargetDataBlock(const Plane* plane, MFD* mfd);
// The unit type's name, heading and range, and the unit's id.
void DrawGroundTargetDataBlock(const GBased* unit, MFD* mfd);
// The current target's block at detail 2 when it is a plane and no hover
// drew one.
void DrawCurrentTargetBlock(MFD* mfd);
// Detail 2: a chevron and the number of each mobile on the shoot list, down
// the right edge.
void DrawShootListMarks(MFD* mfd);
// The attack page's scales at detail 2: the range scale (launch-range mark,
// the shoot list by distance, and SHOWCUE set for the current target inside
// the launch range) and the altitude scale (10,000-foot ticks, the player's
// line, the current target and the shoot list).
void DrawRangeScale(MFD* mfd);
void DrawAltitudeScale(MFD* mfd);
// The guided bomb's release zone: its minimum- and maximum-range impact
// points ahead of the player joined by an ellipse (half as wide) in 254.
void DrawJdamZone(MFD* mfd);
// The mission's kill boxes, joined corners in colour 13.
void DrawKillBoxes(MFD* mfd);
// The player's y on the page being drawn, where threat lines start: 350 on
// the radar and attack pages, 0 on the defence page.
extern std::int32_t LineOriginY;
// Pages 1, 2, 3, 9 and 13.
void DrawRadarPage(MFD* mfd);
void DrawDefencePage(MFD* mfd);
void DrawAttackPage(MFD* mfd);
void DrawMapPage(MFD* mfd);
void DrawWaypointEditorPage(MFD* mfd);
