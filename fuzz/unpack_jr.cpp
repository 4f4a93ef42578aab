// Fuzzes the JR decoder on untrusted images, from a separate block and in
// place inside its own destination (ending at offset N + 16 and at offset N),
// each beside the plain reference decoder given the same layout: result and
// output must agree. Destinations are bounded to N + 16 bytes, so any write
// past them is caught; in place and separate must agree whenever both call
// the image valid.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "core/bytes.h"
#include "core/unpack.h"
#include "fuzz/support/unpack_reference.h"

namespace {
// Outputs are bounded so that a run stays fast; buffers are left
// uninitialised (a valid result writes every byte that is compared).
constexpr std::size_t MAX_OUTPUT = 1 << 16;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < JR_HEADER_SIZE) {
        std::uint8_t none[JR_SLACK];
        if (unpackJR(data, size, none, sizeof none) != 0) std::abort();
        return 0;
    }
    std::size_t n = readLe32(data + 4);
    std::size_t capacity = (n < MAX_OUTPUT ? n : MAX_OUTPUT) + JR_SLACK;
    std::unique_ptr<std::uint8_t[]> separate(new std::uint8_t[capacity]);
    int first = unpackJR(data, size, separate.get(), capacity);
    std::unique_ptr<std::uint8_t[]> expected(new std::uint8_t[capacity]);
    int reference = reference::unpackJR(data, size, expected.get(), capacity);
    if (first != reference || (first == 1 && std::memcmp(separate.get(), expected.get(), n) != 0)) std::abort();
    // Valid means exactly N bytes made, all below the capacity.
    if (first == 1 && n > capacity) std::abort();

    for (std::size_t end : {capacity, capacity - JR_SLACK}) {
        if (size > end) continue;
        std::unique_ptr<std::uint8_t[]> place(new std::uint8_t[capacity]);
        std::unique_ptr<std::uint8_t[]> referencePlace(new std::uint8_t[capacity]);
        std::uint8_t* image = place.get() + end - size;
        std::uint8_t* referenceImage = referencePlace.get() + end - size;
        std::memcpy(image, data, size);
        std::memcpy(referenceImage, data, size);
        int second = unpackJR(image, size, place.get(), capacity);
        int referenceSecond = reference::unpackJR(referenceImage, size, referencePlace.get(), capacity);
        if (second != referenceSecond) std::abort();
        if (second == 1 && (first != 1 || std::memcmp(place.get(), separate.get(), n) != 0)) std::abort();
    }
    return 0;
}
