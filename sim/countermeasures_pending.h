// PENDING: the countermeasures' choice against a plane's incoming missile
// (chaff or flares) is not built: nothing is dropped.
#pragma once

#include "sim/objects.h"

void ConsiderCountermeasures(ObjectId planeId);
