// Lighting control of the hardware back end: the two tables of 72 time slots
// (a light vector, ambient and source strength per 20 minutes of the day) read
// from "lighting.txt" (nights with a moon and the day) and "nomonlig.txt"
// (moonless nights), the current slot, the per-object switch of light-sourced
// shading, the alpha curve of lit translucent polygons and the small services
// of the shadow builder. hwaclStart reloads the tables; hwaclBeginScene takes
// the slot. Game thread only; the software renderer uses none of it.
#pragma once

#include <cstdint>

constexpr int LIGHT_SLOTS = 72;  // one per 20 minutes

struct LightSlot {
    std::int32_t initialised;        // 1 once read
    std::int16_t x, y, z;            // unit light vector, 1.15 (z always 0)
    double ambient;                  // 0.0 - 1.0
    double source;                   // 0.0 - 1.0
};
extern LightSlot MoonLighting[LIGHT_SLOTS];    // "lighting.txt" (Light1)
extern LightSlot NoMoonLighting[LIGHT_SLOTS];  // "nomonlig.txt" (Light2)

// Zeroes both tables, reads both files, then checks slots 0-71 (the moon
// table first for each slot); a missing slot is fatal.
void LoadLighting();
void ReadMoonLighting();
void ReadNoMoonLighting();
// Select the current table (the moon table at start); read at the next getter.
void UseMoonLighting();
void UseNoMoonLighting();
// The daylight byte of the lighting: set by the time of day from 04:00 to
// 19:59, cleared at night; 1 at start.
extern std::uint8_t LightingDaylight;
void SetDayLighting();
void SetNightLighting();

// Registers the function UpdateTimeSlot asks (DefaultTimeSlot at start).
using TimeSlotFn = int (*)();
void SetTimeSlotFunction(TimeSlotFn function);
// Always 9 (03:00-03:19).
int DefaultTimeSlot();
// Current slot = the time-slot function's answer.
void UpdateTimeSlot();
extern std::int32_t CurrentTimeSlot;  // 0 at load
// The current slot of the current table and its parts; a current slot
// outside 0-71 is fatal.
const LightSlot* GetTimeSlot();
double GetSourceLight();
double GetAmbientLight();

// Light-sourced shading: the option (the game option sets it) and whether it
// is active for the object being drawn.
void SetLightShadingOn();
void SetLightShadingOff();
// Active = the option, unless the draw list is drawing items of kinds 13-15
// or the first item of a flush.
void UpdateLightShading();
bool IsLightShadingActive();

// The alpha curve of lit translucent polygons: T as floats, B as bytes, 257 each.
constexpr int SHADE_CURVE_ENTRIES = 257;
extern float ShadeCurveT[SHADE_CURVE_ENTRIES];
extern std::uint8_t ShadeCurveB[SHADE_CURVE_ENTRIES];
void BuildShadeCurve();

// The shadow builder's records: 1500 shadow polygons, each with its own
// 132-byte vertex buffer, and the three counters of the object being drawn.
constexpr int SHADOW_POLYGONS = 1500;
constexpr int SHADOW_VERTEX_BUFFER_BYTES = 132;
struct ShadowPolygonRecord {
    std::uint8_t* vertices;  // its buffer
};
extern ShadowPolygonRecord ShadowPolygons[SHADOW_POLYGONS];
extern std::int32_t ShadowCasterCount, ShadowPolygonCount, ShadowVertexCount;
void InitShadowBuffers();
void ResetShadowCounts();

// A caster's box in camera space.
struct ShadowCasterBox {
    std::int32_t minX, minY, minZ;
    std::int32_t maxX, maxY, maxZ;
};
// The polygon the shadow builder made current: its camera-space vertices.
struct ShadowTestVertex {
    std::int32_t x, y, z;
};
extern const ShadowTestVertex* ShadowTestVertices;
extern std::int32_t ShadowTestVertexCount;
// True unless one face of the box has every vertex of the current polygon
// beyond it.
bool ShadowBoxTest(const ShadowCasterBox* box);

// The state at program start (tests).
void ResetLightingState();
