// PENDING: stand-ins for the span routines not built yet (see the header).
#include "render/spans_pending.h"

#include "render/spans.h"

// Like every routine below except DitheredShadedSpan, this fills row (left y >> 16), columns xl ..
// xr cut to the target, with the polygon colour: one pixel when xl = xr, none when xr < xl or the
// row is off the target.
void FillSpanChecker() { FlatSpan(); }
void FillSpanXor() { FlatSpan(); }
void FillSpanAnd() { FlatSpan(); }
void FillSpanOr() { FlatSpan(); }
void FillSpanLighten() { FlatSpan(); }
void FillSpanDarken() { FlatSpan(); }
// Shades with no dither word; draws nothing when xr <= xl.
void DitheredShadedSpan() { ShadedSpan(); }
void TextureSpanAffineShifted() { FlatSpan(); }
void TextureSpanAffine() { FlatSpan(); }
void TransparentSpanAffineShifted() { FlatSpan(); }
void TransparentSpanAffine() { FlatSpan(); }
void TextureSpanPerspectiveShifted() { FlatSpan(); }
void TransparentSpanPerspectiveShifted() { FlatSpan(); }
void TextureSpanPerspective() { FlatSpan(); }
void TransparentSpanPerspective() { FlatSpan(); }
void TranslucentSpan() { FlatSpan(); }
void PictureSpan() { FlatSpan(); }
void ShimmerSpan() { FlatSpan(); }
void QueryMarkSpan() { FlatSpan(); }
void QueryCountSpan() { FlatSpan(); }
