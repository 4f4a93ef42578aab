// Fuzzes "GAME.CFG" through the game's own variable table and key handlers,
// read quietly as at start-up, then runs the writer's line operations over
// the same text. Served from memory; a fatal error ends the input only.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "core/capflags.h"
#include "core/fatal.h"
#include "core/parsecfg.h"
#include "fuzz/support/fuzzinput.h"
#include "fuzz/support/memfiles.h"
#include "missions/gamecfg.h"
#include "missions/gameopts.h"
#include "tests/support/fatal_throw.h"

namespace {

// A capability file with every detail feature and three levels each, no
// requirements: the detail keys find their features.
std::string capabilityText() {
    std::string text;
    for (const DetailFeature& feature : DetailFeatures) {
        text += std::string("FEATURE \"") + feature.name + "\"\nHEADING 3\n";
        for (int level = 0; level < 3; ++level) {
            text += std::string("LEVEL \"") + feature.name + " " + std::to_string(level) + "\"\n";
            for (const char* capability : {"CPULEVEL", "MMX", "SYSMEM", "MODE", "3DSUPPORT", "AGP", "FOG", "ALPHA"})
                text += std::string(capability) + " -1 -1\n";
        }
        text += "ENDFEATURE\n";
    }
    return text + "END\n";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size >= 2 && ((data[0] == 'J' && data[1] == 'R') || (data[0] == 'R' && data[1] == 'A'))) return 0;
    FatalError = ThrowingFatalError;
    static const std::string capabilities = capabilityText();
    const std::string& path = fuzzInputPath("GAME.CFG");
    static const std::string capabilityPath = path.substr(0, path.size() - 8) + "VDX_OPTS.CFG";
    memfiles::install({{path, data, size},
                       {capabilityPath, reinterpret_cast<const std::uint8_t*>(capabilities.data()), capabilities.size()}});
    static bool loaded = false;
    if (!loaded) {
        initCapabilityFlags();
        detectMachineCapabilities();
        readCapabilityFile(capabilityPath.c_str());
        EvaluateFeatures();
        loaded = true;
    }
    ResetGameOptions();
    if (ParseCfg_Load(path.c_str(), CFG_LANGUAGE_ENGLISH) == 0) {
        try {
            ParseCfg_Main(gameCfgVariables(), 0);
        } catch (const FatalErrorRaised&) {
        }
        ParseCfg_End();
    }
    std::vector<char> text(data, data + size);
    text.push_back('\0');
    for (const char* key : {"HUDCOL", "DETAIL", "WIDE_ANGLE_VIEWS", "VRHELMET"}) DeleteCfgLine(FindCfgLine(text.data(), key));
    return 0;
}
