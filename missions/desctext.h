// Text building shared by the description writers (the mission and unit file
// writers and the custom combat writer): every line they write is formatted
// into one growing string that is stored in one go.
#pragma once

#include <string>

// printf-style: formats into a 512-byte line (longer output is cut to 511
// characters) and appends it to text.
void AppendFormatted(std::string& text, const char* format, ...) __attribute__((format(printf, 2, 3)));
