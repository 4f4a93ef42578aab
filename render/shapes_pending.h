// PENDING: stand-ins for the supershape instances and the shape loader that
// the world stores call. Missing: templates, sequences, the interpreter and
// the ".3" file loader; ssLoad hands out instance numbers from 1 and the
// other calls change nothing.
#pragma once

#include <cstdint>

// A new instance of the named supershape (fatal itself on an unknown name).
std::int16_t ssLoad(const char* name);
// Gives the instance back.
void ssUnload(std::int16_t instance);
// Puts the instance back into its initial state.
void ssReset(std::int16_t instance);
// Starts shape sequence `sequence` of the instance.
void ssRunSequence(std::int16_t instance, int sequence);
// Entry n of the instance's LOCAL_GLOBALS block = value.
void ssSetLocalGlobal(std::int16_t instance, std::int32_t value, int n);
// The shape number (at least 1) of a ".3" shape, loaded on first use.
std::int16_t LoadShape(const char* name);
