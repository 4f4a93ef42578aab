// PENDING: the Glide back end (loader, probe, enable and disable, drawing
// operations, texture memory, 2D overlay and lost frames) is not built. The
// probe builds the lighting control's alpha curve and shadow buffers as the
// real probe does first, then finds no hardware, so the installer and the
// routines below are never reached and the software tables stay current for
// the whole run. The pooled-polygon routine sets draw nothing.
#include "hwacl/glide_pending.h"

#include "hwacl/lighting.h"

int glideProbe() {
    BuildShadeCurve();
    InitShadowBuffers();
    return 0;
}

void glideInstall() {}

std::int32_t glideHasTwoTmus() { return 0; }

void glideFreeLostFrame() {}

void glideStoreLostFrame(std::uint8_t*, int, int) {}

void glideRestoreLostFrame(std::uint8_t*, std::uint8_t*, int, int) {}

void glideLitPoolPolygon(PoolPolygon&) {}
void glidePlainPoolPolygon(PoolPolygon&) {}
void glideShadowPoolPolygon(PoolPolygon&) {}
void glideNoShadow(PoolPolygon&) {}
void glideAntialiasEdges(PoolPolygon&) {}
std::int32_t DrawShadowPolygon(RasterPolygon&) { return 0; }
