/*
 * Switches a list between its loading and its loaded look by changing the background view, the
 * table's accessibility label and the search field together.
 */
#include "Zova/programs/ui/journeys/StagingListLoading.hpp"

#include "Platform/ui/core/Accessibility.hpp"
#include "Platform/ui/lists/search/SearchController.hpp"
#include "Platform/ui/controls/SearchField.hpp"
#include "Platform/ui/lists/table/ListView.hpp"
#include "Zova/kit/LoadingBackgroundView.hpp"

namespace zova {

namespace {
constexpr double LoadingSearchAlpha = 0.5;
}

void applyStagingLoadingState(bool loading, platform::ListView& table, const std::shared_ptr<LoadingBackgroundView>& loadingView,
                              const std::shared_ptr<platform::SearchController>& search) {
    // The search controller and its field are both optional; without them just the table changes.
    auto bar = search ? search->searchBar() : nullptr;
    // shared_from_this needs a table that a shared_ptr already owns.
    auto table_ = std::static_pointer_cast<platform::ListView>(table.shared_from_this());
    if (loading) {
        table.setBackgroundView(loadingView);
        if (loadingView) loadingView->setHidden(false);
        table.setAccessibilityLabel(loadingView ? loadingView->accessibilityLabel() : std::nullopt);
        if (bar) {
            bar->setUserInteractionEnabled(false);
            bar->setAlpha(LoadingSearchAlpha);
        }
        platform::Accessibility::shared().post(platform::Accessibility::PostKind::LayoutChanged, table_);
        return;
    }
    // Works on the background the table holds now, not on the loadingView argument. It stays
    // installed but hidden; the next loading pass sets loadingView again and unhides it.
    if (auto background = table.backgroundView()) {
        background->setHidden(true);
        background->setIsAccessibilityElement(false);
    }
    table.setAccessibilityLabel(std::nullopt);
    if (bar) {
        bar->setUserInteractionEnabled(true);
        bar->setAlpha(1.0);
    }
    platform::Accessibility::shared().post(platform::Accessibility::PostKind::ScreenChanged, table_);
}

}  // namespace zova
