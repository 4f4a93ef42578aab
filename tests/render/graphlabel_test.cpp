// Debug-graph labels drawn by the engine's font hook: the label's glyphs in
// the trace colour inside the graph's bitmap only, whatever the drawing
// target, text state and text window were, and all three put back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "hwacl/tables.h"
#include "render/font.h"
#include "render/logbase.h"
#include "render/textwin.h"
#include "tests/render/font_fixture.h"

namespace {

TEST(GraphLabel, PrintsIntoTheGraphBitmapAndPutsTheTargetBack) {
    for (std::uint8_t flags : {std::uint8_t{2}, std::uint8_t{4}}) {
        FontFixture fixture;
        fixture.flags = flags;
        const std::string image = fixture.image();
        BitmapFont* font = ReadFontImage(reinterpret_cast<const std::uint8_t*>(image.data()), image.size());
        ASSERT_NE(font, nullptr);

        const LogbaseState savedLogbase = Logbase;
        const TextStateRecord savedText = TextState;
        const TextWindowRecord savedWindow = TextWindow;
        std::vector<std::uint8_t> screen(32 * 8, 0);
        Logbase.buffer = screen.data();
        BuildRowTable(32, 8);
        Logbase.width = 32;
        Logbase.height = 8;
        SetTextWindow(5, 6, 5, 6);  // a window that would cut every label
        TextState.textColour = 77;
        TextState.textX = 3;
        TextState.fastGlyph = nullptr;

        constexpr int width = 40, height = 20;
        std::vector<std::uint8_t> graph(width * height + 16, 7);  // 16 guard bytes behind
        // "AA" (5 + 1 spacing each) ends at the right edge: columns 28..39.
        PrintGraphLabel(font, graph.data(), width, height, width - 12, 3, 9, "AA");
        int written = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const std::uint8_t p = graph[static_cast<std::size_t>(y) * width + x];
                const bool inGlyph = y >= 3 && y < 3 + fixture.height && ((x >= 28 && x < 33) || (x >= 34 && x < 39));
                if (!inGlyph) {
                    EXPECT_EQ(p, 7) << x << "," << y;
                } else {
                    ++written;
                    // Bit glyphs in the colour; byte glyphs (the fixture's
                    // row number + 1) offset by it.
                    const int expected = flags == 2 ? 9 : 9 + 1 + (y - 3);
                    EXPECT_EQ(p, expected) << x << "," << y;
                }
            }
        EXPECT_EQ(written, 2 * 5 * fixture.height);
        EXPECT_EQ(std::count(graph.end() - 16, graph.end(), 7), 16);
        EXPECT_EQ(std::count(screen.begin(), screen.end(), 0), 32 * 8) << "the drawing target is untouched";
        EXPECT_EQ(Logbase.buffer, screen.data());
        EXPECT_EQ(Logbase.width, 32);
        EXPECT_EQ(TextWindow.left, 5);
        EXPECT_EQ(TextWindow.bottom, 6);
        EXPECT_EQ(TextState.textColour, 77);
        EXPECT_EQ(TextState.textX, 3);
        EXPECT_EQ(TextState.fastGlyph, nullptr);

        // Nothing for a bitmap too tall for a target, or without pixels.
        PrintGraphLabel(font, graph.data(), 1, LOGBASE_MAX_ROWS + 1, 0, 0, 9, "A");
        PrintGraphLabel(font, nullptr, width, height, 0, 0, 9, "A");

        Logbase = savedLogbase;
        TextState = savedText;
        TextWindow = savedWindow;
        FreeFont(font);
    }
}

}  // namespace
