// Linked-list operations and the byte copy and compare routines.
#include "core/lists.h"

#include <cstddef>
#include <cstring>

// Emptiness is judged by the tail alone, so the caller keeps head null whenever tail is null.
// Otherwise the old tail's forward link and the node's back link join them, and the head is left
// alone.
void AppendListNode(ListNode* node, ListNode** head, ListNode** tail) {
    if (*tail == nullptr) {
        node->prev = nullptr;
        node->next = nullptr;
        *head = node;
        *tail = node;
        return;
    }
    (*tail)->next = node;
    node->next = nullptr;
    node->prev = *tail;
    *tail = node;
}

void AppendListNodeAlt(ListNode* node, ListNode** head, ListNode** tail) { AppendListNode(node, head, tail); }

// The moved node was the source's first, so its back link is left as it is. The destination's
// former first node gets it as its back link.
int MoveHeadNode(ListNode** destinationHead, ListNode** sourceHead) {
    ListNode* node = *sourceHead;
    if (node == nullptr) {
        return 0;
    }
    *sourceHead = node->next;
    if (*sourceHead != nullptr) {
        (*sourceHead)->prev = nullptr;
    }
    node->next = *destinationHead;
    if (*destinationHead != nullptr) {
        (*destinationHead)->prev = node;
    }
    *destinationHead = node;
    return 1;
}

// A null back link marks the node as the source's first, so the source head moves to its
// successor; no tail is passed or updated.
void MoveNodeToList(ListNode* node, ListNode** sourceHead, ListNode** destinationHead) {
    if (node->prev != nullptr) {
        node->prev->next = node->next;
    } else {
        *sourceHead = node->next;
    }
    if (node->next != nullptr) {
        node->next->prev = node->prev;
    }
    node->prev = nullptr;
    node->next = *destinationHead;
    *destinationHead = node;
}

ListNode* PopListHead(ListNode** head) {
    ListNode* node = *head;
    if (node == nullptr) {
        return nullptr;
    }
    *head = node->next;
    if (*head != nullptr) {
        (*head)->prev = nullptr;
    }
    return node;
}

void* CopyBytes(void* destination, const void* source, std::size_t n) {
    // A zero count skips memcpy, which must not be given null pointers even for zero bytes, so
    // callers may pass null with n = 0.
    if (n != 0) {
        std::memcpy(destination, source, n);
    }
    return destination;
}

void* BlockCopy(void* destination, const void* source, std::size_t n) {
    if (n != 0) {
        std::memcpy(destination, source, n);
    }
    return destination;
}

int CompareMemory(const void* a, const void* b, std::size_t n) {
    if (n == 0) {
        return 0;
    }
    // memcmp compares as unsigned char and may return any magnitude; the result is folded to -1, 0
    // or 1.
    const int order = std::memcmp(a, b, n);
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}
