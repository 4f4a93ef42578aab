// Test support: a fatal-error reporter that throws instead of ending the
// process, so a test can assert the exact fatal text.
#pragma once

#include <stdexcept>
#include <string>

#include "core/fatal.h"

struct FatalErrorRaised : std::runtime_error {
    explicit FatalErrorRaised(const std::string& message) : std::runtime_error(message) {}
};

// printf-style reporter that formats its message and throws FatalErrorRaised.
void ThrowingFatalError(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Installs ThrowingFatalError for the life of the object and restores the
// previous reporter afterwards.
class ThrowingFatalScope {
public:
    ThrowingFatalScope();
    ~ThrowingFatalScope();
    ThrowingFatalScope(const ThrowingFatalScope&) = delete;
    ThrowingFatalScope& operator=(const ThrowingFatalScope&) = delete;

private:
    FatalErrorFn previous_;
};

// Runs the statement and returns the fatal message it raised; fails the test
// when it raised none.
#define EXPECT_FATAL(statement, expected)                                          \
    do {                                                                           \
        ThrowingFatalScope q71FatalScope_;                                         \
        try {                                                                      \
            statement;                                                             \
            ADD_FAILURE() << "expected fatal \"" << (expected) << "\", none raised"; \
        } catch (const FatalErrorRaised& q71Raised_) {                             \
            EXPECT_EQ(std::string(q71Raised_.what()), std::string(expected));       \
        }                                                                          \
    } while (0)
