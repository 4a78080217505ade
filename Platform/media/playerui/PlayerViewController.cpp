/*
 * Runs a player screen whose picture, placeholder and controls live in one content view, which
 * moves between the controller's own view and a full-screen controller. Picture in picture moves
 * just the picture layer out of that content and back again. Once the view is loaded, a callback
 * on the main run loop's turns refreshes the controls, the caption inset, the hide timer and the
 * now-playing info by comparing the player's present state with what was last seen. Callbacks that
 * outlive a call hold the controller weakly, while the floating card is given a strong reference.
 * Members must be used on the main thread, with the controller owned by a shared_ptr.
 */
#include "Platform/media/playerui/PlayerViewController.hpp"

#include <cmath>
#include <cstdio>
#include <utility>

#include "Platform/media/internal/MediaMainThread.hpp"
#include "Platform/media/internal/PlayerClassNames.hpp"
#include "Platform/media/player/MediaAsset.hpp"
#include "Platform/media/player/MediaSelectionGroup.hpp"
#include "Platform/media/player/MediaSelectionOption.hpp"
#include "Platform/media/player/Player.hpp"
#include "Platform/media/player/PlayerItem.hpp"
#include "Platform/media/playerui/PictureInPictureView.hpp"
#include "Platform/media/playerui/PlayerControlsView.hpp"
#include "Platform/media/playerui/PlayerFullScreenController.hpp"
#include "Platform/media/playerui/PlayerFullScreenPresentation.hpp"
#include "Platform/media/playerui/PlayerLayer.hpp"
#include "Platform/media/playerui/PlayerViewControllerDelegate.hpp"
#include "Platform/media/session/NowPlayingInfoCenter.hpp"
#include "Platform/runtime/Clock.hpp"
#include "Platform/runtime/Timer.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/controls/Slider.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/controls/Control.hpp"
#include "Platform/ui/core/Touch.hpp"
#include "Platform/ui/gestures/GestureRecognizerDelegate.hpp"
#include "Platform/ui/gestures/TapGesture.hpp"
#include "Platform/ui/presentations/MenuView.hpp"
#include "Platform/ui/testing/DescribeNode.hpp"
#include "Platform/ui/text/Font.hpp"

namespace platform {

namespace {

constexpr double controlsFade = 0.25;
// A jump of the elapsed time by more than this against the rate's own progress is a seek.
constexpr double nowPlayingJump = 0.5;

const char* statusWord(PlayerItem::Status status) {
    switch (status) {
        case PlayerItem::Status::ReadyToPlay: return "ready";
        case PlayerItem::Status::Failed: return "failed";
        default: return "unknown";
    }
}

std::string oneDecimal(double seconds) {
    // An unknown or endless duration arrives as NaN or infinity and prints as two dashes.
    if (!std::isfinite(seconds)) return "--";
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", seconds);
    return text;
}

// The picture's tap takes no touch that lands on a control (a button's tap is the button's).
class PictureTapFilter : public GestureRecognizerDelegate {
public:
    bool gestureRecognizerShouldReceiveTouch(GestureRecognizer&, const Touch& touch) override {
        // The touched view may be a label or image inside a button, so its ancestors are checked
        // too, up to the root.
        for (auto view = touch.view(); view; view = view->superview())
            if (dynamic_cast<Control*>(view.get())) return false;
        return true;
    }
};

unsigned fillMask() { return AutoresizingMask::FlexibleWidth | AutoresizingMask::FlexibleHeight; }

// Puts `view` into `parent` at the back, filling it.
void fillInto(View& parent, const std::shared_ptr<View>& view) {
    // The view is moved, not copied, so leaving its old parent comes first. Index 0 keeps siblings
    // such as the placeholder and the controls in front of it.
    view->removeFromSuperview();
    view->setFrame(parent.bounds());
    view->setAutoresizingMask(fillMask());
    parent.insertSubview(view, 0);
}

}  // namespace

PlayerViewController::PlayerViewController() {
    media_detail::requireMainThread("PlayerViewController");
    media_detail::registerPlayerClass("PlayerViewController", "Screen");
    setModalPresentationStyle(ModalPresentationStyle::FullScreen);
    // The content and layer are built here, not in loadView, so a player can be set before the
    // view loads. Anything that needs self() waits for loadView, because shared_from_this() does
    // not work inside a constructor.
    content_ = std::make_shared<View>();
    content_->setBackgroundColor(Color::black());
    layer_ = std::make_shared<PlayerLayer>();
    fillInto(*content_, layer_);
    auto placeholder = std::make_shared<Label>();
    placeholder->setText(std::string(PictureInPictureText));
    placeholder->setTextColor(Color::lightGray());
    placeholder->setFont(Font::systemFont(15));
    placeholder->setTextAlignment(TextAlignment::Center);
    placeholder->setNumberOfLines(0);
    placeholder->setHidden(true);
    pictureInPicturePlaceholder_ = placeholder;
    content_->addSubview(placeholder);
}

PlayerViewController::~PlayerViewController() {
    if (hideTimer_) hideTimer_->invalidate();
}

std::shared_ptr<PlayerViewController> PlayerViewController::self() {
    return std::static_pointer_cast<PlayerViewController>(shared_from_this());
}

void PlayerViewController::setPlayer(std::shared_ptr<Player> player) {
    media_detail::requireMainThread("PlayerViewController::setPlayer");
    player_ = std::move(player);
    layer_->setPlayer(player_);
    // Clearing the record leaves its item null, so the next update with an item writes the info
    // even if the new player's figures match the old ones.
    nowPlaying_ = {};
    if (isViewLoaded()) turn();
}

void PlayerViewController::loadView() {
    auto root = std::make_shared<View>();
    root->setBackgroundColor(Color::black());
    fillInto(*root, content_);
    // The tap's action hangs off content_, which this controller owns, so a strong capture would
    // keep the controller alive for good.
    std::weak_ptr<PlayerViewController> weak = self();
    // A tap on the picture shows the controls, or hides them.
    auto tap = GestureRecognizer::make<TapGesture>(nullptr, Action("playerTapped", [weak](Object*, const Event*) {
                                                       if (auto strong = weak.lock())
                                                           strong->setControlsVisible(!strong->controlsVisible());
                                                   }));
    tapFilter_ = std::make_shared<PictureTapFilter>();
    tap->setDelegate(tapFilter_);
    content_->addGestureRecognizer(tap);
    setView(root);
    // This must follow setView: the call returns early until the view is loaded. It builds the
    // controls for whatever setting was stored before loading.
    setShowsPlaybackControls(showsControls_);
    turns_ = RunLoop::main().observeTurns([weak] {
        if (auto strong = weak.lock()) strong->turn();
    });
}

void PlayerViewController::viewDidLayoutSubviews() {
    Rect b = content_->bounds();
    // A strip 60 high, centred, with 16 at each side: a width of 320 leaves 288. Widths under 32
    // give zero instead of a negative width.
    pictureInPicturePlaceholder_->setFrame({16, b.midY() - 30, std::max(0.0, b.width() - 32), 60});
}

const std::shared_ptr<PlayerLayer>& PlayerViewController::playerLayer() { return layer_; }

std::shared_ptr<PlayerControlsView> PlayerViewController::controlsView() { return showsControls_ ? controls_ : nullptr; }

void PlayerViewController::setShowsPlaybackControls(bool shows) {
    showsControls_ = shows;
    // Before loading, only the wish is stored; loadView calls again to act on it.
    if (!isViewLoaded()) return;
    if (shows && !controls_) {
        controls_ = std::make_shared<PlayerControlsView>(self());
        controls_->connect();
        controls_->setFrame(content_->bounds());
        content_->addSubview(controls_);
        controls_->refresh();
    } else if (!shows && controls_) {
        controls_->removeFromSuperview();
        controls_.reset();
    }
    controlsHidden_ = false;
    restartHideTimer();
}

bool PlayerViewController::controlsVisible() const { return showsControls_ && controls_ && !controlsHidden_; }

void PlayerViewController::setControlsVisible(bool visible) {
    if (!controls_) return;
    // The flag changes at once while the alpha takes the fade's time, so controlsVisible() already
    // gives the new state during the fade.
    controlsHidden_ = !visible;
    std::weak_ptr<PlayerControlsView> controls = controls_;
    View::animate(controlsFade, [controls, visible] {
        if (auto strong = controls.lock()) strong->setAlpha(visible ? 1 : 0);
    });
    // After hiding, this only cancels the pending timer, because the restart does not arm one for
    // hidden controls.
    restartHideTimer();
}

void PlayerViewController::controlsTouched() { restartHideTimer(); }

// Cancels any pending timer and arms a new one only while the controls show and the player runs at
// a positive rate, so at most one is pending and a paused player keeps its controls on screen.
void PlayerViewController::restartHideTimer() {
    if (hideTimer_) hideTimer_->invalidate();
    hideTimer_.reset();
    if (!controlsVisible() || !player_ || player_->rate() <= 0) return;
    std::weak_ptr<PlayerViewController> weak = std::static_pointer_cast<PlayerViewController>(shared_from_this());
    hideTimer_ = Timer::scheduledTimerWithTimeInterval(ControlsHideDelay, false, [weak](Timer&) {
        auto strong = weak.lock();
        // Conditions are checked again because the player may have paused, or the controls been
        // removed, during the delay.
        if (!strong || !strong->controls_ || !strong->player_ || strong->player_->rate() <= 0) return;
        // An open menu or a finger on the scrubber is a touch still going on.
        if (MenuView::current() || strong->controls_->scrubber()->isTracking()) {
            // The wait starts over in full. If the timer fires at second 3 with a menu open that
            // closes at second 4, the controls hide at second 6, unless something else restarts
            // the timer.
            strong->restartHideTimer();
            return;
        }
        strong->setControlsVisible(false);
    });
}

void PlayerViewController::turn() {
    if (controls_) controls_->refresh();
    // Captions are lifted only while the layer sits in the content under visible controls; in the
    // floating card the bar does not cover it. controlsVisible() also guarantees that controls_ is
    // set.
    layer_->setCaptionBottomInset(controlsVisible() && layer_->superview() == content_ ? controls_->bottomBandHeight() : 0);
    bool playing = player_ && player_->rate() > 0;
    // The timer restarts only when playing starts or stops. Restarting it on each turn would push
    // the deadline on and the controls would not hide.
    if (playing != wasPlaying_) {
        wasPlaying_ = playing;
        restartHideTimer();
    }
    updateNowPlaying();
}

void PlayerViewController::updateNowPlaying() {
    if (!updatesNowPlaying_ || !player_) return;
    auto item = player_->currentItem();
    if (!item) return;
    int status = static_cast<int>(item->status());
    double rate = player_->rate(), duration = item->duration().seconds(), elapsed = player_->currentTime().seconds();
    double at = Clock::shared().now().timeIntervalSince1970;
    // Where the time should be if playback simply went on. Last written as 10 s at rate 1, it
    // should be 14 s four seconds later: a reading of 14.3 writes nothing, while 30 counts as a
    // seek and writes.
    double expected = nowPlaying_.elapsed + nowPlaying_.rate * (at - nowPlaying_.at);
    // NaN never equals itself, so two unknown durations are matched explicitly; otherwise such an
    // item would be written again on each turn.
    bool sameDuration = duration == nowPlaying_.duration || (std::isnan(duration) && std::isnan(nowPlaying_.duration));
    if (item.get() == nowPlaying_.item && status == nowPlaying_.status && rate == nowPlaying_.rate && sameDuration &&
        std::abs(elapsed - expected) <= nowPlayingJump)
        return;
    // The item's address is kept for comparison only and is not dereferenced, so it does not keep
    // the item alive.
    nowPlaying_ = {item.get(), status, rate, duration, elapsed, at};
    Dictionary info;
    if (const Value* title = item->asset()->commonMetadata().find(CommonMetadataTitleKey); title && title->text())
        info.set(NowPlayingInfoKey::Title, *title->text());
    // An unknown duration is left out of the info, while an unknown elapsed time is written as 0.
    if (std::isfinite(duration)) info.set(NowPlayingInfoKey::PlaybackDuration, duration);
    info.set(NowPlayingInfoKey::ElapsedPlaybackTime, std::isfinite(elapsed) ? elapsed : 0.0);
    info.set(NowPlayingInfoKey::PlaybackRate, rate);
    info.set(NowPlayingInfoKey::MediaType, item->asset()->hasVideo() ? "video" : "audio");
    NowPlayingInfoCenter::defaultCenter().setNowPlayingInfo(std::move(info));
}

// Full screen.

bool PlayerViewController::isFullScreen() const {
    // A child of a presented controller is not presented itself.
    return fullScreen_ != nullptr || (presentingViewController() && !parent());
}

std::shared_ptr<PresentationController> PlayerViewController::makePresentationController(ModalPresentationStyle style) {
    if (style != ModalPresentationStyle::FullScreen) return ViewController::makePresentationController(style);
    // This serves the case where the app presents this controller directly: it is both the screen
    // presented and the player to be told, so the delegate hears the same calls as for
    // enterFullScreen.
    return std::make_shared<PlayerFullScreenPresentation>(self(), self());
}

void PlayerViewController::enterFullScreen(bool animated, bool, std::function<void(bool)> completion) {
    media_detail::requireMainThread("PlayerViewController::enterFullScreen");
    if (isFullScreen()) {
        if (completion) completion(true);
        return;
    }
    // Without a window there is nothing to present over or to take a size from, so the call
    // reports failure and changes nothing.
    if (!view()->window()) {
        if (completion) completion(false);
        return;
    }
    fullScreen_ = std::make_shared<PlayerFullScreenController>(self());
    fullScreen_->view()->setFrame(view()->window()->bounds());
    // The content moves before presenting, so the transition already shows the picture. The
    // embedded view stays empty until contentBack().
    fillInto(*fullScreen_->view(), content_);
    auto shown = fullScreen_;
    present(fullScreen_, animated, [completion] {
        if (completion) completion(true);
    });
    // Refused (this controller presents something else already): the content comes back.
    if (!shown->presentingViewController()) {
        // Besides returning the content, this clears fullScreen_. Left set, it would make
        // isFullScreen() answer true and the next attempt report success without presenting.
        contentBack();
        if (completion) completion(false);
    }
}

void PlayerViewController::exitFullScreen(bool animated, std::function<void()> completion) {
    media_detail::requireMainThread("PlayerViewController::exitFullScreen");
    if (fullScreen_) {
        std::weak_ptr<PlayerViewController> weak = self();
        // The content returns only when the dismissal completes, so the picture stays on the
        // departing screen throughout. fullScreen_ stays set until then, and isFullScreen() with
        // it. The caller's completion runs even if the controller has gone.
        fullScreen_->dismiss(animated, [weak, completion] {
            if (auto strong = weak.lock()) strong->contentBack();
            if (completion) completion();
        });
    } else if (isFullScreen()) {
        // Here the app presented this controller, so the controller itself is dismissed and no
        // content has to move.
        dismiss(animated, std::move(completion));
    } else if (completion) {
        completion();
    }
}

void PlayerViewController::done() { exitFullScreen(true); }

void PlayerViewController::contentBack() {
    fullScreen_.reset();
    // content_ is also held by this controller, so it survives the release of the full-screen
    // controller above and can be put back at any time.
    fillInto(*view(), content_);
}

void PlayerViewController::fullScreenWillBegin(const std::shared_ptr<TransitionCoordinator>& coordinator) {
    if (auto d = delegate()) d->playerViewControllerWillBeginFullScreenPresentation(*this, coordinator);
}

void PlayerViewController::fullScreenWillEnd(const std::shared_ptr<TransitionCoordinator>& coordinator) {
    if (auto d = delegate()) d->playerViewControllerWillEndFullScreenPresentation(*this, coordinator);
}

// Picture in picture.

bool PlayerViewController::isPictureInPicturePossible() const {
    auto item = player_ ? player_->currentItem() : nullptr;
    if (!allowsPictureInPicture_ || !item || isPictureInPictureActive()) return false;
    if (item->status() != PlayerItem::Status::ReadyToPlay || !item->asset()->hasVideo()) return false;
    // Content that is in no window can still start, with the card going to the key window.
    return content_->window() || Window::keyWindow();
}

bool PlayerViewController::startPictureInPicture() {
    media_detail::requireMainThread("PlayerViewController::startPictureInPicture");
    if (!isPictureInPicturePossible()) return false;
    auto keep = self();
    auto window = content_->window() ? content_->window() : Window::keyWindow();
    auto d = delegate();
    // The delegate hears this before anything has moved, and the did-start call only after the
    // picture is in the card and any exit from full screen has begun.
    if (d) d->playerViewControllerWillStartPictureInPicture(*this);
    pictureInPicture_ = std::make_shared<PictureInPictureView>(keep);
    pictureInPicture_->show(*window);
    // Only the picture layer moves to the card; the content stays where it is, with the
    // placeholder showing in the picture's place.
    fillInto(*pictureInPicture_->pictureHolder(), layer_);
    pictureInPicturePlaceholder_->setHidden(false);
    // Without a delegate, full screen is always left; a delegate can answer false to stay there.
    if (isFullScreen() && (!d || d->playerViewControllerShouldAutomaticallyDismissAtPictureInPictureStart(*this)))
        exitFullScreen(true);
    if (d) d->playerViewControllerDidStartPictureInPicture(*this);
    return true;
}

void PlayerViewController::restoreFromPictureInPicture() {
    if (!isPictureInPictureActive()) return;
    auto d = delegate();
    if (!d) {
        // With no delegate there is nobody to restore the screen, so the picture goes straight
        // back and playback is not paused.
        stopPictureInPicture(false);
        return;
    }
    std::weak_ptr<PlayerViewController> weak = self();
    // The flag is shared by all copies of the callback, so only its first call counts. A late
    // second call could otherwise stop a picture in picture session started since.
    auto once = std::make_shared<bool>(false);
    d->playerViewControllerRestoreUserInterfaceForPictureInPictureStop(*this, [weak, once](bool) {
        if (std::exchange(*once, true)) return;
        if (auto strong = weak.lock()) strong->stopPictureInPicture(false);
    });
}

void PlayerViewController::closePictureInPicture() { stopPictureInPicture(true); }

void PlayerViewController::stopPictureInPicture(bool pause) {
    if (!isPictureInPictureActive()) return;
    // The card may hold the last reference to this controller.
    auto keep = self();
    auto d = delegate();
    if (d) d->playerViewControllerWillStopPictureInPicture(*this);
    // The picture is back in the content before the card is hidden and before the delegate hears
    // did-stop.
    fillInto(*content_, layer_);
    pictureInPicturePlaceholder_->setHidden(true);
    // Moving the pointer out makes isPictureInPictureActive() false from here on, so a further
    // stop request during hide() or the did-stop call returns at once. The local keeps the card
    // alive until the end.
    auto card = std::move(pictureInPicture_);
    if (pause && player_) player_->pause();
    card->hide();
    if (d) d->playerViewControllerDidStopPictureInPicture(*this);
}

// The description.

std::string PlayerViewController::describe() const {
    if (!player_) return "PlayerViewController no player";
    auto item = player_->currentItem();
    std::string line = "PlayerViewController status=";
    line += item ? statusWord(item->status()) : "none";
    line += " " + oneDecimal(player_->currentTime().seconds()) + "/" +
            oneDecimal(item ? item->duration().seconds() : NAN);
    line += " rate=" + DescribeNode::number(player_->rate());
    std::string captions = "off";
    // Captions stay "off" unless there is an item, it has a legible group and an option is
    // selected there. The option's locale is preferred, with its display name as the fallback.
    if (item)
        if (auto group = item->asset()->mediaSelectionGroup(MediaCharacteristic::Legible))
            if (auto option = item->currentMediaSelection().selectedMediaOption(*group))
                captions = option->localeIdentifier.value_or(option->displayName);
    line += " captions=" + captions;
    line += std::string(" pip=") + (isPictureInPictureActive() ? "on" : "off");
    return line;
}

std::string PlayerViewController::describeLine() const {
    std::string base = ViewController::describeLine();
    // The class name at the start gives way to describe(), which begins with that name itself. The
    // min() keeps substr from throwing if the inherited line is shorter than the name.
    return describe() + base.substr(std::min(base.size(), className().size()));
}

}  // namespace platform
