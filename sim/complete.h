// Mission completion events: the conditions read from the player description
// (missions/readpdl) are tested once a frame by CheckCompletionEvents (main
// loop step 36 and the time skip); a true expression runs its actions (result
// texts, views, the end-of-mission menu, the level's end, medals). At the end
// CalcMissionOutcome gives the outcome, completion percentage, points and
// medal for the debrief; BuildObjectiveTargetList collects, once per mission
// load, the objects the conditions ask to destroy or protect. Game thread only.
#pragma once

#include <cstdint>

#include "sim/objects.h"

constexpr int OBJECTIVE_TARGET_RING = 99;

// The expression being tested (its events read the other events' met flags).
extern std::uint8_t CurrentCompletionExpression;
// The objective-target ring: the ids entered, at count modulo 99.
extern ObjectId ObjectiveTargets[OBJECTIVE_TARGET_RING];
extern std::int16_t ObjectiveTargetCount;
// WP_TIMEOUT's time left at the current waypoint (ticks) and the carry flag
// that the arcade flight AI sets when the player's flight moves on; both
// cleared when the quick debrief opens.
extern std::int32_t WaypointTimeLeft;
extern std::uint8_t WaypointCarryFlag;
// AWARD_MEDAL's medal and number and the campaign medal the outcome gave
// (the AWACS-lost flag is the planner's AwacsLost).
extern std::uint8_t MedalAwarded;
extern std::int16_t MedalIndex;
extern std::int16_t MedalNumber;
extern std::int16_t CampaignMedal;          // -1 none
extern std::uint8_t MedalThisMission;
// The view of the camera was set by a VIEW action.
extern std::uint8_t ViewSetByMission;

void CheckCompletionEvents();
// The truth of one event of the current expression; an index at or beyond
// the expression's event count is false.
bool EvaluateCompletionEvent(int event);
// Runs the first undone action of expression n whose delay has run out.
void RunCompletionActions(int n);
// The weight of an event type in the completion percentage.
int GetImportanceNumber(int type);
void CalcMissionOutcome();
void BuildObjectiveTargetList();
int IsObjectiveTarget(ObjectId id);
// Empties the objective-target ring (the level data load, before the mission's read).
void ClearObjectiveTargets();
// Clears the completion state beside the PDL's own (met flags, ring, timers,
// medals); the PDL reader's clear calls it.
void ResetCompletionState();
