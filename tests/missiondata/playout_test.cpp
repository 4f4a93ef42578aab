// The default mission played out headless in process, as the single-mission
// screen launches it (SetDefaultMissionFiles, ReadPDL, single play), on our
// built data tree and real shapes, under a virtual clock (20 ms a frame, no
// sleeping); the level ends after N frames by LevelEnd, as the end-of-flight
// menu ends it.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <set>
#include <vector>

#include "avionics/aid.h"
#include "avionics/contacts.h"
#include "avionics/pod.h"
#include "avionics/target.h"
#include "avionics/demo.h"
#include "avionics/director.h"
#include "avionics/views.h"
#include "cockpit/campages.h"
#include "cockpit/gamemsg.h"
#include "cockpit/hudvars.h"
#include "cockpit/mfdview.h"
#include "cockpit/instman.h"
#include "input/keyboard.h"
#include "core/datapath.h"
#include "core/dosfile.h"
#include "core/fatal.h"
#include "core/crand.h"
#include "core/fixmath.h"
#include "core/gametime.h"
#include "core/memory.h"
#include "core/startup.h"
#include "core/vecmath.h"
#include "flight/fmhandover.h"
#include "flight/planetype.h"
#include "gui/feconfig.h"
#include "gui/frontend.h"
#include "gui/frontloop.h"
#include "gui/mainmenu.h"
#include "gui/gadgets.h"
#include "gui/guialloc.h"
#include "gui/guiwin.h"
#include "gui/level_pending.h"
#include "gui/winface.h"
#include "gui/winfo.h"
#include "ai/activeflt.h"
#include "sim/terrain.h"
#include "sim/loadout.h"
#include "ai/tanker.h"
#include "ai/commsmenu.h"
#include "ai/groundattack.h"
#include "ai/aimode.h"
#include "ai/placeplane.h"
#include "missions/gameopts.h"
#include "hwacl/tables.h"
#include "missions/readmdl.h"
#include "missions/readpdl.h"
#include "platform/window.h"
#include "render/coltab.h"
#include "render/drawlist.h"
#include "render/font.h"
#include "render/textwin.h"
#include "render/logbase.h"
#include "render/picture.h"
#include "render/ss.h"
#include "render/ssdraw.h"
#include "render/startup3d.h"
#include "render/palette.h"
#include "render/framepal.h"
#include "render/heavenly.h"
#include "render/swdraw.h"
#include "render/viewclip.h"
#include "render/viewmatrix.h"
#include "sim/airbase.h"
#include "sim/craters.h"
#include "sim/flights.h"
#include "sim/gamemain.h"
#include "sim/gamestate.h"
#include "sim/groups.h"
#include "sim/loadworld.h"
#include "sim/mainloop.h"
#include "sim/planedraw.h"
#include "sim/planestate.h"
#include "sim/planeupdate.h"
#include "sim/weapons.h"
#include "sim/wpalien.h"
#include "sim/wpgbased.h"
#include "sim/stations.h"
#include "tests/render/day_palette.h"
#include "tests/support/fatal_throw.h"
#include "tests/support/golden.h"
#include "tests/support/playout.h"
#include "tests/support/swscreen.h"

namespace {

using playout::virtualMs;

// What each frame left: the player's wingman (plane 1, computer-flown), the
// enemy flight (flight 1, far to the south and abstract), the player's flight.
struct Track {
    int endAfter = 0;
    void (*extra)(int frame) = nullptr;  // the test's own step after each frame
    std::vector<Vector3> wingman;
    std::vector<Vector3> enemyFlight;
    std::vector<std::uint8_t> playerFlightActive, enemyActive;
    std::vector<std::int16_t> flightsInUse;
};
Track Seen;
void recordFrame() {
    const Plane* wingman = GetPlane(1);
    Seen.wingman.push_back(wingman ? wingman->fmPosition : Vector3{0.0, 0.0, 0.0});
    const Flight* enemy = GetFlightSlot(1);
    Seen.enemyFlight.push_back(enemy ? Vector3{enemy->pos[0], enemy->pos[1], enemy->pos[2]} : Vector3{0.0, 0.0, 0.0});
    Seen.enemyActive.push_back(enemy ? enemy->active : 0);
    Seen.playerFlightActive.push_back(GetFlightSlot(0) ? GetFlightSlot(0)->active : 0);
    Seen.flightsInUse.push_back(numflights);
    if (Seen.extra) Seen.extra(static_cast<int>(LevelFrameCount));
    if (static_cast<int>(LevelFrameCount) >= Seen.endAfter) LevelEnd = 1;
}

class DefaultMissionPlayOut : public ::testing::Test {
protected:
    void SetUp() override {
        savedMenuIdle = InFlightMenuIdle;
        setenv("KBT", Q71_BINARY_DIR, 1);
        resetBaseDir();
        emmInit();
        clock.install();
        NetGameActive = 0;
        CoopGame = 0;
        PlayState = 0;
        TimeWarp = 0;
        LaunchGuard = 0;
        LevelEnd = 0;
        PlayerState = PlayerStateRecord{};  // an earlier play-out's view (its player's death)
        TimeSlices = TimeSliceState{};      // the slices' accumulators as the program starts them
        ResetPlanePartAngles();             // a drawn plane's turned flaps and doors
        // A test may read the game's views and leave the camera on one.
        std::copy(std::begin(ViewTable), std::end(ViewTable), savedViews);
        std::copy(std::begin(CameraRecords), std::end(CameraRecords), savedCameras);
        savedCamera = CurrentCamera;
        Seen = Track{};
        LevelFrameHook = recordFrame;
        table.showFrameTriple = [] {};
        table.clearScreen = [] {};
        table.fillRect = [](int, int, int, int, int) {};
        table.fillRectClipped = [](int, int, int, int, int) {};
        // The cockpit view's HUD and MFDs draw lines, points, texts and polygons.
        table.globalLine = [] {};
        table.patternedLine = [](const PatternedLineRecord&) {};
        table.lineRecord = [](const LineRecord&) {};
        table.plotPixel = [](int, int, int) {};
        table.plotPixelClipped = [](int, int, int) {};
        // Far objects (the cloud sheets among them) shrink to dots.
        table.plotPoint = table.plotPoint2x2 = [](int, int, int) {};
        table.bitGlyph = table.bitGlyphClipped = table.byteGlyph = table.byteGlyphClipped = [](const GlyphRecord&) {};
        for (DrawPolygonFn& kind : table.polygon) kind = [](RasterPolygon&) {};
        table.saveScreen = table.restoreScreen = [] {};
        savedTable = CurrentDrawTable;
        CurrentDrawTable = &table;
        PreloadWorldFlag = 1;
        // The program's start-up builds the engine's tables (the fade tables
        // first) before the front end loads the world and its palettes.
        Init3DStartupTables();
        LoadWorldData();
        loadFrontEndDescriptions();
        // What the single-mission screen does before it launches.
        ResetPdlState();
        SetDefaultMissionFiles();
        char path[DataPathMax];
        ASSERT_TRUE(MakeDataPath("\\PDL\\", PdlFileName, "", path, sizeof path));
        ASSERT_EQ(ReadPDL(path), 1) << path;
        GameMode = GAME_MODE_SINGLE;
        // The end-of-mission menu that the completion actions or a grounded
        // pilot open: the player cancels it with Esc.
        InFlightMenuIdle = [] { PendingKey.store(KEY_ESC); };
    }
    // The interface's window requests served on this thread, the block pool,
    // the front end's configuration and window descriptions, as the front
    // end's start makes them before any launch: once for the program, as the
    // game does (the main menu's background keeps its picture between launches).
    void loadFrontEndDescriptions() {
        static bool loaded = false;
        if (loaded) return;
        loaded = true;
        playout::ServeWindowRequestsHere();
        char configPath[FindDataFileMax];
        std::snprintf(configPath, sizeof configPath, "%s", FindDataFile("q71gui.vdx"));
        ReadFrontEndConfig(configPath);
        LoadWindowDescriptions(FrontEndConfig.windowsDesc, nullptr);
    }
    void TearDown() override {
        std::copy(std::begin(savedViews), std::end(savedViews), ViewTable);
        std::copy(std::begin(savedCameras), std::end(savedCameras), CameraRecords);
        CurrentCamera = savedCamera;
        LevelFrameHook = nullptr;
        InFlightMenuIdle = savedMenuIdle;
        CurrentDrawTable = savedTable;
        clock.restore();
        FreeQ71();
        ResetDepthFade();  // the level file's distance shading
        UnloadInstrumentations();
        FlightWindow = GameWindowHooks{};
        unsetenv("KBT");
        resetBaseDir();
    }
    DrawTable table{};
    DrawTable* savedTable = nullptr;
    void (*savedMenuIdle)() = nullptr;
    ThrowingFatalScope fatalScope;  // a fatal error fails the test with its message
    playout::VirtualClock clock;
    ViewEntry savedViews[VIEW_TABLE_SIZE];
    CameraRecord savedCameras[CAMERA_RECORDS];
    std::uint8_t savedCamera = 0;
};

// 5000 frames, 100 simulated seconds: the player's flight is placed at its
// first waypoint when the mission loads and its computer-flown wingman flies
// south toward the next one, flying formation on the player's plane (its
// leader); the enemy flight, 500 km to the south and abstract,
// moves north along its route; the level runs its time and closes.
TEST_F(DefaultMissionPlayOut, PlanesArePlacedAndFlyTheirRoutes) {
    Seen.endAfter = 5000;
    LaunchGame(0, nullptr);
    ASSERT_EQ(Seen.wingman.size(), 5000u) << "the level ended before its time";
    EXPECT_EQ(Seen.flightsInUse.front(), 6)
        << "the patrol, the interceptors, the supply, the SEAD, the tanker and the refuelling flights";
    EXPECT_EQ(Seen.playerFlightActive.front(), 1);
    EXPECT_EQ(Seen.enemyActive.back(), 0);

    // Flight 0's waypoint 0: east square 320, north square 230, 15,000 feet.
    const double square = TILE_EIGHT_FEET * EIGHT_FEET_IN_METRES;
    const Vector3 first = Seen.wingman.front();
    EXPECT_NEAR(first.x, 230.5 * square, square);
    EXPECT_NEAR(first.y, 320.5 * square, square);
    EXPECT_NEAR(first.z, -15000 * 0.3048, 100.0);

    // Waypoint 1 lies 30 squares south and 10 east. The wingman keeps
    // formation on the player's plane, which its flight model flies on at the
    // start throttle, gaining speed: at most Mach 1.6 for 100 s, at the
    // height of the route.
    const Vector3 last = Seen.wingman.back();
    const double flown = Hypot(last.x - first.x, last.y - first.y);
    EXPECT_GT(flown, 15000.0);
    EXPECT_LT(flown, 50000.0);
    EXPECT_LT(last.x, first.x - 10000.0) << "the wingman did not fly south";
    EXPECT_NEAR(last.z, first.z, 500.0);

    // The enemy flight starts on its waypoint 0 (square 135 north) and heads
    // for its waypoint 1, 35 squares north.
    EXPECT_NEAR(Seen.enemyFlight.front().x, 135.5 * square, square);
    EXPECT_GT(Seen.enemyFlight.back().x, Seen.enemyFlight.front().x + 15000.0);
    EXPECT_NEAR(Seen.enemyFlight.back().y, Seen.enemyFlight.front().y, 1.0);
    // Closed cleanly.
    EXPECT_EQ(LaunchGuard, 0);
    EXPECT_EQ(PlayerPlaneId, -1);
}

// The supply flight (flight 2, two C130J) flies its timed route: it passes
// waypoints 1 and 2 at their times (09:05:00 and 09:10:00) whether it is
// flown as planes near the player or moved as a point far from every viewer;
// its wingman holds its station. Played at time warp with the player's plane
// invulnerable and kept west of the supply flight.
struct SupplySeen {
    bool keepAbstract = false;
    std::uint8_t formationAfterFirst = 0;  // the formation flown from waypoint 1 on
    double eta[2] = {-1.0, -1.0};           // s of the day when at waypoints 1 and 2
    std::uint8_t lastWaypoint = 0;
    bool everActive = false, everAbstract = false;
    double worstCardError = 0.0;            // m, wingman from its station, active, before waypoint 1
    double worstCloseError = 0.0;           // m, on the straight leg 1-2, after two minutes to close up
    int cardSamples = 0, closeSamples = 0;
    double closeFrom = -1.0;
};
SupplySeen Supply;

double secondsOfDay(const GameTime& t) { return t.day * 86400.0 + t.hour * 3600.0 + t.minute * 60.0 + t.second + t.tick * 0.02; }

void watchSupplyFlight(int) {
    TimeWarp = 1;
    Flight* flight = GetFlightSlot(2);
    if (!flight || flight->mode == 0) return;
    Plane* player = GetPlane(PlayerPlaneId);
    if (player) {
        // The viewer stays west of the supply flight: 50 km (the flight is
        // active), or 200 km (beyond 144 km it stays abstract).
        player->fmPosition.x = flight->pos[0];
        player->fmPosition.y = flight->pos[1] - (Supply.keepAbstract ? 200000.0 : 50000.0);
        CopyPlaneToFlightModel(PlayerPlaneId);  // the model flies on from there
    }
    (flight->active ? Supply.everActive : Supply.everAbstract) = true;
    const int k = flight->currentWaypoint;
    if (k >= 1 && k <= 2) {
        const Waypoint& wp = flight->waypoints[k];
        const double north = wp.z * EIGHT_FEET_IN_METRES, east = wp.x * EIGHT_FEET_IN_METRES;
        const Plane* leader = GetPlane(flight->members[0]);
        if (flight->active && leader) {
            const double d = Hypot(north - leader->fmPosition.x, east - leader->fmPosition.y);
            Supply.eta[k - 1] = secondsOfDay(GameClock) + d / std::fmax(leader->fmGroundSpeed, 1.0);
        } else if (!flight->active) {
            const double d = Hypot(north - flight->pos[0], east - flight->pos[1]);
            Supply.eta[k - 1] = secondsOfDay(flight->lastUpdate) + d / std::fmax(flight->groundSpeed, 1.0);
        }
    }
    if (k >= 2 && Supply.lastWaypoint < 2 && Supply.formationAfterFirst) flight->formation = Supply.formationAfterFirst;
    if (k == 2 && Supply.closeFrom < 0.0) Supply.closeFrom = secondsOfDay(GameClock) + 120.0;
    Supply.lastWaypoint = static_cast<std::uint8_t>(k);
    const Plane* leader = GetPlane(flight->members[0]);
    const Plane* wingman = GetPlane(flight->members[1]);
    if (!flight->active || !leader || !wingman || wingman->aiMode != 9) return;
    const FlightFormation& row = FormationRow(flight->formation);
    const double h = leader->fmHeading;
    const double dn = wingman->fmPosition.x - leader->fmPosition.x, de = wingman->fmPosition.y - leader->fmPosition.y;
    const double ahead = std::sin(h) * de + std::cos(h) * dn - row.ahead[1];
    const double right = std::cos(h) * de - std::sin(h) * dn - row.right[1];
    const double down = wingman->fmPosition.z - leader->fmPosition.z - row.down[1];
    const double error = std::sqrt(ahead * ahead + right * right + down * down);
    if (k == 1) {
        Supply.worstCardError = std::fmax(Supply.worstCardError, error);
        ++Supply.cardSamples;
    } else if (k == 2 && Supply.closeFrom >= 0.0 && secondsOfDay(GameClock) > Supply.closeFrom) {
        Supply.worstCloseError = std::fmax(Supply.worstCloseError, error);
        ++Supply.closeSamples;
    }
}

TEST_F(DefaultMissionPlayOut, TheSupplyFlightKeepsItsTimesAndItsStation) {
    const double arrive[2] = {9 * 3600.0 + 5 * 60.0, 9 * 3600.0 + 10 * 60.0};
    double activeEta[2] = {0.0, 0.0};
    for (const bool keepAbstract : {false, true}) {
        SCOPED_TRACE(keepAbstract ? "abstract" : "active");
        if (keepAbstract) {
            // A fresh launch, as the single-mission screen makes one.
            TearDown();
            SetUp();
        }
        Supply = SupplySeen{};
        Supply.keepAbstract = keepAbstract;
        Supply.formationAfterFirst = 1;  // FINGERTIPS R on the leg from waypoint 1 to 2
        GameOptions[OPTION_INVULNERABLE] = 1;
        Seen.endAfter = 6300;  // 630 s at five passes a frame
        Seen.extra = watchSupplyFlight;
        LaunchGame(0, nullptr);
        GameOptions[OPTION_INVULNERABLE] = 0;
        TimeWarp = 0;
        ASSERT_EQ(Supply.lastWaypoint, 3) << "the supply flight never passed waypoint 2";
        for (int i = 0; i < 2; ++i) EXPECT_NEAR(Supply.eta[i], arrive[i], 15.0) << "waypoint " << i + 1;
        if (!keepAbstract) {
            EXPECT_TRUE(Supply.everActive);
            ASSERT_GT(Supply.cardSamples, 0);
            EXPECT_LT(Supply.worstCardError, 1000.0) << "CARD";
            ASSERT_GT(Supply.closeSamples, 0);
            EXPECT_LT(Supply.worstCloseError, 100.0) << "FINGERTIPS R on the straight leg";
            for (int i = 0; i < 2; ++i) activeEta[i] = Supply.eta[i];
        } else {
            EXPECT_FALSE(Supply.everActive);
            for (int i = 0; i < 2; ++i) EXPECT_NEAR(Supply.eta[i], activeEta[i], 10.0) << "abstract against active";
        }
    }
}

// The SU27 flight (flight 1) sent to intercept the supply flight (flight 2)
// as soon as that one moves as a point, over 400 km away, played at time warp with the
// player's plane invulnerable and kept 60 km south of the interceptors (so
// that they are flown as planes all along, behind their radar):
// - the range between the flights falls at every update of the interceptors;
// - they come within 5 km of their intercept point, or into a fight, no later
//   than 1.5 x the start range over the closing speed (0.75 x their maximum
//   speed plus the supply flight's whole speed, as if head-on);
// - beyond 100 km of the point they climb at their best-climb speed; inside
//   it they dive at full speed along the line to the point's height, the
//   target's, and keep within 300 m of that line;
// - while they climb, the element wingman keeps within 500 m of its slot
//   (slot 1 of formation 5) once closed up. In the full-speed dash both
//   planes fly at full throttle, and the wingman falls behind its slot.
struct InterceptSeen {
    double startRange = -1.0, closing = 0.0, startTime = 0.0;
    double lastRange = -1.0, lastUpdate = -1.0;
    int updates = 0, rises = 0;
    double worstRise = 0.0;
    double reachedAt = -1.0;    // s after the start: within 5 km of the point, or fighting
    int otherMode = -1;         // the flight's mode when it gave the intercept up otherwise
    int climbSamples = 0, dashSamples = 0;
    double worstClimbSpeed = 0.0;   // m/s, leader from its best-climb speed beyond 100 km
    double slope = -1.0;            // height error over distance to the point when the dash began
    double worstLine = 0.0;         // m, leader's height from the line to the point's height
    double worstPointHeight = 0.0;  // m, the point's height from the target's
    int slotSamples = 0;
    double worstSlot = 0.0;     // m, element wingman from its slot while climbing
};
InterceptSeen Intercept;

Vector3 flightPosition(const Flight* flight) {
    const Plane* leader = flight->active ? GetPlane(flight->members[0]) : nullptr;
    return leader ? leader->fmPosition : Vector3{flight->pos[0], flight->pos[1], flight->pos[2]};
}

void watchIntercept(int) {
    TimeWarp = 1;
    Flight* hunter = GetFlightSlot(1);
    Flight* prey = GetFlightSlot(2);
    if (!hunter || !prey || hunter->mode == 0 || prey->mode == 0) return;
    const double now = secondsOfDay(GameClock);
    const Vector3 at = flightPosition(hunter);
    if (Plane* player = GetPlane(PlayerPlaneId)) {
        player->fmPosition.x = at.x - 60000.0;
        player->fmPosition.y = at.y;
        CopyPlaneToFlightModel(PlayerPlaneId);
    }
    if (Intercept.startRange < 0.0) {
        // Started once the supply flight, far from the viewer, moves as a point.
        if (prey->active || !(prey->groundSpeed > 1.0)) return;
        StartFlightIntercept(1, 2);
        const Vector3 b = flightPosition(prey);
        Intercept.startRange = Hypot(b.x - at.x, b.y - at.y);
        Intercept.closing = 0.75 * PlaneTypeTable[hunter->planeType].maxSpeed + prey->groundSpeed;
        Intercept.startTime = now;
        Intercept.lastUpdate = secondsOfDay(hunter->lastUpdate);
    }
    if (Intercept.reachedAt >= 0.0 || Intercept.otherMode >= 0) return;
    const bool fighting = hunter->mode == AI_DOGFIGHTING || AnyMemberInMode(hunter, AI_DOGFIGHTING);
    const double toPoint = Hypot(hunter->targetPos[0] - at.x, hunter->targetPos[1] - at.y);
    if (fighting || toPoint < 5000.0) {
        Intercept.reachedAt = now - Intercept.startTime;
        return;
    }
    if (hunter->mode != AI_INTERCEPTING_FLIGHT) {
        Intercept.otherMode = hunter->mode;  // gave the intercept up short of the point
        return;
    }
    const Vector3 target = flightPosition(prey);
    const double range = Hypot(target.x - at.x, target.y - at.y);
    if (secondsOfDay(hunter->lastUpdate) != Intercept.lastUpdate) {
        Intercept.lastUpdate = secondsOfDay(hunter->lastUpdate);
        ++Intercept.updates;
        if (Intercept.lastRange >= 0.0 && range >= Intercept.lastRange) {
            ++Intercept.rises;
            Intercept.worstRise = std::fmax(Intercept.worstRise, range - Intercept.lastRange);
        }
        Intercept.lastRange = range;
        // The hunter's update just set the point: at the target's height then
        // (the target may climb or descend before the next update).
        Intercept.worstPointHeight = std::fmax(Intercept.worstPointHeight, std::fabs(hunter->targetPos[2] - target.z));
    }
    const Plane* leader = hunter->active ? GetPlane(hunter->members[0]) : nullptr;
    if (!leader || now - Intercept.startTime < 120.0) return;  // the wingman closes up first
    if (toPoint > 100000.0) {
        double climbSpeed = 0.0, ceiling = 0.0;
        GetClimbPerformance(leader->type, climbSpeed, ceiling);
        Intercept.worstClimbSpeed = std::fmax(Intercept.worstClimbSpeed, std::fabs(leader->fmSpeed - climbSpeed));
        ++Intercept.climbSamples;
        const Plane* wingman = GetPlane(hunter->members[1]);
        const Plane* lead = wingman ? GetPlane(wingman->elementLeader) : nullptr;
        if (!lead) return;
        const FlightFormation& row = FormationRow(5);
        const double h = lead->fmHeading;
        const double dn = wingman->fmPosition.x - lead->fmPosition.x, de = wingman->fmPosition.y - lead->fmPosition.y;
        const double ahead = std::sin(h) * de + std::cos(h) * dn - row.ahead[1];
        const double right = std::cos(h) * de - std::sin(h) * dn - row.right[1];
        const double down = wingman->fmPosition.z - lead->fmPosition.z - row.down[1];
        Intercept.worstSlot = std::fmax(Intercept.worstSlot, std::sqrt(ahead * ahead + right * right + down * down));
        ++Intercept.slotSamples;
        return;
    }
    const double error = leader->fmPosition.z - hunter->targetPos[2];
    if (Intercept.slope < 0.0) Intercept.slope = std::fabs(error) / toPoint;
    Intercept.worstLine = std::fmax(Intercept.worstLine, std::fabs(error) - Intercept.slope * toPoint);
    ++Intercept.dashSamples;
}

TEST_F(DefaultMissionPlayOut, TheInterceptorsCloseOnTheSupplyFlight) {
    Intercept = InterceptSeen{};
    GameOptions[OPTION_INVULNERABLE] = 1;
    Seen.endAfter = 8700;  // 870 s at five passes a frame, inside the mission's 900 s
    Seen.extra = watchIntercept;
    LaunchGame(0, nullptr);
    GameOptions[OPTION_INVULNERABLE] = 0;
    TimeWarp = 0;
    ASSERT_GT(Intercept.startRange, 400000.0) << "the intercept never started";
    EXPECT_EQ(Intercept.otherMode, -1);
    ASSERT_GE(Intercept.reachedAt, 0.0) << "never within 5 km of the intercept point nor fighting";
    EXPECT_LE(Intercept.reachedAt, 1.5 * Intercept.startRange / Intercept.closing);
    EXPECT_GT(Intercept.updates, 50);
    EXPECT_EQ(Intercept.rises, 0) << "the range grew by up to " << Intercept.worstRise << " m";
    ASSERT_GT(Intercept.climbSamples, 0);
    EXPECT_LT(Intercept.worstClimbSpeed, 10.0) << "m/s from the best-climb speed";
    ASSERT_GT(Intercept.slotSamples, 0);
    EXPECT_LT(Intercept.worstSlot, 500.0);
    ASSERT_GT(Intercept.dashSamples, 0);
    EXPECT_LT(Intercept.worstLine, 300.0) << "m above or below the line to the point's height";
    EXPECT_LT(Intercept.worstPointHeight, 1.0) << "the point lies at the target's height when set";
}

// The two armour groups of the default mission stand a tile apart on
// opposite sides: their group updates bring each into a fight with the other
// within the level's first 30 seconds.
struct ArmourSeen {
    bool westOnEast = false, eastOnWest = false;
};
ArmourSeen Armour;
TEST_F(DefaultMissionPlayOut, TheArmourGroupsFightEachOther) {
    Armour = ArmourSeen{};
    Seen.endAfter = 1500;
    Seen.extra = [](int) {
        const Group* west = GetGroup(1);
        const Group* east = GetGroup(2);
        if (west && west->battleTargetKind == BATTLE_GROUP && west->battleTarget == 2) Armour.westOnEast = true;
        if (east && east->battleTargetKind == BATTLE_GROUP && east->battleTarget == 1) Armour.eastOnWest = true;
    };
    LaunchGame(0, nullptr);
    EXPECT_TRUE(Armour.westOnEast) << "the USA armour never took the Yemeni group on";
    EXPECT_TRUE(Armour.eastOnWest) << "the Yemeni armour never took the USA group on";
}

// The player's plane taken to the map's west edge: on our level (whose
// airbase 0 exists, the warning's sender) the edge warning goes out once,
// and at column 1 the level ends.
std::vector<std::uint8_t> EdgeWarnings;
TEST_F(DefaultMissionPlayOut, TheMapEdgeWarnsThenEndsTheLevel) {
    EdgeWarnings.clear();
    Seen.endAfter = 100;
    Seen.extra = [](int frame) {
        EdgeWarnings.push_back(PlayerState.warnings & PLAYER_WARN_EDGE);
        Plane* player = GetPlane(PlayerPlaneId);
        if (!player) return;
        // Moved through its flight model, which flies the plane on from there.
        const int east = frame == 2 ? (3 << 19) + 1000 : frame == 5 ? (1 << 19) + 1000 : 0;
        if (east) {
            player->pos.x = east;
            player->fmPosition.y = east * WORLD_UNITS_TO_METRES;
            CopyPlaneToFlightModel(PlayerPlaneId);
        }
    };
    LaunchGame(0, nullptr);
    EXPECT_EQ(Seen.wingman.size(), 6u) << "the level did not end at the edge";
    EXPECT_EQ(EdgeWarnings, (std::vector<std::uint8_t>{0, 0, PLAYER_WARN_EDGE, PLAYER_WARN_EDGE, PLAYER_WARN_EDGE,
                                                        PLAYER_WARN_EDGE}));
}

// The wingman flown under the sea crashes at the next collision pass: a dead
// wreck for 275 frames (5.5 s), then it leaves the player's flight.
struct CrashSeen {
    int diedAt = -1, goneAt = -1;
    std::uint8_t membersAfter = 0;
};
CrashSeen Crash;
TEST_F(DefaultMissionPlayOut, AWingmanFlownIntoTheSeaCrashesAndLeavesItsFlight) {
    Crash = CrashSeen{};
    Seen.endAfter = 400;
    Seen.extra = [](int frame) {
        Plane* wingman = GetPlaneSlot(1);
        if (frame == 10) wingman->fmPosition.z = 50.0;
        if (Crash.diedAt < 0 && (wingman->status & PLANE_DEAD)) Crash.diedAt = frame;
        if (Crash.goneAt < 0 && (wingman->status & PLANE_FREE)) {
            Crash.goneAt = frame;
            Crash.membersAfter = GetFlightSlot(0)->memberCount;
        }
    };
    LaunchGame(0, nullptr);
    ASSERT_GE(Crash.diedAt, 10) << "the wingman never crashed";
    EXPECT_LE(Crash.diedAt, 11);
    ASSERT_GT(Crash.goneAt, 0) << "the wreck was never removed";
    EXPECT_EQ(Crash.goneAt - Crash.diedAt, WRECK_TICKS);
    EXPECT_EQ(Crash.membersAfter, 1);
}

// The player's plane flown under the sea in a mode-1 game crashes at the next
// collision pass: the view turns to the crash view (67) and the player state
// to its lost step; its wreck lasts 400 ticks (single play), then the plane
// is released and the level ends by itself.
struct PlayerCrashSeen {
    int diedAt = -1, lastFrame = -1;
    std::uint8_t viewAtDeath = 0, stepAtDeath = 0;
};
PlayerCrashSeen PlayerCrash;
TEST_F(DefaultMissionPlayOut, ThePlayersDeathEndsAModeOneLevel) {
    PlayerCrash = PlayerCrashSeen{};
    // The view table, as the game's start reads it with its settings: the
    // camera follows the player's plane, around which collisions are tested.
    ReadGenViews();
    GameMode = GAME_MODE_ARCADE;
    Seen.endAfter = 1000;
    Seen.extra = [](int frame) {
        PlayerCrash.lastFrame = frame;
        Plane* player = GetPlane(PlayerPlaneId);
        if (!player) return;
        if (frame == 10) {
            player->fmPosition.z = 50.0;
            CopyPlaneToFlightModel(PlayerPlaneId);
        }
        if (PlayerCrash.diedAt < 0 && (player->status & PLANE_DEAD)) {
            PlayerCrash.diedAt = frame;
            PlayerCrash.viewAtDeath = CurrentCameraRecord().ViewNumber;
            PlayerCrash.stepAtDeath = PlayerViewStep;
        }
    };
    LaunchGame(0, nullptr);
    ASSERT_GE(PlayerCrash.diedAt, 10) << "the player's plane never crashed";
    EXPECT_LE(PlayerCrash.diedAt, 11);
    EXPECT_EQ(PlayerCrash.viewAtDeath, 67);
    EXPECT_EQ(PlayerCrash.stepAtDeath, VIEW_STEP_DEAD);
    ASSERT_LT(PlayerCrash.lastFrame, 1000) << "the level did not end";
    EXPECT_EQ(PlayerCrash.lastFrame - PlayerCrash.diedAt, 400);
    EXPECT_EQ(PlayerPlaneId, -1);
}

// One frame of the loaded mission drawn by the scene pass into a 320 x 200
// target through the software set: the eye 60 units over the airfield tile
// south of its centre, looking north and a little down; two of the mission's
// plane shapes placed in front of it (one over the runway, one banking
// higher up). The mission's own planes fly 190 tiles away, outside the
// scene's plane range, so only the placed ones are in the picture.
struct SceneShot {
    std::vector<std::uint8_t> pixels = std::vector<std::uint8_t>(320 * 200, 0);
    std::int32_t drawItems = -1;
    std::int32_t polygons = -1;
    bool drawn = false;
};
SceneShot Shot;

// The airfield tile (300, 40) of our theatre: its centre in world units
// (256 to the 8-foot unit, 2048 eight-foot units to the tile).
constexpr std::int32_t AIRFIELD_X = (300 << 19) + 0x40000;
constexpr std::int32_t AIRFIELD_Z = (40 << 19) + 0x40000;
constexpr std::int32_t FEET8 = 256;  // world units in an 8-foot unit

void drawPlacedScene() {
    SoftwareScreen screen(Shot.pixels.data(), 320, 200);
    ResetProjectionScale();
    SetProjectionCentre(160, 100);
    SetClipWindow(0, 319, 0, 199);

    const Angle pitch = 0x0400, heading = 0, roll = 0;
    CameraEye = {AIRFIELD_X, -100 * FEET8, AIRFIELD_Z - 500 * FEET8};
    SetEyePositionWorld(CameraEye.x, CameraEye.y, CameraEye.z);
    SetViewAngles(static_cast<Angle>(-pitch), static_cast<Angle>(-heading), static_cast<Angle>(-roll));
    DrawScene();
    struct Placed {
        const Plane* plane;
        std::int32_t x, y, z;  // 8-foot units from the airfield's centre
        std::int16_t pitch, heading, roll;
    };
    const Placed placed[2] = {{GetPlaneSlot(0), -30, -60, -250, 0, 0x2000, 0},
                              {GetPlaneSlot(1), 60, -110, -150, 0x0800, -0x1800, 0x1800}};
    for (const Placed& p : placed) {
        ASSERT_NE(p.plane, nullptr);
        ssSetAngles(p.plane->shape, p.pitch, p.heading, p.roll);
        ssDraw(p.plane->shape, (AIRFIELD_X + p.x * FEET8) << 8, (p.y * FEET8) << 8, (AIRFIELD_Z + p.z * FEET8) << 8);
    }
    Shot.drawItems = DrawListCount;
    FlushDrawList();
    Shot.polygons = PolygonsDrawn;
    Shot.drawn = true;

}

// The main loop's own frame at an hour: the time of day set, the camera's
// eye over the airfield looking towards the heavenly body, then what the
// main loop draws (the horizon through the view code, the scene, the body)
// and the frame palette it hands the display; the pixels are turned to RGB
// through that palette (6-bit components to 8-bit).
struct HourShot {
    int hour;
    Angle pitch, heading;  // the camera's: pitch positive nose down; 0 north, 0x4000 east
    const char* golden;
    std::vector<std::uint32_t> rgb;
    bool drawn = false;
};
HourShot HourShots[] = {{12, 0xF400, 0x8000, "tests/missiondata/golden/frame_1200.png", {}},
                        {6, 0xFE00, 0x4000, "tests/missiondata/golden/frame_0600.png", {}},
                        {0, 0xF800, 0x6AAA, "tests/missiondata/golden/frame_0000.png", {}}};

void drawFrameAtHour(HourShot& shot) {
    GameClock.hour = static_cast<std::int16_t>(shot.hour);
    GameClock.minute = 0;
    std::snprintf(NightPaletteName, sizeof NightPaletteName, "%s", "redmoon");  // the moon up
    TimeOfDayPaletteForce = 1;
    SetTimeOfDayPalette();
    TimeOfDayPaletteForce = 0;

    std::vector<std::uint8_t> pixels(320 * 200, 0);
    SoftwareScreen screen(pixels.data(), 320, 200);
    ResetProjectionScale();
    SetProjectionCentre(160, 100);
    SetClipWindow(0, 319, 0, 199);
    SetViewRect(0, 319, 0, 199, 99);
    CameraRecord& camera = CurrentCameraRecord();
    camera.Eye = {AIRFIELD_X, -150 * FEET8, AIRFIELD_Z + 400 * FEET8};
    camera.Angles[0] = shot.pitch;
    camera.Angles[1] = shot.heading;
    camera.Angles[2] = 0;
    camera.Cockpit = 0;  // no lens flare: a cockpit effect
    DrawHorizonShape(static_cast<Angle>(-camera.Angles[0]), static_cast<Angle>(-camera.Angles[1]), 0);
    SetViewAngles(static_cast<Angle>(-camera.Angles[0]), static_cast<Angle>(-camera.Angles[1]), 0);
    SetEyePositionWorld(camera.Eye.x, camera.Eye.y, camera.Eye.z);
    CameraEye = camera.Eye;
    // The wingman crosses the view 200 units ahead, 40 above the eye.
    Plane* wingman = GetPlane(1);
    ASSERT_NE(wingman, nullptr);
    const IntVector flown = wingman->pos;
    const Angle flownAngles[3] = {wingman->pitch, wingman->heading, wingman->roll};
    const double turn = shot.heading * (2.0 * 3.141592653589793 / 65536.0);
    wingman->pos = {camera.Eye.x + static_cast<std::int32_t>(200 * FEET8 * std::sin(turn)), camera.Eye.y - 40 * FEET8,
                    camera.Eye.z + static_cast<std::int32_t>(200 * FEET8 * std::cos(turn))};
    // Level and across the view, whatever its flight did so far.
    wingman->pitch = 0;
    wingman->heading = static_cast<Angle>(shot.heading + 0x4000);
    wingman->roll = 0;
    DrawScene();
    DrawHeavenlyBody();
    FlushDrawList();
    wingman->pos = flown;
    wingman->pitch = flownAngles[0];
    wingman->heading = flownAngles[1];
    wingman->roll = flownAngles[2];
    ForcePaletteSet = 1;
    UpdateFramePalette(nullptr);
    shot.rgb.resize(pixels.size());
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        const std::uint8_t* c = WorkingPalette.rgb[pixels[i]];
        shot.rgb[i] = static_cast<std::uint32_t>((c[0] & 63) << 2) << 16 | static_cast<std::uint32_t>((c[1] & 63) << 2) << 8 |
                      static_cast<std::uint32_t>((c[2] & 63) << 2);
    }
    shot.drawn = true;
}

TEST_F(DefaultMissionPlayOut, TheFrameOverTheAirfieldTakesTheColoursOfTheHour) {
    for (HourShot& shot : HourShots) shot.drawn = false;
    InstallPlanePartCallbacks();
    Seen.endAfter = 5;
    Seen.extra = [](int frame) {
        if (frame >= 3) drawFrameAtHour(HourShots[frame - 3]);
    };
    LaunchGame(0, nullptr);
    std::set<std::uint32_t> colours[3];
    for (int i = 0; i < 3; ++i) {
        const HourShot& shot = HourShots[i];
        ASSERT_TRUE(shot.drawn) << "the level ended before " << shot.hour << ":00 was drawn";
        colours[i].insert(shot.rgb.begin(), shot.rgb.end());
        EXPECT_TRUE(matchesGolden(shot.golden, shot.rgb.data(), 320, 200)) << shot.hour;
    }
    EXPECT_GT(colours[0].size(), 20u) << "noon in colour";
    // The palettes of the three hours differ: the sky at the top row centre.
    EXPECT_NE(HourShots[0].rgb[160], HourShots[2].rgb[160]);
    EXPECT_NE(HourShots[0].rgb[160], HourShots[1].rgb[160]);
}

TEST_F(DefaultMissionPlayOut, TheSceneOverTheAirfieldShowsTerrainAndPlacedPlanes) {
    Shot = SceneShot{};
    // The program's start builds the shape renderer before it loads the
    // world; here the world was loaded first, and the renderer's start-up
    // empties the shape callback slots: the world load's plane part
    // callbacks go back in.
    Init3DStartupTables();
    InstallPlanePartCallbacks();
    Seen.endAfter = 3;
    Seen.extra = [](int frame) {
        if (frame == 3) drawPlacedScene();
    };
    LaunchGame(0, nullptr);
    ASSERT_TRUE(Shot.drawn) << "the level ended before the scene was drawn";
    EXPECT_GT(Shot.drawItems, 4) << "terrain tiles and planes queue draw items";
    EXPECT_GT(Shot.polygons, 40) << "the flush draws the tiles' and the planes' polygons";
    const std::vector<std::uint32_t> palette = dayPalette();
    std::vector<std::uint32_t> rgb(Shot.pixels.size());
    for (std::size_t i = 0; i < rgb.size(); ++i) rgb[i] = palette[Shot.pixels[i]];
    EXPECT_TRUE(matchesGolden("tests/missiondata/golden/airfield_scene.png", rgb.data(), 320, 200));
}

// The camera pages of the right-hand MFD at full detail over the default
// mission's world (our terrain and shapes), each drawn into a 256 x 256 MFD
// through the software set: the pod's picture with its marks (page 18), the
// view from the player's AIM120C just off the rail (19), and the IRST page on
// the wingman held by the short-range sensor (20: the one plane against the
// cleared page).
struct CameraPagesShot {
    std::vector<std::uint32_t> rgb[3];
    std::size_t colours[3] = {};
    bool drawn = false;
};
CameraPagesShot CameraShot;

void drawCameraPages() {
    std::ifstream in(std::string(Q71_BINARY_DIR) + "/fonts/newhud/7.fnt", std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    BitmapFont* font = ReadFontImage(bytes.data(), bytes.size());
    ASSERT_NE(font, nullptr);
    Plane* player = GetPlane(PlayerPlaneId);
    Plane* wingman = GetPlane(1);
    ASSERT_NE(player, nullptr);
    ASSERT_NE(wingman, nullptr);
    const std::vector<std::uint32_t> palette = dayPalette();
    std::vector<std::uint8_t> pixels(256 * 256, 0);
    const ObjectId savedTarget = CurrentTarget;
    // The player 150 units over the airfield heading north-east, the wingman
    // 200 units ahead and 30 to the right, both level; the pod looking
    // ahead and down, not tracking: nothing left by the frames before counts.
    const Plane savedPlayer = *player, savedWingman = *wingman;
    player->pos = {AIRFIELD_X, -150 * FEET8, AIRFIELD_Z - 600 * FEET8};
    player->pitch = player->roll = 0;
    player->heading = 0x2000;
    const double turn = player->heading * (2.0 * 3.141592653589793 / 65536.0);
    const auto ahead = [&](std::int32_t forward, std::int32_t right, std::int32_t up) {
        return IntVector{player->pos.x + static_cast<std::int32_t>(FEET8 * (forward * std::sin(turn) + right * std::cos(turn))),
                         player->pos.y - up * FEET8,
                         player->pos.z + static_cast<std::int32_t>(FEET8 * (forward * std::cos(turn) - right * std::sin(turn)))};
    };
    wingman->pos = ahead(200, 30, 0);
    wingman->pitch = wingman->roll = 0;
    wingman->heading = player->heading;
    CameraPageRezShown = {};
    TargetingPod = TargetingPodStart;
    TargetingPod.position = player->pos;
    TargetingPod.basePitch = TargetingPod.baseRoll = 0;
    TargetingPod.baseHeading = player->heading;
    TargetingPod.pitchOffset = static_cast<Angle>(-0x0600);
    TargetingPod.trackState = POD_SLEWED;
    {
        SoftwareScreen screen(pixels.data(), 256, 256);
        SetClipWindow(0, 255, 0, 255);
        SetTextWindow(0, 255, 0, 255);
        MFDViewport* viewport = mfdCreateViewport(1000, 1000, 500, 500, 256, 256, 0, 0, font, 0);
        mfdSelectViewport(viewport);
        SetFont(font);
        MFD page{};
        page.detail = 2;
        page.clearSlot = -1;
        // A missile 40 units ahead of the player, nose 5 degrees down.
        Weapon* missile = AllocWeapon();
        ASSERT_NE(missile, nullptr);
        missile->type = 6;  // AIM120C
        missile->launcher = PlayerPlaneId;
        missile->pos = ahead(40, 0, 0);
        missile->pitch = static_cast<Angle>(player->pitch - 0x0380);
        missile->heading = player->heading;
        missile->roll = 0;
        WeaponViewFollowed = -1;
        const auto keep = [&](int i) {
            CameraShot.rgb[i].resize(pixels.size());
            std::set<std::uint8_t> seen(pixels.begin(), pixels.end());
            CameraShot.colours[i] = seen.size();
            for (std::size_t p = 0; p < pixels.size(); ++p) CameraShot.rgb[i][p] = palette[pixels[p]];
        };
        // The pod slaved, with nothing designated: it looks along its angles.
        IntVector* const savedTargetObject = CurrentTargetObject;
        const std::uint8_t savedPodMode = LANTIRNMODE;
        CurrentTargetObject = nullptr;
        LANTIRNMODE = 1;
        DrawPodPage(&page, 1);
        keep(0);
        CurrentTargetObject = savedTargetObject;
        LANTIRNMODE = savedPodMode;
        CurrentTarget = 1;
        AddContact(CONTACT_PLANES, 1, wingman, wingman->pos, 1, CONTACT_SHORT_RANGE);
        DrawWeaponViewPage(&page);
        keep(1);
        DrawIrstPage(&page);
        keep(2);
        DeleteWeapon(missile);
        WeaponViewFollowed = -1;
        SetFont(nullptr);
        mfdFreeViewport(viewport);
    }
    CurrentTarget = savedTarget;
    *player = savedPlayer;
    *wingman = savedWingman;
    TargetingPod = TargetingPodStart;
    CameraPageRezShown = {};
    FreeFont(font);
    CameraShot.drawn = true;
}

TEST_F(DefaultMissionPlayOut, TheCameraPagesShowThePodTheWeaponAndTheTarget) {
    CameraShot = CameraPagesShot{};
    Init3DStartupTables();
    InstallPlanePartCallbacks();
    Seen.endAfter = 3;
    Seen.extra = [](int frame) {
        if (frame == 3) drawCameraPages();
    };
    LaunchGame(0, nullptr);
    ASSERT_TRUE(CameraShot.drawn) << "the level ended before the pages were drawn";
    const char* names[3] = {"camera_pod", "camera_weapon", "camera_irst"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_GT(CameraShot.colours[i], 2u) << names[i] << ": more than the cleared page";
        EXPECT_TRUE(matchesGolden(std::string("tests/missiondata/golden/") + names[i] + ".png", CameraShot.rgb[i].data(),
                                  256, 256))
            << names[i];
    }
}

// The ground's colour seen from above on our theatre's tiles, through the
// software set: the sea is water, the airfield concrete, the plain soft
// ground; a shell's crater follows the class, and the player's plane that
// stands on the sea goes down while one on the airfield does not.
struct GroundSeen {
    bool probed = false;
    GroundClass sea = GROUND_NONE, airfield = GROUND_NONE, land = GROUND_NONE;
    int seaCrater = -1, airfieldCrater = -1, landCrater = -1;
    bool crashedOnAirfield = false, crashedAtSea = false;
};
GroundSeen Ground;
constexpr std::int32_t SEA_X = (170 << 19) + 0x40000, SEA_Z = (200 << 19) + 0x40000;
constexpr std::int32_t LAND_X = (30 << 19) + 0x40000, LAND_Z = (30 << 19) + 0x40000;
constexpr std::int32_t LAND_Y = -40 * FEET8;  // our flat tiles stand 40 units above the sea

void probeTheGround() {
    DrawTable savedTable = SoftwareDrawTable;
    FrameTable savedFrames = SoftwareFrameTable;
    InstallSoftwareSet(SoftwareDrawTable, SoftwareFrameTable, nullptr);
    Ground.sea = GroundColourClass(GetGroundColour(SEA_X, 0, SEA_Z));
    Ground.airfield = GroundColourClass(GetGroundColour(AIRFIELD_X, LAND_Y, AIRFIELD_Z));
    Ground.land = GroundColourClass(GetGroundColour(LAND_X, LAND_Y, LAND_Z));
    const CraterHitTypes savedHits = CraterHits;
    CraterHits.missileHitGround[1] = 1;
    CraterHits.missileHitConcrete[1] = 2;
    CraterHits.missileHitWater[1] = 3;
    Weapon shell{};
    shell.pos = {SEA_X, 0, SEA_Z};
    Ground.seaCrater = ChooseImpactCrater(&shell, RING_SHELL, IMPACT_GROUND);
    shell.pos = {AIRFIELD_X, LAND_Y, AIRFIELD_Z};
    Ground.airfieldCrater = ChooseImpactCrater(&shell, RING_SHELL, IMPACT_GROUND);
    shell.pos = {LAND_X, LAND_Y, LAND_Z};
    Ground.landCrater = ChooseImpactCrater(&shell, RING_SHELL, IMPACT_GROUND);
    CraterHits = savedHits;

    Plane* player = GetPlane(PlayerPlaneId);
    ASSERT_NE(player, nullptr);
    player->onGround = 1;
    player->pos = {AIRFIELD_X, LAND_Y, AIRFIELD_Z};
    UpdatePlayerGroundEffects();
    Ground.crashedOnAirfield = (player->status & PLANE_DEAD) != 0;
    player->pos = {SEA_X, 0, SEA_Z};
    UpdatePlayerGroundEffects();
    Ground.crashedAtSea = (player->status & PLANE_DEAD) != 0;
    SoftwareDrawTable = savedTable;
    SoftwareFrameTable = savedFrames;
    Ground.probed = true;
}

TEST_F(DefaultMissionPlayOut, TheGroundColourTellsSeaConcreteAndLand) {
    Ground = GroundSeen{};
    Init3DStartupTables();
    InstallPlanePartCallbacks();
    Seen.endAfter = 3;
    Seen.extra = [](int frame) {
        if (frame == 3) probeTheGround();
    };
    LaunchGame(0, nullptr);
    ASSERT_TRUE(Ground.probed) << "the level ended before the ground was probed";
    EXPECT_EQ(Ground.sea, GROUND_WATER);
    EXPECT_EQ(Ground.airfield, GROUND_HARD);
    EXPECT_EQ(Ground.land, GROUND_SOFT);
    EXPECT_EQ(Ground.seaCrater, 3);
    EXPECT_EQ(Ground.airfieldCrater, 2);
    EXPECT_EQ(Ground.landCrater, 1);
    EXPECT_FALSE(Ground.crashedOnAirfield);
    EXPECT_TRUE(Ground.crashedAtSea) << "a player's plane on the sea rolled into the water";
}

// The player's plane drawn from outside by the plane pass on our real
// shapes and flushed through the software set: its body's shape code calls
// the part callbacks, which turn the moving parts toward the player's
// deflections (a flap, a door) and draw the part shapes, global ones.
struct OwnPartsSeen {
    bool drawn = false;
    std::int32_t items = -1;
    std::int16_t flap = 0, door = 0;
};
OwnPartsSeen OwnParts;
void drawOwnPlaneFromBehind() {
    Plane* player = GetPlane(PlayerPlaneId);
    if (!player) return;
    std::vector<std::uint8_t> pixels(320 * 200, 0);
    SoftwareScreen screen(pixels.data(), 320, 200);
    ResetProjectionScale();
    SetProjectionCentre(160, 100);
    SetClipWindow(0, 319, 0, 199);

    // Level, heading north; the eye 150 eight-foot units behind it.
    player->pitch = player->heading = player->roll = 0;
    CameraEye = {player->pos.x, player->pos.y, player->pos.z - 150 * 256};
    SetEyePositionWorld(CameraEye.x, CameraEye.y, CameraEye.z);
    SetViewAngles(0, 0, 0);
    CurrentCameraRecord().Location = 1;
    PlayerState.deflections[0] = 0.2;   // slots 21 and 23
    PlayerState.deflections[10] = 0.3;  // slots 39-48
    ResetPlanePartAngles();
    ClearDrawList();
    DrawPlanes(CameraEye.x, CameraEye.y, CameraEye.z);
    OwnParts.items = DrawListCount;
    FlushDrawList();
    OwnParts.flap = GetPlanePartAngle(23);
    OwnParts.door = GetPlanePartAngle(41);
    OwnParts.drawn = true;

}

TEST_F(DefaultMissionPlayOut, ThePlayersPlaneTurnsItsMovingPartsWhenDrawn) {
    OwnParts = OwnPartsSeen{};
    // The program's start builds the shape renderer (emptying the callback
    // slots) before any level; here the fixture's level load came first, so
    // its callbacks go in again.
    Init3DStartupTables();
    InstallPlanePartCallbacks();
    Seen.endAfter = 3;
    Seen.extra = [](int frame) {
        if (frame == 3) drawOwnPlaneFromBehind();
    };
    LaunchGame(0, nullptr);
    ASSERT_TRUE(OwnParts.drawn) << "the level ended before the plane was drawn";
    EXPECT_GT(OwnParts.items, 0) << "the plane pass queued the player's plane";
    // One frame of one tick: 8 % of the flap's target, six steps of 8 % of
    // the shared door angle.
    const int flap = static_cast<int>(0.2 * 10430.06004055038);
    EXPECT_EQ(OwnParts.flap, static_cast<int>(flap * 0.08));
    const int door = static_cast<int>(0.3 * 10430.3783505);
    int shared = 0;
    for (int i = 0; i < 6; ++i) shared += static_cast<int>((door - shared) * 0.08);
    EXPECT_EQ(OwnParts.door, shared);
}

}  // namespace


// ---- airfield operations ------------------------------------------------------------------

// The modes each plane of the two pairs went through, a mode noted when it
// differs from the one before; and whether the pairs landed and parked.
struct AirfieldSeen {
    std::vector<std::uint8_t> modes[5];  // planes 0-4 (0 the player's)
    int parkedFrame = -1;                // when all four were parked again after flying
    bool flew[5] = {};
    bool alive[5] = {}, holds[5] = {};   // at the end: alive, holding the place it parked on
    int place[5] = {-1, -1, -1, -1, -1}; // the apron node (F16s) or helipad (UH60s) parked on
};
AirfieldSeen Airfield;

void watchAirfield(int frame) {
    TimeWarp = 1;
    for (ObjectId id = 1; id <= 4; ++id) {
        const Plane* plane = GetPlane(id);
        if (!plane) continue;
        std::vector<std::uint8_t>& modes = Airfield.modes[id];
        if (modes.empty() || modes.back() != plane->aiMode) modes.push_back(plane->aiMode);
        if (plane->aiMode == AI_CRUISING) Airfield.flew[id] = true;
    }
    bool parked = Airfield.parkedFrame < 0;
    for (ObjectId id = 1; id <= 4 && parked; ++id) {
        const Plane* plane = GetPlane(id);
        parked = plane && Airfield.flew[id] && plane->aiMode == AI_WAITING_IN_HANGAR;
    }
    if (parked) Airfield.parkedFrame = frame;
    // What the level leaves at its end: each plane alive and holding its place.
    if (frame == Seen.endAfter) {
        const Airbase* base = GetAirbase(FindAirbaseByName("Asyut Airport"));
        for (ObjectId id = 1; id <= 4; ++id) {
            const Plane* plane = GetPlane(id);
            if (!plane || !base) continue;
            Airfield.alive[id] = !(plane->status & (PLANE_DEAD | PLANE_DISABLED));
            const int place = plane->taxiDestination;
            if (place < 0) continue;
            Airfield.holds[id] = id <= 2 ? base->apronSlots[place] == id && plane->apronSlot == place
                                         : base->helipadSlots[place] == id && plane->helipadSlot == place;
            Airfield.place[id] = place;
        }
    }
}

// The modes of a sequence in order, others allowed between (a mode in
// parentheses in the brief may or may not come: it is left out here).
bool passesThrough(const std::vector<std::uint8_t>& seen, std::initializer_list<std::uint8_t> wanted) {
    auto at = seen.begin();
    for (std::uint8_t mode : wanted) {
        at = std::find(at, seen.end(), mode);
        if (at == seen.end()) return false;
        ++at;
    }
    return true;
}

std::string modeList(const std::vector<std::uint8_t>& modes) {
    std::string text;
    for (std::uint8_t mode : modes) text += std::to_string(mode) + " ";
    return text;
}

// At Asyut an F16 pair taxies out, holds short, lines up, takes off, flies
// its pass 15 km north, asks to land, flies the circuit, lands, taxies in and
// parks; a UH60 pair rises from the helipads, flies the same pass and comes
// down on them. The player's Q71 stays in its hangar as the viewer. 1600
// simulated seconds at time warp (a frame is 0.1 s): the F16s' taxiing at
// 10 m/s over Asyut's long taxiways and the fighter circuit (10 km finals)
// take about 23 minutes.
TEST_F(DefaultMissionPlayOut, AirfieldTrafficTakesOffAndLands) {
    const std::string fixtures = std::string(Q71_SOURCE_DIR) + "/tests/fixtures/airfield/";
    // The mission's unit and flight files are looked up in the data tree's folders.
    for (const char* file : {"UDL/AIRFIELD.UDL", "MDL/AIRFIELD.MDL"}) {
        const std::string name = std::string(file).substr(4), folder = std::string(file).substr(0, 3);
        std::string lower = folder;
        for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        std::filesystem::copy_file(fixtures + name, std::string(Q71_BINARY_DIR) + "/" + lower + "/" + name,
                                   std::filesystem::copy_options::overwrite_existing);
    }
    ResetPdlState();
    ASSERT_EQ(ReadPDL((fixtures + "AIRFIELD.PDL").c_str()), 1);
    Airfield = AirfieldSeen{};
    Seen.extra = watchAirfield;
    Seen.endAfter = 16000;
    // The clocks read the game clock as the program's start-up points them at it.
    SetGameTimeSources({&GameClock, &NetGameActive, nullptr, nullptr});
    LaunchGame(0, nullptr);
    SetGameTimeSources(GameTimeSources{});
    TimeWarp = 0;
    for (ObjectId id = 1; id <= 2; ++id)
        EXPECT_TRUE(passesThrough(Airfield.modes[id], {AI_WAITING_IN_HANGAR, AI_TAXIING, AI_WAITING_ON_HOLD,
                                                       AI_TAXIING_TO_RUNWAY, AI_WAITING_ON_RUNWAY, AI_TAKING_OFF,
                                                       AI_CRUISING, AI_LANDING, AI_TAXIING, AI_TURNING_ON_APRON,
                                                       AI_WAITING_IN_HANGAR}))
            << "f16 " << id << ": " << modeList(Airfield.modes[id]);
    for (ObjectId id = 3; id <= 4; ++id)
        EXPECT_TRUE(passesThrough(Airfield.modes[id], {AI_WAITING_IN_HANGAR, AI_TAKING_OFF, AI_CRUISING, AI_LANDING,
                                                       AI_WAITING_IN_HANGAR}))
            << "uh60 " << id << ": " << modeList(Airfield.modes[id]);
    EXPECT_GE(Airfield.parkedFrame, 0) << "not all four parked again within 1600 s";
    std::printf("all four parked again after %.0f s\n", Airfield.parkedFrame * 0.1);
    for (ObjectId id = 1; id <= 4; ++id) {
        EXPECT_TRUE(Airfield.alive[id]) << id;
        EXPECT_TRUE(Airfield.holds[id]) << id << " does not hold its place " << Airfield.place[id];
    }
    EXPECT_NE(Airfield.place[1], Airfield.place[2]) << "the F16s share an apron";
    EXPECT_NE(Airfield.place[3], Airfield.place[4]) << "the UH60s share a helipad";
}

// The SEAD flight (flight 3, two A10 of role WW) flies its pass waypoints
// 10-20 km east of the standing air-defence site (group 3), with the
// player's invulnerable plane kept 5 km west of it as the viewer (the flight
// is flown as planes, and the site engages the player's plane). Its planes
// find the site on their own within the air-defence search's 50 km square,
// run in, release at its units, extend when a run closes inside 1000 m and
// cruise on once out of weapons or targets; none of them crashes, and the
// mission, which the air-defence group of mission 2 ends, goes on. 900 s at
// time warp.
struct StrikeSeen {
    int attackFrame = -1, releaseFrame = -1;
    double attackOffset = -1.0;           // m, the larger axis offset from the site at the first attack
    bool closeRun = false;                // a run came inside 1000 m of its target
    bool extended = false;                // and the plane extended from it
    bool attacking[2] = {false, false};
    int cruiseAfterAttack[2] = {-1, -1};  // frame a plane that had attacked cruised again
    std::set<ObjectId> released;          // weapons released by the flight at a unit of the site
    std::set<ObjectId> releasedElsewhere; // ... at anything else
    bool crashed = false;
    bool everActive = false;
    bool idleAtEnd = false;               // both cruising at the last frame though the strike could go on
    std::vector<std::uint8_t> modes[2];
};
StrikeSeen Strike;
bool strikeCouldGoOn();

bool isSiteUnit(ObjectId id) {
    const Group* site = GetGroup(3);
    if (!site) return false;
    for (ObjectId unit : site->members)
        if (unit != -1 && unit == id) return true;
    return false;
}

void watchStrike(int frame) {
    TimeWarp = 1;
    const Flight* flight = GetFlightSlot(3);
    const Group* site = GetGroup(3);
    if (!flight || !site) return;
    if (Plane* player = GetPlane(PlayerPlaneId)) {
        player->fmPosition.x = flight->pos[0];
        player->fmPosition.y = flight->pos[1] - 5000.0;
        player->fmPosition.z = -4572.0;
        CopyPlaneToFlightModel(PlayerPlaneId);
    }
    Strike.everActive = Strike.everActive || flight->active;
    for (int i = 0; i < 2; ++i) {
        const Plane* plane = GetPlaneSlot(static_cast<ObjectId>(6 + i));
        if (!plane) continue;
        if ((plane->status & PLANE_DEAD) && !(plane->status & PLANE_FREE)) Strike.crashed = true;
        if (plane->status & (PLANE_DEAD | PLANE_FREE)) continue;
        if (Strike.modes[i].empty() || Strike.modes[i].back() != plane->aiMode) Strike.modes[i].push_back(plane->aiMode);
        if (plane->aiMode == AI_ATTACKING_VEHICLES) {
            Strike.attacking[i] = true;
            if (Strike.attackFrame < 0) {
                Strike.attackFrame = frame;
                Strike.attackOffset = std::fmax(std::fabs(plane->fmPosition.x - site->posMetres[0]),
                                                std::fabs(plane->fmPosition.y - site->posMetres[1]));
            }
            if (const GBased* target = GetGBased(plane->groundTarget)) {
                const double range = Hypot(plane->fmPosition.x - target->pos.z * WORLD_UNITS_TO_METRES,
                                           plane->fmPosition.y - target->pos.x * WORLD_UNITS_TO_METRES);
                if (range < 1000.0) Strike.closeRun = true;
                if (Strike.closeRun && plane->manoeuvre == GA_EXTEND) Strike.extended = true;
            }
        } else if (plane->aiMode == AI_CRUISING && Strike.attacking[i] && Strike.cruiseAfterAttack[i] < 0) {
            Strike.cruiseAfterAttack[i] = frame;
        }
    }
    for (ObjectId id = 5500; id < 5500 + MAX_WEAPONS; ++id) {
        const Weapon* weapon = GetWeapon(id);
        if (!weapon || (weapon->launcher != 6 && weapon->launcher != 7) || weapon->type >= 81) continue;
        if (isSiteUnit(weapon->target)) {
            if (Strike.releaseFrame < 0) Strike.releaseFrame = frame;
            Strike.released.insert(weapon->permanentId);
        } else {
            Strike.releasedElsewhere.insert(weapon->permanentId);
        }
    }
    if (frame == Seen.endAfter) {
        bool cruising = true;
        for (ObjectId id : {ObjectId(6), ObjectId(7)})
            if (const Plane* plane = GetPlane(id)) cruising = cruising && plane->aiMode == AI_CRUISING;
        Strike.idleAtEnd = cruising && strikeCouldGoOn();
    }
}

// At the end: a surviving member of the flight with a weapon of the WW choice
// and a standing unit of the site engaging planes with no missile on its way
// (what the WW search looks for) would still have a target.
bool strikeCouldGoOn() {
    bool standing = false;
    for (ObjectId unit : GetGroup(3)->members) {
        const GBased* record = GetGBased(unit);
        if (record && !(record->status & GBASED_DESTROYED) && !record->incomingMissile && IsGBasedEngagingAir(record))
            standing = true;
    }
    bool armed = false;
    for (ObjectId id : {ObjectId(6), ObjectId(7)})
        for (std::uint8_t type : {26, 15, 45, 46})
            if (GetPlane(id) && FindStationWithWeapon(id, type) != PLANE_STATIONS) armed = true;
    return standing && armed;
}

TEST_F(DefaultMissionPlayOut, TheSeadFlightFindsAndStrikesTheAirDefenceSite) {
    Strike = StrikeSeen{};
    GameOptions[OPTION_INVULNERABLE] = 1;
    Seen.endAfter = 9000;
    Seen.extra = watchStrike;
    LaunchGame(0, nullptr);
    GameOptions[OPTION_INVULNERABLE] = 0;
    TimeWarp = 0;
    std::printf("modes lead: %s, two: %s; attack at frame %d %.0f m off the site; release at frame %d; "
                "a run inside 1000 m: %d, extended: %d; cruising again at %d and %d; %zu released at the site, "
                "%zu elsewhere\n",
                modeList(Strike.modes[0]).c_str(), modeList(Strike.modes[1]).c_str(), Strike.attackFrame,
                Strike.attackOffset, Strike.releaseFrame, Strike.closeRun, Strike.extended,
                Strike.cruiseAfterAttack[0], Strike.cruiseAfterAttack[1], Strike.released.size(),
                Strike.releasedElsewhere.size());
    EXPECT_EQ(Seen.wingman.size(), 9000u) << "the mission ended";
    EXPECT_TRUE(Strike.everActive);
    ASSERT_GE(Strike.attackFrame, 0) << "the flight never attacked";
    EXPECT_LT(Strike.attackOffset, 50000.0);
    ASSERT_GE(Strike.releaseFrame, Strike.attackFrame) << "no weapon released at a unit of the site";
    EXPECT_TRUE(Strike.releasedElsewhere.empty());
    EXPECT_EQ(Strike.closeRun, Strike.extended) << "a run inside 1000 m did not extend";
    for (int i = 0; i < 2; ++i)
        if (Strike.attacking[i]) {
            EXPECT_GT(Strike.cruiseAfterAttack[i], Strike.attackFrame) << "plane " << 6 + i;
        }
    EXPECT_FALSE(Strike.idleAtEnd) << "the flight cruised at the end with weapons and a standing site";
    EXPECT_FALSE(Strike.crashed) << "a plane of the flight crashed";
}

// ---- the idle demonstration ----------------------------------------------------------------

namespace {

// A shot of the director: the frame it began on, the view and the subject.
struct DirectorShot {
    int frame, view;
    ObjectId subject;
    bool operator==(const DirectorShot&) const = default;
};
std::vector<DirectorShot> DemoShots;
std::vector<int> DemoViewsOnTheMenu;

void recordShot(int frame) {
    if (!Director.Active) return;
    const DirectorShot shot{frame, CurrentCameraRecord().ViewNumber, static_cast<ObjectId>(Director.Parent ? Director.Parent->id : -1)};
    if (DemoShots.empty() || DemoShots.back().view != shot.view || DemoShots.back().subject != shot.subject)
        DemoShots.push_back(shot);
}

struct IdleDemonstration {
    int idleFrames = 0;       // main-menu frames until the demonstration began
    std::size_t flown = 0;    // frames of the demonstration's flight
    std::int32_t limit = 0;   // its time limit in ticks
    std::vector<DirectorShot> shots;
};

// The main menu left alone, a frame every 20 ms, from the seeds given, until
// its idle start flies a demonstration (at most 7000 frames).
IdleDemonstration idleUntilADemonstrationFlies(std::uint32_t seed) {
    // The program's settings load reads the views, then the director's shots by view name.
    ReadGenViews();
    ResetSmartView();
    ResetAidData();
    ReadAidData();
    LastOption = 255;  // as at program start: the option drawn last carries over between flights
    // What the fixture's set-up gives every play-out, and the clock from the same time.
    PlayerState = PlayerStateRecord{};
    TimeSlices = TimeSliceState{};
    ResetPlanePartAngles();
    TimeWarp = 0;
    PlayState = 0;
    LevelEnd = 0;
    // The clock only goes forward (the director's hit cut remembers its time):
    // each run starts on a whole second, so the frames fall on the same ticks.
    virtualMs = (virtualMs / 1000 + 2) * 1000;
    DemoTime = 0;
    AlienDemoFlag = 0;
    DemoIdleClock = TickClock();
    SetRandomSeed(seed);
    crtSrand(seed);
    DemoShots.clear();
    Seen = Track{};
    Seen.endAfter = 20000;  // a safety net: the demonstration's own limit should end it
    Seen.extra = recordShot;
    IdleDemonstration run;
    bool flew = false;
    while (!flew && run.idleFrames < 7000) {
        virtualMs += 20;
        flew = StartDemoWhenIdle();
        ++run.idleFrames;
    }
    run.flown = Seen.wingman.size();
    run.limit = DemoLimit;
    run.shots = DemoShots;
    return run;
}

}  // namespace

// After two minutes on the main menu the first demonstration flies the
// default mission under its one-minute script, filmed by the director from
// its first shot on, until the script's limit ends it and the menu comes
// back. With Q71_DEMO_SHOTS_OUT set the shots are written to that file (the
// run of one program that the next test compares).
TEST_F(DefaultMissionPlayOut, TheIdleMenuFliesAFilmedMinuteAndComesBack) {
    const std::uint8_t savedScreen = CurrentGuiWindowCode;
    const IdleDemonstration first = idleUntilADemonstrationFlies(4321);
    ASSERT_EQ(first.idleFrames, 6001) << "two minutes of 50 ticks a second, then one more tick";
    EXPECT_EQ(first.limit, 3000) << "afdemo.pdl's DEMO_TIME 1";
    EXPECT_GE(first.flown, 3000u) << "ended before its minute";
    EXPECT_LT(first.flown, 3100u) << "not ended at its limit";
    EXPECT_EQ(DemoRunning, 0);
    EXPECT_EQ(DemoTime, 0u);
    EXPECT_EQ(DemoType, 1) << "the next script is q71demo.pdl";
    EXPECT_EQ(CurrentGuiWindowCode, SCREEN_MAIN_MENU) << "the menu is back";
    EXPECT_EQ(LaunchGuard, 0);
    ASSERT_FALSE(first.shots.empty()) << "the director never ran";
    EXPECT_EQ(first.shots.front().view, 32) << "the director starts with its fly-to shot";
    EXPECT_EQ(first.shots.front().frame, 1) << "the first frame of the flight";
    bool cut = false;
    for (const DirectorShot& shot : first.shots) {
        EXPECT_GE(shot.subject, 0) << "a shot without a subject at frame " << shot.frame;
        cut = cut || shot.view != first.shots.front().view;
    }
    EXPECT_TRUE(cut) << "no cut in a minute";
    if (const char* out = std::getenv("Q71_DEMO_SHOTS_OUT")) {
        std::FILE* file = std::fopen(out, "w");
        ASSERT_NE(file, nullptr) << out;
        for (const DirectorShot& shot : first.shots)
            std::fprintf(file, "%d %d %d\n", shot.frame, shot.view, static_cast<int>(shot.subject));
        std::fclose(file);
    }
    ResetSmartView();
    // The menu the demonstration opened goes, as a fresh program has none.
    HideBackgroundWindow();
    ResetMainMenu();
    CurrentGuiWindowCode = savedScreen;
}

// Two runs of the program from the same seeds film the same demonstration:
// the test above in two fresh processes of this test program (in one
// process the first flight's sounds, radio and AI leave state the second
// starts from, as a program's second demonstration does).
TEST(IdleDemonstration, TwoRunsFromTheSameSeedsFilmTheSameShots) {
    if (std::getenv("Q71_DEMO_SHOTS_OUT")) GTEST_SKIP() << "the run being compared";
    const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                      ("q71_demo_shots_" + std::to_string(static_cast<long>(::getpid())));
    std::filesystem::create_directories(dir);
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe");
    std::string shots[2];
    for (int run = 0; run < 2; ++run) {
        const std::filesystem::path out = dir / ("run" + std::to_string(run) + ".txt");
        const std::string command = "Q71_DEMO_SHOTS_OUT='" + out.string() + "' '" + self.string() +
                                    "' --gtest_filter=DefaultMissionPlayOut.TheIdleMenuFliesAFilmedMinuteAndComesBack"
                                    " > '" + (dir / "log.txt").string() + "' 2>&1";
        ASSERT_EQ(std::system(command.c_str()), 0) << "run " << run << " failed: see " << (dir / "log.txt").string();
        std::ifstream in(out);
        shots[run].assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    EXPECT_FALSE(shots[0].empty());
    EXPECT_EQ(shots[0], shots[1]) << "the same seeds filmed another demonstration";
    std::filesystem::remove_all(dir);
}

namespace {

// The default mission's fight, as a player who flies straight on and only
// gives orders would have it: once an SU27 of flight 1 comes within 60 km of
// the player's computer-flown wingman (plane 1), the player calls the
// radar to EMCON 4 and the engage through the comms menus. The wingman's
// AI alone has to down both SU27s; the player's plane is invulnerable (the
// SU27s shoot at it too and a headless player never evades). Played at time
// warp (a frame is 0.1 s) until the level ends.
struct FightSeen {
    ObjectId su27[2] = {-1, -1};
    int orderFrame = -1, lastOrderFrame = -1, orders = 0, successFrame = -1, failureFrame = -1;
    bool engagedAtOrder = false, emconSet = false;
    std::vector<std::uint8_t> wingmanModes, su27Modes[2];
    ObjectId lastAttacker[2] = {-1, -1};
    int deadFrame[2] = {-1, -1};
    int wingmanReleases = 0;
    bool notFinite = false;
    double lowest = 1e9;  // m: the wingman's least height above the ground
};
FightSeen Fight;

void noteMode(std::vector<std::uint8_t>& modes, std::uint8_t mode) {
    if (modes.empty() || modes.back() != mode) modes.push_back(mode);
}

// Runs the shown comms menu's line for `item`; false when it is not listed or greyed.
bool runCommsItem(int item) {
    for (int i = 0; i < CommsMenuLineCount; ++i) {
        if (CommsMenuList[i].item != item || CommsMenuList[i].greyed) continue;
        CommsMenuChoice = i;
        RunCommsMenuLine();
        return true;
    }
    return false;
}

int completionFrame(std::uint8_t eventType, int& frameSeen, int frame) {
    for (int n = 0; n < CompletionExpressionCount && n < COMPLETION_EXPRESSIONS; ++n)
        if (CompletionExpressions[n].eventCount > 0 && CompletionExpressions[n].events[0].type == eventType &&
            CompletionExpressions[n].events[0].met && frameSeen < 0)
            frameSeen = frame;
    return frameSeen;
}

void watchFight(int frame) {
    TimeWarp = 1;
    const Flight* enemy = GetFlightSlot(1);
    if (enemy && Fight.su27[0] < 0 && enemy->members[0] >= 0) {
        Fight.su27[0] = enemy->members[0];
        Fight.su27[1] = enemy->members[1];
    }
    Plane* wingman = GetPlaneSlot(1);
    if (wingman && !(wingman->status & PLANE_FREE)) {
        noteMode(Fight.wingmanModes, wingman->aiMode);
        if (!std::isfinite(wingman->fmPosition.x) || !std::isfinite(wingman->fmPosition.z) ||
            !std::isfinite(wingman->fmSpeed))
            Fight.notFinite = true;
        Fight.lowest = std::fmin(Fight.lowest, GetGroundHeightAt(wingman->fmPosition) - wingman->fmPosition.z);
    }
    for (int i = 0; i < 2; ++i) {
        Plane* su27 = Fight.su27[i] >= 0 ? GetPlaneSlot(Fight.su27[i]) : nullptr;
        if (!su27 || (su27->status & PLANE_FREE) || su27->flight != 1) continue;
        noteMode(Fight.su27Modes[i], su27->aiMode);
        if ((su27->status & PLANE_DEAD) && Fight.deadFrame[i] < 0) {
            Fight.deadFrame[i] = frame;
            Fight.lastAttacker[i] = su27->lastAttacker;
        }
        // A missile that is lost sends the evading wingman back to cruising:
        // the player calls the engage again (at most every 10 s).
        const bool again = Fight.orderFrame >= 0 && wingman && wingman->aiMode == AI_CRUISING &&
                           frame - Fight.lastOrderFrame >= 100;
        if ((Fight.orderFrame < 0 || again) && wingman && enemy && enemy->active && !(su27->status & PLANE_DEAD) &&
            Distance2D(wingman->fmPosition, su27->fmPosition) < 60000.0) {
            if (Fight.orderFrame < 0) Fight.orderFrame = frame;
            Fight.lastOrderFrame = frame;
            ++Fight.orders;
            // The radar to search (the wingmen's follow the player's EMCON), then the engage.
            ShowEmconMenu();
            Fight.emconSet = runCommsItem(118) || Fight.emconSet;  // EMCON 4
            CloseCommsMenu();
            ShowCommsMenu();
            Fight.engagedAtOrder = runCommsItem(10) || Fight.engagedAtOrder;  // ENGAGE
        }
    }
    completionFrame(EVENT_FLIGHT_KILL, Fight.successFrame, frame);
    completionFrame(EVENT_TIMEOUT, Fight.failureFrame, frame);
}

}  // namespace

TEST_F(DefaultMissionPlayOut, TheWingmanOrderedToEngageDownsBothSu27sAndTheMissionSucceeds) {
    // Flown in this process after whatever play-outs ran before it: a second
    // mission flies as the first (the level set-up restarts what the last one
    // left), so the seed alone fixes the fight.
    Fight = FightSeen{};
    SetRandomSeed(71);  // the game's dice from one seed, whichever play-out ran before
    GameOptions[OPTION_INVULNERABLE] = 1;
    Seen.endAfter = 9000;  // the mission's 900 s
    Seen.extra = watchFight;
    LaunchGame(0, nullptr);
    GameOptions[OPTION_INVULNERABLE] = 0;
    TimeWarp = 0;
    std::printf("%d orders, the first at frame %d; SU27s dead at %d and %d (last attackers %d, %d); success at %d; level ended "
                "after %zu frames; the wingman's least height %.0f m\nwingman modes: %s\nSU27 modes: %s / %s\n",
                Fight.orders, Fight.orderFrame, Fight.deadFrame[0], Fight.deadFrame[1], Fight.lastAttacker[0],
                Fight.lastAttacker[1], Fight.successFrame, Seen.wingman.size(), Fight.lowest,
                modeList(Fight.wingmanModes).c_str(), modeList(Fight.su27Modes[0]).c_str(),
                modeList(Fight.su27Modes[1]).c_str());
    ASSERT_GE(Fight.orderFrame, 0) << "the SU27s never came within 60 km of the wingman";
    EXPECT_TRUE(Fight.emconSet) << "the EMCON menu refused EMCON 4";
    EXPECT_TRUE(Fight.engagedAtOrder) << "the comms menu refused the engage";
    EXPECT_NE(std::find(Fight.wingmanModes.begin(), Fight.wingmanModes.end(), AI_DOGFIGHTING),
              Fight.wingmanModes.end())
        << "the wingman never fought";
    for (int i = 0; i < 2; ++i) {
        EXPECT_GE(Fight.deadFrame[i], 0) << "SU27 " << Fight.su27[i] << " survived";
        EXPECT_EQ(Fight.lastAttacker[i], 1) << "SU27 " << Fight.su27[i] << " was not downed by the wingman";
    }
    ASSERT_GE(Fight.successFrame, 0) << "the mission's success was never met";
    // Its END_MISSION follows the message after the actions' delays.
    if (Fight.failureFrame >= 0) {
        EXPECT_LT(Fight.successFrame, Fight.failureFrame) << "the mission's time ran out first";
    }
    EXPECT_FALSE(Fight.notFinite);
    EXPECT_GT(Fight.lowest, 50.0) << "the wingman went down to the ground";
}

namespace {

// The default mission's C17 (flight 5, plane 9) reaches its refuelling
// waypoint on the tanker's loop: it asks the tanker (flight 4, plane 8),
// is given the boom, flies to the precontact
// and the contact stations, takes fuel and leaves done. The viewer (the
// player's plane, invulnerable) is kept 30 km west of the tanker so both stay
// flown as planes. At time warp, within the mission's 900 s.
struct RefuelSeen {
    std::vector<std::uint8_t> modes;
    bool served = false;
    float fuelAtContact = -1.0f, fuelAtDone = -1.0f;
    int doneFrame = -1;
};
RefuelSeen Refuel;

void watchRefuel(int frame) {
    TimeWarp = 1;
    const Plane* tanker = GetPlane(8);
    if (Plane* player = GetPlane(PlayerPlaneId); player && tanker) {
        player->fmPosition.x = tanker->fmPosition.x;
        player->fmPosition.y = tanker->fmPosition.y - 30000.0;
        CopyPlaneToFlightModel(PlayerPlaneId);
    }
    if (const Refueller* record = FindRefueller(8); record && record->servedFlight == 5) Refuel.served = true;
    const Plane* c17 = GetPlaneSlot(9);
    if (!c17 || (c17->status & PLANE_FREE) || c17->flight != 5) return;
    noteMode(Refuel.modes, c17->aiMode);
    if (c17->aiMode == AI_REFUELLING && Refuel.fuelAtContact < 0.0f) Refuel.fuelAtContact = c17->fuel;
    if (c17->aiMode == AI_DONE_REFUELLING && Refuel.doneFrame < 0) {
        Refuel.doneFrame = frame;
        Refuel.fuelAtDone = c17->fuel;
    }
}

}  // namespace

TEST_F(DefaultMissionPlayOut, TheC17AsksTheTankerAndIsServedToDoneRefuelling) {
    Refuel = RefuelSeen{};
    GameOptions[OPTION_INVULNERABLE] = 1;
    Seen.endAfter = 8900;
    Seen.extra = watchRefuel;
    LaunchGame(0, nullptr);
    GameOptions[OPTION_INVULNERABLE] = 0;
    TimeWarp = 0;
    std::printf("C17 modes: %s; done at frame %d, fuel %.0f at contact, %.0f when done\n",
                modeList(Refuel.modes).c_str(), Refuel.doneFrame, Refuel.fuelAtContact, Refuel.fuelAtDone);
    EXPECT_TRUE(Refuel.served) << "the tanker never served the C17's flight";
    // Asked (intercepting the tanker), given the boom (the only flight, it is
    // served the pass it is accepted, so its wait lasts less than a frame),
    // precontact, contact, connected and done, in that order.
    const std::vector<std::uint8_t> path = {AI_INTERCEPTING_TO_REFUEL, AI_ATTACHING_PRECONTACT, AI_ATTACHING,
                                            AI_REFUELLING, AI_DONE_REFUELLING};
    auto at = Refuel.modes.begin();
    for (std::uint8_t mode : path) {
        at = std::find(at, Refuel.modes.end(), mode);
        ASSERT_NE(at, Refuel.modes.end()) << "never in mode " << int(mode) << " after the ones before it";
    }
    ASSERT_GE(Refuel.doneFrame, 0);
    const float capacity = static_cast<float>(CalcFuelCapacity(GetPlaneSlot(9)));
    EXPECT_GT(Refuel.fuelAtDone, Refuel.fuelAtContact) << "no fuel went across";
    EXPECT_GT(Refuel.fuelAtDone, 0.97f * capacity) << "left before it was full";
}
