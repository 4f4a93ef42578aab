// The options screen (window 32): sound switches and volumes, camouflage,
// keyboard or joystick, quick-draw displays, resolution, difficulty, the
// global detail level and one row of buttons per graphics feature this machine
// can carry. Opens from the main menu and, inside a flight, from Shift+O.
// Confirm writes "GAME.CFG" and keeps the options; cancel puts the kept ones
// back. Game thread.
#pragma once

#include <cstdint>

struct GuiEvent;
struct GuiWindow;
struct ScrollbarRecord;

constexpr int OPTIONS_WINDOW_ID = 32;

// Gadget ids of the window's fixed gadgets (the feature buttons start at 71).
enum OptionsGadget : std::int32_t {
    OPT_CALIB = 0, OPT_DIFF_HIGH = 1, OPT_HIGH_RES = 2, OPT_MED_RES = 3, OPT_LOW_RES = 4, OPT_CONFIRM = 5,
    OPT_CANCEL = 6, OPT_BAR1 = 7, OPT_BAR2 = 8, OPT_VIEWER_BAR_1 = 9, OPT_VOL_LOW = 10, OPT_MUSIC_TXT = 11,
    OPT_VIEWER_TXT = 12, OPT_DETAIL_VIEW = 13, OPT_DET_HIGH = 14, OPT_DET_MED = 15, OPT_DET_LOW = 16,
    OPT_SPEECH_BTN = 17, OPT_SPEECH_VOL = 18, OPT_SFX_VOL = 19, OPT_SFX_BTN = 20, OPT_TXT_SOUNDS = 21,
    OPT_CAMO_2 = 22, OPT_CAMO_1 = 23, OPT_CAMO_TXT_1 = 24, OPT_SOUND_BAR = 25, OPT_KBD_TXT = 26, OPT_TXT = 27,
    OPT_GND_LOW = 28, OPT_GND_MED = 29, OPT_GND_HIGH = 30, OPT_GLOBAL_HIGH = 31, OPT_GLOBAL_MEDIUM = 32,
    OPT_GLOBAL_LOW = 33, OPT_GLOBAL_CUSTOM = 34, OPT_KBD = 35, OPT_JSTK = 36, OPT_GLOBAL_PARAMS = 37,
    OPT_SMOKE_OFF = 38, OPT_SMOKE_LOW = 39, OPT_SMOKE_HIGH = 40, OPT_SMOKE_TXT = 41, OPT_SFX_TXT = 42,
    OPT_SPEECH_TXT = 43, OPT_VOL_HIGH = 44, OPT_VOL_LOW_1 = 45, OPT_GLOBAL_BAR = 46, OPT_GBL_DTL = 47,
    OPT_JSTCK_TXT = 48, OPT_CAMO_PATTERN = 49, OPT_CAMO_FRAME = 50, OPT_MFD_TXT = 51, OPT_MFD_BTN = 52,
    OPT_SOUND_FRAME = 53, OPT_MUSIC_BTN = 54, OPT_MUSIC_VOL = 55, OPT_VOL_LOW_2 = 56, OPT_VOL_HIGH_2 = 57,
    OPT_VOL_LOW_3 = 58, OPT_VOL_HIGH_3 = 59, OPT_VOL_HIGH_1 = 60, OPT_AIRCRAFT_SHADOWS = 61,
    OPT_SHADOW_BTN = 62, OPT_DIFF_MED = 63, OPT_DIFF_LOW = 64, OPT_DET_LOW_1 = 65, OPT_DET_HIGH_1 = 66,
    OPT_OFF = 67, OPT_SS_BITMAP = 68, OPT_SS_SCROLLBAR = 69, OPT_SS_FRAME = 70,
    OPT_FEATURE_BASE = 71,
};

// The feature button of a group's level (level counted from the group's first).
constexpr std::int32_t FeatureButtonId(int group, int level) { return OPT_FEATURE_BASE + 128 * group + 4096 * level; }
constexpr int FeatureButtonGroup(std::int32_t id) { return ((id - OPT_FEATURE_BASE) / 128) % 32; }
constexpr int FeatureButtonLevel(std::int32_t id) { return (id - OPT_FEATURE_BASE) / 4096; }

constexpr int OPTIONS_MAX_GROUPS = 32;
constexpr int OPTIONS_COLUMN_WIDTH = 288;
constexpr int OPTIONS_ROW_HEIGHT = 29;
constexpr int OPTIONS_FIRST_ROW = 20;
constexpr int OPTIONS_LAST_ROW = 229;  // a row ending below it starts a new column
constexpr int OPTIONS_BUTTON_STEP = 36;

// One placed row of the feature area: a heading (group -1) or a group's label and buttons.
struct FeatureRowPlace {
    int group = -1;
    int kind = 0;
    int column = 0;
    int y = 0;
};

extern GuiWindow OptionsWindow;
// Set when the options are opened from the main menu (cleared as they close).
extern std::uint8_t OptionsFromMainMenu;
// "GAME.CFG"'s HELPPATH, kept for the front end's help.
constexpr int HELP_PATH_SIZE = 81;
extern char HelpPath[HELP_PATH_SIZE];
// The message box the sound switches ask through (tests put a recording one here).
extern int (*OptionsMessageBox)(const char* text, const char* title, struct BitmapFont* font, std::uint8_t kind);
// The sound switches' devices as started with the program: switching one on
// whose device was not started asks for a restart.
extern std::uint8_t OptionsMusicStarted, OptionsSpeechStarted, OptionsSfxStarted;
// Counts the effects volume bar's clicks (the drag plays one in six).
extern std::int32_t OptionsVolumeClicks;

// Fatal "Cannot find Gadget '%s' in option xlate table" for an unknown name.
std::int32_t OptionsGetGagetId(const char* name);
// The label of a feature tag; fatal "Cannot find Tag: %s in option xlate table".
const char* OptionLabelOf(const char* tag);
// The heading of a level kind ("On/Off", "Low/High", "Low/Med/High", "Off/Low/Med/High").
const char* OptionKindHeading(int kind);

// The volume bars' conversions for a bar of range R (trunc toward zero; range 0 changes nothing).
std::int32_t SfxBarPosition(std::int32_t range, int volume);
int SfxVolumeFromBar(std::int32_t range, std::int32_t position, int old);
std::int32_t SpeechBarPosition(std::int32_t range, int volume);
int SpeechVolumeFromBar(std::int32_t range, std::int32_t position, int old);
std::int32_t MusicBarPosition(std::int32_t range, int byte);
int MusicByteFromBar(std::int32_t range, std::int32_t position, int old);

// Places the rows of the groups (kinds 4 to 1, each kind's heading first)
// for the available groups; language: the data-set subfolder or null.
// Returns the count written to rows (at most capacity).
int PlaceFeatureRows(const char* language, FeatureRowPlace* rows, int capacity);

void CreateOptionsWindow();
void OpenOptions();
void CloseOptions();
// 1 when the screen closed.
int OptionsEvent(GuiEvent* event);
void OptionsFrame();
// Sets every feature button from the options; apply: each feature's setter runs too.
void RefreshFeatureButtons(int apply);
// Forgets the built window (tests, after the interface registry was reset).
void ResetOptionsWindow();
