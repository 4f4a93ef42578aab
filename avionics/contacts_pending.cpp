// PENDING: see contacts_pending.h.
#include "avionics/contacts_pending.h"

// Heads of the singly linked lists, one per list index; ClearContacts nulls every head.
Contact* ContactHeads[CONTACT_LISTS] = {};
Contact ContactPool[CONTACT_POOL] = {};
// Records of ContactPool in use. ClearContacts only resets this to 0, so a record is zeroed when
// AddContact hands it out again, not when the lists are cleared.
std::int32_t ContactCount = 0;

void ClearContacts() {
    ContactCount = 0;
    for (Contact*& head : ContactHeads) head = nullptr;
}

Contact* FindContact(ObjectId identifier, int list) {
    if (list < 0 || list >= CONTACT_LISTS) return nullptr;
    for (Contact* contact = ContactHeads[list]; contact != nullptr; contact = contact->next)
        if (static_cast<std::int16_t>(contact->identifier) == static_cast<std::int16_t>(identifier)) return contact;
    return nullptr;
}

Contact* AddContact(int list, ObjectId identifier, void* object, std::int32_t allegiance, std::uint8_t flags) {
    if (list < 0 || list >= CONTACT_LISTS || ContactCount >= CONTACT_POOL) return nullptr;
    Contact* contact = &ContactPool[ContactCount++];
    *contact = Contact{};
    contact->list = list;
    contact->identifier = identifier;
    contact->object = object;
    contact->allegiance = allegiance;
    contact->flags = flags;
    // Pushing at the head means FindContact returns the most recently added record when an
    // identifier is added twice to one list.
    contact->next = ContactHeads[list];
    ContactHeads[list] = contact;
    return contact;
}

__attribute__((weak)) void UpdateSensors() {}
