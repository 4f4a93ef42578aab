// The smoke file, emitters, particles and smoke objects against the stores'
// recording supershape fake, and the smoke values of an assembled shape.
#include "sim/smoke.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "avionics/views.h"
#include "core/crand.h"
#include "core/datapath.h"
#include "core/gametime.h"
#include "core/memory.h"
#include "render/ss.h"
#include "render/ssasm.h"
#include "sim/weapons.h"
#include "sim/wpalien.h"
#include "sim/wpgbased.h"
#include "tests/sim/world_fakes.h"
#include "tests/support/fatal_throw.h"
#include "tests/support/workdir.h"

namespace {

// The three overloads count the length of a pool's free list by following nextFree.
int freeCount(const Particle* head) {
    int n = 0;
    for (; head; head = head->nextFree) ++n;
    return n;
}
int freeCount(const Smoker* head) {
    int n = 0;
    for (; head; head = head->nextFree) ++n;
    return n;
}
int freeCount(const SmokeObject* head) {
    int n = 0;
    for (; head; head = head->nextFree) ++n;
    return n;
}
// Taken as live: every particle of the pool that is not on the free list.
int liveParticles() { return MaxParticles - freeCount(FreeParticles); }

// A definition block with one phase of one shape and the given lines.
std::string def(const std::string& name, const std::string& lines) {
    // Each name on an UNTIL line is loaded through ssLoad, so every block built here loads "puff"
    // once, which the shape-load counts later rely on.
    return "DEFSMOKE " + name + "\n" + lines + "UNTIL 0 puff\nENDSMOKE\n";
}

// Each test runs in its own work directory with a q71data folder. The clock, random seed and sine
// tables are reset so emission ticks and random spreads are the same on every run.
class SmokeTest : public WorldTest {
protected:
    std::filesystem::path dir_;
    std::filesystem::path previous_;
    ThrowingFatalScope throwing_;

    void SetUp() override {
        WorldTest::SetUp();
        previous_ = std::filesystem::current_path();
        dir_ = testWorkDir("smoke");
        std::filesystem::create_directories(dir_ / "q71data");
        std::filesystem::current_path(dir_);
        // The smoke file is looked for here and under the base directory:
        // the base is this folder too, so a missing file is missing.
        setenv("KBT", dir_.string().c_str(), 1);
        // The base directory is re-read after KBT changes, both here and after it is unset in
        // TearDown.
        resetBaseDir();
        CameraEye = {0, 0, 0};
        // One tick per UpdateSmoke, so a frame count equals a tick count unless a test changes it.
        FrameTicks = 1;
        crtSrand(1);
        BuildSineTables();
    }
    void TearDown() override {
        // The pools are freed while still in the work directory, before the previous directory and
        // environment are restored.
        FreeSmoke();
        std::filesystem::current_path(previous_);
        unsetenv("KBT");
        resetBaseDir();
        WorldTest::TearDown();
    }
    // Each call rewrites smoke.dat and reads it again, and InitParticles rebuilds the free lists.
    // A second read in one test therefore replaces the first one's pools, as the MAX-lines test
    // relies on.
    void read(const std::string& text) {
        std::ofstream(dir_ / "q71data" / "smoke.dat", std::ios::binary) << text;
        ReadSmoke("smoke");
        InitParticles();
    }
    static void frames(int n) {
        for (int i = 0; i < n; ++i) UpdateSmoke();
    }
};

// ---- the file ------------------------------------------------------------------------

TEST_F(SmokeTest, FileFaultsAreFatalWithTheirLine) {
    const std::string until33 = [] {
        std::string s = "DEFSMOKE A\n";
        for (int i = 0; i < 33; ++i) s += "UNTIL 1 puff\n";
        return s;
    }();
    const struct {
        std::string text;
        const char* message;
    } cases[] = {
        {"DEFSMOKE A\nDEFSMOKE B\n", "Recursive DEFSMOKE at line 2"},
        {"MAXDEFS 1\n" + def("A", "") + "DEFSMOKE B\n", "Too many DEFSMOKES at line 5, incread MAXDEF"},
        {"; default room for ten\n" + [] {
             std::string s;
             for (int i = 0; i < 11; ++i) s += def("D" + std::to_string(i), "");
             return s;
         }(),
         "Too many DEFSMOKES at line 32, incread MAXDEF"},
        {until33, "Too many UNTIL statements at line 34"},
        {"\n\nENDSMOKE\n", "ENDSMOKE without DEFSMOKE at line 3"},
        {def("A", "") + "DEFSMOKE B\nVEL 1 1", "DEFSMOKE without ENDSMOKE at the end of smoke.dat, line 6"},
        {"DEFSMOKE A\nVEL 1 1 1\nENDSMOKE\n", "No shapes specified at line 3"},
        // Cut before the first block, or its block dropped by a later MAXDEFS.
        {"MAXDEFS 16\nMAXPARTICLES 4000\n", "No DEFSMOKE in smoke.dat"},
        {"; only a comment\n", "No DEFSMOKE in smoke.dat"},
        {def("A", "") + "MAXDEFS 3\n", "No DEFSMOKE in smoke.dat"},
        {"MAXDEFS -5\n", "Unable to allocate -5 smokedefs at line 1"},
        {"MAXPARTICLES -1\n", "Unable to allocate -1 particles at line 1"},
        {"MAXSMOKERS 40000\n", "Unable to allocate 40000 smokers at line 1"},
        {"; c\nMAXSMOKEOBJECTS -2\n", "Unable to allocate -2 smoke objects at line 2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        EXPECT_FATAL(read(c.text), c.message);
    }
    // With shape loads failing, an UNTIL name is reported as an unknown shape.
    Fake.ssLoadFails = true;
    EXPECT_FATAL(read("DEFSMOKE A\nUNTIL 1 blob\n"), "Unknown shape 'blob' at line 2");
    Fake.ssLoadFails = false;
    std::filesystem::remove(dir_ / "q71data" / "smoke.dat");
    // The base directory is this same folder, so neither place holds the file once it is removed.
    EXPECT_FATAL(ReadSmoke("smoke"), "Unable to find file smoke.dat in q71data directory");
}

TEST_F(SmokeTest, DefinitionKeywordsOutsideABlockAreFatal) {
    for (const char* keyword : {"VEL", "SPUTTER", "LIFE", "LIFERAND", "RATE", "RATERAND", "BETWEENS", "ROTATE",
                                "VARIABLERATE", "VARIABLEBETWEENS", "VIS", "UNTIL"}) {
        const std::string expected = std::string(keyword) + " outside DEFSMOKE statement at line 4";
        EXPECT_FATAL(read(def("A", "") + keyword + " 1 1 1\n"), expected.c_str());
    }
}

TEST_F(SmokeTest, ValuesAreConvertedToTicksAndUnitsPerTick) {
    // Values convert at 50 ticks a second, with speeds doubled per tick. VEL 1.5 becomes 3, and
    // -2.25 becomes -4.5, cut to -4. SPUTTER 0x2 is read as hex 2 and becomes 4. LIFE 0.7 becomes
    // 35 ticks and RATERAND 0.05 becomes 2. UNTIL 3.0 becomes 150 ticks.
    read("DEFSMOKE A_NAME_LONGER_THAN_NINETEEN\n"
         "VEL 1.5 -2.25 0.7\nSPUTTER 3 0x2 -1\nLIFE 0.7\nLIFERAND 0x1\nRATE 0.2\nRATERAND 0.05\n"
         "BETWEENS 4\nROTATE 1\nVARIABLERATE 1\nVARIABLEBETWEENS 1\nVIS 77\n"
         "UNTIL 3.0 puff smoke\nUNTIL 1.0 cloud\nENDSMOKE\n" +
         def("PLAIN", ""));
    ASSERT_EQ(SmokeDefCount, 2);
    const SmokeDef& a = SmokeDefs[0];
    // The name is cut to its first 19 characters.
    EXPECT_STREQ(a.name, "A_NAME_LONGER_THAN_");
    EXPECT_EQ(a.velocity[0], 3);
    EXPECT_EQ(a.velocity[1], -4) << "-4.5 truncated toward zero";
    EXPECT_EQ(a.velocity[2], 1);
    EXPECT_EQ(a.sputter[0], 6);
    EXPECT_EQ(a.sputter[1], 4);
    EXPECT_EQ(a.sputter[2], -2);
    EXPECT_EQ(a.life, 35) << "0.7 s is 35 ticks in single precision";
    EXPECT_EQ(a.lifeRand, 50);
    EXPECT_EQ(a.rate, 10);
    EXPECT_EQ(a.rateRand, 2);
    EXPECT_EQ(a.betweens, 4);
    EXPECT_EQ(a.rotate, 1);
    EXPECT_EQ(a.variableRate, 1);
    EXPECT_EQ(a.variableBetweens, 1);
    EXPECT_EQ(a.visibility, 77);
    ASSERT_EQ(a.phaseCount, 2);
    EXPECT_EQ(a.phases[0].until, 150);
    EXPECT_EQ(a.phases[0].shapeCount, 2);
    EXPECT_EQ(a.phases[1].until, 50);
    EXPECT_EQ(a.phases[1].shapeCount, 1);
    EXPECT_GT(a.phases[1].shapes[0], 0);
    // The defaults of a block that sets nothing.
    const SmokeDef& b = SmokeDefs[1];
    EXPECT_EQ(b.velocity[0], 0);
    EXPECT_EQ(b.velocity[1], 5);
    EXPECT_EQ(b.velocity[2], 0);
    EXPECT_EQ(b.life, 150);
    EXPECT_EQ(b.lifeRand, 50);
    EXPECT_EQ(b.rate, 10);
    EXPECT_EQ(b.rateRand, 0);
    EXPECT_EQ(b.betweens, 1);
    EXPECT_EQ(b.visibility, 500);
    // The four loads are puff, smoke and cloud for A, then puff again for PLAIN, so a repeated
    // name is loaded again.
    EXPECT_EQ(Fake.callsStartingWith("ssLoad").size(), 4u);
}

TEST_F(SmokeTest, MissingMaxLinesGetDefaultPoolsAndARepeatedOneReplacesTheFirst) {
    read(def("A", ""));
    EXPECT_EQ(MaxSmokeDefs, DEFAULT_SMOKE_DEFS);
    EXPECT_EQ(MaxParticles, DEFAULT_PARTICLES);
    EXPECT_EQ(MaxSmokers, DEFAULT_SMOKERS);
    EXPECT_EQ(MaxSmokeObjects, DEFAULT_SMOKE_OBJECTS);
    EXPECT_EQ(freeCount(FreeParticles), DEFAULT_PARTICLES);
    EXPECT_EQ(freeCount(FreeSmokers), DEFAULT_SMOKERS);
    EXPECT_EQ(freeCount(FreeSmokeObjects), DEFAULT_SMOKE_OBJECTS);

    // The first array of a repeated line is freed (the leak checker would
    // report it); definitions read before a repeated MAXDEFS went with theirs.
    read("MAXPARTICLES 5\nMAXPARTICLES 7\nMAXSMOKERS 0\n" + def("A", "") + "MAXDEFS 3\n" + def("B", "") +
         def("C", ""));
    EXPECT_EQ(MaxParticles, 7);
    EXPECT_EQ(freeCount(FreeParticles), 7);
    EXPECT_EQ(MaxSmokers, 0);
    // An empty pool makes StartSmoker return nullptr rather than fail fatally.
    EXPECT_EQ(StartSmoker(-1, 0, 0, 0, 0, 0), nullptr) << "no smoker in an empty pool";
    EXPECT_EQ(MaxSmokeDefs, 3);
    ASSERT_EQ(SmokeDefCount, 2);
    EXPECT_STREQ(SmokeDefs[0].name, "B");
}

TEST_F(SmokeTest, UntilNamesPastThirtyTwoAreIgnored) {
    std::string line = "UNTIL 1";
    // Forty names s0 to s39: only s0 to s31 fit a phase, and s32 onward are never loaded.
    for (int i = 0; i < 40; ++i) line += " s" + std::to_string(i);
    read("DEFSMOKE A\n" + line + "\nENDSMOKE\n");
    EXPECT_EQ(SmokeDefs[0].phases[0].shapeCount, SMOKE_PHASE_SHAPES);
    EXPECT_EQ(Fake.callsStartingWith("ssLoad").size(), static_cast<std::size_t>(SMOKE_PHASE_SHAPES));
    EXPECT_TRUE(Fake.callsStartingWith("ssLoad s32").empty());
}

// ---- emitters and particles ------------------------------------------------------------

TEST_F(SmokeTest, RateOfAFifthOfASecondEmitsEveryTenTicks) {
    // RATE 0.2 is 10 ticks between emissions. LIFE 10 is 500 ticks, so none of the seven particles
    // expires in 60 ticks.
    read(def("A", "RATE 0.2\nLIFE 10\nVEL 0 0 0\n"));
    // Object -1 is a free-standing emitter at (100, 200, 300) with definition 0. A life of 0 means
    // endless, as the shape test shows.
    Smoker* smoker = StartSmoker(-1, 100, 200, 300, 0, 0);
    ASSERT_NE(smoker, nullptr);
    std::vector<int> emittedAt;
    int live = 0;
    for (int tick = 1; tick <= 60; ++tick) {
        UpdateSmoke();
        if (liveParticles() != live) emittedAt.push_back(tick);
        live = liveParticles();
    }
    // The first round leaves the timer at 9 (0 - 1 + 10); every 10 ticks after.
    EXPECT_EQ(emittedAt, (std::vector<int>{1, 10, 20, 30, 40, 50, 60}));
    const Particle& newest = Particles[smoker->newest];
    EXPECT_EQ(newest.x, 100);
    EXPECT_EQ(newest.z, 300);
    // The chain runs from the newest back to the oldest.
    int chain = 0;
    // older is -1 past the oldest particle, which ends the walk.
    for (std::int16_t n = smoker->newest; n >= 0; n = Particles[n].older) ++chain;
    EXPECT_EQ(chain, 7);
}

TEST_F(SmokeTest, AnAttachedEmitterBelowTwoKnotsNeitherEmitsNorAges) {
    read(def("A", "RATE 0.02\nLIFE 10\n"));
    // Plane 0 is an object like any other.
    Plane* plane = makePlane(0);
    plane->speed = 1;
    // A 20-tick life. At speed 1, below SMOKE_MIN_SPEED, the smoker neither emits nor loses life.
    Smoker* smoker = StartSmoker(0, 0, 0, 0, 0, 20);
    frames(10);
    EXPECT_EQ(liveParticles(), 0);
    EXPECT_EQ(smoker->life, 20);
    plane->speed = SMOKE_MIN_SPEED;
    frames(10);
    // RATE 0.02 is one tick, so one particle is emitted per frame at the minimum speed, and the
    // smoker's life falls from 20 to 10.
    EXPECT_EQ(liveParticles(), 10);
    EXPECT_EQ(smoker->life, 10);
    frames(10);
    EXPECT_TRUE(smoker->free) << "its life ran out";
    EXPECT_EQ(liveParticles(), 0) << "its particles go with it";
}

TEST_F(SmokeTest, TwoUntilPhasesSwitchWhenALifeOf150TicksRemains) {
    // LIFE 4 is 200 ticks. RATE 100 is 5000 ticks between emissions, so only one particle appears.
    // The phases end at 150 and 50 ticks.
    read("DEFSMOKE A\nLIFE 4\nLIFERAND 0\nRATE 100\nUNTIL 3.0 first\nUNTIL 1.0 second\nENDSMOKE\n");
    StartSmoker(-1, 0, 0, 0, 0, 0);
    UpdateSmoke();  // emits with 200 ticks of life, then ages it by one
    ASSERT_EQ(liveParticles(), 1);
    const Particle* particle = nullptr;
    for (int n = 0; n < MaxParticles; ++n)
        if (!Particles[n].free) particle = &Particles[n];
    while (particle->life > 150) {
        EXPECT_EQ(particle->phase, 0) << "life " << particle->life;
        UpdateSmoke();
    }
    EXPECT_EQ(particle->life, 150);
    EXPECT_EQ(particle->phase, 0);
    UpdateSmoke();
    EXPECT_EQ(particle->life, 149);
    EXPECT_EQ(particle->phase, 1) << "the second shapes from below 150 ticks";
    frames(120);
    EXPECT_EQ(particle->phase, 1) << "the last phase stays";
}

TEST_F(SmokeTest, ParticlesMoveAndJitterByTheLibraryGenerator) {
    // SPUTTER 0 0 5 is a z spread of 10, jittered as r1 % 10 - 5. The zero x and y spreads draw no
    // random numbers, so r1 goes to z. LIFE 10 with LIFERAND 1 gives 500 + r2 % 50 - 25, then a
    // 3-tick step. That step moves the particle by 3 x (2, -4) = (6, -12).
    read(def("A", "VEL 1 -2 0\nSPUTTER 0 0 5\nLIFE 10\nLIFERAND 1\nRATE 100\n"));
    StartSmoker(-1, 0, 0, 0, 0, 0);
    crtSrand(7);
    const int r1 = crtRand(), r2 = crtRand();
    crtSrand(7);
    FrameTicks = 3;
    UpdateSmoke();
    const Particle* p = nullptr;
    for (int n = 0; n < MaxParticles; ++n)
        if (!Particles[n].free) p = &Particles[n];
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->vx, 2);
    EXPECT_EQ(p->vy, -4);
    EXPECT_EQ(p->vz, r1 % 10 - 5) << "z spread first";
    EXPECT_EQ(p->life, 500 + r2 % 50 - 25 - 3) << "then the life spread";
    EXPECT_EQ(p->x, 6);
    EXPECT_EQ(p->y, -12);
}

TEST_F(SmokeTest, EmittersOutOfViewEmitNothingAndCatchUpOnComingIntoView) {
    read(def("A", "RATE 0.2\nLIFE 3\nLIFERAND 0\nVEL 0 0 0\nVIS 10\n"));
    FrameTicks = 5;
    Smoker* smoker = StartSmoker(-1, 0, 0, 0, 0, 0);
    // Beyond the VIS 10 range, so the emitter is marked not visible and emits nothing.
    CameraEye = {11 * 256 + 256, 0, 0};
    UpdateSmoke();
    EXPECT_EQ(smoker->visible, 0);
    EXPECT_EQ(liveParticles(), 0);
    CameraEye = {10 * 256, 0, 0};
    UpdateSmoke();
    // Catch-up rounds of 5 ticks emit at 245, 235 ... 5 ticks of budget left,
    // each aged by what is left; those aged past their 150 ticks are gone.
    // Then the frame's own emission and a 5-tick step for all.
    std::set<int> lives;
    for (int n = 0; n < MaxParticles; ++n)
        if (!Particles[n].free) lives.insert(Particles[n].life);
    // 145 is the frame's own particle after a 5-tick step. The catch-up particles hold 145 minus
    // 5, 15, ..., 135, that is 140 down to 10 in tens.
    std::set<int> expected{145};
    for (int left = 5; left < 145; left += 10) expected.insert(145 - left);
    EXPECT_EQ(lives, expected);
    EXPECT_EQ(smoker->visible, 1);
}

TEST_F(SmokeTest, CatchUpPlacesAnAttachedEmittersParticlesBackAlongItsTravel) {
    read(def("A", "RATE 1\nLIFE 10\nLIFERAND 0\nVEL 0 0 0\nVIS 10000\n"));
    Plane* plane = makePlane(3);
    plane->pos = {1000000, -50000, 0};
    plane->heading = 0x4000;  // east: travel along +x
    plane->speed = 100;
    FrameTicks = 50;
    StartSmoker(3, 0, 0, 0, 0, 0);
    // The camera is far enough away that the first update sees the emitter out of view, so the
    // second update has catch-up work.
    CameraEye = {0x7FFF0000, 0, 0};
    UpdateSmoke();  // out of view
    CameraEye = plane->pos;
    UpdateSmoke();
    std::vector<std::int32_t> xs;
    for (int n = 0; n < MaxParticles; ++n)
        if (!Particles[n].free) xs.push_back(Particles[n].x);
    ASSERT_FALSE(xs.empty());
    for (std::int32_t x : xs) EXPECT_LE(x, plane->pos.x) << "placed behind the plane, never ahead";
    // 100 units per tick over a 50-tick frame is 5000, so the earliest catch-up particles sit more
    // than one frame's travel behind.
    EXPECT_LT(*std::min_element(xs.begin(), xs.end()), plane->pos.x - 100 * 50) << "the early ones far back";
}

TEST_F(SmokeTest, AnAttachedOffsetTurnsWithTheObject) {
    read(def("A", "RATE 100\nVEL 0 0 0\n"));
    Plane* plane = makePlane(2);
    plane->pos = {5000, -2000, 7000};
    plane->heading = 0x4000;
    plane->speed = 300;
    // The offset (0, 0, -1000) is behind the tail. With heading 0x4000, east, it turns into -1000
    // in x.
    StartSmoker(2, 0, 0, -1000, 0, 0);  // behind the tail
    CameraEye = plane->pos;
    UpdateSmoke();
    const Particle& p = Particles[Smokers[0].newest];
    EXPECT_NEAR(p.x, 5000 - 1000, 2) << "east-facing: behind is west";
    EXPECT_NEAR(p.z, 7000, 2);
    EXPECT_NEAR(p.y, -2000, 2);
}

TEST_F(SmokeTest, DrawingStopsAt1001ShapesAFrame) {
    // A particle is taken up while fewer than 1000 shapes are drawn, and its
    // shapes drawn while at most 1000 are: 1001 only when a particle's
    // in-between shapes cross the line.
    const struct {
        const char* betweens;
        int drawn;
    } cases[] = {{"0", 1000}, {"3", 1001}, {"4", 1000}};
    for (const auto& [betweens, drawn] : cases) {
        SCOPED_TRACE(betweens);
        // RATE 0 emits every tick. LIFE 100 keeps all 1100 particles alive, and MAXPARTICLES 1200
        // gives them room.
        read("MAXPARTICLES 1200\n" + def("A", std::string("RATE 0\nLIFE 100\nVEL 0 0 0\nBETWEENS ") + betweens + "\n"));
        StartSmoker(-1, 0, 0, 0, 0, 0);
        frames(1100);
        ASSERT_EQ(liveParticles(), 1100);
        DrawParticles();
        EXPECT_EQ(ParticleShapesDrawn, drawn);
        // Far from the camera nothing is drawn.
        CameraEye = {600 * 256, 0, 0};
        DrawParticles();
        EXPECT_EQ(ParticleShapesDrawn, 0);
        CameraEye = {0, 0, 0};
    }
}

TEST_F(SmokeTest, TheDefinitionIndexIsChecked) {
    read(def("A", ""));
    // The file is named: one cut short defines fewer than its users ask for.
    EXPECT_FATAL(StartSmoker(-1, 0, 0, 0, 1, 0), "Invalid type 1: smoke.dat defines 1");
    EXPECT_FATAL(StartSmoker(-1, 0, 0, 0, -1, 0), "Invalid type -1: smoke.dat defines 1");
}

// ---- smoke objects -----------------------------------------------------------------------

TEST_F(SmokeTest, ObjectSlotsTakeAndReturnSmokeObjects) {
    // A single smoke object, so a second object cannot get one.
    read("MAXSMOKEOBJECTS 1\n" + def("A", ""));
    makePlane(1);
    makePlane(2);
    StartObjectSmoke(1, 0, 10);
    // Slots 10 and -1 both lie outside 0 to 9.
    StartObjectSmoke(1, 0, -1);
    EXPECT_EQ(GetPlane(1)->smokeLink, nullptr) << "a slot outside 0-9 does nothing";
    StartObjectSmoke(1, 5, 3);  // no SMOKE_INFO: definition 0 at offset 0
    SmokeObject* smoke = GetPlane(1)->smokeLink;
    ASSERT_NE(smoke, nullptr);
    EXPECT_EQ(smoke->count, 1);
    ASSERT_NE(smoke->slots[3], nullptr);
    EXPECT_EQ(smoke->slots[3]->def, 0);
    EXPECT_EQ(smoke->slots[3]->x, 0);
    EXPECT_EQ(smoke->slots[3]->object, 1);
    StartObjectSmoke(1, 0, 3);
    EXPECT_EQ(smoke->count, 1) << "a filled slot stays";
    // No free smoke object: the second plane gets none, silently.
    StartObjectSmoke(2, 0, 0);
    EXPECT_EQ(GetPlane(2)->smokeLink, nullptr);
    // Stopping the only filled slot returns both the smoker and the smoke object to their pools.
    StopObjectSmoke(1, 3);
    EXPECT_EQ(GetPlane(1)->smokeLink, nullptr);
    EXPECT_EQ(freeCount(FreeSmokeObjects), 1);
    EXPECT_EQ(freeCount(FreeSmokers), DEFAULT_SMOKERS);
    // A ground unit and a static element.
    StartObjectSmoke(2, 0, 0);
    EXPECT_NE(GetPlane(2)->smokeLink, nullptr);
    // Plane 2 already holds one smoker. The static element takes none.
    StartObjectSmoke(7000, 0, 0);
    EXPECT_EQ(freeCount(FreeSmokers), DEFAULT_SMOKERS - 1) << "static elements carry no smoke";
}

TEST_F(SmokeTest, ADetachedObjectsTrailStaysUntilItsLastParticle) {
    // Two smokers emit one particle each tick and each lives 10 ticks, so 5 frames give 10
    // particles.
    read("MAXSMOKERS 2\n" + def("A", "RATE 0.02\nLIFE 0.2\nLIFERAND 0\n"));
    Plane* plane = makePlane(4);
    plane->speed = 200;
    CameraEye = plane->pos;
    StartObjectSmoke(4, 0, 0);
    StartObjectSmoke(4, 0, 1);
    frames(5);
    const int live = liveParticles();
    ASSERT_EQ(live, 10);
    // Detaching returns the smoke object but leaves both smokers to their particles.
    DetachObjectSmoke(4);
    EXPECT_EQ(plane->smokeLink, nullptr);
    EXPECT_EQ(freeCount(FreeSmokeObjects), DEFAULT_SMOKE_OBJECTS);
    EXPECT_EQ(freeCount(FreeSmokers), 0) << "the smokers keep their particles";
    // The object may go at once; its trail emits no more and fades.
    ReleasePlane(4);
    int previous = liveParticles();
    for (int i = 0; i < 10; ++i) {
        UpdateSmoke();
        EXPECT_LE(liveParticles(), previous);
        previous = liveParticles();
    }
    EXPECT_EQ(liveParticles(), 0);
    EXPECT_EQ(freeCount(FreeSmokers), 2) << "freed with their last particle";
    // A detached smoker without particles is freed at once.
    makePlane(5)->speed = 200;
    StartObjectSmoke(5, 0, 0);
    // The new smoker has emitted nothing yet, so detaching frees it at once and the free count is
    // back to 2.
    DetachObjectSmoke(5);
    EXPECT_EQ(freeCount(FreeSmokers), 2);
}

TEST_F(SmokeTest, StoppingAnObjectsSmokersEmptiesItsSlots) {
    read(def("A", "RATE 0.02\n"));
    Plane* plane = makePlane(6);
    plane->speed = 200;
    StartObjectSmoke(6, 0, 0);
    StartObjectSmoke(6, 0, 9);
    frames(3);
    // Unlike detaching, this frees the smokers' particles at once.
    StopObjectSmokers(6);
    EXPECT_EQ(plane->smokeLink, nullptr);
    EXPECT_EQ(liveParticles(), 0);
    EXPECT_EQ(freeCount(FreeSmokers), DEFAULT_SMOKERS);
    EXPECT_EQ(freeCount(FreeSmokeObjects), DEFAULT_SMOKE_OBJECTS);
}

TEST_F(SmokeTest, DeletingAWeaponDetachesItsTrail) {
    // LIFE 1 is 50 ticks and RATE 0.02 emits each tick, so four frames leave four particles. The
    // 53 later frames age all of them out.
    read(def("A", "RATE 0.02\nLIFE 1\nLIFERAND 0\n"));
    // FIRST_WEAPON_ID + 2 names a weapon record that is not allocated, so nothing is attached.
    StartObjectSmoke(FIRST_WEAPON_ID + 2, 0, 0);
    EXPECT_EQ(GetWeaponSlot(FIRST_WEAPON_ID + 2)->smokeTrail, nullptr) << "a free weapon record carries none";
    Weapon* weapon = AllocWeapon();
    ASSERT_NE(weapon, nullptr);
    weapon->speed = 400;
    StartObjectSmoke(weapon->permanentId, 0, 0);
    ASSERT_NE(weapon->smokeTrail, nullptr);
    frames(4);
    EXPECT_EQ(liveParticles(), 4);
    DeleteWeapon(weapon);
    EXPECT_EQ(weapon->smokeTrail, nullptr);
    EXPECT_EQ(freeCount(FreeSmokeObjects), DEFAULT_SMOKE_OBJECTS);
    frames(3);
    EXPECT_EQ(liveParticles(), 4) << "no new particles";
    frames(50);
    EXPECT_EQ(liveParticles(), 0);
    EXPECT_EQ(freeCount(FreeSmokers), DEFAULT_SMOKERS);
}

// ---- smoke values of an assembled shape -----------------------------------------------------

class SmokeShapeTest : public SmokeTest {
protected:
    // The shape-call redirect is saved and cleared so ss calls reach the real supershape code and
    // its assembled files. TearDown restores it after ssClose.
    const SuperShapeCallRedirect* saved_ = nullptr;
    void SetUp() override {
        SmokeTest::SetUp();
        makePlane(8);  // its own type's shape through the fake
        saved_ = SsCallRedirect;
        SsCallRedirect = nullptr;
        std::filesystem::create_directories(dir_ / "ss");
        const std::string labels = "SMOKE_INFO 9\nSMOKE0_VAL 11\nSMOKE1_VAL 12\n";
        std::ofstream(dir_ / "ss" / "ssinfo.lab", std::ios::binary) << labels;
        std::ofstream(dir_ / "ss" / "ssinfo.fn", std::ios::binary) << "0\n";
        SsAsmNames names;
        ssParseLabels(labels, names.labels);
        // Locals 0 and 1 are smoke values 0 and 1; two SMOKE_INFO entries.
        const std::string source = "parts 0\nlocals 4\nradius 10\nseq 0 init\ninit:\n    setlocals 0 -1 -1\n"
                                   "    end\nblock SMOKE_INFO\n    word 1 3 -6 300\n    word 0 0 0 0\n"
                                   "block SMOKE0_VAL\n    word 0\nblock SMOKE1_VAL\n    word 1\n";
        // "puff" is assembled too, because InitSmoke loads it for both blocks of the smoke file
        // written below.
        for (const char* name : {"smoky", "puff"}) {
            std::vector<std::uint8_t> image;
            std::string error;
            ASSERT_TRUE(ssAssemble(source, names, image, error)) << error;
            std::ofstream(dir_ / "ss" / (std::string(name) + ".ssd"), std::ios::binary)
                .write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
        }
        // The shape system is reset before InitSmoke so the smoke file's shapes load from the
        // files just written.
        emmInit();
        ssClose();
        ssInitialise();
        std::ofstream(dir_ / "q71data" / "smoke.dat", std::ios::binary) << def("A", "") + def("B", "");
        InitSmoke();
    }
    void TearDown() override {
        ssClose();
        SsCallRedirect = saved_;
        SmokeTest::TearDown();
    }
};

TEST_F(SmokeShapeTest, SmokeValuesStartAndStopSlots) {
    Plane* plane = GetPlane(8);
    plane->shape = ssLoad("smoky");
    plane->speed = 100;
    std::int16_t* value0 = ssGetLocalPtr(plane->shape, 0);
    std::int16_t* value1 = ssGetLocalPtr(plane->shape, 1);
    UpdateObjectSmoke(8);
    EXPECT_EQ(plane->smokeLink, nullptr) << "both values negative";

    *value0 = 0;  // entry 0: definition 1, offset (3, -6, 300) x 256 / 3
    UpdateObjectSmoke(8);
    ASSERT_NE(plane->smokeLink, nullptr);
    const Smoker* smoker = plane->smokeLink->slots[0];
    ASSERT_NE(smoker, nullptr);
    EXPECT_EQ(smoker->def, 1);
    // The offsets are the entry's words times 256 / 3: 3 becomes 256, -6 becomes -512, 300 becomes
    // 25600.
    EXPECT_EQ(smoker->x, 256);
    EXPECT_EQ(smoker->y, -512);
    EXPECT_EQ(smoker->z, 25600);
    EXPECT_EQ(smoker->life, 0) << "endless";

    *value1 = 7;  // past the two entries: definition 0 at offset 0
    UpdateObjectSmoke(8);
    ASSERT_NE(plane->smokeLink->slots[1], nullptr);
    EXPECT_EQ(plane->smokeLink->slots[1]->def, 0);
    EXPECT_EQ(plane->smokeLink->slots[1]->z, 0);
    // Slot 0 from the first value and slot 1 from the second, both on the same smoke object.
    EXPECT_EQ(plane->smokeLink->count, 2);

    *value0 = -1;
    // A negative value empties its slot, and the other slot keeps the object alive.
    UpdateObjectSmoke(8);
    EXPECT_EQ(plane->smokeLink->slots[0], nullptr);
    *value1 = -3;
    UpdateObjectSmoke(8);
    EXPECT_EQ(plane->smokeLink, nullptr) << "the last slot returns the smoke object";

    *value0 = 1;  // back on, with entry 1
    UpdateObjectSmoke(8);
    ASSERT_NE(plane->smokeLink, nullptr);
    // Entry 1's all-zero words give definition 0.
    EXPECT_EQ(plane->smokeLink->slots[0]->def, 0);
}

}  // namespace
