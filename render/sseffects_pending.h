// PENDING: the supershape effects (emitters, trails, debris, motion paths:
// opcodes 55-57, 71, 92, 93, 102, 103, 105, 109, 110, 126-128) are not built:
// nothing happens, and the fire gates (93, 105) are never open, so they take
// their GOTO.
#pragma once

#include <cstdint>

// An effect opcode with its operand words; for the fire gates (93, 105) the
// result is 1 when the gate is open (execution goes on), 0 when it takes its GOTO.
int ssEffectOpcode(int opcode, const std::int16_t* operands);
