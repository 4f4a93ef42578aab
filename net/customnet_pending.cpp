/*
 * Reads the chosen scenario's KDL rules file below the base directory and counts plane allocation
 * sends and create-game screen opens.
 */
#include "net/customnet_pending.h"

#include <cstdio>

#include "core/datapath.h"
#include "missions/readkdl.h"

char MpScenarioName[32] = "";
int PlaneAllocationOrderSends = 0;

void LoadRuduDescription() {
    char relative[DataPathMax];
    // For example, "custom" gives KDL\custom.kdl; snprintf cuts a name too long for the buffer.
    std::snprintf(relative, sizeof relative, "KDL\\%s.kdl", MpScenarioName);
    char path[DataPathMax];
    MakeBasePath(path, relative);
    LoadKdlFile(path);
}

void SendNetPlaneAllocationOrder() { ++PlaneAllocationOrderSends; }
void ShowNetDebrief() {}

int CreateGameScreenOpens = 0;
void OpenCreateGameScreen() { ++CreateGameScreenOpens; }
