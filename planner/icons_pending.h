// PENDING: the map and interface icons ("icondesc.txt") are not read yet, so
// no icon exists: a name lookup, an enumeration entry and a drawing all find
// no icon data and stop with the icon module's own fatal texts.
#pragma once

#include <cstdint>

struct Parser;
struct BitmapButtonRecord;
struct GuiWindow;
struct BitmapRegion;

// The icon id of the parser's current token; with no icon file every name is
// fatal "Failed to read icon name %s from icon file - line %d".
int ReadIconName(Parser* parser);
// Makes the record a bitmap button holding the entry's icon; without icon data
// fatal "No Icon data for enum %d, index %d".
void DrawEnumIcon(BitmapButtonRecord* record, int entry, int kind, GuiWindow* window);
// The entry's icon-set palette (768 bytes, 8-bit guns); fatal as DrawEnumIcon.
const std::uint8_t* GetEnumIcon(int entry);
// Draws icon number or entry centred at x, y into the current drawing target;
// without icon data fatal as DrawEnumIcon.
void DrawIcon(const char* text, std::int32_t x, std::int32_t y, int icon, BitmapRegion* target, int colours);
