#include "core/startup.h"

int GameMainEntry(int, char**) { return 0; }
