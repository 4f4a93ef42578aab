/*
 * Prints the comms menu's title and numbered lines at fixed screen places.
 */
#include "cockpit/radiomenu.h"

#include <algorithm>

#include "ai/commsmenu.h"
#include "render/gameprint.h"

void DrawRadioMenuList(const char* title, const CommsMenuLine* lines, int count) {
    if (title) GamePrintfAt(1, 10, 40, 1, "%s", title);
    if (!lines) return;
    count = std::clamp(count, 0, COMMS_SHOWN_LINES);
    for (int i = 0; i < count && lines[i].text; ++i) {
        // Numbers run 1 to 9, then 0: the tenth line shows 0 and the eleventh shows 1.
        const short number = static_cast<short>((i + 1) % 10);
        GamePrintfAt(lines[i].greyed ? 2 : 254, 10, 50 + 10 * i, 1, "%hd %s", number, lines[i].text);
    }
}
