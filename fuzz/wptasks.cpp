// libFuzzer target for the waypoint subroute reader: the input is served from
// memory as "wptasks.txt" and read; every sub-route the tables then hold is
// walked point by point, as the flight AI would. A fatal report ends the input.
#include <cstddef>
#include <cstdint>

#include "ai/wptasks.h"
#include "core/fatal.h"
#include "fuzz/support/fuzzinput.h"
#include "fuzz/support/memfiles.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FatalError = ThrowingFatalError;
    memfiles::install({{"wptasks.txt", data, size}});
    try {
        LoadWaypointSubroutes("wptasks.txt");
    } catch (const FatalErrorRaised&) {
    }
    volatile double sum = 0.0;
    for (const WaypointSubrouteSet* set : SubrouteTaskTable) {
        if (!set) continue;
        for (const Subroute* subroute : set->wingman) {
            if (!subroute || subroute->pointCount > SUBROUTE_POINTS) continue;
            int point = 0;
            for (int step = 0; step < subroute->pointCount; ++step) {
                const SubroutePoint& p = subroute->points[point];
                sum = sum + p.offsetX + p.offsetY + p.offsetDown + p.action;
                point = p.next;
                if (point >= subroute->pointCount) __builtin_trap();
            }
        }
    }
    return 0;
}
