// PENDING: the HUD script compiler and interpreter are not built. The
// instrument manager hands the compiler its tables, compiles each LOADHUD
// script and runs the programs through these; the least they need is here:
// the compiler finds the script file and gives an empty program, the
// interpreter runs nothing. The named HUD display table is empty.
#pragma once

#include "cockpit/instman.h"

struct HudProgram {
    char name[32];  // the script's name as LOADHUD gave it
};

// The compiler's reset: keeps the two tables it resolves names against.
void ResetHudCompiler(HudVariable* variables, HudDisplayFunction* displays);
// Compiles the script (".hud" added when the name has none); a missing file
// is fatal "ERROR: Unable to find HUD file - %s".
HudProgram* CompileHud(const char* name);
// Runs the program's main part once with the frame's tick count.
void DoHud(HudProgram* program, int ticks);
// Compiled programs are kept for the run; this frees them (tests, fuzz).
void FreeHudPrograms();

// The named HUD display table (empty until the HUD displays are built).
extern HudDisplayFunction HudDisplayTable[];
