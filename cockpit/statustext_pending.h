// PENDING: the cockpit's text lines on the game screen (the lines that
// SetGameMessage shows) and its message line, which the in-flight status pass
// draws each frame, until the cockpit issue builds them. Each only counts its
// calls.
#pragma once

void DrawGameTextLines();
void DrawGameMessageLine();
extern int GameTextLinesDrawn;
extern int GameMessageLinesDrawn;
