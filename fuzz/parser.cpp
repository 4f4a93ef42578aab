// Fuzzes the keyword parser on untrusted text files: every value reader runs on
// the input's lines (tokens, words, peeks, integers, floats, keyword dispatch
// and ParseUntil), then the same file is read as a capability file and
// evaluated. A fatal error ends the input, not the process.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/capflags.h"
#include "core/dosfile.h"
#include "core/fatal.h"
#include "fuzz/support/fuzzinput.h"
#include "fuzz/support/memfiles.h"
#include "core/parser.h"

namespace {

unsigned handled = 0;
void onNumbers(Parser* parser) {
    handled += static_cast<unsigned>(ParseInt(parser));
    handled += ParseFloat(parser) > 0.0f ? 1u : 0u;
}
void onWords(Parser* parser) {
    ParsePeekWord(parser);
    ParseNextWord(parser);
    ParseNextWord(parser);
}
// Blocks may nest; the depth is bounded so that a file of nothing but
// BLOCK words does not exhaust this harness's stack.
int blockDepth = 0;
void onBlock(Parser* parser) {
    if (blockDepth >= 8) return;
    ++blockDepth;
    ParseUntil(parser, "END");
    --blockDepth;
}

ParseKeyword Keywords[] = {
    {"NUM", onNumbers}, {"WORD", onWords}, {"BLOCK", onBlock}, {"END", nullptr}, {"x", nullptr}, {nullptr, nullptr},
};

void readAll(DosHandle handle) {
    struct Owned {
        Parser* parser;
        ~Owned() { ParseFree(parser); }
    } owned{ParseNew(handle)};
    Parser* parser = owned.parser;
    parser->keywords = Keywords;
    int step = 0;
    for (;;) {
        ParseReadLine(parser);
        if (parser->line[0] == '\0') break;
        ParseNextKeyword(parser);
        for (int i = 0; i < 8 && parser->token[0]; ++i) {
            switch (step++ % 4) {
            case 0: ParseNextToken(parser); break;
            case 1: ParseNextWord(parser); break;
            case 2: handled += static_cast<unsigned>(ParseInt(parser)) + static_cast<unsigned>(ParseNotNumber()); break;
            default: handled += ParseFloat(parser) < 1.0f ? 1u : 0u; break;
            }
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Files beginning with a packer's mark are unpacked by the data-file
    // layer, whose decoders have fuzz targets of their own.
    if (size >= 2 && ((data[0] == 'J' && data[1] == 'R') || (data[0] == 'R' && data[1] == 'A'))) return 0;
    FatalError = ThrowingFatalError;
    const std::string& path = fuzzInputPath("input.txt");
    memfiles::install({{path, data, size}});  // served from memory: no disk per input
    DosHandle handle = dosOpen(path.c_str());
    if (handle == -1) return 0;  // an empty file is no file
    blockDepth = 0;
    try {
        readAll(handle);
    } catch (const FatalErrorRaised&) {
    }
    dosClose(handle);

    resetCapabilityFlags();
    try {
        initCapabilityFlags();
        detectMachineCapabilities();
        readCapabilityFile(path.c_str());
        EvaluateFeatures();
        for (int id = 0; id < GetFeatureCount(); ++id) EnableFeature(id);
    } catch (const FatalErrorRaised&) {
    }
    return 0;
}
