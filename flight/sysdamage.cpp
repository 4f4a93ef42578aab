/*
 * Turns each plane's per-system damage values into the twenty display kinds of the status page,
 * where a kind's damage is the largest value among its systems. The colour, average, fire and
 * badly-damaged tests all read those values. The blink colour and its tick count are shared module
 * state: UpdateDamageBlink advances them from the frame ticks, and GetSystemDamageColour hands the
 * current colour to burning kinds. A burning box therefore flashes only while the blink update
 * runs every frame. The player's variants look up PlayerPlaneId.
 */
#include "flight/sysdamage.h"

#include <algorithm>

#include "core/gametime.h"
#include "flight/damage.h"
#include "sim/gamestate.h"
#include "sim/sides.h"
#include "sim/wpalien.h"

// Label i names kind i, the same index that KIND_SYSTEMS uses.
const char* const DamageKindLabels[DAMAGE_KINDS] = {
    "AIR-BRK", "AC-GEN", "AIR-FRM", "AUX-POW", "AVI", "W-BAY", "COMMS", "CS",  "ENG1",  "ENG2",
    "FUEL",    "GUN",    "HUD",     "HYD",     "IRST", "LAN",  "NWS",   "PRES", "RADAR", "UND",
};
// This order is the identity except for kinds 0 and 1, which trade places.
const std::uint8_t DamageKindPageOrder[DAMAGE_KINDS] = {1, 0, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19};

std::uint8_t DamageBlinkColour = 20;
std::uint16_t DamageBlinkTicks = 0;

namespace {

// The systems of each kind: a first and last index (inclusive) and a second
// single index (-1 none).
struct KindSystems {
    int first, last, extra;
};
// Row i serves kind i. The two engine rows add their reheat system as the extra index, so a
// damaged afterburner shows in the engine box.
constexpr KindSystems KIND_SYSTEMS[DAMAGE_KINDS] = {
    {DAMAGE_AIRBRAKE, DAMAGE_AIRBRAKE, -1},
    {DAMAGE_AC_GENERATOR, DAMAGE_AC_GENERATOR, -1},
    {DAMAGE_AIRFRAME_LEFT, DAMAGE_AIRFRAME_RIGHT, -1},
    {DAMAGE_AUX_POWER, DAMAGE_AUX_POWER, -1},
    {DAMAGE_AVIONICS_FIRST, DAMAGE_AVIONICS_LAST, -1},
    {DAMAGE_WEAPONS_BAY, DAMAGE_WEAPONS_BAY, -1},
    {DAMAGE_COMMUNICATIONS, DAMAGE_COMMUNICATIONS, -1},
    {DAMAGE_CONTROL_SURFACES, DAMAGE_CONTROL_SURFACES, -1},
    {DAMAGE_ENGINE_1, DAMAGE_ENGINE_1, DAMAGE_ENGINE_1_REHEAT},
    {DAMAGE_ENGINE_2, DAMAGE_ENGINE_2, DAMAGE_ENGINE_2_REHEAT},
    {DAMAGE_FUEL_SYSTEM, DAMAGE_FUEL_SYSTEM, -1},
    {DAMAGE_CANNON, DAMAGE_CANNON, -1},
    {DAMAGE_HUD, DAMAGE_HUD, -1},
    {DAMAGE_HYDRAULICS, DAMAGE_HYDRAULICS, -1},
    {DAMAGE_IRST, DAMAGE_IRST, -1},
    {DAMAGE_LANTIRN, DAMAGE_LANTIRN, -1},
    {DAMAGE_NOSE_WHEEL_STEERING, DAMAGE_NOSE_WHEEL_STEERING, -1},
    {DAMAGE_CABIN_PRESSURE, DAMAGE_CABIN_PRESSURE, -1},
    {DAMAGE_RADAR, DAMAGE_RADAR, -1},
    {DAMAGE_UNDERCARRIAGE, DAMAGE_UNDERCARRIAGE, -1},
};

// The kinds whose box flashes from 80: AC generator, aux power, the engines.
bool burns(int kind) { return kind == 1 || kind == 3 || kind == 8 || kind == 9; }

// Reads one raw system rather than a kind, so the engine fire lines ignore reheat damage, unlike
// IsFireWarningOn. A missing player plane reports no fire.
int playerSystemAbove80(int system) {
    const Plane* plane = GetPlane(PlayerPlaneId);
    return plane && plane->damage[system] > 80 ? 1 : 0;
}

}  // namespace

// Example for kind 8 with engine 1 at 30 and its reheat at 85: the loop gives 30, then the extra
// index raises the result to 85.
int GetSystemDamage(ObjectId id, int kind) {
    const Plane* plane = GetPlane(id);
    if (!plane || kind < 0 || kind >= DAMAGE_KINDS) return 0;
    const KindSystems& k = KIND_SYSTEMS[kind];
    int d = 0;
    for (int s = k.first; s <= k.last; ++s) d = std::max<int>(d, plane->damage[s]);
    if (k.extra >= 0) d = std::max<int>(d, plane->damage[k.extra]);
    return d;
}

int GetPlayerSystemDamage(int kind) { return GetSystemDamage(PlayerPlaneId, kind); }

// The tests run in order. A kind at 85 that does not burn falls through to 20 on 13, and a burning
// kind between 40 and 79 also gets 20 on 13.
void GetSystemDamageColour(ObjectId plane, int kind, std::uint8_t& textColour, std::uint8_t& fillColour) {
    const int d = GetSystemDamage(plane, kind);
    if (d < 10) {
        textColour = 254;
        fillColour = 15;
    } else if (d < 40) {
        textColour = 20;
        fillColour = 23;
    } else if (d >= 80 && burns(kind)) {
        textColour = 180;
        fillColour = DamageBlinkColour;
    } else {
        textColour = 20;
        fillColour = 13;
    }
}

void GetPlayerSystemDamageColour(int kind, std::uint8_t& textColour, std::uint8_t& fillColour) {
    GetSystemDamageColour(PlayerPlaneId, kind, textColour, fillColour);
}

void UpdateDamageBlink() {
    // Negative frame ticks add nothing, and the running sum is kept in 16 bits.
    DamageBlinkTicks = static_cast<std::uint16_t>(DamageBlinkTicks + std::max<int>(0, FrameTicks));
    // Example at 3 ticks a frame: the totals run 3, 6, 9, so the colour switches on the third
    // frame. The counter then resets to 0 and the extra tick is dropped.
    if (DamageBlinkTicks > 7) {
        DamageBlinkColour = DamageBlinkColour == 20 ? 23 : 20;
        DamageBlinkTicks = 0;
    }
}

int GetAverageDamage(ObjectId id) {
    const Plane* plane = GetPlane(id);
    if (!plane) return 0;
    int sum = 0;
    for (std::uint8_t value : plane->damage) sum += value;
    // Integer division truncates, so a total just below ten times the system count still averages
    // 9 and takes colour 254.
    return sum / PLANE_DAMAGE_SYSTEMS;
}

std::uint8_t GetAverageDamageColour(ObjectId plane) {
    const int d = GetAverageDamage(plane);
    // Averages from 10 to 39 fall through both tests and get 23.
    return d < 10 ? 254 : d >= 40 ? 13 : 23;
}

int IsBadlyDamaged(ObjectId id) {
    const Plane* plane = GetPlane(id);
    if (!plane) return 0;
    const std::uint8_t* d = plane->damage;
    bool avionics = false;
    // A single avionics system above 80 is enough on its own.
    for (int s = DAMAGE_AVIONICS_FIRST; s <= DAMAGE_AVIONICS_LAST; ++s) avionics |= d[s] > 80;
    return d[DAMAGE_AC_GENERATOR] > 70 || d[DAMAGE_AIRFRAME_LEFT] > 65 || d[DAMAGE_AIRFRAME_RIGHT] > 65 || avionics ||
                   d[DAMAGE_CONTROL_SURFACES] > 80 || d[DAMAGE_HYDRAULICS] > 40
               ? 1
               : 0;
}

// Uses the kind damage, so for an engine a reheat system above 80 also raises the warning.
int IsFireWarningOn(ObjectId plane) {
    for (int kind : {1, 3, 8, 9})
        if (GetSystemDamage(plane, kind) > 80) return 1;
    return 0;
}

int IsEngine1Fire() { return playerSystemAbove80(DAMAGE_ENGINE_1); }
int IsEngine2Fire() { return playerSystemAbove80(DAMAGE_ENGINE_2); }
int IsAuxPowerFire() { return playerSystemAbove80(DAMAGE_AUX_POWER); }
int IsAcGeneratorFire() { return playerSystemAbove80(DAMAGE_AC_GENERATOR); }

int IsDamagedSystemWorking() {
    const Plane* plane = GetPlane(PlayerPlaneId);
    // With no player plane, the display counts as working.
    if (!plane) return 1;
    // The worse of the HUD and the AC generator decides.
    const int d = std::max(plane->damage[DAMAGE_HUD], plane->damage[DAMAGE_AC_GENERATOR]);
    if (d > 90) return 0;
    if (d <= 75) return 1;
    // Between 76 and 90, k grows with both damage and frame ticks and is compared to a draw
    // reduced modulo 300. For example, at 80 damage and 2 ticks, k is 40, so the display shows
    // only when the draw is at most 40.
    const int k = (d - 60) * FrameTicks;
    const int r = Random15() % 300;
    return k >= r ? 1 : 0;
}
