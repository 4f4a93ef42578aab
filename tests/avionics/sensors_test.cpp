// The sensor sweeps and the contact list: the volumes' cone, cube, sphere and
// vertical tests, merging of flags, the pool of 150, the plane radar's 100 nm
// floor, ground radar by EMCON, the side's known flights and abstract leaders,
// shrapnel, the warning list's import, and the offset rotation.
#include <cmath>
#include <string>
#include <vector>

#include "avionics/avionics.h"
#include "core/fatal.h"
#include "sim/gbvtypes.h"
#include "sound/cdaudio.h"
#include "sound/music.h"
#include "sound/musicdir.h"
#include "tests/avionics/sensor_world.h"

using namespace sensorworld;

namespace {

std::vector<IntVector> hits;
void recordHit(void*, const IntVector& p) { hits.push_back(p); }

constexpr double PI = 3.14159265358979323846;

// A record with the common header at a position in 8-foot units from the origin viewer.
ObjectHeader objectAt(double x, double y, double z) {
    ObjectHeader header{};
    header.pos = {static_cast<std::int32_t>(std::lround(x * 256)), static_cast<std::int32_t>(std::lround(y * 256)),
                  static_cast<std::int32_t>(std::lround(z * 256))};
    return header;
}

class SensorsTest : public SensorWorld {
protected:
    void SetUp() override {
        SensorWorld::SetUp();
        hits.clear();
    }
    // The flags of the object's contact in the list, or -1 for none.
    static int flagsOf(ObjectId id, int list) {
        const Contact* contact = FindContact(id, list);
        return contact != nullptr ? contact->flags : -1;
    }
};

}  // namespace

TEST_F(SensorsTest, VolumeConesCubesSpheresAndVerticalExtent) {
    struct Case {
        const char* what;
        std::int32_t a, b, range;
        double angleDeg;  // horizontal angle off the nose (180 = dead astern)
        double distance;  // fraction of the range
        double elevationDeg;
        bool hit;
    };
    const Case cases[] = {
        {"forward 120 deg: inside the edge", 32760, 21840, 50, 59.0, 0.5, 0.0, true},
        {"forward 120 deg: outside the edge", 32760, 21840, 50, 61.0, 0.5, 0.0, false},
        {"forward volume: nothing behind", 32760, 21840, 50, 180.0, 0.5, 0.0, false},
        {"240 deg: 60 deg off the tail is blind", 5460, 43680, 50, 120.0, 0.5, 0.0, false},
        {"240 deg: 61 deg off the tail is seen", 5460, 43680, 50, 119.0, 0.5, 0.0, true},
        {"all round: astern is seen", 32760, 65535, 20, 180.0, 0.5, 0.0, true},
        {"ahead inside the sphere", 32760, 65535, 20, 0.0, 0.99, 0.0, true},
        {"ahead beyond the cube", 32760, 65535, 20, 0.0, 1.01, 0.0, false},
        {"inside the cube, outside the sphere", 32760, 65535, 20, 45.0, 1.06, 0.0, false},
        {"30 deg vertical: 14 deg up is inside", 5460, 43680, 50, 0.0, 0.5, 14.0, true},
        {"30 deg vertical: 16 deg up is outside", 5460, 43680, 50, 0.0, 0.5, 16.0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        hits.clear();
        SetSweepViewer(0, 0, 0, 0, 0, 0, 3);
        ASSERT_EQ(AddSweep(c.a, c.b, c.range, nullptr, recordHit, 0, 0, 0, 0, 0, 0), 1);
        const double r = c.range * 2048.0 / 3.0 * c.distance;
        const double h = c.angleDeg * PI / 180.0, e = c.elevationDeg * PI / 180.0;
        ObjectHeader object = objectAt(r * std::cos(e) * std::sin(h), -r * std::sin(e), r * std::cos(e) * std::cos(h));
        SweepObject(&object);
        EXPECT_EQ(!hits.empty(), c.hit);
    }
}

TEST_F(SensorsTest, AnEleventhVolumeIsRefusedAndOneObjectMayHitSeveral) {
    SetSweepViewer(0, 0, 0, 0, 0, 0, 3);
    for (int i = 0; i < SWEEP_VOLUMES; ++i) EXPECT_EQ(AddSweep(32760, 65535, 20, nullptr, recordHit, 0, 0, 0, 0, 0, 0), 1);
    EXPECT_EQ(AddSweep(32760, 65535, 20, nullptr, recordHit, 0, 0, 0, 0, 0, 0), 0);
    ObjectHeader object = objectAt(0, 0, 1000);
    SweepObject(&object);
    EXPECT_EQ(hits.size(), 10u);
    SetSweepViewer(0, 0, 0, 0, 0, 0, 3);  // the viewer removes every volume
    EXPECT_EQ(SweepVolumeCount, 0);
}

TEST_F(SensorsTest, RadarAndShortRangeMergeIntoOneContactAndTheFlightBecomesKnown) {
    Flight* enemy = addFlight(THEIRS, 10, 2, 0, 0, static_cast<std::int32_t>(15 * NM));
    refile();
    CdMusicOn = 1;  // the handler adds themes only while music is on
    WantedThemes = 0;
    UpdateSensors();
    CdMusicOn = 0;
    EXPECT_EQ(flagsOf(10, CONTACT_PLANES), CONTACT_RADAR | CONTACT_SHORT_RANGE);
    EXPECT_EQ(flagsOf(11, CONTACT_PLANES), CONTACT_RADAR | CONTACT_SHORT_RANGE);
    EXPECT_EQ(flagsOf(PLAYER, CONTACT_PLANES), -1);
    EXPECT_EQ(ContactCount, 2);
    EXPECT_EQ(enemy->sideKnowledge[OURS] & 0x20, 0x20);
    // The enemy planes reach the music's handler: the enemy relation's theme
    // 0 (their allegiances have no map without music.cfg: theme 0 as well).
    EXPECT_EQ(WantedThemes, themeBit(0));
    const Contact* contact = FindContact(10, CONTACT_PLANES);
    EXPECT_EQ(contact->allegiance, THEIRS);
    EXPECT_EQ(contact->position[0], 0);
    EXPECT_NEAR(contact->position[2], 15 * 2048.0 / 3.0, 2.0);
    EXPECT_EQ(contact->planX, 0);
    EXPECT_NEAR(contact->planZ, 15 * 2048.0 / 3.0, 2.0);
}

TEST_F(SensorsTest, TheHundredAndFiftyFirstContactIsDroppedButFlagsStillAccumulate) {
    Plane dummy{};
    for (ObjectId id = 0; id < CONTACT_POOL; ++id) AddContact(CONTACT_PLANES, id, &dummy, IntVector{}, 1, CONTACT_RADAR);
    EXPECT_EQ(ContactCount, CONTACT_POOL);
    EXPECT_EQ(AddContact(CONTACT_PLANES, 200, &dummy, IntVector{}, 1, CONTACT_RADAR), nullptr);
    EXPECT_EQ(FindContact(200, CONTACT_PLANES), nullptr);
    AddContact(CONTACT_PLANES, 7, &dummy, IntVector{}, 1, CONTACT_SHORT_RANGE);
    EXPECT_EQ(FindContact(7, CONTACT_PLANES)->flags, CONTACT_RADAR | CONTACT_SHORT_RANGE);
    EXPECT_EQ(ContactCount, CONTACT_POOL);
    // Newest first within a list; identifiers compare as 16-bit values.
    EXPECT_EQ(ContactHeads[CONTACT_PLANES]->identifier, CONTACT_POOL - 1);
}

TEST_F(SensorsTest, FindContactSeesEachListAndForgetsTheLastFrame) {
    Plane dummy{};
    Contact* ground = AddContact(1, 4000, &dummy, IntVector{}, 1, CONTACT_RADAR);
    Contact* sam = AddContact(2, 4000, &dummy, IntVector{}, 1, CONTACT_SHORT_RANGE);
    Contact* statics = AddContact(4, 6500, &dummy, IntVector{}, 1, CONTACT_RWR);
    EXPECT_NE(ground, sam);
    EXPECT_EQ(FindContact(4000, 1), ground);
    EXPECT_EQ(FindContact(4000, 2), sam);
    EXPECT_EQ(FindContact(4000, 3), nullptr);
    EXPECT_EQ(FindContact(6500, 4), statics);
    EXPECT_EQ(FindContact(4000, 26), nullptr);
    ClearContacts();
    EXPECT_EQ(FindContact(4000, 1), nullptr);
    EXPECT_EQ(FindContact(6500, 4), nullptr);
    AddContact(2, 4000, &dummy, IntVector{}, 1, CONTACT_RADAR);
    EXPECT_EQ(FindContact(4000, 1), nullptr);
    EXPECT_EQ(FindContact(4000, 2)->flags, CONTACT_RADAR);
}

TEST_F(SensorsTest, PlaneRadarReachesAHundredMilesWhateverTheRadarRange) {
    radarRangeMetres = 400000.0;  // the flight walk's horizontal limit is not what stops them
    addFlight(THEIRS, 10, 1, 0, 0, static_cast<std::int32_t>(60 * NM));
    addFlight(THEIRS, 20, 1, 0, 0, static_cast<std::int32_t>(99 * NM));
    addFlight(THEIRS, 30, 1, 0, 0, static_cast<std::int32_t>(101 * NM));
    refile();
    for (std::int32_t range : {40, 50}) {
        SCOPED_TRACE(range);
        radarRange = range;
        UpdateSensors();
        EXPECT_EQ(flagsOf(10, CONTACT_PLANES), CONTACT_RADAR);
        EXPECT_EQ(flagsOf(20, CONTACT_PLANES), CONTACT_RADAR);
        EXPECT_EQ(flagsOf(30, CONTACT_PLANES), -1);
    }
}

TEST_F(SensorsTest, FlightsBeyondTheHorizontalLimitAreSkippedWithAHundredMileFloor) {
    // Known, beyond every volume: 120 units of 2048/3 eight-foot units east, 199,752 m.
    addFlight(FRIEND, 10, 1, static_cast<std::int32_t>(120 * NM), 0, 0);
    refile();
    struct Case { double metres; int flags; } cases[] = {
        {0.0, -1}, {185400.0, -1}, {199000.0, -1}, {200000.0, CONTACT_KNOWN_FLIGHT}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.metres);
        radarRangeMetres = c.metres;
        UpdateSensors();
        EXPECT_EQ(flagsOf(10, CONTACT_PLANES), c.flags);
    }
}

TEST_F(SensorsTest, GroundRadarContactsDependOnEmconAndTheUnitsSubclass) {
    // 30 nm ahead: inside the 50 nm ground radar, outside the 25 nm short range.
    const auto ahead = static_cast<std::int32_t>(30 * NM);
    addUnit(4000, 0, THEIRS, 0, 0, ahead);              // subclass 1
    addUnit(4001, 40, THEIRS, 1000, 0, ahead);          // a ship (type 40 and above 31): subclass 3
    refile();
    struct Case { std::uint8_t emcon; int tank, ship; } cases[] = {
        {3, -1, -1}, {4, -1, CONTACT_RADAR}, {5, CONTACT_RADAR, CONTACT_RADAR}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int{c.emcon});
        EMCON = c.emcon;
        UpdateSensors();
        // Sensor bits only: a radar hit also puts the group in the side's picture (0x20).
        EXPECT_EQ(flagsOf(4000, OBJECT_GBASED) & 0x1F, c.tank & 0x1F);
        EXPECT_EQ(flagsOf(4001, OBJECT_SHIP) & 0x1F, c.ship & 0x1F);
        if (c.tank == -1) {
            EXPECT_EQ(flagsOf(4000, OBJECT_GBASED), -1);
        }
        if (c.ship == -1) {
            EXPECT_EQ(flagsOf(4001, OBJECT_SHIP), -1);
        }
    }
    EXPECT_EQ(GroupSlots[0]->sideKnowledge[OURS] & 1, 1);
}

TEST_F(SensorsTest, AnAirDefenceUnitEngagingAnAircraftIsAnEmitterAtAnyEmcon) {
    const auto ahead = static_cast<std::int32_t>(30 * NM);
    GBased* sam = addUnit(4000, 6, THEIRS, 0, 0, ahead);   // subclass 2
    GBased* tank = addUnit(4001, 0, THEIRS, 1000, 0, ahead);
    refile();
    Turret turret{};
    turret.target = PLAYER;
    GBVTypes[6].turretCount = 1;
    GBVTypes[0].turretCount = 1;
    sam->turrets = &turret;
    tank->turrets = &turret;  // engaging too, but subclass 1 is never an emitter
    EMCON = 1;
    UpdateSensors();
    EXPECT_EQ(flagsOf(4000, OBJECT_SAM) & 0x1F, CONTACT_EMITTER);
    EXPECT_EQ(flagsOf(4001, OBJECT_GBASED), -1);
    EMCON = 5;
    UpdateSensors();
    EXPECT_EQ(flagsOf(4000, OBJECT_SAM) & 0x1F, CONTACT_RADAR | CONTACT_EMITTER);
    sam->turrets = nullptr;
    tank->turrets = nullptr;
    GBVTypes[6].turretCount = 0;
    GBVTypes[0].turretCount = 0;
}

TEST_F(SensorsTest, GroundShortRangeNeedsNoEmconAndKnownGroupsAddTheirFirstUnit) {
    addUnit(4000, 0, THEIRS, 0, 0, static_cast<std::int32_t>(10 * NM));
    addUnit(4001, 0, FRIEND, 0, 0, -static_cast<std::int32_t>(40 * NM));  // behind, allied: known
    addUnit(4002, 0, THEIRS, 0, 0, -static_cast<std::int32_t>(40 * NM)); // behind, unknown
    refile();
    EMCON = 1;
    UpdateSensors();
    EXPECT_EQ(flagsOf(4000, OBJECT_GBASED), CONTACT_SHORT_RANGE | CONTACT_KNOWN_GROUP);  // seen, so known
    EXPECT_EQ(flagsOf(4001, OBJECT_GBASED), CONTACT_KNOWN_GROUP);
    EXPECT_EQ(flagsOf(4002, OBJECT_GBASED), -1);
    GroupSlots[2]->sideKnowledge[OURS] = 1;  // the side's picture now holds it
    UpdateSensors();
    EXPECT_EQ(flagsOf(4002, OBJECT_GBASED), CONTACT_KNOWN_GROUP);
}

TEST_F(SensorsTest, KnownFlightsAlliedOwnByVisibilityAndAbstractLeaders) {
    radarRangeMetres = 600000.0;
    const auto far = static_cast<std::int32_t>(150 * NM);  // beyond every volume
    addFlight(FRIEND, 10, 1, 0, 0, far);
    Flight* seen = addFlight(THEIRS, 20, 1, 0, 0, -far);
    addFlight(THEIRS, 30, 1, far, 0, 0);  // enemy, not in the side's picture
    // The player's own flight gets a wingman far ahead.
    CreatePlane(2, 0, OURS, 0, 0, 0, 0);
    GetPlane(2)->flight = playerFlight->id;
    GetPlane(2)->pos = {PX + far, PY, PZ};
    playerFlight->members[1] = 2;
    playerFlight->memberCount = 2;
    seen->sideKnowledge[OURS] = 1;
    // An abstract enemy flight in the side's picture: its leader at the flight's own position.
    Flight* abstract = addFlight(THEIRS, 40, 2, -far, 0, 0, false);
    abstract->sideKnowledge[OURS] = 1;
    GetPlane(40)->pos = {0, 0, 0};  // the plane record's position is not used
    Flight* taxiing = addFlight(THEIRS, 50, 1, 0, 0, far + 1000, false);
    taxiing->sideKnowledge[OURS] = 1;
    taxiing->mode = 2;
    refile();
    UpdateSensors();
    EXPECT_EQ(flagsOf(10, CONTACT_PLANES), CONTACT_KNOWN_FLIGHT);
    EXPECT_EQ(flagsOf(20, CONTACT_PLANES), CONTACT_KNOWN_FLIGHT);
    EXPECT_EQ(flagsOf(30, CONTACT_PLANES), -1);
    EXPECT_EQ(flagsOf(2, CONTACT_PLANES), CONTACT_KNOWN_FLIGHT);
    EXPECT_EQ(flagsOf(40, CONTACT_PLANES), CONTACT_KNOWN_FLIGHT);
    EXPECT_EQ(flagsOf(41, CONTACT_PLANES), -1);  // only the leader
    EXPECT_EQ(flagsOf(50, CONTACT_PLANES), -1);  // taxiing flights are left out
    const Contact* leader = FindContact(40, CONTACT_PLANES);
    // The flight's metres x 104.98... give world (z, x, y); the player's frame is north-up.
    // The 1.15 matrix scales by 32767/32768: a few units at 150 nm.
    const std::int32_t worldX = truncate32(abstract->pos[1] * METRES_TO_WORLD_UNITS);
    EXPECT_NEAR(leader->position[0], (static_cast<std::int64_t>(worldX) - PX) >> 8, 8.0);
    EXPECT_NEAR(leader->position[0], -150 * 2048.0 / 3.0, 8.0);
    EXPECT_NEAR(leader->position[2], 0.0, 8.0);
}

TEST_F(SensorsTest, WeaponsOfType81AndAboveAreNeverContacts) {
    Weapon* missile = addWeapon(6, 0, 0, static_cast<std::int32_t>(5 * NM));
    Weapon* shrapnel = addWeapon(WEAPON_TYPE_FIRST_SHRAPNEL, 1000, 0, static_cast<std::int32_t>(5 * NM));
    refile();
    UpdateSensors();
    EXPECT_EQ(flagsOf(missile->id, CONTACT_WEAPONS), CONTACT_RADAR | CONTACT_SHORT_RANGE);
    EXPECT_EQ(flagsOf(shrapnel->id, CONTACT_WEAPONS), -1);
    EXPECT_EQ(FindContact(missile->id, CONTACT_WEAPONS)->allegiance, 0);
}

TEST_F(SensorsTest, RadarWarningEntriesImportWithTheirFlagAndBadEntriesAreFatal) {
    addFlight(THEIRS, 10, 1, 0, 0, -static_cast<std::int32_t>(150 * NM));  // far behind: no sweep sees it
    refile();
    RWREntry& entry = RWRPool[0];
    entry = RWREntry{};
    entry.type = RWR_AIRCRAFT;
    entry.identifier = 10;
    RWRUsed = &entry;
    UpdateSensors();
    EXPECT_EQ(flagsOf(10, CONTACT_PLANES), CONTACT_RWR);
    EXPECT_NEAR(FindContact(10, CONTACT_PLANES)->position[2], -150 * 2048.0 / 3.0, 16.0);
    entry.identifier = 11;  // a plane that no longer exists is dropped
    UpdateSensors();
    EXPECT_EQ(ContactCount, 0);
    struct Case { std::uint8_t type; const char* message; } cases[] = {
        {RWR_FREE, "ImportRWREntry() - Got empty RWR entry"}, {5, "ImportRWREntry() - Got unknown RWR entry"}};
    for (const Case& c : cases) {
        entry.type = c.type;
        try {
            ImportRWREntry();
            ADD_FAILURE() << "no fatal error for type " << int{c.type};
        } catch (const FatalErrorRaised& raised) {
            EXPECT_EQ(std::string(raised.what()), c.message);
        }
    }
    RWRUsed = nullptr;
}

TEST_F(SensorsTest, OffsetRotationMatchesDoublesBeyond0x7FFFAndNeverOverflows) {
    struct Angles { Angle pitch, heading, roll; } angleCases[] = {{0, 0x4000, 0}, {0x1000, 0x2345, 0x0800}, {0xF000, 0xC000, 0x3000}};
    struct Offset { std::int64_t x, y, z; } offsets[] = {
        {100, -50, 200}, {40000, -3000, 10}, {10, 2000000000, 10}, {-2000000000, 2000000000, 2100000000}};
    for (const Angles& a : angleCases) {
        FixedMatrix m{};
        SetIdentityMatrix(m);
        RotateMatrixY(m, a.heading);
        RotateMatrixX(m, a.pitch);
        RotateMatrixZ(m, a.roll);
        for (const Offset& o : offsets) {
            SCOPED_TRACE(std::to_string(o.x) + " " + std::to_string(o.y) + " " + std::to_string(o.z));
            const IntVector r = RotateOffset(m, o.x, o.y, o.z);
            const double e[3] = {(m.m[0] * double(o.x) + m.m[3] * double(o.y) + m.m[6] * double(o.z)) / 32768.0,
                                 (m.m[1] * double(o.x) + m.m[4] * double(o.y) + m.m[7] * double(o.z)) / 32768.0,
                                 (m.m[2] * double(o.x) + m.m[5] * double(o.y) + m.m[8] * double(o.z)) / 32768.0};
            const double got[3] = {double(r.x), double(r.y), double(r.z)};
            for (int i = 0; i < 3; ++i) {
                const double expected = std::fmax(std::fmin(e[i], 2147483647.0), -2147483648.0);
                EXPECT_NEAR(got[i], expected, 8.0 + std::fabs(expected) * 1e-6) << "component " << i;
            }
        }
    }
    // Small offsets take the plain 1.15 sums: exactly the 32-bit results.
    FixedMatrix m{};
    SetIdentityMatrix(m);
    RotateMatrixY(m, 0x2000);
    const IntVector r = RotateOffset(m, 1000, 77, -2000);
    EXPECT_EQ(r.x, (m.m[0] * 1000 + m.m[3] * 77 + m.m[6] * -2000) >> 15);
    EXPECT_EQ(r.z, (m.m[2] * 1000 + m.m[5] * 77 + m.m[8] * -2000) >> 15);
}

TEST_F(SensorsTest, ThePlayersFrameHasTheNoseAlongZAndXToTheRight) {
    // Heading east: a plane due east is ahead; one due south is on the right.
    player()->heading = 0x4000;
    IntVector p{};
    ToPlayerFrame(IntVector{PX + 256 * 1000, PY, PZ}, p);
    EXPECT_NEAR(p.z, 1000, 1);
    EXPECT_NEAR(p.x, 0, 1);
    ToPlayerFrame(IntVector{PX, PY, PZ - 256 * 1000}, p);
    EXPECT_NEAR(p.x, 1000, 1);
    EXPECT_NEAR(p.z, 0, 1);
}
