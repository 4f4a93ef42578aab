// The load-status bar that every loader reports to: a weighted step (message,
// start, end, weight in percent of the whole load) and the position within it.
// A screen may install a progress callback in place of the bar.
#pragma once

#include <cstdint>

// step: the step's percentage; overall: of the whole load; message: the new
// step's text, or null for a progress report.
using LoadProgressFn = void (*)(int step, int overall, const char* message);
extern LoadProgressFn LoadProgressCallback;

constexpr int LOAD_STATUS_MESSAGE_SIZE = 80;

struct LoadStatusState {
    // The step's text, kept (truncated to fit): callers may pass a buffer
    // that is gone before the step's progress is drawn.
    char message[LOAD_STATUS_MESSAGE_SIZE] = "";
    int start = 0;
    int range = 0;
    int weight = 0;
    int total = 0;      // weights of the finished steps
    int lastDrawn = -1;
    int overall = 0;    // the overall percentage last computed
};
extern LoadStatusState LoadStatus;

// Starts a step: "end is less than start in ShowLoadStatus()" when end < start.
void ShowLoadStatus(const char* message, int start, int end, int weight);
void ShowLoadStatusNoWeight(const char* message, int start, int end);
void ReportLoadProgress(int position);
// Forgets the finished steps (a new load).
void ResetLoadStatus();
// Draws the bar and its text through the drawing table (800 x 600 target).
void DrawLoadStatus();
