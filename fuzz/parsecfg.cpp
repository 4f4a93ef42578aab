// Fuzzes the variable-table configuration reader on untrusted option files: a
// table with every parameter type is read with reporting off and then on. A
// fatal error ends the input, not the process.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/fatal.h"
#include "fuzz/support/fuzzinput.h"
#include "fuzz/support/memfiles.h"
#include "core/parsecfg.h"

namespace {

std::uint8_t byteValue;
std::uint16_t wordValue;
std::uint32_t longValue;
char stringValue[81];
char wordValue6[17];
char langValue[129];
std::uint32_t seen = 0;

void callback(ParseCfgVariable*) { seen += ParseCfgStringLength + static_cast<std::uint32_t>(ParseCfgValue); }

const ParseCfgTableEntry Enums[] = {{"on", 1}, {"off", 0}, {"Auto", 2}, {"", 0}};
const ParseCfgTableEntry Routines[] = {{"run", 1}, {"stop now", 2}, {nullptr, 0}};

ParseCfgVariable Variables[] = {
    {"NONE", CFG_TYPE_NONE, nullptr, 0, nullptr, callback},
    {"MODE", CFG_TYPE_ENUM, &byteValue, 1, Enums, callback},
    {"DO", CFG_TYPE_ROUTINE, nullptr, 0, Routines, callback},
    {"B", CFG_TYPE_INT, &byteValue, 1, nullptr, callback},
    {"W", CFG_TYPE_INT, &wordValue, 2, nullptr, callback},
    {"L", CFG_TYPE_INT, &longValue, 4, nullptr, callback},
    {"H", CFG_TYPE_HEX, &longValue, 4, nullptr, callback},
    {"S", CFG_TYPE_STRING, stringValue, 80, nullptr, callback},
    {"WD", CFG_TYPE_WORD, wordValue6, 16, nullptr, callback},
    {"T", CFG_TYPE_LANGSTRING, langValue, 128, nullptr, callback},
    {"", 0, nullptr, 0, nullptr, nullptr},
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Files beginning with a packer's mark are unpacked by the data-file
    // layer, whose decoders have fuzz targets of their own.
    if (size >= 2 && ((data[0] == 'J' && data[1] == 'R') || (data[0] == 'R' && data[1] == 'A'))) return 0;
    FatalError = ThrowingFatalError;
    const std::string& path = fuzzInputPath("GAME.CFG");
    memfiles::install({{path, data, size}});  // served from memory: no disk per input
    int language = size > 0 ? data[0] % 6 : 0;
    if (ParseCfg_Load(path.c_str(), language) != 0) return 0;
    for (int report = 0; report <= 1; ++report) {
        try {
            ParseCfg_Main(Variables, report);
        } catch (const FatalErrorRaised&) {
        }
    }
    ParseCfg_End();
    return 0;
}
