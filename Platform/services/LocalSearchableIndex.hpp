#pragma once
// A search index kept in memory for the process: what a device's index would hold, readable by
// tests and by a search screen of the app. Requests never fail.

#include <cstddef>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "Platform/services/SearchableIndex.hpp"

namespace platform {

class DispatchQueue;

class LocalSearchableIndex : public SearchableIndex {
public:
    LocalSearchableIndex();
    ~LocalSearchableIndex() override;

    void indexSearchableItems(std::vector<SearchableItem> items, Completion completion) override;
    void deleteSearchableItemsWithIdentifiers(std::vector<std::string> identifiers, Completion completion) override;
    void deleteSearchableItemsWithDomainIdentifiers(std::vector<std::string> domains, Completion completion) override;
    void deleteAllSearchableItems(Completion completion) override;

    // What the requests done so far left, in the order the items were first indexed. Any thread.
    std::vector<SearchableItem> items() const;
    [[nodiscard]] std::optional<SearchableItem> itemWithIdentifier(const std::string& identifier) const;
    // Requests made and not yet done, a request counting until its completion has returned (so
    // the requests a completion makes keep the count above zero).
    std::size_t pendingRequests() const;

private:
    void perform(std::function<void(std::vector<SearchableItem>&)> change, Completion completion);

    // Shared with the queued requests, which may outlive the index.
    struct State {
        std::mutex mutex;
        std::vector<SearchableItem> items;
        std::size_t pending = 0;
    };
    std::shared_ptr<DispatchQueue> queue_;
    std::shared_ptr<State> state_;
};

}  // namespace platform
