// libFuzzer target for the joystick calibration file: the input is read as
// the file's text into an empty table; every calibration taken must be in
// order, the table written back must read back to the same text, and the
// calibrated readings of every stored axis stay within 0-65535.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/joycalib.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    plat::forgetJoyCalibrations();
    plat::readJoyCalibrations(reinterpret_cast<const char*>(data), size);
    const std::string text = plat::writeJoyCalibrations();
    plat::forgetJoyCalibrations();
    plat::readJoyCalibrations(text.data(), text.size());
    if (plat::writeJoyCalibrations() != text) std::abort();
    // Every stored axis: in order, and its mapping inside the range at the
    // ends, the centre and past both ends.
    std::size_t line = text.find('\n');
    while (line != std::string::npos && line + 1 < text.size()) {
        const std::size_t end = text.find('\n', line + 1);
        const std::string entry = text.substr(line + 1, end - line - 1);
        line = end;
        const std::size_t equals = entry.rfind('=');
        if (equals == std::string::npos) std::abort();
        plat::JoyCalibration calibration;
        if (!plat::findJoyCalibration(entry.substr(0, equals).c_str(), &calibration)) std::abort();
        for (const plat::AxisCalibration& axis : calibration.axes) {
            if (!axis.set) continue;
            if (!plat::validAxisCalibration(axis.minimum, axis.centre, axis.maximum)) std::abort();
            for (std::int32_t raw : {-1, 0, axis.minimum, axis.centre, axis.maximum, 65535, 70000}) {
                const std::int32_t out = plat::calibrateAxis(axis, raw);
                if (out < 0 || out > 65535) std::abort();
            }
            if (plat::calibrateAxis(axis, axis.centre) != 32767) std::abort();
        }
    }
    return 0;
}
