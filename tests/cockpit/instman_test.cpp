// The instrumentation file reader: its fatal texts, line flags, capacities,
// the buffer's exact size, the cache, the search order and the records it
// builds, and our own q71.ins.
#include "cockpit/instman.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cockpit/buttons.h"
#include "cockpit/mfdview.h"
#include "tests/cockpit/cockpit_fixture.h"

namespace {

using InstManTest = InstrumentFixture;

// One fatal case: a whole file body and the exact text loadFatal must return. Line numbers in the
// texts count from 1 at the body's first line.
struct FatalCase {
    std::string file;
    const char* message;
};

// The messages are compared character for character, so their differing prefixes ("InstMan",
// "Instman()", "Instman", none) and their spelling must stay as the reader writes them.
TEST_F(InstManTest, EachErrorIsFatalWithItsLine) {
    const std::string b = "BUFFER 4000\n";
    const std::string m = b + "MFD a\nMAP 2 0 0 10 10\n";
    const std::vector<FatalCase> cases = {
        {"BUFFER 4000\nBUFFER 4000\n", "InstMan - Too many buffer commands at line 2"},
        {"BUFFER 0\n", "InstMan - Unable to allocate buffer at line 1"},
        {"BUFFER 99999999\n", "InstMan - Unable to allocate buffer at line 1"},
        {"MFD a\n", "InstMan - mfd_alloc() called before buffer has been initialised"},
        {"BUFFER 4000\nMFD a\nMFD b\n", "InstMan - Nested MFD command at line 3"},
        {"BUFFER 4000\nENDMFD\n", "InstMan - Missing MFD for ENDMFD at line 2"},
        {"BUFFER 4000\nSCREEN 0 0 10 10\n", "InstMan - SCREEN command outside MFD at line 2"},
        {"BUFFER 4000\nMAP 2 0 0 10 10\n", "InstMan - MAP command outside MFD at line 2"},
        {"BUFFER 4000\nBACKDROP 2 0 0 1 1 0 0 1 1\n", "InstMan - BACKDROP command outside MFD at line 2"},
        {"BUFFER 4000\nMFD a\nBACKDROP 2 0 0 1 1 0 0 1 1\n", "InstMan - BACKDROP without preceeding screen at line 3"},
        {"BUFFER 4000\nMFD a\nSCREEN 0 0 9 9\nBACKDROP 2 0 0 1 1 0 0 1 1\nBACKDROP 2 0 0 1 1 0 0 1 1\n",
         "InstMan - BACKDROP redefined at line 5"},
        {"BUFFER 4000\nZOOMSPEC 1 2 3 4 5 6\n", "InstMan - ZOOMSPEC command outside MFD at line 2"},
        {"BUFFER 4000\nCLSMAP 2 0 0 1 1\n", "Instman() - CLSMAP command outside MFD at line 2"},
        {"BUFFER 4000\nFONT small 8\n", "Instman() - Font command without MAP / SCREEN / LOADHUD command at line 2"},
        {"BUFFER 4000\nMFD a\nSCREEN 0 0 9 9 FONT small 0\n", "Instman() - Unable to open font \"small\",0 at line 3"},
        {"BUFFER 4000\nMFD a\nBUTTON x 0 0 1 1\n", "InstMan - BUTTON command not allowed on MFD with no MAP, see line 3"},
        {"BUFFER 4000\nBUTTON x 0 0 1 1\n", "InstMan - BUTTON command outside MFD at line 2"},
        {m + ("BUTTON x 0 0 1 1\nTOGBUTTON y 0 0 1 1\n"), "InstMan - Nested BUTTON command at line 5"},
        {m + ("BUTTON x 0 0 1 1\nENDMFD\n"), "InstMan - MFD closed with open BUTTON at line 5"},
        {m + ("ENDBUTTON\n"), "InstMan - Missing BUTTON for ENDBUTTON at line 4"},
        {m + ("ONIMAGE 2 0 0\n"), "InstMan - Missing BUTTON command for ONIMAGE at line 4"},
        {m + ("OFFIMAGE 2 0 0\n"), "InstMan - Missing BUTTON command for OFFIMAGE at line 4"},
        {m + ("PUSHBUTTON x 0 0 1 1\nONIMAGE 2 0 0\nONIMAGE 2 0 0\n"),
         "InstMan - Too many ONIMAGE commands at line 6"},
        {m + ("BUTTON x 0 0 1 1\nOFFIMAGE 2 0 0\nOFFIMAGE 2 0 0\n"),
         "InstMan - Too many OFFIMAGE commands at line 6"},
        {m + ("DEFAULT ON\n"), "InstMan - Missing BUTTON command for DEFAULT at line 4"},
        {m + ("BUTTON x 0 0 1 1\nDEFAULT maybe\n"), "InstMan - Invalid DEFAULT \"maybe\" at line 5"},
        {m + ("EXCLUDE a\n"), "InstMan - Missing BUTTON command for EXCLUDE at line 4"},
        {m + ("BUTTON x 0 0 1 1\nEXCLUDE\n"), "Missing exclusion list at line 5"},
        {m + ("LINK a\n"), "InstMan - Missing BUTTON command for LINK at line 4"},
        {m + ("BUTTON x 0 0 1 1\nLINK ; none\n"), "Instman - Missing LINK list at line 5"},
        {m + ("HINTTEXT \"a b\"\n"), "InstMan - Missing BUTTON command for HINTTEXT at line 4"},
        {m + ("BUTTON x 0 0 1 1\nHINTTEXT a\nHINTTEXT b\n"), "InstMan - Too many HINTTEXT commands at line 6"},
        {m + ("BUTTONTEXT a\n"), "InstMan - Missing BUTTON command for BUTTONTEXT at line 4"},
        {m + ("BUTTON x 0 0 1 1\nBUTTONTEXT a\nBUTTONTEXT b\n"),
         "InstMan - Too many BUTTONTEXT commands at line 6"},
        {"LOADHUD hud1\n", "InstMan - LOADHUD prior to BUFFER command at line 1"},
        {"BUFFER 4000\nLOADHUD nohud\n", "ERROR: Unable to find HUD file - nohud"},
        // Our mends: sizes, slots, a ZOOMSPEC or DETAIL without its line.
        {"SETVIRTUALSIZE 0 100 0 0\n", "InstMan - Invalid size at line 1"},
        {"BUFFER 4000\nMFD a\nSCREEN 0 0 -5 10\n", "InstMan - Invalid size at line 3"},
        {"BUFFER 4000\nMFD a\nMAP 2 0 0 10 0\n", "InstMan - Invalid size at line 3"},
        {"BUFFER 4000\nLOADHUD hud1 VP 640 0 320 200\n", "InstMan - Invalid size at line 2"},
        {"BUFFER 4000\nMFD a\nMAP 961 0 0 10 10\n", "InstMan - Invalid slot at line 3"},
        {"BUFFER 4000\nMFD a\nMAP -1 0 0 10 10\n", "InstMan - Invalid slot at line 3"},
        {"BUFFER 4000\nMFD a\nZOOMSPEC 1 2 3 4 5 6\n", "InstMan - ZOOMSPEC without preceeding screen at line 3"},
        {"BUFFER 4000\nMFD a\nDETAIL 2\n", "InstMan - DETAIL command without SCREEN / MAP command at line 3"},
        {"BUFFER 4000\nLOADHUD hud1 x DETAIL 2\n", "InstMan - DETAIL command without SCREEN / MAP command at line 2"},
    };
    for (const FatalCase& c : cases) {
        SCOPED_TRACE(c.file);
        // Each case starts from an emptied manager with the tables registered again. That way a
        // buffer, open MFD or loaded file left by one case cannot change the next case's outcome.
        ResetInstrumentManager();
        RegisterInstrumentTables(HudVariableTable, HudDisplayTable, ScreenLayoutTable, commands_);
        std::string expected = c.message;
        const std::string marker = "huddle_base";
        if (const auto at = expected.find(marker); at != std::string::npos) expected.replace(at, marker.size(), dir_.string());
        // loadFatal returns the text the reader stopped with, so each case has to stop.
        EXPECT_EQ(loadFatal(c.file), expected);
    }
}

// DETAIL and FONT are read only on the SCREEN, MAP and LOADHUD lines where they follow the
// geometry. A LOADHUD has the VP position first, so a FONT written there is not a flag.
TEST_F(InstManTest, LineFlagsTakeFontAndDetailOnlyOnTheirLines) {
    Instrumentation* inst = load(
        "BUFFER 4000\nMFD a\nSCREEN 10 20 300 200 DETAIL 2 FONT small 8\nMAP 5 0 0 64 64 DETAIL 0 FONT big 12\n"
        "ENDMFD\nLOADHUD hud1 FONT small 8\nLOADHUD hud1 VP 640 400 320 200 FONT big 12\n");
    ASSERT_NE(inst, nullptr);
    // Only one MFD is defined, so the list head is that MFD.
    MFD* mfd = inst->mfds;
    ASSERT_EQ(mfd->screenCount, 1);
    EXPECT_EQ(mfd->details[0], 2);
    // A FONT fills only the first free font of that line's viewport, so fonts[1] stays empty.
    EXPECT_EQ(mfd->screens[0]->fonts[0], LoadFont("small", 8));
    EXPECT_EQ(mfd->screens[0]->fonts[1], nullptr);
    EXPECT_EQ(mfd->mapDetail, 0);
    EXPECT_EQ(mfd->map->fonts[0], LoadFont("big", 12));
    // The MAP line says slot 5. Slots are written from 1 and stored from 0 throughout, so 5
    // becomes 4.
    EXPECT_EQ(mfd->map->textureSlot, 4);  // given from 1, stored from 0
    // "FONT" stands where VP may stand: dropped, and "small", "8" are no keywords.
    ASSERT_EQ(inst->hudCount, 2);
    // The first LOADHUD has no VP, so its viewport keeps the default 640-unit system drawn 320
    // pixels wide, and it has no font.
    EXPECT_EQ(inst->hudViewports[0]->fonts[0], nullptr);
    EXPECT_EQ(inst->hudViewports[0]->W, 640);
    EXPECT_EQ(inst->hudViewports[0]->pw, 320);
    // The second LOADHUD gives VP before FONT, so the font is taken.
    EXPECT_EQ(inst->hudViewports[1]->fonts[0], LoadFont("big", 12));
}

// The limits are eight SCREENs per MFD and six LOADHUDs per file.
TEST_F(InstManTest, EighthScreenAndSixthHudAreTheLastAccepted) {
    std::string screens = "BUFFER 8000\nMFD a\n";
    for (int i = 0; i < 8; ++i) screens += "SCREEN 0 0 10 10\n";
    Instrumentation* inst = load(screens + "ENDMFD\n");
    ASSERT_NE(inst, nullptr);
    EXPECT_EQ(inst->mfds->screenCount, 8);
    ResetInstrumentManager();
    EXPECT_EQ(loadFatal(screens + "SCREEN 0 0 10 10\n"), "InstMan - Too many  SCREEN command at line 11");

    std::string huds = "BUFFER 8000\n";
    for (int i = 0; i < 6; ++i) huds += "LOADHUD hud1\n";
    ResetInstrumentManager();
    inst = load(huds);
    ASSERT_NE(inst, nullptr);
    EXPECT_EQ(inst->hudCount, 6);
    ResetInstrumentManager();
    EXPECT_EQ(loadFatal(huds + "LOADHUD hud1\n"), "InstMan - Maximum number of HUDs exceeded at line 8");
}

TEST_F(InstManTest, BufferOfExactlyTheRecordsAndNamesLoadsAndOneByteLessStops) {
    // The instrumentation, one MFD record, "ab" and the file's name "t".
    const int exact = INSTRUMENTATION_BYTES + MFD_BYTES + 3 + 2;
    const std::string body = "MFD ab\nENDMFD\n";
    Instrumentation* inst = load("BUFFER " + std::to_string(exact) + "\n" + body);
    ASSERT_NE(inst, nullptr);
    // Every byte of the buffer is used, so the records and names fill it exactly.
    EXPECT_EQ(InstManBytesAvailable(), 0);
    EXPECT_STREQ(inst->name, "t");
    ResetInstrumentManager();
    EXPECT_EQ(loadFatal("BUFFER " + std::to_string(exact - 1) + "\n" + body),
              "InstMan - buffer overflow, requested 2, 1 available");
}

TEST_F(InstManTest, FileWithoutBufferYieldsNoInstrumentation) {
    // Without a BUFFER line no instrumentation record is made. Comment lines, SETVIRTUALSIZE and
    // an unknown word do not stop the reader.
    EXPECT_EQ(load("; nothing\nSETVIRTUALSIZE 200 100 100 50\nNOSUCHWORD 1 2\n"), nullptr);
    EXPECT_EQ(LoadedInstrumentations, nullptr);
}

// Names are looked up case-insensitively, as "Q71" finds "q71". The file is removed first, so only
// the loaded list can answer.
TEST_F(InstManTest, LoadedFileIsFoundAgainWithoutReadingIt) {
    Instrumentation* first = load("BUFFER 4000\nMFD left\nENDMFD\n", "q71");
    ASSERT_NE(first, nullptr);
    std::filesystem::remove(dir_ / "huddle" / "q71.ins");
    EXPECT_EQ(OpenInstrumentation("Q71"), first);
    EXPECT_EQ(SelectInstrumentation("Q71"), first);
    EXPECT_EQ(SelectedInstrumentation, first);
    // An unknown name returns null and keeps the earlier selection.
    EXPECT_EQ(SelectInstrumentation("other"), nullptr);
    EXPECT_EQ(SelectedInstrumentation, first);
    // A second file comes first in the list and counts on.
    Instrumentation* second = load("BUFFER 4000\n", "two");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(LoadedInstrumentations, second);
    // Loaded files form a list with the newest at its head, and their sequence numbers count up in
    // load order.
    EXPECT_EQ(second->next, first);
    EXPECT_EQ(first->sequence, 0);
    EXPECT_EQ(second->sequence, 1);
    // Registering the tables forgets every loaded file.
    RegisterInstrumentTables(HudVariableTable, HudDisplayTable, ScreenLayoutTable, commands_);
    EXPECT_EQ(FindInstrumentation("q71"), nullptr);
}

TEST_F(InstManTest, HudtestFolderIsSearchedFirstAndAMissingFileIsFatal) {
    // The same name exists in both places with different MFD names, so the MFD name shows which
    // copy was read.
    writeHuddle("t.ins", "BUFFER 4000\nMFD base\nENDMFD\n");
    std::filesystem::create_directories(dir_ / "hudtest");
    std::ofstream(dir_ / "hudtest" / "t.ins") << "BUFFER 4000\nMFD local\nENDMFD\n";
    Instrumentation* inst = OpenInstrumentation("t");
    ASSERT_NE(inst, nullptr);
    EXPECT_STREQ(inst->mfds->name, "local");
    // The missing-file text joins the base directory and "huddle" with backslashes.
    EXPECT_FATAL(OpenInstrumentation("missing"),
                 "OpenInstrumentation - unable to open file " + dir_.string() + "\\huddle\\missing.ins");
}

TEST_F(InstManTest, RecordsHoldWhatTheLinesSay) {
    Instrumentation* inst = load(
        "BUFFER 8000\nSETVIRTUALSIZE 200 100 100 50\nMFD Left extra words\nMAP 3 8 16 64 32\n"
        "SCREEN 10 20 300 200\nBACKDROP 7 1 2 3 4 5 6 7 8 over\nZOOMSPEC 1 2 3 4 5 6\nZOOMSPEC 6 5 4 3 2 1\n"
        "SCREEN 0 0 50 50\nBACKDROP 0 1 2 3 4 5 6 7 8 under\nCLSMAP 9 1 2 3 4\n"
        "TOGBUTTON one 1 2 3 4\nONIMAGE 0 1 1\nONIMAGE 5 6 7 HD 8 9 10 11 12\nOFFIMAGE 4 1 2 LD 1 1 1 1 1\n"
        "DEFAULT on\nEXCLUDE a b\nEXCLUDE c\nLINK d\nHINTTEXT \"the hint\"\nBUTTONTEXT ON\nENDBUTTON\n"
        "PUSHBUTTON two 0 0 1 1\nENDBUTTON\nENDMFD\nMFD nolayout\nENDMFD\n");
    ASSERT_NE(inst, nullptr);
    MFD* left = mfdNamed(inst, "Left");
    ASSERT_NE(left, nullptr);
    // MFDs are put at the head of the list, so the last one defined comes first.
    EXPECT_EQ(inst->mfds, mfdNamed(inst, "nolayout"));  // newest first
    EXPECT_EQ(left->layout, ScreenLayoutTable[3].layout);
    // "nolayout" matches no row of the layout table, so it gets no layout.
    EXPECT_EQ(inst->mfds->layout, nullptr);
    EXPECT_EQ(left->sequence, 0);
    EXPECT_EQ(left->xMin, -100);
    EXPECT_EQ(left->xMax, 99);
    EXPECT_EQ(left->yMin, -50);
    EXPECT_EQ(left->yMax, 49);
    // A SCREEN takes its unit width from SETVIRTUALSIZE (200 here).
    EXPECT_EQ(left->screens[0]->W, 200);
    EXPECT_EQ(left->map->W, 1000);  // a MAP always has the 1000 x 1000 system
    EXPECT_EQ(left->map->px, 8);
    // "MAP 3" is stored as slot 2.
    EXPECT_EQ(left->map->textureSlot, 2);
    const MFDBackdrop& over = *left->backdrops[0];
    // BACKDROP 7 becomes slot 6. The trailing "over" sets BACKDROP_OVER, while "under" leaves the
    // flags at 0.
    EXPECT_EQ(over.slot, 6);
    EXPECT_EQ(over.tx1, 1);
    EXPECT_EQ(over.y2, 8);
    EXPECT_EQ(over.flags, BACKDROP_OVER);
    // A backdrop slot of 0 becomes -1.
    EXPECT_EQ(left->backdrops[1]->slot, -1);
    EXPECT_EQ(left->backdrops[1]->flags, 0);
    // Both ZOOMSPEC lines follow the first SCREEN, so they share screen 0. The second screen has
    // none.
    EXPECT_EQ(left->zoomSpecs[0]->values[0], 6);  // the second replaces the first
    EXPECT_EQ(left->zoomSpecs[1], nullptr);
    // CLSMAP 9 1 2 3 4 stores slot 8 and keeps the four texture values as given.
    EXPECT_EQ(left->clearSlot, 8);
    EXPECT_EQ(left->clearTy2, 4);

    MFDButton* two = left->buttons;
    ASSERT_NE(two, nullptr);
    // Buttons are also kept newest first, so "one" follows "two".
    MFDButton* one = two->next;
    ASSERT_NE(one, nullptr);
    EXPECT_STREQ(two->name, "two");
    EXPECT_EQ(two->flags, BUTTON_PUSH);
    EXPECT_EQ(two->sequence, 1);
    EXPECT_EQ(one->flags, BUTTON_TOGGLE);
    EXPECT_EQ(one->w, 3);
    // The ONIMAGE with slot 0 neither sets the image nor counts toward the limit. The second
    // ONIMAGE, slot 5, gives 4.
    EXPECT_EQ(one->on.slot, 4);  // the slot-0 line before it did not count
    EXPECT_EQ(one->hdOn.slot, 7);
    // The fields after HD fill the HD image: slot 8 becomes 7, and 12 is the last field, the
    // height.
    EXPECT_EQ(one->hdOn.h, 12);
    EXPECT_EQ(one->off.slot, 3);
    EXPECT_EQ(one->hdOff.slot, -1);  // "LD" is not "HD"
    // "on" is accepted in lower case as the default. The live state still starts at 0.
    EXPECT_EQ(one->defaultState, 1);
    EXPECT_EQ(one->state, 0);
    std::string excluded;
    for (ButtonNameLink* link = one->exclusions; link != nullptr; link = link->next) excluded += link->name;
    // Each EXCLUDE name is put at the head of the list, across both lines, so a, b, c reads back
    // as "cba".
    EXPECT_EQ(excluded, "cba");
    EXPECT_STREQ(one->links->name, "d");
    EXPECT_STREQ(one->hint, "the hint");
    EXPECT_STREQ(one->text, "ON");
    EXPECT_EQ(two->hint, nullptr);
}

TEST_F(InstManTest, SecondMapReplacesTheFirstAndUnloadFreesEveryViewport) {
    // The second MAP's width, 20, is the one kept.
    Instrumentation* inst = load("BUFFER 4000\nMFD a\nMAP 2 0 0 10 10\nMAP 3 1 1 20 20\nENDMFD\n");
    ASSERT_NE(inst, nullptr);
    EXPECT_EQ(inst->mfds->map->pw, 20);
    // After unloading, the leak check reports the first MAP's viewport if the replacement did not
    // free it.
    UnloadInstrumentations();  // the sanitizer's leak check sees any viewport left
    EXPECT_EQ(LoadedInstrumentations, nullptr);
}

// Our own instrumentation file, from the built data tree (its HUD lines
// load the built fonts).
TEST_F(InstManTest, OurInstrumentationLoadsWithItsMfdsHudsAndLamps) {
    // The built data tree becomes the base, so the real q71.ins and its fonts are read.
    useBase(Q71_BINARY_DIR);
    Instrumentation* inst = OpenInstrumentation("q71");
    ASSERT_NE(inst, nullptr);
    ASSERT_EQ(SelectInstrumentation("q71"), inst);
    EXPECT_EQ(inst->hudCount, 4);
    // Each of the four HUD modes has the 640-unit system, drawn at that mode's pixel size.
    const int sizes[4][2] = {{320, 200}, {640, 400}, {800, 600}, {1024, 768}};
    for (int mode = 0; mode < 4; ++mode) {
        EXPECT_EQ(inst->hudViewports[mode]->W, 640);
        EXPECT_EQ(inst->hudViewports[mode]->pw, sizes[mode][0]);
        EXPECT_EQ(inst->hudViewports[mode]->ph, sizes[mode][1]);
    }
    for (const char* name : {"left", "centre", "right", "bottom", "sleft", "tcentre", "sright", "calibrate"}) {
        SCOPED_TRACE(name);
        MFD* mfd = mfdFindMFD(name);
        ASSERT_NE(mfd, nullptr);
        EXPECT_NE(mfd->layout, nullptr);
        ASSERT_NE(mfd->map, nullptr);
        EXPECT_GT(mfd->map->textureSlot, 0);
        // "left" and "centre" carry eight screens and the other six MFDs four. Every screen has
        // both a backdrop and a ZOOMSPEC.
        const bool second = std::string(name) == "left" || std::string(name) == "centre";
        EXPECT_EQ(mfd->screenCount, second ? 8 : 4);
        for (int i = 0; i < mfd->screenCount; ++i) {
            EXPECT_NE(mfd->backdrops[i], nullptr);
            EXPECT_NE(mfd->zoomSpecs[i], nullptr);
        }
    }
    // "fullout" has no layout but does define a ZOOMSPEC for its fourth screen.
    MFD* fullout = mfdFindMFD("fullout");
    ASSERT_NE(fullout, nullptr);
    EXPECT_EQ(fullout->layout, nullptr);
    EXPECT_NE(fullout->zoomSpecs[3], nullptr);
    // Each warning lamp is a button of some MFD, and the lookup also reports which MFD owns it.
    for (const char* lamp : {"LockWarn", "RMissWarn", "IMissWarn", "LEngWarn", "REngWarn"}) {
        MFD* owner = nullptr;
        EXPECT_NE(mfdFindButton(lamp, &owner), nullptr) << lamp;
        EXPECT_NE(owner, nullptr);
    }
}

}  // namespace
