/*
 * Exercises the local searchable index through its queued requests: a test makes index and delete
 * calls, waits for the queue to catch up, then reads the stored items back. There are two ways to
 * wait, because a completion being called is not yet the end of its request. One queues an empty
 * request behind the earlier ones and waits for its completion, the other polls the count of
 * pending requests until it is 0. The last test also swaps the process-wide default index and has
 * to put it back.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Platform/runtime/DispatchSemaphore.hpp"
#include "Platform/services/LocalSearchableIndex.hpp"

namespace {

using platform::LocalSearchableIndex;
using platform::SearchableItem;

SearchableItem item(const std::string& identifier, const std::string& domain, const std::string& title = "t") {
    SearchableItem result{identifier, domain, {}};
    result.attributeSet.title = title;
    return result;
}

// Keeps the order of items(), so comparisons against this list check the position of the entries
// as well as their presence.
std::vector<std::string> identifiers(const LocalSearchableIndex& index) {
    std::vector<std::string> result;
    for (const auto& entry : index.items()) result.push_back(entry.uniqueIdentifier);
    return result;
}

// Waits for the index's queue to reach a request made now.
void settle(LocalSearchableIndex& index) {
    platform::DispatchSemaphore done(0);
    // The empty list adds nothing. The request is a marker: requests apply in order, so once it
    // signals, the changes of those made earlier are in place.
    index.indexSearchableItems({}, [&](const std::optional<platform::Error>&) { done.signal(); });
    ASSERT_TRUE(done.wait(5.0));
}

// A request counts as pending until its completion has returned: waits for the count to reach 0.
bool becomesIdle(const LocalSearchableIndex& index) {
    // Gives up after 5000 sleeps of at least 1 ms, so a stuck request fails the test after about
    // five seconds instead of hanging it.
    for (int i = 0; i < 5000 && index.pendingRequests() != 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return index.pendingRequests() == 0;
}

// An index made from a deletion's completion (as the imports do) is pending before the deletion
// stops being, so a caller waiting for no pending request sees the new items.
TEST(LocalSearchableIndexTest, ARequestMadeInACompletionKeepsTheIndexBusy) {
    LocalSearchableIndex index;
    // Starts at a value the check below cannot accept, so a completion that never ran is not
    // mistaken for a count of 1.
    std::atomic<std::size_t> pendingInCompletion{99};
    index.deleteSearchableItemsWithDomainIdentifiers({"assets"}, [&](const std::optional<platform::Error>&) {
        // Reads 1: the deletion still counts while its completion runs, and the new request is
        // made only on the next line.
        pendingInCompletion = index.pendingRequests();
        index.indexSearchableItems({item("a1", "assets")}, nullptr);
    });
    ASSERT_TRUE(becomesIdle(index));
    EXPECT_EQ(pendingInCompletion, 1u);
    EXPECT_TRUE(index.itemWithIdentifier("a1"));
}

TEST(LocalSearchableIndexTest, RequestsApplyInOrderAndReplaceByIdentifier) {
    LocalSearchableIndex index;
    std::mutex mutex;
    std::vector<std::string> completions;
    auto note = [&](std::string what) {
        // The label is copied because the parameter is gone once the outer lambda returns; the
        // mutex and the list are captured by reference and outlive the waits below.
        return [&, what](const std::optional<platform::Error>& error) {
            EXPECT_FALSE(error);
            std::lock_guard lock(mutex);
            completions.push_back(what);
        };
    };
    index.indexSearchableItems({item("a1", "assets"), item("a2", "assets"), item("c1", "courses")}, note("index"));
    // Deleting a domain and indexing again right after it, without waiting: the new items survive.
    index.deleteSearchableItemsWithDomainIdentifiers({"assets"}, note("delete"));
    index.indexSearchableItems({item("a3", "assets"), item("c1", "courses", "renamed")}, note("reindex"));
    settle(index);
    EXPECT_EQ(completions, (std::vector<std::string>{"index", "delete", "reindex"}));
    // Traced: a1, a2, c1 are stored, the deletion leaves c1, and the reindex adds a3 and replaces
    // c1. The renamed c1 stays ahead of a3 although the request named a3 first.
    EXPECT_EQ(identifiers(index), (std::vector<std::string>{"c1", "a3"}));
    EXPECT_EQ(index.itemWithIdentifier("c1")->attributeSet.title, "renamed");
    // settle() returns on a signal given inside the marker's completion, when that request may
    // still count as pending, so the count is waited for rather than read once.
    EXPECT_TRUE(becomesIdle(index));

    // An identifier the index does not hold does not stop the others in the same request from
    // being deleted.
    index.deleteSearchableItemsWithIdentifiers({"a3", "unknown"}, nullptr);
    settle(index);
    EXPECT_EQ(identifiers(index), (std::vector<std::string>{"c1"}));
    index.deleteAllSearchableItems(nullptr);
    settle(index);
    EXPECT_TRUE(index.items().empty());
}

TEST(LocalSearchableIndexTest, RequestsOutliveTheIndexAndTheDefaultCanBeReplaced) {
    platform::DispatchSemaphore done(0);
    {
        // The index is destroyed at the end of this scope while requests may still be queued. The
        // semaphore sits outside it so that the last completion has something to signal.
        LocalSearchableIndex index;
        for (int i = 0; i < 50; ++i) index.indexSearchableItems({item(std::to_string(i), "d")}, nullptr);
        index.deleteAllSearchableItems([&](const std::optional<platform::Error>&) { done.signal(); });
    }
    EXPECT_TRUE(done.wait(5.0));

    auto original = platform::SearchableIndex::defaultSearchableIndex();
    ASSERT_TRUE(std::dynamic_pointer_cast<LocalSearchableIndex>(original));
    EXPECT_EQ(platform::SearchableIndex::defaultSearchableIndex(), original);
    auto replacement = std::make_shared<LocalSearchableIndex>();
    platform::SearchableIndex::setDefaultSearchableIndex(replacement);
    EXPECT_EQ(platform::SearchableIndex::defaultSearchableIndex(), replacement);
    // The default is shared by the whole process, so it is put back for the tests that run later.
    platform::SearchableIndex::setDefaultSearchableIndex(original);
}

}  // namespace
