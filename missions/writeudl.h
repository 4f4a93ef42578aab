// The war-save unit writer: the planes and ground units still in the world,
// written as a unit description file (".UDL") beside the war save, so that the
// unit reader rebuilds them when the war is loaded. The campaign's save calls it.
#pragma once

// Builds the whole file in memory and replaces the file with it at once; a
// file that cannot be written is fatal "Unable to open file %s in writeudl".
// A type or allegiance outside its name table is fatal
// "Unit %d has no name for %s %d in writeudl".
void WriteUdlFile(const char* path);
