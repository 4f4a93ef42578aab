/*
 * Reads the camera views from views4.dat and the camera sequences from seq4.dat, then moves the
 * current camera record each frame and hands its eye and angles to the renderer. SetView copies a
 * ViewEntry into the current CameraRecord, and a sequence can chain views by time or by distance.
 * UpdateView tracks the subject and target, places the eye by camera kind (relative, fixed
 * relative, track, orbit or closure), damps position and angles, applies the roll lock, and writes
 * the live look pitch, heading and distance back into the entry so a view resumes where it was
 * left. ReadGenViews must run before ReadGenSeqs, because sequence steps are resolved against the
 * view labels. Damping keeps its memory of the last frame in this file's private state.
 */
#include "avionics/views.h"

#include <strings.h>

#include <cmath>
#include <cstdio>
#include <cstring>

#include "avionics/director.h"
#include "avionics/fulltarget.h"
#include "avionics/viewobjects.h"
#include "cockpit/hudvars.h"
#include "cockpit/insts.h"
#include "cockpit/zoom.h"
#include "core/bytes.h"
#include "core/datapath.h"
#include "core/dosfile.h"
#include "core/fatal.h"
#include "core/fixmath.h"
#include "core/gametime.h"
#include "core/parser.h"
#include "input/controls.h"
#include "input/joystick.h"
#include "render/drawlist.h"
#include "render/ss.h"
#include "render/ssdraw.h"
#include "render/horizon.h"
#include "sim/gamestate.h"
#include "sim/objects.h"
#include "sim/overlays.h"
#include "sim/parachute.h"
#include "sim/planestate.h"
#include "sim/release.h"
#include "sim/sides.h"
#include "sim/terrain.h"
#include "sim/weapons.h"
#include "sim/wpalien.h"
#include "sound/stopfx_pending.h"

ViewEntry ViewTable[VIEW_TABLE_SIZE];
CameraSequenceRecord CameraSequence[CAMERA_SEQUENCES];
CameraRecord CameraRecords[CAMERA_RECORDS];
std::uint8_t CurrentCamera = 0;
std::int32_t CameraOffset[3] = {0, 0, 0};
// Head-motion pitch and heading per camera record, indexed by CurrentCamera & 1;
// UpdateHeadMovement sets them and AimCamera adds them to the look angles of dynamic cameras.
Angle HeadOffset[CAMERA_RECORDS][2] = {};
std::int16_t ViewNameTimer = 0;
// How far the eye target moved since the last damped frame in the same view with the same subject;
// DampCameraPosition shifts the eye by it so damping acts on the change of offset, not on the
// subject's own travel.
IntVector MotionCompensation = {0, 0, 0};
// Smoothed per-frame damping factor: each live frame it takes three quarters of its old value plus
// a quarter of FrameTicks * 0.2, so at a steady 5 ticks per frame it settles at 1.0 and at 1 tick
// per frame at 0.2.
float DampingRate = 1.0f;
std::uint16_t ShakeTimer = 0;
float ShakeAmplitude = 0.0f;
float ShakeDecay = 0.0f;
Angle ShakeAngles[3] = {0, 0, 0};
// The eye after the final CameraOffset has been added, copied at the end of UpdateView.
IntVector CameraEye = {0, 0, 0};

namespace {

// Damping state kept from frame to frame.
IntVector previousEyeTarget = {0, 0, 0};
// -1 until the first damped frame, so that frame never matches and computes no motion
// compensation.
int previousView = -1;
const ObjectHeader* previousSubject = nullptr;
// Phase of the camera bob, advanced 100 per tick by bobCamera.
Angle bobPhase = 0;

// ---- small helpers ----------------------------------------------------------------------

void copyCut(char* to, std::size_t size, const char* from) {
    // Cuts the copy to size - 1 characters and always terminates it; size must be at least 1.
    std::size_t n = std::strlen(from);
    if (n >= size) n = size - 1;
    std::memcpy(to, from, n);
    to[n] = '\0';
}

bool equalsNoCase(const char* a, const char* b) { return strcasecmp(a, b) == 0; }

// Keeps the low 32 bits, so sums wrap the way 32-bit arithmetic would instead of overflowing.
std::int32_t wrap32(std::int64_t value) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(value)); }

// Truncates to Angle's width, so values beyond a full circle wrap around it.
Angle angleOf(std::int64_t value) { return static_cast<Angle>(static_cast<std::uint64_t>(value)); }

// Reads the angle as a signed 16-bit turn: 0xF000 becomes -4096, a small turn the other way rather
// than nearly a full circle.
std::int16_t signedAngle(Angle a) { return static_cast<std::int16_t>(a); }

// R = Ry(heading) Rx(pitch) Rz(roll) from the identity, as the matrix turns.
FixedMatrix rotationOf(Angle pitch, Angle heading, Angle roll) {
    FixedMatrix m;
    SetIdentityMatrix(m);
    RotateMatrixY(m, heading);
    RotateMatrixX(m, pitch);
    RotateMatrixZ(m, roll);
    return m;
}

void toArray(const IntVector& v, std::int32_t out[3]) {
    out[0] = v.x;
    out[1] = v.y;
    out[2] = v.z;
}

IntVector fromArray(const std::int32_t v[3]) { return {v[0], v[1], v[2]}; }

IntVector plus(const IntVector& a, const IntVector& b) {
    return {wrap32(std::int64_t{a.x} + b.x), wrap32(std::int64_t{a.y} + b.y), wrap32(std::int64_t{a.z} + b.z)};
}

std::int64_t magnitude64(std::int64_t v) { return v < 0 ? -v : v; }

// floor(sqrt) of a 64-bit sum of squares.
std::int64_t length64(std::int64_t dx, std::int64_t dy, std::int64_t dz) {
    // The sum is taken in long double so three 64-bit squares cannot overflow; the two loops then
    // correct the rounding of sqrt so the result is the exact floor, e.g. a sum of 15 gives 3
    // because 9 <= 15 < 16.
    const long double sum = static_cast<long double>(dx) * dx + static_cast<long double>(dy) * dy +
                            static_cast<long double>(dz) * dz;
    std::int64_t root = static_cast<std::int64_t>(std::sqrt(sum));
    while (root > 0 && static_cast<long double>(root) * root > sum) --root;
    while (static_cast<long double>(root + 1) * (root + 1) <= sum) ++root;
    return root;
}

int playerPlanePresent() { return GetPlane(PlayerPlaneId) != nullptr; }

// A nonzero result of DoCockpitZoom(255, 2) counts as the zoom running; UpdateCameraShake and
// UpdateView compare the same call's result against 3 and 4.
int zoomActive() { return DoCockpitZoom(255, 2) != 0; }

// ---- the file readers ----------------------------------------------------------------------

constexpr const char* VIEWS_FILE = "views4.dat";
constexpr const char* SEQUENCES_FILE = "seq4.dat";

// The file below "q71data" (the current directory's, then the base
// directory's), else by its plain name (archives, current directory); -1 when
// none opens.
DosHandle openViewFile(const char* name) {
    char base[DataPathMax];
    char path[DataPathMax + 32];
    std::snprintf(path, sizeof path, "q71data\\%s", name);
    // A file size of zero counts as absent, so an empty file here is passed over for the next
    // place.
    if (dosFileSize(path) != 0) return dosOpen(path);
    if (GetBaseDir(base)) {
        std::snprintf(path, sizeof path, "%s\\q71data\\%s", base, name);
        if (dosFileSize(path) != 0) return dosOpen(path);
    }
    return dosOpen(name);
}

// An empty line reads as false, and both readers treat that as the end of the text.
bool readLine(Parser* parser) {
    ParseReadLine(parser);
    return parser->line[0] != '\0';
}

const char* nextToken(Parser* parser) {
    ParseNextToken(parser);
    return parser->token;
}

// The next number times the scale, truncated toward zero; fatal when the
// result does not fit [low, high].
std::int64_t scaledNumber(Parser* parser, double scale, std::int64_t low, std::int64_t high, const char* file,
                          int block) {
    // The range check comes before the cast, and the ±9e18 guard keeps the conversion to int64
    // defined. Example: "3.5" at scale 32 gives 112, and 90 degrees at scale 182 gives 16380,
    // close to a quarter turn of 0x4000.
    const double value = static_cast<double>(ParseFloat(parser)) * scale;
    if (!std::isfinite(value) || value < -9.0e18 || value > 9.0e18 ||
        std::trunc(value) < static_cast<double>(low) || std::trunc(value) > static_cast<double>(high)) {
        FatalError("%s : number out of range at line %d (block %d)", file, static_cast<int>(parser->lineNumber),
                   block);
        return 0;
    }
    return static_cast<std::int64_t>(std::trunc(value));
}

std::int32_t viewNumber(Parser* parser, double scale, int view) {
    return static_cast<std::int32_t>(scaledNumber(parser, scale, INT32_MIN, INT32_MAX, VIEWS_FILE, view));
}

void viewTriple(Parser* parser, std::int32_t out[3], int view) {
    // Feet become world units: 20 feet gives 640.
    for (int k = 0; k < 3; ++k) out[k] = viewNumber(parser, 32.0, view);
}

// Degrees from -180 up to 360 are accepted and folded onto the 16-bit circle: 300 degrees gives
// 54600, which is stored as -10936.
std::int16_t clampAngle(Parser* parser, int view) {
    return static_cast<std::int16_t>(
        static_cast<std::uint16_t>(scaledNumber(parser, 182.0, -32768, 65535, VIEWS_FILE, view)));
}

// Kind and InitialOffset are not touched here; setCameraKind sets Kind only when its word matches,
// and InitialOffsetCount is zeroed so closeView checks only this block.
void setViewDefaults(ViewEntry& entry, int index, const char* label) {
    entry.Number = static_cast<std::uint8_t>(index);
    copyCut(entry.Label, sizeof entry.Label, label);
    copyCut(entry.Name, sizeof entry.Name, "NO_NAME");
    entry.CamBob = 0;
    entry.DisplayFlag = 0;
    entry.Location = 0;
    entry.PosDamping = 100;
    entry.AngDamping = 100;
    copyCut(entry.Key, sizeof entry.Key, "NONE");
    entry.MinAlt = 50;
    entry.RollLock = ROLL_HORIZON;
    for (int k = 0; k < 3; ++k) {
        entry.RandomOffset[k] = 0;
        entry.OffSet[k] = 0;
        entry.LookAt[k] = 0;
    }
    entry.InitialOffsetCount = 0;
    entry.LookAtObj = 0;
    entry.LookPitch = 0;
    entry.LookHeading = 0;
    // The default distances are 20 feet, with a range of 10 to 50 feet and a step of 2 feet, in
    // world units.
    entry.Dist = 640;
    entry.DistMin = 320;
    entry.DistMax = 1600;
    entry.DistStep = 64;
    entry.XClamp[0] = 0;
    entry.YClamp[0] = 0;
    entry.Insts = nullptr;
    entry.HUDCenter = 99;
    entry.HUDHeight = 199;
    entry.Cockpit = 1;
}

// The word's position in the list becomes the Kind value; an unknown word leaves Kind unchanged.
void setCameraKind(ViewEntry& entry, const char* word) {
    static const char* const kinds[] = {"REL_CAM", "FIXED_REL_CAM", "DYNAMIC_CAM", "FIXED_DYNAMIC_CAM",
                                        "TRACK_CAM", "CLOSURE_CAM"};
    for (int k = 0; k < 6; ++k)
        if (equalsNoCase(word, kinds[k])) entry.Kind = static_cast<std::uint8_t>(k);
}

// The word's position in the list becomes RollLock; an unknown word keeps the ROLL_HORIZON default
// that setViewDefaults set.
void setRollLock(ViewEntry& entry, const char* word) {
    static const char* const locks[] = {"INSIDE", "NONE", "BANKING_HORIZON", "HORIZON", "DAMPED", "PLANE"};
    for (int k = 0; k < 6; ++k)
        if (equalsNoCase(word, locks[k])) entry.RollLock = static_cast<std::uint8_t>(k);
}

// Gives the cockpit word a non-null Insts that draws nothing, which differs from "None", the word
// that clears Insts.
void drawsNothing() {}

// An unknown word keeps the previous value, which is null after setViewDefaults.
void setInsts(ViewEntry& entry, const char* word) {
    if (equalsNoCase(word, "FrontInternalCock")) entry.Insts = drawsNothing;
    if (equalsNoCase(word, "BottomInfoBar")) entry.Insts = DrawSpeedAltText;
    if (equalsNoCase(word, "FullViewHUD")) entry.Insts = FullViewHUD;
    if (equalsNoCase(word, "InternalFullHUD")) entry.Insts = InternalFullHUD;
    if (equalsNoCase(word, "DisplayFullTarget")) entry.Insts = DisplayFullTarget;
    if (equalsNoCase(word, "None")) entry.Insts = nullptr;
}

// The checks and derived values of a block's end ("END", or the end of the file).
void closeView(ViewEntry& entry, int index) {
    // Each InitialOffSet line adds 3 to the count, so the keyword must appear exactly once or not
    // at all; two lines give 6 and are fatal.
    if (entry.InitialOffsetCount != 0 && entry.InitialOffsetCount != 3) {
        FatalError("ReadGenViews(), Views : ViewTable.InitialOffset[3] has wrong count = %d - viewnum = %d",
                   static_cast<int>(entry.InitialOffsetCount), index);
        return;
    }
    // Dynamic cameras start with the direction from OffSet to LookAt as their look pitch and
    // heading.
    if (entry.Kind == DYNAMIC_CAM || entry.Kind == FIXED_DYNAMIC_CAM) {
        Angle angles[2];
        GetDirectionAngles(angles, fromArray(entry.LookAt), fromArray(entry.OffSet));
        entry.LookPitch = angles[0];
        entry.LookHeading = angles[1];
        // Outside views also start at the distance from OffSet to LookAt. Example: OffSet
        // (0,0,-3200) with LookAt at zero gives a Dist of 3200, or 100 feet. Taking absolute
        // values per axis does not change the length.
        if (entry.Location != 0) {
            const std::int64_t d[3] = {magnitude64(std::int64_t{entry.LookAt[0]} - entry.OffSet[0]),
                                       magnitude64(std::int64_t{entry.LookAt[1]} - entry.OffSet[1]),
                                       magnitude64(std::int64_t{entry.LookAt[2]} - entry.OffSet[2])};
            entry.Dist = IntLength3D(wrap32(d[0]), wrap32(d[1]), wrap32(d[2]));
        }
    }
}

// One keyword line of a view block; false at "END".
bool readViewKeyword(Parser* parser, ViewEntry& entry, int index) {
    const char* keyword = nextToken(parser);
    if (equalsNoCase(keyword, "END")) return false;
    if (equalsNoCase(keyword, "Name")) {
        copyCut(entry.Name, sizeof entry.Name, nextToken(parser));
    } else if (equalsNoCase(keyword, "Key")) {
        copyCut(entry.Key, sizeof entry.Key, nextToken(parser));
    } else if (equalsNoCase(keyword, "CamBob")) {
        // Any word other than OFF turns bobbing on.
        entry.CamBob = equalsNoCase(nextToken(parser), "OFF") ? 0 : 1;
    } else if (equalsNoCase(keyword, "Location")) {
        // INSIDE gives 0 and any other word gives 1 (outside); many checks below read 0 as an
        // inside view.
        entry.Location = equalsNoCase(nextToken(parser), "INSIDE") ? 0 : 1;
    } else if (equalsNoCase(keyword, "PosDamping")) {
        // Stored as 100 minus the file's value, so a file value of 0 means no lag (100 makes the
        // eye jump to its target) and 70 gives 30, a 30% step per unit of rate. The accepted range
        // of -155 to 100 keeps the result within 0 to 255.
        entry.PosDamping = static_cast<std::uint8_t>(100 - scaledNumber(parser, 1.0, -155, 100, VIEWS_FILE, index));
    } else if (equalsNoCase(keyword, "AngDamping")) {
        entry.AngDamping = static_cast<std::uint8_t>(100 - scaledNumber(parser, 1.0, -155, 100, VIEWS_FILE, index));
    } else if (equalsNoCase(keyword, "MinAlt")) {
        // The scale of -32 turns feet into y-down world units: 50 feet gives -1600.
        entry.MinAlt = viewNumber(parser, -32.0, index);
    } else if (equalsNoCase(keyword, "RollLock")) {
        setRollLock(entry, nextToken(parser));
    } else if (equalsNoCase(keyword, "OffSet")) {
        viewTriple(parser, entry.OffSet, index);
    } else if (equalsNoCase(keyword, "RandomOffset")) {
        viewTriple(parser, entry.RandomOffset, index);
    } else if (equalsNoCase(keyword, "InitialOffSet")) {
        viewTriple(parser, entry.InitialOffset, index);
        // Counted for closeView's check that exactly one triple was given.
        entry.InitialOffsetCount += 3;
    } else if (equalsNoCase(keyword, "LookAtObj")) {
        // SOURCE gives 0, which aims at the LookAt point turned with the subject; any other word
        // gives 1, which aims at the target (see AimCamera).
        entry.LookAtObj = equalsNoCase(nextToken(parser), "SOURCE") ? 0 : 1;
    } else if (equalsNoCase(keyword, "LookAt")) {
        viewTriple(parser, entry.LookAt, index);
    } else if (equalsNoCase(keyword, "Dist")) {
        // Four numbers in feet: the starting distance, the minimum, the maximum and the step that
        // the look controls use.
        entry.Dist = viewNumber(parser, 32.0, index);
        entry.DistMin = viewNumber(parser, 32.0, index);
        entry.DistMax = viewNumber(parser, 32.0, index);
        entry.DistStep = static_cast<std::int16_t>(scaledNumber(parser, 32.0, INT16_MIN, INT16_MAX, VIEWS_FILE, index));
    } else if (equalsNoCase(keyword, "XClamp")) {
        // Element 0 marks the clamp as given; the two angles follow in clampAngle's folded form.
        entry.XClamp[0] = 1;
        entry.XClamp[1] = clampAngle(parser, index);
        entry.XClamp[2] = clampAngle(parser, index);
    } else if (equalsNoCase(keyword, "YClamp")) {
        entry.YClamp[0] = 1;
        entry.YClamp[1] = clampAngle(parser, index);
        entry.YClamp[2] = clampAngle(parser, index);
    } else if (equalsNoCase(keyword, "HUDCenter")) {
        entry.HUDCenter = static_cast<std::int16_t>(scaledNumber(parser, 1.0, INT16_MIN, INT16_MAX, VIEWS_FILE, index));
    } else if (equalsNoCase(keyword, "HUDHeight")) {
        entry.HUDHeight = static_cast<std::int16_t>(scaledNumber(parser, 1.0, INT16_MIN, INT16_MAX, VIEWS_FILE, index));
    } else if (equalsNoCase(keyword, "Insts")) {
        setInsts(entry, nextToken(parser));
    } else if (equalsNoCase(keyword, "Cockpit")) {
        entry.Cockpit = equalsNoCase(nextToken(parser), "ON") ? 1 : 0;
    } else {
        // Any unknown keyword is fatal.
        FatalError("Unknown string in views.dat : %s view num=%d", keyword, index);
    }
    return true;
}

}  // namespace

// Every slot first gets the key NONE and the label "_", so slots the file does not fill match no
// view key and no sequence step label.
void ReadGenViews() {
    for (ViewEntry& entry : ViewTable) {
        copyCut(entry.Key, sizeof entry.Key, "NONE");
        copyCut(entry.Label, sizeof entry.Label, "_");
    }
    ParserFile source{openViewFile(VIEWS_FILE), nullptr};
    if (source.file == -1) {
        FatalError("ReadGenSeqs(), Views : Cannot open views4.dat");
        return;
    }
    source.parser = ParseNew(source.file);
    Parser* parser = source.parser;
    int count = 0;
    while (count < VIEW_TABLE_SIZE && readLine(parser)) {
        // Lines before a block's "#" header are skipped; the header's next token is the view's
        // label.
        if (std::strcmp(nextToken(parser), "#") != 0) continue;
        ViewEntry& entry = ViewTable[count];
        // Views are numbered in file order, so a view's number is the position of its block.
        setViewDefaults(entry, count, nextToken(parser));
        bool open = readLine(parser);
        if (open) {
            // The kind line's first token is skipped and its second names the camera kind.
            nextToken(parser);
            setCameraKind(entry, nextToken(parser));
            while ((open = readLine(parser)) && readViewKeyword(parser, entry, count)) {
            }
        }
        // The block is closed even when the text ends before its END, and reading then stops.
        closeView(entry, count);
        ++count;
        if (!open) break;
    }
}

// After each "# label" header, three lines give their second token as the display name, the key
// and the loop flag ("ON"). Step lines "label seconds feet" follow until END.
void ReadGenSeqs() {
    // A record the file does not fill has no steps (not a step to view 0).
    for (CameraSequenceRecord& sequence : CameraSequence) {
        copyCut(sequence.Key, sizeof sequence.Key, "NONE");
        copyCut(sequence.Label, sizeof sequence.Label, "_");
        sequence.StepView[0] = SEQUENCE_END;
    }
    ParserFile source{openViewFile(SEQUENCES_FILE), nullptr};
    if (source.file == -1) {
        FatalError("ReadGenSeqs(), Views : Cannot open seq4.dat");
        return;
    }
    source.parser = ParseNew(source.file);
    Parser* parser = source.parser;
    int count = 0;
    while (count < CAMERA_SEQUENCES && readLine(parser)) {
        if (std::strcmp(nextToken(parser), "#") != 0) continue;
        CameraSequenceRecord& sequence = CameraSequence[count];
        // The number SetView takes to start this sequence.
        sequence.Number = static_cast<std::uint8_t>(SequenceViewBase + count);
        copyCut(sequence.Label, sizeof sequence.Label, nextToken(parser));
        sequence.StepView[0] = SEQUENCE_END;
        bool open = true;
        char* const heads[2] = {sequence.DisplayName, sequence.Key};
        const std::size_t sizes[2] = {sizeof sequence.DisplayName, sizeof sequence.Key};
        for (int line = 0; line < 3 && (open = readLine(parser)); ++line) {
            nextToken(parser);
            const char* value = nextToken(parser);
            if (line < 2)
                copyCut(heads[line], sizes[line], value);
            else
                sequence.Loop = equalsNoCase(value, "ON") ? 1 : 0;
        }
        int steps = 0;
        while (open && (open = readLine(parser))) {
            const char* label = nextToken(parser);
            if (equalsNoCase(label, "END")) break;
            // A step is refused at SEQUENCE_STEPS - 1 so a slot remains for the SEQUENCE_END
            // written after the last step.
            if (steps == SEQUENCE_STEPS - 1) {
                FatalError("ReadGenSeqs(), Views : Too many steps in sequence %d", count);
                return;
            }
            int view = -1;
            // The first view whose label matches, compared case-insensitively, is used; this is
            // why ReadGenViews must have run first.
            for (int v = 0; v < VIEW_TABLE_SIZE && view < 0; ++v)
                if (equalsNoCase(ViewTable[v].Label, label)) view = v;
            if (view < 0) {
                // The names are the cameras of the views file: one cut short lacks some.
                FatalError("ReadGenSeqs(), Views : Cannot find cam name : %s (not among the views of %s)", label,
                           VIEWS_FILE);
                return;
            }
            sequence.StepView[steps] = static_cast<std::uint8_t>(view);
            // Seconds become ticks: 2.5 gives 125. The distance is in feet, and 0 disables the
            // distance check in StepCameraSequence.
            sequence.StepTime[steps] =
                static_cast<std::uint16_t>(scaledNumber(parser, 50.0, 0, INT16_MAX, SEQUENCES_FILE, count));
            sequence.StepDistance[steps] =
                static_cast<std::int32_t>(scaledNumber(parser, 32.0, INT32_MIN, INT32_MAX, SEQUENCES_FILE, count));
            ++steps;
        }
        // The text ended before the sequence's END: the file was cut short.
        if (!open) {
            FatalError("ReadGenSeqs(), Views : No END to sequence %d in seq4.dat", count);
            return;
        }
        sequence.StepView[steps] = SEQUENCE_END;
        ++count;
    }
    if (count == 0) {
        FatalError("ReadGenSeqs(), Views : No sequence in seq4.dat");
        return;
    }
    CameraRecord& camera = CurrentCameraRecord();
    // Reinit makes the next UpdateView call ResetCamera for both camera records.
    camera.Reinit = 1;
    camera.Sequence = -1;
    camera.SubjectValid = 1;
    camera.Live = 1;
    camera.Snap = 0;
    BrowseId = PlayerPlaneId;
}

// Every camera gets Sequence -1 (no sequence) and every sequence gets an empty step list, so
// SetView refuses a sequence that was never read.
void ResetViewStore() {
    std::memset(ViewTable, 0, sizeof ViewTable);
    std::memset(CameraSequence, 0, sizeof CameraSequence);
    for (CameraSequenceRecord& sequence : CameraSequence) sequence.StepView[0] = SEQUENCE_END;
    std::memset(CameraRecords, 0, sizeof CameraRecords);
    for (CameraRecord& camera : CameraRecords) camera.Sequence = -1;
    CurrentCamera = 0;
    for (std::int32_t& c : CameraOffset) c = 0;
    std::memset(HeadOffset, 0, sizeof HeadOffset);
    ViewNameTimer = 0;
    MotionCompensation = {0, 0, 0};
    DampingRate = 1.0f;
    ShakeTimer = 0;
    ShakeAmplitude = 0.0f;
    ShakeDecay = 0.0f;
    for (Angle& a : ShakeAngles) a = 0;
    CameraEye = {0, 0, 0};
    previousEyeTarget = {0, 0, 0};
    previousView = -1;
    previousSubject = nullptr;
    bobPhase = 0;
}

// Drops every subject and target pointer, and the damping memory's subject, so no old object is
// followed or compared after the store is released.
void ReleaseCameraObjects() {
    for (CameraRecord& camera : CameraRecords) {
        camera.Subject = nullptr;
        camera.Target = nullptr;
        camera.SubjectValid = 0;
        camera.TargetValid = 0;
    }
    previousSubject = nullptr;
    ReleaseViewObjects();
    ReleaseDirectorObjects();
}

// ---- geometry -------------------------------------------------------------------------------

void RotateVectorByAngles(const Angle angles[3], const std::int32_t v[3], std::int32_t out[3]) {
    const FixedMatrix m = rotationOf(angles[0], angles[1], angles[2]);
    bool large = false;
    for (int k = 0; k < 3; ++k)
        if (magnitude64(v[k]) > 55000) large = true;
    for (int row = 0; row < 3; ++row) {
        std::int64_t sum = 0;
        for (int col = 0; col < 3; ++col) {
            const std::int64_t element = large ? (m.m[3 * row + col] >> 7) : m.m[3 * row + col];
            sum += element * v[col];
        }
        out[row] = wrap32(large ? sum >> 8 : sum >> 15);
    }
}

// The same rotation in double precision, truncated toward zero and held at the int32 limits
// instead of wrapping.
void RotateVectorByAnglesFloat(const Angle angles[3], const std::int32_t v[3], std::int32_t out[3]) {
    const FixedMatrix m = rotationOf(angles[0], angles[1], angles[2]);
    for (int row = 0; row < 3; ++row) {
        double sum = 0.0;
        for (int col = 0; col < 3; ++col) sum += static_cast<double>(m.m[3 * row + col]) * v[col];
        const double value = std::trunc(sum / 32768.0);
        out[row] = value >= 2147483647.0 ? INT32_MAX : value <= -2147483648.0 ? INT32_MIN : static_cast<std::int32_t>(value);
    }
}

// The world difference is cut by 8 bits and then multiplied by the transpose (m[3*col+row]), which
// brings it into the subject's frame. The result is the pitch and heading of the target relative
// to the subject's nose.
void GetLookAngles(const IntVector& from, const Angle angles[3], const IntVector& to, Angle out[2]) {
    const std::int64_t d[3] = {(std::int64_t{to.x} - from.x) >> 8, (std::int64_t{to.y} - from.y) >> 8,
                               (std::int64_t{to.z} - from.z) >> 8};
    const FixedMatrix m = rotationOf(angles[0], angles[1], angles[2]);
    std::int32_t local[3];
    for (int row = 0; row < 3; ++row) {
        std::int64_t sum = 0;
        for (int col = 0; col < 3; ++col) sum += std::int64_t{m.m[3 * col + row]} * d[col];
        local[row] = wrap32(sum >> 15);
    }
    GetDirectionAngles(out, fromArray(local), IntVector{0, 0, 0});
}

// ---- the camera kinds -------------------------------------------------------------------------

void PlaceRelativeCamera() {
    CameraRecord& c = CurrentCameraRecord();
    std::int32_t turned[3];
    RotateVectorByAngles(c.SubjectAngles, c.Offset, turned);
    c.EyeTarget = plus(fromArray(turned), c.SubjectPos);
}

// The offset stays in world axes, so the eye keeps its compass bearing from the subject however
// the subject turns.
void PlaceFixedRelativeCamera() {
    CameraRecord& c = CurrentCameraRecord();
    c.EyeTarget = plus(fromArray(c.Offset), c.SubjectPos);
}

// The eye stands Dist behind the subject on the line from the target through the subject, with
// zero roll; the unrotated Offset is then added.
void PlaceTrackCamera() {
    CameraRecord& c = CurrentCameraRecord();
    Angle direction[2];
    GetDirectionAngles(direction, c.TargetPos, c.SubjectPos);
    const Angle angles[3] = {direction[0], direction[1], 0};
    const std::int32_t back[3] = {0, 0, wrap32(-std::int64_t{c.Dist})};
    std::int32_t turned[3];
    RotateVectorByAngles(angles, back, turned);
    c.EyeTarget = plus(plus(fromArray(turned), c.SubjectPos), fromArray(c.Offset));
}

// The eye is Dist back along the look pitch and heading. DYNAMIC_CAM adds LookAt and turns the
// result with the subject's attitude, so its orbit follows the airframe; FIXED_DYNAMIC_CAM orbits
// in world axes.
void PlaceOrbitCamera() {
    CameraRecord& c = CurrentCameraRecord();
    const Angle look[3] = {c.LookPitch, c.LookHeading, 0};
    const std::int32_t back[3] = {0, 0, wrap32(-std::int64_t{c.Dist})};
    std::int32_t w[3];
    RotateVectorByAngles(look, back, w);
    if (c.Kind == DYNAMIC_CAM) {
        const std::int32_t around[3] = {wrap32(std::int64_t{w[0]} + c.LookAt[0]),
                                        wrap32(std::int64_t{w[1]} + c.LookAt[1]),
                                        wrap32(std::int64_t{w[2]} + c.LookAt[2])};
        RotateVectorByAngles(c.SubjectAngles, around, w);
    }
    c.EyeTarget = plus(fromArray(w), c.SubjectPos);
}

// The eye stands beside the midpoint of subject and target, a quarter turn from their line. Its
// sideways offset of 2048 grows by f = half-distance × 0.00125, never below 1: a half-distance of
// 160000 gives f = 200 and 409600 units to the side. The eye keeps the midpoint's height plus
// Offset and aims at the midpoint.
void PlaceClosureCamera() {
    CameraRecord& c = CurrentCameraRecord();
    const IntVector m = {wrap32((std::int64_t{c.TargetPos.x} - c.SubjectPos.x) >> 1),
                         wrap32((std::int64_t{c.TargetPos.y} - c.SubjectPos.y) >> 1),
                         wrap32((std::int64_t{c.TargetPos.z} - c.SubjectPos.z) >> 1)};
    const double length = std::sqrt(static_cast<double>(m.x) * m.x + static_cast<double>(m.y) * m.y +
                                    static_cast<double>(m.z) * m.z);
    Angle direction[2];
    GetDirectionAngles(direction, c.TargetPos, c.SubjectPos);
    const Angle side[3] = {0, static_cast<Angle>(direction[1] + 0x4000), 0};
    const std::int32_t out[3] = {0, 0, 2048};
    std::int32_t s[3];
    RotateVectorByAngles(side, out, s);
    // The viewer's camera outside its 3D view stands farther off.
    const bool viewerMap = CurrentCamera == 1 && PlayState != PLAY_STATE_ACMI;
    double f = length * (viewerMap ? 0.002 : 0.00125);
    if (f < 1.0) f = 1.0;
    s[0] = wrap32(static_cast<std::int64_t>(s[0] * f));
    s[2] = wrap32(static_cast<std::int64_t>(s[2] * f));
    const IntVector midpoint = plus(c.SubjectPos, m);
    c.EyeTarget = {wrap32(std::int64_t{midpoint.x} + s[0] + c.Offset[0]), wrap32(std::int64_t{midpoint.y} + c.Offset[1]),
                   wrap32(std::int64_t{midpoint.z} + s[2] + c.Offset[2])};
    Angle aim[2];
    GetDirectionAngles(aim, midpoint, c.EyeTarget);
    c.TargetAngles[0] = aim[0];
    c.TargetAngles[1] = aim[1];
}

namespace {

void placeCameraAtSubject() { CurrentCameraRecord().EyeTarget = CurrentCameraRecord().SubjectPos; }

// The head position is in CameraOffset's units, 256 per world unit. The default (0, -32000,
// 215040) is (0, -125, 840) world units. In the cockpit view the head slides sideways with 0.8 of
// the look heading and forward with the look pitch; other inside views, except view 2, lean toward
// the target. The result is turned by the subject's attitude.
void setCockpitEyeOffset() {
    CameraRecord& c = CurrentCameraRecord();
    std::int32_t head[3] = {0, -32000, 215040};
    // Control mode 9 uses no head offset.
    if (PlayerState.controlMode == 9) head[0] = head[1] = head[2] = 0;
    if (c.ViewNumber == VIEW_COCKPIT) {
        // Example: a look heading of 0x4000 (16384) becomes 13107 before its sine is taken.
        const Angle turned = angleOf(static_cast<std::int64_t>(0.8 * signedAngle(c.LookHeading)));
        head[0] += sineOf(turned) / 4;
        head[2] += sineOf(c.LookPitch) / 16;
    } else if (c.ViewNumber != 2) {
        Angle look[2];
        GetLookAngles(c.SubjectPos, c.SubjectAngles, c.TargetPos, look);
        head[0] += sineOf(look[1]) / 4;
    }
    RotateVectorByAnglesFloat(c.SubjectAngles, head, CameraOffset);
}

void bobCamera() {
    CameraRecord& c = CurrentCameraRecord();
    // Bobbing runs only for outside views with the director active and a parent set, and never
    // while paused or on the AWACS map.
    if (Paused || PlayState == PLAY_STATE_AWACS || c.Location == 0 || !Director.Active || Director.Parent == nullptr) return;
    bobPhase = static_cast<Angle>(bobPhase + 100 * FrameTicks);
    c.Eye.y = wrap32(std::int64_t{c.Eye.y} + sineOf(bobPhase) / 1024);
}

void aimInsidePadlock() {
    CameraRecord& c = CurrentCameraRecord();
    // Applies only to inside views that look at an object. The pitch toward it is capped in the
    // rear wedge as in limitHead, and the result is rebuilt on the subject's attitude.
    if (c.Location != 0 || c.LookAtObj != 1) return;
    Angle look[2];
    GetLookAngles(c.SubjectPos, c.SubjectAngles, c.TargetPos, look);
    std::int32_t p = look[0];
    const std::int32_t h = look[1];
    if (p < 0x8000) {
        if (h > 0x4000 && h < 0x8000) {
            const std::int32_t limit = 12288 - (h - 0x4000) * 2 / 3;
            if (p > limit) p = limit;
        } else if (h > 0x8000 && h < 0xC000) {
            const std::int32_t limit = 12288 - (0xC000 - h) * 2 / 3;
            if (p > limit) p = limit;
        }
    }
    FixedMatrix m = rotationOf(c.SubjectAngles[0], c.SubjectAngles[1], c.SubjectAngles[2]);
    RotateMatrixY(m, static_cast<Angle>(h));
    RotateMatrixX(m, static_cast<Angle>(p));
    c.TargetAngles[0] = GetMatrixPitch(m);
    c.TargetAngles[1] = GetMatrixHeading(m);
}

}  // namespace

void TrackCameraObjects() {
    CameraRecord& c = CurrentCameraRecord();
    // With no subject the record is marked invalid and keeps its last position and angles.
    if (c.Subject == nullptr) {
        c.SubjectValid = 0;
        return;
    }
    if (c.FollowSubject) {
        c.SubjectPos = c.Subject->pos;
        c.SubjectAngles[0] = c.Subject->pitch;
        c.SubjectAngles[1] = c.Subject->heading;
        c.SubjectAngles[2] = c.Subject->roll;
    }
    // The target is followed only when it exists and FollowTarget is set; otherwise TargetValid is
    // cleared and TargetPos keeps its last value.
    if (c.Target != nullptr && c.FollowTarget)
        c.TargetPos = c.Target->pos;
    else
        c.TargetValid = 0;
}

namespace {

// The head limits of the cockpit view (angles as unsigned 16-bit values).
void limitHead(CameraRecord& c) {
    // Heading may not enter 0x7000 to 0x9000 around the tail, and pitch is held between 0xD000 and
    // 0x3000. Toward the rear the upward limit falls from 12288: a heading of 0x6000 gives 12288 -
    // 8192*2/3 = 6827.
    std::int32_t h = c.LookHeading;
    std::int32_t p = c.LookPitch;
    if (h > 0x7000 && h < 0x8000) h = 0x7000;
    if (h > 0x8000 && h < 0x9000) h = 0x9000;
    if (p > 0x3000 && p < 0x8000) p = 0x3000;
    if (p > 0x8000 && p < 0xD000) p = 0xD000;
    if (p < 0x8000) {
        if (h > 0x4000 && h < 0x8000) {
            const std::int32_t limit = 12288 - (h - 0x4000) * 2 / 3;
            if (p > limit) p = limit;
        } else if (h > 0x8000 && h < 0xC000) {
            const std::int32_t limit = 12288 - (0xC000 - h) * 2 / 3;
            if (p > limit) p = limit;
        }
    }
    c.LookHeading = static_cast<Angle>(h);
    c.LookPitch = static_cast<Angle>(p);
}

// Jumps the eye and angles straight to their targets and clears Snap, so the snap lasts one frame.
void snapCamera() {
    CameraRecord& c = CurrentCameraRecord();
    c.Eye = c.EyeTarget;
    for (int k = 0; k < 3; ++k) c.Angles[k] = c.TargetAngles[k];
    c.Snap = 0;
}

}  // namespace

// LookControls bits: 0x10/0x20 shorten or lengthen the distance, 0x08/0x04 change the pitch,
// 0x01/0x02 change the heading. Outside views step 700 per frame (not scaled by ticks) with the
// distance held in [DistMin, DistMax]. Inside views take the head tracker unless the zoom runs,
// else steps of 500 in pitch and 1100 in heading, the heading keys turning the opposite way to
// outside views.
void ApplyLookControls() {
    CameraRecord& c = CurrentCameraRecord();
    const std::uint8_t f = LookControls;
    if (c.Location != 0) {
        if (f & 0x10)
            c.Dist = wrap32(std::int64_t{c.Dist} - c.DistStep);
        else if (f & 0x20)
            c.Dist = wrap32(std::int64_t{c.Dist} + c.DistStep);
        if (c.Dist < c.DistMin) c.Dist = c.DistMin;
        if (c.Dist > c.DistMax) c.Dist = c.DistMax;
        if (f & 0x08)
            c.LookPitch = static_cast<Angle>(c.LookPitch - 700);
        else if (f & 0x04)
            c.LookPitch = static_cast<Angle>(c.LookPitch + 700);
        if (f & 0x01)
            c.LookHeading = static_cast<Angle>(c.LookHeading + 700);
        else if (f & 0x02)
            c.LookHeading = static_cast<Angle>(c.LookHeading - 700);
        return;
    }
    if (Joystick.trackerPresent && !zoomActive()) {
        if (c.ViewNumber != 2) {
            // A failed poll (a lost device) keeps the tracker's last values.
            DIPollHeadTracker();
            // The raw tracker values are centred: x = 0x4000 gives heading 0 and y = 0x3FFF gives
            // pitch 0.
            const auto x = static_cast<std::uint16_t>(Joystick.trackerValues[0]);
            const auto y = static_cast<std::uint16_t>(Joystick.trackerValues[1]);
            c.LookPitch = static_cast<Angle>(0x3FFF - y);
            c.LookHeading = static_cast<Angle>(x - 0x4000);
        }
    } else {
        if (f & 0x08)
            c.LookPitch = static_cast<Angle>(c.LookPitch - 500);
        else if (f & 0x04)
            c.LookPitch = static_cast<Angle>(c.LookPitch + 500);
        if (f & 0x01)
            c.LookHeading = static_cast<Angle>(c.LookHeading - 1100);
        else if (f & 0x02)
            c.LookHeading = static_cast<Angle>(c.LookHeading + 1100);
    }
    if (c.ViewNumber == VIEW_COCKPIT) limitHead(c);
}

void KeepCameraAboveGround() {
    CameraRecord& c = CurrentCameraRecord();
    // With y down, the lowest allowed eye height is MinAlt minus the ground height. An eye target
    // below it is lifted to it, and the look angles and distance go back to the entry's values,
    // which UpdateView wrote on the previous frame, so the look that hit the ground is undone.
    const std::int64_t level = std::int64_t{c.MinAlt} - GetGroundHeightFine(0, c.EyeTarget.x, c.EyeTarget.z);
    if (c.EyeTarget.y > level) {
        c.EyeTarget.y = wrap32(level);
        const ViewEntry& entry = ViewTable[c.ViewNumber % VIEW_TABLE_SIZE];
        c.LookPitch = entry.LookPitch;
        c.LookHeading = entry.LookHeading;
        c.Dist = entry.Dist;
    }
    const std::int64_t eyeLevel = std::int64_t{c.MinAlt} - GetGroundHeightFine(0, c.Eye.x, c.Eye.z);
    // The current eye is lifted too, with no reset of the look.
    if (c.Eye.y > eyeLevel) c.Eye.y = wrap32(eyeLevel);
}

void DampCameraPosition() {
    CameraRecord& c = CurrentCameraRecord();
    if (c.Live) {
        DampingRate = static_cast<float>((FrameTicks * 0.2 + DampingRate * 3.0) * 0.25);
    } else {
        MotionCompensation = {0, 0, 0};
        DampingRate = 1.0f;
    }
    if (c.PosDamping == 100) {
        c.Eye = c.EyeTarget;
    } else {
        // Compensation is computed only when view and subject match the last damped frame.
        if (previousView == c.ViewNumber && previousSubject == c.Subject)
            MotionCompensation = {wrap32(std::int64_t{previousEyeTarget.x} - c.EyeTarget.x),
                                  wrap32(std::int64_t{previousEyeTarget.y} - c.EyeTarget.y),
                                  wrap32(std::int64_t{previousEyeTarget.z} - c.EyeTarget.z)};
        if (c.PosDamping != 0) {
            std::int32_t eye[3], target[3], compensation[3];
            toArray(c.Eye, eye);
            toArray(c.EyeTarget, target);
            toArray(MotionCompensation, compensation);
            for (int k = 0; k < 3; ++k) {
                const double e = static_cast<double>(eye[k]) - compensation[k];
                // The shifted eye moves a fraction DampingRate × PosDamping / 100 of its gap to
                // the target: with a rate of 1.0 and PosDamping 30, an eye at 0 and a target at
                // 1000 move to 300.
                const double moved = std::trunc(e - (e - target[k]) * DampingRate * c.PosDamping * 0.01);
                eye[k] = wrap32(static_cast<std::int64_t>(moved));
            }
            c.Eye = fromArray(eye);
        }
        // A record that is not live stores view 0, so its next frame compensates only in view 0.
        previousView = c.Live ? c.ViewNumber : 0;
        previousSubject = c.Subject;
        previousEyeTarget = c.EyeTarget;
    }
    // Only the live camera is kept above the ground.
    if (c.Live) KeepCameraAboveGround();
}

void DampCameraAngles() {
    CameraRecord& c = CurrentCameraRecord();
    const int a = c.AngDamping;
    if (a == 100) {
        for (int k = 0; k < 3; ++k) c.Angles[k] = c.TargetAngles[k];
        return;
    }
    // Errors are read as signed shortest turns: a target of 0x0100 against 0xFF00 gives +512, not
    // a near-full circle.
    const std::int16_t pitchError = signedAngle(static_cast<Angle>(c.TargetAngles[0] - c.Angles[0]));
    const std::int16_t headingError = signedAngle(static_cast<Angle>(c.TargetAngles[1] - c.Angles[1]));
    if (c.RollLock == ROLL_BANKING_HORIZON) {
        // Banks against the heading error, 4 units per unit of error, held to ±0x3500: an error of
        // 1000 gives a target roll of -4000.
        std::int32_t bank = -4 * headingError;
        if (bank > 0x3500) bank = 0x3500;
        if (bank < -0x3500) bank = -0x3500;
        c.TargetAngles[2] = static_cast<Angle>(bank);
    }
    const std::int16_t rollError = signedAngle(static_cast<Angle>(c.TargetAngles[2] - c.Angles[2]));
    const std::int16_t errors[3] = {pitchError, headingError, rollError};
    // Each axis closes AngDamping percent of its error: +512 at 40 steps 204.
    for (int k = 0; k < 3; ++k)
        c.Angles[k] = static_cast<Angle>(c.Angles[k] + static_cast<std::int32_t>(errors[k] * a * 0.01f));
}

// Aims at the target when LookAtObj is 1, else at the LookAt point turned with the subject.
// ROLL_INSIDE takes its roll from the subject's matrix turned toward LookAt as seen from Offset.
// DYNAMIC_CAM turns the subject's matrix by the look angles plus the head offset: inside views
// take pitch, heading and roll from it, outside views only roll.
void AimCamera() {
    CameraRecord& c = CurrentCameraRecord();
    const FixedMatrix m = rotationOf(c.SubjectAngles[0], c.SubjectAngles[1], c.SubjectAngles[2]);
    std::int32_t lookAt[3];
    RotateVectorByAngles(c.SubjectAngles, c.LookAt, lookAt);
    const IntVector point = plus(fromArray(lookAt), c.SubjectPos);
    Angle aim[2];
    GetDirectionAngles(aim, c.LookAtObj == 1 ? c.TargetPos : point, c.Eye);
    c.TargetAngles[0] = aim[0];
    c.TargetAngles[1] = aim[1];
    if (c.RollLock == ROLL_INSIDE && c.Kind != DYNAMIC_CAM) {
        Angle along[2];
        GetDirectionAngles(along, fromArray(c.LookAt), fromArray(c.Offset));
        FixedMatrix turned = m;
        RotateMatrixY(turned, along[1]);
        RotateMatrixX(turned, along[0]);
        c.TargetAngles[2] = GetMatrixRoll(turned);
    }
    if (c.Kind == DYNAMIC_CAM) {
        const Angle* head = HeadOffset[CurrentCamera & 1];
        FixedMatrix turned = m;
        RotateMatrixY(turned, static_cast<Angle>(c.LookHeading + head[1]));
        RotateMatrixX(turned, static_cast<Angle>(c.LookPitch + head[0]));
        if (c.Location == 0) {
            c.TargetAngles[0] = GetMatrixPitch(turned);
            c.TargetAngles[1] = GetMatrixHeading(turned);
        }
        c.TargetAngles[2] = GetMatrixRoll(turned);
    }
}

// ROLL_PLANE copies the subject's roll outright, ROLL_DAMPED only sets the target so
// DampCameraAngles eases toward it, and ROLL_HORIZON levels the target. ROLL_INSIDE snaps an
// inside view's roll. ROLL_NONE and ROLL_BANKING_HORIZON are left alone; the latter is set in
// DampCameraAngles.
void ApplyRollLock() {
    CameraRecord& c = CurrentCameraRecord();
    switch (c.RollLock) {
    case ROLL_PLANE:
        c.TargetAngles[2] = c.SubjectAngles[2];
        c.Angles[2] = c.SubjectAngles[2];
        break;
    case ROLL_DAMPED:
        c.TargetAngles[2] = c.SubjectAngles[2];
        break;
    case ROLL_HORIZON:
        c.TargetAngles[2] = 0;
        break;
    case ROLL_INSIDE:
        if (c.Location == 0) c.Angles[2] = c.TargetAngles[2];
        break;
    default:
        break;
    }
}

void UpdateHeadMovement() {
    Angle* head = HeadOffset[CurrentCamera & 1];
    const CameraRecord& c = CurrentCameraRecord();
    if (c.ViewNumber != VIEW_COCKPIT) {
        head[0] = head[1] = 0;
        return;
    }
    const Plane* plane = GetPlane(PlayerPlaneId);
    if (plane == nullptr) return;
    // 32768/pi, the binary angle units per radian on a circle of 65536.
    constexpr double BINARY_PER_RADIAN = 10430.3783505;
    // The head lags against the pitch rate by 0.375 of the rate in binary units.
    head[0] = angleOf(static_cast<std::int64_t>(-plane->pitchRate * BINARY_PER_RADIAN * 1.5 * 0.25));
    double yaw = plane->yawRate * BINARY_PER_RADIAN;
    if (yaw < -1800.0) yaw = -1800.0;
    if (yaw > 1800.0) yaw = 1800.0;
    // The yaw rate is held to ±1800 units and a quarter taken, so the head turns at most ±450; 0.1
    // radian per second gives 1043 and then 260.
    head[1] = angleOf(static_cast<std::int64_t>(yaw * 0.25));
    const Angle pitch = plane->pitch;
    const bool nearVertical = (pitch > 0x3800 && pitch < 0x4800) || (pitch > 0xB800 && pitch < 0xC800);
    // Within 0x800 (about 11 degrees) of straight up or down, record 0's angles follow without
    // lag; elsewhere they close 40% per frame.
    CameraRecords[0].AngDamping = nearVertical ? 100 : 40;
}

void ShakeGroundRoll() {
    CameraRecord& c = CurrentCameraRecord();
    // Only an inside cockpit view with the player's plane on the ground jitters.
    if (c.Location != 0 || !c.Cockpit) return;
    const Plane* plane = GetPlane(PlayerPlaneId);
    if (plane == nullptr || !plane->onGround) return;
    // fmSpeed × 50 / 180: a speed of 360 gives an amplitude of 100, so the pitch jitters by -50 to
    // 49 each frame. The two flag bits add 60 each.
    std::int32_t amplitude = static_cast<std::int32_t>(plane->fmSpeed * 0.0055555557 * 50);
    if (PlayerState.flags & 0x04) amplitude += 60;
    if (plane->status & 0x10) amplitude += 60;
    if (amplitude <= 0) return;
    c.Angles[0] = static_cast<Angle>(c.Angles[0] + (NextRandom() % amplitude) - amplitude / 2);
}

// The step's timer runs down by FrameTicks. The step ends when the timer goes negative or, with a
// nonzero distance limit, when the eye is farther than the limit from the subject; with a limit of
// 0 the distance stays -1 and never ends a step.
void StepCameraSequence() {
    CameraRecord& c = CurrentCameraRecord();
    if (c.Sequence < 0 || c.Sequence >= CAMERA_SEQUENCES) {
        c.Sequence = -1;
        return;
    }
    const CameraSequenceRecord& sequence = CameraSequence[c.Sequence];
    const int step = c.SequenceStep >= 0 && c.SequenceStep < SEQUENCE_STEPS ? c.SequenceStep : SEQUENCE_STEPS - 1;
    const std::int64_t limit = sequence.StepDistance[step];
    std::int64_t distance = -1;
    if (limit != 0)
        distance = length64(std::int64_t{c.Eye.x} - c.SubjectPos.x, std::int64_t{c.Eye.y} - c.SubjectPos.y,
                            std::int64_t{c.Eye.z} - c.SubjectPos.z);
    c.StepTimer = static_cast<std::int16_t>(c.StepTimer - FrameTicks);
    if (c.StepTimer >= 0 && distance <= limit) return;
    ++c.SequenceStep;
    const std::uint8_t view = c.SequenceStep < SEQUENCE_STEPS ? sequence.StepView[c.SequenceStep] : SEQUENCE_END;
    // CancelSequence is cleared before each SetView so that SetView keeps this sequence running
    // instead of dropping it.
    if (view != SEQUENCE_END) {
        c.CancelSequence = 0;
        SetView(view);
        c.StepTimer = static_cast<std::int16_t>(sequence.StepTime[c.SequenceStep]);
    } else if (sequence.Loop) {
        c.CancelSequence = 0;
        SetView(sequence.Number);
    } else {
        c.Sequence = -1;
    }
}

// ---- selection ----------------------------------------------------------------------------------

int SetView(int n) {
    // The valid range is 0 up to SequenceViewBase + CAMERA_SEQUENCES - 1, except VIEW_TABLE_SIZE.
    // Numbers above VIEW_TABLE_SIZE start a sequence at CameraSequence[n - SequenceViewBase] and
    // show its first step's view.
    if (n < 0 || n >= SequenceViewBase + CAMERA_SEQUENCES || n == VIEW_TABLE_SIZE) return -1;
    CameraRecord& c = CurrentCameraRecord();
    if (n == 31) RandomiseFlyPastView();
    if (n == 54) RandomiseSideView();
    // A call not preceded by clearing the flag drops any running sequence; only StepCameraSequence
    // clears it first.
    if (c.CancelSequence == 1) c.Sequence = -1;
    c.CancelSequence = 1;
    if (n > VIEW_TABLE_SIZE) {
        const CameraSequenceRecord& sequence = CameraSequence[n - SequenceViewBase];
        c.Sequence = static_cast<std::int16_t>(n - SequenceViewBase);
        c.SequenceStep = 0;
        c.StepTimer = static_cast<std::int16_t>(sequence.StepTime[0]);
        copyCut(c.SequenceName, sizeof c.SequenceName, sequence.DisplayName);
        n = sequence.StepView[0];
        if (n >= VIEW_TABLE_SIZE) {
            // A sequence without steps (not read) has no view to show.
            c.Sequence = -1;
            return -1;
        }
    }
    const ViewEntry& entry = ViewTable[n];
    // Inside views are refused when there is neither a player plane nor a parachute.
    if (entry.Location == 0 && !playerPlanePresent() && !PlayerHasParachute()) return -1;
    c.TimeInView = 0;
    c.ViewNumber = static_cast<std::uint8_t>(n);
    // 120 ticks, or 2.4 seconds, of the view name.
    ViewNameTimer = 120;
    c.DisplayFlag = entry.DisplayFlag;
    c.MinAlt = entry.MinAlt;
    c.Location = entry.Location;
    INTERNAL = entry.Location;
    c.Insts = entry.Insts;
    c.LookAtObj = entry.LookAtObj;
    c.Kind = entry.Kind;
    c.PosDamping = entry.PosDamping;
    c.AngDamping = entry.AngDamping;
    c.RollLock = entry.RollLock;
    c.CamBob = entry.CamBob;
    c.HUDCenter = entry.HUDCenter;
    c.HUDHeight = entry.HUDHeight;
    c.Cockpit = entry.Cockpit;
    c.LookPitch = entry.LookPitch;
    c.LookHeading = entry.LookHeading;
    c.DistStep = entry.DistStep;
    copyCut(c.Key, sizeof c.Key, entry.Key);
    copyCut(c.ViewName, sizeof c.ViewName, entry.Name);
    auto randomPart = [](std::int32_t half) -> std::int64_t {
        if (half == 0) return 0;
        const std::int64_t span = 2 * std::int64_t{half};
        // A value spread evenly over [-half, half): a RandomOffset of 320 gives -320 to 319.
        return Random15() % span - half;
    };
    for (int k = 0; k < 3; ++k) {
        c.Offset[k] = wrap32(entry.OffSet[k] + randomPart(entry.RandomOffset[k]));
        c.LookAt[k] = entry.LookAt[k];
        c.XClamp[k] = entry.XClamp[k];
        c.YClamp[k] = entry.YClamp[k];
    }
    c.Dist = entry.Dist;
    c.DistMin = entry.DistMin;
    c.DistMax = entry.DistMax;
    // The eye is snapped to the initial offset and then the normal OffSet is restored, so position
    // damping carries the eye in from the initial place. Outside views also snap their angles.
    if (entry.InitialOffsetCount == 3) {
        for (int k = 0; k < 3; ++k) c.Offset[k] = wrap32(entry.InitialOffset[k] + randomPart(entry.RandomOffset[k]));
        if (c.Kind == FIXED_REL_CAM)
            PlaceFixedRelativeCamera();
        else
            PlaceRelativeCamera();
        c.Eye = c.EyeTarget;
        for (int k = 0; k < 3; ++k) c.Offset[k] = entry.OffSet[k];
        AimCamera();
        ApplyRollLock();
        if (c.Location != 0)
            for (int k = 0; k < 3; ++k) c.Angles[k] = c.TargetAngles[k];
    }
    for (std::int32_t& o : CameraOffset) o = 0;
    ApplyRezViewport(0);
    // The view objects are set up and stepped once, so the new view has its subject and target
    // before the next frame.
    SetUpViewObjects();
    StepViewObjects();
    return n;
}

int IsInsideView() { return CurrentCameraRecord().Location == 0 ? 1 : 0; }

void ResetCamera() {
    CameraRecord& c = CurrentCameraRecord();
    Wingman = nullptr;
    c.Snap = 0;
    c.Reinit = 0;
    c.Sequence = -1;
    c.SubjectValid = 1;
    bool fallback = false;
    // The subject is the player's plane, else the first plane GetNextPlane(0) gives, else the
    // first element of the first target area, which also makes the camera snap and chooses the
    // external view.
    ObjectHeader* subject = GetPlane(PlayerPlaneId);
    if (subject == nullptr) subject = GetPlane(GetNextPlane(0));
    if (subject == nullptr) {
        // No plane at all: the camera looks at the first target area's first element.
        subject = FirstAreaElementRecord();
        fallback = true;
        c.Snap = 1;
    }
    c.Subject = subject;
    c.FollowSubject = 1;
    c.FollowTarget = 1;
    if (subject != nullptr) {
        c.SubjectPos = subject->pos;
        c.SubjectAngles[0] = subject->pitch;
        c.SubjectAngles[1] = subject->heading;
        c.SubjectAngles[2] = subject->roll;
    } else {
        c.SubjectValid = 0;
    }
    // The eye starts 9000 units (about 281 feet) above and behind the subject; with no subject it
    // uses the previous SubjectPos.
    c.Eye = {c.SubjectPos.x, wrap32(std::int64_t{c.SubjectPos.y} - 9000), wrap32(std::int64_t{c.SubjectPos.z} + 9000)};
    c.EyeTarget = c.Eye;
    for (int k = 0; k < 3; ++k) c.Angles[k] = c.TargetAngles[k] = c.SubjectAngles[k];
    BrowseType = 1;
    BrowseId = -1;
    BrowseObject = nullptr;
    FollowedWeapon = nullptr;
    WeaponLingerTimer = 0;
    SetView(fallback || DemoRunning ? VIEW_EXTERNAL : VIEW_COCKPIT);
}

// Turns the director off if it is active and makes the player's plane the subject again, keeping
// the current view.
void FollowPlayerPlane() {
    Plane* plane = GetPlane(PlayerPlaneId);
    if (plane == nullptr) return;
    if (Director.Active) ToggleSmartView();
    CameraRecord& c = CurrentCameraRecord();
    c.SubjectValid = 1;
    c.Snap = 0;
    c.Reinit = 0;
    c.Subject = plane;
    c.FollowSubject = 1;
    c.FollowTarget = 1;
    c.SubjectPos = plane->pos;
    c.SubjectAngles[0] = plane->pitch;
    c.SubjectAngles[1] = plane->heading;
    c.SubjectAngles[2] = plane->roll;
}

void SelectViewByKey(const char* name) {
    CameraMessageTimer = 0;
    BrowseInfoTimer = 0;
    CameraRecord& c = CurrentCameraRecord();
    // The death view and the demo control mode ignore view keys.
    if (c.ViewNumber == VIEW_DEATH || PlayerState.controlMode == CONTROL_MODE_DEMO) return;
    if ((c.ViewNumber == 9 || c.ViewNumber == 26) && !equalsNoCase(name, "F6") && !equalsNoCase(name, "F10"))
        StopEffectSounds();
    if (playerPlanePresent() && Director.Active) ToggleSmartView();
    if (zoomActive()) DoCockpitZoom(255, 6);
    // The search starts after the running sequence, so repeated presses cycle through sequences
    // that share a key; ten sequence slots are checked before views are tried.
    int index = c.Sequence >= 0 ? c.Sequence + 1 : 0;
    for (int tries = 0; tries < 10; ++tries, ++index) {
        if (index >= CAMERA_SEQUENCES) index = 0;
        if (equalsNoCase(CameraSequence[index].Key, name)) {
            c.Sequence = -1;
            SetView(CameraSequence[index].Number);
            return;
        }
    }
    // Views are searched from the one after the current view, wrapping, with VIEW_TABLE_SIZE + 1
    // tries so the current view is checked last and repeated presses cycle through views that
    // share a key.
    index = c.ViewNumber + 1;
    for (int tries = 0; tries < VIEW_TABLE_SIZE + 1; ++tries, ++index) {
        if (index >= VIEW_TABLE_SIZE) index = 0;
        if (equalsNoCase(ViewTable[index].Key, name)) {
            c.Sequence = -1;
            c.FollowSubject = 1;
            c.FollowTarget = 1;
            SetView(index);
            return;
        }
    }
}

void ToggleViewDisplayFlag() {
    if (zoomActive()) return;
    CameraRecord& c = CurrentCameraRecord();
    // Only inside views toggle; the table and the record are both updated and the viewport is
    // applied again.
    if (c.Location == 0) {
        ViewEntry& entry = ViewTable[c.ViewNumber % VIEW_TABLE_SIZE];
        entry.DisplayFlag = entry.DisplayFlag ? 0 : 1;
        c.DisplayFlag = entry.DisplayFlag;
        ApplyRezViewport(0);
    }
    // PENDING: "GAME.CFG" is written here once the game options writer exists.
}

// ---- shake --------------------------------------------------------------------------------------------

void StartCameraShake(std::uint16_t ticks, float amplitude, float decay) {
    ShakeTimer = ticks;
    ShakeAmplitude = amplitude;
    ShakeDecay = decay;
}

void UpdateCameraShake() {
    // At zoom levels above 3 there is no shake.
    if (DoCockpitZoom(255, 2) > 3) {
        for (Angle& a : ShakeAngles) a = 0;
        return;
    }
    if (ShakeAmplitude > 1.0f) {
        const std::int32_t span = static_cast<std::int32_t>(ShakeAmplitude > 32767.0f ? 32767.0f : ShakeAmplitude);
        // While the amplitude exceeds 1, each angle takes a fresh random value in [0, amplitude)
        // every frame, capped at 32767.
        for (Angle& a : ShakeAngles) a = static_cast<Angle>(Random15() % span);
    }
    const std::int32_t left = static_cast<std::int32_t>(ShakeTimer) - FrameTicks;
    if (left < 0) {
        ShakeTimer = 0;
        for (Angle& a : ShakeAngles) a = 0;
    } else {
        ShakeTimer = static_cast<std::uint16_t>(left);
    }
    // The amplitude falls by ShakeDecay per frame, not per tick, and at zero the angles are
    // cleared.
    ShakeAmplitude -= ShakeDecay;
    if (ShakeAmplitude < 0.0f) {
        ShakeAmplitude = 0.0f;
        for (Angle& a : ShakeAngles) a = 0;
    }
}

// ---- the horizon and the update -----------------------------------------------------------------------

std::int16_t GetShapeViewDist(std::int16_t instance) {
    // Instances 0 and -1 have no shape and give 0; otherwise the value is the little-endian 16-bit
    // word of the shape's VIEW_DIST block.
    if (instance == 0 || instance == -1) return 0;
    std::size_t size = 0;
    const std::uint8_t* block = ssFindNamedBlock("VIEW_DIST", instance, &size);
    if (block == nullptr) return 0;
    ByteReader in(block, size);
    return in.s16le();  // a block too short for its word reads 0
}

void DrawHorizonShape(Angle pitch, Angle heading, Angle roll) {
    ClearDrawList();
    const CameraRecord& c = CurrentCameraRecord();
    const HorizonBandRecord* band = nullptr;
    // Bands are searched from last to first for one with a shape whose level (altitude >> 3, times
    // 256) exceeds the eye's y: an altitude of 8000 gives 256000. With none found, the flat
    // horizon is drawn instead.
    for (int i = HORIZON_BANDS - 1; i >= 0 && band == nullptr; --i) {
        const HorizonBandRecord& candidate = HorizonBand[i];
        const std::int64_t altitude = std::int64_t{candidate.altitude >> 3} * 256;
        if (candidate.shape != 0 && altitude > c.Eye.y) band = &candidate;
    }
    if (band == nullptr) {
        // The bands' eye height: the camera's height in whole world units
        // (y down), held to 16 bits as the term takes it.
        const std::int32_t y = c.Eye.y >> 8;
        const std::int32_t height = y < -32768 ? -32768 : (y > 32767 ? 32767 : y);
        HorizonCameraHeight = static_cast<std::int16_t>(height);
        DrawHorizon(pitch, roll, 0);
        return;
    }
    Angle skyPitch = pitch;
    Angle skyRoll = roll;
    // When the pitch lies from a quarter to half a turn, the sky is drawn at 0x8000 - pitch and
    // rolled half a turn: a pitch of 0x5000 gives a sky pitch of 0x3000.
    if (signedAngle(static_cast<Angle>(-pitch)) <= -0x4000) {
        skyPitch = static_cast<Angle>(0x8000 - pitch);
        skyRoll = static_cast<Angle>(roll + 0x8000);
    }
    SetSkyMatrix(skyPitch, skyRoll);
    // A band that does not turn with heading is drawn at heading 0.
    SetViewAngles(pitch, band->turnsWithHeading ? heading : 0, roll);
    EyePosition = EyePoint{0, 0, 0, 0, 0, 0};
    ssDraw(band->shape, 0, 0, 0);
    FlushDrawList();
    ClearDrawList();
}

// Runs in order: view-object step, tracking, head movement, the sequence step, then placement,
// position damping, bob, aim, roll lock and angle damping. Closure cameras skip the look controls,
// AimCamera and the padlock aim. The aim comes after position damping because it uses the damped
// eye.
void UpdateView(int horizon) {
    for (std::int32_t& o : CameraOffset) o = 0;
    if (CurrentCameraRecord().Reinit == 1) {
        // Camera 1 is reset first and camera 0 last, so both records get a subject and view and
        // CurrentCamera ends at 0.
        CurrentCamera = 1;
        ResetCamera();
        CurrentCamera = 0;
        ResetCamera();
    }
    CameraRecord& c = CurrentCameraRecord();
    StepViewObjects();
    TrackCameraObjects();
    UpdateHeadMovement();
    c.TimeInView = static_cast<std::uint16_t>(c.TimeInView + FrameTicks);
    // On the AWACS map the StepTimer serves as the dwell time before a new random element is
    // watched.
    if (PlayState == PLAY_STATE_AWACS && c.TimeInView > static_cast<std::uint16_t>(c.StepTimer)) {
        c.TimeInView = 0;
        WatchRandomAwacsElement();
    }
    if (c.Sequence != -1) StepCameraSequence();
    if (c.Kind == CLOSURE_CAM) {
        PlaceClosureCamera();
        DampCameraPosition();
        if (c.CamBob) bobCamera();
        DampCameraAngles();
        ApplyRollLock();
    } else {
        // The cockpit eye offset is computed before placement and added only when the eye is
        // handed to the renderer.
        if (c.Location == 0) setCockpitEyeOffset();
        switch (c.Kind) {
        case REL_CAM:
            PlaceRelativeCamera();
            break;
        case FIXED_REL_CAM:
            PlaceFixedRelativeCamera();
            break;
        case TRACK_CAM:
            ApplyLookControls();
            PlaceTrackCamera();
            break;
        case DYNAMIC_CAM:
        case FIXED_DYNAMIC_CAM:
            ApplyLookControls();
            if (c.Location == 0)
                placeCameraAtSubject();
            else
                PlaceOrbitCamera();
            break;
        default:
            break;
        }
        DampCameraPosition();
        if (c.CamBob) bobCamera();
        AimCamera();
        ApplyRollLock();
        aimInsidePadlock();
        DampCameraAngles();
        ShakeGroundRoll();
    }
    if (c.Snap == 1) snapCamera();
    ViewEntry& entry = ViewTable[c.ViewNumber % VIEW_TABLE_SIZE];
    // The live look is written back so reselecting the view, or KeepCameraAboveGround, resumes
    // from it.
    entry.LookPitch = c.LookPitch;
    entry.LookHeading = c.LookHeading;
    entry.Dist = c.Dist;
    if (c.Eye.x < 0) c.Eye.x = 0;
    if (c.Eye.z < 0) c.Eye.z = 0;
    // Whole world units for code that reads the coarse eye.
    c.EyeCoarse = {c.Eye.x >> 8, c.Eye.y >> 8, c.Eye.z >> 8};
    if (horizon && c.Live && !AwacsMapShown && DoCockpitZoom(255, 2) < 4) {
        // PENDING: on the AWACS map and in the recorder's viewer the sky goes
        // into their 3D view bitmaps, which are not built; it is not drawn there.
        if (PlayState != PLAY_STATE_AWACS && PlayState != PLAY_STATE_ACMI)
            DrawHorizonShape(static_cast<Angle>(-c.Angles[0]), static_cast<Angle>(-c.Angles[1]),
                             static_cast<Angle>(-c.Angles[2]));
    }
    // The renderer gets the negated camera angles plus the shake, scaled by 40 for pitch and
    // heading and 80 for roll.
    SetViewAngles(static_cast<Angle>(40 * ShakeAngles[0] - c.Angles[0]),
                  static_cast<Angle>(40 * ShakeAngles[1] - c.Angles[1]),
                  static_cast<Angle>(80 * ShakeAngles[2] - c.Angles[2]));
    // 16.16 of 8-foot units, wrapping by design.
    // While the cockpit zoom runs its eye offset, turned by the subject's
    // attitude, moves the eye onto the instrument.
    std::int32_t zoomEye[3] = {0, 0, 0};
    if (zoomActive()) RotateVectorByAnglesFloat(c.SubjectAngles, CockpitZoom.eye, zoomEye);
    // Unsigned arithmetic lets Eye × 256 plus the offsets wrap without overflow.
    const std::uint32_t eye[3] = {
        static_cast<std::uint32_t>(c.Eye.x) * 256u + static_cast<std::uint32_t>(CameraOffset[0]) + static_cast<std::uint32_t>(zoomEye[0]),
        static_cast<std::uint32_t>(c.Eye.y) * 256u + static_cast<std::uint32_t>(CameraOffset[1]) + static_cast<std::uint32_t>(zoomEye[1]),
        static_cast<std::uint32_t>(c.Eye.z) * 256u + static_cast<std::uint32_t>(CameraOffset[2]) + static_cast<std::uint32_t>(zoomEye[2])};
    SetEyePosition(static_cast<std::int32_t>(eye[0]), static_cast<std::int32_t>(eye[1]), static_cast<std::int32_t>(eye[2]));
    // The head offset is folded into Eye itself, so the next frame's damping starts from the
    // shifted eye.
    c.Eye.x = wrap32(std::int64_t{c.Eye.x} + (CameraOffset[0] >> 8));
    c.Eye.y = wrap32(std::int64_t{c.Eye.y} + (CameraOffset[1] >> 8));
    c.Eye.z = wrap32(std::int64_t{c.Eye.z} + (CameraOffset[2] >> 8));
    CameraEye = c.Eye;
}
