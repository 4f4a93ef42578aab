/*
 * Runs the player's targeting pod. UpdateTargetingPod copies the plane's position and attitude
 * into TargetingPod, merges queued PodRequests into the designated-point record, and handles the
 * initialise and reset bits. It then repacks zoom, track request and laser into
 * TargetingPod.control, applies box-size and slew input, and publishes the aim point while
 * tracking. StepPodPage acts on the packed track request and steps the holding, slewed and
 * tracking states, rendering the pod picture and placing the cross-hair. DrawPodOverlay draws the
 * symbology and stores the picture centre that later cross-hair placement subtracts. A separate
 * list of released weapons feeds UpdateTimeToImpact.
 */
#include "avionics/pod.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "avionics/target.h"
#include "avionics/views.h"
#include "cockpit/buttons.h"
#include "cockpit/dispcmd.h"
#include "cockpit/hud.h"
#include "cockpit/hudvars.h"
#include "cockpit/mfdview.h"
#include "core/gametime.h"
#include "render/drawlist.h"
#include "render/font.h"
#include "render/viewmatrix.h"
#include "sim/craters.h"
#include "sim/gamemain.h"
#include "sim/gamestate.h"
#include "sim/planedraw.h"
#include "sim/predict.h"
#include "sim/smoke.h"
#include "sim/stations.h"
#include "sim/terrain.h"
#include "sim/weapons.h"
#include "sim/weapontypes.h"
#include "sim/world.h"
#include "sim/wpalien.h"
#include "sim/wpgbased.h"
#include "sound/betty.h"
#include "sound/effects.h"

// The designated-point record: SetPodPlayerFlag and SetDesignatedPointOnTarget write it directly.
DesignatedPointRecord PodState = {};
// Start value: state POD_UNINITIALISED and the smallest box, so StepPodPage draws nothing until an
// initialise.
const TargetingPodState TargetingPodStart = {{0, 0, 0}, 0, 0, 0, 0, 0, {0, 0, 0}, {0, 0, 0}, {0, 0, 0},
                                             POD_UNINITIALISED, 0, 0, 0, 0, 0, 0, 0, 0, POD_BOX_MIN, 0, 0, 0, 0};
TargetingPodState TargetingPod = TargetingPodStart;
// Requests queued for the pod (zoom, track, laser, reset), consumed by takeRequests during
// UpdateTargetingPod.
PodRequestRecord PodRequests = {0, 0, 0, 0};
// Permanent ids of recent releases, oldest first; -1 marks an empty or vanished slot.
ObjectId ReleasedWeapons[RELEASED_WEAPONS] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
std::int16_t ReleasedWeaponCount = 0;

namespace {

// Palette index used for every pod line, fill and text.
constexpr int POD_COLOUR = 5;
constexpr std::uint8_t W_AGM65G = 15, W_AGM65H = 16, W_AGM84A = 17, W_AGM84E = 18, W_AGM88 = 20, W_JDAM = 28,
                       W_GBU24 = 29, W_MK82R = 36, W_MK82F = 37, W_MK83F = 38, W_MK20 = 46;
// The GBU24 cue's prediction point lies this far ahead (MoveAlongAnglesFine units).
constexpr std::int32_t GBU24_LOOKAHEAD = 19430400;
// Warning number and timeout passed to SayBettyWarning when the GBU24 cue shows.
constexpr int GBU24_WARNING = 9, GBU24_WARNING_TIMEOUT = 15;
// Eye distances of the picture of a target: 256 x the shape's view distance,
// or these without one.
constexpr std::int32_t TARGET_EYE_TRACKING = 51200, TARGET_EYE_LOOKING = 204800;
// The tracking view's eye stays at least this far above the ground under it (world units).
constexpr std::int32_t EYE_GROUND_MARGIN = 1024;

// Slaved while LANTIRNMODE is nonzero; initialisePod sets it to 1.
bool slaved() { return LANTIRNMODE != 0; }
// Bits 4-6 of the packed control: 1 returns to the start point, 2 to the last track point, and 3
// starts tracking.
int trackRequest() { return (TargetingPod.control >> 4) & 7; }
int zoomRequest() { return TargetingPod.control & POD_ZOOM_MASK; }

std::int32_t saturate(std::int64_t v) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
}
// a x b / c without overflow: the largest 32-bit value of the right sign instead.
std::int32_t mulDiv(std::int64_t a, std::int64_t b, std::int64_t c) {
    // A zero divisor (a ray parallel to sea level) gives the extreme of the product's sign instead
    // of dividing.
    if (c == 0) return a * b >= 0 ? INT32_MAX : INT32_MIN;
    // The product goes through long double because a · b can exceed 64-bit range before the
    // division.
    const long double r = static_cast<long double>(a) * b / c;
    if (r >= 2147483647.0L) return INT32_MAX;
    if (r <= -2147483648.0L) return INT32_MIN;
    return static_cast<std::int32_t>(r);
}

// Halves the three differences together until each fits 16 bits.
void halveToShort(std::int64_t d[3]) {
    // Halving all three together keeps their ratio and so the direction. For example, (100000,
    // -5000, 0) halves twice to (25000, -1250, 0).
    while (std::llabs(d[0]) > 0x7FFF || std::llabs(d[1]) > 0x7FFF || std::llabs(d[2]) > 0x7FFF)
        for (int i = 0; i < 3; ++i) d[i] /= 2;
}

// The 16-bit pitch and heading of the direction from `from` to `to`.
void lookAngles(const IntVector& from, const IntVector& to, Angle& pitch, Angle& heading) {
    std::int64_t d[3] = {std::int64_t{to.x} - from.x, std::int64_t{to.y} - from.y, std::int64_t{to.z} - from.z};
    halveToShort(d);
    const double horizontal = std::sqrt(double(d[0]) * d[0] + double(d[2]) * d[2]);
    constexpr double SCALE = 32768.0 / 3.14159265358979323846;
    // atan2 radians times 32768/π put a half turn at 32768. A difference of (0, 100, 100) gives
    // pitch 8192, with positive pitch meaning y grows toward the target.
    pitch = static_cast<Angle>(static_cast<std::int32_t>(std::atan2(double(d[1]), horizontal) * SCALE));
    heading = static_cast<Angle>(static_cast<std::int32_t>(std::atan2(double(d[0]), double(d[2])) * SCALE));
}

void takeRequests(DesignatedPointRecord& point) {
    // The zoom request is copied on every call and never cleared, so it persists until changed.
    point.control = static_cast<std::uint16_t>((point.control & ~POD_ZOOM_MASK) | (PodRequests.zoom & 3));
    // The track and reset requests are cleared once taken, so each acts on one update only.
    if (PodRequests.track != 0) {
        point.control = static_cast<std::uint16_t>((point.control & ~POD_TRACK_MASK) |
                                                   ((PodRequests.track & 7) << POD_TRACK_SHIFT));
        PodRequests.track = 0;
    }
    // The laser request only sets the bit; nothing here clears it.
    if (PodRequests.laser) point.control |= POD_LASER;
    if (PodRequests.reset) {
        point.control |= POD_RESET;
        PodRequests.reset = 0;
    }
}

void defaultLook() {
    // The default look: holding, cross-hair and picture centre at the origin, default look-down
    // pitch, smallest box, not tracking.
    TargetingPod.trackState = POD_HOLDING;
    TargetingPod.crossX = TargetingPod.crossY = 0;
    TargetingPod.centreX = TargetingPod.centreY = 0;
    TargetingPod.headingOffset = 0;
    TargetingPod.pitchOffset = POD_DEFAULT_PITCH;
    TargetingPod.boxSize = POD_BOX_MIN;
    TargetingPod.tracking = 0;
}

void initialisePod(DesignatedPointRecord& point) {
    // The record's position at initialise becomes the start point that track request 1 returns to.
    TargetingPod.start = point.pos;
    point.id = POD_POINT_ID;
    point.shape = -1;
    point.objectClass = 4;  // the record's class byte (its id range gives the lookups OBJECT_LANTIRN)
    point.word = 1;
    point.slewX = point.slewY = 0;
    // Keeps only the record's 0x9000 bits and sets 0x0008, 0x0020 and the laser bit, discarding
    // every other pending control bit.
    point.control = static_cast<std::uint16_t>((point.control & 0x9000) | 0x0008 | 0x0020 | POD_LASER);
    TargetingPod.aim = TargetingPod.start;
    defaultLook();
    LANTIRNMODE = 1;
}

void resetPod(DesignatedPointRecord& point) {
    point.slewX = point.slewY = 0;
    // Clearing POD_RESET here makes the reset act once; the laser bit and 0x0020 are set again as
    // at initialise.
    point.control = static_cast<std::uint16_t>((point.control | 0x0020 | POD_LASER) & ~(0x0001 | 0x0002 | 0x0040 | 0x0080 | POD_RESET));
    PodRequests.zoom = 0;
    mfdSetButton(0, "TrackLantirn", nullptr, nullptr);
    mfdSetButton(0, "ZoomImage", nullptr, nullptr);
    defaultLook();
}

// The current target, when the pod frames it: slaved, not mode 5, a plane or ground unit.
const ObjectHeader* framedTarget() {
    if (!slaved() || TargetingMode == 5 || CurrentTargetObject == nullptr) return nullptr;
    const ObjectClass c = GetObjectClass(ResolvedTargetId);
    if (c != OBJECT_PLANE && c != OBJECT_GBASED) return nullptr;
    const ObjectHeader* target = GetMobile(ResolvedTargetId);
    // The resolved id's mobile must be the very object whose position CurrentTargetObject points
    // at; otherwise nothing is framed.
    return target != nullptr && &target->pos == CurrentTargetObject ? target : nullptr;
}

// Shifts the projection scale and the world sounds for the picture and puts
// them back on every path out.
struct PictureSettings {
    // The scale and the sound switch are captured at construction, so the destructor restores the
    // values from before any shift.
    std::int32_t scaleX = ProjectionScaleX, scaleY = ProjectionScaleY;
    std::uint8_t sounds = worldSoundsOn;
    ~PictureSettings() {
        SetProjectionScaleAndPlanes(scaleX, scaleY);
        // Sounds are re-enabled only if they were on before and are off now, so a picture never
        // turns them on.
        if (sounds && !worldSoundsOn) EnableWorldSounds();
    }
};

void renderPodView(const IntVector& eye, Angle pitch, Angle heading) {
    // The view angles are kept for screenRayAtSeaLevel, which rebuilds screen rays in this view.
    TargetingPod.viewPitch = pitch;
    TargetingPod.viewHeading = heading;
    // step is 1 while a target is framed and 2 otherwise, doubled at zoom 2. For example, GameRez
    // 1 with step 4 on the large display gives 1 + 4 - 2 + 1 = 4 doublings.
    int step = slaved() && TargetingMode != 5 && CurrentTargetObject != nullptr ? 1 : 2;
    if (zoomRequest() == 2) step *= 2;
    PictureSettings restore;
    int doublings = std::max(0, GameRez + step - 2) + (TargetingPod.largeDisplay ? 1 : 0);
    ShiftProjectionScale(doublings, doublings);
    // PENDING: the engine's detail value raised by (REZ + step - 1) for the
    // picture comes with the engine's level-of-detail bias (SetEngineDetail).
    ClearDrawList();
    DrawHorizonShape(static_cast<Angle>(-pitch), static_cast<Angle>(-heading), 0);
    // Fine coordinates move up 8 bits as unsigned, so negative values shift without signed-shift
    // trouble.
    SetEyePosition(static_cast<std::int32_t>(static_cast<std::uint32_t>(eye.x) << 8),
                   static_cast<std::int32_t>(static_cast<std::uint32_t>(eye.y) << 8),
                   static_cast<std::int32_t>(static_cast<std::uint32_t>(eye.z) << 8));
    SetViewAngles(static_cast<Angle>(-pitch), static_cast<Angle>(-heading), 0);
    // World sounds stay off only while planes and ground units are drawn; afterwards they return
    // if they were on.
    if (worldSoundsOn) DisableWorldSounds();
    DrawPlanesInSubView(eye.x, eye.y, eye.z);
    DrawGroundUnits(eye.x, eye.y, eye.z);
    if (restore.sounds) EnableWorldSounds();
    // Terrain takes coordinates 8 bits coarser than the eye.
    DrawTerrainAround(CurrentWorldId, eye.x >> 8, eye.z >> 8, 0);
    DrawCraters();
    DrawWeapons();
    DrawParticles();
    FlushDrawList();
}

// Draws the picture: a framed target, else toward the aim point while
// tracking, else along the look angles.
void drawPicture(bool trackingStep) {
    if (const ObjectHeader* target = framedTarget()) {
        Angle angles[2];
        GetDirectionAngles(angles, target->pos, TargetingPod.position);
        TargetingPod.aim = target->pos;
        const std::int16_t view = GetShapeViewDist(target->shape);
        // The eye backs off 256 × the shape's view distance. For view 40 that is 10240 while
        // tracking and 15360 otherwise; without a view distance it is 51200 or 204800.
        std::int32_t back = trackingStep ? (view > 0 ? 256 * view : TARGET_EYE_TRACKING)
                                         : (view > 0 ? 256 * (view + 20) : TARGET_EYE_LOOKING);
        IntVector eye = target->pos;
        MoveAlongAnglesFine(eye, angles, -back);
        if (trackingStep) {
            // Ground height is negated because y grows downward; an eye lower than 1024 above the
            // ground is lifted to that margin.
            const std::int32_t ground = -GetGroundHeightFine(0, eye.x, eye.z);
            if (eye.y > ground - EYE_GROUND_MARGIN) eye.y = ground - EYE_GROUND_MARGIN;
            // The offsets are rewritten while tracking, so losing the target continues the look
            // from the same direction.
            TargetingPod.pitchOffset = static_cast<Angle>(angles[0] - TargetingPod.basePitch);
            TargetingPod.headingOffset = static_cast<Angle>(angles[1] - TargetingPod.baseHeading);
        }
        renderPodView(eye, angles[0], angles[1]);
        return;
    }
    if (trackingStep) {
        Angle pitch = 0, heading = 0;
        lookAngles(TargetingPod.position, TargetingPod.aim, pitch, heading);
        // The offsets are again kept in step with the tracked direction, so a later holding frame
        // looks the same way.
        TargetingPod.pitchOffset = static_cast<Angle>(pitch - TargetingPod.basePitch);
        TargetingPod.headingOffset = static_cast<Angle>(heading - TargetingPod.baseHeading);
        renderPodView(TargetingPod.position, pitch, heading);
        return;
    }
    // Holding and slewed frames look along the plane's attitude plus the stored offsets.
    renderPodView(TargetingPod.position, static_cast<Angle>(TargetingPod.basePitch + TargetingPod.pitchOffset),
                  static_cast<Angle>(TargetingPod.baseHeading + TargetingPod.headingOffset));
}

void updateCrosshair() {
    std::int64_t d[3] = {std::int64_t{TargetingPod.aim.x} - TargetingPod.position.x,
                         std::int64_t{TargetingPod.aim.y} - TargetingPod.position.y,
                         std::int64_t{TargetingPod.aim.z} - TargetingPod.position.z};
    // Only the aim's direction from the pod matters here; halving brings the offset into range and
    // adds it to the pod's coarse position.
    halveToShort(d);
    std::int16_t p[2];
    // When the point does not project, the cross-hair keeps its previous place.
    if (!mfdProjectPoint(p, static_cast<std::int32_t>((TargetingPod.position.x >> 8) + d[0]),
                         static_cast<std::int32_t>((TargetingPod.position.y >> 8) + d[1]),
                         static_cast<std::int32_t>((TargetingPod.position.z >> 8) + d[2])))
        return;
    // Stored relative to the centre that DrawPodOverlay recorded, so the overlay adds it back to
    // its own centre.
    TargetingPod.crossX = static_cast<std::int16_t>(p[0] - TargetingPod.centreX);
    TargetingPod.crossY = static_cast<std::int16_t>(p[1] - TargetingPod.centreY);
}

void slewLookAngles() {
    const int ticks = FrameTicks;
    const int fine = zoomRequest() != 0;
    // The rate is per frame tick and four times finer when zoomed. For example, slewY 2 over 3
    // ticks unzoomed adds 2 · 16 · 3 = 96.
    TargetingPod.pitchOffset = static_cast<Angle>(TargetingPod.pitchOffset + TargetingPod.slewY * (fine ? 4 : 16) * ticks);
    TargetingPod.headingOffset =
        static_cast<Angle>(TargetingPod.headingOffset + TargetingPod.slewX * (fine ? 12 : 48) * ticks);
    // Re-aiming after the slew keeps the aim point on the new look line.
    AimPodAtLookDirection();
}

bool hasSlew() { return TargetingPod.slewX != 0 || TargetingPod.slewY != 0; }

void slewedStep() {
    if (hasSlew()) slewLookAngles();
    drawPicture(false);
    updateCrosshair();
}

// The sea-level point of the screen ray through (sx, sy) of the pod's view; false
// when the ray does not point downward.
bool screenRayAtSeaLevel(std::int32_t sx, std::int32_t sy, std::int32_t depth, std::int64_t out[2]) {
    const std::int64_t sp = sineOf(TargetingPod.viewPitch), cp = cosineOf(TargetingPod.viewPitch);
    const std::int64_t sh = sineOf(TargetingPod.viewHeading), ch = cosineOf(TargetingPod.viewHeading);
    // Forward (sin h cos p, sin p, cos h cos p), right (cos h, 0, -sin h),
    // down (-sin h sin p, cos p, -cos h sin p), all 1.15.
    const std::int64_t rx = (sh * cp >> 15) * depth + ch * sx - (sh * sp >> 15) * sy;
    // A positive ry means the ray heads toward larger y, which is down; otherwise it never reaches
    // sea level.
    const std::int64_t ry = sp * depth + cp * sy;
    const std::int64_t rz = (ch * cp >> 15) * depth - sh * sx - (ch * sp >> 15) * sy;
    if (ry <= 0) return false;
    const std::int64_t height = -std::int64_t{TargetingPod.position.y};
    // The ray is scaled by height / ry so that its y step equals the pod's height above sea level.
    out[0] = TargetingPod.position.x + std::int64_t{mulDiv(rx, height, ry)};
    out[1] = TargetingPod.position.z + std::int64_t{mulDiv(rz, height, ry)};
    return true;
}

}  // namespace

// The next UpdateTargetingPod sees the bit and initialises the pod.
void SetPodPlayerFlag() { PodState.control |= POD_INITIALISE; }

void SetDesignatedPointOnTarget(std::int32_t x, std::int32_t y, std::int32_t z) {
    // Outside slaved mode the record's position is left to the pod.
    if (slaved()) PodState.pos = {x, y, z};
}

int IsPodLineBlocked(std::int32_t x, std::int32_t y, std::int32_t z) {
    const IntVector& pod = TargetingPod.position;
    // The endpoint sits 8 coarse units above the point (y grows downward), so ground at the point
    // itself does not count as blocking.
    const std::int32_t px = x >> 8, py = (y >> 8) - 8, pz = z >> 8;
    SetCurrentSegment(pod.x >> 8, pod.y >> 8, pod.z >> 8, px, py, pz);
    if (!IsLineOfSightBlocked()) return 0;
    // A hit at height 0 is the sea surface and is not counted as blocking.
    if (HitPoint[1] == 0) return 0;  // the sea surface
    // Blocked only when the hit lies more than 3 coarse units from the endpoint on some axis;
    // HitPoint stays set for the callers.
    return std::abs(HitPoint[0] - px) > 3 || std::abs(HitPoint[1] - py) > 3 || std::abs(HitPoint[2] - pz) > 3;
}

void AimPodAtLookDirection() {
    const Angle p = static_cast<Angle>(TargetingPod.basePitch + TargetingPod.pitchOffset);
    const Angle h = static_cast<Angle>(TargetingPod.baseHeading + TargetingPod.headingOffset);
    const std::int64_t sp = sineOf(p);
    // A level look never meets sea level, and the aim is left unchanged.
    if (sp == 0) return;
    // r and the products in 64 bits: a low look reaches far.
    const std::int64_t r = -std::int64_t{TargetingPod.position.y} * 32768 / sp;
    const std::int64_t cp = cosineOf(p);
    const std::int64_t x = TargetingPod.position.x + (sineOf(h) * cp >> 15) * r / 32768;
    const std::int64_t z = TargetingPod.position.z + (cosineOf(h) * cp >> 15) * r / 32768;
    // A reach beyond 32 bits leaves the aim unchanged.
    if (x < INT32_MIN || x > INT32_MAX || z < INT32_MIN || z > INT32_MAX) return;
    const IntVector sea = {static_cast<std::int32_t>(x), 0, static_cast<std::int32_t>(z)};
    if (IsPodLineBlocked(sea.x, sea.y, sea.z))
        TargetingPod.aim = {HitPoint[0] * 256, HitPoint[1] * 256, HitPoint[2] * 256};
    else
        TargetingPod.aim = sea;
}

bool SlewPodTrackPoint() {
    const IntVector& pod = TargetingPod.position;
    const IntVector& aim = TargetingPod.aim;
    // The aim must lie below the pod; otherwise no line from the pod through it reaches sea level.
    if (aim.y <= pod.y) return false;
    const int ticks = std::max<int>(1, FrameTicks);
    // depth is the screen distance of the rays: larger depth means less ground per slew unit.
    // Dividing by ticks scales the step with frame time, so 2 ticks unzoomed give 800.
    const std::int32_t depth = (zoomRequest() != 0 ? 12000 : 1600) / ticks;
    // P0: where the line from the pod through the aim point meets sea level.
    const std::int64_t height = -std::int64_t{pod.y};
    const std::int64_t down = std::int64_t{aim.y} - pod.y;
    const std::int64_t p0x = pod.x + std::int64_t{mulDiv(std::int64_t{aim.x} - pod.x, height, down)};
    const std::int64_t p0z = pod.z + std::int64_t{mulDiv(std::int64_t{aim.z} - pod.z, height, down)};
    std::int64_t r1[2], r2[2];
    if (!screenRayAtSeaLevel(TargetingPod.crossX, TargetingPod.crossY, depth, r1)) return false;
    if (!screenRayAtSeaLevel(TargetingPod.crossX + TargetingPod.slewX, TargetingPod.crossY + TargetingPod.slewY, depth,
                             r2))
        return false;
    // The aim moves by the ground distance between the rays through the cross-hair and through the
    // cross-hair plus slew.
    const std::int64_t nx = p0x + (r2[0] - r1[0]), nz = p0z + (r2[1] - r1[1]);
    const std::int64_t dx = nx - pod.x, dz = nz - pod.z;
    // Points beyond POD_SLEW_RANGE on either axis or by approximate distance are refused, and the
    // aim stays.
    if (std::llabs(dx) > POD_SLEW_RANGE || std::llabs(dz) > POD_SLEW_RANGE) return false;
    if (ApproxDistance2D(static_cast<std::int32_t>(dx), static_cast<std::int32_t>(dz)) > POD_SLEW_RANGE) return false;
    const IntVector n = {static_cast<std::int32_t>(nx), 0, static_cast<std::int32_t>(nz)};
    if (!IsPodLineBlocked(n.x, n.y, n.z)) {
        TargetingPod.aim = n;
        return true;
    }
    // Short of N where the terrain meets the line.
    const double hx = HitPoint[0] * 256.0 - pod.x, hy = HitPoint[1] * 256.0 - pod.y, hz = HitPoint[2] * 256.0 - pod.z;
    const double ny = -double(pod.y);
    const double full = std::sqrt(double(dx) * dx + ny * ny + double(dz) * dz);
    const double f = full > 0 ? std::sqrt(hx * hx + hy * hy + hz * hz) / full : 0.0;
    TargetingPod.aim = {saturate(std::llround(pod.x + dx * f)), saturate(std::llround(pod.y + ny * f)),
                        saturate(std::llround(pod.z + dz * f))};
    return true;
}

bool GetGbu24ReleaseValue(std::int32_t& v) {
    const Plane* plane = GetPlane(PlayerPlaneId);
    if (plane == nullptr) return false;
    // The lookahead point starts above the pod at the aim's height and runs ahead along the
    // plane's heading.
    IntVector point = {TargetingPod.position.x, TargetingPod.aim.y, TargetingPod.position.z};
    const Angle ahead[2] = {0, plane->heading};
    MoveAlongAnglesFine(point, ahead, GBU24_LOOKAHEAD);
    // travel is measured to where point stands after the W_MK82F path prediction.
    PredictWeaponPathToPoint(W_MK82F, point);
    const std::int32_t travel = ApproxDistance2D(saturate(std::int64_t{point.x} - TargetingPod.position.x),
                                                 saturate(std::int64_t{point.z} - TargetingPod.position.z));
    const std::int64_t toAim = ApproxDistance2D(saturate(std::int64_t{TargetingPod.aim.x} - TargetingPod.position.x),
                                                saturate(std::int64_t{TargetingPod.aim.z} - TargetingPod.position.z));
    // along is the distance to the aim projected onto the look heading by the heading offset's
    // cosine.
    return Gbu24ValueOf(toAim * cosineOf(TargetingPod.headingOffset) >> 15, travel, v);
}

bool Gbu24ValueOf(std::int64_t along, std::int64_t travel, std::int32_t& v) {
    // No travel: the prediction failed (and would divide by 0).
    if (travel <= 0) return false;
    // For example, along 3000 and travel 2000 give 15 - 15 = 0, and along 2200 gives -4; the
    // result is capped at 20.
    v = static_cast<std::int32_t>(std::min<std::int64_t>(along * 10 / travel - 15, 20));
    return true;
}

// True only from -6 to 0; along 1500 with travel 2000 gives -8 and hides the cue.
bool Gbu24CueShown(std::int32_t v) { return v > -7 && v <= 0; }

void UpdateTargetingPod(Plane* plane, DesignatedPointRecord* point) {
    if (plane == nullptr || point == nullptr) return;
    TargetingPod.position = plane->pos;
    TargetingPod.basePitch = plane->pitch;
    TargetingPod.baseHeading = plane->heading;
    TargetingPod.baseRoll = plane->roll;
    // Requests merge before the initialise and reset checks, so a queued reset is handled in the
    // same update.
    takeRequests(*point);
    if (point->control & POD_INITIALISE) initialisePod(*point);
    if (point->control & POD_RESET) resetPod(*point);

    // The record's track field moves into bits 4-6 and the laser into 0x80; StepPodPage reads and
    // clears these.
    TargetingPod.control = static_cast<std::uint16_t>((point->control & POD_ZOOM_MASK) |
                                                      (((point->control & POD_TRACK_MASK) >> POD_TRACK_SHIFT) << 4) |
                                                      ((point->control & POD_LASER) ? 0x80 : 0));
    // Cleared in the record so a track request reaches StepPodPage only once.
    point->control &= static_cast<std::uint16_t>(~POD_TRACK_MASK);
    const int box = (point->control & POD_BOX_MASK) >> POD_BOX_SHIFT;
    // Box field 1 grows the box by 2 and 2 shrinks it by 2, kept within POD_BOX_MIN..POD_BOX_MAX;
    // the field is then cleared.
    int size = TargetingPod.boxSize + (box == 1 ? 2 : box == 2 ? -2 : 0);
    TargetingPod.boxSize = static_cast<std::uint8_t>(std::clamp<int>(size, POD_BOX_MIN, POD_BOX_MAX));
    point->control &= static_cast<std::uint16_t>(~POD_BOX_MASK);
    // Slew is clamped into 16 bits, taken once, and zeroed in the record.
    TargetingPod.slewX = static_cast<std::int16_t>(std::clamp<std::int32_t>(point->slewX, INT16_MIN, INT16_MAX));
    TargetingPod.slewY = static_cast<std::int16_t>(std::clamp<std::int32_t>(point->slewY, INT16_MIN, INT16_MAX));
    point->slewX = point->slewY = 0;
    // POD_DESIGNATED is cleared on every update and set again only while tracking below.
    point->control &= static_cast<std::uint16_t>(~POD_DESIGNATED);

    if (TargetingPod.tracking && !hasSlew() &&
        IsPodLineBlocked(TargetingPod.aim.x, TargetingPod.aim.y, TargetingPod.aim.z)) {
        // A tracked aim hidden by terrain, with no slew to move it, drops to holding. It also
        // leaves track request 1 for StepPodPage to take.
        TargetingPod.control = static_cast<std::uint16_t>((TargetingPod.control & ~0x70) | (1 << 4));
        mfdSetButton(0, "TrackLantirn", nullptr, nullptr);
        TargetingPod.aim = TargetingPod.trackPoint;
        TargetingPod.trackState = POD_HOLDING;
        TargetingPod.tracking = 0;
    }
    if (TargetingPod.trackState == POD_TRACKING && TargetingPod.tracking) {
        point->pos = TargetingPod.aim;
        point->control |= POD_DESIGNATED;
        // The GBU24 cue is recomputed only while tracking with that weapon selected; SHOWCUE is
        // otherwise left as it was.
        if (plane->selectedStation < NO_STATION && plane->stations[plane->selectedStation].weaponType == W_GBU24) {
            SHOWCUE = 0;
            std::int32_t v = 0;
            if (GetGbu24ReleaseValue(v) && Gbu24CueShown(v)) {
                SHOWCUE = 1;
                SayBettyWarning(GBU24_WARNING, GBU24_WARNING_TIMEOUT);
            }
        }
    } else if (!slaved()) {
        // INT32_MIN in y marks no valid designated point.
        point->pos.y = INT32_MIN;  // no valid point
    }
}

void StepPodPage(MFD* mfd) {
    // Detail 2 marks the large display, which adds one projection doubling in renderPodView.
    TargetingPod.largeDisplay = mfd != nullptr && mfd->detail == 2 ? 1 : 0;
    switch (trackRequest()) {
    case 1:
        TargetingPod.aim = TargetingPod.start;
        TargetingPod.trackState = POD_HOLDING;
        TargetingPod.tracking = 0;
        break;
    case 2:
        TargetingPod.aim = TargetingPod.trackPoint;
        TargetingPod.trackState = POD_HOLDING;
        TargetingPod.tracking = 0;
        break;
    case 3:
        AimPodAtLookDirection();
        TargetingPod.trackState = POD_TRACKING;
        TargetingPod.tracking = 1;
        break;
    default: break;
    }
    // The request is taken once.
    TargetingPod.control &= static_cast<std::uint16_t>(~0x70);
    // POD_SLEWED is never left in this step; only a track request, defaultLook or the lost-track
    // fallback changes the state.
    switch (TargetingPod.trackState) {
    case POD_SLEWED: slewedStep(); break;
    case POD_HOLDING:
        if (hasSlew()) {
            TargetingPod.trackState = POD_SLEWED;
            slewedStep();
        } else {
            drawPicture(false);
            updateCrosshair();
        }
        break;
    case POD_TRACKING:
        // A tracking frame draws once, and again when a slew moved the aim, so the picture and
        // cross-hair follow the new aim in the same frame.
        drawPicture(true);
        updateCrosshair();
        if (hasSlew() && SlewPodTrackPoint()) {
            drawPicture(true);
            updateCrosshair();
        }
        // Saved each tracking frame, so track request 2 and the lost-line fallback return to the
        // last tracked aim.
        TargetingPod.trackPoint = TargetingPod.aim;
        break;
    default: break;
    }
}

namespace {

void text(std::int32_t x, std::int32_t y, const char* s) {
    mfdSetTextPos(x, y);
    HudTextOut(s);
}

// All four edges of a square with half-width s around (x, y).
void drawBoxCorners(std::int32_t x, std::int32_t y, std::int32_t s) {
    mfdDrawLine(POD_COLOUR, x - s, y - s, x + s, y - s);
    mfdDrawLine(POD_COLOUR, x - s, y - s, x - s, y + s);
    mfdDrawLine(POD_COLOUR, x + s, y + s, x - s, y + s);
    mfdDrawLine(POD_COLOUR, x + s, y + s, x + s, y - s);
}

}  // namespace

bool PodLookMarkerRadius(std::int32_t& r, bool& flashing) {
    const std::int32_t s = TargetingPod.boxSize;
    const std::int64_t q = sineOf(TargetingPod.pitchOffset);
    // For example, with s = 10, offset 0 gives r = 295, clamped to 290 and flashing; offset 8192
    // gives 9598 · 295 / 32768 = 86; offset 16384 gives 0 and no marker.
    r = static_cast<std::int32_t>((32768 - q) * (305 - s) / 32768);
    flashing = false;
    if (r <= 2) return false;
    if (r > 300 - s) {
        r = 300 - s;
        flashing = true;
    }
    return true;
}

void DrawPodOverlay(std::int16_t centreX, std::int16_t centreY, std::uint8_t showTexts) {
    // The centre is stored for updateCrosshair, which subtracts it.
    TargetingPod.centreX = centreX;
    TargetingPod.centreY = centreY;
    const std::int32_t cx = centreX + TargetingPod.crossX, cy = centreY + TargetingPod.crossY;
    const std::int32_t s = TargetingPod.boxSize;
    if (TargetingPod.trackState == POD_TRACKING && TargetingPod.tracking) drawBoxCorners(cx, cy, s);

    std::int32_t r = 0;
    bool flashing = false;
    // A flashing marker hides while bit 4 of MsClock()/20 is set: 320 ms out of every 640 ms.
    if (PodLookMarkerRadius(r, flashing) && !(flashing && ((MsClock() / 20) & 0x10))) {
        SetRotation2D(TargetingPod.headingOffset);
        std::int16_t corner[4][2];
        const std::int16_t local[4][2] = {{-10, -10}, {10, -10}, {10, 10}, {-10, 10}};
        for (int i = 0; i < 4; ++i)
            Rotate2D(corner[i], local[i][0], static_cast<std::int16_t>(local[i][1] - (r + s)));
        std::int16_t list[2 + 8] = {POD_COLOUR, 4};
        for (int i = 0; i < 4; ++i) {
            list[2 + 2 * i] = static_cast<std::int16_t>(centreX + corner[i][0]);
            list[3 + 2 * i] = static_cast<std::int16_t>(centreY + corner[i][1]);
        }
        mfdFillPolygon(list);
    }

    // The four reference arms leave a 30-unit gap around the centre.
    mfdDrawLine(POD_COLOUR, centreX - 200, centreY, centreX - 30, centreY);
    mfdDrawLine(POD_COLOUR, centreX + 200, centreY, centreX + 30, centreY);
    mfdDrawLine(POD_COLOUR, centreX, centreY - 170, centreX, centreY - 30);
    mfdDrawLine(POD_COLOUR, centreX, centreY + 170, centreX, centreY + 30);

    const Plane* plane = GetPlane(PlayerPlaneId);
    const bool station = plane != nullptr && plane->selectedStation < NO_STATION;
    if (station) {
        // Six ticks from y -300 to 300, 120 apart, form the release scale.
        for (std::int32_t y = -300; y <= 300; y += 120) mfdDrawLine(POD_COLOUR, 470, y, 500, y);
        if (TargetingMode == 5) {
            const std::uint8_t type = plane->stations[plane->selectedStation].weaponType;
            std::int32_t v = 0;
            bool marker = false;
            std::int32_t y = 0;
            if (type == W_AGM65G) {
                marker = true;
                y = -300;
            } else if (type == W_GBU24 && GetGbu24ReleaseValue(v)) {
                marker = true;
                // v from 0 to 20 maps onto y -300 to 300; the cue range below 0 pins the marker to
                // the top tick.
                y = 30 * std::max(v, 0) - 300;
            }
            if (marker) mfdFillRect(POD_COLOUR, 450, y - 2, 500, y + 2);
        }
    }
    if (!showTexts) return;
    SetTextColour(POD_COLOUR);
    char line[64];
    std::snprintf(line, sizeof line, "%5ld", static_cast<long>(ALTITUDE));
    text(-450, -430, line);
    text(-200, -365, slaved() ? "SLAVED" : "FREE");
    const char* mark = "C";
    if (TargetingPod.trackState == POD_TRACKING) {
        // While tracking, "L" shows for positive blink. At one tick a frame it runs 3, 2, 1 shown
        // and 0, -1, -2, -3 hidden, then resets to 3.
        mark = TargetingPod.blink > 0 ? "L" : "";
        if (TargetingPod.blink > -3)
            TargetingPod.blink = static_cast<std::int16_t>(TargetingPod.blink - FrameTicks);
        else
            TargetingPod.blink = 3;
    }
    if (*mark) text(40, -365, mark);
    std::snprintf(line, sizeof line, "%.1fK", WAYDIST);
    text(150, -365, line);
    if (CURRENTTTI > 0) {
        std::snprintf(line, sizeof line, "TTI %d", CURRENTTTI);
        text(150, -300, line);
    }
    std::snprintf(line, sizeof line, "%02d:%02d:%02d", GameClock.hour, GameClock.minute, GameClock.second);
    text(-450, 430, line);
    if (station) {
        const char* name = GetWeaponTypeName(plane->stations[plane->selectedStation].weaponType);
        std::snprintf(line, sizeof line, "WEP %d %s", GetSelectedWeaponCount(), name != nullptr ? name : "");
        text(-200, 365, line);
    }
    // "SHOOT" is centred 50 units left of the middle.
    if (SHOWCUE) text(-(GetTextWidth("SHOOT") / 2) - 50, 200, "SHOOT");
}

// ---- released weapons --------------------------------------------------------------

void ResetReleasedWeapons() {
    // Every slot is emptied and the count zeroed.
    for (ObjectId& id : ReleasedWeapons) id = -1;
    ReleasedWeaponCount = 0;
}

void RecordReleasedWeapon(ObjectId permanentId) {
    const Weapon* weapon = GetWeapon(permanentId);
    if (weapon == nullptr) return;
    switch (weapon->type) {
    // Only these weapon types are recorded; others return.
    case W_AGM65G: case W_AGM65H: case W_AGM84A: case W_AGM84E: case W_AGM88: case W_JDAM: case W_GBU24:
    case W_MK82R: case W_MK82F: case W_MK83F: case W_MK20: break;
    default: return;
    }
    // Bits 8-9 of the flags word: the release kind (the release byte's bits 0-1).
    if (weapon->releaseFlags & 0x03) return;
    // When full, every entry shifts down one and the oldest is dropped. With 10 slots, the new id
    // then goes into slot 9.
    if (ReleasedWeaponCount >= RELEASED_WEAPONS) {
        for (int i = 1; i < RELEASED_WEAPONS; ++i) ReleasedWeapons[i - 1] = ReleasedWeapons[i];
        ReleasedWeaponCount = RELEASED_WEAPONS - 1;
    }
    ReleasedWeapons[ReleasedWeaponCount++] = permanentId;
}

void UpdateTimeToImpact() {
    // Cleared first; later slots overwrite earlier ones, so the last live, unjettisoned weapon's
    // prediction wins, clamped to 0..32767.
    CURRENTTTI = 0;
    for (int i = 0; i < ReleasedWeaponCount; ++i) {
        if (ReleasedWeapons[i] < 0) continue;
        const Weapon* weapon = GetWeapon(ReleasedWeapons[i]);
        if (weapon == nullptr) {
            // A vanished weapon's slot becomes -1, but the count is not reduced.
            ReleasedWeapons[i] = -1;
            continue;
        }
        if (!(weapon->flags & WEAPON_JETTISONED))
            CURRENTTTI = static_cast<std::int16_t>(std::clamp(PredictTimeOfFlight(weapon), 0, 0x7FFF));
    }
}
