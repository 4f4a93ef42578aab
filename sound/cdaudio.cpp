// CD audio and the mixer.
#include "sound/cdaudio.h"

#include "render/palette_pending.h"

unsigned char CdMusicOn = 0;
int CdState = 0;

int IsCdReady() { return 0; }
void ResumeCdThread() {}
void PauseCdThread(int) {}

std::uint8_t BrightestPaletteEntry() {
    int best = 0, bestSum = -1;
    for (int i = 0; i < 256; ++i) {
        const int sum = WorkingPalette.rgb[i][0] + WorkingPalette.rgb[i][1] + WorkingPalette.rgb[i][2];
        if (sum > bestSum) {
            bestSum = sum;
            best = i;
        }
    }
    return static_cast<std::uint8_t>(best);
}
