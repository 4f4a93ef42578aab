/*
 * Runs take-off for the plane loaded in GeneralFlight and keeps CurrentRunway, the extern runway
 * record, set from the flight's home airbase and runway. TakeOff picks the vertical path for any
 * model other than fixed wing, and the runway path otherwise. Each path steps on the plane's
 * manoeuvre byte, writes its demands into GeneralFlight, and then calls the steering and speed
 * laws. Clearing PLANE_GEAR_WANTED at gear-up makes the airborne call happen only once.
 */
#include "ai/takeoff.h"

#include <cmath>

#include "ai/aimode.h"
#include "ai/radio.h"
#include "ai/steering.h"
#include "ai/taxi.h"
#include "core/vecmath.h"
#include "flight/ailaws.h"
#include "flight/genflight.h"
#include "flight/planetype.h"
#include "sim/airbase.h"
#include "sim/flights.h"
#include "sim/gamestate.h"
#include "sim/planestate.h"
#include "sim/terrain.h"
#include "sim/wpalien.h"

// Rewritten on every WaitOnRunway and RunwayTakeOff call, so it holds the runway last set up.
CurrentRunwayRecord CurrentRunway{};

namespace {

constexpr int MSG_AIRBORNE = 100;
constexpr double VERTICAL_GEAR_UP_HEIGHT = 2.0;  // m above gear contact
constexpr double RUNWAY_GEAR_UP_HEIGHT = 5.0;    // m
constexpr double HOVER_HEIGHT = 5.0;             // m above gear contact
constexpr double CLIMB_OUT_HEIGHT = 1066.8;      // m above the ground
constexpr double CRUISE_HEIGHT = 914.4;          // m above the ground: take-off done

void setCurrentRunway(std::uint8_t airbase, int runway) {
    CurrentRunway.airbase = airbase;
    CurrentRunway.runway = static_cast<std::uint8_t>(runway);
    CurrentRunway.heading = GetRunwayHeading(airbase, runway);
    CurrentRunway.sinHeading = std::sin(CurrentRunway.heading);
    CurrentRunway.cosHeading = std::cos(CurrentRunway.heading);
}

// The wing number sits in the WING_NUMBER_MASK bits of flightSlot, shifted down by 8.
int numberBits(const Plane& plane) { return (plane.flightSlot & WING_NUMBER_MASK) >> 8; }

void callAirborne(const Plane& plane, const Flight* flight, int avWord) {
    SendRadioMessage(MSG_AIRBORNE,
                     PackMessageData(4, std::int32_t(OBJECT_PLANE), std::int32_t(plane.id), std::int32_t(OBJECT_FLIGHT),
                                     std::int32_t(flight ? flight->id : -1)),
                     PackAvMessageData(1, avWord));
}

void releaseParking(Plane& plane) {
    plane.apronSlot = -1;
    plane.helipadSlot = -1;
}

// A wingman of the player's flight (the same flight, not its leader).
bool playersWingman(const Plane& plane) {
    return PlayerFlightId >= 0 && plane.flight == PlayerFlightId && GetWingPosition(plane) != 0;
}

// The player plane's speed, or 0 when there is no player plane.
double playerHeaderSpeed() {
    const Plane* player = GetPlane(PlayerPlaneId);
    return player ? double(player->speed) : 0.0;
}

// The down coordinate of the plane resting on its wheels (the gear height is
// negative: the reference point stands above the wheels).
double gearLevel() { return GeneralFlight.groundLevel + GeneralFlight.gearHeight; }

// The ground is sampled afresh; the height (m) above gear contact.
double heightAboveGear() {
    // Writes groundLevel back into GeneralFlight, and later steps such as gearLevel read it. With
    // z pointing down, the result is positive once the plane is above its wheels' resting level.
    GeneralFlightState& s = GeneralFlight;
    s.groundLevel = GetGroundHeightAt(s.position);
    return gearLevel() - s.position.z;
}

}  // namespace

void WaitOnRunway() {
    const Flight* flight = GeneralFlight.flight;
    // Without a flight, the runway record is set for AIRBASE_NONE, runway 0.
    const std::uint8_t airbase = flight ? flight->homeAirbase : AIRBASE_NONE;
    const int runway = flight ? flight->runway : 0;
    setCurrentRunway(airbase, runway);
    HoldRunwayHeading(airbase, runway);
}

void TakeOff() {
    const PlaneTypeData* type = GeneralFlight.typeRow;
    // A missing type row takes the runway path.
    if (type && type->modelKind != MODEL_FIXED_WING)
        VerticalTakeOff();
    else
        RunwayTakeOff();
}

void VerticalTakeOff() {
    GeneralFlightState& s = GeneralFlight;
    Plane* plane = s.plane;
    // During warm-up every demand is held at zero, and the plane stays there until plane->timer
    // reads 0.
    if (plane->manoeuvre == MANOEUVRE_WARM_UP) {
        s.pitchRateDemand = s.rollRateDemand = s.yawRateDemand = 0.0;
        s.throttleDemand = 0.0;
        s.requiredSpeed = 0.0;
        if (plane->timer == 0) plane->manoeuvre = MANOEUVRE_CLIMBOUT;
        return;
    }
    const double above = heightAboveGear();
    if (above > 0.0) s.onGround = 0;
    // At 2 m a rotor-craft makes the airborne call with its wing number, becomes CRUISING and
    // frees its apron and helipad slots, all in the same pass.
    if ((plane->status & PLANE_GEAR_WANTED) && above > VERTICAL_GEAR_UP_HEIGHT) {
        callAirborne(*plane, s.flight, numberBits(*plane));
        plane->status &= static_cast<std::uint16_t>(~PLANE_GEAR_WANTED);
        SetPlaneAIMode(plane->id, AI_CRUISING);
        releaseParking(*plane);
    }
    s.requiredHeading = s.heading;
    // The target is 5 m above gear level; it is subtracted because z points down.
    s.requiredAltitude = gearLevel() - HOVER_HEIGHT;
    // Half the height error becomes the vertical speed. Starting on the ground, the error is -5 m,
    // which gives -2.5, a climb of 2.5 m/s that eases as the plane nears the hover.
    s.requiredVerticalSpeed = (s.requiredAltitude - s.position.z) * 0.5;
    s.requiredSpeed = 1.0;
    s.trackDemand = 0.0;
    // The turn-rate demand is limited to 0.08726646 rad/s, which is 5 degrees a second.
    SteerHelicopter(0.08726646);
    ControlAirspeed();
}

void RunwayTakeOff() {
    GeneralFlightState& s = GeneralFlight;
    Plane* plane = s.plane;
    Flight* flight = s.flight;
    setCurrentRunway(flight ? flight->homeAirbase : AIRBASE_NONE, flight ? flight->runway : 0);
    const bool wingman = playersWingman(*plane);
    // Acceleration runs at full throttle with quarter flap and wings level. Pitch is pushed back
    // by -0.1 x pitch, the heading is held on the runway, and the height is held where it is.
    if (plane->manoeuvre == MANOEUVRE_ACCELERATION) {
        s.requiredSpeed = 200.0;
        s.throttleDemand = 1.0;
        s.flapDemand = 0.25;
        s.requiredBank = 0.0;
        BankToHeading(0.5);
        s.pitchRateDemand = s.pitch * -0.1;
        s.requiredHeading = CurrentRunway.heading;
        SetHeadingCorrection();
        s.requiredAltitude = s.position.z;
        if (wingman) {
            // The player's knots are taken as metres a second, as the game always has.
            s.requiredSpeed = std::fmax(playerHeaderSpeed() - 10.0, 0.0);
            ControlSpeed();
        }
        // The plane rotates above 1.2 x stall speed: with a stall speed of 60 it leaves the ground
        // roll beyond 72. Parking is freed at this point.
        if (1.2 * s.stallSpeed < s.speed) {
            plane->manoeuvre = MANOEUVRE_CLIMBOUT;
            releaseParking(*plane);
        }
        return;
    }
    // Any other manoeuvre value does nothing here.
    if (plane->manoeuvre != MANOEUVRE_CLIMBOUT) return;
    // Called only to refresh groundLevel before the targets below use it.
    heightAboveGear();
    s.flapDemand = 0.25;
    s.maxRollRate = 0.52359876;
    const double ratio = s.densityRatio > 0.0 ? s.densityRatio : 1.0;
    // Cruise EAS / sqrt(density ratio) gives the true speed: a ratio of 0.81 divides by 0.9. A
    // ratio of zero or below is taken as 1.
    s.requiredSpeed = wingman ? playerHeaderSpeed() : s.typeRow->cruiseEas / std::sqrt(ratio);
    // The target is 1066.8 m, above the 914.4 m finish, so the climb is still under way when
    // cruise begins.
    s.requiredAltitude = s.groundLevel - CLIMB_OUT_HEIGHT;
    // The vertical speed is the height error x speed / 5000. An error of -1000 m at 100 m/s gives
    // -20 m/s before the clamp.
    s.requiredVerticalSpeed = (s.requiredAltitude - s.position.z) * s.speed / 5000.0;
    // Up is negative, so this allows a climb of at least 0.42 x speed: -42 m/s at 100 m/s.
    if (s.climbLimit > -0.42 * s.speed) s.climbLimit = -0.42 * s.speed;
    s.terrainSinkLimit = 0.17 * s.speed;
    ClampDouble(s.requiredVerticalSpeed, s.climbLimit, s.terrainSinkLimit);
    s.requiredHeading = CurrentRunway.heading;
    // The track demand is 0.2 x the wrapped error, held within 0.017453292 rad/s, which is 1
    // degree a second.
    s.trackDemand = WrapAngle(CurrentRunway.heading - s.track) * 0.2;
    ClampDouble(s.trackDemand, -0.017453292, 0.017453292);
    SteerInBankedTurn(-15.24);
    ControlSpeed();
    const double aboveGear = gearLevel() - s.position.z;
    // Gear comes up above 5 m unless the plane is dead. Only the flight's leader, wing position 0,
    // makes the call, and the player's plane also flags its radio call.
    if ((plane->status & PLANE_GEAR_WANTED) && aboveGear > RUNWAY_GEAR_UP_HEIGHT && !(plane->status & PLANE_DEAD)) {
        if (GetWingPosition(*plane) == 0) {
            callAirborne(*plane, flight, 0);
            if (plane->id == PlayerPlaneId) PlayerState.radioCalls |= PLAYER_CALL_AIRBORNE;
        }
        plane->status &= static_cast<std::uint16_t>(~PLANE_GEAR_WANTED);
    }
    // Cruise begins 914.4 m above the ground. The leader also sets the whole flight's mode.
    if (s.groundLevel - s.position.z > CRUISE_HEIGHT) {
        SetPlaneAIMode(plane->id, AI_CRUISING);
        if (flight && GetWingPosition(*plane) == 0) flight->mode = AI_CRUISING;
    }
}
