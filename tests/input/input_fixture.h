// Shared set-up of the input tests: a player flying a plane of the store,
// the game key state cleared, the banks built, the stand-ins back at their
// start, and helpers that press keys as the window thread's handler sees them.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "ai/commsmenu.h"
#include "ai/planeai.h"
#include "ai/waypoint.h"
#include "cockpit/hudvars.h"
#include "cockpit/gamemsg.h"
#include "cockpit/input_pending.h"
#include "cockpit/zoom.h"
#include "core/datapath.h"
#include "core/gametime.h"
#include "core/memory.h"
#include "flight/damage.h"
#include "flight/fmodel.h"
#include "input/controls.h"
#include "input/keyboard.h"
#include "input/keycmd.h"
#include "input/keycmds.h"
#include "missions/gameopts.h"
#include "platform/window.h"
#include "render/gameprint.h"
#include "render/heavenly.h"
#include "render/ss.h"
#include "sim/gamestate.h"
#include "sim/planestate.h"
#include "sim/predict.h"
#include "sim/release.h"
#include "sim/stations.h"
#include "sim/weapontypes.h"
#include "sim/wpalien.h"
#include "tests/support/fatal_throw.h"

namespace inputtest {

// The key data word of a key message: scan code in bits 16-23, the extended flag.
inline plat::LPARAM keyData(unsigned scan, bool extended = false) {
    return static_cast<plat::LPARAM>((scan & 0xFF) << 16 | (extended ? plat::KF_EXTENDED_BIT : 0u) | 1u);
}
inline void down(unsigned scan, bool extended = false) { GameKeyHandler(0, plat::WM_KEYDOWN, 0, keyData(scan, extended)); }
inline void up(unsigned scan, bool extended = false) { GameKeyHandler(0, plat::WM_KEYUP, 0, keyData(scan, extended)); }
inline void sysDown(unsigned scan) { GameKeyHandler(0, plat::WM_SYSKEYDOWN, 0, keyData(scan)); }
inline void sysUp(unsigned scan) { GameKeyHandler(0, plat::WM_SYSKEYUP, 0, keyData(scan)); }
inline void hold(std::uint8_t code, bool on = true) { GameKeyState[code].store(on ? 1 : 0); }
// A key pressed and released between two passes: only the pending key is left.
inline void press(std::uint8_t code) { PendingKey.store(code); }

// The test planes share one stand-in supershape; the sequences run are kept.
inline std::vector<int>& sequencesRun() {
    static std::vector<int> runs;
    return runs;
}
inline std::int16_t noShape(const char*) { return 0; }
inline void noShapeCall(std::int16_t) {}
inline void recordSequence(std::int16_t, int n) { sequencesRun().push_back(n); }
inline const SuperShapeCallRedirect noShapes = {noShape, noShapeCall, noShapeCall, recordSequence};

class InputTest : public ::testing::Test {
protected:
    void SetUp() override {
        FatalError = ThrowingFatalError;
        // The Q-71's part shapes load from the built data tree whatever the
        // working folder.
        setenv("KBT", Q71_BINARY_DIR, 1);
        resetBaseDir();
        emmInit();
        SsCallRedirect = &noShapes;
        sequencesRun().clear();
        AllocPlaneTable();
        AllocPlanes();
        ResetPlanes();
        CreatePlane(0, 5, 0, 0, 0, 0, 0);
        plane = GetPlane(0);
        plane->selectedStation = 20;
        PlayerPlaneId = 0;
        PlayerState = PlayerStateRecord{};
        PlayerState.controlMode = CONTROL_MODE_FLYING;
        PlayerControlState = PlayerControlStateRecord{};
        // No flight model flies the new plane until a test selects one (a
        // model an earlier test left would copy its own plane over this one).
        PlayerFlightModel = FlightModelState{};
        NetGameActive = 0;
        GameMode = GAME_MODE_SINGLE;
        Paused = 0;
        PauseRequest = 0;
        PlayState = 0;
        FrameTicks = 1;
        ClearGameKeys();
        ClearKeyRing();
        ResetPlayerControls();
        DisplayKeyMode = 0;
        InstrumentSelection = 0;
        CheatMode = 0;
        CheatPosition = 0;
        CommsMenuShown = 0;
        EndTextEntry();
        GameMessage.text[0] = 0;
        std::memset(GameOptions, 0, sizeof GameOptions);
        hudmode = HUD_MODE_NAV;
    }
    void TearDown() override {
        PlayerPlaneId = -1;
        PlayerFlightModel = FlightModelState{};
        FreePlanes();
        SsCallRedirect = nullptr;
        unsetenv("KBT");
        resetBaseDir();
    }
    Plane* plane = nullptr;
};

}  // namespace inputtest
