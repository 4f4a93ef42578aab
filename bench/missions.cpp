// The mission description readers, with the build folder as the base
// directory (KBT, unless set; "pdl", "udl", "mdl", "cfg" and "q71data" are
// built there):
// loading our default mission (player, unit and mission files after a store
// reset), and READMDL of a generated file of 600 missions against the bare
// keyword parser on the same file, in lines per second.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "ai/tanker.h"
#include "ai/turrets.h"
#include "bench/nolevel.h"
#include "campaign/scenario.h"
#include "core/datapath.h"
#include "core/dosfile.h"
#include "core/fatal.h"
#include "core/memory.h"
#include "core/parser.h"
#include "missions/readmdl.h"
#include "missions/readpdl.h"
#include "missions/readudl.h"
#include "net/mpsetup_pending.h"
#include "render/ss.h"
#include "sim/cg_targ.h"
#include "sim/flights.h"
#include "sim/gamestate.h"
#include "sim/gbfmtn.h"
#include "sim/gbvtypes.h"
#include "sim/groups.h"
#include "sim/newmiss.h"
#include "sim/sides.h"
#include "sim/wpalien.h"
#include "sim/wpgbased.h"

namespace {

// A file below the base directory; the
// name keeps its case, which the mission reader checks.
std::string basePath(const char* folder, const char* name) {
    char path[DataPathMax];
    MakeBasePath(path, folder);
    return std::string(path) + "\\" + name;
}

void start() {
    static bool started = false;
    if (started) return;
    started = true;
    nolevel::InstallHooks();
    setenv("KBT", Q71_BINARY_DIR, 0);
    resetBaseDir();
    BuildSineTables();
    ReadTurretTypes(basePath("q71data", "turrets.txt").c_str());
    int count = 0;
    ReadGBVTypes(basePath("q71data", "gbvtypes.txt").c_str(), &count);
    ReadGBasedFormations(basePath("q71data", "gbfmtn.txt").c_str());
    LoadBorders(basePath("q71data", "borders.txt").c_str(), &count);
    AllocPlaneTable();
    AllocPlanes();
    AllocFlightStore(WORLD_FLIGHTS);
    AllocMissionStore();
    AllocGBasedTable();
    AllocGBaseds();
    AllocGroupStore(max_groups);
    // The works whose factory the default mission's STATIC_KILL names.
    static SSTarget area;
    static Static element;
    for (auto& column : TargetGrid)
        for (std::int16_t& cell : column) cell = -1;
    area.tileX = 100;
    area.tileZ = 150;
    area.elementCount = 1;
    element.pos = IntVector{(100 * 2048 + 1024) * 256, 0, (150 * 2048 + 1024) * 256};
    element.id = 6500;
    TargetGrid[100][150] = 0;
    TargetAreas = &area;
    TargetAreaCount = 1;
    StaticElements = &element;
    StaticCount = 1;
}

void resetStores() {
    ResetPlanes();
    ResetGBasedStore();
    ResetFlightStore();
    ResetMissionStore();
    FreeGroupRoutes();
    ResetGroupStore();
    ResetTeamStarts();
    InitRefuellers();  // as the level load does before each mission
}

void BM_LoadDefaultMission(benchmark::State& state) {
    start();
    for (auto _ : state) {
        resetStores();
        SetDefaultMissionFiles();
        ReadPDL(basePath("pdl", PdlFileName).c_str());
        ReadUDL(basePath("udl", UdlFileName).c_str());
        READMDL(basePath("mdl", MdlFileName).c_str());
    }
    // The patrol, the interceptors, the supply flight, the SEAD flight and the tanker.
    if (numflights != 6) state.SkipWithError("the default mission did not load its six flights");
}
BENCHMARK(BM_LoadDefaultMission)->Unit(benchmark::kMicrosecond);

// 600 flight missions of one plane each, 8 lines a mission; written once.
constexpr int MISSIONS = 600;
constexpr int LINES = MISSIONS * 8;

const std::string& generated() {
    static std::string mdl;
    if (!mdl.empty()) return mdl;
    const std::string udl = basePath("udl", "bench-missions.udl");
    mdl = basePath("mdl", "BENCH-MISSIONS.MDL");
    // Written with the host's separators; the readers take either.
    auto host = [](std::string path) {
        for (char& c : path)
            if (c == '\\') c = '/';
        return path;
    };
    std::FILE* units = std::fopen(host(udl).c_str(), "wb");
    std::FILE* missions = std::fopen(host(mdl).c_str(), "wb");
    for (int i = 0; i < MISSIONS; ++i) {
        std::fprintf(units, "PLANE F16 %d USA 0 0 0 OK\n", i);
        std::fprintf(missions,
                     "MISSION %d PLANE USA CAP\nFLIGHT %d EAGLE F16 AIR_KILL\n"
                     "WAYPOINT 0 PASS %d 200 0 0 15000 09:00:00\nWAYPOINT 1 PASS %d 220 100 -100 12000\n"
                     "WAYPOINT 2 PASS %d 240 0 0 15000\nASSIGN_PLANES %d LEAD\nENDFLIGHT\nENDMISSION\n",
                     i, i, 300 + i % 90, 300 + i % 90, 310 + i % 80, i);
    }
    std::fclose(units);
    std::fclose(missions);
    return mdl;
}

void declareUsa() {
    ResetPdlState();
    SideCount = 1;
    SideMembership[0][0] = 1;
    SideProtagonist[0] = 0;
    SideRelation[0][0] = RELATION_ALLY;
    CompleteNeutralSide();  // every other country neutral
    PlayerSide = 0;
}

void BM_ReadMdl600Missions(benchmark::State& state) {
    start();
    const std::string& mdl = generated();
    const std::string udl = basePath("udl", "bench-missions.udl");
    for (auto _ : state) {
        state.PauseTiming();
        resetStores();
        declareUsa();
        ReadUDL(udl.c_str());
        state.ResumeTiming();
        READMDL(mdl.c_str());
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * LINES);
    if (numflights != MISSIONS) state.SkipWithError("the generated file did not load");
}
BENCHMARK(BM_ReadMdl600Missions)->Unit(benchmark::kMillisecond);

// The same file through the keyword parser alone: every keyword of the
// mission file dispatched to a handler that reads its tokens and keeps none.
void skipTokens(Parser* parser) {
    for (ParseNextToken(parser); parser->token[0]; ParseNextToken(parser)) benchmark::DoNotOptimize(parser->token[0]);
}
ParseKeyword BareKeywords[] = {
    {"MISSION", skipTokens}, {"FLIGHT", skipTokens},   {"WAYPOINT", skipTokens},   {"ASSIGN_PLANES", skipTokens},
    {"ENDFLIGHT", skipTokens}, {"ENDMISSION", skipTokens}, {nullptr, nullptr},
};

void BM_BareKeywordParser600Missions(benchmark::State& state) {
    const std::string& mdl = generated();
    for (auto _ : state) {
        const DosHandle handle = dosOpen(mdl.c_str());
        ParseKeywordFile(handle, BareKeywords, nullptr);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * LINES);
}
BENCHMARK(BM_BareKeywordParser600Missions)->Unit(benchmark::kMillisecond);

}  // namespace
