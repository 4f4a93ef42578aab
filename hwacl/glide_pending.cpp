// PENDING: glideInstall (the hardware tables) and the Glide drawing
// operations, among them the pooled-polygon routines below, are not built.
// The installer installs nothing and records that no hardware was found, so
// even when the probe finds the software library (Q71_GLIDE=soft) hwaclStart
// never runs the hardware set and the software tables stay current for the
// whole run. The pooled-polygon routine sets draw nothing.
#include "hwacl/glide_pending.h"

#include "hwacl/hwacl.h"

void glideInstall() { hwaclAvailability = HWACL_NO_HARDWARE; }

void glideLitPoolPolygon(PoolPolygon&) {}
void glidePlainPoolPolygon(PoolPolygon&) {}
void glideShadowPoolPolygon(PoolPolygon&) {}
void glideNoShadow(PoolPolygon&) {}
void glideAntialiasEdges(PoolPolygon&) {}
std::int32_t DrawShadowPolygon(RasterPolygon&) { return 0; }
