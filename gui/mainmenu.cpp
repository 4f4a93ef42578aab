/*
 * Reads a keyword file that lays out the main menu, loads its pictures and draws them into the
 * bitmap region of the full-screen background window, which also shows the loading and quit
 * pictures. ReadMainMenuFile fills MainMenu: NUM_ACTIVE_AREAS allocates the area records, and each
 * ACTIVE_AREA to END_ACTIVE_AREA block fills the record at the current count. OpenMainMenu loads
 * the pictures once per build and shows the window; MainMenuFrame runs the slide-in and then the
 * hit test, and MainMenuAreaHit lights an area or carries out its item. DrawMainMenu keeps a copy
 * of what it last showed, so that a change of lit area redraws only a few rectangles. Every open,
 * close, show or hide drops that copy.
 */
#include "gui/mainmenu.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "acmi/acmi.h"
#include "acmi/frontend_pending.h"
#include "avionics/director.h"
#include "avionics/demo.h"
#include "campaign/frontend_pending.h"
#include "core/datapath.h"
#include "core/fatal.h"
#include "core/gametime.h"
#include "core/parser.h"
#include "gui/drawutil.h"
#include "gui/credits.h"
#include "gui/feconfig.h"
#include "gui/gadgets.h"
#include "gui/frontloop.h"
#include "gui/guialloc.h"
#include "gui/guievent.h"
#include "gui/guiwin.h"
#include "gui/level_pending.h"
#include "gui/ownerdraw.h"
#include "gui/options.h"
#include "gui/screens_pending.h"
#include "gui/winfo.h"
#include "missions/customscreen.h"
#include "missions/readpdl.h"
#include "net/frontend_pending.h"
#include "planner/wint.h"
#include "render/picture.h"
#include "sim/gamemain.h"
#include "sim/gamestate.h"
#include "sim/cg_targ.h"
#include "sim/world.h"
#include "sound/frontend_pending.h"

MainMenuState MainMenu;
// Set by OpenMainMenu once the pictures are loaded and cleared by CloseMainMenu; MainMenuFrame
// does nothing while it is 0.
std::uint8_t MainMenuBuilt = 0;
GuiWindow BackgroundWindow;
BitmapRegion BackgroundRegion;

namespace {

// Gadget 1 of window 18, revealed when the window is created.
OwnerDrawRecord confirmButton;
// Lets showFullScreenPicture create the window on first use, and makes ClearBackgroundPicture a
// no-op before that.
bool backgroundCreated = false;
// 256 RGB triples copied from PicturePalette; this copy, not the loader's, is scaled and handed to
// the fade-in.
std::uint8_t fullScreenPalette[768];

struct MenuItemName {
    const char* name;
    std::int32_t id;
};
// The names ACTIVE_AREA lines may use, ended by a null name. A name missing from this list is
// fatal in kwActiveArea.
constexpr MenuItemName MENU_ITEMS[] = {
    {"CAMPAIGN", ITEM_CAMPAIGN}, {"SIMULATOR", ITEM_SIMULATOR}, {"ARCADE", ITEM_ARCADE},
    {"MULTI_PLAY", ITEM_MULTI_PLAY}, {"TOUR", ITEM_TOUR}, {"DEMO", ITEM_DEMO},
    {"OPTIONS", ITEM_OPTIONS}, {"HELP", ITEM_HELP}, {"EXIT", ITEM_EXIT},
    {"ACMI", ITEM_ACMI}, {"CREDITS", ITEM_CREDITS}, {"CUSTOM", ITEM_CUSTOM}, {nullptr, -1},
};

// The area the keyword lines act on: the one at the current count. Lines
// for an area past the capacity are refused rather than written past the records.
MainMenuArea& currentArea() {
    if (!MainMenu.areas || MainMenu.count >= MainMenu.capacity)
        FatalError("Max number of active areas %d exceeded.", MainMenu.capacity);
    return MainMenu.areas[MainMenu.count];
}

// A picture path (base directory + the token); a path that does not fit is
// refused, never cut into another name.
void readPicturePath(Parser* parser, char (&path)[MAIN_MENU_PATH_CHARS]) {
    ParseNextToken(parser);
    if (!MakeBasePath(path, parser->token)) FatalError("Picture path too long: %s", parser->token);
}

// picture word x y word w h
void readPictureRect(Parser* parser, char (&path)[MAIN_MENU_PATH_CHARS], std::int32_t& x, std::int32_t& y,
                     std::int32_t& w, std::int32_t& h) {
    readPicturePath(parser, path);
    // The words between the path and the numbers are skipped without being checked.
    ParseNextToken(parser);
    x = ParseInt(parser);
    y = ParseInt(parser);
    ParseNextToken(parser);
    w = ParseInt(parser);
    h = ParseInt(parser);
}

// NUM_ACTIVE_AREAS replaces any earlier array, so a second one drops the areas read before it.
// With 0 the array is null: any later area line is fatal in currentArea, and DrawMainMenu returns
// at once.
void kwNumAreas(Parser* parser) {
    const std::int32_t n = ParseInt(parser);
    // The byte count is a 64-bit product: the count is the file's, any 32-bit value.
    if (n < 0 || n > MAIN_MENU_MAX_AREAS)
        FatalError("Unable to alloc %d active areas : %lld bytes", n,
                   static_cast<long long>(n) * static_cast<long long>(sizeof(MainMenuArea)));
    // Deleting a null array does nothing, so the first NUM_ACTIVE_AREAS needs no special case.
    delete[] MainMenu.areas;
    MainMenu.areas = n ? new MainMenuArea[static_cast<std::size_t>(n)] : nullptr;
    MainMenu.capacity = n;
    MainMenu.count = 0;
}
void kwBackground(Parser* parser) {
    // ReadMainMenuFile stores the region before parsing, so this fails only when that call was
    // given a null region.
    if (!MainMenu.region) FatalError("Menu bitmap region not specified.");
    readPictureRect(parser, MainMenu.background, MainMenu.backgroundX, MainMenu.backgroundY, MainMenu.backgroundW,
                    MainMenu.backgroundH);
}
void kwMenuBar(Parser* parser) {
    readPictureRect(parser, MainMenu.menuBar, MainMenu.menuBarX, MainMenu.menuBarY, MainMenu.menuBarW,
                    MainMenu.menuBarH);
}
void kwActiveArea(Parser* parser) {
    MainMenuArea& area = currentArea();
    ParseNextToken(parser);
    // -1 marks "no match yet"; the loop keeps the last matching id.
    area.itemId = -1;
    for (const MenuItemName* item = MENU_ITEMS; item->name; ++item)
        if (std::strcmp(item->name, parser->token) == 0) area.itemId = item->id;
    if (area.itemId < 0) FatalError("Cannot find main menu item %s in xlate table", parser->token);
    ParseNextToken(parser);
    // Only the exact word MENUBAR marks the area as part of the bar. Such an area is never drawn
    // as a face and is skipped by the slide-in, but it still gets a hot rectangle and can glow.
    area.menuBar = std::strcmp(parser->token, "MENUBAR") == 0;
}
void kwActiveXYWH(Parser* parser) {
    MainMenuArea& area = currentArea();
    // Four numbers with no words between them, unlike the picture lines. This is the hot
    // rectangle, and the face is drawn at its (x, y).
    area.x = ParseInt(parser);
    area.y = ParseInt(parser);
    area.w = ParseInt(parser);
    area.h = ParseInt(parser);
}
void kwBitmap(Parser* parser) {
    MainMenuArea& area = currentArea();
    readPictureRect(parser, area.picture, area.sourceX, area.sourceY, area.sourceW, area.sourceH);
}
void kwGlowText(Parser* parser) {
    MainMenuArea& area = currentArea();
    readPictureRect(parser, area.glow, area.glowX, area.glowY, area.glowW, area.glowH);
}
void kwEndArea(Parser*) {
    // Checks that the closing area lies within capacity before counting it. This keeps count at or
    // below capacity, which the drawing loops rely on.
    currentArea();
    ++MainMenu.count;
}

// ParseKeywordFile hands each keyword to its reader; the null entry ends the table.
ParseKeyword menuKeywords[] = {
    {"NUM_ACTIVE_AREAS", kwNumAreas}, {"BACKGROUND", kwBackground}, {"MENUBAR", kwMenuBar},
    {"ACTIVE_AREA", kwActiveArea},    {"ACTIVE_XYWH", kwActiveXYWH}, {"BITMAP", kwBitmap},
    {"GLOW_TEXT", kwGlowText},        {"END_ACTIVE_AREA", kwEndArea}, {nullptr, nullptr},
};

// w x h pixels at (x, y) of the region, clipped to it.
void drawPicture(const std::uint8_t* pixels, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) {
    BitmapRegion* region = MainMenu.region;
    // Null pixels, as after CloseMainMenu has dropped the pool blocks, draw nothing.
    if (!pixels || w <= 0 || h <= 0 || !region || !region->pixels) return;
    // The source stride is w, and the picture is drawn whole from its row 0.
    BlitRowsToBitmap(region->pixels, x, y, region->width, region->height, pixels, w, 0, w, h);
}

void drawBackground() {
    BitmapRegion* region = MainMenu.region;
    if (!region || !region->pixels) return;
    if (MainMenu.backgroundPixels) {
        // Copies only the overlap, anchored at the top-left corner. A 640x480 background in an
        // 800x600 region copies 640 bytes of each of 480 rows and leaves the rest of the region as
        // it was.
        const std::int32_t rows = std::min(MainMenu.backgroundH, region->height);
        const std::int32_t length = std::min(MainMenu.backgroundW, region->width);
        for (std::int32_t row = 0; row < rows; ++row)
            std::memcpy(region->pixels + static_cast<std::size_t>(row) * static_cast<std::size_t>(region->width),
                        MainMenu.backgroundPixels + static_cast<std::size_t>(row) * static_cast<std::size_t>(MainMenu.backgroundW),
                        static_cast<std::size_t>(length));
    }
    // The palette is applied even when there are no background pixels.
    if (MainMenu.backgroundPalette) ChangeBitmapRegionPalette(region, 0, 256, MainMenu.backgroundPalette);
}

void drawMenuBar() {
    if (MainMenu.menuBar[0]) drawPicture(MainMenu.menuBarPixels, MainMenu.menuBarX, MainMenu.menuBarY, MainMenu.menuBarW,
                                         MainMenu.menuBarH);
}

void loadMainMenuPictures() {
    if (MainMenu.background[0]) {
        // The menu cannot be shown without its background: an empty or cut
        // file is said, not drawn black.
        std::int16_t width = 0, height = 0;
        if (!GetPictureSize(MainMenu.background, &width, &height))
            FatalError("Unable to load file %s", MainMenu.background);
        // The background's file offset and size are passed to the loader. It is drawn and shown at
        // once, before the other pictures load.
        LoadPictureToBlocks(MainMenu.background, MainMenu.backgroundX, MainMenu.backgroundY, MainMenu.backgroundW,
                            MainMenu.backgroundH, &MainMenu.backgroundPalette, nullptr, &MainMenu.backgroundPixels);
        drawBackground();
        ShowBitmapRegion(MainMenu.region);
    }
    if (MainMenu.menuBar[0])
        LoadPictureToBlocks(MainMenu.menuBar, 0, 0, MainMenu.menuBarW, MainMenu.menuBarH, nullptr, nullptr,
                            &MainMenu.menuBarPixels);
    for (std::int32_t i = 0; i < MainMenu.count; ++i) {
        MainMenuArea& area = MainMenu.areas[i];
        if (area.glow[0]) LoadPictureToBlocks(area.glow, 0, 0, area.glowW, area.glowH, nullptr, nullptr, &area.glowPixels);
        if (area.picture[0])
            LoadPictureToBlocks(area.picture, area.sourceX, area.sourceY, area.sourceW, area.sourceH, nullptr, nullptr,
                                &area.pixels);
    }
}

// x is separate from area.x so the slide-in can draw a face at its moving left edge while y stays
// fixed.
void drawArea(const MainMenuArea& area, std::int32_t x) {
    if (area.picture[0]) drawPicture(area.pixels, x, area.y, area.sourceW, area.sourceH);
}

// The demonstration flight of the DEMO and ARCADE items.
void demonstrationFlight() {
    // The flag is raised before the flight starts. OpenMainMenu at the end lowers it again.
    DemoTime = 0;
    DemoRunning = 1;
    SetDefaultMissionFiles();
    PickDemoScript();
    ClearDebriefPicture();
    DropGuiEvent();
    LaunchGame(FrontEndWordCount, FrontEndWords);
    // Once LaunchGame returns, the front end is restored: the targets are repaired, song 2 plays,
    // the 3D window is left if it is fast, and the menu is reopened.
    RepairAllTargets();
    PlaySong(2);
    if (FlightWindow.isFast3DWindow && FlightWindow.isFast3DWindow() && FlightWindow.exitFast3DWindow)
        FlightWindow.exitFast3DWindow();
    OpenMainMenu();
}

// If a recording loads, the viewer stays up. If not, the viewer is closed, the title bar hidden,
// the menu reopened, and PlayState goes back to 0 from the 3 that carryOut set.
void acmiFromMenu() {
    SetACMIMode(0);
    InitACMIViewer();
    ShowACMIViewer();
    if (LoadACMIRecording()) return;
    CloseACMIViewer();
    ConcealWindow(&TitleBarWindow);
    OpenMainMenu();
    PlayState = 0;
}

// Items that change screens close the menu first. Campaign, multiplayer and custom then check
// whether their screen took over (window code 54, a handler for screen 35, window code 57) and
// reopen the menu if not. TOUR and unknown ids do nothing, and HELP and EXIT leave the menu open.
void carryOut(std::int32_t item) {
    switch (item) {
    case ITEM_CAMPAIGN:
        GameMode = GAME_MODE_CAMPAIGN;
        CloseMainMenu();
        StartCampaignSelection();
        // The campaign screens are not built: back to the menu.
        if (CurrentGuiWindowCode != 54) OpenMainMenu();
        break;
    case ITEM_SIMULATOR:
        GameMode = GAME_MODE_SINGLE;
        CloseMainMenu();
        SetSimulatorBriefingPanel();
        OpenSimulatorScreen();
        break;
    case ITEM_ARCADE:
    // Both items fly the same demonstration.
    case ITEM_DEMO: MainMenuDemonstration(); break;
    case ITEM_MULTI_PLAY:
        GameMode = GAME_MODE_SINGLE;
        CloseMainMenu();
        SetCurrentScreen(35);
        RevealWindow(&TitleBarWindow);
        ListServiceProviders();
        // No handler installed for screen 35 means that screen did not open, so the title bar is
        // hidden and the menu comes back.
        if (!GuiEventHandlers[35]) {
            ConcealWindow(&TitleBarWindow);
            OpenMainMenu();
        }
        break;
    case ITEM_TOUR: break;
    case ITEM_OPTIONS:
        CloseMainMenu();
        OptionsFromMainMenu = 1;
        OpenOptions();
        break;
    case ITEM_HELP: ShowTitleBarHelp(); break;
    case ITEM_EXIT: QuitFrontEnd(); break;
    case ITEM_ACMI:
        SetCurrentScreen(20);
        RevealWindow(&TitleBarWindow);
        CloseMainMenu();
        // Set before acmiFromMenu, which puts it back to 0 when no recording loads.
        PlayState = 3;
        acmiFromMenu();
        break;
    case ITEM_CREDITS:
        CloseMainMenu();
        OpenCredits();
        break;
    case ITEM_CUSTOM:
        CloseMainMenu();
        OpenCustomCombatScreen();
        if (CurrentGuiWindowCode != 57) OpenMainMenu();
        break;
    default: break;
    }
}

// A full-screen picture with the fade-in: the region's size from the
// picture's top-left corner.
void showFullScreenPicture(const char* path) {
    // Fills PicturePalette from the file; a file that cannot be read is fatal.
    if (!LoadPicturePalette(path)) FatalError("Unable to find file %s", path);
    // The quit and loading pictures can come before the menu was ever opened, so the window is
    // created here on demand.
    if (!backgroundCreated) CreateBackgroundWindow();
    std::memcpy(fullScreenPalette, PicturePalette.rgb, sizeof fullScreenPalette);
    ScalePalette(nullptr, fullScreenPalette, 0, 255, 2);
    // Fills the whole desktop-sized region from the file's top-left corner.
    LoadPictureRegion(path, 0, 0, BackgroundRegion.width, BackgroundRegion.height, BackgroundRegion.pixels);
    // The region is attached to the window only once; CloseMainMenu clears the flag again.
    if (!MainMenu.backgroundAttached) {
        SetWindowBackgroundRegion(&BackgroundWindow, &BackgroundRegion);
        MainMenu.backgroundAttached = 1;
    }
    ShowBackgroundWindow();
    FadeInBitmapRegion(&BackgroundRegion, fullScreenPalette);
}

// The picture DrawMainMenu last drew and showed. While the region still holds
// it, over a background that covers the whole region and with the same
// palette, a redraw changes only the rectangles of the old and the new lit
// area (face and glow): only those are drawn again and shown, the rest of the
// region is already on the window. Anything else that draws into the region
// changes its pixels, which the comparison notices.
struct ShownMenu {
    // A copy of all width*height bytes of the region, as last drawn or partly redrawn.
    std::vector<std::uint8_t> pixels;
    std::uint8_t palette[768] = {};
    // The pixel address and size seen at the last draw, so a region that was reallocated or
    // resized does not match.
    const std::uint8_t* regionPixels = nullptr;
    std::int32_t width = 0, height = 0;
    // The area lit in that drawing, or -1; redrawLitAreas treats it as the old lit area.
    std::int32_t highlighted = -1;
    // Cleared by each open, close, show, hide, slide step and erase request, which forces a full
    // drawing.
    bool valid = false;
};
ShownMenu shownMenu;

struct MenuRect {
    std::int32_t left, top, right, bottom;
};

// The rectangle as edges, clipped to the region. Example: x=-10, y=5, w=100, h=20 in a 640x480
// region gives {0, 5, 90, 25}. A rectangle wholly outside comes out empty.
MenuRect clipToRegion(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, const BitmapRegion& region) {
    return MenuRect{std::max(x, 0), std::max(y, 0), std::min(x + w, region.width), std::min(y + h, region.height)};
}

bool rectEmpty(const MenuRect& r) { return r.left >= r.right || r.top >= r.bottom; }

// The part of a picture drawn at (x, y) that falls inside `clip`.
void drawPictureIn(const std::uint8_t* pixels, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h,
                   const MenuRect& clip) {
    BitmapRegion* region = MainMenu.region;
    if (!pixels || w <= 0 || h <= 0) return;
    // The overlap of the picture with the clip. The source column is left - x and the source row
    // is row - y, with stride w. Example: a picture at x=100 clipped at left 120 is copied from
    // its column 20. Clips come from clipToRegion, so they lie inside the region.
    const MenuRect r{std::max(x, clip.left), std::max(y, clip.top), std::min(x + w, clip.right), std::min(y + h, clip.bottom)};
    if (rectEmpty(r)) return;
    for (std::int32_t row = r.top; row < r.bottom; ++row)
        std::memcpy(region->pixels + static_cast<std::size_t>(row) * static_cast<std::size_t>(region->width) + r.left,
                    pixels + static_cast<std::size_t>(row - y) * static_cast<std::size_t>(w) + (r.left - x),
                    static_cast<std::size_t>(r.right - r.left));
}

bool regionHoldsShownMenu() {
    const BitmapRegion* region = MainMenu.region;
    // The copy only counts if it describes this very region buffer at this size.
    if (!shownMenu.valid || !region->pixels || region->pixels != shownMenu.regionPixels ||
        region->width != shownMenu.width || region->height != shownMenu.height)
        return false;
    // The background must cover the whole region, because redrawMenuIn copies background bytes at
    // the region's own coordinates.
    if (!MainMenu.backgroundPixels || !MainMenu.backgroundPalette || MainMenu.backgroundW < region->width ||
        MainMenu.backgroundH < region->height)
        return false;
    if (std::memcmp(shownMenu.palette, MainMenu.backgroundPalette, sizeof shownMenu.palette) != 0) return false;
    // A full compare each draw: any outside drawing into the region makes it differ and forces a
    // full redraw.
    return std::memcmp(region->pixels, shownMenu.pixels.data(), shownMenu.pixels.size()) == 0;
}

void rememberShownMenu() {
    const BitmapRegion* region = MainMenu.region;
    // Without a palette the partial redraw could not reapply one, so nothing is remembered.
    shownMenu.valid = region->pixels && MainMenu.backgroundPalette;
    if (!shownMenu.valid) return;
    const std::size_t bytes = static_cast<std::size_t>(region->width) * static_cast<std::size_t>(region->height);
    shownMenu.pixels.assign(region->pixels, region->pixels + bytes);
    std::memcpy(shownMenu.palette, MainMenu.backgroundPalette, sizeof shownMenu.palette);
    shownMenu.regionPixels = region->pixels;
    shownMenu.width = region->width;
    shownMenu.height = region->height;
    shownMenu.highlighted = MainMenu.highlighted;
}

// Draws the menu inside one rectangle in the full drawing's order: background,
// the faces of the areas not lit, the bar, the lit face and its glow.
void redrawMenuIn(const MenuRect& clip) {
    BitmapRegion* region = MainMenu.region;
    // Background bytes at the same column, at the background's own stride. This works because
    // regionHoldsShownMenu checked that the background is at least as large as the region.
    for (std::int32_t row = clip.top; row < clip.bottom; ++row)
        std::memcpy(region->pixels + static_cast<std::size_t>(row) * static_cast<std::size_t>(region->width) + clip.left,
                    MainMenu.backgroundPixels + static_cast<std::size_t>(row) * static_cast<std::size_t>(MainMenu.backgroundW) +
                        clip.left,
                    static_cast<std::size_t>(clip.right - clip.left));
    for (std::int32_t i = 0; i < MainMenu.count; ++i) {
        const MainMenuArea& area = MainMenu.areas[i];
        if (area.picture[0] && i != MainMenu.highlighted && !area.menuBar)
            drawPictureIn(area.pixels, area.x, area.y, area.sourceW, area.sourceH, clip);
    }
    if (MainMenu.menuBar[0])
        drawPictureIn(MainMenu.menuBarPixels, MainMenu.menuBarX, MainMenu.menuBarY, MainMenu.menuBarW, MainMenu.menuBarH, clip);
    if (MainMenu.highlighted >= 0 && MainMenu.highlighted < MainMenu.count) {
        const MainMenuArea& area = MainMenu.areas[MainMenu.highlighted];
        if (!area.menuBar && area.picture[0]) drawPictureIn(area.pixels, area.x, area.y, area.sourceW, area.sourceH, clip);
        if (area.glow[0]) drawPictureIn(area.glowPixels, area.glowX, area.glowY, area.glowW, area.glowH, clip);
    }
    // The copy is updated for these rows too, so the next comparison still matches the region.
    for (std::int32_t row = clip.top; row < clip.bottom; ++row) {
        const std::size_t at = static_cast<std::size_t>(row) * static_cast<std::size_t>(region->width) + clip.left;
        std::memcpy(shownMenu.pixels.data() + at, region->pixels + at, static_cast<std::size_t>(clip.right - clip.left));
    }
}

// The redraw when only the lit area changed: the face and glow rectangles of
// the area lit before and of the one lit now, each drawn and shown once.
void redrawLitAreas() {
    const BitmapRegion& region = *MainMenu.region;
    // The palette is applied again before anything is redrawn, as in a full drawing.
    ChangeBitmapRegionPalette(MainMenu.region, 0, 256, MainMenu.backgroundPalette);
    // At most four rectangles: the face and glow of the old and of the new lit area.
    MenuRect damaged[4];
    int count = 0;
    for (std::int32_t index : {shownMenu.highlighted, MainMenu.highlighted}) {
        if (index < 0 || index >= MainMenu.count) continue;
        const MainMenuArea& area = MainMenu.areas[index];
        // The face rectangle uses the drawn size (sourceW by sourceH), not the hot size. Example:
        // old -1 and new 3 give only area 3's rectangles. Equal rectangles are kept once, so an
        // unchanged lit area is drawn once. Rectangles that overlap without being equal are each
        // drawn.
        for (const MenuRect& r : {clipToRegion(area.x, area.y, area.sourceW, area.sourceH, region),
                                  clipToRegion(area.glowX, area.glowY, area.glowW, area.glowH, region)}) {
            if (rectEmpty(r)) continue;
            bool seen = false;
            for (int k = 0; k < count; ++k)
                seen = seen || (damaged[k].left == r.left && damaged[k].top == r.top && damaged[k].right == r.right &&
                                damaged[k].bottom == r.bottom);
            if (!seen) damaged[count++] = r;
        }
    }
    // All rectangles are redrawn before any is shown, so each shown part is final.
    for (int k = 0; k < count; ++k) redrawMenuIn(damaged[k]);
    for (int k = 0; k < count; ++k)
        ShowBitmapSubRegion(MainMenu.region, static_cast<std::int16_t>(damaged[k].left), static_cast<std::int16_t>(damaged[k].top),
                            static_cast<std::int16_t>(damaged[k].right), static_cast<std::int16_t>(damaged[k].bottom));
    shownMenu.highlighted = MainMenu.highlighted;
}

}  // namespace

GuiWindow* BackgroundWindowRecord() { return &BackgroundWindow; }

void MainMenuDemonstration() {
    GameMode = GAME_MODE_SINGLE;
    CloseMainMenu();
    demonstrationFlight();
}

// The area array is freed; the pool-block pointers are only forgotten, as the pool owns them.
void ResetMainMenu() {
    shownMenu.valid = false;
    delete[] MainMenu.areas;
    MainMenu = MainMenuState{};
    MainMenuBuilt = 0;
    BackgroundWindow = GuiWindow{};
    BackgroundRegion = BitmapRegion{};
    confirmButton = OwnerDrawRecord{};
    backgroundCreated = false;
}

void ReadMainMenuFile(const char* fileName, BitmapRegion* region) {
    // Stored before parsing because BACKGROUND refuses a missing region.
    MainMenu.region = region;
    ParseKeywordFile(menuKeywords, fileName);
    // Fewer areas than announced: the file was cut short.
    if (MainMenu.count < MainMenu.capacity)
        FatalError("Only %d of %d active areas in %s.", MainMenu.count, MainMenu.capacity, fileName);
}

std::int32_t BackgroundGetGagetId(const char* name) {
    if (std::strcmp(name, "BMPREG_Q71_BACKGROUND") == 0) return 0;
    if (std::strcmp(name, "confirm_btn") == 0) return 1;
    // FatalError is followed by a return only so that the function returns a value.
    FatalError("Cannot find main menu item %s in xlate table", name);
    return -1;
}

void CreateBackgroundWindow() {
    // The name lookup for window 18 is registered before the window and its gadgets are added.
    SetScreenGadgetLookup(18, BackgroundGetGagetId);
    // MainMenuFrame becomes the frame function of the main-menu screen.
    ScreenFrames[SCREEN_MAIN_MENU] = MainMenuFrame;
    BackgroundWindow.windowId = 18;
    AddWinfoWindow(&BackgroundWindow);
    BackgroundRegion.gadgetId = 0;
    BackgroundRegion.width = plat::DESKTOP_WIDTH;
    BackgroundRegion.height = plat::DESKTOP_HEIGHT;
    BackgroundRegion.blitWidth = plat::DESKTOP_WIDTH;
    BackgroundRegion.blitHeight = plat::DESKTOP_HEIGHT;
    AddWinfoBitmapRegion(&BackgroundRegion, &BackgroundWindow);
    // Reserves MAIN_MENU_HOT_REGIONS hot rectangles for the region; DrawMainMenu adds one per
    // area.
    wintAllocForRegion(&BackgroundRegion, MAIN_MENU_HOT_REGIONS);
    confirmButton.gadgetId = 1;
    AddWinfoOwnerDraw(&confirmButton, &BackgroundWindow, 0);
    RevealGadget(confirmButton.slot, GADGET_OWNERDRAW, 0);
    backgroundCreated = true;
}

void ShowBackgroundWindow() {
    shownMenu.valid = false;
    // The flag stops a second reveal; the copy is dropped because the window may have been
    // painted.
    if (MainMenu.backgroundShown) return;
    RevealWindow(&BackgroundWindow);
    MainMenu.backgroundShown = 1;
}

void HideBackgroundWindow() {
    shownMenu.valid = false;
    if (!MainMenu.backgroundShown) return;
    ConcealWindow(&BackgroundWindow);
    MainMenu.backgroundShown = 0;
}

void OpenMainMenu() {
    shownMenu.valid = false;
    // Without preloaded world data (dont_load_world) there is no world to select yet.
    if (Worlds && WorldCount > 0) UseWorld(0);
    DemoTime = 0;
    DemoRunning = 0;
    // A press made elsewhere (another screen, the flight) is not one on the menu.
    BackgroundWindow.leftPressed = 0;
    PlaySong(2);
    // The region is attached before the pictures load, because loading draws and shows the
    // background.
    if (!MainMenuBuilt) {
        if (!MainMenu.backgroundAttached) {
            SetWindowBackgroundRegion(&BackgroundWindow, MainMenu.region);
            MainMenu.backgroundAttached = 1;
        }
        loadMainMenuPictures();
        MainMenuBuilt = 1;
    }
    SetCurrentScreen(SCREEN_MAIN_MENU);
    SetWindowDrawsBackground(&BackgroundWindow, 0, 1);
    // The menu lives on the background window, which a flight hides.
    ShowBackgroundWindow();
    // While the slide-in is pending, MainMenuFrame does the drawing.
    if (!MainMenu.slidePending) DrawMainMenu();
}

void CloseMainMenu() {
    shownMenu.valid = false;
    MainMenuClosed = 1;
    // Frees the interface pool that holds every loaded picture, so all the pointers below are
    // nulled and drawing with them does nothing. Clearing MainMenuBuilt makes the next open load
    // the pictures again.
    ResetGuiAlloc();
    MainMenu.backgroundPixels = MainMenu.backgroundPalette = MainMenu.menuBarPixels = nullptr;
    for (std::int32_t i = 0; i < MainMenu.count; ++i) MainMenu.areas[i].pixels = MainMenu.areas[i].glowPixels = nullptr;
    if (MainMenu.region) wintResetList(MainMenu.region);
    if (MainMenuBuilt) {
        SetWindowBackgroundRegion(&BackgroundWindow, nullptr);
        MainMenuBuilt = 0;
        MainMenu.backgroundAttached = 0;
        SetWindowDrawsBackground(&BackgroundWindow, 0, 0);
    }
}

void DrawMainMenu() {
    // Nothing is drawn without areas or a region.
    if (MainMenu.capacity == 0 || !MainMenu.region) return;
    BitmapRegion* region = MainMenu.region;
    // The hot list is rebuilt on every draw, with corners cast to 16 bits.
    wintResetList(region);
    const bool onlyLitAreas = regionHoldsShownMenu();
    if (!onlyLitAreas) drawBackground();
    for (std::int32_t i = 0; i < MainMenu.count; ++i) {
        MainMenuArea& area = MainMenu.areas[i];
        // On the fast path, this loop only registers hot rectangles; the faces are left to
        // redrawLitAreas.
        if (!onlyLitAreas && area.picture[0] && i != MainMenu.highlighted && !area.menuBar) drawArea(area, area.x);
        const std::int16_t rect[4] = {static_cast<std::int16_t>(area.x), static_cast<std::int16_t>(area.y),
                                      static_cast<std::int16_t>(area.x + area.w),
                                      static_cast<std::int16_t>(area.y + area.h)};
        if (!wintAdd(i, rect, &area, MainMenuAreaHit, region)) FatalError("Failed to add wint to main menu");
    }
    if (onlyLitAreas) {
        redrawLitAreas();
        return;
    }
    drawMenuBar();
    // Range-checked because highlighted is -1 when nothing is lit.
    if (MainMenu.highlighted >= 0 && MainMenu.highlighted < MainMenu.count) {
        const MainMenuArea& area = MainMenu.areas[MainMenu.highlighted];
        if (!area.menuBar) drawArea(area, area.x);
        if (area.glow[0]) drawPicture(area.glowPixels, area.glowX, area.glowY, area.glowW, area.glowH);
    }
    ShowBitmapRegion(region);
    // Remembered only after a full drawing that was shown.
    rememberShownMenu();
}

bool SlideInMainMenu() {
    // Without a clock, now is 0, and the slide waits until the last step tick plus
    // MAIN_MENU_SLIDE_TICKS has passed.
    const std::uint32_t now = TickClock ? TickClock() : 0;
    if (now < MainMenu.lastSlideTick + MAIN_MENU_SLIDE_TICKS) return false;
    // With nothing to slide, this returns done, and the DrawMainMenu that follows returns at once.
    if (MainMenu.capacity == 0 || !MainMenu.region) return true;
    MainMenu.lastSlideTick = now;
    shownMenu.valid = false;
    drawBackground();
    const std::int32_t width = MainMenu.region->width;
    bool arrived = true;
    std::int32_t k = 0;
    for (std::int32_t i = 0; i < MainMenu.count; ++i) {
        const MainMenuArea& area = MainMenu.areas[i];
        if (area.menuBar) continue;
        // Non-bar area k starts at width + 150k and moves left 64 pixels a step. Example: width
        // 640, k=1 and x=200 give left = 790 - offset. That is below 200 once offset reaches 640,
        // from which step on the area is drawn at x.
        const std::int32_t left = width + MAIN_MENU_AREA_SPACING * k - MainMenu.slideOffset;
        ++k;
        if (left < area.x) {
            drawArea(area, area.x);
        } else {
            drawArea(area, left);
            arrived = false;
        }
    }
    drawMenuBar();
    ShowBitmapRegion(MainMenu.region);
    // The step in which every area is at its x ends the slide and resets the offset for a later
    // slide.
    if (arrived) {
        MainMenu.slideOffset = 0;
        return true;
    }
    MainMenu.slideOffset += MAIN_MENU_SLIDE_STEP;
    return false;
}

void MainMenuFrame() {
    // A fatal in this frame names only the files this frame reads.
    NoteDataFileRead("");
    if (!MainMenuBuilt) return;
    if (MainMenu.slidePending) {
        if (SlideInMainMenu()) {
            DrawMainMenu();
            MainMenu.slidePending = 0;
        }
        return;
    }
    // A demonstration that starts when idle takes this frame.
    if (StartDemoWhenIdle()) return;
    if (!MainMenu.region) return;
    // A press since the last frame acts where it was made, even when its
    // release came before this frame; one made during the slide-in was kept
    // until now, when the items take input. It is looked at once.
    GuiWindow& window = BackgroundWindow;
    // The press position replaces the current mouse position, so the hit test judges where the
    // press was made.
    if (window.leftPressed) {
        window.mouseX = window.pressX;
        window.mouseY = window.pressY;
    }
    // Runs the hot rectangles that DrawMainMenu registered with MainMenuAreaHit.
    const bool hit = wintHitTest(&window, MainMenu.region) != nullptr;
    // Cleared after the test, so a press is acted on in one frame only.
    window.leftPressed = 0;
    // The pointer is off every area: the light goes out, with one redraw.
    if (!hit && MainMenu.highlighted >= 0) {
        MainMenu.highlighted = -1;
        DrawMainMenu();
    }
}

void MainMenuAreaHit(GuiWindow* window, BitmapRegion*, Wint* hot) {
    // The area index, given to wintAdd by DrawMainMenu.
    const std::int32_t index = hot->type;
    if (index < 0 || index >= MainMenu.count) return;
    // Hover alone lights the area, with effect 1, and redraws only when the lit area changes.
    if (!window->leftButton && !window->leftPressed) {
        if (index != MainMenu.highlighted) {
            MainMenu.highlighted = index;
            PlayGuiEffect(1);
            DrawMainMenu();
        }
        return;
    }
    // Both press flags are cleared before the item runs, so a screen it opens does not see this
    // click.
    window->leftButton = 0;
    window->leftPressed = 0;
    PlayGuiEffect(2);
    MainMenu.highlighted = index;
    carryOut(MainMenu.areas[index].itemId);
    // Set again after the item, whatever the item did to it.
    MainMenu.highlighted = index;
}

int BackgroundEvent(GuiEvent* event) {
    // The window asks for its whole background: everything is drawn and shown.
    if (event->kind == DM_ERASEBACKGROUND) {
        shownMenu.valid = false;
        DrawMainMenu();
    }
    // Always 0, for every kind of event.
    return 0;
}

void LoadIff256Picture(const char* name) {
    char relative[256];
    // The name goes under \iff\256 of the base directory; a path that MakeBasePath refuses is
    // fatal.
    std::snprintf(relative, sizeof relative, "\\iff\\256\\%s", name);
    char path[256];
    if (!MakeBasePath(path, relative)) FatalError("Unable to find file %s", relative);
    showFullScreenPicture(path);
}

void ShowQuitScreen() {
    char path[256];
    // The closing bitmap from the front-end configuration when set, else the default quit picture.
    const char* relative = FrontEndConfig.closingBitmap[0] ? FrontEndConfig.closingBitmap : "\\pcx\\quitscreen\\quit.pcx";
    if (!MakeBasePath(path, relative)) FatalError("Unable to find file %s", relative);
    showFullScreenPicture(path);
}

void ClearBackgroundPicture() {
    // Before the window exists there is no region to clear.
    if (!backgroundCreated || !BackgroundRegion.pixels) return;
    std::memset(BackgroundRegion.pixels, 0,
                static_cast<std::size_t>(BackgroundRegion.width) * static_cast<std::size_t>(BackgroundRegion.height));
    ShowBitmapRegion(&BackgroundRegion);
}
