// PENDING: see pod_pending.h.
#include "avionics/pod_pending.h"

PodStateRecord PodState = {};
IntVector JdamAimPoint = {};
std::uint8_t JdamAimActive = 0;

void SetDesignatedPointOnTarget(std::int32_t x, std::int32_t y, std::int32_t z) {
    // An unslaved pod keeps its point; only a slaved pod follows the target.
    if (PodState.slaved) PodState.point = {x, y, z};
}
void SetPodPlayerFlag() { PodState.flags |= POD_PLAYER_FLAG; }
PodRequestRecord PodRequests = {0, 0, 0, 0};
