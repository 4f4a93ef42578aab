// The level life cycle played headless in process: the world loaded from the
// built data tree, a flight launched under a virtual clock (20 ms a frame, no
// sleeping) and ended after N frames by setting LevelEnd from the frame hook,
// as the end-of-flight menu does.
#include "sim/gamemain.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "ai/aimode.h"
#include "avionics/views.h"
#include "campaign/warstate.h"
#include "cockpit/avm.h"
#include "cockpit/instman.h"
#include "core/datapath.h"
#include "core/dosfile.h"
#include "core/fatal.h"
#include "core/gametime.h"
#include "core/memory.h"
#include "core/startup.h"
#include "core/vecmath.h"
#include "flight/planetype.h"
#include "gui/feconfig.h"
#include "gui/frontend.h"
#include "gui/gadgets.h"
#include "gui/guialloc.h"
#include "gui/guiwin.h"
#include "gui/level_pending.h"
#include "gui/mainmenu.h"
#include "gui/winface.h"
#include "gui/winfo.h"
#include "hwacl/tables.h"
#include "missions/gameopts.h"
#include "missions/readpdl.h"
#include "net/commain.h"
#include "platform/window.h"
#include "render/coltab.h"
#include "render/font.h"
#include "render/levcols.h"
#include "render/picture.h"
#include "render/textwin.h"
#include "tests/render/font_fixture.h"
#include "sim/clouds.h"
#include "sim/flights.h"
#include "sim/gamestate.h"
#include "sim/loadstatus.h"
#include "sim/loadworld.h"
#include "sim/mainloop.h"
#include "sim/newmiss.h"
#include "sim/objects.h"
#include "sim/overlays.h"
#include "sim/planestate.h"
#include "sim/release.h"
#include "sim/terrain.h"
#include "sim/weapons.h"
#include "sim/world.h"
#include "sim/wpalien.h"
#include "tests/sim/world_fakes.h"
#include "tests/support/fatal_throw.h"
#include "tests/support/playout.h"
#include "tests/support/workdir.h"

namespace {

using playout::virtualMs;

// A drawing table that counts the page flips and records filled rectangles.
int pageFlips = 0;
std::vector<std::vector<int>> fills;
DrawTable recordingTable() {
    DrawTable table{};
    table.showFrameTriple = [] { ++pageFlips; };
    table.clearScreen = [] {};
    table.fillRect = [](int c, int x0, int y0, int x1, int y1) { fills.push_back({c, x0, y0, x1, y1}); };
    table.fillRectClipped = [](int, int, int, int, int) {};
    return table;
}

// What the frame hook saw, and when it ends the level.
struct FrameLog {
    int endAfter = 0;
    std::vector<int> clockTicks;          // GameClock in ticks after each frame
    std::vector<int> flightsUpdated;      // the flight of each flight slice, in order
    int lastCursor = 0;
    std::vector<int> flightsInUse;        // numflights seen each frame
    void (*extra)(int frame) = nullptr;   // the test's own step
};
FrameLog Log;

void recordFrame() {
    const int frame = static_cast<int>(LevelFrameCount);
    Log.clockTicks.push_back(GameTimeToTicks(&GameClock));
    if (TimeSlices.flightCursor != Log.lastCursor) {
        for (int i = 0; i < TimeSlices.lastFlightCount; ++i) Log.flightsUpdated.push_back(TimeSlices.lastFlights[i]);
        Log.lastCursor = TimeSlices.flightCursor;
    }
    Log.flightsInUse.push_back(numflights);
    if (Log.extra) Log.extra(frame);
    if (frame >= Log.endAfter) LevelEnd = 1;
}

class PlayOutTest : public ::testing::Test {
protected:
    void SetUp() override {
        Fake = WorldFake{};
        // Every tile lies inside a border (the target areas' check at level set-up).
        Fake.groundAllegiance = 14;
        setenv("KBT", Q71_BINARY_DIR, 1);
        resetBaseDir();
        emmInit();
        clock.install();
        savedPreload = PreloadWorldFlag;
        GameMode = GAME_MODE_SINGLE;
        NetGameActive = 0;
        CoopGame = 0;
        PlayState = 0;
        // What an earlier flight or test may have left over the view: a frame
        // under the AWACS map or paused neither flips nor moves the world.
        ViewSuspended = AwacsMapShown = 0;
        PauseRequest = Paused = 0;
        AwacsCommand = 0;
        TimeWarp = 0;
        GameClock = {0, 10, 0, 0, 0};
        DesignatedPlayerPlane = -1;
        LaunchGuard = 0;
        LevelEnd = 0;
        Log = FrameLog{};
        // The slices' accumulators run on from play-out to play-out (only
        // the program's start sets them): each test starts from that state.
        TimeSlices = TimeSliceState{};
        LevelFrameHook = recordFrame;
        // The shape fakes of this test program give the terrain tiles no
        // collision blocks: the flat sea answers the flight models' ground.
        GroundHeightAtHook = [](const Vector3&) { return 0.0; };
        table = recordingTable();
        savedTable = CurrentDrawTable;
        CurrentDrawTable = &table;
        pageFlips = 0;
        PreloadWorldFlag = 1;
        FreeQ71();
        LoadWorldData();
        loadFrontEndDescriptions();
        useTestMission();
    }
    // The mission every launch loads: a mission of planes only, three flights
    // (two, one and four planes, ids 0-6) cruising mid-map, given by full
    // names as custom combat gives them. This program's supershape fakes
    // cannot build ground units or static targets, so the default mission
    // (its air-defence group, its STATIC_KILL target) is played out on the
    // real shapes in tests/missiondata.
    static void useTestMission() {
        const std::string udl = writeTestFile("playout", "PLAYOUT.UDL",
                                              "PLANE Q71 0 USA 0 0 0 OK\nPLANE Q71 1 USA 0 0 0 OK\n"
                                              "PLANE SU27 2 USA 0 0 0 OK\nPLANE SU27 3 USA 0 0 0 OK\n"
                                              "PLANE SU27 4 USA 0 0 0 OK\nPLANE SU27 5 USA 0 0 0 OK\n"
                                              "PLANE SU27 6 USA 0 0 0 OK\n");
        std::string mdl;
        const char* wings[] = {"LEAD", "TWO", "THREE", "FOUR"};
        const struct {
            const char* type;
            int firstPlane, planes, square;
        } flights[] = {{"Q71", 0, 2, 200}, {"SU27", 2, 1, 210}, {"SU27", 3, 4, 220}};
        for (int f = 0; f < 3; ++f) {
            mdl += "MISSION " + std::to_string(f) + " PLANE USA CAP\nFLIGHT " + std::to_string(f) + " BLADE " +
                   flights[f].type + " AIR_KILL\n";
            mdl += "WAYPOINT 0 PASS 200 " + std::to_string(flights[f].square) + " 0 0 15000\n";
            mdl += "WAYPOINT 1 PASS 230 " + std::to_string(flights[f].square) + " 0 0 15000\n";
            for (int p = 0; p < flights[f].planes; ++p)
                mdl += "ASSIGN_PLANES " + std::to_string(flights[f].firstPlane + p) + " " + wings[p] + "\n";
            mdl += "ENDFLIGHT\nENDMISSION\n";
        }
        const std::string mdlPath = writeTestFile("playout", "PLAYOUT.MDL", mdl);
        std::snprintf(UdlFileName, sizeof UdlFileName, "%s", udl.c_str());
        std::snprintf(MdlFileName, sizeof MdlFileName, "%s", mdlPath.c_str());
        GameMode = GAME_MODE_CUSTOM;
        DesignatedPlayerPlane = 0;  // the first flight's leader
    }
    // What the front end's start has made before any launch (the loading
    // picture shows in the background window): the interface's window
    // requests served on this thread, the block pool, the front end's
    // configuration and the window descriptions.
    void loadFrontEndDescriptions() {
        playout::ServeWindowRequestsHere(&requestWindow_);
        char configPath[FindDataFileMax];
        std::snprintf(configPath, sizeof configPath, "%s", FindDataFile("q71gui.vdx"));
        ReadFrontEndConfig(configPath);
        LoadWindowDescriptions(FrontEndConfig.windowsDesc, nullptr);
    }
    plat::Hwnd requestWindow_ = 0;
    void TearDown() override {
        LevelFrameHook = nullptr;
        GroundHeightAtHook = nullptr;
        SlowTickFlag = 0;
        CurrentDrawTable = savedTable;
        clock.restore();
        FreeQ71();
        ResetDepthFade();  // the level file's distance shading
        unsetenv("KBT");
        resetBaseDir();
        // An AWACS mission leaves the player commanding from the map.
        AwacsCommand = 0;
        PlayState = 0;
        PlayerState.controlMode = 0;
        if (instrumentationsLoaded) UnloadInstrumentations();
        PreloadWorldFlag = savedPreload;
        GameMode = GAME_MODE_SINGLE;
        FlightWindow = GameWindowHooks{};
        ResetWindowDescriptions();
        ResetGuiRegistry();
        ResetMainMenu();
        ResetWindowRequestChannel();
        plat::resetWindowSystem();
        ResetPictures();
    }
    // A flight of `planes` computer-flown planes from plane id `firstPlane`.
    static void makeMissionFlight(ObjectId firstPlane, int planes, std::uint8_t type = 2) {
        Flight* flight = AllocFlight();
        ASSERT_NE(flight, nullptr);
        flight->mode = 9;
        flight->active = 1;
        flight->mission = -1;
        for (ObjectId& member : flight->members) member = -1;
        for (int i = 0; i < planes; ++i) {
            const ObjectId id = static_cast<ObjectId>(firstPlane + i);
            CreatePlane(id, type, 0, 0, 0, 0, 0);
            Plane* plane = GetPlaneSlot(id);
            plane->flight = flight->id;
            plane->aiMode = 9;
            plane->pos = {200 << 19, -100000, 200 << 19};  // mid-map, away from the edge warning
            SyncFlightModelFromHeader(id);
            SetWingPosition(*plane, i);
            flight->members[i] = id;
        }
        flight->memberCount = static_cast<std::uint8_t>(planes);
        if (flight->id >= numflights) numflights = static_cast<std::int16_t>(flight->id + 1);
    }
    bool instrumentationsLoaded = true;  // by LoadWorldData's avionics start
    DrawTable table{};
    DrawTable* savedTable = nullptr;
    ThrowingFatalScope fatalScope;  // a fatal error fails the test with its message
    playout::VirtualClock clock;
    std::uint8_t savedPreload = 1;
};

// Where plane 1 (the first flight's computer-flown wingman) was after each frame.
std::vector<Vector3> WingmanTrack;
void trackWingman(int) {
    const Plane* wingman = GetPlane(1);
    WingmanTrack.push_back(wingman ? wingman->fmPosition : Vector3{0.0, 0.0, 0.0});
}

TEST_F(PlayOutTest, FliesFramesUnderTheVirtualClockAndEndsCleanly) {
    WingmanTrack.clear();
    Log.endAfter = 40;
    Log.extra = trackWingman;
    const int start = GameTimeToTicks(&GameClock);
    LaunchGame(0, nullptr);

    ASSERT_EQ(Log.clockTicks.size(), 40u);
    // One 20 ms tick a frame: the clock moves on by one tick each frame.
    for (int i = 0; i < 40; ++i) EXPECT_EQ(Log.clockTicks[i], start + i + 1) << "frame " << i + 1;
    // The mission's three flights, round robin, one every fifth tick from
    // the sixth frame on.
    EXPECT_EQ(Log.flightsInUse.front(), 3);
    EXPECT_EQ(Log.flightsUpdated, (std::vector<int>{0, 1, 2, 0, 1, 2, 0}));
    EXPECT_EQ(virtualMs, 1000u + 40u * 20u);
    // A page flip each frame, then the closing wipe's 15.
    EXPECT_EQ(pageFlips, 40 + 15);
    // Closed: the guard, the player, the level end and the pause are clear.
    EXPECT_EQ(LaunchGuard, 0);
    EXPECT_EQ(FlightLaunched, 1);
    EXPECT_EQ(LevelEnd, 0);
    EXPECT_EQ(PlayerPlaneId, -1);
    EXPECT_EQ(PlayerState.controlMode, 0);
    EXPECT_EQ(StartCountdown, 0);
    EXPECT_EQ(MissionLoaded, 1);
    // The wingman was placed at its flight's first waypoint (square 200, 200
    // at 15,000 feet) and flew on from there.
    ASSERT_EQ(WingmanTrack.size(), 40u);
    const double square = TILE_EIGHT_FEET * EIGHT_FEET_IN_METRES;
    EXPECT_NEAR(WingmanTrack.front().x, 200.5 * square, square);
    EXPECT_NEAR(WingmanTrack.front().y, 200.5 * square, square);
    EXPECT_NEAR(WingmanTrack.front().z, -15000 * 0.3048, 100.0);
    EXPECT_GT(Hypot(WingmanTrack.back().x - WingmanTrack.front().x, WingmanTrack.back().y - WingmanTrack.front().y),
              100.0);
}

TEST_F(PlayOutTest, LaunchGameDuringAFlightReturnsAtOnce) {
    Log.endAfter = 8;
    Log.extra = [](int frame) {
        if (frame != 3) return;
        const std::uint32_t before = LevelFrameCount;
        const int clock = GameTimeToTicks(&GameClock);
        LaunchGame(0, nullptr);
        EXPECT_EQ(LevelFrameCount, before);
        EXPECT_EQ(GameTimeToTicks(&GameClock), clock);
        EXPECT_EQ(LaunchGuard, 1);
    };
    LaunchGame(0, nullptr);
    EXPECT_EQ(Log.clockTicks.size(), 8u);
    EXPECT_EQ(LaunchGuard, 0);
}

TEST_F(PlayOutTest, ASecondLaunchResetsToTheSameStores) {
    WingmanTrack.clear();
    Log.endAfter = 3;
    Log.extra = trackWingman;
    LaunchGame(0, nullptr);
    EXPECT_EQ(Log.flightsInUse.front(), 3);
    ASSERT_FALSE(WingmanTrack.empty());
    const Vector3 firstStart = WingmanTrack.front();

    WingmanTrack.clear();
    Log = FrameLog{};
    Log.endAfter = 3;
    Log.extra = trackWingman;
    LaunchGame(0, nullptr);
    EXPECT_EQ(Log.flightsInUse.front(), 3);
    ASSERT_FALSE(WingmanTrack.empty());
    // Placed again at the same start (the first frame's step differs by the
    // frame clock's history, a few metres).
    EXPECT_NEAR(WingmanTrack.front().x, firstStart.x, 50.0);
    EXPECT_NEAR(WingmanTrack.front().y, firstStart.y, 50.0);
    EXPECT_NEAR(WingmanTrack.front().z, firstStart.z, 50.0);
    EXPECT_NE(GetPlane(6), nullptr);
    EXPECT_EQ(GetPlane(7), nullptr);
    EXPECT_NE(GetPlaneSlot(DUMMY_PLANE_ID), nullptr);
}

TEST_F(PlayOutTest, FirstMissionLoadKeepsTheStoresTheSecondResetsThem) {
    CreatePlane(10, 2, 0, 0, 0, 0, 0);  // left over from before the first load
    LoadMissionData();
    EXPECT_EQ(StoresUsed, 1);
    EXPECT_EQ(numflights, 3);
    EXPECT_NE(GetPlane(10), nullptr);
    makeMissionFlight(20, 1);
    EXPECT_EQ(numflights, 4);
    LoadMissionData();
    EXPECT_EQ(numflights, 3);
    EXPECT_EQ(GetPlane(10), nullptr);
    EXPECT_EQ(GetPlane(20), nullptr);
    EXPECT_NE(GetPlane(0), nullptr);
}

TEST_F(PlayOutTest, MissionFileNamesBelowTheBaseExceptInCustomCombat) {
    const std::string base = Q71_BINARY_DIR;
    GameMode = GAME_MODE_SINGLE;
    std::snprintf(UdlFileName, sizeof UdlFileName, "%s", "M1.UDL");
    std::snprintf(MdlFileName, sizeof MdlFileName, "%s", "M1.MDL");
    // There is no M1 mission: the unit file's reader names the path it missed.
    try {
        LoadMissionData();
        ADD_FAILURE() << "a missing unit file was not fatal";
    } catch (const FatalErrorRaised& fatal) {
        EXPECT_NE(std::string(fatal.what()).find(MissionUdlPath), std::string::npos) << fatal.what();
    }
    EXPECT_EQ(std::string(MissionUdlPath).rfind(base, 0), 0u) << MissionUdlPath;
    EXPECT_NE(std::string(MissionUdlPath).find("UDL\\M1.UDL"), std::string::npos) << MissionUdlPath;
    EXPECT_NE(std::string(MissionMdlPath).find("MDL\\M1.MDL"), std::string::npos) << MissionMdlPath;

    GameMode = GAME_MODE_CUSTOM;
    std::snprintf(UdlFileName, sizeof UdlFileName, "%s", "c:\\custom.udl");
    std::snprintf(MdlFileName, sizeof MdlFileName, "%s", "c:\\custom.mdl");
    EXPECT_THROW(LoadMissionData(), FatalErrorRaised);
    EXPECT_STREQ(MissionUdlPath, "c:\\custom.udl");
    EXPECT_STREQ(MissionMdlPath, "c:\\custom.mdl");
    UdlFileName[0] = MdlFileName[0] = 0;
}

TEST_F(PlayOutTest, AnAwacsPlaneMakesThePlayerCommandFromTheMap) {
    // A mission of one AWACS plane (type 56).
    const std::string udl = writeTestFile("playout", "AWACS.UDL", "PLANE E3 0 USA 0 0 0 OK\n");
    const std::string mdl = writeTestFile("playout", "AWACS.MDL",
                                          "MISSION 0 PLANE USA CAP\nFLIGHT 0 BLADE E3 HVA_PATROL\n"
                                          "WAYPOINT 0 PASS 200 200 0 0 25000\nASSIGN_PLANES 0 LEAD\n"
                                          "ENDFLIGHT\nENDMISSION\n");
    std::snprintf(UdlFileName, sizeof UdlFileName, "%s", udl.c_str());
    std::snprintf(MdlFileName, sizeof MdlFileName, "%s", mdl.c_str());
    ASSERT_EQ(PlaneTypeTable[56].name, std::string("e3"));
    DesignatedPlayerPlane = 0;
    LoadMissionData();
    EXPECT_EQ(AwacsCommand, 1);
    EXPECT_EQ(PlayState, PLAY_STATE_AWACS);
    EXPECT_EQ(PlayerState.controlMode, CONTROL_MODE_AWACS);
    EXPECT_EQ(PlayerPlaneRequest, -1);
    EXPECT_EQ(DesignatedPlayerPlane, -1);
}

TEST_F(PlayOutTest, AMissingDesignatedPlaneIsNotReadForItsType) {
    DesignatedPlayerPlane = 77;  // no such plane in the mission
    PlayState = 0;
    LoadMissionData();
    EXPECT_EQ(AwacsCommand, 0);
    EXPECT_EQ(PlayState, 0);
    EXPECT_EQ(PlayerPlaneRequest, 77);
    makeMissionFlight(10, 1, 2);
    DesignatedPlayerPlane = 10;
    LoadMissionData();  // a second load resets the stores: plane 10 is gone again
    EXPECT_EQ(PlayerPlaneRequest, 10);
    EXPECT_EQ(AwacsCommand, 0);
    PlayerPlaneRequest = NO_PLAYER_PLANE_REQUEST;
}

TEST_F(PlayOutTest, ThePlayerPlaneRequestIsTakenByTheNextWorldPass) {
    DesignatedPlayerPlane = 1;
    Log.endAfter = 2;
    int seen = -5;
    static int* seenPtr;
    seenPtr = &seen;
    Log.extra = [](int frame) {
        if (frame == 1) *seenPtr = PlayerPlaneId;
    };
    LaunchGame(0, nullptr);
    EXPECT_EQ(seen, 1);
    EXPECT_EQ(PlayerPlaneId, -1);  // cleared after the flight
}

// A co-operative client whose flight waits in its hangar asks the host for an
// apron point; a host that never answers ends the wait after 30 s with a
// fatal time-out. A flight that starts cruising is put in the air at once.
TEST_F(PlayOutTest, ACoopClientsApronWaitIsBounded) {
    LoadMissionData();
    NetGameActive = 1;
    CoopGame = 1;
    CommsInfo.comms_server_flag = 0;
    Flight* flight = GetFlightSlot(0);
    flight->mode = AI_WAITING_IN_HANGAR;
    flight->active = 0;
    GetPlane(0)->apronSlot = -1;  // as a network game creates its planes: no apron point
    const std::uint32_t before = virtualMs;
    try {
        SetupCoopPlayer();
        ADD_FAILURE() << "the client waited for ever";
    } catch (const FatalErrorRaised& fatal) {
        EXPECT_STREQ(fatal.what(), "Timed out waiting for an apron point from the host.");
    }
    EXPECT_GE(virtualMs - before, 30000u);
    EXPECT_LT(virtualMs - before, 31000u);

    flight->mode = AI_CRUISING;
    SetupCoopPlayer();
    const Plane* player = GetPlane(0);
    EXPECT_EQ(player->onGround, 0);
    EXPECT_FLOAT_EQ(player->fmSpeed, 257.5f);
    EXPECT_NEAR(player->fmPosition.x, flight->pos[0], 1.0);
    NetGameActive = 0;
    CoopGame = 0;
}

TEST_F(PlayOutTest, NoWorldUpdateDuringANetworkCountdown) {
    makeMissionFlight(10, 1);
    NetGameActive = 1;
    CoopGame = 1;  // the co-operative start waits for no one
    InitAvionicsDisplays();  // as GameMain does before the loop
    StartMainLoop();
    TimeSlices.flightTicks = 0;
    std::vector<int> added;
    for (int frame = 0; frame < 7; ++frame) {
        const int before = TimeSlices.flightTicks;
        MainLoopFrame();
        added.push_back(static_cast<std::uint8_t>(TimeSlices.flightTicks - before));
    }
    NetGameActive = 0;
    CoopGame = 0;
    // Frames 1-5 leave the world alone; the sixth and seventh add their tick.
    EXPECT_EQ(added, (std::vector<int>{0, 0, 0, 0, 0, 1, 1}));
}

TEST_F(PlayOutTest, CampaignLevelEndShowsTheRankChangeAndStaysBetweenFlights) {
    const struct {
        std::int32_t before, after;
        const char* message;
    } cases[] = {{400, 600, "Promotion!"}, {1600, 400, "Demotion!"}, {600, 700, ""}};
    for (const auto& c : cases) {
        static std::int32_t newScore;
        newScore = c.after;
        CampaignWar.ratingScore = c.before;
        // The window side's cursor step comes after the debrief: the score the
        // debrief gave is set there.
        FlightWindow.showCursor = [](int) { CampaignWar.ratingScore = newScore; };
        LastGuiMessage[0] = 0;
        GameMode = GAME_MODE_CAMPAIGN;
        PlayState = 0;
        ViewSuspended = 0;
        InitAvionicsDisplays();  // as GameMain does before the loop
        StartMainLoop();
        LevelEnd = 1;
        LevelFrameHook = nullptr;
        EXPECT_EQ(MainLoopFrame(), 0) << "the loop goes on between flights";
        EXPECT_STREQ(LastGuiMessage, c.message);
        EXPECT_EQ(LevelEnd, 0);
        EXPECT_EQ(PlayState, PLAY_STATE_BETWEEN_FLIGHTS);
        EXPECT_EQ(ViewSuspended, 1);
        EXPECT_EQ(PauseRequest, 1);
        EXPECT_EQ(FogOff, 0);
    }
    PauseRequest = 0;
    ViewSuspended = 0;
    PlayState = 0;
    GameMode = GAME_MODE_SINGLE;
}

TEST_F(PlayOutTest, TwoFlightsWithoutPreloadingLoadAndFreeTheirOwnStores) {
    // As "dont_load_world" starts: nothing of LoadWorldData loaded.
    FreeQ71();
    UnloadInstrumentations();
    instrumentationsLoaded = false;
    PreloadWorldFlag = 0;
    for (int flight = 0; flight < 2; ++flight) {
        Log = FrameLog{};
        Log.endAfter = 4;
        LaunchGame(0, nullptr);
        EXPECT_EQ(Log.clockTicks.size(), 4u);
        EXPECT_EQ(Log.flightsInUse.front(), 3);
        // The stores and the worlds were released after the flight.
        EXPECT_EQ(allyplanes, nullptr);
        EXPECT_EQ(FlightRecords, nullptr);
        EXPECT_EQ(MissionRecords, nullptr);
        EXPECT_EQ(WorldCount, 0);
    }
}

TEST(LoadStatusTest, HalfOfATwentyPercentStepIsTenPercent) {
    static std::vector<std::vector<int>> calls;
    calls.clear();
    ResetLoadStatus();
    LoadProgressCallback = [](int step, int overall, const char*) { calls.push_back({step, overall}); };
    ShowLoadStatus("LOADING TERRAIN", 0, 100, 20);
    ReportLoadProgress(50);
    ShowLoadStatus("NEXT", 10, 20, 50);
    ReportLoadProgress(15);
    ReportLoadProgress(40);  // past the end: the step is held at 100
    LoadProgressCallback = nullptr;
    EXPECT_EQ(calls, (std::vector<std::vector<int>>{{0, 0}, {50, 10}, {0, 20}, {50, 45}, {100, 70}}));
}

TEST(LoadStatusTest, AnEndBelowTheStartIsFatal) {
    ResetLoadStatus();
    EXPECT_FATAL(ShowLoadStatus("X", 10, 5, 1), "end is less than start in ShowLoadStatus()");
}

TEST(LoadStatusTest, TheBarFillsSegmentsUpToTheOverallPercentage) {
    DrawTable table = recordingTable();
    DrawTable* saved = CurrentDrawTable;
    CurrentDrawTable = &table;
    fills.clear();
    ResetLoadStatus();
    ShowLoadStatus("LOADING TERRAIN", 0, 100, 50);
    fills.clear();
    ReportLoadProgress(50);  // 25 % overall
    CurrentDrawTable = saved;
    ASSERT_GE(fills.size(), 3u);
    EXPECT_EQ(fills[0], (std::vector<int>{70, 192, 555, 612, 571}));
    EXPECT_EQ(fills[1], (std::vector<int>{48, 192, 555, 192, 571}));
    EXPECT_EQ(fills[2], (std::vector<int>{48, 192, 555, 612, 555}));
    std::vector<int> columns;
    for (std::size_t i = 3; i < fills.size(); ++i) {
        EXPECT_EQ(fills[i][0], 69);
        EXPECT_EQ(fills[i][2], 557);
        EXPECT_EQ(fills[i][4], 569);
        columns.push_back(fills[i][1] - 195);
    }
    // Columns whose i * 100 / 417 is at most 25, in segments of 26 with gaps of 2.
    std::vector<int> expected;
    for (int i = 0; i < 415; ++i)
        if (i * 100 / 417 <= 25 && i % 28 < 26) expected.push_back(i);
    EXPECT_EQ(columns, expected);
    EXPECT_EQ(columns.back(), 108);
}

struct LoadGlyph {
    int colour, width, x, y;
    bool operator==(const LoadGlyph&) const = default;
};
std::vector<LoadGlyph> loadGlyphs;

TEST(LoadStatusTest, TheStepsTextIsCentredOnTheBarOverItsShadow) {
    DrawTable table = recordingTable();
    table.bitGlyph = table.bitGlyphClipped = [](const GlyphRecord& g) {
        loadGlyphs.push_back({TextState.textColour, g.width, TextState.textX, TextState.textY});
    };
    DrawTable* saved = CurrentDrawTable;
    CurrentDrawTable = &table;
    ResetFontTextState();
    SetTextWindow(0, 799, 0, 599);
    FontFixture fixture;  // height 8; a width of its own for every character of the text
    fixture.widths = {{'A', 5}, {'B', 9}, {' ', 3}, {'-', 4}, {'5', 6}, {'0', 7}, {'%', 8}};
    const std::string image = fixture.image();
    BitmapFont* font = ReadFontImage(reinterpret_cast<const std::uint8_t*>(image.data()), image.size());
    ASSERT_NE(font, nullptr);
    SetFont(font);
    ResetLoadStatus();
    char message[3] = "AB";
    ShowLoadStatus(message, 0, 100, 100);
    std::strcpy(message, "BA");  // the step keeps its own text: the caller's buffer may change or go
    loadGlyphs.clear();
    ReportLoadProgress(50);
    const std::string text = "AB - 50%";
    const int width = GetTextWidth(text.c_str());
    ASSERT_EQ(loadGlyphs.size(), 2 * text.size());
    for (std::size_t pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass == 0 ? "shadow" : "text");
        const LoadGlyph& first = loadGlyphs[pass * text.size()];
        EXPECT_EQ(first.colour, pass == 0 ? 0 : 254);
        EXPECT_EQ(first.x, (pass == 0 ? 403 : 402) - width / 2) << "centred on the bar";
        EXPECT_EQ(first.y, (pass == 0 ? 564 : 563) + 4) << "lowered by half the font's height";
        for (std::size_t i = 0; i < text.size(); ++i)
            EXPECT_EQ(loadGlyphs[pass * text.size() + i].width, fixture.widths[static_cast<unsigned char>(text[i])])
                << "character " << i << " of \"" << text << "\"";
    }
    ResetFontTextState();
    FreeFont(font);
    loadGlyphs.clear();
    ReportLoadProgress(100);
    EXPECT_TRUE(loadGlyphs.empty()) << "without a font the bar alone";
    CurrentDrawTable = saved;
}

TEST(LoadStatusTest, AnEmptyStepReportsNothing) {
    static int reports;
    reports = 0;
    ResetLoadStatus();
    ShowLoadStatusNoWeight("X", 7, 7);
    LoadProgressCallback = [](int, int, const char*) { ++reports; };
    ReportLoadProgress(7);
    LoadProgressCallback = nullptr;
    EXPECT_EQ(reports, 0);
}

TEST(CloudTest, DistanceToTileCentre) {
    EXPECT_EQ(DistanceToTileCentre(1024, 1024, 0, 0), 0);
    EXPECT_EQ(DistanceToTileCentre(0, 1024, 0, 0), 1024);
    EXPECT_EQ(DistanceToTileCentre(1024, 1024, 1, 0), 2048);
    EXPECT_EQ(DistanceToTileCentre(0, 0, 0, 0), 1448);
}

TEST_F(PlayOutTest, CloudCoverIsFullOnACloudTileAndNoneWithoutAWorld) {
    CloudLevel level{};
    level.world = 0;  // the terrain: a tile everywhere
    EXPECT_EQ(CloudCoverAt(5000, 0, 7000, level, 0), 255);
    EXPECT_EQ(CloudCoverAt(-5000, 0, 7000, level, 123456), 255);
    level.world = 3;  // no such world: no tiles
    EXPECT_EQ(CloudCoverAt(5000, 0, 7000, level, 0), 0);
}

// red1000 (and each hour's file) names one cloud layer, redcloud at 12,000
// feet (1500 units up, stored as y -1500), 800 feet thick: loaded as world 1.
TEST_F(PlayOutTest, TheCloudLayerFogsACameraInsideItAndOutlivesTheNextRead) {
    ASSERT_EQ(CloudLevelCount, 1);
    EXPECT_EQ(CloudLevels[0].altitude, -1500);
    EXPECT_EQ(CloudLevels[0].world, 1);
    EXPECT_EQ(CloudLevels[0].drawWorld, 1) << "the layer draws the world loaded for it";
    // A cloud tile of the layer; the camera at its centre as the drift has moved it.
    std::int32_t tileX = -1, tileZ = 0;
    for (std::int32_t x = 0; x < 40 && tileX < 0; ++x)
        for (std::int32_t z = 0; z < 40 && tileX < 0; ++z)
            if (GetTileShape(1, x, z) != -1) tileX = x, tileZ = z;
    ASSERT_GE(tileX, 0) << "redcloud has cloud tiles";
    const std::int32_t width = 40 * 2048;
    const IntVector savedEye = CameraEye;
    const std::int32_t x = ((tileX * 2048 + 1024 - CloudDrift()) % width + width) % width;
    const auto fogAt = [&](std::int32_t height) {
        CameraEye = {x << 8, -height << 8, (tileZ * 2048 + 1024) << 8};
        FogOff = 0;
        DrawCloudFog();
        return CloudFogCover;
    };
    EXPECT_EQ(fogAt(1450), 255) << "inside the layer, over a cloud tile";
    EXPECT_EQ(fogAt(1500 + 257), 0) << "more than 256 units above the layer";
    EXPECT_EQ(fogAt(-1450), 0) << "the camera's height, not its y, is compared with the layer's";
    // The next hour's read makes the layer afresh, without a world: it keeps
    // fogging and drawing with the world loaded for its name.
    const std::uint8_t savedOption = GameOptions[OPTION_TRANSPARENT_CLOUDS];
    GameOptions[OPTION_TRANSPARENT_CLOUDS] = 1;
    ReadLevColours("red1200");
    ASSERT_EQ(CloudLevelCount, 1);
    EXPECT_EQ(CloudLevels[0].drawWorld, -1);
    EXPECT_EQ(fogAt(1450), 255);
    DrawCloudLevels();
    EXPECT_EQ(CurrentWorldId, 0) << "the terrain is the current world again";
    // A layer whose world was never loaded is neither drawn nor fogs.
    std::snprintf(CloudLevels[0].name, sizeof CloudLevels[0].name, "%s", "nocloud");
    EXPECT_EQ(fogAt(1450), 0);
    DrawCloudLevels();
    GameOptions[OPTION_TRANSPARENT_CLOUDS] = savedOption;
    CameraEye = savedEye;
}

}  // namespace
