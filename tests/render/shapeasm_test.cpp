// The shape assembler (tools/shapeasm): every opcode of the instruction
// set, written by its mnemonic, loads to the words the interpreter reads;
// the loader's limits assemble and load at their edge and are refused one
// past it, by the assembler, with the line.
#include "tools/shapeasm.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/datapath.h"
#include "core/fixmath.h"
#include "render/drawlist.h"
#include "render/logbase.h"
#include "render/swdraw.h"
#include "render/viewclip.h"
#include "render/init3d.h"
#include "render/shapeops.h"
#include "render/shapeprep.h"
#include "render/viewmatrix.h"
#include "tests/render/shape_fixture.h"
#include "tests/support/fatal_throw.h"
#include "tests/support/workdir.h"

namespace {

class ShapeAsmTest : public ShapeEngine {
protected:
    void SetUp() override {
        ShapeEngine::SetUp();
        dir_ = testWorkDir("shapeasm");
    }

    // Assembles `source`; returns the exit status, the file and the messages.
    int assemble(const std::string& source, std::vector<std::uint8_t>* image, std::string* messages) {
        std::filesystem::path src = dir_ / "in.shp", out = dir_ / "out.3", err = dir_ / "err.txt";
        std::filesystem::remove(out);
        std::ofstream(src) << source;
        std::string command = std::string(Q71_BINARY_DIR) + "/tools/shapeasm " + src.string() + " " + out.string() +
                              " 2> " + err.string();
        int status = std::system(command.c_str());
        std::ifstream errors(err);
        std::stringstream text;
        text << errors.rdbuf();
        if (messages) *messages = text.str();
        if (image) {
            std::ifstream in(out, std::ios::binary);
            image->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        return status;
    }

    std::filesystem::path dir_;
    ThrowingFatalScope fatal_;
};

// The operands the table test writes for one opcode, in file order, and the
// loaded words they must become (relative to the instruction's opcode word
// for branch targets, which all name the instruction itself).
struct Instruction {
    int code;
    std::string text;
    std::vector<std::uint32_t> loaded;  // one entry per loaded word; 'd' words as two
};

std::uint16_t swapped(std::uint16_t value) { return static_cast<std::uint16_t>((value << 8) | (value >> 8)); }

Instruction writeRow(int code, const std::string& label) {
    Instruction ins{code, label + ": " + shapeMnemonic(code), {}};
    ShapeOpInfo row = shapeOpInfo(code);
    const std::string layout = row.layout;
    auto put = [&](long value) { ins.text += " " + std::to_string(value); };
    if (row.special == SHAPE_SPECIAL_SURFACE) {
        // 159 an own-texture record, 161 a shade list; len counts from itself.
        if (code == 159) {
            ins.text += " 998 txtr own 3 4 5 6";
            ins.loaded = {16, 998, 0x0400, 0 /* no sprite: texture 0 */, 3, 4, 5, 6};
        } else {
            ins.text += " 7 gour 40 41 42";
            ins.loaded = {12, 7, 0x0302, 40, 41, 42};
        }
        return ins;
    }
    int operand = 0;
    std::size_t wordAt = 1;  // loaded word index after the opcode word
    int count = 0;
    std::string::size_type group = layout.find('(');
    std::string head = layout.substr(0, group);
    std::string body = group == std::string::npos ? "" : layout.substr(group + 1, layout.size() - group - 2);
    bool rotation = row.special == SHAPE_SPECIAL_OBJECT_ROT || row.special == SHAPE_SPECIAL_VIEW_ROT;
    auto emit = [&](char kind) {
        ++operand;
        switch (kind) {
        case 'w': {
            long value = 2 * operand + 1;  // small, odd, distinct: inside every limit
            put(value);
            ins.loaded.push_back(static_cast<std::uint32_t>(value));
            ++wordAt;
            break;
        }
        case 'r': {
            if (rotation) {
                ins.loaded.push_back(0);  // room for the rotation, written 0
            } else {
                long value = 0x0100 * operand + 0x20;
                put(value);
                ins.loaded.push_back(swapped(static_cast<std::uint16_t>(value)));
            }
            ++wordAt;
            break;
        }
        case 'v': {
            long record = 100 + operand;
            put(record);
            ins.loaded.push_back(static_cast<std::uint32_t>(record * SHAPE_VERTEX_BYTES));
            ++wordAt;
            break;
        }
        case 'd': {
            long value = 0x12340000L + operand;
            put(value);
            ins.loaded.push_back(static_cast<std::uint32_t>(value) & 0xFFFF);
            ins.loaded.push_back(static_cast<std::uint32_t>(value) >> 16);
            wordAt += 2;
            break;
        }
        case 'n':
            count = 2;
            put(count);
            ins.loaded.push_back(2);
            ++wordAt;
            break;
        case 'o':
            ins.text += " " + label;
            ins.loaded.push_back(static_cast<std::uint16_t>(-2 * static_cast<int>(wordAt)));
            ++wordAt;
            break;
        default:
            break;
        }
    };
    for (char kind : head) emit(kind);
    for (int g = 0; g < count; ++g)
        for (char kind : body) emit(kind);
    // What loading changes beyond the operand kinds.
    auto& w = ins.loaded;
    switch (row.special) {
    case SHAPE_SPECIAL_SWAP01: std::swap(w[0], w[1]); break;
    case SHAPE_SPECIAL_SWAP02: std::swap(w[0], w[2]); break;
    case SHAPE_SPECIAL_TEXTURE31: w[1] = 0; w[2] = 0x1234; break;
    case SHAPE_SPECIAL_TEXTURE46: w[0] = 0; break;
    case SHAPE_SPECIAL_KEY137: w[0] = shapeKey137Index(static_cast<std::uint16_t>(w[0])); break;
    default: break;
    }
    return ins;
}

TEST_F(ShapeAsmTest, EveryOpcodeAssemblesByItsMnemonicAndLoadsToItsWords) {
    std::set<std::string> names;
    std::vector<Instruction> program;
    for (int code = 0; code < SHAPE_OPCODES; ++code) {
        const char* name = shapeMnemonic(code);
        EXPECT_EQ(name != nullptr, shapeOpInfo(code).layout != nullptr) << code;
        if (name == nullptr) continue;
        EXPECT_TRUE(names.insert(name).second) << "mnemonic " << name << " twice";
        EXPECT_EQ(shapeOpcodeOf(name), code);
        program.push_back(writeRow(code, "at" + std::to_string(code)));
        // 53 may skip the next word: an instruction without operands.
        if (code == 53) program.push_back({88, "normal", {}});
    }
    ASSERT_EQ(names.size(), 157u);  // 181 codes, 24 outside the set
    std::string source = "level 32767 code main\nblock main 0\n";
    for (const Instruction& ins : program) source += "  " + ins.text + "\n";
    source += "  end\n";

    std::vector<std::uint8_t> image;
    std::string messages;
    ASSERT_EQ(assemble(source, &image, &messages), 0) << messages;
    PrepareShapeCode(image.data(), image.size(), "every");

    // Walk the loaded form as the interpreter steps it.
    std::size_t at = shapeLevelStart(image.data(), 1) + 2;
    for (const Instruction& ins : program) {
        SCOPED_TRACE(ins.text);
        ASSERT_EQ(loadedWord(image, at), ins.code * 4);
        const auto* operands = reinterpret_cast<const std::uint16_t*>(image.data() + at + 2);
        int words = shapeLoadedOperandWords(ins.code, operands);
        ASSERT_EQ(words, static_cast<int>(ins.loaded.size()));
        ShapeOpSpecial special = shapeOpInfo(ins.code).special;
        for (int i = 0; i < words; ++i) {
            bool matrixWord = (special == SHAPE_SPECIAL_OBJECT_ROT || special == SHAPE_SPECIAL_VIEW_ROT) && i < 2;
            if (!matrixWord) {
                EXPECT_EQ(operands[i], ins.loaded[i]) << "word " << i;
            }
        }
        if (special == SHAPE_SPECIAL_OBJECT_ROT || special == SHAPE_SPECIAL_VIEW_ROT) {
            // The angles written (3, 5, 7) are the loaded rotation's.
            std::int32_t matrix[9];
            if (special == SHAPE_SPECIAL_OBJECT_ROT) {
                BuildRotationMatrix(3, 5, 7);
                std::memcpy(matrix, RotationScratch, sizeof matrix);
            } else {
                ViewRotationMatrix(3, 5, 7, matrix);
            }
            std::uint32_t index = loadedLong(image, at + 2);
            ASSERT_LT(index, static_cast<std::uint32_t>(ShapeMatrixCount));
            EXPECT_EQ(0, std::memcmp(ShapeMatrices[index], matrix, sizeof matrix));
        }
        at += 2 + 2 * static_cast<std::size_t>(words);
    }
    EXPECT_EQ(loadedWord(image, at), SHAPE_END_LOADED);
}

// Each limit at its edge assembles and loads; one past it the assembler
// refuses with the source line. Vertex rows run in a global shape when B is
// not 0 (records count from 2000 - B).
TEST_F(ShapeAsmTest, TheLoadersLimitsAreTheAssemblersAtTheEdgeAndOnePast) {
    struct Case {
        const char* what;
        const char* good;  // the code line(s) at the edge
        const char* bad;   // one past
        const char* message;
    } cases[] = {
        {"polygon count", "poly 1 15 0 1 2 3 4 5 6 7 8 9 10 11 12 13 14",
         "poly 1 16 0 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15", "at most 15"},
        {"count 0", "curpoly 1 0", "curpoly 0", "at least 1"},
        {"jitter run", "jitter 1 1365 0 0 0", "jitter 2 1365 0 0 0 0 0 0", "runs past vertex record 1365"},
        {"finish run", "finishrun 2 1364", "finishrun 3 1364", "runs past"},
        {"vertex record", "finish 1365", "finish 1366", "outside 0-1365"},
        {"negative vertex", "finish 0", "finish -1", "outside 0-1365"},
        {"info index", "stateinfo 20", "stateinfo 21", "info index 21"},
        {"direction colour", "dircolour 0x0F0A", "dircolour 11", "direction colour 11"},
        {"surface number", "surface 999", "surface2 1000", "surface 1000"},
        {"texture window", "texwin 0 0 256 256", "texwin 1 0 256 1", "texture page"},
        {"zero window", "texwin 255 255 1 1", "texwin 0 0 0 1", "texture page"},
        {"unit multiplier", "unitmul -1", "unitmul 0", "divides by 0"},
        {"53 then", "cull 100\n  ret", "cull 100\n  dot1 1 0", "opcode 53 is followed"},
        {"53 then end", "cull 100\n  normal", "cull 100", "followed by the end word"},
        {"shades", "shades 1 7", "shades 129 " /* too many */, "at most 128"},
        {"inline txtr", "surfif 999 txtr own 1 2", "surfif 999 txtr own 1", "u v pairs"},
        {"inline surface number", "surfifnot 0 flat 9", "surfifnot 1000 flat 9", "surface 1000"},
        {"inline flat", "surfif 3 flat 9", "surfif 3 flat 9 10", "one colour"},
        {"inline type", "surfif 3 colr 1 2 3", "surfif 3 tex 1", "unknown surface type"},
        {"opcode outside the set", "ret", "5", "not an instruction"},
        {"word size", "dot1 65535 0", "dot1 65536 0", "not a 16-bit word"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (bool good : {true, false}) {
            std::string source = std::string("level 32767 code main\nblock main 0\n  ") + (good ? c.good : c.bad) +
                                 "\n  end\n";
            std::vector<std::uint8_t> image;
            std::string messages;
            int status = assemble(source, &image, &messages);
            if (good) {
                ASSERT_EQ(status, 0) << messages;
                EXPECT_NO_THROW(PrepareShapeCode(image.data(), image.size(), "edge"));
            } else {
                EXPECT_NE(status, 0);
                EXPECT_NE(messages.find(c.message), std::string::npos) << messages;
                EXPECT_NE(messages.find("in.shp:3"), std::string::npos) << messages;
            }
        }
    }
}

// Whole-file refusals: the header, levels, blocks and branch targets.
TEST_F(ShapeAsmTest, FilesTheLoaderRefusesAreRefused) {
    struct Case {
        const char* source;
        const char* message;
    } cases[] = {
        {"level 2000 code main\nblock main 0\n  end\n", "far limit 32767"},
        {"flags 0x0001\nlevel 32767 code main\nblock main 0\n  end\n", "all set or all clear"},
        {"flags 0x0040\nlevel 32767 code main\nblock main 0\n  end\n", "0x0040"},
        {"level 32767 kind 1 main\nblock main 0\n  end\n", "kind 1"},
        {"level 32767 code main\nblock main 0\n  ret\n", "block without end"},
        {"level 32767 code main\nblock main 0\n  end\n  ret\n", "after the block's end"},
        {"level 32767 code inner\nblock main 0\ninner: ret\n  end\n", "names no block"},
        {"level 32767 code main\nblock main 0\n  call far\n  end\nblock spare 0\nfar: ret\n  end\n",
         "no level up to the last names"},
        {"level 32767 code main\nlevel 40000 code other\nblock main 0\n  goto x\n  end\nblock other 0\nx: ret\n  end\n",
         "no level up to the last names"},
        {"level 32767 code main\nblock main 0\nx: ret\nx: ret\n  end\n", "named twice"},
        {"level 32767 code main\nblock main 0\n  goto main\n  end\n", "base word"},
        {"level 32767 code main\nblock main 0\n  goto nowhere\n  end\n", "unknown label nowhere"},
        {"flags 0x0004\nlevel 32767 code main\nblock main 1990\n  finish -11\n  end\n", "record -1, outside"},
        {"flags 0x0004\nlevel 32767 code main\nblock main 1990\n  finish 1356\n  end\n", "record 1366, outside"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        std::string messages;
        EXPECT_NE(assemble(c.source, nullptr, &messages), 0);
        EXPECT_NE(messages.find(c.message), std::string::npos) << messages;
    }
    // The global shape's edges: from B = 1990, -10 is record 0 and 1355 record 1365.
    std::vector<std::uint8_t> image;
    std::string messages;
    ASSERT_EQ(assemble("flags 0x0004\nlevel 32767 code main\nblock main 1990\n  finish -10\n  finish 1355\n  end\n",
                       &image, &messages),
              0)
        << messages;
    PrepareShapeCode(image.data(), image.size(), "global");
    std::size_t at = shapeLevelStart(image.data(), 1);
    EXPECT_EQ(loadedWord(image, at + 4), 0);
    EXPECT_EQ(loadedWord(image, at + 8), 1365 * SHAPE_VERTEX_BYTES);
}

// Every shape source of the data tree assembles and loads; the lamp cart,
// drawn by day through the software set with the level file's surfaces, covers
// its body and wheels and plots both lamps as day dots.
TEST_F(ShapeAsmTest, OurShapesAssembleLoadAndTheLampCartDraws) {
    std::vector<std::uint8_t> cart;
    int shapes = 0;
    for (const auto& entry : std::filesystem::directory_iterator(std::string(Q71_SOURCE_DIR) + "/data/3")) {
        if (entry.path().extension() != ".shp") continue;
        SCOPED_TRACE(entry.path().string());
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        std::vector<std::uint8_t> image;
        std::string messages;
        ASSERT_EQ(assemble(text.str(), &image, &messages), 0) << messages;
        if (entry.path().stem() == "lampcart") cart = image;
        EXPECT_NO_THROW(PrepareShapeCode(image.data(), image.size(), "ours"));
        ++shapes;
    }
    EXPECT_GE(shapes, 40);
    ASSERT_FALSE(cart.empty());

    // The level file's surfaces 0, 1 and 3 (flat, colr, gour), set here so
    // that nothing else of the level file outlives the test.
    SurfaceTable[0] = SurfaceRecord{};
    SurfaceTable[0].type = 3;
    SurfaceTable[0].count = 1;
    SurfaceTable[0].data[0] = 17;
    SurfaceTable[1] = SurfaceRecord{};
    SurfaceTable[1].type = 1;
    SurfaceTable[1].count = 3;
    for (int i = 0; i < 3; ++i) SurfaceTable[1].data[i] = static_cast<std::int16_t>(10 * (i + 1));
    SurfaceTable[3] = SurfaceRecord{};
    SurfaceTable[3].type = 2;
    SurfaceTable[3].count = 4;
    for (int i = 0; i < 4; ++i) SurfaceTable[3].data[i] = static_cast<std::int16_t>(4 * (i + 1));
    DrawTable software{};
    FrameTable frames{};
    InstallSoftwareSet(software, frames, nullptr);
    CurrentDrawTable = &software;
    FrameTable* savedFrames = CurrentFrameTable;
    CurrentFrameTable = &frames;
    std::vector<std::uint8_t> pixels(320 * 200, 0);
    PushLogbase();
    SetLogbase(pixels.data(), 320, 200);
    SetProjectionScale(256, 256);
    ResetViewClip();
    const std::int32_t identity[9] = {1 << 24, 0, 0, 0, 1 << 24, 0, 0, 0, 1 << 24};
    std::memcpy(ShapeViewMatrix, identity, sizeof identity);
    SetDefaultDrawMode();
    SetNvgHandlers(0);
    EmmHandle handle = emmAlloc(cart.size());
    std::memcpy(emmGetAdr(handle), cart.data(), cart.size());
    PrepareShapeCode(static_cast<std::uint8_t*>(emmGetAdr(handle)), cart.size(), "lampcart");
    std::uint8_t info[32] = {};
    DrawItem item{};
    item.shape = static_cast<std::uint16_t>(handle);
    item.x = 30 << 15;  // seen from the right, a little to the side
    item.z = 150 << 15;
    item.depthWord = 150;
    item.variables = reinterpret_cast<std::intptr_t>(info);
    DrawPlainItem(item);
    PopLogbase();
    CurrentFrameTable = savedFrames;

    const auto covered = std::count_if(pixels.begin(), pixels.end(), [](std::uint8_t p) { return p != 0; });
    EXPECT_GT(covered, 1000) << "body and wheels";
    // The lamps by day: one-pixel dot in 15, 2x2 dot in 14, nothing else plotted.
    CurrentDrawTable = &table_;
    DrawPlainItem(item);
    ASSERT_EQ(dots().size(), 2u);
    EXPECT_EQ(dots()[0].slot, 33);
    EXPECT_EQ(dots()[0].colour, 15);
    EXPECT_EQ(dots()[1].slot, 34);
    EXPECT_EQ(dots()[1].colour, 14);
    // Both lamps lie right of and above the view's centre; the front one is
    // nearer, so farther from it.
    EXPECT_GT(dots()[0].x, dots()[1].x);
    EXPECT_LT(dots()[0].y, dots()[1].y);
}

}  // namespace
