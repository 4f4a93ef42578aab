// Set-up shared by the benchmarks that launch our default mission headless
// with the build folder as the base directory (KBT, unless set) through
// LaunchGame, from any current folder: a virtual
// clock (20 ms a frame, no sleeping), the software drawing set, the world
// data, the interface's window requests served on this thread with the front
// end's configuration and window descriptions (the loading picture shows in
// them), and the default mission's player description read as the
// single-mission screen reads it. Include it from the one source file of a
// benchmark program.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "core/datapath.h"
#include "core/dosfile.h"
#include "core/gametime.h"
#include "core/memory.h"
#include "core/startup.h"
#include "gui/feconfig.h"
#include "gui/frontend.h"
#include "gui/gadgets.h"
#include "gui/guialloc.h"
#include "gui/guiwin.h"
#include "gui/level_pending.h"
#include "gui/winface.h"
#include "gui/winfo.h"
#include "hwacl/hwacl.h"
#include "missions/readpdl.h"
#include "platform/window.h"
#include "render/startup3d.h"
#include "sim/gamemain.h"
#include "sim/gamestate.h"
#include "sim/loadworld.h"

namespace defaultmission {

inline std::uint32_t virtualMs = 1000;
inline std::uint32_t virtualClock() { return virtualMs; }
// A sleep wakes a millisecond late, as the system's do: the frame wait's last
// millisecond, which it spends reading the clock, passes in the sleep.
inline void virtualSleep(std::uint32_t ms) { virtualMs += ms + 1; }

inline void startFrontEnd() {
    guiInstallWindowRequests();
    const plat::Hwnd window = plat::CreateWindow("STATIC", "", plat::WS_POPUP, 0, 0, 0, 0, 0, 0);
    plat::SetWindowProc(window, [](plat::Hwnd w, unsigned m, plat::WPARAM wp, plat::LPARAM lp) -> plat::LRESULT {
        DispatchWindowRequest(w, m, wp, lp);
        return 0;
    });
    SetRequestWindow(window, plat::currentThreadId());
    WindowRequest begin{};
    RunWindowRequestDirect(WindowRequestKind(KBT_BEGINGUI), 0, &begin);
    InitGuiAlloc();
    char configPath[FindDataFileMax];
    std::snprintf(configPath, sizeof configPath, "%s", FindDataFile("q71gui.vdx"));
    ReadFrontEndConfig(configPath);
    LoadWindowDescriptions(FrontEndConfig.windowsDesc, nullptr);
}

// Once per program: everything a launch of the default mission needs. With
// `renderer`, the fade and colour tables and the shape renderer (its draw
// entries in the kind table) are built first, as the program's start builds
// them before the world loads (whose plane part callbacks they would
// otherwise wipe): the scene then draws.
inline void start(bool renderer = false) {
    static bool started = false;
    if (started) return;
    started = true;
    // The data tree is the build's; the program itself lives in bench/.
    setenv("KBT", Q71_BINARY_DIR, 0);
    resetBaseDir();
    emmInit();
    hwaclInit();  // the software drawing set, as the game's start chooses it headless
    if (renderer) Init3DStartupTables();
    MsClock = virtualClock;
    FrameWaitSleep = virtualSleep;
    PreloadWorldFlag = 1;
    LoadWorldData();
    startFrontEnd();
    SetDefaultMissionFiles();
    char path[DataPathMax];
    MakeDataPath("\\PDL\\", PdlFileName, "", path, sizeof path);
    ReadPDL(path);
    GameMode = GAME_MODE_SINGLE;
}

}  // namespace defaultmission
