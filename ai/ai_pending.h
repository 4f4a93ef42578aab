// PENDING: stand-ins for the AI services that the world stores call: the
// sides' AWACS and JSTARS registration. Least form of
// RegisterSideAwacs: the leader of an airborne flight becomes its side's AWACS
// when the side has none, and the count rises (the plane's AWACS field is not
// kept). Missing: the side services themselves. The radio is ai/radio.h; the
// sensors are ai/sensors.h; the tankers ai/tanker.h.
#pragma once

#include <cstdint>

#include "sim/objects.h"

struct Flight;

// The leader of an airborne AWACS or JSTARS flight becomes its side's when the side has none.
void RegisterSideAwacs(ObjectId plane);
void RegisterSideJstars(ObjectId plane);
