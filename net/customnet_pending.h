// PENDING: the multiplayer services a custom combat start calls, until the
// set-up screens, the ownership messages and the multiplayer debrief are
// built: the scenario name of the set-up screens, the rules file read from
// "\KDL\<scenario>.kdl" below the base directory (no language folder yet),
// the plane allocation order message (only counted) and the multiplayer
// debrief (nothing shown), and the create-game screen (counted, not shown).
#pragma once

#include <cstdint>

// The scenario chosen on the set-up screens ("custom" for custom combat).
extern char MpScenarioName[32];
// Reads the scenario's RUDU rules file with the KDL reader.
void LoadRuduDescription();
// Calls of the sender (read by tests).
extern int PlaneAllocationOrderSends;
void SendNetPlaneAllocationOrder();
void ShowNetDebrief();
extern int CreateGameScreenOpens;
void OpenCreateGameScreen();
