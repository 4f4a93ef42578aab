// PENDING: stand-ins for the supershape instances that the world stores call.
// Missing: templates, sequences and the interpreter; ssLoad hands out
// instance numbers from 1 and the other calls change nothing. LoadShape is
// the shape table's (render/shapetab.h).
#pragma once

#include <cstdint>

#include "render/shapetab.h"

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
