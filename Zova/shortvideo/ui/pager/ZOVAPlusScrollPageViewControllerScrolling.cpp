// The pager's swipes: a drag remembers the page under the middle and dims its buttons, crossing
// the middle pauses that page, the end of the deceleration starts the new page and stops the old,
// and a pull past either end slides the pager away.

#include "Platform/media/player/Player.hpp"
#include "Platform/media/playerui/PlayerViewController.hpp"
#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/ui/controls/Button.hpp"
#include "Platform/ui/controls/ImageView.hpp"
#include "Platform/ui/controls/VisualEffectView.hpp"
#include "Platform/ui/core/Accessibility.hpp"
#include "Platform/ui/core/AccessibilitySettings.hpp"
#include "Platform/ui/core/Application.hpp"
#include "Platform/ui/core/Color.hpp"
#include "Platform/ui/core/Layer.hpp"
#include "Platform/ui/core/View.hpp"
#include "Platform/ui/drawing/BitmapContext.hpp"
#include "Platform/ui/drawing/GraphicsContext.hpp"
#include "Platform/ui/lists/grid/GridView.hpp"
#include "Zova/api/NUVReachabilityController.hpp"
#include "Zova/shortvideo/ui/page/ZOVAPlusScrollViewCell.hpp"
#include "Zova/shortvideo/ui/pager/PagerSteps.hpp"
#include "Zova/shortvideo/ui/pager/ZOVAPlusScrollPageViewController.hpp"

namespace zova {

using pagersteps::isViewed;
using pagersteps::isViewedPartially;
using pagersteps::leaveFullScreen;
using pagersteps::setButtonsEnabled;
using pagersteps::videoAutoplay;

namespace {

// Does nothing for a page whose controller or player has not been set up yet.
void pausePlayer(ZOVAPlusScrollViewCell& page) {
    if (const auto& controller = page.playerController(); controller && controller->player()) controller->player()->pause();
}

// The point is in content coordinates, as indexPathForItemAtPoint expects. With an offset of 1600
// and a height of 800 the middle lies at 2000.
platform::Point middleOf(const platform::ScrollView& view) {
    auto offset = view.contentOffset();
    return {offset.x + view.bounds().width() / 2, offset.y + view.bounds().height() / 2};
}

std::vector<std::shared_ptr<ZOVAPlusScrollViewCell>> visiblePages(const platform::GridView& grid) {
    std::vector<std::shared_ptr<ZOVAPlusScrollViewCell>> pages;
    for (const auto& cell : grid.visibleCells())
        if (auto page = std::dynamic_pointer_cast<ZOVAPlusScrollViewCell>(cell)) pages.push_back(std::move(page));
    return pages;
}

}  // namespace

// Sets the state that the other scroll callbacks compare against: the starting offset, the two
// thresholds and the row under the middle. If no page is found there, lastIndex_ keeps its earlier
// value.
void ZOVAPlusScrollPageViewController::scrollViewWillBeginDragging(platform::ScrollView&) {
    auto grid = collectionView();
    if (!grid) return;
    auto offset = grid->contentOffset();
    double height = grid->bounds().height();
    lastContentOffset_ = offset.y;
    // The thresholds come to one height below the offset and the offset itself. Starting at 800
    // with a height of 800, they are 1600 and 800, while the middle starts at 1200, half a page
    // from either.
    contentMidPointUp_ = (offset.y + height / 2) + height / 2;
    contentMidPointDown_ = (offset.y + height / 2) - height / 2;
    if (auto path = grid->indexPathForItemAtPoint(middleOf(*grid))) {
        if (auto page = std::dynamic_pointer_cast<ZOVAPlusScrollViewCell>(grid->cellForItem(*path))) {
            lastIndex_ = static_cast<std::int64_t>(path->item());
            // A page in picture in picture is stopped, its controller gives up the player, and a
            // fresh one is loaded from the link, so the page no longer depends on the floating
            // player.
            if (page->isPictureInPictureActive()) {
                page->stopPlayback();
                if (const auto& controller = page->playerController()) controller->setPlayer(nullptr);
                if (auto link = page->videolink()) page->reloadPlayer(*link);
            }
            // The buttons stay off while the page moves; scrollViewDidEndDecelerating turns them
            // on again.
            setButtonsEnabled(*page, false);
        }
    }
    for (const auto& page : visiblePages(*grid)) leaveFullScreen(*page);
}

void ZOVAPlusScrollPageViewController::scrollViewDidScroll(platform::ScrollView&) {
    auto grid = collectionView();
    if (!grid) return;
    double y = grid->contentOffset().y;
    double height = grid->bounds().height();
    double contentHeight = grid->contentSize().height;
    // Pulled past either end, the blurred backdrop shows.
    if (contentHeight > 0)
        grid->setBackgroundColor(y < 0 || y > contentHeight - height ? platform::Color::clear() : platform::Color::black());
    // The old page is paused once it has moved half a page. From a start at 800 with a height of
    // 800, that is at y 1200 going forward, where the middle reaches 1600, or at y 400 going back,
    // where it reaches 800.
    double middle = y + height / 2;
    bool forward = lastContentOffset_ < y && contentMidPointUp_ <= middle;
    bool backward = y < lastContentOffset_ && middle <= contentMidPointDown_;
    if (!forward && !backward) return;
    if (!lastIndex_) return;
    const auto* entry = entryAt(*lastIndex_);
    auto page = pageAt(*lastIndex_);
    if (!entry || !page || page->isPictureInPictureActive()) return;
    // This runs for every scroll step. A page whose flag was cleared below returns here on later
    // steps, so its still image and overlay are set once.
    if (!page->isPlaying()) return;
    pausePlayer(*page);
    page->showStillImage();
    // A viewed page stays "playing" so that it resumes when the learner comes back to it.
    if (!isViewed(*entry) && !isViewedPartially(*entry)) {
        page->setIsPlaying(false);
        page->updateViewedOverlay();
    }
}

// At the top the pull must exceed PullToDismissDistance. At the bottom any offset past the last
// page is enough: with 2400 of content and a height of 800, that is anything above 1600.
void ZOVAPlusScrollPageViewController::scrollViewDidEndDragging(platform::ScrollView&, bool) {
    auto grid = collectionView();
    if (!grid) return;
    double y = grid->contentOffset().y;
    if (y < -PullToDismissDistance) dismissBySlide(true);
    else if (y > grid->contentSize().height - grid->bounds().height()) dismissBySlide(false);
}

// Slides a picture of the grid off the screen in place of the grid itself, which is hidden, and
// closes the pager when the animation ends.
void ZOVAPlusScrollPageViewController::dismissBySlide(bool pulledDown) {
    auto grid = collectionView();
    auto root = view();
    if (!grid || !root) return;
    auto application = platform::Application::shared();
    double scale = application ? application->screenScale() : 1;
    // The picture has to be drawn before the grid's alpha drops to 0 below.
    auto picture = platform::ImageRenderer(grid->bounds().size, scale, false).image([&](platform::GraphicsContext& context) {
        context.renderLayer(*grid->layer());
    });
    auto slide = std::make_shared<platform::ImageView>(picture);
    slide->setFrame(grid->frame());
    root->addSubview(slide);
    grid->setAlpha(0);
    slide->setCenter(root->bounds().center());
    if (pulledDown) {
        auto frame = slide->frame();
        // The offset is negative in a downward pull, so subtracting it puts the picture where the
        // pulled content stands. A top inset of 50 and an offset of -120 give 170.
        frame.origin.y = root->safeAreaInsets().top - grid->contentOffset().y;
        slide->setFrame(frame);
    }
    // This is the picture's final top edge: one root height down, or one up, which takes it out of
    // view.
    double distance = pulledDown ? root->bounds().height() : -root->bounds().height();
    auto weak = weakSelf();
    platform::View::animate(
        SlideDuration,
        [weak, slide, distance] {
            auto self = weak.lock();
            if (!self) return;
            if (auto backdrop = self->backgroundVisualEffectView()) backdrop->setAlpha(0.0);
            if (auto palmet = self->palmetBlackBackgroundView()) palmet->setAlpha(0.0);
            auto frame = slide->frame();
            frame.origin.y = distance;
            slide->setFrame(frame);
        },
        [weak](bool) {
            auto self = weak.lock();
            if (!self) return;
            // The slide was the visible transition, so the dismissal itself is not animated. The
            // players are released only now, after the picture has left.
            self->dismiss(false);
            self->releasePlayers();
        });
}

// Settles the swipe in one of three ways: the same page resumes, the next page takes over, or the
// previous one does. Every path past the grid check ends in restoreVisible, so buttons dimmed by
// the drag do not stay dimmed, even offline.
void ZOVAPlusScrollPageViewController::scrollViewDidEndDecelerating(platform::ScrollView&) {
    auto grid = collectionView();
    if (!grid) return;
    auto restoreVisible = [&] {
        for (const auto& page : visiblePages(*grid)) setButtonsEnabled(*page, true);
        releaseParkedPages();
    };
    if (!pagersteps::networkAvailable() || !lastIndex_) return restoreVisible();
    const std::int64_t last = *lastIndex_;
    if (auto path = grid->indexPathForItemAtPoint(middleOf(*grid)); path && static_cast<std::int64_t>(path->item()) == last) {
        auto page = std::dynamic_pointer_cast<ZOVAPlusScrollViewCell>(grid->cellForItem(*path));
        if (page && zovaPlusAssetsAndRatings_) {
            // Back on the page that was playing: it plays on.
            if (page->isPlaying()) {
                // scrollViewDidScroll may have paused this player while leaving the playing flag
                // on, so the flag tells whether to resume.
                page->updateControls(false);
                if (const auto& controller = page->playerController(); controller && controller->player()) controller->player()->play();
            }
            setButtonsEnabled(*page, true);
            return restoreVisible();
        }
    }
    // Only rows on screen are searched, so a neighbour that is not visible gives null and no page
    // change happens.
    auto neighbour = [&](std::int64_t row) -> std::shared_ptr<ZOVAPlusScrollViewCell> {
        for (const auto& path : grid->indexPathsForVisibleItems())
            if (static_cast<std::int64_t>(path.item()) == row) return std::dynamic_pointer_cast<ZOVAPlusScrollViewCell>(grid->cellForItem(path));
        return nullptr;
    };
    auto oldPage = pageAt(last);
    const auto* oldEntry = entryAt(last);
    bool visibleForward = false;
    // The next row wins if it is visible. With 3 as the last row, a visible row 4 is taken;
    // otherwise row 2 is tried.
    for (const auto& path : grid->indexPathsForVisibleItems())
        if (static_cast<std::int64_t>(path.item()) == last + 1) visibleForward = true;
    if (visibleForward) {
        auto newPage = neighbour(last + 1);
        const auto* newEntry = entryAt(last + 1);
        if (newPage && oldPage && newEntry && oldEntry) changePage(*newPage, *oldPage, *newEntry, *oldEntry);
        return restoreVisible();
    }
    auto newPage = neighbour(last - 1);
    const auto* newEntry = entryAt(last - 1);
    if (newPage && oldPage && newEntry && oldEntry) {
        changePage(*newPage, *oldPage, *newEntry, *oldEntry);
        // The delayed announcement holds the page weakly, so a page freed in the meantime is
        // skipped.
        platform::DispatchQueue::main()->asyncAfter(AnnouncementDelay, [weak = std::weak_ptr<ZOVAPlusScrollViewCell>(newPage)] {
            if (auto page = weak.lock()) platform::Accessibility::shared().post(platform::Accessibility::PostKind::ScreenChanged, page);
        });
    }
    restoreVisible();
}

// Leaves alone pages that are viewed, partly viewed, already playing or showing their replay
// button. For the rest the play button is the opposite of autoplay: hidden when the video starts
// by itself, shown when the learner must start it.
void ZOVAPlusScrollPageViewController::startPage(ZOVAPlusScrollViewCell& page, const ZovaPlusEntry& entry) {
    if (isViewed(entry) || isViewedPartially(entry) || page.isPlaying()) return;
    if (auto replay = page.replayButtonContainerView(); replay && !replay->isHidden()) return;
    bool autoplay = videoAutoplay();
    if (auto play = page.playButtonContainerView()) play->setHidden(autoplay);
    if (autoplay) page.startPlayback(true, true);
}

void ZOVAPlusScrollPageViewController::changePage(ZOVAPlusScrollViewCell& newPage, ZOVAPlusScrollViewCell& oldPage,
                                                  const ZovaPlusEntry& newEntry, const ZovaPlusEntry& oldEntry) {
    startPage(newPage, newEntry);
    // An old page that was not viewed had its playing flag cleared during the scroll. A viewed one
    // kept it, so it is stopped here.
    if (oldPage.isPlaying() && (isViewed(oldEntry) || isViewedPartially(oldEntry))) oldPage.stopPlayback();
    // A partly watched video shows its stopped state instead of playing on.
    if (isViewedPartially(newEntry)) newPage.stopPlayback();
    setButtonsEnabled(newPage, true);
}

}  // namespace zova
