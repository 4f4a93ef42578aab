/*
 * Defines the smart-view director switch and idle demo time, leaves the idle demo start empty, and
 * picks the demo by loading the default mission's description.
 */
#include "avionics/frontend_pending.h"

#include "core/datapath.h"
#include "core/fatal.h"
#include "missions/readpdl.h"
#include "sim/gamestate.h"

std::uint8_t SmartViewDirector = 0;
std::uint32_t IdleDemoTime = 0;
void StartDemoWhenIdle() {}

void PickDemoScript() {
    char path[DataPathMax];
    if (!MakeBasePath(path, "\\PDL\\defmiss.pdl") || !ReadPDL(path))
        FatalError("Player Description File %s could not be parsed", path);
    GameMode = GAME_MODE_SINGLE;
}
