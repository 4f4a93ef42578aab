// The HUD script compiler (exact record bytes, every message, pending values,
// scaling, buffer limits, file lookup) and the interpreter (on a recording
// DrawTable and a recording text output, in a viewport whose MFD coordinates
// are its pixels).
#include "cockpit/hud.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "cockpit/hudvars.h"
#include "cockpit/mfdview.h"
#include "core/bytes.h"
#include "hwacl/tables.h"
#include "render/drawlist.h"
#include "render/font.h"
#include "render/logbase.h"
#include "render/viewclip.h"
#include "tests/cockpit/cockpit_fixture.h"

namespace {

// Every drawing and text call the interpreter makes lands here as one string, in call order; run()
// clears it after compiling, so it holds only what one DoHud pass drew.
std::vector<std::string> drawn;
// Every pixel point a line or plot reached (lines by both ends).
std::vector<std::pair<int, int>> touched;
// Installed as CurrentDrawTable in SetUp with only the line, clipped-pixel and patterned-line
// entries filled. The other entries keep their value-initialised state from DrawTable{}.
DrawTable hudRecording{};

// Takes its endpoints from GlobalLine.line rather than from arguments, so it records whatever line
// was last placed there. It records both ends in touched and a "line x0,y0 x1,y1" string in drawn.
void hudLine() {
    const LineRecord& l = GlobalLine.line;
    touched.push_back({l.x0, l.y0});
    touched.push_back({l.x1, l.y1});
    drawn.push_back("line " + std::to_string(l.x0) + "," + std::to_string(l.y0) + " " + std::to_string(l.x1) + "," +
                    std::to_string(l.y1));
}
// Only the pattern number reaches drawn ("styled 5"), so tests compare patterns rather than
// coordinates. Both ends still go to touched for the viewport bounds check.
void hudStyled(const PatternedLineRecord& r) {
    touched.push_back({r.line.x0, r.line.y0});
    touched.push_back({r.line.x1, r.line.y1});
    drawn.push_back("styled " + std::to_string(r.pattern));
}
// The first argument is ignored; only the point is recorded, both in touched and as "plot x,y".
void hudPixel(int, int x, int y) {
    touched.push_back({x, y});
    drawn.push_back("plot " + std::to_string(x) + "," + std::to_string(y));
}
// Stands in for HudTextOut and appends the text with TextState's current position, so a test sees
// where the interpreter placed it: "text ON ROUTE @530,540". It always reports 1.
int hudText(const char* text) {
    drawn.push_back("text " + std::string(text) + " @" + std::to_string(TextState.textX) + "," +
                    std::to_string(TextState.textY));
    return 1;
}

// Renders n bytes as uppercase two-digit hex joined by single spaces, e.g. {0x0C, 0x0D} gives "0C
// 0D", the form every expected record string uses. two holds two digits plus the terminator.
std::string hex(const std::uint8_t* bytes, std::size_t n) {
    std::string out;
    char two[4];
    for (std::size_t i = 0; i < n; ++i) {
        std::snprintf(two, sizeof two, "%02X", bytes[i]);
        out += (i != 0 ? " " : "") + std::string(two);
    }
    return out;
}

// Gives each test a freshly reset compiler and interpreter, a recording draw table and text
// output, and a selected 1000 by 1000 viewport. Scripts are written into the fixture directory's
// hudtest folder.
class HudTest : public InstrumentFixture {
protected:
    void SetUp() override {
        InstrumentFixture::SetUp();
        std::filesystem::create_directories(dir_ / "hudtest");
        // The sine tables are built before any script is compiled, because circles, dials and
        // hands compile point lists from angles.
        BuildSineTables();
        // Variables, pending attribute values and interpreter state all outlive a single program
        // (see AttributesCarryAcrossStatementsAndScripts), so each is reset here to keep one
        // test's values out of the next.
        ResetHudVariables();
        ResetHudPendingValues();
        ResetHudInterpreter();
        drawn.clear();
        hudRecording = DrawTable{};
        hudRecording.globalLine = hudLine;
        hudRecording.plotPixelClipped = hudPixel;
        hudRecording.patternedLine = hudStyled;
        touched.clear();
        // The previous table and text output are saved before being replaced, so TearDown can put
        // them back.
        previousTable_ = CurrentDrawTable;
        CurrentDrawTable = &hudRecording;
        previousText_ = HudTextOut;
        HudTextOut = hudText;
        ResetViewClip();
        // 1000 units on 1000 pixels with the origin at 0,0, so MFD coordinates equal pixel
        // coordinates and expected positions can be written directly.
        viewport_ = mfdCreateViewport(1000, 1000, 0, 0, 1000, 1000, 0, 0, nullptr, 0);
        mfdSelectViewport(viewport_);
    }
    void TearDown() override {
        // The viewport is deselected before it is freed, so no freed viewport stays selected.
        mfdSelectViewport(nullptr);
        mfdFreeViewport(viewport_);
        CurrentDrawTable = previousTable_;
        HudTextOut = previousText_;
        ResetViewClip();
        ResetHudPendingValues();
        ResetHudVariables();
        ResetHudInterpreter();
        InstrumentFixture::TearDown();
    }
    // Binary mode keeps the script's bytes exactly as written, including every "\n" and backslash
    // the continuation tests depend on.
    void writeTest(const std::string& name, const std::string& text) {
        std::ofstream(dir_ / "hudtest" / (name + ".hud"), std::ios::binary) << text;
    }
    // The compiler is reset against the variable and display tables before every compile, but
    // pending values are not. Each call with the default name rewrites and recompiles s.hud.
    HudProgram* compile(const std::string& text, const char* name = "s") {
        writeTest(name, text);
        ResetHudCompiler(HudVariableTable, HudDisplayTable);
        return CompileHud(name);
    }
    std::string compileFatal(const std::string& text) {
        // Pending values are cleared first, because attributes left by an earlier script would
        // otherwise change the failing record or message.
        ResetHudPendingValues();
        // While the scope is alive, a fatal error throws FatalErrorRaised, and its text is
        // returned. An empty string means the script compiled, which
        // BufferOfOneHundredHoldsNinetyNineBytes relies on.
        ThrowingFatalScope scope;
        try {
            compile(text);
        } catch (const FatalErrorRaised& raised) {
            return raised.what();
        }
        return "";
    }
    // The bytes of the first record the script compiles to.
    std::string firstRecord(const std::string& text) {
        HudProgram* program = compile(text);
        // Bytes 1 and 2 of a record hold its length, little-endian, so the hex covers exactly the
        // first record. For "FONT 0x10" the length is 7.
        return hex(program->buffer, readLe16(program->buffer + 1));
    }
    // Runs the main part once; returns what was drawn.
    std::vector<std::string> run(const std::string& text, int ticks = 1) {
        HudProgram* program = compile(text);
        // drawn is cleared after compiling, so the result holds only the interpreter's output.
        // ticks goes straight to DoHud, which advances FLASH by it.
        drawn.clear();
        DoHud(program, ticks);
        return drawn;
    }
    std::string runFatal(const std::string& text) {
        // The program is compiled before the throwing scope opens, so only fatal errors raised by
        // DoHud come back as text. An empty string means the run finished.
        HudProgram* program = compile(text);
        ThrowingFatalScope scope;
        try {
            DoHud(program, 1);
        } catch (const FatalErrorRaised& raised) {
            return raised.what();
        }
        return "";
    }

    // Restored in TearDown so later fixtures see the draw table and text output they had before
    // this test.
    DrawTable* previousTable_ = nullptr;
    int (*previousText_)(const char*) = nullptr;
    MFDViewport* viewport_ = nullptr;
};

// ---- compiler ---------------------------------------------------------------------------

TEST_F(HudTest, RecordsHaveTheirExactBytes) {
    struct Case {
        const char* statement;
        const char* bytes;
    };
    const Case cases[] = {
        {"HUD AT 1 2 WIDTH 3 HEIGHT 4", "0C 0D 00 01 00 02 00 03 00 04 00 00 00"},
        {"CIRCLE COUNT 4 RADIUS 100",
         "10 1F 00 FF 7F 00 00 00 00 04 00 10 00 00 00 00 00 63 00 63 00 00 00 00 00 9D FF 9D FF 00 00"},
        {"MOVEBY -2 3", "12 0D 00 FE FF 03 00 00 00 00 00 00 00"},
        {"DRAW 1 2 3 4 PATTERN 5", "13 0D 00 01 00 02 00 03 00 04 00 05 00"},
        {"DRAWTO 7 8 PATTERN 9", "14 0D 00 07 00 08 00 00 00 00 00 09 00"},
        {"BOX AT 5 6 WIDTH 7 HEIGHT 8", "16 0D 00 05 00 06 00 07 00 08 00 00 00"},
        {"FONT 0x10", "17 07 00 10 00 00 00"},
        {"HEADING SHOW hdg COUNT 3", "1C 0F 00 00 00 00 00 64 00 64 00 04 00 03 00"},
        {"SETCOLOUR HUDCOL", "23 17 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"},
        {"SETCOLOUR 2.5", "23 17 00 FF FF 00 00 00 00 00 00 00 00 04 40 00 00 00 00 00 00 00 00"},
        {"SETVAR FLASH = MAXFLASH", "24 17 00 0E 00 0F 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"},
        {"PRINT HUDTEXT AT 1 2 ALIGN LEFT",
         "1F 17 00 01 00 02 00 00 00 10 00 00 00 27 00 48 55 44 54 45 58 54 00"},
        {"FLASH \"PULL UP\" ALIGN RIGHT", "0F 15 00 00 00 00 00 02 00 0E 00 00 00 50 55 4C 4C 20 55 50 00"},
        {"METER SHOW RPM FMT 3.0 SUFFIX K ROUND 5",
         "0D 29 00 00 00 00 00 64 00 64 00 01 00 19 00 05 00 00 00 00 00 00 00 24 00 00 00 00 00 00 00 28 00 00 "
         "00 33 2E 30 00 4B 00"},
        {"DCLOCK SHOW WAYTIME FMT ms PREFIX T",
         "1A 1A 00 00 00 00 00 64 00 64 00 01 00 2B 00 02 19 00 00 00 00 00 00 00 54 00"},
        {"VBAR SHOW RPM MAX GLEVEL MIN -3.7 MOD 7",
         "1D 25 00 00 00 00 00 64 00 64 00 64 00 00 00 FD FF FF FF 15 00 FF FF 19 00 00 00 00 00 07 00 00 00 00 "
         "00 00 00"},
        {"CALL PreprocessHud AT 3 4 WIDTH 6", "22 0F 00 03 00 04 00 06 00 00 00 04 00 00 00"},
    };
    // Pending values are cleared per case, so an attribute such as WIDTH from one statement does
    // not leak into the next statement's record.
    for (const Case& c : cases) {
        ResetHudPendingValues();
        EXPECT_EQ(firstRecord(std::string("BUFFER 1000\n") + c.statement + "\nEND\n"), c.bytes) << c.statement;
    }
}

TEST_F(HudTest, DialsStoreTheirPointLists) {
    // Count 4 over a full turn of radius 100 (the default STOP is 65536).
    HudProgram* p = compile("BUFFER 1000\nDOTCLOCK SHOW RPM COUNT 4 RADIUS 100 PATTERN 1 AT 10 20 MAX 8\nEND\n");
    // The first 41 bytes are the record's fixed part. The point list follows, and together they
    // give the record length of 41 + 16.
    EXPECT_EQ(hex(p->buffer, 41),
              "18 39 00 0A 00 14 00 64 00 64 00 19 00 00 00 00 00 00 00 00 00 01 00 04 00 FF FF FF FF 08 00 00 00 "
              "00 00 00 00 2A 00 00 00");
    // Four points in 16 bytes: each dot point takes 4 bytes.
    EXPECT_EQ(hex(p->buffer + 41, 16), "0A 00 B1 FF 6D 00 14 00 0A 00 77 00 A7 FF 14 00");
    HudProgram* h = compile("BUFFER 1000\nHAND SHOW RPM COUNT 2 RADIUS 50 IRAD 10 START 16384 STOP 49152\nEND\n");
    // Two hands take 16 bytes after a 43-byte fixed part, 8 bytes per hand, twice a dot's size.
    EXPECT_EQ(readLe16(h->buffer + 1), 43 + 16);
    EXPECT_EQ(hex(h->buffer + 35, 8), "32 00 0A 00 2C 00 00 00");
    EXPECT_EQ(hex(h->buffer + 43, 16), "31 00 00 00 09 00 00 00 00 00 31 00 00 00 09 00");
}

TEST_F(HudTest, EachCompileErrorIsFatalWithItsLine) {
    struct Case {
        const char* script;
        const char* message;
    };
    // A statement before any BUFFER overflows at once, as the lone "HUD" case shows. Missing-END
    // and nesting errors are reported on the line after the last one read.
    const Case cases[] = {
        {"BUFFER 99\n", "Invalid Buffer size 99, line 1"},
        {"BUFFER 32768\n", "Invalid Buffer size 32768, line 1"},
        {"BUFFER 100\nBUFFER 100\n", "Second BUFFER statement at line 2"},
        {"HUD\n", "Program buffer overflow at line 1, increase buffer size"},
        {"BUFFER 100\nCIRCLE COUNT 2000000000\n", "Program buffer overflow at line 2, increase buffer size"},
        {"BUFFER 100\nHUD\n", "Unknown Command  in line 3"},
        {"BUFFER 100\nBLAH\n", "Unknown Command BLAH in line 2"},
        {"BUFFER 100\nINT nothing\n", "Unknown variable nothing in declaration list, line 2"},
        {"BUFFER 100\nINT GLEVEL\n", "Incorrect variable type in declaration list, line 2. Should be INT"},
        {"BUFFER 100\nFLOAT ALTITUDE\n", "Incorrect variable type in declaration list, line 2. Should be FLOAT"},
        {"BUFFER 100\nTEXT RPM\n", "Incorrect variable type in declaration list, line 2. Should be TEXT"},
        {"BUFFER 100\nPROC nowhere\n", "Unknown procedure nowhere called, in line 2"},
        {"BUFFER 100\nDEFPROC\n", "DefProc with no name at line 2"},
        {"BUFFER 100\nDEFPROC a\nENDPROC\nDEFPROC A\n", "Redefinition of PROC A at line 4"},
        {"BUFFER 100\nDEFPROC a\nDEFPROC b\n", "Missing ENDPROC at line 3"},
        {"BUFFER 100\nENDPROC\n", "ENDPROC with no matching DEFPROC at line 2"},
        {"BUFFER 100\nCALL Nothing\n", "Unknown C function Nothing called, in line 2"},
        {"BUFFER 100\nMETER\n", "No variable specified for METER command at line 2"},
        {"BUFFER 100\nDCLOCK\n", "No variable specified for DCLOCK command at line 2"},
        {"BUFFER 100\nHEADING\n", "No variable specified for HEADING command at line 2"},
        {"BUFFER 100\nVBAR\n", "No variable specified for VBAR command at line 2"},
        {"BUFFER 100\nHBAR\n", "No variable specified for HBAR command at line 2"},
        {"BUFFER 100\nDOTCLOCK\n", "No variable specified for DOTCLOCK command at line 2"},
        {"BUFFER 100\nHAND\n", "No variable specified for HAND command at line 2"},
        {"BUFFER 100\nFLASH\n", "No text specified in Flash command at line 2"},
        {"BUFFER 100\nPRINT\n", "No text specified in Print command at line 2"},
        {"BUFFER 100\nFLASH 01234567890123456789012345678901234567890123456789\n",
         "Text too long in Flash command at line 2"},
        {"BUFFER 100\nPRINT 01234567890123456789012345678901234567890123456789\n",
         "Text too long in Print command at line 2"},
        {"BUFFER 100\nPRINT RPM\n", "Incorrect variable type in PRINT statement, line 2. \"RPM\" Should be a STRING"},
        {"BUFFER 100\nAT x 1\n", "Invalid x coord x, line 2"},
        {"BUFFER 100\nAT 1 y\n", "Invalid y coord y, line 2"},
        {"BUFFER 100\nAT 4294967296 1\n", "Invalid x coord 4294967296, line 2"},
        {"BUFFER 100\nSHOW nothing\n", "Undeclared variable nothing in line 2"},
        {"BUFFER 100\nFMT\n", "No format specified in line 2"},
        {"BUFFER 100\nFMT 012345678901234567890123456789012345678901234567890\n", "FMT string too long in line 2"},
        {"BUFFER 100\nPREFIX\n", "No prefix specified in line 2"},
        {"BUFFER 100\nSUFFIX 012345678901234567890123456789012345678901234567890\n",
         "Suffix string too long in line 2"},
        {"BUFFER 100\nWIDTH w\n", "Invalid width w, line 2"},
        {"BUFFER 100\nHEIGHT h\n", "Invalid height h, line 2"},
        {"BUFFER 100\nRADIUS r\n", "Invalid radius r, line 2"},
        {"BUFFER 100\nPATTERN p\n", "Invalid pattern p, line 2"},
        {"BUFFER 100\nROUND 0\n", "Invalid rounding factor 0, line 2"},
        {"BUFFER 100\nCOUNT -1\n", "Invalid count -1, line 2"},
        {"BUFFER 100\nMOD m\n", "Invalid modulus m, line 2"},
        {"BUFFER 100\nSTART x\n", "Invalid  operand x in START statement line 2"},
        {"BUFFER 100\nSTOP x\n", "Invalid  operand x in STOP statement line 2"},
        {"BUFFER 100\nDOTCLOCK SHOW RPM START RPM\n", "Parameter must be constant in START statement line 2"},
        {"BUFFER 100\nUSING nothing\n", "Unknown procedure nothing specified in Using statement at line 2"},
        {"BUFFER 100\nIRAD -1\n", "Invalid Inner Radius -1, line 2"},
        {"BUFFER 100\nMAX x\n", "Invalid  operand x in MAX statement line 2"},
        {"BUFFER 100\nMIN 1e999\n", "Invalid  operand 1e999 in MIN statement line 2"},
        {"BUFFER 100\nSCALE nan\n", "Invalid scale factor nan, line 2"},
        {"BUFFER 100\nSETCOLOUR red\n", "Invalid  Colour red in SetColour statement line 2"},
        {"BUFFER 100\nSETVAR nothing 1\n", "Unknown variable name nothing in SETVAR statement line 2"},
        {"BUFFER 100\nSETVAR RPM = x\n", "Invalid  operand x in SETVAR statement line 2"},
        {"BUFFER 100\nIF x = 1\n", "Invalid left operand x in IF statement line 2"},
        {"BUFFER 100\nIF 1 AT 1\n", "Invalid operator AT in IF statement line 2"},
        {"BUFFER 100\nIF 1 = y\n", "Invalid right operand y in IF statement line 2"},
        {"BUFFER 100\n=\n", "Invalid operator = in IF statement line 2"},
        {"BUFFER 100\nELSE\n", "ELSE without IF at line 2"},
        {"BUFFER 100\nENDIF\n", "ENDIF without IF at line 2"},
        {"BUFFER 100\nMETER SHOW RPM FMT %s\n", "Invalid FMT string %s in line 2"},
        {"BUFFER 100\nMETER SHOW RPM FMT 100.1\n", "Invalid FMT string 100.1 in line 2"},
        {"BUFFER 1000\nIF 1 = 1\nIF 1 = 1\nIF 1 = 1\nENDIF\nELSE\nEND\n", "Missing ENDIF for IF statement on line 6"},
    };
    // Each script is compiled alone through compileFatal, so every message is checked with the
    // line number as the compiler counts it.
    for (const Case& c : cases) EXPECT_EQ(compileFatal(c.script), c.message) << c.script;
    std::string deep = "BUFFER 1000\n";
    for (int i = 0; i < 21; ++i) deep += "IF 1 = 1\n";
    EXPECT_EQ(compileFatal(deep), "Too many nested IF statements at line 22");
    std::string calls = "BUFFER 2000\n";
    for (int i = 0; i < 65; ++i) calls += "CALL DoLadders ";
    EXPECT_EQ(compileFatal(calls + "\n"), "Too many nested statements at line 2");
}

TEST_F(HudTest, AStatementAmongAttributesIsInvalidThere) {
    const char* statements[][2] = {
        {"IF", "Invalid IF statement line 2"},       {"ELSE", "Invalid ELSE statement line 2"},
        {"ENDIF", "Invalid ENDIF statement line 2"}, {"END", "Invalid END statement line 2"},
        {"HUD", "Invalid HUD statement line 2"},     {"METER", "Invalid METER statement line 2"},
        {"FLASH", "Invalid FLASH statement line 2"}, {"CIRCLE", "Invalid CIRCLE statement line 2"},
        {"MOVETO", "Invalid MOVETO statement line 2"}, {"MOVEBY", "Invalid MOVEBY statement line 2"},
        {"DRAW", "Invalid DRAW statement line 2"},   {"DRAWTO", "Invalid DRAWTO statement line 2"},
        {"DRAWBY", "Invalid DRAWBY statement line 2"}, {"BOX", "Invalid BOX statement line 2"},
        {"DOTCLOCK", "Invalid DOTCLOCK statement line 2"}, {"HAND", "Invalid HAND statement line 2"},
        {"DCLOCK", "Invalid DCLOCK statement line 2"}, {"HEADING", "Invalid HEADING statement line 2"},
        {"VBAR", "Invalid VBar statement line 2"},   {"HBAR", "Invalid HBar statement line 2"},
        {"PRINT", "Invalid Print statement line 2"}, {"UNCLIP", "Invalid Unclip statement line 2"},
        {"SETCLIP", "Invalid SetClip statement line 2"},
    };
    // Each statement keyword placed after METER's attributes on the same line is refused with its
    // own message, and some spell the name differently (VBar, Print, SetClip).
    for (const auto& s : statements)
        EXPECT_EQ(compileFatal(std::string("BUFFER 100\nMETER SHOW RPM ") + s[0] + "\n"), s[1]) << s[0];
    // The same rule holds after CALL's operand.
    EXPECT_EQ(compileFatal("BUFFER 100\nCALL DoLadders HUD\n"), "Invalid HUD statement line 2");
}

TEST_F(HudTest, DefineCountsAndRestartsOnEachLine) {
    // DEFINE numbers names from 0 on each line, and a number sets the value of the next name. So
    // A=0, B=1, C=10, D=11, and E starts again at 0 on its own line.
    HudProgram* p = compile(
        "BUFFER 1000\nDEFINE A B 10 C D\nDEFINE E\nSETCOLOUR A\nSETCOLOUR B\nSETCOLOUR C\nSETCOLOUR D\n"
        "SETCOLOUR E\nEND\n");
    const double expected[] = {0, 1, 10, 11, 0};
    for (int i = 0; i < 5; ++i) {
        double value;
        // Each SETCOLOUR record is 23 bytes long, so record i starts at 23*i. Its double sits 7
        // bytes in and is rebuilt from two little-endian 32-bit halves.
        const std::uint64_t bits = readLe32(p->buffer + 23 * i + 7) |
                                   static_cast<std::uint64_t>(readLe32(p->buffer + 23 * i + 11)) << 32;
        std::memcpy(&value, &bits, sizeof value);
        EXPECT_EQ(value, expected[i]) << i;
    }
}

TEST_F(HudTest, SetVarWithAndWithoutEqualsCompileAlike) {
    // The "=" is optional, so both forms must produce the same record bytes.
    const std::string with = firstRecord("BUFFER 100\nSETVAR GLEVEL = 2.5\nEND\n");
    EXPECT_EQ(firstRecord("BUFFER 100\nSETVAR GLEVEL 2.5\nEND\n"), with);
}

TEST_F(HudTest, ScaleAppliesToPendingValuesButNotToNoAt) {
    // With SCALE 0.5, AT 101 51 becomes 50 and 25, the halves truncated. In the BOX record that
    // follows at offset 35, an x of 32767 stays 32767 while y 8 becomes 4.
    HudProgram* p = compile("BUFFER 1000\nSCALE 0.5\nMETER AT 101 51 SHOW RPM\nBOX AT 32767 8\nEND\n");
    EXPECT_EQ(static_cast<std::int16_t>(readLe16(p->buffer + 3)), 50);
    EXPECT_EQ(static_cast<std::int16_t>(readLe16(p->buffer + 5)), 25);
    EXPECT_EQ(static_cast<std::int16_t>(readLe16(p->buffer + 35 + 3)), 32767);
    EXPECT_EQ(static_cast<std::int16_t>(readLe16(p->buffer + 35 + 5)), 4);
    // Pending values a statement keeps are scaled again by the next one.
    HudProgram* q = compile("BUFFER 1000\nSCALE 0.5\nAT 40 80\nCALL DoLadders\nCALL DoLadders\nEND\n");
    EXPECT_EQ(hex(q->buffer + 3, 4), "14 00 28 00");
    // The second CALL record starts at offset 15, the first being 15 bytes long. It holds 10,20:
    // the 20,40 left pending by the first CALL, halved again.
    EXPECT_EQ(hex(q->buffer + 18, 4), "0A 00 14 00");
}

TEST_F(HudTest, BufferOfOneHundredHoldsNinetyNineBytes) {
    std::string fonts;
    for (int i = 0; i < 10; ++i) fonts += "FONT 1\n";
    EXPECT_EQ(compileFatal("BUFFER 100\nHUD\nHUD\n" + fonts + "END\n"), "");
    EXPECT_EQ(compileFatal("BUFFER 100\nHUD\n" + fonts + "FONT 1\nFONT 1\nEND\n"),
              "Program buffer overflow at line 15, increase buffer size");
}

TEST_F(HudTest, HudtestFolderWinsOverHuddle) {
    // The same name exists in both places; FONT 2 from the hudtest copy proves that folder is
    // searched first. buffer[3] is the FONT record's operand.
    writeHuddle("both.hud", "BUFFER 100\nFONT 1\nEND\n");
    writeTest("both", "BUFFER 100\nFONT 2\nEND\n");
    ResetHudCompiler(HudVariableTable, HudDisplayTable);
    EXPECT_EQ(CompileHud("both")->buffer[3], 2);
    // A name found only in the huddle folder still compiles, and a name found nowhere is fatal.
    writeHuddle("only.hud", "BUFFER 100\nFONT 3\nEND\n");
    ResetHudCompiler(HudVariableTable, HudDisplayTable);
    EXPECT_EQ(CompileHud("only")->buffer[3], 3);
    EXPECT_FATAL(CompileHud("none"), "ERROR: Unable to find HUD file - none");
}

TEST_F(HudTest, AttributesCarryAcrossStatementsAndScripts) {
    // The first script only leaves pending values. The second script's CALL record carries its AT
    // 5 6 and WIDTH 7, because the compiler reset does not clear pending values.
    compile("BUFFER 100\nAT 5 6\nWIDTH 7\nEND\n", "first");
    HudProgram* p = compile("BUFFER 100\nCALL DoTerprom\nEND\n", "second");
    EXPECT_EQ(hex(p->buffer + 3, 8), "05 00 06 00 07 00 00 00");
    // DOTCLOCK takes SHOW as it stands; a FONT among attributes lands first.
    HudProgram* d = compile("BUFFER 1000\nSHOW RPM\nDOTCLOCK FONT 2 COUNT 1\nEND\n");
    // The FONT record, 7 bytes long, comes first, so the DOTCLOCK record starts at offset 7. At 11
    // bytes in it holds 25, the same value the DOTCLOCK SHOW RPM record above holds there.
    EXPECT_EQ(d->buffer[0], HUDTOK_FONT);
    EXPECT_EQ(d->buffer[7], HUDTOK_DOTCLOCK);
    EXPECT_EQ(readLe16(d->buffer + 7 + 11), 25);
}

TEST_F(HudTest, BothContinuationFormsWork) {
    // A trailing backslash joins the next line, so WIDTH 3 belongs to the HUD statement. A line
    // holding only a backslash drops the line after it, so FONT 9 never compiles.
    HudProgram* p = compile("BUFFER 100\nHUD AT 1 2 \\\n WIDTH 3\n\\\nFONT 9\nFONT 4\nEND\n");
    EXPECT_EQ(hex(p->buffer, 13), "0C 0D 00 01 00 02 00 03 00 64 00 00 00");
    EXPECT_EQ(p->buffer[13 + 3], 4);  // the line after a leading "\" is dropped
}

TEST_F(HudTest, ProceduresAndMainEntry) {
    // The procedure body is compiled first, from offset 0, and the main part starts after it at
    // 10.
    HudProgram* p = compile("BUFFER 100\nDEFPROC a\nFONT 1\nENDPROC\nPROC a\nEND\n");
    EXPECT_EQ(p->mainEntry, 10);
    EXPECT_EQ(readLe32(p->buffer + 10 + 3), 1u);  // offset 0 + 1
    // The program's procedure list keeps the name as written in DEFPROC.
    EXPECT_EQ(std::string(p->procs->name), "a");
}

// ---- interpreter ------------------------------------------------------------------------

TEST_F(HudTest, FlashShowsInTheFirstHalfOfItsPeriod) {
    // A tick count of 0 leaves FLASH as set, so only the phase decides. Text shows at 24 and not
    // at 25, and 49 plus 3 ticks wraps to 2, so the period is 50 with the first 25 values shown.
    const char* script = "BUFFER 100\nFLASH X AT 10 10\nEND\n";
    FLASH = 24;
    EXPECT_EQ(run(script, 0).size(), 1u);
    FLASH = 25;
    EXPECT_TRUE(run(script, 0).empty());
    FLASH = 49;
    run(script, 3);
    EXPECT_EQ(FLASH, 2);
}

TEST_F(HudTest, MeterRoundsModsAndFormats) {
    // 123.4 rounded to a multiple of 10 is 120, printed as "120.0". With MOD 100 it becomes 20,
    // padded to " 20.0" by width 5.
    GLEVEL = 123.4;
    EXPECT_EQ(run("BUFFER 100\nHUD AT 0 0 WIDTH 2000 HEIGHT 2000\nMETER SHOW GLEVEL FMT 5.1 ROUND 10 ALIGN LEFT\nEND\n"),
              std::vector<std::string>{"text 120.0 @0,0"});
    EXPECT_EQ(run("BUFFER 200\nMETER SHOW GLEVEL FMT 5.1 ROUND 10 MOD 100 ALIGN LEFT\nEND\n"),
              std::vector<std::string>{"text  20.0 @0,0"});
    // Prefix and suffix are literal text, never a format.
    EXPECT_EQ(run("BUFFER 200\nMETER SHOW GLEVEL FMT .0 PREFIX %s%n SUFFIX %d ALIGN LEFT\nEND\n"),
              std::vector<std::string>{"text %s%n123%d @0,0"});
}

TEST_F(HudTest, DigitalClockFormats) {
    struct Case {
        const char* fmt;
        std::int32_t seconds;
        const char* text;
    };
    // 125 s gives 2:05 in MS and 5 in S. 90000 s is 25 h, shown as 1:00:00, so hours wrap at 24.
    // An unknown format such as "xyz" formats as HMS.
    const Case cases[] = {{"MS", 125, "2:05"}, {"HMS", 3723, "1:02:03"}, {"HMS", 90000, "1:00:00"},
                          {"xyz", 3723, "1:02:03"}, {"HM", 3723, "1:02"}, {"S", 125, "5"}};
    for (const Case& c : cases) {
        WAYTIME = c.seconds;
        const auto out = run(std::string("BUFFER 100\nDCLOCK SHOW WAYTIME ALIGN LEFT FMT ") + c.fmt + "\nEND\n");
        ASSERT_EQ(out.size(), 1u);
        EXPECT_EQ(out[0], std::string("text ") + c.text + " @0,0") << c.fmt;
    }
}

TEST_F(HudTest, HeadingTapeLabels) {
    auto labels = [&](std::int32_t heading) {
        hdg = heading;
        std::vector<std::string> texts;
        // Keeps only text calls and cuts out the label between "text " and the following space.
        for (const std::string& s : run("BUFFER 100\nHUD AT 500 500 WIDTH 1000 HEIGHT 1000\nHEADING SHOW hdg WIDTH 100\nEND\n"))
            if (s.rfind("text ", 0) == 0) texts.push_back(s.substr(5, s.find(' ', 5) - 5));
        return texts;
    };
    // At heading 0 the middle label is 36, with two labels on each side, numbered in tens of
    // degrees and wrapping from 36 to 1.
    EXPECT_EQ(labels(0), (std::vector<std::string>{"34", "35", "36", "1", "2"}));
    // With a full turn of 65536, -16384 is a quarter turn back, so the middle label reads 27.
    EXPECT_EQ(labels(-16384)[2], "27");
}

TEST_F(HudTest, DotClockLightsUpToTheValue) {
    auto plots = [&](std::int16_t value) {
        RPM = value;
        int n = 0;
        for (const std::string& s :
             run("BUFFER 1000\nHUD AT 500 500 WIDTH 1000 HEIGHT 1000\nDOTCLOCK SHOW RPM MAX 100 PATTERN 1 RADIUS 50\nEND\n"))
            n += s.rfind("plot", 0) == 0;
        return n;
    };
    // With MAX 100, a value of 55 lights 6 dots. A value of 1000, far above MAX, lights 10 dots.
    EXPECT_EQ(plots(55), 6);
    EXPECT_EQ(plots(1000), 10);
}

TEST_F(HudTest, EqualLimitsStopBarsAndDials) {
    // Equal MAX and MIN compile without error; the division they lead to is stopped by the
    // interpreter at run time.
    EXPECT_EQ(runFatal("BUFFER 100\nVBAR SHOW RPM MAX 5 MIN 5\nEND\n"), "Start = Stop in VBar");
    EXPECT_EQ(runFatal("BUFFER 100\nHBAR SHOW RPM MAX 5 MIN 5\nEND\n"), "Start = Stop in HBar");
    EXPECT_EQ(runFatal("BUFFER 100\nDOTCLOCK SHOW RPM MAX 5 MIN 5\nEND\n"), "Start = Stop in DotClock");
    EXPECT_EQ(runFatal("BUFFER 200\nHAND SHOW RPM MAX 5 MIN 5\nEND\n"), "Start = Stop in Hand");
}

TEST_F(HudTest, HandBelowItsRangeTakesTheFirstEntry) {
    RPM = -50;
    const auto out = run("BUFFER 200\nHUD AT 500 500 WIDTH 1000 HEIGHT 1000\nHAND SHOW RPM MAX 10 COUNT 4 RADIUS 40 IRAD 20\nEND\n");
    // The hand runs from 39 above the origin to 19 above it. 500 - 39 = 461 and 500 - 19 = 481,
    // each radius scaled by 32767/32768 and truncated.
    EXPECT_EQ(out, std::vector<std::string>{"line 500,461 500,481"});
    EXPECT_EQ(HudDrawState.penY, -39);  // 40 x 32767 / 32768, truncated
}

TEST_F(HudTest, CircleAndPrintUseThePen) {
    // The HUD origin is 500,500 and the pen sits 10,10 from it, so the circle is centred at
    // 510,510. Radius 100 scales to 99, and COUNT 4 gives four chords.
    const auto out = run(
        "BUFFER 200\nHUD AT 500 500 WIDTH 1000 HEIGHT 1000\nMOVETO 10 10\nCIRCLE COUNT 4 RADIUS 100\n"
        "MOVETO 30 40\nPRINT HUDTEXT ALIGN LEFT\nEND\n");
    std::strcpy(HUDTEXT, "unused");
    // HUDTEXT is still empty from SetUp during this run, so the text is blank at the pen, 530,540.
    const std::vector<std::string> expected = {"line 510,609 609,510", "line 609,510 510,411",
                                               "line 510,411 411,510", "line 411,510 510,609", "text  @530,540"};
    EXPECT_EQ(out, expected);
    std::strcpy(HUDTEXT, "ON ROUTE");
    // With no HUD or MOVETO of its own, this program prints at 530,540, so the HUD origin and pen
    // carry over from the previous program.
    EXPECT_EQ(run("BUFFER 200\nPRINT HUDTEXT ALIGN LEFT\nEND\n"), std::vector<std::string>{"text ON ROUTE @530,540"});
}

TEST_F(HudTest, ConditionsAndProcedures) {
    // DEFINE gives X=0 and NAV=5. hudmode 5 calls p, hudmode 3 takes the ELSE branch and passes
    // ">= 3", and hudmode 1 draws nothing.
    const char* script =
        "BUFFER 400\nDEFINE X 5 NAV\nDEFPROC p\nPRINT inside ALIGN LEFT AT 0 0\nENDPROC\n"
        "IF hudmode = NAV\nPROC p\nELSE\nIF hudmode >= 3\nPRINT three ALIGN LEFT\nENDIF\nENDIF\nEND\n";
    hudmode = 1;
    EXPECT_EQ(run(script), std::vector<std::string>{});
    hudmode = 3;
    EXPECT_EQ(run(script), std::vector<std::string>{"text three @0,0"});
    hudmode = 5;
    EXPECT_EQ(run(script), std::vector<std::string>{"text inside @0,0"});
    // p calls itself, so the nesting limit stops the run before the stack of PROC calls grows
    // without end.
    EXPECT_EQ(runFatal("BUFFER 100\nDEFPROC p\nPROC p\nENDPROC\nPROC p\nEND\n"), "Too many nested PROCS");
}

TEST_F(HudTest, VariablesByType) {
    ResetHudCompiler(HudVariableTable, HudDisplayTable);
    HudProgram* p = compile("BUFFER 100\nEND\n");
    // GetVar and SetVar resolve indices through the current program's variable table, so a program
    // must be current before they are called.
    CurrentHudProgram = p;
    // 300.7 truncates to 300, and its low 8 bits are 300 - 256 = 44.
    SetVar(0, 300.7);  // HUDCOL, a byte: the low 8 bits
    EXPECT_EQ(HUDCOL, 44);
    // -12.9 truncates toward zero to -12.
    SetVar(5, -12.9);  // HUDCOL0, 16-bit
    EXPECT_EQ(HudColours[0], -12);
    SetVar(4, 1e12);  // hdg, 32-bit: saturated, not undefined
    EXPECT_EQ(hdg, INT32_MAX);
    SetVar(19, 0.25);
    EXPECT_EQ(GetVar(19), 0.25);
    AIRSPEED = -7;
    EXPECT_EQ(GetVar(20), -7.0);
    EXPECT_FATAL(GetVar(22), "GetVar() - Attempt to access a string variable");
    EXPECT_FATAL(SetVar(22, 1), "SetVar() - Attempt to access a string variable");
    EXPECT_FATAL(Evaluate(1, 6, 2), "Evaluate: Unknown op 6");
    CurrentHudProgram = nullptr;
}

// Records the compiler never writes, made by patching compiled ones: the
// interpreter's own checks stop the program with their texts.
TEST_F(HudTest, DamagedRecordsStopTheProgram) {
    struct Case {
        const char* script;
        int offset;       // byte patched in the first record
        std::uint8_t value;
        const char* message;
    };
    const Case cases[] = {
        {"BUFFER 200\nMETER SHOW RPM\nEND\n", 11, 3, "HudMeter() - Unknown alignment specified"},
        {"BUFFER 200\nDCLOCK SHOW WAYTIME\nEND\n", 11, 5, "HudDClock() - Unknown alignment specified"},
        {"BUFFER 200\nDCLOCK SHOW WAYTIME\nEND\n", 15, 6, "DoHudDClock() - unknown format type"},
        {"BUFFER 200\nFLASH x\nEND\n", 7, 9, "HudFlash() - Unknown alignment specified"},
        {"BUFFER 200\nFLASH x\nEND\n", 9, 0, "HudFlash() - Flash command with no text"},
        {"BUFFER 200\nPRINT x\nEND\n", 7, 9, "DoPrint() - Unknown alignment specified"},
        {"BUFFER 200\nPRINT x\nEND\n", 9, 0, "DoPrint() - Print command with no text"},
        {"BUFFER 200\nUNCLIP\nEND\n", 0, 7, "DoHud: Unknown token 7"},
        {"BUFFER 200\nUNCLIP\nEND\n", 0, 37, "DoHud: Unknown token 37"},
        {"BUFFER 200\nIF 1 = 1\nENDIF\nEND\n", 27, 6, "Evaluate: Unknown op 6"},
    };
    for (const Case& c : cases) {
        HudProgram* p = compile(c.script);
        // Each case patches one byte of the first record to a value the compiler never writes,
        // e.g. token 7 or 37 in place of UNCLIP's token.
        p->buffer[c.offset] = c.value;
        ThrowingFatalScope scope;
        try {
            DoHud(p, 1);
            ADD_FAILURE() << c.message << " not raised";
        } catch (const FatalErrorRaised& raised) {
            EXPECT_EQ(std::string(raised.what()), c.message);
        }
        // Even when a fatal error leaves DoHud early, the program current before the call is
        // current again.
        EXPECT_EQ(CurrentHudProgram, nullptr);  // the previous program is current again
    }
    HudProgram* p = compile("BUFFER 200\nDEFPROC a\nENDPROC\nEND\n");
    // Starting the main part at offset 0 runs the procedure body directly, so its ENDPROC has no
    // PROC to return to.
    p->mainEntry = 0;
    EXPECT_FATAL(DoHud(p, 1), "ENDPROC without PROC");
    // The table ends with an all-null entry. Type 6 is not a type GetVar or SetVar accepts, so
    // both stop with the index.
    HudVariable odd[2] = {{"ODD", &RPM, 6}, {nullptr, nullptr, 0}};
    p->variables = odd;
    CurrentHudProgram = p;
    EXPECT_FATAL(GetVar(0), "GetVar() - Invalid variable type in table at ix 0");
    EXPECT_FATAL(SetVar(0, 1), "SetVar() - Invalid variable type in table at ix 0");
    CurrentHudProgram = nullptr;
}

TEST_F(HudTest, PenFromScreenPixel) {
    // 1000 units on 1000 pixels; the HUD origin at (300, 200).
    run("BUFFER 100\nHUD AT 300 200\nEND\n");
    // 350 - 300 = 50. Screen y grows downward while pen y grows upward, so 150 against the
    // origin's 200 gives -50.
    SetHudPenFromScreen(350, 150);
    EXPECT_EQ(HudDrawState.penX, 50);
    EXPECT_EQ(HudDrawState.penY, -50);
}

TEST_F(HudTest, ColourAndFlashCarryAcrossPrograms) {
    // From the reset FLASH of 0, the first run adds 7 ticks and the second 7 more, giving 14. The
    // colour set by the first program stays after the second, which sets none.
    run("BUFFER 100\nSETCOLOUR HUDCOL2\nEND\n", 7);
    EXPECT_EQ(HudColour, 254);
    run("BUFFER 100\nEND\n", 7);
    EXPECT_EQ(FLASH, 14);
    EXPECT_EQ(HudColour, 254);
}

// ---- our data --------------------------------------------------------------------------

TEST_F(HudTest, OurScriptDrawsEveryModeInsideEachViewport) {
    // Loads the game's own instrumentation, which must hold four HUD programs, one per screen
    // viewport.
    useBase(Q71_BINARY_DIR);
    Instrumentation* inst = OpenInstrumentation("q71");
    ASSERT_NE(inst, nullptr);
    ASSERT_EQ(SelectInstrumentation("q71"), inst);
    ASSERT_EQ(inst->hudCount, 4);
    // These flags, values and texts are set so that optional items such as the target, cue and
    // pull-up warning have something to draw.
    SHOWTARGET = 1;
    SHOWCUE = 1;
    PULLUP = 1;
    RPM = 30;
    ALTITUDE = 12000;
    WAYTIME = 125;
    std::strcpy(CUETEXT, "SHOOT");
    std::strcpy(WEAPNAME, "4 AIM");
    for (int mode : {2, 3, 4, 5, 6}) {
        hudmode = static_cast<std::uint8_t>(mode);
        for (int screen = 0; screen < 4; ++screen) {
            SCOPED_TRACE("hudmode " + std::to_string(mode) + " screen " + std::to_string(screen));
            drawn.clear();
            touched.clear();
            // What mfdDrawHud does (its RunHudProgram records in this binary).
            MFDViewport* vp = inst->hudViewports[screen];
            // Pushing before selecting and popping after drawing keeps the logbase stack balanced,
            // which the final depth check of 0 confirms.
            PushLogbase();
            mfdSelectViewport(vp);
            DoHud(inst->huds[screen], 1);
            PopLogbase();
            // More than 40 points and every point inside the viewport's pixel width and height
            // mean each mode drew and stayed on its own screen.
            EXPECT_GT(touched.size(), 40u);
            for (const auto& [x, y] : touched) {
                EXPECT_GE(x, 0);
                EXPECT_LT(x, vp->pw);
                EXPECT_GE(y, 0);
                EXPECT_LT(y, vp->ph);
            }
            int texts = 0;
            for (const std::string& s : drawn) texts += s.rfind("text ", 0) == 0;
            EXPECT_GE(texts, 9);  // five heading labels, four meters and more
        }
    }
    EXPECT_EQ(LogbaseDepth(), 0);
}

}  // namespace
