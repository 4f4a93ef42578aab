// Fuzzes the section text parser on untrusted text in memory: section handlers
// take numbers, words, expected characters and keywords from their lines. A
// fatal error ends the input, not the process.
#include <cstdint>
#include <cstdio>
#include <vector>

#include "core/fatal.h"
#include "fuzz/support/fuzzinput.h"
#include "core/sectparse.h"

namespace {

unsigned total = 0;
const char* const Keywords[] = {"tex", "texture", "band", "", nullptr};

int onNumbers(char* line) {
    const char* cursor = line;
    total += iniReadInt(cursor);
    iniExpect(cursor, ',');
    total += iniReadInt(cursor);
    return static_cast<int>(total & 1);
}

int onWords(char* line) {
    const char* cursor = line;
    char word[12];
    while (*cursor) {
        const char* before = cursor;
        int match = iniMatchKeyword(Keywords, cursor);
        iniReadWord(word, sizeof word, cursor);
        total += static_cast<unsigned>(match + 1) + word[0];
        if (cursor == before) ++cursor;  // a character no reader takes
        iniSkipBlanks(cursor);
    }
    return 2;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FatalError = ThrowingFatalError;
    std::vector<char> text(data, data + size);
    text.push_back('\0');
    IniSection table[] = {{"[numbers]", onNumbers}, {"[words]", onWords}, {nullptr, nullptr}};
    try {
        iniParse(text.data(), table, 3);
    } catch (const FatalErrorRaised&) {
    }
    return 0;
}
