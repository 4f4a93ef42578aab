/*
 * Records each call the radio makes into the shared Radio object and builds the small world the
 * radio tests run in. Each service function below formats its name and arguments into one text
 * line and appends it to Radio.calls, so a test can compare the calls made, in order, with a list
 * of strings. A few of these functions also read or obey settings in Radio: the side's AWACS
 * plane, the airbase count and allegiance, the taxi destinations, and refusing a mode change. The
 * fixture's SetUp resets the globals the radio reads, rebuilds the plane and flight stores, places
 * six planes along one axis, and groups them into five flights. It then clears the calls made
 * while building, and TearDown resets Radio again so one test's settings do not reach the next.
 */
#include "tests/ai/radio_fakes.h"

#include <sstream>

#include "ai/aimode.h"
#include "ai/radio.h"
#include "ai/tanker.h"
#include "ai/sensors.h"
#include "ai/planewarn.h"
#include "ai/radioawacs.h"
#include "ai/radioflight.h"
#include "ai/radiotower.h"
#include "ai/sideserv.h"
#include "ai/radiohist.h"
#include "avionics/views.h"
#include "cockpit/avm.h"
#include "core/gametime.h"
#include "flight/planetype.h"
#include "net/commain.h"
#include "planner/awacs_pending.h"
#include "sim/airbase.h"
#include "sim/gamestate.h"
#include "sim/planestate.h"
#include "sim/planetarget.h"
#include "sim/skiptime_pending.h"
#include "sim/jettison.h"
#include "sim/sides.h"
#include "sound/speech_pending.h"

// The one recorder shared by every function in this file and by the tests; SetUp and TearDown
// replace it with a default-constructed value.
RadioFake Radio;

std::vector<std::string> RadioFake::callsStartingWith(const std::string& prefix) const {
    std::vector<std::string> found;
    // The calls keep the order in which they were made. rfind from position 0 matches only at the
    // start, so "SetPlaneAIMode" finds "SetPlaneAIMode 2 12" but not a line that merely contains
    // those words later.
    for (const std::string& call : calls)
        if (call.rfind(prefix, 0) == 0) found.push_back(call);
    return found;
}

// Writes the words comma-separated after dropping the trailing zeros, so {7,-1,16,0,...} gives
// "7,-1,16" and an all-zero block gives the empty string. Zeros before the last non-zero word are
// kept: {0,3,16,1,99} gives "0,3,16,1,99".
std::string describeBlock(const std::int32_t* block, int size) {
    // last ends one past the final non-zero word; the test on last > 0 stops the scan before it
    // could read block[-1].
    int last = size;
    while (last > 0 && block[last - 1] == 0) --last;
    std::ostringstream text;
    for (int i = 0; i < last; ++i) text << (i ? "," : "") << block[i];
    return text.str();
}

namespace {

// Every recording goes through here, so Radio.calls holds the lines of all the services in the
// order they ran.
void record(const std::string& line) { Radio.calls.push_back(line); }

// Shared by the receiver handlers. The line holds the handler's name, the message kind and the
// whole message block, as in "Flight 64 m:0,3,16,1,99". Returning 1 reports the message as
// handled.
int recordHandler(const char* name, int kind, const std::int32_t* messageData) {
    record(std::string(name) + " " + std::to_string(kind) + " m:" + describeBlock(messageData, MESSAGE_DATA_WORDS));
    return 1;
}

// Two object ids separated by a space, as in "WarnRadarLock 2 5".
std::string ids(ObjectId a, ObjectId b) { return std::to_string(a) + " " + std::to_string(b); }

}  // namespace

// ---- the fake services (these definitions take the place of the stand-ins) ----

int HandleGBasedMessage(int kind, const std::int32_t* m) { return recordHandler("GBased", kind, m); }
int HandleShipMessage(int kind, const std::int32_t* m) { return recordHandler("Ship", kind, m); }
int HandleAwacsMessage(int kind, const std::int32_t* m) { return recordHandler("Awacs", kind, m); }
int HandleTankerMessage(int kind, const std::int32_t* m) { return recordHandler("Tanker", kind, m); }
int HandleAirbaseMessage(int kind, const std::int32_t* m) { return recordHandler("Airbase", kind, m); }
int HandleBcomMessage(int kind, const std::int32_t* m) { return recordHandler("Bcom", kind, m); }
int HandleFlightMessage(int kind, const std::int32_t* m) { return recordHandler("Flight", kind, m); }
int HandleGroupMessage(int kind, const std::int32_t* m) { return recordHandler("Group", kind, m); }

// Each of these writes its name and ids and has no other effect, so a test checks both that the
// call happened and which arguments it got.
void WarnRadarLock(ObjectId target, ObjectId emitter) { record("WarnRadarLock " + ids(target, emitter)); }
void ClearRadarLock(ObjectId target, ObjectId emitter) { record("ClearRadarLock " + ids(target, emitter)); }
void WarnGroundThreat(ObjectId plane, ObjectId unit) { record("WarnGroundThreat " + ids(plane, unit)); }
void ConnectReceiver(ObjectId plane) { record("ConnectReceiver " + std::to_string(plane)); }
void DisconnectReceiver(ObjectId tanker, ObjectId plane) { record("DisconnectReceiver " + ids(tanker, plane)); }
void DropFuelTanks(ObjectId plane) { record("DropFuelTanks " + std::to_string(plane)); }
void DropCentreTank(ObjectId plane) { record("DropCentreTank " + std::to_string(plane)); }
void JettisonStores(ObjectId plane) { record("JettisonStores " + std::to_string(plane)); }
void JettisonAllStores(ObjectId plane) { record("JettisonAllStores " + std::to_string(plane)); }
void SwitchRadarOn(ObjectId plane) { record("SwitchRadarOn " + std::to_string(plane)); }
// The side argument is ignored: every side gets Radio.sideAwacs, which SetUp makes AWACS and a
// test may set to -1.
ObjectId GetSideAwacsPlane(std::uint8_t) { return Radio.sideAwacs; }

// Records the request before checking it, so a refused or failed change still appears in
// Radio.calls. Returns 0 when the plane does not exist or when Radio.refuseMode is set. Otherwise
// it sets the mode, clears manoeuvre and manoeuvreStage, and returns 1.
int SetPlaneAIMode(ObjectId id, std::uint8_t mode) {
    record("SetPlaneAIMode " + std::to_string(id) + " " + std::to_string(mode));
    Plane* plane = GetPlane(id);
    if (!plane || Radio.refuseMode) return 0;
    plane->aiMode = mode;
    plane->manoeuvre = 0;
    plane->manoeuvreStage = 0;
    return 1;
}

namespace {
// Two allegiances are enemies exactly when one of them, but not both, equals
// Radio.hostileAllegiance. With the default 1, (0,1) gives RELATION_ENEMY, while (0,0) and (1,1)
// give RELATION_ALLY.
std::uint8_t fakeRelation(std::uint8_t a, std::uint8_t b) {
    return (a == Radio.hostileAllegiance) != (b == Radio.hostileAllegiance) ? RELATION_ENEMY : RELATION_ALLY;
}
// No sides are declared in these tests: every allegiance is on side 0.
std::uint8_t fakeAllegianceSide(std::uint8_t) { return 0; }
// The comma expression installs both hooks while this file's statics are initialised; it yields
// true only so the variable has a value. The hooks then stay in place for the whole test binary.
[[maybe_unused]] const bool fakeRelationInstalled =
    (SideHooks.relation = fakeRelation, SideHooks.allegianceSide = fakeAllegianceSide, true);
}  // namespace
// Airbases 0 to Radio.airbases - 1 exist. GetAirbaseAllegiance gives each of them the same
// Radio.airbaseAllegiance, and gives 255 for any number outside that range.
int GetAirbaseCount() { return Radio.airbases; }
std::uint8_t GetAirbaseAllegiance(std::uint8_t airbase) {
    return airbase < Radio.airbases ? Radio.airbaseAllegiance : std::uint8_t{255};
}
// The airbase is ignored. With Radio.taxiDestinations = 20, destinations 0 to 19 pass, while 20 or
// any negative value fails.
int IsAirbaseTaxiDestination(std::uint8_t, std::int32_t destination) {
    return destination >= 0 && destination < Radio.taxiDestinations;
}

// ---- the fixture ----

void RadioWorldTest::SetUp() {
    // Resets the recorder and every global the radio reads before the stores are rebuilt, so a
    // network game, a skip or an AWACS command flight left by an earlier test cannot leak in.
    Radio = RadioFake{};
    NetGameActive = 0;
    CommsInfo = {};
    PlayerPlaneId = -1;
    PlayerFlightId = -1;
    PlayerAllegiance = 0;
    PlayerViewStep = 0;
    SkipInProgress = 0;
    SkipUnderThreat = 0;
    AwacsCommandFlight = -1;
    CameraEye = {0, 0, 0};
    speechOn = 0;
    FrameTicks = 2;
    TimeWarp = 0;
    // Answers go through the real posting path unless a test swaps RadioSend for a recorder.
    RadioSend = PostRadioMessage;
    // Order matters here: planes are allocated and reset before makePlane takes their slots, and
    // the flight store exists before makeFlight allocates from it.
    AllocPlaneTable();
    AllocPlanes();
    ResetPlanes();
    AllocFlightStore(WORLD_FLIGHTS);
    ResetQueues();
    InitAvionicsDisplays();
    ResetRadioMessages();

    // The planes stand along one axis at the given distance from the player. The wingman is at 100
    // m, one ally at 150 km and the other at 250 km, the hostile plane at 5 km on allegiance 1,
    // and the AWACS at 50 km.
    makePlane(PLAYER, 0, 0.0);
    makePlane(WINGMAN, 0, 100.0);
    makePlane(ALLY_NEAR, 0, 150000.0);
    makePlane(ALLY_FAR, 0, 250000.0);
    makePlane(HOSTILE, 1, 5000.0);
    makePlane(AWACS, 0, 50000.0);
    // The tests name flights by this order of allocation: the player's flight, then the near
    // ally's, the far ally's, the hostile one and the AWACS flight.
    playerFlight_ = makeFlight({PLAYER, WINGMAN}, 0)->id;
    allyFlight_ = makeFlight({ALLY_NEAR}, 0)->id;
    farFlight_ = makeFlight({ALLY_FAR}, 0)->id;
    hostileFlight_ = makeFlight({HOSTILE}, 1)->id;
    awacsFlight_ = makeFlight({AWACS}, 0)->id;
    PlayerPlaneId = PLAYER;
    PlayerFlightId = playerFlight_;
    // View step 7 is the flying state the delivery table starts from; the player's ids are set
    // only once the flights exist.
    PlayerViewStep = 7;
    Radio.sideAwacs = AWACS;
    // Drops the lines recorded while building the world, so a test sees only the calls it causes.
    Radio.calls.clear();
}

// Frees the stores in the reverse order of their allocation in SetUp.
void RadioWorldTest::TearDown() {
    FreeFlightStore();
    FreePlanes();
    ResetQueues();
    // The fake serves the suite's other tests too: a refused mode change or
    // an AWACS must not outlive the test that asked for it, nor a network
    // game (no parachute opens in one).
    Radio = RadioFake{};
    NetGameActive = 0;
    CommsInfo = {};
}

// Built by hand rather than by CreatePlane, which would load the plane's shape.
Plane* RadioWorldTest::makePlane(ObjectId id, std::uint8_t allegiance, double northMetres) {
    // The slot's shape is saved and restored around the reset to defaults, so whatever shape the
    // slot held survives.
    Plane* plane = GetPlaneSlot(id);
    const std::int16_t shape = plane->shape;
    *plane = Plane{};
    plane->shape = shape;
    plane->id = id;
    plane->objectClass = OBJECT_PLANE;
    plane->allegiance = allegiance;
    // Every test plane uses row 2 of the plane type table; type and typeRow are set to agree.
    plane->type = 2;
    plane->typeRow = &PlaneTypeTable[2];
    // -1 marks no flight, no air target, no refueller, and no taxi node or destination.
    plane->flight = -1;
    plane->airTarget = -1;
    plane->refueller = -1;
    plane->taxiNode = -1;
    plane->taxiDestination = -1;
    // highestPlaneId only grows, so it always covers every plane made.
    if (id > highestPlaneId) highestPlaneId = id;
    // The same distance is stored twice: scaled into integer world units in the third component of
    // pos, and unscaled in metres in the first component of fmPosition.
    plane->pos = IntVector{0, 0, static_cast<std::int32_t>(northMetres * METRES_TO_WORLD_UNITS)};
    plane->fmPosition = Vector3{northMetres, 0.0, 0.0};
    return plane;
}

Flight* RadioWorldTest::makeFlight(std::vector<ObjectId> members, std::uint8_t allegiance) {
    // Takes the next flight from the store. Its callsign is 40 plus its id and its number is id +
    // 1, so flight 1 gets callsign 41 and number 2, the values the refuelling report test expects.
    Flight* flight = AllocFlight();
    flight->allegiance = allegiance;
    flight->mode = AI_CRUISING;
    flight->active = 1;
    flight->callsign = static_cast<std::int16_t>(40 + flight->id);
    flight->callsignNumber = static_cast<std::uint8_t>(flight->id + 1);
    flight->homeAirbase = 255;
    flight->landAirbase = 255;
    // All member slots are emptied first. The given ids then fill the first slots in order, and
    // each plane points back at the flight and takes the wing position of its slot; callers pass
    // at most FLIGHT_MEMBERS ids.
    for (int i = 0; i < FLIGHT_MEMBERS; ++i) flight->members[i] = -1;
    for (std::size_t i = 0; i < members.size(); ++i) {
        flight->members[i] = members[i];
        Plane* plane = GetPlane(members[i]);
        plane->flight = flight->id;
        SetWingPosition(*plane, static_cast<int>(i));
    }
    flight->memberCount = static_cast<std::uint8_t>(members.size());
    // numflights grows to one past the highest flight made, so loops over the flights reach this
    // one.
    if (flight->id >= numflights) numflights = static_cast<std::int16_t>(flight->id + 1);
    return flight;
}

void RadioWorldTest::fillQueue(int n) {
    const std::int32_t block[MESSAGE_DATA_WORDS] = {};
    const std::int32_t av[AV_DATA_WORDS] = {};
    // Each message is posted with all-zero blocks and with no history list or callbacks, so it
    // only takes a place in the cockpit queue; tests use this to set how many messages already
    // wait.
    for (int i = 0; i < n; ++i) AddAVM(1, 0, 0, 0, av, 0, nullptr, block, nullptr);
}
