// The world-store debug pages: eight in-flight pages (2, 3, 5, 6, 8, 10, 16
// and 17) that show the state of the world stores over the 3D view.
// DrawDebugPage (sim/overlays.h) draws the selected one each frame.
#pragma once

// 1 when the page number is one of the world-store pages.
bool IsWorldStorePage(int page);
// Draws the page: its title, then its lines where they are built.
// A page whose object (the current camera's) is missing or of another class
// than the page describes prints its title alone.
// Page 17 graphs the parachute the player hangs under.
void DrawWorldStorePage(int page);
