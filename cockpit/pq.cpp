/*
 * Runs a fixed table of priority queues, each a doubly linked used list over its own node array,
 * with its unused nodes on a singly linked free list. pqCreate claims a header and builds its free
 * list. The insert, add-front, pop and remove calls move nodes between the two lists and pass
 * departing data to the queue's release function.
 */
#include "cockpit/pq.h"

#include <cstddef>

#include "core/fatal.h"
#include "core/memory.h"

namespace {

PriorityQueue Queues[PQ_QUEUES];
bool queuesReady = false;

// Every operation but pqCount first checks its queue.
bool checkQueue(const PriorityQueue* queue) {
    if (!queue || !queue->inUse) {
        FatalError("pq:%s\n", "Not a queue");
        return false;
    }
    return true;
}

PQNode* takeFree(PriorityQueue* queue) {
    PQNode* node = queue->freeList;
    if (node) queue->freeList = node->next;
    return node;
}

void giveFree(PriorityQueue* queue, PQNode* node) {
    node->next = queue->freeList;
    node->prev = nullptr;
    queue->freeList = node;
}

// Leaves the node's own links as they were; the node must be in this queue's used list, or a null
// prev would wrongly move head.
void unlink(PriorityQueue* queue, PQNode* node) {
    if (node->prev) node->prev->next = node->next;
    else queue->head = node->next;
    if (node->next) node->next->prev = node->prev;
}

}  // namespace

void InitQueues() {
    FreeQueueStores();  // a second start forgets no store
    if (!queuesReady) AddExitFunction(FreeQueueStores);
    queuesReady = true;
}

void ResetQueues() {
    if (!queuesReady) InitQueues();
    for (PriorityQueue& queue : Queues) queue.inUse = 0;
}

void FreeQueueStores() {
    for (PriorityQueue& queue : Queues) {
        FreeMem(queue.store);
        queue = PriorityQueue{};
    }
}

PriorityQueue* pqCreate(int capacity, PQRelease release) {
    if (!queuesReady) InitQueues();
    PriorityQueue* queue = nullptr;
    for (PriorityQueue& candidate : Queues) {
        if (!candidate.inUse) {
            queue = &candidate;
            break;
        }
    }
    if (!queue) {
        FatalError("pq:%s\n", "Need more queue's");
        return nullptr;
    }
    FreeMem(queue->store);
    queue->store = nullptr;
    // A capacity of zero or less gives no store and an empty free list, so every pqInsert on that
    // queue returns null.
    queue->store = capacity > 0 ? static_cast<PQNode*>(AllocMem(static_cast<std::size_t>(capacity) * sizeof(PQNode)))
                                : nullptr;
    if (capacity > 0 && !queue->store) {
        FatalError("No mem for new pq store");
        return nullptr;
    }
    queue->head = nullptr;
    queue->count = 0;
    queue->release = release;
    queue->capacity = capacity;
    queue->inUse = 1;
    queue->freeList = nullptr;
    // Pushing from the last node down leaves store[0] at the front: a capacity of 3 gives the free
    // list 0, 1, 2.
    for (int i = capacity - 1; i >= 0; --i) giveFree(queue, &queue->store[i]);
    return queue;
}

PQNode* pqInsert(PriorityQueue* queue, std::int32_t priority, void* data, bool keepHead) {
    if (!checkQueue(queue)) return nullptr;
    PQNode* node = takeFree(queue);
    if (!node) return nullptr;
    ++queue->count;
    node->priority = priority;
    node->data = data;
    node->next = nullptr;
    node->prev = nullptr;
    if (!queue->head) {
        queue->head = node;
        return node;
    }
    // The node goes in front of the first node of lower priority, after `last`.
    PQNode* last = keepHead ? queue->head : nullptr;
    PQNode* current = keepHead ? queue->head->next : queue->head;
    // With >= a new node goes after equal priorities: in 5, 3, 3 a new 3 goes last, and a new 4
    // goes between the 5 and the first 3.
    while (current && current->priority >= priority) {
        last = current;
        current = current->next;
    }
    node->prev = last;
    node->next = current;
    if (last) last->next = node;
    else queue->head = node;
    if (current) current->prev = node;
    return node;
}

void pqAddFront(PriorityQueue* queue, void* data) {
    if (!checkQueue(queue)) return;
    PQNode* node = takeFree(queue);
    if (node) {
        ++queue->count;
    } else {
        if (!queue->head) return;  // a store of no nodes holds nothing
        // With no free node the tail is unlinked and its data released; count stays the same,
        // since one node leaves as one joins.
        node = queue->head;
        while (node->next) node = node->next;
        unlink(queue, node);
        if (queue->release) queue->release(node->data);
    }
    node->data = data;
    // Copying the head's priority keeps the order: under a head of 7, a later pqInsert of 7 goes
    // behind the new node.
    node->priority = queue->head ? queue->head->priority : 0;
    node->prev = nullptr;
    node->next = queue->head;
    if (queue->head) queue->head->prev = node;
    queue->head = node;
}

void* pqPop(PriorityQueue* queue) {
    if (!checkQueue(queue)) return nullptr;
    PQNode* node = queue->head;
    if (!node) return nullptr;
    // The data returned has already been passed to release when one is set.
    return QueueRemove(queue, node);
}

void* pqPeek(PriorityQueue* queue) {
    if (!checkQueue(queue)) return nullptr;
    return queue->head ? queue->head->data : nullptr;
}

void* QueueRemove(PriorityQueue* queue, PQNode* node) {
    if (!checkQueue(queue)) return nullptr;
    if (!node) return nullptr;
    unlink(queue, node);
    --queue->count;
    void* data = node->data;
    if (queue->release) queue->release(data);
    giveFree(queue, node);
    return data;
}

void pqForEach(PriorityQueue* queue, void (*function)(void* data)) {
    if (!checkQueue(queue)) return;
    // node->next is read after the call, so function must not remove nodes from this queue.
    for (PQNode* node = queue->head; node; node = node->next) function(node->data);
}

void pqClear(PriorityQueue* queue) {
    if (!checkQueue(queue)) return;
    while (queue->head) pqPop(queue);
}

int pqCount(const PriorityQueue* queue) {
    // Only null is checked, not inUse, so a header freed by ResetQueues still reports the count it
    // had.
    if (!queue) {
        FatalError("Q null");
        return 0;
    }
    return queue->count;
}
