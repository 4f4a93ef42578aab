// The "GAME.CFG" option file and the start-up load of the game's settings.
// Start-up (LoadStartupSettings) calls LoadGameSettings once.
#pragma once

// Loads, in their fixed order, the views, the option defaults, the machine
// capability features ("VDX_OPTS.CFG"), "GAME.CFG" and the other start-up
// data files.
void LoadGameSettings();
