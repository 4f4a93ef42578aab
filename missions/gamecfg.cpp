/*
 * Reads and writes the game's settings file. LoadGameSettings resets the options and parses
 * GAME.CFG through GameCfgVariables. A string key's value lands in cfgValue, and its handler
 * parses the numbers from it and applies them to GameOptions, feature levels or sound setters;
 * number keys are stored straight into their variables. WriteGameCfg rereads the file, replaces
 * each key it owns with a fresh line appended at the end and saves the text, so lines it does not
 * own are kept. TrimGameCfg cuts a small file at its first zero byte.
 */
#include "missions/gamecfg.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "acmi/recorder.h"
#include "avionics/aid.h"
#include "avionics/views.h"
#include "cockpit/hudvars.h"
#include "core/capflags.h"
#include "core/diskfile.h"
#include "core/parsecfg.h"
#include "core/windebug.h"
#include "gui/options.h"
#include "hwacl/hwacl.h"
#include "input/joystick.h"
#include "input/keycmds.h"
#include "input/tracker.h"
#include "missions/gameopts.h"
#include "planner/routeplan_pending.h"
#include "platform/paths.h"
#include "render/font.h"
#include "render/polypool.h"
#include "sim/colldata.h"
#include "sound/options_pending.h"

// Built in LoadGameSettings from 0x3000 plus bits chosen by the joystick's axis flags.
std::uint32_t JoystickOptionWord = 0;
// Set when a REALISM line is read, and written back as that line's first value.
std::uint8_t RealismPresent = 0;
// Holds the second through seventh values of the REALISM line.
std::uint8_t RealismSettings[6] = {};

namespace {

// Chooses the renderer (the first call does) and answers its AGP support:
// the hardware layer's large-texture-memory flag, which only a back end with
// more than 6,000,000 bytes of texture memory sets.
std::int32_t rendererAgpSupport() { return InitRendererAndQueryMemory(); }

constexpr int CFG_VALUE_MAX = 80;
// The value of the string keys, the rest of the line after "=".
char cfgValue[CFG_VALUE_MAX + 1];

// Reads up to `count` numbers of a comma-separated value; the count read.
int readShorts(const char* text, std::int16_t* values, int count) {
    int read = 0;
    const char* p = text;
    while (read < count) {
        char* end = nullptr;
        const long value = std::strtol(p, &end, 10);
        if (end == p) break;
        values[read++] = static_cast<std::int16_t>(value);
        p = end;
        while (*p == ' ' || *p == '\t') ++p;
        if (*p != ',') break;
        ++p;
    }
    return read;
}

// Keeps the low 8 bits, so 300 becomes 44 and -1 becomes 255.
std::uint8_t lowByte(std::int16_t value) { return static_cast<std::uint8_t>(value & 0xFF); }

// Whether the named capability feature has that level. A damaged file's
// detail value outside the feature's levels is skipped whole.
bool featureHasLevel(const char* name, int level) {
    for (int n = 0; n < FEATURE_MAX && CfgFeatures[n].name[0]; ++n)
        if (std::strcmp(CfgFeatures[n].name, name) == 0)
            return level >= 0 && CfgFeatures[n].firstLevel + level <= CfgFeatures[n].lastLevel;
    // Unknown feature: SetFeatureLevel reports it.
    return true;
}

// An unparsable value leaves the option as it was.
void onByte(int option) {
    std::int16_t value = 0;
    if (readShorts(cfgValue, &value, 1) == 1) GameOptions[option] = lowByte(value);
}

// The option and the feature level change together, and only for a valid level.
void onDetail(int option, const char* feature) {
    std::int16_t value = 0;
    if (readShorts(cfgValue, &value, 1) != 1) return;
    if (!featureHasLevel(feature, value)) return;
    GameOptions[option] = lowByte(value);
    SetFeatureLevel(feature, value);
}

template <void (*Setter)(std::uint8_t)>
void onSetter(ParseCfgVariable*) {
    std::int16_t value = 0;
    if (readShorts(cfgValue, &value, 1) == 1) Setter(lowByte(value));
}

template <int Option>
void onOption(ParseCfgVariable*) {
    onByte(Option);
}

template <int Option, const char* Feature>
void onFeature(ParseCfgVariable*) {
    onDetail(Option, Feature);
}

// The first value also switches the voice and the warnings; the second, when present, is the
// volume.
void onBetty(ParseCfgVariable*) {
    std::int16_t v[2] = {0, 0};
    const int n = readShorts(cfgValue, v, 2);
    if (n < 1) return;
    BettyOptionEnabled = v[0] ? 1 : 0;
    BettyVoiceOn = BettyWarningsOn = v[0] ? 1 : 0;
    SetBettyOption(lowByte(v[0]));
    if (n >= 2) SetBettyVolumeOption(lowByte(v[1]));
}

// The third value sets the speech quality only when it is a valid level.
void onSpeech(ParseCfgVariable*) {
    std::int16_t v[3] = {0, 0, 0};
    const int n = readShorts(cfgValue, v, 3);
    if (n < 1) return;
    SpeechEnabled = v[0];
    SetSpeechOption(lowByte(v[0]));
    if (n >= 2) SetSpeechVolumeOption(lowByte(v[1]));
    if (n >= 3 && featureHasLevel("SPEECH QUALITY", v[2])) {
        GameOptions[OPTION_SPEECH_QUALITY] = lowByte(v[2]);
        SetFeatureLevel("SPEECH QUALITY", v[2]);
    }
}

// For example, "1,50,8,200" sets 8 effect channels and stores a boost option of 200 but a boost of
// 127. A boost value is read only when three values were read; otherwise it is 64. A channel count
// of 0 leaves the channels as they are.
void onSoundFx(ParseCfgVariable*) {
    std::int16_t v[3] = {0, 0, 0};
    const int n = readShorts(cfgValue, v, 3);
    if (n < 1) return;
    int level = 64;
    if (n == 3) {
        // The fourth value is a plain int after the third comma.
        const char* p = cfgValue;
        // Stops just past the third comma, where the fourth value starts.
        for (int commas = 0; *p && commas < 3; ++p)
            if (*p == ',') ++commas;
        char* end = nullptr;
        const long value = std::strtol(p, &end, 10);
        if (end != p) level = static_cast<int>(value);
    }
    SoundFxEnabled = v[0];
    SetSoundFxOption(lowByte(v[0]));
    if (n >= 2) SetSoundFxVolumeOption(lowByte(v[1]));
    if (n >= 3 && v[2] != 0) SetEffectChannels(v[2]);
    SetSoundBoostOption(level);
    SetSoundBoost(std::clamp(level, 0, 127));
}

// The stored volume is 100 plus the file's value divided by 3, and WriteGameCfg reverses this: a
// file value of 90 is stored as 130 and written back as 90, while 100 becomes 133 and then 99.
// When music is unavailable the volume option is 0.
void onMusic(ParseCfgVariable*) {
    std::int16_t v[2] = {0, 0};
    const int n = readShorts(cfgValue, v, 2);
    if (n < 1) return;
    MusicEnabled = v[0];
    if (v[0]) {
        MusicEnabled = MusicAvailable = static_cast<std::uint8_t>(InitMusic());
    } else {
        CloseAweManager();
    }
    SetMusicOption(lowByte(v[0]));
    const unsigned volume = n >= 2 ? lowByte(v[1]) : 0;
    SetMusicVolumeOption(MusicAvailable ? static_cast<std::uint8_t>(100 + volume / 3) : 0);
}

// The first value only marks the line as present; the values after it fill RealismSettings.
void onRealism(ParseCfgVariable*) {
    int v[7] = {};
    const int n = std::sscanf(cfgValue, "%d,%d,%d,%d,%d,%d,%d", &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6]);
    if (n < 1) return;
    RealismPresent = 1;
    for (int k = 1; k < n; ++k) RealismSettings[k - 1] = static_cast<std::uint8_t>(v[k] & 0xFF);
}

// Value 1 gives tracker type 1; values 2-5 give type 2 on ports 1-4; values 6-9 give type 3 on
// ports 1-4; anything else gives type 0 on port 1.
void onVrHelmet(ParseCfgVariable*) {
    int value = 0;
    if (std::sscanf(cfgValue, "%d", &value) != 1) return;
    HeadTrackerType = 0;
    HeadTrackerPort = 1;
    if (value == 1) {
        HeadTrackerType = 1;
    } else if (value >= 2 && value <= 5) {
        HeadTrackerType = 2;
        HeadTrackerPort = static_cast<std::uint16_t>(value - 1);
    } else if (value >= 6 && value <= 9) {
        HeadTrackerType = 3;
        HeadTrackerPort = static_cast<std::uint16_t>(value - 5);
    }
}

void onCamouflage(ParseCfgVariable*) { onByte(OPTION_CAMOUFLAGE); }

// Copies the value, cut to fit HelpPath.
void onHelpPath(ParseCfgVariable*) { std::snprintf(HelpPath, sizeof HelpPath, "%s", cfgValue); }

// Reads up to WIDE_ANGLE_VIEW_MAX view numbers separated by whitespace. Numbers outside the table,
// such as the -1 that fills unused places, are skipped, and existing flags are never cleared.
void onWideAngleViews(ParseCfgVariable*) {
    const char* p = cfgValue;
    for (int k = 0; k < WIDE_ANGLE_VIEW_MAX; ++k) {
        char* end = nullptr;
        const long view = std::strtol(p, &end, 10);
        if (end == p) break;
        p = end;
        // Views 0-69: a larger number would reach past the view table.
        if (view >= 0 && view < VIEW_TABLE_SIZE) ViewTable[view].DisplayFlag = 1;
    }
}

// Any value sets smoothing to 0.
void onSmoothing(ParseCfgVariable*) { GameOptions[OPTION_SMOOTHING] = 0; }

// Named arrays because a string literal cannot be a template argument; these give onFeature
// objects with linkage.
constexpr char kUpdateMfds[] = "UPDATE MFDS";
constexpr char kTransparentClouds[] = "TRANSPARENT CLOUDS";
constexpr char kDustTrails[] = "DUST TRAILS";
constexpr char kCockpitReflections[] = "COCKPIT REFLECTIONS";
constexpr char kContrails[] = "CONTRAILS";
constexpr char kShowWeapons[] = "SHOW WEAPONS";
constexpr char kSmoke[] = "SMOKE";
constexpr char kShipWakes[] = "SHIP WAKES";
constexpr char kMissileTrails[] = "MISSILE TRAILS";
constexpr char kBuildingShadows[] = "BUILDING SHADOWS";
constexpr char kExplosionsDetail[] = "EXPLOSIONS DETAIL";
constexpr char kBuildingTexture[] = "BUILDING TEXTURE";
constexpr char kFlashClouds[] = "FLASH CLOUDS";
constexpr char kLss[] = "LIGHT SOURCED SHADING";
constexpr char kQ71Shadows[] = "Q71 SHADOWS";
constexpr char kAircraftShadows[] = "AIRCRAFT SHADOWS";
constexpr char kGEffects[] = "G EFFECTS";
constexpr char kUrbanDetail[] = "URBAN DETAIL";

// The value is stored as text in cfgValue, up to 80 characters, and the handler then parses it.
#define CFG_STRING(key, handler) {key, CFG_TYPE_STRING, cfgValue, CFG_VALUE_MAX, nullptr, handler}
// The value is parsed as an integer straight into the variable, with no handler.
#define CFG_NUMBER(key, variable) {key, CFG_TYPE_INT, &variable, sizeof variable, nullptr, nullptr}

// Ends with an empty-key entry. DIFFICULTY sets OPTION_REALISM, while REALISM has its own handler
// and values.
ParseCfgVariable GameCfgVariables[] = {
    CFG_STRING("INSTALL", onOption<OPTION_INSTALL>),
    CFG_STRING("UPDATE_MFDS", (onFeature<OPTION_UPDATE_MFDS, kUpdateMfds>)),
    CFG_STRING("HWACL", onSetter<SetHwaclOption>),
    CFG_STRING("TCLOUDS", (onFeature<OPTION_TRANSPARENT_CLOUDS, kTransparentClouds>)),
    CFG_STRING("DETAIL", onSetter<SetDetailOption>),
    CFG_STRING("REZ", onSetter<SetRezOption>),
    CFG_STRING("QUICKMFD", onSetter<SetQuickMfdOption>),
    CFG_STRING("BETTY", onBetty),
    CFG_STRING("SPEECH", onSpeech),
    CFG_STRING("CONTROL", onSetter<SetControlOption>),
    CFG_STRING("SOUNDFX", onSoundFx),
    CFG_STRING("CD_AUDIO", onOption<OPTION_CD_AUDIO>),
    CFG_STRING("MUSIC", onMusic),
    CFG_STRING("REALISM", onRealism),
    CFG_STRING("VRHELMET", onVrHelmet),
    CFG_STRING("CAMOUFLAGE", onCamouflage),
    CFG_STRING("DUSTTRAILS", (onFeature<OPTION_DUST_TRAILS, kDustTrails>)),
    CFG_STRING("COCKREFLECT", (onFeature<OPTION_COCKPIT_REFLECTIONS, kCockpitReflections>)),
    CFG_STRING("CONTRAILS", (onFeature<OPTION_CONTRAILS, kContrails>)),
    CFG_STRING("WEAPONS", (onFeature<OPTION_SHOW_WEAPONS, kShowWeapons>)),
    CFG_STRING("SMOKE", (onFeature<OPTION_SMOKE, kSmoke>)),
    CFG_STRING("SHIPWAKES", (onFeature<OPTION_SHIP_WAKES, kShipWakes>)),
    CFG_STRING("MISSTRAILS", (onFeature<OPTION_MISSILE_TRAILS, kMissileTrails>)),
    CFG_STRING("BUILDING_SHADOWS", (onFeature<OPTION_BUILDING_SHADOWS, kBuildingShadows>)),
    CFG_STRING("EXPL_DETAIL", (onFeature<OPTION_EXPLOSIONS_DETAIL, kExplosionsDetail>)),
    CFG_STRING("BUILD_TEXTURE", (onFeature<OPTION_BUILDING_TEXTURE, kBuildingTexture>)),
    CFG_STRING("FLASH_CLOUDS", (onFeature<OPTION_FLASH_CLOUDS, kFlashClouds>)),
    CFG_STRING("LSS", (onFeature<OPTION_LSS, kLss>)),
    CFG_STRING("Q71_SHADOWS", (onFeature<OPTION_Q71_SHADOWS, kQ71Shadows>)),
    CFG_STRING("AIRCRAFT_SHADOWS", (onFeature<OPTION_AIRCRAFT_SHADOWS, kAircraftShadows>)),
    CFG_STRING("G_EFFECTS", (onFeature<OPTION_G_EFFECTS, kGEffects>)),
    CFG_STRING("HELPPATH", onHelpPath),
    CFG_STRING("URBAN_DETAIL", (onFeature<OPTION_URBAN_DETAIL, kUrbanDetail>)),
    CFG_STRING("DIFFICULTY", onOption<OPTION_REALISM>),
    CFG_STRING("WIDE_ANGLE_VIEWS", onWideAngleViews),
    CFG_STRING("SMOOTHING", onSmoothing),
    CFG_NUMBER("HUDCOL", HUDCOL),
    CFG_NUMBER("HUDCOLIX", HUDCOLIX),
    CFG_NUMBER("JOY_X_VALUE", JOY_X_VALUE),
    CFG_NUMBER("JOY_Y_VALUE", JOY_Y_VALUE),
    CFG_NUMBER("RUDDER_MID", RUDDER_MID),
    CFG_NUMBER("NETMODE", NETMODE),
    CFG_NUMBER("RECORDER", RecorderMode),
    CFG_STRING("START_ON_RUNWAY", onOption<OPTION_START_ON_RUNWAY>),
    CFG_STRING("REARM_WINGMEN", onOption<OPTION_REARM_WINGMEN>),
    CFG_STRING("LAND_AT_ANY_BASE", onOption<OPTION_LAND_AT_ANY_BASE>),
    CFG_STRING("OTHER_FLIGHTS_IN_AIR", onOption<OPTION_OTHER_FLIGHTS_IN_AIR>),
    CFG_STRING("MORE_CANNON_ON_HARD", onOption<OPTION_MORE_CANNON_ON_HARD>),
    CFG_STRING("NO_COLLISION_ON_GROUND", onOption<OPTION_NO_COLLISION_ON_GROUND>),
    {"", 0, nullptr, 0, nullptr, nullptr},
};

#undef CFG_STRING
#undef CFG_NUMBER

bool isLineEnd(char c) { return c == '\r' || c == '\n'; }

// Replaces the key's first line (if any) by `line` at the end of the text.
void replaceLine(std::vector<char>& text, const char* key, const std::string& line) {
    DeleteCfgLine(FindCfgLine(text.data(), key));
    text.resize(std::strlen(text.data()));
    text.insert(text.end(), line.begin(), line.end());
    text.push_back('\0');
}

// Lists the flagged views, each followed by a space, and pads with "-1 " up to WIDE_ANGLE_VIEW_MAX
// places. With 3 places and only view 5 flagged, this gives "5 -1 -1 ".
std::string wideAngleViews() {
    std::string views;
    int written = 0;
    for (int view = 0; view < VIEW_TABLE_SIZE && written < WIDE_ANGLE_VIEW_MAX; ++view) {
        if (!ViewTable[view].DisplayFlag) continue;
        views += std::to_string(view) + " ";
        ++written;
    }
    for (; written < WIDE_ANGLE_VIEW_MAX; ++written) views += "-1 ";
    return views;
}

// Reads the whole file as text ending at its first zero (or Ctrl-Z) byte;
// false when it exists but cannot be read.
bool readCfgText(std::uint32_t size, std::vector<char>& text) {
    // One extra zero byte guarantees a terminator. A Ctrl-Z (26) becomes zero, so the text ends at
    // the first of either.
    text.assign(size + 1, '\0');
    if (size > 0 && !LoadDiskFile(GAME_CFG_FILE, text.data(), size)) return false;
    for (char& c : text)
        if (c == 26) c = '\0';
    text.resize(std::strlen(text.data()) + 1);
    return true;
}

// Set while a failed save has been reported: a run of failed saves (a
// read-only or full folder, a key pressed again and again) says so once.
bool saveFailureReported = false;

// Writes GAME.CFG; a failure keeps the old file and the game running, and
// is told on the debug channel and standard error. true when written.
bool saveCfgText(const char* text) {
    // A success clears the flag, so the next failure is reported again.
    if (TrySaveDiskFile(GAME_CFG_FILE, text, static_cast<long>(std::strlen(text)))) {
        saveFailureReported = false;
        return true;
    }
    if (saveFailureReported) return false;
    saveFailureReported = true;
    WinDebugPrintf(0, "unable to write %s: the settings were not saved\n", GAME_CFG_FILE);
    std::fprintf(stderr, "unable to write %s: the settings were not saved\n", GAME_CFG_FILE);
    std::fflush(stderr);
    return false;
}

}  // namespace

// Skips the rest of the line and every following CR or LF, so blank lines are skipped too; at the
// end it returns the terminator.
char* NextCfgLine(char* line) {
    while (*line && !isLineEnd(*line)) ++line;
    while (isLineEnd(*line)) ++line;
    return line;
}

// Matches a prefix: returns the first line that begins with key, or null when no line does.
char* FindCfgLine(char* text, const char* key) {
    const std::size_t length = std::strlen(key);
    for (char* line = text; *line; line = NextCfgLine(line))
        if (std::strncmp(line, key, length) == 0) return line;
    return nullptr;
}

void DeleteCfgLine(char* line) {
    // Ignores a null line and the end of the text; otherwise moves the rest of the text, with its
    // terminator, over the line and its line end.
    if (!line || !*line) return;
    char* next = NextCfgLine(line);
    std::memmove(line, next, std::strlen(next) + 1);
}

void WriteGameCfg(int full) {
    const std::uint32_t size = GetDiskFileSize(GAME_CFG_FILE);
    // A missing or empty file is first saved as empty, then read as empty text.
    if (size == 0) {
        // Missing or empty: create it; a file that cannot be created is skipped.
        if (!saveCfgText("")) return;
    }
    std::vector<char> text;
    if (!readCfgText(size, text)) return;  // changed under us: keep it as it is
    // A last line without its end must not run into the first appended line.
    const std::size_t length = std::strlen(text.data());
    if (length > 0 && !isLineEnd(text[length - 1])) {
        text.resize(length);
        text.insert(text.end(), {'\r', '\n', '\0'});
    }
    // The cap is applied to GameOptions itself, not only to the written line.
    if (GameOptions[OPTION_SOUNDFX_VOLUME] > 64) GameOptions[OPTION_SOUNDFX_VOLUME] = 64;
    // Reverses onMusic's 100 + value / 3: a stored 130 is written as 90, and anything below 100 is
    // written as 0.
    const int music = std::clamp((GameOptions[OPTION_MUSIC_VOLUME] - 100) * 3, 0, 127);

    struct DetailLine {
        const char* key;
        int option;
    };
    static constexpr DetailLine kDetail[] = {
        {"HWACL", OPTION_HWACL},
        {"DETAIL", OPTION_DETAIL},
        {"UPDATE_MFDS", OPTION_UPDATE_MFDS},
        {"TCLOUDS", OPTION_TRANSPARENT_CLOUDS},
        {"DUSTTRAILS", OPTION_DUST_TRAILS},
        {"COCKREFLECT", OPTION_COCKPIT_REFLECTIONS},
        {"CONTRAILS", OPTION_CONTRAILS},
        {"WEAPONS", OPTION_SHOW_WEAPONS},
        {"SMOKE", OPTION_SMOKE},
        {"SHIPWAKES", OPTION_SHIP_WAKES},
        {"MISSTRAILS", OPTION_MISSILE_TRAILS},
        {"BUILDING_SHADOWS", OPTION_BUILDING_SHADOWS},
        {"EXPL_DETAIL", OPTION_EXPLOSIONS_DETAIL},
        {"BUILD_TEXTURE", OPTION_BUILDING_TEXTURE},
        {"WIPE_FADE", OPTION_WIPE_FADE},
        {"LENS_FLARE", OPTION_LENS_FLARE},
        {"ENHANCED_NV", OPTION_ENHANCED_NV},
        {"FLASH_CLOUDS", OPTION_FLASH_CLOUDS},
        {"WATER_EFFECTS", OPTION_WATER_EFFECTS},
        {"ANTIALIASING", OPTION_ANTIALIASING},
        {"LSS", OPTION_LSS},
        {"Q71_SHADOWS", OPTION_Q71_SHADOWS},
        {"AIRCRAFT_SHADOWS", OPTION_AIRCRAFT_SHADOWS},
        {"G_EFFECTS", OPTION_G_EFFECTS},
        {"URBAN_DETAIL", OPTION_URBAN_DETAIL},
        {"SMOOTHING", OPTION_SMOOTHING},
    };
    auto byteLine = [&](const char* key, int value) {
        replaceLine(text, key, std::string(key) + "=" + std::to_string(value) + "\r\n");
    };
    // In full mode HWACL and DETAIL are written twice; the second replaceLine deletes the first
    // line, so each key appears once.
    if (full)
        for (const DetailLine& line : kDetail) byteLine(line.key, GameOptions[line.option]);
    byteLine("HWACL", GameOptions[OPTION_HWACL]);
    byteLine("DETAIL", GameOptions[OPTION_DETAIL]);
    byteLine("REZ", GameOptions[OPTION_REZ]);
    byteLine("QUICKMFD", GameOptions[OPTION_QUICK_MFD]);
    char line[256];
    std::snprintf(line, sizeof line, "SPEECH=%d,%d,%d\r\n", GameOptions[OPTION_SPEECH], GameOptions[OPTION_SPEECH_VOLUME],
                  GameOptions[OPTION_SPEECH_QUALITY]);
    replaceLine(text, "SPEECH", line);
    std::snprintf(line, sizeof line, "BETTY=%d,%d\r\n", GameOptions[OPTION_BETTY], GameOptions[OPTION_BETTY_VOLUME]);
    replaceLine(text, "BETTY", line);
    byteLine("CONTROL", GameOptions[OPTION_CONTROL]);
    std::snprintf(line, sizeof line, "SOUNDFX=%d,%d,%d,%d\r\n", GameOptions[OPTION_SOUNDFX],
                  GameOptions[OPTION_SOUNDFX_VOLUME], GetEffectChannels(), GetSoundBoostOption());
    replaceLine(text, "SOUNDFX", line);
    byteLine("CD_AUDIO", GameOptions[OPTION_CD_AUDIO]);
    std::snprintf(line, sizeof line, "MUSIC=%d,%d\r\n", GameOptions[OPTION_MUSIC], music);
    replaceLine(text, "MUSIC", line);
    std::snprintf(line, sizeof line, "REALISM=%d,%d,%d,%d,%d,%d,%d\r\n", RealismPresent, RealismSettings[0],
                  RealismSettings[1], RealismSettings[2], RealismSettings[3], RealismSettings[4], RealismSettings[5]);
    replaceLine(text, "REALISM", line);
    // The VRHELMET line is removed and not written back; the resize then fits the vector to the
    // shorter text.
    DeleteCfgLine(FindCfgLine(text.data(), "VRHELMET"));
    text.resize(std::strlen(text.data()) + 1);
    byteLine("CAMOUFLAGE", GameOptions[OPTION_CAMOUFLAGE]);
    byteLine("HUDCOL", HUDCOL);
    byteLine("HUDCOLIX", HUDCOLIX);
    byteLine("JOY_X_VALUE", JOY_X_VALUE);
    byteLine("JOY_Y_VALUE", JOY_Y_VALUE);
    byteLine("RUDDER_MID", RUDDER_MID);
    replaceLine(text, "WIDE_ANGLE_VIEWS", "WIDE_ANGLE_VIEWS=" + wideAngleViews() + "\r\n");
    byteLine("RECORDER", RecorderMode);
    replaceLine(text, "HELPPATH", std::string("HELPPATH=") + HelpPath + "\r\n");
    // Written as a signed byte, so a stored 255 appears as -1.
    byteLine("DIFFICULTY", static_cast<std::int8_t>(GameOptions[OPTION_REALISM]));
    saveCfgText(text.data());
}

void TrimGameCfg() {
    const std::uint32_t size = GetDiskFileSize(GAME_CFG_FILE);
    // Only files of 1 to 2048 bytes are trimmed; larger ones are left as they are.
    if (size == 0 || size > 2048) return;
    std::vector<char> text(size + 1, '\0');
    if (!LoadDiskFile(GAME_CFG_FILE, text.data(), size)) return;
    const std::size_t length = std::strlen(text.data());
    // Saved only when a zero byte ends the text early; the save keeps the text up to that byte.
    if (length == size) return;  // no zero byte: nothing to cut
    saveCfgText(text.data());
}

void LoadGameSettings() {
    // The joystick is opened and read once before GAME.CFG, whose stick
    // centres override the ones of the device's ranges.
    if (IsDirectInputJoystickPresent()) DIPollJoystick();
    CurrentCamera = 0;
    ReadGenViews();
    ResetGameOptions();
    // Passes the query function itself.
    SetAgpQuery(rendererAgpSupport);
    ReadVdxOptions();
    EvaluateFeatures();
    // Parsed only when ParseCfg_Load returns 0; otherwise the reset defaults stay.
    if (ParseCfg_Load(GAME_CFG_FILE, CFG_LANGUAGE_ENGLISH) == 0) {
        ParseCfg_Main(GameCfgVariables, 0);
        ParseCfg_End();
    }
    // For example, axis flags 0x06 match both masks and give 0xF000.
    const std::uint8_t axes = joystickAxisFlags();
    JoystickOptionWord = 0x3000;
    if (axes & 0x12) JoystickOptionWord += 0x8000;
    if (axes & 0x04) JoystickOptionWord += 0x4000;
    // The bitmap fonts and text state start empty where the planner's state
    // is reset.
    ResetFontTextState();
    wpInitRoutePlanner();
    ReadGenSeqs();
    ReadAidData();
    LoadCollisionData();
    // Runs last, after every setting has been read.
    SaveOptionsBackup(1);
}

ParseCfgVariable* gameCfgVariables() { return GameCfgVariables; }
