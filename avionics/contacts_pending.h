// PENDING: the sensor sweeps that fill the player's contact list each frame
// are not built. The list itself is here: the records, the 26 heads by
// object subclass, the pool of 150, ClearContacts and FindContact, and
// AddContact, which the sweeps will use to push a record.
#pragma once

#include <cstdint>

#include "sim/objects.h"

constexpr int CONTACT_LISTS = 26;
constexpr int CONTACT_POOL = 150;
constexpr int CONTACT_PLANES = 0;
constexpr int CONTACT_WEAPONS = 18;

// Contact::flags bits.
constexpr std::uint8_t CONTACT_RADAR = 0x01;
constexpr std::uint8_t CONTACT_RWR = 0x02;
constexpr std::uint8_t CONTACT_SHORT_RANGE = 0x04;
constexpr std::uint8_t CONTACT_EMITTER = 0x10;
constexpr std::uint8_t CONTACT_KNOWN_GROUP = 0x20;
constexpr std::uint8_t CONTACT_KNOWN_FLIGHT = 0x40;

struct Contact {
    Contact* next;             // next of the same list
    std::int32_t list;         // the object subclass
    ObjectId identifier;
    void* object;              // the plane, ground unit or weapon record
    std::int32_t position[3];  // 8-foot units, the player's frame
    std::int32_t planX, planZ;
    std::int32_t allegiance;   // 0-14; 0 for weapons
    std::uint8_t flags;        // CONTACT_* bits
};

extern Contact* ContactHeads[CONTACT_LISTS];
extern Contact ContactPool[CONTACT_POOL];
extern std::int32_t ContactCount;

void ClearContacts();
// The first contact of the list with that identifier, or null.
Contact* FindContact(ObjectId identifier, int list);
// A zeroed record of the pool pushed at the head of its list; null when the
// pool is used up or the list is not 0-25.
Contact* AddContact(int list, ObjectId identifier, void* object, std::int32_t allegiance, std::uint8_t flags);
// The sensor step of UpdateAvionics: does nothing yet.
void UpdateSensors();
