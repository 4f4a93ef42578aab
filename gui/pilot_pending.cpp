#include "gui/pilot_pending.h"

const char* GetPilotName() { return "PILOT"; }
