/*
 * Gives 0 for every effect opcode, so fire gates always take their GOTO.
 */
#include "render/sseffects_pending.h"

int ssEffectOpcode(int, const std::int16_t*) { return 0; }
