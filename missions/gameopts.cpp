/*
 * Holds the game's option bytes and the code that applies them. Each setter writes its byte
 * through store, which also marks it changed, then passes the value to the sound, render or
 * hardware layers and reruns shape sequences on the planes, ground units or weapons in the world;
 * the getters read the bytes back. At start-up ResetGameOptions loads the defaults and takes a
 * full backup. ApplyChangedFeatures replays the changed detail rows against the machine's
 * capability table, then reruns the plain setters and clears every changed flag. The backups allow
 * all options, or just the detail bytes, to be restored.
 */
#include "missions/gameopts.h"

#include <algorithm>
#include <cstring>

#include "avionics/views.h"
#include "core/capflags.h"
#include "core/fatal.h"
#include "gui/options.h"
#include "hwacl/hwacl.h"
#include "hwacl/lighting.h"
#include "input/keycmds.h"
#include "render/palette.h"
#include "render/options_pending.h"
#include "render/ss.h"
#include "render/globshape.h"
#include "render/shapetab.h"
#include "sim/cg_targ.h"
#include "sim/gamestate.h"
#include "sim/loadout.h"
#include "sim/objects.h"
#include "sim/weapons.h"
#include "sim/wpalien.h"
#include "sim/wpgbased.h"
#include "sound/level_pending.h"
#include "sound/options_pending.h"
#include "sound/speech_pending.h"
#include "sound/stopfx_pending.h"

// Until ResetGameOptions runs at start-up every byte is 0 but the realism
// level, which code running without the start-up (tools, tests) reads.
std::uint8_t GameOptions[GAME_OPTION_COUNT] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2};
// One flag per option byte. Every store sets it, and ResetGameOptions and ApplyChangedFeatures
// clear all of them, so it marks the bytes written since the last apply.
std::uint8_t GameOptionsChanged[GAME_OPTION_COUNT] = {};
// Filled whole by ResetGameOptions, or partly by SaveOptionsBackup(0). RestoreOptions copies it
// back whole, RestoreDetailOptions only the detail bytes.
std::uint8_t GameOptionsBackup[GAME_OPTION_COUNT] = {};
// These four gate whether the setters reach the sound layer. ResetGameOptions clears them, and no
// code in this file sets them.
std::int32_t MusicEnabled = 0;
std::int32_t SpeechEnabled = 0;
std::int32_t SoundFxEnabled = 0;
std::int32_t BettyOptionEnabled = 0;

namespace {

// Defaults by byte; -1 marks the bytes the reset leaves alone.
constexpr int kDefaults[GAME_OPTION_COUNT] = {
    1, 0, 1, 0, 0, 1, 142, 127, 127, 127,   // 0-9
    0, 0, 0, 0, 0, 1, 2, -1, 1, 1,          // 10-19
    1, 1, 1, 1, -1, 0, 0, 3, 0, -1,         // 20-29
    1, 0, 0, 0, 0, 0, 0, 0, 0, 0,           // 30-39
    0, 0, 0, 1, 1, 1, 0, 0, -1, -1,         // 40-49
    -1, -1, -1, -1};                        // 50-53

// Every setter writes through here, so ApplyChangedFeatures can tell which detail rows to replay.
void store(int option, std::uint8_t value) {
    GameOptions[option] = value;
    GameOptionsChanged[option] = 1;
}

// Zero disables the feature; any other value enables it.
void enableOrDisable(int feature, std::uint8_t value) {
    if (value) EnableFeature(feature);
    else DisableFeature(feature);
}

// Every plane from `first` to the last slot in use.
template <typename Fn>
void forEachPlane(int first, Fn fn) {
    // Ids run from `first` up to, but not including, DUMMY_PLANE_ID, and empty slots are skipped.
    // Starting at 1 leaves out id 0.
    for (int id = first; id < DUMMY_PLANE_ID; ++id)
        if (Plane* plane = GetPlane(static_cast<ObjectId>(id))) fn(*plane);
}

// Planes whose shape is negative are skipped, since there is nothing to run the sequence on.
void runOnPlanes(int first, int sequence) {
    forEachPlane(first, [sequence](Plane& plane) {
        if (plane.shape >= 0) ssRunSequence(plane.shape, sequence);
    });
}

// Walks all MAX_GBASED slots from FIRST_GBASED_ID, skips empty slots and negative shapes, and
// keeps only units whose subclass equals `kind`.
void runOnGroundUnits(ObjectClass kind, int sequence) {
    for (int n = 0; n < MAX_GBASED; ++n) {
        const ObjectId id = static_cast<ObjectId>(FIRST_GBASED_ID + n);
        GBased* unit = GetGBased(id);
        if (unit && unit->shape >= 0 && GetObjectSubclass(id) == kind) ssRunSequence(unit->shape, sequence);
    }
}

template <typename Pred>
void runOnWeapons(Pred wanted, int sequence) {
    // The range includes LAST_WEAPON_ID; `wanted` picks which live weapons get the sequence.
    for (ObjectId id = FIRST_WEAPON_ID; id <= LAST_WEAPON_ID; ++id) {
        Weapon* weapon = GetWeapon(id);
        if (weapon && weapon->shape >= 0 && wanted(*weapon)) ssRunSequence(weapon->shape, sequence);
    }
}

Plane* playerPlane() { return GetPlane(PlayerPlaneId); }

// The search stops at FEATURE_MAX or at the first entry with an empty name, and returns -1 when
// nothing matches.
int findCfgFeature(const char* name) {
    for (int n = 0; n < FEATURE_MAX && CfgFeatures[n].name[0]; ++n)
        if (std::strcmp(CfgFeatures[n].name, name) == 0) return n;
    return -1;
}

}  // namespace

// Each getter returns the raw stored byte, with no range check.
std::uint8_t GetHwaclOption() { return GameOptions[OPTION_HWACL]; }
std::uint8_t GetCamouflageOption() { return GameOptions[OPTION_CAMOUFLAGE]; }
std::uint8_t GetQuickMfdOption() { return GameOptions[OPTION_QUICK_MFD]; }
std::uint8_t GetCockpitReflectionsOption() { return GameOptions[OPTION_COCKPIT_REFLECTIONS]; }
std::uint8_t GetMusicVolumeOption() { return GameOptions[OPTION_MUSIC_VOLUME]; }
std::uint8_t GetSoundFxVolumeOption() { return GameOptions[OPTION_SOUNDFX_VOLUME]; }
std::uint8_t GetSpeechVolumeOption() { return GameOptions[OPTION_SPEECH_VOLUME]; }
std::uint8_t GetBettyVolumeOption() { return GameOptions[OPTION_BETTY_VOLUME]; }
std::uint8_t GetMusicOption() { return GameOptions[OPTION_MUSIC]; }
std::uint8_t GetSoundFxOption() { return GameOptions[OPTION_SOUNDFX]; }
std::uint8_t GetSpeechOption() { return GameOptions[OPTION_SPEECH]; }
std::uint8_t GetBettyOption() { return GameOptions[OPTION_BETTY]; }
std::uint8_t GetControlOption() { return GameOptions[OPTION_CONTROL]; }
std::uint8_t GetRezOption() { return GameOptions[OPTION_REZ]; }
std::uint8_t GetRealismOption() { return GameOptions[OPTION_REALISM]; }
std::uint8_t GetContrailsOption() { return GameOptions[OPTION_CONTRAILS]; }
std::uint8_t GetDustTrailsOption() { return GameOptions[OPTION_DUST_TRAILS]; }
std::uint8_t GetMissileTrailsOption() { return GameOptions[OPTION_MISSILE_TRAILS]; }
std::uint8_t GetShipWakesOption() { return GameOptions[OPTION_SHIP_WAKES]; }
std::uint8_t GetShowWeaponsOption() { return GameOptions[OPTION_SHOW_WEAPONS]; }
std::uint8_t GetAircraftShadowsOption() { return GameOptions[OPTION_AIRCRAFT_SHADOWS]; }
std::uint8_t GetBuildingShadowsOption() { return GameOptions[OPTION_BUILDING_SHADOWS]; }
std::uint8_t GetBuildingTextureOption() { return GameOptions[OPTION_BUILDING_TEXTURE]; }
std::uint8_t GetDetailOption() { return GameOptions[OPTION_DETAIL]; }
std::uint8_t GetExplosionsDetailOption() { return GameOptions[OPTION_EXPLOSIONS_DETAIL]; }
std::uint8_t GetSmokeOption() { return GameOptions[OPTION_SMOKE]; }
std::uint8_t GetFlashCloudsOption() { return GameOptions[OPTION_FLASH_CLOUDS]; }
std::uint8_t GetAntialiasingOption() { return GameOptions[OPTION_ANTIALIASING]; }
std::uint8_t GetLssOption() { return GameOptions[OPTION_LSS]; }
std::uint8_t GetQ71ShadowsOption() { return GameOptions[OPTION_Q71_SHADOWS]; }
std::uint8_t GetGEffectsOption() { return GameOptions[OPTION_G_EFFECTS]; }
std::uint8_t GetSpeechQualityOption() { return GameOptions[OPTION_SPEECH_QUALITY]; }
std::uint8_t GetUrbanDetailOption() { return GameOptions[OPTION_URBAN_DETAIL]; }
std::uint8_t GetTransparentCloudsOption() { return GameOptions[OPTION_TRANSPARENT_CLOUDS]; }
std::uint8_t GetUpdateMfdsOption() { return GameOptions[OPTION_UPDATE_MFDS]; }

void SetHwaclOption(std::uint8_t value) {
    store(OPTION_HWACL, value);
    SetCurrentModeLevel(value);
}

void SetCamouflageOption(std::uint8_t value) {
    store(OPTION_CAMOUFLAGE, value);
    Plane* plane = playerPlane();
    if (!plane || plane->shape < 0) return;
    int sequence = GetQ71CamouflageSequence(plane->allegiance);
    // The modulo keeps the view number inside ViewTable, whatever value the camera record holds.
    const ViewEntry& view = ViewTable[CurrentCameraRecord().ViewNumber % VIEW_TABLE_SIZE];
    if (view.Location == 0) sequence += 2;  // inside view
    ssRunSequence(plane->shape, sequence);
}

void SetQuickMfdOption(std::uint8_t value) { store(OPTION_QUICK_MFD, value); }

void SetMusicVolumeOption(std::uint8_t value) {
    store(OPTION_MUSIC_VOLUME, value);
    if (MusicEnabled) SetMusicVolume(value);
}

void SetSoundFxVolumeOption(std::uint8_t value) {
    store(OPTION_SOUNDFX_VOLUME, value);
    if (!SoundFxEnabled) return;
    // Values above 127 are capped before they reach the three volume controls, so 200 sets each of
    // them to 127.
    const int volume = std::min<int>(value, 127);
    SetEffectsVolume(volume);
    SetBeepsVolume(volume);
    SetGuiEffectsVolume(volume);
}

void SetSpeechVolumeOption(std::uint8_t value) {
    store(OPTION_SPEECH_VOLUME, value);
    if (SpeechEnabled) SetSpeechVolume(value);
    // The speech volume is also written into the Betty byte and marked changed, so any later Betty
    // volume setting is overwritten by this one.
    store(OPTION_BETTY_VOLUME, value);
    if (BettyOptionEnabled) SetBettyVolume(value);
}

void SetBettyVolumeOption(std::uint8_t value) {
    store(OPTION_BETTY_VOLUME, value);
    // Betty plays at 70 percent of the stored byte, using integer division: 100 gives 70 and 255
    // gives 178. The byte itself keeps the unscaled value.
    if (BettyOptionEnabled) SetBettyVolume(value * 70 / 100);
}

void SetMusicOption(std::uint8_t value) {
    store(OPTION_MUSIC, value);
    // The CD audio byte mirrors the music byte only while the install byte is nonzero.
    if (GameOptions[OPTION_INSTALL]) store(OPTION_CD_AUDIO, value);
    if (MusicEnabled) PauseMusic(value);
    // Turning music back on reapplies the stored music volume.
    if (MusicAvailable) {
        MusicPlaying = value ? 1 : 0;
        if (value) SetMusicVolumeOption(GetMusicVolumeOption());
    }
}

void SetSoundFxOption(std::uint8_t value) {
    store(OPTION_SOUNDFX, value);
    if (!SoundFxEnabled) return;
    EffectsOn = WorldEffectsOn = value;
    if (value) {
        EnableWorldSounds();
    } else {
        StopEffectSounds();
        StopWorldSounds();
    }
}

void SetSpeechOption(std::uint8_t value) {
    store(OPTION_SPEECH, value);
    if (SpeechEnabled) {
        EnableSpeech(value);
        SpeechOn = RadioSpeechOn = value;
    }
    store(OPTION_BETTY, value);
    if (BettyOptionEnabled) {
        EnableBetty(value);
        BettyVoiceOn = value;
    }
}

void SetBettyOption(std::uint8_t value) {
    store(OPTION_BETTY, value);
    if (!BettyOptionEnabled) return;
    EnableBetty(value);
    BettyVoiceOn = BettyWarningsOn = value;
}

void SetControlOption(std::uint8_t value) {
    store(OPTION_CONTROL, value);
}

void SetRezOption(std::uint8_t value) {
    store(OPTION_REZ, value);
    RenderResolution = value;
}

void SetRealismOption(std::uint8_t value) {
    store(OPTION_REALISM, value);
    // Both bytes compare as signed, so difficulty drops only to a lower realism: realism 1 against
    // difficulty 2 sets difficulty to 1, while 128 counts as -128. Difficulty is written directly,
    // so its changed flag is not set.
    if (static_cast<std::int8_t>(value) < static_cast<std::int8_t>(GameOptions[OPTION_MISSION_DIFFICULTY]))
        GameOptions[OPTION_MISSION_DIFFICULTY] = value;
}

void SetDetailOption(std::uint8_t value) { store(OPTION_DETAIL, value); }

void SetCockpitReflectionsOption(int feature, std::uint8_t value) {
    store(OPTION_COCKPIT_REFLECTIONS, value);
    enableOrDisable(feature, value);
    Plane* plane = playerPlane();
    // The player plane's shape gets one sequence for on and another for off. Without a player
    // plane or shape, only the byte and the feature change.
    if (plane && plane->shape >= 0) ssRunSequence(plane->shape, value ? 144 : 145);
}

void SetContrailsOption(int feature, std::uint8_t value) {
    store(OPTION_CONTRAILS, value);
    enableOrDisable(feature, value);
    runOnPlanes(0, value ? 148 : 149);
}

void SetDustTrailsOption(int feature, std::uint8_t value) {
    store(OPTION_DUST_TRAILS, value);
    // Turning the trails on only enables the feature. Turning them off also runs a sequence on
    // every ground unit of the OBJECT_GBASED subclass.
    if (value) {
        EnableFeature(feature);
        return;
    }
    DisableFeature(feature);
    runOnGroundUnits(OBJECT_GBASED, 96);
}

void SetMissileTrailsOption(int feature, std::uint8_t value) {
    store(OPTION_MISSILE_TRAILS, value);
    enableOrDisable(feature, value);
    runOnWeapons([](const Weapon& w) { return w.objectClass == OBJECT_MISSILE; }, value ? 5 : 6);
}

void SetShipWakesOption(int feature, std::uint8_t value) {
    store(OPTION_SHIP_WAKES, value);
    if (value) {
        EnableFeature(feature);
        return;
    }
    DisableFeature(feature);
    runOnGroundUnits(OBJECT_SHIP, 93);
}

void SetShowWeaponsOption(int feature, std::uint8_t value) {
    store(OPTION_SHOW_WEAPONS, value);
    if (value) {
        EnableFeature(feature);
        // When shown, store shapes are set on planes from id 1 onward. When hidden, the 20 local
        // globals of every plane from id 0 onward are set to -1.
        forEachPlane(1, [](Plane& plane) { SetStoreShapes(&plane); });
        return;
    }
    DisableFeature(feature);
    forEachPlane(0, [](Plane& plane) {
        if (plane.shape < 0) return;
        for (int n = 0; n < 20; ++n) ssSetLocalGlobal(plane.shape, -1, n);
    });
}

void SetAircraftShadowsOption(int feature, std::uint8_t value) {
    store(OPTION_AIRCRAFT_SHADOWS, value);
    ssSetShadowsEnabled(value);
    enableOrDisable(feature, value);
}

namespace {
void setBuildingOption(int option, int feature, std::uint8_t value) {
    store(option, value);
    enableOrDisable(feature, value);
    // The force flag is raised only around this palette call and lowered afterwards, so only this
    // recompute sees it.
    TimeOfDayPaletteForce = 1;
    SetTimeOfDayPalette();
    TimeOfDayPaletteForce = 0;
}
}  // namespace

void SetBuildingShadowsOption(int feature, std::uint8_t value) {
    setBuildingOption(OPTION_BUILDING_SHADOWS, feature, value);
}
void SetBuildingTextureOption(int feature, std::uint8_t value) {
    setBuildingOption(OPTION_BUILDING_TEXTURE, feature, value);
}

void SetExplosionsDetailOption(int feature, std::uint8_t value) {
    store(OPTION_EXPLOSIONS_DETAIL, value);
    // Each of these setters receives the capability feature id chosen by ApplyFeatureOption, not
    // an option index.
    EnableFeature(feature);
    enableOrDisable(feature, value);
    runOnWeapons([](const Weapon& w) { return w.type > 80; }, value ? 5 : 6);
}

void SetSmokeOption(int feature, std::uint8_t value) {
    store(OPTION_SMOKE, value);
    enableOrDisable(feature, value);
    runOnPlanes(1, value ? 146 : 147);
}

void SetFlashCloudsOption(int feature, std::uint8_t value) {
    store(OPTION_FLASH_CLOUDS, value);
    // A static keeps the pointer handed to the hardware layer valid after the call returns. The
    // same holds for the player shadow cell below.
    static std::int32_t flashCloudsCell = 0;
    flashCloudsCell = value;
    hwaclSetFlashCloudsFlag(&flashCloudsCell);
    EnableFeature(feature);
    // Flash clouds require transparent clouds. Turning flash clouds on forces the transparent byte
    // to 1, applies that feature level and refreshes the buttons.
    if (value && GameOptions[OPTION_TRANSPARENT_CLOUDS] == 0) {
        store(OPTION_TRANSPARENT_CLOUDS, 1);
        SetFeatureLevel("TRANSPARENT CLOUDS", 1);
        RefreshFeatureButtons(0);
    }
}

void SetAntialiasingOption(int feature, std::uint8_t value) {
    store(OPTION_ANTIALIASING, value);
    SetAntialiasFlag(value);
    EnableFeature(feature);
}

void SetLssOption(int feature, std::uint8_t value) {
    store(OPTION_LSS, value);
    if (value) SetLightShadingOn();
    else SetLightShadingOff();
    EnableFeature(feature);
}

void SetQ71ShadowsOption(int feature, std::uint8_t value) {
    store(OPTION_Q71_SHADOWS, value);
    static std::int32_t playerShadowCell = 0;
    playerShadowCell = value;
    hwaclSetPlayerShadowFlag(&playerShadowCell);
    EnableFeature(feature);
}

void SetGEffectsOption(int feature, std::uint8_t value) {
    store(OPTION_G_EFFECTS, value);
    EnableFeature(feature);
}

void SetSpeechQualityOption(int feature, std::uint8_t value) {
    store(OPTION_SPEECH_QUALITY, value);
    ApplySpeechQuality();
    EnableFeature(feature);
}

void SetUrbanDetailOption(int feature, std::uint8_t value) {
    store(OPTION_URBAN_DETAIL, value);
    EnableFeature(feature);
}

void SetTransparentCloudsOption(int feature, std::uint8_t value) {
    store(OPTION_TRANSPARENT_CLOUDS, value);
    EnableFeature(feature);
    // Nothing more happens unless flash clouds are on. Turning transparent clouds off then also
    // clears flash clouds and their feature level.
    if (!GameOptions[OPTION_FLASH_CLOUDS]) return;
    RefreshFeatureButtons(0);
    if (value == 0) {
        store(OPTION_FLASH_CLOUDS, 0);
        SetFeatureLevel("FLASH CLOUDS", 0);
        RefreshFeatureButtons(0);
    }
}

void SetUpdateMfdsOption(int feature, std::uint8_t value) {
    store(OPTION_UPDATE_MFDS, value);
    hwaclSetUpdateMfdsFlag(value);
    EnableFeature(feature);
}

// Each row links a capability feature name to its option byte and accessors. The preset triple
// gives the level for each detail setting below DETAIL_CUSTOM: SMOKE {0, 1, 1} is off at detail 0
// and on at 1 and 2, while URBAN DETAIL {0, 1, 2} climbs one level per step. ApplyChangedFeatures
// refers to rows by their position, so reordering the rows changes which rows it applies.
const DetailFeature DetailFeatures[DETAIL_FEATURE_COUNT] = {
    {"FLASH CLOUDS", OPTION_FLASH_CLOUDS, SetFlashCloudsOption, GetFlashCloudsOption, {0, 0, 1}},
    {"ANTI-ALIASING", OPTION_ANTIALIASING, SetAntialiasingOption, GetAntialiasingOption, {0, 0, 1}},
    {"LIGHT SOURCED SHADING", OPTION_LSS, SetLssOption, GetLssOption, {0, 0, 1}},
    {"Q71 SHADOWS", OPTION_Q71_SHADOWS, SetQ71ShadowsOption, GetQ71ShadowsOption, {0, 0, 1}},
    {"AIRCRAFT SHADOWS", OPTION_AIRCRAFT_SHADOWS, SetAircraftShadowsOption, GetAircraftShadowsOption, {0, 1, 1}},
    {"BUILDING SHADOWS", OPTION_BUILDING_SHADOWS, SetBuildingShadowsOption, GetBuildingShadowsOption, {0, 0, 1}},
    {"EXPLOSIONS DETAIL", OPTION_EXPLOSIONS_DETAIL, SetExplosionsDetailOption, GetExplosionsDetailOption, {0, 0, 1}},
    {"BUILDING TEXTURE", OPTION_BUILDING_TEXTURE, SetBuildingTextureOption, GetBuildingTextureOption, {0, 0, 1}},
    {"SMOKE", OPTION_SMOKE, SetSmokeOption, GetSmokeOption, {0, 1, 1}},
    {"SHIP WAKES", OPTION_SHIP_WAKES, SetShipWakesOption, GetShipWakesOption, {0, 0, 1}},
    {"SHOW WEAPONS", OPTION_SHOW_WEAPONS, SetShowWeaponsOption, GetShowWeaponsOption, {0, 1, 1}},
    {"CONTRAILS", OPTION_CONTRAILS, SetContrailsOption, GetContrailsOption, {0, 1, 1}},
    {"DUST TRAILS", OPTION_DUST_TRAILS, SetDustTrailsOption, GetDustTrailsOption, {0, 0, 1}},
    {"MISSILE TRAILS", OPTION_MISSILE_TRAILS, SetMissileTrailsOption, GetMissileTrailsOption, {0, 1, 1}},
    {"COCKPIT REFLECTIONS", OPTION_COCKPIT_REFLECTIONS, SetCockpitReflectionsOption, GetCockpitReflectionsOption, {0, 0, 1}},
    {"G EFFECTS", OPTION_G_EFFECTS, SetGEffectsOption, GetGEffectsOption, {1, 1, 1}},
    {"URBAN DETAIL", OPTION_URBAN_DETAIL, SetUrbanDetailOption, GetUrbanDetailOption, {0, 1, 2}},
    {"TRANSPARENT CLOUDS", OPTION_TRANSPARENT_CLOUDS, SetTransparentCloudsOption, GetTransparentCloudsOption, {0, 1, 1}},
    {"UPDATE MFDS", OPTION_UPDATE_MFDS, SetUpdateMfdsOption, GetUpdateMfdsOption, {0, 1, 1}},
    {"SPEECH QUALITY", OPTION_SPEECH_QUALITY, SetSpeechQualityOption, GetSpeechQualityOption, {0, 1, 1}},
};

void SaveOptionsBackup(int all) {
    if (all) {
        std::memcpy(GameOptionsBackup, GameOptions, GAME_OPTION_COUNT);
        return;
    }
    // The partial backup covers bytes 0 to 16 and bytes 27, 41, 42 and 46; every other backup byte
    // keeps its earlier value.
    for (int n = 0; n <= 16; ++n) GameOptionsBackup[n] = GameOptions[n];
    for (int n : {27, 41, 42, 46}) GameOptionsBackup[n] = GameOptions[n];
}

void ResetGameOptions() {
    // Bytes marked -1 in kDefaults (17, 24, 29 and 48 to 53) keep their current values.
    for (int n = 0; n < GAME_OPTION_COUNT; ++n)
        if (kDefaults[n] >= 0) GameOptions[n] = static_cast<std::uint8_t>(kDefaults[n]);
    TimeOfDayPaletteForce = 0;
    hwaclSetUpdateMfdsFlag(1);
    // With the enabled flags clear, the sound setters only store bytes until those flags are set
    // elsewhere.
    MusicEnabled = SpeechEnabled = SoundFxEnabled = BettyOptionEnabled = 0;
    // The full backup is taken before the changed flags are cleared, so a later RestoreOptions
    // returns to these defaults.
    SaveOptionsBackup(1);
    std::memset(GameOptionsChanged, 0, sizeof GameOptionsChanged);
}

void RestoreDetailOptions() {
    auto copy = [](int from, int to) {
        for (int n = from; n <= to; ++n) GameOptions[n] = GameOptionsBackup[n];
    };
    // The restored ranges are bytes 18–23, 25–26, 28, 30–39 and 42–47; every other byte keeps its
    // current value.
    copy(18, 23);
    copy(25, 26);
    copy(28, 28);
    copy(30, 39);
    copy(42, 47);
    // The restored MFD update byte is passed back to the hardware layer. Nothing else is
    // reapplied, and the changed flags are left as they are.
    hwaclSetUpdateMfdsFlag(GameOptions[OPTION_UPDATE_MFDS]);
}

// A plain byte copy: no setter runs and no changed flag is touched.
void RestoreOptions() { std::memcpy(GameOptions, GameOptionsBackup, GAME_OPTION_COUNT); }

void SetFeatureLevel(const char* name, int level) {
    const int n = findCfgFeature(name);
    // An unknown name is fatal; an out-of-range level only returns.
    if (n < 0) FatalError("Could not find feature: %s in cfg_feature array.", name);
    const cfg_feature& feature = CfgFeatures[n];
    // A level the feature does not have would name another feature's level.
    if (level < 0 || feature.firstLevel + level > feature.lastLevel) return;
    // With firstLevel 4 and lastLevel 5, level 1 gives capability level 5, while level 2 would
    // give 6 and is rejected above.
    const int id = GetCfgLevelFeature(feature.firstLevel + level);
    if (IsFeatureAvailable(id)) EnableFeature(id);
}

void ApplyFeatureOption(const char* name) {
    const int n = findCfgFeature(name);
    if (n < 0) FatalError("Cannot find Feature: %s in feature xlate table", name);
    const cfg_feature& record = CfgFeatures[n];
    const DetailFeature* row = nullptr;
    // A name found in the capability table but absent from DetailFeatures makes this call do
    // nothing.
    for (const DetailFeature& detail : DetailFeatures)
        if (std::strcmp(detail.name, name) == 0) row = &detail;
    if (!row) return;
    const std::uint8_t current = row->get();
    std::uint8_t level = current;
    bool due = true;
    const std::uint8_t detail = GetDetailOption();
    // Below DETAIL_CUSTOM the row's preset replaces the current level, and the setter runs only if
    // the level changes: with URBAN DETAIL at level 2 and detail 2, nothing runs. At custom detail
    // the current level is applied again.
    if (detail < DETAIL_CUSTOM) {
        level = row->preset[detail];
        due = level != current;
    }
    // A level past the feature's last capability level is skipped, as in SetFeatureLevel.
    if (!due || record.firstLevel + level > record.lastLevel) return;
    const int id = GetCfgLevelFeature(record.firstLevel + level);
    // The setter runs only when the machine offers that capability level, and it receives the
    // capability id along with the level.
    if (IsFeatureAvailable(id)) row->set(id, level);
}

void ApplyChangedFeatures(int features) {
    // The features apply against the machine's capability table; before
    // "VDX_OPTS.CFG" is read (a flight run without the start-up) there is
    // none, and only the plain setters run.
    if (features && GetCfgFeatureCount() > 0) {
        // Row 17, transparent clouds, comes before row 0, flash clouds. That way flash clouds,
        // applied later, decide the final state: turning them on forces transparent clouds back to
        // 1.
        static constexpr int kOrder[DETAIL_FEATURE_COUNT] = {17, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 18, 19};
        for (int row : kOrder)
            if (GameOptionsChanged[DetailFeatures[row].option]) ApplyFeatureOption(DetailFeatures[row].name);
        if (GameOptionsChanged[OPTION_URBAN_DETAIL]) ApplyUrbanDetail(GameOptions[OPTION_URBAN_DETAIL]);
    }
    // These setters run on every call, whether or not their bytes changed. Each store marks its
    // byte changed again, which is why the clear at the end must follow them.
    SetRealismOption(GetRealismOption());
    SetCamouflageOption(GetCamouflageOption());
    SetRezOption(GetRezOption());
    SetHwaclOption(GetHwaclOption());
    SetQuickMfdOption(GetQuickMfdOption());
    SetMusicVolumeOption(GetMusicVolumeOption());
    SetSoundFxVolumeOption(GetSoundFxVolumeOption());
    SetSpeechVolumeOption(GetSpeechVolumeOption());
    SetBettyVolumeOption(GetBettyVolumeOption());
    SetMusicOption(GetMusicOption());
    SetSoundFxOption(GetSoundFxOption());
    SetSpeechOption(GetSpeechOption());
    SetBettyOption(GetBettyOption());
    SetControlOption(GetControlOption());
    // Clears the flags set both before this call and by the setters above, so the next call
    // replays only newer changes.
    std::memset(GameOptionsChanged, 0, sizeof GameOptionsChanged);
}

void ResetCameraTracking() {
    // The tracking fields of the flight camera's record: the subject link,
    // the target link and its validity, the follow flag, the time in view,
    // the offset words and the running sequence.
    CameraRecord& camera = CameraRecords[0];
    // Only these fields of record 0 are reset; the rest of the record keeps its values.
    camera.Subject = nullptr;
    camera.Target = nullptr;
    camera.FollowSubject = 1;
    camera.TimeInView = 0;
    camera.StepTimer = 0;
    camera.SequenceStep = 0;
    camera.Sequence = -1;
}
