// PENDING: see layouts_pending.h.
#include "cockpit/layouts_pending.h"

namespace {
// Each layout here draws nothing, so the table below hands out functions that return at once.
void sleft(MFD*) {}
void tcentre(MFD*) {}
void sright(MFD*) {}
void left(MFD*) {}
void centre(MFD*) {}
void right(MFD*) {}
void bottom(MFD*) {}
void calibrate(MFD*) {}
}  // namespace

ScreenLayoutRow ScreenLayoutTable[9] = {
    {"sleft", sleft},   {"tcentre", tcentre}, {"sright", sright},       {"left", left},     {"centre", centre},
    {"right", right},   {"bottom", bottom},   {"calibrate", calibrate}, {nullptr, nullptr},
};

// Weak, so a strong ResetScreenLayouts linked into the program replaces this empty one.
__attribute__((weak)) void ResetScreenLayouts() {}
