// Collision areas and shape damage: the walk over a supershape instance's
// named area block ("COLLISION_BOXES", or "CLOUD_BOXES" for the cloud
// layers), the damage each area keeps in the instance's local words, and the
// tests of the current segment against the areas' boxes. The weapon impact,
// the plane collisions, the target areas and the shape code (opcode 129) call
// it; the walk state is scratch state of the game thread, valid from
// ssSelectAreas or a hit test until the next one.
//
// An area entry is a run of little-endian 16-bit words in the template
// image: 0 its length in words (0 ends the block), 1 the area number, 2 the
// index of its two local words (damage 0-100, then the word index in the
// image of its box list) or negative for an area without local state, 3-6
// the offsets, in words from each word itself, of the code run when damage
// enters 25-49, 50-74, 75-99 and 100, then (without local state) its boxes.
// A box is seven words: x1, y1, z1, x2, y2, z2 (8-foot units, smaller corner
// first) and the offset in words from the box to the next one (-1 ends).
// Every entry, box and code offset is checked against the image: a bad one is
// fatal "ss: '<name>' is corrupt".
#pragma once

#include <cstdint>

#include "core/fixmath.h"

// Sets the name of the block the walk uses ("COLLISION_BOXES", "CLOUD_BOXES").
void ssSelectAreaBlock(const char* name);
// The name set last (empty before the first call).
const char* ssSelectedAreaBlock();

// Makes the instance's block of the selected name current, its first entry
// the current area: 1 when it holds an area, else 0 (no area is current).
int ssSelectAreas(std::int16_t instance);
// Moves to the next area entry: 1 while there is one.
int ssNextArea();
// Forgets the walk: no area is current (the super shapes close and free the
// instances and images it points into).
void ssEndAreaWalk();
// Word 1 of the current entry (0 without one).
std::int16_t ssGetAreaNumber();
// The current area's damage (0 without one or without local state).
std::int16_t ssGetAreaDamage();
// Words 1, 3 and 4 of the current entry; 1 while an entry is current.
int ssGetAreaWords(std::int16_t* out1, std::int16_t* out2, std::int16_t* out3);

// One collision box as read from the image.
struct CollisionBox {
    std::int16_t x1, y1, z1, x2, y2, z2;
    std::int16_t next;
};
// The current area's first box as a byte offset in its template image, or -1:
// inline after the entry without local state, else where the area's second
// local word points. ssNextAreaBox gives the next of the list, -1 after the
// last; a list longer than the image can hold is corrupt (a loop).
std::int32_t ssFirstAreaBox();
std::int32_t ssNextAreaBox(std::int32_t box);
CollisionBox ssReadAreaBox(std::int32_t box);

// Sets the current area's damage and moves on: 1 while an area follows.
int ssSetAreaDamageAndNext(std::int16_t value);
// The current area uses the box list at that word index of its image from now
// on (opcode 129). Fatal "no collision area to replace" without a current
// area; an area without local state keeps its boxes.
void ssReplaceAreaBoxes(std::int16_t wordIndex);
// Adds damage to the current area (capped at 100), running the area's code
// for the quarter it enters; 1 when the area is at 100 afterwards, and 1 with
// no current area or an area without local state (nothing to damage).
// A negative amount is fatal "ssDamageCollision: amount < 0".
int ssDamageCollision(int amount);

// The world-unit segment of the fine test (six values, y down), beside the
// 8-foot segment of the terrain queries (sim/terrain). SetCurrentSegmentFine
// fills it and the 8-foot segment (each value shifted right by 8).
extern std::int32_t CurrentSegmentFine[6];
void SetCurrentSegmentFine(std::int32_t x1, std::int32_t y1, std::int32_t z1, std::int32_t x2, std::int32_t y2,
                           std::int32_t z2);

// 1 when the current segment enters a box of one of the instance's areas,
// the instance standing at (x, y, z): the hit area stays current and the hit
// box is recorded. SegmentHitsAreas works in 8-foot units with the 16-bit
// copy of the segment (differences keep their low 16 bits);
// SegmentHitsAreasFine in world units with CurrentSegmentFine and the boxes
// times 256. The instance's orientation is its quarter turn
// (ssGetBaseRotation), or, with no quarter turn and any angle set, its three
// angles (a freely rotated "mobile" instance).
int SegmentHitsAreas(std::int16_t instance, std::int32_t x, std::int32_t y, std::int32_t z);
int SegmentHitsAreasFine(std::int16_t instance, std::int32_t x, std::int32_t y, std::int32_t z);
// The same with the quarter turn given (0-3) in place of the instance's.
int SegmentHitsAreasTurned(std::int16_t instance, std::int32_t x, std::int32_t y, std::int32_t z, int quarterTurn,
                           bool fine);

// 1 when the point (8-foot units) lies inside a box of the areas of the
// instance standing at `at` (its quarter turn or angles as for the segment
// tests): the test of a segment of no length. The current segment is kept.
int PointInCollisionAreas(std::int16_t instance, const IntVector& at, const IntVector& point);

// Centre of the box hit last, relative to the instance and turned back by the
// quarter turn of that hit; fatal "chkcol: can't get center of mobile
// collision area" when the hit instance was freely rotated.
void GetHitAreaCentre(std::int16_t instance, std::int16_t out[3]);
// min(|x1 - x2|, |y1 - y2|, |z1 - z2|) of the box hit last (0 before a hit).
std::int32_t GetHitAreaMinExtent();
// 1 when x1 <= x <= x2 and z1 <= z <= z2 for a box of the list walked last.
int PointInHitAreaBoxes(std::int32_t x, std::int32_t z);
