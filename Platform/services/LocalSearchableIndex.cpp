/*
 * Runs each index change as a block on one serial queue, so requests take effect in the order they
 * were queued. The public methods only describe their change to the item list; perform applies it,
 * calls the completion and keeps the count of unfinished requests. The items and the count sit in
 * a shared State behind one mutex, which lets readers on any thread take copies between changes. A
 * separate mutex guards the process-wide default index.
 */
#include "Platform/services/LocalSearchableIndex.hpp"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "Platform/runtime/DispatchQueue.hpp"

namespace platform {

namespace {

std::mutex& defaultIndexMutex() {
    static std::mutex mutex;
    return mutex;
}

// Built on first use, even when that use is a replacement. Callers hold defaultIndexMutex while
// they use the reference.
std::shared_ptr<SearchableIndex>& defaultIndex() {
    static std::shared_ptr<SearchableIndex> index = std::make_shared<LocalSearchableIndex>();
    return index;
}

// One hash set is built per request, so the cost grows with items plus keys, not their product.
// The remaining items keep their order.
template <typename Key>
void eraseWhere(std::vector<SearchableItem>& items, const std::vector<std::string>& keys, Key key) {
    std::unordered_set<std::string> set(keys.begin(), keys.end());
    items.erase(std::remove_if(items.begin(), items.end(), [&](const SearchableItem& item) { return set.count(key(item)) > 0; }),
                items.end());
}

}  // namespace

std::shared_ptr<SearchableIndex> SearchableIndex::defaultSearchableIndex() {
    // The pointer is copied under the lock, so a caller keeps its index alive even if the default
    // is replaced meanwhile.
    std::lock_guard lock(defaultIndexMutex());
    return defaultIndex();
}

void SearchableIndex::setDefaultSearchableIndex(std::shared_ptr<SearchableIndex> index) {
    std::lock_guard lock(defaultIndexMutex());
    defaultIndex() = std::move(index);
}

LocalSearchableIndex::LocalSearchableIndex()
    : queue_(DispatchQueue::serial("platform.services.searchindex")), state_(std::make_shared<State>()) {}

LocalSearchableIndex::~LocalSearchableIndex() = default;

void LocalSearchableIndex::perform(std::function<void(std::vector<SearchableItem>&)> change, Completion completion) {
    {
        std::lock_guard lock(state_->mutex);
        // Counted before the block is queued, so a request is already visible in the count when
        // the calling method returns.
        ++state_->pending;
    }
    queue_->async([state = state_, change = std::move(change), completion = std::move(completion)] {
        {
            std::lock_guard lock(state->mutex);
            change(state->items);
        }
        // Called without the lock, so it can read the items or make further requests; locking here
        // would deadlock them.
        if (completion) completion(std::nullopt);
        // Counted down only after the completion, so that a request it makes (an index after a
        // deletion) is pending before this one stops being.
        std::lock_guard lock(state->mutex);
        --state->pending;
    });
}

void LocalSearchableIndex::indexSearchableItems(std::vector<SearchableItem> items, Completion completion) {
    perform(
        [items = std::move(items)](std::vector<SearchableItem>& index) {
            // By identifier, so that a request of thousands of items stays linear.
            std::unordered_map<std::string, std::size_t> positions;
            positions.reserve(index.size() + items.size());
            for (std::size_t i = 0; i < index.size(); ++i) positions.emplace(index[i].uniqueIdentifier, i);
            for (const SearchableItem& item : items) {
                // The size is the position a new item would take. With a, b indexed and b2 (same
                // identifier as b), c, c2 (same as c) arriving, b2 replaces position 1, c is
                // appended at 2 and c2 replaces it there: a, b2, c2.
                auto [at, added] = positions.emplace(item.uniqueIdentifier, index.size());
                if (added) index.push_back(item);
                else index[at->second] = item;
            }
        },
        std::move(completion));
}

void LocalSearchableIndex::deleteSearchableItemsWithIdentifiers(std::vector<std::string> identifiers,
                                                                Completion completion) {
    perform([identifiers = std::move(identifiers)](std::vector<SearchableItem>& index) {
        eraseWhere(index, identifiers, [](const SearchableItem& item) { return item.uniqueIdentifier; });
    }, std::move(completion));
}

void LocalSearchableIndex::deleteSearchableItemsWithDomainIdentifiers(std::vector<std::string> domains,
                                                                      Completion completion) {
    perform([domains = std::move(domains)](std::vector<SearchableItem>& index) {
        eraseWhere(index, domains, [](const SearchableItem& item) { return item.domainIdentifier; });
    }, std::move(completion));
}

void LocalSearchableIndex::deleteAllSearchableItems(Completion completion) {
    perform([](std::vector<SearchableItem>& index) { index.clear(); }, std::move(completion));
}

std::vector<SearchableItem> LocalSearchableIndex::items() const {
    // Returns a copy, which later requests do not change. Requests still queued are not in it.
    std::lock_guard lock(state_->mutex);
    return state_->items;
}

std::optional<SearchableItem> LocalSearchableIndex::itemWithIdentifier(const std::string& identifier) const {
    std::lock_guard lock(state_->mutex);
    for (const SearchableItem& item : state_->items)
        if (item.uniqueIdentifier == identifier) return item;
    return std::nullopt;
}

std::size_t LocalSearchableIndex::pendingRequests() const {
    std::lock_guard lock(state_->mutex);
    return state_->pending;
}

}  // namespace platform
