// The benchmarks' fatal reporter: the message on standard error and the
// program stops, so a fault in the data never passes for a fast run.
#pragma once

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace benchfatal {

inline void printFatal(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::vfprintf(stderr, format, args);
    va_end(args);
    std::fputc('\n', stderr);
    std::exit(1);
}

}  // namespace benchfatal
