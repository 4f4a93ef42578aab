/*
 * Handles the player's weapon release each pass. UpdatePlayerWeaponRelease runs the gun animation
 * timer. It refuses a release on the ground, in some HUD modes and outside attitude or lock
 * limits, and opens side or main bays first. It then latches the request and decides how many
 * stores go this pass: one, a ripple spaced by fireDelay, or fireNumber at once.
 * ReleaseSelectedWeapon launches one store and updates its count, mass and shape, then selects the
 * next station. The ripple globals carry a ripple across passes.
 */
#include "sim/release.h"

#include <cstdlib>

#include "avionics/target.h"
#include "cockpit/buttons.h"
#include "cockpit/hudvars.h"
#include "cockpit/dispcmd.h"
#include "core/gametime.h"
#include "input/controls_pending.h"
#include "input/forcefeed.h"
#include "missions/options_pending.h"
#include "net/netstore.h"
#include "render/ss.h"
#include "sim/gamestate.h"
#include "sim/loadout.h"
#include "sim/sides.h"
#include "sim/stations.h"
#include "sim/weapons.h"
#include "sim/weapontypes.h"
#include "sim/wpalien.h"

std::int16_t RippleCount = 0;
std::int16_t RippleTimer = 0;
std::uint8_t RippleType = 0;
std::int16_t GunAnimationTimer = 0;

namespace {

constexpr int GUN_DAMAGE_SYSTEM = 10;      // the plane's damage byte of the gun
constexpr int GUN_JAM_DISABLED = 90;       // a gun this damaged spends no extra rounds
constexpr std::int16_t GUN_ANIMATION_TICKS = 10;
constexpr int SEQUENCE_SIDE_BAY_5_OPEN = 43;
constexpr int SEQUENCE_SIDE_BAY_4_OPEN = 45;
constexpr int SEQUENCE_GUN_FIRING = 162;
constexpr int SEQUENCE_GUN_STOP = 163;
constexpr int RADIO_BOMBS_GONE = 90;
constexpr char OPEN_CLOSE_BAY[] = "OpenCloseBay";

std::int16_t angle16(Angle a) { return static_cast<std::int16_t>(a); }

// Reads the shape's BOMB_BAY_VAL block as a little-endian 16-bit local index (bytes 03 00 give
// local 3) and returns that local's pointer. It returns null without a shape or a block of at
// least 2 bytes.
std::int16_t* lookUpBombBayVariable(std::int16_t shape) {
    if (shape < 0) return nullptr;
    std::size_t size = 0;
    const std::uint8_t* block = ssFindNamedBlock("BOMB_BAY_VAL", shape, &size);
    if (!block || size < 2) return nullptr;
    const int local = static_cast<std::int16_t>(block[0] | (block[1] << 8));
    return ssGetLocalPtr(shape, local);
}

// The doors' variable, looked up again whenever the player's shape instance
// changes (a freed instance's block must not be read).
std::int16_t cachedBayShape = -2;
std::int16_t* cachedBayVariable = nullptr;
std::int16_t* (*cachedBayLookup)(std::int16_t) = nullptr;
// The lookup is redone when the shape or the installed lookup function changes; the starting −2
// matches no shape, so the first call always looks up.
std::int16_t* bombBayVariable(const Plane& player) {
    if (player.shape != cachedBayShape || FindBombBayVariable != cachedBayLookup) {
        cachedBayShape = player.shape;
        cachedBayLookup = FindBombBayVariable;
        cachedBayVariable = FindBombBayVariable(player.shape);
    }
    return cachedBayVariable;
}

void clearReleaseRequest() {
    PlayerControlState.flags2 = static_cast<std::uint8_t>(PlayerControlState.flags2 & ~CONTROL2_RELEASE);
}

void pressOpenCloseBay() { mfdPressButton(OPEN_CLOSE_BAY, nullptr, nullptr); }

}  // namespace

// These hooks can be replaced; bombBayVariable notices a replaced FindBombBayVariable.
std::int16_t* (*FindBombBayVariable)(std::int16_t shape) = lookUpBombBayVariable;
void (*PressBayButton)() = pressOpenCloseBay;

void ReleaseSelectedWeapon() {
    Plane* plane = GetPlane(PlayerPlaneId);
    if (!plane || Paused || PlayerState.controlMode != CONTROL_MODE_FLYING) return;
    const std::uint8_t d = plane->selectedStation;
    if (d >= NO_STATION) return;
    if (GameMode == GAME_MODE_ARCADE) QueueStoreReturn(d);
    WeaponStation& st = plane->stations[d];
    const std::uint8_t type = st.weaponType;
    // A gun below 90 damage marks cannon fire for sending. Offline, unless realism option 1 is
    // set, it also spends 4 extra rounds.
    if (d == GUN_STATION && plane->damage[GUN_DAMAGE_SYSTEM] < GUN_JAM_DISABLED) {
        plane->flags |= PLANE_FLAG_CANNON_UNSENT;
        if (!NetGameActive && GetRealismOption() != 1) takeStationRounds(*plane, d, 4);
    }
    const ReleaseLaunch l = launchFromStation(*plane, d, type, false);
    // If the launch left the station empty, no weapon is created.
    if (st.count < 1) return;
    const ObjectId target = d == GUN_STATION ? ObjectId(-1) : CurrentTarget;
    CreateWeapon(l.point.x, l.point.y, l.point.z, l.pitch, l.heading, plane->roll, l.speed, type, target,
                 plane->id, 0);
    if (d != GUN_STATION) DIStartFFEffect(FF_PAYLOAD_RELEASE);
    --st.count;
    RemoveStoresMass(plane, d, 1);
    // A CRV7 release keeps the station's shape and sends no store removal.
    if (type != WEAPON_TYPE_CRV7) {
        UpdateStationShapeAfterRelease(plane->id, d);
        if (NetGameActive) SendNetRemoveStore(plane->id, d);
    }
    CloseSideBays();

    // The first list of types advances the target when autocycle is on and the target is not the
    // pod point. The second list radios bombs gone to the flight.
    switch (type) {
    case 4: case 6: case 7: case 15: case 16: case 17: case 20:
        if (AUTOCYCLE && CurrentTarget != POD_POINT_ID) CycleTarget();
        break;
    case 36: case 37: case 38: case 46:
        radioFromPlaneToFlight(RADIO_BOMBS_GONE, *plane);
        break;
    default: break;
    }

    // Stations 0–3 hand over to their twin while it carries the same type with rounds left.
    if (st.count > 0) {
        // Alternate sides: a twin carrying the same store takes the next release.
        const int twin = TwinStation(d);
        if (d < 4 && type != WEAPON_TYPE_CRV7 && plane->stations[twin].weaponType == type &&
            plane->stations[twin].count > 0)
            SelectPlayerStation(static_cast<std::uint8_t>(twin));
        return;
    }
    if (d == GUN_STATION) {
        ssRunSequence(plane->shape, SEQUENCE_GUN_STOP);
        return;
    }
    // An emptied station stops the gun's animation, or picks the next station: the next air-to-air
    // one for the air class, otherwise the same weapon, then any station of the class. A type
    // without a row counts as ground.
    const WeaponType* row = GetWeaponTypeRow(type);
    const std::uint8_t weaponClass = row ? row->weaponClass : std::uint8_t{WEAPON_CLASS_GROUND};
    std::uint8_t next = weaponClass == WEAPON_CLASS_AIR ? SelectNextAirToAirStation()
                                                         : SelectNextStationSameWeapon(weaponClass);
    if (next == NO_STATION) next = SelectNextStationByClass(weaponClass);
    if (next != NO_STATION) SelectPlayerStation(next);
}

void UpdatePlayerWeaponRelease() {
    Plane* plane = GetPlane(PlayerPlaneId);
    if (!plane) return;
    std::int16_t* bayDoors = bombBayVariable(*plane);

    if (GunAnimationTimer > 0) {
        GunAnimationTimer = static_cast<std::int16_t>(GunAnimationTimer - FrameTicks);
        if (GunAnimationTimer < 1) {
            ssRunSequence(plane->shape, SEQUENCE_GUN_STOP);
            GunAnimationTimer = 0;
        }
    }
    UpdateStoreReturns();

    if (plane->onGround || hudmode == 2 || hudmode == 5 || hudmode == 6) {
        ssRunSequence(plane->shape, SEQUENCE_GUN_STOP);
        clearReleaseRequest();
        return;
    }
    const std::uint8_t d = plane->selectedStation;
    const std::uint8_t type = d < NO_STATION ? plane->stations[d].weaponType : 0;
    bool inhibited = false;
    switch (type) {
    case 28: case 29: case 36: case 37: case 38: case 46: {
        // Pitch and roll are read as signed 16-bit angles; these types are held back at |pitch| ≥
        // 24577 or |roll| > 16384.
        const int pitch = std::abs(static_cast<int>(angle16(plane->pitch)));
        const int roll = std::abs(static_cast<int>(angle16(plane->roll)));
        if (pitch >= 24577 || roll > 16384) inhibited = true;
        break;
    }
    default: break;
    }
    if ((type == 6 || type == 7 || type == 17 || type == 29) && !TargetLocked()) inhibited = true;
    if (inhibited) {
        clearReleaseRequest();
        return;
    }

    bool latched = false;
    if (PlayerControlState.flags2 & CONTROL2_RELEASE) {
        // An empty or invalid station stops the gun animation and leaves the request set.
        if (d >= NO_STATION || plane->stations[d].count <= 0) {
            ssRunSequence(plane->shape, SEQUENCE_GUN_STOP);
            return;
        }
        // A closed side bay uses the first request to open; the next request releases.
        if (d == 4 && !(plane->flags & PLANE_FLAG_SIDE_BAY_4)) {
            ssRunSequence(plane->shape, SEQUENCE_SIDE_BAY_4_OPEN);
            plane->flags |= PLANE_FLAG_SIDE_BAY_4;
            clearReleaseRequest();
            return;
        }
        if (d == 5 && !(plane->flags & PLANE_FLAG_SIDE_BAY_5)) {
            ssRunSequence(plane->shape, SEQUENCE_SIDE_BAY_5_OPEN);
            plane->flags |= PLANE_FLAG_SIDE_BAY_5;
            clearReleaseRequest();
            return;
        }
        // Main-bay stations wait, with the request kept, while the doors variable reads 0; when no
        // variable is found the release goes ahead.
        if (d >= 6 && d <= 18) {
            if (!(plane->flags & PLANE_FLAG_MAIN_BAY)) PressBayButton();
            // Wait with the request kept until the doors report open.
            if (bayDoors && *bayDoors == 0) return;
        }
        clearReleaseRequest();
        latched = true;
        if (FIREMODE == 1) {
            RippleCount = fireNumber;
            RippleType = type;
        }
        RippleTimer = 0;
    }

    int n = 1;
    bool rippleDue = false;
    // Trace with fireNumber 3, fireDelay 10 and 2 ticks a pass: the latching pass releases one
    // store, leaving count 2 and timer 10. Six passes later the timer is 0 and the second store
    // goes, then the third, leaving count 0. The gun and the AIM-9X fire once per latch, and a new
    // type resets the ripple.
    if (type == RippleType) {
        if (d == GUN_STATION || type == WEAPON_TYPE_AIM9X) {
            n = 1;
        } else if (FIREMODE == 1 && RippleCount > 0) {
            if (RippleTimer < 1) {
                const std::int16_t before = RippleCount--;
                rippleDue = true;
                if (before >= 2) RippleTimer = fireDelay;
            } else {
                RippleTimer = static_cast<std::int16_t>(RippleTimer - FrameTicks);
            }
            n = 1;
        } else if (FIREMODE == 2) {
            n = fireNumber;
        }
    } else {
        RippleType = type;
        RippleCount = 0;
        n = 1;
    }
    if (!latched && !rippleDue) return;

    if (d == GUN_STATION) {
        const int damage = plane->damage[GUN_DAMAGE_SYSTEM];
        // Gun damage is a percent chance to skip the pass: damage 30 jams about 30 passes in 100.
        if (damage > 0 && Random15() % 100 < damage) return;  // jammed this pass
        if (GunAnimationTimer == 0) ssRunSequence(plane->shape, SEQUENCE_GUN_FIRING);
        // Each firing pass resets the timer, so the stop sequence runs 10 ticks after the last
        // shot.
        GunAnimationTimer = GUN_ANIMATION_TICKS;
    }
    for (int i = 0; i < n; ++i) ReleaseSelectedWeapon();
    const bool rippling = FIREMODE == 1 && RippleCount > 0;
    // Once no ripple is left and the main bay is open, the bay button is pressed again.
    if (!rippling && (plane->flags & PLANE_FLAG_MAIN_BAY)) PressBayButton();
}

