// Fuzzes the RA decoders on untrusted images: a destination of exactly N bytes
// (bounded), so any write past it is caught. The memory decoder must give the
// plain reference decoder's result and output; the file decoder, reading the
// same image through a handle (served from memory), the same again for a
// stream with a 1 start bit and N > 0; and a valid image must unpack again
// identically from the packer's own image of its output.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "core/bytes.h"
#include "core/files.h"
#include "core/packer.h"
#include "core/unpack.h"
#include "fuzz/support/memfiles.h"
#include "fuzz/support/unpack_reference.h"

namespace {
// Outputs are bounded so that a run stays fast; buffers are left
// uninitialised (a valid result writes every byte that is compared).
constexpr std::size_t MAX_OUTPUT = 1 << 16;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (unpackChecksum(data, size) != reference::unpackChecksum(data, size)) std::abort();
    if (size < RA_HEADER_SIZE) {
        std::uint8_t none = 0;
        if (unpackRA(&none, 1, data, size) != 0) std::abort();
        return 0;
    }
    std::size_t n = readLe32(data + 4);
    std::size_t capacity = n < MAX_OUTPUT ? n : MAX_OUTPUT;
    std::unique_ptr<std::uint8_t[]> out(new std::uint8_t[capacity]);
    int result = unpackRA(out.get(), capacity, data, size);
    std::unique_ptr<std::uint8_t[]> expected(new std::uint8_t[capacity]);
    int reference = reference::unpackRA(expected.get(), capacity, data, size);
    if (result != reference || (result == 1 && std::memcmp(out.get(), expected.get(), capacity) != 0)) std::abort();

    memfiles::install({{"image.ra", data, size}});
    int handle = FileOpenRead("image.ra");
    if (handle < 0) std::abort();
    std::unique_ptr<std::uint8_t[]> fromFile(new std::uint8_t[capacity]);
    int fileResult = unpackRAFile(fromFile.get(), capacity, handle);
    FileClose(handle);
    bool startBit = size > RA_HEADER_SIZE && (data[RA_HEADER_SIZE] & 0x80) != 0;
    int fileExpected = n > 0 && startBit ? reference : 0;
    if (fileResult != fileExpected || (fileResult == 1 && std::memcmp(fromFile.get(), out.get(), capacity) != 0)) {
        std::abort();
    }

    if (result == 1) {
        if (n > capacity) std::abort();  // valid only when N fits
        std::vector<std::uint8_t> image = packRA(out.get(), capacity);
        std::unique_ptr<std::uint8_t[]> again(new std::uint8_t[capacity]);
        if (unpackRA(again.get(), capacity, image.data(), image.size()) != 1 ||
            std::memcmp(again.get(), out.get(), capacity) != 0) {
            std::abort();
        }
    }
    return 0;
}
