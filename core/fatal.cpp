#include "core/fatal.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

FatalErrorFn FatalError = FatalErrorStartup;
const char* ErrorLogName = nullptr;

void FatalErrorStartup(const char* format, ...) {
    char buffer[640];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    std::fprintf(stderr, "%s\n", buffer);
    _exit(255);
}

void FatalErrorLogged(const char* format, ...) {
    char buffer[640];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    std::fprintf(stderr, "%s\n", buffer);
    _exit(255);
}

namespace {
ExitFunction* exitStack = nullptr;
int exitCount = 0;
int exitCapacity = 0;
}  // namespace

int AddExitFunction(ExitFunction function) {
    if (exitCount == exitCapacity) {
        auto* grown = static_cast<ExitFunction*>(std::realloc(exitStack, sizeof(ExitFunction) * (exitCapacity + 8)));
        if (!grown) return 1;
        exitStack = grown;
        exitCapacity += 8;
    }
    exitStack[exitCount++] = function;
    return 0;
}

void RunExitFunctions() {
    while (exitCount > 0) {
        --exitCount;
        exitStack[exitCount]();
    }
    std::free(exitStack);
    exitStack = nullptr;
    exitCapacity = 0;
}

int ExitFunctionCount() { return exitCount; }
