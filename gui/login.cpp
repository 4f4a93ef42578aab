/*
 * Runs the login window, where a pilot is chosen from the roster list or entered as a new name,
 * with a callsign, a photo and an insignia. OpenLogin needs an empty roster. It loads the picture
 * lists and the roster, fills the list and reveals the window. LoginEvent reacts to the buttons,
 * the scroll bars and the list. On confirm, ValidateLogin checks the entry with CheckLoginEntry,
 * sets the current pilot, reads or starts that pilot's log and writes the roster. CloseLogin
 * copies the chosen pictures into the pilot's stores and then drops the lists. CreateLoginWindow
 * must come first.
 */
#include "gui/login.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

#include "core/datapath.h"
#include "core/dosfile.h"
#include "core/fatal.h"
#include "core/parser.h"
#include "gui/bitmaps.h"
#include "gui/controls.h"
#include "gui/drawutil.h"
#include "gui/feconfig.h"
#include "gui/frontloop.h"
#include "gui/gadgets.h"
#include "gui/guialloc.h"
#include "gui/guievent.h"
#include "gui/guiwin.h"
#include "gui/level_pending.h"
#include "gui/msgbox.h"
#include "gui/ownerdraw.h"
#include "gui/pilotlog.h"
#include "gui/roster.h"
#include "gui/screentab.h"
#include "gui/winfo.h"

GuiWindow LoginWindow;
int LoginMode = LOGIN_MODE_LISTED;
std::int32_t LoginPhotoPosition = 0, LoginInsigniaPosition = 0;
// Every login problem is shown through this pointer. It starts as ShowMessageBox and can point at
// any function with the same signature.
int (*LoginMessageBox)(const char*, const char*, BitmapFont*, std::uint8_t) = ShowMessageBox;

namespace {

// Read when the login opens and written after a successful confirm.
constexpr const char* ROSTER_FILE = "players.lst";
// The characters a new name or callsign cannot hold, in the order they are
// looked for: they would break the roster file or the pilot's paths.
constexpr char FORBIDDEN[] = "/&\\.:;,#\"*?@!";
// The capacity of both edit boxes, and the size of the buffers ValidateLogin reads them into.
constexpr int LOGIN_EDIT_CHARS = 128;

struct GadgetName {
    const char* name;
    std::int32_t id;
};
// The names in the window layout and their gadget ids; LoginGetGagetId searches them in order.
constexpr GadgetName LOGIN_GADGETS[] = {
    {"login", LOGIN_WINDOW_ID}, {"login_txt", LOGIN_TXT},     {"titlebar", LOGIN_TITLEBAR},
    {"newname", LOGIN_NEWNAME}, {"frame1", LOGIN_FRAME1},     {"player_list", LOGIN_PLAYER_LIST},
    {"pass", LOGIN_PASS},       {"password", LOGIN_PASSWORD}, {"cancel", LOGIN_CANCEL},
    {"confirm", LOGIN_CONFIRM}, {"new", LOGIN_NEW},           {"enter_name", LOGIN_ENTER_NAME},
    {"name", LOGIN_NAME},       {"details", LOGIN_DETAILS},   {"photo", LOGIN_PHOTO},
    {"badge", LOGIN_BADGE},     {"photo_border", LOGIN_PHOTO_BORDER}, {"badge_border", LOGIN_BADGE_BORDER},
    {"badge_sel", LOGIN_BADGE_SEL}, {"photo_sel", LOGIN_PHOTO_SEL},
};

GuiText titleText, passLabel, nameLabel, detailsText;
BitmapRegion titleBar, photoRegion, badgeRegion;
StaticWindowRecord frame, photoBorder, badgeBorder;
ComboBoxRecord playerList;
EditBoxRecord passwordBox, nameBox;
OwnerDrawRecord cancelButton, confirmButton, newButton;
ScrollbarRecord badgeBar, photoBar;
// Keeps CreateLoginWindow from adding the same records twice.
bool windowBuilt = false;

// 96 x 96 of the entry into the region: the overlap of the two sizes copied,
// the rest of the region cleared; then its palette and the region shown.
void showPicture(BitmapRegion* region, const PictureEntry* entry) {
    // A region with no pixel buffer is neither cleared nor shown.
    if (!region->pixels) return;
    std::memset(region->pixels, 0, static_cast<std::size_t>(region->width) * static_cast<std::size_t>(region->height));
    if (entry && entry->pixels) {
        const std::int32_t w = std::min(entry->width, region->width), h = std::min(entry->height, region->height);
        for (std::int32_t row = 0; row < h; ++row)
            std::memcpy(region->pixels + static_cast<std::size_t>(row) * static_cast<std::size_t>(region->width),
                        entry->pixels + static_cast<std::size_t>(row) * static_cast<std::size_t>(entry->width),
                        static_cast<std::size_t>(std::max(w, 0)));
        if (entry->palette) ChangeBitmapRegionPalette(region, 0, 256, entry->palette);
    }
    ShowBitmapRegion(region);
}

// Returns null while the lists are freed (after CloseLogin) or when the index is out of range;
// showPicture then leaves the region cleared.
const PictureEntry* photoAt(std::int32_t i) {
    return LoginPhotos && i >= 0 && i < LoginPhotoCount ? &LoginPhotos[i] : nullptr;
}
const PictureEntry* insigniaAt(std::int32_t i) {
    return LoginInsignia && i >= 0 && i < LoginInsigniaCount ? &LoginInsignia[i] : nullptr;
}

// For example, value 7 with 5 pictures gives 4. With no pictures it gives 0, which photoAt and
// insigniaAt still treat as empty.
std::int32_t clampIndex(std::int32_t value, std::int32_t count) {
    return std::max(0, std::min(value, count - 1));
}

// Copies a chosen picture (96 x 96, zero beyond its own size) and its palette into a store.
void keepPicture(const PictureEntry* entry, std::uint8_t* pixels, std::uint8_t* palette) {
    // Both stores are cleared first, so a missing entry leaves a zero picture and a zero palette.
    std::memset(pixels, 0, LOGIN_PICTURE_SIZE * LOGIN_PICTURE_SIZE);
    std::memset(palette, 0, 768);
    if (!entry || !entry->pixels) return;
    const std::int32_t w = std::min(entry->width, LOGIN_PICTURE_SIZE), h = std::min(entry->height, LOGIN_PICTURE_SIZE);
    for (std::int32_t row = 0; row < h; ++row)
        std::memcpy(pixels + row * LOGIN_PICTURE_SIZE, entry->pixels + static_cast<std::size_t>(row) * static_cast<std::size_t>(entry->width),
                    static_cast<std::size_t>(std::max(w, 0)));
    if (entry->palette) std::memcpy(palette, entry->palette, 768);
}

// Reads one DEF_PHOTO or DEF_SYMBOL line: origin x and y, width and height, then a path under the
// base folder. It loads that area of the picture into the next free slot.
void addPixPicture(Parser* parser, PictureEntry* list, std::int32_t& count) {
    const std::int32_t x = ParseInt(parser), y = ParseInt(parser), w = ParseInt(parser), h = ParseInt(parser);
    // The path token is taken before the capacity check, so a line beyond the LOGIN_PICTURES limit
    // is still read whole and only then dropped.
    ParseNextToken(parser);
    if (count >= LOGIN_PICTURES) return;
    // A size of zero, a size over 1024 or a negative origin is fatal, with the line number in the
    // message.
    if (w <= 0 || h <= 0 || w > 1024 || h > 1024 || x < 0 || y < 0)
        FatalError("Bad picture size in pilotpix.txt line %d: %d x %d", parser->lineNumber, w, h);
    char path[FRONT_END_PATH_CHARS];
    if (!MakeBasePath(path, parser->token)) FatalError("Picture path too long: %s", parser->token);
    PictureEntry& entry = list[count];
    // Cleared before loading, so fields that LoadPictureToBlocks does not set start at their
    // defaults.
    entry = PictureEntry{};
    LoadPictureToBlocks(path, x, y, w, h, &entry.palette, nullptr, &entry.pixels);
    entry.width = w;
    entry.height = h;
    ++count;
}
void kwDefPhoto(Parser* parser) { addPixPicture(parser, LoginPhotos, LoginPhotoCount); }
void kwDefSymbol(Parser* parser) { addPixPicture(parser, LoginInsignia, LoginInsigniaCount); }
// The null pair ends the list for ParseKeywordFile.
ParseKeyword pixKeywords[] = {{"DEF_PHOTO", kwDefPhoto}, {"DEF_SYMBOL", kwDefSymbol}, {nullptr, nullptr}};

// Listed mode shows the roster list and New; new mode shows the name box instead. The callsign box
// stays in both.
void showModeGadgets() {
    const int listed = LoginMode == LOGIN_MODE_LISTED;
    RevealGadget(playerList.slot, GADGET_COMBOBOX, listed);
    RevealGadget(newButton.slot, GADGET_OWNERDRAW, listed);
    RevealGadget(nameBox.slot, GADGET_EDITBOX, !listed);
}

void fillPlayerList() {
    ResetComboBox(&playerList);
    for (const Pilot* p = RosterFirst; p; p = p->next) SetComboBoxText(p->name, &playerList);
    const int current = RosterPosition(CurrentPilot);
    if (RosterFirst) SetComboBoxSelection(current < 0 ? 0 : current, &playerList);
    // The callsign box is filled from the current pilot, or cleared when there is none.
    SetEditBoxText(CurrentPilot ? CurrentPilot->callsign : "", &passwordBox);
}

// Reports the first forbidden character in FORBIDDEN's order, not in the text's: in "a!b.c" it
// reports '.', because '.' comes before '!' in that list.
bool hasForbidden(const char* text, char* found) {
    for (const char* c = FORBIDDEN; *c; ++c)
        if (std::strchr(text, *c)) {
            *found = *c;
            return true;
        }
    return false;
}

// A text longer than LOGIN_TEXT_LIMIT builds "<what> <limit> characters or less." in the problem's
// own buffer and sets the focus. Returning true ends the caller's chain of checks.
bool tooLong(LoginProblem& p, const char* text, const char* what, std::int32_t focus) {
    if (static_cast<int>(std::strlen(text)) <= LOGIN_TEXT_LIMIT) return false;
    std::snprintf(p.built, sizeof p.built, "%s %d %s", what, LOGIN_TEXT_LIMIT, "characters or less.");
    p.text = p.built;
    p.focus = focus;
    return true;
}

// Builds "<what> <character>" the same way, with the first forbidden character found.
bool forbidden(LoginProblem& p, const char* text, const char* what, std::int32_t focus) {
    char c = 0;
    if (!hasForbidden(text, &c)) return false;
    std::snprintf(p.built, sizeof p.built, "%s %c", what, c);
    p.text = p.built;
    p.focus = focus;
    return true;
}

// Whether the name and callsign name no listed pilot (a login would make one).
bool makesNewPilot(const char* name, const char* callsign) {
    for (const Pilot* p = RosterFirst; p; p = p->next)
        if (std::strcmp(p->name, name) == 0 && std::strcmp(p->callsign, callsign) == 0) return false;
    return true;
}

}  // namespace

std::int32_t LoginGetGagetId(const char* name) {
    for (const GadgetName& g : LOGIN_GADGETS)
        if (std::strcmp(g.name, name) == 0) return g.id;
    FatalError("Cannot find Gadget %s in login xlate table", name);
    return -1;
}

// Returns a problem whose text stays null when the entry is accepted. Checks run in a fixed order,
// and the first failing one fills the problem.
LoginProblem CheckLoginEntry(int mode, const char* name, const char* callsign) {
    LoginProblem p;
    if (mode == LOGIN_MODE_LISTED) {
        // An empty callsign in listed mode sets inUnivers, which picks font 2 in ValidateLogin;
        // the focus keeps its default.
        if (!callsign[0]) {
            p.text = "You must enter a callsign.";
            p.inUnivers = true;
        } else if (tooLong(p, callsign, "Your callsign must contain", LOGIN_PASSWORD)) {
        } else if (name[0] && makesNewPilot(name, callsign)) {
            // Forbidden characters are checked only when this name and callsign would create a new
            // pilot, so an existing pair still logs in. An empty name (no roster line) skips this
            // check.
            forbidden(p, callsign, "Your callsign cannot contain the character", LOGIN_PASSWORD);
        }
        return p;
    }
    // In new mode the order is: empty name, empty callsign, lengths (name first), then forbidden
    // characters (name first). The empty branches have nothing to do because tooLong and forbidden
    // have already filled the problem.
    if (!name[0]) {
        p.text = "You must enter your name.";
        p.focus = LOGIN_ENTER_NAME;
    } else if (!callsign[0]) {
        // No focus is set here, so the problem keeps its default focus.
        p.text = "You must enter a callsign.";
    } else if (tooLong(p, name, "Your name must contain", LOGIN_ENTER_NAME) ||
               tooLong(p, callsign, "Your callsign must contain", LOGIN_PASSWORD)) {
    } else if (forbidden(p, name, "Your name cannot contain the character", LOGIN_ENTER_NAME) ||
               forbidden(p, callsign, "Your callsign cannot contain the character", LOGIN_PASSWORD)) {
    }
    return p;
}

void LoadLoginPictures() {
    // Both lists come from the GUI block allocator and are built in place with placement new.
    // CloseLogin drops them when it resets that allocator.
    LoginPhotos = static_cast<PictureEntry*>(AllocMemoryBlock(sizeof(PictureEntry) * LOGIN_PICTURES));
    LoginInsignia = static_cast<PictureEntry*>(AllocMemoryBlock(sizeof(PictureEntry) * LOGIN_PICTURES));
    for (int i = 0; i < LOGIN_PICTURES; ++i) {
        new (&LoginPhotos[i]) PictureEntry{};
        new (&LoginInsignia[i]) PictureEntry{};
    }
    // Reset before parsing, because the keyword handlers append at these counts.
    LoginPhotoCount = LoginInsigniaCount = 0;
    char pix[FindDataFileMax];
    std::snprintf(pix, sizeof pix, "%s", FindDataFile("pilotpix.txt"));
    ParseKeywordFile(pixKeywords, pix);
    // The text file's pictures come first. Each folder then fills only the slots still free, and
    // its result is added to the count.
    LoginPhotoCount += LoadPictureSet("pilots", "*.pcx", LoginPhotos + LoginPhotoCount, LOGIN_PICTURES - LoginPhotoCount,
                                      LOGIN_PICTURE_SIZE, LOGIN_PICTURE_SIZE, 0);
    LoginInsigniaCount += LoadPictureSet("insignia", "*.pcx", LoginInsignia + LoginInsigniaCount,
                                         LOGIN_PICTURES - LoginInsigniaCount, LOGIN_PICTURE_SIZE, LOGIN_PICTURE_SIZE, 0);
}

void CreateLoginWindow() {
    // The handler and the lookup are registered on every call; the records below are added only on
    // the first.
    GuiEventHandlers[LOGIN_WINDOW_ID] = LoginEvent;
    SetScreenGadgetLookup(LOGIN_WINDOW_ID, LoginGetGagetId);
    if (windowBuilt) return;
    LoginWindow.windowId = LOGIN_WINDOW_ID;
    AddWinfoWindow(&LoginWindow);
    titleBar.gadgetId = LOGIN_TITLEBAR;
    AddWinfoBitmapRegion(&titleBar, &LoginWindow);
    titleText.gadgetId = LOGIN_TXT;
    AddWinfoText(&titleText, &LoginWindow);
    AddWinfoFrame(&frame, &LoginWindow, 0, LOGIN_FRAME1);
    playerList.gadgetId = LOGIN_PLAYER_LIST;
    AddWinfoComboBox(&playerList, &LoginWindow);
    passLabel.gadgetId = LOGIN_PASS;
    AddWinfoText(&passLabel, &LoginWindow);
    passwordBox.gadgetId = LOGIN_PASSWORD;
    passwordBox.capacity = LOGIN_EDIT_CHARS;
    AddWinfoEditBox(&passwordBox, &LoginWindow);
    nameBox.gadgetId = LOGIN_ENTER_NAME;
    nameBox.capacity = LOGIN_EDIT_CHARS;
    AddWinfoEditBox(&nameBox, &LoginWindow);
    nameLabel.gadgetId = LOGIN_NAME;
    AddWinfoText(&nameLabel, &LoginWindow);
    detailsText.gadgetId = LOGIN_DETAILS;
    AddWinfoText(&detailsText, &LoginWindow);
    cancelButton.gadgetId = LOGIN_CANCEL;
    AddWinfoOwnerDraw(&cancelButton, &LoginWindow, OWNERDRAW_PUSH);
    SetOwnerDrawDialogId(&cancelButton, 2);
    confirmButton.gadgetId = LOGIN_CONFIRM;
    AddWinfoOwnerDraw(&confirmButton, &LoginWindow, OWNERDRAW_PUSH);
    SetOwnerDrawDialogId(&confirmButton, 1);
    newButton.gadgetId = LOGIN_NEW;
    AddWinfoOwnerDraw(&newButton, &LoginWindow, OWNERDRAW_PUSH);
    AddWinfoFrame(&photoBorder, &LoginWindow, 0, LOGIN_PHOTO_BORDER);
    AddWinfoFrame(&badgeBorder, &LoginWindow, 0, LOGIN_BADGE_BORDER);
    photoRegion.gadgetId = LOGIN_PHOTO;
    AddWinfoBitmapRegion(&photoRegion, &LoginWindow);
    badgeRegion.gadgetId = LOGIN_BADGE;
    AddWinfoBitmapRegion(&badgeRegion, &LoginWindow);
    badgeBar.gadgetId = LOGIN_BADGE_SEL;
    AddWinfoVScrollBar(&badgeBar, &LoginWindow);
    photoBar.gadgetId = LOGIN_PHOTO_SEL;
    AddWinfoVScrollBar(&photoBar, &LoginWindow);
    // Both picker positions start at the first picture.
    LoginPhotoPosition = LoginInsigniaPosition = 0;
    ConcealWindow(&LoginWindow);
    windowBuilt = true;
}

void ShowPilotPictures(const Pilot* pilot) {
    // Stored indexes are clamped to the lists loaded now: a saved photo 12 with 10 photos shows
    // photo 9. A null pilot shows index 0.
    LoginPhotoPosition = pilot ? clampIndex(pilot->photo, LoginPhotoCount) : 0;
    LoginInsigniaPosition = pilot ? clampIndex(pilot->insignia, LoginInsigniaCount) : 0;
    // The scroll bars are moved to the same positions so they match the pictures shown.
    photoBar.position = LoginPhotoPosition;
    badgeBar.position = LoginInsigniaPosition;
    UpdateScrollBar(&photoBar);
    UpdateScrollBar(&badgeBar);
    showPicture(&photoRegion, photoAt(LoginPhotoPosition));
    showPicture(&badgeRegion, insigniaAt(LoginInsigniaPosition));
}

void OpenLogin() {
    // The roster must still be empty here, because ReadRoster below fills it. Any other count is
    // fatal.
    if (RosterCount != 0) FatalError("num regd players is %d", RosterCount);
    LoadLoginPictures();
    ReadRoster(ROSTER_FILE);
    fillPlayerList();
    photoBar.minimum = badgeBar.minimum = 0;
    photoBar.line = badgeBar.line = 1;
    photoBar.page = badgeBar.page = 1;
    // Each bar runs from 0 to the last picture, one step per line and per page. With no pictures
    // the range is 0 to 0.
    photoBar.maximum = std::max(LoginPhotoCount - 1, 0);
    badgeBar.maximum = std::max(LoginInsigniaCount - 1, 0);
    ShowPilotPictures(CurrentPilot);
    // With nobody on the roster, the window opens straight in new-name mode.
    LoginMode = RosterCount > 0 ? LOGIN_MODE_LISTED : LOGIN_MODE_NEW;
    showModeGadgets();
    EnableDialogKeys(1);
    RevealWindow(&LoginWindow);
    ShowBitmapRegion(&titleBar);
    // The focus goes to Confirm for a listed pilot, or to the name box for a new one.
    if (LoginMode == LOGIN_MODE_LISTED) ChangeKeyboardFocus(confirmButton.slot, GADGET_OWNERDRAW);
    else ChangeKeyboardFocus(nameBox.slot, GADGET_EDITBOX);
    SetCurrentScreen(LOGIN_WINDOW_ID);
}

void CloseLogin() {
    // Copied out before the lists are cleared, because these stores outlive the login and the
    // pointers do not.
    keepPicture(photoAt(LoginPhotoPosition), PilotPhotoPixels, PilotPhotoPalette);
    keepPicture(insigniaAt(LoginInsigniaPosition), PilotInsigniaPixels, PilotInsigniaPalette);
    // Cleared before ResetGuiAlloc frees their blocks, so photoAt and insigniaAt return null from
    // here on.
    LoginPhotos = LoginInsignia = nullptr;
    LoginPhotoCount = LoginInsigniaCount = 0;
    ResetGuiAlloc();
    EnableDialogKeys(0);
    ConcealWindow(&LoginWindow);
}

Pilot* ValidateLogin() {
    char name[LOGIN_EDIT_CHARS] = {}, callsign[LOGIN_EDIT_CHARS] = {};
    if (LoginMode == LOGIN_MODE_LISTED) {
        // In listed mode the name comes from the selected roster line, and it stays empty when no
        // pilot is at that line. The callsign always comes from the callsign box.
        const int line = GetComboBoxSelection(&playerList);
        const Pilot* chosen = RosterPilotAt(line);
        if (chosen) std::snprintf(name, sizeof name, "%s", chosen->name);
    } else {
        GetEditBoxText(name, &nameBox);
    }
    GetEditBoxText(callsign, &passwordBox);
    const LoginProblem problem = CheckLoginEntry(LoginMode, name, callsign);
    if (problem.text) {
        // The window is disabled while the message box is up and enabled again after it returns,
        // when its slot is known.
        const int windowSlot = WindowSlotOf(&LoginWindow);
        if (windowSlot >= 0) DisableGadget(windowSlot, GADGET_WINDOW);
        LoginMessageBox(problem.text, "Error!", GuiBitmapFonts[problem.inUnivers ? 2 : 1], 1);
        if (windowSlot >= 0) EnableGadget(windowSlot, GADGET_WINDOW);
        if (problem.focus == LOGIN_ENTER_NAME) ChangeKeyboardFocus(nameBox.slot, GADGET_EDITBOX);
        else ChangeKeyboardFocus(passwordBox.slot, GADGET_EDITBOX);
        // Any failure leaves no current pilot and returns null, so the caller keeps the window
        // open.
        SetCurrentPilot(nullptr);
        return nullptr;
    }
    if (!SetLoginNames(name, callsign)) {
        SetCurrentPilot(nullptr);
        return nullptr;
    }
    // Looked up before FindOrCreatePilot, which may add the pilot, so this tells whether the pilot
    // existed beforehand.
    const bool listed = FindLoginPilot() != nullptr;
    SetCurrentPilot(FindOrCreatePilot());
    // A listed pilot's log is read whichever way the login went: entering an
    // existing pilot anew must never wipe that pilot's career.
    if (listed) {
        MakePilotFolder(CurrentPilot);
        OpenPilotLog();
    } else {
        // A new pilot starts from a reset log, which is saved at once.
        ResetPilotLog();
        SavePilotLog();
    }
    // The picker indexes are stored in the pilot, and the roster file is rewritten with this
    // pilot.
    CurrentPilot->photo = LoginPhotoPosition;
    CurrentPilot->insignia = LoginInsigniaPosition;
    WriteRoster(ROSTER_FILE, CurrentPilot);
    return CurrentPilot;
}

int LoginEvent(GuiEvent* event) {
    // Events arrive here only while the login is the current screen; otherwise they are left
    // unhandled.
    if (CurrentGuiWindowCode != LOGIN_WINDOW_ID) return 0;
    switch (event->kind) {
        case DM_BUTTONPRESSED:
            if (event->b == LOGIN_CANCEL) {
                CloseLogin();
                return 1;
            }
            if (event->b == LOGIN_CONFIRM) {
                // A rejected entry returns 0 and leaves the window open for another try.
                if (!ValidateLogin()) return 0;
                // The login is closed, keeping the pictures and resetting the allocator, before
                // the main menu screen is set and the front end is built.
                CloseLogin();
                SetCurrentPilot(FindOrCreatePilot());
                SetCurrentScreen(SCREEN_MAIN_MENU);
                BuildFrontEnd();
                return 0;
            }
            if (event->b == LOGIN_NEW) {
                // Switches to new-name mode; it has no way back to listed mode in this handler.
                LoginMode = LOGIN_MODE_NEW;
                showModeGadgets();
                ChangeKeyboardFocus(nameBox.slot, GADGET_EDITBOX);
            }
            return 0;
        case DM_SB_LINEUP:
        case DM_SB_LINEDOWN:
        case DM_SB_THUMBTRACK:
        case DM_SB_THUMBPOSITION:
        case DM_SB_PAGEUP:
        case DM_SB_PAGEDOWN:
            // Every scroll action reads the bar's new position, clamps it to the list and redraws
            // only that picture.
            if (event->b == LOGIN_BADGE_SEL) {
                LoginInsigniaPosition = clampIndex(badgeBar.position, LoginInsigniaCount);
                showPicture(&badgeRegion, insigniaAt(LoginInsigniaPosition));
            } else if (event->b == LOGIN_PHOTO_SEL) {
                LoginPhotoPosition = clampIndex(photoBar.position, LoginPhotoCount);
                showPicture(&photoRegion, photoAt(LoginPhotoPosition));
            }
            return 0;
        case DM_CBN_SELCHANGE: {
            // Choosing a roster line shows that pilot's pictures and callsign. A line with no
            // pilot clears them to picture 0 and an empty callsign.
            const Pilot* pilot = RosterPilotAt(GetComboBoxSelection(&playerList));
            ShowPilotPictures(pilot);
            SetEditBoxText(pilot ? pilot->callsign : "", &passwordBox);
            return 0;
        }
        default:
            return 0;
    }
}

// Copies the kept 96 x 96 photo from CloseLogin to x, y in the region, then loads its palette into
// all 256 entries. A null region or one without pixels is skipped.
void DrawPilotPhoto(BitmapRegion* region, std::int32_t x, std::int32_t y) {
    if (!region || !region->pixels) return;
    BlitRowsToBitmap(region->pixels, x, y, region->width, region->height, PilotPhotoPixels, LOGIN_PICTURE_SIZE, 0,
                     LOGIN_PICTURE_SIZE, LOGIN_PICTURE_SIZE);
    ChangeBitmapRegionPalette(region, 0, 256, PilotPhotoPalette);
}

// The same as DrawPilotPhoto, but with the kept insignia and its palette.
void DrawPilotInsignia(BitmapRegion* region, std::int32_t x, std::int32_t y) {
    if (!region || !region->pixels) return;
    BlitRowsToBitmap(region->pixels, x, y, region->width, region->height, PilotInsigniaPixels, LOGIN_PICTURE_SIZE, 0,
                     LOGIN_PICTURE_SIZE, LOGIN_PICTURE_SIZE);
    ChangeBitmapRegionPalette(region, 0, 256, PilotInsigniaPalette);
}
