/*
 * Defaults: DemoFlag 0, and weak stubs that a strong definition replaces when the program is
 * linked.
 */
#include "avionics/demo_pending.h"

std::uint8_t DemoFlag = 0;
__attribute__((weak)) bool DirectorHasObject() { return false; }
__attribute__((weak)) void WatchSubjectHit(std::int16_t) {}
