/*
 * Keeps this machine's capability values and a table of option levels (features) read from
 * VDX_OPTS.CFG, then decides which levels the machine can carry and which it starts with.
 * ReadVdxOptions fixes the needed order: initCapabilityFlags clears state once,
 * detectMachineCapabilities sets the machine values, and readCapabilityFile parses the file. In
 * the file, LEVEL adds a feature, the capability keywords give it prerequisite and recommended
 * values, and ENDFEATURE makes the levels of one FEATURE block exclude each other.
 * EvaluateFeatures then compares each level with the machine, and EnableFeature and DisableFeature
 * follow the exclusion masks. Misuse goes to FatalError.
 */
#include "core/capflags.h"

#include <cstdio>
#include <cstring>

#include "core/datapath.h"
#include "core/dosfile.h"
#include "core/fatal.h"
#include "core/parser.h"
#include "platform/system.h"

// One entry more than FEATURE_MAX, so the empty-name end mark after the last FEATURE block fits
// even when FEATURE_MAX blocks are read.
cfg_feature CfgFeatures[FEATURE_MAX + 1] = {};

namespace {

// What each capability is called in the messages, and its "set" bit.
struct CapabilityInfo {
    // This capability's bit in machineSet and in each feature's prerequisiteSet and
    // recommendedSet.
    std::uint8_t bit;
    const char* levelSetName;  // per-level setters' messages
    const char* levelGetName;  // per-level getters' messages
};
// Indexed by capIndex, so the entries must follow the order of the Capability values.
constexpr CapabilityInfo CapabilityInfos[CAPABILITY_COUNT] = {
    {CAP_BIT_CPU, "CPU level", "CPU level"},
    {CAP_BIT_MMX, "MMX type", "MMX type"},
    {CAP_BIT_SYSMEM, "system mem", "system memory"},
    {CAP_BIT_3D, "3d support status", "3d support status"},
    {CAP_BIT_AGP, "AGP support status", "AGP support status"},
    {CAP_BIT_FOG, "Fog support status", "Fog support status"},
    {CAP_BIT_ALPHA, "Alpha support status", "Alpha support status"},
    {CAP_BIT_MODE, "mode", "mode"},
};

int capIndex(Capability capability) { return static_cast<int>(capability); }

// This machine's capabilities (indexed by Capability), which of them are set,
// and whether the flags were initialised. Written by the capability setters.
std::int32_t machineValues[CAPABILITY_COUNT] = {};
// One bit per capability whose machine value has been set.
std::uint8_t machineSet = 0;
// The getters refuse to run until initCapabilityFlags sets this; resetCapabilityFlags clears it.
bool initialised = false;

// The feature table: featureCount entries in use.
CapabilityFeature features[FEATURE_MAX] = {};
// Valid ids are 0 to featureCount - 1, handed out by AddFeature.
int featureCount = 0;

// Option levels of the file: the feature id of each, and how many.
int levelFeatures[FEATURE_MAX] = {};
// cfg_feature firstLevel and lastLevel are index ranges into levelFeatures.
int levelCount = 0;
// FEATURE blocks read so far, and the count made public at END.
int featureBlocks = 0;
// Published only when END is read; until then GetCfgFeatureCount returns its last value.
int cfgFeatureCount = 0;

// Reading state of the capability file.
int currentLevel = -1;     // feature id of the last LEVEL
// Stays -1 until the first FEATURE, so HEADING and ENDFEATURE lines before it are ignored.
int currentFeature = -1;   // CfgFeatures index of the last FEATURE
// Set by readCapabilityFile and used only in parse-error messages.
const char* readingFile = "";

// The message goes in as an argument, not as the format, so a "%" in a feature name is printed as
// text.
void fatal(const char* message) { FatalError("ERROR: %s", message); }

// A null alreadySet lets the value be set again; only the mode uses this. A repeated set with a
// message is fatal and leaves the old value.
void setMachine(Capability capability, std::int32_t value, const char* alreadySet) {
    const CapabilityInfo& info = CapabilityInfos[capIndex(capability)];
    if (alreadySet && (machineSet & info.bit)) {
        fatal(alreadySet);
        return;
    }
    machineValues[capIndex(capability)] = value;
    machineSet = static_cast<std::uint8_t>(machineSet | info.bit);
}

// Checks initialisation first, then that this capability was set.
std::int32_t getMachine(Capability capability, const char* notSet) {
    if (!initialised) {
        fatal("Must initialise bitflags!\n");
        return 0;
    }
    if (!(machineSet & CapabilityInfos[capIndex(capability)].bit)) {
        fatal(notSet);
        return 0;
    }
    return machineValues[capIndex(capability)];
}

// Reads through the public getters, so an unset capability is fatal here too; a value outside the
// switch gives 0.
std::int32_t machineValue(Capability capability) {
    switch (capability) {
    case Capability::Cpu: return GetCpuLevel();
    case Capability::Mmx: return GetMmxLevel();
    case Capability::SystemMemory: return GetSystemMemory();
    case Capability::ThreeD: return Get3dSupport();
    case Capability::Agp: return GetAgpSupport();
    case Capability::Fog: return GetFogSupport();
    case Capability::Alpha: return GetAlphaSupport();
    case Capability::Mode: return GetCurrentModeLevel();
    }
    return 0;
}

bool validId(int id) { return id >= 0 && id < featureCount; }

void setLevel(int id, Capability capability, std::int32_t prerequisite, std::int32_t recommended) {
    // A capability line before any LEVEL names no entry: refuse it rather than
    // write outside the table.
    if (!validId(id)) {
        fatal("id out of range\n");
        return;
    }
    const CapabilityInfo& info = CapabilityInfos[capIndex(capability)];
    CapabilityFeature& feature = features[id];
    char message[96];
    // One call sets both values and both bits, so either bit already set means a repeated line;
    // the recommended message is checked first.
    if (feature.recommendedSet & info.bit) {
        std::snprintf(message, sizeof message, "Recommended %s already set\n", info.levelSetName);
        fatal(message);
        return;
    }
    if (feature.prerequisiteSet & info.bit) {
        std::snprintf(message, sizeof message, "Pre-requisite %s already set\n", info.levelSetName);
        fatal(message);
        return;
    }
    feature.prerequisite[capIndex(capability)] = prerequisite;
    feature.recommended[capIndex(capability)] = recommended;
    feature.prerequisiteSet = static_cast<std::uint8_t>(feature.prerequisiteSet | info.bit);
    feature.recommendedSet = static_cast<std::uint8_t>(feature.recommendedSet | info.bit);
}

// wantRecommended chooses both the mask to check and the array to read.
std::int32_t getLevel(int id, Capability capability, bool wantRecommended) {
    if (!initialised) {
        fatal("Must initialise bitflags!\n");
        return 0;
    }
    if (!validId(id)) {
        fatal("id out of range\n");
        return 0;
    }
    const CapabilityInfo& info = CapabilityInfos[capIndex(capability)];
    const CapabilityFeature& feature = features[id];
    std::uint8_t set = wantRecommended ? feature.recommendedSet : feature.prerequisiteSet;
    if (!(set & info.bit)) {
        char message[96];
        std::snprintf(message, sizeof message, "%s %s must be set before obtainable\n",
                      wantRecommended ? "Recommended" : "Pre-requisite", info.levelGetName);
        fatal(message);
        return 0;
    }
    return wantRecommended ? feature.recommended[capIndex(capability)] : feature.prerequisite[capIndex(capability)];
}

// Null until SetAgpQuery. detectMachineCapabilities reads it, so a renderer must register before
// ReadVdxOptions for AGP support to count.
AgpQuery agpQuery = nullptr;

// The renderer's AGP support, or 0 while no renderer answers.
std::int32_t rendererAgpSupport() { return agpQuery ? agpQuery() : 0; }

// ---- the capability file's keywords -------------------------------------------

void copyName(char* to, std::size_t size, const char* from) {
    // Truncates to size - 1 characters and adds a terminator, so size must be at least 1.
    std::size_t length = std::strlen(from);
    if (length >= size) length = size - 1;
    std::memcpy(to, from, length);
    to[length] = '\0';
}

// The name token is consumed before the limit check. The block starts with an empty level range
// (lastLevel = firstLevel - 1) until ENDFEATURE closes it.
void onFeature(Parser* parser) {
    ParseNextToken(parser);
    if (featureBlocks == FEATURE_MAX) {
        fatal("Increase FEATURE_MAX\n");
        return;
    }
    cfg_feature& feature = CfgFeatures[featureBlocks];
    copyName(feature.name, sizeof feature.name, parser->token);
    feature.firstLevel = levelCount;
    feature.lastLevel = levelCount - 1;
    feature.heading = 0;
    currentFeature = featureBlocks++;
    // Marks the end of the read blocks; at most index FEATURE_MAX, which the array holds.
    CfgFeatures[featureBlocks].name[0] = '\0';
}

// A HEADING before any FEATURE is parsed and dropped.
void onHeading(Parser* parser) {
    std::int32_t heading = ParseInt(parser);
    if (currentFeature >= 0) CfgFeatures[currentFeature].heading = heading;
}

// If AddFeature fails and returns, currentLevel keeps the previous id, so the capability lines
// that follow apply to the earlier level.
void onLevel(Parser* parser) {
    ParseNextToken(parser);
    int id = AddFeature(parser->token);
    if (id < 0 || levelCount == FEATURE_MAX) return;
    levelFeatures[levelCount++] = id;
    currentLevel = id;
}

// One handler per level setter. "CPULEVEL 3 5" gives prerequisite 3 and recommended 5; -1 means no
// demand in EvaluateFeatures.
template <void (*Setter)(int, std::int32_t, std::int32_t)>
void onLevelValues(Parser* parser) {
    std::int32_t prerequisite = ParseInt(parser);
    std::int32_t recommended = ParseInt(parser);
    Setter(currentLevel, prerequisite, recommended);
}

// Links each ordered pair of the block's levels, so for levels L0, L1 and L2, enabling any one
// disables the other two. A block with one level or none sets nothing, since the loops skip.
void onEndFeature(Parser*) {
    if (currentFeature < 0) return;
    cfg_feature& feature = CfgFeatures[currentFeature];
    feature.lastLevel = levelCount - 1;
    for (int a = feature.firstLevel; a <= feature.lastLevel; ++a) {
        for (int b = feature.firstLevel; b <= feature.lastLevel; ++b) {
            if (a != b) SetMutualExclusion(levelFeatures[a], levelFeatures[b]);
        }
    }
}

void onEnd(Parser*) { cfgFeatureCount = featureBlocks; }

// Writable: the parser moves matched keywords towards the front.
ParseKeyword VdxKeywords[] = {
    {"FEATURE", onFeature},
    {"HEADING", onHeading},
    {"LEVEL", onLevel},
    {"CPULEVEL", onLevelValues<SetLevelCpu>},
    {"MMX", onLevelValues<SetLevelMmx>},
    {"SYSMEM", onLevelValues<SetLevelSystemMemory>},
    {"MODE", onLevelValues<SetLevelMode>},
    {"3DSUPPORT", onLevelValues<SetLevel3dSupport>},
    {"AGP", onLevelValues<SetLevelAgp>},
    {"FOG", onLevelValues<SetLevelFog>},
    {"ALPHA", onLevelValues<SetLevelAlpha>},
    {"ENDFEATURE", onEndFeature},
    {"END", onEnd},
    {nullptr, nullptr},
};

// The line number is narrowed to short to match %hd.
void onParseError(Parser* parser) {
    FatalError("Error in file %s - %s at line %hd.", readingFile, parser->token,
               static_cast<short>(parser->lineNumber));
}

// Closes the file and frees the parser however reading ends.
struct OpenCapabilityFile {
    // handle -1 means no file is open and parser is null until ParseNew. The destructor frees the
    // parser before closing the handle it was built on.
    DosHandle handle;
    Parser* parser;
    ~OpenCapabilityFile() {
        if (parser) ParseFree(parser);
        if (handle != -1) dosClose(handle);
    }
};

}  // namespace

// ---- machine capabilities ------------------------------------------------------

void SetCpuLevel(std::int32_t level) { setMachine(Capability::Cpu, level, "CPU level already set\n"); }
void SetMmxLevel(std::int32_t level) { setMachine(Capability::Mmx, level, "MMX level already set\n"); }
void SetSystemMemory(std::int32_t amount) {
    setMachine(Capability::SystemMemory, amount, "System mem already set\n");
}
void Set3dSupport(std::int32_t support) {
    setMachine(Capability::ThreeD, support, "3D support status already set\n");
}
void SetAgpSupport(std::int32_t support) {
    setMachine(Capability::Agp, support, "AGP support status already set\n");
}
void SetFogSupport(std::int32_t support) {
    setMachine(Capability::Fog, support, "Fog support status already set\n");
}
void SetAlphaSupport(std::int32_t support) {
    setMachine(Capability::Alpha, support, "Alpha support status already set\n");
}
// With no "already set" message the mode may be set repeatedly.
void SetCurrentModeLevel(std::int32_t level) { setMachine(Capability::Mode, level, nullptr); }

std::int32_t GetCpuLevel() { return getMachine(Capability::Cpu, "CPU level must be set before obtainable\n"); }
std::int32_t GetMmxLevel() { return getMachine(Capability::Mmx, "MMX level must be set before obtainable\n"); }
std::int32_t GetSystemMemory() {
    return getMachine(Capability::SystemMemory, "System memory must be set before obtainable\n");
}
std::int32_t Get3dSupport() { return getMachine(Capability::ThreeD, "3D support must be set before obtainable\n"); }
std::int32_t GetAgpSupport() { return getMachine(Capability::Agp, "AGP support must be set before obtainable\n"); }
std::int32_t GetFogSupport() { return getMachine(Capability::Fog, "Fog support must be set before obtainable\n"); }
std::int32_t GetAlphaSupport() {
    return getMachine(Capability::Alpha, "Alpha support must be set before obtainable\n");
}
std::int32_t GetCurrentModeLevel() {
    return getMachine(Capability::Mode, "Current mode must be set before obtainable\n");
}

// ---- levels ------------------------------------------------------------------------

void SetLevelCpu(int id, std::int32_t pre, std::int32_t rec) { setLevel(id, Capability::Cpu, pre, rec); }
void SetLevelMmx(int id, std::int32_t pre, std::int32_t rec) { setLevel(id, Capability::Mmx, pre, rec); }
void SetLevelSystemMemory(int id, std::int32_t pre, std::int32_t rec) {
    setLevel(id, Capability::SystemMemory, pre, rec);
}
void SetLevelMode(int id, std::int32_t pre, std::int32_t rec) { setLevel(id, Capability::Mode, pre, rec); }
void SetLevel3dSupport(int id, std::int32_t pre, std::int32_t rec) { setLevel(id, Capability::ThreeD, pre, rec); }
void SetLevelAgp(int id, std::int32_t pre, std::int32_t rec) { setLevel(id, Capability::Agp, pre, rec); }
void SetLevelFog(int id, std::int32_t pre, std::int32_t rec) { setLevel(id, Capability::Fog, pre, rec); }
void SetLevelAlpha(int id, std::int32_t pre, std::int32_t rec) { setLevel(id, Capability::Alpha, pre, rec); }

std::int32_t GetLevelPrerequisite(int id, Capability capability) { return getLevel(id, capability, false); }
std::int32_t GetLevelRecommended(int id, Capability capability) { return getLevel(id, capability, true); }

// ---- features -----------------------------------------------------------------------

int AddFeature(const char* name) {
    // The limit is inclusive: a name of exactly FEATURE_NAME_MAX characters is accepted.
    if (std::strlen(name) > static_cast<std::size_t>(FEATURE_NAME_MAX)) {
        fatal("Feature name length too long!\n");
        return -1;
    }
    // Linear search with case-sensitive comparison.
    for (int id = 0; id < featureCount; ++id) {
        if (std::strcmp(features[id].name, name) == 0) {
            char message[FEATURE_NAME_MAX + 32];
            std::snprintf(message, sizeof message, "%s already exists!", name);
            fatal(message);
            return -1;
        }
    }
    if (featureCount == FEATURE_MAX) {
        fatal("Increase FEATURE_MAX\n");
        return -1;
    }
    std::strcpy(features[featureCount].name, name);
    // Ids follow the order of creation.
    return featureCount++;
}

CapabilityFeature* GetFeature(int id) {
    if (!validId(id)) {
        fatal("Feature not found!\n");
        return nullptr;
    }
    return &features[id];
}

int IsFeatureAvailable(int id) {
    if (!validId(id)) {
        fatal("Feature not found!");
        return 0;
    }
    return features[id].available;
}

// Only an available feature that is not enabled changes. enabled is set before walking the mask,
// so a chain of calls that comes back to this id stops at the check above.
void EnableFeature(int id) {
    if (!validId(id)) {
        fatal("id out of range\n");
        return;
    }
    CapabilityFeature& feature = features[id];
    if (!feature.available || feature.enabled) return;
    feature.enabled = 1;
    // The mask is copied before the calls below, which may change other features.
    const FeatureMask excluded = feature.disable_when_enabled;
    for (int other = 0; other < FEATURE_MAX; ++other) {
        if (excluded.test(static_cast<std::size_t>(other))) DisableFeature(other);
    }
}

void DisableFeature(int id) {
    if (!validId(id)) {
        fatal("id out of range\n");
        return;
    }
    CapabilityFeature& feature = features[id];
    if (!feature.enabled) return;
    feature.enabled = 0;
    const FeatureMask standIns = feature.enabled_when_disabled;
    for (int other = 0; other < FEATURE_MAX; ++other) {
        if (standIns.test(static_cast<std::size_t>(other))) EnableFeature(other);
    }
}

// Sets one direction only; onEndFeature calls it for both orders of each pair.
void SetMutualExclusion(int a, int b) {
    if (a == b) {
        fatal("ID's are equal\n");
        return;
    }
    if (!validId(a)) {
        fatal("First ID is out of range\n");
        return;
    }
    if (!validId(b)) {
        fatal("Second ID is out of range\n");
        return;
    }
    features[a].disable_when_enabled.set(static_cast<std::size_t>(b));
}

void EvaluateFeatures() {
    for (int id = 0; id < featureCount; ++id) {
        // Every value is asked for, so a level missing a capability line stops
        // the program whatever this machine is.
        bool carries = true;
        bool suits = true;
        for (int c = 0; c < CAPABILITY_COUNT; ++c) {
            std::int32_t needed = GetLevelPrerequisite(id, static_cast<Capability>(c));
            // The machine value is read through the getter for every comparison, so an unset
            // capability is fatal here.
            if (needed != -1 && needed > machineValue(static_cast<Capability>(c))) carries = false;
        }
        for (int c = 0; c < CAPABILITY_COUNT; ++c) {
            std::int32_t wanted = GetLevelRecommended(id, static_cast<Capability>(c));
            if (wanted != -1 && wanted > machineValue(static_cast<Capability>(c))) suits = false;
        }
        features[id].available = carries ? 1 : 0;
        features[id].enabled = carries && suits ? 1 : 0;
    }
    for (int id = 0; id < featureCount; ++id) {
        const CapabilityFeature& feature = features[id];
        if (!feature.enabled || feature.disabled_by_default.none()) continue;
        for (int other = 0; other < featureCount; ++other) {
            if (feature.disabled_by_default.test(static_cast<std::size_t>(other))) features[other].enabled = 0;
        }
    }
}

int GetCfgFeatureCount() { return cfgFeatureCount; }

// -1 for an index outside the levels read.
int GetCfgLevelFeature(int level) {
    if (level < 0 || level >= levelCount) return -1;
    return levelFeatures[level];
}

int GetFeatureCount() { return featureCount; }

int HasMmx() { return plat::cpuInfo().mmx ? 1 : 0; }

// ---- start-up ------------------------------------------------------------------------

void initCapabilityFlags() {
    // A second call does nothing. The masks and flags are cleared here, but names, featureCount
    // and machine values are kept; resetCapabilityFlags clears everything.
    if (initialised) return;
    for (CapabilityFeature& feature : features) {
        feature.disabled_by_default.reset();
        feature.enabled_when_disabled.reset();
        feature.disable_when_enabled.reset();
        feature.prerequisiteSet = 0;
        feature.recommendedSet = 0;
        feature.enabled = 0;
        feature.available = 0;
    }
    machineSet = 0;
    initialised = true;
}

void detectMachineCapabilities() {
    // Fixed values except two: MMX is 1 only on a family above 4 that reports MMX, and AGP comes
    // from the registered query.
    SetCpuLevel(3);
    SetMmxLevel(GetCpuFamily() > 4 && HasMmx() ? 1 : 0);
    SetAgpSupport(rendererAgpSupport());
    SetSystemMemory(0x87000);
    SetCurrentModeLevel(0);
    Set3dSupport(0);
    SetFogSupport(0);
    SetAlphaSupport(0);
}

void readCapabilityFile(const char* path) {
    // A size of 0 is reported as a missing file, so an empty file cannot be read.
    if (dosFileSize(path) == 0) {
        FatalError("ERROR: Unable to find file - %s", path);
        return;
    }
    // The handle is stored first, so the destructor closes it on every return from here.
    OpenCapabilityFile file{dosOpen(path), nullptr};
    if (file.handle == -1) {
        FatalError("ERROR: Unable to open file - %s", path);
        return;
    }
    readingFile = path;
    file.parser = ParseNew(file.handle);
    file.parser->keywords = VdxKeywords;
    ParseSetErrorHandler(file.parser, onParseError);
    // Reading stops at the first line the parser returns empty; each other line's keyword goes to
    // its handler in VdxKeywords.
    for (;;) {
        ParseReadLine(file.parser);
        if (file.parser->line[0] == '\0') break;
        ParseNextKeyword(file.parser);
    }
}

// The order matters: the machine values must exist before the file's levels are evaluated, and the
// setters before it need the cleared state.
void ReadVdxOptions() {
    initCapabilityFlags();
    detectMachineCapabilities();
    readCapabilityFile(FindDataFile("VDX_OPTS.CFG"));
}

// Clears everything, including feature names and counts, so ReadVdxOptions can run again; agpQuery
// and readingFile are kept.
void resetCapabilityFlags() {
    for (CapabilityFeature& feature : features) feature = CapabilityFeature{};
    for (cfg_feature& feature : CfgFeatures) feature = cfg_feature{};
    for (std::int32_t& value : machineValues) value = 0;
    machineSet = 0;
    initialised = false;
    featureCount = 0;
    levelCount = 0;
    featureBlocks = 0;
    cfgFeatureCount = 0;
    currentLevel = -1;
    currentFeature = -1;
}

// Passing null makes the AGP support read as 0.
void SetAgpQuery(AgpQuery query) { agpQuery = query; }

std::uint8_t GetCpuFamily() {
    plat::CpuInfo cpu = plat::cpuInfo();
    // Without CPUID the processor is taken as the last family that lacked it.
    if (!cpu.hasCpuid) return 4;
    return static_cast<std::uint8_t>(cpu.family);
}
