// PENDING: the Glide back end (loader, probe, enable and disable, drawing
// operations, texture memory, 2D overlay and lost frames) is not built. The
// probe finds no hardware, so the installer and the routines below are never
// reached and the software tables stay current for the whole run.
#include "hwacl/glide_pending.h"

int glideProbe() { return 0; }

void glideInstall() {}

std::int32_t glideHasTwoTmus() { return 0; }

void glideFreeLostFrame() {}

void glideStoreLostFrame(std::uint8_t*, int, int) {}

void glideRestoreLostFrame(std::uint8_t*, std::uint8_t*, int, int) {}
