// The package information window (`WND_PAK_LOAD`, window 30): beside the
// package list of a type other than the player's aircraft, the 3D view of the
// type's model with the chosen package and the row of its stores. Built with
// the planner's windows; its events are ignored. Game thread.
#pragma once

#include <cstdint>

struct BitmapRegion;
struct GuiEvent;
struct GuiWindow;

constexpr int PAK_LOAD_WINDOW_ID = 30;
enum PakLoadGadget : std::int32_t {
    PL_3D_VIEW_TEXT = 0, PL_PACKAGE_INFO_TEXT = 1, PL_PACKAGE_INFO_BMP = 2, PL_GREY_FRAME4 = 3, PL_GREY_FRAME3 = 4,
    PL_GREY_FRAME2 = 5, PL_GREY_FRAME1 = 6, PL_3D_VIEW = 7, PL_PACKAGE_DETAIL = 8, PL_PACKAGE_DETAIL2 = 9,
};

extern GuiWindow PakLoadWindow;
// The model's view and the stores region (null pixels when not described).
extern BitmapRegion PakLoadView;
extern BitmapRegion PakLoadStores;

// Fatal "Cannot find Gadget %s in pak_load xlate table" for an unknown name.
std::int32_t PakLoadGetGagetId(const char* name);
// Registers the window's lookup and handler and builds it hidden from its
// description (nothing when the descriptions lack it).
void CreatePakLoadWindow();
void ShowPakLoadWindow();
void HidePakLoadWindow();
// Every event is ignored.
int PakLoadEvent(GuiEvent* event);
// Forgets the built window (tests).
void ResetPakLoadWindow();
