/*
 * Pages through a learner's assets, one record to a page, on phone and tablet. A source is chosen
 * first (asset ids, a search's results or a category), and from it come the list of pages and the
 * index of the current one. Loading the view picks a toolbar manager for the device, then either
 * configures the pages or asks the network for assets the store does not have. Appearing sizes the
 * grid and dresses the bars, and disappearing gives the stack's bar its look back. Callbacks that
 * run later hold the pager weakly, so it can go away while they wait.
 */
#include "Zova/learn/ui/NUVLearnAssetDetailViewController.hpp"

#include <algorithm>

#include "Platform/net/URLSessionTask.hpp"
#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/runtime/Log.hpp"
#include "Platform/runtime/OperationQueue.hpp"
#include "Platform/runtime/Timer.hpp"
#include "Platform/storage/Device.hpp"
#include "Platform/store/FetchRequest.hpp"
#include "Platform/store/FetchedResultsController.hpp"
#include "Platform/store/Predicate.hpp"
#include "Platform/ui/controllers/BarButtonItem.hpp"
#include "Platform/ui/controllers/NavigationBar.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controllers/NavigationItem.hpp"
#include "Platform/ui/controllers/Toolbar.hpp"
#include "Platform/ui/controls/Button.hpp"
#include "Platform/ui/controls/ProgressView.hpp"
#include "Platform/ui/core/Color.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/gestures/TapGesture.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Platform/ui/lists/layouts/FlowLayout.hpp"
#include "Platform/ui/lists/table/ListView.hpp"
#include "Platform/ui/presentations/AlertDialog.hpp"
#include "Platform/ui/testing/Describe.hpp"
#include "Zova/foundation/NUVApplicationAdditions.hpp"
#include "Zova/kit/NUVLoadingOverlayView.hpp"
#include "Zova/learn/ui/NUVFetchedAssetPositions.hpp"
#include "Zova/kit/NUVRemoteNotificationController.hpp"
#include "Zova/kit/NUVStoryboardAdditions.hpp"
#include "Zova/kit/NUVUpDownNavigationView.hpp"
#include "Zova/learn/data/NUVLearnAssetMetaData.hpp"
#include "Zova/learn/data/NUVLearnAssetUserData.hpp"
#include "Zova/learn/data/NUVLearnNetworkService.hpp"
#include "Zova/learn/data/NUVLearnPersistentService.hpp"
#include "Zova/learn/ui/NUVLearnAssetDetailCollectionView.hpp"
#include "Zova/learn/ui/NUVLearnAssetDetailCollectionViewCell.hpp"
#include "Zova/learn/ui/NUVLearnAssetDetailToolbarManager.hpp"
#include "Zova/learn/ui/NUVLearnAssetDetailToolbarManagerTavix.hpp"
#include "Zova/localization/NUVLocalization.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/store/NUVPersistentStore.hpp"
#include "Zova/tasks/NUVCommonAlerts.hpp"
#include "Zova/telemetry/data/NUVMetricsEvent.hpp"
#include "Platform/ui/core/InterfaceOrientation.hpp"

namespace zova {

namespace {

constexpr const char* PagerLogCategory = "learn";

bool pagerIsTablet() { return platform::Device::current().idiom() == platform::Device::Idiom::Tablet; }

// Holds for a record when at least one of its categories carries the id, so a record in several
// categories is found under each of them.
platform::Predicate pagerCategoryMember(std::int64_t categoryID) {
    return platform::Predicate::any("metaData.categories", platform::Key("principalCategoryID") == categoryID);
}

// The publication time decides the order, the modification time breaks a tie, and the title
// settles what is still equal.
std::vector<platform::SortDescriptor> pagerThreeKeys() {
    return {{"metaData.publishedTimestamp", false}, {"metaData.modifiedTimestamp", false}, {"metaData.title", false}};
}

}  // namespace

NUVLearnAssetDetailViewController::NUVLearnAssetDetailViewController() {
    // These strings are the names by which the scene connects its outlets, so renaming one means
    // changing the scene as well.
    declareOutlet("collectionView", collectionView_);
    declareOutlet("toolBar", toolBar_);
    declareOutlet("topToolBar", topToolBar_);
    declareOutlet("topToolBarHeight", topToolBarHeight_);
    declareOutlet("customNavigationBar", customNavigationBar_);
    declareOutlet("collectionViewWidthConstraint", collectionViewWidthConstraint_);
    declareOutlet("topToToolBarTopConstraint", topToToolBarTopConstraint_);
    declareOutlet("layoutConstraintSeperatorTrailing", layoutConstraintSeperatorTrailing_);
    declareOutlet("downloadButton", downloadOutlet_);
    declareOutlet("trashButton", trashOutlet_);
    declareOutlet("favoriteButton", favoriteOutlet_);
    declareOutlet("fixedSpacer", fixedSpacerOutlet_);
}

NUVLearnAssetDetailViewController::~NUVLearnAssetDetailViewController() {
    // Only the phone branch of viewDidLoad makes this queue; it is null on a tablet or when the
    // view was never loaded.
    if (lazyQueue_) lazyQueue_->cancelAllOperations();
    if (tapBehindGR_) {
        // The recognizer is taken off whichever view holds it now, since that view may live longer
        // than the pager.
        if (auto owner = tapBehindGR_->view()) owner->removeGestureRecognizer(tapBehindGR_);
    }
    // An overlay on the pager's own view goes with it (and its window may be going too): only one
    // placed elsewhere is taken off.
    if (loadingView_)
        if (auto parent = loadingView_->superview(); parent && parent != viewIfLoaded()) loadingView_->removeFromSuperview();
    // The timer's block holds the pager weakly, so this only spares a pointless firing after the
    // pager has gone.
    if (clearInactiveNotificationTimer_) clearInactiveNotificationTimer_->invalidate();
}

std::shared_ptr<NUVLearnAssetDetailViewController> NUVLearnAssetDetailViewController::instantiate() {
    // Gives null when the storyboard's controller is of another class, so callers have to test the
    // result.
    return std::dynamic_pointer_cast<NUVLearnAssetDetailViewController>(NUVStoryboardAdditions::instantiateLearnAssetDetailVC());
}

std::shared_ptr<platform::View> NUVLearnAssetDetailViewController::customNavigationBar() const {
    return customNavigationBar_.lock();
}

// Has to run before applyToolbarManager. The manager holds the items weakly, so without the strong
// references kept here an item taken off a bar could be freed and could not be put back. Each
// reference is filled only while it is empty, so calling this again replaces nothing.
void NUVLearnAssetDetailViewController::setOutletsFromScene() {
    // The scene's items live in its bars only while shown there: the pager keeps them (the scene
    // hands them over as it makes them; a scene of another making only fills the outlets).
    if (!downloadButton_) downloadButton_ = downloadOutlet_.lock();
    if (!trashButton_) trashButton_ = trashOutlet_.lock();
    if (!favoriteButton_) favoriteButton_ = favoriteOutlet_.lock();
    if (!fixedSpacer_) fixedSpacer_ = fixedSpacerOutlet_.lock();
}

// Sources, order and current page.

void NUVLearnAssetDetailViewController::initFetchedResultsControllers() {
    // Sources are tried in a fixed order: explicit asset ids, then a search's controller, then a
    // category. With none of them the present controller stays in use. Without a learner the
    // method ends before it changes anything, because the queries built here are limited to that
    // learner's records.
    auto learner = NUVAppSession::sharedSession().learnerID();
    if (!learner) {
        platform::Log::info(PagerLogCategory, "learnerID is nil");
        return;
    }
    const bool training = NUVAppSession::sharedSession().isTrainingMode();
    const auto visibleInTraining = platform::Key("metaData.visibleInTrainingMode") == true;
    const auto mine = platform::Key("learnerID") == *learner;
    std::optional<platform::FetchRequest> request;

    if (assetIDs_) {
        platform::Array ids;
        for (auto id : *assetIDs_) ids.push_back(id);
        // An id matches either a record's own asset id or its principal asset id: asking for 7
        // fetches the record numbered 7 and also one whose principalAssetID is 7.
        auto predicate = mine && (platform::Key("assetID").in(ids) || platform::Key("metaData.principalAssetID").in(ids));
        if (training) predicate = predicate && visibleInTraining;
        const auto type = platform::Key("metaData.resourceAssetType");
        // Courses and recommendations are fetched only when their type is asked for. With "COURSE"
        // the fetch holds just courses; with another type, or with none set, it holds everything
        // except these two kinds.
        if (resourceType_ == "COURSE" || resourceType_ == "RECOMMENDATION")
            predicate = predicate && (type == *resourceType_);
        else
            predicate = predicate && (type != "COURSE" && type != "RECOMMENDATION");
        request.emplace(NUVLearnAssetUserData::entityName(), predicate);
        request->sortDescriptors = pagerThreeKeys();
    } else if (searchFetchedResultsController_) {
        // A search's controller is used as it stands: neither the learner condition nor the
        // training condition is added to it here.
        setFetchedResultsController(searchFetchedResultsController_);
    } else if (principalCategoryID_) {
        const std::int64_t category = *principalCategoryID_;
        // Shared by category -3 and by other categories flagged as favourite. The time of marking
        // goes in front of the three usual keys, so those only order favourites marked at the same
        // time.
        auto favourites = [&] {
            request.emplace(NUVLearnAssetUserData::entityName(),
                            mine && platform::Key("isFavorite") == true && pagerCategoryMember(category));
            request->sortDescriptors = pagerThreeKeys();
            request->sortDescriptors.insert(request->sortDescriptors.begin(), {"favoriteMarkedTimestamp", false});
        };
        // Ids -1 to -5 have queries of their own, and every other id falls to the default. Where a
        // fetchLimit is set, the sort order decides which records make the cut, so changing the
        // keys also changes which pages exist.
        switch (category) {
        case -1:
            request.emplace(NUVLearnAssetUserData::entityName(), mine && pagerCategoryMember(category));
            request->sortDescriptors = pagerThreeKeys();
            request->fetchLimit = 6;
            break;
        case -2:
            request.emplace(NUVLearnAssetUserData::entityName(),
                            mine && platform::Key("isCompleted") == false &&
                                platform::Key("metaData.visibleInWhatsNew") == true && pagerCategoryMember(category));
            request->sortDescriptors = pagerThreeKeys();
            request->fetchLimit = 20;
            break;
        case -3:
            favourites();
            break;
        case -4:
            request.emplace(NUVLearnAssetUserData::entityName(),
                            mine && platform::Key("isRecentlyViewed") == true && pagerCategoryMember(category));
            request->sortDescriptors = {{"recentlyViewedTimestamp", false}};
            request->fetchLimit = 20;
            break;
        case -5:
            request.emplace(NUVLearnAssetUserData::entityName(),
                            mine && platform::Key("isDownloaded") == true &&
                                platform::Key("metaData.isCertificationContent") == false && pagerCategoryMember(category));
            request->sortDescriptors = pagerThreeKeys();
            break;
        default:
            if (isFavoriteCategory_) {
                favourites();
            } else {
                request.emplace(NUVLearnAssetUserData::entityName(),
                                mine && pagerCategoryMember(category) && platform::Key("metaData.visibleInCategory") == true);
                request->sortDescriptors = pagerThreeKeys();
            }
            break;
        }
        // Added after the switch so that it reaches each category's query. Reading the predicate
        // here relies on every case having built its request with one; a new case has to do the
        // same.
        if (training && request) request->predicate = *request->predicate && visibleInTraining;
    }
    if (request) {
        auto context = NUVLearnPersistentService::store().mainObjectContext();
        // Without a context the method stops here, and the controller, the page list and the index
        // stay as they were.
        if (!context) {
            platform::Log::error(PagerLogCategory, "the learn store is not open");
            return;
        }
        setFetchedResultsController(platform::FetchedResultsController::make(std::move(*request), context));
    }
    // The order of these steps matters. The cached list is dropped first, the display order is
    // then built from the new fetch, and the index is counted last, over whichever of the two
    // lists the pages now use.
    assetsCacheValid_ = false;
    if (useDisplayOrder_) (void)createDisplayOrder();
    view()->setBackgroundColor(platform::Color::black());
    createCurrentAssetIndex();
}

// Lines the fetched records up with assetIDs_, all or nothing. Ids {5, 9, 7} over a fetch of 9, 7,
// 5 give the pages 5, 9, 7. If 7 has no record the whole order is dropped, and the pages follow
// the fetch's own order. With no ids it returns false before touching anything.
bool NUVLearnAssetDetailViewController::createDisplayOrder() {
    if (!assetIDs_ || assetIDs_->empty()) return false;
    const auto& controller = fetchedResultsController();
    // Has to live as long as fetched, which may refer to it.
    NUVFetchedAssetPositions::Objects joined;
    const auto& fetched = NUVFetchedAssetPositions::fetchedInOrder(controller.get(), joined);
    // Each id's first fetched asset, by its position in the fetch (which holds the records).
    const NUVFetchedAssetPositions positions(fetched);
    std::vector<std::shared_ptr<NUVLearnAssetUserData>> ordered;
    ordered.reserve(assetIDs_->size());
    for (auto id : *assetIDs_) {
        auto found = positions.first(id);
        if (!found) {
            displayOrderArray_.reset();
            displayOrderIDs_.clear();
            return false;
        }
        // The cast is unchecked: it relies on the fetch holding only NUVLearnAssetUserData
        // records.
        ordered.push_back(std::static_pointer_cast<NUVLearnAssetUserData>(fetched[*found]));
    }
    displayOrderArray_ = std::move(ordered);
    // Kept in step with the records, entry for entry, because createCurrentAssetIndex finds a page
    // by its place in this list.
    displayOrderIDs_ = *assetIDs_;
    return true;
}

// Turns currentAssetID_ into a page index. A right-to-left layout mirrors it: of 5 pages, the
// asset at place 1 gets 5 - 1 - 1 = 3. An id that is not in the list leaves the index as it was.
void NUVLearnAssetDetailViewController::createCurrentAssetIndex() {
    const auto& assets = currentAssets();
    const bool rightToLeft =
        NUVApplicationAdditions::userInterfaceLayoutDirection() == platform::Device::LayoutDirection::RightToLeft;
    const std::uint64_t count = assets.size();
    if (currentAssetID_ == 0) {
        // Id 0 means no asset was chosen, so paging starts at the first page, or at the last one
        // from right to left. The count test keeps the unsigned count - 1 from wrapping round on
        // an empty list.
        currentAssetIndex_ = rightToLeft && count > 0 ? count - 1 : 0;
        return;
    }
    // In display order the pages are the ids' assets, one for one: their ids need no records read.
    if (displayOrderArray_ && displayOrderIDs_.size() == count) {
        // The loop runs on after a match, so the last duplicate decides: ids {4, 8, 4} with
        // current id 4 give index 2 from left to right.
        for (std::uint64_t i = 0; i < count; ++i)
            if (static_cast<std::uint64_t>(displayOrderIDs_[i]) == currentAssetID_) currentAssetIndex_ = rightToLeft ? count - 1 - i : i;
        return;
    }
    for (std::uint64_t i = 0; i < count; ++i) {
        const auto& asset = assets[i];
        // A null entry or a record without an id cannot match, but it still takes up a page, so i
        // goes on counting it.
        if (!asset || !asset->assetID()) continue;
        if (static_cast<std::uint64_t>(*asset->assetID()) == currentAssetID_) currentAssetIndex_ = rightToLeft ? count - 1 - i : i;
    }
}

// A display order, when there is one, takes the place of the fetch. The returned reference points
// into a member: do not hold it across a change of the content, the order or the controller.
const std::vector<std::shared_ptr<NUVLearnAssetUserData>>& NUVLearnAssetDetailViewController::currentAssets() const {
    if (displayOrderArray_) return *displayOrderArray_;
    const auto& controller = fetchedResultsController();
    // The list is asked for on every scroll step and layout pass: read it once per change.
    if (!assetsCacheValid_ || assetsCacheSource_.lock() != controller) {
        assetsCache_.clear();
        if (controller) {
            // An object of another class is kept as null instead of being skipped, so that item
            // numbers in the grid still agree with positions in the fetch.
            for (const auto& object : controller->fetchedObjects())
                assetsCache_.push_back(std::dynamic_pointer_cast<NUVLearnAssetUserData>(object));
        }
        // Remembering the source means a new controller makes the copy stale even if nobody
        // cleared the flag. The pointer is weak, so the cache does not keep an old controller
        // alive.
        assetsCacheSource_ = controller;
        assetsCacheValid_ = true;
    }
    return assetsCache_;
}

void NUVLearnAssetDetailViewController::controllerWillChangeContent(platform::FetchedResultsController&) {
    assetsCacheValid_ = false;
}

void NUVLearnAssetDetailViewController::controllerDidChangeContent(platform::FetchedResultsController&) {
    // Cleared a second time because a read between the two notifications fills the cache again
    // with what the fetch held at that moment.
    assetsCacheValid_ = false;
}

std::shared_ptr<NUVLearnAssetUserData> NUVLearnAssetDetailViewController::assetForIndexPath(const platform::IndexPath& path) const {
    const auto& assets = currentAssets();
    // The grid can ask for a path that the list no longer reaches after records have gone; that
    // gives null instead of a read past the end.
    return path.item() < assets.size() ? assets[path.item()] : nullptr;
}

std::optional<platform::IndexPath> NUVLearnAssetDetailViewController::currentIndexPath() const {
    auto grid = collectionView();
    // Without visible cells, as before the first layout, no page lies under the centre.
    if (!grid || grid->visibleCells().empty()) return std::nullopt;
    const auto frame = grid->frame();
    // The point is in content coordinates, so the scroll offset is added to the middle of the
    // grid. With a 400-point grid at x 0 and an offset of 800, x is 200 + 800 = 1000, inside the
    // third 400-point page.
    const platform::Point centre{frame.midX() + grid->contentOffset().x, grid->contentOffset().y + grid->bounds().height() / 2};
    return grid->indexPathForItemAtPoint(centre);
}

std::shared_ptr<NUVLearnAssetDetailCollectionViewCell> NUVLearnAssetDetailViewController::currentCell() const {
    auto path = currentIndexPath();
    auto grid = collectionView();
    if (!path || !grid) return nullptr;
    return std::dynamic_pointer_cast<NUVLearnAssetDetailCollectionViewCell>(grid->cellForItem(*path));
}

// The page on screen decides, so the answer follows a scroll even before currentAssetIndex_ is
// brought up to date. The stored index serves while there is no cell, and an index past the list
// gives null.
std::shared_ptr<NUVLearnAssetUserData> NUVLearnAssetDetailViewController::currentAsset() const {
    if (auto cell = currentCell(); cell && cell->asset()) return cell->asset();
    const auto& assets = currentAssets();
    if (currentAssetIndex_ < assets.size()) return assets[currentAssetIndex_];
    return nullptr;
}

void NUVLearnAssetDetailViewController::markCurrentAsset(const std::shared_ptr<NUVLearnAssetUserData>& asset) {
    markedAsset_ = asset;
    // Set ahead of createCurrentAssetIndex, which searches by it. A null asset, or one without an
    // id, becomes 0 and sends the index to the starting page.
    currentAssetID_ = asset && asset->assetID() ? static_cast<std::uint64_t>(*asset->assetID()) : 0;
    createCurrentAssetIndex();
    setNeedChange(true);
    updateNavigationBarItems();
    updateToolBarItems();
}

// Lifecycle.

void NUVLearnAssetDetailViewController::viewDidLoad() {
    setOutletsFromScene();
    NUVFetchedResultsViewController::viewDidLoad();
    auto self = std::dynamic_pointer_cast<NUVLearnAssetDetailViewController>(shared_from_this());
    std::weak_ptr<NUVLearnAssetDetailViewController> weak = self;
    const bool tablet = pagerIsTablet();
    if (!tablet) {
        lazyQueue_ = std::make_shared<platform::OperationQueue>("learn.assetDetail.images");
        lazyQueue_->setMaxConcurrentOperationCount(1);
        toolbarManager_ = std::make_shared<NUVLearnAssetDetailToolbarManager>();
        topToolBarHidden(true);
    } else {
        if (auto bar = topToolBar()) {
            // The action holds the pager weakly: the item sits in a bar of the pager's own view,
            // and a strong capture would let the two keep each other alive.
            auto closeItem = std::make_shared<platform::BarButtonItem>(
                NUVLocalization::sharedLocalizer().localizedStringForKey(CloseTitleKey), platform::BarButtonItem::Style::Plain,
                self, platform::Action("close", [weak](platform::Object*, const platform::Event*) {
                    if (auto pager = weak.lock()) pager->close();
                }));
            bar->setItems({closeItem});
        }
        if (shownAsModalOnTavix_)
            toolbarManager_ = std::make_shared<NUVLearnAssetDetailToolbarManager>();
        else
            toolbarManager_ = std::make_shared<NUVLearnAssetDetailToolbarManagerTavix>();
    }
    applyToolbarManager();
    resetFavoriteButton();

    if (!tablet) {
        auto grid = collectionView();
        if (searchFetchedResultsController_ && grid) {
            grid->setPagingEnabled(false);
            grid->setDisableScrolling(true);
        }
        if (externalCustomNavigationInstalled_) {
            if (externalUpDownNavigationView_)
                rightButtonItem_ = platform::BarButtonItem::withCustomView(externalUpDownNavigationView_);
            // A clear, disabled item with an empty view fills the title's place, so nothing is
            // drawn there and nothing answers a tap.
            auto empty = platform::BarButtonItem::withCustomView(std::make_shared<platform::View>());
            empty->setEnabled(false);
            empty->setTintColor(platform::Color::clear());
            titleItem_ = empty;
            if (grid) grid->setScrollEnabled(false);
        } else {
            rightButtonItem_ = platform::BarButtonItem::withCustomView(upDownnavigationView());
            configureNavigationBarForNewsNavigation();
        }
    }
    downloadedAssetIndex_ = -1;
    // With no records in the store, configuring waits: showNoPages calls
    // configureLearnAssetDetailView itself once the network has delivered the assets.
    if (currentAssets().empty())
        showNoPages();
    else
        configureLearnAssetDetailView();

    // The notification's data is cleared after a delay. If the pager leaves its container sooner,
    // didMoveToParent clears it, and the destructor stops a timer still waiting.
    if (NUVRemoteNotificationController::sharedController().hasInactivePushNotifcations()) {
        clearInactiveNotificationTimer_ = platform::Timer::scheduledTimerWithTimeInterval(
            ClearInactiveNotificationDelay, false, [weak](platform::Timer&) {
                if (auto pager = weak.lock()) pager->clearInactiveStateNotificationUserInfo();
            });
    }
}

// Hands over the items and bars before initializeInterface, because that is the step that places
// them; one set later would be missing until the next placing. The manager refers back to the
// pager weakly, so the pager owning the manager makes no cycle.
void NUVLearnAssetDetailViewController::applyToolbarManager() {
    if (!toolbarManager_) return;
    auto self = std::dynamic_pointer_cast<NUVLearnAssetDetailViewController>(shared_from_this());
    toolbarManager_->setViewController(self);
    toolbarManager_->setTrashButton(trashButton_);
    toolbarManager_->setFavoriteButton(favoriteButton_);
    toolbarManager_->setFixedSpacer(fixedSpacer_);
    toolbarManager_->setToolBar(toolBar());
    toolbarManager_->setDownloadButton(downloadButton_);
    toolbarManager_->setNavigationItem(navigationItem());
    // Outside a navigation stack the manager is left without a navigation bar.
    if (auto stack = navigationController()) toolbarManager_->setNavigationBar(stack->navigationBar());
    toolbarManager_->initializeInterface();
    toolbarManager_->setAsset(currentAsset());
}

// Asks the network for the assets by id. Both outcomes move to the main queue before touching
// views, take the loading overlay off first and go on in its completion. The weak pointer is
// locked anew at each stage, since the pager may have gone in between.
void NUVLearnAssetDetailViewController::showNoPages() {
    std::weak_ptr<NUVLearnAssetDetailViewController> weak =
        std::dynamic_pointer_cast<NUVLearnAssetDetailViewController>(shared_from_this());
    // A copy, so that the failure branch reports the ids that were asked for even if assetIDs_ has
    // changed by then.
    const auto requested = assetIDs_;
    remoteAssetsByAssetIDs(
        assetIDs_,
        [weak] {
            platform::DispatchQueue::main()->async([weak] {
                auto pager = weak.lock();
                if (!pager) return;
                pager->removeLoadingViewCompletion([weak] {
                    auto shown = weak.lock();
                    if (!shown) return;
                    if (auto grid = shown->collectionView()) grid->setHidden(false);
                    if (auto bar = shown->toolBar()) bar->setHidden(false);
                    shown->configureLearnAssetDetailView();
                });
            });
        },
        [weak, requested] {
            platform::DispatchQueue::main()->async([weak, requested] {
                auto pager = weak.lock();
                if (!pager) return;
                // One event for each requested id; without an id list the loop runs over an empty
                // vector and reports nothing.
                for (auto id : requested.value_or(std::vector<std::int64_t>{}))
                    NUVMetricsEvent::captureEvent(NUVMetricsEvent::ContentUnavailableEventType, platform::Dictionary{{"AssetID", id}});
                pager->removeLoadingViewCompletion([weak] { if (auto shown = weak.lock()) shown->leaveWithoutPages(); });
            });
        });
}

// Leaves in a way that suits how the pager was shown. A modal is dismissed and the alert goes over
// its presenter. A phone pager in a stack is popped first. A full-screen tablet pager stays, with
// its buttons removed, under an alert on the stack.
void NUVLearnAssetDetailViewController::leaveWithoutPages() {
    if (auto bar = toolBar()) bar->setHidden(true);
    auto self = std::dynamic_pointer_cast<NUVLearnAssetDetailViewController>(shared_from_this());
    std::weak_ptr<NUVLearnAssetDetailViewController> weak = self;
    auto navigation = navigationController();
    if (pagerIsTablet()) {
        if (toolbarManager_) toolbarManager_->removeAllButtons();
        if (shownAsModalOnTavix_ && presentingViewController()) {
            // Read before the dismissal, because afterwards the pager may have no presenter left
            // to ask.
            std::weak_ptr<platform::ViewController> presenter = presentingViewController();
            dismissModalViewControllerAnimatedCompletion([presenter] {
                if (auto host = presenter.lock()) (void)NUVCommonAlerts::showContentUnavailableAlert(host);
            });
        } else if (navigation) {
            (void)NUVCommonAlerts::showContentUnavailableAlert(navigation);
        }
        return;
    }
    if (presentedAsModal_ && presentingViewController()) {
        std::weak_ptr<platform::ViewController> presenter = presentingViewController();
        dismissModalViewControllerAnimatedCompletion([weak, presenter] {
            auto pager = weak.lock();
            auto host = presenter.lock();
            // The pager is still presented: the alert goes over the screen it came from.
            if (pager && pager->presentingViewController() && host) (void)NUVCommonAlerts::showContentUnavailableAlert(host);
            else if (!pager && host) (void)NUVCommonAlerts::showContentUnavailableAlert(host);
        });
        return;
    }
    if (!navigation) return;
    navigation->popViewController(true);
    // The host is found through the local navigation, since a popped pager may no longer reach its
    // stack. The stack's parent comes first, and the stack itself serves when it has none.
    std::shared_ptr<platform::ViewController> host = navigation->parent();
    if (!host) host = navigation;
    std::weak_ptr<platform::ViewController> weakHost = host;
    // After the pop's transition, so that the alert is presented from a settled screen.
    platform::DispatchQueue::main()->async([weakHost] {
        if (auto shown = weakHost.lock()) (void)NUVCommonAlerts::showContentUnavailableAlert(shown);
    });
}

// Gives the grid its width and page size before the pager shows. The phone goes by its original
// size or the bounds. The tablet goes by a size left over from a transition if there is one, and
// otherwise by the way it is presented.
void NUVLearnAssetDetailViewController::viewWillAppear(bool animated) {
    NUVFetchedResultsViewController::viewWillAppear(animated);
    addObservers();
    const bool tablet = pagerIsTablet();
    auto navigation = navigationController();
    auto grid = collectionView();
    auto width = collectionViewWidthConstraint();
    const auto bounds = view()->bounds();
    if (!tablet) {
        // The bar itself is hidden, back button and all.
        // The toolkit's stack shows its bar again on its own layout unless told through the
        // controller: both ways end there.
        if (navigation) navigation->setNavigationBarHidden(true, false);
        if (auto bar = customNavigationToolbar()) {
            // Empty images replace the bar's default background and shadow line, so the page shows
            // through behind the white items.
            bar->setBackgroundImage(std::make_shared<platform::Image>(0, 0, platform::Data{}));
            bar->setShadowImage(std::make_shared<platform::Image>(0, 0, platform::Data{}));
            bar->setBackgroundColor(platform::Color::clear());
            bar->setTintColor(platform::Color::white());
        }
        if (width) width->setConstant(palmetOriginalSize_.width > 0 ? palmetOriginalSize_.width : bounds.width());
        updateCollectionViewWithSize(bounds.size, false);
    } else {
        if (auto bar = customNavigationToolbar()) bar->setHidden(true);
        if (tavixViewTransitionSize_.width <= 0 && tavixViewTransitionSize_.height <= 0) {
            bool modal = false;
            if (shownAsModalOnTavix_) {
                // A compact modal fills the width and shows the top bar with its close item. In
                // regular width the modal is a square of fixed side without that bar.
                if (isCompactMode()) {
                    topToolBarHidden(false);
                    if (width) width->setConstant(bounds.width());
                } else {
                    topToolBarHidden(true);
                    if (width) width->setConstant(tavixModalSquareSize_);
                    modal = true;
                }
            } else {
                if (width) width->setConstant(bounds.width());
                if (auto bar = toolBar()) bar->setHidden(true);
            }
            // Only the full-screen pager restyles the stack's bar; viewWillDisappear undoes it.
            if (!shownAsModalOnTavix_ && navigation) darkenStackBar(*navigation->navigationBar());
            updateCollectionViewWithSize(bounds.size, modal);
        } else {
            // The bounds may not have caught up with the transition yet, so the recorded size is
            // used instead. It is cleared afterwards, and the next appearance measures afresh
            // unless a new transition has come.
            if (width) width->setConstant(tavixViewTransitionSize_.width);
            updateCollectionViewWithSize(tavixViewTransitionSize_, shownAsModalOnTavix_);
            tavixViewTransitionSize_ = {};
        }
    }
    // Pages run under the translucent toolbar.
    if (auto bottom = topToToolBarTopConstraint()) bottom->setActive(false);
    if (grid) grid->setNeedsUpdateConstraints();
    // Runs after the width and page size are set, because the full-screen tablet's manager may
    // change the view's bounds and lay it out at once, with the constraints as they stand.
    if (toolbarManager_) toolbarManager_->makeViewWillAppearChanges();

    if (currentAssets().empty()) return;
    auto cell = currentCell();
    if (cell) cell->repositionTitle();
    // A rating above 0 is sent again at each appearance, while 0 or none counts as unrated and
    // sends nothing. A failure is ignored here, as the next appearance sends the rating again
    // anyway.
    if (auto asset = currentAsset(); asset && asset->learnerRating().value_or(0) > 0 && asset->assetID()) {
        std::weak_ptr<NUVLearnAssetDetailCollectionViewCell> weakCell = cell;
        NUVLearnNetworkService::rateAsset(
            *asset->assetID(), *asset->learnerRating(),
            [weakCell](const std::optional<platform::Value>&) {
                // The table is reloaded on the main queue, and the cell is held weakly because the
                // answer may come after the page has gone.
                platform::DispatchQueue::main()->async([weakCell] {
                    if (auto page = weakCell.lock())
                        if (auto table = page->tableView()) table->reloadData();
                });
            },
            [](const platform::Error&) {});
    }
    // Reloaded now as well, so that the page does not wait for the rating request to come back.
    if (cell)
        if (auto table = cell->tableView()) table->reloadData();
}

void NUVLearnAssetDetailViewController::viewDidAppear(bool animated) {
    NUVFetchedResultsViewController::viewDidAppear(animated);
    // The test keeps later appearances from adding a second bar. A manager places the bar by the
    // size of the bar it sits on, which is why this waits until the view has appeared.
    if (toolbarManager_ && !toolbarManager_->downloadProgressBar()) toolbarManager_->createProgressView();
    const auto bounds = view()->bounds();
    if (pagerIsTablet()) {
        if (shownAsModalOnTavix_) {
            installGestureRecognizer();
        } else if (auto width = collectionViewWidthConstraint(); width && width->constant() <= 0) {
            // Never sized (the view had no size when about to appear): at once, nothing to animate from.
            width->setConstant(bounds.width());
            view()->layoutIfNeeded();
            updateCollectionViewWithSize(bounds.size, false);
        } else if (width && width->constant() != bounds.width()) {
            // The view changed size between the two appear calls, say from a constraint of 768 to
            // bounds of 1024. The constraint moves to the new width over 0.2 seconds, and the
            // pages are resized only in the completion, once that width has settled.
            std::weak_ptr<NUVLearnAssetDetailViewController> weak =
                std::dynamic_pointer_cast<NUVLearnAssetDetailViewController>(shared_from_this());
            platform::View::animate(
                0.2,
                [weak] {
                    auto pager = weak.lock();
                    if (!pager) return;
                    // The bounds are read again here, not captured, so the animation ends at the
                    // width the view has when it runs.
                    if (auto constraint = pager->collectionViewWidthConstraint()) constraint->setConstant(pager->view()->bounds().width());
                    pager->view()->layoutIfNeeded();
                },
                [weak](bool) {
                    if (auto pager = weak.lock()) pager->updateCollectionViewWithSize(pager->view()->bounds().size, false);
                });
        } else {
            updateCollectionViewWithSize(bounds.size, false);
        }
    } else {
        updateCollectionViewWithSize(bounds.size, shownAsModalOnTavix_);
    }
    auto navigation = navigationController();
    if (navigation) navigation->navigationBar()->setTintColor(platform::Color::white());
    // Without pages there is no title or button state to bring up to date, and the delegate and
    // the pop gesture are left alone as well.
    if (currentAssets().empty()) return;
    if (auto cell = currentCell()) cell->repositionTitle();
    updateNavigationBarItems();
    updateToolBarItems();
    // The bounce transition serves the push only.
    if (navigation) navigation->setDelegate(nullptr);
    enableInteractivePopGestureRecognizer();
}

void NUVLearnAssetDetailViewController::viewWillDisappear(bool animated) {
    NUVFetchedResultsViewController::viewWillDisappear(animated);
    // The hint plays once.
    shouldAnimatePaginationHint_ = false;
    removeObservers();
    if (auto navigation = navigationController(); navigation && stackBarLook_) {
        navigation->navigationBar()->setStandardAppearance(stackBarLook_->standard);
        navigation->navigationBar()->setScrollEdgeAppearance(stackBarLook_->scrollEdge);
    }
    // Forgotten after each disappearance, so that the next darkenStackBar records the look the bar
    // has at that time.
    stackBarLook_.reset();
}

// The look is saved only while none is held: a second call would otherwise record the dark look as
// the one to give back.
void NUVLearnAssetDetailViewController::darkenStackBar(platform::NavigationBar& bar) {
    // The full screen's items are tinted white: on the stack's light bar they would not show.
    if (!stackBarLook_) stackBarLook_ = StackBarLook{bar.standardAppearance(), bar.scrollEdgeAppearance()};
    platform::NavigationBarAppearance dark;
    dark.configureWithOpaqueBackground();
    dark.backgroundColor = platform::Color::black();
    bar.setStandardAppearance(dark);
    bar.setScrollEdgeAppearance(dark);
}

void NUVLearnAssetDetailViewController::didMoveToParent(platform::ViewController* parent) {
    NUVFetchedResultsViewController::didMoveToParent(parent);
    // A null parent means the pager has left its container. The data is cleared here without
    // waiting for the timer.
    if (!parent) clearInactiveStateNotificationUserInfo();
}

void NUVLearnAssetDetailViewController::clearInactiveStateNotificationUserInfo() {
    NUVRemoteNotificationController::sharedController().clearNotificationUserInfo();
}

bool NUVLearnAssetDetailViewController::shouldAutorotate() const { return pagerIsTablet(); }

// The phone stays upright and the tablet turns every way. Keep this in step with shouldAutorotate,
// which divides the devices in the same way.
unsigned NUVLearnAssetDetailViewController::supportedInterfaceOrientations() const {
    return pagerIsTablet() ? platform::InterfaceOrientationMask::All : platform::InterfaceOrientationMask::Portrait;
}

void NUVLearnAssetDetailViewController::awakeFromNib() {}

// Builds the line that describes the pager in text form. The current page is counted from 1, so
// index 2 of 5 reads current=3/5. Progress appears only while its bar is shown and is rounded to
// the nearest percent: 0.426 gives 42.6 + 0.5 = 43.1, cut to 43%. The page size stands beside the
// grid size, so a mismatch between the two can be seen.
std::string NUVLearnAssetDetailViewController::describeLine() const {
    std::string line = ViewController::describeLine();
    const auto& assets = currentAssets();
    line += " pages=" + std::to_string(assets.size());
    if (!assets.empty()) line += " current=" + std::to_string(currentAssetIndex_ + 1) + "/" + std::to_string(assets.size());
    if (auto asset = currentAsset(); asset && asset->assetID()) line += " asset=" + std::to_string(*asset->assetID());
    if (toolbarManager_)
        if (auto bar = toolbarManager_->downloadProgressBar(); bar && !bar->isHidden())
            line += " progress=" + std::to_string(static_cast<int>(bar->progress() * 100 + 0.5)) + "%";
    if (loading_) line += " loading";
    if (auto grid = collectionView())
        if (auto flow = std::dynamic_pointer_cast<platform::FlowLayout>(grid->collectionViewLayout()))
            line += " page=" + std::to_string(static_cast<int>(flow->itemSize().width)) + "x" +
                    std::to_string(static_cast<int>(flow->itemSize().height)) + " grid=" +
                    std::to_string(static_cast<int>(grid->frame().width())) + "x" +
                    std::to_string(static_cast<int>(grid->frame().height()));
    return line;
}

}  // namespace zova
