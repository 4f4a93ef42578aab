// Drawing the planes: which planes a view draws (the near box, active flights,
// the line of sight over a tiny all-sea world), the player's own plane inside
// and outside the cockpit, the sub-views, the towed decoy's place, the moving
// parts' angles (rates, ticks, time warp, the cap on long frames, the shared
// angle of slots 41-46) and the view window from the camera.
#include "avionics/director.h"
#include "sim/planedraw.h"

#include <gtest/gtest.h>

#include "avionics/letterbox.h"
#include "input/keycmd.h"

#include <cstring>
#include <string>
#include <vector>

#include "avionics/views.h"
#include "core/gametime.h"
#include "core/memory.h"
#include "input/controls.h"
#include "render/drawlist.h"
#include "render/globshape.h"
#include "render/init3d.h"
#include "render/logbase.h"
#include "render/shapeint.h"
#include "render/shaperend.h"
#include "render/textwin.h"
#include "render/viewclip.h"
#include "sim/gamestate.h"
#include "sim/mainloop.h"
#include "sim/planeupdate.h"
#include "sim/world.h"
#include "tests/sim/world_fakes.h"
#include "tests/support/fatal_throw.h"

namespace {

struct DrawCall {
    std::int16_t instance;
    std::int16_t pitch, heading, roll;
    std::int32_t x, y, z;
    bool own;
    bool operator==(const DrawCall&) const = default;
};
std::vector<DrawCall> draws;

void recordDraw(std::int16_t instance, const std::int16_t angles[3], std::int32_t x, std::int32_t y, std::int32_t z,
                bool own) {
    draws.push_back({instance, angles[0], angles[1], angles[2], x, y, z, own});
}

std::vector<std::int16_t> drawnInstances() {
    std::vector<std::int16_t> out;
    for (const DrawCall& d : draws) out.push_back(d.instance);
    return out;
}

// An 8 x 8 world of empty cells: no terrain, so only the sea blocks a sight.
constexpr int MAP = 8;
std::int16_t cells[MAP * MAP];
std::int16_t* rowPointers[MAP];
World seaWorld{MAP, MAP, rowPointers, 2048, 11, {}, {}};

constexpr std::int32_t ABOVE = -1000 * 256;  // 1000 8-foot units above the sea (y down)

class PlaneDrawTest : public WorldTest {
protected:
    World* savedWorlds = nullptr;
    int savedCount = 0;
    CameraRecord savedCamera{};
    std::uint8_t savedCurrentCamera = 0;

    void SetUp() override {
        WorldTest::SetUp();
        BuildSineTables();
        for (std::int16_t& c : cells) c = -1;
        for (int i = 0; i < MAP; ++i) rowPointers[i] = cells + i * MAP;
        savedWorlds = Worlds;
        savedCount = WorldCount;
        Worlds = &seaWorld;
        WorldCount = 1;
        draws.clear();
        PlaneShapeDrawRedirect = recordDraw;
        savedCamera = CameraRecords[0];
        savedCurrentCamera = CurrentCamera;
        CurrentCamera = 0;
        CameraRecords[0] = CameraRecord{};
        CameraRecords[0].Location = 1;  // outside
        PlayerState = PlayerStateRecord{};
        FrameTicks = 1;
        TimeWarp = 0;
        NetDrawCountdown = 0;
        ResetPlanePartAngles();
    }
    void TearDown() override {
        PlaneShapeDrawRedirect = nullptr;
        CameraRecords[0] = savedCamera;
        CurrentCamera = savedCurrentCamera;
        Worlds = savedWorlds;
        WorldCount = savedCount;
        PlayerPlaneId = -1;
        NetGameActive = 0;
        FrameTicks = 1;
        TimeWarp = 0;
        WorldTest::TearDown();
    }
    Plane* placed(ObjectId id, std::int32_t x, std::int32_t y, std::int32_t z) {
        Plane* plane = makePlane(id);
        plane->pos = {x, y, z};
        return plane;
    }
};

// A plane is drawn when it lies within 3145728 units of the eye on both x
// and z (the edge included), whatever its height; near on one axis is not
// enough. The position goes to the engine x 256 with the plane's angles.
TEST_F(PlaneDrawTest, DrawsPlanesInsideTheNearBoxOnly) {
    const struct {
        std::int32_t dx, dz;
        bool drawn;
    } cases[] = {
        {0, 0, true},
        {PLANE_NEAR_RANGE, 0, true},
        {-PLANE_NEAR_RANGE, PLANE_NEAR_RANGE, true},
        {PLANE_NEAR_RANGE + 1, 0, false},
        {0, -PLANE_NEAR_RANGE - 1, false},
        {PLANE_NEAR_RANGE + 1, PLANE_NEAR_RANGE, false},
    };
    const std::int32_t eyeX = 4000000, eyeZ = 5000000;
    Plane* plane = placed(1, 0, ABOVE, 0);
    plane->pitch = 0x100;
    plane->heading = 0x8000;
    plane->roll = 0xFF00;
    makeFlight({1});
    for (const auto& c : cases) {
        draws.clear();
        plane->pos.x = eyeX + c.dx;
        plane->pos.z = eyeZ + c.dz;
        DrawPlanes(eyeX, ABOVE, eyeZ);
        if (c.drawn) {
            const DrawCall expected{plane->shape, 0x100, static_cast<std::int16_t>(0x8000),
                                    static_cast<std::int16_t>(0xFF00), (eyeX + c.dx) * 256, ABOVE * 256,
                                    (eyeZ + c.dz) * 256, false};
            EXPECT_EQ(draws, std::vector<DrawCall>{expected}) << c.dx << "," << c.dz;
        } else {
            EXPECT_TRUE(draws.empty()) << c.dx << "," << c.dz;
        }
    }
}

// Members of inactive flights, free slots and members past the count are not
// drawn; wrecks are.
TEST_F(PlaneDrawTest, DrawsTheMembersOfActiveFlights) {
    for (ObjectId id : {1, 2, 3, 4, 5}) placed(id, 0, ABOVE, 0);
    GetPlane(2)->status |= PLANE_DEAD;
    makeFlight({1, 2});
    makeFlight({3})->active = 0;
    Flight* shortFlight = makeFlight({4, 5});
    shortFlight->memberCount = 1;  // 5 still sits in the slot past the count
    DrawPlanes(0, ABOVE, 0);
    EXPECT_EQ(drawnInstances(), (std::vector<std::int16_t>{GetPlane(1)->shape, GetPlane(2)->shape,
                                                           GetPlane(4)->shape}));
    draws.clear();
    GetPlane(1)->status |= PLANE_FREE;
    DrawPlanes(0, ABOVE, 0);
    EXPECT_EQ(drawnInstances(), (std::vector<std::int16_t>{GetPlane(2)->shape, GetPlane(4)->shape}));
}

// A plane below the sea seen from above it is hidden; above, seen from below
// the surface likewise; both above: drawn.
TEST_F(PlaneDrawTest, SeaBlocksTheLineOfSight) {
    Plane* plane = placed(1, 3000, ABOVE, 3000);
    makeFlight({1});
    const struct {
        std::int32_t eyeY, planeY;
        bool drawn;
    } cases[] = {{ABOVE, ABOVE, true}, {ABOVE, 100 * 256, false}, {100 * 256, ABOVE, false}};
    for (const auto& c : cases) {
        draws.clear();
        plane->pos.y = c.planeY;
        DrawPlanes(0, c.eyeY, 0);
        EXPECT_EQ(draws.size(), c.drawn ? 1u : 0u) << c.eyeY << " " << c.planeY;
    }
}

// The player's plane: in the cockpit its sequence 127 runs every frame; from
// outside it gets its markings back (not while dead). Either way its copy for
// the cockpit view takes its position (x 256) and angles, even when the sea
// hides it, and it draws as the own plane.
TEST_F(PlaneDrawTest, PlayersPlaneInsideAndOutsideTheCockpit) {
    Plane* plane = placed(1, 100, ABOVE, 200);
    plane->heading = 0x4000;
    makeFlight({1});
    PlayerPlaneId = 1;
    const std::string cockpit = "ssRunSequence " + std::to_string(plane->shape) + " 127";
    const std::string markings = "ssRunSequence " + std::to_string(plane->shape) + " 30";  // allegiance 0

    CameraRecords[0].Location = 0;
    Fake.calls.clear();
    DrawPlanes(0, ABOVE, 0);
    DrawPlanes(0, ABOVE, 0);
    EXPECT_EQ(Fake.calls, (std::vector<std::string>{cockpit, cockpit}));
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_TRUE(draws[0].own);
    EXPECT_EQ(OwnPlaneDrawn.pos.x, 100 * 256);
    EXPECT_EQ(OwnPlaneDrawn.pos.y, ABOVE * 256);
    EXPECT_EQ(OwnPlaneDrawn.pos.z, 200 * 256);
    EXPECT_EQ(OwnPlaneDrawn.angles[1], 0x4000);

    CameraRecords[0].Location = 1;
    Fake.calls.clear();
    DrawPlanes(0, ABOVE, 0);
    EXPECT_EQ(Fake.calls, std::vector<std::string>{markings});

    plane->status |= PLANE_DEAD;
    Fake.calls.clear();
    draws.clear();
    plane->pos.y = 100 * 256;  // under the sea: hidden, but the camera still follows it
    DrawPlanes(0, ABOVE, 0);
    EXPECT_TRUE(Fake.calls.empty());
    EXPECT_TRUE(draws.empty());
    EXPECT_EQ(OwnPlaneDrawn.pos.y, 100 * 256 * 256);
}

// Network games count the drawing countdown down by the frame's ticks and
// reset it to 15 when it goes negative; single play leaves it.
TEST_F(PlaneDrawTest, NetworkDrawingCountdown) {
    FrameTicks = 5;
    DrawPlanes(0, ABOVE, 0);
    EXPECT_EQ(NetDrawCountdown, 0);
    NetGameActive = 1;
    std::vector<int> seen;
    for (int i = 0; i < 5; ++i) {
        DrawPlanes(0, ABOVE, 0);
        seen.push_back(NetDrawCountdown);
    }
    EXPECT_EQ(seen, (std::vector<int>{15, 10, 5, 0, 15}));
}

// Sub-views draw the first four slots of each active flight, sequences
// untouched; the player's plane only from outside.
TEST_F(PlaneDrawTest, SubViewsDrawTheFirstFourSlots) {
    for (ObjectId id : {1, 2, 3, 4}) placed(id, 0, ABOVE, 0);
    Flight* flight = makeFlight({1, 2, 3, 4});
    flight->memberCount = 2;
    PlayerPlaneId = 1;
    Fake.calls.clear();
    CameraRecords[0].Location = 0;
    DrawPlanesInSubView(0, ABOVE, 0);
    EXPECT_EQ(drawnInstances(), (std::vector<std::int16_t>{GetPlane(2)->shape, GetPlane(3)->shape,
                                                           GetPlane(4)->shape}));
    draws.clear();
    CameraRecords[0].Location = 1;
    DrawPlanesInSubView(0, ABOVE, 0);
    EXPECT_EQ(draws.size(), 4u);
    EXPECT_TRUE(draws[0].own);
    EXPECT_TRUE(Fake.calls.empty());
}

// The decoy trails 3000 units behind the player's plane along its nose axis,
// with its angles, only while it is out and loaded and the plane exists.
TEST_F(PlaneDrawTest, TowedDecoyTrailsBehindThePlayer) {
    Fake.nextInstance = 40;
    LoadDecoyShape();
    EXPECT_EQ(Fake.calls, std::vector<std::string>{"ssLoad fzdecoy"});
    ASSERT_EQ(DecoyShape, 40);
    Plane* plane = placed(1, 100000, ABOVE, 200000);
    makeFlight({1});
    PlayerPlaneId = 1;
    PlayerControlState.flags2 = CONTROL2_DECOY_SPOOLED;
    const struct {
        Angle heading;
        std::int32_t dx, dz;
    } cases[] = {{0, 0, -3000}, {0x4000, -3000, 0}, {0x8000, 0, 2999}};  // the shift rounds down
    for (const auto& c : cases) {
        draws.clear();
        plane->heading = c.heading;
        DrawTowedDecoy();
        const DrawCall expected{40, 0, static_cast<std::int16_t>(c.heading), 0, (100000 + c.dx) * 256, ABOVE * 256,
                                (200000 + c.dz) * 256, false};
        EXPECT_EQ(draws, std::vector<DrawCall>{expected}) << c.heading;
    }
    // Nose up a quarter turn (pitch positive down): the decoy hangs below
    // (y down).
    plane->heading = 0;
    plane->pitch = 0xC000;
    draws.clear();
    DrawTowedDecoy();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].x, 100000 * 256);
    EXPECT_EQ(draws[0].y, (ABOVE + 2999) * 256);
    EXPECT_EQ(draws[0].z, 200000 * 256);

    struct Off {
        const char* why;
        std::uint8_t out;
        std::int16_t shape;
        ObjectId player;
    };
    for (const Off& off : {Off{"decoy in", 0, 40, 1}, Off{"no shape", 1, -1, 1}, Off{"no plane", 1, 40, -1}}) {
        draws.clear();
        PlayerControlState.flags2 = off.out ? CONTROL2_DECOY_SPOOLED : 0;
        DecoyShape = off.shape;
        PlayerPlaneId = off.player;
        DrawTowedDecoy();
        EXPECT_TRUE(draws.empty()) << off.why;
    }
    DecoyShape = -1;
    PlayerControlState.flags2 = 0;
}

// ---- moving parts ---------------------------------------------------------------------

class PlanePartTest : public PlaneDrawTest {
protected:
    Plane* player = nullptr;
    ShapeCallbackFn savedCallbacks[SHAPE_CALLBACK_SLOTS] = {};
    std::int32_t savedMatrix[9] = {};
    std::int16_t savedGlobals[DEFAULT_GLOBAL_SHAPES] = {};
    std::int16_t* savedTable = nullptr;
    std::int32_t savedTableCount = 0;
    void SetUp() override {
        PlaneDrawTest::SetUp();
        std::memcpy(savedCallbacks, ShapeCallbacks, sizeof ShapeCallbacks);
        std::memcpy(savedMatrix, ShapeObjectMatrix, sizeof savedMatrix);
        std::memcpy(savedGlobals, DefaultGlobalShapes, sizeof savedGlobals);
        savedTable = CurrentGlobalShapes;
        savedTableCount = CurrentGlobalShapeCount;
        // No global shapes: the callbacks' draws do nothing.
        std::memset(DefaultGlobalShapes, 0xFF, sizeof DefaultGlobalShapes);
        UseDefaultGlobalShapes();
        std::memset(ShapeCallbacks, 0, sizeof ShapeCallbacks);
        InstallPlanePartCallbacks();
        player = placed(1, 0, ABOVE, 0);
        makeFlight({1});
        PlayerPlaneId = 1;
        resetMatrix();
    }
    void TearDown() override {
        std::memcpy(ShapeCallbacks, savedCallbacks, sizeof ShapeCallbacks);
        std::memcpy(ShapeObjectMatrix, savedMatrix, sizeof savedMatrix);
        std::memcpy(DefaultGlobalShapes, savedGlobals, sizeof savedGlobals);
        CurrentGlobalShapes = savedTable;
        CurrentGlobalShapeCount = savedTableCount;
        PlaneDrawTest::TearDown();
    }
    static void resetMatrix() {
        const std::int32_t identity[9] = {1 << 24, 0, 0, 0, 1 << 24, 0, 0, 0, 1 << 24};
        std::memcpy(ShapeObjectMatrix, identity, sizeof identity);
    }
    // The object matrix after turning the identity by the three angles.
    static std::vector<std::int32_t> turned(std::int16_t pitch, std::int16_t heading, std::int16_t roll) {
        resetMatrix();
        const std::int16_t angles[3] = {pitch, heading, roll};
        RotateShapeMatrix(angles);
        std::vector<std::int32_t> m(ShapeObjectMatrix, ShapeObjectMatrix + 9);
        resetMatrix();
        return m;
    }
    static std::vector<std::int32_t> matrix() { return {ShapeObjectMatrix, ShapeObjectMatrix + 9}; }
};

// The callbacks fill slots 21-36 and 39-48, and each draws the global shape
// of its own slot: given an unknown shape there, only its own callback
// reaches the shape table (whose lookup stops the game).
TEST_F(PlanePartTest, CallbacksFillTheirSlotsAndDrawTheirOwnGlobalShape) {
    for (int slot = 0; slot < SHAPE_CALLBACK_SLOTS; ++slot) {
        const bool ours = (slot >= 21 && slot <= 36) || (slot >= 39 && slot <= 48);
        ASSERT_EQ(ShapeCallbacks[slot] != nullptr, ours) << slot;
        if (!ours) continue;
        DefaultGlobalShapes[slot] = 0x7000;
        EXPECT_FATAL(ShapeCallbacks[slot](player->shape), "couldn't find shape");
        const int other = slot == 48 ? 21 : (slot == 36 ? 39 : slot + 1);
        ShapeCallbacks[other](player->shape);  // its own entry is empty: nothing drawn
        DefaultGlobalShapes[slot] = -1;
    }
}

// One tick without time warp: each part closes its rate of the gap to
// trunc(deflection x factor) and turns its component; slots 31 and 32 follow
// negated deflections about the heading.
TEST_F(PlanePartTest, EachSlotFollowsItsDeflectionAtItsRate) {
    for (int i = 0; i < 11; ++i) PlayerState.deflections[i] = 0.1 * (i + 1);
    const double surface = 10430.06004055038, door = 10430.3783505;
    const struct {
        int slot, deflection;
        double sign, factor, rate;
        int component;
    } cases[] = {
        {21, 1, 1, surface, 0.14, 0}, {22, 2, 1, surface, 0.14, 0}, {23, 1, 1, surface, 0.08, 0},
        {24, 2, 1, surface, 0.08, 0}, {25, 3, 1, surface, 0.08, 0}, {26, 4, 1, surface, 0.08, 0},
        {27, 7, 1, surface, 0.14, 0}, {28, 8, 1, surface, 0.14, 0}, {29, 9, 1, surface, 0.14, 0},
        {30, 10, 1, surface, 0.14, 0}, {31, 5, -1, surface, 0.14, 1}, {32, 6, -1, surface, 0.14, 1},
        {39, 11, 1, door, 0.08, 0}, {40, 11, 1, door, 0.08, 0}, {41, 11, 1, door, 0.08, 0},
        {47, 11, 1, door, 0.08, 0}, {48, 11, 1, door, 0.08, 0},
    };
    for (const auto& c : cases) {
        ResetPlanePartAngles();
        resetMatrix();
        const int target = static_cast<std::int16_t>(static_cast<int>(PlayerState.deflections[c.deflection - 1] *
                                                                      c.sign * c.factor));
        const auto expected = static_cast<std::int16_t>(static_cast<int>(target * c.rate));
        ShapeCallbacks[c.slot](player->shape);
        EXPECT_EQ(GetPlanePartAngle(c.slot), expected) << c.slot;
        std::int16_t angles[3] = {0, 0, 0};
        angles[c.component] = expected;
        const std::vector<std::int32_t> m = matrix();
        EXPECT_EQ(m, turned(angles[0], angles[1], angles[2])) << c.slot;
        EXPECT_NE(m, turned(0, 0, 0)) << c.slot;
    }
}

// Slots 33-36 and any other instance than the player's plane are drawn
// unturned, and leave the stored angles alone; without a player plane too.
TEST_F(PlanePartTest, OtherInstancesAndFixedPartsAreNotTurned) {
    PlayerState.deflections[0] = 0.3;
    const std::vector<std::int32_t> unturned = turned(0, 0, 0);
    for (int slot : {33, 36}) {
        ShapeCallbacks[slot](player->shape);
        EXPECT_EQ(matrix(), unturned) << slot;
        resetMatrix();
    }
    ShapeCallbacks[21](static_cast<std::int16_t>(player->shape + 1));
    EXPECT_EQ(matrix(), unturned);
    EXPECT_EQ(GetPlanePartAngle(21), 0);
    PlayerPlaneId = -1;
    ShapeCallbacks[21](player->shape);
    EXPECT_EQ(GetPlanePartAngle(21), 0);
}

// The step is rate x ticks / (4 x warp + 1) of the gap, at most all of it:
// several ticks take a larger share, time warp a fifth, and from 8 ticks
// (rate 0.14) a part lands on its target instead of passing it.
TEST_F(PlanePartTest, StepScalesWithTicksAndWarpAndStopsAtTheTarget) {
    PlayerState.deflections[0] = 0.5;
    const int target = static_cast<int>(0.5 * 10430.06004055038);  // 5215
    const struct {
        int ticks, warp;
        int expected;
    } cases[] = {
        {1, 0, static_cast<int>(target * 0.14)},
        {3, 0, static_cast<int>(target * 0.42)},
        {1, 1, static_cast<int>(target * (0.14 / 5.0))},
        {7, 0, static_cast<int>(target * 0.98)},
        {8, 0, target},
        {50, 0, target},
        {50, 1, target},
    };
    for (const auto& c : cases) {
        ResetPlanePartAngles();
        FrameTicks = static_cast<std::int16_t>(c.ticks);
        TimeWarp = static_cast<std::uint8_t>(c.warp);
        ShapeCallbacks[21](player->shape);
        EXPECT_EQ(GetPlanePartAngle(21), c.expected) << c.ticks << " ticks, warp " << c.warp;
        ShapeCallbacks[21](player->shape);
        EXPECT_LE(GetPlanePartAngle(21), target) << "never past the target";
    }
}

// Slots 41-46 share one angle that each of their six draws advances: one
// frame moves it six steps, while 39 and 40 move one step each.
TEST_F(PlanePartTest, SharedDoorAngleAdvancesOncePerSlot) {
    PlayerState.deflections[10] = 0.4;
    const int target = static_cast<int>(0.4 * 10430.3783505);
    for (int slot = 39; slot <= 48; ++slot) ShapeCallbacks[slot](player->shape);
    int shared = 0;
    for (int i = 0; i < 6; ++i) shared += static_cast<int>((target - shared) * 0.08);
    const int single = static_cast<int>(target * 0.08);
    for (int slot = 41; slot <= 46; ++slot) EXPECT_EQ(GetPlanePartAngle(slot), shared) << slot;
    for (int slot : {39, 40, 47, 48}) EXPECT_EQ(GetPlanePartAngle(slot), single) << slot;
    EXPECT_GT(shared, 4 * single);
}

// ---- the view window ------------------------------------------------------------------

// The camera's centre in its 320 x 200 frame scales to the screen; the clip
// and text windows cover the screen, or the cockpit's rows while the panel
// is shown.
TEST_F(PlaneDrawTest, ViewWindowFromTheCamera) {
    const ScreenSizePair savedSize = CurrentScreenSize;
    const std::uint8_t savedShown = CockpitPanelShown;
    const std::int32_t savedTop = CockpitPanelTop, savedBottom = CockpitPanelBottom;
    CurrentScreenSize = {640, 480};
    CameraRecords[0].HUDCenter = 99;
    // Panel rows never set (0, 0) or out of order keep the whole screen: a
    // view of one row or none drew nothing (the demonstration showed only sky).
    const struct {
        std::uint8_t panel;
        std::int32_t panelTop, panelBottom;
        std::int32_t top, bottom;
    } cases[] = {{0, 20, 299, 0, 479}, {1, 20, 299, 20, 299}, {1, 0, 0, 0, 479}, {1, 300, 20, 0, 479},
                 {1, 20, 480, 0, 479}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.panelTop) + ".." + std::to_string(c.panelBottom));
        CockpitPanelShown = c.panel;
        CockpitPanelTop = c.panelTop;
        CockpitPanelBottom = c.panelBottom;
        SetViewFromCamera();
        EXPECT_EQ(ProjectionCentre.x, 320);
        EXPECT_EQ(ProjectionCentre.y, 237);  // 99 x 480 / 200
        EXPECT_EQ(ViewRect.centreX, 319);
        EXPECT_EQ(ViewRect.centreY, 237);
        EXPECT_EQ(ViewRect.firstRow, 0);
        EXPECT_EQ(ViewRect.lastRow, 479);
        EXPECT_EQ(ClipWindow.left, 0);
        EXPECT_EQ(ClipWindow.right, 639);
        EXPECT_EQ(ClipWindow.top, c.top);
        EXPECT_EQ(ClipWindow.bottom, c.bottom);
        EXPECT_EQ(TextWindow.left, 0);
        EXPECT_EQ(TextWindow.right, 639);
        EXPECT_EQ(TextWindow.top, c.top);
        EXPECT_EQ(TextWindow.bottom, c.bottom);
    }
    // The demonstration view keeps to the panel's rows too, the whole screen
    // while they are not set.
    const std::uint8_t savedDemo = Director.Active;
    Director.Active = 1;
    CockpitPanelShown = 0;
    CockpitPanelTop = CockpitPanelBottom = 0;
    SetCockpitViewport();
    EXPECT_EQ(ClipWindow.top, 0);
    EXPECT_EQ(ClipWindow.bottom, 479);
    CockpitPanelTop = 20;
    CockpitPanelBottom = 299;
    SetCockpitViewport();
    EXPECT_EQ(ClipWindow.top, 20);
    EXPECT_EQ(ClipWindow.bottom, 299);
    // The cinema bands (Alt+I in cheat mode) take over: 13 % of the height
    // at either end, 26 and 174 on a 200-row screen; off, the panel's rows.
    const std::int16_t savedCheat = CheatMode;
    CurrentScreenSize = {320, 200};
    CheatMode = 0;
    ToggleLetterbox();
    EXPECT_EQ(LetterboxOff, 1) << "only in cheat mode";
    CheatMode = 1;
    CockpitPanelTop = 20;
    CockpitPanelBottom = 180;
    ToggleLetterbox();
    EXPECT_EQ(LetterboxOff, 0);
    SetCockpitViewport();
    EXPECT_EQ(ClipWindow.top, 26);
    EXPECT_EQ(ClipWindow.bottom, 174);
    ToggleLetterbox();
    EXPECT_EQ(LetterboxTop, 0);
    EXPECT_EQ(LetterboxBottom, 199);
    SetCockpitViewport();
    EXPECT_EQ(ClipWindow.top, 20);
    EXPECT_EQ(ClipWindow.bottom, 180);
    CheatMode = savedCheat;
    Director.Active = savedDemo;
    CurrentScreenSize = savedSize;
    CockpitPanelShown = savedShown;
    CockpitPanelTop = savedTop;
    CockpitPanelBottom = savedBottom;
    ResetViewClip();
}

// ---- palettes ---------------------------------------------------------------------------

// The reset blackens the source's first colour, fills the working palette
// with (63, 0, 63), copies the source to the display and applies the
// overrides up to the end mark.
TEST(PlanePalettes, ResetFillsCopiesAndApplies) {
    const LevelPaletteSet saved = LevelPalettes;
    for (int i = 0; i < 256; ++i)
        for (int c = 0; c < 3; ++c) LevelPalettes.source.rgb[i][c] = static_cast<std::uint8_t>((i + c) & 63);
    LevelPalettes.source.rgb[0][0] = 9;
    const std::uint8_t list[][4] = {{5, 1, 2, 3}, {0, 10, 20, 30}, {255, 7, 7, 7}, {6, 4, 4, 4}};
    std::memcpy(LevelPalettes.overrides, list, sizeof list);
    ResetPalettes();
    EXPECT_EQ(LevelPalettes.source.rgb[0][0], 0);
    EXPECT_EQ(LevelPalettes.source.rgb[0][2], 0);
    EXPECT_EQ(std::memcmp(&LevelPalettes.display, &LevelPalettes.source, sizeof(Palette)), 0);
    for (int i = 0; i < 256; ++i) {
        const std::uint8_t* rgb = LevelPalettes.working.rgb[i];
        std::vector<int> expected{63, 0, 63};
        if (i == 5) expected = {1, 2, 3};
        if (i == 0) expected = {10, 20, 30};
        EXPECT_EQ((std::vector<int>{rgb[0], rgb[1], rgb[2]}), expected) << i;
    }
    LevelPalettes = saved;
}

// A full list without an end mark stops at its last entry; an empty list
// (end mark first) changes nothing.
TEST(PlanePalettes, OverridesStopAtTheListsEnd) {
    const LevelPaletteSet saved = LevelPalettes;
    for (int i = 0; i < PALETTE_OVERRIDE_ENTRIES; ++i) {
        LevelPalettes.overrides[i][0] = static_cast<std::uint8_t>(100 + i);
        LevelPalettes.overrides[i][1] = LevelPalettes.overrides[i][2] = LevelPalettes.overrides[i][3] = 1;
    }
    ResetPalettes();
    EXPECT_EQ(LevelPalettes.working.rgb[100 + PALETTE_OVERRIDE_ENTRIES - 1][0], 1);
    EXPECT_EQ(LevelPalettes.working.rgb[100 + PALETTE_OVERRIDE_ENTRIES][0], 63);
    LevelPalettes.overrides[0][0] = PALETTE_OVERRIDE_END;
    ResetPalettes();
    EXPECT_EQ(LevelPalettes.working.rgb[101][0], 63);
    LevelPalettes = saved;
}

}  // namespace
