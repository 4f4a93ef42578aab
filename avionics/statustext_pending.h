// PENDING: the smart-view overlay's own lines (DrawDemoOverlay: the bands,
// the demonstration caption, "SMART VIEW", the event and focus lines, the
// network player's name); it draws the director's filter texts and counts
// its calls meanwhile.
#pragma once

void DrawDemoOverlay();
extern int DemoOverlaysDrawn;
