// libFuzzer target for the vector font reader: the input is served from
// memory as "fontdesc.txt" and read, then every font is found, selected and
// scaled. A fatal report ends the input.
#include <cstddef>
#include <cstdint>

#include "core/fatal.h"
#include "fuzz/support/fuzzinput.h"
#include "fuzz/support/memfiles.h"
#include "render/vfont.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FatalError = ThrowingFatalError;
    memfiles::install({{"fontdesc.txt", data, size}});
    std::int64_t sum = 0;
    try {
        int count = 0;
        ReadVFontFile("fontdesc.txt", &count);
        for (int i = 0; i < count; ++i) {
            VFont* font = SelectVFont(VFontList[i].name);
            ScaleVFont(font, 45875);
            for (const VFontChar& c : font->chars) sum += c.width + c.lines[0];
        }
    } catch (const FatalErrorRaised&) {
    }
    ResetVFonts();
    return static_cast<int>(sum & 0);
}
