#include "input/tracker.h"

#include "core/fatal.h"

std::uint8_t HeadTrackerType = 0;
std::uint8_t HeadTrackerPort = 1;

int InitHeadTracker() {
    // None of the supported headsets can be reached on this system: a probe
    // for one that the options name fails the way a missing headset does.
    switch (HeadTrackerType) {
    case 1:
        FatalError("Cannot find VFX1 headset! - rerun config\n");
        break;
    case 2:
        FatalError("iglasses not implemented");
        break;
    case 3:
        FatalError("Cannot find Cybermax headset on com port %d!\n", HeadTrackerPort);
        break;
    default:
        break;
    }
    return HeadTrackerType;
}
