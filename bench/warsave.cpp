// The war save's two description writers on full stores, each against one
// SaveDiskFile of the same bytes (the floor: the file replaced whole with a
// buffer already built). Full stores: 200 flight missions of four flights of
// four planes (800 flights, 3200 planes, five waypoints each, loads on six
// stations), 799 further planes, 400 ground missions of one group each, 375
// of them with four units (1500 units with their turrets, three waypoints).
// Measured on the 8-core development machine under a load average of 27
// (Release, 3 repetitions, means): WriteMdlFile 23.4 ms wall / 5.5 ms CPU for
// 485 KB against 9.1 ms / 0.8 ms for SaveDiskFile of the same bytes (2.6x
// wall); WriteUdlFile 17.4 ms / 1.3 ms for 175 KB against 12.0 ms / 0.6 ms
// (1.5x wall). The writers' own work is the text formatting; the rest is the
// file replacement they share with SaveDiskFile.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "ai/turrets.h"
#include "bench/nolevel.h"
#include "core/datapath.h"
#include "core/diskfile.h"
#include "core/fatal.h"
#include "core/fixmath.h"
#include "missions/readmdl.h"
#include "missions/writemdl.h"
#include "missions/writeudl.h"
#include "render/ss.h"
#include "sim/flights.h"
#include "sim/gbfmtn.h"
#include "sim/gbvtypes.h"
#include "sim/groups.h"
#include "sim/newmiss.h"
#include "sim/wpalien.h"
#include "sim/worldstores.h"
#include "sim/wpgbased.h"

namespace {

const std::filesystem::path& folder() {
    static const std::filesystem::path path = std::filesystem::path(Q71_BINARY_DIR) / "bench-warsave";
    return path;
}
std::string file(const char* name) { return (folder() / name).string(); }

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void fillStores() {
    static bool filled = false;
    if (filled) return;
    filled = true;
    nolevel::InstallHooks();
    BuildSineTables();
    const std::string data = std::string(Q71_BINARY_DIR) + "/q71data/";
    ReadTurretTypes((data + "turrets.txt").c_str());
    int count = 0;
    ReadGBVTypes((data + "gbvtypes.txt").c_str(), &count);
    ReadGBasedFormations((data + "gbfmtn.txt").c_str());
    AllocEmptyWorldStores();

    for (ObjectId id = 0; id < DUMMY_PLANE_ID; ++id) CreatePlane(id, 2, 0, 0, 0, 0, 0);  // F16, USA
    std::int16_t flight = 0;
    for (std::int16_t m = 0; m < 200; ++m) {
        std::int16_t members[MISSION_MEMBERS];
        for (std::int16_t& member : members) {
            member = flight;
            CreateFlight(m, flight, 2, 0, 0, static_cast<std::int16_t>(flight % 80));
            Flight* f = GetFlightSlot(flight);
            for (int p = 0; p < FLIGHT_MEMBERS; ++p) {
                const ObjectId id = static_cast<ObjectId>(flight * 4 + p);
                f->members[p] = id;
                GetPlane(id)->flight = flight;
                GetPlane(id)->fuel = 2000.0f;
            }
            f->memberCount = FLIGHT_MEMBERS;
            for (int s = 0; s < 6; ++s) f->pylonLoad[s] = static_cast<std::uint8_t>(4 + s);
            f->waypointCount = 5;
            for (int w = 0; w < 5; ++w) {
                Waypoint& point = f->waypoints[w];
                point.x = (200 + w) * 2048 + 1024 + w;
                point.z = (150 + flight % 100) * 2048 + 1024 - w;
                point.altitude = -3000.0f - 100.0f * w;
                point.hour = static_cast<std::int16_t>(w == 0 ? 9 : -1);
                point.task = 3;  // PASS
            }
            f->pos[0] = 300000.0;
            f->pos[1] = 500000.0;
            f->pos[2] = -3000.0;
            ++flight;
        }
        CreateMission(m, OBJECT_PLANE, 0, 0, members, 0);
    }
    ObjectId unit = FIRST_GBASED_ID;
    for (std::int16_t g = 0; g < max_groups; ++g) {
        const std::int16_t m = static_cast<std::int16_t>(200 + g);
        CreateGroup(m, g, 5, COLUMN, WAITING, 0, "t80");
        Group* group = GroupSlots[g];
        group->route = StartGroupWaypointRoute();
        for (std::int16_t w = 0; w < 3; ++w)
            AddGroupWaypointToList(group->route, w, 0, (250 + w) * 2048 + 1024, 0, (120 + g % 50) * 2048 + 1024, -1,
                                   GameTime{0, -1, -1, -1, -1});
        for (int slot = 0; slot < 4 && unit <= LAST_GBASED_ID; ++slot, ++unit) {
            CreateGBased(unit, 0, 5, 0);
            GBased* u = GetGBased(unit);
            u->group = g;
            group->members[slot] = unit;
            ++group->memberCount;
        }
        std::int16_t members[MISSION_MEMBERS] = {g, -1, -1, -1};
        CreateMission(m, OBJECT_GBASED, 5, 1, members, 0);
    }
    std::filesystem::create_directories(folder());
}

void BM_WriteMdlFile(benchmark::State& state) {
    fillStores();
    const std::string path = file("WAR.MDL");
    for (auto _ : state) WriteMdlFile(path.c_str());
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * std::filesystem::file_size(path));
}
BENCHMARK(BM_WriteMdlFile)->Unit(benchmark::kMillisecond);

void BM_SaveDiskFileOfTheMdlBytes(benchmark::State& state) {
    fillStores();
    WriteMdlFile(file("WAR.MDL").c_str());
    const std::string bytes = readAll(file("WAR.MDL"));
    const std::string path = file("COPY.MDL");
    for (auto _ : state) SaveDiskFile(path.c_str(), bytes.data(), static_cast<long>(bytes.size()));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(bytes.size()));
}
BENCHMARK(BM_SaveDiskFileOfTheMdlBytes)->Unit(benchmark::kMillisecond);

void BM_WriteUdlFile(benchmark::State& state) {
    fillStores();
    const std::string path = file("WAR.UDL");
    for (auto _ : state) WriteUdlFile(path.c_str());
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * std::filesystem::file_size(path));
}
BENCHMARK(BM_WriteUdlFile)->Unit(benchmark::kMillisecond);

void BM_SaveDiskFileOfTheUdlBytes(benchmark::State& state) {
    fillStores();
    WriteUdlFile(file("WAR.UDL").c_str());
    const std::string bytes = readAll(file("WAR.UDL"));
    const std::string path = file("COPY.UDL");
    for (auto _ : state) SaveDiskFile(path.c_str(), bytes.data(), static_cast<long>(bytes.size()));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(bytes.size()));
}
BENCHMARK(BM_SaveDiskFileOfTheUdlBytes)->Unit(benchmark::kMillisecond);

}  // namespace
