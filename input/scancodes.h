// The characters of the keyboard's scan codes (US layout, set 1) plain and
// with Shift, and the keyboard layout code (a French layout starts with "f",
// a German one with "g"; empty until something sets it). Read by the
// in-flight text entry. Game thread only.
#pragma once

#include <cstdint>

constexpr int SCAN_CODES = 128;
extern const char ScanCodeChars[SCAN_CODES];
extern const char ShiftedScanCodeChars[SCAN_CODES];
extern char KeyboardLayoutCode[16];
