// The war-save mission writer: the missions whose flights or groups still hold
// planes or units, written as a mission description file (".MDL") beside the
// war save so that the mission reader, in campaign mode, rebuilds them when
// the war is loaded. The campaign's save calls it. The module also holds the
// environment helper the airbase listing uses.
#pragma once

#include <string>

// Builds the whole file in memory and replaces the file with it at once; a
// file that cannot be written is fatal "Unable to open file %s in writemdl",
// a mission of another class "Mission Class cannot be identified in
// writemdl\nMission %d". A value outside its name table is fatal
// "<Mission|Flight|Group> %d has no name for <what> %d in writemdl" and
// writes nothing; a call sign of -1 is written as the first call sign and an
// unknown fuel capacity as FUEL 0.
void WriteMdlFile(const char* path);

// The value of the environment variable, or "" when it is not set.
std::string GetEnvOrEmpty(const char* name);
