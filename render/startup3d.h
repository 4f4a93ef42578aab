// The 3D engine's start-up tables, built once before the window thread starts.
#pragma once

// Fade tables, the shape renderer (its divide-fault hook, sine tables and
// interpreter tables) and the colour table, in that order; once per run.
void Init3DStartupTables();
