// Fuzzes the custom combat record a peer sends (message type 75): each input
// is taken as the record's bytes, in memory. A record the decoder accepts
// must encode back to the same bytes, hold a mission list that ends within
// ten entries, and give the summary texts without reading outside the record.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "core/bytes.h"
#include "missions/custom.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ByteReader in(data, size);
    CustomCombatDetails details;
    if (DecodeCustomCombatDetails(in, &details) != nullptr) return 0;
    std::uint8_t again[CUSTOM_DETAILS_BYTES];
    EncodeCustomCombatDetails(details, again);
    if (std::memcmp(again, data, CUSTOM_DETAILS_BYTES) != 0) std::abort();
    int steps = 0;
    for (std::int32_t i = details.first; i != -1; i = details.entries[i].next)
        if (++steps > CUSTOM_ENTRIES || i < 0 || i >= CUSTOM_ENTRIES) std::abort();
    CustomFlownDetails = details;
    for (int row = -1; row <= CUSTOM_ENTRIES; ++row) FormatCustomEnemy(row);
    FormatCustomLocation();
    FormatCustomAdvantage();
    if (CountCustomEntries() != (steps < 1 ? 1 : steps)) std::abort();
    return 0;
}
