/*
 * Runs a screen that lists learn assets in a grid: it builds the views, picks a data source,
 * passes its configuration on and keeps item size, insets and the empty-list message in step. The
 * views come from a registered layout and reach the screen through named outlets. The data source
 * is made on the first appearance, after which reloadData copies the configuration, sets up the
 * fetched results, lays out, refreshes the grid and places the scroll offset. Appearances, size
 * transitions and two notifications later reuse the same layout steps.
 */
#include "Zova/learn/ui/NUVLearnMultipleAssetCollectionViewControllerTavix.hpp"

#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controllers/TransitionCoordinator.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/Application.hpp"
#include "Platform/ui/layout/LayoutAnchor.hpp"
#include "Platform/ui/layout/LayoutBuilder.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Platform/ui/lists/grid/GridView.hpp"
#include "Platform/ui/lists/layouts/FlowLayout.hpp"
#include "Platform/ui/resources/LayoutResource.hpp"
#include "Platform/ui/text/Font.hpp"
#include "Zova/archive/NUVColorAdditions.hpp"
#include "Zova/foundation/NUVDeviceAdditions.hpp"
#include "Zova/learn/ui/NUVGuidedLearningTavixHeaderCell.hpp"
#include "Zova/learn/ui/NUVLearnMultipleAssetCollectionControllerTavix.hpp"
#include "Zova/learn/ui/NUVLearnMultipleAssetSearchBarResuableView.hpp"
#include "Zova/learn/ui/NUVLearnMultipleAssetSearchableCollectionControllerTavix.hpp"
#include "Zova/localization/NUVLocalization.hpp"
#include "Zova/session/NUVAppSession.hpp"

namespace zova {

namespace {

// Our item sizes: a card on a tablet, a full-width row on a phone.
constexpr platform::Size CollectionScreenCardSize{300, 270};
constexpr double CollectionScreenRowHeight = 88;

}  // namespace

// The names must match those buildSceneContents passes to build.outlet. The members are weak, so
// the view tree, not the screen, keeps the views alive.
NUVLearnMultipleAssetCollectionViewControllerTavix::NUVLearnMultipleAssetCollectionViewControllerTavix() {
    declareOutlet("collectionView", collectionView_);
    declareOutlet("noResultsView", noResultsView_);
    declareOutlet("noResultsLabel", noResultsLabel_);
    declareOutlet("noResultsLabelVerticalConstraint", noResultsLabelVerticalConstraint_);
}

// The body runs before the members and the base class are destroyed, so the data source still
// exists while the grid lets go of it. A grid that is already gone is skipped.
NUVLearnMultipleAssetCollectionViewControllerTavix::~NUVLearnMultipleAssetCollectionViewControllerTavix() {
    if (auto grid = collectionView()) {
        grid->setDelegate(nullptr);
        grid->setDataSource(nullptr);
    }
}

std::shared_ptr<NUVLearnMultipleAssetCollectionViewControllerTavix>
NUVLearnMultipleAssetCollectionViewControllerTavix::instantiateFromScene() {
    auto screen = std::make_shared<NUVLearnMultipleAssetCollectionViewControllerTavix>();
    screen->setSearchEnabled(true);
    return screen;
}

void NUVLearnMultipleAssetCollectionViewControllerTavix::buildSceneContents(platform::LayoutBuilder& build) {
    auto root = build.makeTopLevel<platform::View>();
    auto layout = build.make<platform::FlowLayout>();
    // The phone width of 375 is a starting value; layoutCollectionView replaces it with the grid's
    // real width and keeps the height of 88.
    layout->setItemSize(NUVDeviceAdditions::isTavix() ? CollectionScreenCardSize
                                                      : platform::Size{375, CollectionScreenRowHeight});
    auto grid = build.make<platform::GridView>(platform::Rect{}, layout);
    grid->setAutoresizingMask(platform::AutoresizingMask::FlexibleWidth | platform::AutoresizingMask::FlexibleHeight);
    grid->registerCellResource(NUVLearnMultipleAssetSearchBarResuableView::ReuseIdentifier,
                               NUVLearnMultipleAssetSearchBarResuableView::ReuseIdentifier);
    grid->registerSupplementaryResource(platform::GridView::ElementKindSectionHeader,
                                        NUVGuidedLearningTavixHeaderCell::ReuseIdentifier,
                                        NUVGuidedLearningTavixHeaderCell::ReuseIdentifier);
    root->addSubview(grid);

    // The empty-list view becomes the grid's background; until then it waits hidden in the root.
    auto empty = build.make<platform::View>();
    empty->setHidden(true);
    root->addSubview(empty);
    auto label = build.make<platform::Label>();
    label->setTranslatesAutoresizingMaskIntoConstraints(false);
    label->setNumberOfLines(0);
    label->setTextAlignment(platform::TextAlignment::Center);
    label->setFont(platform::Font::systemFont(17));
    empty->addSubview(label);
    auto vertical = label->centerYAnchor().constraintEqualTo(empty->centerYAnchor(), 0);
    // The label is centred and at least 40 narrower than its parent: in a view 375 wide it takes
    // at most 335, leaving 20 or more on each side.
    platform::LayoutConstraint::activate({vertical, label->centerXAnchor().constraintEqualTo(empty->centerXAnchor()),
                                          label->widthAnchor().constraintLessThanOrEqualTo(empty->widthAnchor(), -40)});
    build.outlet("collectionView", grid);
    build.outlet("noResultsView", empty);
    build.outlet("noResultsLabel", label);
    build.outlet("noResultsLabelVerticalConstraint", vertical);
}

// The search row and header layouts are registered along with the screen's own, since the grid in
// buildSceneContents refers to both by reuse identifier.
void NUVLearnMultipleAssetCollectionViewControllerTavix::registerLayout() {
    platform::LayoutResource::registerLayout(LayoutName, [](platform::LayoutBuilder& build) { buildSceneContents(build); });
    NUVLearnMultipleAssetSearchBarResuableView::registerLayout();
    NUVGuidedLearningTavixHeaderCell::registerLayout();
}

// For this class itself both names are the same, so the condition cannot hold and the base class
// does the loading.
void NUVLearnMultipleAssetCollectionViewControllerTavix::loadView() {
    // A subclass without a layout of its own takes this screen's.
    if (!platform::LayoutResource::exists(std::string(bareClassName())) && platform::LayoutResource::exists(LayoutName)) {
        auto self = std::static_pointer_cast<platform::ViewController>(shared_from_this());
        // Passing the screen as owner lets the outlets connect to it even though the layout bears
        // another class's name. The first top-level object that is a view becomes the screen's
        // view.
        for (auto& object : platform::LayoutResource::load(LayoutName, self))
            if (auto root = std::dynamic_pointer_cast<platform::View>(object)) {
                setView(root);
                return;
            }
    }
    ViewController::loadView();
}

void NUVLearnMultipleAssetCollectionViewControllerTavix::viewDidLoad() {
    ViewController::viewDidLoad();
    // The empty-list view leaves the tree when it stops being the background: held here.
    noResultsViewHeld_ = noResultsView();
    if (auto grid = collectionView()) {
        grid->setBackgroundColor(NUVColorAdditions::viewBackgroundColor());
        grid->setFrame(view()->bounds());
    }
    // Paddings set before the view loads are overwritten here. The top one changes again in
    // layoutCollectionView, which sets it from the search flag; the bottom one stays until a
    // setter changes it.
    topCellPading_ = DefaultCellPadding;
    bottomCellPading_ = DefaultCellPadding;
    // The observers hold the screen weakly, so a registration does not keep it alive, and a
    // notification that arrives after it is gone does nothing.
    std::weak_ptr<platform::ViewController> weak = std::static_pointer_cast<platform::ViewController>(shared_from_this());
    auto& center = platform::NotificationCenter::defaultCenter();
    mediaPlayerObserver_ = center.observe(MediaPlayerDidCloseNotification, nullptr, nullptr,
                                          [weak](const platform::Notification& notification) {
                                              if (auto self = std::dynamic_pointer_cast<NUVLearnMultipleAssetCollectionViewControllerTavix>(weak.lock()))
                                                  self->mediaPlayerClosed(notification);
                                          });
    trainingModeObserver_ = center.observe(TrainingModeChangeNotification, nullptr, nullptr,
                                           [weak](const platform::Notification& notification) {
                                               if (auto self = std::dynamic_pointer_cast<NUVLearnMultipleAssetCollectionViewControllerTavix>(weak.lock()))
                                                   self->trainingModeChanged(notification);
                                           });
}

// The search flag is read once, when the data source is made. Switching it later changes padding
// and offset but not the kind of data source, so it has to be set before the first appearance.
std::shared_ptr<NUVLearnMultipleAssetCollectionControllerTavix> NUVLearnMultipleAssetCollectionViewControllerTavix::instantiateDataSource() {
    if (searchEnabled_) {
        if (auto grid = collectionView())
            grid->setContentInsetAdjustmentBehavior(platform::ScrollView::ContentInsetAdjustment::Never);
        return NUVLearnMultipleAssetSearchableCollectionControllerTavix::make();
    }
    return NUVLearnMultipleAssetCollectionControllerTavix::make();
}

// Needs a loaded view, because the grid is handed over here. A subclass may return null from
// instantiateDataSource; the screen then stays without a data source and the next appearance tries
// again. The modal flag counts only if it is set before this runs.
void NUVLearnMultipleAssetCollectionViewControllerTavix::initCollectionViewDelegate() {
    collectionDataController_ = instantiateDataSource();
    if (!collectionDataController_) return;
    if (showAsFullScreenModal_)
        collectionDataController_->setDelegate(std::static_pointer_cast<platform::ViewController>(shared_from_this()));
    collectionDataController_->setParentNavigationController(navigationController());
    collectionDataController_->attachCollectionView(collectionView());
}

// The data source must exist, as it is dereferenced unchecked. The header description is passed on
// only here: unlike the counts, a later change to it does not reach the data source through
// reloadData.
void NUVLearnMultipleAssetCollectionViewControllerTavix::handHeaderToDataSource() {
    auto& source = *collectionDataController_;
    source.setHeaderDescription(headerDescription_);
    source.setTotalSectionCount(totalSectionCount_);
    source.setCompletedSectionCount(completedSectionCount_);
    source.setTotalEntityCount(totalEntityCount_);
    source.setCompletedEntityCount(completedEntityCount_);
    source.setShowProgress(showProgress_);
    source.setTopCellPading(topCellPading_);
}

// Does nothing until the first appearance has made the data source, so configuration can be set
// earlier in any order.
void NUVLearnMultipleAssetCollectionViewControllerTavix::reloadData() {
    auto source = collectionDataController_;
    if (!source) return;
    source->setAssetIDs(assetIDs_);
    source->setPrincipalCategoryID(principalCategoryID_);
    source->setSearchFetchedResultsController(searchFetchedResultsController_);
    source->setAsyncImageLoad(false);
    source->setTotalSectionCount(totalSectionCount_);
    source->setCompletedSectionCount(completedSectionCount_);
    source->setTotalEntityCount(totalEntityCount_);
    source->setCompletedEntityCount(completedEntityCount_);
    source->setShowProgress(showProgress_);
    // The asset IDs, category and search controller have to be in place before this call, and the
    // display order and the results message come after it because they depend on the fetched
    // results.
    source->initFetchedResultsControllers();
    source->setPresentationType(presentationType_);
    layoutCollectionView(view()->frame().size);
    if (useDisplayOrder_) source->createDisplayOrder();
    updateResultsMessage();
    // The layout pass is forced so that updateContentOffset, called next, reads the content size
    // of the new data and not that of the old.
    if (auto grid = collectionView()) {
        grid->reloadData();
        grid->layoutIfNeeded();
    }
    updateContentOffset();
}

// The size argument is ignored here and the width comes from the grid's current bounds, so the
// grid must already have its new size for a phone row to fit. Overrides may use the argument.
void NUVLearnMultipleAssetCollectionViewControllerTavix::layoutCollectionView(platform::Size) {
    topCellPading_ = searchEnabled_ ? SearchTopPadding : 0;
    auto source = collectionDataController_;
    if (!source) return;
    source->setTopCellPading(topCellPading_);
    source->setBottomCellPading(bottomCellPading_);
    auto grid = collectionView();
    if (!grid) return;
    // A phone row is as wide as the list: the spacing rule then leaves no side insets.
    if (auto flow = std::dynamic_pointer_cast<platform::FlowLayout>(grid->collectionViewLayout());
        flow && !NUVDeviceAdditions::isTavix() && grid->bounds().size.width > 0)
        flow->setItemSize({grid->bounds().size.width, flow->itemSize().height});
    grid->collectionViewLayout()->invalidateLayout();
}

// Reads the grid's content size, so it belongs after a layout pass. With search on, every call
// also moves the list back to the offset that hides the search row.
void NUVLearnMultipleAssetCollectionViewControllerTavix::updateContentOffset() {
    auto grid = collectionView();
    if (!grid) return;
    auto inset = grid->contentInset();
    if (searchEnabled_) {
        const double content = grid->contentSize().height;
        const double height = grid->bounds().size.height;
        // Short content gets a bottom inset so that the list can scroll at all. With content 300
        // in a grid 600 high, 344 is below 600, so the inset is 600 - 300 + 44 = 344 and the total
        // of 644 exceeds the grid by 44. Otherwise the insets on all four edges are cleared.
        if (content + SearchRowHeight < height) {
            inset.bottom = height - content + SearchRowHeight;
            grid->setContentInset(inset);
        } else {
            grid->setContentInset({});
        }
        grid->setContentOffset({0, SearchHiddenOffset});
    } else {
        // Without search only the top inset is replaced; the other edges and the scroll position
        // stay as they are.
        inset.top = SearchRowHeight;
        grid->setContentInset(inset);
    }
}

// A missing data source or missing fetched results controller counts as an empty list and shows
// the message.
void NUVLearnMultipleAssetCollectionViewControllerTavix::updateResultsMessage() {
    auto grid = collectionView();
    if (!grid) return;
    auto source = collectionDataController_;
    auto controller = source ? source->fetchedResultsController() : nullptr;
    if (controller && !controller->fetchedObjects().empty()) {
        grid->setBackgroundView(nullptr);
        return;
    }
    auto app = platform::Application::shared();
    // The label moves up from the centre by the search row's height plus a visible status bar: a
    // bar of 20 gives 64, a hidden bar or no application object gives 44.
    const double offset = !app || app->isStatusBarHidden() ? SearchRowHeight : app->statusBarFrame().size.height + SearchRowHeight;
    if (auto vertical = noResultsLabelVerticalConstraint()) vertical->setConstant(-offset);
    auto empty = noResultsViewHeld_;
    if (!empty) return;
    empty->setHidden(false);
    empty->setBackgroundColor(NUVColorAdditions::viewLightBackgroundColor());
    if (auto label = noResultsLabel()) {
        label->setTextColor(NUVColorAdditions::colorFromHex(NoResultsTextColor));
        label->setText(NUVLocalization::sharedLocalizer().localizedStringForKey(NoResultsTitleKey));
    }
    grid->setBackgroundView(empty);
}

// The cast matters because a subclass may supply a data source without search; the call then has
// no effect.
void NUVLearnMultipleAssetCollectionViewControllerTavix::clearSearch() {
    if (!searchEnabled_) return;
    if (auto searchable = std::dynamic_pointer_cast<NUVLearnMultipleAssetSearchableCollectionControllerTavix>(collectionDataController_))
        searchable->clearSearch();
}

// The pending layout is finished first because layoutCollectionView takes the row width from the
// grid's bounds.
void NUVLearnMultipleAssetCollectionViewControllerTavix::mediaPlayerClosed(const platform::Notification&) {
    view()->layoutIfNeeded();
    layoutCollectionView(view()->frame().size);
}

// Without a learner ID the list stays as it was.
void NUVLearnMultipleAssetCollectionViewControllerTavix::trainingModeChanged(const platform::Notification&) {
    if (NUVAppSession::sharedSession().learnerID()) reloadData();
}

// Only the first appearance loads data; later ones keep the data source and its contents and just
// redo the layout and offset. Waiting until now also lets the caller finish the configuration
// after creating the screen.
void NUVLearnMultipleAssetCollectionViewControllerTavix::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    if (!collectionDataController_) {
        initCollectionViewDelegate();
        if (collectionDataController_) {
            handHeaderToDataSource();
            reloadData();
        }
    }
    layoutCollectionView(view()->bounds().size);
    updateContentOffset();
}

// Repeats the layout with the bounds the grid has once on screen, and leaves the scroll offset
// alone.
void NUVLearnMultipleAssetCollectionViewControllerTavix::viewDidAppear(bool animated) {
    ViewController::viewDidAppear(animated);
    layoutCollectionView(view()->bounds().size);
}

// Matches the message to the current results without reloading the grid.
void NUVLearnMultipleAssetCollectionViewControllerTavix::viewWillDisappear(bool animated) {
    ViewController::viewWillDisappear(animated);
    updateResultsMessage();
}

void NUVLearnMultipleAssetCollectionViewControllerTavix::viewWillTransitionToSize(
    platform::Size size, const std::shared_ptr<platform::TransitionCoordinator>& coordinator) {
    ViewController::viewWillTransitionToSize(size, coordinator);
    // The grid may still have its old width at this point, so the step below repeats the layout
    // during the transition.
    layoutCollectionView(size);
    if (!coordinator) return;
    std::weak_ptr<platform::ViewController> weak = std::static_pointer_cast<platform::ViewController>(shared_from_this());
    // Holds the screen weakly and is handed over twice, as the animation and as the completion, so
    // the final pass works with the settled bounds. The offset follows the layout because it
    // depends on the grid's height and content.
    auto step = [weak, size](const platform::TransitionCoordinator&) {
        if (auto self = std::dynamic_pointer_cast<NUVLearnMultipleAssetCollectionViewControllerTavix>(weak.lock())) {
            self->layoutCollectionView(size);
            self->updateContentOffset();
        }
    };
    coordinator->animateAlongsideTransition(step, step);
}

}  // namespace zova
