// libFuzzer target for the war block decoder: the input is the start of a
// campaign save. A block that decodes must encode back to the same bytes, and
// the war's steps then run over it without indexing outside their tables
// (current attacks, side counts, the player side and the record count come
// straight from the input).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "campaign/warsave.h"
#include "campaign/warstate.h"
#include "fuzz/support/fuzzinput.h"
#include "sim/gamestate.h"
#include "sim/sides.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FatalError = ThrowingFatalError;
    // Short inputs are padded so that most runs reach the steps.
    std::vector<std::uint8_t> block(data, data + size);
    if (block.size() < WAR_STATE_SIZE) block.resize(WAR_STATE_SIZE, 0);
    if (!DecodeWarState(block.data(), block.size(), CampaignWar)) std::abort();
    static std::vector<std::uint8_t> again(WAR_STATE_SIZE);
    EncodeWarState(CampaignWar, again.data());
    if (std::memcmp(again.data(), block.data(), WAR_STATE_SIZE) != 0) std::abort();

    PlayerSide = size > 0 ? static_cast<std::int8_t>(data[0]) : 0;
    std::strcpy(CampaignName, "fuzz");  // TruncateWarSave may run: a fixed name
    for (int side = -1; side <= 7; ++side) GetSideAttackClass(side);
    try {
        GameClock.hour = static_cast<std::int16_t>(CampaignWar.lastTickHour + 1);
        WarHourlyTick();
        ApplyMissionOutcome(-3, 3);
        ApplyMissionOutcome(3, 5);
        RecordPlayerMission(1);
        RecordPlayerMission(0);
    } catch (const FatalErrorRaised&) {
    }
    LevelEnd = 0;
    return 0;
}
