// A short-video page's caption box, and the player screen's picture in picture and full screen:
// outside full screen the page draws the captions itself, so around those transitions the
// player's own caption option goes off and comes back once the transition is over.

#include <memory>

#include "Platform/media/player/MediaSelectionGroup.hpp"
#include "Platform/media/player/PlayerItem.hpp"
#include "Platform/media/playerui/PlayerViewController.hpp"
#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/ui/controllers/TransitionCoordinator.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/View.hpp"
#include "Zova/shortvideo/ui/page/ZOVAPlusScrollViewCell.hpp"

namespace zova {

namespace {

// Picture in picture hands the captions back to the page this long after it stopped.
constexpr double CaptionReturnDelay = 0.25;

using CaptionGroup = std::shared_ptr<const platform::MediaSelectionGroup>;
using CaptionItem = std::shared_ptr<platform::PlayerItem>;

// The remembered caption option back in the item's caption group, when the page still lives.
auto reselectCaptionOption(std::weak_ptr<ZOVAPlusScrollViewCell> weak, CaptionItem item, CaptionGroup group) {
    // The option is read from the page when the closure runs, not when it is made, so a selection
    // remembered in between is the one applied. The item and group are held strongly until then;
    // if either was null at creation, running the closure does nothing.
    return [weak = std::move(weak), item = std::move(item), group = std::move(group)] {
        auto cell = weak.lock();
        if (!cell || !item || !group) return;
        item->selectMediaOption(cell->selectedMediaOption(), *group);
    };
}

CaptionItem captionPlayerItem(const platform::PlayerViewController& controller) {
    const auto& player = controller.player();
    return player ? player->currentItem() : nullptr;
}

bool captionItemAtStart(const CaptionItem& item) {
    // Only a known time of exactly zero counts as the start: an item whose time is not yet numeric
    // gives false, and so does one at 0.04 seconds.
    if (!item) return false;
    const auto time = item->currentTime();
    return time.isNumeric() && time.seconds() == 0;
}

}  // namespace

void ZOVAPlusScrollViewCell::legibleOutputDidOutputAttributedStrings(platform::PlayerItemLegibleOutput&,
                                                                     const std::vector<platform::AttributedString>& strings,
                                                                     const platform::MediaTime&) {
    auto box = closedCaptionsContainerView();
    if (!box) return;
    // Of several strings delivered together only the first is drawn. An empty delivery marks the
    // end of a caption and hides the box.
    if (!strings.empty() && shouldDisplayCaptions_) {
        box->setHidden(false);
        if (auto label = closedCaptionsLabel()) label->setAttributedText(strings.front());
    } else {
        box->setHidden(true);
    }
    // Comes last so that it overrides the branch above. The label still takes the new text during
    // picture in picture, but the box stays hidden until a delivery after the flag is cleared.
    if (isPictureInPictureActive_) box->setHidden(true);
}

void ZOVAPlusScrollViewCell::suspendPlayerCaptions(platform::PlayerViewController& controller,
                                                   const std::shared_ptr<platform::TransitionCoordinator>& coordinator) {
    auto item = captionPlayerItem(controller);
    auto group = item ? legibleGroup(item) : nullptr;
    if (item && group) {
        // Read before the deselection below, which would otherwise lose the choice. The remembered
        // option is replaced only by a real selection, so a second call while captions are already
        // off keeps the earlier one instead of storing null.
        if (auto selected = item->currentMediaSelection().selectedMediaOption(*group)) selectedMediaOption_ = selected;
        item->selectMediaOption(nullptr, *group);
    }
    // Without a coordinator the captions stay off here, and giving them back is left to the
    // caller.
    if (!coordinator) return;
    coordinator->animateAlongsideTransition([](const platform::TransitionCoordinator&) {},
                                            [back = reselectCaptionOption(weakSelf(), item, group)](const platform::TransitionCoordinator&) {
                                                // The reselection is queued on the main queue, so it
                                                // runs after the completion handler has returned
                                                // rather than inside it.
                                                platform::DispatchQueue::main()->async(back);
                                            });
}

void ZOVAPlusScrollViewCell::playerViewControllerWillStartPictureInPicture(platform::PlayerViewController& controller) {
    isPictureInPictureActive_ = true;
    controller.setAllowsPictureInPicturePlayback(true);
}

void ZOVAPlusScrollViewCell::playerViewControllerWillStopPictureInPicture(platform::PlayerViewController& controller) {
    // No coordinator is passed, so nothing is restored yet; the handler for the finished stop
    // below schedules the return.
    suspendPlayerCaptions(controller, nullptr);
}

void ZOVAPlusScrollViewCell::playerViewControllerDidStopPictureInPicture(platform::PlayerViewController& controller) {
    isPictureInPictureActive_ = false;
    isFullScreen_ = false;
    applyPlayerMode();
    // Item and group are looked up now and kept for the 0.25 second delay, so the option goes back
    // to this item even if the player has moved on to another by then.
    auto item = captionPlayerItem(controller);
    auto group = item ? legibleGroup(item) : nullptr;
    platform::DispatchQueue::main()->asyncAfter(CaptionReturnDelay, reselectCaptionOption(weakSelf(), item, group));
    if (captionItemAtStart(item)) updateControls(true);
}

void ZOVAPlusScrollViewCell::playerViewControllerWillBeginFullScreenPresentation(
    platform::PlayerViewController& controller, const std::shared_ptr<platform::TransitionCoordinator>& coordinator) {
    suspendPlayerCaptions(controller, coordinator);
}

void ZOVAPlusScrollViewCell::playerViewControllerWillEndFullScreenPresentation(
    platform::PlayerViewController& controller, const std::shared_ptr<platform::TransitionCoordinator>& coordinator) {
    suspendPlayerCaptions(controller, coordinator);
    auto weak = weakSelf();
    auto alongside = [weak](const platform::TransitionCoordinator&) {
        auto cell = weak.lock();
        if (!cell) return;
        const auto& player = cell->playerController_->player();
        // Samples the player while the transition runs. The completion below acts on this stored
        // value, not on the player's state at that later moment.
        cell->isPlaying_ = player && player->timeControlStatus() == platform::Player::TimeControlStatus::Playing;
        cell->updateViewedOverlay();
    };
    auto completion = [weak](const platform::TransitionCoordinator&) {
        auto cell = weak.lock();
        if (!cell) return;
        const auto& player = cell->playerController_->player();
        auto play = cell->playButtonContainerView();
        if (!cell->isPlaying_) {
            if (player) player->pause();
            // For a paused video the play button appears only while the video view is visible, and
            // picture in picture keeps it hidden.
            if (auto video = cell->videoView(); video && !video->isHidden() && play)
                play->setHidden(cell->isPictureInPictureActive_);
        } else {
            if (player) player->play();
            if (play) play->setHidden(true);
        }
        // Runs after the play or pause branch, so for a video still at zero outside full screen
        // the stopped controls have the last word over the play button set above.
        if (captionItemAtStart(captionPlayerItem(*cell->playerController_)) && !cell->isFullScreen_) cell->updateControls(true);
    };
    // Without a transition the way back is over at once.
    if (coordinator) {
        coordinator->animateAlongsideTransition(alongside, completion);
    } else {
        platform::TransitionCoordinator none(0);
        // Both steps run at once, in this order, because the completion reads the playing flag
        // that the first step stores.
        alongside(none);
        completion(none);
    }
}

}  // namespace zova
