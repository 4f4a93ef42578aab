// The steering laws every AI behaviour ends in. A behaviour sets what it wants
// in GeneralFlight (required heading or turn-rate demand, required height or
// vertical speed, required speed); a law turns that into the pitch, roll and
// yaw rate demands the general flight model flies next pass, keeping clear of
// the terrain ahead. They work on the plane loaded in GeneralFlight only.
#pragma once

// The rotor thrust a helicopter wants for its required vertical speed,
// clamped to what the rotor has; sets the tilt limit (the angle the thrust
// may lean and still hold the wanted lift). The current plane in GeneralFlight.
double HelicopterRotorThrust();

// Angle-of-attack hold: a pitch rate toward alphaTarget (rad).
double AIControlLimit(double alphaTarget);
// 1.8 x x less 0.8 x the plane's angle-of-attack rate.
double PitchRateDemand(double x);
// Flies requiredHeading and requiredAltitude: the turn rate is the heading
// error x 0.2 x headingGain within maxTurnRateDeg (deg/s); the path angle
// reaches the height over altitudeDistance (at least 500 m) within
// maxPathAngleDeg; below 914.4 m above the ground the terrain ahead, kept
// terrainMargin below (negative: above), limits the descent; then the speed
// law. The first argument is not read.
void SteerToHeadingAndAltitude(double reserved, double headingGain, double maxTurnRateDeg, double altitudeDistance,
                               double maxPathAngleDeg, double terrainMargin);
// Flies trackDemand and requiredVerticalSpeed as set by the caller, with the
// terrain limit below 914.4 m; sets no throttle.
void SteerInBankedTurn(double terrainMargin);
// The approach law: trackDemand and requiredVerticalSpeed with distanceToGo
// metres to the touchdown point (the terrain is watched beyond 6000 m).
void SteerForApproach(double distanceToGo);
// The rotor-craft law: tilts the rotor only as far as the thrust margin
// allows; the turn-rate demand is held within maxTrackDemand (rad/s). Sets no
// collective.
void SteerHelicopter(double maxTrackDemand);
