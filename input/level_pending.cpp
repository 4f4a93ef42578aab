#include "input/level_pending.h"

__attribute__((weak)) int InitMouse() { return 1; }
__attribute__((weak)) void InstallKeyCommands() {}
__attribute__((weak)) void SetFrontEndKeyCapture() {}
__attribute__((weak)) void UpdatePlayerAutopilot() {}
__attribute__((weak)) void UpdatePlayerControls() {}
__attribute__((weak)) void ToggleNightVision() {}
