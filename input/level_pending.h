// PENDING: the input services that the launcher, the game main and the world
// update call, under their owners' names, until the input issues build them:
// the mouse's start (which answers whether a mouse driver is there), the
// flight's key commands and the keyboard's front-end capture mode, the
// player's autopilot and the player's controls. The mouse always answers
// present; the rest does nothing.
#pragma once

// Starts the mouse; 0 when no mouse driver is present.
int InitMouse();
// Installs the flight's key commands.
void InstallKeyCommands();
// Puts the keyboard back into its front-end capture mode.
void SetFrontEndKeyCapture();
void UpdatePlayerAutopilot();
void UpdatePlayerControls();
// Switches night vision on or off.
void ToggleNightVision();
