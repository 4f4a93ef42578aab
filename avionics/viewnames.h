// The names of the 79 camera views that the demonstration director's file and
// the player file's VIEW action select views by: the name's index is the view
// number. Compared exactly, case included.
#pragma once

constexpr int AID_VIEW_NAME_COUNT = 79;
extern const char* const AidViewNames[AID_VIEW_NAME_COUNT];

// The view number of a name, or -1.
int MatchAidViewName(const char* name);
