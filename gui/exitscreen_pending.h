// PENDING: the mission exit screen is not built: showing it confirms at once,
// as if the player pressed its confirm button (the caller's confirm action
// runs), and the last title is kept.
#pragma once

extern const char* LastMissionExitTitle;
// Shows the exit screen with the title (and a cancel button unless noCancel);
// confirm runs the action.
void ShowMissionExitScreen(const char* title, int noCancel, void (*confirm)());
