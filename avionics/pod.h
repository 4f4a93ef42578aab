// The targeting pod: the designated point (object 32600) that laser- and
// pod-guided weapons aim at, the pod's look direction and tracked ground
// point, its picture and symbols on MFD page 18, the GBU24 release cue, and
// the list of the player's released guided weapons with their time to
// impact. The avionics module updates it each frame; the page draw steps and
// draws it; the display commands leave their requests in PodRequests.
// Game thread only.
#pragma once

#include <cstdint>

#include "core/fixmath.h"
#include "sim/objects.h"

struct MFD;
struct Plane;

// The designated point record, object 32600: the common header, then a word
// (1 once initialised), the control word and the slew keys' accumulators.
struct DesignatedPointRecord : ObjectHeader {
    std::int32_t word;
    std::uint16_t control;   // POD_* bits
    std::int32_t slewX;      // counted by the slew keys, emptied by the pod each frame
    std::int32_t slewY;
};
extern DesignatedPointRecord PodState;

// DesignatedPointRecord::control bits.
constexpr std::uint16_t POD_ZOOM_MASK = 0x0003;     // 0 none, 1 fine slew, 2 zoom image
constexpr std::uint16_t POD_DESIGNATED = 0x0004;    // holds a tracked position this frame
constexpr int POD_TRACK_SHIFT = 5;
constexpr std::uint16_t POD_TRACK_MASK = 0x00E0;    // track request: 3 start, 1 stop
constexpr std::uint16_t POD_LASER = 0x0100;
constexpr int POD_BOX_SHIFT = 10;
constexpr std::uint16_t POD_BOX_MASK = 0x0C00;      // box size request: 1 larger, 2 smaller
constexpr std::uint16_t POD_INITIALISE = 0x2000;    // set when the player takes a plane
constexpr std::uint16_t POD_RESET = 0x4000;

// Track states.
enum : std::int16_t { POD_SLEWED = 0, POD_HOLDING = 1, POD_TRACKING = 2, POD_UNINITIALISED = 3 };

// The pod itself; positions in world units (y down), angles 16-bit. The
// slaved flag is the HUD variable LANTIRNMODE (1 "SLAVED", 0 "FREE").
struct TargetingPodState {
    IntVector position;          // the player plane's, each frame
    Angle basePitch, baseHeading, baseRoll;
    Angle pitchOffset, headingOffset;
    IntVector aim;               // the ground point aimed at
    IntVector start;             // the designated point when initialised
    IntVector trackPoint;        // the aim point of the last tracking frame
    std::int16_t trackState;     // POD_SLEWED .. POD_UNINITIALISED
    std::uint8_t tracking;
    std::uint16_t control;       // zoom bits 0-1, track request bits 4-6, laser bit 7
    std::int16_t slewX, slewY;   // this frame's slew
    std::int16_t crossX, crossY; // the aim point on the image, MFD units from the image centre
    std::int16_t centreX, centreY;
    std::uint8_t boxSize;        // half-size of the tracking box, 60-100
    std::uint8_t largeDisplay;   // the page is drawn at detail 2
    std::int16_t blink;          // timer of the flashing "L"
    Angle viewPitch, viewHeading;// the angles the picture was last drawn with
};
extern TargetingPodState TargetingPod;
// The program-start state: not initialised (track state 3), slaved.
extern const TargetingPodState TargetingPodStart;

constexpr std::int16_t POD_DEFAULT_PITCH = 1023;
constexpr std::uint8_t POD_BOX_MIN = 60, POD_BOX_MAX = 100;
// Farthest a tracked point may be slewed from the pod (world units, horizontal).
constexpr std::int32_t POD_SLEW_RANGE = 3886080;

// The requests the display commands leave for the pod, taken each frame into
// the designated point's control word: track (3 on, 1 off; taken once), zoom
// (0 none, 1 fine slew, 2 zoom the image), laser, reset (taken once).
struct PodRequestRecord {
    std::uint8_t track;
    std::uint8_t zoom;
    std::uint8_t laser;
    std::uint8_t reset;
};
extern PodRequestRecord PodRequests;

// Marks the pod for initialisation (set with each new player plane).
void SetPodPlayerFlag();
// Moves the designated point to (x, y, z) world units while the pod is slaved.
void SetDesignatedPointOnTarget(std::int32_t x, std::int32_t y, std::int32_t z);
// Per-frame bookkeeping: position, initialisation and reset, the requests and
// slew, the track's line of sight, the designated point and the GBU24 cue.
// Nothing without a plane.
void UpdateTargetingPod(Plane* plane, DesignatedPointRecord* point);
// Page 18's step: the track request, the look or track movement and the picture.
void StepPodPage(MFD* mfd);
// The symbols and (with showTexts) the texts over the picture, in colour 5.
void DrawPodOverlay(std::int16_t centreX, std::int16_t centreY, std::uint8_t showTexts);

// 1 when terrain hides the world point from the pod.
int IsPodLineBlocked(std::int32_t x, std::int32_t y, std::int32_t z);
// The aim point becomes the ground point of the look direction (unchanged
// when looking level or when the sea-level point lies beyond 32 bits).
void AimPodAtLookDirection();
// Moves the tracked point by this frame's slew; false (nothing changed) when
// the move is impossible or out of range.
bool SlewPodTrackPoint();
// The look-direction marker's distance from the image centre beyond the box
// (r); false when it is not drawn (r of 2 or less), flashing when clamped.
bool PodLookMarkerRadius(std::int32_t& r, bool& flashing);
// The GBU24 release value v (-15 .. 20) for the aim point; false when the
// prediction fails.
bool GetGbu24ReleaseValue(std::int32_t& v);
// v = along x 10 / travel - 15, at most 20, from the pod-to-aim distance
// along the look heading and the predicted bomb's travel; false for a travel
// of 0 or less (a failed prediction).
bool Gbu24ValueOf(std::int64_t along, std::int64_t travel, std::int32_t& v);
// The release cue (SHOWCUE and warning 9) shows for v above -7 and not above 0.
bool Gbu24CueShown(std::int32_t v);

// The ids (permanent, -1 empty) of the player's released guided weapons, oldest first.
constexpr int RELEASED_WEAPONS = 10;
extern ObjectId ReleasedWeapons[RELEASED_WEAPONS];
extern std::int16_t ReleasedWeaponCount;
// Every entry -1, no count (the avionics reset).
void ResetReleasedWeapons();
// A weapon the player's plane launched: guided types not fired by a
// jettison or salvo release are listed; the 11th drops the oldest.
void RecordReleasedWeapon(ObjectId permanentId);
// CURRENTTTI: whole seconds to impact of the last live listed weapon that is
// not a jettisoned store; 0 for none. Ids no longer resolving become -1.
void UpdateTimeToImpact();
