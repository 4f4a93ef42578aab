#include "cockpit/campages.h"

#include <exception>

#include "avionics/contacts.h"
#include "avionics/pod.h"
#include "avionics/target.h"
#include "avionics/views.h"
#include "cockpit/layouts.h"
#include "cockpit/mfdview.h"
#include "input/controls.h"
#include "render/drawlist.h"
#include "render/logbase.h"
#include "render/viewclip.h"
#include "render/viewmatrix.h"
#include "sim/craters.h"
#include "sim/gamemain.h"
#include "sim/gamestate.h"
#include "sim/overlays.h"
#include "sim/planedraw.h"
#include "sim/weapons.h"
#include "sim/world.h"
#include "sim/wpalien.h"
#include "sim/wpgbased.h"
#include "sound/effects.h"

ObjectId WeaponViewFollowed = -1;
CameraPageRez CameraPageRezShown = {};

namespace {

// The eye 200 units from a target without a shape instance (world units).
constexpr std::int32_t TARGET_VIEW_DEFAULT_DISTANCE = 200 << 8;
// The short-range sensor's contact flag, which the IRST page shows by.
constexpr std::uint8_t IRST_CONTACT_FLAG = CONTACT_SHORT_RANGE;

std::int32_t shiftedLeft(std::int32_t value, int count) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(value) << count);
}

// Eye position from a point in world units (1/256 of the 8-foot unit).
void setEyeWorld(const IntVector& eye) {
    SetEyePosition(shiftedLeft(eye.x, 8), shiftedLeft(eye.y, 8), shiftedLeft(eye.z, 8));
}

// Step 1: the projection doubled REZ times at full detail (only when REZ
// changed since the page last scaled it), plain below it.
void scaleProjection(const MFD* mfd, std::uint8_t& remembered) {
    if (mfd->detail == 2) {
        if (remembered == GameRez) return;
        remembered = GameRez;
        ResetProjectionScale();
        ShiftProjectionScale(GameRez, GameRez);
        return;
    }
    remembered = 0;
    ResetProjectionScale();
    ShiftProjectionScale(0, 0);
}

// Step 2: the projection centre in the middle of the MFD, windows over all
// of it. The horizon bands place their lines by the view rectangle's centre,
// which the main view set for the whole screen: the MFD's pixels become the
// rectangle (SubViewScope puts the main view's back), else the sub-view's
// sky and ground were drawn around the screen's centre, off the MFD.
void centreOnMfd() {
    mfdSetProjectionCentre(0, 0, 499, 499);
    mfdSetViewport(-500, 499, -500, 499);
    mfdSetClip(-500, 499, -500, 499);
    SetViewRect(static_cast<std::int16_t>(ClipWindow.left), static_cast<std::int16_t>(ClipWindow.right),
                static_cast<std::int16_t>(ClipWindow.top), static_cast<std::int16_t>(ClipWindow.bottom),
                static_cast<std::int16_t>(ProjectionCentre.y));
}

// Steps 4 and 6 as a scope: the draw list emptied and the world sounds off
// while the sub-view is drawn; the sounds back on when they were on, also
// when a draw aborts; the main view's view rectangle back on every path. After an abort the projection, its centre and the
// page's remembered resolution go back too, so that the main view is drawn
// as before and the page scales afresh next time.
class SubViewScope {
public:
    explicit SubViewScope(std::uint8_t* remembered)
        : remembered_(remembered),
          scaleX_(ProjectionScaleX),
          scaleY_(ProjectionScaleY),
          centre_(ProjectionCentre),
          clip_(ClipWindow),
          viewRect_(ViewRect),
          exceptions_(std::uncaught_exceptions()) {}
    SubViewScope(const SubViewScope&) = delete;
    SubViewScope& operator=(const SubViewScope&) = delete;
    ~SubViewScope() {
        if (soundsWereOn_ && !worldSoundsOn) EnableWorldSounds();
        ViewRect = viewRect_;
        if (std::uncaught_exceptions() <= exceptions_) return;
        if (remembered_ != nullptr) *remembered_ = 0;
        SetProjectionCentre(centre_.x, centre_.y);
        SetClipWindow(clip_.left, clip_.right, clip_.top, clip_.bottom);
        SetProjectionScaleAndPlanes(scaleX_, scaleY_);
    }
    // Step 4.
    void begin() {
        ClearDrawList();
        soundsWereOn_ = DisableWorldSounds() != 0;
    }
    // Step 6.
    void end() {
        FlushDrawList();
        if (soundsWereOn_) EnableWorldSounds();
        soundsWereOn_ = false;
    }

private:
    std::uint8_t* remembered_;
    std::int32_t scaleX_, scaleY_;
    ProjectionCentreRecord centre_;
    ClipWindowRecord clip_;
    ViewRectRecord viewRect_;
    int exceptions_;
    bool soundsWereOn_ = false;
};

// The terrain drawing mode for the scope, put back on every path.
class TerrainModeScope {
public:
    explicit TerrainModeScope(std::uint8_t mode) : saved_(TerrainDrawMode) { TerrainDrawMode = mode; }
    TerrainModeScope(const TerrainModeScope&) = delete;
    TerrainModeScope& operator=(const TerrainModeScope&) = delete;
    ~TerrainModeScope() { TerrainDrawMode = saved_; }

private:
    std::uint8_t saved_;
};

// The player's plane marked free for the scope (so that the plane pass
// leaves it out), unmarked on every path.
class PlayerHiddenScope {
public:
    explicit PlayerHiddenScope(Plane* plane) : plane_(plane), wasFree_((plane->status & PLANE_FREE) != 0) {
        plane_->status |= PLANE_FREE;
    }
    PlayerHiddenScope(const PlayerHiddenScope&) = delete;
    PlayerHiddenScope& operator=(const PlayerHiddenScope&) = delete;
    ~PlayerHiddenScope() {
        if (!wasFree_) plane_->status &= static_cast<std::uint16_t>(~PLANE_FREE);
    }

private:
    Plane* plane_;
    bool wasFree_;
};

// Guided weapons the weapon view picks up.
bool isFollowedType(std::uint8_t type) {
    switch (type) {
    case 4:   // AIM9X
    case 6:   // AIM120C
    case 7:   // AIM120R
    case 15:  // AGM65G
    case 17:  // AGM84A
    case 20:  // AGM88
    case 28:  // JDAM
    case 29:  // GBU24
        return true;
    default:
        return false;
    }
}

// Types the view drops: cannon shells, rocket pods, flares, chaff and the
// debris types (81 and above).
bool isDroppedType(std::uint8_t type) { return type == 1 || type == 43 || type == 75 || type == 76 || type >= 81; }

bool launchedByPlayer(const Weapon* weapon) {
    return PlayerPlaneId >= 0 && weapon->launcher == PlayerPlaneId && (weapon->flags & WEAPON_DEAD) == 0;
}

}  // namespace

ObjectId ChooseFollowedWeapon() {
    if (WeaponViewFollowed >= 0) {
        const Weapon* weapon = FindLiveWeapon(WeaponViewFollowed);
        if (weapon == nullptr || !launchedByPlayer(weapon) || isDroppedType(weapon->type)) WeaponViewFollowed = -1;
    }
    if (WeaponViewFollowed < 0) {
        for (const Weapon* weapon = FirstLiveWeapon(); weapon != nullptr; weapon = NextLiveWeapon(weapon)) {
            if (launchedByPlayer(weapon) && isFollowedType(weapon->type)) {
                WeaponViewFollowed = weapon->permanentId;
                break;
            }
        }
    }
    return WeaponViewFollowed;
}

void DrawMissileViewPage(std::int32_t x, std::int32_t y, std::int32_t z, Angle pitch, Angle heading, Angle roll) {
    SubViewScope view(nullptr);
    ResetProjectionScale();
    ShiftProjectionScale(GameRez, GameRez);
    centreOnMfd();
    DrawHorizonShape(pitch, heading, 0);
    SetEyePosition(shiftedLeft(x, 16), shiftedLeft(y, 16), shiftedLeft(z, 16));
    SetViewAngles(pitch, heading, roll);
    view.begin();
    DrawTerrainAround(CurrentWorldId, x, z, 0);
    DrawGroundUnits(shiftedLeft(x, 8), shiftedLeft(y, 8), shiftedLeft(z, 8));
    DrawCraters();
    view.end();
}

void DrawPodPage(MFD* mfd, std::uint8_t showTexts) {
    BlankMFDPage(mfd);
    ResetColtabPage();
    ResetProjectionScale();
    SubViewScope view(&CameraPageRezShown.pod);
    scaleProjection(mfd, CameraPageRezShown.pod);
    centreOnMfd();
    SlewPodByKeys();
    StepPodPage(mfd);
    DrawPodOverlay(0, 0, showTexts);
    ApplyRezViewport(1);
    if (CameraPageRezShown.pod == 0) ApplyRezViewport(1);
}

void DrawWeaponViewPage(MFD* mfd) {
    BlankMFDPage(mfd);
    if (ChooseFollowedWeapon() < 0) return;
    const Weapon* weapon = FindLiveWeapon(WeaponViewFollowed);
    if (weapon == nullptr) return;
    const IntVector eye = weapon->pos;
    const Angle pitch = weapon->pitch, heading = weapon->heading, roll = weapon->roll;
    SubViewScope view(&CameraPageRezShown.weaponView);
    ResetProjectionScale();
    scaleProjection(mfd, CameraPageRezShown.weaponView);
    centreOnMfd();
    DrawHorizonShape(static_cast<Angle>(-pitch), static_cast<Angle>(-heading), 0);
    setEyeWorld(eye);
    SetViewAngles(static_cast<Angle>(-pitch), static_cast<Angle>(-heading), static_cast<Angle>(-roll));
    view.begin();
    DrawPlanesInSubView(eye.x, eye.y, eye.z);
    DrawGroundUnits(eye.x, eye.y, eye.z);
    DrawTerrainAround(CurrentWorldId, eye.x >> 8, eye.z >> 8, 0);
    DrawCraters();
    view.end();
    if (CameraPageRezShown.weaponView == 0) ApplyRezViewport(1);
}

void DrawIrstPage(MFD* mfd) {
    BlankMFDPage(mfd);
    if (CurrentTarget < 0) return;
    const Contact* contact = FindContact(CurrentTarget, GetObjectSubclass(CurrentTarget));
    if (contact == nullptr || (contact->flags & IRST_CONTACT_FLAG) == 0) return;
    DrawIrstTargetView(mfd);
}

void DrawIrstTargetView(MFD* mfd) {
    Plane* player = GetPlane(PlayerPlaneId);
    if (player == nullptr || CurrentTarget < 0) return;
    const IntVector* target = GetObject(CurrentTarget);
    if (target == nullptr) return;
    const ObjectHeader* mobile = GetMobile(CurrentTarget);
    const bool planeTarget = GetObjectClass(CurrentTarget) == OBJECT_PLANE;

    // From the target toward the player, whole 8-foot units.
    const IntVector from = {target->x >> 8, target->y >> 8, target->z >> 8};
    const IntVector to = {player->pos.x >> 8, player->pos.y >> 8, player->pos.z >> 8};
    Angle angles[2];
    GetDirectionAngles(angles, to, from);
    const std::int16_t viewDistance = mobile != nullptr ? GetShapeViewDist(mobile->shape) : 0;
    // Instances 0 and -1 are none.
    const std::int32_t back =
        mobile != nullptr && mobile->shape > 0 ? shiftedLeft(viewDistance, 8) : TARGET_VIEW_DEFAULT_DISTANCE;
    IntVector eye = *target;
    MoveAlongAnglesFine(eye, angles, -back);

    SubViewScope view(&CameraPageRezShown.targetView);
    scaleProjection(mfd, CameraPageRezShown.targetView);
    centreOnMfd();
    setEyeWorld(eye);
    SetViewAngles(static_cast<Angle>(-angles[0]), static_cast<Angle>(-angles[1]),
                  static_cast<Angle>(-player->roll));
    view.begin();
    if (!planeTarget) {
        DrawGroundUnits(eye.x, eye.y, eye.z);
        TerrainModeScope terrain(2);
        DrawTerrainAround(CurrentWorldId, eye.x >> 8, eye.z >> 8, 0);
    } else {
        PlayerHiddenScope hidden(player);
        DrawPlanesInSubView(eye.x, eye.y, eye.z);
    }
    DrawCraters();
    view.end();
    if (CameraPageRezShown.targetView == 0) ApplyRezViewport(1);
}
