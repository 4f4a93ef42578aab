// PENDING: see refuel_pending.h.
#include "net/refuel_pending.h"

// Weak defaults: each ignores its arguments and sends nothing until a strong definition replaces
// it.
__attribute__((weak)) void SendNetPlaneSSCall(ObjectId, int) {}
__attribute__((weak)) void SendNetRefuellerContact(ObjectId, ObjectId, int) {}
__attribute__((weak)) void SendNetRefuellerDisengage(ObjectId, int) {}
