/*
 * Keeps each side's AWACS and JSTARS service record and each side's AWACS contact list. Each list
 * is backed by a fixed block of nodes that move between a free list and a used list. Until
 * InitSideAwacs has run, a zero-initialised list has no free nodes, so AddSideContact adds
 * nothing.
 */
#include "ai/sideserv.h"

SideServiceRecord SideAwacs[SIDE_COUNT];
SideServiceRecord SideJstars[SIDE_COUNT];
std::uint8_t AwacsPlaneCount = 0;
std::uint8_t JstarsPlaneCount = 0;
SideContactList AwacsContacts[SIDE_COUNT];

namespace {

// Backing storage for AwacsContacts: row side belongs to list side, and initSides hands each row
// to InitContactList.
ContactNode AwacsNodes[SIDE_COUNT][SIDE_CONTACT_NODES];

void initSides(SideServiceRecord* records, SideContactList* lists, ContactNode (*nodes)[SIDE_CONTACT_NODES]) {
    for (int side = 0; side < SIDE_COUNT; ++side) {
        records[side].plane = -1;
        InitContactList(lists[side], nodes[side], SIDE_CONTACT_NODES);
    }
}

}  // namespace

void InitContactList(SideContactList& list, ContactNode* nodes, int count) {
    list.nodes = nodes;
    list.used = nullptr;
    // With a count of 0 or less the free list stays empty, and AddSideContact then silently drops
    // every contact.
    list.freeList = count > 0 ? &nodes[0] : nullptr;
    for (int i = 0; i < count; ++i) {
        nodes[i].previous = i > 0 ? &nodes[i - 1] : nullptr;
        nodes[i].next = i + 1 < count ? &nodes[i + 1] : nullptr;
        nodes[i].lastReport = GameTime{};
        nodes[i].contact = nullptr;
    }
}

void InitSideAwacs() {
    AwacsPlaneCount = 0;
    initSides(SideAwacs, AwacsContacts, AwacsNodes);
}


void AddSideContact(void* contact, SideContactList& list) {
    ContactNode* node = list.freeList;
    if (!node) return;
    list.freeList = node->next;
    if (list.freeList) list.freeList->previous = nullptr;
    node->contact = contact;
    node->lastReport = GameTime{};
    node->previous = nullptr;
    // The node goes in front, so the used list runs newest first and NextContactToReport meets new
    // contacts before old ones.
    node->next = list.used;
    if (list.used) list.used->previous = node;
    list.used = node;
}

bool IsSideContact(const void* contact, const SideContactList& list) {
    for (const ContactNode* node = list.used; node; node = node->next)
        if (node->contact == contact) return true;
    return false;
}

// Weak: the radio's own tests name the AWACS plane themselves.
__attribute__((weak)) ObjectId GetSideAwacsPlane(std::uint8_t side) { return side < SIDE_COUNT ? SideAwacs[side].plane : -1; }
