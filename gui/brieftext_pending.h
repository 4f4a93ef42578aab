// PENDING: the tagged briefing text formatter (its tags, fonts, colours, word
// wrap and the generated objectives list) is not built. Until it is, a text
// file is drawn as plain lines: the tags in angle brackets left out, the title
// line in the heading font, every other line in the body font, one line every
// 15 pixels from the left margin, no wrapping. The credits screen scrolls it.
#pragma once

struct BitmapRegion;

// Draws the text file into the region, its first line 30 pixels from the top
// less scrollLines lines and pixelOffset pixels; returns the number of lines
// (0 for a null path or a missing file). mapGadget is not used.
int DrawBriefingText(const char* path, BitmapRegion* region, int scrollLines, int pixelOffset, int mapGadget);
