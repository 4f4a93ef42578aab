// The radio message history: for about 15 seconds of game time it remembers
// which kinds each sender sent to which receiver, so that AI code that repeats
// a call every pass does not flood the radio. SendRadioMessage asks
// MessageInList and records with AddMessagetoHistoryTable; the main loop ages
// the entries once a frame (AgeRadioHistory); the mission load empties the
// ring (ResetRadioMessages). A fixed ring of 1000 entries, at most 999 live;
// each sender's entries are chained oldest to newest from a link in its own
// record. Game thread only.
#pragma once

#include <cstdint>

#include "sim/airbase.h"

constexpr int RADIO_HISTORY_SIZE = 1000;
// Game ticks an entry lives: 15 seconds at 50 ticks a second.
constexpr std::int16_t RADIO_HISTORY_LIFE = 750;

struct RadioHistoryEntry {
    std::int16_t previous;  // entry index + 1 of the same sender's older entry; 0 none
    std::int16_t kind;
    std::int16_t senderClass;
    std::int16_t senderId;
    std::int16_t receiverClass;
    std::int16_t receiverId;
    std::int16_t life;      // game ticks left
    std::int16_t next;      // entry index + 1 of the same sender's newer entry; 0 none
};

extern RadioHistoryEntry RadioHistory[RADIO_HISTORY_SIZE];
extern std::uint16_t RadioHistoryTail;  // oldest entry
extern std::uint16_t RadioHistoryHead;  // next free entry

// The sender chains of ground units (by id - 4000) and airbases (by index):
// index + 1 of the sender's oldest entry, 0 none. Planes keep theirs in
// Plane::radioLink. These two live beside the history rather than in the
// unit and airbase records so that the history's reset (ResetRadioMessages)
// empties them with the entries they point into, whatever the stores do.
extern std::int16_t GBasedRadioLinks[1500];
extern std::int16_t AirbaseRadioLinks[MAX_AIRBASES];

// 1 when the sender's chain holds an entry of the same kind to the same
// receiver. Fatal when the sender does not exist or its class has no chain.
int MessageInList(int kind, int senderClass, int senderId, int receiverClass, int receiverId);
// Records a message for 750 ticks (removing the oldest entry first when the
// ring is full). Fatal as MessageInList.
void AddMessagetoHistoryTable(int kind, int senderClass, int senderId, int receiverClass, int receiverId);
// Removes the oldest entry.
void DepleteMessageHistory();
// Once a frame: removes the oldest entry when it has expired (and nothing
// else that frame); otherwise ages every live entry by the frame's ticks, a
// third of them under time warp (the remainder carried to the next frame).
void AgeRadioHistory();
// Live entries.
int RadioHistoryCount();
// Mission start: every entry -1 with no links, head and tail 0, and no
// chains; the comms menu is hidden and reset (ResetCommsMenu).
void ResetRadioMessages();
