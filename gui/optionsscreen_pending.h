// PENDING: the options screen (window 32) is not built. Its event handler
// answers 1 (closed) to every event and counts them; its frame step only
// counts its calls. OpenOptions (gui/screens_pending.h) opened inside a
// flight queues its close button's event, so the flight's options loop ends.
#pragma once

struct GuiEvent;

constexpr int OPTIONS_WINDOW_ID = 32;
int OptionsEvent(GuiEvent* event);
void OptionsFrame();
extern int OptionsEventsHandled;
extern int OptionsFrames;
