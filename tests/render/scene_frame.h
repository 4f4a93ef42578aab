// A typical 800x600 frame of the 3D view for the frame benchmark and its
// picture: sky and ground quads, 300 icosahedra (data/3/icosa.shp, 20 flat
// triangles each) queued in the draw list and drawn through the interpreter,
// and 200 shaded screen-space quads, all through the polygon pipeline into
// the software set: about 3,000 polygons. Objects are placed by a fixed
// generator, so the frame is the same on every run.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "core/memory.h"
#include "hwacl/tables.h"
#include "render/drawlist.h"
#include "render/logbase.h"
#include "render/polypipe.h"
#include "render/shapeint.h"
#include "render/shapeprep.h"
#include "render/shaperend.h"
#include "render/swdraw.h"
#include "render/viewclip.h"

struct SceneFrame {
    static constexpr int WIDTH = 800, HEIGHT = 600, OBJECTS = 300, SHADED = 200;
    std::vector<std::uint8_t> pixels = std::vector<std::uint8_t>(WIDTH * HEIGHT, 0);
    DrawTable software{};
    FrameTable frames{};
    std::uint16_t shape = 0;
    struct Object {
        std::int32_t x, y, z;
    };
    std::vector<Object> objects;
    struct Quad {
        int x, y, w, h, ramp;
    };
    std::vector<Quad> quads;
};

// Sets the engine up for the frame: the shape image (a ".3" file's bytes)
// prepared in a memory block, the software set and the 800x600 target
// current, the window and centre, scale 256, the objects placed. The caller
// has started the memory manager and the shape renderer.
inline void setUpSceneFrame(SceneFrame& frame, const std::vector<std::uint8_t>& shapeBytes) {
    EmmHandle handle = emmAlloc(shapeBytes.size());
    auto* image = static_cast<std::uint8_t*>(emmGetAdr(handle));
    std::memcpy(image, shapeBytes.data(), shapeBytes.size());
    PrepareShapeCode(image, shapeBytes.size(), "icosa");
    frame.shape = static_cast<std::uint16_t>(handle);
    InstallSoftwareSet(frame.software, frame.frames, nullptr);
    CurrentDrawTable = &frame.software;
    CurrentFrameTable = &frame.frames;
    SetLogbase(frame.pixels.data(), SceneFrame::WIDTH, SceneFrame::HEIGHT);
    SetProjectionScale(256, 256);
    SetProjectionCentre(399, 299);
    SetClipWindow(0, SceneFrame::WIDTH - 1, 0, SceneFrame::HEIGHT - 1);
    std::uint32_t seed = 12345;
    auto next = [&seed](int range) {
        seed = seed * 1103515245u + 12345u;
        return static_cast<int>((seed >> 8) % static_cast<std::uint32_t>(range));
    };
    frame.objects.clear();
    for (int i = 0; i < SceneFrame::OBJECTS; ++i) {
        const int z = 250 + next(400);  // whole units
        const int x = (next(2001) - 1000) * z * 16 / 10000;
        const int y = (next(2001) - 1000) * z * 12 / 10000;
        frame.objects.push_back({x << 15, y << 15, z << 15});
    }
    frame.quads.clear();
    for (int i = 0; i < SceneFrame::SHADED; ++i)
        frame.quads.push_back({next(760), next(560), 10 + next(30), 10 + next(30), 1 + next(14)});
}

namespace scene_detail {
inline void screenVertex(int record, int x, int y) {
    ShapeVertex& v = ShapeVertices[record];
    v.screenX = static_cast<std::int32_t>(static_cast<std::uint32_t>(x) << 16);
    v.screenY = static_cast<std::int32_t>(static_cast<std::uint32_t>(y) << 16);
    // The camera position the point projects from at depth 512 units, so the
    // clipper cuts the quad where the window cuts its picture.
    v.z = 0x1000000;
    v.x = static_cast<std::int32_t>(static_cast<std::uint32_t>(x - ProjectionCentre.x) << 16);
    v.y = static_cast<std::int32_t>(static_cast<std::uint32_t>(y - ProjectionCentre.y) << 16);
    v.flags = SV_PROJECTED;
}
inline void screenQuad(int x0, int y0, int x1, int y1) {
    screenVertex(2000, x0, y0);
    screenVertex(2001, x1, y0);
    screenVertex(2002, x1, y1);
    screenVertex(2003, x0, y1);
}
constexpr std::uint16_t QUAD[4] = {0, 48, 96, 144};
}  // namespace scene_detail

// Draws the frame into the target.
inline void drawSceneFrame(SceneFrame& frame) {
    using namespace scene_detail;
    ShapeState.polygonAttribute = -1;
    ShapeState.shadeMode = 0;
    ShapeState.colourRow = nullptr;
    ClearDrawList();
    // Sky and ground: screen-space quads at the scratch records.
    ShapeState.vertexBase = ShapeVertices + 2000;
    ShapeState.polygonColour = 5 * 16 + 12;
    screenQuad(0, 0, SceneFrame::WIDTH, 300);
    EmitFlatPolygon(4, QUAD);
    ShapeState.polygonColour = 2 * 16 + 7;
    screenQuad(0, 300, SceneFrame::WIDTH, SceneFrame::HEIGHT);
    EmitFlatPolygon(4, QUAD);
    ShapeState.vertexBase = ShapeVertices;
    // The objects through the draw list, far first.
    for (const SceneFrame::Object& o : frame.objects) {
        DrawItem& item = *DrawListCurrent;
        item = DrawItem{};
        item.shape = frame.shape;
        item.x = o.x;
        item.y = o.y;
        item.z = o.z;
        item.depthWord = static_cast<std::int16_t>(o.z >> 15);
        AddDrawItem(item.depthWord);
    }
    FlushDrawList();
    // Shaded quads in front, each across one ramp.
    ShapeState.vertexBase = ShapeVertices + 2000;
    for (const SceneFrame::Quad& q : frame.quads) {
        screenQuad(q.x, q.y, q.x + q.w, q.y + q.h);
        const std::int32_t dark = (q.ramp * 16 + 2) << 8, light = (q.ramp * 16 + 13) << 8;
        ShapeShades[0] = ShapeShades[3] = dark;
        ShapeShades[1] = ShapeShades[2] = light;
        EmitShadedPolygon(4, QUAD);
    }
    ShapeState.vertexBase = ShapeVertices;
}
