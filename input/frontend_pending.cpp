/*
 * Takes the calibration panels' owner and discards it; nothing is stored.
 */
#include "input/frontend_pending.h"

void SetCalibratorOwner(GuiWindow* window) { (void)window; }
