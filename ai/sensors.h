// What computer-flown planes see: the radar cross-section of a plane in its
// present state, the radar, infra-red and emission detection tests, and the
// flight contact lists (eight entries a flight, one entry refreshed per plane
// per pass) that target choice, threat reactions and reports read. The plane
// AI's target upkeep calls UpdatePlaneSensors; the plane store InitPlaneSensors.
//
// Plane fields used as the sensors' state: emconLevel is the radar mode
// (1 standby; 2 and 4 the Q-71's search modes), radarOn the emission,
// radarTarget the plane last offered to the scan, radarState[RADAR_TIMER] the
// on/off timer and radarState[SCAN_CURSOR] the contact entry examined next,
// radarContact the last plane whose radar warned this one (-1 none).
#pragma once

#include <cstdint>

#include "sim/objects.h"

struct Flight;
struct Plane;

constexpr std::uint8_t Q71_PLANE_TYPE = 5;
constexpr int RADAR_TIMER = 0;
constexpr int SCAN_CURSOR = 1;
// Seconds-like life given to a contact entry at each sighting.
constexpr std::uint8_t CONTACT_AGE = 30;

// Detection results of DetectPlane.
enum : int {
    DETECT_NOT_CANDIDATE = 0,  // missing, on the ground, or (AI observers) a flight mate, dead or ejected
    DETECT_NOT_SEEN = 1,
    DETECT_RADAR = 2,          // the observer's own radar or infra-red set
    DETECT_EMISSIONS = 3,      // the target's radar gives it away
};

// Radar cross-section of the plane as it flies now (type, stores, attitude,
// gear, jammer, bays, radar mode, throttle, speed, low flight); 0 for an id
// GetPlane refuses.
double GetPlaneRCS(ObjectId plane);
// A new plane's sensors: radar mode 1, radar off, cursor and timer 0, nothing
// scanned, no last emitter.
void InitPlaneSensors(ObjectId plane);
// Radar emitting (when the type carries one) with the scan restarted; off.
void SwitchRadarOn(ObjectId plane);
void SwitchRadarOff(ObjectId plane);
bool IsQ71Type(ObjectId plane);
// The Q-71's antenna gain at an azimuth off the nose (radians, either sign).
double AntennaGain(double azimuth);

// The observer's radar (or, with the radar off, its infra-red set) holds the target.
bool CanRadarDetect(const Plane& observer, const Plane& target);
// The target's radar emissions reach the observer.
bool CanSenseEmitter(const Plane& observer, const Plane& target);
// DETECT_* of the target by the observer; terrain masks for observers other
// than the player's plane.
int DetectPlane(ObjectId observer, ObjectId target);

// One contact entry of the plane's flight examined (the cursor steps 0-7).
void ScanNextContact(Plane& plane);
// The player's twin of ScanNextContact, once a frame from the avionics: one
// entry of the player's flight a pass, a plane counting as seen by the player
// while it is on the player's shoot list (no calls are made).
void ScanPlayerContacts();
// The radar's mode and emission, once every eight passes (cursor 0).
void ControlRadar(Plane& plane);
// The current plane's (GeneralFlight) sensing pass: scan, radar control,
// jammer upkeep, the painted flag's decay.
void UpdatePlaneSensors();

// The nearest hostile contact of the flight within 400 km becomes the plane's
// air target (one no weapon homes on first); false when none or no plane.
bool PickNearestContact(ObjectId plane);
bool IsPlaneInContacts(const Flight* flight, ObjectId plane);
// Radio call 67 to the flight when the contact is an enemy's; it becomes the
// plane's air target.
void ReportContact(ObjectId plane, ObjectId contact);
void SetSeenBit(Flight* flight, int entry, int position);
void ClearSeenBit(Flight* flight, int entry, int position);
// A member at `position` leaves: in each entry its seen-by bit goes and the
// higher bits move down one.
void RemoveMemberFromContacts(Flight* flight, int position);
// 1 when the plane's flight holds the target by this plane's own radar (the
// entry names it, byRadar, the plane's seen-by bit): the lock lamps.
int IsRadarLockedBy(ObjectId plane, ObjectId target);
