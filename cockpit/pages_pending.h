// PENDING: the MFD pages that the screen layouts show are not built (the
// missile view, targeting pod, weapon view and
// IRST; stores; hydraulic, electrical and fuel): each
// draws nothing yet. The systems pages' tables and the weapon view's followed
// weapon are kept here with them. The targeting pod page runs the pod's slew
// keys, step and symbols over the whole MFD, without the page's blanking,
// colour-table and resolution steps.
#pragma once

#include <cstdint>

struct MFD;

void DrawMissileViewPage(MFD* mfd);
void DrawPodPage(MFD* mfd);
void DrawWeaponViewPage(MFD* mfd);
void DrawIrstPage(MFD* mfd);
void DrawStoresPage(MFD* mfd);
void DrawHydraulicPage(MFD* mfd);
void DrawElectricalPage(MFD* mfd);
void DrawFuelPage(MFD* mfd);
// The systems pages' tables, built once.
void BuildSystemsPageTables();
extern void* WeaponViewFollowed;
