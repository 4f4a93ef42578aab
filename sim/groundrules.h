// Ground combat rules: each update of an armed group runs the rules of its
// mode (seek an enemy group, join an allied fight, keep a fight going, fire
// a timed long-range barrage, retreat, guard a static target). Fights between
// two abstract groups are resolved here by chance; fights with an active
// group are left to the units' turrets. The module also keeps each side's
// list of the enemy groups it knows of (reset at every mission load) and
// answers whether a group carries anti-air or ground-attack weapons.
// Callers: the group update (sim/groups), the mission reader, the ground war.
#pragma once

#include <cstdint>

#include "core/lists.h"
#include "sim/groups.h"
#include "sim/sides.h"

struct Group;

// ---- the rule table ----------------------------------------------------------
// A rule returns nonzero when it decided the group's step; the rules of a row
// run in order until one does. Rows are indexed by group mode 0-16 and end at
// the first null entry (row 0 holds none).
using GroupRule = int (*)(Group* group);
constexpr int MAX_GROUP_RULES = 10;
constexpr int GROUP_RULE_ROWS = DEFENDING_STATIC + 1;
extern GroupRule GroupRuleTable[GROUP_RULE_ROWS][MAX_GROUP_RULES];

// Flags of the group whose rules run, set by RunGroupRules before its rules.
extern std::uint8_t RuleGroupAntiAir;
extern std::uint8_t RuleGroupGroundAttack;
// Abstract updates left before the next abstract fight exchange; shared by
// every group, 40-59 after each exchange.
extern std::int16_t AbstractFightCountdown;
// Mission start: the first abstract exchange comes at the first meeting, as in
// a fresh program, whatever the last mission left.
void ResetGroundRules();

// Checks the group ("Null group %d" when the id has no record, "Empty group
// %d" without members), sets the flags above and runs its mode's row (a mode
// without a row is fatal "Rules for %d mode failed").
void RunGroupRules(std::int16_t group);

int RuleSeekEnemyGroup(Group* group);
int RuleSeekAircraft(Group* group);
int RuleJoinAlliedFight(Group* group);
int RuleContinueFight(Group* group);
int RuleContinueAbstractFight(Group* group);
int RuleLongRangeFire(Group* group);
int RuleRetreat(Group* group);
int RuleDefendStatic(Group* group);
int RuleStop(Group* group);

// One exchange of fire between two abstract groups: a kill chance from their
// distance and strength may remove one enemy unit; the shared countdown
// starts again.
void AbstractFightExchange(Group* group, Group* enemy);
// Kill chance by distance band (0 far .. 4 near) and strength column (0 much
// weaker .. 4 much stronger), compared with a draw modulo 10.
extern const std::uint8_t AbstractKillChance[5][5];
// Importance of a static element kind 0-82 as a target of a ground attack.
constexpr int STATIC_TARGET_KINDS = 83;
extern const std::uint8_t StaticTargetImportance[STATIC_TARGET_KINDS];

// ---- queries and services ----------------------------------------------------
// 1 when a live member has a turret that engages aircraft (turret kinds 0 and
// 4-7) / fires at the ground (kinds 1-3); 0 for a group without members.
int GroupHasAntiAir(std::int16_t group);
int GroupHasGroundAttack(std::int16_t group);
// 1 when the other group's position lies in the square of 3 x 3, 5 x 5 or 7 x 7
// tiles (range 1-3; ships twice the half-width) around this group's tile,
// clamped to the map; another range is fatal "Range not set".
int GroupInRange(const Group* group, const Group* other, int range);
// Ends the group's fight: no target, no battle position, no line of fire, and
// no turret of any member keeps its target.
void ClearGroupBattle(std::int16_t group);
// The terrain line of sight from the leader to its target group's leader or
// static element (both 4 units raised): 1 clear, 0 blocked or no target, 255
// for another target kind. A missing target is fatal ("Null Gbased", "Null
// static %d").
int CheckLineOfFire(std::int16_t group);
// Targets the most important intact element of the target area on the map
// square (none chosen: its first element) and returns its offsets from the
// square's centre in 8-foot units; 0, nothing changed, without an area or
// elements.
int AssignGroupStaticTarget(std::int16_t group, std::int32_t squareX, std::int32_t squareZ, std::int32_t* offsetX,
                            std::int32_t* offsetZ);
// Lets the first unallied country's side that does not know the group yet
// learn of it when the group stands inside that country and the side's
// detection covers it (armed groups only).
void UpdateGroupKnowledge(std::int16_t group);
// A random permutation of 0 .. n-1 (n exchanges of two draws modulo n) in a
// block the caller frees with FreeMem; null for 0; a negative n is fatal
// "Raa size < 0".
std::int16_t* AllocRaa(int n);

// ---- each side's known enemy groups --------------------------------------------
// Fixed nodes per side on a free list; a side never holds a group twice.
constexpr int KNOWN_GROUPS_PER_SIDE = max_groups;
struct KnownGroupNode {
    ListNode links;
    std::int16_t group;
};
struct KnownGroupList {
    ListNode* head;   // known groups, most recent first
    ListNode* free;   // unused nodes
    std::int16_t count;
    KnownGroupNode nodes[KNOWN_GROUPS_PER_SIDE];
};
extern KnownGroupList KnownGroups[MAX_SIDES];
// Empties every side's list (every mission load).
void ResetKnownGroups();
// 1 when the group was added; 0 when the side already knows it, the side is
// outside 0-6 or its list is full.
int AddKnownGroup(int side, std::int16_t group);
int IsGroupKnownToSide(int side, std::int16_t group);
// The side forgets the group (it left the side's borders); nothing when the
// side does not know it.
void RemoveKnownGroup(int side, std::int16_t group);
// Every side forgets the group (it was wiped out).
void ForgetKnownGroup(std::int16_t group);
