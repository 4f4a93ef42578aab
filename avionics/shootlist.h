// The shoot lists: one ordered list of targets per weapon type the player
// carries (created for the loadout at ResetAvionics), built on request from
// the frame's contacts by score, toggled by keys and the screen layouts,
// pruned every frame. The targeting steps through the current list; the HUD
// draws it. Game thread only.
#pragma once

#include <cstdint>

#include "sim/objects.h"

constexpr int SHOOT_LIST_NODES = 100;
constexpr int SHOOT_LISTS = 20;
constexpr int SHOOT_WEAPON_TYPES = 121;
constexpr int SHOOT_LIST_CAPACITY = 10;
constexpr int SHOOT_LIST_AGM88_CAPACITY = 20;
// FindShootListNode's class that matches any class.
constexpr std::int32_t SHOOT_ANY_CLASS = 5;

struct ShootListNode {
    ShootListNode* next;
    ShootListNode* prev;
    std::int32_t objectClass;  // GetObjectSubclass of the target
    std::int32_t identifier;   // compared as 16-bit
};

struct ShootListHeader {
    ShootListNode* head;
    std::int32_t capacity;
    std::int32_t count;
};

struct ShootCandidate {
    std::int32_t identifier;
    std::int32_t objectClass;
    std::int32_t score;
};

extern ShootListNode ShootListNodes[SHOOT_LIST_NODES];
extern ShootListHeader ShootListHeaders[SHOOT_LISTS];
// Weapon type 0-120 to its list 0-19, or -1.
extern std::int8_t ShootListWeaponMap[SHOOT_WEAPON_TYPES];
extern std::int32_t ShootListsInUse;
extern std::int32_t CurrentShootListIndex;   // -1 none
extern ShootListHeader* CurrentShootList;    // the empty header of capacity 0 when none
// The candidates of the last build: room for every plane of the store, the
// largest gather (the air-to-air gun's flight walk).
constexpr int SHOOT_CANDIDATES = 4000;
extern ShootCandidate ShootCandidates[SHOOT_CANDIDATES];
extern std::int32_t ShootCandidateCount;

void ResetShootLists();
void CreateShootLists();
void SelectShootList(int index);
void SelectShootListForWeapon(int weaponType);
// Slot 3 of the avionics module: the list of the weapon on the selected station.
void SelectShootListWeapon();
void RemoveShootListNode(ShootListNode* node);
ShootListNode* AppendShootListNode(std::int32_t identifier, std::int32_t objectClass);
ShootListNode* InsertShootListNode(std::int32_t identifier, std::int32_t objectClass);
void ClearShootList();
void BuildShootList();
void FillShootList();
void ToggleShootListTarget(ObjectId identifier);
void PruneShootList();
ShootListNode* FindShootListNode(std::int32_t identifier, std::int32_t objectClass);
ShootListNode* NextShootListNode(ShootListNode* node);
ShootListNode* PrevShootListNode(ShootListNode* node);
// 1-based position of the first node with that class and identifier; 0 absent.
int GetShootListPosition(std::int32_t identifier, std::int32_t objectClass);
std::int32_t ScoreTarget(std::int32_t identifier, std::int32_t objectClass);
// 1 for a live airborne plane, an air-defence unit, a ship whose type is not 60-67.
int NeedsSideCheck(ObjectId identifier);
