// The package table of the custom combat's package screen: the index and
// package files of a plane type, read into 18 entries with their labels, and
// the stations Confirm writes into the flight.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/datapath.h"
#include "core/parser.h"
#include "gui/custompak.h"
#include "planner/loadmodel_pending.h"
#include "planner/loadview.h"
#include "planner/wepload.h"
#include "render/ss.h"
#include "sim/loadout.h"
#include "tests/support/fatal_throw.h"
#include "planner/paklist.h"
#include "planner/wint.h"
#include "gui/bitmaps.h"
#include "gui/frontloop.h"
#include "gui/guiwin.h"
#include "hwacl/tables.h"
#include "render/font.h"
#include "render/logbase.h"
#include "render/swdraw.h"
#include "missions/custom.h"
#include "missions/mdlwords.h"
#include "sim/weapontypes.h"
#include "tests/support/workdir.h"

namespace {

constexpr std::uint8_t Q71 = 5, F16 = 2, U2S = 28;
constexpr std::uint8_t AIM9X = 4, AIM120C = 6, MK83F = 38, FUEL = 69, JDAM = 28;

// A base directory of its own, holding only the files a test writes.
class PackageFiles : public ::testing::Test {
protected:
    void SetUp() override {
        base_ = testWorkDir("custompak") / ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::filesystem::remove_all(base_);
        std::filesystem::create_directories(base_ / "cfg" / "weapons");
        setenv("KBT", base_.c_str(), 1);
        resetBaseDir();
        CustomPakFlight = nullptr;
    }
    void TearDown() override {
        CustomPakFlight = nullptr;
        unsetenv("KBT");
        resetBaseDir();
    }
    void write(const std::string& name, const std::string& text) {
        std::ofstream(base_ / "cfg" / "weapons" / name, std::ios::binary) << text;
    }
    // A package file of 20 "PYLON s NAME" lines, the named stations loaded.
    static std::string stations(const std::vector<std::pair<int, std::string>>& loads) {
        std::string text;
        for (int s = 0; s < 20; ++s) {
            std::string name = "NO_WEAPON";
            for (const auto& [station, weapon] : loads)
                if (station == s) name = weapon;
            text += "PYLON " + std::to_string(s) + " " + name + "\n";
        }
        return text;
    }
    int listed() const {
        int n = 0;
        for (int e = 1; e < PACKAGE_TABLE_ENTRIES; ++e) n += PackageLabels[e] != 0;
        return n;
    }
    std::filesystem::path base_;
};

TEST(StationStoreCount, BayStationsTakeTheirBitsOtherStationsOne) {
    struct Case {
        int station, type;
        unsigned count;
    };
    const Case cases[] = {
        {0, AIM9X, 2},   {1, AIM9X, 2},   {2, AIM9X, 0},   {3, AIM9X, 0},  // bay field 0x0A
        {0, AIM120C, 2}, {3, AIM120C, 2},                                    // 0xAA
        {0, JDAM, 3},    {2, JDAM, 3},    {1, FUEL, 1},    {3, FUEL, 1},    // 0xFF, 0x55
        {4, AIM9X, 1},   {13, JDAM, 1},   {19, AIM120C, 1},                  // outside the bays
        {0, 0, 0},       {4, 0, 0},       {5, 121, 0},     {0, 255, 0},     // no row to read
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetStationStoreCount(c.station, c.type), c.count) << "station " << c.station << " type " << c.type;
}

TEST(PackageKinds, KeysMatchExactlyAndDurandalLoadsAsMk83f) {
    EXPECT_EQ(MatchPackageKind("EMPTY"), 0);
    EXPECT_EQ(MatchPackageKind("A2A3S"), 5);
    EXPECT_EQ(MatchPackageKind("FERRY"), 32);
    EXPECT_EQ(MatchPackageKind("a2a1"), PACKAGE_KIND_NONE);
    EXPECT_EQ(MatchPackageKind(""), PACKAGE_KIND_NONE);
    EXPECT_STREQ(PackageKindNames[MatchPackageKind("SHP1S")], "Anti-Ship (Stealth)");
    EXPECT_STREQ(PackageKindNames[MatchPackageKind("FERRY")], "Air-to-Air (LR)");
    EXPECT_STREQ(PackageKindNames[PACKAGE_KIND_NONE], "");
    EXPECT_EQ(MatchPackageWeapon("DURANDAL"), MK83F);
    EXPECT_EQ(MatchPackageWeapon("NO_WEAPON"), 0);
    EXPECT_EQ(MatchPackageWeapon("aim9x"), -1);
}

TEST_F(PackageFiles, PackageTableEdgeCases) {
    CustomEntry flight{};
    flight.loads[0] = AIM120C;
    flight.loads[4] = AIM9X;
    flight.loads[19] = 1;  // the gun
    CustomPakFlight = &flight;
    // 19 packages that load, with lines the reader skips between them.
    std::string index = "; Q71 packages\n";
    index += "A2A1 comment.pyl\n";    // 1: a comment line among the stations
    index += "AFD1 durandal.pyl\n";   // 2: DURANDAL
    index += "BAI1 missing.pyl\n";    //    cannot be opened: no slot
    index += "CAS1\n";                //    no file name: no slot
    index += "SHP1 ../escape.pyl\n";  //    leaves the data tree: no slot
    index += "WW1 none.pyl\n";        // 3: every line NO_WEAPON: a slot, not listed
    index += "EMPTY one.pyl\n";       // 4: read, not listed
    index += "a2a2 lower.pyl\n";      // 5: unknown key, lower-case weapon: not listed
    index += "NOSUCH one.pyl\n";      // 6: unknown key, listed with an empty name
    for (int i = 7; i <= 19; ++i) index += "FERRY one.pyl\n";  // 7-17, then two never read
    write("Q71.pak", index);
    std::string comment = stations({{0, "AIM9X"}, {19, "NO_WEAPON"}});
    comment.insert(comment.find("PYLON 10"), "; a note between stations\n\n");
    write("comment.pyl", comment);
    write("durandal.pyl", "NO_WEAPON\n" + stations({{1, "DURANDAL"}}));  // shifted by one: station 1 holds it
    write("none.pyl", stations({}) + "PYLON 20 JDAM\nPYLON 21 JDAM\n");  // lines past 19 ignored
    write("lower.pyl", stations({{2, "aim9x"}}));
    write("one.pyl", stations({{12, "JDAM"}}));
    write("../escape.pyl", stations({{0, "JDAM"}}));

    LoadPlanePackages(Q71);
    EXPECT_EQ(PackageLabels[0], PACKAGE_LABEL_CUSTOM);
    EXPECT_EQ(PackageTable[0].types[0], AIM120C);
    EXPECT_EQ(PackageTable[0].counts[0], 2);
    EXPECT_EQ(PackageTable[0].types[4], AIM9X);
    EXPECT_EQ(PackageTable[0].counts[4], 1);
    EXPECT_EQ(PackageTable[0].counts[1], 0);  // empty: no row asked
    EXPECT_EQ(std::memcmp(&PackageWorkingLoadout, &PackageTable[0], sizeof PackageWorkingLoadout), 0);

    const std::uint8_t labels[PACKAGE_TABLE_ENTRIES] = {34, 1, 6, 0, 0, 0, 33, 32, 32, 32, 32, 32, 32, 32, 32, 32, 32, 32};
    for (int e = 0; e < PACKAGE_TABLE_ENTRIES; ++e) EXPECT_EQ(PackageLabels[e], labels[e]) << "entry " << e;
    // The comment line took no station: station 10 onwards stay in place.
    EXPECT_EQ(PackageTable[1].types[0], AIM9X);
    EXPECT_EQ(PackageTable[1].counts[0], 2);
    for (int s = 1; s < 20; ++s) EXPECT_EQ(PackageTable[1].types[s], 0) << s;
    EXPECT_EQ(PackageTable[2].types[0], 0);
    EXPECT_EQ(PackageTable[2].types[2], MK83F);  // line 3 of the file is station 2
    EXPECT_EQ(PackageTable[2].counts[2], 3);
    for (int s = 0; s < 20; ++s) EXPECT_EQ(PackageTable[3].types[s], 0) << s;
    EXPECT_EQ(PackageTable[4].types[12], JDAM);
    EXPECT_EQ(PackageTable[5].types[2], 0);
    EXPECT_EQ(PackageTable[6].types[12], JDAM);
    EXPECT_EQ(PackageTable[6].counts[12], 1);
    EXPECT_EQ(PackageTable[17].types[12], JDAM);
    EXPECT_EQ(listed(), 14);
}

TEST_F(PackageFiles, NoIndexListsNothingAndLeavesEntryZeroEmpty) {
    CustomEntry flight{};
    flight.loads[0] = AIM120C;
    CustomPakFlight = &flight;
    write("one.pyl", stations({{0, "JDAM"}}));
    LoadPlanePackages(F16);
    for (int e = 0; e < PACKAGE_TABLE_ENTRIES; ++e) EXPECT_EQ(PackageLabels[e], 0);
    EXPECT_EQ(PackageTable[0].types[0], 0);
    EXPECT_EQ(PackageWorkingLoadout.types[0], 0);
    // Another type's index gives entry 0 the label "Original".
    write("F16.pak", "A2A1 one.pyl\n");
    LoadPlanePackages(F16);
    EXPECT_EQ(PackageLabels[0], PACKAGE_LABEL_ORIGINAL);
    EXPECT_EQ(PackageTable[0].types[0], AIM120C);
    EXPECT_EQ(PackageLabels[1], 1);
    LoadPlanePackages(U2S);  // a reload clears what the last type left
    EXPECT_EQ(PackageLabels[0], 0);
    EXPECT_EQ(PackageLabels[1], 0);
    EXPECT_EQ(PackageTable[1].types[0], 0);
}

TEST_F(PackageFiles, ConfirmWritesTypesOnly) {
    write("Q71.pak", "AFD1 jdam.pyl\n");
    write("jdam.pyl", stations({{0, "JDAM"}, {13, "JDAM"}}));
    CustomEntry flight{};
    flight.loads[4] = AIM9X;
    flight.loads[19] = 1;
    flight.number = 3;
    CustomPakFlight = &flight;
    LoadPlanePackages(Q71);
    WritePackageToFlight(1, &flight);
    std::uint8_t expected[CUSTOM_STATIONS] = {};
    expected[0] = JDAM;
    expected[13] = JDAM;
    for (int s = 0; s < CUSTOM_STATIONS; ++s) EXPECT_EQ(flight.loads[s], expected[s]) << s;  // not counts (3)
    EXPECT_EQ(flight.number, 3);
}

// Every shipped load file lists the 20 stations by position, so the mission
// reader (station from the PYLON line's number) and this reader (station from
// the line's position) load the same stores.
TEST_F(PackageFiles, ShippedLoadFilesGiveEveryStationItsLine) {
    const std::filesystem::path shipped = std::filesystem::path(Q71_BINARY_DIR) / "cfg" / "weapons";
    ASSERT_TRUE(std::filesystem::exists(shipped / "Q71.pak"));
    setenv("KBT", Q71_BINARY_DIR, 1);
    resetBaseDir();
    int files = 0;
    for (int type = 0; type < PLANE_TYPE_NAME_COUNT; ++type) {
        const std::filesystem::path pak = shipped / (std::string(PlaneTypeNames[type]) + ".pak");
        if (!std::filesystem::exists(pak)) continue;
        std::ifstream index(pak);
        std::string line;
        while (std::getline(index, line)) {
            std::istringstream words(line);
            std::string kind, file;
            if (!(words >> kind >> file) || kind[0] == ';') continue;
            std::uint8_t byNumber[PACKAGE_STATIONS] = {};
            std::ifstream pyl(shipped / file);
            ASSERT_TRUE(pyl) << file;
            std::string text;
            while (std::getline(pyl, text)) {
                std::istringstream tokens(text);
                std::string pylon, weapon;
                int station = -1;
                if (!(tokens >> pylon) || pylon[0] == ';') continue;
                ASSERT_TRUE(tokens >> station >> weapon) << file;
                ASSERT_TRUE(station >= 0 && station < PACKAGE_STATIONS) << file;
                // The package screen loads DURANDAL as MK83F; the stations must agree.
                byNumber[station] = static_cast<std::uint8_t>(MatchPackageWeapon(weapon.c_str()));
            }
            std::uint8_t types[PACKAGE_STATIONS] = {}, counts[PACKAGE_STATIONS] = {};
            ParserFile open{OpenPackageFile(file.c_str()), nullptr};
            ASSERT_NE(open.file, -1) << file;
            open.parser = ParseNew(open.file);
            ReadPackageStations(open.parser, types, counts);
            for (int s = 0; s < PACKAGE_STATIONS; ++s) EXPECT_EQ(types[s], byNumber[s]) << file << " station " << s;
            ++files;
        }
    }
    EXPECT_GT(files, 20);
}

}  // namespace

// ---- the screen's edits and list ----

namespace {

constexpr std::uint8_t GBU24 = 29;

// The loadout model's instance calls, recorded: the sequences run on it.
std::vector<int> modelSequences;
const SuperShapeCallRedirect recordingModel = {
    [](const char*) -> std::int16_t { return 7; },
    [](std::int16_t) {},
    [](std::int16_t) {},
    [](std::int16_t, int n) { modelSequences.push_back(n); },
};

// The package screen over a table set by hand, for the player's aircraft: no
// window (the edits and the bays work on the table, the pylon buttons' states
// and the loadout model, whose instance calls are recorded).
class PackageEdits : public ::testing::Test {
protected:
    void SetUp() override {
        SsCallRedirect = &recordingModel;
        Q71PylonShape = 42;  // the launcher's shape, as if loaded
        modelSequences.clear();
        ResetCustomPakWindow();
        ResetWepLoadWindow();
        ResetLoadoutViews();
        for (std::uint8_t& flag : LoadoutBayFlags) flag = 0;
        std::memset(PackageTable, 0, sizeof PackageTable);
        std::memset(PackageLabels, 0, sizeof PackageLabels);
        std::memset(&PackageWorkingLoadout, 0, sizeof PackageWorkingLoadout);
        PackageScreen.planeType = Q71;
        PackageScreen.selectedRow = 1;
        PackageLabels[0] = PACKAGE_LABEL_CUSTOM;
        PackageLabels[1] = PackageLabels[2] = 1;
        PackageTable[2].types[6] = JDAM;  // package 2 (row 3)
        PackageTable[2].counts[6] = 1;
        PackageTable[2].types[0] = AIM120C;
        PackageTable[2].counts[0] = 2;
    }
    void TearDown() override {
        ResetCustomPakWindow();
        ResetWepLoadWindow();
        ResetLoadoutViews();
        for (std::uint8_t& flag : LoadoutBayFlags) flag = 0;
        SsCallRedirect = savedRedirect_;
        Q71PylonShape = savedPylon_;
    }
    static std::vector<int> sequences() { return modelSequences; }
    static bool lit(std::uint8_t weapon, int station) {
        return PylonButtonStates[PylonButtonRow(weapon) - 1][station] != 0;
    }
    const SuperShapeCallRedirect* savedRedirect_ = SsCallRedirect;
    const std::int16_t savedPylon_ = Q71PylonShape;
};

TEST_F(PackageEdits, AnEditOnAnotherRowCopiesItIntoTheFirstRow) {
    PackageScreen.selectedRow = 3;
    const WeaponPackage package2 = PackageTable[2];
    PakPylonButtonPressed(AIM9X, 7, 1);
    EXPECT_EQ(PackageScreen.selectedRow, 1);
    EXPECT_EQ(PackageTable[0].types[6], JDAM) << "package 2 came into the first row";
    EXPECT_EQ(PackageTable[0].types[0], AIM120C);
    EXPECT_EQ(PackageTable[0].types[7], AIM9X) << "and the edit landed there";
    EXPECT_EQ(PackageTable[0].counts[7], 1);
    EXPECT_EQ(std::memcmp(&PackageTable[2], &package2, sizeof package2), 0) << "package 2 itself is unchanged";
    EXPECT_EQ(std::memcmp(&PackageWorkingLoadout, &PackageTable[0], sizeof PackageWorkingLoadout), 0);
    EXPECT_EQ(PackageScreen.selectedWeapon, AIM9X);
}

TEST_F(PackageEdits, TheSameWeaponAgainEmptiesTheStationAndClearsTheDescription) {
    PakPylonButtonPressed(GBU24, 2, 1);
    EXPECT_EQ(PackageTable[0].types[2], GBU24);
    EXPECT_EQ(LoadoutModelSlots[14 + 2], 42) << "a bay station shows its launcher";
    PakPylonButtonPressed(GBU24, 2, 1);
    EXPECT_EQ(PackageTable[0].types[2], 0);
    EXPECT_EQ(PackageWorkingLoadout.types[2], 0);
    EXPECT_EQ(PackageScreen.selectedWeapon, 0);
    EXPECT_EQ(LoadoutModelSlots[2], -1);
    EXPECT_EQ(LoadoutModelSlots[14 + 2], -1);
}

TEST_F(PackageEdits, StationsSharingBaySpaceExcludeEachOther) {
    struct Case {
        std::vector<int> loaded;
        int station;
        std::vector<int> emptied;
    };
    const Case cases[] = {
        {{8, 10, 9}, 12, {8, 10}},
        {{13, 12}, 9, {13}},
        {{13, 12}, 11, {13}},
        {{12, 13}, 8, {12}},
        {{9, 11, 8}, 13, {9, 11}},
    };
    for (const Case& c : cases) {
        SetUp();
        for (int s : c.loaded) PakPylonButtonPressed(AIM9X, s, 1);
        PakPylonButtonPressed(JDAM, c.station, 1);
        for (int s : c.emptied) EXPECT_EQ(PackageTable[0].types[s], 0) << "station " << s << " by " << c.station;
        for (int s : c.loaded) {
            const bool emptied = std::find(c.emptied.begin(), c.emptied.end(), s) != c.emptied.end();
            if (!emptied && s != c.station) EXPECT_EQ(PackageTable[0].types[s], AIM9X) << "station " << s << " kept";
        }
        EXPECT_EQ(PackageTable[0].types[c.station], JDAM);
    }
}

// The grid's buttons follow the first row: a lit button for each weapon put
// on, the excluded station's button put out, none for a weapon taken off.
TEST_F(PackageEdits, TheGridsButtonsFollowTheEdits) {
    PakPylonButtonPressed(JDAM, 12, 1);
    EXPECT_TRUE(lit(JDAM, 12));
    PakPylonButtonPressed(AIM120C, 8, 1);
    EXPECT_EQ(PackageTable[0].types[12], 0) << "the AMRAAM on 8 empties 12";
    EXPECT_FALSE(lit(JDAM, 12)) << "and puts its button out";
    EXPECT_EQ(LoadoutModelSlots[12], -1);
    PakPylonButtonPressed(JDAM, 13, 1);
    PakPylonButtonPressed(AIM120C, 9, 1);
    PakPylonButtonPressed(AIM120C, 11, 1);
    EXPECT_FALSE(lit(JDAM, 13));
    PakPylonButtonPressed(JDAM, 13, 1);
    EXPECT_EQ(PackageTable[0].types[9], 0);
    EXPECT_EQ(PackageTable[0].types[11], 0);
    EXPECT_FALSE(lit(AIM120C, 9));
    EXPECT_FALSE(lit(AIM120C, 11));
    EXPECT_TRUE(lit(AIM120C, 8)) << "station 8 does not share 13's space";
}

// A weapon with no button row on a station the edit changes cannot be put
// out: fatal, naming the chosen row and the station.
TEST_F(PackageEdits, AWeaponWithoutAButtonRowIsFatalWhenReleased) {
    ThrowingFatalScope fatal;
    constexpr std::uint8_t JSOW_AS = 30;
    PackageTable[2].types[3] = JSOW_AS;
    PackageScreen.selectedRow = 3;
    try {
        PakPylonButtonPressed(AIM120C, 3, 2);
        ADD_FAILURE() << "no fatal";
    } catch (const FatalErrorRaised& e) {
        EXPECT_STREQ(e.what(), "weapon etype - button xlate error: high=3, pylon=3");
    }
}

// Showing a package lights the buttons of its stores on stations 0-13, the
// centre tank and the pods on their shared rows; stores on 14-19 and weapons
// without a row light nothing.
TEST_F(PackageEdits, AShownPackageLightsItsStoresButtons) {
    constexpr std::uint8_t CENTRE_FUEL = 70, TIALD = 72, JSOW_AS = 30;
    PackageTable[1].types[0] = CENTRE_FUEL;
    PackageTable[1].types[1] = TIALD;
    PackageTable[1].types[2] = JSOW_AS;
    PackageTable[1].types[15] = AIM9X;
    PackageTable[1].counts[0] = PackageTable[1].counts[1] = PackageTable[1].counts[2] = PackageTable[1].counts[15] = 1;
    PakPylonButtonPressed(AIM9X, 5, 1);  // lit before the package is shown
    ShowPackageOnPlayerModel(1);
    EXPECT_EQ(PylonButtonStates[9 - 1][0], 1) << "the centre tank on the wing tank's row";
    EXPECT_EQ(PylonButtonStates[8 - 1][1], 1) << "the designator pod on the laser pod's row";
    int litCount = 0;
    for (const auto& row : PylonButtonStates)
        for (std::uint8_t state : row) litCount += state;
    EXPECT_EQ(litCount, 2) << "the side bay's button went out, nothing else lit";
    EXPECT_EQ(LoadoutModelSlots[LOADOUT_PYLON_SLOT + 2], 42) << "a bay station shows its launcher";
    EXPECT_EQ(LoadoutModelSlots[LOADOUT_PYLON_SLOT + 3], -1);
}

TEST_F(PackageEdits, TheBaysOpenAndCloseOnceForAChange) {
    PakPylonButtonPressed(AIM9X, 6, 1);
    PakPylonButtonPressed(AIM9X, 7, 1);
    EXPECT_EQ(sequences(), std::vector<int>{41}) << "the external stations open once";
    PakPylonButtonPressed(AIM9X, 6, 1);
    EXPECT_EQ(sequences(), std::vector<int>{41}) << "one store is still out";
    PakPylonButtonPressed(AIM9X, 7, 1);
    EXPECT_EQ(sequences(), (std::vector<int>{41, 42}));
    PakPylonButtonPressed(JDAM, 4, 1);
    PakPylonButtonPressed(JDAM, 5, 1);
    PakPylonButtonPressed(JDAM, 4, 1);
    PakPylonButtonPressed(JDAM, 5, 1);
    EXPECT_EQ(sequences(), (std::vector<int>{41, 42, 45, 43, 46, 44}));
}

}  // namespace

namespace {

// The list drawn into a region of our own: the rows it lists and their hot
// regions (id entry + 1, one per row), and the one "N/A" row of a type
// without packages.
class PackageListDrawing : public ::testing::Test {
protected:
    void SetUp() override {
        savedDraw_ = CurrentDrawTable;
        savedFrame_ = CurrentFrameTable;
        savedLogbase_ = Logbase;
        InstallSoftwareSet(draw_, frame_, nullptr);
        CurrentDrawTable = &draw_;
        CurrentFrameTable = &frame_;
        setenv("KBT", Q71_BINARY_DIR, 1);
        resetBaseDir();
        GuiBitmapFonts[1] = LoadFont("TOPAZPRO", 20);
        ASSERT_NE(GuiBitmapFonts[1], nullptr);
        pixels_.assign(368 * 256, 0xEE);
        region_.width = 368;
        region_.height = 256;
        region_.pixels = pixels_.data();
        wintResetAll();
        wintAllocForRegion(&region_, PACKAGE_TABLE_ENTRIES);
    }
    void TearDown() override {
        wintResetAll();
        GuiBitmapFonts[1] = nullptr;  // the font loader keeps the font
        Logbase = savedLogbase_;
        CurrentDrawTable = savedDraw_;
        CurrentFrameTable = savedFrame_;
        unsetenv("KBT");
        resetBaseDir();
    }
    // The hot region's id under (x, y) of the region; 0 for none.
    int hotAt(int x, int y) {
        GuiWindow window;
        window.mouseX = x;
        window.mouseY = y;
        const Wint* hot = wintHitTest(&window, &region_);
        return hot ? hot->type : 0;
    }
    DrawTable draw_{};
    FrameTable frame_{};
    DrawTable* savedDraw_ = nullptr;
    FrameTable* savedFrame_ = nullptr;
    LogbaseState savedLogbase_{};
    std::vector<std::uint8_t> pixels_;
    BitmapRegion region_;
};

TEST_F(PackageListDrawing, ListedEntriesTakeRowsInTableOrderWithTheirHotRegions) {
    std::uint8_t labels[PACKAGE_TABLE_ENTRIES] = {PACKAGE_LABEL_CUSTOM, 1, 0, 6, 0, 32};
    DrawPackageList(2, Q71, &region_, labels);
    EXPECT_EQ(wintCount(&region_), 4) << "entry 0 and the three labelled packages";
    // Rows 13 apart from y 30 for a small font; this font is taller, so its
    // rows are its height and three more apart, the first a row below the title.
    const int step = std::max(13, GetFontHeight(GuiBitmapFonts[1]) + 3);
    const int first = std::max(30, 15 + step);
    const int up = step - 3;
    ASSERT_GT(step, 13) << "the test font is the tall one";
    // Entries 0, 1, 3, 5 take rows 0-3; a row's band runs `up` above its baseline and 1 below.
    EXPECT_EQ(hotAt(100, first), 1);
    EXPECT_EQ(hotAt(100, first + step), 2);
    EXPECT_EQ(hotAt(5, first + 2 * step - up), 4);
    EXPECT_EQ(hotAt(300, first + 3 * step + 1), 6);
    EXPECT_EQ(hotAt(100, first + 3 * step + 2), 0);
    EXPECT_EQ(hotAt(100, first - up - 1), 0) << "the title line has no hot region";
    // The chosen row (entry 1) sits on the bar; the region's rest was cleared.
    EXPECT_EQ(pixels_[static_cast<std::size_t>(first + step - up) * 368 + 360], 16);
    EXPECT_EQ(pixels_[static_cast<std::size_t>(first - up) * 368 + 360], 0);
    EXPECT_EQ(pixels_[static_cast<std::size_t>(first + 5 * step) * 368 + 200], 0);
    EXPECT_STREQ(PackageLabelName(PACKAGE_LABEL_ORIGINAL), "Original");
    EXPECT_STREQ(PackageLabelName(PACKAGE_LABEL_NONE), "None");
    EXPECT_STREQ(PackageLabelName(6), "Airfield Denial");
}

TEST_F(PackageListDrawing, ATypeWithoutPackagesShowsOneRowAndNoHotRegion) {
    const std::uint8_t labels[PACKAGE_TABLE_ENTRIES] = {};
    DrawPackageList(1, F16, &region_, labels);
    EXPECT_EQ(wintCount(&region_), 0);
    const int step = std::max(13, GetFontHeight(GuiBitmapFonts[1]) + 3);
    const int first = std::max(30, 15 + step);
    EXPECT_EQ(pixels_[static_cast<std::size_t>(first - (step - 3)) * 368 + 360], 16) << "the N/A row is chosen";
    EXPECT_EQ(hotAt(100, first), 0);
}

}  // namespace
