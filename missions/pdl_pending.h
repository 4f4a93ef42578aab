// The protagonist names and the defensive flags now live with the player
// description reader; this header forwards to it for the callers that still
// include it by this name.
#pragma once

#include "missions/readpdl.h"
