#include "cockpit/appages.h"

#include <cstdint>

#include "cockpit/instman.h"
#include "cockpit/mfdview.h"
#include "cockpit/symbols.h"
#include "render/font.h"

namespace {

struct ChecklistItem {
    const char* text;
    std::int32_t x, y;
};

// The items in the order they are drawn; "POWER UP" is the tall one.
constexpr ChecklistItem CHECKLIST[] = {
    {"FUEL SYS", -330, -400}, {"AUX GEN", -330, -285}, {"PUMPS", -330, -170}, {"COOLING", -330, -55},
    {"NAV", -330, 60},        {"FCS", -330, 210},      {"HYD", -330, 325},    {"OIL", -330, 440},
    {"ALT", 0, -400},         {"GPS", 0, -285},        {"POWER UP", 0, -95},  {"GO", 0, 60},
    {"ENG 1", 0, 210},        {"ENG 2", 0, 325},       {"SEAT", 330, -400},   {"CNPY", 330, -285},
    {"WEAPS", 330, -170},     {"FIRE EXT", 330, -55},
};

}  // namespace

void DrawAutocuePage(MFD* mfd) {
    if (mfd == nullptr || mfd->detail == 0) return;
    mfdFillBox(180, -500, -500, 499, 499);
    SetTextColour(254);
    mfdDrawCentredText(0, -480, "AUTOCUE PAGE");
    mfdDrawLine(22, -165, -440, -165, 480);
    mfdDrawLine(22, 165, -440, 165, 135);
    mfdDrawLine(22, -467, 135, 467, 135);
    mfdDrawLine(22, -165, -210, 165, -210);
    for (const ChecklistItem& item : CHECKLIST) {
        const char* const lines[] = {item.text, nullptr};
        const bool powerUp = item.x == 0 && item.y == -95;
        mfdDrawTextBox(item.x, item.y, 275, powerUp ? 160 : 80, 22, powerUp ? 16 : 14, 22, lines);
    }
}
