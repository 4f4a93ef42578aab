// PlayBeep and StopBeep, in a file of their own so that a test program that
// records the cockpit's beep requests can define them instead.
#include "avionics/views.h"
#include "core/fatal.h"
#include "sound/beeps.h"
#include "sound/betty.h"

namespace {

void checkBeep(int n) {
    if (n < 0 || n > beepsPlayer.channelCount - 2) FatalError("bad beep effect num");
}

}  // namespace

void PlayBeep(int n) {
    if (!beepsReady()) return;
    checkBeep(n);
    if (!vocalWarnings) return;
    const int channel = n + 1;
    if (beepSlots[n] && smpChannelIsPlaying(&beepsPlayer, channel)) return;
    beepSlots[n] = n + 1;
    Sample* s = beepsPlayer.bank->samples[n];
    smpSetupChannel(&beepsPlayer, channel, 0, s, s->looping);
    smpSetChannelVolume(&beepsPlayer, channel, 0);
    // Bound but silent under a screen or outside the cockpit: the mute rule
    // resumes it (UpdateSound).
    if (screenCovers() || outsideView()) return;
    smpStartChannel(&beepsPlayer, channel);
}

void StopBeep(int n) {
    if (!beepsReady()) return;
    checkBeep(n);
    if (!beepSlots[n]) return;
    smpEndChannel(&beepsPlayer, n + 1);
    beepSlots[n] = 0;
}
