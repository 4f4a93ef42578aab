// Intrusive list operations and the byte copy and compare routines.
#include "core/lists.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

namespace {

// A listed record: the links first, then its own data.
struct Item {
    // The link comes first, so a ListNode pointer to an item can be cast back to Item*; forwardIds
    // depends on that.
    ListNode link;
    int id;
};

// Walks a list forward and checks every back link on the way; returns the ids.
std::vector<int> forwardIds(ListNode* head, bool checkBackLinks = true) {
    std::vector<int> ids;
    ListNode* previous = nullptr;
    // previous holds the node before n, so each back link is checked against it; the head's prev
    // must be nullptr.
    for (ListNode* n = head; n != nullptr; n = n->next) {
        if (checkBackLinks) {
            EXPECT_EQ(n->prev, previous) << "back link of item " << reinterpret_cast<Item*>(n)->id;
        }
        ids.push_back(reinterpret_cast<Item*>(n)->id);
        previous = n;
    }
    return ids;
}

class Lists : public ::testing::Test {
protected:
    Lists() {
        for (int i = 0; i < 6; ++i) {
            // Links start as a non-null bogus address. A test that later reads nullptr from a link
            // therefore proves the list operation wrote it.
            items[i].link = ListNode{reinterpret_cast<ListNode*>(0x1), reinterpret_cast<ListNode*>(0x1)};
            items[i].id = i + 1;
        }
    }
    // Ids 1..6 map to items[0..5].
    ListNode* node(int id) { return &items[id - 1].link; }
    // Builds head..tail from the ids by appending.
    void build(ListNode** head, ListNode** tail, std::initializer_list<int> ids) {
        *head = nullptr;
        *tail = nullptr;
        // Relies on AppendListNode, so tests of the other operations assume appending works.
        for (int id : ids) AppendListNode(node(id), head, tail);
    }
    std::array<Item, 6> items{};
};

}  // namespace

TEST_F(Lists, AppendingToAnEmptyListLinksBothWays) {
    ListNode* head = nullptr;
    ListNode* tail = nullptr;
    AppendListNode(node(1), &head, &tail);
    EXPECT_EQ(head, node(1));
    EXPECT_EQ(tail, node(1));
    EXPECT_EQ(node(1)->prev, nullptr);  // stale links were cleared
    EXPECT_EQ(node(1)->next, nullptr);
    AppendListNode(node(2), &head, &tail);
    // AppendListNodeAlt must leave the same links as AppendListNode: forward order, back links and
    // tail.
    AppendListNodeAlt(node(3), &head, &tail);
    EXPECT_EQ(forwardIds(head), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(head, node(1));
    EXPECT_EQ(tail, node(3));
    EXPECT_EQ(node(3)->next, nullptr);
}

TEST_F(Lists, MoveHeadNodeBetweenLists) {
    ListNode *source = nullptr, *sourceTail = nullptr, *destination = nullptr, *destinationTail = nullptr;
    // An empty source returns 0 and leaves the destination untouched.
    EXPECT_EQ(MoveHeadNode(&destination, &source), 0);
    EXPECT_EQ(destination, nullptr);

    build(&destination, &destinationTail, {4, 5});
    build(&source, &sourceTail, {1});
    // The moved node goes on the front of the destination, ahead of 4 and 5, and the call returns
    // 1.
    EXPECT_EQ(MoveHeadNode(&destination, &source), 1);
    EXPECT_EQ(source, nullptr);
    EXPECT_EQ(forwardIds(destination), (std::vector<int>{1, 4, 5}));

    build(&source, &sourceTail, {2, 3});
    EXPECT_EQ(MoveHeadNode(&destination, &source), 1);
    // Taking the head leaves 3 as the source's only node.
    EXPECT_EQ(forwardIds(source), (std::vector<int>{3}));
    EXPECT_EQ(forwardIds(destination), (std::vector<int>{2, 1, 4, 5}));

    // Into an empty destination.
    ListNode* empty = nullptr;
    EXPECT_EQ(MoveHeadNode(&empty, &source), 1);
    EXPECT_EQ(forwardIds(empty), (std::vector<int>{3}));
    EXPECT_EQ(source, nullptr);
}

TEST_F(Lists, MoveNodeToListUnlinksFromAnywhere) {
    ListNode *source = nullptr, *tail = nullptr, *freeList = nullptr;
    build(&source, &tail, {1, 2, 3});
    // The node is unlinked from any position, pushed on the front of the free list, and both of
    // its links are cleared.
    MoveNodeToList(node(2), &source, &freeList);  // middle
    EXPECT_EQ(forwardIds(source), (std::vector<int>{1, 3}));
    EXPECT_EQ(freeList, node(2));
    EXPECT_EQ(node(2)->prev, nullptr);
    EXPECT_EQ(node(2)->next, nullptr);

    MoveNodeToList(node(1), &source, &freeList);  // first
    // Removing the first node makes its successor the head, with prev nullptr.
    EXPECT_EQ(source, node(3));
    EXPECT_EQ(node(3)->prev, nullptr);
    MoveNodeToList(node(3), &source, &freeList);  // last and only
    EXPECT_EQ(source, nullptr);
    // The free list is walked forward only: former first nodes keep their back links.
    EXPECT_EQ(forwardIds(freeList, false), (std::vector<int>{3, 1, 2}));
    EXPECT_EQ(node(3)->prev, nullptr);
    EXPECT_EQ(node(2)->prev, nullptr);
}

TEST_F(Lists, PopListHead) {
    ListNode *head = nullptr, *tail = nullptr;
    // Popping an empty list returns nullptr and leaves the head as it is.
    EXPECT_EQ(PopListHead(&head), nullptr);
    build(&head, &tail, {1, 2});
    EXPECT_EQ(PopListHead(&head), node(1));
    EXPECT_EQ(head, node(2));
    // The new head's back link is cleared.
    EXPECT_EQ(node(2)->prev, nullptr);
    EXPECT_EQ(PopListHead(&head), node(2));
    EXPECT_EQ(head, nullptr);
}

TEST(ByteCopies, CopyExactlyTheCountAndNoMore) {
    // The counts include zero and values on both sides of 4, 8 and 32, so any split into wide
    // chunks plus a tail is covered.
    for (std::size_t n : {0u, 1u, 3u, 4u, 7u, 8u, 31u, 32u, 33u, 45u}) {
        std::array<std::uint8_t, 64> source{};
        // Source bytes are i + 1, never 0xEE, so every copied byte differs from the guard fill.
        for (std::size_t i = 0; i < source.size(); ++i) source[i] = static_cast<std::uint8_t>(i + 1);
        std::array<std::uint8_t, 64> a{}, b{};
        a.fill(0xEE);
        b.fill(0xEE);
        // Both routines return the destination pointer.
        EXPECT_EQ(CopyBytes(a.data(), source.data(), n), a.data());
        EXPECT_EQ(BlockCopy(b.data(), source.data(), n), b.data());
        for (std::size_t i = 0; i < a.size(); ++i) {
            // Bytes from index n onward must keep the guard, which proves nothing past the count
            // was written.
            const std::uint8_t expected = i < n ? source[i] : 0xEE;
            ASSERT_EQ(a[i], expected) << "CopyBytes n=" << n << " byte " << i;
            ASSERT_EQ(b[i], expected) << "BlockCopy n=" << n << " byte " << i;
        }
    }
}

TEST(ByteCopies, CompareMemoryComparesUnsignedBytes) {
    const std::uint8_t a[] = {1, 2, 3, 0x80};
    const std::uint8_t b[] = {1, 2, 3, 0x7F};
    const std::uint8_t c[] = {0, 9, 9, 0x80};
    // 0x80 is greater than 0x7F only as an unsigned byte; a signed compare would give -1.
    EXPECT_EQ(CompareMemory(a, b, 4), 1);
    EXPECT_EQ(CompareMemory(b, a, 4), -1);
    EXPECT_EQ(CompareMemory(a, b, 3), 0);
    // A count of zero compares equal whatever the bytes.
    EXPECT_EQ(CompareMemory(a, c, 0), 0);
    EXPECT_EQ(CompareMemory(c, a, 4), -1);  // the first difference decides
    EXPECT_EQ(CompareMemory(a, a, 4), 0);
}
