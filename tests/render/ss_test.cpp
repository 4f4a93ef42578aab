// Supershape templates, instances and the sequence interpreter, on templates
// that the supershape assembler builds from a few lines of source, loaded
// from a scratch base directory (KBT). The part shapes are real ".3" files of
// one empty level, served by the shape clump, whose size (near limit) and
// sort-bias (info) words the tests choose.
#include "render/ss.h"
#include "avionics/views.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "core/bytes.h"
#include "core/clump.h"
#include "core/datapath.h"
#include "core/dosfile.h"
#include "core/fixmath.h"
#include "core/memory.h"
#include "render/shapeint.h"
#include "render/shapetab.h"
#include "render/globshape.h"
#include "render/ssasm.h"
#include "render/ssops.h"
#include "sim/chkcol.h"
#include "tests/render/shape_fixture.h"
#include "tests/support/fatal_throw.h"
#include "tests/support/workdir.h"

namespace fs = std::filesystem;

namespace {

// A count, then quoted names; text outside the quotes and either line end are skipped, so the list
// names body, wheel and lamp as 0, 1 and 2.
const char* const kShapeNames = "3 \"body\" junk \"wheel\"\r\n\"lamp\" trailing";
// Label ids 1, 2 and 5, separated by runs of blanks, with blank lines and both line ends mixed in.
const char* const kLabels = "COLLISION_BOXES 1\r\nCLOUD_BOXES  2\n\nVIEW_DIST 5\r\n";

// A template with two parts (channels in use), 32 bytes of locals, two
// points, an empty sequence 0 and 1, and the code under test as sequence 2.
std::string program(const std::string& code, const std::string& extra = "") {
    // Sequence 2 runs the code under test; the trailing end stops it when the code falls through,
    // and extra lines go before the sequence table.
    return "channels\nparts 2\nlocals 32\nradius 50\npoint 0 0 0\npoint far 5 -7 9\n" + extra +
           "seq 0 init\nseq 1 draw\nseq 2 test\ninit:\n end\ndraw:\n end\ntest:\n" + code + "\nend\n";
}

class SuperShapes : public ::testing::Test {
protected:
    fs::path base;
    fs::path previousDirectory;
    // While it lives, fatal errors throw FatalErrorRaised, which the opcode loop catches and
    // EXPECT_FATAL relies on.
    ThrowingFatalScope throwing;

    // The lists and clump list are written before KBT points at base and the base directory is
    // re-read, so ssInitialise after ssClose reads this test's files.
    void SetUp() override {
        base = testWorkDir("supershapes");
        fs::remove_all(base / "ss");
        fs::create_directories(base / "ss");
        // The clumps read their lists from the current directory first.
        previousDirectory = fs::current_path();
        fs::current_path(base);
        writeFile("ss/ssinfo.fn", kShapeNames);
        writeFile("ss/ssinfo.lab", kLabels);
        setenv("KBT", base.c_str(), 1);
        resetBaseDir();
        // The supershape clump is closed so templates come from the loose .ssd files that
        // install() writes.
        ClumpClose(&SuperShapeClump);
        emmInit();
        setShape(100, 0);
        ssClose();
        ssInitialise();
        // The interpreter context, eye position and time of day are globals; clearing them keeps
        // range and facing results independent of earlier tests.
        SsContext = SuperShapeContext{};
        EyePosition = {};
        ShapeState.timeOfDay = 0;
    }
    void TearDown() override {
        ssClose();
        ClumpClose(&SuperShapeClump);
        ClumpClose(&ShapeClump);
        ResetShapeTable();
        // The current directory and KBT go back before resetBaseDir, so the next fixture starts
        // from the process's own base.
        fs::current_path(previousDirectory);
        unsetenv("KBT");
        resetBaseDir();
    }

    void writeFile(const std::string& relative, const std::string& bytes) {
        std::ofstream(base / relative, std::ios::binary) << bytes;
    }
    // The three part shapes of the list, all with this size and bias, served
    // afresh by the shape clump.
    void setShape(std::int16_t size, std::int16_t bias) {
        fs::create_directories(base / "3");
        ShapeFile file = ShapeFile::oneBlock({0, 0xFFFF});
        // The size goes into the near-limit word and the bias into the word at offset 0x10, which
        // ShapeInfoGet reads back.
        file.nearLimit(size).word(0x10, static_cast<std::uint16_t>(bias));
        for (const char* name : {"body", "wheel", "lamp"}) writeFile(std::string("3/") + name + ".3", file.text());
        writeFile("clump_3.txt", "body\r\nwheel\r\nlamp\r\n");
        ASSERT_EQ(ClumpOpen(&ShapeClump), 1);
        ResetShapeTable();
    }
    // Parses the same lists the runtime reads, so the shape indices the assembler writes match
    // ssShapeName.
    static SsAsmNames names() {
        SsAsmNames n;
        ssParseShapeNames(kShapeNames, n.shapes);
        ssParseLabels(kLabels, n.labels);
        return n;
    }
    static std::vector<std::uint8_t> assemble(const std::string& source) {
        std::vector<std::uint8_t> image;
        std::string error;
        // EXPECT rather than ASSERT: a failed assembly is reported and an empty image is still
        // returned to the caller.
        EXPECT_TRUE(ssAssemble(source, names(), image, error)) << error;
        return image;
    }
    void install(const std::string& key, const std::vector<std::uint8_t>& image) {
        writeFile("ss/" + key + ".ssd", std::string(image.begin(), image.end()));
    }
    // Each key loads its own template only once; a second load of the same key shares the first
    // template, so tests use a fresh key per program.
    std::int16_t load(const std::string& key, const std::string& source) {
        install(key, assemble(source));
        return ssLoad(key.c_str());
    }
    // n is a word index: local 15 lies 30 bytes into the locals, as AnglesAndLocalsOfAnInstance
    // checks.
    static std::int16_t local(std::int16_t handle, int n) { return *ssGetLocalPtr(handle, n); }
    // Part records follow the instance header, SS_PART_BYTES each; the locals start after the last
    // part.
    static std::uint8_t* part(std::int16_t handle, int p) {
        return ssInstanceRecord(handle) + SS_INSTANCE_HEADER + SS_PART_BYTES * p;
    }
    static std::uint8_t flags(std::int16_t handle) { return ssInstanceRecord(handle)[SSI_FLAGS]; }
    // The first word of an instance record is its template's slot index.
    static std::int32_t templateOf(std::int16_t handle) { return readLe16(ssInstanceRecord(handle)); }
    std::string expectedPath(const std::string& file) {
        char path[DataPathMax];
        // The expected path is built the way the loader builds it, so the not-found message can be
        // matched whatever KBT holds.
        MakeBasePath(path, "ss\\");
        return std::string(path) + file;
    }
};

// ---- the instruction set as a whole ---------------------------------------------

// Every opcode 0-149 with operands that name part 0, point 0, local 2, shape
// 0 and offset 1 (the next word), followed by a marker (local 0 = 0x55): the
// marker is set exactly when the instruction took its own operand words and
// went on; the others end or are fatal with their exact message.
TEST_F(SuperShapes, EveryOpcodeTakesItsOperandWordsOrEndsAsItShould) {
    for (int op = 0; op <= 149; ++op) {
        SCOPED_TRACE("opcode " + std::to_string(op));
        SsOpInfo row = ssOpInfo(op);
        std::string words = "word " + std::to_string(op);
        if (op == 10) words += " 2 1 7";             // local 2 = 7
        else if (op == 122) words += " 0 -1";        // survey of shape 0
        // A path takes 15 locals (from local 0 here) and reads its commands
        // at its offset: step 1 and end, jumped over by a GOTO.
        else if (op == 102) words += " 0 0 3\nword 1 4 4 1 6";
        else if (op == 103) words += " 0 0";
        else
            for (const char* kind = row.operands; *kind; ++kind)
                words += *kind == 'o' ? " 1" : *kind == 'l' ? " 2" : op == 104 ? " 32" : " 0";
        std::string key = "op" + std::to_string(op);
        // The marker runs only if the opcode neither ended the block nor took more or fewer words
        // than its operands.
        std::int16_t handle = load(key, program(words + "\nsetlocal 0 0x55\nend"));
        std::string fatal;
        try {
            ssRunSequence(handle, 2);
        } catch (const FatalErrorRaised& raised) {
            fatal = raised.what();
        }
        bool marker = local(handle, 0) == 0x55;
        // Opcode 0 is end; 129 always fails here since the template has no collision area;
        // obsolete and bad opcodes fail with their own messages.
        if (op == 0) {
            EXPECT_FALSE(marker) << "opcode 0 ends the block";
            EXPECT_EQ(fatal, "");
        } else if (op == 129) {
            EXPECT_EQ(fatal, "no collision area to replace");
        } else if (row.kind == SsOpKind::Obsolete) {
            EXPECT_EQ(fatal, "ss: '" + key + "' needs recompiling");
        } else if (row.kind == SsOpKind::Bad) {
            EXPECT_EQ(fatal, "ss: '" + key + "' badop (" + std::to_string(op) + ")");
        } else {
            EXPECT_EQ(fatal, "");
            EXPECT_TRUE(marker) << "the instruction did not take exactly its operand words";
        }
    }
    // Operand counts of the fixed layouts, as the table of the instruction set lists them.
    const std::map<int, int> counts = {{12, 6}, {14, 8}, {17, 1}, {28, 7}, {65, 9}, {143, 16}, {133, 9},
                                       {129, 7}, {55, 9},  {110, 6}, {5, 6},  {84, 5}, {93, 4},   {79, 4}};
    for (const auto& [op, count] : counts) EXPECT_EQ(ssOpFixedWords(op), count) << "opcode " << op;
    // -1 marks opcodes that belong to no channel.
    const std::map<int, int> channels = {{9, 0}, {20, 0}, {21, 1}, {27, 7}, {134, 8}, {140, 14}, {144, 15},
                                         {148, 19}, {28, -1}, {133, -1}, {149, -1}};
    for (const auto& [op, channel] : channels) EXPECT_EQ(ssChannelOfOpcode(op), channel) << "opcode " << op;
}

struct EffectCase {
    const char* what;
    const char* code;
    int localIndex;
    std::int16_t expected;
};

TEST_F(SuperShapes, LocalsBranchesAndVariablesDoWhatTheCodeSays) {
    const EffectCase cases[] = {
        {"setlocal", "setlocal 3 -5", 3, -5},
        {"setlocal2 writes two", "setlocal2 3 7 8", 4, 8},
        {"setlocals writes n words", "setlocals 5 1 2 3", 7, 3},
        {"setlocals with count 0 only steps over", "setlocals 5\nsetlocal 6 9", 6, 9},
        {"setone", "setone 4", 4, 1},
        {"declocal wraps below -32768", "setlocal 2 -32768\ndeclocal 2", 2, 32767},
        {"addlocal wraps past 32767", "setlocal 2 32767\naddlocal 2 1", 2, -32768},
        {"setbit 9 of the set at local 2", "setbit 9 2", 2, 0x0200},
        {"clearbit", "setlocal 2 -1\nclearbit 0 2", 2, -2},
        {"iflocal equal jumps", "setlocal 2 4\niflocal 2 4 yes\nsetlocal 3 1\nend\nyes: setlocal 3 2", 3, 2},
        {"ifnotlocal equal goes on", "setlocal 2 4\nifnotlocal 2 4 yes\nsetlocal 3 1\nend\nyes: setlocal 3 2", 3, 1},
        {"ifset of a nonzero word jumps", "ifset 5 yes\nsetlocal 3 1\nend\nyes: setlocal 3 2", 3, 2},
        {"ifzero of a nonzero word goes on", "ifzero 5 yes\nsetlocal 3 1\nend\nyes: setlocal 3 2", 3, 1},
        {"call returns after its block", "call sub\nsetlocal 3 4\nend\nsub: setlocal 4 1\nend", 3, 4},
        {"goto offset 1 goes on", "word 1 1\nsetlocal 3 6", 3, 6},
        {"goto offset 0 ends on its own word", "setlocal 3 1\nword 1 0\nsetlocal 3 6", 3, 1},
        {"ifnocond: no condition bit set jumps", "ifnocond 4 yes\nsetlocal 3 1\nend\nyes: setlocal 3 2", 3, 2},
        {"callvar0 on value 0 calls", "callvar0 1 0 sub\nsetlocal 3 8\nend\nsub: setlocal 4 1\nend", 4, 1},
        {"ifvar3 on value 1 does not jump", "ifvar3 1 1 yes\nsetlocal 3 1\nend\nyes: setlocal 3 2", 3, 1},
    };
    int n = 0;
    for (const EffectCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh key per case, since cases sharing a key would share one template and its first
        // image.
        std::int16_t handle = load("eff" + std::to_string(n++), program(c.code));
        ssRunSequence(handle, 2);
        EXPECT_EQ(local(handle, c.localIndex), c.expected);
    }
}

TEST_F(SuperShapes, PartsShapesFlagsAndChannelStarts) {
    setShape(100, 0);
    std::int16_t handle = load("parts", program(
        "setshapex 1 wheel 0x1FE 10 20 30\nangles 0 1 2 3\nsetshape 0 lamp\nanim11 1 after\n"
        "prog: ch inc\nch jump prog\nafter: drawclass 0x37\nfinish"));
    // Read before the run: creation sets the flag and clears it again.
    EXPECT_EQ(flags(handle) & SS_CHANGED, 0) << "cleared once after creation";
    ssRunSequence(handle, 2);
    std::uint8_t* wheel = part(handle, 1);
    std::uint8_t* image = TemplateSlots[templateOf(handle)].image;
    EXPECT_EQ(readLe16(wheel + SSP_SHAPE), LoadShape("wheel"));
    // Only the low byte 0xFE of the scale word 0x1FE reaches the part mode.
    EXPECT_EQ(wheel[SSP_PART_MODE], 0xFE) << "the low byte of the scale word";
    // The part stores a word offset into the image, where the angle triple sits; its second word
    // is the heading, 20.
    EXPECT_EQ(readLe16(image + 2 * readLe16(wheel + SSP_ANGLE_OFFSET) + 2), 20) << "the triple's heading";
    EXPECT_EQ(readLe16(image + 2 * readLe16(part(handle, 0) + SSP_ANGLE_OFFSET)), 1);
    EXPECT_EQ(part(handle, 0)[SSP_PART_MODE], 0);
    // anim11 starts channel 11, whose program counter is a word offset into the image.
    std::int16_t pc = static_cast<std::int16_t>(readLe16(wheel + SSP_CHANNEL_PC + 2 * 11));
    EXPECT_EQ(readLe16(image + 2 * pc), SS_CH_INC) << "the channel program starts after the offset word";
    // drawclass 0x37 leaves class bits 7; finish and the part changes add SS_FINISHED and
    // SS_CHANGED.
    EXPECT_EQ(flags(handle) & (SS_DRAW_CLASS | SS_FINISHED | SS_CHANGED), 7 | SS_FINISHED | SS_CHANGED);
    EXPECT_EQ(ssIsFinished(handle), 1);
    EXPECT_EQ(ssGetPartVar(handle, 1, 0), 0);
    part(handle, 1)[SSP_CHANNEL_VALUE + 3] = 9;
    EXPECT_EQ(ssGetPartVar(handle, 1, 3), 9);
    // Part 2 equals the part count and reads as 0 rather than past the record.
    EXPECT_EQ(ssGetPartVar(handle, 2, 3), 0) << "part = partCount";
}

TEST_F(SuperShapes, RangeTestsAtTheLimit) {
    std::int16_t handle = load("range", program(
        "range far\nifnear 300 near\nsetlocal 2 1\nnext: iffar 300 farther\nsetlocal 3 1\nend\n"
        "near: setlocal 2 2\ngoto next\nfarther: setlocal 3 2"));
    // Point "far" (5, -7, 9) + position (1, 2, 3) is 300 units from the camera along x.
    EyePosition.wholeX = 306;
    EyePosition.wholeY = -5;
    EyePosition.wholeZ = 12;
    ssSetCurrent(handle, 1, 2, 3);
    ssRunSequence(handle, 2);
    EXPECT_EQ(SsContext.range, 300);
    EXPECT_EQ(local(handle, 2), 2) << "66 jumps at range == limit";
    EXPECT_EQ(local(handle, 3), 1) << "67 does not";
}

TEST_F(SuperShapes, LinkedInstanceValues) {
    // linkvar2 copies the linked instance's value at byte 68 from part 0's first value, which is
    // part 1's value 3; linkvar0 copies part 0's value 1 into part 1's value 0. Sequence 3 makes
    // the running instance the linked one.
    std::string source = program("linkvar2 0 68\nlinkvar0 1 1", "seq 3 link\nlink: link 0\nend\n");
    std::int16_t a = load("linked", source);
    std::int16_t b = ssLoad("linked");
    part(b, 0)[SSP_CHANNEL_VALUE + 2] = 0x11;
    // Part 1's value 3 lies 65 + 3 bytes on from part 0's first value.
    part(a, 1)[SSP_CHANNEL_VALUE + 3] = 0x44;
    // b's values are set before any link exists, so the copies must leave them alone.
    ssRunSequence(b, 2);
    EXPECT_EQ(part(b, 0)[SSP_CHANNEL_VALUE + 2], 0x11) << "94-101 do nothing without a linked instance";
    ssRunSequence(a, 3);
    EXPECT_EQ(SsContext.linked, a);
    part(a, 0)[SSP_CHANNEL_VALUE + 1] = 0x22;
    ssRunSequence(b, 2);
    EXPECT_EQ(part(b, 0)[SSP_CHANNEL_VALUE + 2], 0x44);
    EXPECT_EQ(part(b, 1)[SSP_CHANNEL_VALUE + 0], 0x22);
    ssUnload(a);
    EXPECT_EQ(SsContext.linked, -1) << "releasing the linked instance clears the link";
    part(b, 0)[SSP_CHANNEL_VALUE + 2] = 0x11;
    ssRunSequence(b, 2);
    EXPECT_EQ(part(b, 0)[SSP_CHANNEL_VALUE + 2], 0x11);
}

TEST_F(SuperShapes, FacingTheCameraRewritesTheImageForEveryInstance) {
    std::string source =
        "parts 1\npoint 0 0 0\nseq 0 init\ninit:\n face 0 0 0 0 0\n end\n";
    // With the eye straight ahead the face opcode gives heading 0; with it to the right, 0x4000.
    EyePosition.wholeZ = 100;  // straight ahead: heading 0
    std::int16_t a = load("face", source);
    // A second instance of the template; its part points at the same triple in the shared image.
    std::int16_t b = ssLoad("face");
    std::uint8_t* image = TemplateSlots[templateOf(a)].image;
    std::uint16_t triple = readLe16(part(b, 0) + SSP_ANGLE_OFFSET);
    EXPECT_EQ(readLe16(image + 2 * triple + 2), 0);
    EyePosition.wholeX = 100;
    EyePosition.wholeZ = 0;  // to the right: a quarter turn
    ssRunSequence(a, 0);
    EXPECT_EQ(readLe16(part(b, 0) + SSP_ANGLE_OFFSET), triple);
    EXPECT_EQ(readLe16(image + 2 * triple + 2), 0x4000) << "instance b reads what a wrote";
}

TEST_F(SuperShapes, HeightSurveyMarksTallInstancesAndRewritesBias3123) {
    struct Case {
        std::int16_t size, bias;
        bool tall;
        std::int16_t biasAfter;
    } cases[] = {{300, 3123, false, 8123}, {301, 0, true, 0}, {999, 1500, true, 1500}, {1000, 3123, false, 8123},
                 {-500, 0, true, 0}};
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE("size " + std::to_string(c.size));
        setShape(c.size, c.bias);
        std::int16_t handle = load("sv" + std::to_string(n++), program("survey body wheel"));
        ssRunSequence(handle, 2);
        EXPECT_EQ((flags(handle) & SS_TALL) != 0, c.tall);
        EXPECT_EQ(ShapeInfoGet(static_cast<std::uint16_t>(LoadShape("body"))), c.biasAfter);
        // Largest |y| of the points is 7.
        EXPECT_EQ(ssGetAbsMaxHeight(handle), 7 + (c.size < 0 ? -c.size : c.size));
    }
    std::int16_t empty = load("svnone", program("survey"));
    ssRunSequence(empty, 2);
    EXPECT_EQ(ssGetAbsMaxHeight(empty), 7) << "an empty list stores the largest point y";
}

// ---- hooks -----------------------------------------------------------------------------

std::vector<std::string> hookCalls;
void recordMotion(std::int16_t x, std::int16_t y, std::int16_t z, std::int16_t px, std::int16_t py, std::int16_t pz) {
    hookCalls.push_back("motion " + std::to_string(x) + "," + std::to_string(y) + "," + std::to_string(z) + " from " +
                        std::to_string(px) + "," + std::to_string(py) + "," + std::to_string(pz));
}
void recordCrater(const std::int16_t* p, const std::int16_t* a, std::int16_t kind) {
    hookCalls.push_back("crater " + std::to_string(p[0]) + "," + std::to_string(p[1]) + "," + std::to_string(p[2]) +
                        " angles " + std::to_string(a[0]) + "," + std::to_string(a[1]) + "," + std::to_string(a[2]) +
                        " kind " + std::to_string(kind));
}
void recordEvent(std::int16_t value, const std::int16_t* position, std::int16_t range) {
    hookCalls.push_back("event " + std::to_string(value) + " at " + std::to_string(position[0]) + " range " +
                        std::to_string(range));
}
void recordBlock(const std::uint8_t* block, const std::int16_t*, std::int16_t) {
    hookCalls.push_back("block " + std::to_string(readLe16(block)) + ".." + std::to_string(readLe16(block + 16)));
}
// Stubs with the hook signatures; they only fill the remaining slots of the aggregate.
int fired(const std::int16_t*) { return 1; }
void ground(std::int32_t*, const std::int32_t*) {}
void after(std::int32_t, std::int32_t, std::int32_t, int) {}
void blocks(std::int16_t, const std::uint8_t*, const std::uint8_t*, std::int16_t, const std::int32_t*,
            const std::int16_t*) {}

TEST_F(SuperShapes, StartUpResetsSixHooksAndKeepsTheSoundSlots) {
    // Every slot gets a non-default value so the checks below tell reset slots from kept ones.
    SuperShapeHooks = {fired, recordMotion, recordCrater, recordEvent, recordBlock, ground, blocks, 7, 8, 1, after};
    ssInitialise();
    EXPECT_EQ(SuperShapeHooks.fireWeapon, ssDefaultFireWeapon);
    EXPECT_EQ(SuperShapeHooks.reportMotion, ssDefaultReportMotion);
    EXPECT_EQ(SuperShapeHooks.addCrater, ssDefaultAddCrater);
    EXPECT_EQ(SuperShapeHooks.shapeSoundEvent, ssDefaultShapeSoundEvent);
    EXPECT_EQ(SuperShapeHooks.groundBelow, ssDefaultGroundBelow);
    EXPECT_EQ(SuperShapeHooks.afterDraw, ssDefaultAfterDraw);
    EXPECT_EQ(SuperShapeHooks.shapeSoundBlock, recordBlock);
    EXPECT_EQ(SuperShapeHooks.shapeSoundBlocks, blocks);
    EXPECT_EQ(SuperShapeHooks.soundBlockIdA, 7);
    EXPECT_EQ(SuperShapeHooks.soundBlockIdB, 8);
    EXPECT_EQ(SuperShapeHooks.worldSoundsOn, 1);
    EXPECT_STREQ(ssSelectedAreaBlock(), "COLLISION_BOXES");
    std::int32_t in[3] = {5, 6, 7}, out[3] = {1, 1, 1};
    // The default ground hook copies x and z and puts y at 0.
    ssDefaultGroundBelow(out, in);
    EXPECT_EQ(std::vector<std::int32_t>(out, out + 3), (std::vector<std::int32_t>{5, 0, 7}));
}

TEST_F(SuperShapes, HookOpcodesPassTheirArguments) {
    SuperShapeHooks.reportMotion = recordMotion;
    SuperShapeHooks.addCrater = recordCrater;
    SuperShapeHooks.shapeSoundEvent = recordEvent;
    SuperShapeHooks.shapeSoundBlock = recordBlock;
    hookCalls.clear();
    std::int16_t handle = load("hooks", program(
        "setlocal 4 1\nmotion 0 4\nmotion 0 4\ncrater 10 20 30 6\nsoundevent 9\nsoundblock 1 2 3 4 5 6 7 8 9"));
    ssSetAngles(handle, 1, 2, 3);
    EyePosition.wholeX = 100;
    ssSetCurrent(handle, 40, 50, 60);
    SsContext.range = 77;
    ssRunSequence(handle, 2);
    const std::vector<std::string> expected = {
        "motion 40,50,60 from 40,50,60", "crater -50,70,90 angles 1,2,3 kind 6", "event 9 at 40 range 77",
        "block 1..9"};
    EXPECT_EQ(hookCalls, expected) << "the first opcode 63 only counts its local down";
    EXPECT_EQ(local(handle, 4), 0);
    // Local 7, the third local after motion's countdown local 4, holds the z of the reported
    // position.
    EXPECT_EQ(local(handle, 7), 60);
    // Puts the default hooks back so later tests don't call the recorders.
    ssInitialise();
}

// ---- templates -----------------------------------------------------------------------

TEST_F(SuperShapes, KeysFoldCaseStopAtTheFullStopAndAfterEightLetters) {
    install("bldg", assemble(program("end")));
    install("abcdefgh", assemble(program("end")));
    // Keys are folded to lower case, cut at the full stop and after eight letters, so these three
    // loads name one template.
    std::int16_t a = ssLoad("BLDG");
    std::int16_t b = ssLoad("bldg.ssd");
    std::int16_t c = ssLoad("Bldg.anything");
    EXPECT_EQ(templateOf(a), templateOf(b));
    EXPECT_EQ(templateOf(a), templateOf(c));
    EXPECT_EQ(TemplateSlots[templateOf(a)].useCount, 3);
    EXPECT_STREQ(TemplateSlots[templateOf(a)].name, "bldg");
    std::int16_t nine = ssLoad("ABCDEFGHI");
    EXPECT_STREQ(TemplateSlots[templateOf(nine)].name, "abcdefgh");
    // TemplateCount runs one above the templates loaded: 1998 loads give 1999 and slot 1 holds the
    // first.
    EXPECT_EQ(TemplateCount, 3);
    EXPECT_FATAL(ssLoad("nope"), "ss: file " + expectedPath("nope.SSD") + " not found");
    EXPECT_FATAL(ssLoadOriented("bldg", 1), "supers: rotations not allowed");
}

TEST_F(SuperShapes, KeysWithEqualHashesShareTheFirstTemplate) {
    std::map<std::uint32_t, std::string> seen;
    std::string first, second;
    // Walks every four-letter key in order, n read as four base-26 digits, until two keys share a
    // hash.
    for (int n = 0; n < 26 * 26 * 26 * 26 && second.empty(); ++n) {
        std::string key = {char('a' + n / 17576), char('a' + n / 676 % 26), char('a' + n / 26 % 26), char('a' + n % 26)};
        auto [at, fresh] = seen.emplace(NameHashFn(key.c_str()), key);
        if (!fresh) {
            first = at->second;
            second = key;
        }
    }
    ASSERT_FALSE(second.empty()) << "no two four-letter keys share a hash";
    install(first, assemble(program("end")));
    std::int16_t a = ssLoad(first.c_str());
    // The second key only finds the first template because the lookup goes by hash.
    std::int16_t b = ssLoad(second.c_str());  // no file of its own
    EXPECT_EQ(templateOf(a), templateOf(b));
    EXPECT_STREQ(TemplateSlots[templateOf(b)].name, first.c_str());
}

TEST_F(SuperShapes, The1998thTemplateLoadsAndThe1999thIsTooMany) {
    std::vector<std::uint8_t> image = assemble("parts 0\n");
    // One file more than is loaded, so the 1999th load fails on the count and not on a missing
    // file.
    for (int n = 1; n <= 1999; ++n) install("t" + std::to_string(n), image);
    for (int n = 1; n <= 1998; ++n) ssLoad(("t" + std::to_string(n)).c_str());
    EXPECT_EQ(TemplateCount, 1999);
    EXPECT_FATAL(ssLoad("t1999"), "ss: toomany");
}

TEST_F(SuperShapes, BlockDirectoryIsSearchedFromItsFirstEntry) {
    // Two blocks share an id; the directory at the image's end lists each id with its offset and
    // ends in its count.
    std::int16_t handle = load("blocks", program(
        "end\nfirst: block COLLISION_BOXES\nword 11 12\nsecond: block COLLISION_BOXES\nword 21\n"
        "zero: block 0\nword 31"));
    std::size_t size = 0;
    std::uint8_t* block = ssFindBlock(handle, ssGetBlockId("COLLISION_BOXES"), &size);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(readLe16(block), 11) << "entry 0, just before the count, wins";
    // From the first block up to the directory: five words, 11, 12, 21, 31 and the closing end, 10
    // bytes.
    EXPECT_EQ(size, 10u) << "up to the directory: words 11 12 21 31 and the closing end";
    EXPECT_EQ(readLe16(ssFindBlock(handle, 0)), 31);
    EXPECT_EQ(ssFindBlock(handle, ssGetBlockId("CLOUD_BOXES")), nullptr);
    EXPECT_EQ(ssGetBlockId("VIEW_DIST"), 5);
    EXPECT_EQ(ssGetBlockId("CLOUD_BOXES"), 2) << "any number of blanks";
    EXPECT_EQ(ssGetBlockId("collision_boxes"), 0) << "labels are case-sensitive";
    std::int16_t plain = load("noblocks", program("end"));
    EXPECT_EQ(ssFindBlock(plain, 0), nullptr) << "no directory, no blocks";
    // The two points take 6 bytes each, so the sequence table starts 12 bytes past SSD_POINTS.
    EXPECT_EQ(ssGetSequenceTable(plain), TemplateSlots[templateOf(plain)].image + SSD_POINTS + 12);
}

TEST_F(SuperShapes, ViewDistanceIsTheFirstWordOfTheViewDistBlock) {
    const std::int16_t viewed = load("viewed", program("end\nblock VIEW_DIST\nword 300 7"));
    const std::int16_t negative = load("negative", program("end\nblock VIEW_DIST\nword -2"));
    const std::int16_t other = load("other", program("end\nblock COLLISION_BOXES\nword 44"));
    const std::int16_t plain = load("plain", program("end"));
    EXPECT_EQ(GetShapeViewDist(viewed), 300);
    EXPECT_EQ(GetShapeViewDist(negative), -2) << "a signed word";
    EXPECT_EQ(GetShapeViewDist(other), 0) << "another block is not the viewing distance";
    EXPECT_EQ(GetShapeViewDist(plain), 0) << "no blocks";
    EXPECT_EQ(GetShapeViewDist(0), 0);
    EXPECT_EQ(GetShapeViewDist(-1), 0);
    // Lists are read once, so the new list only counts after ssClose and ssInitialise.
    writeFile("ss/ssinfo.lab", "COLLISION_BOXES 1\n");
    ssClose();
    ssInitialise();
    const std::int16_t unlabelled = load("viewed", program("end\nblock VIEW_DIST\nword 300"));
    EXPECT_EQ(GetShapeViewDist(unlabelled), 0) << "a label list without VIEW_DIST";
}

TEST_F(SuperShapes, ListsAreReadOnceAndChecked) {
    EXPECT_EQ(ssShapeNameCount(), 3);
    EXPECT_STREQ(ssShapeName(1), "wheel");
    EXPECT_STREQ(ssShapeName(2), "lamp");
    EXPECT_EQ(ssLabelCount(), 3);
    writeFile("ss/ssinfo.fn", "1 \"other\"");
    ssInitialise();
    // ssInitialise without ssClose keeps the lists already read.
    EXPECT_STREQ(ssShapeName(0), "body") << "a later start keeps the lists";
    ssClose();
    fs::remove(base / "ss" / "ssinfo.lab");
    ssInitialise();
    EXPECT_STREQ(ssShapeName(0), "other");
    EXPECT_EQ(ssLabelCount(), 0);
    EXPECT_EQ(ssGetBlockId("COLLISION_BOXES"), 0) << "no list, no labels";
    // Short, empty, cut inside a name, a count that is no number, names that
    // are no shape keys (a damaged byte, an empty name).
    const char* const bad[] = {"3 \"a\" \"b\"", "", "2 \"a\" \"b", "xyz \"a\"", "2 \"a\" \"b\xe3\"", "1 \"\""};
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        ssClose();
        writeFile("ss/ssinfo.fn", text);
        EXPECT_FATAL(ssInitialise(), "ss: ssinfo.fn");
    }
}

// Without KBT the base is the program's folder (no "ss" there), not the
// current directory where the fixture's files are.
TEST_F(SuperShapes, WithoutABaseDirectoryTheFilesOfTheCurrentOneAreNotRead) {
    // A template in the current directory, which must not be found once KBT is gone.
    install("here", assemble(program("setlocal 1 3")));
    unsetenv("KBT");
    resetBaseDir();
    ssClose();
    EXPECT_FATAL(ssInitialise(), "ss: ssinfo.fn");  // the fixture's current directory holds one
}

// ---- instances ------------------------------------------------------------------------

TEST_F(SuperShapes, SharedTemplateIsOneBlockReleasedWithItsLastUser) {
    // With shared, every load of the key returns one instance, and sequence 0 runs only when the
    // block is made.
    std::string source = "shared\nparts 1\nlocals 2\nseq 0 init\ninit:\n addlocal 0 1\n end\n";
    std::int16_t a = load("shared", source);
    std::int16_t b = ssLoad("shared");
    EXPECT_EQ(a, b);
    TemplateSlot& slot = TemplateSlots[templateOf(a)];
    EXPECT_EQ(slot.useCount, 2);
    EXPECT_EQ(local(a, 0), 1) << "sequence 0 ran once";
    // The image records the handle of its shared block, and -1 once it is freed.
    EXPECT_EQ(static_cast<std::int16_t>(readLe16(slot.image + SSD_SHARED_HANDLE)), a);
    ssUnload(a);
    // The first unload only drops the use count; the memory goes with the last user.
    EXPECT_NE(emmGetAdr(static_cast<EmmHandle>(a)), nullptr) << "still in use";
    ssUnload(b);
    EXPECT_EQ(emmGetAdr(static_cast<EmmHandle>(a)), nullptr);
    EXPECT_EQ(static_cast<std::int16_t>(readLe16(slot.image + SSD_SHARED_HANDLE)), -1);
    std::int16_t c = ssLoad("shared");
    EXPECT_NE(c, a);
    EXPECT_EQ(local(c, 0), 1) << "a new block runs sequence 0 again";
}

TEST_F(SuperShapes, ResetClearsChannelsOnlyWhenTheyAreInUse) {
    // The same program with and without the channels directive: ssReset clears channel counters
    // and values only with it, keeps the part mode in both, and reruns sequence 0 over the kept
    // locals.
    for (bool channels : {true, false}) {
        SCOPED_TRACE(channels ? "channels" : "no channels");
        std::string source = std::string(channels ? "channels\n" : "") +
                             "parts 1\nlocals 4\nseq 0 init\ninit:\n addlocal 0 1\n end\n";
        std::int16_t handle = load(channels ? "rst1" : "rst0", source);
        writeLe16(part(handle, 0) + SSP_CHANNEL_PC + 6, 99);
        part(handle, 0)[SSP_CHANNEL_VALUE + 19] = 5;
        part(handle, 0)[SSP_PART_MODE] = 3;
        ssReset(handle);
        EXPECT_EQ(readLe16(part(handle, 0) + SSP_CHANNEL_PC + 6), channels ? 0 : 99);
        EXPECT_EQ(part(handle, 0)[SSP_CHANNEL_VALUE + 19], channels ? 0 : 5);
        EXPECT_EQ(part(handle, 0)[SSP_PART_MODE], 3);
        EXPECT_EQ(local(handle, 0), 2) << "locals kept, sequence 0 ran again";
    }
}

// runNested, installed as the sound-event hook, runs another instance's sequence in the middle of
// the outer one.
std::int16_t nestedHandle = -1;
void runNested(std::int16_t, const std::int16_t*, std::int16_t) { ssRunSequence(nestedHandle, 2); }

TEST_F(SuperShapes, RunningASequenceRestoresTheContext) {
    std::int16_t outer = load("outer", program("soundevent 0\nsetlocal 3 1"));
    nestedHandle = load("inner", program("setlocal 3 2"));
    SuperShapeHooks.shapeSoundEvent = runNested;
    // The context names the inner instance before the run, so the outer run must hand it back
    // afterwards.
    ssMakeCurrent(nestedHandle);
    ssRunSequence(outer, 2);
    EXPECT_EQ(local(outer, 3), 1) << "the outer run went on with its own instance";
    EXPECT_EQ(local(nestedHandle, 3), 2);
    EXPECT_EQ(SsContext.handle, nestedHandle);
    std::uint8_t* instance = SsContext.instance;
    // Sequence 3 equals the count of 3 sequences, so nothing runs and the context is left
    // untouched.
    ssRunSequence(outer, 3);  // = sequenceCount: nothing
    EXPECT_EQ(SsContext.handle, nestedHandle);
    EXPECT_EQ(SsContext.instance, instance);
    // The code of inner's sequence 2 run through its address: the same effect
    // and the same restore.
    const std::uint8_t* entry = ssGetSequenceTable(nestedHandle) + 4;
    *ssGetLocalPtr(nestedHandle, 3) = 0;
    ssMakeCurrent(outer);
    ssRunCode(nestedHandle, entry + 2 * static_cast<std::int16_t>(readLe16(entry)));
    EXPECT_EQ(local(nestedHandle, 3), 2);
    EXPECT_EQ(SsContext.handle, outer);
    ssInitialise();
}

TEST_F(SuperShapes, AnglesAndLocalsOfAnInstance) {
    std::int16_t handle = load("angles", program("end"));
    ssSetAngles(handle, -1, 0x4000, 3);
    std::int16_t out[4] = {9, 9, 9, 9};
    // Four words come back: 0 first, then the three angles as set.
    ssGetAngles(out, handle);
    EXPECT_EQ(std::vector<std::int16_t>(out, out + 4), (std::vector<std::int16_t>{0, -1, 0x4000, 3}));
    EXPECT_EQ(ssGetBaseRotation(handle), 0);
    std::int16_t* locals = ssGetLocalPtr(handle, 15);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(locals) % 2, 0u) << "locals are 2-byte aligned";
    *locals = -7;
    // The template has two parts; local 15 is bytes 30 to 31 after them, and -7 is stored as
    // 0xFFF9 little-endian.
    EXPECT_EQ(readLe16(ssInstanceRecord(handle) + SS_INSTANCE_HEADER + 2 * SS_PART_BYTES + 30), 0xFFF9);
}

// ---- checks and fatal errors ------------------------------------------------------------

TEST_F(SuperShapes, FormatChecksNameTheCallerOrTheTemplate) {
    // format 0x08 marks an image of an older format; the check names the key as the caller passed
    // it.
    install("old", assemble("format 0x08\nparts 0\n"));
    EXPECT_FATAL(ssLoad("Old.SSD"), "ss: supershape 'Old.SSD' needs recompiling");
    // The template is counted in slot 1 before the check raises.
    EXPECT_EQ(TemplateSlots[1].useCount, 1) << "raised before the check";
    // The version opcode fails when the sequence runs, naming the template's key.
    std::int16_t handle = load("version", program("version 31"));
    EXPECT_FATAL(ssRunSequence(handle, 2), "ss: 'version' needs recompiling");
}

TEST_F(SuperShapes, StaleHandlesAfterAStartAreCorrupt) {
    std::int16_t handle = load("stale", program("end"));
    // A fresh start invalidates handles made before it, and every entry point names itself in the
    // message.
    ssInitialise();
    EXPECT_FATAL(ssUnload(handle), "ss: ssUnload shape is corrupt");
    EXPECT_FATAL(ssGetAbsMaxHeight(handle), "ss: ssGetAbsMaxHeight supershape is corrupt");
}

TEST_F(SuperShapes, CorruptCodeIsCaughtBeforeItReadsOrWritesOutside) {
    const char* const programs[] = {
        "setshape 2 0",         // part = partCount
        "setshape 0 3",         // shape-name index = count
        "range 2",              // point = pointCount
        "setlocal 16 0",        // local past 32 bytes
        "setlocal2 15 0 0",     // its second word
        "setlocals 14 1 2 3",   // the third word
        "motion 0 13",          // local 13 + 3
        "setbit 16 15",         // byte 32
        "setbit -1 0",
        "word 1 30000",         // goto outside the image
        "loop: goto loop",      // never ends
        "self: call self",      // calls without end
        "link 0\nlinkvar0 0 300",  // past the linked block
        "word 2 -200",          // call before the image
    };
    int n = 0;
    for (const char* code : programs) {
        SCOPED_TRACE(code);
        std::string key = "bad" + std::to_string(n++);
        std::int16_t handle = load(key, program(code));
        // A shape past the name list names the list as well, which may be the damaged one.
        const std::string expected = std::string(code) == "setshape 0 3"
                                         ? "ss: '" + key + "' asks for shape 3 and ssinfo.fn names 3"
                                         : "ss: '" + key + "' is corrupt";
        EXPECT_FATAL(ssRunSequence(handle, 2), expected);
    }
    std::vector<std::uint8_t> shortImage = assemble(program("end"));
    // 100 bytes is shorter than the header, whose points start at 110.
    shortImage.resize(100);
    install("short", shortImage);
    EXPECT_FATAL(ssLoad("short"), "ss: 'short' is corrupt");
    std::vector<std::uint8_t> directory = assemble(program("end\nblock 1\nword 5"));
    // The last word is the entry count; 500 entries run past the image.
    writeLe16(directory.data() + directory.size() - 2, 500);  // entries past the image
    install("dir", directory);
    EXPECT_FATAL(ssLoad("dir"), "ss: 'dir' is corrupt");
    // A block the directory places past itself (an image cut short reads
    // such entries) is refused at the load, not when first looked up.
    std::vector<std::uint8_t> far = assemble(program("end\nblock 1\nword 5"));
    // The word before the count is the last entry's offset, here set to the image's own size, just
    // past its end.
    writeLe16(far.data() + far.size() - 4, static_cast<std::uint16_t>(far.size()));
    install("far", far);
    EXPECT_FATAL(ssLoad("far"), "ss: 'far' is corrupt");
}

// ---- round trips ----------------------------------------------------------------------------

TEST_F(SuperShapes, AssemblerWritesTheHandComputedImage) {
    std::vector<std::uint8_t> image = assemble(
        "locals 4\nparts 1\nradius 0x1234\nshared\nchannels\nlast 0 2\npoint 1 -2 3\nseq 0 init\n"
        "init: setshape 0 wheel\nanim0 0 done\nch set 7\ndone: end\nblock VIEW_DIST\nword 9");
    // The fixed header fills the bytes up to SSD_POINTS, 110; its zeros include the last-channel
    // bytes of absent parts.
    std::vector<std::uint8_t> golden(SSD_POINTS, 0);
    golden[0] = 4;            // localsSize
    golden[1] = 1;            // partCount
    golden[2] = 0x34;         // radius
    golden[3] = 0x12;
    golden[4] = 1;            // shared
    golden[5] = 0x18 | 3;     // current format, channels, block directory
    golden[6] = golden[7] = 0xFF;  // sharedHandle -1
    golden[8] = 1;            // sequences
    golden[9] = 1;            // points
    golden[10] = 2;           // lastChannel of part 0
    // Words from byte 110: point at 110 to 115, sequence entry at 116, setshape at 118, anim0 at
    // 124 with its offset word at 128, ch set at 130, done at 132, the block at 134, its entry at
    // 136 and the count at 140.
    const std::uint16_t tail[] = {
        1, 0xFFFE, 3,         // point (1, -2, 3) at 110
        1,                    // sequence 0 at 116: code one word on, at 118
        3, 0, 1,              // setshape part 0, shape "wheel" = 1
        9, 0, 2,              // anim0 part 0, offset 2 words from 128 = "done" at 132
        0x0700,               // ch set 7
        0,                    // done: end
        9,                    // the VIEW_DIST block at 134
        5, 134,               // entry 0: id 5, offset 134
        1,                    // one entry
    };
    for (std::uint16_t word : tail) {
        golden.push_back(static_cast<std::uint8_t>(word));
        golden.push_back(static_cast<std::uint8_t>(word >> 8));
    }
    EXPECT_EQ(image, golden);
    std::string error;
    std::vector<std::uint8_t> out;
    std::string words = "word";
    // 17,000 zero words are 34,000 bytes, more than 16-bit offsets can place a block past.
    for (int i = 0; i < 17000; ++i) words += " 0";
    EXPECT_FALSE(ssAssemble(words + "\nblock 1\nword 5", names(), out, error)) << "a block 34,000 bytes in";
    EXPECT_NE(error.find("16-bit"), std::string::npos) << error;
    EXPECT_FALSE(ssAssemble(words + "\n" + words, names(), out, error)) << "68,000 bytes";
    EXPECT_NE(error.find("16-bit"), std::string::npos) << error;
}

// The built data tree: every object of data/ss, loose and from the clump,
// loads and runs its first two sequences.
TEST_F(SuperShapes, EveryTemplateOfTheDataTreeLoadsAndRuns) {
    // The built data tree becomes both the base directory and the current one.
    setenv("KBT", Q71_BINARY_DIR, 1);
    resetBaseDir();
    fs::current_path(Q71_BINARY_DIR);
    ASSERT_EQ(ClumpOpen(&ShapeClump), 1) << "the shapes our supershapes name";
    ResetShapeTable();
    ssClose();
    ssInitialise();
    std::ifstream list(fs::path(Q71_BINARY_DIR) / "clump_ss.txt", std::ios::binary);
    ASSERT_TRUE(list) << "the build writes clump_ss.txt into the base directory";
    std::vector<std::string> objects;
    for (std::string line; std::getline(list, line);) {
        // Every line must end in CR, which is dropped before the name is kept.
        ASSERT_FALSE(line.empty());
        EXPECT_EQ(line.back(), '\r') << "CR LF line ends";
        line.pop_back();
        objects.push_back(line);
    }
    ASSERT_GE(objects.size(), 4u);
    // The same names load first from loose files and then, after a fresh start, from the opened
    // clump.
    for (bool fromClump : {false, true}) {
        ssClose();
        ssInitialise();
        if (fromClump) {
            ASSERT_EQ(ClumpOpen(&SuperShapeClump), 1);
            ASSERT_EQ(SuperShapeClump.count, objects.size());
        }
        for (const std::string& name : objects) {
            SCOPED_TRACE(name + (fromClump ? " from the clump" : " loose"));
            std::int16_t handle = ssLoad(name.c_str());
            // Sequence 0 ran at the load, so with sequence 1 each template runs its first two.
            ssRunSequence(handle, 1);
            ssUnload(handle);
        }
    }
    // The site's collision area, found through the label list.
    std::int16_t site = ssLoad("site");
    std::uint8_t* boxes = ssFindBlock(site, ssGetBlockId("COLLISION_BOXES"));
    ASSERT_NE(boxes, nullptr);
    // The site's collision area starts with the word 14, and its sequence 0 leaves local 0 at 100.
    EXPECT_EQ(readLe16(boxes), 14);
    EXPECT_EQ(local(site, 0), 100);
}

}  // namespace
