// Vector fonts: the description file's keywords, names and limits (a tiny
// file per fatal), the once-a-run read, scaling, finding and selecting, and
// the font our data tree ships.
#include "render/vfont.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/datapath.h"
#include "tests/support/fatal_throw.h"
#include "tests/support/workdir.h"

namespace fs = std::filesystem;

namespace {

// ThrowingFatalScope makes fatal errors catchable by EXPECT_FATAL. ResetVFonts runs before and
// after every test because the description file is read only once a run.
class VectorFonts : public ::testing::Test {
protected:
    ThrowingFatalScope throwing;
    fs::path dir;
    void SetUp() override {
        ResetVFonts();
        dir = testWorkDir("vfont");
    }
    void TearDown() override { ResetVFonts(); }
    // Binary mode keeps "\r\n" exactly as written, so the parser sees the CRLF endings in
    // KeywordsNamesAndStrokes.
    std::string file(const std::string& text, const std::string& name = "fontdesc.txt") {
        const fs::path path = dir / name;
        std::ofstream(path, std::ios::binary) << text;
        return path.string();
    }
    // One font "F" of n characters with the given body.
    static std::string font(const std::string& body, int chars = 2) {
        return "NUM_FONTS 1\nVFONT F\nNUM_CHARS " + std::to_string(chars) + "\n" + body + "END_VFONT\n";
    }
    // One character 'A' with n identical strokes, used to test the 32-stroke limit on both sides.
    static std::string lines(int n) {
        std::string s = "CHAR A\nNUM_LINES " + std::to_string(n) + "\n";
        for (int i = 0; i < n; ++i) s += "LINE 0 0 5 10\n";
        return s + "END_CHAR\n";
    }
};

// This file mixes a comment line, CRLF endings, a lowercase keyword and a quoted space as a
// character name.
TEST_F(VectorFonts, KeywordsNamesAndStrokes) {
    int count = -1;
    const std::string text = "; two fonts\r\nnum_fonts 2\r\nVFONT Standard\r\nNUM_CHARS 3\r\n"
                             "CHAR \" \"\r\nWIDTH 4\r\nEND_CHAR\r\n"
                             "CHAR z\r\nWIDTH 7\r\nHEIGHT -7\r\nNUM_LINES 1\r\nLINE 0 0 5 10\r\nEND_CHAR\r\n"
                             "END_VFONT\r\nVFONT standard\r\nNUM_CHARS 0\r\nEND_VFONT\r\n";
    EXPECT_EQ(ReadVFontFile(file(text).c_str(), &count), 1);
    EXPECT_EQ(count, 2);
    VFont* standard = FindVFont("Standard");
    ASSERT_NE(standard, nullptr);
    EXPECT_NE(FindVFont("standard"), standard) << "names are case-sensitive";
    EXPECT_EQ(FindVFont("STANDARD"), nullptr);
    EXPECT_EQ(standard->chars[0].name, ' ');
    EXPECT_EQ(standard->chars[0].width, 4);
    // Characters are stored by their character, not by file order: 'z' is the second entry in the
    // file but lands at index 62, ' ' at 0 and 'A' at 11.
    const VFontChar& z = standard->chars[62];
    EXPECT_EQ(z.name, 'z');
    EXPECT_EQ(z.lines[0], 0);
    EXPECT_EQ(z.lines[1], 0);
    EXPECT_EQ(z.lines[2], 5);
    EXPECT_EQ(z.lines[3], -10) << "y stored negated";
    // Read once a run: another path changes nothing, the count is still given.
    count = -1;
    EXPECT_EQ(ReadVFontFile(file("NUM_FONTS 9\n", "other.txt").c_str(), &count), 1);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(FindVFont("Standard"), standard);
}

TEST_F(VectorFonts, ScalingSelectingAndCopies) {
    int count = 0;
    ReadVFontFile(file(font("CHAR A\nWIDTH 7\nHEIGHT -7\nNUM_LINES 1\nLINE 1 2 3 4\nEND_CHAR\n", 12)).c_str(), &count);
    VFont* current = SelectVFont("F");
    ASSERT_EQ(current, CurrentVFont);
    VFont saved{};
    CopyVFont(current, &saved);
    ScaleVFont(current, 256);
    EXPECT_EQ(current->chars[11].width, 7);
    ScaleVFont(current, 128);
    EXPECT_EQ(current->chars[11].width, 3);
    EXPECT_EQ(current->chars[11].height, -4) << "rounded down";
    EXPECT_EQ(current->chars[11].lines[3], -2);
    CopyVFont(&saved, current);
    current->chars[11].width = 30000;
    // The copy restores the unscaled font first, so only this factor applies: 30000 * 45875 / 256
    // gives 5375976.
    ScaleVFont(current, 45875);
    EXPECT_EQ(current->chars[11].width, static_cast<std::int32_t>(30000LL * 45875 / 256)) << "in 64 bits";
    // lineCount 200 is past the stroke array; scaling must stop at 32 strokes without failing.
    current->chars[11].lineCount = 200;
    ScaleVFont(current, 256);  // at most 32 strokes
    EXPECT_FATAL(SelectVFont("G"), "Unable to locate VSfont G");
}

TEST_F(VectorFonts, AFileForEachFatal) {
    struct Case {
        std::string text;
        std::string message;
    } cases[] = {
        {font("", 129), "NUM_CHARS 129 too high in font F for MAX_CHARS 128"},
        {font("CHAR #\n"), "Failed to read char name # from font file - line 4"},
        {font("CHAR AB\n"), "Failed to read char name AB from font file - line 4"},
        {font(lines(33), 2), "Too many xy lines 128 for char A in font F"},
        {font("END_CHAR\nEND_CHAR\nEND_CHAR\n", 2), "Too many chars 3 for font F"},
        {"NUM_FONTS 1\nVFONT F\nEND_VFONT\nVFONT G\n", "Too many fonts 2 for num_fonts 1"},
        {"NUM_FONTS 1\nVFONT F\nEND_VFONT\nEND_VFONT\n", "Too many fonts 2 for num_fonts 1"},
        {"VFONT F\nNUM_FONTS 1\n", "Font file error F at line 1"},
        {"NUM_FONTS 1\nVFONT F\nWIDTH 3\n", "Font file error WIDTH at line 3"},
        {"NUM_FONTS -5\n", "unable to alloc font list [-5]"},
    };
    // The font state is reset for each case because a second read in the same run would change
    // nothing.
    for (const Case& c : cases) {
        ResetVFonts();
        int count = 0;
        SCOPED_TRACE(c.text);
        const std::string path = file(c.text);
        EXPECT_FATAL(ReadVFontFile(path.c_str(), &count), c.message);
    }
    ResetVFonts();
    int count = 0;
    // 32 strokes is the boundary that is accepted; the 33-stroke case above is fatal.
    EXPECT_EQ(ReadVFontFile(file(font(lines(32), 1)).c_str(), &count), 1) << "32 strokes are accepted";
    EXPECT_EQ(FindVFont("F")->chars[11].lineCount, 32);
    ResetVFonts();
    const std::string missing = (dir / "none.txt").string();
    EXPECT_FATAL(ReadVFontFile(missing.c_str(), &count), "ERROR: Unable to find font desc file - " + missing);
}

TEST_F(VectorFonts, OurShippedFont) {
    // Points KBT at the build tree so ReadFontDescriptions finds the real description file. Each
    // of the 63 slots must hold a named character with at most 32 strokes.
    setenv("KBT", Q71_BINARY_DIR, 1);
    resetBaseDir();
    ReadFontDescriptions();
    ASSERT_NE(CurrentVFont, nullptr);
    VFont* standard = FindVFont("Standard");
    ASSERT_NE(standard, nullptr);
    EXPECT_EQ(standard->charCount, 63);
    for (int k = 0; k < 63; ++k) {
        EXPECT_NE(standard->chars[k].name, '\0') << "slot " << k;
        EXPECT_LE(standard->chars[k].lineCount, 32);
    }
    EXPECT_EQ(standard->chars[11].name, 'A');
    EXPECT_GT(standard->chars[11].lineCount, 0);
    unsetenv("KBT");
    resetBaseDir();
}

}  // namespace
