#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Zova/foundation/PriorityQueue.hpp"

namespace {

using zova::PriorityQueue;

// Ordered by its value; equal when value and tag match, so two objects may be the same to the
// comparator and still different objects.
struct Ranked {
    int value;
    std::string tag;
    int intValue() const { return value; }
    bool operator==(const Ranked& other) const { return value == other.value && tag == other.tag; }
};

using RankedPointer = std::shared_ptr<Ranked>;

RankedPointer ranked(int value, std::string tag) { return std::make_shared<Ranked>(Ranked{value, std::move(tag)}); }

std::vector<std::string> tags(const PriorityQueue<RankedPointer>& queue) {
    std::vector<std::string> result;
    for (const auto& object : queue.toArray()) result.push_back(object->tag);
    return result;
}

TEST(PriorityQueueTest, TheDefaultComparatorPutsSmallerValuesFirst) {
    PriorityQueue<int> numbers;
    for (int value : {5, 1, 3}) EXPECT_TRUE(numbers.add(value));
    EXPECT_EQ(numbers.toArray(), (std::vector<int>{1, 3, 5}));
    EXPECT_EQ(numbers.comparator()(1, 2), -1);
    EXPECT_EQ(numbers.comparator()(2, 2), 0);
    EXPECT_EQ(numbers.comparator()(3, 2), 1);

    // A further 3 goes directly after the queued one; objects go by their intValue.
    PriorityQueue<RankedPointer> queue;
    for (auto object : {ranked(5, "five"), ranked(1, "one"), ranked(3, "three"), ranked(3, "another three")})
        queue.add(object);
    EXPECT_EQ(tags(queue), (std::vector<std::string>{"one", "three", "another three", "five"}));
}

// Each new equal object goes right after the one the halving search lands on, so a run of equal
// objects is not in the order they arrived.
TEST(PriorityQueueTest, AnEqualObjectGoesAfterTheOneTheSearchLandsOn) {
    PriorityQueue<RankedPointer> queue;
    for (const char* tag : {"a", "b", "c", "d", "e"}) queue.add(ranked(2, tag));
    EXPECT_EQ(tags(queue), (std::vector<std::string>{"a", "c", "e", "d", "b"}));

    // Built from a collection, the queue is the same as when added one by one.
    std::vector<RankedPointer> objects;
    for (const char* tag : {"a", "b", "c", "d", "e"}) objects.push_back(ranked(2, tag));
    EXPECT_EQ(tags(PriorityQueue<RankedPointer>(objects)), tags(queue));

    // Before every queued object: first; after all: last.
    queue.add(ranked(1, "first"));
    queue.add(ranked(9, "last"));
    EXPECT_EQ(queue.peek().value()->tag, "first");
    EXPECT_EQ(queue.toArray().back()->tag, "last");
}

TEST(PriorityQueueTest, ContainsRemoveAndPollGoByEqualityNotIdentity) {
    PriorityQueue<RankedPointer> queue;
    auto object = ranked(4, "x");
    queue.add(object);
    queue.add(object);
    queue.add(ranked(4, "y"));
    queue.add(ranked(7, "z"));
    EXPECT_TRUE(queue.contains(ranked(4, "x")));
    EXPECT_FALSE(queue.contains(ranked(4, "w")));
    EXPECT_FALSE(queue.contains(nullptr));

    // poll takes the first object and every other equal to it, not the others of its value.
    auto first = queue.poll();
    ASSERT_TRUE(first);
    EXPECT_EQ(*first, object);
    EXPECT_EQ(tags(queue), (std::vector<std::string>{"y", "z"}));

    // remove takes every equal object (a copy finds it) and answers whether none is left; an
    // object that is not queued changes nothing and also answers true.
    queue.add(ranked(7, "z"));
    EXPECT_TRUE(queue.remove(ranked(7, "z")));
    EXPECT_EQ(tags(queue), (std::vector<std::string>{"y"}));
    EXPECT_TRUE(queue.remove(ranked(1, "never queued")));
    EXPECT_EQ(queue.size(), 1u);

    // The same object twice in an empty queue, one poll: empty.
    PriorityQueue<RankedPointer> twice;
    twice.add(object);
    twice.add(object);
    EXPECT_TRUE(twice.poll());
    EXPECT_EQ(twice.size(), 0u);
    EXPECT_FALSE(twice.peek());
    EXPECT_FALSE(twice.poll());
}

TEST(PriorityQueueTest, AComparatorOfItsOwnOrdersTheQueueAndToArrayIsACopy) {
    // The image fetcher's kind: the higher priority first.
    auto higherFirst = [](const int& a, const int& b) { return a > b ? -1 : (a < b ? 1 : 0); };
    PriorityQueue<int> queue(higherFirst, 8);
    EXPECT_EQ(queue.size(), 0u);
    for (int value : {2, 9, 4}) queue.add(value);
    auto copy = queue.toArray();
    EXPECT_EQ(copy, (std::vector<int>{9, 4, 2}));
    EXPECT_EQ(queue.peek(), 9);
    EXPECT_EQ(queue.poll(), 9);
    queue.clear();
    EXPECT_EQ(copy, (std::vector<int>{9, 4, 2}));
    EXPECT_EQ(queue.size(), 0u);

    // An empty comparator goes back to the default order.
    PriorityQueue<int> numbers;
    numbers.setComparator(higherFirst);
    for (int value : {2, 9, 4}) numbers.add(value);
    numbers.setComparator(nullptr);
    EXPECT_EQ(numbers.comparator()(1, 2), -1);
    numbers.add(3);
    EXPECT_EQ(numbers.toArray(), (std::vector<int>{3, 9, 4, 2}));
}

}  // namespace
