// Tankers and air refuelling: one Refueller record per tanker of a REFPATROL
// mission with the flight it serves, two waiting flights and the receiver on
// each hose; the tanker's per-pass step (hose assignment, precontact and
// contact tests, the boom and drogue sequences, the radio calls to the
// receivers); the contact geometry that AttachPlaneToTanker holds a
// receiver to. Game thread only.
#pragma once

#include <cstdint>

#include "core/vecmath.h"
#include "sim/objects.h"

constexpr int MAX_REFUELLERS = 50;
constexpr int REFUELLER_HOSES = 3;   // 0 left drogue, 1 right drogue, 2 boom
constexpr int BOOM_HOSE = 2;
constexpr std::uint8_t KC135_TYPE = 59, IL78M_TYPE = 60;
// The boom's precontact point lies this far aft of its contact point (m).
constexpr double PRECONTACT_AFT = 15.24;
// The player's autopilot closes on the tanker from beyond this range (m),
// this much faster than it (m/s), before flying to the station.
constexpr double PLAYER_JOIN_RANGE = 7500.0;
constexpr double PLAYER_JOIN_SPEED = 100.0;
// A receiver this much faster than the tanker (m/s) never makes contact (the player).
constexpr double CONTACT_SPEED_LIMIT = 25.0;

struct Refueller {
    ObjectId plane = -1;             // the tanker; -1 free (the table starts free)
    std::uint8_t kind;               // 1 boom tanker (kc135), 0 drogues only (il78m)
    std::int16_t slots[8];           // -1 at registration
    ObjectId hoseUser[REFUELLER_HOSES];  // receiver on each hose; -1 none
    std::int16_t servedFlight;       // -1 none
    std::int16_t queue[2];           // waiting flights; -1 empty
    std::uint8_t deployed;           // boom or drogues out for the served flight
    float lightTimers[2];            // s: the idle light cycle
    float boomCallTimer;             // s: until the boom's next "full" call may go
};
extern Refueller Refuellers[MAX_REFUELLERS];
extern std::int16_t RefuellerCount;

// Every record free, the count 0 (each mission load; the records are static).
void InitRefuellers();
// The same at exit.
void FreeRefuellers();
// Counts a registered tanker while the tanker shape is not loaded; the shape handle.
std::int16_t CountTanker();
// Forgets the tanker shape / loads "kc135.ssd" when a tanker was counted.
void ResetTankerShape();
void CollectTankers();
// Registers a tanker: "Too many refuelers" when all 50 are taken, "MakeRefueller
// ID %d" for an id GetPlane refuses.
void MakeRefueller(ObjectId plane);
// The record of a tanker plane, or null.
Refueller* FindRefueller(ObjectId tanker);

// The flight asks the tanker: queued or already served answers 141, a full
// queue 20 (nothing while the flight is REFUELLING).
void RequestRefuel(std::int16_t flight, ObjectId tanker);
// True when served, queued, or put in a free queue entry; false when full.
bool QueueFlightForTanker(std::int16_t flight, ObjectId tanker);
// The tanker's served flight, queue and hose users cleared.
void ResetTankerQueue(ObjectId tanker);

// World points (flight-model metres): a tanker's boom or hose contact point,
// a receiver's receptacle, where the receiver's centre must be for contact
// (false when either plane is missing or the tanker has no record) and the
// boom's precontact point.
bool GetHosePoint(Vector3& out, ObjectId tanker, int hose);
bool GetBoomPoint(Vector3& out, ObjectId tanker);
bool GetReceptaclePoint(Vector3& out, ObjectId plane);
bool GetContactTarget(Vector3& out, ObjectId tanker, ObjectId plane);
bool GetPrecontactTarget(Vector3& out, ObjectId tanker, ObjectId plane);
// Distance tests of the precontact and contact points (tolerances by player,
// autopilot, frame time).
bool IsAtPrecontact(ObjectId tanker, ObjectId plane);
bool IsInContact(ObjectId tanker, ObjectId plane, int hose);
// 1 while the plane is hooked up to its tanker (REFUELLING).
int IsRefuelContactMade(ObjectId plane);

// The receiver made contact: REFUELLING (the boom's sequence runs).
void ConnectReceiver(ObjectId plane);
// The receiver leaves: its hose freed, DONE REFUELLING; the receiver is
// cleared even when the tanker is gone.
void DisconnectReceiver(ObjectId tanker, ObjectId plane);

// Receiver handlers of the AI pass (the current plane): waiting in the
// tanker's formation, flying to the precontact or contact station, leaving.
// A receiver without a tanker record sends its flight back to CRUISING.
void AwaitRefuel();
void MoveToPrecontact();
void AttachToTanker();
void LeaveTanker();

// The tanker's per-pass step (the current plane of the AI pass).
void UpdateTanker();
void UpdateTankerPlane(ObjectId tanker);
