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
#include "fuzz/support/memfiles.h"
#include "sim/gamestate.h"
#include "sim/sides.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FatalError = ThrowingFatalError;
    // A war that ends truncates the campaign save: written to memory.
    static bool ready = false;
    if (!ready) {
        memfiles::captureWrites();
        ready = true;
    }
    // Short inputs are padded with zeros so that most runs reach the steps.
    // The padded block is kept from run to run: only what the last input
    // wrote beyond this one is cleared again.
    static std::vector<std::uint8_t> padded(WAR_STATE_SIZE);
    static std::size_t lastSize = 0;
    const std::uint8_t* block = data;
    if (size < WAR_STATE_SIZE) {
        if (size > 0) std::memcpy(padded.data(), data, size);
        if (lastSize > size) std::memset(padded.data() + size, 0, lastSize - size);
        lastSize = size;
        block = padded.data();
    }
    if (!DecodeWarState(block, size < WAR_STATE_SIZE ? WAR_STATE_SIZE : size, CampaignWar)) std::abort();
    static std::vector<std::uint8_t> again(WAR_STATE_SIZE);
    EncodeWarState(CampaignWar, again.data());
    if (std::memcmp(again.data(), block, WAR_STATE_SIZE) != 0) std::abort();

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
