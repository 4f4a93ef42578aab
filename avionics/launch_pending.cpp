// PENDING: see launch_pending.h.
#include "avionics/launch_pending.h"

// Starts at -1, meaning no launch; each recording overwrites it.
ObjectId LastRecordedPlayerWeapon = -1;

void RecordReleasedWeapon(ObjectId permanentId) { LastRecordedPlayerWeapon = permanentId; }
