/*
 * Shows short videos in a grid, opens the pager on a tapped one and narrows the list through the
 * filter sheet. Two lists carry the state: the full one, and the filtered one that the grid, the
 * pager and the zoom animator share. Changes to what is shown go through
 * setFilteredZovaPlusAssetsAndRatings, which updates the animator and queues a reload. The sheet
 * reports option texts first and lines of business second, and the second step narrows the result
 * of the first. A fetch notification starts a refresh that ends by reading the stored records on
 * the main context.
 */
#include "Zova/shortvideo/ui/grid/ZOVAPlusSeeAllViewController.hpp"

#include <algorithm>
#include <utility>

#include "Platform/foundation/TextTemplate.hpp"
#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/ui/controllers/BarButtonItem.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controllers/NavigationItem.hpp"
#include "Platform/ui/controllers/TransitionCoordinator.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/core/TraitCollection.hpp"
#include "Platform/ui/drawing/SymbolImage.hpp"
#include "Platform/ui/lists/grid/GridView.hpp"
#include "Platform/ui/lists/layouts/CompositionalLayout.hpp"
#include "Platform/ui/lists/layouts/FlowLayout.hpp"
#include "Platform/ui/presentations/PopoverPresentationController.hpp"
#include "Platform/ui/resources/LayoutResource.hpp"
#include "Platform/ui/text/FontMetrics.hpp"
#include "Zova/kit/NUVNewsNavigation.hpp"
#include "Zova/kit/NUVStoryboardAdditions.hpp"
#include "Zova/kit/NoResultsView.hpp"
#include "Zova/localization/NUVLocalization.hpp"
#include "Zova/shortvideo/data/NUVZovaPlusNetworkService.hpp"
#include "Zova/shortvideo/data/NUVZovaPlusPersistentService.hpp"
#include "Zova/shortvideo/ui/ZOVAPlusCell.hpp"
#include "Zova/shortvideo/ui/ZOVAPlusViewControllerTransitionAnimator.hpp"
#include "Zova/shortvideo/ui/filter/ZOVAPlusFilterViewController.hpp"
#include "Zova/shortvideo/ui/grid/ZOVAPlusNavigationController.hpp"
#include "Zova/shortvideo/ui/pager/ZOVAPlusScrollPageViewController.hpp"
#include "Zova/streaks/data/NUVBoost.hpp"
#include "Zova/streaks/data/NUVStreaksPersistentService.hpp"

namespace zova {

namespace {

std::string localized(const char* key) { return NUVLocalization::sharedLocalizer().localizedValueForKey(key); }

}  // namespace

// The animator and the empty-state view are made here, not in viewDidLoad, because the list can be
// set before the view loads and the setter already writes to the animator.
ZOVAPlusSeeAllViewController::ZOVAPlusSeeAllViewController(std::shared_ptr<platform::GridLayout> layout)
    : platform::GridViewController(std::move(layout)),
      zovaPlusViewControllerTransitionAnimator_(std::make_shared<ZOVAPlusViewControllerTransitionAnimator>()),
      noResultsView_(NoResultsView::make()) {}

ZOVAPlusSeeAllViewController::~ZOVAPlusSeeAllViewController() = default;

std::weak_ptr<ZOVAPlusSeeAllViewController> ZOVAPlusSeeAllViewController::weakSelf() {
    // The screen must be owned by a shared_ptr by now: shared_from_this throws otherwise, as it
    // would in the constructor. This holds for the list setters too, since they reach it through
    // reloadData.
    return std::static_pointer_cast<ZOVAPlusSeeAllViewController>(shared_from_this());
}

// ---- The lists -------------------------------------------------------------------------------------

void ZOVAPlusSeeAllViewController::setFilteredZovaPlusAssetsAndRatings(std::optional<Entries> entries) {
    filteredZovaPlusAssetsAndRatings_ = std::move(entries);
    // The animator must have the same list as the grid, or a row would stand for different videos
    // in the two.
    zovaPlusViewControllerTransitionAnimator_->zovaPlusAssetsAndRatings = filteredZovaPlusAssetsAndRatings_;
    reloadData();
}

void ZOVAPlusSeeAllViewController::setZovaPlusAssetsAndRatings(std::optional<Entries> entries) {
    zovaPlusAssetsAndRatings_ = std::move(entries);
    // A new full list is shown whole at first; options narrow it afterwards.
    setFilteredZovaPlusAssetsAndRatings(zovaPlusAssetsAndRatings_);
}

void ZOVAPlusSeeAllViewController::reloadData() {
    auto weak = weakSelf();
    // Queued rather than done at once, so callers can finish their changes first. When the sheet
    // reports texts and then lines of business in one go, two reloads are queued and both read the
    // final list.
    platform::DispatchQueue::main()->async([weak] {
        auto screen = weak.lock();
        // Without a loaded view there is nothing to reload; viewDidLoad calls this again for a
        // list set earlier.
        if (!screen || !screen->isViewLoaded()) return;
        auto grid = screen->gridView();
        const auto& shown = screen->filteredZovaPlusAssetsAndRatings_;
        // A list never set and an empty one look the same to the user: both get the no-results
        // view. The other branch has to clear it, or it would stay behind the tiles.
        if (shown && !shown->empty()) {
            grid->setBackgroundView(nullptr);
        } else {
            if (auto subtitle = screen->noResultsView_->subtitleLabel()) subtitle->setText(localized(NoResultsSubtitleKey));
            grid->setBackgroundView(screen->noResultsView_);
        }
        grid->reloadData();
    });
}

void ZOVAPlusSeeAllViewController::collectLinesOfBusiness() {
    if (!zovaPlusAssetsAndRatings_) return;
    std::vector<std::shared_ptr<NUVBoostTopic>> topics;
    // Goes through the full list, not the filtered one, so the sheet keeps offering lines of
    // business that the current choice hides. Entries without an ID, or whose topic isn't stored,
    // add nothing.
    for (const auto& entry : *zovaPlusAssetsAndRatings_) {
        auto ID = lineOfBusiness(entry);
        if (!ID) continue;
        auto topic = NUVStreaksPersistentService::fetchBoostSynchronously(*ID);
        if (!topic) continue;
        const auto topicID = topic->boostTopicID();
        // Many videos share a topic, and each topic is kept once: six videos on topics 301 and 302
        // give two options.
        if (std::any_of(topics.begin(), topics.end(), [&](const auto& t) { return t->boostTopicID() == topicID; })) continue;
        topics.push_back(std::move(topic));
    }
    // A topic without an order counts as 0 and so comes before one with order 1. The sort is
    // stable, so equal orders stay in the order in which the videos brought them up.
    std::stable_sort(topics.begin(), topics.end(), [](const auto& a, const auto& b) { return a->order().value_or(0) < b->order().value_or(0); });
    sortedLinesOfBusiness_ = std::move(topics);
}

void ZOVAPlusSeeAllViewController::applyFilterValues(const std::vector<std::string>& values) {
    filterValues_ = values;
    // Starts again from the full list each time, so withdrawing an option brings its videos back.
    // Working on the filtered list could only shrink it further.
    setFilteredZovaPlusAssetsAndRatings(applyOptions(zovaPlusAssetsAndRatings_, filterValues_));
    updateFilterButton();
}

void ZOVAPlusSeeAllViewController::applyLinesOfBusiness(const std::map<std::int64_t, std::string>& linesOfBusiness) {
    // An empty map means no restriction, not "show none". Otherwise this narrows what
    // applyFilterValues has just produced, so it must run after it; in the opposite order the
    // narrowing would be overwritten.
    if (linesOfBusiness.empty() || !filteredZovaPlusAssetsAndRatings_) return;
    if (filteredZovaPlusAssetsAndRatings_->empty()) return setFilteredZovaPlusAssetsAndRatings(Entries{});
    setFilteredZovaPlusAssetsAndRatings(keepLinesOfBusiness(*filteredZovaPlusAssetsAndRatings_, linesOfBusiness));
}

void ZOVAPlusSeeAllViewController::updateFilterButton() {
    // Options can arrive before viewDidLoad has made the button; viewDidLoad calls this again once
    // it exists.
    if (!filterButton_) return;
    filterButton_->setImage(platform::systemImageNamed(filterValues_.empty() ? FilterImage : FilterActiveImage));
    filterButton_->setAccessibilityLabel(localized(FilterTitleKey));
    // The count covers both sections of the sheet: Most viewed together with one line of business
    // reads "2".
    filterButton_->setAccessibilityValue(std::to_string(filterValues_.size()));
}

// ---- The refresh -----------------------------------------------------------------------------------

void ZOVAPlusSeeAllViewController::refreshZovaPlusAssetsAndRatingsStatus() {
    auto weak = weakSelf();
    // Two steps: the assets first, then their ratings. The first step's error is handed on
    // unexamined, so success and failure both end in the inner callback. The screen is held weakly
    // throughout and may be gone by then.
    NUVZovaPlusNetworkService::fetchZovaPlusResponseWithCompletion(
        [weak](const std::optional<NUVZovaPlusNetworkService::Assets>& assets, const std::optional<platform::Error>& error) {
            NUVZovaPlusNetworkService::fetchRatingsAfterAssets(
                assets, error, [weak](const std::optional<Entries>& entries, const std::optional<platform::Error>& failure) {
                    // Any queue, and the records are the background context's: only the outcome
                    // crosses to main.
                    const bool failed = failure.has_value();
                    const bool delivered = entries && !entries->empty();
                    platform::DispatchQueue::main()->async([weak, failed, delivered] {
                        if (auto screen = weak.lock()) screen->applyRefresh(failed, delivered);
                    });
                });
        });
}

void ZOVAPlusSeeAllViewController::applyRefresh(bool failed, bool delivered) {
    // A fetch that succeeded but brought nothing leaves the grid as it is. After a failure the
    // stored records are still worth showing, so that case goes on.
    if (!failed && !delivered) return;
    // The main context's copies of what the fetch stored (or of what was stored before a failure),
    // in the feed's display order.
    auto weak = weakSelf();
    NUVZovaPlusPersistentService::fetchAssetsAndRatings([weak, failed](const Entries& stored) {
        auto screen = weak.lock();
        // An empty store doesn't clear a grid that may be showing something.
        if (!screen || stored.empty()) return;
        const auto& shown = screen->filteredZovaPlusAssetsAndRatings_;
        // After a failure, or when the counts agree, the stored list simply takes over: six shown
        // and six stored are replaced outright. With four shown and six stored, or no list yet,
        // the two go through mergeEntries.
        if (failed || (shown && shown->size() == stored.size())) return screen->setZovaPlusAssetsAndRatings(stored);
        screen->setZovaPlusAssetsAndRatings(mergeEntries(shown, stored));
    });
}

// ---- Layout ----------------------------------------------------------------------------------------

std::shared_ptr<platform::CompositionalLayout> ZOVAPlusSeeAllViewController::makeLayout() {
    // viewIfLoaded doesn't force the view to load. Before that, the current traits and a width of
    // 0 decide the columns.
    const auto root = viewIfLoaded();
    const auto traits = root ? root->traitCollection() : platform::TraitCollection::current();
    const std::size_t columns = columnCount(traits, root ? root->bounds().width() : 0);
    using platform::LayoutDimension;
    // The height of 1 is an estimate, there to be replaced by the height the cells ask for.
    const platform::LayoutSize estimated{LayoutDimension::fractionalWidth(1.0), LayoutDimension::estimated(1)};
    auto group = platform::LayoutGroup::horizontal(estimated, platform::LayoutItem::withSize(estimated), columns);
    group.interItemSpacing = ItemSpacing;
    platform::LayoutSection section(std::move(group));
    section.interGroupSpacing = RowSpacing;
    section.contentInsets = {0, SideInset, SideInset, SideInset};
    // No header slot: the grid has nothing to put in it.
    return std::make_shared<platform::CompositionalLayout>(std::move(section));
}

void ZOVAPlusSeeAllViewController::installLayout() {
    // Asking for the grid makes sense once the view has loaded; viewDidLoad installs the first
    // layout itself.
    if (!isViewLoaded()) return;
    gridView()->setCollectionViewLayout(makeLayout());
}

// ---- View lifecycle --------------------------------------------------------------------------------

void ZOVAPlusSeeAllViewController::viewDidLoad() {
    platform::GridViewController::viewDidLoad();
    auto grid = gridView();
    // The animator was made without a grid and gets it here, the first moment there is one.
    zovaPlusViewControllerTransitionAnimator_->collectionView = grid;
    // With a search string the title is a template filled with that string; without one it is the
    // fixed title.
    setTitle(searchString_ ? platform::TextTemplate::fill(localized(SearchTitleKey), {*searchString_}) : localized(TitleKey));
    auto item = navigationItem();
    item->setLargeTitleDisplayMode(platform::NavigationItem::LargeTitleDisplayMode::Never);
    item->setBackButtonDisplayMode(platform::NavigationItem::BackButtonDisplayMode::Minimal);

    auto weak = weakSelf();
    // The action is declared under the same name that the button's Action uses below; the two
    // strings must stay equal for a tap to arrive. The weak capture keeps the screen from owning
    // itself through its own action.
    declareAction("showFilterSheet", [weak](platform::Object*, const platform::Event*) {
        if (auto screen = weak.lock()) screen->showFilterSheet();
    });
    filterButton_ = platform::BarButtonItem::withImage(platform::systemImageNamed(FilterImage), platform::BarButtonItem::Style::Plain,
                                                       shared_from_this(), platform::Action("showFilterSheet"));
    updateFilterButton();
    item->setRightBarButtonItem(filterButton_);

    // The grid refers to the cell by layout name, so the layout has to exist before it is
    // registered with the grid. It may already be there from another screen.
    if (!platform::LayoutResource::exists(ZOVAPlusCell::LayoutName)) ZOVAPlusCell::registerLayout();
    grid->registerCellResource(ZOVAPlusCell::ReuseIdentifier, ZOVAPlusCell::LayoutName);
    grid->setBackgroundColor(platform::SystemColor::systemBackground());
    installLayout();
    // Works from the list as it stands now, so whoever opens the screen sets the list before the
    // view loads.
    collectLinesOfBusiness();

    // The observation is kept in a member so that it lasts as long as the screen, and its callback
    // holds the screen weakly.
    fetchedObservation_ = platform::NotificationCenter::defaultCenter().observe(
        NUVZovaPlusNetworkService::ZovaPlusFetchedNotification, nullptr, nullptr, [weak](const platform::Notification&) {
            if (auto screen = weak.lock()) screen->refreshZovaPlusAssetsAndRatingsStatus();
        });
    // A list set before the view loaded shows now.
    reloadData();
}

void ZOVAPlusSeeAllViewController::viewWillAppear(bool animated) {
    platform::GridViewController::viewWillAppear(animated);
    configureSplitViewControllerDisplayModeButtonItem(*this);
}

void ZOVAPlusSeeAllViewController::traitCollectionDidChange(const platform::TraitCollection& previous) {
    platform::GridViewController::traitCollectionDidChange(previous);
    // The number of columns is fixed inside a layout when it is made, so new traits need a new
    // layout, not just an invalidated one.
    installLayout();
}

void ZOVAPlusSeeAllViewController::viewWillTransitionToSize(platform::Size size,
                                                            const std::shared_ptr<platform::TransitionCoordinator>& coordinator) {
    platform::GridViewController::viewWillTransitionToSize(size, coordinator);
    auto weak = weakSelf();
    auto relayout = [weak](const platform::TransitionCoordinator&) {
        if (auto screen = weak.lock()) screen->installLayout();
    };
    // The new layout is installed along with the size animation. Without a coordinator, or when it
    // turns the animation down, it is installed at once so that the columns still get updated.
    if (!coordinator || !coordinator->animateAlongsideTransition(relayout, {})) installLayout();
}

// ---- The grid --------------------------------------------------------------------------------------

std::size_t ZOVAPlusSeeAllViewController::numberOfItems(platform::GridView&, std::size_t) {
    return filteredZovaPlusAssetsAndRatings_ ? filteredZovaPlusAssetsAndRatings_->size() : 0;
}

std::shared_ptr<platform::GridCell> ZOVAPlusSeeAllViewController::cellForItem(platform::GridView& grid, const platform::IndexPath& path) {
    auto cell = grid.dequeueReusableCell(ZOVAPlusCell::ReuseIdentifier, path);
    auto thumbnail = std::dynamic_pointer_cast<ZOVAPlusCell>(cell);
    // The list can change before the queued reload runs, so a path may point past its end. The
    // cell is then returned unconfigured instead of reading outside the list.
    if (thumbnail && filteredZovaPlusAssetsAndRatings_ && path.item() < filteredZovaPlusAssetsAndRatings_->size()) {
        const auto& entry = (*filteredZovaPlusAssetsAndRatings_)[path.item()];
        thumbnail->configure(entry.zovaPlusAsset, entry.zovaPlusRating, entry.zovaPlusUserRating);
    }
    return cell;
}

void ZOVAPlusSeeAllViewController::didSelectItem(platform::GridView&, const platform::IndexPath& path) { openPager(path.item()); }

void ZOVAPlusSeeAllViewController::openPager(std::size_t row) {
    // Guards against the same stale rows as cellForItem; such a tap does nothing.
    if (!filteredZovaPlusAssetsAndRatings_ || row >= filteredZovaPlusAssetsAndRatings_->size()) return;
    auto pager = std::dynamic_pointer_cast<ZOVAPlusScrollPageViewController>(NUVStoryboardAdditions::instantiateZovaPlusScrollPageVC());
    if (!pager) return;
    // The pager gets the filtered list, because the row counts within it: row 2 is the third video
    // shown, whatever its place in the full list.
    pager->setSelectedContent((*filteredZovaPlusAssetsAndRatings_)[row]);
    pager->setZovaPlusAssetsAndRatings(filteredZovaPlusAssetsAndRatings_);
    pager->setSelectedIndex(static_cast<std::int64_t>(row));
    auto navigation = platform::NavigationController::withRoot(pager);
    // The custom style and this screen as transitioning delegate belong together: they bring the
    // presentation to the zoom methods below.
    navigation->setModalPresentationStyle(platform::ViewController::ModalPresentationStyle::Custom);
    navigation->setTransitioningDelegate(std::dynamic_pointer_cast<platform::TransitioningDelegate>(shared_from_this()));
    present(navigation, true);
}

void ZOVAPlusSeeAllViewController::showFilterSheet() {
    auto sheet = std::make_shared<ZOVAPlusFilterViewController>(std::make_shared<platform::FlowLayout>());
    // A new sheet knows nothing of earlier choices, so the texts, the delegate and the lines of
    // business are handed over before it is presented and its view loads.
    sheet->selectedFilterValuesArray = filterValues_;
    sheet->delegateZOVAPlusFilter = std::dynamic_pointer_cast<ZOVAPlusFilterViewControllerDelegate>(shared_from_this());
    sheet->sortedLinesOfBusiness = sortedLinesOfBusiness_;
    auto navigation = ZOVAPlusNavigationController::withRoot(sheet);
    navigation->setModalPresentationStyle(platform::ViewController::ModalPresentationStyle::Popover);
    const auto traits = view()->traitCollection();
    // The width class picks the base size, and the Title1 metrics then scale both sides by the
    // reader's text size, so that larger option texts get a larger sheet.
    const auto base = traits.horizontalSizeClass == platform::SizeClass::Regular ? RegularSheetSize : CompactSheetSize;
    const platform::FontMetrics metrics(platform::TextStyle::Title1);
    const auto category = traits.preferredContentSizeCategory;
    navigation->setPreferredContentSize({metrics.scaledValue(base.width, category), metrics.scaledValue(base.height, category)});
    if (auto popover = navigation->popoverPresentationController()) popover->setBarButtonItem(filterButton_);
    present(navigation, true);
}

// ---- The zoom --------------------------------------------------------------------------------------

std::shared_ptr<platform::AnimatedTransitioning> ZOVAPlusSeeAllViewController::animationControllerForPresented(
    const std::shared_ptr<platform::ViewController>&, const std::shared_ptr<platform::ViewController>&,
    const std::shared_ptr<platform::ViewController>&) {
    // The screen acts as its own animator for presenting and for dismissing, and passes the work
    // on in animateTransition.
    return std::dynamic_pointer_cast<platform::AnimatedTransitioning>(shared_from_this());
}

std::shared_ptr<platform::AnimatedTransitioning> ZOVAPlusSeeAllViewController::animationControllerForDismissed(
    const std::shared_ptr<platform::ViewController>&) {
    return std::dynamic_pointer_cast<platform::AnimatedTransitioning>(shared_from_this());
}

double ZOVAPlusSeeAllViewController::transitionDuration(const platform::TransitionContext&) const {
    // Taken from the animator's own constant, so the announced duration can't drift from the one
    // it uses.
    return ZOVAPlusViewControllerTransitionAnimator::AnimationDuration;
}

void ZOVAPlusSeeAllViewController::animateTransition(const std::shared_ptr<platform::TransitionContext>& context) {
    // One animator serves both directions; it relies on the grid from viewDidLoad and the list
    // from the latest filter change.
    zovaPlusViewControllerTransitionAnimator_->animateTransition(context);
}

std::string ZOVAPlusSeeAllViewController::describeLine() const {
    std::string line = platform::GridViewController::describeLine();
    line += " title=" + title();
    line += " options=[";
    for (std::size_t i = 0; i < filterValues_.size(); ++i) line += (i ? ", " : "") + filterValues_[i];
    line += "] shown=";
    // "none" means that no list was set, while an empty list gives "[]".
    if (!filteredZovaPlusAssetsAndRatings_) return line + "none";
    line += "[";
    for (std::size_t i = 0; i < filteredZovaPlusAssetsAndRatings_->size(); ++i) {
        const auto& asset = (*filteredZovaPlusAssetsAndRatings_)[i].zovaPlusAsset;
        // IDs are separated by spaces, as in "[8101 8102]"; an entry without an asset or an ID
        // shows as "-", so positions still match the grid's rows.
        line += (i ? " " : "") + (asset && asset->assetID() ? std::to_string(*asset->assetID()) : std::string("-"));
    }
    return line + "]";
}

}  // namespace zova
