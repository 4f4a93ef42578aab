// The MFD camera pages: small 3D views of the world rendered into an MFD
// with the 3D engine. The missile view (page 12 of "left"), the targeting
// pod (page 18), the weapon view (page 19: the view from the player's guided
// weapon in flight) and the IRST page (page 20: the current target while the
// player's sensors hold it). The screen layouts call them; each puts the
// world sounds, the player's free mark and the terrain drawing mode back on
// every path out, and after a draw abort also the projection for the main
// view. Game thread only.
#pragma once

#include <cstdint>

#include "core/fixmath.h"
#include "sim/objects.h"

struct MFD;

// The permanent identifier of the weapon the weapon view follows; -1 none.
// ResetScreenLayouts sets it to -1.
extern ObjectId WeaponViewFollowed;
// The game resolution (REZ) each page last scaled the projection for; 0 when
// the page was last drawn below full detail.
struct CameraPageRez {
    std::uint8_t pod;
    std::uint8_t weaponView;
    std::uint8_t targetView;
};
extern CameraPageRez CameraPageRezShown;

// The view from the point (8-foot units) along the angles: terrain, ground
// units and craters, the projection doubled REZ times. The "left" layout
// passes the player's position and (0xc000, 0, 0).
void DrawMissileViewPage(std::int32_t x, std::int32_t y, std::int32_t z, Angle pitch, Angle heading, Angle roll);
// The targeting pod's picture and symbols over the cleared page; showTexts
// is 0 from "tcentre", 1 from "right".
void DrawPodPage(MFD* mfd, std::uint8_t showTexts);
// The cleared page and, while the player has a guided weapon of the followed
// types in flight, the view from it.
void DrawWeaponViewPage(MFD* mfd);
// The cleared page and, while the current target's contact has the short-range
// sensor flag (4), the target view.
void DrawIrstPage(MFD* mfd);
// The IRST page's target view (named apart from the planner's target view,
// a different picture): the current target seen from beyond it, looking
// toward the player, from its viewing distance or 200 units without a shape
// instance. A ground target with its terrain (terrain drawing mode 2); a
// plane target with the planes around, the player's own plane left out.
void DrawIrstTargetView(MFD* mfd);
// The first live weapon of the player's plane the weapon view follows (the
// listed guided types), or -1; keeps the followed one while it qualifies.
ObjectId ChooseFollowedWeapon();
