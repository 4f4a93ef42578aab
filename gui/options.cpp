/*
 * Runs the options screen. CreateOptionsWindow builds the fixed gadgets once from the window
 * description, and OpenOptions rebuilds the detail feature rows for the current renderer, loads
 * the camouflage pictures and sets the buttons and volume bars from GameOptions, pausing the game
 * when opened from play. OptionsEvent turns button presses and bar moves into option setters and
 * then redraws the affected buttons, while OptionsFrame runs each frame for the renderer list and
 * joystick changes. Confirm writes the configuration and Cancel restores the options; both then
 * close through CloseOptions. Feature rows come from the configuration's feature groups placed by
 * PlaceFeatureRows, with one button per available level.
 */
#include "gui/options.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <cstdio>
#include <cstring>

#include "core/capflags.h"
#include "core/datapath.h"
#include "core/fatal.h"
#include "gui/bitmaps.h"
#include "gui/bitscroll.h"
#include "gui/controls.h"
#include "gui/drawutil.h"
#include "gui/frontloop.h"
#include "gui/gadgets.h"
#include "gui/guialloc.h"
#include "gui/guievent.h"
#include "gui/guiproc.h"
#include "gui/guiwin.h"
#include "gui/mainmenu.h"
#include "gui/msgbox.h"
#include "gui/ownerdraw.h"
#include "gui/screentab.h"
#include "gui/tooltip.h"
#include "gui/winfo.h"
#include "hwacl/hwacl.h"
#include "input/calibrate.h"
#include "planner/wint.h"
#include "missions/gamecfg.h"
#include "missions/gameopts.h"
#include "sim/gamestate.h"
#include "sim/overlays.h"
#include "sound/beeps.h"

GuiWindow OptionsWindow;
std::uint8_t OptionsFromMainMenu = 0;
char HelpPath[HELP_PATH_SIZE] = "";
// The box toggleSound asks through; it starts as ShowMessageBox and can be replaced.
int (*OptionsMessageBox)(const char*, const char*, BitmapFont*, std::uint8_t) = ShowMessageBox;
// Whether each sound device was started; toggleSound asks for a restart when one is switched on
// but its device was not started.
std::uint8_t OptionsMusicStarted = 0, OptionsSpeechStarted = 0, OptionsSfxStarted = 0;
// Counts bar drag events so a drag clicks only now and then.
std::int32_t OptionsVolumeClicks = 0;

namespace {

struct GadgetName {
    const char* name;
    std::int32_t id;
};
// The window's gadgets by name, in the description's order.
constexpr GadgetName OPTIONS_GADGETS[] = {
    {"calib", 0}, {"high_res", 2}, {"med_res", 3}, {"low_res", 4}, {"confirm", 5}, {"cancel", 6},
    {"viewer_bar_1", 9}, {"bar1", 7}, {"bar2", 8}, {"vol_low", 10}, {"music_txt", 11}, {"viewer_txt", 12},
    {"detail_view", 13}, {"det_high", 14}, {"det_med", 15}, {"det_low", 16}, {"speech_btn", 17},
    {"speech_vol", 18}, {"sfx_vol", 19}, {"sfx_btn", 20}, {"option_txt_sounds", 21}, {"camo_2", 22},
    {"camo_1", 23}, {"camo_txt_1", 24}, {"option_sound_bar", 25}, {"kbd_txt", 26}, {"option_txt", 27},
    {"gnd_low", 28}, {"gnd_med", 29}, {"gnd_high", 30}, {"global_high", 31}, {"global_medium", 32},
    {"global_low", 33}, {"global_custom", 34}, {"kbd", 35}, {"Jstk", 36}, {"global params", 37},
    {"smoke_off", 38}, {"smoke_low", 39}, {"smoke_high", 40}, {"smoke_txt", 41}, {"sfx_txt", 42},
    {"speech_txt", 43}, {"vol_high", 44}, {"vol_low_1", 45}, {"global_bar", 46}, {"gbl_dtl", 47},
    {"jstck_txt", 48}, {"camo_pattern", 49}, {"camo_frame", 50}, {"mfd_txt", 51}, {"mfd_btn", 52},
    {"sound_frame", 53}, {"music_btn", 54}, {"music_vol", 55}, {"vol_low_2", 56}, {"vol_high_2", 57},
    {"vol_low_3", 58}, {"vol_high_3", 59}, {"vol_high_1", 60}, {"aircraft_shadows", 61}, {"shadow_btn", 62},
    {"det_low_1", 65}, {"det_high_1", 66}, {"off", 67}, {"ss_bitmap", 68}, {"ss_scrollbar", 69},
    {"ss_frame", 70}, {"diff_low", 64}, {"diff_med", 63}, {"diff_high", 1},
};

// A configuration tag and the label shown for it; OptionLabelOf searches these by tag.
struct OptionLabel {
    const char* label;
    const char* tag;
};
constexpr OptionLabel OPTION_LABELS[DETAIL_FEATURE_COUNT] = {
    {"Wispy Clouds", "FLASH CLOUDS"}, {"Anti-Aliasing", "ANTI-ALIASING"},
    {"Light Sourcing", "LIGHT SOURCED SHADING"}, {"Q71 Shadows", "Q71 SHADOWS"},
    {"Aircraft Shadows", "AIRCRAFT SHADOWS"}, {"Airfield Detail", "BUILDING SHADOWS"},
    {"Explosions Detail", "EXPLOSIONS DETAIL"}, {"Building Texture", "BUILDING TEXTURE"}, {"Smoke", "SMOKE"},
    {"Ship Wakes", "SHIP WAKES"}, {"Show Weapons", "SHOW WEAPONS"}, {"Contrails", "CONTRAILS"},
    {"Dust Trails", "DUST TRAILS"}, {"Missile Trails", "MISSILE TRAILS"},
    {"Cockpit Reflections", "COCKPIT REFLECTIONS"}, {"G Effects", "G EFFECTS"}, {"Urban Detail", "URBAN DETAIL"},
    {"Transparent Clouds", "TRANSPARENT CLOUDS"}, {"MFD Updates", "UPDATE MFDS"}, {"Speech Quality", "SPEECH QUALITY"},
};

// Shown when a sound option is switched on whose device was not started.
constexpr const char* RESTART_TEXT = "This change will only come into effect when the game is restarted.";
// Each camouflage buffer holds 320 x 200 bytes; loadCamoPicture refuses a region larger than that.
constexpr int CAMO_PICTURE_BYTES = 320 * 200;
// Room for heading rows as well as one row per group.
constexpr int MAX_ROWS = OPTIONS_MAX_GROUPS + 8;
// A row shows at most four level buttons; further levels of a group are cut off.
constexpr int MAX_LEVELS = 4;

// The fixed gadgets.
OwnerDrawRecord confirmButton, cancelButton, calibButton;
OwnerDrawRecord sfxButton, speechButton, musicButton, mfdButton;
OwnerDrawRecord camo1Button, camo2Button, kbdButton, jstkButton;
OwnerDrawRecord lowResButton, medResButton, highResButton;
OwnerDrawRecord globalLow, globalMedium, globalHigh, globalCustom;
OwnerDrawRecord diffLow, diffMed, diffHigh;
ScrollbarRecord sfxBar, speechBar, musicBar;
GuiText texts[16];
GuiText joystickText;
StaticWindowRecord soundFrame, camoFrame, globalFrame, detailFrame;
BitmapRegion camoRegion;
// The renderer list: its region, bar and frame, and the tooltip a feature
// button shows.
TextScroll rendererList;
BitmapRegion rendererRegion;
ScrollbarRecord rendererBar;
StaticWindowRecord rendererFrame;
WinfoTooltip featureTip;
// The renderer list shows five lines of 20 pixels each; each line's value is 0 for software or 1
// for hardware.
constexpr int RENDERER_LINES = 5;
constexpr int RENDERER_LINE_HEIGHT = 20;
constexpr std::int32_t RENDERER_SOFTWARE = 0, RENDERER_HARDWARE = 1;

// The built feature rows.
struct FeatureRow {
    // -1 marks an unused row.
    int group = -1;
    // 1 is an on/off switch row; 2 and above are level rows whose buttons exclude one another.
    int kind = 0;
    int first = 0;  // the group's first level (option level index)
    int levels = 0;
    OwnerDrawRecord buttons[MAX_LEVELS];
    // Set only for levels whose feature is available and whose button was added.
    bool present[MAX_LEVELS] = {};
    // Exclusion group of a level row, or -1 for a switch row.
    int exclusion = -1;
    GuiText label;
};
FeatureRow featureRows[OPTIONS_MAX_GROUPS];
int featureRowCount = 0;
GuiText headings[MAX_ROWS];
int headingCount = 0;

// Set by CreateOptionsWindow and cleared by ResetOptionsWindow.
bool built = false;
// Set on Confirm or Cancel so further events are ignored; OpenOptions clears it.
bool closing = false;
// Pause state and resolution at opening, used by CloseOptions.
std::uint8_t savedPause = 0;
std::uint8_t savedRez = 0;
// Joystick presence last shown, -1 before the first showControlButtons; OptionsFrame compares it
// with the current presence.
int joystickShown = -1;
int speechSamples = 0;
std::uint8_t camoPixels[2][CAMO_PICTURE_BYTES];
std::uint8_t camoPalettes[2][768];
// Each scheme's picture is loaded once and kept until ResetOptionsWindow.
bool camoLoaded[2] = {};

// Linear search of DetailFeatures by name; a miss is a fatal error.
const DetailFeature* detailFeatureOf(const char* tag) {
    for (const DetailFeature& f : DetailFeatures)
        if (std::strcmp(f.name, tag) == 0) return &f;
    FatalError("Cannot find feature: %s in feature xlate table", tag);
    return nullptr;
}

// Capped at OPTIONS_MAX_GROUPS so featureRows cannot overflow.
int groupCount() { return std::min(GetCfgFeatureCount(), OPTIONS_MAX_GROUPS); }

// A group is available when any level in its inclusive first..last range has an available feature.
bool groupAvailable(int group) {
    const cfg_feature& f = CfgFeatures[group];
    for (int level = f.firstLevel; level <= f.lastLevel; ++level)
        if (IsFeatureAvailable(GetCfgLevelFeature(level))) return true;
    return false;
}

void addFixedButton(OwnerDrawRecord* record, std::int32_t id, int kind) {
    record->gadgetId = id;
    AddWinfoOwnerDraw(record, &OptionsWindow, kind);
}

// A gadget already on screen changes state live; a record without a slot only has its state field
// set.
void press(OwnerDrawRecord* record, bool down) {
    if (record->slot >= 0) SetOwnerDrawState(record, down ? 1 : 0);
    else record->state = down ? 1 : 0;
}

// No effect on a record that has no gadget slot.
void reveal(OwnerDrawRecord* record, bool shown) {
    if (record->slot >= 0) RevealGadget(record->slot, GADGET_OWNERDRAW, shown ? 1 : 0);
}

void enable(OwnerDrawRecord* record, bool on) {
    if (record->slot < 0) return;
    if (on) EnableGadget(record->slot, GADGET_OWNERDRAW);
    else DisableGadget(record->slot, GADGET_OWNERDRAW);
}

void enableFeatureButtons(bool on) {
    for (int r = 0; r < featureRowCount; ++r)
        for (int l = 0; l < featureRows[r].levels; ++l)
            if (featureRows[r].present[l]) enable(&featureRows[r].buttons[l], on);
}

// Deletes each row's exclusion group, buttons and label, and each heading, then resets the records
// and counts; buildFeatureRows calls it before rebuilding.
void clearFeatureRows() {
    for (int r = 0; r < featureRowCount; ++r) {
        FeatureRow& row = featureRows[r];
        if (row.exclusion >= 0) DeleteExclusionGroup(row.exclusion);
        for (int l = 0; l < row.levels; ++l)
            if (row.present[l] && row.buttons[l].slot >= 0) DeleteOwnerDrawButton(&row.buttons[l]);
        if (row.label.slot >= 0) DeleteText(&row.label);
        row = FeatureRow{};
    }
    for (int h = 0; h < headingCount; ++h) {
        if (headings[h].slot >= 0) DeleteText(&headings[h]);
        headings[h] = GuiText{};
    }
    featureRowCount = headingCount = 0;
}

void whiteText(GuiText* text, const char* value, int x, int y) {
    std::snprintf(text->text, sizeof text->text, "%s", value);
    text->x = x;
    text->y = y;
    text->red = text->green = text->blue = 255;
    AddText(text, &OptionsWindow);
}

// The rows as placed into the detail area of the window.
void buildFeatureRows() {
    clearFeatureRows();
    // Places are computed fresh from the configuration each time the rows are built.
    FeatureRowPlace places[MAX_ROWS];
    const int count = PlaceFeatureRows(LanguageFolder, places, MAX_ROWS);
    std::int32_t ax = 0, ay = 0, aw = 0, ah = 0;
    // Rows are placed relative to the detail frame; without a frame slot they start at 0,0.
    if (detailFrame.slot >= 0) {
        ax = detailFrame.x;
        ay = detailFrame.y;
        aw = detailFrame.width;
        ah = detailFrame.height;
    }
    (void)aw;
    (void)ah;
    for (int i = 0; i < count; ++i) {
        const FeatureRowPlace& p = places[i];
        // Each column is OPTIONS_COLUMN_WIDTH wide and starts 8 pixels inside the frame.
        const int x = ax + 8 + p.column * OPTIONS_COLUMN_WIDTH, y = ay + p.y;
        if (p.group < 0) {
            // A heading row has no group; its text sits 140 pixels in, above the button column.
            if (headingCount < MAX_ROWS) whiteText(&headings[headingCount++], OptionKindHeading(p.kind), x + 140, y);
            continue;
        }
        const cfg_feature& f = CfgFeatures[p.group];
        FeatureRow& row = featureRows[featureRowCount++];
        row.group = p.group;
        row.kind = p.kind;
        row.first = f.firstLevel;
        // Inclusive level count, capped at four: levels 5..7 give 3.
        row.levels = std::min(f.lastLevel - f.firstLevel + 1, MAX_LEVELS);
        whiteText(&row.label, OptionLabelOf(f.name), x, y + 4);
        // Level rows get an exclusion group so that only one level button is down at a time.
        if (p.kind >= 2) row.exclusion = NewExclusionGroup();
        int shown = 0;
        for (int l = 0; l < row.levels; ++l) {
            // Unavailable levels leave no gap, because buttons are packed by the shown count while
            // each gadget id keeps the level index. With levels 0 and 2 available, the buttons sit
            // at x + 140 and x + 140 + OPTIONS_BUTTON_STEP, with the ids of levels 0 and 2.
            if (!IsFeatureAvailable(GetCfgLevelFeature(row.first + l))) continue;
            OwnerDrawRecord& b = row.buttons[l];
            b = OwnerDrawRecord{};
            b.gadgetId = FeatureButtonId(p.group, l);
            b.x = x + 140 + OPTIONS_BUTTON_STEP * shown++;
            b.y = y;
            b.width = b.height = 24;
            // Dressed as the quick-draw switch: the same faces, font and colours.
            b.onBitmap = mfdButton.onBitmap;
            b.offBitmap = mfdButton.offBitmap;
            b.font = mfdButton.font;
            std::memcpy(b.onColour, mfdButton.onColour, sizeof b.onColour);
            std::memcpy(b.offColour, mfdButton.offColour, sizeof b.offColour);
            AddOwnerDrawButton(&b, &OptionsWindow, OWNERDRAW_TOGGLE);
            // Marks the level as having a button, which pressFeature, RefreshFeatureButtons and
            // clearFeatureRows test before touching it.
            row.present[l] = true;
            if (row.exclusion >= 0) AddToExclusionGroup(&b, row.exclusion);
        }
    }
}

FeatureRow* rowOfGroup(int group) {
    for (int r = 0; r < featureRowCount; ++r)
        if (featureRows[r].group == group) return &featureRows[r];
    return nullptr;
}

// The value a feature shows: its own under custom detail, else its preset.
int featureValue(const DetailFeature& f) {
    const int detail = GameOptions[OPTION_DETAIL];
    // With the quick MFD option on, the MFD update feature shows as 0 whatever its setting.
    if (std::strcmp(f.name, "UPDATE MFDS") == 0 && GameOptions[OPTION_QUICK_MFD]) return 0;
    if (detail >= DETAIL_CUSTOM) return f.get();
    // Preset values are indexed by the detail level; a negative level reads index 0.
    return f.preset[std::max(detail, 0)];
}

void loadCamoPicture(int scheme) {
    // A picture is loaded once; a missing file leaves it unloaded, and the region then shows
    // cleared to 0.
    if (camoLoaded[scheme]) return;
    const char* name = scheme == 0 ? "\\PCX\\OPTIONS\\CAM01.PCX" : "\\PCX\\OPTIONS\\CAM02.PCX";
    char path[DataPathMax];
    if (!MakeBasePath(path, name)) return;
    if (std::FILE* probe = std::fopen(path, "rb")) {
        std::fclose(probe);
        // Without a sized region, 96 x 48 is used.
        const std::int32_t w = camoRegion.width > 0 ? camoRegion.width : 96;
        const std::int32_t h = camoRegion.height > 0 ? camoRegion.height : 48;
        // A region larger than the buffer loads nothing.
        if (w * h > CAMO_PICTURE_BYTES) return;
        LoadPictureFile(path, 0, 0, w, h, camoPalettes[scheme], camoPixels[scheme]);
        camoLoaded[scheme] = true;
    }
}

void showCamouflage() {
    const int scheme = GameOptions[OPTION_CAMOUFLAGE];
    // Only schemes 0 and 1 exist; any other value is fatal.
    if (scheme != 0 && scheme != 1) FatalError("Unknown plane colour scheme.");
    press(&camo1Button, scheme == 0);
    press(&camo2Button, scheme == 1);
    if (!camoRegion.pixels) return;
    const std::size_t bytes = static_cast<std::size_t>(camoRegion.width) * static_cast<std::size_t>(camoRegion.height);
    // Cleared first, so an unloaded picture shows as index 0.
    std::memset(camoRegion.pixels, 0, bytes);
    if (camoLoaded[scheme] && bytes <= sizeof camoPixels[scheme]) {
        std::memcpy(camoRegion.pixels, camoPixels[scheme], bytes);
        ChangeBitmapRegionPalette(&camoRegion, 0, 256, camoPalettes[scheme]);
    }
    ShowBitmapRegion(&camoRegion);
}

void showControlButtons() {
    const bool present = IsJoystickPresent();
    // Remembers the presence shown, so OptionsFrame redraws only when it changes.
    joystickShown = present ? 1 : 0;
    reveal(&jstkButton, present);
    reveal(&calibButton, present);
    UpdateWinText(&joystickText, present ? "Joystick Control" : "");
    // The joystick option is dropped when no joystick is present.
    if (GameOptions[OPTION_CONTROL] && !present) SetControlOption(0);
    const bool joystick = GameOptions[OPTION_CONTROL] != 0 && present;
    press(&jstkButton, joystick);
    press(&kbdButton, !joystick);
}

void showResolution() {
    const int rez = GameOptions[OPTION_REZ];
    // Only resolutions 0..2 exist; any other value is fatal.
    if (rez < 0 || rez > 2) FatalError("Un-supported screen resolution: %d", rez);
    press(&lowResButton, rez == 0);
    press(&medResButton, rez == 1);
    press(&highResButton, rez == 2);
}

void showDetail() {
    const int detail = GameOptions[OPTION_DETAIL];
    press(&globalLow, detail == 0);
    press(&globalMedium, detail == 1);
    press(&globalHigh, detail == 2);
    press(&globalCustom, detail == DETAIL_CUSTOM);
    // Feature buttons are enabled only under custom detail; the refresh repaints them without
    // setting any feature.
    enableFeatureButtons(detail == DETAIL_CUSTOM);
    RefreshFeatureButtons(0);
}

void showDifficulty() {
    const int realism = GameOptions[OPTION_REALISM];
    // Realism values 1, 2 and 3 map to the low, medium and high buttons.
    press(&diffLow, realism == 1);
    press(&diffMed, realism == 2);
    press(&diffHigh, realism == 3);
}

void refreshOptionButtons() {
    showCamouflage();
    press(&mfdButton, GameOptions[OPTION_QUICK_MFD] != 0);
    press(&musicButton, GameOptions[OPTION_MUSIC] != 0);
    press(&sfxButton, GameOptions[OPTION_SOUNDFX] != 0);
    press(&speechButton, GameOptions[OPTION_SPEECH] != 0);
    showControlButtons();
    showResolution();
    showDetail();
    showDifficulty();
}

std::int32_t rangeOf(const ScrollbarRecord& bar) { return bar.maximum - bar.minimum; }

void setBar(ScrollbarRecord* bar, std::int32_t position) {
    bar->position = position;
    // The bar is redrawn only when it has a gadget slot.
    if (bar->slot >= 0) UpdateScrollBar(bar);
}

void setVolumeBars() {
    setBar(&sfxBar, SfxBarPosition(rangeOf(sfxBar), GameOptions[OPTION_SOUNDFX_VOLUME]));
    setBar(&speechBar, SpeechBarPosition(rangeOf(speechBar), GameOptions[OPTION_SPEECH_VOLUME]));
    setBar(&musicBar, MusicBarPosition(rangeOf(musicBar), GameOptions[OPTION_MUSIC_VOLUME]));
}

// Switches a sound option; one whose device was not started asks for a
// restart, and a refusal switches it off again.
void toggleSound(std::int32_t id) {
    // The id picks the button, option and started flag; any id other than music or effects is
    // treated as speech.
    OwnerDrawRecord* button = id == OPT_MUSIC_BTN ? &musicButton : id == OPT_SFX_BTN ? &sfxButton : &speechButton;
    const int option = id == OPT_MUSIC_BTN ? OPTION_MUSIC : id == OPT_SFX_BTN ? OPTION_SOUNDFX : OPTION_SPEECH;
    const std::uint8_t started = id == OPT_MUSIC_BTN ? OptionsMusicStarted
                                 : id == OPT_SFX_BTN ? OptionsSfxStarted
                                                     : OptionsSpeechStarted;
    auto set = [&](std::uint8_t value) {
        if (option == OPTION_MUSIC) SetMusicOption(value);
        else if (option == OPTION_SOUNDFX) SetSoundFxOption(value);
        else SetSpeechOption(value);
    };
    set(GameOptions[option] ? 0 : 1);
    press(button, GameOptions[option] != 0);
    // Switching off, or switching on a sound whose device was started, needs no prompt.
    if (!GameOptions[option] || started) return;
    const int windowSlot = WindowSlotOf(&OptionsWindow);
    // The options window is disabled while the modal box is up and enabled again afterwards.
    if (windowSlot >= 0) DisableGadget(windowSlot, GADGET_WINDOW);
    const int answer = OptionsMessageBox(RESTART_TEXT, "Options", GuiBitmapFonts[1], 2);
    if (windowSlot >= 0) EnableGadget(windowSlot, GADGET_WINDOW);
    // Any answer but OK (1) switches the sound off again.
    if (answer != 1) {
        set(0);
        press(button, false);
    }
    // Reached only when the prompt was shown, whatever the answer; music volume is then set to
    // 142.
    if (option == OPTION_MUSIC) SetMusicVolumeOption(142);
}

void chooseDetail(int detail) {
    // Choosing custom when already custom does nothing; otherwise the detail option is set only
    // when it changes, and the buttons are redrawn.
    if (detail == DETAIL_CUSTOM) {
        if (GameOptions[OPTION_DETAIL] == DETAIL_CUSTOM) return;
        SetDetailOption(DETAIL_CUSTOM);
        showDetail();
        return;
    }
    if (GameOptions[OPTION_DETAIL] != detail) SetDetailOption(static_cast<std::uint8_t>(detail));
    showDetail();
}

void pressFeature(std::int32_t id) {
    // The id is decoded into group and level; an unknown group, a level past the row or a level
    // without a button is ignored.
    const int group = FeatureButtonGroup(id), level = FeatureButtonLevel(id);
    FeatureRow* row = rowOfGroup(group);
    if (!row || level >= row->levels || !row->present[level]) return;
    const DetailFeature* f = detailFeatureOf(CfgFeatures[group].name);
    const int feature = GetCfgLevelFeature(row->first + level);
    // A switch toggles the feature's shown value; a level button sets its level.
    std::uint8_t value = static_cast<std::uint8_t>(level);
    // A switch row toggles the shown value; a level row sets the pressed level, so pressing level
    // 2 sets 2.
    if (row->kind == 1) value = featureValue(*f) ? 0 : 1;
    f->set(feature, value);
}

// Shows the resolution buttons the renderer can use: software all three;
// hardware 800 x 600 and 320 x 200 only where the hardware layer can show
// them (a resolution it cannot show becomes the middle one).
void showResolutionButtons() {
    // Hardware limits apply only when the option asks for hardware and the layer is available.
    const bool hardware = GameOptions[OPTION_HWACL] && hwaclAvailable();
    const bool high = !hardware || hwaclResolutionOk(800, 600);
    const bool low = !hardware || hwaclResolutionOk(320, 200);
    // An unsupported selected resolution falls back to the middle one before the buttons are
    // revealed.
    if (!high && GameOptions[OPTION_REZ] == 2) SetRezOption(1);
    if (!low && GameOptions[OPTION_REZ] == 0) SetRezOption(1);
    reveal(&highResButton, high);
    reveal(&lowResButton, low);
    showResolution();
}

// The renderer list's selection: the other renderer becomes the HWACL
// option; the features are evaluated for it and their rows rebuilt.
void chooseRenderer(TextScroll*, TextScrollLine* line, TextScrollLine*) {
    // A null line, or the renderer already chosen, changes nothing.
    if (!line) return;
    const std::uint8_t hardware = line->value == RENDERER_HARDWARE ? 1 : 0;
    if ((GameOptions[OPTION_HWACL] ? 1 : 0) == hardware) return;
    SetHwaclOption(hardware);
    // Switching to software also resets the resolution to the middle one.
    if (!hardware) SetRezOption(1);
    // The mode level and feature availability are set before the rows are rebuilt, so the rows
    // show what the new renderer offers.
    SetCurrentModeLevel(hardware && hwaclAvailable() ? 1 : 0);
    EvaluateFeatures();
    buildFeatureRows();
    showResolutionButtons();
    RefreshFeatureButtons(0);
}

// "Software Only" and, with a hardware renderer installed, "Hardware"; the
// current line is the renderer the options ask for.
void fillRendererList() {
    rendererList.font = GuiBitmapFonts[1];
    // The region takes the front end palette before the list is drawn.
    if (rendererRegion.pixels) ChangeBitmapRegionPalette(&rendererRegion, 0, 256, FrontEndPalette());
    ClearTextScroll(&rendererList);
    AddTextScrollLine(&rendererList, "Software Only", RENDERER_SOFTWARE);
    const bool installed = hwaclAvailable();
    if (installed) AddTextScrollLine(&rendererList, "Hardware", RENDERER_HARDWARE);
    // Hardware is selected only when the option asks for it and a hardware renderer is installed.
    SelectTextScrollItem(&rendererList, GameOptions[OPTION_HWACL] && installed ? RENDERER_HARDWARE : RENDERER_SOFTWARE);
    // The bar is bound and the list drawn only when the region has pixels.
    if (rendererRegion.pixels) {
        SetTextScrollBar(&rendererList, &rendererRegion, &rendererBar);
        DrawTextScroll(&rendererList, &rendererRegion);
    }
}

// A feature button's tooltip: the name of the capability feature of its level.
void showFeatureTip(std::int32_t id) {
    const FeatureRow* row = rowOfGroup(FeatureButtonGroup(id));
    const int level = FeatureButtonLevel(id);
    // Same checks as pressFeature; an unknown button shows no tip.
    if (!row || level >= row->levels || !row->present[level]) return;
    featureTip.gadgetId = id;
    std::snprintf(featureTip.text, sizeof featureTip.text, "%s", GetFeature(GetCfgLevelFeature(row->first + level))->name);
    ShowKBTToolTip(&featureTip, &OptionsWindow);
}

// A volume bar moved: line and page steps click every time, a drag one time in six.
void volumeEvent(const GuiEvent* event) {
    const bool drag = event->kind == DM_SB_THUMBTRACK || event->kind == DM_SB_THUMBPOSITION;
    // Line and page steps always click. On a drag the counter is incremented first, so the 1st,
    // 7th, 13th and so on drag events click. The speech bar plays no effect and counts
    // speechSamples instead.
    const bool click = !drag || (++OptionsVolumeClicks % 6) == 1;
    switch (event->b) {
        case OPT_SFX_VOL:
            SetSoundFxVolumeOption(static_cast<std::uint8_t>(
                SfxVolumeFromBar(rangeOf(sfxBar), sfxBar.position, GameOptions[OPTION_SOUNDFX_VOLUME])));
            if (click) PlayGuiEffect(0);
            break;
        case OPT_SPEECH_VOL:
            SetSpeechVolumeOption(static_cast<std::uint8_t>(
                SpeechVolumeFromBar(rangeOf(speechBar), speechBar.position, GameOptions[OPTION_SPEECH_VOLUME])));
            ++speechSamples;
            break;
        case OPT_MUSIC_VOL:
            SetMusicVolumeOption(static_cast<std::uint8_t>(
                MusicByteFromBar(rangeOf(musicBar), musicBar.position, GameOptions[OPTION_MUSIC_VOLUME])));
            if (click) PlayGuiEffect(2);
            break;
        case OPT_SS_SCROLLBAR:
            // Moving the renderer list's bar redraws the list.
            DrawTextScroll(&rendererList, &rendererRegion);
            if (click) PlayGuiEffect(2);
            break;
        default:
            break;
    }
}

}  // namespace

std::int32_t OptionsGetGagetId(const char* name) {
    // The window's own name maps to OPTIONS_WINDOW_ID; any other name must be in OPTIONS_GADGETS,
    // or the error is fatal.
    if (std::strcmp(name, "Options") == 0) return OPTIONS_WINDOW_ID;
    for (const GadgetName& g : OPTIONS_GADGETS)
        if (std::strcmp(g.name, name) == 0) return g.id;
    FatalError("Cannot find Gadget '%s' in option xlate table", name);
    return -1;
}

const char* OptionLabelOf(const char* tag) {
    for (const OptionLabel& l : OPTION_LABELS)
        if (std::strcmp(l.tag, tag) == 0) return l.label;
    // An unknown tag is a fatal error.
    FatalError("Cannot find Tag: %s in option xlate table", tag);
    return "";
}

const char* OptionKindHeading(int kind) {
    switch (kind) {
        case 1: return "On/Off";
        case 2: return "Low/High";
        case 3: return "Low/Med/High";
        // Kind 4 and any other value give the four-level heading.
        default: return "Off/Low/Med/High";
    }
}

// Each volume unit moves the bar trunc(range / 64) steps; with the effects bar's range of 64 that
// is one step, so volume 40 sits at 40.
std::int32_t SfxBarPosition(std::int32_t range, int volume) {
    return static_cast<std::int32_t>(std::trunc(range / 64.0)) * volume;
}
int SfxVolumeFromBar(std::int32_t range, std::int32_t position, int old) {
    // A zero range keeps the old volume instead of dividing by zero.
    if (range == 0) return old;
    return static_cast<int>(std::trunc(64.0 / range * position));
}
// Each speech volume unit is trunc(range / 127) steps; at range 127 the round trip is exact.
std::int32_t SpeechBarPosition(std::int32_t range, int volume) {
    return static_cast<std::int32_t>(std::trunc(range / 127.0)) * volume;
}
int SpeechVolumeFromBar(std::int32_t range, std::int32_t position, int old) {
    // A zero range keeps the old volume.
    if (range == 0) return old;
    return static_cast<int>(std::trunc(127.0 / range * position));
}
// The bar stands at byte - 101 (one step below the byte's own volume), while
// reading it back adds 100: a round trip lowers the byte by one.
std::int32_t MusicBarPosition(std::int32_t range, int byte) {
    // With range 127, byte 120 stands at (120 - 101) * 3 = 57, which reads back as 57 / 3 + 100 =
    // 119. Byte 100 stands at 0 and reads back as 100.
    if (byte == 100) return 0;
    return (byte - 101) * static_cast<std::int32_t>(std::trunc(range / 127.0)) * 3;
}
int MusicByteFromBar(std::int32_t range, std::int32_t position, int old) {
    // A zero range keeps the old byte.
    if (range == 0) return old;
    return static_cast<int>(std::trunc(127.0 / range * position / 3.0 + 100.0));
}

int PlaceFeatureRows(const char* language, FeatureRowPlace* rows, int capacity) {
    // Kinds are placed from 4 down to 1, and each kind's groups in table order with a heading
    // before its first group. y advances by OPTIONS_ROW_HEIGHT even past capacity, while count
    // stops at capacity.
    int count = 0, column = 0, y = OPTIONS_FIRST_ROW;
    auto place = [&](int group, int kind) {
        if (count < capacity) rows[count++] = FeatureRowPlace{group, kind, column, y};
        y += OPTIONS_ROW_HEIGHT;
    };
    for (int kind = 4; kind >= 1; --kind) {
        bool headed = false;
        for (int g = 0; g < groupCount(); ++g) {
            const cfg_feature& f = CfgFeatures[g];
            // Groups of another kind, or with no available level, are skipped; each placed group's
            // label and feature are looked up first, so a missing one is fatal here.
            if (f.heading != kind || !groupAvailable(g)) continue;
            (void)OptionLabelOf(f.name);
            (void)detailFeatureOf(f.name);
            if (!headed) {
                place(-1, kind);
                headed = true;
            }
            // The test comes after the heading is placed, so a heading can end a column while its
            // first row opens the next.
            if (y + OPTIONS_ROW_HEIGHT > OPTIONS_LAST_ROW) {
                ++column;
                y = OPTIONS_FIRST_ROW;
                // A new column repeats the heading: always without a language
                // folder, only the second column with one, never in Italian.
                const bool repeat = !language || (std::strcmp(language, "italian") != 0 && column == 1);
                if (repeat) place(-1, kind);
            }
            place(g, kind);
        }
    }
    return count;
}

void CreateOptionsWindow() {
    // Handlers and the name lookup are registered on every call; the gadgets themselves are built
    // only once, until ResetOptionsWindow.
    GuiEventHandlers[OPTIONS_WINDOW_ID] = OptionsEvent;
    ScreenFrames[OPTIONS_WINDOW_ID] = OptionsFrame;
    SetScreenGadgetLookup(OPTIONS_WINDOW_ID, OptionsGetGagetId);
    if (built) return;
    OptionsWindow.windowId = OPTIONS_WINDOW_ID;
    AddWinfoWindow(&OptionsWindow);
    AddWinfoFrame(&soundFrame, &OptionsWindow, 0, OPT_SOUND_FRAME);
    AddWinfoFrame(&camoFrame, &OptionsWindow, 0, OPT_CAMO_FRAME);
    AddWinfoFrame(&globalFrame, &OptionsWindow, 0, OPT_GLOBAL_PARAMS);
    AddWinfoFrame(&detailFrame, &OptionsWindow, 0, OPT_DETAIL_VIEW);
    // Fifteen text gadgets, into the sixteen-entry texts array.
    constexpr std::int32_t textIds[] = {OPT_TXT_SOUNDS, OPT_SFX_TXT, OPT_SPEECH_TXT, OPT_MUSIC_TXT, OPT_CAMO_TXT_1,
                                        OPT_KBD_TXT, OPT_TXT, OPT_MFD_TXT, OPT_GBL_DTL, OPT_VOL_LOW,
                                        OPT_VOL_HIGH, OPT_VOL_LOW_1, OPT_VOL_HIGH_1, OPT_VOL_LOW_2, OPT_VOL_HIGH_2};
    for (std::size_t i = 0; i < std::size(textIds); ++i) {
        texts[i].gadgetId = textIds[i];
        AddWinfoText(&texts[i], &OptionsWindow);
    }
    joystickText.gadgetId = OPT_JSTCK_TXT;
    AddWinfoText(&joystickText, &OptionsWindow);
    addFixedButton(&confirmButton, OPT_CONFIRM, OWNERDRAW_PUSH);
    // Confirm and Cancel take dialog ids 1 and 2.
    SetOwnerDrawDialogId(&confirmButton, 1);
    addFixedButton(&cancelButton, OPT_CANCEL, OWNERDRAW_PUSH);
    SetOwnerDrawDialogId(&cancelButton, 2);
    addFixedButton(&calibButton, OPT_CALIB, OWNERDRAW_PUSH);
    addFixedButton(&sfxButton, OPT_SFX_BTN, OWNERDRAW_TOGGLE);
    addFixedButton(&speechButton, OPT_SPEECH_BTN, OWNERDRAW_TOGGLE);
    addFixedButton(&musicButton, OPT_MUSIC_BTN, OWNERDRAW_TOGGLE);
    addFixedButton(&mfdButton, OPT_MFD_BTN, OWNERDRAW_TOGGLE);
    addFixedButton(&camo1Button, OPT_CAMO_1, OWNERDRAW_TOGGLE);
    addFixedButton(&camo2Button, OPT_CAMO_2, OWNERDRAW_TOGGLE);
    addFixedButton(&kbdButton, OPT_KBD, OWNERDRAW_TOGGLE);
    addFixedButton(&jstkButton, OPT_JSTK, OWNERDRAW_TOGGLE);
    addFixedButton(&lowResButton, OPT_LOW_RES, OWNERDRAW_TOGGLE);
    addFixedButton(&medResButton, OPT_MED_RES, OWNERDRAW_TOGGLE);
    addFixedButton(&highResButton, OPT_HIGH_RES, OWNERDRAW_TOGGLE);
    addFixedButton(&globalLow, OPT_GLOBAL_LOW, OWNERDRAW_TOGGLE);
    addFixedButton(&globalMedium, OPT_GLOBAL_MEDIUM, OWNERDRAW_TOGGLE);
    addFixedButton(&globalHigh, OPT_GLOBAL_HIGH, OWNERDRAW_TOGGLE);
    addFixedButton(&globalCustom, OPT_GLOBAL_CUSTOM, OWNERDRAW_TOGGLE);
    addFixedButton(&diffLow, OPT_DIFF_LOW, OWNERDRAW_TOGGLE);
    addFixedButton(&diffMed, OPT_DIFF_MED, OWNERDRAW_TOGGLE);
    addFixedButton(&diffHigh, OPT_DIFF_HIGH, OWNERDRAW_TOGGLE);
    // The bars' ranges: the effects volume runs to 64, speech and music to 127.
    sfxBar.gadgetId = OPT_SFX_VOL;
    speechBar.gadgetId = OPT_SPEECH_VOL;
    musicBar.gadgetId = OPT_MUSIC_VOL;
    for (ScrollbarRecord* bar : {&sfxBar, &speechBar, &musicBar}) {
        bar->minimum = 0;
        bar->maximum = bar == &sfxBar ? 64 : 127;
        bar->line = 1;
        // Arrows move one unit, and a page moves eight.
        bar->page = 8;
        AddWinfoHScrollBar(bar, &OptionsWindow);
    }
    camoRegion.gadgetId = OPT_CAMO_PATTERN;
    AddWinfoBitmapRegion(&camoRegion, &OptionsWindow);
    AddWinfoFrame(&rendererFrame, &OptionsWindow, 0, OPT_SS_FRAME);
    rendererRegion.gadgetId = OPT_SS_BITMAP;
    AddWinfoBitmapRegion(&rendererRegion, &OptionsWindow);
    // Memory for the renderer region's five lines is taken here and freed in ResetOptionsWindow.
    wintAllocForRegion(&rendererRegion, RENDERER_LINES);
    rendererBar.gadgetId = OPT_SS_SCROLLBAR;
    AddWinfoVScrollBar(&rendererBar, &OptionsWindow);
    SetUpTextScroll(&rendererList, RENDERER_LINES);
    rendererList.lineHeight = RENDERER_LINE_HEIGHT;
    rendererList.background = 0;
    rendererList.textColour = 9;
    rendererList.highlight = 16;
    // Selecting a renderer line calls chooseRenderer.
    rendererList.select = chooseRenderer;
    ApplyExcludeLists(&OptionsWindow);
    SetCurrentModeLevel(GameOptions[OPTION_HWACL] && hwaclAvailable() ? 1 : 0);
    EvaluateFeatures();
    // The window stays hidden until OpenOptions.
    ConcealWindow(&OptionsWindow);
    built = true;
}

void OpenOptions() {
    CreateOptionsWindow();
    // Feature availability is evaluated for the current renderer before the rows are built, and
    // the rows exist before refreshOptionButtons repaints them through showDetail.
    SetCurrentModeLevel(GameOptions[OPTION_HWACL] && hwaclAvailable() ? 1 : 0);
    EvaluateFeatures();
    buildFeatureRows();
    loadCamoPicture(0);
    loadCamoPicture(1);
    refreshOptionButtons();
    setVolumeBars();
    fillRendererList();
    showResolutionButtons();
    const int realism = GameOptions[OPTION_REALISM];
    // Opened from the main menu all three difficulty buttons show; during play only the current
    // one does.
    reveal(&diffLow, OptionsFromMainMenu || realism == 1);
    reveal(&diffMed, OptionsFromMainMenu || realism == 2);
    reveal(&diffHigh, OptionsFromMainMenu || realism == 3);
    // During play the game is paused while the screen is open; CloseOptions puts back the saved
    // state.
    if (!OptionsFromMainMenu) {
        savedPause = Paused;
        Paused = 1;
    }
    SetCurrentScreen(OPTIONS_WINDOW_ID);
    RevealWindow(&OptionsWindow);
    if (camoRegion.pixels) ShowBitmapRegion(&camoRegion);
    // Compared in CloseOptions to decide whether the screen mode must change.
    savedRez = GameOptions[OPTION_REZ];
    // Events queued before opening are discarded.
    FlushGuiEvents();
    closing = false;
    speechSamples = 0;
    OptionsVolumeClicks = 0;
}

void CloseOptions() {
    // The GUI allocations are reset first. Opened from the main menu, the window hides and the
    // main menu returns. Opened from play, the pause comes back and the mode changes only if the
    // resolution did.
    ResetGuiAlloc();
    if (OptionsFromMainMenu) {
        OptionsFromMainMenu = 0;
        FlushGuiEvents();
        ConcealWindow(&OptionsWindow);
        OpenMainMenu();
        return;
    }
    Paused = savedPause;
    if (GameOptions[OPTION_REZ] != savedRez) SetGameRez();
    SetCurrentScreen(SCREEN_NONE);
    ConcealWindow(&OptionsWindow);
}

int OptionsEvent(GuiEvent* event) {
    // After Confirm or Cancel, no further event is handled until the next OpenOptions.
    if (closing) return 0;
    switch (event->kind) {
        case DM_BUTTONPRESSED: {
            const std::int32_t id = event->b;
            switch (id) {
                case OPT_CALIB:
                    // The calibrator runs with the options window as its owner; the event does not
                    // close the screen.
                    SetDeactivateMode(0, 1);
                    SetCalibratorOwner(&OptionsWindow);
                    LaunchJoystickCalibrator();
                    return 0;
                case OPT_DIFF_HIGH: SetRealismOption(3); showDifficulty(); return 0;
                case OPT_DIFF_MED: SetRealismOption(2); showDifficulty(); return 0;
                case OPT_DIFF_LOW: SetRealismOption(1); showDifficulty(); return 0;
                case OPT_HIGH_RES: SetRezOption(2); showResolution(); return 0;
                case OPT_MED_RES: SetRezOption(1); showResolution(); return 0;
                case OPT_LOW_RES: SetRezOption(0); showResolution(); return 0;
                case OPT_CONFIRM: {
                    // The custom-detail flag goes to both the configuration write and the backup.
                    // During play every option is marked changed, and the changed features are
                    // applied before closing.
                    closing = true;
                    const bool custom = GameOptions[OPTION_DETAIL] == DETAIL_CUSTOM;
                    WriteGameCfg(custom ? 1 : 0);
                    SaveOptionsBackup(custom ? 1 : 0);
                    if (!OptionsFromMainMenu) std::memset(GameOptionsChanged, 1, sizeof GameOptionsChanged);
                    ApplyChangedFeatures(1);
                    CloseOptions();
                    return 1;
                }
                case OPT_CANCEL:
                    // The options are restored; during play the feature values are applied again
                    // through RefreshFeatureButtons(1).
                    closing = true;
                    RestoreOptions();
                    if (!OptionsFromMainMenu) RefreshFeatureButtons(1);
                    CloseOptions();
                    return 1;
                case OPT_SPEECH_BTN:
                case OPT_SFX_BTN:
                case OPT_MUSIC_BTN:
                    toggleSound(id);
                    return 0;
                case OPT_CAMO_2: SetCamouflageOption(1); showCamouflage(); return 0;
                case OPT_CAMO_1: SetCamouflageOption(0); showCamouflage(); return 0;
                case OPT_GLOBAL_HIGH: chooseDetail(2); return 0;
                case OPT_GLOBAL_MEDIUM: chooseDetail(1); return 0;
                case OPT_GLOBAL_LOW: chooseDetail(0); return 0;
                case OPT_GLOBAL_CUSTOM: chooseDetail(DETAIL_CUSTOM); return 0;
                case OPT_KBD: SetControlOption(0); showControlButtons(); return 0;
                case OPT_JSTK: SetControlOption(1); showControlButtons(); return 0;
                case OPT_MFD_BTN:
                    SetQuickMfdOption(GameOptions[OPTION_QUICK_MFD] ? 0 : 1);
                    press(&mfdButton, GameOptions[OPTION_QUICK_MFD] != 0);
                    return 0;
                default:
                    // Ids from OPT_FEATURE_BASE up belong to the feature buttons.
                    if (id >= OPT_FEATURE_BASE) pressFeature(id);
                    return 0;
            }
        }
        case DM_SB_LINEUP:
        case DM_SB_LINEDOWN:
        case DM_SB_PAGEUP:
        case DM_SB_PAGEDOWN:
        case DM_SB_THUMBTRACK:
        case DM_SB_THUMBPOSITION:
            volumeEvent(event);
            return 0;
        case DM_EXTOOLTIPHIT:
            // Feature buttons show their level's feature name; others use the description's
            // tooltip.
            if (event->b >= OPT_FEATURE_BASE) showFeatureTip(event->b);
            else UpdateGadgetToolTip(event->b, &OptionsWindow);
            return 0;
        default:
            return 0;
    }
}

void OptionsFrame() {
    // Each frame the renderer region is hit-tested and the left press cleared after it; a change
    // in joystick presence redraws the control buttons.
    if (rendererRegion.pixels) {
        wintHitTest(&OptionsWindow, &rendererRegion);
        OptionsWindow.leftPressed = 0;
    }
    if (joystickShown >= 0 && (IsJoystickPresent() ? 1 : 0) != joystickShown) showControlButtons();
}

void RefreshFeatureButtons(int apply) {
    for (int r = 0; r < featureRowCount; ++r) {
        FeatureRow& row = featureRows[r];
        const DetailFeature* f = detailFeatureOf(CfgFeatures[row.group].name);
        const int value = featureValue(*f);
        for (int l = 0; l < row.levels; ++l) {
            if (!row.present[l]) continue;
            // A switch row is down when the value is non-zero; a level row has the button of the
            // value's level down. With apply set, each present level's feature is set to the
            // value.
            const bool down = row.kind == 1 ? value != 0 : l == value;
            press(&row.buttons[l], down);
            if (apply) f->set(GetCfgLevelFeature(row.first + l), static_cast<std::uint8_t>(value));
        }
    }
}

void ResetOptionsWindow() {
    // Clears every record and flag so the next CreateOptionsWindow builds the window again; the
    // region's line memory and the text scroll are freed before their records are cleared.
    built = false;
    closing = false;
    OptionsWindow = GuiWindow{};
    for (OwnerDrawRecord* b : {&confirmButton, &cancelButton, &calibButton, &sfxButton, &speechButton, &musicButton,
                               &mfdButton, &camo1Button, &camo2Button, &kbdButton, &jstkButton, &lowResButton,
                               &medResButton, &highResButton, &globalLow, &globalMedium, &globalHigh, &globalCustom,
                               &diffLow, &diffMed, &diffHigh})
        *b = OwnerDrawRecord{};
    sfxBar = speechBar = musicBar = ScrollbarRecord{};
    for (GuiText& t : texts) t = GuiText{};
    joystickText = GuiText{};
    soundFrame = camoFrame = globalFrame = detailFrame = StaticWindowRecord{};
    camoRegion = BitmapRegion{};
    wintFreeForRegion(&rendererRegion);
    FreeTextScroll(&rendererList);
    rendererList = TextScroll{};
    rendererRegion = BitmapRegion{};
    rendererBar = ScrollbarRecord{};
    rendererFrame = StaticWindowRecord{};
    featureTip = WinfoTooltip{};
    for (FeatureRow& row : featureRows) row = FeatureRow{};
    for (GuiText& h : headings) h = GuiText{};
    featureRowCount = headingCount = 0;
    joystickShown = -1;
    camoLoaded[0] = camoLoaded[1] = false;
    OptionsFromMainMenu = 0;
}
