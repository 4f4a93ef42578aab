/*
 * Keeps each plane's damage as one byte per system, 0 to 100, and turns it into outcomes.
 * DamagePlane and DamagePlaneSystems spread a hit randomly over every system. DamagePlane then
 * shows the damage on the model, sends it to the network, may shake the camera and runs
 * UpdatePlaneDamage. That evaluation applies the player's scheduled failures, kills destroyed
 * planes, disables computer planes whose crew gives up, and now and then runs a progressive step
 * that worsens burning engines, jammed airbrakes and fuel leaks.
 */
#include "flight/damage.h"

#include <algorithm>
#include <cstdlib>

#include "avionics/views.h"
#include "cockpit/syspages.h"
#include "core/gametime.h"
#include "core/vecmath.h"
#include "flight/fmodel.h"
#include "input/controls.h"
#include "input/keycmds.h"
#include "missions/gameopts.h"
#include "net/commain.h"
#include "net/netplanedamage.h"
#include "render/ss.h"
#include "sim/gamestate.h"
#include "sim/loadout.h"
#include "sim/planequery.h"
#include "sim/planestate.h"
#include "sim/sides.h"
#include "sim/wpalien.h"
#include "sound/beeps.h"
#include "sound/betty.h"

const char* const SystemDamageNames[32] = {
    "AC GENERATOR", "AIRBRAKE", "AIRFRAME (LEFT)", "AIRFRAME (RIGHT)", "AUX POWER", "COMMUNICATIONS",
    "CONTROL SURFACES", "ENGINE 1", "ENGINE 2", nullptr, "CANNON", "HEADS UP DISPLAY", "HYDRAULICS",
    "INFRA RED SEARCH AND TRACK (IRST)", "LANTIRN", "AVIONICS", nullptr, nullptr, nullptr, nullptr, nullptr,
    nullptr, "NOSE WHEEL STEERING", nullptr, "CABIN PRESSURE", "RADAR", "ENGINE 1 REHEAT", "ENGINE 2 REHEAT",
    nullptr, "WEAPONS BAY", "WHEEL BRAKES", "UNDERCARRIAGE",
};

// Set when the player's damage changed; UpdatePlaneDamage then rebuilds the systems report and
// clears it.
std::uint8_t SystemsReportRefresh = 0;
ScheduledFailure ScheduledFailures[MAX_SCHEDULED_FAILURES];
int ScheduledFailureCount = 0;
std::uint8_t ScheduledFailuresEnabled = 1;

namespace {

constexpr int PLAYER_TYPE = 5;  // the type whose damage shows part by part
constexpr int WARNING_BEEP = 8;
constexpr float SHAKE_LOSS = 1.5f;

bool isLocal(const Plane& plane) { return !NetGameActive || plane.owner == CommsInfo.localId; }
bool isDead(const Plane& plane) { return (plane.status & PLANE_DEAD) != 0; }
bool crewEjected(const Plane& plane) { return (plane.status & PLANE_CREW_EJECTED) != 0; }

// The frame's ticks as the random steps count them: 0 to 199, so the
// divisors 200 / (t + 1) and 6000 / (t + 1) are never 0.
int stepTicks() { return std::clamp<int>(FrameTicks, 0, 199); }

// Adds without wrap-around, held at 100; true when the value grew.
bool addDamage(std::uint8_t& value, int amount) {
    // The sum is taken in int so 95 + 20 gives 100 rather than wrapping; the result is false when
    // the value was already 100.
    const int sum = value + amount;
    const std::uint8_t before = value;
    value = static_cast<std::uint8_t>(sum > 100 ? 100 : sum);
    return value > before;
}

// Both airframe halves, both engines, or either reheat at 100.
bool destroyed(const std::uint8_t* d) {
    return (d[DAMAGE_AIRFRAME_LEFT] >= 100 && d[DAMAGE_AIRFRAME_RIGHT] >= 100) ||
           (d[DAMAGE_ENGINE_1] >= 100 && d[DAMAGE_ENGINE_2] >= 100) || d[DAMAGE_ENGINE_1_REHEAT] >= 100 ||
           d[DAMAGE_ENGINE_2_REHEAT] >= 100;
}

// A computer crew gives up: the crew station, an engine or reheat, an
// airframe half, or hydraulics, cabin pressure or the AC generator at
// `vital` (100 for the abstract hits, 90 for the evaluation).
bool abandoned(const std::uint8_t* d, int vital) {
    return d[DAMAGE_CREW_STATION] >= 60 || d[DAMAGE_ENGINE_1] >= 70 || d[DAMAGE_ENGINE_2] >= 70 ||
           d[DAMAGE_ENGINE_1_REHEAT] >= 70 || d[DAMAGE_ENGINE_2_REHEAT] >= 70 || d[DAMAGE_AIRFRAME_LEFT] >= 60 ||
           d[DAMAGE_AIRFRAME_RIGHT] >= 60 || d[DAMAGE_HYDRAULICS] >= vital || d[DAMAGE_CABIN_PRESSURE] >= vital ||
           d[DAMAGE_AC_GENERATOR] >= vital;
}

void shakeByDistance(const Plane& plane) {
    const std::int64_t dx = std::llabs(static_cast<std::int64_t>(plane.pos.x) - CameraEye.x);
    const std::int64_t dy = std::llabs(static_cast<std::int64_t>(plane.pos.y) - CameraEye.y);
    const std::int64_t dz = std::llabs(static_cast<std::int64_t>(plane.pos.z) - CameraEye.z);
    // The largest axis distance from the camera, over 256, sets the shake: d = 0 gives t = 4100, a
    // length of 59 and strength 5.125; d = 3999 gives t = 101, 9 and about 0.126; from 4000 on
    // there is none.
    const std::int64_t d = std::max({dx, dy, dz}) / 256;
    if (d >= 4000) return;
    const int t = 4100 - static_cast<int>(d);
    StartCameraShake(static_cast<std::uint16_t>(t / 80 + 8), static_cast<float>(t * 0.00125), SHAKE_LOSS);
}

// Whether engine e (0, 1) runs and burns its afterburner: the player's
// from the cockpit's engine controls, any other plane from its own bits.
bool engineRuns(const Plane& plane, int e) {
    if (plane.id == PlayerPlaneId) return PlayerControlState.engines[e].on != 0;
    // Any plane but the player has one flag for both engines, so e is not read here.
    return (plane.flags & PLANE_FLAG_ENGINE_WANTED) != 0;
}
bool afterburnerLit(const Plane& plane, int e) {
    if (plane.id == PlayerPlaneId)
        return PlayerControlState.engines[e].on && PlayerControlState.engines[e].throttle > MilitaryPowerFraction;
    return (plane.status & PLANE_AFTERBURNER) != 0;
}

void warn(int warning, int priority, bool beep) {
    SayBettyWarning(warning, priority);
    if (beep) PlayBeep(WARNING_BEEP);
}

// The step of progressive damage; true when a value grew.
bool progressiveStep(Plane& plane) {
    std::uint8_t* d = plane.damage;
    const bool player = plane.id == PlayerPlaneId;
    bool changed = false;
    // An airbrake that is out while more than 10 damaged grows by 0 to 19 each step.
    if ((plane.status & PLANE_SPEED_BRAKE) && d[DAMAGE_AIRBRAKE] > 10) {
        changed |= addDamage(d[DAMAGE_AIRBRAKE], Random15() % 20);
    }
    // Above 70 the brake is retracted and loses its working bit; for the player the flight model's
    // brake demand is cleared as well.
    if (d[DAMAGE_AIRBRAKE] > 70) {
        if (plane.status & PLANE_SPEED_BRAKE) {
            if (player) PlayerFlightModel.statusFlags &= static_cast<std::uint8_t>(~FM_STATUS_SPEED_BRAKE_DEMAND);
            plane.status &= static_cast<std::uint16_t>(~PLANE_SPEED_BRAKE);
        }
        plane.status &= static_cast<std::uint16_t>(~PLANE_AIRBRAKE_WORKING);
    }
    if (player) {
        if (d[DAMAGE_HYDRAULICS] > 90) warn(30, 102, true);
        if (d[DAMAGE_FUEL_SYSTEM] > 90) warn(31, 103, true);
        if (d[DAMAGE_AC_GENERATOR] > 90) warn(32, 104, false);
        if (d[DAMAGE_COMMUNICATIONS] > 90) warn(8, 100, false);
        bool avionics = d[DAMAGE_HUD] > 90 || d[DAMAGE_IRST] > 90 || d[DAMAGE_LANTIRN] > 90;
        for (int s = DAMAGE_AVIONICS_FIRST; s <= DAMAGE_AVIONICS_WARNING; ++s) avionics |= d[s] > 90;
        if (avionics) warn(33, 105, false);
        if (d[DAMAGE_ENGINE_1] > 85) warn(35, 100, true);
        if (d[DAMAGE_ENGINE_2] > 85) warn(36, 100, true);
    }
    struct Burn {
        int system, above, engine, chance;
        bool afterburner;
    };
    static constexpr Burn burns[] = {
        {DAMAGE_ENGINE_1, 90, 0, 2, false},
        {DAMAGE_ENGINE_2, 90, 1, 2, false},
        {DAMAGE_ENGINE_2_REHEAT, 60, 1, 10, true},
        {DAMAGE_ENGINE_1_REHEAT, 60, 0, 10, true},
    };
    // An engine above 90 grows by 0 or 1 while it runs, and a reheat above 60 by 0 to 9 while its
    // afterburner is lit; the player's engines are read from the cockpit controls.
    for (const Burn& b : burns) {
        if (d[b.system] <= b.above || !engineRuns(plane, b.engine)) continue;
        if (b.afterburner && !afterburnerLit(plane, b.engine)) continue;
        changed |= addDamage(d[b.system], Random15() % b.chance);
    }
    if (d[DAMAGE_FUEL_SYSTEM] > 0 && plane.fuel > 0.0f && !(player && GameMode == GAME_MODE_ARCADE)) {
        // Each step leaks 0.0001 of the capacity per damage point, so a fuel system at 50 loses
        // 0.5 % of capacity; fuel never goes below 0, and the arcade player's fuel is not touched.
        const double fuel = plane.fuel - CalcFuelCapacity(&plane) * 0.0001 * d[DAMAGE_FUEL_SYSTEM];
        plane.fuel = static_cast<float>(fuel < 0.0 ? 0.0 : fuel);
    }
    return changed;
}

}  // namespace

void ResetPlaneDamage(ObjectId id) {
    Plane* plane = GetPlaneSlot(id);
    if (!plane) return;
    // Clearing every system and the shown-sequence bits lets ShowPlaneDamage run its sequences
    // again; the airbrake gets its working bit back.
    std::fill(std::begin(plane->damage), std::end(plane->damage), std::uint8_t{0});
    plane->lastAttacker = -1;
    plane->damageFlags = 0;
    plane->damageShown = 0;
    plane->status |= PLANE_AIRBRAKE_WORKING;
    if (id == PlayerPlaneId) SystemsReportRefresh = 0;
}

void DamagePlane(ObjectId id, int amount, int shake) {
    Plane* plane = GetPlane(id);
    if (!plane) return;
    const bool player = id == PlayerPlaneId;
    // The report flag is set from the unscaled amount, before realism can shrink it.
    if (player && amount > 1) SystemsReportRefresh = 1;
    // Offline, the player's hit is scaled by realism: 10 becomes 6 at level 1, 9 at 2 and 12 at 3;
    // an amount of 1 at level 1 truncates to 0 and the hit is dropped below.
    if (!NetGameActive && player) {
        switch (GameOptions[OPTION_REALISM]) {
        case 1: amount = truncToInt32(amount * 0.6); break;
        case 2: amount = truncToInt32(amount * 0.9); break;
        case 3: amount = truncToInt32(amount * 1.2); break;
        default: break;
        }
    }
    if (amount < 1) return;
    for (std::uint8_t& value : plane->damage) {
        int add = 0;
        // Each system draws its own share, one in five each: the full amount, 0 to amount, 0 to 80
        // %, 0 to 60 %, or nothing; for 10, case 2 draws Random15() % 9, from 0 to 8.
        switch (Random15() % 5) {
        case 0: add = amount; break;
        case 1: add = Random15() % (amount + 1); break;
        case 2: add = Random15() % (amount * 8 / 10 + 1); break;
        case 3: add = Random15() % (amount * 6 / 10 + 1); break;
        default: break;
        }
        addDamage(value, add);
    }
    ShowPlaneDamage(plane);
    SendNetPlaneDamage(id);
    if (shake) shakeByDistance(*plane);
    // The evaluation runs after the damage is shown and sent, so a kill or a disable takes this
    // hit into account at once.
    UpdatePlaneDamage(id);
}

void DamagePlaneSystems(ObjectId id, int amount) {
    Plane* plane = GetPlane(id);
    if (!plane || amount <= 0) return;
    for (std::uint8_t& value : plane->damage) {
        // Each system, one in four each, takes the full amount, 80 %, 40 % or nothing, held at
        // 100.
        switch (Random15() & 3) {
        case 0: addDamage(value, amount); break;
        case 1: addDamage(value, amount * 8 / 10); break;
        case 2: addDamage(value, amount * 4 / 10); break;
        default: break;
        }
    }
    const std::uint8_t* d = plane->damage;
    // Here one engine at 100 is enough to remove the plane, a stricter test than destroyed().
    if (destroyed(d) || d[DAMAGE_ENGINE_1] >= 100 || d[DAMAGE_ENGINE_2] >= 100) {
        if (!isDead(*plane)) RemovePlane(id);
        return;
    }
    // Computer crews give up at 100 on hydraulics, cabin pressure or the AC generator here, not at
    // 90 as in UpdatePlaneDamage.
    if (!IsHumanPlane(id) && !isDead(*plane) && abandoned(d, 100)) RemovePlane(id);
}

void UpdatePlaneDamage(ObjectId id) {
    Plane* plane = GetPlane(id);
    if (!plane) return;
    const bool player = id == PlayerPlaneId;
    // Scheduled failures are applied first so that their values take part in this evaluation.
    if (player && ApplyScheduledFailures()) SystemsReportRefresh = 1;
    const bool local = isLocal(*plane);
    if (destroyed(plane->damage)) {
        // Only a local plane (offline, or owned here in a net game) is killed here.
        if (!isDead(*plane) && local) KillPlane(id);
    } else if (!IsHumanPlane(id) && !crewEjected(*plane) && abandoned(plane->damage, 90)) {
        DisablePlane(id);
        ShowPlaneDamage(plane);
    }
    const int t = stepTicks();
    // Progressive damage runs on about one pass in 200 / (t + 1): one in 200 at 0 ticks, one in 20
    // at 9; the display and network updates follow only when a value grew.
    if (local && Random15() % (200 / (t + 1)) == 1 && progressiveStep(*plane)) {
        for (std::uint8_t& value : plane->damage) value = std::min<std::uint8_t>(value, 100);
        ShowPlaneDamage(plane);
        SendNetPlaneDamage(id);
    }
    if (player && SystemsReportRefresh) {
        UpdateSystemsReport();
        SystemsReportRefresh = 0;
    }
    // An airborne computer plane whose crew ejected is killed at random: one pass in 6000 at 0
    // ticks, one in 600 at 9.
    if (crewEjected(*plane) && !plane->onGround && !player && local && Random15() % (6000 / (t + 1)) == 1)
        KillPlane(id);
}

void ShowPlaneDamage(Plane* plane) {
    if (!plane) return;
    const std::uint8_t* d = plane->damage;
    const auto run = [plane](int sequence) { ssRunSequence(plane->shape, sequence); };
    // Other types run their sequences on every call, with no record kept; 26 serves both the
    // airbrake and the engines.
    if (plane->type != PLAYER_TYPE) {
        if (d[DAMAGE_AIRBRAKE] > 50) run(26);
        if (d[DAMAGE_AIRFRAME_LEFT] > 65 || d[DAMAGE_AIRFRAME_RIGHT] > 65 || d[DAMAGE_FUEL_SYSTEM] > 40) run(17);
        if (d[DAMAGE_ENGINE_1_REHEAT] > 50 || d[DAMAGE_ENGINE_1] > 70 || d[DAMAGE_ENGINE_2] > 70 ||
            d[DAMAGE_ENGINE_2_REHEAT] > 50)
            run(26);
        return;
    }
    std::uint8_t& shown = plane->damageShown;
    // A sequence runs when its test holds and none of its blocker bits is set in damageShown, then
    // sets its own bit.
    const auto showOnce = [&](bool when, std::uint8_t blockers, int sequence, std::uint8_t flag) {
        if (!when || (shown & blockers)) return;
        run(sequence);
        shown |= flag;
    };
    constexpr std::uint8_t SYS = DAMAGE_SHOWN_SYSTEMS, L = DAMAGE_SHOWN_LEFT, R = DAMAGE_SHOWN_RIGHT,
                           ENG = DAMAGE_SHOWN_ENGINES;
    // The three system sequences share one bit, so the first of 105, 104 or 112 whose test holds
    // is the only one shown while that bit stays set.
    showOnce(d[DAMAGE_AIRBRAKE] > 50 || d[DAMAGE_AUX_POWER] > 50 || d[DAMAGE_COMMUNICATIONS] > 50 ||
                 d[DAMAGE_FUEL_SYSTEM] > 40 || d[DAMAGE_CANNON] > 40 || d[DAMAGE_HYDRAULICS] > 40,
             SYS, 105, SYS);
    showOnce(d[DAMAGE_RADAR] > 30 || d[DAMAGE_NOSE_WHEEL_STEERING] > 55 || d[DAMAGE_LANTIRN] > 40 || d[DAMAGE_HUD] > 40,
             SYS, 104, SYS);
    // The light airframe and engine sequences block one another, so once any of them has run, the
    // others stay off.
    showOnce(d[DAMAGE_AIRFRAME_LEFT] > 40, L | R | ENG, 108, L);
    showOnce(d[DAMAGE_AIRFRAME_RIGHT] > 40, L | R | ENG, 107, R);
    showOnce(d[DAMAGE_ENGINE_1_REHEAT] > 50 || d[DAMAGE_ENGINE_2_REHEAT] > 50 || d[DAMAGE_ENGINE_BAY] > 60 ||
                 d[DAMAGE_ENGINE_1] > 35 || d[DAMAGE_ENGINE_2] > 35,
             L | R | ENG, 106, ENG);
    showOnce(d[DAMAGE_WEAPONS_BAY] > 50 || d[DAMAGE_UNDERCARRIAGE] > 60 || d[DAMAGE_AC_GENERATOR] > 30, SYS, 112,
             SYS);
    // The heavy airframe sequences are blocked only by the other side and the engines, so 111 can
    // follow 108 on the same side; 109 is blocked only by the airframe bits, so it can follow 106.
    showOnce(d[DAMAGE_AIRFRAME_LEFT] > 65, R | ENG, 111, L);
    showOnce(d[DAMAGE_AIRFRAME_RIGHT] > 65, L | ENG, 110, R);
    showOnce(d[DAMAGE_AC_GENERATOR] > 70 || d[DAMAGE_ENGINE_1] > 70 || d[DAMAGE_ENGINE_2] > 70, L | R, 109, ENG);
}

int ScheduleFailure(int system, int value, int seconds) {
    // Returns 0 when the table is full or the system index is out of range; otherwise the value is
    // held to 0..100 and the countdown counts ticks at 50 per second, so 30 s gives 1500, with
    // int64 keeping large seconds from overflowing before the clamp.
    if (ScheduledFailureCount >= MAX_SCHEDULED_FAILURES || system < 0 || system >= PLANE_DAMAGE_SYSTEMS) return 0;
    ScheduledFailure& entry = ScheduledFailures[ScheduledFailureCount++];
    entry.system = system;
    entry.value = static_cast<std::uint8_t>(std::clamp(value, 0, 100));
    entry.countdown = static_cast<std::int32_t>(std::clamp<std::int64_t>(std::int64_t{seconds} * 50, 0, INT32_MAX));
    return 1;
}

void ClearScheduledFailures() { ScheduledFailureCount = 0; }

int ApplyScheduledFailures() {
    Plane* plane = GetPlane(PlayerPlaneId);
    if (!plane || !ScheduledFailuresEnabled) return 0;
    int applied = 0;
    for (int i = 0; i < ScheduledFailureCount; ++i) {
        ScheduledFailure& entry = ScheduledFailures[i];
        // -1 marks a fired entry; a countdown of 0 from ScheduleFailure fires on the next call,
        // since 0 minus the frame's ticks is never above 0.
        if (entry.countdown < 0) continue;  // spent
        entry.countdown -= FrameTicks;
        if (entry.countdown > 0) continue;
        entry.countdown = -1;
        // The scheduled value replaces the system's damage rather than adding to it, so it can
        // also lower it.
        plane->damage[entry.system] = entry.value;
        applied = 1;
    }
    return applied;
}

// The scheduled failures count down in the player's damage evaluation,
// which runs on every world pass (time warp included); counting them here
// as well would halve their delays.
void UpdatePlayerSystems() {
    Plane* plane = GetPlane(PlayerPlaneId);
    if (!plane) return;
    // When airborne above 2.575 with the canopy open, the canopy key command is run to toggle it.
    if (!plane->onGround && (PlayerControlState.flags2 & CONTROL2_CANOPY_OPEN) && plane->speed > 2.575)
        KeyToggleCanopy(0);
}
