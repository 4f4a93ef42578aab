// Shared by the interface tests of the controls, descriptions and drawing
// utilities: the test thread is the window thread (every request runs its
// handler directly), fresh registry and request channel per test, and a
// writer of small 8-bit PCX pictures.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "core/datapath.h"
#include "gui/frontend.h"
#include "gui/gadgets.h"
#include "gui/guiwin.h"
#include "gui/ownerdraw.h"
#include "gui/tooltip.h"
#include "gui/winface.h"
#include "gui/winfo.h"
#include "platform/system.h"
#include "platform/window.h"
#include "render/picture.h"

class GuiThreadTest : public ::testing::Test {
protected:
    void SetUp() override {
        unsetenv("KBT");
        resetBaseDir();
        plat::resetWindowSystem();
        ResetWindowRequestChannel();
        ResetGuiRegistry();
        ResetToolTips();
        ResetWindowDescriptions();
        ResetPictures();
        DefaultParentWindow = nullptr;
        guiInstallWindowRequests();
        requestWindow_ = plat::CreateWindow("STATIC", "", plat::WS_POPUP, 0, 0, 0, 0, 0, 0);
        plat::SetWindowProc(requestWindow_, [](plat::Hwnd w, unsigned m, plat::WPARAM wp, plat::LPARAM lp) -> plat::LRESULT {
            DispatchWindowRequest(w, m, wp, lp);
            return 0;
        });
        SetRequestWindow(requestWindow_, plat::currentThreadId());
        WindowRequest begin{};
        ASSERT_TRUE(RunWindowRequestDirect(WindowRequestKind(KBT_BEGINGUI), 0, &begin));
        AddWinFontRequest(&DefaultWinFont);
        RegisterEditSuperclass();
    }
    void TearDown() override {
        ResetWindowDescriptions();
        ResetToolTips();
        ResetGuiRegistry();
        ResetWindowRequestChannel();
        plat::resetWindowSystem();
        ResetPictures();
    }
    // Opens a shown top-level window of the given id and client rectangle.
    void open(GuiWindow& window, int windowId, int x = 100, int y = 100, int width = 300, int height = 200) {
        window.windowId = windowId;
        window.title = "test window";
        window.x = x;
        window.y = y;
        window.width = width;
        window.height = height;
        AddWindowRequest(&window, 0);
        RevealWindow(&window);
        plat::pumpUntilIdle();
    }
    plat::Hwnd handleOf(const GuiWindow& window) { return Gui.windows.entries[window.slot].hwnd; }
    // The desktop pixel (0x00RRGGBB) at a point of the window's client area.
    std::uint32_t pixelAt(const GuiWindow& window, int x, int y) {
        plat::Point point{x, y};
        plat::ClientToScreen(handleOf(window), &point);
        std::vector<std::uint32_t> pixels = plat::desktopPixels();
        return pixels[static_cast<std::size_t>(point.y) * plat::DESKTOP_WIDTH + static_cast<std::size_t>(point.x)];
    }

    plat::Hwnd requestWindow_ = 0;
};

// An 8-bit PCX of width x height: pixel (x, y) = pixel(x, y); palette entry i
// = palette(i) as 8-bit guns (the reader keeps 6 bits).
template <typename PixelFn, typename PaletteFn>
inline void writePcx(const std::string& path, int width, int height, PixelFn pixel, PaletteFn palette) {
    std::vector<std::uint8_t> b = {10, 5, 1, 8};
    auto le16 = [&](int v) {
        b.push_back(static_cast<std::uint8_t>(v & 0xFF));
        b.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
    };
    le16(0);
    le16(0);
    le16(width - 1);
    le16(height - 1);
    le16(72);
    le16(72);
    b.resize(b.size() + 48, 0);
    b.push_back(0);
    b.push_back(1);
    le16(width + (width & 1));
    b.resize(128, 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width + (width & 1); ++x) {
            b.push_back(0xC1);  // a run of one keeps every value literal
            b.push_back(x < width ? static_cast<std::uint8_t>(pixel(x, y)) : 0);
        }
    b.push_back(12);
    for (int i = 0; i < 256; ++i) {
        std::uint32_t rgb = palette(i);
        b.push_back(static_cast<std::uint8_t>(rgb >> 16));
        b.push_back(static_cast<std::uint8_t>(rgb >> 8));
        b.push_back(static_cast<std::uint8_t>(rgb));
    }
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}
