// PENDING: see curves_pending.h.
#include "input/curves_pending.h"

namespace {

struct IdentityCurves {
    IdentityCurves(std::uint8_t (&curves)[3][64]) {
        for (auto& curve : curves)
            for (int i = 0; i < 64; ++i) curve[i] = static_cast<std::uint8_t>(i);
    }
};

}  // namespace

std::uint8_t ResponseCurves[3][64];
// At this unit's static initialisation, sets every entry of each table to its own index (entry i
// holds i).
static IdentityCurves identity(ResponseCurves);
