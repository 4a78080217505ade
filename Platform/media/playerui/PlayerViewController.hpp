#pragma once
// The ready-made player screen: a player's picture (PlayerLayer) with its controls, full screen
// and picture in picture. Embedded as a child, presented by the app (it presents full screen by
// default, so a presented one is full screen already) or subclassed. Main thread.
//
// Controls (while shown): play/pause, a scrubber between the elapsed and remaining times, full
// screen, picture in picture, done (while full screen) and the subtitle button, present only
// when the item has a legible group: a Button whose target answers MediaSelectionAction for
// touch-up-inside, opening a menu of "Off" and the options. They hide after ControlsHideDelay
// seconds of playing untouched; a tap on the picture shows or hides them.
//
// Full screen: enterFullScreen presents the controller's content (picture and controls) over the
// whole window from the controller; done or a swipe down brings it back. The delegate hears
// will-begin before the transition and will-end before the way back, each with the transition's
// coordinator. A controller the app presents full screen hears the same around its own
// presentation and dismissal, and its done dismisses it.
//
// Picture in picture, as far as a window allows: possible while it is allowed and the item is
// ready with video. The picture moves into a floating view (PictureInPictureView) at the window's
// bottom right, above everything else; the floating view holds the controller, so it keeps
// playing after its presenter dismissed it. Restore asks the delegate to restore the screen, then
// stops (will stop, the picture back in its controller, did stop); close stops the same way and
// pauses.
//
// While it updates the now-playing info (on by default), the shared NowPlayingInfoCenter holds
// the item's title, duration, elapsed time and rate, written when one of them changes other than
// by playing on.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Platform/runtime/RunLoop.hpp"
#include "Platform/ui/controllers/ViewController.hpp"

namespace platform {

class GestureRecognizerDelegate;
class Player;
class PlayerControlsView;
class PlayerFullScreenController;
class PlayerLayer;
class PlayerViewControllerDelegate;
class PictureInPictureView;
class Timer;
class TransitionCoordinator;
class View;

class PlayerViewController : public ViewController {
public:
    static constexpr double ControlsHideDelay = 3;
    static constexpr const char* MediaSelectionAction = "mediaSelectionButtonTapped:";
    // The floating view: 16:9, this wide, this far from the safe area's bottom right corner.
    static constexpr double PictureInPictureWidth = 240;
    static constexpr double PictureInPictureMargin = 16;
    static constexpr const char* PictureInPictureText = "Playing in picture in picture";

    PlayerViewController();
    ~PlayerViewController() override;
    std::string_view className() const override { return "PlayerViewController"; }

    const std::shared_ptr<Player>& player() const { return player_; }
    void setPlayer(std::shared_ptr<Player> player);
    bool showsPlaybackControls() const { return showsControls_; }
    void setShowsPlaybackControls(bool shows);
    bool allowsPictureInPicturePlayback() const { return allowsPictureInPicture_; }
    void setAllowsPictureInPicturePlayback(bool allows) { allowsPictureInPicture_ = allows; }
    bool updatesNowPlayingInfoCenter() const { return updatesNowPlaying_; }
    void setUpdatesNowPlayingInfoCenter(bool updates) { updatesNowPlaying_ = updates; }
    // Stored only: nothing here analyses frames.
    bool allowsVideoFrameAnalysis() const { return allowsFrameAnalysis_; }
    void setAllowsVideoFrameAnalysis(bool allows) { allowsFrameAnalysis_ = allows; }
    std::shared_ptr<PlayerViewControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<PlayerViewControllerDelegate>& delegate) { delegate_ = delegate; }

    // The picture (in the controller's content, or in the floating view during picture in picture).
    const std::shared_ptr<PlayerLayer>& playerLayer();
    // None while controls are not shown.
    std::shared_ptr<PlayerControlsView> controlsView();
    // Whether the controls show now (shown, and not hidden for playing untouched).
    bool controlsVisible() const;
    void setControlsVisible(bool visible);

    // Full screen: its own presentation, or presented by the app.
    bool isFullScreen() const;
    // Completion(true) once the picture is full screen (at once when it is already); (false) when
    // the controller cannot present (its view is in no window). `interactive` is the caller's
    // (there is no zoom gesture here): it changes nothing.
    void enterFullScreen(bool animated, bool interactive = false, std::function<void(bool entered)> completion = {});
    // Back to the embedded place (the app's presentation: dismissed).
    void exitFullScreen(bool animated, std::function<void()> completion = {});
    // The done button: exitFullScreen, animated.
    void done();

    bool isPictureInPicturePossible() const;
    bool isPictureInPictureActive() const { return pictureInPicture_ != nullptr; }
    const std::shared_ptr<PictureInPictureView>& pictureInPictureView() const { return pictureInPicture_; }
    // False when not possible.
    bool startPictureInPicture();
    // The floating view's buttons.
    void restoreFromPictureInPicture();
    void closePictureInPicture();
    // A touch on the controls: the hide delay starts again.
    void controlsTouched();

    // "PlayerViewController status=ready 12.0/100.0 rate=1 captions=en pip=off" ("no player"
    // without one; captions=off without a selected legible option).
    std::string describe() const;
    std::string describeLine() const override;

    void loadView() override;
    void viewDidLayoutSubviews() override;

    // The full-screen presentation's side.
    void fullScreenWillBegin(const std::shared_ptr<TransitionCoordinator>& coordinator);
    void fullScreenWillEnd(const std::shared_ptr<TransitionCoordinator>& coordinator);

protected:
    std::shared_ptr<PresentationController> makePresentationController(ModalPresentationStyle style) override;

private:
    std::shared_ptr<PlayerViewController> self();
    void turn();
    void restartHideTimer();
    void stopPictureInPicture(bool pause);
    void updateNowPlaying();
    void contentBack();

    std::shared_ptr<Player> player_;
    bool showsControls_ = true;
    bool controlsHidden_ = false;
    bool allowsPictureInPicture_ = true;
    bool updatesNowPlaying_ = true;
    bool allowsFrameAnalysis_ = true;
    std::weak_ptr<PlayerViewControllerDelegate> delegate_;
    std::shared_ptr<View> content_;
    std::shared_ptr<PlayerLayer> layer_;
    std::shared_ptr<PlayerControlsView> controls_;
    std::shared_ptr<View> pictureInPicturePlaceholder_;
    std::shared_ptr<PlayerFullScreenController> fullScreen_;
    bool fullScreenShown_ = false;
    std::shared_ptr<PictureInPictureView> pictureInPicture_;
    std::shared_ptr<Timer> hideTimer_;
    bool wasPlaying_ = false;
    RunLoop::TurnObservation turns_;
    // Keeps the picture's tap off the controls' touches.
    std::shared_ptr<GestureRecognizerDelegate> tapFilter_;
    // What the now-playing info last said, and when.
    struct NowPlayingState {
        const void* item = nullptr;
        int status = -1;
        double rate = -1, duration = -1, elapsed = 0, at = 0;
    } nowPlaying_;
};

}  // namespace platform
