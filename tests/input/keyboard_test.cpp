/*
 * Checks how the keyboard handlers turn window key messages into game key codes and record them in
 * three places: the per-code GameKeyState table, the single PendingKey slot and the key ring read
 * by ReadKeyRing. Each test starts with the minimise trap swapped for a counter, Alt and Ctrl
 * released, and the keys and ring cleared, so nothing carries over from another test. A handler
 * return of 2 marks a message the handler does not handle, as the Ctrl+Esc and system key cases
 * show.
 */
#include "input_fixture.h"

#include "gui/guiproc.h"
#include "hwacl/display.h"

using namespace inputtest;

namespace {

// Counts calls to the minimise trap. SetUp zeroes it and points KeyTrapMinimize at countMinimise,
// so the Alt+Tab and Ctrl+Esc tests can count minimises without minimising anything.
int minimised = 0;
void countMinimise() { ++minimised; }

class KeyboardTest : public InputTest {
protected:
    void SetUp() override {
        InputTest::SetUp();
        minimised = 0;
        KeyTrapMinimize = countMinimise;
        // With this setting, activation clears the key tables. ActivationClearsKeysUnlessKept
        // relies on this default.
        ResetKeysOnActivate();
        // Let go of Alt and Ctrl so no trap flag is left from another test.
        up(KEY_ALT);
        up(KEY_CTRL);
        // Clears the tables after the releases above, so each test starts with no key recorded and
        // an empty ring.
        ClearGameKeys();
        ClearKeyRing();
    }
    void TearDown() override {
        // Puts MinimizeGame back so the counter never outlives the fixture.
        KeyTrapMinimize = MinimizeGame;
        InputTest::TearDown();
    }
};

// Extended scan codes go through a lookup table. The listed codes up to 53 keep their value, the
// block 71 to 83 moves into 112 to 121, codes the table lacks or lies past give 0, and a
// non-extended code passes through unchanged. So keypad 8 stays 72 while Up becomes 121.
TEST_F(KeyboardTest, ExtendedKeysMapThroughTheirTable) {
    struct Case {
        unsigned scan;
        bool extended;
        std::uint8_t code;
    };
    const Case cases[] = {
        {29, true, 29},   // right Ctrl: below 53, its plain code
        {28, true, 28},   // keypad Enter
        {56, true, 56},   // right Alt
        {53, true, 53},   // keypad "/"
        {71, true, 115},  // Home
        {72, true, 121},  // Up
        {73, true, 119},  // Page Up
        {75, true, 117},  // Left
        {77, true, 120},  // Right
        {79, true, 114},  // End
        {80, true, 113},  // Down
        {81, true, 118},  // Page Down
        {82, true, 116},  // Insert
        {83, true, 112},  // Delete
        {85, true, 1},
        {92, true, 1},    // right Windows key
        {74, true, 0},    // an extended key the game does not know
        {255, true, 0},   // past the table's end
        {72, false, 72},  // keypad 8: not extended
    };
    for (const Case& c : cases)
        EXPECT_EQ(KeyCodeFromKeyData(keyData(c.scan, c.extended)), c.code) << "scan " << c.scan << " ext " << c.extended;
}

// Once read, a key leaves the ring, and the next read reports -1 because the ring is empty.
TEST_F(KeyboardTest, KeyDownRecordsKeyPendingAndRing) {
    down(30);
    EXPECT_EQ(GameKeyState[30].load(), 1);
    EXPECT_EQ(PendingKey.load(), 30);
    EXPECT_EQ(ReadKeyRing(), 30);
    EXPECT_EQ(ReadKeyRing(), -1);
    up(30);
    EXPECT_EQ(GameKeyState[30].load(), 0);
}

// Both Windows keys return 1 but leave every state entry, PendingKey and the ring untouched.
TEST_F(KeyboardTest, WindowsKeysChangeNothing) {
    for (plat::WPARAM key : {plat::WPARAM(0x5B), plat::WPARAM(0x5C)}) {
        EXPECT_EQ(GameKeyHandler(0, plat::WM_KEYDOWN, key, keyData(91, true)), 1);
        EXPECT_EQ(PendingKey.load(), 0);
        EXPECT_EQ(ReadKeyRing(), -1);
        for (const auto& entry : GameKeyState) ASSERT_EQ(entry.load(), 0);
    }
}

// With Alt down, Tab's press and its release each call the trap, giving two minimises. The release
// is passed on with 2, and Tab's state entry stays set.
TEST_F(KeyboardTest, AltTabMinimisesAndKeepsTabsEntry) {
    down(KEY_ALT);
    down(KEY_TAB);
    EXPECT_EQ(minimised, 1);
    EXPECT_EQ(GameKeyState[KEY_TAB].load(), 1);
    EXPECT_EQ(GameKeyHandler(0, plat::WM_KEYUP, 0, keyData(KEY_TAB)), 2);
    EXPECT_EQ(minimised, 2);
    EXPECT_EQ(GameKeyState[KEY_TAB].load(), 1) << "Tab's entry is not cleared on release";
}

TEST_F(KeyboardTest, CtrlEscMinimisesAndIsNotHandled) {
    down(KEY_CTRL);
    EXPECT_EQ(GameKeyHandler(0, plat::WM_KEYDOWN, 0, keyData(KEY_ESC)), 2);
    EXPECT_EQ(minimised, 1);
}

// Alt alone sets no state entry. The next key sets both Alt's entry and its own, plus PendingKey,
// but skips the ring. Releasing that key clears both entries.
TEST_F(KeyboardTest, AltCSetsAltAndPendingAndReleaseClearsBoth) {
    sysDown(KEY_ALT);
    EXPECT_EQ(GameKeyState[KEY_ALT].load(), 0) << "Alt alone only sets the trap flag";
    sysDown(46);
    EXPECT_EQ(GameKeyState[KEY_ALT].load(), 1);
    EXPECT_EQ(GameKeyState[46].load(), 1);
    EXPECT_EQ(PendingKey.load(), 46);
    EXPECT_EQ(ReadKeyRing(), -1) << "keys pressed with Alt do not go into the ring";
    sysUp(46);
    EXPECT_EQ(GameKeyState[KEY_ALT].load(), 0);
    EXPECT_EQ(GameKeyState[46].load(), 0);
}

// F10 arrives as a system key without Alt. It is taken and left pending, with Alt's entry clear.
// The other system codes in the loop are passed on with 2.
TEST_F(KeyboardTest, SystemF10IsRecordedWithoutAlt) {
    EXPECT_EQ(GameKeyHandler(0, plat::WM_SYSKEYDOWN, 0, keyData(KEY_F10)), 1);
    EXPECT_EQ(PendingKey.load(), KEY_F10);
    EXPECT_EQ(GameKeyState[KEY_ALT].load(), 0);
    for (unsigned code : {1u, 15u, 28u, 29u, 56u}) EXPECT_EQ(GameKeyHandler(0, plat::WM_SYSKEYDOWN, 0, keyData(code)), 2);
}

// Releasing one Shift clears both Shift entries, so a left Shift still held reads as up.
TEST_F(KeyboardTest, EitherShiftReleaseClearsBoth) {
    down(KEY_LSHIFT);
    down(KEY_RSHIFT);
    up(KEY_RSHIFT);
    EXPECT_EQ(GameKeyState[KEY_LSHIFT].load(), 0);
    EXPECT_EQ(GameKeyState[KEY_RSHIFT].load(), 0);
}

// Twenty presses of codes 16 to 35 overflow the ring, which keeps fifteen. The oldest five, 16 to
// 20, are lost, and reading oldest first gives 21 up to 35.
TEST_F(KeyboardTest, RingKeepsFifteenNewest) {
    for (int i = 0; i < 20; ++i) down(static_cast<unsigned>(16 + i));
    std::vector<int> read;
    for (int key; (key = ReadKeyRing()) != -1;) read.push_back(key);
    ASSERT_EQ(read.size(), 15u);
    EXPECT_EQ(read.front(), 16 + 5);
    EXPECT_EQ(read.back(), 16 + 19);
}

// KeepKeysOnActivate stops activation from clearing keys. After ResetKeysOnActivate, deactivation
// still keeps them, but the next activation clears both the state entry and PendingKey.
TEST_F(KeyboardTest, ActivationClearsKeysUnlessKept) {
    down(30);
    KeepKeysOnActivate();
    GameKeyHandler(0, plat::WM_ACTIVATE, plat::WA_ACTIVE, 0);
    EXPECT_EQ(GameKeyState[30].load(), 1);
    ResetKeysOnActivate();
    GameKeyHandler(0, plat::WM_ACTIVATE, plat::WA_INACTIVE, 0);
    EXPECT_EQ(GameKeyState[30].load(), 1) << "deactivation keeps the keys";
    GameKeyHandler(0, plat::WM_ACTIVATE, plat::WA_ACTIVE, 0);
    EXPECT_EQ(GameKeyState[30].load(), 0);
    EXPECT_EQ(PendingKey.load(), 0);
}

// The interface handler writes InterfaceKeyState and LastInterfaceKey, never GameKeyState. A right
// Shift release also clears the left Shift entry, and WM_CHAR is passed on. Switching KeyboardHook
// back to the game handler clears the interface table, and the hook is nulled at the end so later
// tests do not route through it.
TEST_F(KeyboardTest, InterfaceHandlerKeepsItsOwnTable) {
    ClearInterfaceKeys();
    EXPECT_EQ(InterfaceKeyHandler(0, plat::WM_KEYDOWN, 0, keyData(KEY_LSHIFT)), 1);
    EXPECT_EQ(InterfaceKeyState[KEY_LSHIFT].load(), 1);
    EXPECT_EQ(LastInterfaceKey.load(), KEY_LSHIFT);
    EXPECT_EQ(GameKeyState[KEY_LSHIFT].load(), 0);
    InterfaceKeyHandler(0, plat::WM_KEYUP, 0, keyData(KEY_RSHIFT));
    EXPECT_EQ(InterfaceKeyState[KEY_LSHIFT].load(), 0);
    EXPECT_EQ(InterfaceKeyHandler(0, plat::WM_CHAR, 0, 0), 2);
    UseInterfaceKeyHandler();
    ASSERT_NE(KeyboardHook, nullptr);
    EXPECT_EQ(KeyboardHook(0, plat::WM_KEYDOWN, 0, keyData(30)), 1);
    EXPECT_EQ(InterfaceKeyState[30].load(), 1);
    UseGameKeyHandler();
    EXPECT_EQ(InterfaceKeyState[30].load(), 0) << "switching handlers clears the interface keys";
    KeyboardHook(0, plat::WM_KEYDOWN, 0, keyData(31));
    EXPECT_EQ(GameKeyState[31].load(), 1);
    KeyboardHook = nullptr;
}

TEST_F(KeyboardTest, PresenterKeyEventsReachTheHandlerAsKeyCodes) {
    // The presenter packs scan code and extended flag into the key data word;
    // the handler must read the code from there, not from the virtual key.
    GameKeyHandler(0, plat::WM_KEYDOWN, 0x26 /* VK_UP */, keyData(72, true));
    // 121 is the table's code for extended 72, as in the first test.
    EXPECT_EQ(GameKeyState[121].load(), 1);
    EXPECT_EQ(GameKeyState[0x26].load(), 0);
}

}  // namespace
