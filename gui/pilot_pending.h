// PENDING: the pilot roster of the front end. Only the current pilot's name
// that the flight recorder shows for the player's plane is here; the roster,
// its file and the pilot screens are not built.
#pragma once

// The current pilot's name; "PILOT" until the roster is built.
const char* GetPilotName();
