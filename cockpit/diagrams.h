// The aircraft systems diagrams of the MFDs: the hydraulic page (6), the
// electrical page (7) and the fuel page (8), boxes and pipes in fixed places;
// the fuel page spreads the player's fuel over seven tanks and shows the fuel
// volume and the consumption rate. The screen layouts call them; their gauges
// are made once and kept for the run. Game thread only.
#pragma once

#include <cstdint>

struct BarGauge;
struct CircleTable;
struct MFD;

// The fuel page's gauges and the capacities (kg) they were built with, taken
// from the player's plane at the first drawing of the page in the run.
struct FuelPageGauges {
    BarGauge* volume;
    BarGauge* rate;
    BarGauge* forward;
    BarGauge* flank1;
    BarGauge* flank2;
    BarGauge* aux;  // drawn for both aux tanks
    BarGauge* wing1;
    BarGauge* wing2;
    double internal;
    double external;
    std::uint8_t built;
};
extern FuelPageGauges FuelPage;
// The hydraulic page's pressure gauge (0 to 50) and valve disc.
extern BarGauge* HydraulicPressureGauge;
extern CircleTable* HydraulicValveDisc;

// Makes the pressure gauge and the valve disc when they do not exist yet
// (ResetScreenLayouts, at every level reset).
void BuildHydraulicGauges();
// Reads the capacities and makes every fuel page gauge that does not exist
// yet, then sets the built flag. Without a player plane the capacities are 0.
void BuildFuelPageGauges();

// Nothing at detail 0, not even the background.
void DrawHydraulicPage(MFD* mfd);
void DrawElectricalPage(MFD* mfd);
void DrawFuelPage(MFD* mfd);

// Forgets the gauges (their records stay in the pool) (tests).
void ResetSystemsDiagrams();
