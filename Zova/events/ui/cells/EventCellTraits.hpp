#pragma once
// The text size an event cell lays out for: its own traits', or, for a cell being made or
// measured outside a window (the unspecified category), the key window's. Main thread only.

#include "Platform/ui/core/TraitCollection.hpp"
#include "Platform/ui/core/View.hpp"

namespace zova {

inline platform::ContentSizeCategory eventCellContentSizeCategory(const platform::View& view) {
    auto category = view.traitCollection().preferredContentSizeCategory;
    if (category == platform::ContentSizeCategory::Unspecified)
        category = platform::TraitCollection::current().preferredContentSizeCategory;
    return category;
}

}  // namespace zova
