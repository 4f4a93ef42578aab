// Fuzzes the readers of the supershape lists on untrusted text: the input is
// read as "ssinfo.fn" (a count, then quoted names) and as "ssinfo.lab" (name
// and id lines). A list that holds fewer names than its count is refused
// whole; otherwise it holds exactly the count, none with a quote in it; no
// label name holds a line end or a blank.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "render/ss.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> names;
    std::size_t digits = 0;
    unsigned count = 0;
    while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9')
        count = (count * 10u + static_cast<unsigned>(text[digits++] - '0')) & 0xFFFFu;
    if (ssParseShapeNames(text, names)) {
        if (names.size() != count) std::abort();
        for (const std::string& name : names)
            if (name.find('"') != std::string::npos) std::abort();
    } else if (!names.empty()) {
        std::abort();
    }
    std::vector<std::pair<std::string, std::int16_t>> labels;
    ssParseLabels(text, labels);
    for (const auto& [name, id] : labels)
        if (name.find_first_of("\r\n ") != std::string::npos) std::abort();
    return 0;
}
