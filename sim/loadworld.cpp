#include "sim/loadworld.h"

#include "render/vfont.h"

#include "sim/complete.h"
#include "sim/flak.h"

#include <cstdint>

#include "acmi/acmi.h"
#include "ai/flightact.h"
#include "ai/flightupd.h"
#include "ai/tanker.h"
#include "ai/placeplane.h"
#include "ai/radiohist.h"
#include "ai/sideserv.h"
#include "ai/turrets.h"
#include "ai/wptasks.h"
#include "ai/zones.h"
#include "avionics/avionics.h"
#include "avionics/views.h"
#include "campaign/level_pending.h"
#include "cockpit/dispcmd.h"
#include "cockpit/hud.h"
#include "cockpit/hudvars.h"
#include "cockpit/instman.h"
#include "cockpit/layouts.h"
#include "cockpit/movmap.h"
#include "core/datapath.h"
#include "core/dosfile.h"
#include "core/fatal.h"
#include "core/gametime.h"
#include "core/fixmath.h"
#include "core/memory.h"
#include "core/startup.h"
#include "missions/callsign.h"
#include "missions/level_pending.h"
#include "missions/readmdl.h"
#include "missions/readudl.h"
#include "net/commain.h"
#include "net/level_pending.h"
#include "net/netmsg.h"
#include "planner/awacs_pending.h"
#include "planner/level_pending.h"
#include "render/init3d.h"
#include "render/framepal.h"
#include "render/levcols.h"
#include "render/mappal.h"
#include "render/picture.h"
#include "sim/airbase.h"
#include "sim/cg_targ.h"
#include "sim/clouds.h"
#include "sim/craters.h"
#include "sim/flights.h"
#include "sim/gamestate.h"
#include "sim/gbfmtn.h"
#include "sim/gbvtypes.h"
#include "sim/groundrules.h"
#include "sim/groups.h"
#include "sim/loadout.h"
#include "sim/loadstatus.h"
#include "sim/newmiss.h"
#include "sim/objects.h"
#include "sim/overlays.h"
#include "sim/planedraw.h"
#include "sim/planestate.h"
#include "sim/release.h"
#include "sim/sides.h"
#include "sim/smoke.h"
#include "sim/weapons.h"
#include "sim/world.h"
#include "sim/wpalien.h"
#include "sim/wpgbased.h"
#include "sound/beeps.h"
#include "sound/options_pending.h"  // BettyVoiceOn, InitBetty, LoadSoundEffects, SpeechOn
#include "sound/speech.h"
#include "planner/mapview.h"

#include <cstdio>
#include <cstring>

std::uint8_t StoresUsed = 0;
char MissionUdlPath[MISSION_PATH_SIZE] = {};
char MissionMdlPath[MISSION_PATH_SIZE] = {};
std::int16_t CircleTable18[20][2] = {};
std::int16_t CircleTable16[20][2] = {};

namespace {
std::uint8_t freeQ71Registered = 0;

constexpr std::uint8_t AWACS_PLANE_TYPE = 56;
constexpr std::uint8_t AI_MODE_AIRBORNE_START = 9;  // a co-operative flight that starts in the air
// A co-operative player's start: the airborne speed (m/s), and the client's
// apron request: asked again every 2 s, given up after 30 s, polled every 20 ms.
constexpr double COOP_AIRBORNE_SPEED = 257.5;
constexpr std::uint32_t COOP_APRON_ASK_MS = 2000;
constexpr std::uint32_t COOP_APRON_WAIT_MS = 30000;
constexpr std::uint32_t COOP_APRON_POLL_MS = 20;

void readAirbaseTemplates() {
    char path[DataPathMax];
    MakeBasePath(path, "airbase.dat");
    ReadAirbaseTemplates(path);
}

// The airbase layouts, the level's target areas (over world 0), then the
// airbases and ports made from them.
void loadTargetsAndAirbases() {
    readAirbaseTemplates();
    MakeSSTemplates("campaign.trg");
    CreateAirbases();
    CreatePorts();
}

void registerFreeQ71() {
    if (freeQ71Registered) return;
    freeQ71Registered = 1;
    if (AddExitFunction(FreeQ71) != 0) FatalError("Can't register atexit for FreeQ71");
}

// The mission file below the base directory's folder, or the name alone in
// custom combat (the custom mission writer gives whole paths).
void missionFilePath(char (&out)[MISSION_PATH_SIZE], const char* folder, const char* name) {
    if (GameMode == GAME_MODE_CUSTOM) {
        std::snprintf(out, sizeof out, "%s", name);
        return;
    }
    MakeDataPath(folder, name, "", out);
}

void allocateStores() {
    AllocMissionStore();
    AllocFlightStore(WORLD_FLIGHTS);
    AllocGroupStore(max_groups);
    AllocGBasedTable();
    AllocGBaseds();
    AllocPlaneTable();
    AllocPlanes();
}

// The stores of the last flight are reset for the next (with preloading,
// from the second mission load on).
void resetStores() {
    // Nothing keeps a pointer into the records of the last flight.
    ReleaseCameraObjects();
    ResetPlanes();
    ResetGBasedStore();
    ResetFlightStore();
    ResetGroupStore();
    FreeGroupRoutes();
    ResetMissionStore();
    InitWeaponLists();
    FreeCraters();
    ResetAirbaseSlots();
}

void clearMissionMarks() {
    // PENDING: the game's per-mission marks (the debrief's and the
    // completion events') come with their owners; the loaded flag is here.
    MissionLoaded = 1;
}

void placeSinglePlayer() {
    PlayerPlaneId = -1;
    const std::int16_t designated = DesignatedPlayerPlane;
    const Plane* plane = GetPlane(designated);
    if (plane) {
        if (const Flight* flight = GetFlightSlot(plane->flight)) ActivateUnitsNear(flight->pos[0], flight->pos[1]);
    }
    // The designated plane may be missing (a mission without the player's
    // plane): its type is read only when it exists.
    if (plane && plane->type == AWACS_PLANE_TYPE) {
        AwacsCommand = 1;
        DesignatedPlayerPlane = -1;
        PlayState = PLAY_STATE_AWACS;
        RequestPlayerPlane(-1);
        PlayerState.controlMode = CONTROL_MODE_AWACS;
    } else {
        RequestPlayerPlane(designated);
    }
}
}  // namespace

std::uint8_t ColourNoiseTable[256][COLOUR_NOISE_BLOCK] = {};
std::uint16_t ColourNoiseWords[256] = {};
std::uint8_t PaletteLoaded = 0;
const std::int16_t LevelColourRanges[][2] = {{0, 15},    {16, 31},   {32, 47},   {48, 63},   {64, 79},   {80, 95},
                                             {96, 111},  {112, 127}, {128, 143}, {144, 159}, {160, 175}, {176, 191},
                                             {192, 207}, {208, 223}, {224, 239}, {240, 255}, {-1, -1}};

namespace {
const std::int16_t* rangeOf(int colour) {
    for (const auto& range : LevelColourRanges) {
        if (range[0] < 0) break;
        if (colour >= range[0] && colour <= range[1]) return range;
    }
    return nullptr;
}
void worldProgress(int percent, int) { ReportLoadProgress(percent); }
}  // namespace

int GetColourRangeTop(int colour) {
    const std::int16_t* range = rangeOf(colour);
    return range ? range[1] : colour;
}

int GetColourRangeBottom(int colour) {
    const std::int16_t* range = rangeOf(colour);
    return range ? range[0] : colour;
}

void LoadMiniMap(const char* name, std::uint8_t (*table)[COLOUR_NOISE_BLOCK]) {
    char relative[DataPathMax];
    std::snprintf(relative, sizeof relative, "\\iff\\256\\%s.lbm", name);
    char path[DataPathMax];
    MakeBasePath(path, relative);
    auto* buffer = static_cast<std::uint8_t*>(AllocMem(256 * 256));
    if (!buffer) FatalError("LoadMiniMap() - unable to allocate temp buffer");
    std::memset(buffer, 0, 256 * 256);
    LoadPictureRegion(path, 0, 0, 256, 256, buffer);
    // Block b (16 across) holds the 16 x 16 pixels at its place in the picture.
    for (int block = 0; block < 256; ++block)
        for (int row = 0; row < 16; ++row)
            std::memcpy(&table[block][row * 16], buffer + ((block / 16) * 16 + row) * 256 + (block % 16) * 16, 16);
    FreeMem(buffer);
}

void BuildColourNoiseTable() {
    for (std::uint16_t& word : ColourNoiseWords) word = NextRandom();
    if (MiniMapName[0]) {
        LoadMiniMap(MiniMapName, ColourNoiseTable);
        return;
    }
    for (int c = 0; c < 256; ++c) {
        const int bottom = GetColourRangeBottom(c);
        const int top = GetColourRangeTop(c);
        for (std::uint8_t& byte : ColourNoiseTable[c]) {
            int value = c;
            if (top > bottom) {
                value = c + static_cast<int>(NextRandom() % 3) - 1;
                if (value < bottom) value = bottom;
                if (value > top) value = top;
            }
            byte = static_cast<std::uint8_t>(value);
        }
    }
}

void CreateDummyPlane() { CreatePlane(DUMMY_PLANE_ID, 0, 0, 0, 0, 0, 0); }

void LoadWorldData() {
    // Step 1: the 3D engine for the level (the level description names its
    // init3d file later), then the flight recorder (its default recording is
    // created empty).
    Init3D(nullptr);
    LoadMapPalettes();
    BuildColourNoiseTable();
    // PENDING: the map markers (LoadGuiMarkers) before the recorder.
    InitACMI();
    InitFlak();
    LoadDecoyShape();
    InitSmoke();

    // Step 2: the world stores.
    AllocMissionStore();
    AllocFlightStore(WORLD_FLIGHTS);
    AllocGroupStore(max_groups);
    AllocPlaneTable();
    AllocPlanes();
    AllocGBasedTable();
    AllocGBaseds();
    InstallPlanePartCallbacks();

    // Step 3: the borders (before any world: their map height is fixed).
    int borderCount = 0;
    LoadBorders(FindDataFile("borders.txt"), &borderCount);
    // The vector fonts (read once a run: the front end's build has read them
    // already) and a current vector font of this world's.
    int fontCount = 0;
    ReadVFontFile(FindDataFile("fontdesc.txt"), &fontCount);
    AllocVFont();
    // PENDING: the rest of step 3, the hex map.
    // Step 4: the radio speech, the warning voice, the effects and beeps,
    // then the speech banks the radio messages are compiled from.
    if (SpeechOn) InitSpeech();
    if (BettyVoiceOn) InitBetty();
    if (EffectsOn) LoadSoundEffects();
    LoadBeepSounds();
    LoadSpeechData();

    // Step 5: the weapon types' shapes and an empty weapon store.
    InitWeaponData();

    // Step 6: the instrument manager's four name tables, then the avionics
    // module's start-up (the instrumentation "q71" and the cockpit files).
    RegisterInstrumentTables(HudVariableTable, HudDisplayTable, ScreenLayoutTable, DisplayCommandTable);
    AvionicsModule.initAvionics();

    // Step 7: the level colour file of 10:00 and the palette bands of 08:00.
    ReadLev("red1000");
    ReadLevPalette("red0800");
    PaletteLoaded = 1;
    // Steps 8-9: the terrain world, loaded first so that it is world 0 (the
    // level colour file may name it), then the cloud layers' worlds.
    ShowLoadStatus("LOADING TERRAIN", 0, 100, 20);
    ReleaseWorlds();
    char relative[DataPathMax];
    std::snprintf(relative, sizeof relative, "lev\\%s", LevelWorldName[0] ? LevelWorldName : "red1000");
    char worldPath[DataPathMax];
    MakeBasePath(worldPath, relative);
    TerrainWorld = LoadWorldFiles(worldPath, worldProgress);
    if (TerrainWorld < 0) FatalError("SetupLevel failure !");
    LoadCloudLevels();
    loadTargetsAndAirbases();

    // Step 11: formations, turret types, vehicle types and call signs.
    ReadGBasedFormations(FindDataFile("gbfmtn.txt"));
    ReadTurretTypes(FindDataFile("turrets.txt"));
    int vehicleTypes = 0;
    ReadGBVTypes(FindDataFile("gbvtypes.txt"), &vehicleTypes);
    ReadCallsignFile(FindDataFile("callsign.txt"));

    // Step 12.
    CreateDummyPlane();
    ResetTankerShape();
    CollectTankers();
    InstallCraterCallback();
    // Step 13.
    LoadWaypointSubroutes(FindDataFile("wptasks.txt"));

    // Step 14.
    UseWorld(0);

    // Step 15.
    registerFreeQ71();
    StoresUsed = 0;
}

void ResetSideC2Lists() {
    InitSideJstars();
    ResetKnownGroups();
}

void BuildCircleTable() {
    for (int i = 0; i < 20; ++i) {
        const std::uint32_t angle = static_cast<std::uint32_t>(i) * 0xFFFFu / 20u;
        // Our 32-bit sine table is 8.24: taken to 1.31, the circles' shifts
        // give radii of 18 and 16 pixels (on 8.24 they would give none).
        const std::int32_t sine = SineTable32[angle >> 3] * 128;
        const std::int32_t cosine = SineTable32[(angle >> 3) + SINE_QUARTER_TURN] * 128;
        CircleTable18[i][0] = static_cast<std::int16_t>(((sine >> 16) * 18) >> 15);
        CircleTable18[i][1] = static_cast<std::int16_t>(((cosine >> 16) * -18) >> 15);
        CircleTable16[i][0] = static_cast<std::int16_t>(sine >> 27);
        CircleTable16[i][1] = static_cast<std::int16_t>(((cosine >> 16) * -16) >> 15);
    }
}

void LoadMissionData() {
    char (&udlPath)[MISSION_PATH_SIZE] = MissionUdlPath;
    char (&mdlPath)[MISSION_PATH_SIZE] = MissionMdlPath;
    missionFilePath(udlPath, "\\UDL\\", UdlFileName);
    missionFilePath(mdlPath, "\\MDL\\", MdlFileName);

    if (!PreloadWorldFlag) {
        // Without preloading every flight allocates its stores here and
        // GameMain frees them after the flight (FreeQ71), so the first load
        // registers that release for the exit as well.
        loadTargetsAndAirbases();
        allocateStores();
        CreateDummyPlane();
        ResetTankerShape();
        CollectTankers();
        InitRefuellers();
        InitSideAwacs();
        ResetSideC2Lists();
        LoadMovingMap("redsea");
        registerFreeQ71();
    } else if (!StoresUsed) {
        StoresUsed = 1;
    } else {
        resetStores();
    }

    InitRefuellers();
    InitSideAwacs();
    ResetSideC2Lists();
    ClearPlayerTrack();
    InitZones();
    ResetGroundRules();
    LoadGroundWar();
    ClearFlightVisibility();
    ResetAwacsMapView();
    ClearMapEventMarks();

    if (!ReadUDL(udlPath)) FatalError("Unable to load UDL file %s", udlPath);
    if (!READMDL(mdlPath)) FatalError("Unable to load MDL file %s", mdlPath);

    BuildObjectiveTargetList();
    AwacsCommand = 0;
    AwacsInfoMode = 255;
    AwacsInfoSubject = -1;
    AwacsCommandFlight = FindAwacsFlight();
    clearMissionMarks();

    if (NetGameActive && CoopGame) SetupCoopPlayer();
    else if (!NetGameActive) placeSinglePlayer();

    for (std::uint8_t& changed : GameOptionChanged) changed = 1;
    ApplyChangedFeatures(1);
}

void LoadCampaignMissionData() {
    if (!PreloadWorldFlag) {
        readAirbaseTemplates();
        allocateStores();
        ReadGBasedFormations(FindDataFile("gbfmtn.txt"));
        ReadTurretTypes(FindDataFile("turrets.txt"));
        ReadCallsignFile(FindDataFile("callsign.txt"));
        CreateDummyPlane();
        ResetTankerShape();
        CollectTankers();
        InitRefuellers();
        InitSideAwacs();
        ResetSideC2Lists();
        registerFreeQ71();
    }
    ResetRadioMessages();
    clearMissionMarks();
    numGBased = GameMode == GAME_MODE_CAMPAIGN ? 1500 : 0;
    if (PreloadWorldFlag) {
        if (!StoresUsed) StoresUsed = 1;
        else resetStores();
    }
    InitRefuellers();
    InitSideAwacs();
    ResetSideC2Lists();
    ClearPlayerTrack();
    InitZones();
    LoadGroundWar();
    ClearFlightVisibility();
    ResetAwacsMapView();
    ResetAwacsMarkers();
    ClearObjectiveTargets();
    PlayerPlaneId = -1;
    RequestPlayerPlane(DesignatedPlayerPlane);
}

void SetupCoopPlayer() {
    PlayerPlaneId = -1;
    const std::int16_t id = DesignatedPlayerPlane;
    Plane* plane = GetPlane(id);
    if (!plane) FatalError("Invalid Co-op mission mdl file! (%d)", static_cast<int>(id));
    plane->owner = CommsInfo.localId;
    RequestPlayerPlane(id);
    Flight* flight = GetFlightSlot(plane->flight);
    if (!flight) return;
    if (GetWingPosition(*plane) == 0) {
        if (CommsInfo.comms_server_flag) flight->ownerNetId = CommsInfo.localId;
        else SendRequestNetFlight(plane->flight);
    }
    ActivateUnitsNear(flight->pos[0], flight->pos[1]);
    if (flight->mode == AI_MODE_AIRBORNE_START) {
        // In the air, 200 m apart by place in the flight.
        const double offset = 200.0 * GetWingPosition(*plane);
        const Vector3 position = {flight->pos[0] + offset, flight->pos[1] + offset, flight->pos[2]};
        PlacePlane(id, position, flight->heading, 0.0, 0.0, COOP_AIRBORNE_SPEED, plane->fuel, AI_MODE_AIRBORNE_START, 0);
        UpdateFuelCapacity(plane);
        return;
    }
    // PENDING: a flight based at the mission's player airbase starts on its
    // runway (PlacePlaneOnRunway, mode TAKING OFF) when the player set-up
    // keeps that airbase; until then it parks like the others.
    if (CommsInfo.comms_server_flag) {
        PlacePlaneOnApron(id, flight->homeAirbase, 0.0f);
        UpdateFuelCapacity(plane);
        return;
    }
    // A client asks the host for an apron point, again every 2 s, until its
    // plane holds one; a host that never answers is a fatal time-out, as the
    // other network waits are, never an endless wait.
    const std::uint32_t start = MsClock();
    std::uint32_t lastAsk = start;
    SendNetRequestApronPoint(id, flight->homeAirbase, 0);
    SendNetBlock(0);
    while (plane->apronSlot == -1) {
        const std::uint32_t now = MsClock();
        if (now - start >= COOP_APRON_WAIT_MS) {
            FatalError("Timed out waiting for an apron point from the host.");
            return;
        }
        if (now - lastAsk >= COOP_APRON_ASK_MS) {
            SendNetRequestApronPoint(id, flight->homeAirbase, 0);
            SendNetBlock(0);
            lastAsk = now;
        }
        ProcessNetMessages();
        FrameWaitSleep(COOP_APRON_POLL_MS);
    }
}

void FreeQ71() {
    FreeFlightStore();
    FreePlanes();
    FreeRefuellers();
    FreeGroupStore();
    FreeGBasedStore();
    FreeGroupRoutes();
    FreeGBVTypes();
    FreeAirbases();
    FreeAirbaseTemplateBlocks();
    FreePorts();
    // PENDING: the planner and interface tables come here, before the borders.
    FreeBorders();
    // PENDING: the route planner's height picture.
    FreeMissionStore();
    ReleaseWorlds();
    FreeSmoke();
    FreeFlareElements();
    // PENDING: the 3D engine block, the planner table and the two interface
    // blocks.
}
