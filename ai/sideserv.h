// The records of the sides' AWACS and JSTARS services: per side the service
// plane and its last service time, the count of registered planes, and the
// contact lists (10 nodes on a used and a free list) the flight and group
// updates feed. The mission load resets them (InitSideAwacs, InitSideJstars).
#pragma once

#include <cstdint>

#include "core/gametime.h"
#include "sim/objects.h"

constexpr int SIDE_COUNT = 7;
constexpr int SIDE_CONTACT_NODES = 10;

struct SideServiceRecord {
    GameTime lastService;
    std::int16_t plane;        // the side's AWACS or JSTARS plane; -1 none
};

struct ContactNode {
    ContactNode* previous;
    ContactNode* next;
    GameTime lastReport;       // zero: never reported
    void* contact;             // a Flight (AWACS lists) or a Group (JSTARS lists)
};

struct SideContactList {
    ContactNode* nodes;        // the list's 10 nodes
    ContactNode* used;         // head of the used list (newest first)
    ContactNode* freeList;     // head of the free list
};

extern SideServiceRecord SideAwacs[SIDE_COUNT];
extern SideServiceRecord SideJstars[SIDE_COUNT];
extern std::uint8_t AwacsPlaneCount;   // registered AWACS planes
extern std::uint8_t JstarsPlaneCount;
extern SideContactList AwacsContacts[SIDE_COUNT];

// All `count` nodes chained in array order on the free list; the used list empty.
void InitContactList(SideContactList& list, ContactNode* nodes, int count);
// Counter 0; every side: plane -1, contact list initialised (the JSTARS
// contacts are the side's known groups, sim/groundrules.h: their report times
// are forgotten).
void InitSideAwacs();
void InitSideJstars();
// Takes a node off the free list for the contact (never reported) and puts it
// at the front of the used list; nothing when the free list is empty.
void AddSideContact(void* contact, SideContactList& list);
bool IsSideContact(const void* contact, const SideContactList& list);
struct Flight;
struct Group;

// The leader of the side's first airborne AWACS (JSTARS) patrol flight; -1 none.
ObjectId FindSideAwacs(int side);
ObjectId FindSideJstars(int side);
// A new patrol mission's leader: it serves its side when the side has no
// plane yet and it is airborne; the count rises in every case.
void RegisterSideAwacs(ObjectId plane);
void RegisterSideJstars(ObjectId plane);
// The plane is gone or grounded: every side it served takes its next
// airborne plane, and the count falls. With no AWACS left on the player's
// side in AWACS command (or with its map up), the AWACS map closes.
void ReplaceSideAwacs(ObjectId plane);
void ReplaceSideJstars(ObjectId plane);
// The AWACS step of the plane's side (every 10 s): drops contacts that left
// the side's borders (calling off their interceptors, kind 173), takes the
// next contact due, and vectors the nearest capable fighter at it (172
// intercept, 171 shadow, 266 identify).
void AwacsVectorFlight(ObjectId plane);
// The JSTARS step (every 60 s): the same over the ground groups the side
// knows; an identified enemy group gets a ground-attack flight (188).
void JstarsVectorFlight(ObjectId plane);
// The steps of the two services.
Flight* NextContactToReport(std::uint8_t allegiance);
void DropContactsOutsideBorders(std::uint8_t allegiance);
std::int16_t FindInterceptorFlight(const Flight& contact, std::uint8_t allegiance);
std::int16_t NextGroupContactToReport(std::uint8_t allegiance);
void DropGroupContactsOutsideBorders(std::uint8_t allegiance);
std::int16_t FindGroupAttackFlight(const Group& group, std::uint8_t allegiance);

// The plane that serves as the side's AWACS (its SideAwacs plane); -1 none
// or for a side beyond the sides.
ObjectId GetSideAwacsPlane(std::uint8_t side);
