// PENDING: the flight recorder viewer's windows are not built: ACMIZoom
// stands for the zoom of its 3D-view window (while IsACMI3DView) or of its
// full-screen window, fixed at 100; ACMIMouseIn3DView for the mouse inside
// the active window's 3D rectangle with the button down (never).
#pragma once

#include <cstdint>

std::int32_t ACMIZoom();
// 1 with the position in x, y while the button is down inside the rectangle.
int ACMIMouseIn3DView(int* x, int* y);
