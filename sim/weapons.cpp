/*
 * Keeps every weapon in flight in the fixed Weapons array, threaded two ways: a doubly linked live
 * list between the head and tail end records, newest just behind the head, and a circular free
 * ring of unused records walked by freeCursor. AllocWeapon moves the cursor's record to the front
 * of the live list, recycling the oldest live weapon when one free record is left, and
 * DeleteWeapon puts a record back just before the cursor. CreateWeapon wraps AllocWeapon and
 * InitWeapon for real launches, while the predictors fill scratch records through InitWeapon with
 * WeaponPredictorFlag left at 1. InitWeaponLists must run before the lists are used, and
 * RemoveDeadWeapons later deletes what was only flagged dead.
 */
#include "sim/weapons.h"

#include "avionics/pod.h"
#include "avionics/views.h"
#include "core/fatal.h"
#include "net/commain.h"
#include "net/netweapon.h"
#include "net/netmsg.h"
#include "render/shapetab.h"
#include "render/ss.h"
#include "render/ssdraw.h"
#include "render/viewpoint_pending.h"
#include "sim/gamestate.h"
#include "sim/loadstatus.h"
#include "sim/smoke.h"
#include "sim/weapontypes.h"
#include "sim/wpalien.h"

Weapon Weapons[MAX_WEAPONS];
std::int32_t ShrapnelCount = 0;
std::int16_t JettisonInProgress = 0;
std::int16_t WeaponPredictorFlag = 1;
Weapon* LastPlayerWeapon = nullptr;
Weapon* WeaponWalkNext = nullptr;

namespace {

// Fixed list ends: the tail end sits past the oldest live weapon and the head end before the
// newest, so unlink never meets a null neighbour on the live list.
Weapon* const tailEnd = &Weapons[WEAPON_TAIL_RECORD];
Weapon* const headEnd = &Weapons[WEAPON_HEAD_RECORD];
// Lets recycling find the oldest weapon without a walk; AllocWeapon sets it when the list was
// empty and DeleteWeapon moves it when the oldest goes.
Weapon* oldestWeapon = tailEnd;  // the tail end while the list is empty
// Null until the first InitWeaponLists; AllocWeapon, RemoveDeadWeapons and FirstLiveWeapon test it
// so no one follows links that were never set.
Weapon* freeCursor = nullptr;

// Drawing culls weapons this far from the camera (8-foot units).
constexpr std::int32_t WEAPON_DRAW_DISTANCE = 10000;

// A gun burst, flare or chaff never replaces the store the player last released.
bool excludedFromLastPlayerWeapon(std::uint8_t type) {
    return type == WEAPON_TYPE_CANNON || type == WEAPON_TYPE_FLARE || type == WEAPON_TYPE_CHAFF;
}

// Outside a network game every weapon is owned by 0.
std::int32_t localNetId() { return NetGameActive ? CommsInfo.localId : 0; }

// Needs both neighbours non-null, which holds on the live list (the ends bracket it) and on the
// circular free ring; the record's own links are left for the caller to overwrite.
void unlink(Weapon* weapon) {
    weapon->previous->next = weapon->next;
    weapon->next->previous = weapon->previous;
}

// Into the free ring just before the cursor, so freed records are reused last.
void insertBeforeCursor(Weapon* weapon) {
    weapon->next = freeCursor;
    weapon->previous = freeCursor->previous;
    freeCursor->previous->next = weapon;
    freeCursor->previous = weapon;
}

}  // namespace

// Rebuilds both structures from scratch, so any weapon pointer held elsewhere is stale afterwards.
void InitWeaponLists() {
    for (int i = 0; i < MAX_WEAPONS; ++i) {
        Weapon& w = Weapons[i];
        w = Weapon{};
        w.launcher = w.target = w.launchTarget = -1;
        w.permanentId = static_cast<ObjectId>(FIRST_WEAPON_ID + i);
        w.id = w.permanentId;
        w.objectClass = OBJECT_MISSILE;
        w.smokeTrail = nullptr;
        w.live = 0;
        w.shape = -1;
        // Every record that holds no weapon reads as dead, so the id lookups
        // never hand out a list end or a record not yet used.
        w.flags = WEAPON_DEAD;
        w.zoneNext[0] = w.zoneNext[1] = nullptr;
    }
    // The empty live list is the two ends pointing at each other; their outer links stay null.
    headEnd->next = tailEnd;
    headEnd->previous = nullptr;
    tailEnd->previous = headEnd;
    tailEnd->next = nullptr;
    oldestWeapon = tailEnd;
    // Records 2 to 999 are joined in index order and the loop closed: record 999's next is record
    // 2 and record 2's previous is record 999.
    for (int i = FIRST_WEAPON_RECORD; i < MAX_WEAPONS; ++i) {
        Weapons[i].next = &Weapons[i + 1 < MAX_WEAPONS ? i + 1 : FIRST_WEAPON_RECORD];
        Weapons[i].previous = &Weapons[i > FIRST_WEAPON_RECORD ? i - 1 : MAX_WEAPONS - 1];
    }
    freeCursor = &Weapons[FIRST_WEAPON_RECORD];
    ShrapnelCount = 0;
    WeaponWalkNext = nullptr;
    LastPlayerWeapon = nullptr;
    // The damaged-element list belongs to the previous mission's buildings.
    ClearDamagedElements();
}

void LoadWeaponTypeShapes(int type) {
    WeaponType* row = GetWeaponTypeRow(type);
    // Type 0 and out-of-range types load nothing, since GetWeaponTypeRow returns null for them.
    if (!row) return;
    row->storeShape = row->storeShapeName ? LoadShape(row->storeShapeName) : -1;
    for (int i = 0; i < WEAPON_OWN_SHAPES; ++i)
        row->ownShapes[i] = row->ownShapeNames[i] ? LoadShape(row->ownShapeNames[i]) : -1;
    // The third own-aircraft shape, when the type has one, is also what flies.
    const char* inFlight = row->ownShapeNames[2] ? row->ownShapeNames[2] : row->inFlightShapeName;
    // Each instance is its own ssLoad of the same name, so weapons of one type in flight together
    // can be posed apart until the instances are handed out again.
    for (std::int16_t& instance : row->instances) instance = inFlight ? ssLoad(inFlight) : -1;
    row->closeUpShape = row->closeUpShapeName ? LoadShape(row->closeUpShapeName) : -1;
    // Restarts the round robin InitWeapon uses to hand out these instances.
    row->nextInstance = 0;
}

void InitWeaponData() {
    ShrapnelCount = 0;
    LastPlayerWeapon = nullptr;
    JettisonInProgress = 0;
    const int count = CountWeaponTypes();
    ShowLoadStatusNoWeight("LOADING WEAPONS", 0, count);
    // CountWeaponTypes counts the leading named rows, so with the table as built this loads types
    // 1 to 120.
    for (int type = 1; type <= count; ++type) {
        ReportLoadProgress(type);
        LoadWeaponTypeShapes(type);
    }
    InitWeaponLists();
}

// Returns a record on the live list with live set and the dead flag cleared, but other fields left
// from its last use; InitWeapon fills them.
Weapon* AllocWeapon() {
    if (!freeCursor) InitWeaponLists();
    // A ring of one record has the cursor as its own successor. Keeping that record free caps live
    // weapons at 997: the next launch first deletes the oldest, whose record goes back just before
    // the cursor, then takes the cursor's record.
    if (freeCursor->next == freeCursor) {
        // One record left: recycle the oldest live weapon, unless the running
        // weapons pass is about to visit it.
        if (oldestWeapon == tailEnd || oldestWeapon == WeaponWalkNext) return nullptr;
        DeleteWeapon(oldestWeapon);
    }
    Weapon* weapon = freeCursor;
    freeCursor = weapon->next;
    // The cursor has already moved on, so taking the record off the ring leaves the cursor valid.
    unlink(weapon);
    // When the list was empty the new weapon is also the oldest, giving recycling a candidate.
    if (headEnd->next == tailEnd) oldestWeapon = weapon;
    weapon->previous = headEnd;
    weapon->next = headEnd->next;
    headEnd->next->previous = weapon;
    headEnd->next = weapon;
    weapon->live = 1;
    // The flight step does not reuse full-precision values left from the record's previous weapon.
    weapon->exact.valid = 0;
    weapon->id = weapon->permanentId;
    weapon->flags &= static_cast<std::uint8_t>(~WEAPON_DEAD);
    return weapon;
}

void InitWeapon(Weapon* weapon, std::int32_t x, std::int32_t y, std::int32_t z, Angle pitch, Angle heading,
                Angle roll, std::int32_t speed, std::uint8_t type, ObjectId target, ObjectId launcher,
                std::uint8_t releaseKind) {
    (void)roll;  // a weapon leaves with roll 0; the display roll comes from a plane launcher
    const Plane* launcherPlane = GetPlane(launcher);
    const ObjectHeader* launcherHeader = GetMobile(launcher);
    weapon->launcher = launcher;
    weapon->source = -1;
    weapon->flags &= static_cast<std::uint8_t>(~(WEAPON_DEAD | WEAPON_MOTOR_SHOWN));
    // Only bits 0-1 take the release kind; bits 2-7 keep what the record held.
    weapon->releaseFlags = static_cast<std::uint8_t>((weapon->releaseFlags & ~3u) | (releaseKind & 3u));
    weapon->type = type;

    // An out-of-range type reads row 0, whose instances are never loaded, so a real launch of it
    // ends at the fatal error below.
    WeaponType& row = type < WEAPON_TYPE_ROWS ? WeaponTypeTable[type] : WeaponTypeTable[0];
    // The counter advances before it is read: after a load the first launch of a type takes
    // instances[1] and the WEAPON_INSTANCES-th takes instances[0]; weapons of a type share these
    // handles in turn.
    row.nextInstance = static_cast<std::int16_t>((row.nextInstance + 1) % WEAPON_INSTANCES);
    weapon->shape = row.instances[row.nextInstance];
    if (!WeaponPredictorFlag && weapon->shape == -1)
        FatalError("bad missile handle: id %d Zhandle %hd", static_cast<int>(type), weapon->shape);

    weapon->roll = 0;
    weapon->pos = IntVector{x, y, z};
    weapon->previousPos = weapon->pos;
    weapon->pitch = pitch;
    weapon->heading = heading;
    // A store released from a plane is first drawn at the plane's attitude, roll included; any
    // other launcher gives the flight pitch and heading with roll 0.
    if (launcherPlane) {
        weapon->displayPitch = launcherPlane->pitch;
        weapon->displayHeading = launcherPlane->heading;
        weapon->displayRoll = launcherPlane->roll;
    } else {
        weapon->displayPitch = pitch;
        weapon->displayHeading = heading;
        weapon->displayRoll = 0;
    }

    weapon->speed = speed;
    weapon->modeFlags &= static_cast<std::uint8_t>(~WEAPON_MODE_INTERCEPT);
    weapon->phaseIndex = 0;
    // A jettisoned store flies row 0's programme in place of its own type's.
    weapon->programme = JettisonInProgress ? WeaponTypeTable[0].programme : row.programme;
    if (JettisonInProgress) weapon->flags |= WEAPON_JETTISONED;
    else weapon->flags &= static_cast<std::uint8_t>(~WEAPON_JETTISONED);
    weapon->turnRate = 0;
    weapon->flags &= static_cast<std::uint8_t>(~(WEAPON_DECOYED | WEAPON_NOT_ANNOUNCED | WEAPON_REMOTE_FIRED));
    // Gun fire reaches the other players as firing, not round by round.
    if (NetGameActive && type == WEAPON_TYPE_CANNON) {
        weapon->flags |= WEAPON_NOT_ANNOUNCED;
        if (launcherHeader && launcherHeader->owner != CommsInfo.localId) weapon->flags |= WEAPON_REMOTE_FIRED;
    }
    // Runs after programme and phaseIndex are set, so it starts this launch's first step.
    StartWeaponPhase(weapon);

    weapon->target = target;
    weapon->launchTarget = target;
    weapon->flags &= static_cast<std::uint8_t>(~WEAPON_UNGUIDED);
    // No built-in type has an intercept range; a row with one flies
    // intercept-point mode once the weapon update computes the point.
    if (row.interceptRange != -1) weapon->modeFlags |= WEAPON_MODE_INTERCEPT;

    // Only a real weapon touches shared state: the shape sequences, LastPlayerWeapon and the
    // target's incoming-missile link.
    if (!WeaponPredictorFlag) {
        ssRunSequence(weapon->shape, 0);
        ssReset(weapon->shape);
        if (JettisonInProgress) ssRunSequence(weapon->shape, 4);
        // The launcher test keeps a launcher of -1 from matching a PlayerPlaneId of -1.
        if (launcher == PlayerPlaneId && launcher >= 0 && !excludedFromLastPlayerWeapon(type) && !JettisonInProgress)
            LastPlayerWeapon = weapon;
        // A scratch record of the predictors never becomes a target's threat:
        // it would stay linked after the real weapon has gone.
        if (row.seeker != SEEKER_NONE && row.seeker != SEEKER_SHELL) SetIncomingMissile(target, weapon);
    }
}

// Null when AllocWeapon cannot recycle; otherwise the weapon is filled, owned by this machine and,
// unless it is a networked gun round, sent to the other players at once.
Weapon* CreateWeapon(std::int32_t x, std::int32_t y, std::int32_t z, Angle pitch, Angle heading, Angle roll,
                     std::int32_t speed, std::uint8_t type, ObjectId target, ObjectId launcher,
                     std::uint8_t releaseKind) {
    Weapon* weapon = AllocWeapon();
    if (!weapon) return nullptr;
    // Counted before InitWeapon; DeleteWeapon takes it off again for any type from 81 up.
    if (type >= WEAPON_TYPE_FIRST_SHRAPNEL) ++ShrapnelCount;
    {
        // A real weapon's set-up; the flag is back up however InitWeapon
        // leaves (its fatal error, too).
        struct RealWeapon {
            RealWeapon() { WeaponPredictorFlag = 0; }
            ~RealWeapon() { WeaponPredictorFlag = 1; }
        } real;
        InitWeapon(weapon, x, y, z, pitch, heading, roll, speed, type, target, launcher, releaseKind);
        // Set after InitWeapon, which leaves owner alone.
        weapon->owner = localNetId();
    }
    if (launcher == PlayerPlaneId && launcher >= 0) RecordReleasedWeapon(weapon->permanentId);
    if (NetGameActive && !(weapon->flags & WEAPON_NOT_ANNOUNCED)) {
        SendNetMissile(weapon);
        SendNetBlock(0);
    }
    return weapon;
}

// A record already freed has live 0, so a second call returns at once.
void DeleteWeapon(Weapon* weapon) {
    // Deleting twice (a weapon recycled by debris it spawned, then deleted by
    // its own impact) would unlink a free-ring record from the live list.
    if (!weapon || !weapon->live) return;
    weapon->flags |= WEAPON_DEAD;
    if (weapon->type >= WEAPON_TYPE_FIRST_SHRAPNEL && ShrapnelCount > 0) --ShrapnelCount;
    // The incoming-missile link was made against the launch target, so it is cleared by that id
    // even if the weapon has since changed target.
    ClearIncomingMissile(weapon->launchTarget, weapon);
    if (LastPlayerWeapon == weapon) LastPlayerWeapon = nullptr;
    // The instance is shared by weapons of the type, so it is stopped and hidden, not released.
    if (weapon->shape != -1) {
        ssRunSequence(weapon->shape, 0);
        ssRunSequence(weapon->shape, 4);
        weapon->flags &= static_cast<std::uint8_t>(~WEAPON_MOTOR_SHOWN);
    }
    // The oldest pointer moves to the next newer weapon, or to the tail end when this was the only
    // live one.
    if (oldestWeapon == weapon) oldestWeapon = weapon->previous == headEnd ? tailEnd : weapon->previous;
    unlink(weapon);
    insertBeforeCursor(weapon);
    // Cleared after relinking, so NextLiveWeapon on this record now returns null.
    weapon->live = 0;
    DetachObjectSmoke(weapon->permanentId);
}

void RemoveDeadWeapons() {
    if (!freeCursor) return;
    for (Weapon* weapon = headEnd->next; weapon != tailEnd;) {
        // Saved first: DeleteWeapon moves the record onto the free ring and rewrites its next
        // link.
        Weapon* next = weapon->next;
        if (weapon->flags & WEAPON_DEAD) DeleteWeapon(weapon);
        weapon = next;
    }
}

// Id 5500 + i gives record i with no dead or live test, the two list ends included.
Weapon* GetWeaponSlot(ObjectId id) {
    const int index = id - FIRST_WEAPON_ID;
    if (index < 0 || index >= MAX_WEAPONS) return nullptr;
    return &Weapons[index];
}

Weapon* GetWeapon(ObjectId id) {
    Weapon* weapon = GetWeaponSlot(id);
    // The ends and unused records carry WEAPON_DEAD from InitWeaponLists, so only records
    // AllocWeapon handed out and nothing has flagged dead get through.
    if (!weapon || (weapon->flags & WEAPON_DEAD)) return nullptr;
    return weapon;
}

// A linear walk newest first; with duplicate owner and id pairs the newer weapon is returned.
Weapon* FindNetWeapon(std::int32_t owner, ObjectId id) {
    for (Weapon* weapon = FirstLiveWeapon(); weapon; weapon = NextLiveWeapon(weapon))
        if (weapon->owner == owner && weapon->id == id) return weapon;
    return nullptr;
}

Weapon* FindLiveWeapon(ObjectId permanentId) {
    Weapon* weapon = GetWeapon(permanentId);
    return weapon && weapon->live ? weapon : nullptr;
}

Weapon* FirstLiveWeapon() {
    if (!freeCursor) return nullptr;
    return headEnd->next == tailEnd ? nullptr : headEnd->next;
}

Weapon* NextLiveWeapon(const Weapon* weapon) {
    // Null for a deleted record, so a walk that may delete the current weapon must fetch its
    // successor first, as RemoveDeadWeapons does.
    if (!weapon || !weapon->live) return nullptr;
    return weapon->next == tailEnd ? nullptr : weapon->next;
}

Weapon* OldestLiveWeapon() { return oldestWeapon == tailEnd ? nullptr : oldestWeapon; }

int CountLiveWeapons() {
    int count = 0;
    for (const Weapon* weapon = FirstLiveWeapon(); weapon; weapon = NextLiveWeapon(weapon)) ++count;
    return count;
}

void DrawWeapons() {
    const IntVector savedOrigin = GetViewOrigin();
    SetViewOrigin(IntVector{CameraEye.x >> 8, CameraEye.y >> 8, CameraEye.z >> 8});
    for (Weapon* weapon = FirstLiveWeapon(); weapon; weapon = NextLiveWeapon(weapon)) {
        if (weapon->shape == -1) continue;
        IntVector view{};
        // Shifting right 8 turns world units into 8-foot units for the view; 10000 of those is
        // 80,000 feet.
        const std::int32_t distance =
            TransformPointToView(IntVector{weapon->pos.x >> 8, weapon->pos.y >> 8, weapon->pos.z >> 8}, view);
        if (distance >= WEAPON_DRAW_DISTANCE) continue;
        ssSetAngles(weapon->shape, static_cast<std::int16_t>(weapon->displayPitch),
                    static_cast<std::int16_t>(weapon->displayHeading), static_cast<std::int16_t>(weapon->displayRoll));
        // ssDraw takes world units (8-foot units x 256).
        ssDraw(weapon->shape, weapon->pos.x, weapon->pos.y, weapon->pos.z);
    }
    // Drawing after this pass sees the origin it set.
    SetViewOrigin(savedOrigin);
}

void ResetWeaponTypeShapes() {
    // The types' shape instances are the ten in-flight ones: each is reset
    // and hidden (sequence 4) until a launch starts it again.
    for (int type = 1; type < WEAPON_TYPE_ROWS; ++type) {
        for (std::int16_t instance : WeaponTypeTable[type].instances) {
            if (instance == -1) continue;
            ssReset(instance);
            ssRunSequence(instance, 4);
        }
    }
}
