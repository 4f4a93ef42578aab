// PENDING: stand-in for the targeting pod's state record: its leading
// designated point (world units), which the id lookups hand out as object
// 32600, the slaved and designated flags the targeting reads, and the move of
// the point onto a target. The pod itself (image, tracking, releases) is missing.
#pragma once

#include <cstdint>

#include "core/fixmath.h"

struct PodStateRecord {
    IntVector point;
    std::uint8_t slaved;      // 1 while the pod is slaved to the target
    std::uint8_t designated;  // 1 while the point is designated
    std::uint8_t flags;       // POD_PLAYER_FLAG: the pod serves the player's plane
};
extern PodStateRecord PodState;
constexpr std::uint8_t POD_PLAYER_FLAG = 0x20;
// PodState.flags: the designated point is active (the HUD marks it).
constexpr std::uint8_t POD_POINT_ACTIVE = 0x04;
// PENDING: JdamAimPoint and JdamAimActive, the JDAM aim point that the
// guided-weapon targeting keeps, come with that targeting; until then the
// point is inactive unless a test sets it (world units).
extern IntVector JdamAimPoint;
extern std::uint8_t JdamAimActive;
// Marks the pod as the player's (set with each new player plane).
void SetPodPlayerFlag();

// Moves the designated point to (x, y, z) world units when the pod is slaved.
void SetDesignatedPointOnTarget(std::int32_t x, std::int32_t y, std::int32_t z);

// The requests the display commands leave for the pod: track (3 on, 1 off),
// zoom (0 none, 1 one step in, 2 zoom the image), laser on, reset.
struct PodRequestRecord {
    std::uint8_t track;
    std::uint8_t zoom;
    std::uint8_t laser;
    std::uint8_t reset;
};
extern PodRequestRecord PodRequests;
