// The RUDU description file (".KDL"): the rules of a multiplayer game (the
// teams taking part, their weapon choices and win conditions, the game's
// limits and end condition). The mission loader calls LoadKdlFile when a
// multiplayer game is set up; it fills the network's rules records.
#pragma once

// Reads the file; returns 1 (every fault is fatal with the file and line).
// The path must contain ".KDL" in any case.
int LoadKdlFile(const char* path);

// The reader's current team (0-4) and weapon choice: they survive between
// files, so lines before a file's first TEAM line go to the team of before.
extern int KdlCurrentTeam;
extern int KdlCurrentWeapon;
