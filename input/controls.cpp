/*
 * Turns keyboard and joystick input into the player's control state and steps the player's plane
 * once per pass. UpdatePlayerControls runs the pass: look keys and key commands (skipped during
 * text entry), flight keys, time warp, joystick buttons and fire keys. Then, unless paused, it
 * runs recorded playback, or weapon release, flight model, systems and network sends.
 * UpdatePlayerAutopilot sets the target speed, heading and second target in PlayerControlState
 * from the engaged autopilot mode, often by copying an AI manoeuvre's outputs. ResetPlayerControls
 * clears the latches, timers and autopilot state kept in this file's globals.
 */
#include "input/controls.h"

#include <algorithm>
#include <cmath>

#include "acmi/recorder.h"
#include "ai/aistep.h"
#include "ai/planeai.h"
#include "ai/waypoint.h"
#include "avionics/pod.h"
#include "avionics/input_pending.h"
#include "avionics/director.h"
#include "campaign/level_pending.h"
#include "cockpit/hudvars.h"
#include "cockpit/input_pending.h"
#include "cockpit/legacymfd.h"
#include "cockpit/zoom.h"
#include "core/fatal.h"
#include "core/gametime.h"
#include "flight/atmosphere.h"
#include "flight/damage.h"
#include "flight/fmhandover.h"
#include "flight/fmodel.h"
#include "flight/planetype.h"
#include "flight/tanker.h"
#include "input/joystick.h"
#include "input/keyboard.h"
#include "input/keycmd.h"
#include "input/keycmds.h"
#include "missions/gameopts.h"
#include "net/input_pending.h"
#include "net/level_pending.h"
#include "planner/level_pending.h"
#include "render/gameprint.h"
#include "render/heavenly.h"
#include "sim/airbase.h"
#include "sim/flights.h"
#include "sim/gamestate.h"
#include "sim/planestate.h"
#include "sim/planetarget.h"
#include "sim/predict.h"
#include "sim/release.h"
#include "sim/sides.h"
#include "sim/skiptime_pending.h"
#include "sim/stations.h"
#include "sim/weapontypes.h"
#include "sim/wpalien.h"
#include "sound/input_pending.h"

PlayerControlStateRecord PlayerControlState = {};
std::uint8_t TimeWarpRequest = 0;
ControlKeyFlags ControlKeys = {};
std::uint8_t LookControls = 0;
std::uint8_t LookControlsB = 0;
std::uint8_t CameraExtraLook = 0;
// The time warp of this pass; TimeWarp is set from it.
std::uint8_t PassTimeWarp = 0;
// The last pass's warp; each pass starts PassTimeWarp from it.
std::uint8_t PreviousTimeWarp = 0;
// Counts UpdatePlayerControls passes; network sends compare it with the plane's lastSend.
std::uint32_t ControlsPassCount = 0;
std::uint16_t TriggerLatch = 0;
// Ticks left before RepeatTrigger may release again. It only counts down while a fire key is held,
// so a new press first finishes the old count.
std::int16_t TriggerRepeat = 0;
// 0 on the first run of a joystick button combination, 1 on each repeat while it stays held;
// TriggerButton reads it.
std::uint8_t JoystickRepeat = 0;

namespace {

constexpr auto relaxed = std::memory_order_relaxed;
constexpr std::uint8_t KEY_DOWN_ARROW = 113, KEY_UP_ARROW = 121, KEY_LEFT_ARROW = 117, KEY_RIGHT_ARROW = 120;

// A nonzero GameKeyState entry means the key is down; the bool result shifts to a single bit in
// the look masks.
bool held(std::uint8_t code) { return GameKeyState[code].load(relaxed) != 0; }
bool shiftHeld() { return held(KEY_LSHIFT) || held(KEY_RSHIFT); }
// Control option 1 is joystick control.
bool joystickControl() { return GameOptions[OPTION_CONTROL] == 1; }
// Flight keys and joystick buttons act only in control modes 7 and 9; mode 9 with an ejected pilot
// gets its own branch in UpdatePlayerControls.
bool flyingOrEjected() { return PlayerState.controlMode == 7 || PlayerState.controlMode == 9; }

// Entry 15 (all four buttons up) clears the repeat state that UpdateJoystickButtons has just set.
void noCommand() { JoystickRepeat = 0; }
void selectAG() { SelectAGMode(); }
void selectAA() { SelectAAMode(); }
void cycleTarget() { KeyCycleTarget(0); }

// No selected station (index at or past PLANE_STATIONS) counts as not repeating; otherwise the
// selected station's weapon type decides.
bool repeatingWeapon(const Plane* plane) {
    if (plane->selectedStation >= PLANE_STATIONS) return false;
    return WeaponRepeats(plane->stations[plane->selectedStation].weaponType);
}

// A release needs flight, no pause, the plane off the ground, a HUD mode other than HUD_MODE_REF,
// and rounds left on a selected station.
bool mayRelease(const Plane* plane) {
    return IsFlying() && !Paused && !plane->onGround && hudmode != HUD_MODE_REF &&
           plane->selectedStation < PLANE_STATIONS && plane->stations[plane->selectedStation].count > 0;
}

// Requests a release through CONTROL2_RELEASE in flags2; ResetPlayerControls clears the bit.
void release() { PlayerControlState.flags2 |= CONTROL2_RELEASE; }

void disengage() { DisengageAutopilot(); }

// Clears both autopilot flags without calling DisengageAutopilot, as level-off and unknown modes
// need.
void clearAutopilotBit() { setAutopilotEngaged(false); }

// Runs the named AI mode's routine and takes the outputs asked for.
void manoeuvre(Plane* plane, int mode, bool speed, bool heading, bool pitch) {
    // The AI routine leaves its results in AiSpeedOut, AiHeadingOut and AiPitchOut. An output not
    // taken is left for the caller; for example, take-off mode 8 then sets the speed to 300
    // itself.
    RunAutopilotManoeuvre(plane, mode);
    if (speed) PlayerControlState.targetSpeed = AiSpeedOut;
    if (heading) PlayerControlState.targetHeading = AiHeadingOut;
    if (pitch) PlayerControlState.targetSecond = AiPitchOut;
}

void runFlightModel() {
    // The player's model runs once a variant has been selected for the flight.
    if (PlayerFlightModel.stepRoutine) RunPlayerFlightModel();
}

void ejection() {
    // Cleared first so the next pass does not eject again.
    PlayerControlState.ejectCount = 0;
    LogFlightTime(0);
    StopAllBeeps();
    if (AwacsCommand) EnterAwacsMap();
    Plane* plane = GetPlane(PlayerPlaneId);
    // In a network game there is no ejection: the plane's trailingWord becomes -1 and the plane
    // takes 400 damage.
    if (NetGameActive) {
        if (plane) {
            plane->trailingWord = -1;
            DamagePlane(PlayerPlaneId, 400, 0);
        }
        return;
    }
    // Arcade mode stops after the shared steps above.
    if (GameMode == GAME_MODE_ARCADE) return;
    // The ejection hands the plane back (no player plane after it): the
    // damage goes to the plane left behind.
    const ObjectId left = PlayerPlaneId;
    EjectPlayer();
    SetView(69);
    // The plane left behind takes 0 to 24 damage.
    if (plane) DamagePlane(left, Random15() % 25, 0);
}

}  // namespace

// Indexed by the four buttons, with a bit set for each button that is up: up(0)<<3 | up(1)<<2 |
// up(2)<<1 | up(3). Button 0 alone gives 0111 = 7, the trigger. Button 1 alone gives 11, button 2
// alone gives 13 and button 3 alone gives 14. No button pressed gives 15.
JoystickCommand JoystickCommands[16] = {
    {nullptr, 0, 0, 0},  {nullptr, 0, 0, 0},     {nullptr, 0, 0, 0}, {nullptr, 0, 0, 0},
    {nullptr, 0, 0, 0},  {nullptr, 0, 0, 0},     {nullptr, 0, 0, 0}, {TriggerButton, 4, 0, 0},
    {nullptr, 0, 0, 0},  {nullptr, 0, 0, 0},     {nullptr, 0, 0, 0}, {selectAG, 25, 0, 0},
    {nullptr, 0, 0, 0},  {selectAA, 25, 0, 0},   {cycleTarget, 25, 0, 0}, {noCommand, 0, 0, 0},
};

// Rebuilds the look masks each pass. LookControls bits 0-3 are the left, right, up and down
// arrows; bits 4-5 are keys 71 and 79 when CameraExtraLook is set; bits 6-7 are keys 73 and 81
// with shift. All bits are 0 unless shift is held or the control option is nonzero, and the zoom
// query answers 0. Example: shift with left and up held gives 1 | 4 = 5. LookControlsB keeps bits
// 6-7 and takes bits 0-5 from six keys only while Ctrl is held.
void UpdateLookKeys() {
    std::uint8_t& a = LookControls;
    std::uint8_t& b = LookControlsB;
    const bool shift = shiftHeld();
    if ((shift || GameOptions[OPTION_CONTROL] != 0) && DoCockpitZoom(255, 2) == 0) {
        a = static_cast<std::uint8_t>(held(KEY_LEFT_ARROW) | held(KEY_RIGHT_ARROW) << 1 | held(KEY_UP_ARROW) << 2 |
                                      held(KEY_DOWN_ARROW) << 3);
        if (CameraExtraLook) a |= static_cast<std::uint8_t>(held(71) << 4 | held(79) << 5);
        if (shift) a |= static_cast<std::uint8_t>(held(73) << 6 | held(81) << 7);
    } else {
        a = 0;
    }
    if (held(KEY_CTRL)) {
        b = static_cast<std::uint8_t>((b & 0xC0) | held(75) | held(77) << 1 | held(81) << 2 | held(73) << 3 |
                                      held(72) << 4 | held(80) << 5);
    } else {
        b &= 0xC0;
    }
}

// Moves the pod cursor one step per pass for each held arrow. Opposite arrows cancel: right and
// left held together leave slewX unchanged.
void SlewPodByKeys() {
    // Shift frees the cursor keys: the flight controls skip them and the look
    // keys take them only while the zoom is out.
    if (DoCockpitZoom(255, 2) != 4 || !shiftHeld()) return;
    PodState.slewX += held(KEY_RIGHT_ARROW) - held(KEY_LEFT_ARROW);
    PodState.slewY += held(KEY_DOWN_ARROW) - held(KEY_UP_ARROW);
}

// The flags are rebuilt from zero each pass, so a released key stops at once.
void UpdateKeyFlightControls() {
    if (!flyingOrEjected()) return;
    ControlKeys = ControlKeyFlags{};
    const bool shift = shiftHeld();
    // With shift held, keys 51 and 52 work the wheel brakes instead of the rudder.
    if (shift) {
        ControlKeys.brakeLeft = held(51);
        ControlKeys.brakeRight = held(52);
    }
    // Shift, Alt or Ctrl leaves every other flight key off.
    if (shift || held(KEY_ALT) || held(KEY_CTRL)) return;
    ControlKeys.down = held(KEY_DOWN_ARROW);
    ControlKeys.up = held(KEY_UP_ARROW);
    ControlKeys.left = held(KEY_LEFT_ARROW);
    ControlKeys.right = held(KEY_RIGHT_ARROW);
    // Two keys each raise or lower the throttle.
    ControlKeys.throttleUp = held(78) || held(13);
    ControlKeys.throttleDown = held(74) || held(12);
    ControlKeys.backquote = held(41);
    ControlKeys.rudderLeft = held(51);
    ControlKeys.rudderRight = held(52);
}

void TriggerButton() {
    // In demo mode any trigger press ends the level.
    if (PlayerState.controlMode == CONTROL_MODE_DEMO) {
        LevelEnd = 1;
        return;
    }
    const Plane* plane = GetPlane(PlayerPlaneId);
    if (!plane || !mayRelease(plane)) return;
    // The gun fires on every run of a hold; other weapons once per press.
    if (repeatingWeapon(plane) || JoystickRepeat == 0) release();
}

void UpdateJoystickButtons() {
    if (!flyingOrEjected()) return;
    // Each entry's countdown drops by the frame's ticks and never goes below 0.
    for (JoystickCommand& entry : JoystickCommands) {
        if (entry.countdown > 0) entry.countdown = static_cast<std::int16_t>(entry.countdown - FrameTicks);
        if (entry.countdown <= 0) entry.countdown = 0;
    }
    const auto up = [](int b) { return Joystick.buttons[b] ? 0 : 1; };
    // The pressed combination picks one table entry. Every other entry loses its held state, so
    // pressing it later counts as a first run.
    const int combination = up(0) << 3 | up(1) << 2 | up(2) << 1 | up(3);
    for (int c = 0; c < 16; ++c)
        if (c != combination) JoystickCommands[c].held = 0;
    JoystickRepeat = 0;
    JoystickCommand& entry = JoystickCommands[combination];
    // An entry runs when its countdown is spent. Example with delay 4 and 2 ticks a frame: it runs
    // on the first pass with JoystickRepeat 0, then counts 4, 2, 0 and runs again on the third
    // pass with JoystickRepeat 1.
    if (entry.countdown <= 0) {
        JoystickRepeat = entry.held;
        if (entry.command) entry.command();
        entry.held = 1;
        entry.countdown = entry.delay;
    }
    double value;
    // A throttle axis sets every engine to the same value.
    if (GetJoystickThrottle(&value))
        for (EngineControlState& engine : PlayerControlState.engines) engine.throttle = value;
    if (GetJoystickRudder(&value)) {
        PlayerControlState.rudder = value;
        PlayerControlState.rudderSource = 3;
    }
    std::uint8_t direction;
    // A hat at 1-4 replaces the arrow bits of LookControls: 1 gives down (8), 2 right (2), 3 up
    // (4), 4 left (1). A centred hat (0) leaves the keys' bits.
    if (GetJoystickHat(&direction) && direction != 0) {
        static const std::uint8_t hatBits[5] = {0, 8, 2, 4, 1};
        LookControls = static_cast<std::uint8_t>((LookControls & 0xF0) | hatBits[direction]);
    }
}

void RepeatTrigger() {
    const Plane* plane = GetPlane(PlayerPlaneId);
    if (!plane) return;
    // A release every 4 ticks while the key is held.
    if (TriggerRepeat > 0) TriggerRepeat = static_cast<std::int16_t>(TriggerRepeat - FrameTicks);
    if (TriggerRepeat > 0) return;
    // After a release the count restarts, so with 1-tick frames a held gun fires every fourth
    // pass. A press fires at once when the count is already spent.
    TriggerRepeat = 4;
    // Only repeating weapons release here.
    if (IsFlying() && !Paused && repeatingWeapon(plane)) release();
}

void UpdateHudBrightnessKeys() {
    // Keys 21 and 22 step HUDCOL up or down by one per pass within 90-127. The clamp also pulls a
    // value set elsewhere into range: 200 becomes 127.
    if (held(21) && HUDCOL < 127) ++HUDCOL;
    if (held(22) && HUDCOL > 90) --HUDCOL;
    HUDCOL = std::clamp<std::uint8_t>(HUDCOL, 90, 127);
}

void UpdatePlayerControls() {
    PassTimeWarp = PreviousTimeWarp;
    Plane* plane = GetPlane(PlayerPlaneId);
    // The unsent-cannon flag is cleared at the start, so the send below reports only firing from
    // this pass.
    if (plane) plane->flags &= static_cast<std::uint16_t>(~PLANE_FLAG_CANNON_UNSENT);
    // While text entry is open, typed keys neither look, run commands nor fire.
    const bool entryOpen = IsTextEntryActive();
    if (!entryOpen) {
        UpdateLookKeys();
        CheckCheatSequence();
        DispatchKeyCommand();
    }
    UpdateKeyFlightControls();
    ++ControlsPassCount;
    // Adds the frame's ticks (a negative count adds 0) and saturates: 0xFFF0 + 0x20 gives 0xFFFF.
    MessageTicks = static_cast<std::uint16_t>(std::min(0xFFFF, MessageTicks + std::max<int>(0, FrameTicks)));
    // Warp needs a player plane or a network game. It is the request or a positive RemoteTimeWarp:
    // request 0 with RemoteTimeWarp 3 gives 1.
    PassTimeWarp = (plane || NetGameActive) ? static_cast<std::uint8_t>(TimeWarpRequest | (RemoteTimeWarp > 0)) : 0;
    TimeWarp = PassTimeWarp;
    if (joystickControl()) UpdateJoystickButtons();
    if (!entryOpen) {
        // Space, or shift with Enter, is the held fire key for repeating weapons.
        if (held(KEY_SPACE) || (shiftHeld() && held(KEY_ENTER))) RepeatTrigger();
        else TriggerLatch = 0;
    }
    PreviousTimeWarp = PassTimeWarp;
    // The joystick poll runs after the buttons, only under joystick control and only when a poll
    // routine is installed.
    if (joystickControl() && StickPollRoutine) StickPollRoutine();
    if (!Paused) {
        if (IsFlying() && plane) {
            if (RecorderMode == RECORDER_PLAYING) {
                // Shift plays five recorded steps a pass (and the frame clock runs fast).
                FastPlayback = shiftHeld() ? 1 : 0;
                for (int step = FastPlayback ? 5 : 1; step > 0; --step) PlayBackPlayerStep();
            } else {
                // In aiMode 16 the plane goes to the tanker code instead of weapon release.
                if (plane->aiMode == 16) AttachPlaneToTanker(PlayerPlaneId);
                else UpdatePlayerWeaponRelease();
                // Inputs, model run and copy-back must stay in this order: the model reads the
                // inputs, and the plane then gets its results.
                SetFlightModelInputs();
                runFlightModel();
                CopyFlightModelToPlane();
                UpdatePlayerSystems();
                if (NetGameActive) {
                    const NetPlayer* me = GetNetPlayer(LocalCommsId);
                    // A send happens only from the local player's network entry flying this plane,
                    // and only once NetSendInterval passes have gone by since lastSend.
                    if (me && me->planeId == PlayerPlaneId &&
                        static_cast<std::int32_t>(ControlsPassCount) - plane->lastSend >= NetSendInterval) {
                        plane->lastSend = static_cast<std::int32_t>(ControlsPassCount);
                        // A pending cannon message takes the place of the plane update for that
                        // pass.
                        if (plane->flags & PLANE_FLAG_CANNON_UNSENT) {
                            SendNetFiringCannon(PlayerPlaneId);
                            plane->flags &= static_cast<std::uint16_t>(~PLANE_FLAG_CANNON_UNSENT);
                        } else {
                            SendNetPlane(PlayerPlaneId);
                        }
                    }
                }
                // A failed recording step is fatal.
                if (RecorderMode == RECORDER_RECORDING && !RecordPlayerStep()) FatalError("Record Player failed");
            }
        } else if (PlayerState.controlMode == 9 && EjectedPilotId >= 0) {
            // An ejected pilot runs only the ground level, the model and the pilot's placement.
            UpdateGroundLevel();
            runFlightModel();
            PlaceEjectedPilot();
        }
    }
    UpdateHudBrightnessKeys();
    // Ejection runs after everything else in the pass, once ejectCount reaches 2.
    if (PlayerControlState.ejectCount >= 2) ejection();
}

void UpdatePlayerAutopilot() {
    // Nothing happens without CONTROL_AUTOPILOT; damage that blocks the autopilot disengages it.
    if (!(PlayerControlState.flags & CONTROL_AUTOPILOT)) return;
    if (AutopilotBlockedByDamage()) {
        disengage();
        return;
    }
    Plane* plane = GetPlane(PlayerPlaneId);
    if (!plane) return;
    // The autopilot switches every engine on.
    for (EngineControlState& engine : PlayerControlState.engines)
        if (!engine.on) engine.on = 1;
    const double ratio = GetAirDensityRatio(plane->fmPosition.z);
    // k = 1/sqrt(density ratio), set to 100 when the ratio is below 0.0001. A ratio of 0.25 gives
    // k = 2, so a preset speed of 200 becomes a target of 400.
    const double k = ratio < 0.0001 ? 100.0 : 1.0 / std::sqrt(ratio);
    PlayerControlStateRecord& c = PlayerControlState;
    switch (c.autopilotMode) {
    case AUTOPILOT_WAYPOINT: {
        if (plane->onGround) {
            disengage();
            break;
        }
        const Flight* flight = GetFlightSlot(plane->flight);
        // A flight past its last waypoint leaves the targets as they were.
        if (!flight || flight->currentWaypoint >= flight->waypointCount) break;
        const Waypoint& w = flight->waypoints[flight->currentWaypoint];
        // The steer point takes the waypoint's z first and x second, both scaled by 2.4384, then
        // the altitude as stored.
        c.steerPoint[0] = w.z * 2.4384;
        c.steerPoint[1] = w.x * 2.4384;
        c.steerPoint[2] = w.altitude;
        AdjustWaypointHeight(flight->currentWaypoint, c.steerPoint);
        c.targetSpeed = GetCruiseSpeed(flight->planeType, plane->fmPosition.z);
        break;
    }
    case AUTOPILOT_HEADING:
        c.targetHeading = AutopilotPresets.apHeading;
        c.targetSecond = AutopilotPresets.apAltitude;
        c.targetSpeed = AutopilotPresets.apHeadingSpeed * k;
        if (plane->onGround) disengage();
        break;
    case AUTOPILOT_FOLLOW: {
        const Plane* target = GetPlane(plane->airTarget);
        if (plane->onGround || !target) {
            disengage();
            break;
        }
        c.targetSecond = target->fmPosition.z;
        c.targetSpeed = AutopilotPresets.apTrackSpeed * k;
        // The heading points straight at the target plane in the x-y plane, and the target
        // altitude is the target's z.
        c.targetHeading = std::atan2(target->fmPosition.y - plane->fmPosition.y, target->fmPosition.x - plane->fmPosition.x);
        break;
    }
    case AUTOPILOT_SPEED:
        if (plane->onGround) disengage();
        else c.targetSpeed = AutopilotPresets.apSpeed * k;
        break;
    case AUTOPILOT_LEVEL_OFF: {
        if (plane->onGround) {
            clearAutopilotBit();
            break;
        }
        // Level means roll within 0.03, vertical velocity within 0.04, and pitch and roll rates
        // within 0.1. The mode then goes back to waypoint and the flags clear without a disengage.
        const bool level = std::fabs(plane->fmRoll) <= 0.03 && std::fabs(plane->fmWorldVelocity.z) <= 0.04 &&
                           std::fabs(plane->pitchRate) <= 0.1 && std::fabs(plane->rollRate) <= 0.1;
        if (level) {
            c.autopilotMode = AUTOPILOT_WAYPOINT;
            clearAutopilotBit();
        }
        break;
    }
    case AUTOPILOT_TANKER: {
        // Needs a refueller plane that exists and the plane off the ground.
        if (plane->refueller < 0 || plane->onGround || !GetPlane(plane->refueller)) {
            disengage();
            break;
        }
        // In aiMode 17 the tanker's current waypoint must name the player. The plane then moves to
        // AI mode 31 with manoeuvre 2 and refuelling set.
        if (plane->aiMode == 17) {
            const Plane* tanker = GetPlane(plane->refueller);
            const Flight* tankerFlight = tanker ? GetFlightSlot(tanker->flight) : nullptr;
            const bool namesPlayer = tankerFlight && tankerFlight->currentWaypoint < tankerFlight->waypointCount &&
                                     tankerFlight->waypoints[tankerFlight->currentWaypoint].workWord == PlayerPlaneId;
            if (!namesPlayer) {
                disengage();
                break;
            }
            SetPlaneAIMode(PlayerPlaneId, 31);
            plane->manoeuvre = 2;
            plane->refuelling = 1;
        } else if (plane->aiMode == 18 || plane->aiMode == 31) {
            manoeuvre(plane, plane->aiMode, true, true, true);
        } else {
            disengage();
        }
        break;
    }
    case AUTOPILOT_TAKE_OFF:
        // Follows the take-off AI mode. Modes 2 and 6 take speed and heading; 3 and unknown modes
        // return to waypoint; 4, 5 and 7 hold a heading at zero speed; 8 takes heading and pitch
        // with speed 300.
        switch (plane->aiMode) {
        case 2:
        case 6: manoeuvre(plane, plane->aiMode, true, true, false); break;
        case 3: c.autopilotMode = AUTOPILOT_WAYPOINT; break;
        case 4:
        case 5:
            c.targetHeading = plane->fmHeading;
            c.targetSpeed = 0.0;
            break;
        case 7: {
            // Lined up on the runway: hold its heading (the plane's own when
            // its flight has no airbase).
            const Flight* flight = GetFlightSlot(plane->flight);
            c.targetHeading = flight && GetAirbase(flight->homeAirbase)
                                  ? GetRunwayHeading(flight->homeAirbase, flight->runway)
                                  : plane->fmHeading;
            c.targetSpeed = 0.0;
            break;
        }
        case 8:
            manoeuvre(plane, 8, false, true, true);
            c.targetSpeed = 300.0;
            break;
        default: c.autopilotMode = AUTOPILOT_WAYPOINT; break;
        }
        break;
    case AUTOPILOT_LANDING:
        // On the ground the manoeuvre is set to 8 before the landing AI mode is read.
        if (plane->onGround) plane->manoeuvre = 8;
        switch (plane->aiMode) {
        case 1: manoeuvre(plane, 1, true, true, true); break;
        case 2:
            // Without an apron slot the autopilot disengages, but this pass still takes mode 2's
            // outputs.
            if (plane->apronSlot == -1) disengage();
            manoeuvre(plane, 2, true, true, false);
            break;
        case 3:
            manoeuvre(plane, 3, false, true, false);
            c.targetSpeed = 0.1;
            break;
        case 4:
            // Parked: stop both engines, open the canopy, disengage.
            disengage();
            KeyToggleLeftEngine(0);
            KeyToggleRightEngine(0);
            KeyToggleCanopy(0);
            break;
        case 28:
            // Mode 28 runs and then mode 1, whose outputs overwrite mode 28's.
            manoeuvre(plane, 28, true, true, true);
            manoeuvre(plane, 1, true, true, true);
            break;
        default: disengage(); break;
        }
        break;
    default:
        // An unknown mode only clears the flags.
        clearAutopilotBit();
        break;
    }
}

// Keeps the control flag and the player-state flag in step.
void setAutopilotEngaged(bool engaged) {
    if (engaged) {
        PlayerControlState.flags |= CONTROL_AUTOPILOT;
        PlayerState.flags |= PLAYER_FLAG_AUTOPILOT;
    } else {
        PlayerControlState.flags &= static_cast<std::uint8_t>(~CONTROL_AUTOPILOT);
        PlayerState.flags &= static_cast<std::uint8_t>(~PLAYER_FLAG_AUTOPILOT);
    }
}

void ResetPlayerControls() {
    // The key command banks are rebuilt first. Then the warp, autopilot, release bit, eject count,
    // quit flags, trigger timers and joystick entries are cleared.
    BuildKeyCommandBanks();
    PassTimeWarp = PreviousTimeWarp = 0;
    TimeWarpRequest = 0;
    PlayerControlState.flags &= static_cast<std::uint8_t>(~CONTROL_FLIGHT_START);
    setAutopilotEngaged(false);
    TriggerLatch = 0;
    TriggerRepeat = 0;
    PlayerControlState.autopilotMode = AUTOPILOT_WAYPOINT;
    PlayerControlState.flags2 &= static_cast<std::uint8_t>(~CONTROL2_RELEASE);
    PlayerControlState.ejectCount = 0;
    EscArmed = 0;
    QuitWhileAirborne = 0;
    for (JoystickCommand& entry : JoystickCommands) entry.countdown = entry.held = 0;
}
