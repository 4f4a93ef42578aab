#include "sim/overlays.h"

#include "sim/gamemain.h"

std::uint8_t GameRezHiRes = 0;
std::uint8_t GameRezMode = 0;

int ScreenModeForRez(int rez) {
    switch (rez) {
    case 1: return 2;
    case 2: return 6;
    case 3: return 7;
    default: return 1;
    }
}

void SetGameRez() {
    const int mode = ScreenModeForRez(GameRez);
    GameRezHiRes = mode == 1 ? 0 : 1;
    GameRezMode = mode == 1 ? 0 : GameRez;
    if (FlightWindow.setScreenMode) FlightWindow.setScreenMode(mode);
    // PENDING: while the demonstration view is up the cockpit panel split is
    // set again (SetLetterboxRows), once the smart-view rows are built.
}
