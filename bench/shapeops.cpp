// Shape opcodes: the interpreter's instruction rate on a level of 1,000
// relative vertices (one 98, then 999 of 99-105 in turn, then finishing them
// in one 97), and the cost of a depth-shading scope (118, 122) around an
// empty call.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "core/memory.h"
#include "hwacl/tables.h"
#include "render/shapeint.h"
#include "render/shapeprep.h"
#include "render/shaperend.h"

namespace {

void beWord(std::vector<std::uint8_t>& bytes, int value) {
    bytes.push_back(static_cast<std::uint8_t>(value >> 8));
    bytes.push_back(static_cast<std::uint8_t>(value));
}

std::vector<std::uint8_t> shapeFile(const std::vector<int>& code) {
    std::vector<std::uint8_t> bytes(0x38, 0);
    bytes[0x02] = 0x7F;  // level 1: far limit 0x7FFF, kind 0
    bytes[0x03] = 0xFF;
    bytes[0x33] = 1;     // a non-zero link word: no sprite texture
    bytes[0x23] = 0x38 - 0x22;
    for (int w : code) beWord(bytes, w);
    return bytes;
}

void startEngine() {
    static bool started = false;
    if (started) return;
    started = true;
    emmInit();
    allocInit();
    ShapeRendererInit();
}

void BM_ThousandRelativeVertices(benchmark::State& state) {
    startEngine();
    std::vector<int> code = {0, 98, 0, 0, 0, 0};
    int instructions = 1;
    for (int v = 1; v < 1000; ++v, ++instructions) {
        switch (v % 7) {
        case 0: code.insert(code.end(), {99, 1, -1, 2}); break;
        case 1: code.insert(code.end(), {100, 3}); break;
        case 2: code.insert(code.end(), {101, -2}); break;
        case 3: code.insert(code.end(), {102, 1}); break;
        case 4: code.insert(code.end(), {103, 1, 1}); break;
        case 5: code.insert(code.end(), {104, -1, 2}); break;
        default: code.insert(code.end(), {105, 2, -1}); break;
        }
    }
    code.insert(code.end(), {97, 1000, 0, 0xFFFF});
    instructions += 2;  // 97 and the end word
    std::vector<std::uint8_t> image = shapeFile(code);
    PrepareShapeCode(image.data(), image.size(), "bench");
    ShapeState.origin[2] = 400 << 15;
    for (auto _ : state) RunShapeObject(image.data() + 0x38);
    state.SetItemsProcessed(state.iterations() * instructions);
}
BENCHMARK(BM_ThousandRelativeVertices);

// 100 scopes of one opcode, each calling an empty subroutine (opcode 0).
void scopes(benchmark::State& state, int opcode) {
    startEngine();
    std::vector<int> code = {0};
    for (int i = 0; i < 100; ++i) code.insert(code.end(), {opcode, 0});
    code.push_back(0);
    // Each offset word names the final 0, a subroutine that returns at once.
    const int end = static_cast<int>(code.size()) - 1;
    for (int i = 0; i < 100; ++i) {
        const int at = 2 + 2 * i;
        code[static_cast<std::size_t>(at)] = 2 * (end - at);
    }
    code.push_back(0xFFFF);
    std::vector<std::uint8_t> image = shapeFile(code);
    PrepareShapeCode(image.data(), image.size(), "bench");
    SetDefaultDrawMode();
    for (auto _ : state) RunShapeObject(image.data() + 0x38);
    state.SetItemsProcessed(state.iterations() * 100);
}
void BM_PerPolygonShadingScope(benchmark::State& state) { scopes(state, 118); }
void BM_PerVertexShadingScope(benchmark::State& state) { scopes(state, 122); }
BENCHMARK(BM_PerPolygonShadingScope);
BENCHMARK(BM_PerVertexShadingScope);

}  // namespace
