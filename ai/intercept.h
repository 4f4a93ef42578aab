// The airborne AI handlers that fly toward or along something rather than
// fight it: intercepts (of a flight, a ground group, a tanker, a plane to
// identify), shadowing, evading an interceptor, escaping home, patrolling and
// dropping supplies. Each works on the plane loaded in GeneralFlight during
// the plane AI's pass: it sets the required heading, altitude and speed and
// ends in a steering law; wingmen mostly fly formation. Game thread only.
#pragma once

#include "core/vecmath.h"
#include "sim/objects.h"

// The route goal of the plane being updated: its point on the current
// waypoint's sub-route (stepped on once HasReachedPoint holds with the two
// radii; a negative inner radius means "within -inner m horizontally"),
// else the waypoint itself. lead/slot: the plane the sub-route has it follow
// (-1 when it leads or there is no sub-route). False when the flight has no
// current waypoint (goal is then the plane's own position).
bool PlaneRouteGoal(double innerRadius, double outerRadius, Vector3& goal, ObjectId& lead, int& slot);

void InterceptTarget();
void InterceptTanker();
void InterceptToIdentify();
void Shadow();
void EvadeIntercept();
void Escape();
void Patrol();
void DropSupplies();
