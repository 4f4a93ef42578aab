/*
 * Runs the player's avionics each frame and fills the HUD readout globals. UpdateCockpitAvionics
 * is the frame entry: it updates the current target, keys and readouts, sets the tanker and ILS
 * control flags and the autopilot steer point, then runs UpdateApproach and the module update
 * through AvionicsModule. UpdateNavReadouts fills the readouts in a fixed chain: waypoint readouts
 * (which take the steer bearing, then steer readouts and time on target), then altitude, RPM and
 * target readouts. hudmode chooses the steer point and which strings are written.
 */
#include "avionics/avionics.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdint>

#include "ai/flightquery.h"
#include "ai/sensors.h"
#include "ai/waypoint.h"
#include "avionics/fulltarget.h"
#include "cockpit/movmap.h"
#include "core/fixmath.h"
#include "sim/flights.h"
#include "flight/atmosphere.h"
#include "render/wipe.h"
#include "avionics/views.h"
#include "avionics/approach.h"
#include "avionics/pod.h"
#include "avionics/contacts.h"
#include "avionics/rwr.h"
#include "avionics/shootlist.h"
#include "avionics/target.h"
#include "cockpit/buttons.h"
#include "cockpit/dispcmd.h"
#include "cockpit/hudvars.h"
#include "cockpit/hudweapon.h"
#include "cockpit/instman.h"
#include "cockpit/layouts.h"
#include "cockpit/legacymfd.h"
#include "cockpit/symbols.h"
#include "cockpit/tacpages.h"
#include "cockpit/huddisp.h"
#include "cockpit/insts.h"
#include "cockpit/ladders.h"
#include "cockpit/zoom.h"
#include "core/fatal.h"
#include "flight/planetype.h"
#include "input/controls_pending.h"
#include "sim/gamestate.h"
#include "sim/planequery.h"
#include "sim/sides.h"
#include "sim/terrain.h"
#include "sim/weapons.h"
#include "sim/wpalien.h"
#include "sim/wpgbased.h"
#include "sound/warnings_pending.h"

// UpdateCockpitAvionics calls updateAvionics through this table as its last step.
const AvionicsModuleTable AvionicsModule = {InitAvionics, UpdateAvionics, SelectShootListWeapon};

// NaN, the only value unequal to itself, gives 0. Values beyond the int32 range saturate, so 3e9
// gives INT32_MAX. The rest truncate toward zero, so -2.7 gives -2.
std::int32_t truncate32(double value) {
    if (!(value == value)) return 0;
    if (value >= 2147483647.0) return INT32_MAX;
    if (value <= -2147483648.0) return INT32_MIN;
    return static_cast<std::int32_t>(value);
}

std::uint8_t hudViewSetting = 1;
// Stays 0 until the first cockpit frame has selected air-to-air mode; ResetAvionics sets it back
// to 0.
std::uint8_t AvionicsFirstFrame = 0;
// Set by moveEmcon. Its caller returns at once, so the spoken EMCON warning comes on the next
// UpdateAutoEmcon call.
std::uint8_t EmconAnnounce = 0;
// The hudmode UpdateNavReadouts saw last, so it acts once on each mode change.
std::uint8_t LastHudMode = 0;

namespace {

constexpr std::uint8_t HUD_ILS = 2;
constexpr std::uint8_t HUD_REF = 6;
constexpr std::uint8_t WING_TANK_WEAPON = 69;
constexpr double METRES_TO_NM = 0.0005394;
constexpr double EIGHT_FOOT_TO_NM = 0.0013152729;
constexpr double METRES_PER_EIGHT_FOOT = 2.4384;

// Keeps the exit function from being added twice if InitAvionics runs again.
std::uint8_t unloadRegistered = 0;

// Levels outside 1-4, such as 0, count as 5.
int emconLevelOf(const Plane* plane) {
    const int level = plane->emconLevel;
    return level >= 1 && level <= 4 ? level : 5;
}

// Range of a contact in nautical miles for the automatic EMCON; false for
// contacts it does not weigh.
bool contactRange(const Contact& contact, double& range) {
    switch (contact.list) {
    case CONTACT_PLANES: {
        const auto* plane = static_cast<const Plane*>(contact.object);
        if (plane == nullptr || (plane->type >= 61 && plane->type <= 63)) return false;
        range = GetPlaneRange(PlayerPlaneId, contact.identifier) * METRES_TO_NM;
        return true;
    }
    case 1:
    case 2:
    case 3: {
        const auto* unit = static_cast<const ObjectHeader*>(contact.object);
        if (unit == nullptr) return false;
        range = GetPlaneGroundRange(PlayerPlaneId, unit->pos) * EIGHT_FOOT_TO_NM;
        return true;
    }
    case CONTACT_WEAPONS: {
        const auto* weapon = static_cast<const Weapon*>(contact.object);
        if (weapon == nullptr || weapon->target != PlayerPlaneId) return false;
        range = GetPlaneGroundRange(PlayerPlaneId, weapon->pos) * EIGHT_FOOT_TO_NM;
        return true;
    }
    default:
        return false;
    }
}

// A new level chosen by the automatic EMCON, with the range of its own step.
void moveEmcon(Plane* plane, int level) {
    SetEmconLevel(level);
    EMCON = plane->emconLevel;
    // The radar range step mirrors the level: level 3 gives step 2, and level 1 gives step 4.
    const int step = 5 - level;
    SetRadarRange(step);
    rangeStep = static_cast<std::int16_t>(step);
    EmconAnnounce = 1;
}

void setLamp(const char* name, int on) { mfdSetButton(on ? 1 : 0, name, nullptr, nullptr); }

bool hasWeapon(const Plane* plane, std::uint8_t type) {
    for (const WeaponStation& station : plane->stations)
        if (station.weaponType == type) return true;
    return false;
}

}  // namespace

// ---- the module's operations -----------------------------------------------------------

void InitAvionics() {
    ResetRWR();
    OpenInstrumentation("q71");
    SelectInstrumentation("q71");
    if (!unloadRegistered) {
        unloadRegistered = 1;
        AddExitFunction(UnloadInstrumentations);
    }
    ResetHUDCues();
    HudLadderSet = OpenLadders("q71");
    SelectLadderSet(HudLadderSet, 320, 200);
    LoadMovingMap("redsea");
    LoadMFDShapes("mrq", 100);
    PlanOutline = LoadMFDShapes("q71_plan", 10);
    LoadTargetMarkerSprites();
}

void UpdateAvionics() {
    // The steps that read ContactPool (auto EMCON and warning lamps) run after UpdateSensors,
    // PruneShootList and ScanPlayerContacts.
    UpdateSensors();
    PruneShootList();
    // The player's radar locks: the shoot list's planes in the flight's contacts.
    ScanPlayerContacts();
    UpdateTargetingPod(GetPlane(PlayerPlaneId), &PodState);
    // In ILS mode this is the second UpdateApproach call of a cockpit frame, because
    // UpdateCockpitAvionics calls it just before the module update.
    if (hudmode == HUD_ILS) UpdateApproach();
    UpdateAutoEmcon();
    UpdateTimeToImpact();
    UpdateWarningLamps();
}

void ResetAvionics() {
    ClearContacts();
    ResetRWR();
    ResetTargetState();
    ResetHudToAirToAir();
    ResetHUDCues();
    hudViewSetting = 1;
    DECLUTTER = 0;
    AvionicsFirstFrame = 0;
    RPM = 0;
    ResetReleasedWeapons();
    FREQUENCY = 3;
    CURRENTTTI = 0;
    ResetBrokenDisplay();
    // The warning text is cleared before the layouts' reset, which queues the
    // last text (or "STATUS NORMAL") for the page to show.
    ResetWarningText();
    ResetScreenLayouts();
    ResetShootLists();
}

void UpdateCockpitAvionics() {
    Plane* plane = GetPlane(PlayerPlaneId);
    // Without a player plane the time-warp request is dropped and nothing else runs, including the
    // module update.
    if (plane == nullptr) {
        TimeWarpRequest = 0;
        return;
    }
    UpdateCurrentTarget();
    // Inside the cockpit the HUD's displays update the shoot target while they
    // draw (CollectHudSymbols); here only outside views and the zoomed-in
    // cockpit, so the designator box steps once a frame.
    if (!IsInsideView() || DoCockpitZoom(255, 2) == 4) UpdateShootTarget();
    StepLegacyMFDKeys();
    UpdateNavReadouts();
    UpdateMapCentre();
    UpdateHudWeaponRange();
    UpdateHudViewPanel(hudViewSetting);
    // Runs once after each reset: air-to-air is selected on the first frame.
    if (!AvionicsFirstFrame) {
        SelectAAMode();
        AvionicsFirstFrame = 1;
    }
    if (hudmode == HUD_REF) {
        if (const Plane* tanker = GetPlane(FindNearestTanker())) {
            const double dx = static_cast<double>(tanker->pos.x) - plane->pos.x;
            const double dz = static_cast<double>(tanker->pos.z) - plane->pos.z;
            // Horizontal distance in world units times 0.009525 (0.3048 / 32) gives metres. A
            // tanker within 1000 m sets the flag; neither flag is cleared here.
            if (std::sqrt(dx * dx + dz * dz) * 0.009525 < 1000.0) PlayerControlState.flags |= CONTROL_TANKER_IN_RANGE;
        }
    }
    if (hudmode == HUD_ILS) PlayerControlState.flags |= CONTROL_ILS;
    if ((PlayerControlState.flags & CONTROL_AUTOPILOT) && PlayerControlState.autopilotMode == 0) {
        // The current waypoint (8-foot units, z then x, in metres) at the
        // altitude the player's waypoint stepping keeps.
        if (const Flight* flight = GetFlightSlot(plane->flight)) {
            std::int32_t waypoint[2] = {0, 0};
            GetPlaneWaypointPos(waypoint, PlayerPlaneId, flight->currentWaypoint);
            PlayerControlState.steerPoint[0] = waypoint[1] * 2.4384;
            PlayerControlState.steerPoint[1] = waypoint[0] * 2.4384;
            PlayerControlState.steerPoint[2] = AutopilotPresets.apWaypointAltitude;
        }
    }
    // Autopilot mode 2 steers at the air target's flight-model position plus three times its
    // velocity.
    if ((PlayerControlState.flags & CONTROL_AUTOPILOT) && PlayerControlState.autopilotMode == 2) {
        if (const Plane* target = GetPlane(plane->airTarget)) {
            PlayerControlState.steerPoint[0] = target->fmPosition.x + 3.0 * target->fmWorldVelocity.x;
            PlayerControlState.steerPoint[1] = target->fmPosition.y + 3.0 * target->fmWorldVelocity.y;
            PlayerControlState.steerPoint[2] = target->fmPosition.z + 3.0 * target->fmWorldVelocity.z;
        }
    }
    UpdateApproach();
    AvionicsModule.updateAvionics();
}

void UpdateNavReadouts() {
    if (GetPlane(PlayerPlaneId) != nullptr) UpdateWaypointReadouts();
    // Altitude: the viewpoint's height (8-foot units, y down) over the ground under it.
    const std::int64_t y = CameraEye.y >> 8;
    const Vector3 below = {CameraEye.z / 32.0 * 0.3048, CameraEye.x / 32.0 * 0.3048, 0.0};
    const std::int64_t ground = truncate32(-GetGroundHeightAt(below) / METRES_PER_EIGHT_FOOT);
    // Height above the ground in feet. Above 5000 ft the readout switches to the height from y
    // alone, with ALTMODE 0.
    std::int64_t altitude = (-y - ground) * 8;
    ALTMODE = 1;
    if (altitude > 5000) {
        altitude = -y * 8;
        ALTMODE = 0;
    }
    // In ALTMODE 0, readings over 1000 ft round down to 100 ft, then every reading rounds to 10
    // ft. So 12345 gives 12300, and 987 above the ground gives 980.
    if (ALTMODE == 0 && altitude > 1000) altitude = altitude / 100 * 100;
    altitude = altitude / 10 * 10;
    if (altitude < 0) altitude = 0;
    ALTITUDE = altitude > INT32_MAX ? INT32_MAX : static_cast<std::int32_t>(altitude);

    // Outside ILS the altitude word compares ALTITUDE with WAYALT, and in REF without a target it
    // is blank. In ILS, DrawIlsApproachCues fills ALTSTRING.
    if (hudmode != HUD_ILS) {
        const char* text = "";
        if (hudmode != HUD_REF || CurrentTarget != -1)
            text = ALTITUDE > WAYALT ? "HIGH" : ALTITUDE < WAYALT ? "LOW" : "LEVEL";
        std::snprintf(ALTSTRING, sizeof ALTSTRING, "%s", text);
    }

    const EngineControlState& left = PlayerControlState.engines[0];
    const EngineControlState& right = PlayerControlState.engines[1];
    if (left.on || right.on) {
        // Averaged engine values with 1 added. values[1] of 0.5 on both engines and values[0] of 0
        // give 51, which the next step maps to 50. The result is then clamped to int16.
        std::int32_t rpm = truncate32((left.values[1] + right.values[1]) / 2 * 100 + 1 +
                                      (left.values[0] + right.values[0]) / 2 * 40);
        if (rpm == 51) rpm = 50;
        RPM = static_cast<std::int16_t>(rpm < INT16_MIN ? INT16_MIN : rpm > INT16_MAX ? INT16_MAX : rpm);
    } else {
        RPM = 0;
    }

    UpdateTargetReadouts();
    if (hudmode != LastHudMode) {
        LastHudMode = hudmode;
        if (hudmode == 3) SetLegacyMFDAirToAir();
    }
}

namespace {

// The player's flight and its current waypoint, or null.
const Waypoint* currentWaypoint(const Plane* plane, const Flight** flightOut = nullptr) {
    const Flight* flight = plane != nullptr ? GetFlight(plane->flight) : nullptr;
    if (flightOut != nullptr) *flightOut = flight;
    if (flight == nullptr || flight->currentWaypoint >= FLIGHT_WAYPOINTS) return nullptr;
    return &flight->waypoints[flight->currentWaypoint];
}

// The steer point in 8-foot units (x, z): the approach airbase in ILS mode,
// the current target's position in REF mode with a target, else the current
// waypoint. False without one.
bool steerPoint(const Plane* plane, std::int32_t& x, std::int32_t& z) {
    // ILS has no fallback: without an approach there is no steer point. REF without a live target
    // falls back to the waypoint.
    if (hudmode == HUD_ILS) return GetApproachAirbasePosition(x, z);
    if (hudmode == HUD_REF && CurrentTarget != -1) {
        if (const ObjectHeader* target = GetMobile(CurrentTarget)) {
            x = target->pos.x >> 8;
            z = target->pos.z >> 8;
            return true;
        }
    }
    const Waypoint* waypoint = currentWaypoint(plane);
    if (waypoint == nullptr) return false;
    x = waypoint->x;
    z = waypoint->z;
    return true;
}

// 1234 gives 1200 and 987 gives 980. Division truncates toward zero, so -15 gives -10.
std::int32_t roundAltitude(std::int32_t feet) {
    if (feet > 1000) feet = feet / 100 * 100;
    return feet / 10 * 10;
}

}  // namespace

std::uint16_t steerBearing = 0;
std::int32_t timeOnTarget = 0;

std::uint16_t GetSteerBearing() {
    const Plane* plane = GetPlane(PlayerPlaneId);
    std::int32_t x = 0, z = 0;
    if (plane == nullptr || !steerPoint(plane, x, z)) return 0;
    std::int64_t dx = static_cast<std::int64_t>(x) - (plane->pos.x >> 8);
    std::int64_t dz = static_cast<std::int64_t>(z) - (plane->pos.z >> 8);
    // Both deltas shift together until each fits 15 bits, which keeps their ratio and so nearly
    // the same angle: 100000 and 40000 become 25000 and 10000.
    while (dx > 0x7FFF || dx < -0x7FFF || dz > 0x7FFF || dz < -0x7FFF) {
        dx >>= 2;
        dz >>= 2;
    }
    return BinaryAtan2(static_cast<std::int32_t>(dx), static_cast<std::int32_t>(dz));
}

void UpdateWaypointReadouts() {
    const Plane* plane = GetPlane(PlayerPlaneId);
    const Flight* flight = nullptr;
    const Waypoint* waypoint = currentWaypoint(plane, &flight);
    if (waypoint == nullptr) return;
    WAYNUM = static_cast<std::int16_t>(flight->currentWaypoint + 1);
    std::snprintf(WAYTASK, sizeof WAYTASK, "%s", GetTaskName(waypoint->task));
    steerBearing = GetSteerBearing();
    UpdateSteerReadouts();
    if (hudmode == HUD_ILS) {
        WAYALT = 0;
    } else if (hudmode == HUD_REF) {
        const ObjectHeader* target = CurrentTarget != -1 ? GetMobile(CurrentTarget) : nullptr;
        if (target == nullptr) return;  // keeps its value
        // Target height in feet less 100: y >> 8 gives 8-foot units (y down), so y of -256000
        // gives 8000 - 100 = 7900.
        WAYALT = -(target->pos.y >> 8) * 8 - 100;
    } else {
        // The factor equals 1 / 2.4384, the inverse of METRES_PER_EIGHT_FOOT.
        WAYALT = truncate32(-waypoint->altitude * 0.4101049868766 * 8);
    }
    // The REF case without a target has already returned, so its old WAYALT skips this rounding.
    WAYALT = roundAltitude(WAYALT);
}

void UpdateSteerReadouts() {
    // -1 means no time. It stays when there is no waypoint or steer point, or when the speed is 1
    // or less.
    WAYTIME = -1;
    const Plane* plane = GetPlane(PlayerPlaneId);
    const Flight* flight = nullptr;
    const Waypoint* waypoint = currentWaypoint(plane, &flight);
    std::int32_t x = 0, z = 0;
    // This early return also skips UpdateTimeOnTarget, which keeps its previous value.
    if (waypoint == nullptr || !steerPoint(plane, x, z)) return;
    const std::int32_t d = ApproxDistance2D(x - (plane->pos.x >> 8), z - (plane->pos.z >> 8));
    WAYDIST = d * 3.0 / 2048;
    const double v = plane->fmSpeed;
    if (v > 1.0) {
        const std::int32_t time = truncate32(WAYDIST * 1854 / v);
        WAYTIME = time < 0 ? 0 : time;
    }
    // In ILS the approach cues fill SPEEDSTRING, so it is only blanked in other modes.
    if (hudmode != HUD_ILS) SPEEDSTRING[0] = '\0';
    if (hudmode != HUD_ILS && hudmode != HUD_REF) {
        // An hour of 0 means no planned time, and the cruise speed is shown instead. With a
        // planned time, the needed speed is distance over the time left: WAYDIST 10 with 600 s
        // left gives 10 * 1854 * 1.942 / 600, about 60. A time already passed clamps to 0.
        if (waypoint->hour > 0) {
            const std::int32_t planned = waypoint->hour * 3600 + waypoint->minute * 60 + waypoint->second;
            const std::int32_t now = GameClock.hour * 3600 + GameClock.minute * 60 + GameClock.second;
            const std::int32_t dt = planned - now;
            if (dt == 0) {
                WAYSPEED = 0;
            } else {
                const std::int32_t speed = truncate32(WAYDIST * 1854 * 1.942 / dt);
                WAYSPEED = speed < 0 ? 0 : speed;
            }
        } else {
            WAYSPEED = truncate32(GetCruiseSpeed(plane->type, plane->fmPosition.z) * 1.942);
        }
    }
    UpdateTimeOnTarget();
}

void UpdateTimeOnTarget() {
    timeOnTarget = 0;
    const Plane* plane = GetPlane(PlayerPlaneId);
    const Flight* flight = plane != nullptr ? GetFlight(plane->flight) : nullptr;
    // Zero without a flight or key waypoint, on the ground, or at speeds of 1 or less.
    if (flight == nullptr || plane->onGround || flight->keyWaypoint >= FLIGHT_WAYPOINTS) return;
    const Waypoint& key = flight->waypoints[flight->keyWaypoint];
    const std::int32_t d = ApproxDistance2D(key.x - (plane->pos.x >> 8), key.z - (plane->pos.z >> 8));
    const double v = plane->fmSpeed;
    if (v <= 1.0) return;
    const std::int32_t time = truncate32(d * 3.0 / 2048 * 1854 / v);
    timeOnTarget = time < 0 ? 0 : time;
}

void UpdateTargetReadouts() {
    SHOWTARGET = 0;
    const ObjectHeader* target = CurrentTarget != -1 ? GetMobile(CurrentTarget) : nullptr;
    if (target == nullptr) return;
    const ObjectClass subclass = GetObjectSubclass(CurrentTarget);
    if (subclass == OBJECT_PLANE || subclass == OBJECT_GBASED) {
        const Contact* contact = FindContact(CurrentTarget, subclass);
        // A plane or ground unit whose contact has none of the low five flag bits set stays
        // hidden. A target with no contact at all still shows.
        if (contact != nullptr && (contact->flags & 0x1F) == 0) return;
    }
    SHOWTARGET = 1;
    TARGETDIST = (ViewerDistance(target->pos) >> 8) * 3.0 / 2048;
    // Closure, altitude, speed and name are refreshed only for planes; other targets leave them as
    // they were.
    if (subclass != OBJECT_PLANE) return;
    const Plane* plane = GetPlane(CurrentTarget);
    if (plane == nullptr) return;
    TARGETCLOSE = truncate32(truncate32(GetClosureRate(PlayerPlaneId, CurrentTarget)) * 1.942);
    // Heights in world units (1/32 ft, y down); >> 5 gives feet.
    const Vector3 below = {plane->pos.z / 32.0 * 0.3048, plane->pos.x / 32.0 * 0.3048, 0.0};
    const std::int64_t groundUp = truncate32(-GetGroundHeightAt(below) / 0.3048 * 32.0);
    TARGETALT = static_cast<std::int32_t>((-static_cast<std::int64_t>(plane->pos.y) - groundUp) >> 5);
    // Speed scaled by the square root of GetAirDensityRatio at the plane's flight-model z.
    TARGETSPD = std::sqrt(GetAirDensityRatio(plane->fmPosition.z)) * plane->fmSpeed * 1.942;
    const char* name = plane->typeRow != nullptr && plane->typeRow->name != nullptr ? plane->typeRow->name : "";
    std::size_t i = 0;
    // The type name is copied in upper case and cut to fit TARGETNAME with its terminator. A
    // missing name gives an empty string.
    for (; name[i] != '\0' && i + 1 < sizeof TARGETNAME; ++i)
        TARGETNAME[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[i])));
    TARGETNAME[i] = '\0';
}

void UpdateAutoEmcon() {
    Plane* plane = GetPlane(PlayerPlaneId);
    if (plane == nullptr) return;
    const int level = emconLevelOf(plane);
    if (AUTOEMCON) {
        bool inside = false;
        // Contacts are scanned from the end of the pool; allies and contacts contactRange rejects
        // are skipped.
        for (int i = ContactCount - 1; i >= 0; --i) {
            const Contact& contact = ContactPool[i];
            if (IsPlayerAlly(static_cast<std::uint8_t>(contact.allegiance))) continue;
            double range = 0.0;
            if (!contactRange(contact, range)) continue;
            // Any weighed enemy inside 0.8 of RadarRangeTable[4 - level] raises the level by one
            // at once; for example, level 3 checks entry 1 and moves to 4.
            if (level < 5 && range < RadarRangeTable[4 - level] * 0.8) {
                moveEmcon(plane, level + 1);
                return;
            }
            if (!inside) inside = range < RadarRangeTable[5 - level];
        }
        // If no weighed enemy lies within RadarRangeTable[5 - level], the level drops by one,
        // never below 1; level 3 checks entry 2.
        if (level > 1 && !inside) {
            moveEmcon(plane, level - 1);
            return;
        }
    }
    EMCON = plane->emconLevel;
    if (EmconAnnounce) {
        EmconAnnounce = 0;
        // Warning 17 + level, so levels 1-5 use warnings 18-22.
        SayBettyWarning(17 + emconLevelOf(plane), 11);
    }
}

void UpdateWarningLamps() {
    Plane* plane = GetPlane(PlayerPlaneId);
    // Without a plane, beeps 0 to 2 stop, and the lock beep 6 is left as it was.
    if (plane == nullptr) {
        StopBeep(0);
        StopBeep(1);
        StopBeep(2);
        return;
    }
    bool locked = false;
    for (int i = ContactCount - 1; i >= 0; --i) {
        const Contact& contact = ContactPool[i];
        if (GetMobile(contact.identifier) == nullptr || IsPlayerAlly(static_cast<std::uint8_t>(contact.allegiance)))
            continue;
        if (contact.list == CONTACT_PLANES) {
            const Plane* other = GetPlane(contact.identifier);
            // Locked means an enemy plane with its radar on has the player locked.
            if (other != nullptr && other->radarOn && IsRadarLockedBy(contact.identifier, PlayerPlaneId)) locked = true;
        }
        // PENDING: the range condition of air-defence units needs the plane's
        // radar cross-section and the unit types' engagement ranges.
    }
    if (locked) {
        SayBettyWarning(4, 102);
        PlayBeep(6);
    } else {
        StopBeep(6);
    }
    setLamp("LockWarn", locked);
    StopBeep(3);
    if (plane->incomingMissile != nullptr)
        PlayBeep(0);
    else
        StopBeep(0);
    // PENDING: "RMissWarn" and "IMissWarn" need the seeker of the incoming
    // missile, which the weapon store does not hold yet: both stay off.
    setLamp("RMissWarn", 0);
    setLamp("IMissWarn", 0);
    setLamp("LEngWarn", PlayerControlState.engines[0].on);
    setLamp("REngWarn", PlayerControlState.engines[1].on);
    CheckFuelWarnings();
}

void CheckFuelWarnings() {
    const Plane* plane = GetPlane(PlayerPlaneId);
    if (plane == nullptr || plane->typeRow == nullptr) return;
    const double fuel = plane->fuel;
    const double capacity = plane->typeRow->internalFuel;
    // Carrying the wing-tank weapon with fuel below internal capacity warns outside REF mode. Fuel
    // below a tenth of capacity but above 1 gives the low-fuel warning.
    if (hasWeapon(plane, WING_TANK_WEAPON) && fuel < capacity && hudmode != HUD_REF) SayBettyWarning(40, 51);
    if (fuel < capacity * 0.1 && fuel > 1.0) SayBettyWarning(38, 100);
}

std::uint8_t GetTargetRole(const Plane* plane) {
    if (plane == nullptr || plane->typeRow == nullptr) return 0;
    return plane->typeRow->role;
}
