/*
 * Lists the learner's saved items and lets them be sorted, searched, selected, shared and unsaved.
 * refreshData is the centre: it rebuilds savedAssets from the store, switches the controls and the
 * empty placeholder, and hands the rows to the diffable data source. Searching and sorting work on
 * what the data source shows and leave savedAssets alone, so clearing the search brings every row
 * back. Appearing on screen and a short-video like both end in refreshData on the main queue. Edit
 * mode lives in the list's editing flag, and the navigation items are rebuilt to follow it.
 */
#include "Zova/collections/ui/SavedContentsViewController.hpp"

#include <algorithm>
#include <iterator>
#include <string>
#include <utility>

#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/ui/controllers/BarButtonItem.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controllers/NavigationItem.hpp"
#include "Platform/ui/controllers/TransitionCoordinator.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/controls/SearchField.hpp"
#include "Platform/ui/core/Application.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/core/TraitCollection.hpp"
#include "Platform/ui/gestures/TapGesture.hpp"
#include "Platform/ui/lists/search/SearchController.hpp"
#include "Platform/ui/lists/table/ListView.hpp"
#include "Platform/ui/presentations/AlertDialog.hpp"
#include "Platform/ui/testing/DescribeNode.hpp"
#include "Zova/archive/NUVColorAdditions.hpp"
#include "Zova/collections/data/SavedContentRows.hpp"
#include "Zova/collections/ui/SavedContentsHeaderView.hpp"
#include "Zova/collections/ui/SegmentedControl.hpp"
#include "Zova/discover/data/NUVDiscoverNetworkService.hpp"
#include "Zova/discover/ui/ActivityDetailPresentationController.hpp"
#include "Zova/foundation/ViewControllerHelpers.hpp"
#include "Zova/kit/NUVNewsNavigation.hpp"
#include "Zova/kit/NoResultsView.hpp"
#include "Zova/kit/TabScreenContent.hpp"
#include "Zova/kit/ViewHelpers.hpp"
#include "Zova/localization/NUVLocalization.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/shortvideo/data/NUVZovaPlusNetworkService.hpp"

namespace zova {

namespace {

constexpr const char* SavedToggleEditAction = "toggleEdit";
constexpr const char* SavedCloseAction = "close";
constexpr const char* SavedUnsaveAction = "Unsave";
constexpr const char* SavedShareAction = "shareWithButton:";

std::string savedText(const char* key) { return NUVLocalization::sharedLocalizer().localizedValueForKey(key); }

// The view loads before it is in a window: then the key window's width class is the one it
// will show in.
platform::SizeClass savedWidthClass(const platform::View& view) {
    auto traits = view.traitCollection();
    if (traits.horizontalSizeClass == platform::SizeClass::Unspecified)
        if (auto app = platform::Application::shared())
            if (auto window = app->keyWindow()) traits = window->traitCollection();
    // Can still be Unspecified when there is no application or key window. The caller then treats
    // the width as compact and shows the label.
    return traits.horizontalSizeClass;
}

}  // namespace

// The order is taken from the session once, here. The list, placeholder and search controller are
// also made now, so these members are not null even before the view loads.
SavedContentsViewController::SavedContentsViewController()
    : backgroundView(NoResultsView::make()),
      searchController(std::make_shared<platform::SearchController>()),
      selectedSortOption(sessionSortByType()),
      tableView_(std::make_shared<platform::ListView>(platform::Rect{}, platform::ListView::Style::Plain)) {
    TabScreenContent::setTitle(*this, TitleKey, false);
}

SavedContentsViewController::~SavedContentsViewController() = default;

std::shared_ptr<SavedContentsViewController> SavedContentsViewController::self() {
    return std::static_pointer_cast<SavedContentsViewController>(shared_from_this());
}

// For closures kept by buttons, gestures and the data source, which the screen itself owns; a
// strong pointer in them would keep the screen alive in a cycle.
std::weak_ptr<SavedContentsViewController> SavedContentsViewController::weakSelf() { return self(); }

// Asking for the view first loads it, so a caller gets the list with its delegate and data source
// in place. Code in this class that runs after loading uses the member directly.
std::shared_ptr<platform::ListView> SavedContentsViewController::tableView() {
    (void)view();
    return tableView_;
}

std::shared_ptr<ActivityDetailPresentationController> SavedContentsViewController::activityPresentationController() {
    if (!activityPresentationController_) activityPresentationController_ = std::make_shared<ActivityDetailPresentationController>();
    return activityPresentationController_;
}

// Also creates leftButtonItem and rightButtonItem, so it must have run before either is
// dereferenced. The result is kept, and later calls return the same items, whose enabled state the
// screen changes.
const std::vector<std::shared_ptr<platform::BarButtonItem>>& SavedContentsViewController::editButtonItems() {
    if (editButtonItemsMade_) return editButtonItems_;
    editButtonItemsMade_ = true;
    std::weak_ptr<SavedContentsViewController> weak = weakSelf();
    leftButtonItem = std::make_shared<platform::BarButtonItem>(
        savedText(ShareTitleKey), platform::BarButtonItem::Style::Plain, self(),
        platform::Action(SavedShareAction, [weak](platform::Object* sender, const platform::Event*) {
            auto screen = weak.lock();
            if (!screen) return;
            // The sender is the button that was tapped; when the action comes from something else,
            // or from nothing, the share item stands in, so shareWithButton always gets a button.
            auto button = sender ? std::dynamic_pointer_cast<platform::BarButtonItem>(sender->shared_from_this()) : nullptr;
            screen->shareWithButton(button ? button : screen->leftButtonItem);
        }));
    rightButtonItem = std::make_shared<platform::BarButtonItem>(
        savedText(UnsaveTitleKey), platform::BarButtonItem::Style::Plain, self(),
        platform::Action(SavedUnsaveAction, [weak](platform::Object*, const platform::Event*) {
            if (auto screen = weak.lock()) screen->Unsave();
        }));
    // Admin mode leaves Unsave out of the toolbar, but the item has been made above all the same,
    // so code that enables or disables it needs no null check. The mode is read on the first call
    // and not again.
    if (NUVAppSession::sharedSessionIsInAdminMode())
        editButtonItems_ = {leftButtonItem};
    else
        editButtonItems_ = {leftButtonItem, platform::BarButtonItem::flexibleSpace(), rightButtonItem};
    return editButtonItems_;
}

// ---- View ----------------------------------------------------------------------------------------

void SavedContentsViewController::viewDidLoad() {
    // The order below matters in places: the header is made before its controls are wired, and the
    // list, search bar and Select button start disabled or empty until refreshData finds rows.
    ViewController::viewDidLoad();
    auto root = view();
    root->setBackgroundColor(platform::SystemColor::systemBackground());
    ViewHelpers::addSubviewPinned(tableView_, root);

    auto me = self();
    // The screen is the list's delegate, through which it supplies the header view and its height
    // and hears of taps.
    tableView_->setDelegate(std::static_pointer_cast<platform::ListViewDelegate>(me));
    navigationItem()->setLargeTitleDisplayMode(platform::NavigationItem::LargeTitleDisplayMode::Never);
    navigationItem()->setTitle(savedText(TitleKey));

    registerRowCells();
    tableView_->setTableFooterView(std::make_shared<platform::View>());
    tableView_->setEstimatedRowHeight(EstimatedRowHeight);
    tableView_->setRowHeight(platform::ListView::AutomaticDimension);
    // Rows and header size themselves to their content; for the header the height comes from
    // heightForHeader.
    tableView_->setSectionHeaderHeight(platform::ListView::AutomaticDimension);

    setEditNavigationItems(false);
    // setEditNavigationItems has just created the Select button enabled. It is turned off until
    // enableControls runs, as there are no rows to select yet.
    if (auto select = navigationItem()->rightBarButtonItems(); !select.empty()) select.front()->setEnabled(false);

    tableView_->setKeyboardDismissMode(platform::ScrollView::KeyboardDismissMode::OnDrag);
    // Hidden at first, so that the "nothing saved" text does not show before the store has been
    // read.
    backgroundView->setHidden(true);
    tableView_->setBackgroundView(backgroundView);
    tableView_->setAllowsMultipleSelectionDuringEditing(true);
    tableView_->setShowsVerticalScrollIndicator(false);

    headerView = SavedContentsHeaderView::make();
    // The order must be set before the label is updated, because the header takes the chevron's
    // direction from it.
    headerView->setSelectedSortOption(selectedSortOption);
    headerView->updateSortLabel(savedText(sortLabelKey(selectedSortOption)));
    std::weak_ptr<SavedContentsViewController> weak = weakSelf();
    if (auto control = headerView->sortBySegmentControl()) {
        // The sort key's number doubles as the segment index, so the header's segment order and
        // the keys must agree.
        control->setSelectedSegmentIndex(static_cast<int>(sortKeyOf(selectedSortOption)));
        control->addTarget(me, platform::Action("sortOptionChanged:", [weak](platform::Object*, const platform::Event*) {
                               if (auto screen = weak.lock()) screen->sortOptionChanged();
                           }),
                           platform::ControlEvent::ValueChanged);
    }
    if (auto label = headerView->sortbyLabel()) {
        auto tap = std::make_shared<platform::TapGesture>();
        tap->addTarget(me, platform::Action("showSortOptions", [weak](platform::Object* sender, const platform::Event*) {
                           // A gesture reports several states. Any state but Ended is ignored, so
                           // one tap opens the options once; a sender that is not a recognizer
                           // passes straight through.
                           auto* recognizer = dynamic_cast<platform::GestureRecognizer*>(sender);
                           if (recognizer && recognizer->state() != platform::GestureRecognizerState::Ended) return;
                           if (auto screen = weak.lock()) screen->showSortOptions();
                       }));
        label->addGestureRecognizer(tap);
    }
    // The view is not in a window yet, so this first choice between label and segments rests on
    // the key window's width. traitCollectionDidChange corrects it if the width class changes
    // later.
    updateHeaderControlsForTraits();

    navigationItem()->setSearchController(searchController);
    navigationItem()->setHidesSearchBarWhenScrolling(false);
    searchController->setObscuresBackgroundDuringPresentation(false);
    searchController->setSearchResultsUpdater(std::static_pointer_cast<platform::SearchResultsUpdating>(me));
    if (auto bar = searchController->searchBar()) {
        bar->setPlaceholder(savedText(SearchPlaceholderKey));
        // Search stays dimmed and untouchable until refreshData has rows to search.
        bar->setUserInteractionEnabled(false);
        bar->setAlpha(DisabledSearchAlpha);
    }

    // This first call makes the toolbar's items. They are only seen in edit mode, when toggleEdit
    // shows the toolbar.
    setToolbarItems(editButtonItems());

    // The data source asks this closure for each cell. It holds the screen weakly and returns a
    // blank cell if the screen is gone, since a cell must be returned in any case.
    dataSource = std::make_shared<DataSource>(
        *tableView_, [weak](platform::ListView& table, const platform::IndexPath& path, const SavedAsset& row) {
            auto screen = weak.lock();
            return screen ? screen->makeCell(table, path, row) : std::make_shared<platform::ListCell>();
        });
    tableView_->setDataSource(dataSource);

    navigationItem()->setBackButtonDisplayMode(platform::NavigationItem::BackButtonDisplayMode::Minimal);
    navigationItem()->setBackButtonTitle(savedText(TitleKey));

    // Posted when a short video is liked or unliked, possibly off the main thread.
    observations_.push_back(platform::NotificationCenter::defaultCenter().observe(
        NUVZovaPlusNetworkService::ZovaPlusVideoLikeNotification, nullptr, nullptr, [weak](const platform::Notification&) {
            // Moves to the main queue because refreshData touches views. The screen may go away
            // between the post and the block, so it is looked up again there.
            platform::DispatchQueue::main()->async([weak] {
                if (auto screen = weak.lock()) screen->refreshData();
            });
        }));
}

void SavedContentsViewController::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    // No fetch while editing, for instance on coming back from a screen opened over the list:
    // replacing the rows then could upset the selection. The bar items are still set up below.
    if (!tableView_->isEditing()) {
        std::weak_ptr<SavedContentsViewController> weak = weakSelf();
        // Success or not, the store holds what can be listed.
        NUVDiscoverNetworkService::fetchSavedContentWithCompletion([weak](const std::optional<platform::Error>&) {
            // The completion's thread is not relied on; the refresh is sent to the main queue.
            platform::DispatchQueue::main()->async([weak] {
                if (auto screen = weak.lock()) screen->refreshData();
            });
        });
    }
    // Repeated on each appearance, because whether the screen is presented modally is settled by
    // then and may not have been when the view loaded.
    configureNavigationItems();
}

// Puts the bar right for the present mode and may be called repeatedly. While editing it restores
// Cancel and stops, so that neither the sidebar toggle nor Close takes its place.
void SavedContentsViewController::configureNavigationItems() {
    if (tableView_->isEditing()) {
        setEditNavigationItems(true);
        return;
    }
    configureSplitViewControllerDisplayModeButtonItem(*this);
    // Close is for a modal screen alone; a pushed one has the back button.
    if (!ViewControllerHelpers::isPresentedModally(*this)) return;
    std::weak_ptr<SavedContentsViewController> weak = weakSelf();
    navigationItem()->setLeftBarButtonItem(std::make_shared<platform::BarButtonItem>(
        savedText(CloseTitleKey), platform::BarButtonItem::Style::Done, self(),
        platform::Action(SavedCloseAction, [weak](platform::Object*, const platform::Event*) {
            if (auto screen = weak.lock()) screen->close();
        })));
}

void SavedContentsViewController::viewWillTransitionToSize(platform::Size size,
                                                           const std::shared_ptr<platform::TransitionCoordinator>& coordinator) {
    ViewController::viewWillTransitionToSize(size, coordinator);
    std::weak_ptr<SavedContentsViewController> weak = weakSelf();
    // Once the new size is in place: the sidebar toggle and Close, or the edit mode's items.
    auto after = [weak] {
        if (auto screen = weak.lock()) screen->configureNavigationItems();
    };
    // The work runs after the transition if the coordinator accepts it. With no coordinator, or
    // one that returns false, it runs at once, so the items are set up in every case.
    if (!coordinator || !coordinator->animateAlongsideTransition({}, [after](const platform::TransitionCoordinator&) { after(); }))
        after();
}

void SavedContentsViewController::willTransitionToTraitCollection(
    const platform::TraitCollection& traits, const std::shared_ptr<platform::TransitionCoordinator>& coordinator) {
    ViewController::willTransitionToTraitCollection(traits, coordinator);
    // The view still has its old traits at this point, so the comparison finds a change of width
    // class before it takes effect.
    if (traits.horizontalSizeClass == view()->traitCollection().horizontalSizeClass) return;
    // A sheet anchored for the old width would point at a control that is about to go.
    if (sortOptionsAlert && sortOptionsAlert->presentingViewController()) sortOptionsAlert->dismiss(false);
}

// Other trait changes, such as light to dark, leave the width class as it was and end at the check
// below.
void SavedContentsViewController::traitCollectionDidChange(const platform::TraitCollection& previous) {
    ViewController::traitCollectionDidChange(previous);
    if (previous.horizontalSizeClass == view()->traitCollection().horizontalSizeClass) return;
    configureNavigationItems();
    updateHeaderControlsForTraits();
}

// Exactly one of the two sort controls is visible: segments in regular width, the label otherwise.
// Before viewDidLoad has made the header there is nothing to do.
void SavedContentsViewController::updateHeaderControlsForTraits() {
    if (!headerView) return;
    const bool regular = savedWidthClass(*view()) == platform::SizeClass::Regular;
    if (auto control = headerView->segmentedControl()) control->setHidden(!regular);
    if (auto label = headerView->sortByLabel()) label->setHidden(regular);
}

// One header object is returned whatever the section, which works because the snapshot has a
// single section.
std::shared_ptr<platform::View> SavedContentsViewController::viewForHeader(platform::ListView&, std::size_t) { return headerView; }

// The height is measured rather than fixed, since a long or enlarged label can wrap. Width goes in
// as it is, height as 0, and only the fitted height is used. With no header yet the section takes
// no height.
std::optional<double> SavedContentsViewController::heightForHeader(platform::ListView& list, std::size_t) {
    if (!headerView) return 0.0;
    // Its fitted height at the table's width.
    const auto fitted = headerView->systemLayoutSizeFitting({list.bounds().width(), 0}, 1000, 50);
    return fitted.height;
}

// ---- Content -------------------------------------------------------------------------------------

std::optional<std::vector<SavedAsset>> SavedContentsViewController::buildSavedAssets() const {
    return SavedContentRows::build(selectedSortOption);
}

bool SavedContentsViewController::isOrderedBefore(const SavedAsset& a, const SavedAsset& b, SortByType order) const {
    return SavedContentRows::isOrderedBefore(a, b, order);
}

SortByType SavedContentsViewController::nextSortOrder(int key) { return sortDirections.nextSortOrder(key); }

bool SavedContentsViewController::matchesSearch(const SavedAsset& row, const std::optional<std::string>& text) const {
    return SavedContentRows::matchesSearch(row, text);
}

// Gives an empty string when there is no search bar, which callers read as "no search".
std::string SavedContentsViewController::searchText() const {
    auto bar = searchController ? searchController->searchBar() : nullptr;
    return bar ? bar->text() : std::string();
}

// Reads back what the data source holds, so it reflects the current filter and sort, unlike
// savedAssets. Before the view has loaded it is empty.
std::vector<SavedAsset> SavedContentsViewController::shownRows() const {
    if (!dataSource) return {};
    return dataSource->snapshot().itemIdentifiers();
}

// Replaces the whole content with a new snapshot, and the data source works out the moves, inserts
// and removals. The rows serve as their own identifiers, so the list passed in must not contain
// the same row twice.
void SavedContentsViewController::applyRows(const std::vector<SavedAsset>& rows, bool animated) {
    if (!dataSource) return;
    Snapshot snapshot;
    snapshot.appendSections({Section::main});
    snapshot.appendItems(rows, Section::main);
    dataSource->apply(snapshot, animated);
}

void SavedContentsViewController::applySavedAssets() { applyRows(savedAssets, false); }

// Shows the placeholder and turns the sort controls off, as there is nothing to sort. The caller
// says whether search stays usable.
void SavedContentsViewController::showEmptyState(bool searchUsable) {
    if (auto title = backgroundView->titleLabel()) title->setText(savedText(NoSavedTitleKey));
    if (auto subtitle = backgroundView->subtitleLabel()) subtitle->setText(std::nullopt);
    backgroundView->setHidden(false);
    if (headerView) {
        if (auto label = headerView->sortbyLabel()) {
            label->setUserInteractionEnabled(false);
            label->setTextColor(platform::SystemColor::systemGray3());
        }
        // The qualified call names the base control's setEnabled, not one SegmentedControl may
        // have itself. enableControls uses the same form, so the two undo each other.
        if (auto control = headerView->sortBySegmentControl()) control->Control::setEnabled(false);
    }
    if (auto bar = searchController->searchBar()) {
        bar->setUserInteractionEnabled(searchUsable);
        bar->setAlpha(searchUsable ? 1.0 : DisabledSearchAlpha);
    }
}

// The counterpart of showEmptyState for the sort controls, and it also enables Select. The
// placeholder and the search bar are left to the caller.
void SavedContentsViewController::enableControls() {
    if (headerView) {
        if (auto control = headerView->sortBySegmentControl()) control->Control::setEnabled(true);
        if (auto label = headerView->sortbyLabel()) {
            label->setUserInteractionEnabled(true);
            label->setTextColor(NUVColorAdditions::globalTintColor());
        }
    }
    // In edit mode the right side has no items, so the list can be empty and must be checked
    // before front is used.
    if (auto select = navigationItem()->rightBarButtonItems(); !select.empty()) select.front()->setEnabled(true);
}

// Rebuilds everything from the store. It may be called at any time on the main thread, and does
// nothing before the view loads, when there is no data source or header to update.
void SavedContentsViewController::refreshData() {
    if (!isViewLoaded()) return;
    // No value means the rows could not be built, and the previous ones are kept. An empty list is
    // a real answer: it replaces them and leads to the empty state.
    if (auto rows = buildSavedAssets()) savedAssets = std::move(*rows);
    if (savedAssets.empty()) {
        // The Select button keeps its state.
        showEmptyState(false);
    } else {
        enableControls();
        backgroundView->setHidden(true);
        if (auto bar = searchController->searchBar()) {
            bar->setUserInteractionEnabled(true);
            bar->setAlpha(1.0);
        }
    }
    // All rows go in first, without animation. With a text in the search field the filter then
    // runs over them, so the search survives a refresh.
    applySavedAssets();
    // A text still in the field narrows the new rows too (it used to show every row under it).
    if (!searchText().empty()) updateSearchResults(*searchController);
}

// Runs on each change of the search text and from refreshData. It filters, applies, sorts what was
// applied, and last sets the placeholder from what is really shown.
void SavedContentsViewController::updateSearchResults(platform::SearchController& controller) {
    if (!isViewLoaded()) return;
    auto bar = controller.searchBar();
    if (!bar) return;
    const std::string text = bar->text();
    std::vector<SavedAsset> filtered;
    // The filter starts from savedAssets and not from the rows on screen, so deleting a letter can
    // bring rows back.
    std::copy_if(savedAssets.begin(), savedAssets.end(), std::back_inserter(filtered),
                 [&](const SavedAsset& row) { return matchesSearch(row, text); });
    // Matches switch the controls on; a search without matches leaves them as they are and does
    // not switch them off.
    if (!filtered.empty()) {
        if (auto select = navigationItem()->rightBarButtonItems(); !select.empty()) select.front()->setEnabled(true);
        if (headerView) {
            if (auto label = headerView->sortbyLabel()) {
                label->setUserInteractionEnabled(true);
                label->setTextColor(NUVColorAdditions::globalTintColor());
            }
            if (auto control = headerView->sortBySegmentControl()) control->Control::setEnabled(true);
        }
    }
    // An empty text shows all rows without relying on how matchesSearch treats it.
    applyRows(text.empty() ? savedAssets : filtered, true);
    // Sorts the rows the data source now holds, so it has to follow applyRows.
    applySortOrder();
    // Read back after both steps, so the placeholder agrees with the list itself.
    const bool none = shownRows().empty();
    if (!none) {
        if (auto subtitle = backgroundView->subtitleLabel()) subtitle->setText(std::nullopt);
        backgroundView->setHidden(true);
    } else {
        if (auto title = backgroundView->titleLabel()) title->setText(savedText(NoSavedTitleKey));
        if (text.empty())
            if (auto subtitle = backgroundView->subtitleLabel()) subtitle->setText(std::nullopt);
        backgroundView->setHidden(false);
    }
}

// Sorts the shown rows and applies them again, animated. Only the snapshot changes: savedAssets
// keeps the order it was built in, and a filter in force stays in force.
void SavedContentsViewController::applySortOrder() {
    auto rows = shownRows();
    // The order of isOrderedBefore, each title folded once.
    SavedContentRows::sort(rows, selectedSortOption);
    applyRows(rows, true);
}

// The pager may have unsaved some of them.
void SavedContentsViewController::didDismissZovaPlusItems() { refreshData(); }

// ---- Edit mode -----------------------------------------------------------------------------------

void SavedContentsViewController::setEditNavigationItems(bool editing) {
    auto item = navigationItem();
    std::weak_ptr<SavedContentsViewController> weak = weakSelf();
    // Cancel and Select share this one action, since toggleEdit decides from the list's state
    // which way to go.
    auto toggle = platform::Action(SavedToggleEditAction, [weak](platform::Object*, const platform::Event*) {
        if (auto screen = weak.lock()) screen->toggleEdit();
    });
    if (editing) {
        // Cancel takes the back button's place.
        item->setLeftItemsSupplementBackButton(false);
        // Select goes away during editing, so code that looks for the first right-hand item must
        // expect none.
        item->setRightBarButtonItems({});
        item->setLeftBarButtonItem(std::make_shared<platform::BarButtonItem>(savedText(CancelTitleKey),
                                                                             platform::BarButtonItem::Style::Plain, self(), toggle));
        return;
    }
    // Removes Cancel before the normal items are set up; otherwise it could remain beside the
    // sidebar toggle or on a pushed screen.
    item->setLeftBarButtonItems({});
    // The sidebar toggle, with the back button beside it.
    configureSplitViewControllerDisplayModeButtonItem(*this);
    // On a modal screen Close is set last and so takes the left side.
    if (ViewControllerHelpers::isPresentedModally(*this))
        item->setLeftBarButtonItem(std::make_shared<platform::BarButtonItem>(
            savedText(CloseTitleKey), platform::BarButtonItem::Style::Done, self(),
            platform::Action(SavedCloseAction, [weak](platform::Object*, const platform::Event*) {
                if (auto screen = weak.lock()) screen->close();
            })));
    // This makes a new Select button, enabled whatever the state of the old one.
    item->setRightBarButtonItem(
        std::make_shared<platform::BarButtonItem>(savedText(SelectTitleKey), platform::BarButtonItem::Style::Plain, self(), toggle));
}

// Turns edit mode on or off, for both Select and Cancel. The direction is read from the list once,
// at the start, because the list's own flag changes further down.
void SavedContentsViewController::toggleEdit() {
    auto list = tableView();
    const bool entering = !list->isEditing();
    // The mode is passed in, as the list has not changed over yet and asking it here would give
    // the old answer.
    setEditNavigationItems(entering);
    auto navigation = navigationController();
    if (entering) {
        // Without a navigation controller there is no toolbar to show, but the list still enters
        // edit mode.
        if (navigation) navigation->setToolbarHidden(false, true);
        list->setEditing(true, true);
        // With nothing selected there is nothing to share or unsave, so both items start off.
        // updateToolbarButtons turns them on as rows are picked.
        if (list->indexPathsForSelectedRows().empty()) {
            (void)editButtonItems();
            // Relies on the editButtonItems call just above, which makes both items if they do not
            // exist yet.
            leftButtonItem->setEnabled(false);
            rightButtonItem->setEnabled(false);
        }
    } else {
        if (navigation) navigation->setToolbarHidden(true, true);
        list->setEditing(false, true);
    }
}

// Sets the toolbar from the number of selected rows: none disables both items, one enables both,
// and two or more leave only Unsave enabled, as sharing takes a single item.
void SavedContentsViewController::updateToolbarButtons() {
    (void)editButtonItems();
    const auto selected = tableView_->indexPathsForSelectedRows().size();
    leftButtonItem->setEnabled(selected == 1);
    rightButtonItem->setEnabled(selected > 0);
}

void SavedContentsViewController::close() { dismiss(true); }

// One line of text for the screen's state. It uses the list member directly, so describing the
// screen does not load its view.
std::string SavedContentsViewController::describeLine() const {
    std::string line = ViewController::describeLine();
    line += " order=" + std::string(sortByTypeName(selectedSortOption));
    // These are the rows as shown, filtered and sorted, so a search for which two rows match gives
    // rows=2 however many are saved.
    const auto rows = shownRows();
    line += " rows=" + std::to_string(rows.size());
    for (const SavedAsset& row : rows)
        line += std::string(" ") + assetTypeText(row.assetType) + ":" + platform::DescribeNode::quoted(row.title.value_or(""));
    if (tableView_->isEditing()) line += " editing selected=" + std::to_string(tableView_->indexPathsForSelectedRows().size());
    const std::string text = searchText();
    if (!text.empty()) line += " search=\"" + text + "\"";
    // Follows the placeholder and not the row count. Before the first refresh the line says rows=0
    // without this word, because viewDidLoad hides the placeholder.
    if (!backgroundView->isHidden()) line += " empty";
    return line;
}

}  // namespace zova
