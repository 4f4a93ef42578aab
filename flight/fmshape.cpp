/*
 * Turns the player's raw cockpit keys and joystick into the stick, pedal, brake and throttle
 * values the flight model reads, once per frame. Keyboard axes ramp with the frame's ticks and
 * fall back toward centre when the key is released; the joystick axes are scaled straight from its
 * counts. Pedals and damage effects apply only in flying mode, and damage runs after all shaping.
 * Damage scales the stick and pedals down, adds a random jitter that ControlJitter carries from
 * frame to frame, caps the throttles and weakens the brakes. Time warp scales the sticks last.
 */
#include "flight/fmshape.h"

#include <cmath>

#include "core/gametime.h"
#include "core/vecmath.h"
#include "input/controls.h"
#include "input/joystick.h"
#include "missions/gameopts.h"
#include "sim/gamestate.h"
#include "sim/sides.h"
#include "sim/wpalien.h"

// Random-walk offsets carried between frames: index 0 for the roll stick, index 1 for the pitch
// stick.
std::int32_t ControlJitter[2] = {0, 0};

namespace {

// The damage bytes the shaping reads (Plane::damage indices).
constexpr int DAMAGE_AIRFRAME_LEFT = 2;
constexpr int DAMAGE_AIRFRAME_RIGHT = 3;
constexpr int DAMAGE_CONTROL_SURFACES = 6;
constexpr int DAMAGE_ENGINE_1 = 7;
constexpr int DAMAGE_HYDRAULICS = 12;
constexpr int DAMAGE_NOSE_WHEEL = 22;
constexpr int DAMAGE_REHEAT_1 = 26;
constexpr int DAMAGE_WHEEL_BRAKES = 30;

double clampUnit(double value) {
    ClampDouble(value, -1.0, 1.0);
    return value;
}

// A switched-off engine is held at zero throttle. Otherwise each held key moves the throttle by
// the rate times the ticks, and holding both keys cancels out.
void shapeThrottles(int ticks) {
    for (EngineControlState& engine : PlayerControlState.engines) {
        if (!engine.on) {
            engine.throttle = 0.0;
            continue;
        }
        const double step = double(float(ticks) * SHAPE_THROTTLE_RATE);
        if (ControlKeys.throttleUp) engine.throttle += step;
        if (ControlKeys.throttleDown) engine.throttle -= step;
        ClampDouble(engine.throttle, 0.0, 1.0);
    }
}

double shapePitchKey(double p, int ticks) {
    const double rate = ticks * SHAPE_PITCH_RATE;
    // The step shrinks as the stick moves out. At p = 0 it is the full rate, at 0.12 it is half,
    // and at 0.88 it is 0.12 of it. A key against the current deflection snaps the stick to zero
    // first. With no key or both keys, the stick moves back by the whole rate, and it is zeroed
    // once it lies within one step of centre.
    const double step = 0.12 / (std::fabs(p) + 0.12) * rate;
    const bool up = ControlKeys.down != 0, down = ControlKeys.up != 0;  // arrow down pulls the nose up
    if (up && !down)
        p = p >= 0.0 ? p + step : 0.0;
    else if (down && !up)
        p = p <= 0.0 ? p - step : 0.0;
    else if (std::fabs(p) >= step)
        p -= (p >= 0.0 ? 1.0 : -1.0) * rate;
    else
        p = 0.0;
    return clampUnit(p);
}

double shapeRollKey(double r, int ticks) {
    const double o = ticks * SHAPE_ROLL_RATE;
    const bool right = ControlKeys.right != 0, left = ControlKeys.left != 0;
    // r + o(o + 2 sqrt r) equals (sqrt r + o)^2, so the square root of the deflection grows by o
    // each frame: with o = 0.1 the stick goes 0, 0.01, 0.04, 0.09. On release it is quartered each
    // frame until it lies below o.
    if (right && !left)
        r = r >= 0.0 ? r + o * (o + 2.0 * std::sqrt(r)) : 0.0;
    else if (left && !right)
        r = r <= 0.0 ? r - o * (2.0 * std::sqrt(-r) + o) : 0.0;
    else if (std::fabs(r) >= o)
        r *= 0.25;
    else
        r = 0.0;
    return clampUnit(r);
}

void shapePedals(const Plane& plane, int ticks) {
    double& pedals = PlayerControlState.rudder;
    if (PlayerControlState.rudderSource == 3) return;  // the rudder pedals' own axis sets them
    const double step = ticks * SHAPE_PEDAL_RATE;
    // Positive pedals yaw the nose left, as the laws take them (the rudder
    // and the nose wheel follow minus the pedals to the right).
    const bool right = ControlKeys.rudderRight != 0, left = ControlKeys.rudderLeft != 0;
    // Released pedals decay to 80% each frame in the air, but they are zeroed on the ground or
    // once within one step of centre.
    if (left && !right)
        pedals += step;
    else if (right && !left)
        pedals -= step;
    else if (std::fabs(pedals) < step || plane.onGround)
        pedals = 0.0;
    else
        pedals *= 0.8;
    pedals = clampUnit(pedals);
}

void shapeBrakes() {
    PlayerStateRecord& s = PlayerState;
    // Per frame, not per tick: a held brake closes 20% of its gap to full (0, 0.2, 0.36, ...), and
    // a released one decays to 80%. The wheel-brake control flag forces both to full.
    s.leftBrake = ControlKeys.brakeLeft ? s.leftBrake + (1.0 - s.leftBrake) * 0.2 : s.leftBrake * 0.8;
    s.rightBrake = ControlKeys.brakeRight ? s.rightBrake + (1.0 - s.rightBrake) * 0.2 : s.rightBrake * 0.8;
    if (PlayerControlState.flags & CONTROL_WHEEL_BRAKES) s.leftBrake = s.rightBrake = 1.0;
}

void limitEngine(EngineControlState& engine, int engineDamage, int reheatDamage) {
    // Engine damage above 25 lowers the ceiling by 1% of this throttle per point. Damage 50 gives
    // 0.75 of it (about 0.417), and damage 125 or more gives 0. Any reheat damage caps the
    // throttle at this value.
    const double military = 0.555555;
    if (engineDamage > 25) {
        double ceiling = military - (engineDamage - 25) * military * 0.01;
        ClampDouble(ceiling, 0.0, military);
        ClampDouble(engine.throttle, 0.0, ceiling);
    }
    if (reheatDamage != 0) ClampDouble(engine.throttle, 0.0, military);
}

void applyDamage(const Plane& plane, int ticks) {
    PlayerStateRecord& s = PlayerState;
    double& pedals = PlayerControlState.rudder;
    const int hydraulics = plane.damage[DAMAGE_HYDRAULICS], surfaces = plane.damage[DAMAGE_CONTROL_SURFACES];
    // e is the damage sum above 100. Hydraulics 60 and surfaces 70 give e = 30, so roll and pedals
    // are scaled by 0.85 and pitch by 0.95. Hydraulics 60 and surfaces 30 give e = 0: nothing is
    // scaled, and the jitter is clamped to zero.
    if (hydraulics > 50 || surfaces > 50) {
        const int e = hydraulics + surfaces - 100 > 0 ? hydraulics + surfaces - 100 : 0;
        s.rollStick *= (200 - e) * 0.005;
        pedals *= (200 - e) * 0.005;
        s.pitchStick *= (600.0 - e) / 600.0;
        if (!plane.onGround && plane.fmSpeed > 10.0f) {
            // The walk's spread k grows with ticks and with speed. Each frame the jitter moves by
            // a value from -k/2 up to k - 1 - k/2, is clamped to plus or minus 2e, and is halved
            // when the control option is 0.
            const std::int32_t k = ticks * truncToInt32(plane.fmSpeed * 0.025) + 1;
            for (std::int32_t& jitter : ControlJitter) {
                jitter += std::int32_t(Random15() % std::uint32_t(k > 0 ? k : 1)) - k / 2;
                if (jitter < -2 * e) jitter = -2 * e;
                if (jitter > 2 * e) jitter = 2 * e;
                if (!GameOptions[OPTION_CONTROL]) jitter /= 2;
            }
            s.rollStick += 5e-05 * e * ControlJitter[0];
            s.pitchStick += 5e-05 * e * ControlJitter[1];
        }
    }
    const int left = plane.damage[DAMAGE_AIRFRAME_LEFT], right = plane.damage[DAMAGE_AIRFRAME_RIGHT];
    if (left > 80 || right > 80) {
        // Heavy damage on either side biases the roll stick by 0.1: negative when the left side is
        // worse, positive otherwise, including a tie.
        s.rollStick += left > right ? -0.1 : 0.1;
        s.rollStick = clampUnit(s.rollStick);
    }
    for (int i = 0; i < 2; ++i)
        limitEngine(PlayerControlState.engines[i], plane.damage[DAMAGE_ENGINE_1 + i], plane.damage[DAMAGE_REHEAT_1 + i]);
    // On the ground, nose-wheel damage scales the pedals, so damage 40 leaves 0.6 of them.
    if (plane.damage[DAMAGE_NOSE_WHEEL] && plane.onGround) pedals *= (100 - plane.damage[DAMAGE_NOSE_WHEEL]) * 0.01;
    if (plane.damage[DAMAGE_WHEEL_BRAKES]) {
        const double factor = (100 - plane.damage[DAMAGE_WHEEL_BRAKES]) * 0.01;
        s.leftBrake *= factor;
        s.rightBrake *= factor;
    }
}

}  // namespace

void ShapePlayerControls() {
    const Plane* plane = GetPlane(PlayerPlaneId);
    if (!plane) return;
    PlayerStateRecord& s = PlayerState;
    // A negative tick count is treated as zero, which leaves every keyboard axis without movement
    // this frame.
    const int ticks = FrameTicks > 0 ? FrameTicks : 0;
    shapeThrottles(ticks);
    if (GameOptions[OPTION_CONTROL] == 1) {
        // Joystick counts are scaled by 1/512.
        s.pitchStick = StickY * 0.001953125;
        s.rollStick = StickX * 0.001953125;
    } else {
        s.pitchStick = shapePitchKey(s.pitchStick, ticks);
        s.rollStick = shapeRollKey(s.rollStick, ticks);
    }
    const bool flying = s.controlMode == CONTROL_MODE_FLYING;
    if (flying) shapePedals(*plane, ticks);
    shapeBrakes();
    // The reversion laws fly while the reversion key is held.
    if (ControlKeys.backquote)
        s.controlFlags |= PLAYER_CONTROL_REVERSION;
    else
        s.controlFlags &= static_cast<std::uint8_t>(~PLAYER_CONTROL_REVERSION);
    // An engaged autopilot clears the reversion flag even while the key is held.
    if (PlayerControlState.flags & CONTROL_AUTOPILOT)
        s.controlFlags &= static_cast<std::uint8_t>(~PLAYER_CONTROL_REVERSION);
    if (flying) applyDamage(*plane, ticks);
    // Time warp halves the roll stick and takes the pitch stick to two thirds, after the damage
    // jitter has been added.
    if (TimeWarp) {
        s.rollStick *= 0.5;
        s.pitchStick *= 0.6666666666666666;
    }
}
