// libFuzzer target for the airbase template reader: the input is served from
// memory as "airbase.dat" and read; every node's route tables are then walked
// (each next hop must name a node of the template) and the parking and
// destination lists read back. A fatal report ends the input.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "core/fatal.h"
#include "fuzz/support/fuzzinput.h"
#include "fuzz/support/memfiles.h"
#include "sim/abtempl.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FatalError = ThrowingFatalError;
    memfiles::install({{"airbase.dat", data, size}});
    unsigned sum = 0;
    try {
        ReadAirbaseTemplates("airbase.dat");
        for (int t = 0; t < AirbaseTemplateCount; ++t) {
            const AirbaseTemplate& templ = AirbaseTemplates[t];
            if (templ.runwayCount > MAX_RUNWAYS || templ.helipadCount > MAX_HELIPADS ||
                templ.nodeCount > MAX_AIRBASE_NODES || templ.parkingCount > MAX_TAXI_DESTINATIONS ||
                templ.destinationCount > MAX_TAXI_DESTINATIONS)
                std::abort();
            for (int r = 0; r < templ.runwayCount; ++r)
                if (templ.runways[r].pointCount > MAX_RUNWAY_POINTS) std::abort();
            for (int k = 0; k < templ.destinationCount; ++k) sum += static_cast<unsigned>(templ.destinationList[k]);
            for (int i = 0; i < templ.parkingCount; ++i) sum += static_cast<unsigned>(templ.parkingList[i]);
            for (int i = 0; templ.nodes && i < templ.nodeCount; ++i)
                for (int k = 0; k < templ.destinationCount; ++k) {
                    const std::int32_t hop = templ.nodes[i].nextHop[k];
                    if (hop < 0 || hop >= templ.nodeCount) std::abort();
                    sum += static_cast<unsigned>(templ.nodes[i].routeDistance[k]);
                }
        }
    } catch (const FatalErrorRaised&) {
    }
    FreeAirbaseTemplateBlocks();
    return static_cast<int>(sum & 0);
}
