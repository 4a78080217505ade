// Least forms of the section data, items and taps of the Discover screen, until they arrive:
// no data, so no items.

#include "Platform/ui/lists/core/GridCell.hpp"
#include "Platform/ui/lists/core/ReusableView.hpp"
#include "Zova/discover/tab/DiscoverViewController.hpp"

namespace zova {

// Answers for the screen with nothing to show: populating, refreshing, focus changes and taps have
// no effect, and requests for cells or supplementary views get null.
void DiscoverViewController::populateDatasource() {}

void DiscoverViewController::populateZovaPlusAssets() {}

void DiscoverViewController::refreshSpotlightsForResourceCompletionStatus(const platform::Notification&) {}

void DiscoverViewController::refreshSpotlightsForCollectionCompletionStatus(const platform::Notification&) {}

// Still follows sections_, so a section listed there is counted although it holds no items.
std::size_t DiscoverViewController::numberOfSections(platform::GridView&) { return sections_.size(); }

// Zero for each section leaves the grid without an index path to request a cell for, which is why
// cellForItem can return null.
std::size_t DiscoverViewController::numberOfItems(platform::GridView&, std::size_t) { return 0; }

std::shared_ptr<platform::GridCell> DiscoverViewController::cellForItem(platform::GridView&, const platform::IndexPath&) {
    return nullptr;
}

std::shared_ptr<platform::ReusableView> DiscoverViewController::viewForSupplementaryElement(platform::GridView&, const std::string&,
                                                                                           const platform::IndexPath&) {
    return nullptr;
}

void DiscoverViewController::didSelectItem(platform::GridView&, const platform::IndexPath&) {}

void DiscoverViewController::updateFocus(const platform::FocusUpdateContext&) {}

}  // namespace zova
