/*
 * With no icon data read, each lookup, enumeration entry and drawing reports the icon module's own
 * fatal text rather than returning a result.
 */
#include "planner/icons_pending.h"

#include "core/fatal.h"
#include "core/parser.h"

int ReadIconName(Parser* parser) {
    FatalError("Failed to read icon name %s from icon file - line %d", parser->token,
               static_cast<int>(parser->lineNumber));
    return -1;
}

void DrawEnumIcon(BitmapButtonRecord*, int entry, int, GuiWindow*) {
    // The index is always 0, since there is no record table to look the entry up in.
    FatalError("No Icon data for enum %d, index %d", entry, 0);
}

const std::uint8_t* GetEnumIcon(int entry) {
    FatalError("No Icon data for enum %d, index %d", entry, 0);
    return nullptr;
}

void DrawIcon(const char*, std::int32_t, std::int32_t, int icon, BitmapRegion*, int) {
    FatalError("No Icon data for enum %d, index %d", icon, 0);
}
