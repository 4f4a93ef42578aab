// Machine capability flags and the capability-feature table read from
// "VDX_OPTS.CFG": the machine's eight capabilities, the option features with
// their levels, and whether each level is available and enabled. Start-up
// (LoadGameSettings) reads the file; the game options and the options screen
// query, enable and disable levels.
#pragma once

#include <bitset>
#include <cstdint>

// Most feature entries (option levels) the table holds.
constexpr int FEATURE_MAX = 100;
// Longest feature entry name, in characters.
constexpr int FEATURE_NAME_MAX = 100;
// Longest option feature name, in characters.
constexpr int CFG_FEATURE_NAME_MAX = 79;

// The eight capabilities, in the order a level's values are kept and compared.
enum class Capability : int { Cpu, Mmx, SystemMemory, ThreeD, Agp, Fog, Alpha, Mode };
constexpr int CAPABILITY_COUNT = 8;

// "Set" bits of the capabilities, one per capability.
constexpr std::uint8_t CAP_BIT_CPU = 0x01;
constexpr std::uint8_t CAP_BIT_MMX = 0x02;
constexpr std::uint8_t CAP_BIT_SYSMEM = 0x04;
constexpr std::uint8_t CAP_BIT_MODE = 0x08;
constexpr std::uint8_t CAP_BIT_3D = 0x10;
constexpr std::uint8_t CAP_BIT_AGP = 0x20;
constexpr std::uint8_t CAP_BIT_FOG = 0x40;
constexpr std::uint8_t CAP_BIT_ALPHA = 0x80;

// A set of feature ids; id i is bit i. As wide as the table, so no two ids share a bit.
using FeatureMask = std::bitset<FEATURE_MAX>;

// One feature entry: one level of an option feature.
struct CapabilityFeature {
    char name[FEATURE_NAME_MAX + 1];
    int enabled;                        // 0 or 1
    int available;                      // 0 or 1
    FeatureMask disabled_by_default;    // disabled by EvaluateFeatures when this one is enabled
    FeatureMask enabled_when_disabled;  // enabled when this one is disabled
    FeatureMask disable_when_enabled;   // disabled when this one is enabled
    std::int32_t prerequisite[CAPABILITY_COUNT];  // the machine it needs; -1 none
    std::uint8_t prerequisiteSet;                 // CAP_BIT_* of the values set
    std::int32_t recommended[CAPABILITY_COUNT];   // the machine it suits; -1 none
    std::uint8_t recommendedSet;
};

// One option feature of the file: a name and the range of its levels.
struct cfg_feature {
    char name[CFG_FEATURE_NAME_MAX + 1];
    int firstLevel;  // index of its first level (GetCfgLevelFeature)
    int lastLevel;   // index of its last level; below firstLevel when it has none
    int heading;     // heading number: the kind of its levels for the options screen
};

// The option features in file order; the entry after the last read has an
// empty name. Written only while "VDX_OPTS.CFG" is read.
extern cfg_feature CfgFeatures[FEATURE_MAX + 1];

// Start-up step: fixes this machine's capabilities, then reads "VDX_OPTS.CFG"
// from the data tree into the feature table.
void ReadVdxOptions();

// Machine capabilities. Each setter may be called once (a second call is
// fatal); SetCurrentModeLevel at any time. Getters are fatal before the
// flags are initialised and before the capability is set.
void SetCpuLevel(std::int32_t level);
void SetMmxLevel(std::int32_t level);
void SetSystemMemory(std::int32_t amount);
void Set3dSupport(std::int32_t support);
void SetAgpSupport(std::int32_t support);
void SetFogSupport(std::int32_t support);
void SetAlphaSupport(std::int32_t support);
void SetCurrentModeLevel(std::int32_t level);
std::int32_t GetCpuLevel();
std::int32_t GetMmxLevel();
std::int32_t GetSystemMemory();
std::int32_t Get3dSupport();
std::int32_t GetAgpSupport();
std::int32_t GetFogSupport();
std::int32_t GetAlphaSupport();
std::int32_t GetCurrentModeLevel();

// A level's pre-requisite and recommended values (-1: no requirement). Each
// may be set once per level.
void SetLevelCpu(int id, std::int32_t prerequisite, std::int32_t recommended);
void SetLevelMmx(int id, std::int32_t prerequisite, std::int32_t recommended);
void SetLevelSystemMemory(int id, std::int32_t prerequisite, std::int32_t recommended);
void SetLevelMode(int id, std::int32_t prerequisite, std::int32_t recommended);
void SetLevel3dSupport(int id, std::int32_t prerequisite, std::int32_t recommended);
void SetLevelAgp(int id, std::int32_t prerequisite, std::int32_t recommended);
void SetLevelFog(int id, std::int32_t prerequisite, std::int32_t recommended);
void SetLevelAlpha(int id, std::int32_t prerequisite, std::int32_t recommended);
// Fatal when the flags are not initialised or the value was never set.
std::int32_t GetLevelPrerequisite(int id, Capability capability);
std::int32_t GetLevelRecommended(int id, Capability capability);

// Adds a feature entry; returns its id.
int AddFeature(const char* name);
// The entry of an id; fatal "Feature not found!\n" for a bad id. An id equal
// to the count is refused too: it names no entry, and at a full table it would
// lie past the end.
CapabilityFeature* GetFeature(int id);
// 1 when the level can be switched on on this machine.
int IsFeatureAvailable(int id);
// Enables an available feature and disables those it excludes.
void EnableFeature(int id);
// Disables an enabled feature and enables those that stand in for it.
void DisableFeature(int id);
// Enabling a disables b.
void SetMutualExclusion(int a, int b);
// Recomputes available and enabled for every feature against the machine.
void EvaluateFeatures();
// Number of option features read (set at the file's END).
int GetCfgFeatureCount();
// The feature id of option level n (from 0 over the whole file).
int GetCfgLevelFeature(int level);
// Number of feature entries.
int GetFeatureCount();

// 1 when the processor has MMX.
int HasMmx();
// The processor family from CPUID (bits 8-11 of leaf 1); 4 without CPUID.
std::uint8_t GetCpuFamily();

// Answers whether the chosen renderer takes textures over AGP. The hardware
// layer sits above this module, so the game's settings loader installs the
// query (it chooses the renderer on its first call); without one the answer is 0.
using AgpQuery = std::int32_t (*)();
void SetAgpQuery(AgpQuery query);

// The steps of ReadVdxOptions, for tests: clear the table and the machine's
// capabilities (only the first call after a reset does anything); fix this
// machine's capabilities; read a capability file at the given path.
void initCapabilityFlags();
void detectMachineCapabilities();
void readCapabilityFile(const char* path);
// Forgets everything, so that initCapabilityFlags starts over.
void resetCapabilityFlags();
