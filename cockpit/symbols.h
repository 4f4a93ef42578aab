// MFD symbols: the vector symbol files (".fig" under "huddle\": outlines
// grouped under names, with hooks for the stores pictures), the built-in
// circle and direction tables, contact symbols, framed texts, pipes, dial
// and bar gauges, the page background, dashed lines and the small HUD
// symbols. All draw in MFD coordinates through the primitives of mfdview.h
// with palette colours. Also the stores page's symbols and gauges that the
// layout reset builds once (LoadBaySymbols, BuildFuelGauges). Game thread only.
#pragma once

#include <cstdint>

struct MFD;

// ---- symbol files ------------------------------------------------------------------------

constexpr int SYMBOL_KEY_SIZE = 64;  // 63 characters and the terminator

struct SymbolPoint {
    SymbolPoint* after;
    SymbolPoint* before;
    std::int32_t x, y;  // scaled
};
struct SymbolShape {
    SymbolShape* after;
    SymbolShape* before;
    SymbolPoint* points;  // newest first
    std::uint8_t kind;    // 3: a closed outline
};
struct SymbolHook {
    SymbolHook* next;  // older
    std::int32_t x, y;
    std::int32_t value;
    std::uint8_t kind;  // 1 "bay", 2 "side", 0 other
};
struct SymbolGroup {
    SymbolGroup* next;  // older
    char key[SYMBOL_KEY_SIZE];
    SymbolShape* shapes;
    SymbolHook* hooks;
};

// Groups of every file loaded, newest first.
extern SymbolGroup* SymbolGroups;
// Reads "<base>\huddle\<name>.fig" at the scale (percent) and returns the
// shapes after the last ENDGROUP. A missing file is fatal.
SymbolShape* LoadMFDShapes(const char* name, std::int32_t scale);
// The newest group of key "<name>_<scale>" (case counts), or null.
SymbolGroup* FindMFDGroup(const char* name, std::int32_t scale);
// Each shape from the one given back along its links: lines newest point to
// oldest, closed for kind 3.
void mfdDrawShapes(int colour, const SymbolShape* shapes, std::int32_t x, std::int32_t y);
// The own-aircraft outline the radar, attack, defence and map pages draw
// ("q71_plan" at scale 10, set by the avionics start).
extern SymbolShape* PlanOutline;
// Forgets every group and list (the records stay in the pool) (tests, fuzzing).
void ResetSymbolFiles();

// ---- circles --------------------------------------------------------------------------------

struct CircleTable {
    std::int32_t count;
    std::int32_t radius;
    std::int32_t points[256][2];
};
// A point at the radius and the angle (0 up, 0x4000 a quarter turn clockwise).
void mfdAnglePoint(std::int32_t radius, std::uint16_t angle, std::int32_t* x, std::int32_t* y);
// A new table (count 1-256).
CircleTable* mfdMakeCircle(std::int32_t radius, std::int32_t count);
// The shared scratch table (count at most 64), valid until the next call.
CircleTable* mfdScratchCircle(std::int32_t radius, std::int32_t count);
void mfdDrawCircle(int colour, std::int32_t x, std::int32_t y, const CircleTable* table);
void mfdDrawDashedCircle(int colour, std::uint16_t style, std::int32_t x, std::int32_t y, const CircleTable* table);
void mfdFillCircle(int colour, std::int32_t x, std::int32_t y, const CircleTable* table);
void mfdDrawSector(int colour, std::int32_t x, std::int32_t y, std::uint16_t heading, std::int32_t radius);

// The built-in tables, made once by the builders.
extern CircleTable* ContactCircle;     // 35, 64
extern CircleTable* PentagonTable;     // 25, 5
extern CircleTable* MarkerRing;        // 35, 20
extern std::int32_t ContactDirections[64][2];  // radius 25
extern CircleTable* HudSmallCircle;    // 15, 64
extern CircleTable* HudNoseCircle;     // 22, 64
extern CircleTable* HudFineCircle;     // 15, 256
void mfdBuildSymbolTables();
void hudBuildSymbolTables();

// ---- contact symbols ----------------------------------------------------------------------------

// The colour of an allegiance against the player's side: allies 14,
// enemies 13, others 19.
int mfdSideColour(std::uint8_t allegiance);
constexpr int SYMBOL_DISC = 0x04, SYMBOL_X = 0x08, SYMBOL_WEDGE = 0x10, SYMBOL_RING = 0x20;
void mfdDrawAircraftSymbol(std::int16_t plane, std::int32_t x, std::int32_t y, std::uint16_t heading, int flags,
                           int number, std::uint8_t allegiance, MFD* mfd);
void mfdDrawTrackSymbol(std::int16_t plane, std::int32_t x, std::int32_t y, std::uint16_t heading, int flags,
                        int number, std::uint8_t allegiance, MFD* mfd);
void mfdDrawGroundSymbol(std::int32_t x, std::int32_t y, int flags, std::int32_t ignored, std::uint8_t allegiance,
                         MFD* mfd);
void mfdDrawCrossSymbol(std::int32_t x, std::int32_t y, int flags, std::int32_t ignored1, std::int32_t ignored2,
                        MFD* mfd);
void mfdDrawSiteSymbol(std::int32_t x, std::int32_t y, int flags, std::int16_t unit, std::uint8_t allegiance,
                       MFD* mfd);
void mfdDrawContactDot(std::int32_t x, std::int32_t y);
void mfdDrawTriangleMark(std::int32_t x, std::int32_t y);

// ---- text and pipes -----------------------------------------------------------------------------

// Fill colour 200: no fill. lines: null-terminated list.
void mfdDrawTextBox(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height, int frame, int fill,
                    int textColour, const char* const* lines);
void mfdDrawLabelBox(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height, int frame, int fill,
                     int textColour, const char* text);
void mfdDrawCentredText(std::int32_t x, std::int32_t y, const char* text);
void mfdDrawHPipe(int colour, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, int flags);
void mfdDrawVPipe(int colour, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, int flags);

// ---- gauges --------------------------------------------------------------------------------------

struct Dial {
    std::int32_t count;
    std::int32_t radius;
    std::int32_t start;
    std::int32_t minimum, maximum;
    std::int32_t sweep;
    std::int32_t needle;
    std::int32_t ticks;
    std::int32_t (*inner)[2];
    std::int32_t (*outer)[2];
    std::int32_t (*arc)[2];
};
// Tick values end with -1. Fatal for fewer than 2 arc points or an empty range.
Dial* mfdMakeDial(std::int32_t radius, std::int32_t count, std::int32_t needle, std::int32_t minimum,
                  std::int32_t maximum, const std::int32_t* tickValues, std::int32_t tickInner,
                  std::int32_t tickOuter, std::int32_t endAngle, std::int32_t startAngle);
void mfdDrawDial(int colour, std::int32_t x, std::int32_t y, std::int32_t value, const Dial* dial);
void mfdDrawNeedle(int colour, std::int32_t x, std::int32_t y, std::int32_t length, std::uint16_t angle);

struct BarGauge {
    std::int32_t width, height, frame, minimum, maximum;
};
BarGauge* mfdMakeBarGauge(std::int32_t width, std::int32_t height, int frame, std::int32_t minimum,
                          std::int32_t maximum);
// A gauge of empty range draws its frame only.
void mfdDrawBarGauge(std::int32_t x, std::int32_t y, int fill, std::int32_t value, const BarGauge* gauge);
void mfdDrawMarkedBarGauge(std::int32_t x, std::int32_t y, int fill, std::int32_t value, const BarGauge* gauge);
void mfdDrawSliderGauge(std::int32_t x, std::int32_t y, int pointer, std::int32_t value, const BarGauge* gauge);
void mfdDrawPointer(std::int32_t x, std::int32_t y, int colour);

// ---- other primitives -----------------------------------------------------------------------------

void mfdDrawChevron(int colour, std::int32_t x, std::int32_t y, std::int32_t dx, std::int32_t dy, int filled);
void mfdDrawPageBackground(MFD* mfd);
void mfdDrawDashedLine(int colour, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2);

// ---- HUD symbols (in the HUD colour) ----------------------------------------------------------------

// The HUD window the marker keeps inside (set by the HUD pass).
extern std::int32_t HudWindow[4];  // x1, x2, y1, y2
void hudDrawMarker(std::int32_t x, std::int32_t y);
void hudDrawAircraftSymbol(std::int32_t x, std::int32_t y, std::uint16_t heading, int dashed);
void hudDrawTriangleSymbol(std::int32_t x, std::int32_t y, std::uint16_t heading, int dashed);
void hudDrawPlus(std::int32_t x, std::int32_t y, int dashed);
void hudDrawTee(std::int32_t x, std::int32_t y, int dashed);
void hudDrawUpTriangle(std::int32_t x, std::int32_t y, int dashed);
void hudDrawPentagon(std::int32_t x, std::int32_t y, int dashed);
void hudDrawSmallCross(std::int32_t x, std::int32_t y);
void hudDrawLargeCross(std::int32_t x, std::int32_t y);
void hudDrawCircle(std::int32_t x, std::int32_t y, int dashed);
void hudDrawBrackets(std::int32_t x, std::int32_t y);
// A cross in a diamond (half-size 10) centred 200/pi units from the HUD
// window's centre, offset by (sin, cos) of the angle (radians).
void hudDrawBearingMarker(double angle);

// ---- the stores page's symbols -------------------------------------------------------------------------

// Looked up once in "mrq" at scale 100: the aircraft outline and its hooks,
// the middle bay open and closed, the left and right bays.
struct BaySymbolSet {
    SymbolGroup* outline;
    SymbolGroup* midBayOpen;
    SymbolGroup* midBayClosed;
    SymbolGroup* leftBay;
    SymbolGroup* rightBay;
};
extern BaySymbolSet BaySymbols;
extern Dial* engineDial;
extern BarGauge* FuelGaugeExternal;
extern BarGauge* FuelGaugeInternal;
// The capacities (kg) the two gauges were built for: the player aircraft
// type's internal fuel, and twice its wing drop tank plus its centre tank.
extern double FuelCapacityInternal;
extern double FuelCapacityExternal;
extern std::uint8_t FuelGaugesBuilt;
void LoadBaySymbols();
void BuildFuelGauges();
// Forgets the once-only tables and symbols (tests).
void ResetSymbolTables();
