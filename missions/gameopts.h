// The player's settings: the 54 option bytes every subsystem reads, their
// changed flags and backup copy, the getters and setters, and the twenty
// graphics detail features with the DETAIL presets. "GAME.CFG" (gamecfg)
// mirrors the array on disk. Game thread only.
#pragma once

#include <cstdint>

constexpr int GAME_OPTION_COUNT = 54;

// Option bytes by index (bytes 1, 24, 29 and 46 are reserved: nothing reads them).
constexpr int OPTION_HWACL = 0;
constexpr int OPTION_CAMOUFLAGE = 2;
constexpr int OPTION_QUICK_MFD = 3;
constexpr int OPTION_INVULNERABLE = 4;     // cheat mode's invulnerability toggle
constexpr int OPTION_COCKPIT_REFLECTIONS = 5;
constexpr int OPTION_MUSIC_VOLUME = 6;     // 100 + volume / 3 (100-142); 0 without music
constexpr int OPTION_SOUNDFX_VOLUME = 7;
constexpr int OPTION_SPEECH_VOLUME = 8;
constexpr int OPTION_BETTY_VOLUME = 9;
constexpr int OPTION_MUSIC = 10;
constexpr int OPTION_SOUNDFX = 11;
constexpr int OPTION_SPEECH = 12;
constexpr int OPTION_BETTY = 13;
constexpr int OPTION_CONTROL = 14;
constexpr int OPTION_REZ = 15;
// The realism level, 1 (easiest) to 3: read by the flight model, the damage
// model and the air-combat figures.
constexpr int OPTION_REALISM = 16;
// MissionDifficulty: the realism level in force for scoring; lowered with
// byte 16 during a level, never raised (no changed flag).
constexpr int OPTION_MISSION_DIFFICULTY = 17;
constexpr int OPTION_CONTRAILS = 18;
constexpr int OPTION_DUST_TRAILS = 19;
constexpr int OPTION_MISSILE_TRAILS = 20;
constexpr int OPTION_SHIP_WAKES = 21;
constexpr int OPTION_SHOW_WEAPONS = 22;
constexpr int OPTION_AIRCRAFT_SHADOWS = 23;
constexpr int OPTION_BUILDING_SHADOWS = 25;
constexpr int OPTION_BUILDING_TEXTURE = 26;
constexpr int OPTION_DETAIL = 27;          // 0 low, 1 medium, 2 high, 3 custom
constexpr int OPTION_EXPLOSIONS_DETAIL = 28;
constexpr int OPTION_SMOKE = 30;
constexpr int OPTION_FLASH_CLOUDS = 31;
constexpr int OPTION_WIPE_FADE = 32;       // bytes 32-35: written, never read back
constexpr int OPTION_LENS_FLARE = 33;
constexpr int OPTION_ENHANCED_NV = 34;
constexpr int OPTION_WATER_EFFECTS = 35;
constexpr int OPTION_ANTIALIASING = 36;
constexpr int OPTION_LSS = 37;
constexpr int OPTION_Q71_SHADOWS = 38;
constexpr int OPTION_G_EFFECTS = 39;
constexpr int OPTION_INSTALL = 40;         // set: the music switch also sets byte 41
constexpr int OPTION_CD_AUDIO = 41;
constexpr int OPTION_SPEECH_QUALITY = 42;
constexpr int OPTION_URBAN_DETAIL = 43;    // 0, 1, 2
constexpr int OPTION_TRANSPARENT_CLOUDS = 44;
constexpr int OPTION_UPDATE_MFDS = 45;
constexpr int OPTION_SMOOTHING = 47;       // always 0
constexpr int OPTION_START_ON_RUNWAY = 48; // bytes 48-53: flight rules, not reset
constexpr int OPTION_REARM_WINGMEN = 49;
constexpr int OPTION_LAND_AT_ANY_BASE = 50;
constexpr int OPTION_OTHER_FLIGHTS_IN_AIR = 51;
constexpr int OPTION_MORE_CANNON_ON_HARD = 52;
constexpr int OPTION_NO_COLLISION_ON_GROUND = 53;

constexpr int DETAIL_CUSTOM = 3;
constexpr int DETAIL_FEATURE_COUNT = 20;

extern std::uint8_t GameOptions[GAME_OPTION_COUNT];
// One flag per byte: set by the setters, read and cleared by ApplyChangedFeatures.
extern std::uint8_t GameOptionsChanged[GAME_OPTION_COUNT];
// The options as last accepted (the options screen cancels back to them).
extern std::uint8_t GameOptionsBackup[GAME_OPTION_COUNT];

// The sound switches: set only while "GAME.CFG" is read. A volume or on/off
// setter passes its value to the sound layer only while its switch is set, so
// without "GAME.CFG" the options never touch a sound device. (The cockpit
// voice's switch is BettyOptionEnabled: BettyEnabled is the sound layer's
// own voice byte.)
extern std::int32_t MusicEnabled;
extern std::int32_t SpeechEnabled;
extern std::int32_t SoundFxEnabled;
extern std::int32_t BettyOptionEnabled;

// Getters: each returns its option byte.
std::uint8_t GetHwaclOption();
std::uint8_t GetCamouflageOption();
std::uint8_t GetQuickMfdOption();
std::uint8_t GetCockpitReflectionsOption();
std::uint8_t GetMusicVolumeOption();
std::uint8_t GetSoundFxVolumeOption();
std::uint8_t GetSpeechVolumeOption();
std::uint8_t GetBettyVolumeOption();
std::uint8_t GetMusicOption();
std::uint8_t GetSoundFxOption();
std::uint8_t GetSpeechOption();
std::uint8_t GetBettyOption();
std::uint8_t GetControlOption();
std::uint8_t GetRezOption();
std::uint8_t GetRealismOption();
std::uint8_t GetContrailsOption();
std::uint8_t GetDustTrailsOption();
std::uint8_t GetMissileTrailsOption();
std::uint8_t GetShipWakesOption();
std::uint8_t GetShowWeaponsOption();
std::uint8_t GetAircraftShadowsOption();
std::uint8_t GetBuildingShadowsOption();
std::uint8_t GetBuildingTextureOption();
std::uint8_t GetDetailOption();
std::uint8_t GetExplosionsDetailOption();
std::uint8_t GetSmokeOption();
std::uint8_t GetFlashCloudsOption();
std::uint8_t GetAntialiasingOption();
std::uint8_t GetLssOption();
std::uint8_t GetQ71ShadowsOption();
std::uint8_t GetGEffectsOption();
std::uint8_t GetSpeechQualityOption();
std::uint8_t GetUrbanDetailOption();
std::uint8_t GetTransparentCloudsOption();
std::uint8_t GetUpdateMfdsOption();

// Setters of the plain options: store the byte, set its changed flag, and do
// the option's extra work (sound calls only while the matching switch is set).
void SetHwaclOption(std::uint8_t value);
void SetCamouflageOption(std::uint8_t value);
void SetQuickMfdOption(std::uint8_t value);
void SetMusicVolumeOption(std::uint8_t value);
void SetSoundFxVolumeOption(std::uint8_t value);
// Also copies the value into the cockpit voice volume (byte 9).
void SetSpeechVolumeOption(std::uint8_t value);
// The voice plays at 70 per cent of the value.
void SetBettyVolumeOption(std::uint8_t value);
void SetMusicOption(std::uint8_t value);
void SetSoundFxOption(std::uint8_t value);
// Also copies the value into the cockpit voice switch (byte 13).
void SetSpeechOption(std::uint8_t value);
void SetBettyOption(std::uint8_t value);
void SetControlOption(std::uint8_t value);
void SetRezOption(std::uint8_t value);
// Lowers MissionDifficulty (byte 17) with it, never raises it.
void SetRealismOption(std::uint8_t value);
void SetDetailOption(std::uint8_t value);

// Detail setters: the capability feature id of the chosen level, then the value.
void SetCockpitReflectionsOption(int feature, std::uint8_t value);
void SetContrailsOption(int feature, std::uint8_t value);
void SetDustTrailsOption(int feature, std::uint8_t value);
void SetMissileTrailsOption(int feature, std::uint8_t value);
void SetShipWakesOption(int feature, std::uint8_t value);
void SetShowWeaponsOption(int feature, std::uint8_t value);
void SetAircraftShadowsOption(int feature, std::uint8_t value);
void SetBuildingShadowsOption(int feature, std::uint8_t value);
void SetBuildingTextureOption(int feature, std::uint8_t value);
void SetExplosionsDetailOption(int feature, std::uint8_t value);
void SetSmokeOption(int feature, std::uint8_t value);
// Switching on also switches TRANSPARENT CLOUDS on.
void SetFlashCloudsOption(int feature, std::uint8_t value);
void SetAntialiasingOption(int feature, std::uint8_t value);
void SetLssOption(int feature, std::uint8_t value);
void SetQ71ShadowsOption(int feature, std::uint8_t value);
void SetGEffectsOption(int feature, std::uint8_t value);
void SetSpeechQualityOption(int feature, std::uint8_t value);
void SetUrbanDetailOption(int feature, std::uint8_t value);
// Switching off also switches FLASH CLOUDS off.
void SetTransparentCloudsOption(int feature, std::uint8_t value);
void SetUpdateMfdsOption(int feature, std::uint8_t value);

// One detail feature: its "VDX_OPTS.CFG" feature name, option byte, setter,
// getter and its level under the low, medium and high presets.
struct DetailFeature {
    const char* name;
    int option;
    void (*set)(int feature, std::uint8_t value);
    std::uint8_t (*get)();
    std::uint8_t preset[3];
};
extern const DetailFeature DetailFeatures[DETAIL_FEATURE_COUNT];

// Writes every default (bytes 17, 24, 29 and 48-53 keep theirs), registers
// UPDATE MFDS, clears the sound switches, takes the backup and clears the
// changed flags. Once, at start-up.
void ResetGameOptions();
// all != 0: copies every byte to the backup; else only the non-detail bytes
// 0-16, 27, 41, 42 and 46.
void SaveOptionsBackup(int all);
// Copies the detail bytes back from the backup (no changed flags).
void RestoreDetailOptions();
void RestoreOptions();
// Switches the capability feature of `level` of the named feature on when the
// machine can carry it. Fatal "Could not find feature: %s in cfg_feature
// array." without that feature. An unknown level (none of the feature's) is
// skipped: a damaged "GAME.CFG" never reaches past the feature's levels.
void SetFeatureLevel(const char* name, int level);
// Applies one detail feature by the DETAIL preset (above 3 counts as custom).
void ApplyFeatureOption(const char* name);
// features != 0: applies every changed detail feature; then calls every plain
// setter with its own value, then clears the changed flags.
void ApplyChangedFeatures(int features);

