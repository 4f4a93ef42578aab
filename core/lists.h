// Intrusive doubly linked lists, through which flights, messages, map objects
// and interface items are chained and recycled on free lists, and the
// program-wide byte copy and compare routines. The callers own the heads and
// tails and keep the links valid; nothing here fails.
#pragma once

#include <cstddef>

// The leading fields of every listed record: the back link (null for the
// first node) and then the forward link (null for the last). A record lists
// by having a ListNode as its first member.
struct ListNode {
    ListNode* prev;
    ListNode* next;
};

// Appends the node at the end of the list. An empty list (tail null) becomes
// the node alone, both of its links null.
void AppendListNode(ListNode* node, ListNode** head, ListNode** tail);
// The same operation, called by the front end for its items.
void AppendListNodeAlt(ListNode* node, ListNode** head, ListNode** tail);
// Takes the source's first node and puts it in front of the destination's
// first node (whose back link becomes the moved node). 1 when a node moved,
// 0 when the source was empty.
int MoveHeadNode(ListNode** destinationHead, ListNode** sourceHead);
// Unlinks the node from anywhere in its source list and pushes it on the
// front of the destination with a null back link. The destination's former
// first node keeps its back link: destinations are free lists, walked forward.
void MoveNodeToList(ListNode* node, ListNode** sourceHead, ListNode** destinationHead);
// Removes and returns the first node (null for an empty list); the new first
// node's back link becomes null. The removed node's links are left as they were.
ListNode* PopListHead(ListNode** head);

// Copy n bytes forward; the areas must not overlap. Both return destination.
void* CopyBytes(void* destination, const void* source, std::size_t n);
void* BlockCopy(void* destination, const void* source, std::size_t n);
// 0 when the n bytes are equal (also for n = 0); otherwise -1 or 1 as the
// first differing byte of a is lower or higher than b's, compared unsigned.
int CompareMemory(const void* a, const void* b, std::size_t n);
