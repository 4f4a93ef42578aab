// Set-up shared by the benchmarks of the mission description readers and
// writers, which fill the world stores without loading a level: the engine's
// shape loading replaced (the readers and writers are measured, not shapes)
// and a fatal reporter that stops the program with the message, so a fault in
// the data never passes for a fast run. Include it from the one source file
// of a benchmark program: it defines the link-time replacements of LoadShape
// and ssSetLocalGlobal.
#pragma once

#include <cstdint>

#include "bench/benchfatal.h"
#include "core/fatal.h"
#include "render/ss.h"

// The Q71's part shapes: every part is shape 1 and no ".3" file is read.
std::int16_t LoadShape(const char*) { return 1; }
void ssSetLocalGlobal(std::int16_t, std::int32_t, int) {}

namespace nolevel {

inline std::int16_t shapeLoad(const char*) { return 1; }
inline void shapeNone(std::int16_t) {}
inline void shapeRun(std::int16_t, int) {}
inline const SuperShapeCallRedirect noShapes{shapeLoad, shapeNone, shapeNone, shapeRun};

// Installs the fatal reporter and the supershape stand-ins.
inline void InstallHooks() {
    FatalError = benchfatal::printFatal;
    SsCallRedirect = &noShapes;
}

}  // namespace nolevel
