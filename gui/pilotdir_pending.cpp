/*
 * The current pilot's directory, initially "c:\", which logPath puts before "logfile.dat".
 */
#include "gui/pilotdir_pending.h"

char PilotDirectory[PILOT_DIRECTORY_SIZE] = "c:\\";
