#include "sim/loadstatus.h"

#include <cstdio>

#include "core/fatal.h"
#include "hwacl/tables.h"
#include "render/font.h"

LoadProgressFn LoadProgressCallback = nullptr;
LoadStatusState LoadStatus;

namespace {

int clampPercent(int value) { return value < 0 ? 0 : (value > 100 ? 100 : value); }

void fill(int x0, int y0, int x1, int y1, int colour) {
    if (CurrentDrawTable && CurrentDrawTable->fillRect) CurrentDrawTable->fillRect(colour, x0, y0, x1, y1);
}

}  // namespace

void ResetLoadStatus() { LoadStatus = LoadStatusState{}; }

void ShowLoadStatus(const char* message, int start, int end, int weight) {
    std::snprintf(LoadStatus.message, sizeof LoadStatus.message, "%s", message ? message : "");
    LoadStatus.total += LoadStatus.weight;
    if (end < start) FatalError("end is less than start in ShowLoadStatus()");
    LoadStatus.start = start;
    LoadStatus.range = end - start;
    LoadStatus.weight = weight;
    LoadStatus.overall = clampPercent(LoadStatus.total);
    if (LoadProgressCallback) LoadProgressCallback(0, LoadStatus.total, LoadStatus.message);
    else DrawLoadStatus();
}

void ShowLoadStatusNoWeight(const char* message, int start, int end) { ShowLoadStatus(message, start, end, 0); }

void ReportLoadProgress(int position) {
    if (LoadStatus.range == 0) return;
    const long long step = clampPercent(
        static_cast<int>(static_cast<long long>(position - LoadStatus.start) * 100 / LoadStatus.range));
    const int overall = clampPercent(static_cast<int>(step * LoadStatus.weight / 100 + LoadStatus.total));
    LoadStatus.overall = overall;
    if (LoadProgressCallback) {
        LoadProgressCallback(static_cast<int>(step), overall, nullptr);
    } else if (step != LoadStatus.lastDrawn) {
        LoadStatus.lastDrawn = static_cast<int>(step);
        DrawLoadStatus();
    }
}

void DrawLoadStatus() {
    // PENDING: ShowBitmapRegion of the loading window's region, part (190,
    // 553)-(614, 573), once the loading window has its bitmap region; the bar
    // and its text are drawn into the current target here.
    char text[128];
    std::snprintf(text, sizeof text, "%s - %d%%", LoadStatus.message, LoadStatus.overall);
    fill(192, 555, 612, 571, 70);
    fill(192, 555, 192, 571, 48);
    fill(192, 555, 612, 555, 48);
    for (int i = 0; i < 415; ++i) {
        if (i * 100 / 417 <= LoadStatus.overall && i % 28 < 26) fill(195 + i, 557, 195 + i, 569, 69);
    }
    // Centred on the bar in the current font, over a shadow one pixel down and
    // right; before any font is set (the loaders' first steps) the bar alone.
    if (TextState.fastGlyph == nullptr || TextState.clippedGlyph == nullptr) return;
    PrintfAligned(0, 403, 564, 5, 5, "%s", text);
    PrintfAligned(254, 402, 563, 5, 5, "%s", text);
}
