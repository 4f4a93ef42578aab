// PENDING: see brieftext_pending.h.
#include "gui/brieftext_pending.h"

#include <string>
#include <vector>

#include "core/dosfile.h"
#include "gui/bitmaps.h"
#include "gui/drawutil.h"
#include "gui/frontloop.h"
#include "render/font.h"
#include "render/logbase.h"

namespace {

// A title line starts TOP_MARGIN pixels down, each further line LINE_HEIGHT pixels lower, all at
// LEFT_MARGIN in palette colour TEXT_COLOUR.
constexpr int TOP_MARGIN = 30;
constexpr int LINE_HEIGHT = 15;
constexpr int LEFT_MARGIN = 15;
constexpr int TEXT_COLOUR = 9;

// The text's lines, tags left out. A carriage return or a line feed ends a
// line (a CR LF pair ends one); Ctrl-Z, 0xff or a zero byte ends the text.
std::vector<std::string> plainLines(const std::vector<char>& bytes) {
    std::vector<std::string> lines;
    std::string line;
    bool inTag = false, afterCr = false;
    for (char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte == 26 || byte == 0xff || byte == 0) break;
        // The LF of a CR LF pair is skipped, so "AB\r\nC" gives "AB" and "C", not an extra empty
        // line.
        if (byte == '\n' && afterCr) {
            afterCr = false;
            continue;
        }
        afterCr = byte == '\r';
        if (byte == '\r' || byte == '\n') {
            lines.push_back(line);
            line.clear();
            // A line break also ends any open tag.
            inTag = false;
            continue;
        }
        // "<b>Hi</b>" keeps only "Hi"; a '>' outside a tag is kept as text.
        if (byte == '<') inTag = true;
        else if (byte == '>' && inTag) inTag = false;
        else if (!inTag) line.push_back(c);
    }
    // A last line with no line end is kept only when it is not empty.
    if (!line.empty()) lines.push_back(line);
    return lines;
}

}  // namespace

int DrawBriefingText(const char* path, BitmapRegion* region, int scrollLines, int pixelOffset, int) {
    if (path == nullptr || region == nullptr) return 0;
    const std::uint32_t size = dosFileSize(path);
    if (size == 0) return 0;
    std::vector<char> bytes(size);
    // An empty file or a failed load gives 0 lines.
    if (!dosLoadFile(path, bytes.data(), size)) return 0;
    const std::vector<std::string> lines = plainLines(bytes);
    // Without pixels or either font, the line count is still returned but nothing is drawn.
    if (!region->pixels || !GuiBitmapFonts[1] || !GuiBitmapFonts[2]) return static_cast<int>(lines.size());
    PushLogbase();
    SelectBitmapRegion(region);
    // With scrollLines 2 and pixelOffset 5, the first line is drawn at 30 - 30 - 5 = -5.
    int y = TOP_MARGIN - scrollLines * LINE_HEIGHT - pixelOffset;
    for (std::size_t i = 0; i < lines.size(); ++i, y += LINE_HEIGHT) {
        SetFont(i == 0 ? GuiBitmapFonts[2] : GuiBitmapFonts[1]);
        PrintAt(TEXT_COLOUR, LEFT_MARGIN, y, lines[i].c_str());
    }
    PopLogbase();
    return static_cast<int>(lines.size());
}
