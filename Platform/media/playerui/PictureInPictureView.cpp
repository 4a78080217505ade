/*
 * Builds the floating card, places it in a window and keeps it in front while it is shown. The
 * card owns its controller from construction until hide(), and the buttons send their taps back to
 * that controller. show() starts a run-loop observation that hide() ends, and layoutSubviews()
 * stretches whatever picture has been put into the holder.
 */
#include "Platform/media/playerui/PictureInPictureView.hpp"

#include "Platform/media/internal/MediaMainThread.hpp"
#include "Platform/media/internal/PlayerClassNames.hpp"
#include "Platform/media/internal/PlayerSymbolButton.hpp"
#include "Platform/media/playerui/PlayerViewController.hpp"
#include "Platform/ui/controls/Button.hpp"
#include "Platform/ui/core/Layer.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/drawing/SymbolImage.hpp"
#include "Platform/ui/testing/DescribeNode.hpp"

namespace platform {

namespace {

constexpr double buttonSize = 32;
// Drawn above every other view of the window (hit-testing follows the order of the views, which
// the card keeps in front).
constexpr float floatingZ = 1000;

std::shared_ptr<Button> cardButton(const char* symbol, const char* label, const char* identifier) {
    auto button = media_detail::playerSymbolButton(symbol, 15, label, identifier);
    button->setBackgroundColor(Color(0, 0, 0, 0.5));
    // Half the side makes the button a circle, 16 for 32, as long as layoutSubviews() gives it a
    // frame of buttonSize.
    button->layer()->setCornerRadius(buttonSize / 2);
    return button;
}

}  // namespace

PictureInPictureView::PictureInPictureView(std::shared_ptr<PlayerViewController> controller)
    : controller_(std::move(controller)) {
    media_detail::requireMainThread("PictureInPictureView");
    media_detail::registerPlayerClass("PictureInPictureView", "View");
    setBackgroundColor(Color::black());
    layer()->setCornerRadius(CornerRadius);
    // Clips the picture to the card's rounded corners.
    layer()->setMasksToBounds(true);
    layer()->setBorderWidth(1);
    layer()->setBorderColor(Color(1, 1, 1, 0.25));
    layer()->setZPosition(floatingZ);
    holder_ = std::make_shared<View>();
    // The holder only shows the picture, so it takes no touches; it is added before the buttons to
    // lie below them.
    holder_->setUserInteractionEnabled(false);
    addSubview(holder_);
    restore_ = cardButton("pip.exit", "Restore", "pictureInPicture.restore");
    close_ = cardButton("xmark", "Close", "pictureInPicture.close");
    addSubview(restore_);
    addSubview(close_);
    // A strong capture would keep the controller alive through the buttons after hide() has let go
    // of it. Each action locks it for the length of the call, during which the card's own hold may
    // end.
    std::weak_ptr<PlayerViewController> weak = controller_;
    restore_->addTarget(nullptr, Action("restoreTapped", [weak](Object*, const Event*) {
                            if (auto strong = weak.lock()) strong->restoreFromPictureInPicture();
                        }),
                        ControlEvent::TouchUpInside);
    close_->addTarget(nullptr, Action("closeTapped", [weak](Object*, const Event*) {
                          if (auto strong = weak.lock()) strong->closePictureInPicture();
                      }),
                      ControlEvent::TouchUpInside);
}

Rect PictureInPictureView::placeIn(const Window& window) {
    Rect b = window.bounds();
    EdgeInsets insets = window.safeAreaInsets();
    // The height follows from the width: a width of 160 would give 90. The origin is then counted
    // back from the bottom right, past the safe area and the margin.
    double w = PlayerViewController::PictureInPictureWidth, h = w * 9 / 16;
    double m = PlayerViewController::PictureInPictureMargin;
    return {b.width() - insets.right - m - w, b.height() - insets.bottom - m - h, w, h};
}

void PictureInPictureView::show(Window& window) {
    setFrame(placeIn(window));
    window.addSubview(std::static_pointer_cast<View>(shared_from_this()));
    std::weak_ptr<View> weak = std::static_pointer_cast<View>(shared_from_this());
    // Views added to the window later would cover the card for hit-testing, so its place is
    // checked on the loop's turns and changed only when it is not the last subview. The capture is
    // weak because the card holds the observation.
    front_ = RunLoop::main().observeTurns([weak] {
        auto card = weak.lock();
        auto parent = card ? card->superview() : nullptr;
        if (parent && parent->subviews().back() != card) parent->bringSubviewToFront(card);
    });
}

void PictureInPictureView::hide() {
    // The observation ends before the card leaves the window. The controller is released last, as
    // this may destroy it and whatever it owns.
    front_ = {};
    removeFromSuperview();
    controller_.reset();
}

void PictureInPictureView::layoutSubviews() {
    Rect b = bounds();
    holder_->setFrame(b);
    // Pictures are sized here, so the code that puts one into the holder depends on a layout pass
    // following.
    for (auto& sub : holder_->subviews()) sub->setFrame(holder_->bounds());
    restore_->setFrame({6, 6, buttonSize, buttonSize});
    close_->setFrame({b.width() - 6 - buttonSize, 6, buttonSize, buttonSize});
}

void PictureInPictureView::describeInto(DescribeNode& node) const { node.addWord("floating"); }

}  // namespace platform
