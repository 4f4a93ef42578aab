// The display-button, radio, weapon, target and aircraft-system key commands.
#include "cockpit/gamemsg.h"
#include "input/keycmds.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "acmi/acmi.h"
#include "ai/commsmenu.h"
#include "ai/flightquery.h"
#include "ai/waypoint.h"
#include "ai/radio.h"
#include "ai/radioflight.h"
#include "ai/zones.h"
#include "avionics/contacts.h"
#include "avionics/input_pending.h"
#include "avionics/shootlist.h"
#include "avionics/target.h"
#include "avionics/views.h"
#include "cockpit/avm.h"
#include "cockpit/buttons.h"
#include "cockpit/hudvars.h"
#include "cockpit/input_pending.h"
#include "flight/damage.h"
#include "flight/sysdamage.h"
#include "input/controls.h"
#include "input/keyboard.h"
#include "input/keycmd.h"
#include "net/input_pending.h"
#include "net/netplane_pending.h"
#include "render/gameprint.h"
#include "render/heavenly.h"
#include "render/ss.h"
#include "sim/flights.h"
#include "sim/gamestate.h"
#include "sim/planestate.h"
#include "sim/predict.h"
#include "sim/release.h"
#include "sim/stations.h"
#include "sim/weapontypes.h"
#include "sim/wpalien.h"
#include "sound/warnings_pending.h"

// The player's station selection (the simulation's loadout services).
void SelectPlayerStation(std::uint8_t station);

namespace {

// May return null; each caller checks before touching the plane.
Plane* playerPlane() { return GetPlane(PlayerPlaneId); }

void pressWhileFlying(const char* name) {
    // The button press happens only in flying control mode; otherwise the key does nothing.
    if (IsFlying()) mfdPressButton(name, nullptr, nullptr);
}

// True (after showing the EMCON message) when EMCON 1 forbids sending from
// the menu on show.
bool emconRefuses() {
    const Plane* plane = playerPlane();
    if (!plane || plane->emconLevel != 1) return false;
    // The EMCON and jettison menus stay usable at EMCON 1, so the player can still change the
    // setting.
    if (CommsMenuShown == COMMS_MENU_EMCON || CommsMenuShown == COMMS_MENU_JETTISON) return false;
    SetGameMessage(EMCON_MESSAGE, 0, 100, 2);
    return true;
}

void chooseCommsLine(int index) {
    // The choice must be stored before SendCommsChoice, which runs the line only when a menu is
    // shown and otherwise opens one.
    CommsMenuChoice = index;
    SendCommsChoice();
}

// After an air-to-air or air-to-ground station is chosen.
void selectStation(Plane* plane, std::uint8_t station) {
    SelectPlayerStation(station);
    // Station 20 means nothing was selected; station 19 only resets the impact predictor, and any
    // other station runs two shape sequences.
    if (station == 20) return;  // no station: the weapon cue stays off
    if (station == 19) ResetImpactPredictor();
    else {
        ssRunSequence(plane->shape, 163);
        ssRunSequence(plane->shape, 124);
    }
}

bool targetViewShown() {
    const std::uint8_t view = CurrentCameraRecord().ViewNumber;
    // Camera views 16 to 18 count as target views; the mode selections leave BrowseType alone
    // while one is shown.
    return view >= 16 && view <= 18;
}

void toggleEngine(int which) {
    // Engines cannot be toggled under autopilot.
    if (!IsFlying() || (PlayerControlState.flags & CONTROL_AUTOPILOT)) return;
    EngineControlState& engine = PlayerControlState.engines[which];
    const EngineControlState& other = PlayerControlState.engines[1 - which];
    if (engine.on) {
        engine.on = 0;
        engine.values[0] = engine.values[1] = 0.0;
    } else {
        engine.on = 1;
        // A restarted engine takes the running engine's throttle so both match, or idle if the
        // other is off.
        engine.throttle = other.on ? other.throttle : 0.0;
    }
}

}  // namespace

// True when any listed system's damage exceeds its limit. Example: system 1 at 31 blocks the
// autopilot, while at 30 it does not.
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
    // A station index at or beyond PLANE_STATIONS, such as the none value 20, counts as holding
    // nothing.
    return station < PLANE_STATIONS && plane->stations[station].count > 0;
}

}  // namespace

bool IsFlying() { return PlayerState.controlMode == CONTROL_MODE_FLYING; }

void SetHudMode(std::uint8_t mode) {
    hudmode = mode;
    // Any mode other than the four named ones, including AG, shows " AG HUD".
    const char* text = mode == HUD_MODE_NAV   ? " NAV HUD"
                       : mode == HUD_MODE_ILS ? " ILS HUD"
                       : mode == HUD_MODE_REF ? " REF HUD"
                       : mode == HUD_MODE_AA  ? " AA HUD"
                                              : " AG HUD";
    std::snprintf(MODENAME, sizeof MODENAME, "%s", text);
}

// ---- display buttons -------------------------------------------------------------------------

void KeyToggleUndercarriage(std::uint8_t) {
    // Needs only a player plane, not flying mode.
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

// Both programs may be set, in which case one key releases flares and then chaff.
void KeyCountermeasures(std::uint8_t code) {
    if (CmProgramFlares) KeyReleaseFlare(code);
    if (CmProgramChaff) KeyReleaseChaff(code);
}

void KeyArmMfdKeys(std::uint8_t) {
    // While DisplayKeyMode stays nonzero, DispatchKeyCommand sends later keys to the legacy
    // displays.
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
    // With a menu shown, each number key picks line n - 1, except keys 5 and 6, which were handled
    // above.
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
        // Frequency key 4 also switches the HUD to REF mode.
        if (n == 4) SetHudMode(HUD_MODE_REF);
        return;
    }
    chooseCommsLine(n - 1);
}

void SendCommsChoice() {
    if (!IsFlying() || emconRefuses()) return;
    // Runs the chosen line when a menu is open, or opens the menu so that a later choice can run.
    if (CommsMenuShown) RunCommsMenuLine();
    else ShowCommsMenu();
}

namespace {
// A message still awaits the player's reply while it keeps its done callback;
// answering clears it.
void reply(bool yes) {
    const Plane* plane = playerPlane();
    // At EMCON 1 the player sends no reply at all.
    if (plane && plane->emconLevel == 1) return;
    AVM* newest = static_cast<AVM*>(pqPeek(GetAVMHistoryList(OBJECT_PLANE)));
    if (!newest || !newest->done) return;
    // A type 9 message starts the reply timer even when it is not a flight's request.
    if (newest->messageType == 9) PlayerState.replyTimer = REPLY_HOLD_MS;
    // Receiver class 16: a flight asked the player.
    if (newest->messageData[2] != 16) return;
    if (yes) PerformFlightOrder(newest->messageType, newest->messageData);
    else RefuseFlightOrder(newest->messageType, newest->messageData);
    // Clearing the callback marks the message answered, so a second Yes or No press does nothing.
    newest->done = nullptr;
}
}  // namespace

void KeyReplyYes(std::uint8_t) { reply(true); }
void KeyReplyNo(std::uint8_t) { reply(false); }

void KeyRepeatLastMessage(std::uint8_t) {
    // The copy is heard again but asks for no second reply.
    AVM* copy = CopyLatestAVM(GetAVMHistoryList(OBJECT_PLANE));
    // Clearing the copy's callback means replaying a request cannot trigger a second reply.
    if (copy) copy->done = nullptr;
    SendRadioMessage(155, PackMessageData(4, 5, PlayerPlaneId, 5, PlayerPlaneId), nullptr);
    CloseCommsMenu();
    QueueAVM(copy);
}

void KeyWingmanAttack(std::uint8_t) {
    if (!IsFlying()) return;
    const Plane* plane = playerPlane();
    if (!plane || plane->flight < 0) return;
    ObjectId target = -1;
    int message = 0;
    // In the AA HUD the wingmen get the air target with message 40; in any other mode, the ground
    // target with message 73.
    if (hudmode == HUD_MODE_AA) {
        target = plane->airTarget;
        message = 40;
    } else {
        target = plane->groundTarget;
        message = 73;
    }
    // A negative id means there is no target, so no order is sent.
    if (target < 0) return;
    SendRadioMessage(message, PackMessageData(5, 5, PlayerPlaneId, 16, plane->flight, target), nullptr);
}

void KeyCommsMenu(std::uint8_t) {
    // Acts as a toggle: the key closes a shown menu and, when not flying, only closes.
    if (CommsMenuShown || !IsFlying()) {
        CloseCommsMenu();
        return;
    }
    if (emconRefuses()) return;
    ShowCommsMenu();
}

// The EMCON and the jettison menus.
void KeyWingmanMenu(std::uint8_t) { ShowEmconMenu(); }

void KeyOtherMenu(std::uint8_t) { ShowJettisonMenu(); }

// ---- master modes, weapons and targets ---------------------------------------------------------

void SelectAAMode() {
    Plane* plane = playerPlane();
    if (!IsFlying() || !plane) return;
    std::uint8_t station;
    if (hudmode == HUD_MODE_AA) {
        // Resets a none selection to 0 before stepping, so the stepping starts from a real
        // station.
        if (plane->selectedStation == 20) plane->selectedStation = 0;
        station = SelectNextPlayerWeapon(1);
    } else {
        hudmode = HUD_MODE_AA;
        // From another HUD mode the first key only switches to AA and finds an AA station; further
        // presses step through the AA weapons.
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
    // BrowseType 3 is kept as well as 2, so an AG browse already in progress is not reset.
    if (!targetViewShown() && BrowseType != 2 && BrowseType != 3) BrowseType = 2;
}

void KeySelectAAMode(std::uint8_t) { SelectAAMode(); }
void KeySelectAGMode(std::uint8_t) { SelectAGMode(); }

void KeyAirToAirWeapon(std::uint8_t code) {
    Plane* plane = playerPlane();
    if (!plane) return;
    // When the gun is already selected, this key fires instead of stepping.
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
    // SelectAAMode runs even when the loop stopped early, so the HUD and browse type still follow.
    SelectAAMode();
}

void KeyCycleHudMode(std::uint8_t) {
    switch (hudmode) {
    // Cycles NAV, ILS, REF, then AA and AG through the mode selectors, then back to NAV. Any other
    // value also goes to NAV.
    case HUD_MODE_NAV: SetHudMode(HUD_MODE_ILS); break;
    case HUD_MODE_ILS: SetHudMode(HUD_MODE_REF); break;
    case HUD_MODE_REF: SelectAAMode(); break;
    case HUD_MODE_AA: SelectAGMode(); break;
    default: SetHudMode(HUD_MODE_NAV); break;
    }
}

void KeyTrigger(std::uint8_t) {
    // TriggerLatch limits the release request to one per latch; whatever clears the latch allows
    // the next one.
    if (TriggerLatch) return;
    Plane* plane = playerPlane();
    // No release request is made on the ground, in the REF HUD, or from an empty or out-of-range
    // station.
    if (!IsFlying() || !plane || plane->onGround || hudmode == HUD_MODE_REF || !stationHoldsWeapons(plane)) return;
    PlayerControlState.flags2 |= CONTROL2_RELEASE;
    TriggerLatch = 1;
}

void KeyTargetNearestAircraft(std::uint8_t) {
    if (!IsFlying() || hudmode != HUD_MODE_AA) return;
    const Plane* player = playerPlane();
    const Flight* own = GetFlight(PlayerFlightId);
    if (!player || !own) return;
    // The flights filed in the 3 x 3 zone cells round the player's: among the
    // live planes of other sides, the nearest one that the radar, the short
    // range sensors or an emitter show, or that no sensor shows but is within
    // 11,000 m.
    ObjectId best = -1;
    // Read only once best is set, so its initial 0 never wins a comparison.
    double bestDistance = 0.0;
    for (int row = own->zoneCell[0] - 1; row <= own->zoneCell[0] + 1; ++row) {
        for (int column = own->zoneCell[1] - 1; column <= own->zoneCell[1] + 1; ++column) {
            const FlightZoneCell* cell = GetFlightZone(row, column);
            for (const Flight* flight = cell ? cell->head : nullptr; flight; flight = NextZonedFlight(flight)) {
                if (!flight->active || flight->allegiance == player->allegiance) continue;
                for (const ObjectId id : flight->members) {
                    const Plane* other = GetPlane(id);
                    // Skips missing, dead or disabled planes and the player's own id.
                    if (!other || id == PlayerPlaneId || (other->status & (PLANE_DEAD | PLANE_DISABLED))) continue;
                    const double dx = other->fmPosition.x - player->fmPosition.x;
                    const double dy = other->fmPosition.y - player->fmPosition.y;
                    const double dz = other->fmPosition.z - player->fmPosition.z;
                    const double distance = std::sqrt(dx * dx + dy * dy + dz * dz);
                    const Contact* contact = FindContact(id, CONTACT_PLANES);
                    const bool seen = contact ? (contact->flags & (CONTACT_RADAR | CONTACT_SHORT_RANGE | CONTACT_EMITTER)) != 0
                                              : distance < 11000.0;
                    if (seen && (best < 0 || distance < bestDistance)) {
                        best = id;
                        bestDistance = distance;
                    }
                }
            }
        }
    }
    if (best >= 0) ToggleShootListTarget(best);
}

void KeyCycleTarget(std::uint8_t) {
    if (IsFlying()) CycleTarget();
}

void KeyTargetByPage(std::uint8_t) {
    if (!IsFlying()) return;
    // Targeting pages with a target step: 0, 1, 3, 4, 6, 8, 9, 10 and 11 (the
    // gun's page 6 steps as page 3 in air-to-ground mode, as page 0 otherwise).
    static constexpr bool hasStep[TARGETING_NONE + 1] = {true, true, false, true, true, false, true,
                                                         false, true, true, true, true, false, false};
    // The upper-bound test keeps an out-of-range mode from indexing past the table.
    if (TargetingMode <= TARGETING_NONE && hasStep[TargetingMode]) CycleTarget();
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

// Stepping up from below THROTTLE_STEP stops at THROTTLE_STEP; the next press goes to full.
// Engines that are off are untouched.
void KeyThrottleStepUp(std::uint8_t) {
    if (!IsFlying()) return;
    for (EngineControlState& engine : PlayerControlState.engines)
        if (engine.on) engine.throttle = engine.throttle < THROTTLE_STEP ? THROTTLE_STEP : 1.0;
}

// Mirrors step up: anything above the step drops to it, and anything at or below it drops to idle.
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
    // In the air the canopy opens only at speeds up to 2.575; closing is always allowed. On the
    // ground it toggles freely.
    if (!plane->onGround && !open && plane->speed > 2.575) return;
    PlayerControlState.flags2 ^= CONTROL2_CANOPY_OPEN;
    // The sequence is chosen from the state before the toggle, and the new state is sent to the
    // network.
    ssRunSequence(plane->shape, open ? 25 : 24);
    SendNetPlaneStatus(PlayerPlaneId);
}

void KeyToggleWheelBrakes(std::uint8_t) {
    if (!IsFlying()) return;
    // Under autopilot the brakes toggle only in the level-off mode.
    if ((PlayerControlState.flags & CONTROL_AUTOPILOT) && PlayerControlState.autopilotMode != AUTOPILOT_LEVEL_OFF) return;
    PlayerControlState.flags ^= CONTROL_WHEEL_BRAKES;
    // A plane that can brake mirrors the brakes in bit 7 of its status word.
    Plane* plane = playerPlane();
    if (plane && (plane->flags & 0x01)) {
        if (PlayerControlState.flags & CONTROL_WHEEL_BRAKES) plane->status |= 0x80;
        else plane->status &= static_cast<std::uint16_t>(~0x80u);
        // Only planes with bit 0 set get the status mirror and the cleared brake-mirror flag.
        PlayerControlState.flags2 &= static_cast<std::uint8_t>(~CONTROL2_BRAKE_MIRROR);
    }
}

void DisengageAutopilot() {
    if (!(PlayerControlState.flags & CONTROL_AUTOPILOT)) return;
    // Unless the player overrode it, every engine returns to the autopilot's throttle before
    // disengaging.
    if (!PlayerControlState.autopilotThrottleOverride)
        for (EngineControlState& engine : PlayerControlState.engines) engine.throttle = PlayerControlState.autopilotThrottle;
    setAutopilotEngaged(false);
    SayBettyWarning(50, 1);
}

void KeyToggleAutopilot(std::uint8_t) {
    // Level-off is left to KeyAutoLevel, and arcade mode has no autopilot.
    if (!IsFlying() || GameMode == GAME_MODE_ARCADE || PlayerControlState.autopilotMode == AUTOPILOT_LEVEL_OFF) return;
    Plane* plane = playerPlane();
    if (PlayerControlState.autopilotMode == AUTOPILOT_TAKE_OFF && plane) {
        plane->apronSlot = -1;
        // In take-off mode the apron slot is released and the control brakes are copied from the
        // status bit, whether engaging or disengaging.
        if (plane->status & 0x80) PlayerControlState.flags |= CONTROL_WHEEL_BRAKES;
        else PlayerControlState.flags &= static_cast<std::uint8_t>(~CONTROL_WHEEL_BRAKES);
    }
    if (PlayerControlState.flags & CONTROL_AUTOPILOT) {
        DisengageAutopilot();
        return;
    }
    // Damage blocks only engaging; disengaging above never checks it.
    if (AutopilotBlockedByDamage()) return;
    // Follow mode needs the air target to be a live plane id.
    if (PlayerControlState.autopilotMode == AUTOPILOT_FOLLOW && (!plane || !GetPlane(plane->airTarget))) return;
    setAutopilotEngaged(true);
    SayBettyWarning(49, 1);
}

void KeyAutoLevel(std::uint8_t) {
    Plane* plane = playerPlane();
    if (NetGameActive || !plane || plane->onGround || GameMode == GAME_MODE_ARCADE) return;
    const bool engaged = PlayerControlState.flags & CONTROL_AUTOPILOT;
    // Off, or engaged in another mode: nothing happens. Off and not yet level-off: engage
    // level-off. Already engaged in level-off: return to waypoint mode and disengage.
    if (!engaged && PlayerControlState.autopilotMode != AUTOPILOT_LEVEL_OFF) {
        PlayerControlState.autopilotMode = AUTOPILOT_LEVEL_OFF;
        setAutopilotEngaged(true);
        // Target speed is the current speed clamped to 200 to 400. Example: 150 becomes 200, 320
        // stays 320, and 500 becomes 400.
        PlayerControlState.targetSpeed = std::fmin(400.0, std::fmax(200.0, static_cast<double>(plane->speed)));
    } else if (engaged && PlayerControlState.autopilotMode == AUTOPILOT_LEVEL_OFF) {
        PlayerControlState.autopilotMode = AUTOPILOT_WAYPOINT;
        setAutopilotEngaged(false);
    }
}

void KeyEject(std::uint8_t) {
    // Only counts presses, outside network games and flying mode; the count's use is elsewhere.
    if (!NetGameActive && IsFlying()) ++PlayerControlState.ejectCount;
}

void KeyNextWaypoint(std::uint8_t) {
    // Waypoint stepping is off in arcade mode and outside flying mode.
    if (IsFlying() && GameMode != GAME_MODE_ARCADE) NextPlayerWaypoint();
}

void KeyPrevWaypoint(std::uint8_t) {
    if (IsFlying() && GameMode != GAME_MODE_ARCADE) PrevPlayerWaypoint();
}
