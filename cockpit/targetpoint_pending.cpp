/*
 * Defines the record the id lookups return, zero-initialised.
 */
#include "cockpit/targetpoint_pending.h"

AssignedTargetPointRecord AssignedTargetPoint = {};
