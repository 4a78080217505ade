#pragma once
// The player screen's controls over the picture: done at the top leading corner (while full
// screen), picture in picture and full screen at the top trailing one, play/pause in the middle,
// and along the bottom the elapsed time, the scrubber, the remaining time and the subtitle
// button (in the view only when the item has a legible group; the app may hide it). refresh() brings them to the player's state;
// the controller calls it every run-loop turn, and each control changes only when its state did.
// A touch on empty space goes through to the picture. Main thread.

#include <memory>
#include <string>

#include "Platform/ui/core/View.hpp"

namespace platform {

class Button;
class Label;
class PlayerViewController;
class Slider;

class PlayerControlsView : public View {
public:
    static constexpr double BarHeight = 44;
    static constexpr double PlayButtonSize = 64;
    // In a picture shorter than CompactHeight (a phone's embedded one).
    static constexpr double CompactPlayButtonSize = 44;
    static constexpr double CompactHeight = 300;

    explicit PlayerControlsView(std::weak_ptr<PlayerViewController> controller);
    // Adds the targets, which need the view in a shared pointer.
    void connect();
    std::string_view className() const override { return "PlayerControls"; }

    std::shared_ptr<PlayerViewController> controller() const { return controller_.lock(); }
    const std::shared_ptr<Button>& playPauseButton() const { return playPause_; }
    const std::shared_ptr<Slider>& scrubber() const { return scrubber_; }
    const std::shared_ptr<Label>& elapsedLabel() const { return elapsed_; }
    const std::shared_ptr<Label>& remainingLabel() const { return remaining_; }
    const std::shared_ptr<Button>& fullScreenButton() const { return fullScreen_; }
    const std::shared_ptr<Button>& pictureInPictureButton() const { return pictureInPicture_; }
    const std::shared_ptr<Button>& doneButton() const { return done_; }
    const std::shared_ptr<Button>& subtitleButton() const { return subtitles_; }

    void refresh();
    // The bottom bar with its margin, safe area included: what captions stay above.
    double bottomBandHeight() const;
    // "1:05", "1:02:03"; "--:--" when not known.
    static std::string formatTime(double seconds);

    void layoutSubviews() override;
    void draw(GraphicsContext& context, const Rect& rect) override;
    std::shared_ptr<View> hitTest(Point point, const Event* event) override;

private:
    void showSubtitleMenu();

    std::weak_ptr<PlayerViewController> controller_;
    std::shared_ptr<Button> playPause_, fullScreen_, pictureInPicture_, done_, subtitles_;
    std::shared_ptr<Slider> scrubber_;
    std::shared_ptr<Label> elapsed_, remaining_;
    bool playing_ = false;
};

}  // namespace platform
