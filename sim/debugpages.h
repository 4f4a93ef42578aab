// The world-store debug pages: eight in-flight pages (2, 3, 5, 6, 8, 10, 16
// and 17) that show the state of the world stores over the 3D view.
// DrawDebugPage (sim/overlays.h) draws the selected one each frame. Built so
// far: every page's title and page 3 (the player's flight).
#pragma once

// 1 when the page number is one of the world-store pages.
bool IsWorldStorePage(int page);
// Draws the page: its title, then its lines where they are built.
// PENDING: the lines and markers of pages 2, 5, 6, 8, 10, 16 and 17.
void DrawWorldStorePage(int page);
