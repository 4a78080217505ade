#pragma once
// What the on-device search shows and matches for one item.

#include <optional>
#include <string>
#include <vector>

#include "Platform/foundation/Value.hpp"

namespace platform {

struct SearchableItemAttributeSet {
    // The content type of items that are plain data.
    static constexpr const char* DataContentType = "data";

    std::string contentType = DataContentType;
    std::optional<std::string> title;
    std::optional<std::string> contentDescription;
    std::optional<Date> contentCreationDate;
    std::vector<std::string> keywords;

    bool operator==(const SearchableItemAttributeSet&) const = default;
};

}  // namespace platform
