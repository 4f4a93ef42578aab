// The loadout views drawn with our built shapes and supershapes (data/3,
// data/ss) through the software set: the weapons window's view (the Q-71
// with stores on its stations, the chosen weapon turning beside it and its
// name over the sky), another type's model in the package window's view, and
// the package window's row of stores with their names. Each is compared pixel
// for pixel with its reference, through the noon sky's palette.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/clump.h"
#include "core/datapath.h"
#include "core/memory.h"
#include "gui/bitmaps.h"
#include "hwacl/tables.h"
#include "planner/loadmodel_pending.h"
#include "planner/loadview.h"
#include "planner/pakload.h"
#include "planner/skyback.h"
#include "planner/wepload.h"
#include "render/coltab.h"
#include "render/drawentry.h"
#include "render/drawlist.h"
#include "render/init3d.h"
#include "render/logbase.h"
#include "render/picture.h"
#include "render/shapeint.h"
#include "render/shaperend.h"
#include "render/shapetab.h"
#include "render/ss.h"
#include "render/swdraw.h"
#include "render/viewclip.h"
#include "sim/loadout.h"
#include "sim/weapons.h"
#include "sim/weapontypes.h"
#include "tests/support/fatal_throw.h"
#include "tests/support/golden.h"

namespace {

constexpr std::uint8_t AIM120C = 6, AIM9X = 4, JDAM = 28, MK82F = 37, CENTRE_FUEL = 70, WING_FUEL = 69;
// The views are drawn into regions of this size; offSky walks exactly this area but reads the
// backdrop with its own row width SKY_BACKDROP_WIDTH, so a row here lines up with the same row of
// the sky.
constexpr int WIDTH = 520, HEIGHT = 256;

// Each test rebuilds the shape clump, shape table, interpreter, supershapes and draw list from the
// built data tree, and installs the software draw and frame tables. The tables and engine state in
// use before are saved here and put back in TearDown, so later tests see them unchanged.
class LoadoutViews : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("KBT", Q71_BINARY_DIR, 1);
        resetBaseDir();
        emmInit();
        ResetSpriteCache();
        ClumpClose(&ShapeClump);
        // SetUp stops the test if the shape clump cannot be opened, since every later step draws
        // from it.
        ASSERT_EQ(ClumpOpen(&ShapeClump), 1);
        ResetShapeTable();
        ShapeRendererInit();
        InitShapeInterpreter();
        ssClose();
        ssInitialise();
        SsContext = SuperShapeContext{};
        ResetDrawList();
        // Every byte of the default global shapes is set to 0xFF before they are put in use, so
        // nothing an earlier test stored there carries over.
        std::memset(DefaultGlobalShapes, 0xFF, sizeof DefaultGlobalShapes);
        UseDefaultGlobalShapes();
        ReleaseDrawMode();
        // SoftwareDrawTable and SoftwareFrameTable are copied by value because InstallSoftwareSet
        // fills them in place; the pointer copies restore whichever tables were current.
        savedSoftwareDraw_ = SoftwareDrawTable;
        savedSoftwareFrame_ = SoftwareFrameTable;
        savedDraw_ = CurrentDrawTable;
        savedFrame_ = CurrentFrameTable;
        InstallSoftwareSet(SoftwareDrawTable, SoftwareFrameTable, nullptr);
        CurrentDrawTable = &SoftwareDrawTable;
        CurrentFrameTable = &SoftwareFrameTable;
        savedEngine_ = EngineState;
        EngineState = ENGINE_OPEN;
        // The shapes' own colours, whatever colour table an earlier test left.
        ColourPage = nullptr;
        SetProjectionScaleAndPlanes(512, 512);
        ResetPictures();
        // Fills the sky backdrop pixels and palette that offSky and matches both read.
        LoadSkyBackdrop(nullptr, 0);
        ResetLoadoutViews();
        ResetWepLoadWindow();
        ResetPakLoadWindow();
        // The cast wraps -4096 to 61440, so the heading starts a sixteenth of a turn short of a
        // full turn; the pitch is the largest positive 16-bit value.
        LoadoutView.heading = static_cast<std::uint16_t>(-4096);
        LoadoutView.pitch = 0x7FFF;
    }
    void TearDown() override {
        ResetLoadoutViews();
        ResetWepLoadWindow();
        ResetPakLoadWindow();
        ResetProjectionScale();
        EngineState = savedEngine_;
        SoftwareDrawTable = savedSoftwareDraw_;
        SoftwareFrameTable = savedSoftwareFrame_;
        CurrentDrawTable = savedDraw_;
        CurrentFrameTable = savedFrame_;
        ReleaseDrawMode();
        ResetViewClip();
        ResetPictures();
        ssClose();
        ClumpClose(&ShapeClump);
        ResetShapeTable();
        unsetenv("KBT");
        resetBaseDir();
    }
    // Points the region at a zeroed buffer of width times height bytes. The region keeps only the
    // vector's data pointer, so the vector must outlive the drawing and must not be resized after
    // this call.
    static void region(BitmapRegion& r, std::vector<std::uint8_t>& pixels, int width, int height) {
        pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
        r.width = width;
        r.height = height;
        r.pixels = pixels.data();
    }
    // Pixels that differ from the sky backdrop.
    static int offSky(const std::vector<std::uint8_t>& pixels) {
        // Counts pixels that differ from the backdrop; a blank view gives 0.
        int count = 0;
        for (int y = 0; y < HEIGHT; ++y)
            for (int x = 0; x < WIDTH; ++x)
                count += pixels[static_cast<std::size_t>(y) * WIDTH + x] !=
                         SkyBackdropPixels[static_cast<std::size_t>(y) * SKY_BACKDROP_WIDTH + x];
        return count;
    }
    // Turns each palette index into 0xRRGGBB through the sky palette's three bytes per index
    // before the pixel compare; index 2, for example, reads bytes 6, 7 and 8.
    static bool matches(const char* golden, const std::vector<std::uint8_t>& pixels, int width, int height) {
        std::vector<std::uint32_t> rgb(pixels.size());
        for (std::size_t i = 0; i < pixels.size(); ++i) {
            const std::uint8_t* gun = SkyBackdropPalette + 3 * pixels[i];
            rgb[i] = static_cast<std::uint32_t>(gun[0]) << 16 | static_cast<std::uint32_t>(gun[1]) << 8 | gun[2];
        }
        return matchesGolden(golden, rgb.data(), width, height);
    }
    DrawTable savedSoftwareDraw_{};
    FrameTable savedSoftwareFrame_{};
    DrawTable* savedDraw_ = nullptr;
    FrameTable* savedFrame_ = nullptr;
    std::uint8_t savedEngine_ = 0;
    // Held for the whole test, so a fatal error raised while loading or drawing is thrown and
    // fails the test rather than ending the run.
    ThrowingFatalScope fatalScope_;
};

TEST_F(LoadoutViews, TheQ71CarriesItsStoresWithTheWeaponTurningBeside) {
    std::vector<std::uint8_t> pixels;
    region(WepLoadView, pixels, WIDTH, HEIGHT);
    // The shapes of each type are loaded before any station is given a store of that type.
    for (std::uint8_t type : {AIM120C, AIM9X, JDAM}) LoadWeaponTypeShapes(type);
    SetLoadoutModelSlot(0, PlayerStoreShape(AIM120C, 0, 1));
    SetLoadoutModelSlot(1, PlayerStoreShape(AIM120C, 1, 1));
    SetLoadoutModelSlot(4, PlayerStoreShape(AIM9X, 4, 1));
    SetLoadoutModelSlot(12, PlayerStoreShape(JDAM, 12, 1));
    // Drawn with no weapon chosen; the count becomes the baseline the weapon view must exceed.
    DrawWeaponModelView(0);
    const int model = offSky(pixels);
    EXPECT_GT(model, 2000) << "no model over the sky";
    // Our store shapes are a line along the store's length: a quarter turn
    // of the spin shows it side on.
    for (int frame = 0; frame < 27; ++frame) DrawWeaponModelView(JDAM);
    // 27 frames of 600 each give 16200; the earlier call with weapon 0 added nothing to the spin.
    EXPECT_EQ(LoadoutView.weaponSpin, 27 * 600) << "the weapon turns only while shown";
    EXPECT_GT(offSky(pixels), model) << "no weapon beside the model";
    int named = 0;
    // The name is looked for in colour 254 within rows 165 to 199 and columns 8 to 79.
    for (int y = 165; y < 200; ++y)
        for (int x = 8; x < 80; ++x) named += pixels[static_cast<std::size_t>(y) * WIDTH + x] == 254;
    EXPECT_GT(named, 10) << "the weapon's name";
    EXPECT_TRUE(matches("tests/planner/golden/loadout_q71.png", pixels, WIDTH, HEIGHT));
}

TEST_F(LoadoutViews, AnotherTypeAndItsRowOfStores) {
    std::vector<std::uint8_t> view, stores;
    region(PakLoadView, view, WIDTH, HEIGHT);
    region(PakLoadStores, stores, 528, 76);
    // A zero entry is an empty station and is skipped when loading shapes.
    std::uint8_t types[LOADOUT_MODEL_SLOTS] = {};
    types[0] = types[1] = AIM9X;
    types[2] = types[3] = AIM120C;
    types[6] = types[7] = MK82F;
    types[8] = CENTRE_FUEL;
    types[10] = types[11] = WING_FUEL;
    for (std::uint8_t type : types)
        if (type) LoadWeaponTypeShapes(type);
    constexpr int F16 = 2;
    SetTypeModelStores(F16, types);
    DrawPlaneModel(F16);
    EXPECT_GT(offSky(view), 1000) << "no model over the sky";
    DrawStoresOverview(types);
    int names = 0, background = 0;
    for (std::uint8_t p : stores) {
        names += p == 254;
        background += p == 115;
    }
    EXPECT_GT(names, 50) << "the stores' names";
    // Colour 115 must cover more than half of the 40128 pixels of the row, more than 20064.
    EXPECT_GT(background, 528 * 76 / 2);
    EXPECT_TRUE(matches("tests/planner/golden/package_f16_view.png", view, WIDTH, HEIGHT));
    EXPECT_TRUE(matches("tests/planner/golden/package_f16_stores.png", stores, 528, 76));
}

}  // namespace
