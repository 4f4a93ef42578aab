#include "tests/sim/world_fakes.h"

#include <cstdint>
#include <cstring>
#include <sstream>

#include "ai/sensors.h"
#include "ai/sideserv.h"
#include "ai/tanker.h"
#include "ai/aimode.h"
#include "ai/radio.h"
#include "ai/zones.h"
#include "avionics/pod.h"
#include "cockpit/targetpoint.h"
#include "core/fixmath.h"
#include "missions/options_pending.h"
#include "net/net_pending.h"
#include "net/netflight.h"
#include "render/globshape.h"
#include "render/shapetab.h"
#include "render/ss.h"
#include "sim/airbase.h"
#include "sim/cg_targ.h"
#include "sim/chkcol.h"
#include "sim/colldata.h"
#include "sim/gamestate.h"
#include "sim/gbvtypes.h"
#include "sim/groups.h"
#include "sim/mainloop.h"
#include "sim/newmiss.h"
#include "sim/planestate.h"
#include "sim/planetarget.h"
#include "sim/sides.h"
#include "sim/skiptime_pending.h"
#include "sim/terrain.h"
#include "sim/weapons.h"
#include "sim/wpgbased.h"

WorldFake Fake;

std::vector<std::string> WorldFake::callsStartingWith(const std::string& prefix) const {
    std::vector<std::string> found;
    for (const std::string& call : calls)
        if (call.rfind(prefix, 0) == 0) found.push_back(call);
    return found;
}

namespace {

std::string words(const std::int32_t* block, int size) {
    int last = size;
    while (last > 0 && block[last - 1] == 0) --last;
    std::ostringstream text;
    for (int i = 0; i < last; ++i) text << (i ? "," : "") << block[i];
    return text.str();
}

void record(const std::string& line) { Fake.calls.push_back(line); }

// Takes the place of the radio's posting: the stores' tests see what they send.
std::uint8_t recordRadio(int kind, const std::int32_t* messageData, const std::int32_t* avData) {
    record("radio " + std::to_string(kind) + " m:" + words(messageData, MESSAGE_DATA_WORDS) +
           " av:" + words(avData, AV_DATA_WORDS));
    return 1;
}

}  // namespace

// ---- the fake services (these definitions take the place of the stand-ins) ----

// The supershape instance calls reach the fake through the supershapes'
// redirect, installed for the whole program.
namespace {
std::int16_t fakeSsLoad(const char* name) {
    record(std::string("ssLoad ") + name);
    if (Fake.ssLoadFails) return -1;
    // A flight without preloading loads the world's tiles again (160,000
    // loads): past 32767 the handles start again at 1, never reaching the
    // negative handles that read as a failed load.
    if (Fake.nextInstance < 1) Fake.nextInstance = 1;
    const std::int16_t handle = Fake.nextInstance;
    Fake.nextInstance = handle == INT16_MAX ? std::int16_t{1} : static_cast<std::int16_t>(handle + 1);
    return handle;
}
void fakeSsUnload(std::int16_t instance) { record("ssUnload " + std::to_string(instance)); }
void fakeSsReset(std::int16_t instance) { record("ssReset " + std::to_string(instance)); }
void fakeSsRunSequence(std::int16_t instance, int sequence) {
    record("ssRunSequence " + std::to_string(instance) + " " + std::to_string(sequence));
}
const SuperShapeCallRedirect fakeSsCalls{fakeSsLoad, fakeSsUnload, fakeSsReset, fakeSsRunSequence};
const bool fakeSsCallsInstalled = (SsCallRedirect = &fakeSsCalls, true);
}  // namespace
void ssSetLocalGlobal(std::int16_t instance, std::int32_t value, int n) {
    record("ssSetLocalGlobal " + std::to_string(instance) + " " + std::to_string(value) + " " + std::to_string(n));
}
std::int16_t LoadShape(const char* name) {
    record(std::string("LoadShape ") + name);
    return 77;
}

void SendNetFlight(std::int16_t flight) { record("SendNetFlight " + std::to_string(flight)); }
// The ground units' tests have no shapes: every point lies in a unit's
// collision areas and damage of 100 or more destroys it.
int ssDamageCollision(int damage) { return damage >= 100 ? 1 : 0; }
int PointInCollisionAreas(std::int16_t, const IntVector&, const IntVector&) { return 1; }
int IsNetPlayerPlaneId(ObjectId plane) { return plane != -1 && plane == Fake.netPlayerPlane; }
int IsNetPlayerPlaneInGame(ObjectId plane) { return plane != -1 && plane == Fake.netPlayerPlane; }
int IsNetPlayerInFlight(std::int16_t flight) { return flight != -1 && flight == Fake.netPlayerFlight; }

// The side queries answer from the fake's fields through the sides module's
// hooks: enemies when everyoneEnemies and different, else neutral when either
// is neutralAllegiance, else allies; every allegiance on allegianceSide.
namespace {
std::uint8_t fakeRelation(std::uint8_t a, std::uint8_t b) {
    if (Fake.everyoneEnemies && a != b) return RELATION_ENEMY;
    if (a == Fake.neutralAllegiance || b == Fake.neutralAllegiance) return RELATION_NEUTRAL;
    return RELATION_ALLY;
}
std::uint8_t fakeAllegianceSide(std::uint8_t) { return Fake.allegianceSide; }
std::uint8_t fakeAllegianceAt(std::int32_t tileX, std::int32_t tileY) {
    record("GetAllegianceAt " + std::to_string(tileX) + " " + std::to_string(tileY));
    return Fake.groundAllegiance;
}
}  // namespace
const SideQueryHooks FakeSideHooks{fakeRelation, fakeAllegianceSide, fakeAllegianceAt};
[[maybe_unused]] const bool fakeSideHooksInstalled = (SideHooks = FakeSideHooks, true);

void ReleaseParkingSlots(std::uint8_t airbase, ObjectId plane) {
    record("ReleaseParkingSlots " + std::to_string(airbase) + " " + std::to_string(plane));
}
void RegisterSideAwacs(ObjectId plane) { record("RegisterSideAwacs " + std::to_string(plane)); }
void RegisterSideJstars(ObjectId plane) { record("RegisterSideJstars " + std::to_string(plane)); }
std::int16_t CountTanker() {
    record("CountTanker");
    return 5;
}
void SwitchRadarOn(ObjectId plane) { record("SwitchRadarOn " + std::to_string(plane)); }

// ---- the fixture ----

void WorldTest::SetUp() {
    Fake = WorldFake{};
    // The instances are the fake's: no real shapes nor labels of a play-out
    // (a test that used the real shapes may have stopped before putting the
    // redirect back).
    ssClose();
    SsCallRedirect = &fakeSsCalls;
    GameMode = 2;
    NetGameActive = 0;
    CoopGame = 0;
    PlayerPlaneId = -1;
    PlayerFlightId = -1;
    CommsInfo = {};
    std::memset(GameOptions, 0, sizeof GameOptions);
    GameClock = {};
    DaylightFlag = 1;
    SkipUnderThreat = 0;
    AwacsCommand = 0;
    RadioSend = recordRadio;
    SetRandomSeed(DefaultRandomSeed);
    InitRefuellers();
    for (GBased*& slot : GBasedSlots) slot = nullptr;
    InitWeaponLists();
    ClearCollisionData();  // a play-out's explosion types would throw debris
    InitZones();           // the zones of an earlier store's flights
    for (Group*& slot : GroupSlots) slot = nullptr;
    // Tests place their own group records in any slot below 400.
    numGroups = max_groups;
    // A vehicle types table of every unit-type byte, all UNARMED until a test sets a role.
    AllocGBVTypes(256);
    StaticElements = nullptr;
    StaticCount = 0;
    PodState = DesignatedPointRecord{};
    AssignedTargetPoint = {};
    AllocPlaneTable();
    AllocPlanes();
    ResetPlanes();
    AllocFlightStore(WORLD_FLIGHTS);
    AllocMissionStore();
    Fake.calls.clear();
}

void WorldTest::TearDown() {
    RadioSend = PostRadioMessage;
    FreeFlightStore();
    FreePlanes();
    FreeMissionStore();
    FreeGBVTypes();
    // The unit, group and static records tests put in the slots are their own
    // (locals and fixture members, gone after the test; a fixture that made
    // the real stores has freed them already): a later world load would free
    // them as its own.
    for (GBased*& slot : GBasedSlots) slot = nullptr;
    for (Group*& slot : GroupSlots) slot = nullptr;
    numGroups = 0;
    StaticElements = nullptr;
    StaticCount = 0;
}

Plane* WorldTest::makePlane(ObjectId id, std::uint8_t type, std::uint8_t allegiance) {
    CreatePlane(id, type, allegiance, 0, 0, 0, 0);
    return GetPlaneSlot(id);
}

Flight* WorldTest::makeFlight(std::vector<ObjectId> members, std::uint8_t allegiance, std::uint8_t type) {
    Flight* flight = AllocFlight();
    if (!flight) return nullptr;
    flight->allegiance = allegiance;
    flight->planeType = type;
    flight->mode = AI_CRUISING;
    flight->active = 1;
    flight->targetKind = TARGET_NONE;
    flight->targetId = -1;
    flight->tankerFlight = -1;
    flight->attackerFlight = -1;
    flight->escortedFlight = -1;
    flight->mission = -1;
    for (int i = 0; i < FLIGHT_MEMBERS; ++i) {
        flight->members[i] = -1;
        flight->memberTargets[i] = -1;
    }
    for (FlightContact& contact : flight->contacts) contact.plane = -1;
    for (std::size_t i = 0; i < members.size(); ++i) {
        flight->members[i] = members[i];
        if (Plane* plane = GetPlane(members[i])) {
            plane->flight = flight->id;
            SetWingPosition(*plane, static_cast<int>(i));
        }
    }
    flight->memberCount = static_cast<std::uint8_t>(members.size());
    if (flight->id >= numflights) numflights = static_cast<std::int16_t>(flight->id + 1);
    return flight;
}
