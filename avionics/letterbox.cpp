/*
 * Holds the cinema band rows. SetLetterboxRows derives both rows from the screen height, and
 * ToggleLetterbox, only in cheat mode, switches between the full screen and those rows.
 */
#include "avionics/letterbox.h"

#include "input/keycmd.h"
#include "render/logbase.h"

std::int16_t LetterboxTop = 0;
std::int16_t LetterboxBottom = 0;
std::uint8_t LetterboxOff = 1;

namespace {
// Falls back to 600 rows while no screen size is known.
std::int32_t screenHeight() { return CurrentScreenSize.height > 0 ? CurrentScreenSize.height : 600; }
}  // namespace

void SetLetterboxRows() {
    const std::int32_t height = screenHeight();
    // The cast truncates; for a 600-row screen the top is 78 and the bottom 522.
    LetterboxTop = static_cast<std::int16_t>(height * 0.13);
    LetterboxBottom = static_cast<std::int16_t>(height - LetterboxTop);
}

void ToggleLetterbox() {
    if (!CheatMode) return;
    LetterboxOff = static_cast<std::uint8_t>(1 - LetterboxOff);
    if (LetterboxOff) {
        LetterboxTop = 0;
        LetterboxBottom = static_cast<std::int16_t>(screenHeight() - 1);
    } else {
        SetLetterboxRows();
    }
}
