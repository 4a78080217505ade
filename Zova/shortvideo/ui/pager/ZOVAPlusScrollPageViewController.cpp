/*
 * Runs a vertical pager that shows one short-video page per entry, from building its views to
 * releasing its players. The grid asks for a page, the page is filled from the entry at that row,
 * and a video lookup starts whose result comes back on the main queue and is dropped if the page
 * has since moved to another entry. The selected index ties the steps together: it drives the
 * first scroll, the key commands and the re-centring after a size change, and it marks the one
 * page whose player may start when its lookup returns. An index outside the entries closes the
 * pager instead of scrolling. Callbacks that outlive a call hold the pager weakly, so a late one
 * finds nothing and stops.
 */
#include "Zova/shortvideo/ui/pager/ZOVAPlusScrollPageViewController.hpp"

#include <algorithm>

#include "Platform/media/player/Player.hpp"
#include "Platform/media/playerui/PlayerViewController.hpp"
#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/runtime/NotificationCenter.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controllers/TransitionCoordinator.hpp"
#include "Platform/ui/controls/Button.hpp"
#include "Platform/ui/controls/TextView.hpp"
#include "Platform/ui/controls/VisualEffectView.hpp"
#include "Platform/ui/core/Accessibility.hpp"
#include "Platform/ui/core/Color.hpp"
#include "Platform/ui/core/Layer.hpp"
#include "Platform/ui/core/View.hpp"
#include "Platform/ui/gestures/TapGesture.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Platform/ui/lists/grid/GridView.hpp"
#include "Zova/api/NUVReachabilityController.hpp"
#include "Zova/discover/ui/ActivityDetailPresentationController.hpp"
#include "Zova/discover/ui/ZOVAPlusScrollPageViewControllerDelegate.hpp"
#include "Zova/kit/NUVStoryboardAdditions.hpp"
#include "Zova/localization/NUVLocalization.hpp"
#include "Zova/media/ui/NUVBrightCovePlayer.hpp"
#include "Zova/shortvideo/data/NUVZovaPlusNetworkService.hpp"
#include "Zova/shortvideo/ui/page/ZOVAPlusScrollViewCell.hpp"
#include "Zova/shortvideo/ui/pager/FadingLayout.hpp"
#include "Zova/shortvideo/ui/pager/PagerSteps.hpp"
#include "Zova/tasks/NUVCommonAlerts.hpp"

namespace zova {

using pagersteps::networkAvailable;
using pagersteps::videoAutoplay;

ZOVAPlusScrollPageViewController::ZOVAPlusScrollPageViewController()
    : blurView_(std::make_shared<platform::VisualEffectView>(platform::BlurStyle::Regular)) {}

ZOVAPlusScrollPageViewController::~ZOVAPlusScrollPageViewController() = default;

// The factory makes a new pager for each request, so no state carries over from one opening to the
// next. The result is whatever addScreen reports.
bool ZOVAPlusScrollPageViewController::registerScreen() {
    return NUVStoryboardAdditions::addScreen(NUVStoryboardAdditions::ZovaPlusStoryboardName, StoryboardIdentifier,
                                             [] { return std::make_shared<ZOVAPlusScrollPageViewController>(); });
}

// Needs a pager already owned by a shared_ptr, so the constructor cannot use it. Callbacks stored
// in pages, queues or the grid take this form, because a strong pointer there could keep the pager
// alive through its own views.
std::weak_ptr<ZOVAPlusScrollPageViewController> ZOVAPlusScrollPageViewController::weakSelf() {
    return std::static_pointer_cast<ZOVAPlusScrollPageViewController>(shared_from_this());
}

const std::shared_ptr<ActivityDetailPresentationController>& ZOVAPlusScrollPageViewController::activityPresentationController() {
    if (!activityPresentationController_) activityPresentationController_ = std::make_shared<ActivityDetailPresentationController>();
    return activityPresentationController_;
}

void ZOVAPlusScrollPageViewController::loadView() {
    // The scene: the phone backdrop and the blurred one behind the pages, the pages pinned to the
    // four edges.
    auto root = std::make_shared<platform::View>();
    auto palmet = std::make_shared<platform::View>();
    palmet->setTranslatesAutoresizingMaskIntoConstraints(false);
    palmet->setBackgroundColor(platform::Color::black());
    auto backdrop = std::make_shared<platform::VisualEffectView>(platform::BlurStyle::Regular);
    backdrop->setTranslatesAutoresizingMaskIntoConstraints(false);
    auto grid = std::make_shared<platform::GridView>(platform::Rect{}, std::make_shared<platform::FlowLayout>());
    grid->setTranslatesAutoresizingMaskIntoConstraints(false);
    // Order matters: later subviews lie in front, so the black view is at the back, the blur above
    // it and the pages on top.
    root->addSubview(palmet);
    root->addSubview(backdrop);
    root->addSubview(grid);
    auto trailing = grid->trailingAnchor().constraintEqualTo(root->trailingAnchor());
    auto leading = grid->leadingAnchor().constraintEqualTo(root->leadingAnchor());
    auto top = grid->topAnchor().constraintEqualTo(root->topAnchor());
    auto bottom = grid->bottomAnchor().constraintEqualTo(root->bottomAnchor());
    std::vector<std::shared_ptr<platform::LayoutConstraint>> constraints{trailing, leading, top, bottom};
    // Both backings get the same four edge constraints as the grid, so the list ends up with 4 + 2
    // * 4 = 12 constraints, activated in one call.
    for (const auto& backing : std::vector<std::shared_ptr<platform::View>>{palmet, backdrop}) {
        constraints.push_back(backing->topAnchor().constraintEqualTo(root->topAnchor()));
        constraints.push_back(backing->bottomAnchor().constraintEqualTo(root->bottomAnchor()));
        constraints.push_back(backing->leadingAnchor().constraintEqualTo(root->leadingAnchor()));
        constraints.push_back(backing->trailingAnchor().constraintEqualTo(root->trailingAnchor()));
    }
    platform::LayoutConstraint::activate(constraints);
    // The outlets are weak members. The view tree owns the views, and the locals keep them alive
    // until setView hands the root over.
    palmetBlackBackgroundView_ = palmet;
    backgroundVisualEffectView_ = backdrop;
    collectionView_ = grid;
    collectionViewTrailing_ = trailing;
    collectionViewLeading_ = leading;
    collectionViewTop_ = top;
    collectionViewBottom_ = bottom;
    setView(root);
}

void ZOVAPlusScrollPageViewController::viewDidLoad() {
    platform::ViewController::viewDidLoad();
    if (auto navigation = navigationController()) navigation->setNavigationBarHidden(true, false);
    auto root = view();
    root->setBackgroundColor(platform::Color::clear());
    if (auto grid = collectionView()) {
        auto self = std::static_pointer_cast<ZOVAPlusScrollPageViewController>(shared_from_this());
        grid->setPagingEnabled(true);
        grid->setScrollsToTop(false);
        grid->setShowsVerticalScrollIndicator(false);
        grid->setBackgroundColor(platform::Color::black());
        // makeFadingLayout also registers the page cell, so this has to come before the first
        // dequeue in cellForItem. It runs ahead of setDataSource for that reason.
        grid->setCollectionViewLayout(makeFadingLayout());
        grid->setDataSource(self);
        grid->setDelegate(self);
        grid->layer()->setCornerRadius(CornerRadius);
        grid->setClipsToBounds(true);
    }
    // Index 0 puts this blur behind all that loadView added, including the black backing view.
    blurView_->setFrame(root->frame());
    root->insertSubview(blurView_, 0);
}

// Does two jobs: registers the page cell under its reuse identifier, then builds the vertical
// layout from the current horizontal size class. It reads view(), so the view must be loaded by
// then.
std::shared_ptr<FadingLayout> ZOVAPlusScrollPageViewController::makeFadingLayout() {
    if (auto grid = collectionView())
        grid->registerCellResource(ZOVAPlusScrollViewCell::ReuseIdentifier, ZOVAPlusScrollViewCell::LayoutName);
    auto layout = std::make_shared<FadingLayout>(view()->traitCollection().horizontalSizeClass);
    layout->setScrollDirection(platform::FlowLayout::ScrollDirection::Vertical);
    return layout;
}

void ZOVAPlusScrollPageViewController::viewWillAppear(bool animated) {
    platform::ViewController::viewWillAppear(animated);
    // Queued rather than run at once, so the scroll happens after the current appearance call has
    // returned. The pager may be gone by then, hence the weak pointer.
    platform::DispatchQueue::main()->async([weak = weakSelf()] {
        if (auto self = weak.lock()) self->scrollToSelectedIndex();
    });
}

using pagersteps::isViewed;
using pagersteps::leaveFullScreen;
using pagersteps::setButtonsEnabled;

// Runs on each appearance, not just the first, so pages still visible when the pager comes back
// are also taken out of full screen.
void ZOVAPlusScrollPageViewController::viewDidAppear(bool animated) {
    platform::ViewController::viewDidAppear(animated);
    if (auto grid = collectionView())
        for (const auto& cell : grid->visibleCells())
            if (auto page = std::dynamic_pointer_cast<ZOVAPlusScrollViewCell>(cell)) leaveFullScreen(*page);
}

// Posts the notification only when a page has set the event flag through setDidEventTriggered; a
// flag that was never set counts as false. The flag is not cleared here, so a later disappearance
// posts again.
void ZOVAPlusScrollPageViewController::viewWillDisappear(bool animated) {
    platform::ViewController::viewWillDisappear(animated);
    if (didEventTriggered()) platform::NotificationCenter::defaultCenter().post(NUVZovaPlusNetworkService::ZovaPlusFetchedNotification);
}

void ZOVAPlusScrollPageViewController::viewWillTransitionToSize(platform::Size size,
                                                                const std::shared_ptr<platform::TransitionCoordinator>& coordinator) {
    platform::ViewController::viewWillTransitionToSize(size, coordinator);
    auto weak = weakSelf();
    // Runs alongside the size change, while recentre below is passed as its completion and scrolls
    // once the new size is in place.
    auto hideBar = [weak](const platform::TransitionCoordinator&) {
        if (auto self = weak.lock())
            if (auto navigation = self->navigationController()) navigation->setNavigationBarHidden(true, false);
    };
    auto recentre = [weak](const platform::TransitionCoordinator&) {
        auto self = weak.lock();
        // scrollToIndex may close the pager and so empty the index, which is why its result is
        // checked before the index is read. The text is resized only after the scroll, when the
        // page for that row can be looked up.
        if (!self || !self->scrollToIndex(false)) return;
        if (!self->selectedIndex_) return;
        if (auto page = self->pageAt(*self->selectedIndex_))
            if (auto text = page->contentTextView()) text->sizeToFit();
    };
    if (!coordinator || !coordinator->animateAlongsideTransition(hideBar, recentre)) {
        // Without a transition to ride on, both steps now.
        if (auto navigation = navigationController()) navigation->setNavigationBarHidden(true, false);
        if (scrollToIndex(false) && selectedIndex_)
            if (auto page = pageAt(*selectedIndex_))
                if (auto text = page->contentTextView()) text->sizeToFit();
    }
}

// The opening scroll happens once. Any scroll that got past the range check sets
// initialScrollDone_, so a second appearance does not pull the user back to the page the pager was
// opened at.
void ZOVAPlusScrollPageViewController::scrollToSelectedIndex() {
    if (initialScrollDone_ || !selectedIndex_) return;
    scrollToIndex(false);
}

// With three entries, index 2 scrolls to the last page, while 3 or -1 closes the pager. An empty
// list closes it for any index. When no list was set, the range check is skipped and only a
// negative index is refused.
bool ZOVAPlusScrollPageViewController::scrollToIndex(bool animated) {
    if (!selectedIndex_) return false;
    auto index = *selectedIndex_;
    if (zovaPlusAssetsAndRatings_ && (index < 0 || index >= static_cast<std::int64_t>(zovaPlusAssetsAndRatings_->size()))) {
        closePager();
        return false;
    }
    // Set after the range check but before the grid check, so the opening scroll counts as done
    // even if there is no grid to move.
    initialScrollDone_ = true;
    auto grid = collectionView();
    if (!grid || index < 0) return false;
    // Scrolling needs the grid's size: the first scroll comes before the first layout pass.
    view()->layoutIfNeeded();
    // Paging is suspended for the call and switched on again before returning, also when the
    // scroll is animated. Leaving it off would let later swipes stop between pages.
    grid->setPagingEnabled(false);
    grid->scrollToItem(platform::IndexPath::forItem(static_cast<std::size_t>(index), 0),
                       platform::ScrollPosition::CenteredVertically | platform::ScrollPosition::CenteredHorizontally, animated);
    grid->setPagingEnabled(true);
    return true;
}

// The method is const but the commands change the selected index, so the constness is cast away
// from the shared pointer. It is then held weakly, since the returned commands may outlive the
// pager.
std::vector<platform::KeyCommand> ZOVAPlusScrollPageViewController::keyCommands() const {
    auto self = std::const_pointer_cast<platform::Object>(shared_from_this());
    std::weak_ptr<ZOVAPlusScrollPageViewController> weak = std::static_pointer_cast<ZOVAPlusScrollPageViewController>(self);
    auto& texts = NUVLocalization::sharedLocalizer();
    return {
        platform::KeyCommand(platform::KeyCommand::InputUpArrow, platform::KeyModifier::Command,
                             platform::Action("scrollUpKeyCommandPressed",
                                              [weak](platform::Object*, const platform::Event*) {
                                                  if (auto pager = weak.lock()) pager->scrollUpKeyCommandPressed();
                                              }),
                             texts.localizedValueForKey(PreviousTitleKey)),
        platform::KeyCommand(platform::KeyCommand::InputDownArrow, platform::KeyModifier::Command,
                             platform::Action("scrollDownKeyCommandPressed",
                                              [weak](platform::Object*, const platform::Event*) {
                                                  if (auto pager = weak.lock()) pager->scrollDownKeyCommandPressed();
                                              }),
                             texts.localizedValueForKey(NextTitleKey)),
    };
}

// An empty index counts as 0. From page 2 this moves to 1; from page 0 it gives -1, which
// scrollToIndex answers by closing the pager.
void ZOVAPlusScrollPageViewController::scrollUpKeyCommandPressed() {
    selectedIndex_ = selectedIndex_ ? *selectedIndex_ - 1 : -1;
    scrollToIndex(true);
    announceSelectedPage();
}

void ZOVAPlusScrollPageViewController::scrollDownKeyCommandPressed() {
    // Counts an empty index as 0 too, so the first press goes to page 1. Stepping past the last
    // entry closes the pager, as stepping above the first does.
    selectedIndex_ = selectedIndex_ ? *selectedIndex_ + 1 : 1;
    scrollToIndex(true);
    announceSelectedPage();
}

// Waits for AnnouncementDelay so that the animated scroll can bring the page in before it is
// looked up. The index is read when the delay ends, not when the key was pressed, so two quick
// presses both announce the page finally selected. After a close the index is empty and nothing is
// posted.
void ZOVAPlusScrollPageViewController::announceSelectedPage() {
    platform::DispatchQueue::main()->asyncAfter(AnnouncementDelay, [weak = weakSelf()] {
        auto self = weak.lock();
        if (!self || !self->selectedIndex_) return;
        if (auto page = self->pageAt(*self->selectedIndex_))
            platform::Accessibility::shared().post(platform::Accessibility::PostKind::ScreenChanged, page);
    });
}

// Gives null for a missing grid, a negative index or a row for which the grid returns no page, so
// callers must check. The sign test comes before the cast because -1 would turn into a huge
// unsigned row.
std::shared_ptr<ZOVAPlusScrollViewCell> ZOVAPlusScrollPageViewController::pageAt(std::int64_t index) const {
    auto grid = collectionView();
    if (!grid || index < 0) return nullptr;
    return std::dynamic_pointer_cast<ZOVAPlusScrollViewCell>(grid->cellForItem(platform::IndexPath::forItem(static_cast<std::size_t>(index), 0)));
}

// The pointer leads into the stored vector and is valid only until the entries are replaced. Code
// that runs later, such as the video lookup, keeps the asset's shared pointer instead.
const ZovaPlusEntry* ZOVAPlusScrollPageViewController::entryAt(std::int64_t index) const {
    if (!zovaPlusAssetsAndRatings_ || index < 0 || index >= static_cast<std::int64_t>(zovaPlusAssetsAndRatings_->size())) return nullptr;
    return &(*zovaPlusAssetsAndRatings_)[static_cast<std::size_t>(index)];
}

std::size_t ZOVAPlusScrollPageViewController::numberOfItems(platform::GridView&, std::size_t) {
    return zovaPlusAssetsAndRatings_ ? zovaPlusAssetsAndRatings_->size() : 0;
}

namespace {

// The related panel's tap, told apart from other recognisers so that a reused page gets one.
class RelatedResourceTap : public platform::TapGesture {
public:
    std::string_view className() const override { return "RelatedResourceTap"; }
};

}  // namespace

// Fills a reused page completely: entry, delegate, callbacks and tags are set on every build,
// because the page may still carry those of its former row. Without an entry or a page of the
// right type, the grid gets an empty cell rather than null.
std::shared_ptr<platform::GridCell> ZOVAPlusScrollPageViewController::cellForItem(platform::GridView& grid, const platform::IndexPath& path) {
    const auto* entry = entryAt(static_cast<std::int64_t>(path.item()));
    if (!entry) return std::make_shared<platform::GridCell>();
    auto page = std::dynamic_pointer_cast<ZOVAPlusScrollViewCell>(grid.dequeueReusableCell(ZOVAPlusScrollViewCell::ReuseIdentifier, path));
    if (!page) return std::make_shared<platform::GridCell>();
    page->configure(entry->zovaPlusAsset, entry->zovaPlusRating, entry->zovaPlusUserRating);
    releaseParkedPages();
    // A page is reused for many rows but listed once, so releaseParkedPages visits it a single
    // time per pass. The list holds weak pointers and does not keep pages alive.
    if (std::none_of(builtPages_.begin(), builtPages_.end(), [&](const auto& built) { return built.lock() == page; }))
        builtPages_.push_back(page);
    auto self = std::static_pointer_cast<ZOVAPlusScrollPageViewController>(shared_from_this());
    page->setDelegate(self);
    page->setMoreButtonClicked([weak = weakSelf()](const std::shared_ptr<platform::View>& source, const std::string& text) {
        if (auto pager = weak.lock()) pager->presentExpansionText(source, text);
    });
    const int row = static_cast<int>(path.item());
    if (auto menu = page->actionMenuButton()) {
        // The tag carries the row to handlers that receive only the view, so it has to be
        // rewritten whenever the page is built for another row.
        menu->setTag(row);
        showActionMenuButtons(menu);
    }
    if (auto related = page->relatedResourceContainerView()) {
        // Recognisers stay on the view when the page is reused. Adding one on every build would
        // make a single tap call the handler several times.
        bool hasTap = false;
        for (const auto& recognizer : related->gestureRecognizers())
            if (std::dynamic_pointer_cast<RelatedResourceTap>(recognizer)) hasTap = true;
        if (!hasTap) {
            auto tap = std::make_shared<RelatedResourceTap>();
            tap->addTarget(self, platform::Action("handleRelatedResourse", [weak = weakSelf()](platform::Object* sender, const platform::Event*) {
                               auto pager = weak.lock();
                               auto* recognizer = dynamic_cast<platform::GestureRecognizer*>(sender);
                               if (pager && recognizer) pager->handleRelatedResourse(recognizer->view());
                           }));
            related->addGestureRecognizer(tap);
        }
        related->setTag(row);
    }
    // Entries without a video id end here with a page but no player. Offline, the page is returned
    // without starting a lookup.
    if (entry->zovaPlusAsset && entry->zovaPlusAsset->videoID()) {
        if (!networkAvailable()) {
            // Once the alert was shown, building offline asks for nothing: the reload it would
            // start rebuilds these very pages.
            if (!hasShownOfflineAlert_) checkNetworkAndReload();
            return page;
        }
        openVideo(page, path);
    }
    return page;
}

// The callback holds the page strongly, so it still exists when the answer arrives, but the pager
// weakly, so a closed pager drops the result. The asset travels along so that didFetchVideo can
// tell whether the page still shows it.
void ZOVAPlusScrollPageViewController::openVideo(const std::shared_ptr<ZOVAPlusScrollViewCell>& page, const platform::IndexPath& path) {
    const auto* entry = entryAt(static_cast<std::int64_t>(path.item()));
    if (!entry || !entry->zovaPlusAsset) return;
    auto asset = entry->zovaPlusAsset;
    NUVBrightCovePlayer::fetchVideo(std::to_string(asset->videoID().value_or(0)),
                                    [weak = weakSelf(), page, path, asset](const NUVHostedVideoLookups::Video& video,
                                                                           const std::optional<platform::Dictionary>&,
                                                                           const std::optional<platform::Error>&) {
                                        // Hops to the main queue before touching the page or the
                                        // pager, whichever thread the lookup answers on.
                                        platform::DispatchQueue::main()->async([weak, page, path, asset, video] {
                                            auto pager = weak.lock();
                                            if (!pager) return;
                                            pager->didFetchVideo(page, path, asset, video);
                                        });
                                    });
}

void ZOVAPlusScrollPageViewController::didFetchVideo(const std::shared_ptr<ZOVAPlusScrollViewCell>& page, const platform::IndexPath& path,
                                                     const std::shared_ptr<NUVZovaPlusAsset>& asset,
                                                     const std::shared_ptr<const platform::HostedVideo>& video) {
    if (!page) return;
    // A page reused for another entry while the lookup ran keeps that entry's video.
    const auto& shown = page->zovaPlusAssetsAndRating();
    if (!shown || shown->zovaPlusAsset != asset) return;
    auto address = NUVBrightCovePlayer::captionFilteredSourceURL(video);
    // Without a playable address the user gets an alert and the page keeps no new player; the
    // selected index stays as it was.
    if (!address) {
        (void)NUVCommonAlerts::showContentUnavailableAlertWithSignoutOption(std::static_pointer_cast<platform::ViewController>(shared_from_this()), false);
        return;
    }
    page->setupPlayer(std::static_pointer_cast<platform::ViewController>(shared_from_this()), *address);
    // Only the page at the selected index goes further. Opened at 2, pages 1 and 3 get a player
    // but do not start here, and page 2 starts only if autoplay is on; otherwise its play button
    // is shown. A page already viewed is left alone.
    if (selectedIndex_ && *selectedIndex_ == static_cast<std::int64_t>(path.item()) && !page->isViewed()) {
        page->showStillImage();
        if (auto play = page->playButtonContainerView()) play->setHidden(videoAutoplay());
        if (videoAutoplay()) page->startPlayback(true, true);
        // Used up once the page has been handled, so a later lookup for the same row, for instance
        // after a rebuild, does not start playback again.
        selectedIndex_.reset();
    }
}

// Restores the buttons of a page coming into view, which may have been dimmed before it was
// reused. While lastIndex_ holds a value the page is left as it is.
void ZOVAPlusScrollPageViewController::willDisplayCell(platform::GridView&, platform::GridCell& cell, const platform::IndexPath&) {
    if (lastIndex_) return;
    if (auto* page = dynamic_cast<ZOVAPlusScrollViewCell*>(&cell)) setButtonsEnabled(*page, true);
}

// A tap toggles playback. A playing page is paused, its play button returns if the video is
// visible, and the viewed overlay is refreshed after the playing flag is cleared. A stopped page
// plays, unless its replay button is showing, in which case the tap does nothing.
void ZOVAPlusScrollPageViewController::didSelectItem(platform::GridView& grid, const platform::IndexPath& path) {
    auto page = std::dynamic_pointer_cast<ZOVAPlusScrollViewCell>(grid.cellForItem(path));
    if (!page) return;
    if (page->isPlaying()) {
        if (auto& controller = page->playerController(); controller && controller->player()) controller->player()->pause();
        if (auto video = page->videoView(); video && !video->isHidden())
            if (auto play = page->playButtonContainerView()) play->setHidden(false);
        page->setIsPlaying(false);
        page->updateViewedOverlay();
        return;
    }
    if (auto replay = page->replayButtonContainerView(); !replay || replay->isHidden()) page->playButtonPressed(nullptr);
}

// The index is emptied first, so a pending announcement or size change finds nothing to act on.
// The delegate hears of the close before the dismissal begins, and the players are released only
// in its completion.
void ZOVAPlusScrollPageViewController::closePager() {
    selectedIndex_.reset();
    if (auto listener = delegate()) listener->scrollPageDidClose();
    dismiss(true, [weak = weakSelf()] {
        if (auto self = weak.lock()) self->releasePlayers();
    });
}

// Goes through the rows and asks the grid for each page, so it reaches only pages the grid can
// return by index. Pages whose player has no current item are skipped.
void ZOVAPlusScrollPageViewController::releasePlayers() {
    if (!zovaPlusAssetsAndRatings_) return;
    for (std::size_t index = 0; index < zovaPlusAssetsAndRatings_->size(); ++index) {
        auto page = pageAt(static_cast<std::int64_t>(index));
        if (!page) continue;
        const auto& controller = page->playerController();
        if (!controller || !controller->player() || !controller->player()->currentItem()) continue;
        page->releasePlayer();
    }
}

// Covers pages that releasePlayers cannot find by row, recognised by having no index path. It runs
// on every page build, so releasePlayer may be called repeatedly on the same parked page and must
// tolerate that.
void ZOVAPlusScrollPageViewController::releaseParkedPages() {
    std::erase_if(builtPages_, [](const auto& built) { return built.expired(); });
    for (const auto& built : builtPages_)
        if (auto page = built.lock(); page && !page->representedIndexPath()) page->releasePlayer();
}

// Appends to the base line; with three entries, page 1 selected and no last index it adds "
// pages=3 selected=1 last=none". A list that was never set reads as 0 pages, like an empty one.
std::string ZOVAPlusScrollPageViewController::describeLine() const {
    std::string line = platform::ViewController::describeLine();
    line += " pages=" + std::to_string(zovaPlusAssetsAndRatings_ ? zovaPlusAssetsAndRatings_->size() : 0);
    line += " selected=" + (selectedIndex_ ? std::to_string(*selectedIndex_) : std::string("none"));
    line += " last=" + (lastIndex_ ? std::to_string(*lastIndex_) : std::string("none"));
    return line;
}

}  // namespace zova
