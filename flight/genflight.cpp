#include "flight/genflight.h"

GeneralFlightState GeneralFlight = {};
