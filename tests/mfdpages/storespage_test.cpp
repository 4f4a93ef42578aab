// The weapons and stores page: the store boxes each hook draws by its count
// (through the hot areas they register), the weapon bay's lowered store, the
// store and gun clicks, the gun box's fill by rounds, the fire mode text, the
// external fuel gauge, a member's weapon lines and the fall-back when that
// member is gone; and the page's pictures against their goldens.
#include "cockpit/storespage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cockpit/dispcmd.h"
#include "cockpit/hudvars.h"
#include "cockpit/symbols.h"
#include "flight/planetype.h"
#include "flight/sysdamage.h"
#include "input/controls.h"
#include "missions/gameopts.h"
#include "sim/flights.h"
#include "sim/gamestate.h"
#include "sim/stations.h"
#include "tests/mfdpages/page_fixture.h"

namespace {

constexpr std::uint8_t JDAM = 28, AIM120C = 6, AIM9X = 4, FUEL_TANK = 69;

// A plan group of our own: a side hook for station 3, a bay hook for station
// 8 and a hook naming no station; and the real picture file for the goldens.
const char* const SmallPlan =
    "GROUP q71\nSHAPE 3\nPT -20 100\nPT 20 100\nPT 0 200\n"
    "HOOK 150 -100 3 side\nHOOK 0 100 8 bay\nHOOK -150 -100 25 side\nENDGROUP\n";

class StoresPageTest : public PageFixture {
protected:
    StoresPageTest() { W = H = 256; }
    void SetUp() override {
        PageFixture::SetUp();
        saved_ = {wingmanIndex, wingmanIsSelf, fireNumber, fireDelay, FIREMODE, hudmode, GameOptions[OPTION_REALISM]};
        std::memcpy(savedModeName_, MODENAME, sizeof MODENAME);
        savedHighlight_ = stationHighlight;
        savedBlink_ = FireBlink;
        savedControls_ = PlayerControlState;
        savedBlinkColour_ = DamageBlinkColour;
        DamageBlinkColour = 20;  // a burning engine's dial, as at program start
        wingmanIndex = 0;
        wingmanIsSelf = 1;
        FIREMODE = 0;
        stationHighlight = {};
        FireBlink = {0, 12, 254};
        SetFont(font_);
        AllocFlightStore(2);
        numflights = 1;
        Flight* flight = GetFlightSlot(0);
        flight->mode = 1;
        flight->active = 1;
        flight->memberCount = 2;
        flight->members[0] = 1;
        flight->members[1] = 2;
        flight->members[2] = flight->members[3] = -1;
        CreatePlane(2, 0, 0, 0, 0, 0, 0);
        for (ObjectId id : {ObjectId{1}, ObjectId{2}}) {
            Plane* p = GetPlane(id);
            p->flight = 0;
            p->flightSlot = static_cast<std::uint16_t>((id - 1) << WING_POSITION_SHIFT);
            p->selectedStation = NO_STATION;
            row_ = *p->typeRow;
            for (WeaponStation& s : p->stations) s = {};
        }
        row_.internalFuel = 1000;
        row_.wingTankFuel = 300;
        row_.centreTankFuel = 0;
        plane()->typeRow = &row_;
        plane()->fuel = 1000;
        ResetSymbolTables();
        ResetSymbolFiles();
    }
    void TearDown() override {
        ResetSymbolTables();
        ResetSymbolFiles();
        FreeFlightStore();
        numflights = 0;
        wingmanIndex = saved_.wingmanIndex;
        wingmanIsSelf = saved_.wingmanIsSelf;
        fireNumber = saved_.fireNumber;
        fireDelay = saved_.fireDelay;
        FIREMODE = saved_.fireMode;
        hudmode = saved_.hudmode;
        GameOptions[OPTION_REALISM] = saved_.realism;
        std::memcpy(MODENAME, savedModeName_, sizeof MODENAME);
        stationHighlight = savedHighlight_;
        FireBlink = savedBlink_;
        PlayerControlState = savedControls_;
        DamageBlinkColour = savedBlinkColour_;
        PageFixture::TearDown();
    }
    // The plan symbols from the text given (the small plan by default).
    void loadPlan(const std::string& text = SmallPlan) {
        writeHuddle("mrq.fig", text);
        LoadMFDShapes("mrq", 100);
        LoadBaySymbols();
    }
    void loadRealPlan() {
        std::ifstream in(std::string(Q71_SOURCE_DIR) + "/data/huddle/mrq.fig", std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        loadPlan(text.str());
    }
    void draw() {
        std::fill(pixels_.begin(), pixels_.end(), 0);
        mfdClearHotAreas(&page_);
        DrawWeaponsPage(&page_);
    }
    struct Area {
        int id;
        std::int32_t x1, x2, y1, y2;
        bool operator==(const Area&) const = default;
    };
    // The store areas of a station, oldest first.
    std::vector<Area> areasOf(std::int32_t station, HotAreaCallback callback = StoreBoxClick) {
        std::vector<Area> out;
        for (HotArea* a = page_.hotAreas; a != nullptr; a = a->next)
            if (a->user == station && a->callback == callback) out.insert(out.begin(), {a->id, a->x1, a->x2, a->y1, a->y2});
        return out;
    }
    std::uint8_t at(std::int32_t x, std::int32_t y) const {
        return pixels_[static_cast<std::size_t>(mfdToPixelY(y)) * W + static_cast<std::size_t>(mfdToPixelX(x))];
    }
    void arm(ObjectId id, int station, std::uint8_t type, std::int16_t count) {
        GetPlane(id)->stations[station] = {type, count};
    }

    struct Saved {
        std::int32_t wingmanIndex, wingmanIsSelf;
        std::int16_t fireNumber, fireDelay;
        std::uint8_t fireMode, hudmode, realism;
    } saved_{};
    char savedModeName_[HUD_TEXT_BYTES] = {};
    StationHighlightRecord savedHighlight_{};
    FireWarningBlink savedBlink_{};
    PlayerControlStateRecord savedControls_{};
    std::uint8_t savedBlinkColour_ = 0;
    PlaneTypeData row_{};
};

TEST_F(StoresPageTest, SideHooksDrawOneBoxPerStoreUpToThree) {
    loadPlan();
    // The hook sits at (150, -100) from the plan origin (0, 155).
    const Area centre{3, 138, 162, 43, 67}, left{0, 108, 132, 43, 67}, below{2, 138, 162, 73, 97},
        right{1, 168, 192, 43, 67};
    struct Case {
        std::int16_t count;
        std::vector<Area> boxes;
    } cases[] = {
        {0, {}},
        {1, {centre}},
        {2, {left, below}},
        {3, {left, below, right}},
        {7, {left, below, right}},
        {-1, {left, below, right}},  // the count is read unsigned: 65535 stores
    };
    for (const Case& c : cases) {
        arm(1, 3, AIM120C, c.count);
        draw();
        EXPECT_EQ(areasOf(3), c.boxes) << c.count << " stores";
    }
    EXPECT_TRUE(areasOf(25).empty()) << "a hook naming no station draws nothing";
}

TEST_F(StoresPageTest, ABayStoreHangsLowerWhileSelectedInTheOpenBay) {
    loadPlan();
    arm(1, 8, JDAM, 1);
    // Bay hook at (0, 100): the store 20 below the hook (y 255), or 60 below.
    struct Case {
        std::uint8_t selected;
        bool bayOpen;
        std::int32_t top;
    } cases[] = {{NO_STATION, false, 275}, {NO_STATION, true, 275}, {8, false, 275}, {8, true, 315}};
    for (const Case& c : cases) {
        plane()->selectedStation = c.selected;
        plane()->flags = c.bayOpen ? PLANE_FLAG_MAIN_BAY : 0;
        draw();
        EXPECT_EQ(areasOf(8), (std::vector<Area>{{0, -12, 12, c.top, c.top + 24}}))
            << "selected " << int(c.selected) << " open " << c.bayOpen;
    }
    arm(1, 8, JDAM, 0);
    draw();
    EXPECT_TRUE(areasOf(8).empty()) << "an empty bay station draws nothing";
}

TEST_F(StoresPageTest, ClickingAStoreBoxSelectsItsStationAndFillsTheBox) {
    loadPlan();
    arm(1, 3, JDAM, 3);
    hudmode = 3;
    draw();
    ASSERT_EQ(areasOf(3).size(), 3u);
    const Area below = areasOf(3)[1];
    ASSERT_EQ(below.id, 2);
    EXPECT_EQ(at(150, 85), 180) << "outlined before the click (the page is 180)";
    mfdHitHotArea(150, 85, 1, &page_);
    EXPECT_EQ(plane()->selectedStation, 3);
    EXPECT_EQ(hudmode, 4);
    EXPECT_STREQ(MODENAME, " AG HUD");
    draw();
    EXPECT_EQ(at(150, 85), 14) << "the clicked box is filled in the air-to-ground colour";
    EXPECT_NE(at(120, 55), 14) << "the left box stays outlined";
    // The gun box selects station 19 for air to air.
    mfdHitHotArea(100, 155, 0, &page_);
    mfdHitHotArea(100, 155, 1, &page_);
    EXPECT_EQ(plane()->selectedStation, GUN_STATION);
    EXPECT_EQ(hudmode, 3);
    EXPECT_STREQ(MODENAME, " AA HUD");
}

TEST_F(StoresPageTest, GunBoxFillsByTheRoundsLeft) {
    loadPlan();
    GameOptions[OPTION_REALISM] = 2;  // a full load of 1760
    struct Case {
        std::int16_t rounds;
        int fill;
    } cases[] = {{1760, 15}, {880, 15}, {879, 23}, {441, 23}, {440, 23}, {439, 13}, {0, 13}};
    for (const Case& c : cases) {
        arm(1, GUN_STATION, 1, c.rounds);
        draw();
        EXPECT_EQ(at(110, 170), c.fill) << c.rounds << " rounds";
    }
    EXPECT_EQ(GetQuarterColour(515, 127), 13) << "below 515 / 4 = 128";
    EXPECT_EQ(GetQuarterColour(515, 128), 23);
    EXPECT_EQ(GetQuarterColour(515, 256), 23) << "below 515 / 2 = 257";
    EXPECT_EQ(GetQuarterColour(515, 257), 15);
}

TEST_F(StoresPageTest, FireModeBoxNamesTheWeaponAndTheRelease) {
    loadPlan();
    arm(1, 3, JDAM, 6);
    arm(1, GUN_STATION, 1, 500);
    // The box's picture as the page draws it, against the box drawn alone.
    auto box = [&] {
        std::vector<std::uint8_t> out;
        for (std::int32_t y = -155; y <= -25; y += 2)
            for (std::int32_t x = -265; x <= 265; x += 2) out.push_back(at(x, y));
        return out;
    };
    auto expected = [&](const char* line1, const char* line2) {
        std::fill(pixels_.begin(), pixels_.end(), 180);  // the page's background
        const char* lines[] = {line1, line2, nullptr};
        mfdDrawTextBox(0, -90, 540, 140, 20, 200, 254, lines);
        return box();
    };
    struct Case {
        std::uint8_t station, mode;
        std::int16_t number, delay;
        const char *line1, *line2;
    } cases[] = {
        {3, 1, 4, 25, "JDAM", "RIPPLE 4 -- 0.5 SEC"},
        {3, 2, 3, 25, "JDAM", "SALVO 3"},
        {3, 0, 4, 25, "JDAM", "SINGLE FIRE"},
        {GUN_STATION, 1, 4, 25, "CANNON", "SINGLE FIRE"},  // the gun fires singly in any mode
        {5, 1, 4, 25, "CANNON", "SINGLE FIRE"},            // an empty station
    };
    for (const Case& c : cases) {
        plane()->selectedStation = c.station;
        FIREMODE = c.mode;
        fireNumber = c.number;
        fireDelay = c.delay;
        draw();
        const std::vector<std::uint8_t> drawn = box();
        EXPECT_EQ(drawn, expected(c.line1, c.line2)) << c.line1 << " / " << c.line2;
    }
}

TEST_F(StoresPageTest, ExternalGaugeIsEmptyOrTheDropTankAtInternalCapacity) {
    loadPlan();
    // The EXT gauge's bar: x -460 to -400, y -300 to -20.
    // The drop-tank picture's letters, in the gauge's frame colour inside it.
    auto letters = [&] {
        int n = 0;
        for (std::int32_t y = -250; y <= -70; y += 2)
            for (std::int32_t x = -452; x <= -408; x += 2) n += at(x, y) == 20;
        return n;
    };
    plane()->fuel = 1000;
    draw();
    EXPECT_EQ(at(-430, -40), 180) << "no external fuel, no tank: an empty gauge";
    EXPECT_EQ(letters(), 0);
    arm(1, 0, FUEL_TANK, 1);
    draw();
    EXPECT_GT(letters(), 0) << "a carried drop tank shows the tank picture";
    EXPECT_EQ(at(-430, -40), 180);
    plane()->fuel = 1450;  // 450 of 600 external
    draw();
    EXPECT_EQ(at(-430, -40), 15) << "external fuel fills the bar";
    EXPECT_EQ(at(-430, -260), 180) << "three quarters full";
    EXPECT_EQ(letters(), 0);
}

TEST_F(StoresPageTest, AMemberPageListsItsWeaponsAndFallsBackWhenTheMemberIsGone) {
    loadPlan();
    wingmanIsSelf = 0;
    wingmanIndex = 1;
    auto lines = [&] {
        int count = 0;
        for (std::int32_t y = -350; y <= -160; y += 2)
            for (std::int32_t x = -150; x <= 150; x += 2) count += at(x, y) != 180;
        return count;
    };
    draw();
    EXPECT_EQ(lines(), 0) << "a member without listed weapons shows no lines";
    EXPECT_EQ(SumWeaponCount(GetPlane(2), AIM9X), -1);
    arm(2, 4, AIM9X, 2);
    arm(2, 5, AIM9X, 0);
    EXPECT_EQ(SumWeaponCount(GetPlane(2), AIM9X), 2);
    draw();
    EXPECT_GT(lines(), 0) << "\"AIM9X 2\"";
    EXPECT_EQ(wingmanIsSelf, 0);
    // The member is gone: the player's own page, member place by his slot.
    plane()->flightSlot = 2 << WING_POSITION_SHIFT;
    ReleasePlane(2);
    draw();
    EXPECT_EQ(wingmanIsSelf, 1);
    EXPECT_EQ(wingmanIndex, 2);
    PlayerPlaneId = -1;
    draw();
    EXPECT_EQ(std::count(pixels_.begin(), pixels_.end(), 0), W * H) << "nothing without a player plane";
    PlayerPlaneId = 1;
    page_.detail = 0;
    draw();
    EXPECT_EQ(std::count(pixels_.begin(), pixels_.end(), 0), W * H) << "nothing at detail 0";
}

// The own page with the real plan: bay open and a store selected in it,
// a ripple, external fuel, the air brakes out and the FIRE box; and a
// wingman's page with his missiles.
TEST_F(StoresPageTest, OwnAndWingmanPagesMatchTheirGoldens) {
    loadRealPlan();
    GameOptions[OPTION_REALISM] = 2;
    // Tanks outboard, short-range missiles inboard, two missiles in the side
    // bays, bombs in the forward main bay (station 9 selected, the bay open),
    // two missiles and a decoy aft.
    for (int s : {0, 1}) arm(1, s, FUEL_TANK, 1);
    for (int s : {2, 3}) arm(1, s, AIM9X, 1);
    for (int s : {4, 5, 12, 13}) arm(1, s, AIM120C, 1);
    for (int s : {8, 9, 10}) arm(1, s, JDAM, 1);
    arm(1, 18, 74, 1);
    arm(1, GUN_STATION, 1, 1200);
    Plane* p = plane();
    p->selectedStation = 9;
    p->flags = PLANE_FLAG_MAIN_BAY;
    p->status |= PLANE_BRAKE_SHOWN;
    p->fuel = 1300;
    p->fmSpeed = 250;
    p->decoys[0] = 40;
    p->decoys[1] = 10;
    p->damage[8] = 85;  // engine 1 burning: the fire warning
    PlayerControlState.fuelRate = 2.5;
    // Engine 1 in reheat, engine 2 at part power: dials at 87 and 35.
    PlayerControlState.engines[0] = {1, {0.5, 0.9}, 1.0};
    PlayerControlState.engines[1] = {1, {0.0, 0.85}, 0.7};
    FIREMODE = 1;
    fireNumber = 4;
    fireDelay = 25;
    draw();
    EXPECT_TRUE(matches("stores_own"));
    wingmanIsSelf = 0;
    wingmanIndex = 1;
    for (int s : {2, 3}) arm(2, s, AIM9X, 1);
    arm(2, 12, AIM120C, 1);
    arm(2, 0, JDAM, 2);
    arm(2, GUN_STATION, 1, 300);
    GetPlane(2)->fuel = 700;
    draw();
    EXPECT_TRUE(matches("stores_wingman"));
}

}  // namespace
