#pragma once
// The loading state both staging lists share: while loading the table shows the loading view as
// its background (and reads as it) and the search field is dimmed and takes no touches; after, the
// background hides and the field comes back. Each change is posted to accessibility for the table.
// Main thread only.

#include <memory>

namespace platform {
class ListView;
class SearchController;
}  // namespace platform

namespace zova {

class LoadingBackgroundView;

void applyStagingLoadingState(bool loading, platform::ListView& table, const std::shared_ptr<LoadingBackgroundView>& loadingView,
                              const std::shared_ptr<platform::SearchController>& search);

}  // namespace zova
