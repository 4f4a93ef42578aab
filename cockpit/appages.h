// The autopilot and autocue MFD pages. The autocue page (page 10) is the
// fixed start-up checklist; the screen layouts call it with the MFD drawn.
#pragma once

struct MFD;

// Nothing at detail 0; else the checklist's boxes over colour 180.
void DrawAutocuePage(MFD* mfd);
