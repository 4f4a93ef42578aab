// The icon store: every small picture the maps, briefings, debriefs, AWACS
// screens and bitmap buttons draw, cut out of a few 8-bit pictures that the
// description file "icondesc.txt" names. The front end's build reads the
// description and loads the pictures once; callers then name an icon by its
// number (0-375). Also the four palette fades of the front end and the
// in-flight map. Game thread only.
#pragma once

#include <cstdint>

struct Parser;
struct BitmapFont;
struct BitmapRegion;
struct BitmapButtonRecord;
struct GuiWindow;
struct MapView;
struct Palette;

// Icon numbers: 0-375 (names by number in IconName).
constexpr int NUM_ICON_ENUMS = 376;
enum : std::int16_t {
    ICON_KBT_LOGO = 0,
    ICON_NTIDS_FIRST = 1,       // 23 families of four allegiance letters E, U, A, N
    ICON_STYLIZED_FIRST = 93,   // 23 families of four
    ICON_DTINS_FIRST = 185,
    ICON_WP_CIRCLE = 242,
    ICON_WP1 = 243,             // WP1-WP28
    ICON_WPA = 271,             // WPA-WPT
    ICON_EXPLO_0 = 352,
    ICON_SHADOW_0 = 362,
};
// Longest picture path and icon text kept, terminators included.
constexpr int ICON_FILE_CHARS = 256;
constexpr int ICON_TEXT_CHARS = 60;
// OPEN_FILE nesting beyond this is the file's error.
constexpr int ICON_OPEN_FILE_DEPTH = 8;

struct IconRecord {
    char fileName[ICON_FILE_CHARS];  // picture the icon is cut from
    std::int16_t left, top, right, bottom;  // right and bottom exclusive; -1 until set
    std::int16_t addIcon;            // icon number whose pixels fill the TCOL colour; -1 none
    std::int16_t transparentColour;  // colour ADD replaces; -1 none
    BitmapFont* font;                // current when the ICON line was read
    char text[ICON_TEXT_CHARS];      // burnt into the icon at load; empty none
    std::int16_t textColour;
    const std::uint8_t* palette;     // 768 bytes, 8-bit guns, of the picture file
    std::uint8_t* pixels;            // (right - left) x (bottom - top), rows top first
};

// The records in file order (NUM_ICONS of them), the number completed, the
// icon number -> record table (-1 not described) and the picture palettes
// (NUM_ICON_FILES of them).
extern IconRecord* IconRecords;
extern std::int32_t IconRecordCount;
extern std::int32_t IconRecordsDone;
extern std::int16_t IconIndex[NUM_ICON_ENUMS];
extern std::int32_t IconFileCount;
// Picture files LoadIconFiles loaded (a change of file counts once).
extern std::int32_t IconPicturesLoaded;

// The name of an icon number (null outside 0-375).
const char* IconName(int icon);
// Reads the description file; count receives the records completed. 1.
int ReadIconDescFile(const char* path, std::int32_t* count);
// Cuts every record's pixels out of its picture, then applies ADD and TEXT.
void LoadIconFiles();
// The icon number of the parser's current token; fatal "Failed to read icon
// name %s from icon file - line %d" for a token that names none.
int ReadIconName(Parser* parser);
// The icon number of the name, -1 when none (letter case counts).
int FindIconName(const char* name);
// Draws the icon centred on (x, y) into the current drawing target, clipped
// to the clip target's size (the drawing target's when null). The scale flag
// first takes (x, y) from world tiles to map tiles, the map flag from map
// units to gadget pixels of the view.
void DrawIcon(const MapView* view, std::int32_t x, std::int32_t y, int icon, const BitmapRegion* clip, int mapFlag,
              int scaleFlag);
// Copies width x height pixels to (x, y) of the drawing target, colour 0
// transparent, clipped to [0, clip width) x [0, clip height).
void BlitIconClipped(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                     const std::uint8_t* pixels, std::int32_t clipWidth, std::int32_t clipHeight);
// Makes the record a bitmap button of the kind holding the icon.
void DrawEnumIcon(BitmapButtonRecord* record, int icon, int kind, GuiWindow* window);
// The icon's palette (768 bytes, 8-bit guns) and width. DrawIcon,
// DrawEnumIcon and these stop with "No Icon data for enum %d, index %d" for
// an icon that was not described or a number outside 0-375.
const std::uint8_t* GetEnumIcon(int icon);
std::int32_t GetEnumIconWidth(int icon);
std::int32_t GetEnumIconHeight(int icon);
// Map symbols of a target-area class (1-135) in an allegiance style: 1 ally,
// 2 enemy, 4 neutral, 8 unknown.
int GetNTIDSIcon(int targetClass, int drawAllegiance);
int GetSTYLIZEDIcon(int targetClass, int drawAllegiance);

// Palette fades: each step sets the whole palette and shows the frame.
void SetBlackPalette();
void FadePaletteIn(const Palette* palette);   // 40 steps up to the palette
void FadePaletteOut(const Palette* palette);  // 40 steps down, clear, black

// Frees the records, pixels and palettes and forgets the store (exit, tests).
void FreeIcons();
