// PENDING: the loaders' load-status bar (message, progress bar and its
// weighting) is not drawn until level loading builds it; the loaders call
// these and nothing is shown.
#pragma once

#include <cstdint>

// Starts a stage of the bar: its message and the expected steps from start to end.
void ShowLoadStatus(const char* message, std::int32_t start, std::int32_t end, std::int32_t weight);
// Moves the bar of the current stage to a position.
void ReportLoadProgress(std::int32_t position);
