// The icon message window built from the data tree's window descriptions: it
// shows a picture and a text, OK and Cancel answer and hide it, a caller's
// callback takes its events; the window against its reference picture.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "core/datapath.h"
#include "core/dosfile.h"
#include "gui/feconfig.h"
#include "gui/guievent.h"
#include "gui/iconmsg.h"
#include "gui/winfo.h"
#include "guifixture.h"
#include "tests/support/golden.h"

namespace {

class IconMessageTest : public GuiThreadTest {
protected:
    void SetUp() override {
        GuiThreadTest::SetUp();
        // KBT names the folder the data tree is searched in, and resetBaseDir is called after each
        // change of it so that lookups made afterwards use the new value; TearDown undoes both in
        // the same order.
        setenv("KBT", Q71_BINARY_DIR, 1);
        resetBaseDir();
        char configPath[FindDataFileMax];
        std::snprintf(configPath, sizeof configPath, "%s", FindDataFile("q71gui.vdx"));
        ResetFrontEndConfig();  // read this tree's configuration, whatever an earlier test read
        ReadFrontEndConfig(configPath);
        LoadWindowDescriptions(FrontEndConfig.windowsDesc, nullptr);
        // The window is reset before it is created, so a window left over from an earlier test
        // cannot carry its state or answer into this one.
        ResetIconMessageWindow();
        CreateIconMessageWindow();
        // An 80 x 80 picture: a light square on a dark ground.
        for (int y = 0; y < 80; ++y)
            for (int x = 0; x < 80; ++x) pixels_[y * 80 + x] = (x > 20 && x < 60 && y > 20 && y < 60) ? 2 : 1;
        // The palette holds 256 RGB triples. Index 1 (bytes 3 to 5, 30/40/90) colours the dark
        // ground and index 2 (bytes 6 to 8, 240/200/60) the light square; index 0 stays black.
        palette_[3] = 30, palette_[4] = 40, palette_[5] = 90;
        palette_[6] = 240, palette_[7] = 200, palette_[8] = 60;
        picture_.width = picture_.height = 80;
        picture_.pixels = pixels_;
        picture_.palette = palette_;
    }
    void TearDown() override {
        ResetIconMessageWindow();
        ResetFrontEndConfig();
        unsetenv("KBT");
        resetBaseDir();
        GuiThreadTest::TearDown();
    }
    // Builds the button event the window itself would receive, with the gadget id in b, and
    // returns what the message handler returns: for OK with no callback that is 1.
    int press(std::int32_t gadget) {
        GuiEvent event;
        event.kind = DM_BUTTONPRESSED;
        event.b = gadget;
        event.window = &IconMessageWindow;
        return IconMessageEvent(&event);
    }
    bool shown() { return plat::IsWindowVisible(handleOf(IconMessageWindow)); }
    std::uint8_t pixels_[80 * 80];
    std::uint8_t palette_[768] = {};
    PictureEntry picture_;
};

// Answer codes: 0 while the window is up, 1 after OK and 2 after Cancel. Each ShowIconMessage
// clears the previous answer back to 0.
TEST_F(IconMessageTest, OkAndCancelAnswerAndHide) {
    ShowIconMessage(&picture_, "Save the campaign?", "kept for the caller", nullptr);
    EXPECT_TRUE(shown());
    EXPECT_STREQ(IconMessageSecondText, "kept for the caller");
    EXPECT_EQ(IconMessageAnswer, 0);
    EXPECT_EQ(press(ICON_MESSAGE_OK), 1);
    EXPECT_EQ(IconMessageAnswer, 1);
    EXPECT_FALSE(shown());
    ShowIconMessage(&picture_, "Again?", nullptr, nullptr);
    EXPECT_EQ(IconMessageAnswer, 0);
    press(ICON_MESSAGE_CANCEL);
    EXPECT_EQ(IconMessageAnswer, 2);
    EXPECT_FALSE(shown());
}

TEST_F(IconMessageTest, ACallersCallbackTakesTheEvents) {
    // The counter is static because the lambda captures nothing, which lets it stand where a plain
    // function pointer is expected. It is reset by hand because statics outlive each test run.
    static int calls;
    calls = 0;
    ShowIconMessage(&picture_, "Mine", "", [](GuiEvent*) {
        ++calls;
        return 0;
    });
    press(ICON_MESSAGE_OK);
    EXPECT_EQ(calls, 1);
    // When a callback takes the events, the answer stays 0 and the window stays up, so only
    // HideIconMessage closes it.
    EXPECT_EQ(IconMessageAnswer, 0);
    EXPECT_TRUE(shown());
    HideIconMessage();
    EXPECT_FALSE(shown());
}

TEST_F(IconMessageTest, TheWindowMatchesItsPicture) {
    ShowIconMessage(&picture_, "Save the campaign?", "", nullptr);
    // The queued paint messages are handled first; otherwise the desktop could be read before the
    // window is drawn.
    plat::pumpUntilIdle();
    const std::vector<std::uint32_t> desktop = plat::desktopPixels();
    EXPECT_TRUE(matchesGolden("tests/gui/golden/icon_message.png", desktop.data(), plat::DESKTOP_WIDTH,
                              plat::DESKTOP_HEIGHT));
}

}  // namespace
