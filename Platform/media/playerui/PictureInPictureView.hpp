#pragma once
// The floating picture of picture in picture: a 16:9 card at the bottom right of the window,
// above everything else in it (it keeps itself the window's front view), with the picture and
// two buttons, restore and close. It holds its controller, so the controller lives and plays on
// while the card floats, whoever dismissed it. Main thread.

#include <memory>

#include "Platform/runtime/RunLoop.hpp"
#include "Platform/ui/core/View.hpp"

namespace platform {

class Button;
class PlayerViewController;

class PictureInPictureView : public View {
public:
    static constexpr double CornerRadius = 10;

    explicit PictureInPictureView(std::shared_ptr<PlayerViewController> controller);
    std::string_view className() const override { return "PictureInPictureView"; }

    // Adds it to the window at its place and starts keeping it in front.
    void show(Window& window);
    // Leaves the window and lets go of the controller.
    void hide();
    // Where it goes in a window: PictureInPictureWidth wide, 16:9, PictureInPictureMargin from the
    // safe area's bottom right corner.
    static Rect placeIn(const Window& window);

    const std::shared_ptr<PlayerViewController>& controller() const { return controller_; }
    // Holds the picture below the buttons.
    const std::shared_ptr<View>& pictureHolder() const { return holder_; }
    const std::shared_ptr<Button>& restoreButton() const { return restore_; }
    const std::shared_ptr<Button>& closeButton() const { return close_; }

    void layoutSubviews() override;
    void describeInto(DescribeNode& node) const override;

private:
    std::shared_ptr<PlayerViewController> controller_;
    std::shared_ptr<View> holder_;
    std::shared_ptr<Button> restore_, close_;
    RunLoop::TurnObservation front_;
};

}  // namespace platform
