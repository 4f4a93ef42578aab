/*
 * Matches relation words to ALLY, ENEMY or NEUTRAL in any case, and completes the side table so
 * that every allegiance has a side that holds it, appending a neutral side when none is declared.
 */
#include "campaign/scenario.h"

#include "core/fatal.h"
#include "sim/sides.h"

namespace {

const char* const RelationWords[3] = {"ALLY", "ENEMY", "NEUTRAL"};

char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Compares ASCII letters only, and needs the same length, because both ends must be reached
// together: "ally" matches "ALLY", but "ALLYX" does not.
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

void CompleteNeutralSide() {
    constexpr std::uint8_t NEUTRAL_NATIONS = 6;
    // Clamps SideCount to the range 0 to MAX_SIDES, so a bad count cannot index past the side
    // arrays.
    const int declared = SideCount < 0 ? 0 : (SideCount > MAX_SIDES ? MAX_SIDES : SideCount);
    int neutral = -1;
    // When more than one side has this protagonist, the last one wins.
    for (int side = 0; side < declared; ++side)
        if (SideProtagonist[side] == NEUTRAL_NATIONS) neutral = side;
    const bool added = neutral < 0;
    if (added) {
        if (declared >= MAX_SIDES) {
            FatalError("No room for the neutral side after %d sides", declared);
            return;
        }
        neutral = declared;
        SideProtagonist[neutral] = NEUTRAL_NATIONS;
    }
    for (int allegiance = 0; allegiance < NUM_ALLEGIANCES; ++allegiance) {
        bool held = false;
        // Only declared sides are checked, so a neutral side that is being appended holds nothing
        // yet. A declared neutral side's own memberships count here.
        for (int side = 0; side < declared && !held; ++side) held = SideMembership[side][allegiance] != 0;
        if (!held) SideMembership[neutral][allegiance] = 1;
    }
    // SideCount grows only after the memberships are filled, and only when a side was appended.
    if (added) SideCount = declared + 1;
    SideRelation[neutral][neutral] = RELATION_ALLY;
}
