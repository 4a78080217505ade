#pragma once
// The see-all grid of short videos: one ZOVAPlusCell per entry in one section, 2 to 4 columns by
// width, size class and text size. The filter button opens the sort and filter sheet in a popover;
// its choices sort (most viewed, most liked) and filter (new, viewed, liked, lines of business) the
// shown list. A tap opens the pager at that entry with the zoom. When the pager reports a change
// ("ZovaPlusFetchedNotification") the grid fetches the feed and its ratings again: the same number
// of entries replaces the list, else only the entries shown before stay (with their new state);
// a failed fetch falls back to the stored entries. Options are not applied again after a refresh.
//
// Discover's see-all and the search results make it with any layout (it installs its own when the
// view loads), may set `searchString`, set the entries and push it. Main thread only.

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/runtime/NotificationCenter.hpp"
#include "Platform/ui/controllers/TransitionContext.hpp"
#include "Platform/ui/lists/controllers/GridViewController.hpp"
#include "Platform/ui/presentations/TransitioningDelegate.hpp"
#include "Zova/shortvideo/data/NUVZovaPlusRecords.hpp"
#include "Zova/shortvideo/ui/filter/ZOVAPlusFilterViewControllerDelegate.hpp"

namespace platform {
class BarButtonItem;
class CompositionalLayout;
class TransitionCoordinator;
}  // namespace platform

namespace zova {

class NoResultsView;
class NUVBoostTopic;
class ZOVAPlusViewControllerTransitionAnimator;

class ZOVAPlusSeeAllViewController : public platform::GridViewController,
                                     public platform::TransitioningDelegate,
                                     public platform::AnimatedTransitioning,
                                     public ZOVAPlusFilterViewControllerDelegate {
public:
    using Entries = std::vector<ZovaPlusEntry>;

    static constexpr const char* TitleKey = "VST.ZOVAPLUS.TITLE";
    static constexpr const char* SearchTitleKey = "VST.SEARCH.SEARCH-RESULTS-FOR.TITLE";
    static constexpr const char* FilterTitleKey = "VST.ZOVAPLUS.FILTER.TITLE";
    static constexpr const char* NoResultsSubtitleKey = "VST.ZOVAPLUS.FILTER.NORESULTS.SUBTITLE";
    static constexpr const char* MostViewedKey = "VST.ZOVAPLUS.MOSTVIEWED.TITLE";
    static constexpr const char* MostLikedKey = "VST.ZOVAPLUS.MOSTLIKED.TITLE";
    static constexpr const char* NewKey = "VST.ZOVAPLUS.NEW.TITLE";
    static constexpr const char* ViewedKey = "VST.ZOVAPLUS.VIEWED.TITLE";
    static constexpr const char* LikedKey = "VST.ZOVAPLUS.LIKED.TITLE";
    static constexpr const char* FilterImage = "line.3.horizontal.decrease.circle";
    static constexpr const char* FilterActiveImage = "line.3.horizontal.decrease.circle.fill";
    static constexpr double ItemSpacing = 10;
    static constexpr double RowSpacing = 10;
    static constexpr double SideInset = 20;
    // The filter sheet's popover before the text size scales it.
    static constexpr platform::Size RegularSheetSize{400, 560};
    static constexpr platform::Size CompactSheetSize{375, 350};

    explicit ZOVAPlusSeeAllViewController(std::shared_ptr<platform::GridLayout> layout);
    ~ZOVAPlusSeeAllViewController() override;
    std::string_view className() const override { return "ZOVAPlusSeeAllViewController"; }

    // ---- State -----------------------------------------------------------------------------------
    const std::shared_ptr<ZOVAPlusViewControllerTransitionAnimator>& zovaPlusViewControllerTransitionAnimator() const {
        return zovaPlusViewControllerTransitionAnimator_;
    }
    // Set before the view loads.
    const std::optional<std::string>& searchString() const { return searchString_; }
    void setSearchString(std::optional<std::string> text) { searchString_ = std::move(text); }
    const std::shared_ptr<NoResultsView>& noResultsView() const { return noResultsView_; }
    // The shown list, in display order; each assignment hands it to the animator and reloads.
    const std::optional<Entries>& filteredZovaPlusAssetsAndRatings() const { return filteredZovaPlusAssetsAndRatings_; }
    void setFilteredZovaPlusAssetsAndRatings(std::optional<Entries> entries);
    // The full list; each assignment also becomes the shown list (the options are not applied).
    const std::optional<Entries>& zovaPlusAssetsAndRatings() const { return zovaPlusAssetsAndRatings_; }
    void setZovaPlusAssetsAndRatings(std::optional<Entries> entries);
    const std::vector<std::shared_ptr<NUVBoostTopic>>& sortedLinesOfBusiness() const { return sortedLinesOfBusiness_; }
    const std::vector<std::string>& filterValues() const { return filterValues_; }
    // None until the view loads.
    const std::shared_ptr<platform::BarButtonItem>& filterButton() const { return filterButton_; }

    // ---- The options, on their own -----------------------------------------------------------------
    // The text an option is chosen by: the sheet's text of its key.
    static std::string optionText(const char* key);
    // The topic ID under the asset's "primaryProducts" "entityId", when that is an integer.
    static std::optional<std::int64_t> lineOfBusiness(const ZovaPlusEntry& entry);
    // The sorts, then New, Viewed and Liked, in that order, on the full list (none stays none).
    static std::optional<Entries> applyOptions(const std::optional<Entries>& all, const std::vector<std::string>& values);
    // The entries whose line of business is one of the topic IDs, in order.
    static Entries keepLinesOfBusiness(const Entries& shown, const std::map<std::int64_t, std::string>& topics);
    // For each shown entry the first fresh one of its asset ID (two missing IDs match); unmatched
    // entries drop out.
    static Entries mergeEntries(const std::optional<Entries>& shown, const Entries& fresh);
    // Columns for these traits and width.
    static std::size_t columnCount(const platform::TraitCollection& traits, double width);

    // ---- Behaviour -----------------------------------------------------------------------------------
    std::shared_ptr<platform::CompositionalLayout> makeLayout();
    // The empty state and the grid brought up to the shown list, always on a later main-queue turn.
    void reloadData();
    void collectLinesOfBusiness();
    void refreshZovaPlusAssetsAndRatingsStatus();
    void showFilterSheet();
    void openPager(std::size_t row);
    void applyFilterValues(const std::vector<std::string>& values) override;
    void applyLinesOfBusiness(const std::map<std::int64_t, std::string>& linesOfBusiness) override;

    // ---- Controller ----------------------------------------------------------------------------------
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void traitCollectionDidChange(const platform::TraitCollection& previous) override;
    void viewWillTransitionToSize(platform::Size size, const std::shared_ptr<platform::TransitionCoordinator>& coordinator) override;
    std::string describeLine() const override;

    std::size_t numberOfSections(platform::GridView&) override { return 1; }
    std::size_t numberOfItems(platform::GridView& grid, std::size_t section) override;
    std::shared_ptr<platform::GridCell> cellForItem(platform::GridView& grid, const platform::IndexPath& path) override;
    void didSelectItem(platform::GridView& grid, const platform::IndexPath& path) override;

    // ---- The zoom --------------------------------------------------------------------------------------
    std::shared_ptr<platform::AnimatedTransitioning> animationControllerForPresented(
        const std::shared_ptr<platform::ViewController>& presented, const std::shared_ptr<platform::ViewController>& presenting,
        const std::shared_ptr<platform::ViewController>& source) override;
    std::shared_ptr<platform::AnimatedTransitioning> animationControllerForDismissed(
        const std::shared_ptr<platform::ViewController>& dismissed) override;
    double transitionDuration(const platform::TransitionContext& context) const override;
    void animateTransition(const std::shared_ptr<platform::TransitionContext>& context) override;

private:
    std::weak_ptr<ZOVAPlusSeeAllViewController> weakSelf();
    void installLayout();
    void updateFilterButton();
    void applyRefresh(bool failed, bool delivered);

    std::shared_ptr<ZOVAPlusViewControllerTransitionAnimator> zovaPlusViewControllerTransitionAnimator_;
    std::optional<std::string> searchString_;
    std::shared_ptr<NoResultsView> noResultsView_;
    std::optional<Entries> filteredZovaPlusAssetsAndRatings_;
    std::optional<Entries> zovaPlusAssetsAndRatings_;
    std::vector<std::shared_ptr<NUVBoostTopic>> sortedLinesOfBusiness_;
    std::vector<std::string> filterValues_;
    std::shared_ptr<platform::BarButtonItem> filterButton_;
    platform::NotificationCenter::Observation fetchedObservation_;
};

}  // namespace zova
