// The pilot login screen (window 22): every run outside lobby mode starts
// here. The player picks a listed pilot (mode 1) or enters a new one (mode
// 0), chooses a photo and an insignia and confirms; the pilot becomes the
// current pilot of the roster (gui/roster.h) and the front end is built.
// Game thread.
#pragma once

#include <cstdint>

struct BitmapFont;
struct GuiEvent;
struct GuiWindow;
struct Pilot;

constexpr int LOGIN_WINDOW_ID = 22;
constexpr int LOGIN_MODE_NEW = 0;
constexpr int LOGIN_MODE_LISTED = 1;

// Gadget ids of the window.
enum LoginGadget : std::int32_t {
    LOGIN_TXT = 0, LOGIN_TITLEBAR = 1, LOGIN_NEWNAME = 2, LOGIN_FRAME1 = 3, LOGIN_PLAYER_LIST = 4, LOGIN_PASS = 5,
    LOGIN_PASSWORD = 6, LOGIN_CANCEL = 7, LOGIN_CONFIRM = 8, LOGIN_NEW = 9, LOGIN_ENTER_NAME = 10, LOGIN_NAME = 11,
    LOGIN_DETAILS = 12, LOGIN_PHOTO = 13, LOGIN_BADGE = 14, LOGIN_PHOTO_BORDER = 15, LOGIN_BADGE_BORDER = 16,
    LOGIN_BADGE_SEL = 17, LOGIN_PHOTO_SEL = 18,
};

extern GuiWindow LoginWindow;
extern int LoginMode;
// Scroll positions of the photo and insignia bars.
extern std::int32_t LoginPhotoPosition, LoginInsigniaPosition;

// Fatal "Cannot find Gadget %s in login xlate table" for an unknown name.
std::int32_t LoginGetGagetId(const char* name);
void CreateLoginWindow();
// Opens the screen: the roster must be empty (fatal "num regd players is %d").
void OpenLogin();
// 1 when the front end is to end (Cancel).
int LoginEvent(GuiEvent* event);
void CloseLogin();

// What a login entry lacks: the message, the font it is shown in and the box
// that gets the focus; null text when the entry is good.
struct LoginProblem {
    const char* text = nullptr;
    char built[96] = {};
    bool inUnivers = false;       // the font univers, else TOPAZPRO
    std::int32_t focus = LOGIN_PASSWORD;
};
// The checks of a login in the mode with the typed name and callsign. In
// mode 1 a callsign that would make a new pilot is tested for the forbidden
// characters too (it goes into the roster file like a new pilot's).
LoginProblem CheckLoginEntry(int mode, const char* name, const char* callsign);
// On confirm: the pilot logged in, or null after showing the problem.
Pilot* ValidateLogin();
// The message box the login's problems are shown in (ShowMessageBox; tests
// put a recorder here).
extern int (*LoginMessageBox)(const char* text, const char* title, BitmapFont* font, std::uint8_t kind);

// Sets both scroll positions from the pilot (clamped to the lists; 0 for
// null), updates the bars and shows both pictures.
void ShowPilotPictures(const Pilot* pilot);
struct BitmapRegion;
// The current pilot's stored photo / insignia into a region at (x, y), and
// the region's palette from it.
void DrawPilotPhoto(BitmapRegion* region, std::int32_t x, std::int32_t y);
void DrawPilotInsignia(BitmapRegion* region, std::int32_t x, std::int32_t y);
// Reads "pilotpix.txt" and the folders "pilots" and "insignia" into the two
// picture lists (at most 20 each, blocks from the interface pool).
void LoadLoginPictures();
