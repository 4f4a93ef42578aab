#include "input/frontend_pending.h"

void UseInterfaceKeyHandler() {}
void SetCalibratorOwner(GuiWindow* window) { (void)window; }
