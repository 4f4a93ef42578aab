// The display-button, radio, weapon, target and aircraft-system key commands.
#include "input/keycmds.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "ai/input_pending.h"
#include "ai/radio.h"
#include "avionics/input_pending.h"
#include "avionics/shootlist.h"
#include "avionics/target.h"
#include "avionics/views.h"
#include "cockpit/avm.h"
#include "cockpit/buttons.h"
#include "cockpit/hudvars.h"
#include "cockpit/input_pending.h"
#include "flight/input_pending.h"
#include "input/controls.h"
#include "input/keyboard.h"
#include "input/keycmd.h"
#include "net/input_pending.h"
#include "net/netplane_pending.h"
#include "render/input_pending.h"
#include "render/ss.h"
#include "sim/gamestate.h"
#include "sim/input_pending.h"
#include "sim/wpalien.h"
#include "sound/warnings_pending.h"
#include "acmi/acmi.h"

// The player's station selection (the simulation's loadout services).
void SelectPlayerStation(std::uint8_t station);

namespace {

Plane* playerPlane() { return GetPlane(PlayerPlaneId); }

void pressWhileFlying(const char* name) {
    if (IsFlying()) mfdPressButton(name, nullptr, nullptr);
}

// True (after showing the EMCON message) when EMCON 1 forbids sending from
// the menu on show.
bool emconRefuses() {
    const Plane* plane = playerPlane();
    if (!plane || plane->emconLevel != 1) return false;
    if (CommsMenuShown == COMMS_MENU_FLIGHT || CommsMenuShown == COMMS_MENU_OTHER) return false;
    SetGameMessage(EMCON_MESSAGE, 0, 100, 2);
    return true;
}

void chooseCommsLine(int index) {
    CommsMenuChoice = index;
    SendCommsChoice();
}

// After an air-to-air or air-to-ground station is chosen.
void selectStation(Plane* plane, std::uint8_t station) {
    SelectPlayerStation(station);
    if (station == 20) return;  // no station: the weapon cue stays off
    if (station == 19) ResetImpactPredictor();
    else {
        ssRunSequence(plane->shape, 163);
        ssRunSequence(plane->shape, 124);
    }
}

bool targetViewShown() {
    const std::uint8_t view = CurrentCameraRecord().ViewNumber;
    return view >= 16 && view <= 18;
}

void toggleEngine(int which) {
    if (!IsFlying() || (PlayerControlState.flags & CONTROL_AUTOPILOT)) return;
    EngineControlState& engine = PlayerControlState.engines[which];
    const EngineControlState& other = PlayerControlState.engines[1 - which];
    if (engine.on) {
        engine.on = 0;
        engine.values[0] = engine.values[1] = 0.0;
    } else {
        engine.on = 1;
        engine.throttle = other.on ? other.throttle : 0.0;
    }
}

}  // namespace

bool AutopilotBlockedByDamage() {
    struct Limit {
        int system, limit;
    };
    static const Limit limits[] = {{1, 30}, {8, 30}, {9, 30}, {0, 50}, {2, 50}, {3, 50},
                                   {7, 50}, {13, 40}, {19, 60}, {16, 55}};
    for (const Limit& l : limits)
        if (GetPlayerSystemDamage(l.system) > l.limit) return true;
    return false;
}

namespace {

bool stationHoldsWeapons(const Plane* plane) {
    const std::uint8_t station = plane->selectedStation;
    return station < PLANE_STATIONS && plane->stations[station].count > 0;
}

}  // namespace

bool IsFlying() { return PlayerState.controlMode == CONTROL_MODE_FLYING; }

void SetHudMode(std::uint8_t mode) {
    hudmode = mode;
    const char* text = mode == HUD_MODE_NAV   ? " NAV HUD"
                       : mode == HUD_MODE_ILS ? " ILS HUD"
                       : mode == HUD_MODE_REF ? " REF HUD"
                       : mode == HUD_MODE_AA  ? " AA HUD"
                                              : " AG HUD";
    std::snprintf(MODENAME, sizeof MODENAME, "%s", text);
}

// ---- display buttons -------------------------------------------------------------------------

void KeyToggleUndercarriage(std::uint8_t) {
    if (playerPlane()) mfdPressButton("ToggleUndercarriage", nullptr, nullptr);
}
void KeyCycleLantirnMode(std::uint8_t) { pressWhileFlying("CycleLantirnMode"); }
void KeyOpenCloseBay(std::uint8_t) { mfdPressButton("OpenCloseBay", nullptr, nullptr); }
void KeyLaunchDecoy(std::uint8_t) { pressWhileFlying("LaunchDecoy"); }
void KeyReleaseChaff(std::uint8_t) { pressWhileFlying("ReleaseChaff"); }
void KeyReleaseFlare(std::uint8_t) { pressWhileFlying("ReleaseFlare"); }
void KeyCycleFireMode(std::uint8_t) { pressWhileFlying("CycleFireMode"); }
void KeyIncRange(std::uint8_t) { mfdPressButton("IncRange", nullptr, nullptr); }
void KeyDecRange(std::uint8_t) { mfdPressButton("DecRange", nullptr, nullptr); }
void KeyTargetCycleMode(std::uint8_t) { mfdPressButton(ManualTargetCycle ? "ManTargetCycle" : "AutoTargetCycle", nullptr, nullptr); }

void KeyCountermeasures(std::uint8_t code) {
    if (CmProgramFlares) KeyReleaseFlare(code);
    if (CmProgramChaff) KeyReleaseChaff(code);
}

void KeyArmMfdKeys(std::uint8_t) {
    if (IsFlying()) DisplayKeyMode = 1;
}

// ---- radio -------------------------------------------------------------------------------------

void KeyRadioChannel(std::uint8_t code) {
    const int n = code - 1;  // keys 1-0 are codes 2-11
    if (n < 1 || n > 10) return;
    if (n == 5 || n == 6) {
        // A chat line in multiplayer (even outside flight); an ACMI note in single play.
        static char entry[64];
        if (NetGameActive || (IsFlying() && IsACMIRecording()))
            StartTextEntry(entry, NetGameActive ? "MESSAGE:" : "NOTE:", nullptr, 10, 60, n == 6 ? 1 : 0);
        return;
    }
    if (!IsFlying()) return;
    if (CommsMenuShown) {
        chooseCommsLine(n - 1);
        return;
    }
    if (emconRefuses()) return;
    if (n <= 4) {
        char button[16];
        std::snprintf(button, sizeof button, "RadioFrq%d", n);
        mfdPressButton(button, nullptr, nullptr);
        OpenCommsMenu(n);
        if (n == 4) SetHudMode(HUD_MODE_REF);
        return;
    }
    chooseCommsLine(n - 1);
}

void SendCommsChoice() {
    if (!IsFlying() || emconRefuses()) return;
    if (CommsMenuShown) RunCommsMenuLine();
    else ShowCommsMenu();
}

namespace {
void reply(bool yes) {
    const Plane* plane = playerPlane();
    if (plane && plane->emconLevel == 1) return;
    const AVM* newest = static_cast<const AVM*>(pqPeek(GetAVMHistoryList(OBJECT_PLANE)));
    if (!newest) return;
    // Receiver class 16: a flight asked the player.
    if (newest->messageData[2] != 16) return;
    if (yes) PerformFlightOrder(newest->messageType, newest->messageData);
    else RefuseFlightOrder(newest->messageType, newest->messageData);
}
}  // namespace

void KeyReplyYes(std::uint8_t) { reply(true); }
void KeyReplyNo(std::uint8_t) { reply(false); }

void KeyRepeatLastMessage(std::uint8_t) {
    SendRadioMessage(155, PackMessageData(4, 5, PlayerPlaneId, 5, PlayerPlaneId), nullptr);
    CloseCommsMenu();
}

void KeyWingmanAttack(std::uint8_t) {
    if (!IsFlying()) return;
    const Plane* plane = playerPlane();
    if (!plane || plane->flight < 0) return;
    ObjectId target = -1;
    int message = 0;
    if (hudmode == HUD_MODE_AA) {
        target = plane->airTarget;
        message = 40;
    } else {
        target = plane->groundTarget;
        message = 73;
    }
    if (target < 0) return;
    SendRadioMessage(message, PackMessageData(5, 5, PlayerPlaneId, 16, plane->flight, target), nullptr);
}

void KeyCommsMenu(std::uint8_t) {
    if (CommsMenuShown) CloseCommsMenu();
    else ShowCommsMenu();
}

void KeyWingmanMenu(std::uint8_t) {
    if (CommsMenuShown == COMMS_MENU_FLIGHT) CloseCommsMenu();
    else OpenCommsMenu(COMMS_MENU_FLIGHT);
}

void KeyOtherMenu(std::uint8_t) {
    if (CommsMenuShown == COMMS_MENU_OTHER) CloseCommsMenu();
    else OpenCommsMenu(COMMS_MENU_OTHER);
}

// ---- master modes, weapons and targets ---------------------------------------------------------

void SelectAAMode() {
    Plane* plane = playerPlane();
    if (!IsFlying() || !plane) return;
    std::uint8_t station;
    if (hudmode == HUD_MODE_AA) {
        if (plane->selectedStation == 20) plane->selectedStation = 0;
        station = SelectNextPlayerWeapon(1);
    } else {
        hudmode = HUD_MODE_AA;
        station = FindAirToAirStation(PlayerPlaneId);
    }
    selectStation(plane, station);
    if (station == 20) return;
    SetHudMode(HUD_MODE_AA);
    if (!targetViewShown()) BrowseType = 1;
}

void SelectAGMode() {
    Plane* plane = playerPlane();
    if (!IsFlying() || !plane) return;
    std::uint8_t station;
    if (hudmode == HUD_MODE_AG) {
        if (plane->selectedStation == 20) plane->selectedStation = 0;
        station = SelectNextPlayerWeapon(2);
    } else {
        hudmode = HUD_MODE_AG;
        station = FindGroundAttackStation(PlayerPlaneId);
    }
    selectStation(plane, station);
    if (station == 20) return;
    SetHudMode(HUD_MODE_AG);
    if (!targetViewShown() && BrowseType != 2 && BrowseType != 3) BrowseType = 2;
}

void KeySelectAAMode(std::uint8_t) { SelectAAMode(); }
void KeySelectAGMode(std::uint8_t) { SelectAGMode(); }

void KeyAirToAirWeapon(std::uint8_t code) {
    Plane* plane = playerPlane();
    if (!plane) return;
    if (plane->selectedStation == 19) {
        KeyTrigger(code);
        return;
    }
    // Steps toward the gun, at most once round the stations: a plane whose
    // stepping never reaches the gun stops where it is.
    for (int step = 0; step <= PLANE_STATIONS && plane->selectedStation != 19; ++step) {
        const std::uint8_t station = SelectNextPlayerWeapon(1);
        if (station == 20) break;
        SelectPlayerStation(station);
    }
    SelectAAMode();
}

void KeyCycleHudMode(std::uint8_t) {
    switch (hudmode) {
    case HUD_MODE_NAV: SetHudMode(HUD_MODE_ILS); break;
    case HUD_MODE_ILS: SetHudMode(HUD_MODE_REF); break;
    case HUD_MODE_REF: SelectAAMode(); break;
    case HUD_MODE_AA: SelectAGMode(); break;
    default: SetHudMode(HUD_MODE_NAV); break;
    }
}

void KeyTrigger(std::uint8_t) {
    if (TriggerLatch) return;
    Plane* plane = playerPlane();
    if (!IsFlying() || !plane || plane->onGround || hudmode == HUD_MODE_REF || !stationHoldsWeapons(plane)) return;
    PlayerControlState.flags2 |= CONTROL2_RELEASE;
    TriggerLatch = 1;
}

void KeyTargetNearestAircraft(std::uint8_t) {
    if (!IsFlying() || hudmode != HUD_MODE_AA) return;
    const Plane* player = playerPlane();
    if (!player) return;
    // The nearest live plane of another side within 11,000 m.
    ObjectId best = -1;
    double bestDistance = 11000.0;
    for (ObjectId id = 0; id < highestPlaneId + 1; ++id) {
        const Plane* other = GetPlane(id);
        if (!other || id == PlayerPlaneId || other->allegiance == player->allegiance) continue;
        if (other->status & (PLANE_DEAD | PLANE_FREE)) continue;
        const double dx = other->fmPosition.x - player->fmPosition.x;
        const double dy = other->fmPosition.y - player->fmPosition.y;
        const double dz = other->fmPosition.z - player->fmPosition.z;
        const double distance = std::sqrt(dx * dx + dy * dy + dz * dz);
        if (distance < bestDistance) {
            bestDistance = distance;
            best = id;
        }
    }
    if (best >= 0) ToggleShootListTarget(best);
}

void KeyCycleTarget(std::uint8_t) {
    if (IsFlying()) CycleTarget();
}

void KeyTargetByPage(std::uint8_t) {
    if (IsFlying()) CycleTarget();
}

void KeyShootListTarget(std::uint8_t) {
    const Plane* plane = playerPlane();
    if (IsFlying() && plane && plane->airTarget >= 0) ToggleShootListTarget(plane->airTarget);
}

void KeyBuildShootList(std::uint8_t) { BuildShootList(); }

void KeyNextShootListTarget(std::uint8_t) {
    // The list's head is its current entry: the next one takes its place.
    if (CurrentShootList && CurrentShootList->count > 0 && CurrentShootList->head)
        CurrentShootList->head = NextShootListNode(CurrentShootList->head);
}

// ---- aircraft systems --------------------------------------------------------------------------

void KeyToggleLeftEngine(std::uint8_t) { toggleEngine(0); }
void KeyToggleRightEngine(std::uint8_t) { toggleEngine(1); }

void KeyThrottleStepUp(std::uint8_t) {
    if (!IsFlying()) return;
    for (EngineControlState& engine : PlayerControlState.engines)
        if (engine.on) engine.throttle = engine.throttle < THROTTLE_STEP ? THROTTLE_STEP : 1.0;
}

void KeyThrottleStepDown(std::uint8_t) {
    if (!IsFlying()) return;
    for (EngineControlState& engine : PlayerControlState.engines)
        if (engine.on) engine.throttle = engine.throttle > THROTTLE_STEP ? THROTTLE_STEP : 0.0;
}

void KeyFullThrottle(std::uint8_t) {
    if (!IsFlying()) return;
    for (EngineControlState& engine : PlayerControlState.engines)
        if (engine.on) engine.throttle = 1.0;
}

void KeyToggleCanopy(std::uint8_t) {
    Plane* plane = playerPlane();
    if (!IsFlying() || !plane) return;
    const bool open = PlayerControlState.flags2 & CONTROL2_CANOPY_OPEN;
    if (!plane->onGround && !open && plane->speed > 2.575) return;
    PlayerControlState.flags2 ^= CONTROL2_CANOPY_OPEN;
    ssRunSequence(plane->shape, open ? 25 : 24);
    SendNetPlaneStatus(PlayerPlaneId);
}

void KeyToggleWheelBrakes(std::uint8_t) {
    if (!IsFlying()) return;
    if ((PlayerControlState.flags & CONTROL_AUTOPILOT) && PlayerControlState.autopilotMode != AUTOPILOT_LEVEL_OFF) return;
    PlayerControlState.flags ^= CONTROL_WHEEL_BRAKES;
    // A plane that can brake mirrors the brakes in bit 7 of its status word.
    Plane* plane = playerPlane();
    if (plane && (plane->flags & 0x01)) {
        if (PlayerControlState.flags & CONTROL_WHEEL_BRAKES) plane->status |= 0x80;
        else plane->status &= static_cast<std::uint16_t>(~0x80u);
        PlayerControlState.flags2 &= static_cast<std::uint8_t>(~CONTROL2_BRAKE_MIRROR);
    }
}

void DisengageAutopilot() {
    if (!(PlayerControlState.flags & CONTROL_AUTOPILOT)) return;
    if (!PlayerControlState.autopilotThrottleOverride)
        for (EngineControlState& engine : PlayerControlState.engines) engine.throttle = PlayerControlState.autopilotThrottle;
    PlayerControlState.flags &= static_cast<std::uint8_t>(~CONTROL_AUTOPILOT);
    SayBettyWarning(50, 1);
}

void KeyToggleAutopilot(std::uint8_t) {
    if (!IsFlying() || GameMode == GAME_MODE_ARCADE || PlayerControlState.autopilotMode == AUTOPILOT_LEVEL_OFF) return;
    Plane* plane = playerPlane();
    if (PlayerControlState.autopilotMode == AUTOPILOT_TAKE_OFF && plane) {
        plane->apronSlot = -1;
        if (plane->status & 0x80) PlayerControlState.flags |= CONTROL_WHEEL_BRAKES;
        else PlayerControlState.flags &= static_cast<std::uint8_t>(~CONTROL_WHEEL_BRAKES);
    }
    if (PlayerControlState.flags & CONTROL_AUTOPILOT) {
        DisengageAutopilot();
        return;
    }
    if (AutopilotBlockedByDamage()) return;
    if (PlayerControlState.autopilotMode == AUTOPILOT_FOLLOW && (!plane || !GetPlane(plane->airTarget))) return;
    PlayerControlState.flags |= CONTROL_AUTOPILOT;
    SayBettyWarning(49, 1);
}

void KeyAutoLevel(std::uint8_t) {
    Plane* plane = playerPlane();
    if (NetGameActive || !plane || plane->onGround || GameMode == GAME_MODE_ARCADE) return;
    const bool engaged = PlayerControlState.flags & CONTROL_AUTOPILOT;
    if (!engaged && PlayerControlState.autopilotMode != AUTOPILOT_LEVEL_OFF) {
        PlayerControlState.autopilotMode = AUTOPILOT_LEVEL_OFF;
        PlayerControlState.flags |= CONTROL_AUTOPILOT;
        PlayerControlState.targetSpeed = std::fmin(400.0, std::fmax(200.0, static_cast<double>(plane->speed)));
    } else if (engaged && PlayerControlState.autopilotMode == AUTOPILOT_LEVEL_OFF) {
        PlayerControlState.autopilotMode = AUTOPILOT_WAYPOINT;
        PlayerControlState.flags &= static_cast<std::uint8_t>(~CONTROL_AUTOPILOT);
    }
}

void KeyEject(std::uint8_t) {
    if (!NetGameActive && IsFlying()) ++PlayerControlState.ejectCount;
}

void KeyNextWaypoint(std::uint8_t) {
    if (IsFlying() && GameMode != GAME_MODE_ARCADE) NextPlayerWaypoint();
}

void KeyPrevWaypoint(std::uint8_t) {
    if (IsFlying() && GameMode != GAME_MODE_ARCADE) PrevPlayerWaypoint();
}
