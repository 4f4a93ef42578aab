// Window descriptions: the reader's quirks, its fatal texts with their
// trigger lines, the creators and the exclusion groups they make.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "core/datapath.h"
#include "core/dosfile.h"
#include "gui/controls.h"
#include "gui/ownerdraw.h"
#include "gui/winfo.h"
#include "platform/font.h"
#include "tests/gui/guifixture.h"
#include "tests/support/fatal_throw.h"
#include "tests/support/workdir.h"

namespace {

constexpr int GUIEDIT = 33;
constexpr int UPDATE = 9;
constexpr int MESSAGE_BOX = 42;

class WinfoTest : public GuiThreadTest {
protected:
    // Writes the text as a description file and reads it.
    int load(const std::string& text, const char* name = "test.win") {
        path_ = writeTestFile("winfo", name, text);
        std::int32_t windows = -1;
        EXPECT_EQ(LoadWindowDescriptions(path_.c_str(), &windows), 1);
        return windows;
    }
    // The sheet "sheet.pcx" below the base directory, which KBT names for the
    // test (TearDown unsets it).
    std::string sheetPath() {
        const std::string folder = testWorkDir("winfo").string();
        writePcx(folder + "/sheet.pcx", 16, 8, [](int x, int y) { return y * 16 + x; }, [](int i) { return static_cast<std::uint32_t>(i * 0x010101); });
        setenv("KBT", folder.c_str(), 1);
        resetBaseDir();
        return "sheet.pcx";
    }
    void TearDown() override {
        unsetenv("KBT");
        resetBaseDir();
        GuiThreadTest::TearDown();
    }
    std::string path_;
};

TEST_F(WinfoTest, ReaderQuirksTableOfFixtures) {
    // Empty WINDOW_TYPE gives 0 and stays for the windows after it.
    ASSERT_EQ(load("WINDOW_TYPE\nWINDOW WND_GUIEDIT\nEND_WINDOW\nWINDOW wnd_update\nEND_WINDOW\n"
                   "WINDOW_TYPE standard THICK_FRAME other\nWINDOW WND_GUIEDIT\nEND_WINDOW\n"),
              3);
    EXPECT_EQ(WinfoStore.windows[0].windowType, 0);
    EXPECT_EQ(WinfoStore.windows[1].windowType, 0);
    EXPECT_EQ(WinfoStore.windows[1].windowId, UPDATE);
    EXPECT_EQ(WinfoStore.windows[2].windowType, 3);
    // Two windows of one id: the first is found.
    EXPECT_EQ(FindWinfo(GUIEDIT), 0);
    // The fault names the files the load read: one cut short lacks windows.
    EXPECT_FATAL(FindWinfo(99), "Window id 99 not found in winfo list (read from test.win)");

    // A lower-case end takes a gadget position of its own, so the lists are
    // first made by a load with one gadget more.
    ResetWindowDescriptions();
    load("WINDOW WND_GUIEDIT\nGADGET BTN_UPDATE_APPLY END\nGADGET BTN_UPDATE_APPLY END\nGADGET BTN_UPDATE_APPLY END\n"
         "END_WINDOW\n");
    load("WINDOW WND_GUIEDIT\n"
         "GADGET BTN_UPDATE_APPLY\nCOLOUR 0 255 0 S_COLOUR 0 255 0\nTEXT first\nend\nTEXT second\nEND\n"
         "GADGET BTN_UPDATE_QUIT AT 5 6 DIM 7 8 BMPDIM 9 10 FORMAT 11 12 BLIT 13 14 FONT 2 END\n"
         "END_WINDOW\n", "quirks.win");
    const WinfoGadget& apply = WinfoStore.gadgets[0];
    EXPECT_EQ(apply.gadgetId, 1);
    EXPECT_EQ(std::vector<int>(apply.colour, apply.colour + 3), (std::vector<int>{80, 240, 80}));
    EXPECT_EQ(std::vector<int>(apply.secondColour, apply.secondColour + 3), (std::vector<int>{0, 255, 0}));
    EXPECT_STREQ(apply.text, "first");
    // Lower-case end moved on to the next gadget without ending the block.
    EXPECT_STREQ(WinfoStore.gadgets[1].text, "second");
    EXPECT_EQ(WinfoStore.windows[0].gadgetCount, 2);
    const WinfoGadget& quit = WinfoStore.gadgets[2];
    EXPECT_EQ(quit.gadgetId, 2);
    EXPECT_EQ(std::vector<int>({quit.x, quit.y, quit.width, quit.height, quit.formatA, quit.formatB, quit.blitX,
                                quit.blitY, quit.font}),
              (std::vector<int>{5, 6, 7, 8, 11, 12, 13, 14, 2}));
}

TEST_F(WinfoTest, PathModesPrefixFileNames) {
    char base[DataPathMax];
    GetBaseDir(base);
    load("WINDOW WND_GUIEDIT\n"
         "PATH pre\\\nUSE_PATH\nUSE_KBT_PATH\nBACKGROUND back.pcx\n"
         "USE_PATH\nPATH late\\\nPALETTE pal.pcx\nEND_WINDOW\n");
    EXPECT_EQ(std::string(WinfoStore.windows[0].backgroundFile), std::string(base) + "back.pcx");
    EXPECT_STREQ(WinfoStore.windows[0].paletteFile, "late\\pal.pcx");
}

TEST_F(WinfoTest, FatalTextsNameTheirTriggerLine) {
    struct Case {
        const char* text;
        std::string message;
    };
    // Without KBT the base directory is the folder that holds the program.
    const std::string programFolder = std::filesystem::canonical("/proc/self/exe").parent_path().string();
    const Case cases[] = {
        // The end of the file is met on the line after the last one.
        {"WINDOW WND_GUIEDIT\nGADGET BTN_UPDATE_APPLY\nTEXT x\n", "Winfos Info file error END at line 4"},
        {"WINDOW WND_NOPE\n", "No matching window ids for WND_NOPE"},
        {"WINDOW WND_MISSION\nGADGET BMR_MAP\nEND\n", "cg_winfo.c: No GetGagetId Function for window 0"},
        {"WINDOW WND_GUIEDIT\nGADGET NOPE\nEND\n", "q71_gui: Cannot find Gadget NOPE in xlate table"},
        {"WINDOW WND_GUIEDIT\nUSE_BACKGROUND 5\n", "Invalid id 5 specified in windows description file"},
        {"DEFINE_BITMAP ID 3 AT 0 0 DIM 4 4\n", "Winfos Info file error DEFINE_BITMAP at line 1"},
        {"DEFINE_BITMAP ID 200 AT 0 0 DIM 4 4\n", "Invalid id 200 specified in windows description file"},
        {"WINDOW WND_GUIEDIT\nTOOLTIP BTN_UPDATE_APPLY WORDS hello\n",
         "Error in line 2 \\n TOOLTIP BTN_UPDATE_APPLY WORDS hello \\n Expecting \"TEXT\"; found WORDS"},
        {"WINDOW WND_GUIEDIT\nTOOLTIP_ID BTN_UPDATE_APPLY nokey\n",
         "Invalid Tooltip ID: nokey \\n In Line: TOOLTIP_ID BTN_UPDATE_APPLY nokey"},
        {"WINDOW WND_GUIEDIT\nGADGET BTN_UPDATE_APPLY\nTEXTID ok\nEND\n", "Invalid Text ID: ok \\n In Line: TEXTID ok"},
        {"DEFINE_SYS_FONT ID 10 FACE Sans 12 400 NORMAL NOSHADOW\n", "Invalid system font id 10, max_id 10"},
        {"SET_CURRENT_FONT nofont 20 1\n", "Font nofont 20 not found!"},
        {"LOAD_BACKGROUND missing_sheet.pcx SIZE 4 4\n", "Can't find file " + programFolder + "\\missing_sheet.pcx"},
        {"OPEN_FILE q71_no_such_include.win\n", "Unable to find file q71_no_such_include.win in q71data directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ResetWindowDescriptions();
        path_ = writeTestFile("winfo", "fatal.win", c.text);
        EXPECT_FATAL(LoadWindowDescriptions(path_.c_str(), nullptr), c.message);
    }
    EXPECT_FATAL(LoadWindowDescriptions("no_such_desc.win", nullptr), "ERROR: Unable to find windows desc file - no_such_desc.win");
}

TEST_F(WinfoTest, AClosingWordWithoutItsOpeningOneIsThatFilesError) {
    // A damaged GADGET or WINDOW line once left its END or END_WINDOW to move
    // the store past the counted room, and a later file took the blame.
    struct Case {
        std::string text;
        std::string message;
    } cases[] = {
        {"WINDOW WND_GUIEDIT\nEND_WINDOW\nEND_WINDOW\n", "Winfos Info file error END_WINDOW at line 3 of "},
        {"WINDOW WND_GUIEDIT\nGADGXT BTN_UPDATE_APPLY\nAT 1 2\nEND\nEND_WINDOW\n", "Winfos Info file error END at line 4 of "},
        {"END_WINDOW\n", "Winfos Info file error END_WINDOW at line 1 of "},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.text);
        ResetWindowDescriptions();
        path_ = writeTestFile("winfo", "fatal.win", c.text);
        c.message += path_;
        EXPECT_FATAL(LoadWindowDescriptions(path_.c_str(), nullptr), c.message);
    }
    // Included (from the q71data folder below the base directory, which KBT
    // names): the included file is named, not the one that includes it.
    ResetWindowDescriptions();
    const std::filesystem::path folder = testWorkDir("winfo");
    std::filesystem::create_directories(folder / "q71data");
    writeTestFile("winfo", "q71data/inner.win", "WINDOW WND_GUIEDIT\nEND\nEND_WINDOW\n");
    setenv("KBT", folder.c_str(), 1);
    resetBaseDir();
    const std::string inner = FindDataFile("inner.win");
    path_ = writeTestFile("winfo", "outer.win", "OPEN_FILE inner.win\n");
    EXPECT_FATAL(LoadWindowDescriptions(path_.c_str(), nullptr), "Winfos Info file error END at line 2 of " + inner);
}

TEST_F(WinfoTest, SidesThatAreNoNumberOrTooLargeAreFatalWithFileAndLine) {
    // Such sides once went on to the screens, whose picture of that size
    // failed as if the disk were full.
    struct Case {
        std::string text;
        std::string message;
    } cases[] = {
        {"WINDOW WND_GUIEDIT\nDIM 800 xyz\n", "Winfos Info file error DIM at line 2 of "},
        {"WINDOW WND_GUIEDIT\nDIM 2147483647 10\n", "Winfos Info file error DIM at line 2 of "},
        {"WINDOW WND_GUIEDIT\nDIM -1 10\n", "Winfos Info file error DIM at line 2 of "},
        {"WINDOW WND_GUIEDIT\nBMPDIM 0 10\n", "Winfos Info file error BMPDIM at line 2 of "},
        {"WINDOW WND_GUIEDIT\nGADGET BTN_UPDATE_APPLY\nBMPDIM 10 4097\n", "Winfos Info file error BMPDIM at line 3 of "},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.text);
        ResetWindowDescriptions();
        path_ = writeTestFile("winfo", "fatal.win", c.text);
        c.message += path_;
        EXPECT_FATAL(LoadWindowDescriptions(path_.c_str(), nullptr), c.message);
    }
    ResetWindowDescriptions();
    load("WINDOW WND_GUIEDIT\nDIM 0 600\nBMPDIM 4096 1\nEND_WINDOW\n");
    EXPECT_EQ(WinfoStore.windows[0].height, 600);
    EXPECT_EQ(WinfoStore.windows[0].tileWidth, 4096);
}

TEST_F(WinfoTest, AReloadWithLargerCountsIsRefusedNotWrittenPast) {
    load("WINDOW WND_GUIEDIT\nEND_WINDOW\n");
    path_ = writeTestFile("winfo", "bigger.win", "WINDOW WND_GUIEDIT\nEND_WINDOW\nWINDOW WND_UPDATE\nEND_WINDOW\n");
    EXPECT_FATAL(LoadWindowDescriptions(path_.c_str(), nullptr), "Too many winfos 2, line 3");
    path_ = writeTestFile("winfo", "gadgets.win", "WINDOW WND_GUIEDIT\nGADGET BTN_UPDATE_APPLY\nEND\n");
    EXPECT_FATAL(LoadWindowDescriptions(path_.c_str(), nullptr), "Too many winfo positions 1, line 2");
}

TEST_F(WinfoTest, DefinedBitmapsAreCutFromTheBackgroundInsideItsEdges) {
    std::string sheet = sheetPath();
    load("LOAD_BACKGROUND " + sheet + " SIZE 16 8\n" +
         "DEFINE_BITMAP ID 7 AT 2 1 DIM 3 2\n"
         "DEFINE_BITMAP ID 8 AT 14 -1 DIM 4 3\n"  // hangs off the right and the top
         "NUM_WINDOWS\n");
    ASSERT_EQ(WinfoStore.bitmapIds[7], 0);
    const WinfoBitmap& inside = WinfoStore.bitmaps[0];
    ASSERT_NE(inside.pixels, nullptr);
    EXPECT_EQ(std::vector<int>(inside.pixels, inside.pixels + 6), (std::vector<int>{18, 19, 20, 34, 35, 36}));
    EXPECT_EQ(inside.palette[3 * 200], 200 >> 2);  // the picture's 6-bit guns
    const WinfoBitmap& edge = WinfoStore.bitmaps[1];
    ASSERT_NE(edge.pixels, nullptr);
    // Row 0 lies above the picture, columns 2-3 beyond its right edge: left as made (0).
    EXPECT_EQ(std::vector<int>(edge.pixels, edge.pixels + 12), (std::vector<int>{0, 0, 0, 0, 14, 15, 0, 0, 30, 31, 0, 0}));
}

TEST_F(WinfoTest, CreatorsCopyTheDescriptionOrKeepTheRecord) {
    load("WINDOW WND_GUIEDIT\nAT 50 60\nDIM 300 200\nTITLE \"Update window\"\n"
         "GADGET BTN_UPDATE_APPLY AT 10 20 DIM 80 24 TEXT Apply END\n"
         "TOOLTIP BTN_UPDATE_APPLY TEXT \"Apply the changes\"\n"
         "END_WINDOW\n");
    GuiWindow window;
    window.windowId = GUIEDIT;
    AddWinfoWindow(&window);
    EXPECT_EQ(std::vector<int>({window.x, window.y, window.width, window.height}), (std::vector<int>{50, 60, 300, 200}));
    EXPECT_STREQ(window.title, "Update window");
    EXPECT_EQ(WinfoStore.windows[0].live, &window);
    ButtonRecord described;
    described.gadgetId = 1;
    AddWinfoButton(&described, &window, BUTTON_KIND_PUSH);
    EXPECT_EQ(std::vector<int>({described.x, described.y, described.width, described.height}),
              (std::vector<int>{10, 20, 80, 24}));
    EXPECT_STREQ(described.text, "Apply");
    EXPECT_EQ(WinfoStore.gadgets[0].kind, WINFO_BUTTON);
    EXPECT_EQ(WinfoStore.gadgets[0].record, &described);
    ButtonRecord own;
    own.gadgetId = 2;  // not described: keeps its own place
    own.x = 3;
    own.y = 4;
    own.width = 50;
    own.height = 20;
    own.text = "Own";
    AddWinfoButton(&own, &window, BUTTON_KIND_PUSH);
    EXPECT_GE(own.slot, 0);
    plat::Rect rect;
    plat::GetWindowRect(Gui.buttons.entries[own.slot].hwnd, &rect);
    EXPECT_EQ(rect.right - rect.left, 50);
    // A tooltip lookup for a gadget without one returns 0 and shows nothing.
    RegisterToolTipClass();
    EXPECT_EQ(UpdateGadgetToolTip(2, &window), 0);
    EXPECT_EQ(ToolTip.timer.load(), 0u);
    EXPECT_EQ(UpdateGadgetToolTip(1, &window), 1);
    EXPECT_EQ(ToolTip.timer.load(), TOOLTIP_DELAY_MS);
    EXPECT_STREQ(ToolTip.text->text, "Apply the changes");
}

TEST_F(WinfoTest, AnExcludeListOfThreeLeavesTheLastLit) {
    load("WINDOW WND_GUIEDIT\n"
         "GADGET BTN_UPDATE_APPLY AT 0 0 DIM 20 20 END\n"
         "GADGET BTN_UPDATE_CANCEL AT 20 0 DIM 20 20 END\n"
         "GADGET BTN_UPDATE_QUIT AT 40 0 DIM 20 20 END\n"
         "GADGET BMREG_GUIEDIT AT 0 40 DIM 20 20 END\n"
         "EXCLUDE BTN_UPDATE_APPLY BTN_UPDATE_CANCEL BTN_UPDATE_QUIT\n"
         "END_WINDOW\n");
    GuiWindow window;
    window.windowId = GUIEDIT;
    AddWinfoWindow(&window);
    OwnerDrawRecord buttons[3];
    for (int i = 0; i < 3; ++i) {
        buttons[i].gadgetId = i;
        AddWinfoOwnerDraw(&buttons[i], &window, OWNERDRAW_TOGGLE);
    }
    ApplyExcludeLists(&window);
    EXPECT_EQ(std::vector<int>({buttons[0].state, buttons[1].state, buttons[2].state}), (std::vector<int>{0, 0, 1}));
    EXPECT_GE(WinfoStore.excludes[0].group, 0);

    // A list naming a gadget that is not an owner-drawn button is fatal.
    ResetWindowDescriptions();
    load("WINDOW WND_GUIEDIT\nGADGET BTN_UPDATE_APPLY END\nEXCLUDE BTN_UPDATE_APPLY\nEND_WINDOW\n", "other.win");
    GuiWindow second;
    second.windowId = GUIEDIT;
    AddWinfoWindow(&second);
    ButtonRecord plain;
    plain.gadgetId = 1;
    AddWinfoButton(&plain, &second, BUTTON_KIND_PUSH);
    EXPECT_FATAL(ApplyExcludeLists(&second), "Only Owner Draw gadgets can be specified in exclude lists.");
}

TEST_F(WinfoTest, TextTablesHaveTheirCountsAndExamples) {
    EXPECT_STREQ(FindWinfoText("CANC"), "Cancel");
    EXPECT_STREQ(FindWinfoText("STATS"), "Event Log");
    EXPECT_STREQ(FindWinfoText("GBASED"), "GB");
    EXPECT_STREQ(FindWinfoText("GRID"), "Allegiances");
    EXPECT_STREQ(FindWinfoText("INS"), "Copy");
    EXPECT_STREQ(FindWinfoText("MAP_SAMS"), "SAM AA");
    EXPECT_EQ(FindWinfoText("canc"), nullptr);
    EXPECT_STREQ(FindWinfoTooltipText("hills"), "Fly mission over Ethiopean hills.");
    EXPECT_STREQ(FindWinfoTooltipText("you"), "Start behind the enemy");
    EXPECT_STREQ(FindWinfoTooltipText("log_ok"), "Confirm Login Details & Enter VDX");
    EXPECT_STREQ(FindWinfoTooltipText("wpol"), "Filter Petrol, Oil and Lubricant Targets");
    EXPECT_STREQ(FindWinfoTooltipText("mh_2_h"), "Head to Head and Team Play");
    // Every key unique, every text non-empty.
    for (const auto* table : {WinfoTexts, WinfoTooltipTexts}) {
        int count = table == WinfoTexts ? WINFO_TEXT_KEYS : WINFO_TOOLTIP_KEYS;
        for (int i = 0; i < count; ++i) {
            EXPECT_NE(table[i].text[0], '\0') << table[i].key;
            for (int j = i + 1; j < count; ++j) EXPECT_STRNE(table[i].key, table[j].key);
        }
    }
}

// Loads the data tree's own window descriptions as the game reads them at
// start (base directory the build folder); the loader's result.
int loadOurDescriptions(std::int32_t* windows) {
    setenv("KBT", Q71_BINARY_DIR, 1);
    resetBaseDir();  // the base directory is read once and kept
    std::string file = std::string(Q71_BINARY_DIR) + "/q71data/windesc.win";
    int result = LoadWindowDescriptions(file.c_str(), windows);
    unsetenv("KBT");
    resetBaseDir();
    return result;
}

TEST_F(WinfoTest, OurDescriptionFileLoads) {
    std::int32_t windows = 0;
    ASSERT_EQ(loadOurDescriptions(&windows), 1);
    EXPECT_GE(windows, 1);
    EXPECT_GE(WinfoStore.bitmapIds[4], 0);
    EXPECT_NE(WinfoStore.bitmaps[WinfoStore.bitmapIds[4]].pixels, nullptr);
}

// Every window of our descriptions, walked as a whole so a screen added later
// is covered too: each gadget lies inside its window; each text (a caption, a
// label) fits its box in its font, with 2 pixels to spare on either side; and
// no two gadgets that show something of their own (a text or a bitmap region)
// overlap.
TEST_F(WinfoTest, EveryTextOfOurDescriptionsFitsItsBoxInsideItsWindow) {
    std::int32_t windows = 0;
    ASSERT_EQ(loadOurDescriptions(&windows), 1);
    ASSERT_TRUE(plat::fontAvailable());
    // The window system's face for a gadget without a font, else its system font.
    auto fontOf = [](const WinfoGadget& g) {
        if (g.font < 0 || g.font >= WINFO_SYSTEM_FONTS) return 0;
        const WinFont& font = WinfoStore.systemFonts[g.font];
        const int id = plat::fontOpen(font.face, font.height, font.weight);
        EXPECT_GT(id, 0) << "system font " << g.font;
        return id;
    };
    auto pictureName = [](const std::string& text) {
        const std::size_t dot = text.rfind('.');
        std::string extension = dot == std::string::npos ? "" : text.substr(dot + 1);
        for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return extension == "pcx" || extension == "lbm";  // a BMPFILE region's picture, not a text
    };
    int texts = 0;
    for (int i = 0; i < windows; ++i) {
        const Winfo& w = WinfoStore.windows[i];
        std::vector<const WinfoGadget*> shown;
        for (int k = 0; k < w.gadgetCount; ++k) {
            const WinfoGadget& g = *WinfoGadgetAt(i, k);
            const std::string where = "window " + std::to_string(w.windowId) + " gadget " + std::to_string(g.gadgetId);
            // The message box (mphelp) is sized and laid out for its message when shown.
            if (g.width > 0 && g.height > 0 && w.windowId != MESSAGE_BOX) {
                EXPECT_TRUE(g.x >= 0 && g.y >= 0 && g.x + g.width <= w.width && g.y + g.height <= w.height)
                    << where << " at " << g.x << "," << g.y << " size " << g.width << "x" << g.height
                    << " leaves its window of " << w.width << "x" << w.height;
            }
            const std::string text = g.text;
            if (!text.empty() && !pictureName(text)) {
                ++texts;
                const int font = fontOf(g);
                // A text with a FORMAT box is laid out in it; others in the gadget's rectangle.
                const bool boxed = g.formatA > 0 && g.formatB > 0;
                const int boxWidth = boxed ? g.formatA : g.width, boxHeight = boxed ? g.formatB : g.height;
                const int width = plat::fontTextWidthOf(font, text.c_str(), static_cast<int>(text.size()));
                EXPECT_LE(width + 4, boxWidth) << where << " \"" << text << "\" is " << width << " pixels wide";
                EXPECT_LE(plat::fontCellHeightOf(font), boxHeight) << where << " \"" << text << "\"";
            }
            if (g.width > 0 && g.height > 0 && (!text.empty() || g.formatA > 0)) shown.push_back(&g);
        }
        // A bitmap region may carry a control wholly inside it (a button on a
        // full-screen picture); any other overlap hides one gadget's text.
        auto regionHolds = [](const WinfoGadget& region, const WinfoGadget& g) {
            return region.text[0] == '\0' && region.formatA > 0 && g.x >= region.x && g.y >= region.y &&
                   g.x + g.width <= region.x + region.width && g.y + g.height <= region.y + region.height;
        };
        for (std::size_t a = 0; a < shown.size() && w.windowId != MESSAGE_BOX; ++a)
            for (std::size_t b = a + 1; b < shown.size(); ++b) {
                const WinfoGadget& p = *shown[a];
                const WinfoGadget& q = *shown[b];
                const bool apart = p.x + p.width <= q.x || q.x + q.width <= p.x || p.y + p.height <= q.y ||
                                   q.y + q.height <= p.y;
                EXPECT_TRUE(apart || regionHolds(p, q) || regionHolds(q, p))
                    << "window " << w.windowId << ": gadgets " << p.gadgetId << " and " << q.gadgetId << " overlap";
            }
    }
    EXPECT_GT(texts, 40);  // the walk reached the screens' captions
}

}  // namespace
