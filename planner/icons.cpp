/*
 * Reads the icon description and builds the icons. ReadIconDescFile parses a keyword file, with
 * OPEN_FILE includes, into IconRecords, each naming a source picture, a rectangle, an optional ADD
 * icon, a transparent colour, a text and a font; IconIndex maps each icon enum to its record.
 * LoadIconFiles then loads each picture once per change of file, cuts every record's pixels, sets
 * its palette, fills ADD pixels and burns in the text. The draw and query functions find icons by
 * enum through loadedIcon, which is fatal for records without pixels, so the read must come before
 * the load and the load before any draw. Helpers compute NTIDS and stylised enums from target
 * class and allegiance, fade palettes and free everything.
 */
#include "planner/icons.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/datapath.h"
#include "core/dosfile.h"
#include "core/fatal.h"
#include "core/parser.h"
#include "gui/bitmaps.h"
#include "gui/controls.h"
#include "hwacl/tables.h"
#include "planner/mapview.h"
#include "render/blit.h"
#include "render/font.h"
#include "render/logbase.h"
#include "render/palette.h"
#include "render/picture.h"
#include "render/textwin.h"
#include "render/viewclip.h"

IconRecord* IconRecords = nullptr;
std::int32_t IconRecordCount = 0;
// Records closed by END so far; only these get pixels in LoadIconFiles and pass loadedIcon.
std::int32_t IconRecordsDone = 0;
// Record number by icon enum, -1 where there is none; an enum named by two ICON lines points at
// the later record.
std::int16_t IconIndex[NUM_ICON_ENUMS];
std::int32_t IconFileCount = 0;
// Counts changes of picture file across the records in order, including pictures that failed to
// load.
std::int32_t IconPicturesLoaded = 0;
// Fills IconIndex with -1 during static initialisation, so lookups made before any read find no
// record.
static const bool iconIndexCleared = (std::fill(std::begin(IconIndex), std::end(IconIndex), std::int16_t{-1}), true);

namespace {

// Record numbers are kept in 16 bits; palettes are one per change of file.
constexpr std::int32_t MAX_ICON_RECORDS = 32767;
constexpr std::int32_t MAX_ICON_FILES = 4096;

// One 768-byte palette per picture change, sized by NUM_ICON_FILES; records point into it, so it
// must outlive them.
std::uint8_t (*iconPalettes)[768] = nullptr;

// Parser state kept between keywords.
char currentFile[ICON_FILE_CHARS] = {};
// Reset to false at each ReadIconDescFile; USE_KBT_PATH and NO_KBT_PATH switch it for the ICON
// lines that follow.
bool useKbtPath = false;
// Font and text colour are copied into each record when its ICON line is read.
BitmapFont* currentFont = nullptr;
std::int16_t currentTextColour = 0;
IconRecord* openRecord = nullptr;  // the record between ICON and its END
// Nesting depth of OPEN_FILE, capped at ICON_OPEN_FILE_DEPTH.
int openDepth = 0;

// ---- names ----

const char* const allegianceLetters = "EUAN";
// Family order of the NTIDS names; targetFamilies refers to families by position here, so 16 is
// COMMS and 21 is STRUCTURE.
const char* const ntidsFamilies[23] = {"GBASED", "GBASED_GROUP", "SHIP", "SUB", "PLANE", "CARRIER", "HELICOPTER",
                                       "MISSILE", "TORPEDO", "SONOBOUY", "AIRBASE", "BASE", "FLIGHT", "SHIP_GROUP",
                                       "SUB_GROUP", "SAM", "COMMS", "MINEFIELD", "POL", "PORT", "RUNWAY",
                                       "STRUCTURE", "TARGET"};
// The same families in another order for the stylised names: 14 is COMMS, 19 is STRUCTURE and 21
// is SHIP.
const char* const stylizedFamilies[23] = {"GBASED", "SUB", "PLANE", "CARRIER", "HELICOPTER", "MISSILE", "TORPEDO",
                                          "SONOBOUY", "AIRBASE", "BASE", "FLIGHT", "GBASED_GROUP", "SUB_GROUP",
                                          "SAM", "COMMS", "MINEFIELD", "POL", "PORT", "RUNWAY", "STRUCTURE",
                                          "TARGET", "SHIP", "SHIP_GROUP"};
const char* const dtinsNames[32] = {
    "DTINS_E_FOCUS", "DTINS_U_FOCUS", "DTINS_A_FOCUS", "DTINS_N_FOCUS", "DTINS_E_INTC", "DTINS_U_INTC",
    "DTINS_N_INTC", "DTINS_E_SHADOW", "DTINS_U_SHADOW", "DTINS_N_SHADOW", "DTINS_E_VSIDNT", "DTINS_U_VSIDNT",
    "DTINS_N_VSIDNT", "DTINS_A_ESCORT", "DTINS_N_ESCORT", "DTINS_A_REF", "DTINS_N_REF", "DTINS_A_LAND",
    "DTINS_N_LAND", "DTINS_E_TARGET", "DTINS_U_TARGET", "DTINS_N_TARGET", "DTINS_A_MV_POS", "DTINS_N_MV_POS",
    "DTINS_A_MESSAGE", "DTINS_E_MESSAGE", "DTINS_U_MESSAGE", "DTINS_N_MESSAGE", "DTINS_A_NEGATIVE",
    "DTINS_E_NEGATIVE", "DTINS_U_NEGATIVE", "DTINS_N_NEGATIVE"};
const char* const planeInfoNames[3] = {"PLANE_INFO", "PLANE_DOGFIGHTING", "PLANE_PATROLLING"};
const char* const buttonNames[22] = {
    "BMPBTN_BCOM_FLYMISSION", "BMPBTN_BCOM_MISSIONPLANNER", "BMPBTN_BCOM_SHOWPLANNING",
    "BMPBTN_BCOM_SHOWRESOURCES", "BMPBTN_BCOM_SHOW3D", "BMPBTN_BCOM_SHOWMAP", "BMPBTN_BCOM_SQUADRONBRIEFING",
    "BMPBTN_BCOM_BCOMBRIEFING", "BMPBTN_BCOM_TCOMBRIEFING", "BMPBTN_LOGIN_CANCEL", "BMPBTN_LOGIN_OK",
    "BMPBTN_SCEN_ACCEPT_SCENARIO", "BMPBTN_SQUADRON_ACCEPT_SQUADRON", "BMPBTN_SQUADRON_PREV",
    "BMPBTN_SQUADRON_NEXT", "BMPBTN_SQUADRON_NEW", "BMPBTN_SQUADRON_DELETE", "BMPBTN_SQUADRON_RECALL",
    "BMPBTN_SQUADRON_EDIT", "BMPBTN_EDITPILOT_BROWSE", "BMPBTN_EDITPILOT_OK", "BMPBTN_EDITPILOT_CANCEL"};
const char* const toolbarNames[6] = {"BMPBTN_TBAR_HELP", "BMPBTN_TBAR_EXIT", "BMPBTN_TBAR_UP",
                                     "BMPBTN_GENERIC",   "BOX_ON",           "BOX_OFF"};
const char* const blankNames[33] = {
    "ENEMY AWACS", "ALLY AWACS", "NEUTRAL AWACS", "ENEMY BUILDING", "ALLY BUILDING", "NEUTRAL BUILDING",
    "ENEMY BOMBER", "ALLY BOMBER", "NEUTRAL BOMBER", "REFUEL", "TAKE OFF", "LAND", "EJECT", "PLAYER DEAD",
    "ENEMY PLANE", "ALLY PLANE", "NEUTRAL PLANE", "ENEMY GBASED", "ALLY GBASED", "NEUTRAL GBASED", "ENEMY SAM",
    "ALLY SAM", "NEUTRAL SAM", "ENEMY DRONE", "ALLY DRONE", "NEUTRAL DRONE", "EMPTY ICON", "ENEMY HELI",
    "ALLY HELI", "NEUTRAL HELI", "ENEMY SHIP", "ALLY SHIP", "NEUTRAL SHIP"};
const char* const colourQ71Names[5] = {"RED Q71", "GREEN Q71", "BLUE Q71", "YELLOW Q71", "WHITE Q71"};
const char* const multiplayNames[7] = {"MULTIPLAY CROSS", "MULTIPLAY TICK", "MULTIPLAY DASH", "PASSED STAMP",
                                       "FAILED STAMP",    "DENIED STAMP",   "ACTIVE STAMP"};
const char* const lastNames[4] = {"MUL_PLAY", "PLOG_PANEL", "PLOG_STAR", "PLOG_Q71_SM"};

// Name of every icon enum by position, since FindIconName returns the position as the enum. The
// constructor fills 376 names: KBT_LOGO at 0, then the NTIDS names from 1 as 1 + family x 4 +
// letter, so NTIDS_A_SHIP is 1 + 2 x 4 + 2 = 11. The stylised names start at 93, and the fixed
// lists follow.
struct NameTable {
    std::string names[NUM_ICON_ENUMS];
    NameTable() {
        int n = 0;
        names[n++] = "KBT_LOGO";
        for (const char* family : ntidsFamilies)
            for (int a = 0; a < 4; ++a) names[n++] = std::string("NTIDS_") + allegianceLetters[a] + "_" + family;
        for (const char* family : stylizedFamilies)
            for (int a = 0; a < 4; ++a)
                names[n++] = std::string("I_STYLIZED_") + allegianceLetters[a] + "_" + family;
        for (const char* name : dtinsNames) names[n++] = name;
        for (const char* name : planeInfoNames) names[n++] = name;
        for (const char* name : buttonNames) names[n++] = name;
        names[n++] = "WP_CIRCLE";
        // WP1 to WP28, then WPA to WPT.
        for (int i = 1; i <= 28; ++i) names[n++] = "WP" + std::to_string(i);
        for (char c = 'A'; c <= 'T'; ++c) names[n++] = std::string("WP") + c;
        for (const char* name : toolbarNames) names[n++] = name;
        for (const char* name : blankNames) names[n++] = name;
        for (int i = 0; i < 10; ++i) names[n++] = "DB_EXPLO_" + std::to_string(i);
        for (const char* name : colourQ71Names) names[n++] = name;
        for (const char* name : multiplayNames) names[n++] = name;
        for (int i = 0; i < 10; ++i) names[n++] = "EXPLO_" + std::to_string(i);
        for (int i = 0; i < 10; ++i) names[n++] = "SHADOW_" + std::to_string(i);
        for (const char* name : lastNames) names[n++] = name;
    }
};
// Built on first use, so names resolve before any file is read.
const NameTable& nameTable() {
    static const NameTable table;
    return table;
}

// ---- description keywords ----

void fileError(Parser* parser) {
    // Error hook of every icon parse, also called for keywords out of place.
    FatalError("Icon file error %s at line %hd", parser->token, static_cast<short>(parser->lineNumber));
}

// Keywords of an icon block are only valid between ICON and END.
IconRecord* requireOpen(Parser* parser) {
    if (!openRecord) fileError(parser);
    return openRecord;
}

// Parses an integer and keeps its low 16 bits.
std::int16_t nextShort(Parser* parser) { return static_cast<std::int16_t>(ParseInt(parser)); }

// Picture file for the ICON lines that follow, cut to ICON_FILE_CHARS - 1 characters.
void kwIconFile(Parser* parser) {
    ParseNextToken(parser);
    if (parser->token[0] == '\0') FatalError("NULL icon filename");
    std::snprintf(currentFile, sizeof currentFile, "%s", parser->token);
}

// Drops the earlier records and resets IconIndex, so NUM_ICONS must precede the first ICON. Edges
// of -1 let END detect a missing FROM or TO; addIcon -1 means no ADD, and transparentColour -1
// means none.
void kwNumIcons(Parser* parser) {
    // Inside an ICON block the open record would go with the list.
    if (openRecord) fileError(parser);
    const std::int32_t n = ParseInt(parser);
    IconRecordsDone = 0;
    std::free(IconRecords);
    IconRecords = nullptr;
    IconRecordCount = 0;
    if (n < 0 || n > MAX_ICON_RECORDS) FatalError("unable to alloc icon list [%d]", n);
    IconRecords = static_cast<IconRecord*>(std::calloc(static_cast<std::size_t>(std::max(n, 1)), sizeof(IconRecord)));
    if (!IconRecords) FatalError("unable to alloc icon list [%d]", n);
    IconRecordCount = n;
    for (std::int32_t i = 0; i < n; ++i) {
        IconRecord& r = IconRecords[i];
        r.left = r.top = r.right = r.bottom = -1;
        r.addIcon = -1;
        r.transparentColour = -1;
    }
    std::fill(std::begin(IconIndex), std::end(IconIndex), static_cast<std::int16_t>(-1));
}

// Allocates n zeroed palettes, at least one slot; n must cover the picture changes that
// LoadIconFiles counts.
void kwNumIconFiles(Parser* parser) {
    const std::int32_t n = ParseInt(parser);
    std::free(iconPalettes);
    iconPalettes = nullptr;
    IconFileCount = 0;
    if (n < 0 || n > MAX_ICON_FILES) FatalError("Failed to allocate memory to icon palettes");
    iconPalettes = static_cast<std::uint8_t(*)[768]>(std::calloc(static_cast<std::size_t>(std::max(n, 1)), 768));
    if (!iconPalettes) FatalError("Failed to allocate memory to icon palettes");
    IconFileCount = n;
}

void kwUseKbtPath(Parser*) { useKbtPath = true; }
void kwNoKbtPath(Parser*) { useKbtPath = false; }

// Fills the next record from the current ICON_FILE, prefixed with the base directory when
// USE_KBT_PATH is on. It takes the current font and text colour, so FONT or TEXT_COLOUR inside the
// block only affect later records.
void kwIcon(Parser* parser) {
    // An ICON inside an open block, or before NUM_ICONS, is the file's error.
    if (openRecord || !IconRecords) fileError(parser);
    if (IconRecordsDone >= IconRecordCount)
        FatalError("too many icons in file %d, num_icons %d", IconRecordsDone + 1, IconRecordCount);
    ParseNextToken(parser);
    const int icon = ReadIconName(parser);
    IconRecord& record = IconRecords[IconRecordsDone];
    char base[DataPathMax] = {};
    if (useKbtPath) GetBaseDir(base);
    const std::size_t baseLength = std::strlen(base), fileLength = std::strlen(currentFile);
    if (baseLength + fileLength > ICON_FILE_CHARS - 1)
        FatalError("missing or bad filename in icon file line %d", static_cast<int>(parser->lineNumber));
    std::memcpy(record.fileName, base, baseLength);
    std::memcpy(record.fileName + baseLength, currentFile, fileLength + 1);
    IconIndex[icon] = static_cast<std::int16_t>(IconRecordsDone);
    record.font = currentFont;
    record.textColour = currentTextColour;
    openRecord = &record;
    // Parses the block's keywords up to END, whose handler commits the record and clears
    // openRecord.
    ParseUntil(parser, "END");
    // The text ended inside the block: the file was cut short.
    if (openRecord) FatalError("missing END in icon file line %d", static_cast<int>(parser->lineNumber));
}

// Also bound to AT: sets the rectangle's top-left corner.
void kwFrom(Parser* parser) {
    IconRecord* r = requireOpen(parser);
    r->left = nextShort(parser);
    r->top = nextShort(parser);
}

// Right and bottom are exclusive, since width is right - left.
void kwTo(Parser* parser) {
    IconRecord* r = requireOpen(parser);
    r->right = nextShort(parser);
    r->bottom = nextShort(parser);
}

// Relative to the current left, so FROM must come first: FROM 10 20 then WIDTH 16 gives right 26.
void kwWidth(Parser* parser) {
    IconRecord* r = requireOpen(parser);
    r->right = static_cast<std::int16_t>(r->left + ParseInt(parser));
}

void kwHeight(Parser* parser) {
    IconRecord* r = requireOpen(parser);
    r->bottom = static_cast<std::int16_t>(r->top + ParseInt(parser));
}

// Names the icon whose pixels fill this one's transparent colour in LoadIconFiles; only the name
// is checked here, so the ADD icon may be defined later in the file.
void kwAdd(Parser* parser) {
    IconRecord* r = requireOpen(parser);
    ParseNextToken(parser);
    r->addIcon = static_cast<std::int16_t>(ReadIconName(parser));
}

// The palette index that ADD replaces; without TCOL no pixel is replaced.
void kwTcol(Parser* parser) { requireOpen(parser)->transparentColour = nextShort(parser); }

// Needs a FONT read at some point before, though the record keeps the font that was current at its
// ICON line.
void kwText(Parser* parser) {
    IconRecord* r = requireOpen(parser);
    ParseNextToken(parser);
    if (!currentFont)
        FatalError("No Font Specified for icon text %s icon count %d", parser->token, IconRecordsDone);
    // Longer texts are cut to the record's 59 characters.
    const std::size_t length = std::min(std::strlen(parser->token), sizeof r->text - 1);
    std::memcpy(r->text, parser->token, length);
    r->text[length] = '\0';
}

// Used by the ICON lines after it, not by the open record.
void kwTextColour(Parser* parser) { currentTextColour = nextShort(parser); }

// A font that fails to load is fatal; the ICON lines after it take this font.
void kwFont(Parser* parser) {
    ParseNextToken(parser);
    char name[PMAX_TOKEN_LENGTH + 1];
    std::snprintf(name, sizeof name, "%s", parser->token);
    const int size = ParseInt(parser);
    BitmapFont* font = LoadFont(name, size);
    if (!font) FatalError("Unable to find font %s size %d", name, size);
    currentFont = font;
}

// Commits the open record only when all four edges are set and it has a file name; IconRecordsDone
// then moves on to the next slot.
void kwEnd(Parser* parser) {
    IconRecord* r = requireOpen(parser);
    if (r->left == -1 || r->top == -1 || r->right == -1 || r->bottom == -1)
        FatalError("missing keyword in icon file line %d", static_cast<int>(parser->lineNumber));
    if (r->fileName[0] == '\0')
        FatalError("missing or bad filename in icon file line %d", static_cast<int>(parser->lineNumber));
    ++IconRecordsDone;
    openRecord = nullptr;
}

// Declared ahead because the keyword table names it and its body uses the table.
void kwOpenFile(Parser* parser);

// One table serves the top file and every OPEN_FILE include.
ParseKeyword iconKeywords[] = {
    {"ICON_FILE", kwIconFile}, {"NUM_ICONS", kwNumIcons}, {"NUM_ICON_FILES", kwNumIconFiles},
    {"USE_KBT_PATH", kwUseKbtPath}, {"NO_KBT_PATH", kwNoKbtPath}, {"ICON", kwIcon},
    {"FROM", kwFrom}, {"TO", kwTo}, {"AT", kwFrom}, {"WIDTH", kwWidth}, {"HEIGHT", kwHeight},
    {"ADD", kwAdd}, {"TCOL", kwTcol}, {"TEXT", kwText}, {"TEXT_COLOUR", kwTextColour}, {"FONT", kwFont},
    {"END", kwEnd}, {"OPEN_FILE", kwOpenFile}, {nullptr, nullptr},
};

// The data file of the name: "q71data\name" below the current directory,
// else below the base directory; empty when neither exists.
void findDescFile(char (&out)[DataPathMax], const char* name) {
    std::snprintf(out, sizeof out, "q71data\\%s", name);
    if (dosFileSize(out) != 0) return;
    char relative[DataPathMax];
    std::snprintf(relative, sizeof relative, "q71data\\%s", name);
    MakeBasePath(out, relative);
    if (dosFileSize(out) != 0) return;
    out[0] = '\0';
}

// Parses an included file with the same table and state, so records, current file, font and an
// open block carry across. The depth check comes before the guard raises the count, and the guard
// lowers it again when parsing returns.
void kwOpenFile(Parser* parser) {
    ParseNextToken(parser);
    if (openDepth >= ICON_OPEN_FILE_DEPTH) fileError(parser);
    char path[DataPathMax];
    findDescFile(path, parser->token);
    if (path[0] == '\0') FatalError("ERROR: Unable to find windows desc file - %s", parser->token);
    const DosHandle handle = dosOpen(path);
    if (handle == -1) FatalError("ERROR: Unable to open windows desc file - %s", path);
    struct Depth {
        Depth() { ++openDepth; }
        ~Depth() { --openDepth; }
    } depth;
    ParseKeywordFile(handle, iconKeywords, fileError);
}

// abort makes sure control never returns, even if FatalError did.
[[noreturn]] void noIconData(int icon) {
    const int index = icon >= 0 && icon < NUM_ICON_ENUMS ? IconIndex[icon] : -1;
    FatalError("No Icon data for enum %d, index %d", icon, index);
    std::abort();
}

// The loaded record of the icon; fatal when there is none.
const IconRecord& loadedIcon(int icon) {
    if (icon < 0 || icon >= NUM_ICON_ENUMS || !IconRecords) noIconData(icon);
    const int index = IconIndex[icon];
    // Pixels exist only after LoadIconFiles, so drawing an icon before it is fatal.
    if (index < 0 || index >= IconRecordsDone || !IconRecords[index].pixels) noIconData(icon);
    return IconRecords[index];
}

}  // namespace

// Null outside the enum range.
const char* IconName(int icon) {
    if (icon < 0 || icon >= NUM_ICON_ENUMS) return nullptr;
    return nameTable().names[icon].c_str();
}

// Linear, case-sensitive exact match; a null or unknown name gives -1.
int FindIconName(const char* name) {
    if (!name) return -1;
    const NameTable& table = nameTable();
    for (int i = 0; i < NUM_ICON_ENUMS; ++i)
        if (table.names[i] == name) return i;
    return -1;
}

// Matches the parser's current token; an unknown name is fatal, with the line number.
int ReadIconName(Parser* parser) {
    const int icon = FindIconName(parser->token);
    if (icon < 0)
        FatalError("Failed to read icon name %s from icon file - line %d", parser->token,
                   static_cast<int>(parser->lineNumber));
    return icon;
}

// Frees any previous icons and resets all parse state, so a second call starts clean. A missing or
// empty file, a block without END, or fewer records than NUM_ICONS is fatal; otherwise it returns
// 1 and stores the record count.
int ReadIconDescFile(const char* path, std::int32_t* count) {
    FreeIcons();
    useKbtPath = false;
    IconRecordsDone = 0;
    currentFile[0] = '\0';
    currentFont = nullptr;
    currentTextColour = 0;
    openRecord = nullptr;
    openDepth = 0;
    if (dosFileSize(path) == 0) FatalError("ERROR: Unable to find icon desc file - %s", path);
    const DosHandle handle = dosOpen(path);
    if (handle == -1) FatalError("ERROR: Unable to open icon desc file - %s", path);
    ParseKeywordFile(handle, iconKeywords, fileError);
    openRecord = nullptr;
    // Fewer records than NUM_ICONS announced: the file was emptied or cut short.
    if (IconRecordsDone < IconRecordCount)
        FatalError("too few icons in file %d, num_icons %d", IconRecordsDone, IconRecordCount);
    if (count) *count = IconRecordsDone;
    return 1;
}

// Records are visited in order, and a picture is loaded whenever the file name differs from the
// previous record's. Files A, A, B, A therefore load three pictures and need three palettes, so
// records of one file belong together.
void LoadIconFiles() {
    char lastName[ICON_FILE_CHARS] = {};
    int fileNumber = -1;
    std::uint8_t* picture = nullptr;
    std::int32_t pictureWidth = 0, pictureHeight = 0;
    IconPicturesLoaded = 0;
    struct Free {
        std::uint8_t*& block;
        ~Free() { std::free(block); }
    } freePicture{picture};
    for (std::int32_t i = 0; i < IconRecordsDone; ++i) {
        IconRecord& r = IconRecords[i];
        if (std::strcmp(r.fileName, lastName) != 0) {
            ++fileNumber;
            if (fileNumber >= IconFileCount) FatalError("Number of files set in icondesc.txt too low");
            std::snprintf(lastName, sizeof lastName, "%s", r.fileName);
            std::free(picture);
            picture = nullptr;
            pictureWidth = pictureHeight = 0;
            std::int16_t w = 0, h = 0;
            // The picture's 6-bit palette is widened to 8 bits, so 63 becomes 252. If the size,
            // palette or pixels fail to load, width and height stay 0 and the rectangle check
            // below is fatal.
            if (GetPictureSize(r.fileName, &w, &h) && w > 0 && h > 0 && LoadPicturePalette(r.fileName)) {
                for (int k = 0; k < 256; ++k)
                    for (int c = 0; c < 3; ++c)
                        iconPalettes[fileNumber][k * 3 + c] =
                            static_cast<std::uint8_t>((PicturePalette.rgb[k][c] & 63) << 2);
                picture = static_cast<std::uint8_t*>(std::calloc(static_cast<std::size_t>(w) * h, 1));
                if (!picture) FatalError("unable to alloc icon mem");
                if (LoadPictureRegion(r.fileName, 0, 0, w, h, picture)) {
                    pictureWidth = w;
                    pictureHeight = h;
                }
            }
            ++IconPicturesLoaded;
        }
        // An empty rectangle, or one outside the picture (a missing picture
        // has no inside), is bad data.
        if (r.left < 0 || r.top < 0 || r.right <= r.left || r.bottom <= r.top || r.right > pictureWidth ||
            r.bottom > pictureHeight)
            FatalError("Bad Icon data %d in load icon file", i);
        // Records of the same picture share its palette by pointer.
        r.palette = iconPalettes[fileNumber];
        const std::int32_t w = r.right - r.left, h = r.bottom - r.top;
        std::free(r.pixels);
        // Cuts the rectangle out of the picture row by row into a w x h buffer.
        r.pixels = static_cast<std::uint8_t*>(std::malloc(static_cast<std::size_t>(w) * h));
        if (!r.pixels) FatalError("unable to alloc icon mem");
        for (std::int32_t y = 0; y < h; ++y)
            std::memcpy(r.pixels + static_cast<std::size_t>(y) * w,
                        picture + static_cast<std::size_t>(r.top + y) * pictureWidth + r.left, static_cast<std::size_t>(w));
    }
    // ADD: the transparent colour is filled from the ADD icon, pixel for pixel
    // by row-major index, only where the ADD icon has that index.
    for (std::int32_t i = 0; i < IconRecordsDone; ++i) {
        IconRecord& r = IconRecords[i];
        if (r.addIcon < 0) continue;
        // The ADD icon must be a loaded record; every record has pixels after the first pass, so
        // the order in the file does not matter.
        const IconRecord& add = loadedIcon(r.addIcon);
        const std::size_t size = static_cast<std::size_t>(r.right - r.left) * (r.bottom - r.top);
        const std::size_t addSize = static_cast<std::size_t>(add.right - add.left) * (add.bottom - add.top);
        for (std::size_t k = 0; k < size && k < addSize; ++k)
            if (r.pixels[k] == static_cast<std::uint8_t>(r.transparentColour) && r.transparentColour >= 0)
                r.pixels[k] = add.pixels[k];
    }
    // TEXT: burnt in once, centred.
    for (std::int32_t i = 0; i < IconRecordsDone; ++i) {
        // Runs after the ADD pass, so the text is drawn over the merged pixels.
        IconRecord& r = IconRecords[i];
        if (r.text[0] == '\0') continue;
        const std::int32_t w = r.right - r.left, h = r.bottom - r.top;
        // The drawing target, clip window, text window and font are saved, and restored after
        // printing into the icon's own buffer.
        const ClipWindowRecord savedClip = ClipWindow;
        const TextWindowRecord savedText = TextWindow;  // text is cut by its own window
        BitmapFont* savedFont = CurrentFont();
        PushLogbase();
        SetLogbase(r.pixels, w, h);
        SetClipWindow(0, w - 1, 0, h - 1);
        SetTextWindow(0, w - 1, 0, h - 1);
        if (r.font) SetFont(r.font);
        // Printed at the centre point w/2, h/2 - 1 in the record's text colour.
        PrintfAligned(r.textColour, w / 2, h / 2 - 1, 5, 5, "%s", r.text);
        PopLogbase();
        if (savedFont) SetFont(savedFont);
        SetClipWindow(savedClip.left, savedClip.right, savedClip.top, savedClip.bottom);
        TextWindow = savedText;
    }
}

// Intersects the icon with 0 up to the clip size, itself cut to the drawing target, and starts the
// source at the skipped rows and columns. Example: x -3, width 10 and clipWidth 100 draw columns
// 3-9 of each row at x 0.
void BlitIconClipped(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                     const std::uint8_t* pixels, std::int32_t clipWidth, std::int32_t clipHeight) {
    if (!pixels || !Logbase.buffer || width <= 0 || height <= 0) return;
    // Never past the drawing target, whatever the clip target says.
    clipWidth = std::min(clipWidth, Logbase.width);
    clipHeight = std::min(clipHeight, Logbase.height);
    const std::int32_t x0 = std::max(x, 0), y0 = std::max(y, 0);
    const std::int32_t x1 = std::min(x + width, clipWidth), y1 = std::min(y + height, clipHeight);
    if (x0 >= x1 || y0 >= y1) return;
    BlitTransparent(pixels + static_cast<std::size_t>(y0 - y) * width + (x0 - x), x0, y0, x1 - x0, y1 - y0, width);
}

// Optional steps turn world tiles into map tiles and map coordinates into gadget pixels, narrowed
// to 16 bits first. The icon is then centred on the point, so a width of 15 starts at x - 7. The
// clip is the region's size, or the drawing target's without a region.
void DrawIcon(const MapView* view, std::int32_t x, std::int32_t y, int icon, const BitmapRegion* clip, int mapFlag,
              int scaleFlag) {
    const IconRecord& r = loadedIcon(icon);
    if (view && scaleFlag) {
        x = WorldTileToMapTile(view, x);
        y = WorldTileToMapTile(view, y);
    }
    if (view && mapFlag) {
        std::int16_t px = 0, py = 0;
        MapToGadgetXY(view, static_cast<std::int16_t>(x), static_cast<std::int16_t>(y), &px, &py);
        x = px;
        y = py;
    }
    const std::int32_t w = r.right - r.left, h = r.bottom - r.top;
    BlitIconClipped(x - w / 2, y - h / 2, w, h, r.pixels, clip ? clip->width : Logbase.width,
                    clip ? clip->height : Logbase.height);
}

// Sets the icon's palette on the record before AddBitmapButton, then copies the icon's pixels into
// the button's bitmap as one block, no more than the smaller of the two sizes.
void DrawEnumIcon(BitmapButtonRecord* record, int icon, int kind, GuiWindow* window) {
    const IconRecord& r = loadedIcon(icon);
    record->palette = r.palette;
    AddBitmapButton(record, window, kind);
    if (!record->pixels) return;
    const std::size_t iconSize = static_cast<std::size_t>(r.right - r.left) * (r.bottom - r.top);
    const std::size_t gadgetSize =
        static_cast<std::size_t>(std::max(record->bitmapWidth, 0)) * static_cast<std::size_t>(std::max(record->bitmapHeight, 0));
    std::memcpy(record->pixels, r.pixels, std::min(iconSize, gadgetSize));
}

// Returns the icon's palette, not its pixels.
const std::uint8_t* GetEnumIcon(int icon) { return loadedIcon(icon).palette; }

std::int32_t GetEnumIconWidth(int icon) {
    const IconRecord& r = loadedIcon(icon);
    return r.right - r.left;
}

std::int32_t GetEnumIconHeight(int icon) {
    const IconRecord& r = loadedIcon(icon);
    return r.bottom - r.top;
}

namespace {

// Families by NTIDS index (0-22) and stylised index for a target class; -1
// unknown, -2 no icon (class 8 in NTIDS).
void targetFamilies(int cls, int& ntids, int& stylized) {
    ntids = stylized = -1;
    auto in = [cls](std::initializer_list<int> list) {
        return std::find(list.begin(), list.end(), cls) != list.end();
    };
    // Class 1 or 13 gives the BASE family of both tables, and class 12 gives the SAM ones.
    if (in({1, 13})) ntids = 11, stylized = 9;
    else if (cls == 2) ntids = 16, stylized = 14;
    else if (cls == 5) ntids = 16, stylized = 13;
    else if (in({3, 10, 11})) ntids = 18, stylized = 16;
    else if (in({4, 7, 9, 15})) ntids = 19, stylized = 17;
    else if (cls == 12) ntids = 15, stylized = 13;
    else if (in({6, 14, 18, 19, 20})) ntids = 21, stylized = 20;
    else if (in({16, 17}) || (cls >= 21 && cls <= 43) || (cls >= 50 && cls <= 70) || (cls >= 77 && cls <= 89) ||
             (cls >= 91 && cls <= 93) || (cls >= 97 && cls <= 119))
        ntids = 21, stylized = 19;
    else if (in({121, 122, 123, 128, 130, 132, 133})) ntids = 10, stylized = 8;
    else if (cls == 8) ntids = -2;
}

// Letter index (E 0, U 1, A 2, N 3) of an allegiance bit; -1 for any other value.
int letterOf(int drawAllegiance) {
    switch (drawAllegiance) {
    case 1: return 2;
    case 2: return 0;
    case 4: return 3;
    case 8: return 1;
    default: return -1;
    }
}

}  // namespace

// The enum is ICON_NTIDS_FIRST + family x 4 + letter: class 2 with allegiance 1 gives family 16
// and letter 2, so ICON_NTIDS_FIRST + 66. Class 8 returns 0, and an unknown class or allegiance is
// fatal.
int GetNTIDSIcon(int targetClass, int drawAllegiance) {
    int ntids, stylized;
    targetFamilies(targetClass, ntids, stylized);
    if (ntids == -2) return 0;
    if (ntids < 0) FatalError("Unknown SS_TARG enum %d in getNTIDSiconindex", targetClass);
    const int letter = letterOf(drawAllegiance);
    if (letter < 0) FatalError("Unknown draw alleg %d in GetNTIDSIcon", drawAllegiance);
    return ICON_NTIDS_FIRST + ntids * 4 + letter;
}

// The same sum over the stylised families; class 8 has no stylised family, so it is fatal here.
int GetSTYLIZEDIcon(int targetClass, int drawAllegiance) {
    int ntids, stylized;
    targetFamilies(targetClass, ntids, stylized);
    if (stylized < 0) FatalError("Unknown SS_TARG enum %d in getNTIDSiconindex", targetClass);
    const int letter = letterOf(drawAllegiance);
    if (letter < 0) FatalError("Unknown draw alleg %d in GetSTYLIZEDIcon", drawAllegiance);
    return ICON_STYLIZED_FIRST + stylized * 4 + letter;
}

namespace {

// Sets the palette, then shows the frame when the draw table provides that call.
void showFadeStep(const Palette& palette) {
    SetPalette(palette);
    if (CurrentDrawTable && CurrentDrawTable->showFrameDouble) CurrentDrawTable->showFrameDouble();
}

// Each component is scaled by step/40 with integer division, so 252 at step 20 gives 126.
void fadeStep(const Palette* palette, int step) {
    Palette scaled{};
    for (int k = 0; k < 256; ++k)
        for (int c = 0; c < 3; ++c) scaled.rgb[k][c] = static_cast<std::uint8_t>(palette->rgb[k][c] * step / 40);
    showFadeStep(scaled);
}

}  // namespace

void SetBlackPalette() { showFadeStep(Palette{}); }

// 40 steps from 1/40 to full brightness.
void FadePaletteIn(const Palette* palette) {
    for (int i = 1; i <= 40; ++i) fadeStep(palette, i);
}

// Steps from full down to 1/40, then clears the screen when the draw table provides that call and
// ends on black.
void FadePaletteOut(const Palette* palette) {
    for (int i = 40; i >= 1; --i) fadeStep(palette, i);
    if (CurrentDrawTable && CurrentDrawTable->clearScreen) CurrentDrawTable->clearScreen();
    SetBlackPalette();
}

// Frees the pixels of every slot up to the capacity, since unfilled slots hold null from calloc;
// fonts are left alone.
void FreeIcons() {
    if (IconRecords)
        for (std::int32_t i = 0; i < IconRecordCount; ++i) std::free(IconRecords[i].pixels);
    std::free(IconRecords);
    IconRecords = nullptr;
    IconRecordCount = 0;
    IconRecordsDone = 0;
    std::free(iconPalettes);
    iconPalettes = nullptr;
    IconFileCount = 0;
    std::fill(std::begin(IconIndex), std::end(IconIndex), static_cast<std::int16_t>(-1));
}
