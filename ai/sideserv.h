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
extern SideContactList JstarsContacts[SIDE_COUNT];

// All `count` nodes chained in array order on the free list; the used list empty.
void InitContactList(SideContactList& list, ContactNode* nodes, int count);
// Counter 0; every side: plane -1, contact list initialised.
void InitSideAwacs();
void InitSideJstars();
// Takes a node off the free list for the contact (never reported) and puts it
// at the front of the used list; nothing when the free list is empty.
void AddSideContact(void* contact, SideContactList& list);
bool IsSideContact(const void* contact, const SideContactList& list);
// The plane that serves as the side's AWACS (its SideAwacs plane); -1 none
// or for a side beyond the sides.
ObjectId GetSideAwacsPlane(std::uint8_t side);
