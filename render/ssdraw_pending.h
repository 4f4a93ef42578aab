// PENDING: the supershape opcodes whose owners are not built yet, as the
// interpreter calls them with each instruction's operand words (already
// checked against the instance's parts, points and locals):
// - the part draws (4, 6, 7, 8, 46, 54, 60, 74, 107): nothing is drawn;
// - part animation (ssAnimate): no channel steps;
// - the effects (emitters, trails, debris, motion paths: 55-57, 71, 92, 93,
//   102, 103, 105, 109, 110, 126-128): nothing happens, and the fire gates
//   (93, 105) are never open, so they take their GOTO;
// - opcode 90's shadow settings: kept, read by nothing yet.
#pragma once

#include <cstdint>

// A part-draw opcode with its operand words.
void ssPartDraw(int opcode, const std::int16_t* operands);
// Steps every active animation channel of the current instance once.
void ssAnimate();
// An effect opcode with its operand words; for the fire gates (93, 105) the
// result is 1 when the gate is open (execution goes on), 0 when it takes its GOTO.
int ssEffectOpcode(int opcode, const std::int16_t* operands);
// Opcode 90: texture slot and colour of every later shadow draw.
void ssSetShadowStyle(std::int16_t textureSlot, std::int16_t colour);
extern std::int16_t ssShadowTextureSlot;
extern std::int16_t ssShadowColour;
