// The software drawing set: the DrawTable and FrameTable instances that draw
// into the current Logbase, filled by the layer's hwaclInit.
#pragma once

#include "hwacl/tables.h"

// Fills the software tables; FrameTable slot 0 receives hardwareEnable.
void InstallSoftwareSet(DrawTable& draw, FrameTable& frame, DrawVoidFn hardwareEnable);

// Slot 24 / 38: presents the target and makes the screen the target again;
// the buffer index toggles 0-1 / cycles 0-2.
void ShowFrameDouble();
void ShowFrameTriple();
// Slot 27: the record's line, plotted where bit 1 of the rotating pattern
// (the style byte repeated, period 8) is set; unclipped.
void DrawPatternedLine(const PatternedLineRecord& record);
