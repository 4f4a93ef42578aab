// The sentinel hash tree that keeps the 3D engine's name tables (shapes,
// supershape templates): a binary search tree over table slots keyed by a
// 32-bit name hash alone. Slot 0 is the sentinel and root; its `higher` link
// holds the first real node, and link 0 means none. The caller owns the
// node array and hands out the slots.
#pragma once

#include <cstdint>

struct HashTreeNode {
    std::uint32_t hash = 0;
    std::int16_t lower = 0;   // keys whose (key - hash), as signed 32-bit, is negative
    std::int16_t higher = 0;  // the others
};

// Empties the tree: both links of the sentinel 0.
void hashTreeClear(HashTreeNode* nodes);

// The slot whose hash equals key, or -1. When absent, slot `next` becomes a
// leaf with the key's hash, linked below the last node visited (as `higher`
// of the sentinel when the tree is empty). The sentinel's hash is left equal
// to key, as the search stores it there.
std::int16_t hashTreeFind(HashTreeNode* nodes, std::uint32_t key, std::int16_t next);
