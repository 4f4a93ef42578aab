// The standard atmosphere of the general flight model, the AI and the
// planners: density ratio from a 17-point table, air density, Mach number, the
// inverse look-up from density ratio to height, the atmosphere of the plane in
// GeneralFlightState and the heading correction for the level's wind.
// Heights are flight-model down coordinates in metres (negative above sea
// level); the table is in feet (3.2808 ft to the metre here).
#pragma once

// Sea-level density (kg/m3) and temperature (K); the temperature offsets
// UpdateAtmosphere's temperature from the standard day.
extern double SeaLevelDensity;
extern double SeaLevelTemperature;

// Density ratio sigma = rho / rho0: 1 below sea level, 0.058 above 70,000 ft,
// linear between the table's points.
double GetAirDensityRatio(double down);
// SeaLevelDensity is not read: 1.225 x the ratio.
double GetAirDensity(double down);
// The down coordinate (m) at which the table reaches a density ratio: 0 above a
// ratio of 1, -21336 (70,000 ft) below 0.058, interpolated between.
double GetAltitudeForDensityRatio(double sigma);
// Mach number of a true airspeed at a height (theta clamped to [0.752, 1]).
double GetMachNumber(double speed, double down);
// Fills temperature, densityRatio, airDensity, speedOfSound and mach of
// GeneralFlightState from its position and speed.
void UpdateAtmosphere();
// Direction (rad, atan2 of east over north) of the air-relative velocity for a
// ground track and speed, against the level's wind.
double GetAirHeading(double track, double groundSpeed);
