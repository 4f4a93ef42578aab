// Entry points of the front-end interface that start-up and the window
// thread call: the window class files and fonts, the alert box, the
// deactivation mode, the dialog-key test and the front end itself.
#pragma once

#include <cstdint>

#include "platform/window.h"

// Name the icon and cursor files of the interface's window classes.
void SetIconFile(const char* name);
void SetCursorFile(const char* name);
const char* GetIconFile();
const char* GetCursorFile();
// Creates the interface font.
void CreateGuiFont();
// Registers the tooltip window class.
void RegisterToolTipClass();
// Registers the edit-control superclass.
void RegisterEditSuperclass();
// OK/Cancel warning; Cancel ends the program.
void AlertOrExit(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Flag 1 keeps the main window from minimising on deactivation and releases
// the game window's topmost mode: through its window request / on the window thread.
void SetDeactivateMode(int flag, int value);
void SetDeactivateModeDirect(int flag, int value);
// The interface's dialog-message test: true when it consumed the message.
bool TranslateDialogKeys(plat::Msg* message);
// Owner-draw measuring callback of the interface, called on WM_MEASUREITEM when set.
void MeasureOwnerDrawItem(plat::LPARAM measure, plat::WPARAM control);
// Runs the front end until the player quits.
void InitFrontEnd(int count, char** words);
// Puts the interface's start-up window-request handlers in the request table.
void guiInstallWindowRequests();
