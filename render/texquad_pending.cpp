/*
 * Fills the quad's rectangle with the texture's first pixel through the current clipped rectangle
 * fill; a strong definition replaces this weak one.
 */
#include "render/texquad_pending.h"

#include "hwacl/tables.h"

__attribute__((weak)) void DrawTexturedQuad(const std::uint8_t* texture, int width, int height, int x0, int y0, int x1,
                                            int y1) {
    if (!texture || width < 1 || height < 1 || !CurrentDrawTable || !CurrentDrawTable->fillRectClipped) return;
    CurrentDrawTable->fillRectClipped(texture[0], x0, y0, x1, y1);
}
