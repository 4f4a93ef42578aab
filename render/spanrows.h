// The byte-row kernels under the fill-style spans, the query spans and the
// transparent blits: each has a plain loop and, where the processor has
// SSE2, a 16-byte path that writes the same bytes (tests compare the two).
// Pass SpanVectorPath to take the fast path where it exists.
#pragma once

#include <cstddef>
#include <cstdint>

#if defined(__SSE2__)
constexpr bool SpanVectorPath = true;
#else
constexpr bool SpanVectorPath = false;
#endif

// row[i] op= colour for i in 0 .. count - 1.
void XorRow(std::uint8_t* row, std::size_t count, std::uint8_t colour, bool vector);
void AndRow(std::uint8_t* row, std::size_t count, std::uint8_t colour, bool vector);
void OrRow(std::uint8_t* row, std::size_t count, std::uint8_t colour, bool vector);
// Lighten / darken by the nibble rule (LightenTable, DarkenTable).
void LightenRow(std::uint8_t* row, std::size_t count, bool vector);
void DarkenRow(std::uint8_t* row, std::size_t count, bool vector);
// row[0], row[2], row[4] ... (count bytes covered) = colour; odd bytes kept.
void CheckerRow(std::uint8_t* row, std::size_t count, std::uint8_t colour, bool vector);
// Bytes of the row equal to colour.
std::uint32_t CountRow(const std::uint8_t* row, std::size_t count, std::uint8_t colour, bool vector);
// to[i] = from[i] where from[i] is not 0.
void TransparentRow(std::uint8_t* to, const std::uint8_t* from, std::size_t count, bool vector);
