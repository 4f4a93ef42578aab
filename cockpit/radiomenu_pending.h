// PENDING: the cockpit's drawing of the radio comms menu (DrawRadioMenuList:
// the title, then each line numbered, greyed lines in their own colour) is
// not built; the cockpit text pass will own it. Until then the menu hands it
// the list it built and nothing is drawn.
#pragma once

struct CommsMenuLine;

// title: the menu's title text, nullptr when the menu has none.
void DrawRadioMenuList(const char* title, const CommsMenuLine* lines, int count);
