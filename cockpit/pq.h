// Priority queues: at most seven, in one static table, each over a node store
// of fixed capacity. Nodes in use form a list from the head in descending
// priority (equal priorities keep their order of insertion). The cockpit
// message queue and its two history lists are built on them. Game thread only.
#pragma once

#include <cstdint>

constexpr int PQ_QUEUES = 7;

struct PQNode {
    PQNode* next;
    PQNode* prev;
    std::int32_t priority;
    void* data;
};

// Called with a node's data when the node leaves by pqPop, QueueRemove or
// reuse in pqAddFront.
using PQRelease = void (*)(void* data);

struct PriorityQueue {
    PQNode* store;      // capacity nodes, allocated by pqCreate
    PQNode* head;       // highest priority; null when empty
    PQNode* freeList;   // linked through next
    PQRelease release;  // may be null
    std::uint8_t inUse;
    std::int32_t count;
    std::int32_t capacity;
};

// Marks the seven headers free with no store, releasing any store they held
// (first use; registers the store release at exit).
void InitQueues();
// Marks all seven free again (end of each flight); their stores stay.
void ResetQueues();
// Releases every store (exit).
void FreeQueueStores();
// Takes the first free header with a new store of capacity nodes. Fatal
// "pq:%s\n" with "Need more queue's" when all seven are in use, "No mem for
// new pq store" when the store cannot be had.
PriorityQueue* pqCreate(int capacity, PQRelease release);
// Inserts behind every node of priority p or higher; null when the store is
// full. With keepHead the head is never displaced.
PQNode* pqInsert(PriorityQueue* queue, std::int32_t priority, void* data, bool keepHead);
// Makes data the head whatever its priority; a full store reuses (and
// releases) the last node.
void pqAddFront(PriorityQueue* queue, void* data);
// The head's data (released), or null when empty.
void* pqPop(PriorityQueue* queue);
// The head's data, or null.
void* pqPeek(PriorityQueue* queue);
// Unlinks the node and releases its data; null for no node.
void* QueueRemove(PriorityQueue* queue, PQNode* node);
void pqForEach(PriorityQueue* queue, void (*function)(void* data));
void pqClear(PriorityQueue* queue);
// Nodes in use; a null queue is fatal "Q null".
int pqCount(const PriorityQueue* queue);
