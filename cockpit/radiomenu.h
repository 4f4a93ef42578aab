// The radio comms menu's list over the flight screen: the cockpit texts draw
// it each frame while the menu is open, and the menu draws it when it opens.
#pragma once

struct CommsMenuLine;

// The title (colour 1; null none) at (10, 40), then each line, until a null
// text or 12 lines, as "%hd %s" numbered (i + 1) mod 10 at x 10 from y 50 in
// steps of 10, greyed lines in colour 2, others 254, all with shadow.
void DrawRadioMenuList(const char* title, const CommsMenuLine* lines, int count);
