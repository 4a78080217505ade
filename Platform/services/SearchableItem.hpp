#pragma once
// One entry of the on-device search index: unique within the index by its identifier, grouped
// with others by its domain so that a whole domain can be dropped at once.

#include <string>

#include "Platform/services/SearchableItemAttributeSet.hpp"

namespace platform {

struct SearchableItem {
    std::string uniqueIdentifier;
    std::string domainIdentifier;
    SearchableItemAttributeSet attributeSet;

    bool operator==(const SearchableItem&) const = default;
};

}  // namespace platform
