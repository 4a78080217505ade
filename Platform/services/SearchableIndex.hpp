#pragma once
// The on-device search index the app hands its content to. Requests run one after another in the
// order they were made, on the index's own serial queue; each completion runs there once its
// request is done, with an error when the request failed.
//
// defaultSearchableIndex() is the process's index: a LocalSearchableIndex unless replaced.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/foundation/Error.hpp"
#include "Platform/services/SearchableItem.hpp"

namespace platform {

class SearchableIndex {
public:
    using Completion = std::function<void(const std::optional<Error>&)>;

    virtual ~SearchableIndex() = default;

    static std::shared_ptr<SearchableIndex> defaultSearchableIndex();
    // For tests and for a real index later; nothing restores the local one.
    static void setDefaultSearchableIndex(std::shared_ptr<SearchableIndex> index);

    // Adds the items; an item whose identifier is indexed already replaces it.
    virtual void indexSearchableItems(std::vector<SearchableItem> items, Completion completion) = 0;
    virtual void deleteSearchableItemsWithIdentifiers(std::vector<std::string> identifiers, Completion completion) = 0;
    virtual void deleteSearchableItemsWithDomainIdentifiers(std::vector<std::string> domains, Completion completion) = 0;
    virtual void deleteAllSearchableItems(Completion completion) = 0;
};

}  // namespace platform
