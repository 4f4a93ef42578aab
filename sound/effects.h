// World sound effects: the "sfx" set played from places in the world.
// Supershapes that carry sound blocks (SFXINFO and friends) keep emitters here
// through the shape hooks; explosions, debris and sequence commands ask for
// one-off sounds at a point. Once a frame every emitter is ranked by its
// loudness weighted by its sample's priority, and the "sfx" player's channels
// go to the best, with volume from distance and facing, pan from the camera's
// frame and rate from the sample plus the shape's offsets.
// Callers: the level load (LoadSoundEffects), GameMain (InstallEffectHooks,
// StopEffects), the main loop (UpdateSoundEmitters, world sounds on/off), the
// shape interpreter's hooks, debris, views, options and the debug overlay.
// Game thread only.
#pragma once

#include <cstdint>

#include "sound/smp.h"

struct ObjectHeader;

constexpr int SFX_EMITTERS = 64;         // 0 is never used
constexpr int SFX_QUEUE_NODES = 74;
constexpr int SFX_MAX_CHANNELS = 32;     // from GAME.CFG's SOUNDFX
constexpr int SFX_MAX_ENGINE_ENTRIES = 8;  // entries of an ENGINES block kept per emitter
constexpr int SFX_ENTRY_BYTES = 18;
constexpr std::int32_t SFX_QUIETEST = -6000;  // hundredths of a dB: quieter is released
constexpr std::int32_t SFX_POINT_RANGE = 32767;

// One sound of a shape (18 bytes in a template, little-endian words).
struct EffectEntry {
    std::int16_t soundNumber = 0;  // -1 in SFXINFO: an engine, entries in ENGINES
    std::uint8_t axis = 0;         // 0 none, 1 -y, 2 +y, 3 +x, 4 -x, 5 +z
    std::uint8_t flags = 0;        // bit 1 origin is SFXPOS, bit 2 one-shot
    std::int16_t rollOff = 0;      // attenuation per coarse unit of distance
    std::int16_t baseAttenuation = 0;
    std::int16_t range = 0;        // the shape distance must be below it
    std::int16_t offset[3] = {};
};
constexpr std::uint8_t SFX_ENTRY_AT_SFXPOS = 0x02;
constexpr std::uint8_t SFX_ENTRY_ONE_SHOT = 0x04;

// Decodes an entry from its 18 template bytes.
EffectEntry readEffectEntry(const std::uint8_t* bytes);

// A place inside a supershape instance's own variables, checked before use:
// the instance may be unloaded while a one-shot sound it started still plays.
struct ShapeLocalRef {
    std::int16_t handle = -1;
    std::uint16_t templateIndex = 0;
    std::int16_t local = -1;  // -1: none
};

struct SoundEmitter {
    std::uint8_t list = 0;  // 0 free, 2 new, 3 sounding, 4 being created
    std::int16_t next = 0;
    std::uint32_t channelHandle = 0;
    std::int16_t handle = 0;  // number + 64 x generation
    std::int16_t offset[3] = {};
    std::int32_t position[3] = {};       // 16.16 coarse units
    std::int32_t worldPosition[3] = {};  // origin + turned offset, every frame
    ShapeLocalRef object;                // SFXPOS of the instance it follows
    std::int16_t angles[3] = {};
    EffectEntry entry;
    EffectEntry engines[SFX_MAX_ENGINE_ENTRIES];  // the ENGINES entries of an engine sound
    Sample* sample = nullptr;
    std::uint8_t looping = 0;
    ShapeLocalRef trigger;  // the SFXFLAGS switches of the shape that started it
    std::uint8_t triggerBit = 0;
    std::uint8_t axis = 0;
    std::uint8_t engineCount = 0;
    std::uint8_t entryFlags = 0;
    std::uint8_t swapSample = 0;
    std::int32_t distance = 0;
    std::int32_t volumeOffset = 0;
    std::int32_t sampleVolume = 0;
    std::int32_t volume = 0;
    std::int32_t nativeRate = 0;
    std::int32_t rateOffset = 0;
    std::int32_t pan = 0;
    std::int32_t refreshed = 0;
    double facing = 0;
    std::int32_t soundNumber = 0;
};

struct EffectChannel {
    std::int16_t emitter = 0;
    std::int32_t instance = -1;
    Sample* sample = nullptr;
    std::int16_t soundNumber = -1;
    std::uint32_t handle = 0;
    std::uint8_t state = 0;  // 2 in use; 0 or 4 free
};

// Flags of an EffectRequest.
constexpr std::uint32_t SFX_REQ_ORIGIN = 0x01;
constexpr std::uint32_t SFX_REQ_DISTANCE = 0x02;
constexpr std::uint32_t SFX_REQ_ANGLES = 0x04;
constexpr std::uint32_t SFX_REQ_ENGINE = 0x10;
constexpr std::uint32_t SFX_REQ_ROTATION = 0x20;

struct EffectRequest {
    std::uint32_t flags = 0;
    const std::int32_t* origin = nullptr;
    ShapeLocalRef object;
    std::int16_t distance = 0;
    const std::int16_t* angles = nullptr;
    std::int16_t rotation = 0;
    std::uint8_t engineCount = 0;
    const EffectEntry* engines = nullptr;
    std::int32_t rateOffset = 0;
    std::int32_t volumeOffset = 0;
    ShapeLocalRef trigger;
    std::uint8_t triggerBit = 0;
    const EffectEntry* entry = nullptr;
};

extern SamplePlayer effectsPlayer;
extern SoundEmitter SoundEmitters[SFX_EMITTERS];
extern std::int16_t EmitterLists[4];   // heads: 0 free, 1 unused, 2 new, 3 sounding
extern EffectChannel* EffectChannels;  // one per "sfx" channel
extern std::uint8_t emittersReady;     // InitEmitters ran
extern std::uint8_t worldSoundsOn;
extern std::uint8_t effectsLoaded;     // the "sfx" player opened
// The shape blocks' ids, looked up once per flight.
struct EffectBlockIds {
    std::int16_t info, flags, engines, freqs, vols, pos, rotation;
};
extern EffectBlockIds EffectBlocks;

void LoadSoundEffects();
void InstallEffectHooks();
void InitEmitters();
void UpdateSoundEmitters();
void UpdateShapeSounds(std::int16_t handle, const std::uint8_t* flagsBlock, const std::uint8_t* infoBlock,
                       std::int16_t range, const std::int32_t* position, const std::int16_t* angles);
void PlaySoundAtPoint(std::int16_t sound, const std::int16_t* point, std::int16_t range);
void PlayShapeSound(const std::uint8_t* entry, const std::int16_t* point, std::int16_t range);
// A sound at a point in 16.16 coarse units (the sim's world units x 256,
// wrapping in 32 bits).
void PlayDebrisSound(int sound, const std::int32_t* point);
// One of the explosion sounds 57-62 at the point.
void PlayExplosionSound(const std::int32_t* point);
void SetShapeEffectRate(std::int16_t handle, int effect, std::int16_t value);
void SetShapeEffectVolume(std::int16_t handle, int effect, std::int16_t value);
void StopViewSounds();
void StartFlybySequence(const ObjectHeader* object, int sequence);
// Both return the previous state of the world sounds.
int EnableWorldSounds();
int DisableWorldSounds();
void StopWorldSounds();
void EndEffectChannels();
void StopEffects();
SamplePlayer* GetEffectsPlayer();
void SetEffectsVolume(int value);
int GetEffectsVolume();
// The "sfx" player's channel count (2 to 32; at least 2 so that channel 1 exists).
void SetEffectChannels(int count);
int GetEffectChannels();
void SetSoundBoostOption(int level);
int GetSoundBoostOption();
void ShowSoundPage();

// The emitter steps on their own (tests).
std::int16_t CreateEmitter(const EffectRequest& request);
std::int16_t UpdateEmitter(std::int16_t handle, const EffectRequest& request);
void ReleaseEmitter(std::int16_t handle, int stop);
// Back to before the first load (tests).
void resetEffectsForTests();
