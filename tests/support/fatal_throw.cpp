/*
 * Formats a fatal message into a FatalErrorRaised exception and swaps that reporter into
 * FatalError for the lifetime of a scope.
 */
#include "tests/support/fatal_throw.h"

#include <cstdarg>
#include <cstdio>

void ThrowingFatalError(const char* format, ...) {
    char buffer[2048];
    va_list args;
    va_start(args, format);
    // Messages longer than 2047 characters are cut off.
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    throw FatalErrorRaised(buffer);
}

ThrowingFatalScope::ThrowingFatalScope() : previous_(FatalError) { FatalError = ThrowingFatalError; }

ThrowingFatalScope::~ThrowingFatalScope() { FatalError = previous_; }
