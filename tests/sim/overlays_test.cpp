#include <gtest/gtest.h>

#include "sim/gamemain.h"
#include "sim/overlays.h"

namespace {

TEST(SetGameRez, ModeAndHiResFlagFollowTheRezOption) {
    struct Case {
        std::uint8_t rez;
        int mode;
        std::uint8_t hiRes;
    };
    const Case cases[] = {{0, 1, 0}, {1, 2, 1}, {2, 6, 1}, {3, 7, 1}, {4, 1, 0}, {255, 1, 0}};
    const std::uint8_t saved = GameRez;
    for (const Case& c : cases) {
        EXPECT_EQ(ScreenModeForRez(c.rez), c.mode) << int(c.rez);
        GameRez = c.rez;
        GameRezHiRes = 7;
        int asked = 0;
        static int* askedMode;
        askedMode = &asked;
        FlightWindow.setScreenMode = [](int mode) { *askedMode = mode; };
        SetGameRez();
        FlightWindow.setScreenMode = nullptr;
        EXPECT_EQ(asked, c.mode) << int(c.rez);
        EXPECT_EQ(GameRezHiRes, c.hiRes) << int(c.rez);
    }
    GameRez = saved;
}

}  // namespace
