// PENDING: stand-ins for the AI services that the world stores call: the
// plane sensors' set-up and radar switch, the contact list's member removal,
// radio message posting, the mode order to another machine's plane, the
// refueller table and the sides' AWACS and JSTARS registration. Complete:
// PackMessageData, PackAvMessageData, RemoveMemberFromContacts. Missing: the
// radio delivery, handlers and speech, the sensors' sweeps and the tanker and
// side services themselves.
#pragma once

#include <cstdint>

#include "sim/objects.h"

struct Flight;

// Sets up a new plane's sensors: EMCON level 1, radar off, radar target -1,
// radar state 0, radar contact -1.
void InitPlaneSensors(ObjectId plane);
// Radar emitting (when the type carries one) and the radar state reset.
void SwitchRadarOn(ObjectId plane);
// In each of the flight's contacts, bit `position` of the known-by set goes and
// the higher bits move down one.
void RemoveMemberFromContacts(Flight* flight, int position);

constexpr int MESSAGE_DATA_WORDS = 9;
constexpr int AV_DATA_WORDS = 12;
// Copies count 32-bit words into the one shared message-data block, zeroes the
// rest and returns it; a count above 9 is fatal "%d is too much message data".
std::int32_t* PackMessageData(int count, ...);
// The same for the av block of 12 words ("%d is too much av message data").
std::int32_t* PackAvMessageData(int count, ...);
// Posts a radio message; 0 when dropped. The stand-in drops every message.
std::uint8_t SendRadioMessage(int kind, const std::int32_t* messageData, const std::int32_t* avData);
// Radio order 270 from the flight's leader to a plane another machine owns.
void SendPlaneModeOrder(std::int16_t flight, ObjectId plane, std::uint8_t mode);

constexpr int MAX_REFUELLERS = 50;
struct Refueller {
    ObjectId plane;  // the tanker; -1 free
};
extern Refueller Refuellers[MAX_REFUELLERS];
extern std::int16_t RefuellerCount;
// Empties the 50 refueller records (plane -1) and the count.
void InitRefuellers();
// Counts a registered tanker before MakeRefueller; returns the tanker shape handle.
std::int16_t CountTanker();
// Adds a tanker to the refueller table ("Too many refuelers" when full).
void MakeRefueller(ObjectId plane);
// The leader of an airborne AWACS or JSTARS flight becomes its side's when the side has none.
void RegisterSideAwacs(ObjectId plane);
void RegisterSideJstars(ObjectId plane);
