// The radar and map pages: contact placement and filters, the map centre,
// the world-to-page transform far from the player, the kill boxes, and the
// contact symbols' hot areas with the click that toggles only the first
// symbol of a drag.
#include "cockpit/tacpages.h"

#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "avionics/contacts.h"
#include "avionics/target.h"
#include "cockpit/buttons.h"
#include "cockpit/dispcmd.h"
#include "cockpit/hudvars.h"
#include "cockpit/instman.h"
#include "cockpit/mfdview.h"
#include "cockpit/symbols.h"
#include "core/datapath.h"
#include "core/dosfile.h"
#include "core/memory.h"
#include "missions/readpdl.h"
#include "render/font.h"
#include "render/ss.h"
#include "sim/flights.h"
#include "sim/gamestate.h"
#include "sim/sides.h"
#include "sim/wpalien.h"
#include "tests/support/fatal_throw.h"
#include "tests/support/golden.h"
#include "tests/support/swscreen.h"

namespace {

std::int16_t noShape(const char*) { return 0; }
void noShapeCall(std::int16_t) {}
void noShapeSequence(std::int16_t, int) {}
const SuperShapeCallRedirect noShapes = {noShape, noShapeCall, noShapeCall, noShapeSequence};
// Allegiance 1 is the enemy of everyone else; the rest are allies.
std::uint8_t testRelation(std::uint8_t a, std::uint8_t b) {
    return (a == 1) != (b == 1) ? RELATION_ENEMY : RELATION_ALLY;
}

constexpr double PI = 3.14159265358979323846;

class TacticalPagesTest : public ::testing::Test {
protected:
    void SetUp() override {
        FatalError = ThrowingFatalError;
        setenv("KBT", Q71_BINARY_DIR, 1);
        resetBaseDir();
        emmInit();
        BuildSineTables();
        SsCallRedirect = &noShapes;
        SideHooks.relation = testRelation;
        // No data block counts as shown this frame: a hover in an earlier
        // test sets the flag, and the radar page then leaves out the
        // current target's block.
        TargetDataBlockShown = 0;
        AllocPlaneTable();
        AllocPlanes();
        ResetPlanes();
        AllocFlightStore(2);
        numflights = 2;
        for (std::int16_t f = 0; f < 2; ++f) {
            Flight* flight = GetFlightSlot(f);
            flight->mode = 1;
            flight->active = 1;
            flight->memberCount = 1;
            flight->members[0] = f == 0 ? 0 : 3;
        }
        CreatePlane(0, 5, 0, 0, 0, 0, 0);
        PlayerPlaneId = 0;
        PlayerAllegiance = 0;
        GetPlane(0)->flight = 0;
        setPlayer(400000 * 256, 300000 * 256, 0);
        savedRange = radarRange;
        savedScale = radarRangeScale;
        savedOverlay = overlayMap;
        savedCentrePage = centrePage;
        radarRange = 40;
        radarRangeScale = 40 * 2048 / 3;
        overlayMap = 0;
        showOwnSensorOnly = 0;
        showPlanes = showGBased = 1;
        ClearContacts();
        KillBoxCount = 0;
        mfdClearHotAreas(nullptr);
    }
    void TearDown() override {
        radarRange = savedRange;
        radarRangeScale = savedScale;
        overlayMap = savedOverlay;
        centrePage = savedCentrePage;
        ClearContacts();
        mfdClearHotAreas(nullptr);
        FreePlanes();
        SideHooks.relation = nullptr;
        SsCallRedirect = nullptr;
        PlayerPlaneId = -1;
        TargetDataBlockShown = 0;
        unsetenv("KBT");
        resetBaseDir();
    }
    void setPlayer(std::int32_t x, std::int32_t z, Angle heading) {
        Plane* plane = GetPlane(0);
        plane->pos = {x, -5000 * 256, z};
        plane->heading = heading;
        SetSweepViewer(x, plane->pos.y, z, 0, heading, 0, 2);
    }
    // A plane of the flight at the world point (8-foot units), seen by the
    // sensors given, added to the contact list.
    void addPlaneContact(ObjectId id, std::uint8_t allegiance, std::int32_t x, std::int32_t z, std::uint8_t flags) {
        if (GetPlane(id) == nullptr) CreatePlane(id, 5, allegiance, 0, 0, 0, 0);
        Plane* plane = GetPlane(id);
        plane->pos = {x * 256, -5000 * 256, z * 256};
        plane->flight = 1;
        AddContact(CONTACT_PLANES, id, plane, plane->pos, allegiance, flags);
    }
    std::int32_t savedRange = 0, savedScale = 0, savedOverlay = 0, savedCentrePage = 0;
};

TEST_F(TacticalPagesTest, ContactsArePlacedAtTheRangeScale) {
    struct Case {
        std::int32_t right, ahead;
        bool fromCentre;
        std::int64_t x, y;
    };
    const std::int32_t s = radarRangeScale;
    const Case cases[] = {
        {0, s, false, 0, -400},          // the range lies 750 units ahead of (0, 350)
        {0, s, true, 0, -400},           // and 400 units above the defence page's centre
        {0, 2 * s, false, 0, 350 - 1500},
        {0, 2 * s, true, 0, -800},
        {s / 2, 0, false, 375, 350},
        {-s, -s, true, -400, 400},
        {INT32_MAX, INT32_MIN, false, 750LL * INT32_MAX / s, 350 + 750LL * 2147483648LL / s},  // 64-bit products
    };
    for (const Case& c : cases) {
        std::int32_t x = 0, y = 0;
        const std::int32_t scale = c.fromCentre ? 400 : 750;
        EXPECT_TRUE(PlaceContact(c.right, c.ahead, scale, c.fromCentre, &x, &y));
        EXPECT_EQ(x, c.x) << c.right << "," << c.ahead;
        EXPECT_EQ(y, c.y) << c.right << "," << c.ahead;
    }
    radarRangeScale = 0;
    std::int32_t x = 1, y = 1;
    EXPECT_FALSE(PlaceContact(100, 100, 750, false, &x, &y)) << "no division by a zero scale";
    EXPECT_FALSE(PlanToTactical(0, 0, &x, &y));
}

TEST_F(TacticalPagesTest, PlanToTacticalMatchesTheContactsFrameFarFromThePlayer) {
    // Headings around the circle, points a kill box 100 nm off (beyond 32767
    // 8-foot units on an axis) and near by.
    const Angle headings[] = {0, 0x2000, 0x4000, 0x6a00, 0x8000, 0xc123};
    const std::int32_t offsets[][2] = {{68267, 0}, {-50000, 48000}, {120, -3000}, {-90000, -90000}};
    radarRange = 200;
    radarRangeScale = 200 * 2048 / 3;
    for (Angle heading : headings) {
        setPlayer(400000 * 256, 300000 * 256, heading);
        const double angle = heading * 2 * PI / 65536;
        for (const auto& o : offsets) {
            std::int32_t x = 0, y = 0;
            ASSERT_TRUE(PlanToTactical(400000 + o[0], 300000 + o[1], &x, &y));
            const double right = o[0] * std::cos(angle) - o[1] * std::sin(angle);
            const double ahead = o[0] * std::sin(angle) + o[1] * std::cos(angle);
            // The 1.15 sine table and the truncations: within 2 units.
            EXPECT_NEAR(x, right * 750 / radarRangeScale, 2.0) << heading << " " << o[0] << "," << o[1];
            EXPECT_NEAR(y, 350 - ahead * 750 / radarRangeScale, 2.0) << heading << " " << o[0] << "," << o[1];
            // The contact list's own frame places the same point alike.
            ClearContacts();
            addPlaneContact(3, 1, 400000 + o[0], 300000 + o[1], CONTACT_RADAR);
            std::int32_t cx = 0, cy = 0;
            PlaceContact(ContactPool[0].planX, ContactPool[0].planZ, 750, false, &cx, &cy);
            EXPECT_NEAR(cx, x, 1) << heading;
            EXPECT_NEAR(cy, y, 1) << heading;
        }
    }
}

TEST_F(TacticalPagesTest, TheMapCentreLeadsThePlayerWhileTheMapOverlaysTheRadar) {
    struct Case {
        std::int32_t overlay, page, range;
        Angle heading;
    };
    const Case cases[] = {{0, 1, 40, 0x4000}, {1, 13, 40, 0x4000}, {1, 1, 40, 0x4000},
                          {1, 1, 11, 0x1234}, {1, 1, 200, 0xa000}};
    for (const Case& c : cases) {
        overlayMap = c.overlay;
        centrePage = c.page;
        radarRange = c.range;
        setPlayer(400000 * 256, 300000 * 256, c.heading);
        UpdateMapCentre();
        double ahead = 0;
        if (c.overlay && c.page != 13) ahead = c.range * 2048.0 / 3 * 350 / 750 * 256;
        const double angle = c.heading * 2 * PI / 65536;
        // The rotation's 16 bits lose at most a few 8-foot units at 200 nm.
        EXPECT_NEAR(MapCentreX, 400000.0 * 256 + ahead * std::sin(angle), 4 * 256) << c.range << " " << c.page;
        EXPECT_NEAR(MapCentreZ, 300000.0 * 256 + ahead * std::cos(angle), 4 * 256) << c.range << " " << c.page;
    }
    // Near the world's far corner the sum saturates rather than wraps.
    overlayMap = 1;
    centrePage = 1;
    radarRange = 200;
    setPlayer(INT32_MAX - 10, INT32_MAX - 10, 0x2000);
    UpdateMapCentre();
    EXPECT_EQ(MapCentreX, INT32_MAX);
    EXPECT_EQ(MapCentreZ, INT32_MAX);
}

class RadarPageTest : public TacticalPagesTest {
protected:
    void SetUp() override {
        TacticalPagesTest::SetUp();
        page = mfdCreateViewport(1000, 1000, 500, 500, 256, 256, 0, 0, nullptr, 0);
        mfdSelectViewport(page);
        mfdSetViewport(-500, 499, -500, 499);  // the layout's windows
        mfdSetClip(-500, 499, -500, 499);
        mfd.detail = 2;
        // Ahead at half range, left at quarter range, and one beyond the page.
        const std::int32_t s = radarRangeScale;
        addPlaneContact(3, 1, 400000, 300000 + s / 2, CONTACT_RADAR);
        addPlaneContact(4, 0, 400000 - s / 4, 300000, 0);
        addPlaneContact(5, 1, 400000, 300000 + 2 * s, CONTACT_RADAR);
    }
    // Where the page puts the contact of that id.
    void placeOf(ObjectId id, std::int32_t* x, std::int32_t* y) {
        *x = *y = 9999;
        for (int i = 0; i < ContactCount; ++i)
            if (ContactPool[i].identifier == id)
                PlaceContact(ContactPool[i].planX, ContactPool[i].planZ, 750, false, x, y);
    }
    void TearDown() override {
        mfdFreeViewport(page);
        TacticalPagesTest::TearDown();
    }
    std::vector<int> areaIds() {
        std::vector<int> ids;
        for (HotArea* area = mfd.hotAreas; area != nullptr; area = area->next) ids.push_back(area->id);
        std::sort(ids.begin(), ids.end());
        return ids;
    }
    std::vector<std::uint8_t> pixels = std::vector<std::uint8_t>(256 * 256, 0);
    SoftwareScreen screen{pixels.data(), 256, 256};
    MFDViewport* page = nullptr;
    MFD mfd{};
};

TEST_F(RadarPageTest, ContactsOnThePageGetHotAreasThroughTheFilters) {
    struct Case {
        const char* what;
        std::int32_t ownOnly, planes;
        std::vector<int> ids;
    };
    const Case cases[] = {
        {"all on the page", 0, 1, {3, 4}},
        {"own sensors only", 1, 1, {3}},
        {"no planes", 0, 0, {}},
    };
    for (const Case& c : cases) {
        showOwnSensorOnly = c.ownOnly;
        showPlanes = c.planes;
        mfdClearHotAreas(&mfd);
        DrawRadarPage(&mfd);
        EXPECT_EQ(areaIds(), c.ids) << c.what;
    }
    // The symbol's hot area is 25 units around its place, which the user
    // value holds (x high, y low).
    std::int32_t x = 0, y = 0;
    placeOf(3, &x, &y);
    EXPECT_EQ(x, 0);
    EXPECT_NEAR(y, -25, 1);
    for (HotArea* area = mfd.hotAreas; area != nullptr; area = area->next) {
        if (area->id != 3) continue;
        EXPECT_EQ(area->x1, x - 25);
        EXPECT_EQ(area->y2, y + 25);
        EXPECT_EQ(area->user >> 16, x);
        EXPECT_EQ(static_cast<std::int16_t>(area->user & 0xffff), y);
    }
    radarRangeScale = 0;
    mfdClearHotAreas(&mfd);
    DrawRadarPage(&mfd);
    EXPECT_TRUE(areaIds().empty()) << "a zero scale places nothing";
    EXPECT_NE(pixels, std::vector<std::uint8_t>(256 * 256, 0)) << "the page drew";
}

TEST_F(RadarPageTest, ADragFromASymbolTogglesOnlyTheFirst) {
    DrawRadarPage(&mfd);
    std::int32_t x3 = 0, y3 = 0, x4 = 0, y4 = 0;
    placeOf(3, &x3, &y3);
    placeOf(4, &x4, &y4);
    HotArea* first = mfdHitHotArea(x3, y3, 1, &mfd);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->id, 3);
    // Still held over plane 4: the capture answers, not plane 4's area.
    HotArea* second = mfdHitHotArea(x4, y4, 1, &mfd);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->id, 0) << "the capture's area, not plane 4's";
    // Released, the next press reaches plane 4.
    mfdHitHotArea(x4, y4, 0, &mfd);
    HotArea* again = mfdHitHotArea(x4, y4, 1, &mfd);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->id, 4);
}

TEST_F(RadarPageTest, PagesRunWithoutAPlayerOrAfterTheirObjectsWentAway) {
    for (int detail = 0; detail <= 2; ++detail) {
        mfd.detail = detail;
        CurrentTarget = 3;
        showRangeData = showAltitudeData = 1;
        if (Plane* gone = GetPlane(4)) gone->status |= PLANE_FREE;  // a contact whose plane is gone
        PlayerPlaneId = -1;
        mfdClearHotAreas(&mfd);
        DrawRadarPage(&mfd);
        DrawDefencePage(&mfd);
        DrawAttackPage(&mfd);
        DrawMapPage(&mfd);
        DrawWaypointEditorPage(&mfd);
        UpdateMapCentre();
        EXPECT_EQ(areaIds(), (std::vector<int>{3, 3, 3})) << "three pages place plane 3; the gone plane has none";
        PlayerPlaneId = 0;
    }
    CurrentTarget = -1;
    showRangeData = showAltitudeData = 0;
}

TEST_F(RadarPageTest, KillBoxesAreDrawnThroughThePageTransform) {
    DrawRadarPage(&mfd);
    const std::vector<std::uint8_t> without = pixels;
    const std::int32_t s = radarRangeScale;
    KillBoxCount = 1;
    KillBoxes[0][0] = 400000 - s / 4;
    KillBoxes[0][1] = 300000 + s / 4;
    KillBoxes[0][2] = 400000 + s / 4;
    KillBoxes[0][3] = 300000 + s / 2;
    std::fill(pixels.begin(), pixels.end(), 0);
    mfdClearHotAreas(&mfd);
    DrawRadarPage(&mfd);
    int boxPixels = 0;
    for (std::size_t i = 0; i < pixels.size(); ++i)
        if (pixels[i] == 13 && without[i] != 13) ++boxPixels;
    EXPECT_GT(boxPixels, 100) << "the box's four sides in colour 13";
    // The box's far edge lies near y = 350 - 375 = -25, clear of the symbols at x = 100.
    int edge = 0;
    for (std::int32_t y = -28; y <= -22; ++y)
        edge += pixels[static_cast<std::size_t>(mfdToPixelY(y)) * 256 + static_cast<std::size_t>(mfdToPixelX(100))] == 13;
    EXPECT_GT(edge, 0);
}

TEST_F(RadarPageTest, TheDefencePagePlacesAtFourHundredFromTheCentre) {
    mfd.detail = 1;
    DrawDefencePage(&mfd);
    EXPECT_EQ(LineOriginY, 0);
    // Plane 3 at half range ahead: (0, -200); plane 5 at twice the range is off.
    std::vector<int> ids = areaIds();
    EXPECT_EQ(ids, (std::vector<int>{3, 4}));
    for (HotArea* area = mfd.hotAreas; area != nullptr; area = area->next)
        if (area->id == 3) {
            EXPECT_NEAR(area->y1 + 25, -200, 1);
        }
    radarRange = 0;
    radarRangeScale = 0;
    mfdClearHotAreas(&mfd);
    DrawDefencePage(&mfd);
    EXPECT_TRUE(areaIds().empty()) << "a zero range places nothing";
}

TEST_F(RadarPageTest, TheAttackPageDrawsItsContactsAndTheShootCue) {
    SHOWCUE = 0;
    DrawAttackPage(&mfd);
    EXPECT_EQ(LineOriginY, 350);
    EXPECT_EQ(areaIds(), (std::vector<int>{3, 4}));
    // With no font and no station selected nothing else is asked of the page;
    // the range scale leaves the cue alone without a weapon.
    showRangeData = 1;
    showAltitudeData = 1;
    SHOWCUE = 1;
    mfdClearHotAreas(&mfd);
    DrawAttackPage(&mfd);
    EXPECT_EQ(SHOWCUE, 1);
    SHOWCUE = 0;
}

TEST_F(RadarPageTest, TheDataBlockShowsTheSpeedLineOnlyWhileMoving) {
    BitmapFont* font = LoadFont("newhud", 7);
    ASSERT_NE(font, nullptr);
    mfdAddFont(font, page);
    SetFont(font);
    // Rows of the page below y = 455: the "%.0fKT" line at 470 only.
    auto speedLinePixels = [&] {
        int count = 0;
        for (std::int32_t row = mfdToPixelY(455); row < 256; ++row)
            for (int col = 0; col < 128; ++col) count += pixels[static_cast<std::size_t>(row) * 256 + col] != 0;
        return count;
    };
    Plane* plane = GetPlane(3);
    plane->fmSpeed = 0;
    DrawTargetDataBlock(plane, &mfd);
    EXPECT_EQ(speedLinePixels(), 0) << "no speed line at 0";
    EXPECT_NE(pixels, std::vector<std::uint8_t>(256 * 256, 0)) << "the other lines are printed";
    plane->fmSpeed = 200;
    DrawTargetDataBlock(plane, &mfd);
    EXPECT_GT(speedLinePixels(), 0);
    // A hover at detail 2 draws the block and keeps the current target's own
    // block out of the next page draw, once.
    HotArea area{};
    area.id = 3;
    TargetDataBlockShown = 0;
    TargetHoverPlane(0, 0, 0, &area, &mfd);
    EXPECT_EQ(TargetDataBlockShown, 1);
    CurrentTarget = 3;
    DrawCurrentTargetBlock(&mfd);
    EXPECT_EQ(TargetDataBlockShown, 0);
    mfd.detail = 1;
    TargetHoverPlane(0, 0, 0, &area, &mfd);
    EXPECT_EQ(TargetDataBlockShown, 0) << "below detail 2 only the box";
    CurrentTarget = -1;
    SetFont(nullptr);
}

// The radar page at detail 2 (a hostile and an allied plane, a kill box, the
// data block of the current target) and the defence page, in the day colours.
TEST_F(RadarPageTest, RadarAndDefencePagesMatchTheirGoldens) {
    BitmapFont* font = LoadFont("newhud", 7);
    ASSERT_NE(font, nullptr);
    mfdAddFont(font, page);
    SetFont(font);
    char path[512];
    MakeBasePath(path, "colours\\q71day.col");
    std::vector<std::uint8_t> rgb(768);
    ASSERT_EQ(dosLoadFile(path, rgb.data(), 768), 1);
    auto picture = [&] {
        std::vector<std::uint32_t> out(pixels.size());
        for (std::size_t i = 0; i < pixels.size(); ++i) {
            const std::uint8_t* c = &rgb[pixels[i] * 3u];
            out[i] = static_cast<std::uint32_t>(c[0] * 4) << 16 | static_cast<std::uint32_t>(c[1] * 4) << 8 |
                     static_cast<std::uint32_t>(c[2] * 4);
        }
        return out;
    };
    const std::int32_t s = radarRangeScale;
    KillBoxCount = 1;
    KillBoxes[0][0] = 400000 - s / 4;
    KillBoxes[0][1] = 300000 + s / 4;
    KillBoxes[0][2] = 400000 + s / 4;
    KillBoxes[0][3] = 300000 + s / 2;
    mfdBuildSymbolTables();
    PlanOutline = LoadMFDShapes("q71_plan", 10);
    GetPlane(3)->fmSpeed = 250;
    GetPlane(3)->heading = 0x8000;
    CurrentTarget = 3;
    DrawRadarPage(&mfd);
    EXPECT_TRUE(matchesGolden("tests/cockpit/golden/radar_page_detail2.png", picture().data(), 256, 256));
    std::fill(pixels.begin(), pixels.end(), 0);
    mfdClearHotAreas(&mfd);
    mfd.detail = 0;
    DrawDefencePage(&mfd);
    EXPECT_TRUE(matchesGolden("tests/cockpit/golden/defence_page_detail0.png", picture().data(), 256, 256));
    CurrentTarget = -1;
    PlanOutline = nullptr;
    ResetSymbolFiles();
    SetFont(nullptr);
}

}  // namespace
