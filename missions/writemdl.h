// The war-save mission writer's module: for now the environment helper the
// airbase listing uses.
#pragma once

#include <string>

// The value of the environment variable, or "" when it is not set.
std::string GetEnvOrEmpty(const char* name);
