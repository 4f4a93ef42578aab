// The custom combat message (type 75): the host sends the whole custom combat
// record when it launches a custom game; each client checks it and sets up the
// same fight. ReceiveNetCustomCombatDetails is declared with the other
// receivers in net/netrecv.h.
#pragma once

struct CustomCombatDetails;

constexpr unsigned char NET_CUSTOM_COMBAT_TYPE = 75;

// The record after the type byte (466 bytes in all).
void SendNetCustomcombatDetails(const CustomCombatDetails& details);
// Records that failed the checks and were dropped (read by tests).
extern int CustomRecordsDropped;
