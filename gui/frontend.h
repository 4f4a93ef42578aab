// Entry points of the front end that start-up and the window thread call:
// the alert box, the front end itself and the installer of the interface's
// window requests. The interface's start (icon and cursor files, CreateGuiFont,
// the edit superclass), its deactivation mode and dialog keys are in the
// registry and window procedure headers included here for start-up.
#pragma once

#include <cstdint>

#include "gui/controls.h"
#include "gui/gadgets.h"
#include "gui/guiproc.h"
#include "platform/window.h"

// OK/Cancel warning; Cancel ends the program.
void AlertOrExit(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Asks for the 800x600 desktop until it is granted; the alert between tries
// (OK tries again, Cancel ends the program).
void RequireDesktopSize();
// Runs the front end until the player quits.
void InitFrontEnd(int count, char** words);
// Puts every request handler of the interface in the request table.
void guiInstallWindowRequests();
