// PENDING: the demonstration flight's flag of the views and camera director;
// the main menu's demonstration start that sets it is not built, so it stays
// 0. The smart-view director has no current object yet, and an explosion of
// its subject (WatchSubjectHit) does not change the camera.
#pragma once

#include <cstdint>

// 1 during a demonstration flight (no player at the controls).
extern std::uint8_t DemoFlag;
// True while the smart-view director runs with a current object.
bool DirectorHasObject();
// An object exploded: the director may cut to a dramatic camera on it.
void WatchSubjectHit(std::int16_t id);
