#include "render/hashtree.h"

void hashTreeClear(HashTreeNode* nodes) {
    nodes[0].lower = 0;
    nodes[0].higher = 0;
}

namespace {

bool goesLower(std::uint32_t key, std::uint32_t node) {
    return static_cast<std::int32_t>(key - node) < 0;
}

}  // namespace

std::int16_t hashTreeFind(HashTreeNode* nodes, std::uint32_t key, std::int16_t next) {
    // The sentinel holds the key, so every path ends at an equal hash: a real
    // node when present, else slot 0 reached through a link of 0.
    nodes[0].hash = key;
    std::int16_t parent = 0;
    std::int16_t node = nodes[0].higher;
    while (nodes[node].hash != key) {
        parent = node;
        node = goesLower(key, nodes[node].hash) ? nodes[node].lower : nodes[node].higher;
    }
    if (node != 0) return node;
    nodes[next].hash = key;
    nodes[next].lower = 0;
    nodes[next].higher = 0;
    if (parent == 0)
        nodes[0].higher = next;
    else if (goesLower(key, nodes[parent].hash))
        nodes[parent].lower = next;
    else
        nodes[parent].higher = next;
    return -1;
}
