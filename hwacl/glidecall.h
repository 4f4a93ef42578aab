// The back end's cells for the 3D-card library's entry points: each holds the
// decorated name and, after its first call, the address; a call through an
// unbound cell binds it (ldglideResolve, fatal when the library lacks the
// name) and completes the call. Cells are never reset while a library stays
// loaded; the modules of the back end (glide, glidedraw) call through them.
#pragma once

#include "hwacl/glide.h"
#include "platform/glidelib.h"

struct GlideEntryCell {
    const char* name;
    void* address;
};

template <typename Fn, typename... Args>
auto glideCall(GlideEntryCell& cell, Args... args) {
    if (!cell.address) cell.address = ldglideResolve(cell.name);
    return reinterpret_cast<Fn>(cell.address)(args...);
}

namespace glidecell {
extern GlideEntryCell cellGlideInit;
extern GlideEntryCell cellQueryHardware;
extern GlideEntryCell cellSelect;
extern GlideEntryCell cellWinOpen;
extern GlideEntryCell cellWinClose;
extern GlideEntryCell cellShutdown;
extern GlideEntryCell cellClipWindow;
extern GlideEntryCell cellFogTable;
extern GlideEntryCell cellFogMode;
extern GlideEntryCell cellChromakeyMode;
extern GlideEntryCell cellChromakeyValue;
extern GlideEntryCell cellBufferClear;
extern GlideEntryCell cellBufferSwap;
extern GlideEntryCell cellGamma;
extern GlideEntryCell cellColorCombine;
extern GlideEntryCell cellAlphaCombine;
extern GlideEntryCell cellTexCombine;
extern GlideEntryCell cellBlend;
extern GlideEntryCell cellConstantColour;
extern GlideEntryCell cellClampMode;
extern GlideEntryCell cellFilterMode;
extern GlideEntryCell cellLfbLock;
extern GlideEntryCell cellLfbUnlock;
extern GlideEntryCell cellTexMinAddress;
extern GlideEntryCell cellTexMaxAddress;
extern GlideEntryCell cellDownloadTable;
extern GlideEntryCell cellFogColour;
extern GlideEntryCell cellIdle;
extern GlideEntryCell cellReadRegion;
extern GlideEntryCell cellWriteRegion;
extern GlideEntryCell cellMipMapMode;
extern GlideEntryCell cellMemRequired;
extern GlideEntryCell cellDownloadPartial;
extern GlideEntryCell cellTexSource;
extern GlideEntryCell cellDrawTriangle;
extern GlideEntryCell cellDrawLine;
extern GlideEntryCell cellDrawPoint;
extern GlideEntryCell cellAADrawLine;
extern GlideEntryCell cellDrawPolygon;
extern GlideEntryCell cellDrawPlanarPolygon;
// Every cell (the tests' reset unbinds them all).
extern GlideEntryCell* const all[40];
}  // namespace glidecell
