// Screen-space polygon entry points: the cockpit displays, the interface,
// the map and the horizon draw filled polygons given in pixels of the current
// drawing target through the same polygon pipeline that draws shapes. The
// points become view vertices at depth 1.0 (ScreenPointsToVertices) in the
// vertex array's scratch records, so the pipeline's projection gives back
// their pixels; texture coordinates go to the interpreter's lists shifted by
// its coordinate shift, with a copy of the first pair behind the last.
//
// Each entry first resets the state a 2D draw starts from: no texture slot
// (-1), the colour row at the current colour-table page, shade mode 0; a
// colour byte, where given, becomes the polygon colour. A count outside
// 3..15 draws nothing. The interpreter's vertex base is put back afterwards.
#pragma once

#include <cstdint>

// The flat entry in the colour (low byte).
void Draw2DPolygon(int colour, int count, const std::int16_t (*points)[2]);
// The shaded entry with dithered shading (shade mode 1) for the call; each
// shade byte becomes shade x 256 (24.8).
void Draw2DShadedPolygon(int count, const std::uint8_t* shades, const std::int16_t (*points)[2]);
// The textured entry with the current texture.
void Draw2DTexturedPolygon(int count, const std::int16_t (*texture)[2], const std::int16_t (*screen)[2]);
// The picture entry (32-bit coordinates) with the colour row moved 0x8000
// bytes (128 rows) into the colour-table page.
void Draw2DTexturedPolygonDirect(int count, const std::int16_t (*screen)[2], const std::int16_t (*texture)[2]);
// The translucent entry.
void Draw2DTranslucentPolygon(int count, const std::int16_t (*texture)[2], const std::int16_t (*screen)[2]);
// The transparent entry (texel 0 see-through): the "over" backdrops.
void Draw2DTexturedPolygonAlt(int count, const std::int16_t (*texture)[2], const std::int16_t (*screen)[2]);
// The flat entry in the colour with texture slot `slot` current.
void Draw2DTexturedFlatPolygon(int slot, int colour, int count, const std::int16_t (*points)[2]);
// The flat entry in the polygon colour already set (ellipses and other
// point lists of the engine's services); unlike the entries above it keeps
// the colour row, texture and shade mode, and moves only the vertex base.
void Draw2DPointPolygon(const std::int16_t (*points)[2], int count);

// The first vertex record the entries build into.
constexpr int SCREEN_POLYGON_FIRST_RECORD = 2000;
