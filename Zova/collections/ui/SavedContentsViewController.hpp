#pragma once
// The learner's saved content (the Saved tab, the tablet menu's saved row): the saved assets,
// collections and short videos as one plain table under a sort header, a search field in the
// navigation bar, an edit mode whose toolbar shares one row or unsaves several, swipe actions and
// an empty state. A row opens through the entity router. Made in code by the shell.
//
// One class over files by concern: the core (view, appearing, reload, search, edit mode) here in
// SavedContentsViewController.cpp, the order (sort sheet, segments) in ...Sort.cpp, the cells and
// what a tap opens in ...Rows.cpp, unsave, share and the swipes in ...Actions.cpp.
//
// Every appearance outside edit mode asks the back end for the saved list and reloads from the
// store when it answers, success or not. Main thread only; the answer is moved onto the main queue.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/runtime/NotificationCenter.hpp"
#include "Platform/ui/controllers/ViewController.hpp"
#include "Platform/ui/lists/diffable/ListDiffableDataSource.hpp"
#include "Platform/ui/lists/search/SearchResultsUpdating.hpp"
#include "Platform/ui/presentations/ShareSheet.hpp"
#include "Zova/collections/data/SortByType.hpp"
#include "Zova/discover/data/Asset.hpp"
#include "Zova/discover/data/AssetType.hpp"
#include "Zova/discover/ui/ActivityDetailPresentationControllerDelegate.hpp"
#include "Zova/kit/SwipeAction.hpp"

// The diffable list keys its rows by identifier.
template <>
struct std::hash<zova::SavedAsset> {
    std::size_t operator()(const zova::SavedAsset& row) const noexcept { return zova::SavedAssetHash{}(row); }
};

namespace platform {
class AlertDialog;
class BarButtonItem;
class ListCell;
class ListView;
class SearchController;
class TransitionCoordinator;
struct SwipeActionsConfiguration;
}  // namespace platform

namespace zova {

class ActivityDetailPresentationController;
class AssetActionsController;
class NoResultsView;
class SavedContentsHeaderView;

class SavedContentsViewController : public platform::ViewController,
                                    public platform::ListViewDelegate,
                                    public platform::SearchResultsUpdating,
                                    public platform::ActivityItemSource,
                                    public ActivityDetailPresentationControllerDelegate {
public:
    enum class Section { main };

    // Every row editable: the swipes and the multiple selection need it.
    class DataSource : public platform::ListDiffableDataSource<Section, SavedAsset> {
    public:
        using ListDiffableDataSource::ListDiffableDataSource;
        bool canEditRow(platform::ListView&, const platform::IndexPath&) override { return true; }
    };
    using Snapshot = platform::DiffableSnapshot<Section, SavedAsset>;

    static constexpr const char* TitleKey = "VST.PROFILE.SAVEDCONTENT.TITLE";
    static constexpr const char* SelectTitleKey = "VST.SELECT.TITLE";
    static constexpr const char* CancelTitleKey = "VST.CANCEL.TITLE";
    static constexpr const char* CloseTitleKey = "VST.CLOSE.TITLE";
    static constexpr const char* ShareTitleKey = "VST.SHARE.TITLE";
    static constexpr const char* UnsaveTitleKey = "VST.UNSAVE.TITLE";
    static constexpr const char* SearchPlaceholderKey = "VST.SEARCH.PLACEHOLDER.TITLE";
    static constexpr const char* NoSavedTitleKey = "VST.SAVEDCONTENT.NOSAVED.TITLE";
    static constexpr const char* SortSheetTitleKey = "VST.EVENTS.SORT.LABEL";
    static constexpr const char* TracklineLabel = "Saved Content";
    static constexpr const char* ResourceListCellIdentifier = "resourceListCell";
    static constexpr const char* CollectionListCellIdentifier = "collectionListCell";
    static constexpr const char* ZovaPlusAssetListCellIdentifier = "ZovaPlusAssetListCell";
    static constexpr double EstimatedRowHeight = 120;
    static constexpr double DisabledSearchAlpha = 0.5;

    SavedContentsViewController();
    ~SavedContentsViewController() override;
    std::string_view className() const override { return "SavedContentsViewController"; }

    // ---- State ---------------------------------------------------------------------------------
    std::shared_ptr<DataSource> dataSource;
    // The built rows in the current order.
    std::vector<SavedAsset> savedAssets;
    std::shared_ptr<NoResultsView> backgroundView;
    std::shared_ptr<platform::SearchController> searchController;
    std::shared_ptr<SavedContentsHeaderView> headerView;
    SortByType selectedSortOption = SortByType::DateSavedAscending;
    // Which way each key goes at its next pick (never stored).
    SortDirections sortDirections;
    std::shared_ptr<platform::AlertDialog> sortOptionsAlert;
    std::optional<std::vector<SavedAsset>> sharedAssets;
    std::shared_ptr<platform::BarButtonItem> leftButtonItem;
    std::shared_ptr<platform::BarButtonItem> rightButtonItem;

    // The screen's table (its view is loaded first).
    std::shared_ptr<platform::ListView> tableView();
    std::shared_ptr<ActivityDetailPresentationController> activityPresentationController();
    // [Share, flexible space, Unsave], or [Share] in an admin mode; made on first use.
    const std::vector<std::shared_ptr<platform::BarButtonItem>>& editButtonItems();

    // ---- Content -------------------------------------------------------------------------------
    // The store's saved rows in the current order; none when they cannot be read.
    std::optional<std::vector<SavedAsset>> buildSavedAssets() const;
    // `savedAssets` as the list, without animation (the search text is not applied).
    void applySavedAssets();
    // Rebuild from the store, then the current search text and the order.
    void refreshData();
    // The rows the list shows now, ordered again, animated.
    void applySortOrder();
    // The rows the list shows, in order.
    std::vector<SavedAsset> shownRows() const;
    bool isOrderedBefore(const SavedAsset& a, const SavedAsset& b, SortByType order) const;
    SortByType nextSortOrder(int key);
    bool matchesSearch(const SavedAsset& row, const std::optional<std::string>& text) const;
    // The search field's text ("" without a search controller).
    std::string searchText() const;

    // ---- Order ---------------------------------------------------------------------------------
    void showSortOptions();
    void sortOptionChanged();
    // A chosen key: the next order stored, applied and shown; `fromSheet` posts the layout change.
    void applySortKey(int key, bool fromSheet);
    // The header's label text key of an order's key.
    static const char* sortLabelKey(SortByType order);
    // The header's controls as the width class says.
    void updateHeaderControlsForTraits();

    // ---- Edit mode -----------------------------------------------------------------------------
    void toggleEdit();
    void close();
    void setEditNavigationItems(bool editing);
    // Outside edit mode the sidebar toggle and, when presented, Close; in it, its own items.
    void configureNavigationItems();

    // ---- Actions -------------------------------------------------------------------------------
    void Unsave();
    void shareWithButton(const std::shared_ptr<platform::BarButtonItem>& button);
    void unsaveAssets(const std::vector<SavedAsset>& rows);
    void shareAssets(const std::vector<SavedAsset>& rows, const std::shared_ptr<platform::BarButtonItem>& anchor);
    // The link of the first shared row, none without one.
    std::optional<std::string> shareLink() const;
    std::optional<Asset> makeAsset(const SavedAsset& row) const;
    // The rows of the selected paths (paths without a row skipped).
    std::vector<SavedAsset> selectedRows() const;

    // ---- Rows ----------------------------------------------------------------------------------
    std::shared_ptr<platform::ListCell> makeCell(platform::ListView& list, const platform::IndexPath& path,
                                                 const SavedAsset& row);
    void openRow(const SavedAsset& row);
    // The three row cells under their reuse identifiers.
    void registerRowCells();

    // ---- Controller, table, search, share and router callbacks ---------------------------------
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void traitCollectionDidChange(const platform::TraitCollection& previous) override;
    void willTransitionToTraitCollection(const platform::TraitCollection& traits,
                                         const std::shared_ptr<platform::TransitionCoordinator>& coordinator) override;
    void viewWillTransitionToSize(platform::Size size,
                                  const std::shared_ptr<platform::TransitionCoordinator>& coordinator) override;

    void didSelectRow(platform::ListView& list, const platform::IndexPath& path) override;
    void didDeselectRow(platform::ListView& list, const platform::IndexPath& path) override;
    std::shared_ptr<platform::View> viewForHeader(platform::ListView& list, std::size_t section) override;
    std::optional<double> heightForHeader(platform::ListView& list, std::size_t section) override;
    std::shared_ptr<platform::SwipeActionsConfiguration> leadingSwipeActions(platform::ListView& list,
                                                                            const platform::IndexPath& path) override;
    std::shared_ptr<platform::SwipeActionsConfiguration> trailingSwipeActions(platform::ListView& list,
                                                                             const platform::IndexPath& path) override;

    void updateSearchResults(platform::SearchController& controller) override;

    std::optional<platform::Pasteboard::Item> placeholderItem(platform::ShareSheet& sheet) override;
    std::optional<platform::Pasteboard::Item> itemForActivityType(platform::ShareSheet& sheet,
                                                                  std::string_view activityType) override;
    std::optional<std::string> subjectForActivityType(platform::ShareSheet& sheet, std::string_view activityType) override;

    void didDismissZovaPlusItems() override;

    // SavedContentsViewController order=TitleDescending rows=3 editing ...
    std::string describeLine() const override;

private:
    std::shared_ptr<SavedContentsViewController> self();
    std::weak_ptr<SavedContentsViewController> weakSelf();
    // No rows: the empty state, the sort controls and the search field off.
    void showEmptyState(bool searchUsable);
    void enableControls();
    void updateToolbarButtons();
    std::shared_ptr<AssetActionsController> actionsControllerFor(const SavedAsset& row, const platform::IndexPath& path,
                                                                 bool trailing);
    std::shared_ptr<platform::SwipeActionsConfiguration> swipeConfiguration(platform::ListView& list,
                                                                           const platform::IndexPath& path, bool trailing);
    void applyRows(const std::vector<SavedAsset>& rows, bool animated);

    std::shared_ptr<platform::ListView> tableView_;
    std::shared_ptr<ActivityDetailPresentationController> activityPresentationController_;
    std::vector<std::shared_ptr<platform::BarButtonItem>> editButtonItems_;
    bool editButtonItemsMade_ = false;
    std::vector<platform::NotificationCenter::Observation> observations_;
};

}  // namespace zova
