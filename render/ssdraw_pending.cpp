/*
 * Keeps opcode 90's shadow settings. Part draws and animation do nothing, and every effect opcode
 * returns 0.
 */
#include "render/ssdraw_pending.h"

std::int16_t ssShadowTextureSlot = 0;
std::int16_t ssShadowColour = 0;

void ssPartDraw(int, const std::int16_t*) {}
void ssAnimate() {}
int ssEffectOpcode(int, const std::int16_t*) { return 0; }
void ssSetShadowStyle(std::int16_t textureSlot, std::int16_t colour) {
    ssShadowTextureSlot = textureSlot;
    ssShadowColour = colour;
}
