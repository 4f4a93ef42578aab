// libFuzzer target for the clump lists: the input up to its first zero byte
// is served from memory as the list "clump.txt", the rest as each of the
// member files "c\a.x", "c\b.x" and "c\c.x" (plain, or packed when it starts
// "RA" or "JR"). A list that opens is then searched for every member and each
// one found is read into a buffer of the size it reports. A fatal report ends
// the input cleanly; whatever the open built is released either way.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/clump.h"
#include "core/datapath.h"
#include "core/fatal.h"
#include "fuzz/support/fuzzinput.h"
#include "fuzz/support/memfiles.h"

namespace {
// A member's copy is read only when it is this small (a packed member's
// header may claim up to 4 GB; the game's callers size their own buffers).
constexpr std::uint32_t READ_LIMIT = 1 << 20;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FatalError = ThrowingFatalError;
    static std::vector<std::string> names;
    if (names.empty()) {
        unsetenv("KBT");
        resetBaseDir();
        for (const char* relative : {"clump.txt", "c\\a.x", "c\\b.x", "c\\c.x"}) {
            char path[DataPathMax];
            MakeBasePath(path, relative);
            names.emplace_back(path);
        }
    }
    const auto* zero = static_cast<const std::uint8_t*>(std::memchr(data, 0, size));
    const std::size_t listSize = zero ? static_cast<std::size_t>(zero - data) : size;
    const std::uint8_t* member = zero ? zero + 1 : data + size;
    const std::size_t memberSize = static_cast<std::size_t>(data + size - member);
    memfiles::install({{"clump.txt", data, listSize},
                       {names[1], member, memberSize},
                       {names[2], member, memberSize},
                       {names[3], member, memberSize}});
    Clump clump{"clump.txt", "c\\", ".x"};
    try {
        if (ClumpOpen(&clump) == 1) {
            for (const char* name : {"a", "b", "c", "d"}) {
                if (!ClumpFindEntry(&clump, name)) continue;
                const std::uint32_t bytes = ClumpEntrySize();
                if (bytes > READ_LIMIT) continue;
                std::vector<std::uint8_t> copy(bytes > 0 ? bytes : 1);
                ClumpReadEntry(copy.data());
            }
        }
    } catch (const FatalErrorRaised&) {
    }
    ClumpClose(&clump);
    return 0;
}
