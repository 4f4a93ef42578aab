// The shape table: shapes loaded by name (LoadShape, in shapeload.cpp) and
// kept by shape number, the handle of the memory block that holds the
// prepared shape. Names are compared by their hash only, in a binary tree
// that is never rebalanced; the level's start and release empty the table.
// Game thread only.
#pragma once

#include <cstdint>

#include "render/hashtree.h"

// 2000 entries; entry 0 is the tree's root and holds no shape.
constexpr int SHAPE_TABLE_SIZE = 2000;

struct ShapeTableRecord {
    const char* names[SHAPE_TABLE_SIZE];      // permanent copies of the base names (alloc)
    HashTreeNode tree[SHAPE_TABLE_SIZE];      // NameHashFn of each name and the tree links; [0] the root
    std::uint16_t handles[SHAPE_TABLE_SIZE];  // shape numbers
    std::uint16_t count;                      // entries in use with the root; 0: not set up
};
extern ShapeTableRecord ShapeTable;

// The shape number (at least 1) of a ".3" shape: the loaded one with the
// same name hash, else the file from the shape clump, the shape directory or
// the current directory, prepared and recorded. Fatal "Couldn't find %s"
// when no file exists, "Out of space for shapes" when the 1999th shape since
// the table was emptied has been recorded.
std::int16_t LoadShape(const char* name);

// The entry of a loaded shape with the key's hash, or -1 after reserving a
// new entry at index count.
int FindShapeEntry(const char* key);

// The base name a shape number was loaded under; fatal "couldn't find shape".
const char* ShapeName(std::uint16_t shape);

// Empties the table (the level's start and release).
void ResetShapeTable();
// Sets up an emptied table: the root alone, its dummy name (LoadShape).
void shapeTableStart();

// Size of a shape for the draw list's keys: the absolute value of its first
// header word (the near limit). Shape number 0 is no shape, size 0; an
// unknown number is fatal in emmGetAdr.
std::int32_t ShapeSize(std::uint16_t shape);
