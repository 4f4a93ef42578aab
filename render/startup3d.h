// The 3D engine's start-up tables, built once before the window thread starts.
#pragma once

// Fade tables, shape interpreter tables with the divide-fault hook, sine
// tables and the colour table.
void Init3DStartupTables(int flag);
