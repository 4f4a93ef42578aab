// The screens' message box as a whole: ShowGuiMessage joins its texts and
// shows them in an OK-only box (window 42, from our "mphelp" description)
// that waits for the OK button; before the front end is built it only keeps
// the text.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "gui/frontloop.h"
#include "gui/guievent.h"
#include "gui/msgbox.h"
#include "gui/ownerdraw.h"
#include "guifixture.h"
#include "hwacl/tables.h"
#include "render/font.h"
#include "render/logbase.h"
#include "render/swdraw.h"

namespace {

// What the box showed while it waited, and the press that answers it.
struct Shown {
    int idleCalls = 0;
    int buttons = 0;  // shown owner-drawn buttons
    std::string text;
};
Shown shown;
GuiWindow boxRecord;  // any record of window 42 stands for the box's window in an event
std::int32_t pressGadget = 2;  // 2 OK, 3 Cancel

void pressWhenIdle() {
    if (shown.idleCalls++ == 0) {
        shown.text = LastGuiMessage;
        for (int slot = 0; slot < 500; ++slot) {
            const plat::Hwnd button = GetOwnerDrawHwnd(slot);
            if (button) ++shown.buttons;
        }
    }
    GuiEvent press;
    press.kind = DM_BUTTONPRESSED;
    press.b = pressGadget;
    press.window = &boxRecord;
    PushGuiEvent(&press);
}

class GuiMessageTest : public GuiThreadTest {
protected:
    void SetUp() override {
        GuiThreadTest::SetUp();
        savedDraw_ = CurrentDrawTable;
        savedFrame_ = CurrentFrameTable;
        savedLogbase_ = Logbase;
        InstallSoftwareSet(draw_, frame_, nullptr);
        CurrentDrawTable = &draw_;
        CurrentFrameTable = &frame_;
        setenv("KBT", Q71_BINARY_DIR, 1);
        resetBaseDir();
        std::int32_t windows = 0;
        const std::string file = std::string(Q71_BINARY_DIR) + "/q71data/windesc.win";
        ASSERT_EQ(LoadWindowDescriptions(file.c_str(), &windows), 1);
        GuiBitmapFonts[GUI_MESSAGE_FONT] = LoadFont("TOPAZPRO", 20);
        ASSERT_NE(GuiBitmapFonts[GUI_MESSAGE_FONT], nullptr);
        ResetGuiEventRing();
        boxRecord.windowId = 42;
        shown = Shown{};
        pressGadget = 2;
        MessageBoxIdle = pressWhenIdle;
    }
    void TearDown() override {
        MessageBoxIdle = nullptr;
        FrontEndBuilt = 0;
        GuiBitmapFonts[GUI_MESSAGE_FONT] = nullptr;  // the font loader keeps the font
        ResetGuiEventRing();
        Logbase = savedLogbase_;
        CurrentDrawTable = savedDraw_;
        CurrentFrameTable = savedFrame_;
        unsetenv("KBT");
        resetBaseDir();
        GuiThreadTest::TearDown();
    }
    DrawTable draw_{};
    FrameTable frame_{};
    DrawTable* savedDraw_ = nullptr;
    FrameTable* savedFrame_ = nullptr;
    LogbaseState savedLogbase_{};
};

TEST_F(GuiMessageTest, JoinsItsTextsIntoAnOkOnlyBoxThatWaitsForOk) {
    FrontEndBuilt = 1;
    pressGadget = 4;  // a press on the frame answers nothing: dropped, the box waits on
    MessageBoxIdle = [] {
        pressWhenIdle();
        if (shown.idleCalls >= 3) pressGadget = 2;
    };
    ShowGuiMessage("Request for more flights ", "has been denied.");
    const int calls = shown.idleCalls;
    EXPECT_EQ(shown.text, "Request for more flights has been denied.");
    EXPECT_EQ(shown.buttons, 1) << "kind 1 shows OK alone";
    EXPECT_GE(calls, 3) << "the box ended before OK was pressed";
    EXPECT_EQ(PeekGuiEvent(), nullptr) << "the box takes every event while it waits";
    for (int slot = 0; slot < 500; ++slot) {
        const plat::Hwnd button = GetOwnerDrawHwnd(slot);
        EXPECT_EQ(button, 0u) << "the box's buttons are gone";
    }
}

TEST_F(GuiMessageTest, KindsAndTheirAnswers) {
    struct Case {
        std::uint8_t kind;
        std::int32_t pressed;
        int buttons, answer;
    } cases[] = {{1, 2, 1, 1}, {0, 2, 2, 1}, {0, 3, 2, 2}, {2, 3, 2, 2}};
    for (const Case& c : cases) {
        shown = Shown{};
        pressGadget = c.pressed;
        EXPECT_EQ(ShowMessageBox("Abort the mission?", "Warning!", GuiBitmapFonts[GUI_MESSAGE_FONT], c.kind), c.answer)
            << "kind " << int(c.kind) << ", gadget " << c.pressed;
        EXPECT_EQ(shown.buttons, c.buttons) << "kind " << int(c.kind);
    }
}

TEST_F(GuiMessageTest, JoinedTextIsCutAt255CharactersAndDetailMayBeAbsent) {
    FrontEndBuilt = 1;
    const std::string message(300, 'a');
    ShowGuiMessage(message.c_str(), "tail");
    EXPECT_EQ(shown.text, std::string(255, 'a'));
    shown = Shown{};
    ShowGuiMessage("Promotion!");
    EXPECT_EQ(shown.text, "Promotion!");
}

TEST_F(GuiMessageTest, BeforeTheFrontEndIsBuiltTheTextIsOnlyKept) {
    FrontEndBuilt = 0;
    ShowGuiMessage("Demotion!", nullptr);
    EXPECT_STREQ(LastGuiMessage, "Demotion!");
    EXPECT_EQ(shown.idleCalls, 0) << "no box without the interface";
}

}  // namespace
