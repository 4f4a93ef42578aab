// One per-frame cockpit pass (UpdateCockpitAvionics, which ends with the
// module's update: automatic EMCON and warning lamps) with an air target and
// 30 hostile planes in the contact list; a frame is 20 ms.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "avionics/avionics.h"
#include "avionics/contacts.h"
#include "avionics/target.h"
#include "cockpit/hudvars.h"
#include "render/ss.h"
#include "sim/gamestate.h"
#include "sim/sides.h"
#include "sim/wpalien.h"

// Two sides: the player's allegiance 0 alone, every other allegiance against
// it, so the contacts' allegiance 1 is an enemy and every contact is weighed.
[[maybe_unused]] const bool twoSides = [] {
    SideCount = 2;
    for (int a = 0; a < NUM_ALLEGIANCES; ++a) SideMembership[a == 0 ? 0 : 1][a] = 1;
    SideRelation[0][1] = SideRelation[1][0] = RELATION_ENEMY;
    PlayerSide = 0;
    return true;
}();

namespace {

std::int16_t oneShape(const char*) { return 0; }
void noCall(std::int16_t) {}
void noSequence(std::int16_t, int) {}
const SuperShapeCallRedirect shapes = {oneShape, noCall, noCall, noSequence};

void BM_UpdateCockpitAvionics(benchmark::State& state) {
    SsCallRedirect = &shapes;
    AllocPlaneTable();
    AllocPlanes();
    CreatePlane(1, 0, 0, 0, 0, 0, 0);
    PlayerPlaneId = 1;
    GetPlane(1)->emconLevel = 3;
    AUTOEMCON = 1;
    ClearContacts();
    for (ObjectId id = 2; id < 32; ++id) {
        CreatePlane(id, 0, 1, 0, 0, 0, 0);
        Plane* plane = GetPlane(id);
        plane->fmPosition = {1000.0 * id, 70000.0 + 500.0 * id, -3000.0};
        plane->radarOn = 1;
        AddContact(0, id, plane, IntVector{}, 1, 1);
    }
    CurrentTarget = 2;
    GetPlane(1)->airTarget = 2;
    for (auto _ : state) {
        UpdateCockpitAvionics();
        benchmark::DoNotOptimize(ALTITUDE);
    }
    FreePlanes();
    SsCallRedirect = nullptr;
}
BENCHMARK(BM_UpdateCockpitAvionics);

}  // namespace
