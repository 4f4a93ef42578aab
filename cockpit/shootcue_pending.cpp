// PENDING: see shootcue_pending.h.
#include "cockpit/shootcue_pending.h"

// Starts at 1, so the view counts as a cockpit view until something writes 0.
std::uint8_t ViewInsideCockpit = 1;
std::uint8_t ShootCueRequest = 0;
std::int32_t ShootCueX = 0, ShootCueY = 0;
double TargetPointerAngle = 0.0;
std::int32_t TargetPointerRequests = 0;

// Zeroes both outputs and returns 0, so callers see every world point as off the HUD.
int ProjectWorldPoint(const IntVector&, std::int32_t& hudX, std::int32_t& hudY) {
    hudX = 0;
    hudY = 0;
    return 0;
}

void CentreShootCue() { ShootCueRequest = 1; }
void MoveShootCue(std::int32_t hudX, std::int32_t hudY) {
    ShootCueRequest = 2;
    ShootCueX = hudX;
    ShootCueY = hudY;
}
void DriftShootCue() { ShootCueRequest = 3; }
void DrawTargetPointer(double angle) {
    TargetPointerAngle = angle;
    ++TargetPointerRequests;
}
