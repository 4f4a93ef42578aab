// PENDING: the fill-style, dithered, textured, translucent, perspective,
// picture, shimmer and visibility-query span routines are not built yet.
// Each stands in under its own name with the least behaviour: the dithered
// shade draws as ShadedSpan, every other as FlatSpan (the polygon colour),
// so polygons of those kinds show their outline area.
#pragma once

// Fill styles of the polygon attribute.
void FillSpanChecker();
void FillSpanXor();
void FillSpanAnd();
void FillSpanOr();
void FillSpanLighten();
void FillSpanDarken();
// Shading with a dither word.
void DitheredShadedSpan();
// Affine textures: 256 x 256 addressing (shifted coordinates) and masked.
void TextureSpanAffineShifted();
void TextureSpanAffine();
void TransparentSpanAffineShifted();
void TransparentSpanAffine();
// Perspective-corrected textures.
void TextureSpanPerspectiveShifted();
void TransparentSpanPerspectiveShifted();
void TextureSpanPerspective();
void TransparentSpanPerspective();
// Translucent blend, 32-bit picture coordinates, shimmer.
void TranslucentSpan();
void PictureSpan();
void ShimmerSpan();
// Visibility queries: marking and counting the marker colour.
void QueryMarkSpan();
void QueryCountSpan();
