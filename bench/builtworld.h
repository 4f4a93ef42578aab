// Set-up shared by the benchmarks that run on our built world: a fatal
// reporter that stops the program with the message (a fault in the data never
// passes for a fast run), and the world loaded from the build folder (the base
// directory) with the default mission's player description read as the
// single-mission screen reads it. Header-only: include it from the one source
// file of a benchmark program.
#pragma once

#include <cstdlib>

#include "bench/benchfatal.h"
#include "core/datapath.h"
#include "core/fatal.h"
#include "core/memory.h"
#include "core/startup.h"
#include "hwacl/hwacl.h"
#include "missions/readpdl.h"
#include "sim/gamestate.h"
#include "sim/loadworld.h"

namespace builtworld {

// Once per program: the world data and the default mission's player
// description, for a single mission.
inline void LoadWorldAndDefaultPlayer() {
    FatalError = benchfatal::printFatal;
    setenv("KBT", Q71_BINARY_DIR, 1);
    resetBaseDir();
    emmInit();
    hwaclInit();
    PreloadWorldFlag = 1;
    LoadWorldData();
    SetDefaultMissionFiles();
    char path[DataPathMax];
    MakeDataPath("\\PDL\\", PdlFileName, "", path, sizeof path);
    ReadPDL(path);
    GameMode = GAME_MODE_SINGLE;
}

}  // namespace builtworld
