// The main menu's redraw with a lit area, and its whole drawing, against a
// plain copy of its region's 480,000 bytes, and the front end's idle step (no
// event, menu up, no hover).
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "core/gametime.h"
#include "gui/bitmaps.h"
#include "gui/frontend.h"
#include "gui/frontloop.h"
#include "gui/gadgets.h"
#include "gui/guievent.h"
#include "gui/guiwin.h"
#include "gui/level_pending.h"
#include "gui/mainmenu.h"
#include "gui/winface.h"
#include "planner/wint.h"
#include "platform/window.h"

namespace {

plat::LRESULT requestProc(plat::Hwnd window, unsigned message, plat::WPARAM wParam, plat::LPARAM lParam) {
    DispatchWindowRequest(window, message, wParam, lParam);
    return 0;
}

std::uint32_t fixedTicks() { return 1000; }

// The benchmark's thread is the window thread: requests run their handlers
// directly. A menu of 11 areas and a bar, as our menu file has, set up in memory.
struct Menu {
    std::vector<std::uint8_t> background = std::vector<std::uint8_t>(800 * 600, 1);
    std::vector<std::uint8_t> palette = std::vector<std::uint8_t>(768, 100);
    std::vector<std::uint8_t> face = std::vector<std::uint8_t>(220 * 36, 70);
    std::vector<std::uint8_t> glow = std::vector<std::uint8_t>(220 * 36, 110);
    std::vector<std::uint8_t> bar = std::vector<std::uint8_t>(800 * 40, 80);
    Menu() {
        plat::resetWindowSystem();
        ResetWindowRequestChannel();
        ResetGuiRegistry();
        guiInstallWindowRequests();
        plat::Hwnd request = plat::CreateWindow("STATIC", "", plat::WS_POPUP, 0, 0, 0, 0, 0, 0);
        plat::SetWindowProc(request, requestProc);
        SetRequestWindow(request, plat::currentThreadId());
        WindowRequest begin{};
        RunWindowRequestDirect(WindowRequestKind(KBT_BEGINGUI), 0, &begin);
        AddWinFontRequest(&DefaultWinFont);
        ResetMainMenu();
        wintResetAll();
        BackgroundWindow.windowId = 18;
        BackgroundWindow.width = 800;
        BackgroundWindow.height = 600;
        AddWindowRequest(&BackgroundWindow, 0);
        RevealWindow(&BackgroundWindow);
        BackgroundRegion.width = BackgroundRegion.blitWidth = 800;
        BackgroundRegion.height = BackgroundRegion.blitHeight = 600;
        AddBitmapRegion(&BackgroundRegion, &BackgroundWindow);
        wintAllocForRegion(&BackgroundRegion, MAIN_MENU_HOT_REGIONS);
        plat::pumpUntilIdle();
        MainMenu.region = &BackgroundRegion;
        std::snprintf(MainMenu.background, sizeof MainMenu.background, "bg");
        MainMenu.backgroundW = 800;
        MainMenu.backgroundH = 600;
        MainMenu.backgroundPixels = background.data();
        MainMenu.backgroundPalette = palette.data();
        std::snprintf(MainMenu.menuBar, sizeof MainMenu.menuBar, "bar");
        MainMenu.menuBarY = 560;
        MainMenu.menuBarW = 800;
        MainMenu.menuBarH = 40;
        MainMenu.menuBarPixels = bar.data();
        MainMenu.areas = new MainMenuArea[11];
        MainMenu.capacity = MainMenu.count = 11;
        for (int i = 0; i < 11; ++i) {
            MainMenuArea& area = MainMenu.areas[i];
            std::snprintf(area.picture, sizeof area.picture, "face");
            std::snprintf(area.glow, sizeof area.glow, "glow");
            area.x = area.glowX = 540;
            area.y = area.glowY = 140 + 36 * i;
            area.w = 220;
            area.h = 34;
            area.sourceW = area.glowW = 220;
            area.sourceH = area.glowH = 36;
            area.pixels = face.data();
            area.glowPixels = glow.data();
        }
        MainMenu.slidePending = 0;
        MainMenuBuilt = 1;
    }
    ~Menu() {
        ResetMainMenu();
        wintResetAll();
        ResetGuiRegistry();
        ResetWindowRequestChannel();
        plat::resetWindowSystem();
    }
};

// The redraw as the pointer moves from one area to the next: the lit area
// changes each time (the region already holds the menu, so only the two lit
// areas are drawn and shown again).
void DrawMainMenuLit(benchmark::State& state) {
    Menu menu;
    MainMenu.highlighted = 3;
    DrawMainMenu();
    std::int32_t lit = 3;
    for (auto _ : state) {
        lit = lit == 3 ? 4 : 3;
        MainMenu.highlighted = lit;
        DrawMainMenu();
        benchmark::DoNotOptimize(BackgroundRegion.pixels[0]);
    }
}
BENCHMARK(DrawMainMenuLit);

// The whole menu drawn and shown, as when the window asks for its background.
void DrawMainMenuWhole(benchmark::State& state) {
    Menu menu;
    MainMenu.highlighted = 3;
    GuiEvent erase;
    erase.kind = DM_ERASEBACKGROUND;
    for (auto _ : state) {
        BackgroundEvent(&erase);
        benchmark::DoNotOptimize(BackgroundRegion.pixels[0]);
    }
}
BENCHMARK(DrawMainMenuWhole);

void CopyRegionBytes(benchmark::State& state) {
    std::vector<std::uint8_t> from(800 * 600, 1), to(800 * 600);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), to.size());
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(CopyRegionBytes);

void IdleFrontEndStep(benchmark::State& state) {
    Menu menu;
    ClockHookFn saved = TickClock;
    TickClock = fixedTicks;
    ResetGuiEventRing();
    ScreenFrames[SCREEN_MAIN_MENU] = MainMenuFrame;
    CurrentGuiWindowCode = SCREEN_MAIN_MENU;
    BackgroundWindow.mouseX = 100;  // over no area
    BackgroundWindow.mouseY = 100;
    MainMenu.highlighted = -1;
    DrawMainMenu();
    for (auto _ : state) benchmark::DoNotOptimize(UpdateFrontEnd(0, nullptr));
    TickClock = saved;
    ResetFrontEndState();
}
BENCHMARK(IdleFrontEndStep);

}  // namespace
