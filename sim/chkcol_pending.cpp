/*
 * Keeps the area-block name in a 32-byte buffer, truncating longer names, and turns every box
 * replacement into the fatal error for having no current collision area.
 */
#include "sim/chkcol_pending.h"

#include <cstring>

#include "core/fatal.h"

namespace {
char selectedBlock[32] = "";
}  // namespace

void ssSelectAreaBlock(const char* name) {
    std::strncpy(selectedBlock, name, sizeof selectedBlock - 1);
    selectedBlock[sizeof selectedBlock - 1] = '\0';
}

const char* ssSelectedAreaBlock() { return selectedBlock; }

void ssReplaceAreaBoxes(std::int16_t) { FatalError("no collision area to replace"); }
