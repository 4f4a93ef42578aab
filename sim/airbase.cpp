#include "sim/airbase.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/fatal.h"
#include "core/vecmath.h"
#include "core/windebug.h"
#include "sim/flights.h"
#include "sim/sides.h"
#include "sim/wpalien.h"

Airbase* Airbases = nullptr;
std::int16_t* AirbaseList = nullptr;
std::int32_t AirbaseCount = 0;
Port* Ports = nullptr;
std::int32_t* PortList = nullptr;
std::int32_t PortCount = 0;
LandingRearmState LandingRearm{};
double TakeoffOffsets[4][2] = {};

Airbase* GetAirbase(std::int32_t airbase) {
    if (!Airbases || airbase < 0 || airbase == AIRBASE_NONE || airbase >= AirbaseCount) return nullptr;
    return &Airbases[airbase];
}

Port* GetPort(std::int32_t port) {
    if (!Ports || port < 0 || port >= PortCount) return nullptr;
    return &Ports[port];
}

// The accessors below are weak: the stores' tests replace them with fakes.
__attribute__((weak)) int GetAirbaseCount() { return Airbases ? AirbaseCount : 0; }

__attribute__((weak)) std::uint8_t GetAirbaseAllegiance(std::uint8_t airbase) {
    const Airbase* base = GetAirbase(airbase);
    return base ? base->allegiance : ALLEGIANCE_NONE;
}

__attribute__((weak)) bool GetAirbasePosition(std::uint8_t airbase, Vector3& out) {
    const Airbase* base = GetAirbase(airbase);
    if (!base) return false;
    out = Vector3{base->position[0], base->position[1], base->groundLevel};
    return true;
}

__attribute__((weak)) int IsAirbaseTaxiDestination(std::uint8_t airbase, std::int32_t destination) {
    const Airbase* base = GetAirbase(airbase);
    if (!base || !base->templ) return 0;
    return GetTaxiDestinationIndex(*base->templ, destination) >= 0 ? 1 : 0;
}

__attribute__((weak)) void ReleaseParkingSlots(std::uint8_t airbase, ObjectId plane) {
    Airbase* base = GetAirbase(airbase);
    if (!base) return;
    if (const AirbaseTemplate* templ = base->templ)
        for (int i = 0; i < templ->parkingCount && i < MAX_TAXI_DESTINATIONS; ++i) {
            const std::int32_t node = templ->parkingList[i];
            if (node >= 0 && node < MAX_AIRBASE_NODES && base->apronSlots[node] == plane) base->apronSlots[node] = -1;
        }
    for (std::int16_t& slot : base->helipadSlots)
        if (slot == plane) slot = -1;
}
