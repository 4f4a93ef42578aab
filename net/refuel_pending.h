// PENDING: the network's refuelling senders are not built: a tanker's shape
// sequence, a receiver's contact and its disengagement reach no peer.
// SendNetPlaneSSCall, SendNetRefuellerContact and SendNetRefuellerDisengage do
// nothing until the network's plane messages carry them.
#pragma once

#include "sim/objects.h"

void SendNetPlaneSSCall(ObjectId plane, int sequence);
void SendNetRefuellerContact(ObjectId tanker, ObjectId receiver, int slot);
void SendNetRefuellerDisengage(ObjectId tanker, int slot);
