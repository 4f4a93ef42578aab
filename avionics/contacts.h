// The player's contact list and the sensor sweeps that rebuild it every frame
// (UpdateSensors, the sensor step of UpdateAvionics): search volumes fixed to
// the player's plane tested against the planes, ground units and weapons in
// the 5 x 5 zone cells around the player, the side's knowledge of flights and
// groups, and the radar warning list. A contact lives one frame; the HUD, the
// screen layouts, the targeting, the shoot list, the automatic EMCON and the
// lamps read the list. Game thread only.
#pragma once

#include <cstdint>

#include "core/fixmath.h"
#include "sim/objects.h"

constexpr int CONTACT_LISTS = 26;
constexpr int CONTACT_POOL = 150;
constexpr int CONTACT_PLANES = 0;
constexpr int CONTACT_WEAPONS = 18;
constexpr int SWEEP_VOLUMES = 10;

// Contact::flags bits.
constexpr std::uint8_t CONTACT_RADAR = 0x01;
constexpr std::uint8_t CONTACT_RWR = 0x02;
constexpr std::uint8_t CONTACT_SHORT_RANGE = 0x04;
constexpr std::uint8_t CONTACT_UNUSED_08 = 0x08;  // no sweep sets it; the shoot target still tests it
constexpr std::uint8_t CONTACT_EMITTER = 0x10;
constexpr std::uint8_t CONTACT_KNOWN_GROUP = 0x20;
constexpr std::uint8_t CONTACT_KNOWN_FLIGHT = 0x40;

struct Contact {
    Contact* next;             // next of the same list
    std::int32_t list;         // the object subclass
    ObjectId identifier;       // for weapons the permanent identifier
    void* object;              // the plane, ground unit or weapon record
    std::int32_t position[3];  // 8-foot units relative to the player, the player's frame
    std::int32_t planX, planZ; // 8-foot units from the viewer, rotated by its heading only
    std::int32_t allegiance;   // 0-14; 0 for weapons
    std::uint8_t flags;        // CONTACT_* bits, OR-ed over the frame
};

extern Contact* ContactHeads[CONTACT_LISTS];
extern Contact ContactPool[CONTACT_POOL];
extern std::int32_t ContactCount;

// A volume's filter (accept) and hit operations get the object and its
// position in the volume's frame (8-foot units).
using SweepFilter = int (*)(void* object, const IntVector& position);
using SweepHit = void (*)(void* object, const IntVector& position);

struct SweepVolume {
    std::int32_t verticalAngle;    // full vertical opening, 16-bit angle units
    std::int32_t horizontalAngle;  // full horizontal opening; 0x8000 or more reaches behind
    std::int32_t range;            // 8-foot units
    double rangeD, rangeSquared;
    double horizontalExtent;       // R tan(half opening)
    double verticalExtent;
    SweepFilter filter;
    SweepHit hit;
    IntVector offset;
    FixedMatrix rotation;          // own rotation, when hasRotation
    std::uint8_t hasRotation;
    std::uint8_t forward;          // horizontal opening below 0x8000
};

struct SweepViewerRecord {
    IntVector position;            // world units
    FixedMatrix full;              // Ry(heading) Rx(pitch) Rz(roll)
    FixedMatrix headingOnly;       // Ry(heading)
    std::uint8_t headingProjection;// 1 when set with mode 2
};
extern SweepViewerRecord SweepViewer;
extern SweepVolume SweepVolumes[SWEEP_VOLUMES];
extern std::int32_t SweepVolumeCount;

void ClearContacts();
// The first contact of the list with that identifier (16-bit compare), or null.
Contact* FindContact(ObjectId identifier, int list);
// ORs the flags into an existing contact, else takes the next pool record
// (silently nothing when 150 are in use or the list is not 0-25).
Contact* AddContact(int list, ObjectId identifier, void* object, const IntVector& position, std::int32_t allegiance,
                    std::uint8_t flags);
void SetSweepViewer(std::int32_t x, std::int32_t y, std::int32_t z, Angle pitch, Angle heading, Angle roll, int mode);
// 1, or 0 when ten volumes exist. range in nautical miles of 2048/3 8-foot units.
int AddSweep(std::int32_t verticalAngle, std::int32_t horizontalAngle, std::int32_t range, SweepFilter filter,
             SweepHit hit, std::int32_t offsetX, std::int32_t offsetY, std::int32_t offsetZ, Angle pitch,
             Angle heading, Angle roll);
// Tests one object (any record that starts with ObjectHeader) against every volume.
void SweepObject(void* object);
// The object's offset from the player's plane (8-foot units) in the plane's frame.
void ToPlayerFrame(const IntVector& worldPosition, IntVector& out);
// An offset (8-foot units) rotated by M^T: the plain 1.15 sums while |x| and
// |z| are below 0x7FFF, else all three shifted right by 2 and the sums by 13.
// The sums are 64-bit; results saturate to 32 bits.
IntVector RotateOffset(const FixedMatrix& m, std::int64_t x, std::int64_t y, std::int64_t z);

void SweepPlanes();
void SweepGround();
void SweepWeapons();
// Adds the radar warning list's entries with CONTACT_RWR. Fatal "ImportRWREntry()
// - Got empty RWR entry" / "ImportRWREntry() - Got unknown RWR entry".
void ImportRWREntry();
// Clears the list, sweeps planes, ground and weapons, ages the warning list, imports it.
void UpdateSensors();
