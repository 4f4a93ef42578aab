// Taxiing: the node queries of the taxi network (the route tables are the
// template loader's, ai/taxiroute) and the ground modes of computer-flown
// planes and of the player's plane under its autopilot: TAXIING, TURNING ON
// APRON, WAITING ON HOLD and TAXIING TO RUNWAY, with the two clearances that
// keep departing planes apart. The plane AI's dispatcher and the autopilot
// call the handlers for the plane loaded in GeneralFlight; the head-up
// display asks GetPlayerTaxiBearing. An airbase, runway or node outside the
// stores stops the plane and indexes nothing. Game thread only.
#pragma once

#include <cstdint>

#include "core/vecmath.h"

constexpr double TAXI_ARRIVAL_RADIUS = 15.0;  // m
constexpr double TAXI_SPEED_LIMIT = 10.3;     // m/s
constexpr double TAXI_CREEP_SPEED = 3.0;      // m/s
constexpr double TAXI_TURN_RATE = 0.08726646; // rad/s: turning on the spot

// Node queries; positions are flight-model metres (north, east, down).
void GetTaxiNodePosition(Vector3& out, std::uint8_t airbase, int node);
// A spot 1 m ahead of the current plane along its heading is strictly nearer the node.
int IsTaxiNodeAhead(int node, std::uint8_t airbase);
// The node lies within 0.2 rad of the current plane's heading.
int IsTaxiNodeInLine(int node, std::uint8_t airbase);
int IsRunwayTaxiNode(int node, std::uint8_t airbase, int runway);
// Set the current plane's taxiNode (and taxiDistance toward its destination):
// the nearest node within 10,000 m that is ahead and in line / on the runway
// and ahead / of any kind, else the nearest of all within 10,000 m, else 0.
void ChooseTaxiStartNode(std::uint8_t airbase);
void ChooseRunwayTaxiStartNode(std::uint8_t airbase, int runway);
void ChooseNearestTaxiNode(std::uint8_t airbase);
// taxiNode becomes the next hop toward taxiDestination (nothing when the
// destination is not in the destination list or either node is outside).
void AdvanceTaxiNode(std::uint8_t airbase);
// The bearing (rad, -pi to pi) from the player's plane to its next taxi node;
// the present heading without a player's plane or an airbase.
double GetPlayerTaxiBearing();

// Driving steps (the current plane).
void TaxiToPosition(const Vector3& point, double distance);
void TaxiToFinalPoint(const Vector3& point);
void LineUpOnRunway(const Vector3& runwayEnd, std::uint8_t airbase, int runway);
void StopTaxiing(const Vector3& point);
void TurnToNodeHeading(std::uint8_t airbase, int node);
void HoldRunwayHeading(std::uint8_t airbase, int runway);

// 1 when the current plane may move on.
int ClearToTaxi();
int ClearToTaxiToRunway();

// Mode handlers (AiModes 2, 3, 5, 6).
void UpdateTaxiing();
void UpdateTurningOnApron();
void UpdateWaitingOnHold();
void UpdateTaxiingToRunway();
