// The radar scope backgrounds the tactical MFD pages draw under their
// contacts: the forward scope (player at (0, 350), fanning up, heading-up),
// the circular scope (player at the centre), the heading box at the top of
// the MFD, and the attack page's launch-zone circle and aim point. MFD
// coordinates, palette colours.
#pragma once

#include <cstdint>

struct MFD;

// style 1: ticks every 10 degrees; 0: every 30. range: nautical miles.
void DrawForwardScope(std::int32_t range, MFD* mfd, std::uint8_t style);
void DrawCircularScope(std::int32_t range, MFD* mfd);
void DrawHeadingBox();
void DrawLaunchZone(MFD* mfd);
void DrawAimPoint(MFD* mfd);

// The forward scope's tables, for tests: outer arc (25 a side, right side
// here), half-range circle (50 points) and the range-label points.
struct ForwardScopeTables {
    std::int32_t arcRight[25][2];
    std::int32_t arcLeft[25][2];
    std::int32_t half[50][2];
    std::int32_t fullLabel[2];
    std::int32_t halfLabel[2];
};
const ForwardScopeTables& GetForwardScopeTables();
// The circular scope's range-label points (full, half).
void GetCircularScopeLabels(std::int32_t full[2], std::int32_t half[2]);
