#include "input/scancodes.h"

// Codes 0-57 as a US keyboard prints them (0 for keys without a character:
// Escape, Backspace, Tab, Enter, Ctrl, the Shifts, Alt); the rest are 0.
const char ScanCodeChars[SCAN_CODES] =
    "\0\0" "1234567890-=" "\0\0" "qwertyuiop[]" "\0\0" "asdfghjkl;'`" "\0\\" "zxcvbnm,./" "\0*\0 ";
const char ShiftedScanCodeChars[SCAN_CODES] =
    "\0\0" "!@#$%^&*()_+" "\0\0" "QWERTYUIOP{}" "\0\0" "ASDFGHJKL:\"~" "\0|" "ZXCVBNM<>?" "\0*\0 ";
char KeyboardLayoutCode[16] = "";
