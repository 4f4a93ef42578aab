// Reference values of the U.S. Standard Atmosphere, 1976 (NOAA/NASA/USAF,
// Washington D.C., October 1976), typed from its published tables for
// geometric heights: temperature, pressure, density and speed of sound.
// They are the yardstick the game's two atmosphere fits are held against;
// nothing here is computed.
#pragma once

struct StandardAtmospherePoint {
    double height;         // m, geometric
    double temperature;    // K
    double pressure;       // Pa
    double density;        // kg/m3
    double speedOfSound;   // m/s
};

inline constexpr StandardAtmospherePoint STANDARD_ATMOSPHERE_1976[] = {
    {0.0, 288.150, 101325.0, 1.2250, 340.294},
    {1000.0, 281.651, 89876.0, 1.1117, 336.434},
    {2000.0, 275.154, 79501.0, 1.0066, 332.529},
    {3000.0, 268.659, 70121.0, 0.90925, 328.578},
    {5000.0, 255.676, 54048.0, 0.73643, 320.545},
    {8000.0, 236.215, 35651.0, 0.52579, 308.106},
    {10000.0, 223.252, 26500.0, 0.41351, 299.532},
    {11000.0, 216.774, 22700.0, 0.36480, 295.154},
    {15000.0, 216.650, 12111.0, 0.19476, 295.069},
    {20000.0, 216.650, 5529.3, 0.088910, 295.069},
};
