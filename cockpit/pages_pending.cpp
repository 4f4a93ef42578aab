// PENDING: see pages_pending.h.
#include "cockpit/pages_pending.h"

#include "avionics/pod.h"
#include "cockpit/mfdview.h"
#include "input/controls.h"

// Starts null; nothing here sets it.
void* WeaponViewFollowed = nullptr;

// Weak: any strong definition of the same name linked in replaces it.
__attribute__((weak)) void DrawMissileViewPage(MFD*) {}
// Clip and viewport cover the whole -500..499 page before slew, step and overlay run, in that
// order.
__attribute__((weak)) void DrawPodPage(MFD* mfd) {
    mfdSetClip(-500, 499, -500, 499);
    mfdSetViewport(-500, 499, -500, 499);
    SlewPodByKeys();
    StepPodPage(mfd);
    DrawPodOverlay(0, 0, 1);
}
__attribute__((weak)) void DrawWeaponViewPage(MFD*) {}
__attribute__((weak)) void DrawIrstPage(MFD*) {}
__attribute__((weak)) void DrawStoresPage(MFD*) {}
__attribute__((weak)) void DrawHydraulicPage(MFD*) {}
__attribute__((weak)) void DrawElectricalPage(MFD*) {}
__attribute__((weak)) void DrawFuelPage(MFD*) {}
__attribute__((weak)) void BuildSystemsPageTables() {}
