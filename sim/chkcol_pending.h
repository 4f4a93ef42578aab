// PENDING: the damage-area iterator of the collision code as far as the
// supershapes call it: the selected block name and the replacement of the
// current area's boxes. Missing: the walk itself (ssSelectAreas, ssNextArea
// and the rest), so no area is ever current and a replacement is the fatal
// error the iterator gives when none is.
#pragma once

#include <cstdint>

// Sets the name of the block the walk uses ("COLLISION_BOXES", "CLOUD_BOXES").
void ssSelectAreaBlock(const char* name);
// The name set last (empty before the first call).
const char* ssSelectedAreaBlock();
// The current area's second local word = wordIndex (word index of a box list
// in the template image); fatal "no collision area to replace" without a
// current area.
void ssReplaceAreaBoxes(std::int16_t wordIndex);
