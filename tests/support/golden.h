// Test support: golden pictures. A picture (0x00RRGGBB pixels, rows top to
// bottom) is compared pixel for pixel with a reference PNG in the source tree.
// On a mismatch the actual picture and a difference picture (differing pixels
// red, the rest dimmed) are written beside the build, under
// <build>/golden-out/, and the failure names them. With Q71_UPDATE_GOLDEN=1 the
// reference is rewritten from the picture instead (review it like code).
// PNG files are read and written with netpbm's pngtopnm and pnmtopng.
#pragma once

#include <cstdint>
#include <string>

#include <gtest/gtest.h>

// reference: the PNG's path from the source tree's top, e.g.
// "tests/platform/golden/message_box.png".
::testing::AssertionResult matchesGolden(const std::string& reference, const std::uint32_t* pixels, int width,
                                         int height);
// Writes a picture for a look as <build>/golden-out/<name>.png and returns
// the path (or, when it cannot be written, what went wrong).
std::string writeTestPicture(const std::string& name, const std::uint32_t* pixels, int width, int height);
