// The cameras: the view table and camera sequences read at start-up from
// "views4.dat" and "seq4.dat", the two camera records (0 the flight camera,
// 1 the flight recorder viewer's), the selection of a view (SetView), the
// per-frame camera update with every camera kind's motion law, damping, look
// controls, head movement and shake, the sky band drawn behind the scene and
// the view-selection keys. The option loader reads the files; the main loop
// runs UpdateView once a frame; everything that wants another picture calls
// SetView. Game thread only.
//
// Units: positions are world units of 1/32 foot, y down; angles are 16-bit
// binary angles stored pitch, heading, roll; times are 1/50-second ticks.
#pragma once

#include <cstdint>

#include "core/fixmath.h"
#include "sim/objects.h"

constexpr int VIEW_TABLE_SIZE = 70;
constexpr int CAMERA_SEQUENCES = 9;
constexpr int SequenceViewBase = 71;
// Steps of a sequence, the end marker included.
constexpr int SEQUENCE_STEPS = 10;
constexpr std::uint8_t SEQUENCE_END = 255;
constexpr int VIEW_LABEL_SIZE = 80;
constexpr int VIEW_NAME_SIZE = 80;
constexpr int VIEW_KEY_SIZE = 15;
constexpr int SEQUENCE_LABEL_SIZE = 30;
constexpr int SEQUENCE_NAME_SIZE = 60;

// The view numbers other code selects.
constexpr int VIEW_COCKPIT = 0;
constexpr int VIEW_EXTERNAL = 32;
constexpr int VIEW_DEATH = 67;

enum CameraKind : std::uint8_t {
    REL_CAM = 0,            // offset turned with the subject's attitude
    FIXED_REL_CAM = 1,      // offset in world axes
    DYNAMIC_CAM = 2,        // orbit in the subject's frame; inside: free look
    FIXED_DYNAMIC_CAM = 3,  // orbit in world axes
    TRACK_CAM = 4,          // behind the subject on the line from the target
    CLOSURE_CAM = 5,        // beside the midpoint of subject and target
};

enum RollLockMode : std::uint8_t {
    ROLL_INSIDE = 0,
    ROLL_NONE = 1,
    ROLL_BANKING_HORIZON = 2,
    ROLL_HORIZON = 3,
    ROLL_DAMPED = 4,
    ROLL_PLANE = 5,
};

// The overlay routine drawn with a view (null: none).
using ViewInstsFn = void (*)();

struct ViewEntry {
    std::uint8_t Number;
    char Label[VIEW_LABEL_SIZE];  // what "seq4.dat" names the view by
    char Name[VIEW_NAME_SIZE];    // shown when the view is selected
    std::uint8_t CamBob;
    std::uint8_t DisplayFlag;
    std::uint8_t Kind;            // CameraKind
    std::uint8_t Location;        // 0 inside (cockpit), 1 external
    std::uint8_t PosDamping;      // 100 - the file's value: 100 follows at once, 0 frozen
    std::uint8_t AngDamping;
    char Key[VIEW_KEY_SIZE];      // "F1" .. "SF11", or "NONE"
    std::int32_t MinAlt;          // -32 x feet: ground clearance
    std::uint8_t RollLock;        // RollLockMode
    std::int32_t RandomOffset[3];
    std::int32_t OffSet[3];
    std::int32_t InitialOffset[3];
    std::int32_t InitialOffsetCount;  // 0 or 3
    std::uint8_t LookAtObj;       // 0 the subject's look-at point, 1 the target
    std::int32_t LookAt[3];
    Angle LookPitch, LookHeading;
    std::int32_t Dist, DistMin, DistMax;
    std::int16_t DistStep;
    std::int16_t XClamp[3], YClamp[3];
    ViewInstsFn Insts;
    std::int16_t HUDCenter, HUDHeight;
    std::uint8_t Cockpit;         // 1: the player's cockpit model is drawn
};
extern ViewEntry ViewTable[VIEW_TABLE_SIZE];

struct CameraSequenceRecord {
    std::uint8_t Number;  // 71 + index
    char Label[SEQUENCE_LABEL_SIZE];
    char DisplayName[SEQUENCE_NAME_SIZE];
    char Key[VIEW_KEY_SIZE];
    std::uint8_t Loop;
    std::uint8_t StepView[SEQUENCE_STEPS];       // SEQUENCE_END ends the list
    std::uint16_t StepTime[SEQUENCE_STEPS];      // ticks
    std::int32_t StepDistance[SEQUENCE_STEPS];   // world units; 0 none
};
extern CameraSequenceRecord CameraSequence[CAMERA_SEQUENCES];

struct CameraRecord {
    std::uint8_t ViewNumber;
    std::uint8_t DisplayFlag;
    std::uint16_t TimeInView;
    char ViewName[VIEW_NAME_SIZE];
    char SequenceName[SEQUENCE_NAME_SIZE];
    char Key[VIEW_KEY_SIZE];
    std::int16_t Sequence;      // 0-8, -1 none
    std::int16_t SequenceStep;
    std::int16_t StepTimer;
    ObjectHeader* Subject;
    ObjectHeader* Target;
    std::uint8_t SubjectValid;
    std::uint8_t TargetValid;
    std::uint8_t Location;
    std::uint8_t Kind;
    std::uint8_t PosDamping;
    std::uint8_t AngDamping;
    std::int32_t MinAlt;
    std::uint8_t RollLock;
    std::uint8_t CamBob;
    IntVector SubjectPos;
    Angle SubjectAngles[3];
    IntVector TargetPos;
    std::int32_t Offset[3];
    std::uint8_t LookAtObj;
    std::int32_t LookAt[3];
    std::int32_t Dist, DistMin, DistMax;
    std::int16_t DistStep;
    Angle LookPitch, LookHeading;
    std::int16_t XClamp[3], YClamp[3];
    IntVector Eye;
    IntVector EyeTarget;
    IntVector EyeCoarse;        // Eye in 8-foot units
    Angle Angles[3];
    Angle TargetAngles[3];
    ViewInstsFn Insts;
    std::int16_t HUDCenter, HUDHeight;
    std::uint8_t Cockpit;
    std::uint8_t Live;          // 1 for the flight camera
    std::uint8_t Reinit;        // 1: both records are reset at the next UpdateView
    std::uint8_t FollowSubject;
    std::uint8_t FollowTarget;
    std::uint8_t Snap;
    std::uint8_t CancelSequence;
};
constexpr int CAMERA_RECORDS = 2;
extern CameraRecord CameraRecords[CAMERA_RECORDS];
// The record every operation works on: 0 the flight camera, 1 the viewer's.
extern std::uint8_t CurrentCamera;
inline CameraRecord& CurrentCameraRecord() { return CameraRecords[CurrentCamera & 1]; }

// Module state beside the records.
extern std::int32_t CameraOffset[3];        // 1/256 world units, cleared each update
extern Angle HeadOffset[CAMERA_RECORDS][2];  // pitch, heading (view 0 only)
extern std::int16_t ViewNameTimer;
extern IntVector MotionCompensation;
extern float DampingRate;
extern std::uint16_t ShakeTimer;
extern float ShakeAmplitude;
extern float ShakeDecay;
extern Angle ShakeAngles[3];
// The current camera's eye (world units), written at the end of UpdateView:
// what sounds, sensors and terrain drawing measure from.
extern IntVector CameraEye;

// ---- the files ---------------------------------------------------------------------

// Reads "views4.dat" into the view table; every failure is fatal.
void ReadGenViews();
// Reads "seq4.dat" into the sequences and marks the current record for its
// first use (Reinit, Live, SubjectValid; no sequence, no snap).
void ReadGenSeqs();
// Zeroes both tables, both records and the module state (program start, tests).
void ResetViewStore();
// Forgets the objects of both records (the world stores are released).
void ReleaseCameraObjects();

// ---- selection and update ------------------------------------------------------------

// Selects view n (0-69, or 71-79 for a sequence) for the current camera;
// -1 when refused (a number outside those ranges, or an inside view while
// the player has neither plane nor parachute), else the view number set.
int SetView(int n);
// Per-frame camera update; the flag allows the sky band.
void UpdateView(int horizon);
void ResetCamera();
void FollowPlayerPlane();
int IsInsideView();
// Selects by key name ("F1" .. "SF11"): sequences first, then views after
// the current one, so pressing the same key again cycles its views.
void SelectViewByKey(const char* name);
void ToggleViewDisplayFlag();

void StartCameraShake(std::uint16_t ticks, float amplitude, float decay);
void UpdateCameraShake();

// Draws the level's sky band for the given (negated) view angles.
void DrawHorizonShape(Angle pitch, Angle heading, Angle roll);
// The viewing distance of a supershape instance (8-foot units): the first
// word of its template's "VIEW_DIST" block; 0 for no instance (0 or -1), an
// unknown label or a template without the block.
std::int16_t GetShapeViewDist(std::int16_t instance);

// ---- geometry ---------------------------------------------------------------------------

// out = R v, R = Ry(heading) Rx(pitch) Rz(roll) in 1.15; above 55000 in any
// component the elements are shifted right by 7 and the sums by 8.
void RotateVectorByAngles(const Angle angles[3], const std::int32_t v[3], std::int32_t out[3]);
// The same product in floating point, each component / 32768, truncated.
void RotateVectorByAnglesFloat(const Angle angles[3], const std::int32_t v[3], std::int32_t out[3]);
// Pitch and heading of the direction from one point to another, in the frame
// of an observer with the given angles.
void GetLookAngles(const IntVector& from, const Angle angles[3], const IntVector& to, Angle out[2]);

// The camera steps, reachable for tests.
// The subject's and target's positions (and the subject's attitude) copied
// into the record while it follows them.
void TrackCameraObjects();
void PlaceRelativeCamera();
void PlaceFixedRelativeCamera();
void PlaceTrackCamera();
void PlaceOrbitCamera();
void PlaceClosureCamera();
void ApplyLookControls();
void DampCameraPosition();
void DampCameraAngles();
void KeepCameraAboveGround();
void AimCamera();
void ApplyRollLock();
void StepCameraSequence();
void UpdateHeadMovement();
void ShakeGroundRoll();
