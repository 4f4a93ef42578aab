// The shape renderer's draw modes and draw entries. A draw mode makes every
// following shape polygon draw in one colour (flat) or through a colour remap
// (remap); a held mode survives the reset that ends each object. The draw
// entries take a draw-list item, apply its scale code, build the object
// matrix (view, view x rotation, or a ground projection for shadows), choose
// a colour mode for the highlighted kinds and run the interpreter; the draw
// list's kind table holds them. Also the fade page and position loads of an
// item and the view save and restore. Game thread only.
#pragma once

#include <cstdint>

#include "render/shapeint.h"

// ---- draw modes --------------------------------------------------------------

// Both colour bytes c, colour operands discarded, every polygon drawn flat in c.
void SetFlatColourMode(std::uint8_t colour);
// Both colour bytes c, colour operands discarded, every polygon drawn flat in
// its own colour mapped through the remap table of c; current colour 0.
void SetRemapColourMode(std::uint8_t colour);
// The reset slot re-applies the mode after the default one: it lasts across
// objects until ReleaseDrawMode.
void HoldFlatColourMode(std::uint8_t colour);
void HoldRemapColourMode(std::uint8_t colour);
// The reset slot back to the default mode, applied now.
void ReleaseDrawMode();

// The remap tables: colour x under colour c keeps x's shade in c's ramp of
// our 16 x 16 palette, (c & 0xF0) | (x & 0x0F). Built by ShapeRendererInit.
extern std::uint8_t RemapColourTables[256][256];
void BuildRemapColourTables();

// ---- item set-up and the view ---------------------------------------------------

// The fade page of the item's depth word ((depth >> 5) within 0-255 through
// the depth-fade table), fade offset 0.
void FadePageForDepth(const DrawItem& item);
// The interpreter's object position (and base position) from the item.
void LoadObjectPosition(const DrawItem& item);
// The camera position to the saved one, and back with the view angles.
void SaveView();
void RestoreView();

// ---- draw entries ---------------------------------------------------------------

// The scale code of an item on its view position: m in 2..127 divides it by
// m (the shape drawn m times larger at the same place), -m in -128..-2
// multiplies it (m times smaller); false when a product leaves 32 bits (the
// shape is not drawn). 1, -1 and 0 leave it.
bool ApplyScaleCode(DrawItem& item);

// Entries by behaviour (each takes the draw-list item).
void DrawEntryPlain(DrawItem& item);
void DrawEntryScaled(DrawItem& item);
void DrawEntryRotated(DrawItem& item);
void DrawEntryRotatedScaled(DrawItem& item);
void DrawEntryShadow(DrawItem& item);
void DrawEntryScaledShadow(DrawItem& item);

// Texture slot and colour of shadow draws (supershape opcode 90).
extern std::int16_t ShapeShadowTextureSlot;
extern std::uint8_t ShapeShadowColour;
// Toggled by every kind-20 draw: 0 draws in the shape's colours, 1 in colour 9.
extern std::uint8_t DrawBlinkBit;

// Fills the draw list's kind table with this module's entries.
void InstallDrawEntries();
