/*
 * Draws the hydraulic, electrical and fuel pages from fixed tables of pipes, boxes and labels,
 * plus gauges kept in the globals below. Every page draws its pipes and boxes through drawPipes
 * and drawBoxes; the pages differ in which gauges they draw and in what appears only at full
 * detail (2). Gauges are made once and kept. The hydraulic page skips its gauge and discs while
 * BuildHydraulicGauges has not made them, and DrawFuelPage builds its own gauges on first use.
 * ResetSystemsDiagrams drops the pointers, so the next build makes new ones.
 */
#include "cockpit/diagrams.h"

#include <algorithm>
#include <iterator>

#include "avionics/avionics.h"
#include "cockpit/mfdview.h"
#include "cockpit/symbols.h"
#include "flight/planetype.h"
#include "input/controls.h"
#include "render/font.h"
#include "sim/gamestate.h"
#include "sim/loadout.h"
#include "sim/wpalien.h"

// Zeroed, so built starts at 0 and the first DrawFuelPage builds the gauges.
FuelPageGauges FuelPage = {};
BarGauge* HydraulicPressureGauge = nullptr;
CircleTable* HydraulicValveDisc = nullptr;

namespace {

constexpr int PIPE_COLOUR = 14;
// Arrowhead flags of the pipe primitives.
constexpr int H_NONE = 0, H_START = 1, H_END = 2;
// Vertical pipes use bits 4 and 8, apart from the horizontal 1 and 2; each table row takes the set
// that matches its orientation.
constexpr int V_NONE = 0, V_START = 4, V_END = 8;

// One pipe of a diagram: vertical picks mfdDrawVPipe, else mfdDrawHPipe; both ends are in MFD
// coordinates and the arrow flags are handed on unchanged.
struct Pipe {
    bool vertical;
    std::int16_t x1, y1, x2, y2;
    std::uint8_t arrows;
};

void drawPipes(const Pipe* pipes, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        const Pipe& p = pipes[i];
        if (p.vertical)
            mfdDrawVPipe(PIPE_COLOUR, p.x1, p.y1, p.x2, p.y2, p.arrows);
        else
            mfdDrawHPipe(PIPE_COLOUR, p.x1, p.y1, p.x2, p.y2, p.arrows);
    }
}

// One labelled box: position and size, then its text lines, which each row ends with a null; three
// lines at most, so the fourth slot holds that null.
struct Box {
    std::int16_t x, y, width, height;
    const char* lines[4];
};

// Every box is drawn with the same three colour values; withText false swaps the row's lines for
// noLines, which holds only the null that ends a list, so only the frames are drawn.
void drawBoxes(const Box* boxes, std::size_t count, bool withText) {
    static const char* const noLines[] = {nullptr};
    for (std::size_t i = 0; i < count; ++i) {
        const Box& b = boxes[i];
        mfdDrawTextBox(b.x, b.y, b.width, b.height, 22, 16, 22, withText ? b.lines : noLines);
    }
}

// Text only while a font is current; without one the call is skipped.
void centred(std::int32_t x, std::int32_t y, const char* text) {
    if (CurrentFont() != nullptr) mfdDrawCentredText(x, y, text);
}

// ---- electrical ----------------------------------------------------------------------------------

constexpr Pipe ElectricalPipes[] = {
    {false, -210, 200, 110, 200, H_NONE},  {false, -170, -300, -50, -300, H_NONE},
    {false, -125, -135, -50, -135, H_START}, {false, -50, -135, 25, -135, H_END},
    {false, -340, 385, -270, 385, H_NONE}, {false, 170, 385, 240, 385, H_NONE},
    {false, -25, 100, 200, 100, H_START},  {false, -300, 100, -75, 100, H_END},
    {true, -50, -300, -50, 75, V_NONE},    {true, 200, -250, 200, -185, V_END},
    {true, -50, 125, -50, 200, V_START},   {true, -340, 250, -340, 385, V_START},
    {true, 240, 250, 240, 385, V_START},   {true, 200, 40, 200, 100, V_NONE},
    {true, -300, 40, -300, 100, V_NONE},
};

const Box ElectricalBoxes[] = {
    {-300, -10, 350, 100, {"E1", "AUX POWER 1", nullptr}}, {200, -10, 350, 100, {"E2", "AUX POWER 2", nullptr}},
    {-300, -300, 260, 100, {"E3", "AC GEN 1", nullptr}},   {200, -300, 260, 100, {"E4", "AC GEN 2", nullptr}},
    {-340, 200, 260, 100, {"E5", "DC GEN 1", nullptr}},    {240, 200, 260, 100, {"E6", "DC GEN 2", nullptr}},
    {-300, -135, 350, 100, {"E7", "BATTERY", nullptr}},    {200, -135, 350, 100, {"E8", "RECTIFIER", nullptr}},
    {-190, 385, 160, 170, {"ENG 1", nullptr}},             {90, 385, 160, 170, {"ENG 2", nullptr}},
};

// ---- hydraulic -------------------------------------------------------------------------------------

constexpr Pipe HydraulicPipes[] = {
    {true, 280, -230, 280, -122, V_END},    {true, 280, -78, 280, 58, V_START},
    {true, 280, 102, 280, 293, V_START},    {true, 280, 337, 280, 400, V_START},
    {true, -380, -310, -380, -122, V_NONE}, {true, -380, -78, -380, 58, V_START},
    {true, -380, 102, -380, 293, V_START},  {true, -380, 337, -380, 400, V_START},
    {true, -190, 240, -190, 315, V_NONE},   {true, 90, 240, 90, 315, V_NONE},
    {false, 185, -100, 258, -100, H_START}, {false, 185, 80, 258, 80, H_END},
    {false, 14, 240, 90, 240, H_START},     {false, -190, 240, -114, 240, H_END},
    {false, 170, 400, 280, 400, H_NONE},    {false, -380, 400, -270, 400, H_NONE},
    {false, -358, 80, -285, 80, H_NONE},    {false, -380, -310, -200, -310, H_END},
};

const Box HydraulicBoxes[] = {
    {-50, -310, 300, 150, {"NOSEWHEEL", "CANOPY", "AIRBRAKE", nullptr}},
    {280, -270, 128, 80, {"GUN", nullptr}},
    {-50, -100, 470, 140, {"W-BAYS FUEL/CPU", "COOLERS", "LANDING GEAR", nullptr}},
    {-50, 80, 470, 140, {"FLAPS", "SLATS", "RUDDER/AIRBRAKE", nullptr}},
    {-50, 240, 128, 80, {"FCS", nullptr}},
    {-190, 400, 160, 170, {"ENG 1", nullptr}},
    {90, 400, 160, 170, {"ENG 2", nullptr}},
};

// Centres of the six valve discs, on the vertical pipe columns at x 280 and -380; each y falls in
// a gap between pipe segments, for example 80 lies between the segment ending at 58 and the one
// starting at 102.
constexpr std::int16_t ValvePoints[][2] = {{280, -100}, {280, 80}, {280, 315}, {-380, -100}, {-380, 80}, {-380, 315}};

// ---- fuel --------------------------------------------------------------------------------------------

constexpr Pipe FuelPipes[] = {
    {true, 0, -230, -80, -100, V_END},     {true, 0, -230, 80, -100, V_END},
    {true, -80, 180, -80, 270, V_END},     {true, 80, 180, 80, 270, V_END},
    {true, -210, 150, -210, 40, V_NONE},   {false, -210, 40, -120, 40, H_END},
    {false, -370, 180, -210, 40, H_NONE},  {true, 210, 150, 210, 40, V_NONE},
    {false, 120, 40, 210, 40, H_START},    {false, 370, 160, 210, 40, H_NONE},
};

struct FuelLabel {
    std::int16_t x, y;
    const char* text;
};
// Drawn only at full detail, each centred on its point.
constexpr FuelLabel FuelLabels[] = {
    {0, -470, "FUEL SYSTEMS"}, {-390, -420, "RATE"},   {430, -420, "VOL"},     {0, -280, "F1"},
    {0, -380, "FORWARD TANK"}, {-80, 40, "F2"},        {-220, -35, "FLANK 1"}, {80, 40, "F3"},
    {250, -35, "FLANK 2"},     {-410, 180, "F4"},      {-410, 355, "AUX 1"},   {410, 160, "F5"},
    {410, 335, "AUX 2"},       {-210, 250, "F6"},      {-210, 380, "WING 1"},  {210, 250, "F7"},
    {210, 380, "WING 2"},      {-80, 345, "E1"},       {80, 345, "E2"},
};

// Makes the gauge only when the slot is null, so an existing gauge keeps the range it was made
// with even when the capacities read now differ.
void makeGauge(BarGauge*& gauge, std::int32_t width, std::int32_t height, int frame, std::int32_t minimum,
               std::int32_t maximum) {
    if (gauge == nullptr) gauge = mfdMakeBarGauge(width, height, frame, minimum, maximum);
}

}  // namespace

// Pressure gauge range 0 to 50; each object is made only once, until ResetSystemsDiagrams clears
// the pointer.
void BuildHydraulicGauges() {
    if (HydraulicPressureGauge == nullptr) HydraulicPressureGauge = mfdMakeBarGauge(40, 340, 14, 0, 50);
    if (HydraulicValveDisc == nullptr) HydraulicValveDisc = mfdMakeCircle(22, 30);
}

// Capacities come from the player's plane type row; without a plane or row both are 0, so every
// tank gauge spans 0 to 0.
void BuildFuelPageGauges() {
    const Plane* plane = GetPlane(PlayerPlaneId);
    const PlaneTypeData* type = plane != nullptr ? plane->typeRow : nullptr;
    FuelPage.internal = type != nullptr ? type->internalFuel : 0.0;
    // Two wing tanks and one centre tank make up the external capacity that the aux gauge spans.
    FuelPage.external = type != nullptr ? 2.0 * type->wingTankFuel + type->centreTankFuel : 0.0;
    // Wing tanks hold the top 80 % (b to c), the forward tank the next 10 %
    // (a to b), the flank tanks the last 10 % (0 to a).
    const std::int32_t a = truncate32(FuelPage.internal * 0.1);
    // b is 20 % of internal: with 5000 kg, a is 500, b 1000 and c 5000, so the flank gauges span
    // 0..500, the forward gauge 500..1000 and the wing gauges 1000..5000.
    const std::int32_t b = truncate32(FuelPage.internal * 0.1 + a);
    const std::int32_t c = truncate32(FuelPage.internal);
    const std::int32_t volume = plane != nullptr ? truncate32(CalcFuelCapacity(plane)) : 0;
    makeGauge(FuelPage.volume, 60, 340, 15, 0, volume);
    // The rate gauge spans 0 to 510, against the rate times 64 that DrawFuelPage passes.
    makeGauge(FuelPage.rate, 60, 340, 15, 0, 510);
    makeGauge(FuelPage.forward, 280, 100, 22, a, b);
    makeGauge(FuelPage.flank1, 80, 280, 22, 0, a);
    makeGauge(FuelPage.flank2, 80, 280, 22, 0, a);
    makeGauge(FuelPage.aux, 80, 300, 22, 0, truncate32(FuelPage.external));
    makeGauge(FuelPage.wing1, 100, 200, 22, b, c);
    makeGauge(FuelPage.wing2, 100, 200, 22, b, c);
    // Set last, so that later DrawFuelPage calls do not build again.
    FuelPage.built = 1;
}

// Titles and the boxes' text appear only at full detail (2); at detail 1 the pipes and empty
// frames remain.
void DrawElectricalPage(MFD* mfd) {
    if (mfd->detail == 0) return;
    mfdDrawPageBackground(mfd);
    SetTextColour(23);
    const bool full = mfd->detail == 2;
    if (full) {
        centred(0, -470, "ELECTRICAL SYSTEMS");
        centred(-50, 270, "DC BUS");
        centred(-50, -380, "DATA BUS");
    }
    mfdFillBox(23, -75, 75, -25, 125);
    drawPipes(ElectricalPipes, std::size(ElectricalPipes));
    drawBoxes(ElectricalBoxes, std::size(ElectricalBoxes), full);
}

void DrawHydraulicPage(MFD* mfd) {
    if (mfd->detail == 0) return;
    mfdDrawPageBackground(mfd);
    // The slider is drawn at the fixed value 25, the middle of its 0..50 range, and only once the
    // gauge exists.
    if (HydraulicPressureGauge != nullptr) mfdDrawSliderGauge(455, -100, 254, 25, HydraulicPressureGauge);
    drawPipes(HydraulicPipes, std::size(HydraulicPipes));
    // The title in the boxes' text colour rather than whatever was set last.
    SetTextColour(22);
    centred(0, -450, "HYDRAULIC SYSTEMS");
    drawBoxes(HydraulicBoxes, std::size(HydraulicBoxes), true);
    // One filled disc at each valve point, skipped while BuildHydraulicGauges has not made the
    // disc.
    if (HydraulicValveDisc != nullptr)
        for (const auto& p : ValvePoints) mfdFillCircle(16, p[0], p[1], HydraulicValveDisc);
}

void DrawFuelPage(MFD* mfd) {
    if (mfd->detail == 0) return;
    mfdDrawPageBackground(mfd);
    // The first draw in the run, or the first after ResetSystemsDiagrams, reads the capacities and
    // makes the gauges.
    if (!FuelPage.built) BuildFuelPageGauges();
    const Plane* plane = GetPlane(PlayerPlaneId);
    const double fuel = plane != nullptr ? plane->fuel : 0.0;
    // Every internal tank bar gets the same amount, capped at the internal capacity, and shows it
    // against its own range: with 5000 kg internal and 6200 kg on board, internal is 5000 and
    // external 1200.
    const std::int32_t internal = std::min(truncate32(fuel), truncate32(FuelPage.internal));
    // Negative while no fuel is above the internal capacity: the aux bars stay empty.
    const std::int32_t external = truncate32(fuel - FuelPage.internal);
    // The rate is scaled by 64 and truncated before it meets the 0..510 gauge.
    mfdDrawSliderGauge(-420, -400, 254, truncate32(PlayerControlState.fuelRate * 64), FuelPage.rate);
    mfdDrawSliderGauge(400, -400, 254, truncate32(fuel), FuelPage.volume);
    drawPipes(FuelPipes, std::size(FuelPipes));
    mfdDrawBarGauge(-140, -330, 17, internal, FuelPage.forward);
    mfdDrawBarGauge(-120, -100, 17, internal, FuelPage.flank1);
    mfdDrawBarGauge(40, -100, 17, internal, FuelPage.flank2);
    // Both aux bars draw from the one aux gauge with the same amount.
    mfdDrawBarGauge(-450, 30, 17, external, FuelPage.aux);
    mfdDrawBarGauge(370, 10, 17, external, FuelPage.aux);
    mfdDrawBarGauge(-260, 150, 17, internal, FuelPage.wing1);
    mfdDrawBarGauge(160, 150, 17, internal, FuelPage.wing2);
    mfdFillBox(15, -125, 270, -35, 420);
    mfdDrawBoxFast(13, -125, 270, -35, 420);
    mfdFillBox(15, 35, 270, 125, 420);
    mfdDrawBoxFast(13, 35, 270, 125, 420);
    // Tank labels only at full detail; the bars and boxes above appear at detail 1 as well.
    if (mfd->detail != 2) return;
    SetTextColour(22);
    for (const FuelLabel& label : FuelLabels) centred(label.x, label.y, label.text);
}

// Zeroing FuelPage clears built, so the next fuel page draw makes fresh gauges and rereads the
// capacities; the hydraulic gauge and disc come back only with the next BuildHydraulicGauges.
void ResetSystemsDiagrams() {
    FuelPage = {};
    HydraulicPressureGauge = nullptr;
    HydraulicValveDisc = nullptr;
}
