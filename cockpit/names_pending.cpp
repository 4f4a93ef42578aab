/*
 * Picks one name at random from a short fixed list of male names, female names, surnames or
 * nicknames, through one template that indexes each list by Random15 modulo its length.
 */
#include "cockpit/names_pending.h"

#include <cstddef>

#include "sim/sides.h"

namespace {

constexpr const char* MALE[] = {"Ben", "Carl", "Dan", "Eric", "Frank", "Greg", "Hal", "Ivan"};
constexpr const char* FEMALE[] = {"Anna", "Beth", "Cora", "Dana", "Eve", "Fay"};
constexpr const char* SURNAMES[] = {"Baker", "Carter", "Dawson", "Ellis", "Fisher", "Grant", "Hayes", "Irwin"};
constexpr const char* NICKNAMES[] = {"Ace", "Blaze", "Cobra", "Dusty", "Eagle", "Flash", "Ghost", "Hawk", "Iceman"};

// N comes from the array's type, so adding a name needs no count kept by hand.
template <std::size_t N>
const char* pick(const char* const (&names)[N]) {
    return names[Random15() % N];
}

}  // namespace

const char* RandomMaleName() { return pick(MALE); }
const char* RandomFemaleName() { return pick(FEMALE); }
const char* RandomSurname() { return pick(SURNAMES); }
const char* RandomNickname() { return pick(NICKNAMES); }
