// Drawing supershape instances and what their part draws hand the renderer:
// the object draws and their culling, channels, sound blocks and afterDraw
// hook; the part-draw opcodes (draw list kinds, keys and biases, shadows,
// part modes, turned points); the animation channels; global shapes, their
// tables and the shape callbacks. Templates come from the supershape
// assembler, part shapes from the shape clump of a scratch base directory.
#include "render/ssdraw.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/bytes.h"
#include "core/clump.h"
#include "core/datapath.h"
#include "core/fixmath.h"
#include "core/memory.h"
#include "render/coltab.h"
#include "render/drawentry.h"
#include "render/drawlist.h"
#include "render/globshape.h"
#include "render/init3d.h"
#include "render/services.h"
#include "render/shapeint.h"
#include "render/shaperend.h"
#include "render/shapetab.h"
#include "render/ss.h"
#include "render/ssasm.h"
#include "render/sseffects.h"
#include "render/viewclip.h"
#include "sim/mainloop.h"
#include "tests/render/shape_fixture.h"
#include "tests/support/fatal_throw.h"
#include "tests/support/workdir.h"

namespace fs = std::filesystem;

namespace {

// Tests convert between the two scales: an object placed at 200 * WORLD is expected back in the
// draw list at 200 * UNIT. Whole view units are z >> 16, so 200 world units give a depth word and
// key of 100.
constexpr std::int32_t UNIT = 1 << 15;  // one world unit in camera space (17.15)
constexpr std::int32_t WORLD = 1 << 16; // one world unit in supershape positions (16.16)

// The leading number is the count of quoted names that follow. The same string is written as
// ss/ssinfo.fn for the loader and parsed by names() for the assembler, so both see one shape list.
const char* const kShapeNames = "6 \"body\" \"glob\" \"plain\" \"glob48\" \"globfar\" \"glob2\"";
// SFXINFO 35 and SFXPOS 36 are the block ids that the culled-object test gives SuperShapeHooks as
// soundBlockIdA and soundBlockIdB. LOCAL_GLOBALS names the block that program() appends when asked
// for globals.
const char* const kLabels = "LOCAL_GLOBALS 4\nSFXINFO 35\nSFXPOS 36\n";

// Records one plotPoint or plotPoint2x2 call. The defaulted == lets GlobalShapeEdges compare whole
// dot lists from two draws.
struct Dot {
    int colour, x, y;
    bool operator==(const Dot&) const = default;
};
// Function-local statics, so the captureless lambdas stored in the draw table and the free hook
// functions can record without captures. SetUp clears each log before every test.
std::vector<Dot>& dotList() {
    static std::vector<Dot> recorded;
    return recorded;
}
// Holds ShapeState.polygonColour as it stands at each polygon call, so a test sees the colour each
// triangle was filled with rather than its raster data.
std::vector<int>& polygonColours() {
    static std::vector<int> recorded;
    return recorded;
}
// One log shared by both hooks, so a test can check the sound-block call against the afterDraw
// call and see which came first.
std::vector<std::string>& hookLog() {
    static std::vector<std::string> recorded;
    return recorded;
}

// Writes one line per call, e.g. "after 0,0,55 class 3" for a point 110 world units ahead drawn in
// class 3.
void afterDrawHook(std::int32_t x, std::int32_t y, std::int32_t z, int drawClass) {
    hookLog().push_back("after " + std::to_string(x) + "," + std::to_string(y) + "," + std::to_string(z) + " class " +
                        std::to_string(drawClass));
}
// Logs the first little-endian word of each block. In the culled-object test the first block
// argument carries SFXPOS's word 22 and the second SFXINFO's 11, so the line reads "sound 22,11".
void soundBlocksHook(std::int16_t, const std::uint8_t* b, const std::uint8_t* a, std::int16_t range,
                     const std::int32_t*, const std::int16_t*) {
    hookLog().push_back("sound " + std::to_string(readLe16(b)) + "," + std::to_string(readLe16(a)) + " range " +
                        std::to_string(range));
}

// Gives each test a scratch base directory holding ss and 3 subdirectories, with KBT pointing at
// it. It also resets the renderer, interpreter and supershape systems and installs a draw table
// that only records. TearDown puts back everything SetUp swapped out.
class SsDraw : public ::testing::Test {
protected:
    fs::path base;
    fs::path previousDirectory;
    ThrowingFatalScope throwing;
    // Installed as CurrentDrawTable for the test. The previous table is kept in previousTable_ and
    // restored in TearDown.
    DrawTable table_{};
    DrawTable* previousTable_ = nullptr;
    std::uint8_t* savedPage_ = nullptr;

    void SetUp() override {
        // The old ss and 3 trees are removed first, so files from an earlier run cannot leak into
        // this one.
        base = testWorkDir("ssdraw");
        fs::remove_all(base / "ss");
        fs::remove_all(base / "3");
        fs::create_directories(base / "ss");
        fs::create_directories(base / "3");
        previousDirectory = fs::current_path();
        // Relative writes such as "ss/x.ssd" and "3/body.3" land in the scratch directory only
        // because the working directory is switched here.
        fs::current_path(base);
        writeFile("ss/ssinfo.fn", kShapeNames);
        writeFile("ss/ssinfo.lab", kLabels);
        setenv("KBT", base.c_str(), 1);
        // resetBaseDir runs after setenv, so the base directory follows the new KBT. TearDown
        // repeats it after unsetenv.
        resetBaseDir();
        ClumpClose(&SuperShapeClump);
        emmInit();
        // Part shapes must be written and the shape clump opened before the renderer and
        // interpreter are set up and before any template names a shape.
        writeShapes(0);
        ShapeRendererInit();
        InitShapeInterpreter();
        ssClose();
        // Closing before initialising drops any templates and instances left from an earlier test
        // in the same process.
        ssInitialise();
        SsContext = SuperShapeContext{};
        EyePosition = {};
        // Identity with 1.0 as 1 << 24, so view coordinates are world coordinates in camera scale.
        // This is why a point 10 units ahead expects z of 210 * UNIT.
        const std::int32_t identity[9] = {1 << 24, 0, 0, 0, 1 << 24, 0, 0, 0, 1 << 24};
        std::memcpy(ShapeViewMatrix, identity, sizeof identity);
        ResetDrawList();
        ResetViewClip();
        // Every byte 0xFF makes each default entry 0xFFFF, which GlobalShapeEdges shows draws
        // nothing. Tests then fill only the entries they use.
        std::memset(DefaultGlobalShapes, 0xFF, sizeof DefaultGlobalShapes);
        UseDefaultGlobalShapes();
        ReleaseDrawMode();
        ssSetShadowsEnabled(1);
        SlowTickFlag = 0;
        table_ = DrawTable{};
        table_.plotPoint = [](int colour, int x, int y) { dotList().push_back({colour, x, y}); };
        // Both point plotters log the same way, so the tests do not tell 1x1 from 2x2 dots.
        table_.plotPoint2x2 = [](int colour, int x, int y) { dotList().push_back({colour, x, y}); };
        for (auto& slot : table_.polygon) slot = [](RasterPolygon&) { polygonColours().push_back(ShapeState.polygonColour); };
        previousTable_ = CurrentDrawTable;
        CurrentDrawTable = &table_;
        savedPage_ = ColourPage;
        // ColourPage is cleared for the test and the saved pointer is put back in TearDown.
        ColourPage = nullptr;
        dotList().clear();
        polygonColours().clear();
        hookLog().clear();
        // The hook is set anew each test, because AClearedAfterDrawHookIsNone sets it to nullptr.
        SuperShapeHooks.afterDraw = afterDrawHook;
    }
    void TearDown() override {
        SlowTickFlag = 0;
        CurrentDrawTable = previousTable_;
        ColourPage = savedPage_;
        // Tests install turningCallback and watchingCallback into these slots. Resetting every
        // slot to a no-op keeps a later test from calling them.
        for (ShapeCallbackFn& slot : ShapeCallbacks) slot = [](std::int16_t) {};
        // The culled-object test sets these ids and turns world sounds on. Zeroing them here stops
        // later draws from making sound-block calls.
        SuperShapeHooks.soundBlockIdA = SuperShapeHooks.soundBlockIdB = SuperShapeHooks.worldSoundsOn = 0;
        ssClose();
        ClumpClose(&SuperShapeClump);
        ClumpClose(&ShapeClump);
        ResetShapeTable();
        fs::current_path(previousDirectory);
        unsetenv("KBT");
        resetBaseDir();
    }

    void writeFile(const std::string& relative, const std::string& bytes) {
        // Paths are relative to the scratch base. Binary mode keeps assembled .ssd images byte for
        // byte.
        std::ofstream(base / relative, std::ios::binary) << bytes;
    }
    // The part shapes: "body" a triangle in 0x25 and a dot of its origin in 3
    // (bias word `bias`); "glob" a global shape dotting its origin in 7;
    // "glob2" the same in 8; "glob48" a global shape that sets unit divisor 2
    // first; "globfar" a global shape whose level beyond 50 units is a dot;
    // "plain" the body without the global flag.
    void writeShapes(std::int16_t bias) {
        // Header word 0x10 receives the bias word. SortBiasOfAPartShape rewrites every part shape
        // through writeShapes(3123) to change that word.
        ShapeFile body = ShapeFile::oneBlock({0, 98, 0, 0, 0, 0, 117, 0, 98, 1, 10, 0, 0, 117, 1, 98, 2, 0, 10, 0,
                                              117, 2, 2, 0x25, 0, 1, 2, 51, 3, 0, 0xFFFF});
        body.nearLimit(-100).word(0x10, static_cast<std::uint16_t>(bias));
        // Builds a one-level global shape: word 1900 first, then, when divide is set, 48 2
        // inserted right after it. Each word is added singly and level 1 starts at the first one's
        // offset with limit 0x7FFF. Only glob48 takes the divide branch.
        auto global = [](int colour, bool divide) {
            std::vector<int> words = {1900};
            if (divide) words.insert(words.end(), {48, 2});
            words.insert(words.end(), {98, 0, 0, 0, 0, 117, 0, 51, colour, 0});
            ShapeFile file;
            std::size_t at = file.add({words[0]});
            for (std::size_t i = 1; i < words.size(); ++i) file.add({words[i]});
            file.add({0xFFFF});
            file.level(1, 0x7FFF, 0, at);
            file.nearLimit(-100).flags(SHAPE_FLAG_GLOBAL);
            return file;
        };
        ShapeFile far;
        // Level 1 covers up to limit 20. Level 2 runs to 0x7FFF with mode 3 and points at a lone
        // word 9. GlobalShapeEdges draws this shape 100 units away and expects no dots.
        std::size_t at = far.add({1900, 98, 0, 0, 0, 0, 117, 0, 51, 9, 0, 0xFFFF});
        far.level(1, 20, 0, at).level(2, 0x7FFF, 3, far.add({9}));
        far.nearLimit(-100).flags(SHAPE_FLAG_GLOBAL);
        // A copy of body without flags(SHAPE_FLAG_GLOBAL), so DrawGlobalShape on it is fatal with
        // "plain is not global shape".
        ShapeFile plain = body;
        writeFile("3/body.3", body.text());
        writeFile("3/glob.3", global(7, false).text());
        writeFile("3/glob2.3", global(8, false).text());
        writeFile("3/glob48.3", global(7, true).text());
        writeFile("3/globfar.3", far.text());
        writeFile("3/plain.3", plain.text());
        // The clump's name list, CRLF separated. Tests that add shapes rewrite this list with the
        // new name appended and reopen the clump the same way.
        writeFile("clump_3.txt", "body\r\nglob\r\nglob2\r\nglob48\r\nglobfar\r\nplain\r\n");
        ClumpClose(&ShapeClump);
        ASSERT_EQ(ClumpOpen(&ShapeClump), 1);
        // Resetting the shape table makes LoadShape look names up again in the reopened clump
        // rather than keep old numbers.
        ResetShapeTable();
    }
    // Parses the same name and label strings written to ss/, so assembled images agree with what
    // ssLoad and the shape lookup see.
    static SsAsmNames names() {
        SsAsmNames n;
        ssParseShapeNames(kShapeNames, n.shapes);
        ssParseLabels(kLabels, n.labels);
        return n;
    }
    // The image is written as ss/<key>.ssd and loaded by key. A failed assembly is reported
    // through EXPECT_TRUE, but the returned handle still comes from whatever image was written.
    std::int16_t load(const std::string& key, const std::string& source) {
        std::vector<std::uint8_t> image;
        std::string error;
        EXPECT_TRUE(ssAssemble(source, names(), image, error)) << error;
        writeFile("ss/" + key + ".ssd", std::string(image.begin(), image.end()));
        return ssLoad(key.c_str());
    }
    // Two parts of "body", locals 0-3 and a LOCAL_GLOBALS array from local 4
    // (entries 0-3) when asked, points "pt" (0, 0, 10) and "side" (10, 0, 0);
    // sequence 1 draws by `draw`, sequence 2 runs `code`.
    std::string program(const std::string& draw, const std::string& code = "", bool globals = false,
                        const std::string& extra = "") {
        // "last 0 19" and "last 1 19" let both parts step channels 0 to 19. Sequence 3 sets local
        // 2 to 33, which ChannelsRunSequences checks after "ch seq 3". The extra text goes in
        // before the sequence list, so points and blocks it declares come before the code.
        std::string s = "channels\nparts 2\nlocals 16\nradius 50\nlast 0 19\nlast 1 19\npoint pt 0 0 10\n"
                        "point side 10 0 0\n" + extra +
                        "seq 0 init\nseq 1 draw\nseq 2 test\nseq 3 three\n"
                        "init:\n setshape 0 body\n setshape 1 body\n end\n"
                        "draw:\n" + draw + "\n end\ntest:\n" + code + "\n end\nthree:\n setlocal 2 33\n end\n";
        // The LOCAL_GLOBALS block is appended after all code. Its word 4 sets where the instance's
        // global table starts among the locals, so entry 3 is read back as local 7.
        if (globals) s += "block LOCAL_GLOBALS\nword 4\n";
        return s;
    }
    static std::int16_t local(std::int16_t handle, int n) { return *ssGetLocalPtr(handle, n); }
    // An instance record is a fixed header followed by SS_PART_BYTES per part. Part p starts after
    // the header plus p part blocks.
    static std::uint8_t* part(std::int16_t handle, int p) {
        return ssInstanceRecord(handle) + SS_INSTANCE_HEADER + SS_PART_BYTES * p;
    }
    static std::uint8_t* imageOf(std::int16_t handle) {
        // Follows the instance's template index to the loaded image, so tests can patch bytes such
        // as SSD_LAST_CHANNEL in place.
        return TemplateSlots[readLe16(ssInstanceRecord(handle) + SSI_TEMPLATE)].image;
    }
    static std::uint8_t& value(std::int16_t handle, int p, int k) { return part(handle, p)[SSP_CHANNEL_VALUE + k]; }
    // A channel's program counter, a 16-bit little-endian word per channel.
    // ChannelProgramsStepOnceATick treats 0 as idle.
    static std::int16_t pc(std::int16_t handle, int p, int k) {
        return static_cast<std::int16_t>(readLe16(part(handle, p) + SSP_CHANNEL_PC + 2 * k));
    }
    // Channels step only on calls made while SlowTickFlag is set. The flag is cleared again so
    // later draws in the test do not step them.
    void tick(std::int16_t handle) {
        SlowTickFlag = 1;
        ssSetCurrent(handle, 0, 0, 0);
        SlowTickFlag = 0;
    }
    // An item drawn at once through the plain entry with the given instance.
    static void drawShape(std::uint16_t shape, std::int16_t instance) {
        // The item sits 100 units ahead, and its depth word of 100 is 100 * UNIT >> 15 taken as
        // whole units. DrawPlainItem draws it at once, so nothing is queued.
        DrawItem item{};
        item.shape = shape;
        item.z = 100 * UNIT;
        item.depthWord = 100;
        item.scale = 1;
        item.instance = instance;
        DrawPlainItem(item);
    }
    static std::uint16_t shapeOf(const char* name) { return static_cast<std::uint16_t>(LoadShape(name)); }
    static std::vector<int> dotColours() {
        std::vector<int> out;
        for (const Dot& d : dotList()) out.push_back(d.colour);
        return out;
    }
};

// ---- animation channels ----------------------------------------------------------------

TEST_F(SsDraw, ChannelProgramsStepOnceATick) {
    // Each row is traced one tick at a time. From 254 "inc" then "jump top" gives 255, 0, 1, so
    // the byte wraps. From 8 the values are 9, 10, 99, 99: the test on 10 lets "set 99" run on the
    // next tick, then "idle" holds. "idle" first keeps 42, so the later "set 7" never runs.
    struct Case {
        const char* program;
        int start;
        std::vector<int> values;  // after each tick
        bool idleAtEnd;
    } cases[] = {
        {"ch set 5\nch inc\nch idle", 0, {5, 6, 6}, true},
        {"top: ch inc\nch jump top", 254, {255, 0, 1}, false},
        {"top: ch inc\nch test 10 top\nch set 99\nch idle", 8, {9, 10, 99, 99}, true},
        {"ch idle\nch set 7", 42, {42, 42}, true},
        {"top: ch dec\nch test 0 top\nch idle", 2, {1, 0, 0}, true},
    };
    for (const Case& c : cases) {
        // "anim0 0 after" starts channel 0 of part 0 on the commands that follow it, while
        // sequence 2 itself carries on at "after".
        std::int16_t h = load("chan", program("", std::string("anim0 0 after\n") + c.program + "\nafter:"));
        ssRunSequence(h, 2);
        // The start value is written after sequence 2 has started the channel, so the first tick
        // works from it.
        value(h, 0, 0) = static_cast<std::uint8_t>(c.start);
        std::vector<int> seen;
        for (std::size_t i = 0; i < c.values.size(); ++i) {
            tick(h);
            seen.push_back(value(h, 0, 0));
        }
        EXPECT_EQ(seen, c.values) << c.program;
        EXPECT_EQ(pc(h, 0, 0) == 0, c.idleAtEnd) << c.program;
        ssUnload(h);
        // Loaded templates are kept by key, so the system is closed and reopened for the next case
        // to assemble and load a new "chan" image.
        ssClose();
        ssInitialise();
    }
}

TEST_F(SsDraw, ChannelsRunSequencesAndCodeAndStopAtTheirLimits) {
    // Sequence 2 starts channel 0 of part 0 (run sequence 3, call "sub", inc, idle), channel 5 of
    // part 1 (set 9) and channel 6 of part 0 (set 4). One tick runs the channel's sequence and its
    // code, leaving local 2 at 33 and local 3 at 44.
    std::int16_t h = load("chan", program("", "anim0 0 after\nch seq 3\nch code sub\nch inc\nch idle\n"
                                               "sub: setlocal 3 44\n end\nafter:\nanim5 1 after2\nch set 9\nch idle\n"
                                               "after2:\nanim6 0 after3\nch set 4\nch idle\nafter3:"));
    // Part 0 steps channels up to 19, part 1 only channel 0.
    ssRunSequence(h, 2);
    // Part 1's last channel becomes 0, so only its channel 0 steps and channel 5 stays at 0.
    imageOf(h)[SSD_LAST_CHANNEL + 1] = 0;
    tick(h);
    EXPECT_EQ(local(h, 2), 33) << "the channel ran sequence 3";
    EXPECT_EQ(local(h, 3), 44) << "and the code after its operand";
    EXPECT_EQ(value(h, 0, 0), 1);
    EXPECT_EQ(value(h, 0, 6), 4);
    EXPECT_EQ(value(h, 1, 5), 0) << "channel 5 of part 1 lies past its last channel";
    // A last channel above 19 stops at 19.
    imageOf(h)[SSD_LAST_CHANNEL + 1] = 200;
    tick(h);
    EXPECT_EQ(value(h, 1, 5), 9);
}

TEST_F(SsDraw, WithoutPerPartChannelsOnlyChannel0Steps) {
    std::string source = program("", "anim0 0 a\nch set 3\nch idle\na:\nanim1 0 b\nch set 4\nch idle\nb:");
    // Dropping the leading "channels" line builds a template without per-part channels. Both anim
    // commands still set program counters, but one tick steps only channel 0.
    source.erase(0, std::string("channels\n").size());
    std::int16_t h = load("nochan", source);
    ssRunSequence(h, 2);
    tick(h);
    EXPECT_EQ(value(h, 0, 0), 3);
    EXPECT_EQ(value(h, 0, 1), 0);
    EXPECT_NE(pc(h, 0, 1), 0) << "started, never stepped";
}

TEST_F(SsDraw, AChannelThatNeverEndsAStepIsCorrupt) {
    // A jump to itself never ends a step. The tick that tries to step it is fatal, and the message
    // names the template key.
    std::int16_t h = load("loop", program("", "anim0 0 after\ntop: ch jump top\nafter:"));
    ssRunSequence(h, 2);
    SlowTickFlag = 1;
    EXPECT_FATAL(ssSetCurrent(h, 0, 0, 0), "ss: 'loop' is corrupt");
}

// ---- object draws ------------------------------------------------------------------------

TEST_F(SsDraw, ObjectDrawsQueueTheirPartsWithTheirKind) {
    // The draw sequence sets local 0 to 1 and queues part 0. The closing check of local 0 shows
    // that sequence ran.
    std::int16_t h = load("obj", program(" setlocal 0 1\n draw 0"));
    struct Case {
        int (*draw)(std::int16_t, std::int32_t, std::int32_t, std::int32_t);
        int kind;
    } cases[] = {{ssDraw, 44}, {ssDrawKind60, 60}, {ssDrawKind64, 64}};
    for (const Case& c : cases) {
        ResetDrawList();
        EXPECT_EQ(c.draw(h, 0, 0, 200 * WORLD), 1);
        ASSERT_EQ(DrawListCount, 1);
        EXPECT_EQ(DrawListItems[0].kind, c.kind);
        EXPECT_EQ(DrawListItems[0].z, 200 * UNIT);
        EXPECT_EQ(DrawListItems[0].depthWord, 100);
        EXPECT_EQ(DrawListKeys[0], 100);
        // The queued item carries a pointer to part 0's channel values, which is what the part's
        // shape draws with.
        EXPECT_EQ(DrawListItems[0].variables, reinterpret_cast<std::intptr_t>(part(h, 0) + SSP_CHANNEL_VALUE));
    }
    EXPECT_EQ(local(h, 0), 1);
}

TEST_F(SsDraw, ACulledObjectRunsNoDrawButStepsAndSoundsItsBlocks) {
    // The SFXINFO and SFXPOS blocks are appended after the program, each holding one word so the
    // sound hook's output can be checked.
    std::int16_t h = load("culled", program(" setlocal 0 1\n draw 0", "anim0 0 after\ntop: ch inc\nch jump top\nafter:",
                                            false, "") +
                                        "block SFXINFO\nword 11\nblock SFXPOS\nword 22\n");
    ssRunSequence(h, 2);
    SuperShapeHooks.shapeSoundBlocks = soundBlocksHook;
    SuperShapeHooks.soundBlockIdA = 35;
    SuperShapeHooks.soundBlockIdB = 36;
    SuperShapeHooks.worldSoundsOn = 1;
    EyePosition.wholeX = 3;
    EyePosition.wholeZ = 4;
    SlowTickFlag = 1;
    // A z of -500 puts the object behind the eye, so ssDraw returns 0. The draw sequence does not
    // run, but the tick still steps channels and the blocks still sound.
    EXPECT_EQ(ssDraw(h, 0, 0, -500 * WORLD), 0);
    SlowTickFlag = 0;
    EXPECT_EQ(local(h, 0), 0) << "no draw sequence";
    EXPECT_EQ(DrawListCount, 0);
    EXPECT_EQ(value(h, 0, 0), 1) << "channels step on the tick";
    ASSERT_EQ(hookLog().size(), 2u);
    // With the eye at whole (3, 4) and the object at x 0, z -500, the planar distance, about
    // 504.009, is given as 504.
    EXPECT_EQ(hookLog()[0], "sound 22,11 range 504") << "range measured for the sound blocks";
    // The afterDraw hook is still called for the culled object, after the sound call.
    EXPECT_EQ(hookLog()[1].rfind("after ", 0), 0u);
    // Sounds off: no call.
    hookLog().clear();
    SuperShapeHooks.worldSoundsOn = 0;
    ssDraw(h, 0, 0, -500 * WORLD);
    EXPECT_EQ(hookLog().size(), 1u);
}

TEST_F(SsDraw, DrawNowDrawsAtOnceAndAfterDrawSeesPointsAndTheObject) {
    // drawclass 3 sets the class the hook reports. drawnow and drawnowat draw at once, so nothing
    // is queued, and each draws body's triangle in 0x25.
    std::int16_t h = load("now", program(" drawclass 3\n drawnow 0\n drawnowat 1 pt"));
    EXPECT_EQ(ssDraw(h, 0, 0, 100 * WORLD), 1);
    EXPECT_EQ(DrawListCount, 0);
    EXPECT_EQ(polygonColours(), (std::vector<int>{0x25, 0x25}));
    // The point pt lies 10 units ahead of the object at 100 (110 world units, or 55 view), and its
    // call comes before the object's at 50.
    const std::vector<std::string> expected = {"after 0,0,55 class 3", "after 0,0,50 class 3"};
    EXPECT_EQ(hookLog(), expected) << "view units are 17.15 >> 16: half the world units";
}

// The game's end clears the after-draw hook; the next launch draws before
// the hook is installed again.
TEST_F(SsDraw, AClearedAfterDrawHookIsNone) {
    std::int16_t h = load("now", program(" drawnow 0\n drawnowat 1 pt"));
    // With the hook cleared, both parts still draw and nothing reaches hookLog.
    SuperShapeHooks.afterDraw = nullptr;
    EXPECT_EQ(ssDraw(h, 0, 0, 100 * WORLD), 1);
    EXPECT_EQ(polygonColours(), (std::vector<int>{0x25, 0x25}));
    EXPECT_TRUE(hookLog().empty());
}

TEST_F(SsDraw, SortBiasOfAPartShape) {
    struct Case {
        std::int16_t word;
        bool tall;
        std::int32_t bias;
    } cases[] = {{8123, false, 2000}, {9000, false, 9000}, {-9000, true, -9000}, {8000, false, 8000},
                 {1500, false, 500},  {1500, true, 1100},  {-4000, false, -1100}, {300, true, 300},
                 {7999, false, 1100}, {-2, false, 0}};
    for (const Case& c : cases) EXPECT_EQ(ssPartSortBias(c.word, c.tall), c.bias) << c.word << " tall " << c.tall;
    // A bias word 3123 listed by opcode 122 becomes 8123: the part's key is depth + 2000.
    writeShapes(3123);
    std::int16_t h = load("survey", program(" draw 0", "", false, "") );
    ssRunSequence(h, 0);
    // A one-part template whose init runs "survey body" before setting the shape. Its queued key
    // then carries the +2000 of the 8123 row above.
    std::int16_t s = load("survey2", "parts 1\nlocals 2\nradius 50\nseq 0 init\nseq 1 draw\ninit:\n survey body\n"
                                     " setshape 0 body\n end\ndraw:\n draw 0\n end\n");
    ssDraw(s, 0, 0, 200 * WORLD);
    ASSERT_EQ(DrawListCount, 1);
    EXPECT_EQ(DrawListKeys[0], 100 + 2000);
    (void)h;
}

TEST_F(SsDraw, ShadowsOnlyFromSeaLevelToBelow1024Up) {
    std::int16_t h = load("shadow", program(" shadow 0"));
    struct Case {
        int y;
        bool enabled;
        int items;
    } cases[] = {{0, true, 1}, {1, true, 0}, {-1024, true, 0}, {-1023, true, 1}, {-500, false, 0}};
    for (const Case& c : cases) {
        ResetDrawList();
        ssSetShadowsEnabled(c.enabled);
        ssDraw(h, 0, c.y * WORLD, 3000 * WORLD);
        ASSERT_EQ(DrawListCount, c.items) << c.y;
        if (c.items == 0) continue;
        // A shadow is queued with kind 56 and drawn at ground height y 0, whatever the object's
        // height.
        EXPECT_EQ(DrawListItems[0].kind, 56);
        EXPECT_EQ(DrawListItems[0].y, 0) << "drawn at the ground point below";
    }
}

TEST_F(SsDraw, PartModeScalesAndTurnsThePart) {
    std::int16_t h = load("mode", program(" drawat 0 pt\n drawat 1 pt",
                                          "", false, "") );
    ssRunSequence(h, 0);
    // setshapex gives part 0 scale 2 and angle offsets 16, 32, 64 on top of the instance angles.
    // Part 1, set plainly, keeps scale 1 and the instance's own angles.
    std::int16_t m = load("mode2", "channels\nparts 2\nlocals 2\nradius 50\npoint pt 0 0 10\nseq 0 init\nseq 1 draw\n"
                                   "init:\n setshapex 0 body 2 16 32 64\n setshape 1 body\n end\n"
                                   "draw:\n drawat 0 pt\n drawat 1 pt\n end\n");
    ssSetAngles(m, 100, 200, 300);
    ssDraw(m, 0, 0, 200 * WORLD);
    ASSERT_EQ(DrawListCount, 2);
    const DrawItem& scaled = DrawListItems[0];
    EXPECT_EQ(scaled.scale, 2);
    // Instance angles 100, 200, 300 plus the offsets 16, 32, 64 give 116, 232, 364.
    EXPECT_EQ(std::vector<int>({scaled.pitch, scaled.heading, scaled.roll}), std::vector<int>({116, 232, 364}));
    const DrawItem& natural = DrawListItems[1];
    EXPECT_EQ(natural.scale, 1);
    EXPECT_EQ(std::vector<int>({natural.pitch, natural.heading, natural.roll}), std::vector<int>({100, 200, 300}));
    EXPECT_EQ(natural.z, 210 * UNIT) << "point pt is 10 units further";
    (void)h;
}

TEST_F(SsDraw, TurnedPointsFollowTheInstance) {
    std::int16_t h = load("turn", program(" drawturned 0 pt\n drawat 1 pt"));
    // A heading of 0x4000 is a quarter turn.
    ssSetAngles(h, 0, 0x4000, 0);
    ssDraw(h, 0, 0, 200 * WORLD);
    ASSERT_EQ(DrawListCount, 2);
    const DrawItem& turned = DrawListItems[0];
    const DrawItem& plain = DrawListItems[1];
    EXPECT_EQ(plain.x, 0);
    EXPECT_EQ(plain.z, 210 * UNIT);
    // drawturned turns pt (0, 0, 10) with the instance, so it lands about 10 units across at the
    // object's depth of 200. The plain drawat keeps the point straight ahead at 210.
    EXPECT_NEAR(std::abs(turned.x), 10 * UNIT, UNIT / 8) << "a quarter turn moves the point across";
    EXPECT_NEAR(turned.z, 200 * UNIT, UNIT / 8);
    EXPECT_EQ(turned.heading, 0x4000) << "the instance's own angles";
}

TEST_F(SsDraw, PairDrawsTheSecondPartWhileChannel7IsSet) {
    // drawpair always queues part 0 at pt, and it adds part 1 only while channel 7 of part 0 is
    // nonzero.
    std::int16_t h = load("pair", program(" drawpair 0 pt 1"));
    ssDraw(h, 0, 0, 200 * WORLD);
    EXPECT_EQ(DrawListCount, 1);
    ResetDrawList();
    value(h, 0, 7) = 1;
    ssDraw(h, 0, 0, 200 * WORLD);
    EXPECT_EQ(DrawListCount, 2);
}

// ---- global shapes and callbacks ------------------------------------------------------------

TEST_F(SsDraw, GlobalTablesByInstanceAndScope) {
    // Only withBlock has a LOCAL_GLOBALS block. Setting and getting on the other template do
    // nothing and return 0.
    std::int16_t withBlock = load("withglob", program(" end", "", true));
    std::int16_t without = load("noglob", program(" end"));
    DefaultGlobalShapes[3] = static_cast<std::int16_t>(shapeOf("glob2"));
    ssSetLocalGlobal(withBlock, shapeOf("glob"), 3);
    EXPECT_EQ(ssGetLocalGlobal(withBlock, 3), shapeOf("glob"));
    EXPECT_EQ(local(withBlock, 4 + 3), shapeOf("glob"));
    ssSetLocalGlobal(without, shapeOf("glob"), 3);
    EXPECT_EQ(ssGetLocalGlobal(without, 3), 0);
    // The block covers entries 0 to 3 from local 4, so entry 4 is refused and reads back as 0.
    ssSetLocalGlobal(withBlock, 99, 4);  // entry 4 lies past the 4 locals from local 4
    EXPECT_EQ(ssGetLocalGlobal(withBlock, 4), 0);
    // 81 from the default table, then 135 around 81 from the instance's.
    ShapeFile user = ShapeFile::oneBlock({0, 98, 0, 0, 0, 0, 117, 0, 81, 0, 6, 135, 4, 0, 81, 0, 6, 0, 0xFFFF});
    user.nearLimit(-100);
    writeFile("3/user.3", user.text());
    writeFile("clump_3.txt", "body\r\nglob\r\nglob2\r\nglob48\r\nglobfar\r\nplain\r\nuser\r\n");
    ClumpClose(&ShapeClump);
    ASSERT_EQ(ClumpOpen(&ShapeClump), 1);
    // A table of -1 entries is made current before each draw. If the draw began from it, its 81
    // would draw nothing, so the first dot shows the default table was used.
    std::int16_t elsewhere[4] = {-1, -1, -1, -1};
    struct Case {
        std::int16_t instance;
        std::vector<int> colours;
    } cases[] = {{withBlock, {8, 7}}, {without, {8, 8}}, {-1, {8, 8}}};
    for (const Case& c : cases) {
        dotList().clear();
        CurrentGlobalShapes = elsewhere;
        CurrentGlobalShapeCount = 4;
        UseDefaultGlobalShapes();
        drawShape(shapeOf("user"), c.instance);
        EXPECT_EQ(dotColours(), c.colours) << c.instance;
        EXPECT_EQ(CurrentGlobalShapes, DefaultGlobalShapes) << "the default table after 135";
    }
    // After 135 the default table is current even when an instance's was before.
    dotList().clear();
    // withBlock's table is made current before drawing, yet only135's single dot is glob2's 8 from
    // the default table.
    UseInstanceGlobalShapes(withBlock);
    ShapeFile only135 = ShapeFile::oneBlock({0, 98, 0, 0, 0, 0, 117, 0, 135, 8, 81, 0, 6, 0, 0xFFFF});
    only135.nearLimit(-100);
    writeFile("3/only.3", only135.text());
    writeFile("clump_3.txt", "body\r\nglob\r\nglob2\r\nglob48\r\nglobfar\r\nplain\r\nuser\r\nonly\r\n");
    ClumpClose(&ShapeClump);
    ASSERT_EQ(ClumpOpen(&ShapeClump), 1);
    drawShape(shapeOf("only"), without);
    EXPECT_EQ(dotColours(), std::vector<int>{8});
}

TEST_F(SsDraw, GlobalShapeEdges) {
    // 0xFFFF and numbers past the table leave every state as it was.
    ShapeState.origin[0] = 123;
    const ShapeInterpreterState before = ShapeState;
    // Entry 0 is 0xFFFF from SetUp's fill, and 99, 100, -1 and 5000 lie outside the table. The
    // state compares equal byte for byte afterwards.
    for (int n : {0, 99, 100, -1, 5000}) DrawGlobalShape(n);
    EXPECT_EQ(std::memcmp(&before, &ShapeState, sizeof before), 0);
    EXPECT_TRUE(dotList().empty());
    // Opcode 48 inside a global shape does not rescale the origin: the dot
    // lands where the plain global shape's does.
    auto drawGlobalAt = [&](const char* name) {
        DefaultGlobalShapes[1] = static_cast<std::int16_t>(shapeOf(name));
        dotList().clear();
        ShapeState.origin[0] = 5 * UNIT;
        ShapeState.origin[1] = 0;
        ShapeState.origin[2] = 100 * UNIT;
        ShapeState.vertexBase = ShapeVertices;
        ShapeState.callDepth = 0;
        ShapeState.budget = SHAPE_INSTRUCTION_BUDGET;
        DrawGlobalShape(1);
        return dotList();
    };
    const std::vector<Dot> plain = drawGlobalAt("glob");
    ASSERT_EQ(plain.size(), 1u);
    EXPECT_EQ(drawGlobalAt("glob48"), plain);
    // After the glob48 draw the caller's origin z is unchanged and the inside-global flag is
    // cleared again.
    EXPECT_EQ(ShapeState.origin[2], 100 * UNIT);
    EXPECT_FALSE(ShapeState.insideGlobal);
    // A global shape whose level at this distance is a dot draws nothing.
    EXPECT_TRUE(drawGlobalAt("globfar").empty());
    // A shape without the global flag is fatal.
    DefaultGlobalShapes[2] = static_cast<std::int16_t>(shapeOf("plain"));
    // The fatal message names the shape by its clump name.
    EXPECT_FATAL(DrawGlobalShape(2), "plain is not global shape");
}

// Filled by the two callbacks below and checked in
// CallbacksRunAtAVertexAndGiveBackMatrixAndOrigin.
std::vector<std::string> callbackLog;
std::int32_t matrixSeen[9];
std::int32_t originSeen[3];
// Turns the object matrix a quarter heading, moves the origin 7 units across and draws default
// global 1 (glob). The test expects one dot, and expects the next callback to see neither the turn
// nor the move.
void turningCallback(std::int16_t instance) {
    callbackLog.push_back("turn " + std::to_string(instance));
    const std::int16_t angles[3] = {0, 0x4000, 0};
    RotateShapeMatrix(angles);
    ShapeState.origin[0] += 7 * UNIT;
    DrawGlobalShape(1);
}
// Copies the object matrix and origin as the interpreter hands them over at this callback.
void watchingCallback(std::int16_t instance) {
    callbackLog.push_back("watch " + std::to_string(instance));
    std::memcpy(matrixSeen, ShapeObjectMatrix, sizeof matrixSeen);
    std::memcpy(originSeen, ShapeState.origin, sizeof originSeen);
}

TEST_F(SsDraw, CallbacksRunAtAVertexAndGiveBackMatrixAndOrigin) {
    callbackLog.clear();
    ShapeCallbacks[5] = turningCallback;
    ShapeCallbacks[6] = watchingCallback;
    DefaultGlobalShapes[1] = static_cast<std::int16_t>(shapeOf("glob"));
    // Opcode 134's last operand is a byte offset into the callback table, slot = operand / 4: 20
    // runs slot 5 at vertex 1, then 24 runs slot 6 at vertex 0. The callback log shows that order.
    ShapeFile user = ShapeFile::oneBlock({0, 98, 0, 0, 0, 0, 117, 0, 98, 1, 3, 0, 0, 117, 1, 134, 1, 20, 134, 0, 24,
                                          0xFFFF});
    user.nearLimit(-100);
    writeFile("3/cb.3", user.text());
    writeFile("clump_3.txt", "body\r\nglob\r\nglob2\r\nglob48\r\nglobfar\r\nplain\r\ncb\r\n");
    ClumpClose(&ShapeClump);
    ASSERT_EQ(ClumpOpen(&ShapeClump), 1);
    drawShape(shapeOf("cb"), 42);
    EXPECT_EQ(callbackLog, (std::vector<std::string>{"turn 42", "watch 42"}));
    // The second callback sees the view matrix again, so the quarter turn made by the first did
    // not carry over.
    EXPECT_EQ(std::memcmp(matrixSeen, ShapeViewMatrix, sizeof matrixSeen), 0) << "the turn was given back";
    EXPECT_EQ(originSeen[0], 0) << "the second callback's origin is its own vertex";
    EXPECT_EQ(originSeen[2], 100 * UNIT);
    ASSERT_EQ(dotList().size(), 1u) << "the first callback drew the global shape";
    // RotateShapeMatrix turns M on the right: M x R, not R x M.
    const std::int16_t first[3] = {0x2000, 0, 0}, second[3] = {0, 0x3000, 0x1000};
    std::memcpy(ShapeObjectMatrix, ShapeViewMatrix, sizeof ShapeObjectMatrix);
    RotateShapeMatrix(first);
    std::int32_t m[9];
    std::memcpy(m, ShapeObjectMatrix, sizeof m);
    RotateShapeMatrix(second);
    // Builds the second rotation alone into RotationScratch, so both products with the saved
    // matrix m can be formed and compared.
    BuildRotationMatrix(0, 0x3000, 0x1000);
    std::int32_t right[9], left[9];
    MultiplyMatrix(m, RotationScratch, right);
    MultiplyMatrix(RotationScratch, m, left);
    EXPECT_EQ(std::memcmp(ShapeObjectMatrix, right, sizeof right), 0);
    EXPECT_NE(std::memcmp(ShapeObjectMatrix, left, sizeof left), 0);
}

TEST_F(SsDraw, QueuedPartsCarryKeyBiasAndClipFlag) {
    // 300 units ahead in 17.15 has whole depth 150.
    std::int32_t position[3] = {0, 0, 300 * UNIT};
    std::uint8_t variables[20] = {9};
    const std::int16_t angles[3] = {1, 2, 3};
    // Only the shape, variables, position, angles and the -40 and 44 fields are checked below.
    // QueuePart queues kind 44 at key 150 - 40, while QueuePartKind14 queues kind 56 at 150 - 30.
    PartState = {shapeOf("body"), variables, position, angles, 1, 7, -40, 44};
    QueuePartKind14();
    EXPECT_EQ(DrawListKeys[0], 150 - 30) << "depth 300 units in 17.15 is 150 whole";
    EXPECT_EQ(DrawListItems[0].kind, 56);
    // firstVariable is the first byte of the variables block, the 9 set above.
    EXPECT_EQ(DrawListItems[0].firstVariable, 9);
    EXPECT_EQ(DrawListItems[0].depthWord, 150);
    // The clip flag: 1 when the last sphere test's smallest margin is
    // not negative and not its initial value.
    struct Case {
        std::int32_t margin;
        int flag;
    } cases[] = {{32000, 0}, {-1, 0}, {0, 1}, {500, 1}};
    for (const Case& c : cases) {
        ResetDrawList();
        SphereClipMargin = c.margin;
        QueuePart();
        EXPECT_EQ(DrawListItems[0].colour, c.flag) << c.margin;
        EXPECT_EQ(DrawListKeys[0], 150 - 40);
        EXPECT_EQ(DrawListItems[0].kind, 44);
    }
}

TEST_F(SsDraw, AnAbandonInsideAGlobalShapeGivesBackFlagAndTable) {
    // A global shape that overflows its origin (54 with a large factor).
    ShapeFile bad;
    // Word 54 with operand 30000 comes before the origin dot and makes the global shape abandon
    // its draw.
    std::size_t at = bad.add({1900, 54, 30000, 98, 0, 0, 0, 0, 117, 0, 51, 7, 0, 0xFFFF});
    bad.level(1, 0x7FFF, 0, at);
    bad.nearLimit(-100).flags(SHAPE_FLAG_GLOBAL);
    writeFile("3/bad.3", bad.text());
    // The user shape selects the instance's table with 135 and draws entry 1 through 81 with
    // operand 2. After the abandon no dot is drawn, the flag and call depth are back to rest, and
    // the default table is current.
    ShapeFile user = ShapeFile::oneBlock({0, 98, 0, 0, 0, 0, 117, 0, 135, 4, 0, 81, 0, 2, 0xFFFF});
    user.nearLimit(-100);
    writeFile("3/user.3", user.text());
    writeFile("clump_3.txt", "body\r\nglob\r\nglob2\r\nglob48\r\nglobfar\r\nplain\r\nbad\r\nuser\r\n");
    ClumpClose(&ShapeClump);
    ASSERT_EQ(ClumpOpen(&ShapeClump), 1);
    std::int16_t h = load("withglob", program(" end", "", true));
    // Entry 1 of the instance's own table is the failing shape, so only an instance-table lookup
    // reaches it.
    ssSetLocalGlobal(h, shapeOf("bad"), 1);
    drawShape(shapeOf("user"), h);
    EXPECT_TRUE(dotList().empty());
    EXPECT_FALSE(ShapeState.insideGlobal);
    EXPECT_EQ(CurrentGlobalShapes, DefaultGlobalShapes);
    EXPECT_EQ(ShapeState.callDepth, 0);
}

TEST_F(SsDraw, CallbackSlotsPastTheTableAreRefusedAtLoad) {
    for (int k : {252, 256}) {
        // Operand k is a byte offset: 252 names slot 63 and 256 names slot 64. The branch on
        // SHAPE_CALLBACK_SLOTS picks whether loading must pass or be fatal.
        ShapeFile file = ShapeFile::oneBlock({0, 98, 0, 0, 0, 0, 117, 0, 134, 0, k, 0xFFFF});
        std::vector<std::uint8_t> bytes = file.bytes();
        if (k / 4 < SHAPE_CALLBACK_SLOTS) {
            PrepareShapeCode(bytes.data(), bytes.size(), "edge");
        } else {
            EXPECT_FATAL(PrepareShapeCode(bytes.data(), bytes.size(), "edge"),
                                 "shape edge: opcode 134 names callback slot 64");
        }
    }
}

// ---- effects: emitters, trails, debris, motion paths ------------------------------------

std::vector<std::vector<std::int16_t>>& launches() {
    // Each launch record is copied as 9 words, so the test can inspect fields after the pointer's
    // data is gone.
    static std::vector<std::vector<std::int16_t>> log;
    return log;
}
// What recordLaunch answers for each launch. The emitter cases show the answer decides whether a
// shot is counted.
int firedReturn = 0;
int recordLaunch(const std::int16_t* launch) {
    launches().emplace_back(launch, launch + 9);
    return firedReturn;
}

class SsEffects : public SsDraw {
protected:
    void SetUp() override {
        SsDraw::SetUp();
        launches().clear();
        firedReturn = 0;
        // Every launch goes through recordLaunch for the fixture's tests.
        SuperShapeHooks.fireWeapon = recordLaunch;
    }
    // Two parts of "body", 64 locals, points pt (0, 0, 10), side (10, 0, 0)
    // and deep (0, 10, 0); sequence 1 draws by `draw`, 2 runs `code`, 3 `more`.
    std::int16_t effects(const std::string& key, const std::string& draw, const std::string& code,
                         const std::string& more = "") {
        return load(key, "channels\nparts 2\nlocals 128\nradius 50\npoint pt 0 0 10\npoint side 10 0 0\n"
                         "point deep 0 10 0\nseq 0 init\nseq 1 draw\nseq 2 test\nseq 3 more\n"
                         "init:\n setshape 0 body\n setshape 1 body\n end\ndraw:\n" + draw + "\n end\ntest:\n" + code +
                         "\n end\nmore:\n" + more + "\n end\n");
    }
    // Reads raw bytes of the emitter record laid over the locals from `local` on, e.g. byte 2 the
    // shot count and byte 6 the interval.
    static std::uint8_t emitterByte(std::int16_t h, int local, int k) {
        return reinterpret_cast<std::uint8_t*>(ssGetLocalPtr(h, local))[k];
    }
    // Runs sequence 3 n times on frames with the animation tick.
    static void runTicked(std::int16_t h, int n) {
        SlowTickFlag = 1;
        for (int i = 0; i < n; ++i) ssRunSequence(h, 3);
        SlowTickFlag = 0;
    }
    static int liveDebris() {
        int n = 0;
        // Walks the live list from DebrisLiveHead through each record's next link until -1.
        for (std::int16_t i = DebrisLiveHead; i != -1; i = DebrisPool[i].next) ++n;
        return n;
    }
};

TEST_F(SsEffects, EmitterSetUpShotsAndTheGatesAfterFiring) {
    const std::string gate = " firenear 1000 pt 0 shut\n fire pt 0 1 2 3\nshut:";
    struct Case {
        std::int16_t shotsPercent;
        int fired;      // what the weapons code answers
        int launches;   // over ten ticked gate runs, interval 3
        int shots;
    } cases[] = {
        {0, 1, 1, 1},    // 0 %: one shot, after which the gate stays shut
        {0, 0, 4, 1},    // nothing counted: open each time the countdown runs out
        {200, 1, 4, 10}, // 5 x 200 %: ten shots, one every third tick
        {-50, 1, 1, 1},  // below one: at least one
    };
    for (const Case& c : cases) {
        SsShotsPercent = c.shotsPercent;
        firedReturn = c.fired;
        launches().clear();
        // Sequence 2 sets up emitter 0 in the locals, and sequence 3 runs the gate text that
        // runTicked repeats.
        std::int16_t h = effects("emit", "", " emitter 0 5 7 3", gate);
        ssRunSequence(h, 2);
        // The emitter's first word is checked against a fixed value in every case, whatever the
        // shots percent.
        EXPECT_EQ(readLe16(reinterpret_cast<std::uint8_t*>(ssGetLocalPtr(h, 0))), 0x2C07);
        EXPECT_EQ(emitterByte(h, 0, 2), c.shots);
        EXPECT_EQ(emitterByte(h, 0, 6), 3);
        runTicked(h, 10);
        EXPECT_EQ(launches().size(), static_cast<std::size_t>(c.launches)) << "shots percent " << c.shotsPercent;
        ssUnload(h);
    }
    SsShotsPercent = 0;
    ASSERT_FALSE(launches().empty());
    // Launch fields 2 to 6 are pt's z of 10, the fire operands 1, 2, 3 and the emitter's 7. Field
    // 7 is taken from the record itself, so it is not pinned.
    EXPECT_EQ(launches()[0], (std::vector<std::int16_t>{0, 0, 10, 1, 2, 3, 7, launches()[0][7], 0}));
}

TEST_F(SsEffects, GatesNeedTheTickTheRangeAndALiveInstance) {
    std::int16_t h = effects("gate", "", " emitter 0 1 3 0",
                             " firenear 20 pt 0 shut\n setlocal 10 1\n firefar 5 pt 0 shut\n setlocal 11 1\nshut:");
    ssRunSequence(h, 2);
    ssRunSequence(h, 3);
    EXPECT_EQ(local(h, 10), 0) << "no gate opens without the animation tick";
    runTicked(h, 1);
    EXPECT_EQ(local(h, 10), 1);
    EXPECT_EQ(local(h, 11), 1) << "range 10 is below 20 and above 5";
    // The emitter is set up again before the instance is marked finished, so only the finished
    // flag stops the next ticked run.
    ssRunSequence(h, 2);
    *ssGetLocalPtr(h, 10) = 0;
    ssInstanceRecord(h)[SSI_FLAGS] |= SS_FINISHED;
    runTicked(h, 1);
    EXPECT_EQ(local(h, 10), 0) << "a finished instance fires nothing";
}

TEST_F(SsEffects, SpreadShotsAndStoppedEmitters) {
    SsShotsPercent = 100;
    // With 100 % shots, one ticked run fires twice. Spread 0 passes 100 and 200 through, while
    // spread 40 lands each within 20 either side.
    std::int16_t h = effects("spread", "", " emitter 0 50 1 0", " firespread pt 0 100 200 300 0\n firespread pt 0 100 200 300 40");
    ssRunSequence(h, 2);
    runTicked(h, 1);
    ASSERT_EQ(launches().size(), 2u);
    EXPECT_EQ(launches()[0][3], 100) << "spread 0 gives no offset";
    EXPECT_EQ(launches()[0][4], 200);
    for (int k : {3, 4}) {
        EXPECT_GE(launches()[1][k], (k == 3 ? 100 : 200) - 20);
        EXPECT_LT(launches()[1][k], (k == 3 ? 100 : 200) + 20);
    }
    // emitstop in the same sequence, before the fire, leaves the launch count at 2.
    std::int16_t s = effects("stopped", "", " emitter 0 50 1 0\n emitstop 0\n fire pt 0 0 0 0");
    ssRunSequence(s, 2);
    EXPECT_EQ(launches().size(), 2u) << "a stopped emitter fires nothing";
    SsShotsPercent = 0;
}

TEST_F(SsEffects, CorruptEmittersAndTrails) {
    struct Case {
        const char* code;
        const char* message;
    } cases[] = {
        {" firenear 1000 pt 4 shut\nshut:", "ss: internal check failed"},
        {" emitter 62 1 1 1", "ss: 'bad' is corrupt"},                    // runs past the locals
        {" trail 50 -20 20 10 0 body 3 2 5", "ss: 'bad' is corrupt"},     // 11 + 5 x 3 locals from 50
        {" path 0 60 cmds\n end\ncmds:\n word 6", "ss: 'bad' is corrupt"},
        {" path 0 0 cmds\n end\ncmds:\n word 5 -1", "ss: 'bad' is corrupt"},     // a loop meets the step cap
        {" path 0 0 cmds\n end\ncmds:\n word 5 30000", "ss: 'bad' is corrupt"},  // a jump out of the image
        {" path 0 0 cmds\n end\ncmds:\n word 3 5 4 16", "ss: 'bad' is corrupt"}, // no such law
    };
    // The flag is held for the whole loop, since gates and paths act only on ticked runs.
    SlowTickFlag = 1;
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // Each case its own template (loaded templates are kept by name).
        const std::string key = "bad" + std::to_string(n++);
        std::string message = c.message;
        // Each case loads under its own key bad0, bad1, and so on, so 'bad' in the expected
        // message is replaced by that key.
        if (message.find("'bad'") != std::string::npos) message.replace(message.find("'bad'"), 5, "'" + key + "'");
        std::int16_t h = effects(key, "", c.code);
        EXPECT_FATAL(ssRunSequence(h, 2), message);
        ssUnload(h);
    }
    SlowTickFlag = 0;
}

TEST_F(SsEffects, TrailsSwingGrowAgeAndDrift) {
    struct Case {
        int high;
        std::vector<int> swing;  // T4 after each of five ticks
    } cases[] = {{20, {-10, 0, 10, 20, 10}}, {25, {-10, 0, 10, 20, 30}}};
    for (const Case& c : cases) {
        // trail 0 keeps its record in the locals from 0. drawtrail draws it with part 0 at pt, and
        // each ticked draw updates it.
        std::int16_t h = effects("trail" + std::to_string(c.high), " drawtrail 0 pt 0",
                                 " trail 0 -20 " + std::to_string(c.high) + " 10 0 body 3 2 5");
        ssRunSequence(h, 2);
        std::vector<int> swing;
        for (int i = 0; i < 5; ++i) {
            SlowTickFlag = 1;
            ssDraw(h, 0, 0, 0);
            SlowTickFlag = 0;
            swing.push_back(local(h, 4));
        }
        EXPECT_EQ(swing, c.swing) << "high bound " << c.high;
        ssUnload(h);
    }
    std::int16_t h = effects("trail", " drawtrail 0 pt 0", " trail 0 -20 20 10 0 body 3 2 5");
    ssRunSequence(h, 2);
    SlowTickFlag = 1;
    ResetDrawList();
    ssDraw(h, 0, 0, 100 * WORLD);
    // Local 10 counts elements and local 11 is the first element's age.
    EXPECT_EQ(local(h, 10), 1);
    EXPECT_EQ(local(h, 11), 1) << "the new element has aged once";
    // Local 15 starts at 110 and moves 5 along heading -10. With table values scaled by 32767
    // rather than 32768, the move truncates to 4.
    EXPECT_EQ(local(h, 15), 110 + 4) << "and drifted 5 along its heading (the tables' 1.0 is 32767)";
    ASSERT_EQ(DrawListCount, 2) << "the part and one element";
    EXPECT_EQ(DrawListItems[0].heading, -10);
    // The element is drawn with the shape held in local 6, at the part's heading of -10.
    EXPECT_EQ(DrawListItems[1].shape, static_cast<std::uint16_t>(local(h, 6)));
    EXPECT_EQ(DrawListItems[1].heading, -10);
    ssDraw(h, 0, 0, 100 * WORLD);
    // The count stays 1: the first element's life ended as the second was added.
    EXPECT_EQ(local(h, 10), 1) << "the first element's life ran out as the second came";
    SlowTickFlag = 0;
}

TEST_F(SsEffects, DebrisSpawnsEvictsMovesAgesAndGoesWithItsInstance) {
    std::int16_t h = effects("debris", " drawdebris 0 pt", " debrisset side 50", " debris 0 pt side");
    ssRunSequence(h, 2);
    // debrisset side 50 takes acceleration from side (10, 0, 0) and sets the drag to -0.5.
    EXPECT_EQ(DebrisSpawnAcceleration[0], 10);
    EXPECT_FLOAT_EQ(DebrisDrag, -0.5f);
    for (int i = 0; i < 10; ++i) ssRunSequence(h, 3);
    EXPECT_EQ(liveDebris(), 10);
    // After ten spawns the list head is the newest record, index 9.
    EXPECT_EQ(DebrisLiveHead, 9);
    ssRunSequence(h, 3);
    // An eleventh spawn while all ten records are at life 10 reuses record 0, which becomes the
    // head.
    EXPECT_EQ(DebrisLiveHead, 0) << "every record still at life 10: record 0 goes";
    EXPECT_EQ(liveDebris(), 10);
    DebrisPool[5].life = 7;
    DebrisPool[3].life = 7;
    ssRunSequence(h, 3);
    // With records 3 and 5 both at life 7, the lower index is reused.
    EXPECT_EQ(DebrisLiveHead, 3) << "the first of the least life below 10";
    const DebrisRecord& d = DebrisPool[3];
    EXPECT_EQ(d.velocity[2], 1000);
    EXPECT_EQ(d.rate[0], 10000);
    ssUpdateDebris();
    EXPECT_EQ(d.position[2], 0) << "nothing moves without the tick";
    SlowTickFlag = 1;
    ssUpdateDebris();
    EXPECT_EQ(d.rotation[0], 1250);
    // One tick moves by an eighth: rate 10000 gives rotation 1250 and velocity 1000 gives 125. The
    // drag of -0.5 / 8 takes 62 off the velocity, and the acceleration of 10 adds 1.
    EXPECT_EQ(d.position[2], 125);
    EXPECT_EQ(d.velocity[2], 1000 - 62);
    EXPECT_EQ(d.velocity[0], 1);
    for (int i = 0; i < 7; ++i) ssUpdateDebris();
    EXPECT_EQ(d.life, 10) << "a second of ticks has not passed yet";
    ssUpdateDebris();
    // Life drops only on every eighth ticked update: seven more leave 10, and the eighth gives 9.
    EXPECT_EQ(d.life, 9);
    DebrisPool[7].life = 1;
    for (int i = 0; i < 8; ++i) ssUpdateDebris();
    // Record 7 starts at life 1, so eight ticked updates take it to 0 and eight more, with the
    // seven records ahead of them, to -1. That removes it from the list, leaving 9.
    EXPECT_EQ(DebrisPool[7].life, -1);
    EXPECT_EQ(liveDebris(), 9);
    SlowTickFlag = 0;
    ResetDrawList();
    ssDraw(h, 0, 0, 200 * WORLD);
    // Only one item is queued, the newest record of part 0, and it is drawn with roll 0.
    ASSERT_EQ(DrawListCount, 1) << "the newest record of part 0";
    EXPECT_EQ(DrawListItems[0].roll, 0);
    ssUnload(h);
    // ssUnload takes the instance's records off the live list, emptying it.
    EXPECT_EQ(DebrisLiveHead, -1) << "a released instance's debris leaves the list";
}

TEST_F(SsEffects, DebrisLastDrawnBelowTheGroundLeaves) {
    // deep is (0, 10, 0), below the object at sea level. A record drawn there is removed within
    // eight ticked updates, while one never drawn survives an update.
    std::int16_t h = effects("ground", " drawdebris 0 deep", " debris 0 pt side");
    ssRunSequence(h, 2);
    SlowTickFlag = 1;
    ssUpdateDebris();
    EXPECT_EQ(liveDebris(), 1) << "never drawn: no ground test";
    SlowTickFlag = 0;
    ssDraw(h, 0, 0, 200 * WORLD);
    SlowTickFlag = 1;
    for (int i = 0; i < 8; ++i) ssUpdateDebris();
    SlowTickFlag = 0;
    EXPECT_EQ(liveDebris(), 0) << "drawn 10 units below sea level";
    ssUnload(h);
}

TEST_F(SsEffects, PathLawsAtTheirEnds) {
    const std::int16_t from[3] = {1000, -2000, 0};
    const std::int16_t to[3] = {3000, 2000, 100};
    struct Case {
        int law;
        std::uint16_t t;
        std::vector<int> point;
    } cases[] = {
        {0, 0, {1000, -2000, 0}}, {0, 0x2000, {2000, 0, 50}}, {0, 0x4000, {3000, 2000, 100}},
        // The sine laws reach their ends through a table whose 1.0 is 32767.
        {1, 0, {1000, -2000, 0}}, {1, 0x2000, {2413, 829, 70}}, {1, 0x4000, {2999, 1999, 99}},
        {2, 0, {999, -1999, 0}}, {2, 0x2000, {1585, -829, 29}}, {2, 0x4000, {3000, 2000, 100}},
        {3, 0, {1000, -2000, 0}}, {3, 0x2000, {1000, 0, 25}}, {3, 0x4000, {3000, 2000, 100}},
        // A turn of radius |m - from| (2236 by the engine's length) about the midpoint.
        {4, 0, {2000, 0, 2285}}, {4, 0x1000, {4235, 0, 50}}, {4, 0x2000, {2000, 0, -2185}},
        {4, 0x4000, {2000, 0, 2285}},
    };
    for (const Case& c : cases) {
        std::int16_t out[3];
        ssPathPoint(c.law, from, to, c.t, out);
        EXPECT_EQ(std::vector<int>(out, out + 3), c.point) << "law " << c.law << " t " << c.t;
    }
    const std::int16_t big[3] = {30000, -30000, 30000};
    std::int16_t out[3];
    // With from and to both at ±30000, law 3 returns the point unchanged, so no step overflows 16
    // bits.
    ssPathPoint(3, big, big, 0x4000, out);
    EXPECT_EQ(std::vector<int>(out, out + 3), (std::vector<int>{30000, -30000, 30000})) << "law 3 without overflow";
}

TEST_F(SsEffects, PathSegmentsQuartersEndAndFollowingSegments) {
    // The first segment starts at (0, 0, 0), targets (40, 80, 400) and advances 0x1000 a tick, so
    // each ticked draw adds (10, 20, 100).
    const std::string first = " path 0 0 cmds\n end\ncmds:\n word 0 0 0 0\n word 2 40 80 400\n word 4 0x1000\n";
    struct Case {
        std::string tail;
        std::vector<std::vector<int>> points;  // at the start and after each of four ticked draws
        bool ended;
    } cases[] = {
        {" word 6", {{0, 0, 0}, {10, 20, 100}, {20, 40, 200}, {30, 60, 300}, {30, 60, 300}}, true},
        {" word 1\n word 2 0 0 0\n word 4 0x2000\n word 6",
         {{0, 0, 0}, {10, 20, 100}, {20, 40, 200}, {30, 60, 300}, {40, 80, 400}}, false},
    };
    for (const Case& c : cases) {
        std::int16_t h = effects(c.ended ? "pathend" : "pathon", " drawpath 0 0", first + c.tail);
        ssRunSequence(h, 2);
        std::vector<std::vector<int>> points{{local(h, 4), local(h, 5), local(h, 6)}};
        for (int i = 0; i < 4; ++i) {
            SlowTickFlag = 1;
            ResetDrawList();
            ssDraw(h, 0, 0, 0);
            SlowTickFlag = 0;
            points.push_back({local(h, 4), local(h, 5), local(h, 6)});
        }
        EXPECT_EQ(points, c.points) << c.tail;
        // SS_PATH_ENDED is set only where the commands ended the path.
        EXPECT_EQ((part(h, 0)[SSP_PART_MODE] & SS_PATH_ENDED) != 0, c.ended);
        ResetDrawList();
        ssDraw(h, 0, 0, 0);
        ASSERT_EQ(DrawListCount, 1) << "an ended path's part is still drawn";
        // The path bits share the part-mode byte but do not change the draw scale.
        EXPECT_EQ(DrawListItems[0].scale, 1) << "the path bits are no scale code";
        // Setting SS_PATH_HALTED stops the part from being queued at all.
        part(h, 0)[SSP_PART_MODE] |= SS_PATH_HALTED;
        ResetDrawList();
        ssDraw(h, 0, 0, 0);
        EXPECT_EQ(DrawListCount, 0) << "a halted path's part is not drawn";
        ssUnload(h);
    }
}

}  // namespace
