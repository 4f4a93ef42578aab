#include "campaign/scenario.h"

#include "core/fatal.h"

namespace {

const char* const RelationWords[3] = {"ALLY", "ENEMY", "NEUTRAL"};

char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool equalIgnoringCase(const char* a, const char* b) {
    for (; *a && *b; ++a, ++b)
        if (upper(*a) != upper(*b)) return false;
    return *a == *b;
}

}  // namespace

std::uint8_t MatchAllegianceRelation(const char* word) {
    for (int i = 0; i < 3; ++i)
        if (equalIgnoringCase(word, RelationWords[i])) return static_cast<std::uint8_t>(i);
    FatalError("%s failed in allegiance matrix", word);
    return 2;
}
