#include "missions/gameopts.h"

#include "missions/options_pending.h"

namespace {
// The realism byte's default, until ResetGameOptions writes all of them.
const bool realismDefaultSet = (GameOptions[OPTION_REALISM] = 2, true);
}  // namespace

std::uint8_t GetRealismOption() { return GameOptions[OPTION_REALISM]; }
