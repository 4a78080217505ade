/*
 * Shows a still picture as the viewfinder and walks through a small state machine whose outcomes
 * go to the Steps callbacks. The constructor picks Ready or Unavailable; record moves Ready to
 * Recording, stop moves Recording to Done, and shutter leaves Ready as it is. Cancel moves every
 * state but Done to Done. loadView builds the views once, showState adapts them to the state, and
 * viewDidLayoutSubviews places them. No camera is driven here: the callbacks receive the path of
 * the capture given at construction.
 */
#include "Platform/pickers/internal/CameraViewController.hpp"

#include <algorithm>

#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/thumbnails/FileThumbnailGenerator.hpp"
#include "Platform/ui/controls/Button.hpp"
#include "Platform/ui/controls/ImageView.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/Layer.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/core/TraitCollection.hpp"
#include "Platform/ui/internal/MainThread.hpp"
#include "Platform/ui/text/Font.hpp"

namespace platform::pickers_detail {

namespace {

constexpr double BarHeight = 120;
constexpr double ActionSide = 72;
// The viewfinder's picture covers at most this many points on its long side.
constexpr double ViewfinderPoints = 1024;

}  // namespace

// state_ is derived from the member capture_, not from the moved-from parameter, so capture_ must
// stay declared before state_. Ready therefore implies that a capture exists, which shutter,
// record and stop rely on when they dereference it.
CameraViewController::CameraViewController(std::optional<CameraStandIn::Capture> capture, std::string reason, Steps steps)
    : capture_(std::move(capture)),
      reason_(std::move(reason)),
      steps_(std::move(steps)),
      state_(capture_ ? State::Ready : State::Unavailable) {}

void CameraViewController::loadView() {
    auto root = std::make_shared<View>(Rect{0, 0, 375, 667});
    root->setBackgroundColor(Color::black());
    setView(root);
    // The buttons and the thumbnail request hold the screen weakly: the screen owns the buttons,
    // so a strong capture would keep it alive through its own views, and a late thumbnail finds
    // nothing to update once the screen is gone.
    std::weak_ptr<CameraViewController> weakSelf = std::static_pointer_cast<CameraViewController>(shared_from_this());

    picture_ = std::make_shared<ImageView>();
    picture_->setContentMode(ContentMode::ScaleAspectFill);
    picture_->setClipsToBounds(true);
    // Added first, so the message, the recording pill and the bar are drawn above the picture.
    root->addSubview(picture_);

    message_ = std::make_shared<Label>();
    message_->setText(UnavailableText + (reason_.empty() ? "" : "\n" + reason_));
    message_->setNumberOfLines(0);
    message_->setTextAlignment(TextAlignment::Center);
    message_->setTextColor(Color::white());
    message_->setFont(Font::preferredFont(TextStyle::Body));
    root->addSubview(message_);

    recording_ = std::make_shared<Label>();
    recording_->setText("● REC");
    recording_->setFont(Font::systemFont(15, FontWeight::Semibold));
    // White on a dark pill: readable over any picture, red ones too.
    recording_->setTextColor(Color::white());
    recording_->setBackgroundColor(Color(0, 0, 0, 0.6));
    recording_->layer()->setCornerRadius(11);
    recording_->setClipsToBounds(true);
    recording_->setTextAlignment(TextAlignment::Center);
    root->addSubview(recording_);

    bar_ = std::make_shared<View>();
    bar_->setBackgroundColor(Color(0, 0, 0, 0.6));
    root->addSubview(bar_);
    cancel_ = std::make_shared<Button>(Button::Type::System);
    cancel_->setTitle("Cancel");
    cancel_->setTitleColor(Color::white());
    cancel_->setAccessibilityIdentifier("camera.cancel");
    cancel_->addTarget(nullptr, Action("cancel", [weakSelf](Object*, const Event*) {
                           if (auto self = weakSelf.lock()) (void)self->cancel();
                       }),
                       ControlEvent::TouchUpInside);
    bar_->addSubview(cancel_);
    action_ = std::make_shared<Button>(Button::Type::Custom);
    action_->layer()->setCornerRadius(ActionSide / 2);
    action_->layer()->setBorderWidth(4);
    action_->layer()->setBorderColor(Color::white());
    // One button serves all three steps and chooses at the moment of the tap: a running recording
    // is stopped, otherwise a movie capture starts recording and a photo fires the shutter. The
    // methods check the state again, so a tap after Done has no effect.
    action_->addTarget(nullptr, Action("capture", [weakSelf](Object*, const Event*) {
                           auto self = weakSelf.lock();
                           if (!self) return;
                           if (self->state_ == State::Recording) (void)self->stop();
                           else if (self->capture_ && self->capture_->kind == CameraStandIn::Kind::Movie) (void)self->record();
                           else (void)self->shutter();
                       }),
                       ControlEvent::TouchUpInside);
    bar_->addSubview(action_);
    actionMark_ = std::make_shared<View>();
    // The mark covers most of the button, so it must let touches through to it.
    actionMark_->setUserInteractionEnabled(false);
    action_->addSubview(actionMark_);

    if (capture_) {
        ThumbnailRequest request;
        request.fileURL = URL::fileURL(capture_->path);
        request.size = {ViewfinderPoints, ViewfinderPoints};
        // At scale 1 a point is a pixel, so the picture is asked for at no more than 1024 by 1024
        // pixels.
        request.scale = 1;
        FileThumbnailGenerator::shared().generateBestRepresentation(
            request, [weakSelf](std::optional<ThumbnailRepresentation> thumbnail, std::optional<Error>) {
                // Without a thumbnail the viewfinder stays black; the capture can still be taken.
                if (!thumbnail) return;
                // Views are touched on main only, so the image is carried there whichever thread
                // the generator answers on.
                DispatchQueue::main()->async([weakSelf, image = thumbnail->image] {
                    if (auto self = weakSelf.lock()) self->picture_->setImage(image);
                });
            });
    }
    // Comes last because showState uses the labels, the button and its mark without null checks.
    showState();
}

// Brings visibility, accessibility texts and the mark's look in line with state_. It has to run
// after a state change that alters the controls, and it needs the views that loadView creates.
void CameraViewController::showState() {
    const bool movie = capture_ && capture_->kind == CameraStandIn::Kind::Movie;
    message_->setHidden(state_ != State::Unavailable);
    recording_->setHidden(state_ != State::Recording);
    action_->setHidden(state_ == State::Unavailable);
    action_->setAccessibilityIdentifier(state_ == State::Recording ? "camera.stop" : movie ? "camera.record" : "camera.shutter");
    action_->setAccessibilityLabel(state_ == State::Recording ? "Stop" : movie ? "Record" : "Take Photo");
    // The shutter a white disc, record a red one, stop a red square.
    actionMark_->setBackgroundColor(movie ? SystemColor::systemRed() : Color::white());
    // 28 is half the mark's 56 points, which makes it a disc; while recording, the mark is 28
    // points wide and a radius of 6 leaves a rounded square.
    actionMark_->layer()->setCornerRadius(state_ == State::Recording ? 6 : (ActionSide - 16) / 2);
    // The mark's size depends on the state and is set during layout, so a new pass is requested.
    if (isViewLoaded()) view()->setNeedsLayout();
}

void CameraViewController::viewDidLayoutSubviews() {
    auto root = viewIfLoaded();
    if (!root) return;
    const Rect bounds = root->bounds();
    const EdgeInsets safe = root->safeAreaInsets();
    // The bar grows by the bottom inset while its buttons stay in the upper 120 points. With a
    // height of 667 and no insets the bar starts at 547.
    const double barTop = bounds.height() - BarHeight - safe.bottom;
    picture_->setFrame({0, 0, bounds.width(), barTop});
    bar_->setFrame({0, barTop, bounds.width(), BarHeight + safe.bottom});
    const double inner = bounds.width() - safe.left - safe.right - 32;
    const Size messageSize = message_->sizeThatFits({inner, 10'000});
    // The message is centred in the space above the bar, but a tall one starts no higher than the
    // top inset.
    message_->setFrame({safe.left + 16, std::max(safe.top, (barTop - messageSize.height) / 2), inner, messageSize.height});
    const double pill = recording_->sizeThatFits({bounds.width(), 22}).width + 20;
    recording_->setFrame({(bounds.width() - pill) / 2, safe.top + 12, pill, 22});
    action_->setFrame({(bounds.width() - ActionSide) / 2, (BarHeight - ActionSide) / 2, ActionSide, ActionSide});
    // An idle mark is 72 - 16 = 56 points, leaving 8 on each side of the button; the stop square
    // is 28, leaving 22.
    const double mark = state_ == State::Recording ? 28 : ActionSide - 16;
    actionMark_->setFrame({(ActionSide - mark) / 2, (ActionSide - mark) / 2, mark, mark});
    const Size cancelSize = cancel_->sizeThatFits({bounds.width() / 3, BarHeight});
    cancel_->setFrame({safe.left + 20, (BarHeight - cancelSize.height) / 2, cancelSize.width, cancelSize.height});
}

bool CameraViewController::shutter() {
    ui_detail::requireMainThread("CameraViewController::shutter");
    if (state_ != State::Ready || capture_->kind != CameraStandIn::Kind::Photo) return false;
    // Still ready: the crop screen's Cancel comes back here for another try.
    if (steps_.picture) steps_.picture(capture_->path);
    return true;
}

bool CameraViewController::record() {
    ui_detail::requireMainThread("CameraViewController::record");
    if (state_ != State::Ready || capture_->kind != CameraStandIn::Kind::Movie) return false;
    // Only the state changes; nothing is written while recording.
    state_ = State::Recording;
    showState();
    return true;
}

bool CameraViewController::stop() {
    ui_detail::requireMainThread("CameraViewController::stop");
    if (state_ != State::Recording) return false;
    // Done is set before the callback, so a stop or cancel made from inside it is refused.
    state_ = State::Done;
    showState();
    if (steps_.movie) steps_.movie(capture_->path);
    return true;
}

bool CameraViewController::cancel() {
    ui_detail::requireMainThread("CameraViewController::cancel");
    // Cancelling during a recording is allowed and drops the movie: only the cancel step is
    // called.
    if (state_ == State::Done) return false;
    state_ = State::Done;
    if (steps_.cancel) steps_.cancel();
    return true;
}

}  // namespace platform::pickers_detail
