/*
 * Drives a coaching layer from a session's frames: each frame, and each change of session, goal or
 * automatic setting, runs the same check, which shows or hides the view through setActive. The
 * check acts only with a session set and automatic activation on; otherwise the overlay keeps its
 * state until setActive is called by hand. The hint is not stored but worked out from the current
 * frame and the goal whenever it is drawn or described.
 */
#include "Platform/arview/CoachingOverlayView.hpp"

#include <algorithm>

#include "Platform/ar/SceneUpdateSubscription.hpp"
#include "Platform/ar/Session.hpp"
#include "Platform/arview/CoachingOverlayDelegate.hpp"
#include "Platform/ui/drawing/GraphicsContext.hpp"
#include "Platform/ui/internal/MainThread.hpp"
#include "Platform/ui/resources/ClassRegistry.hpp"
#include "Platform/ui/testing/DescribeNode.hpp"
#include "Platform/ui/text/AttributedString.hpp"
#include "Platform/ui/text/Font.hpp"
#include "Platform/ui/text/TextLayout.hpp"

namespace platform::ar {

namespace {

const char* goalWord(CoachingGoal goal) {
    switch (goal) {
        case CoachingGoal::Tracking: return "tracking";
        case CoachingGoal::HorizontalPlane: return "horizontalPlane";
        case CoachingGoal::VerticalPlane: return "verticalPlane";
        case CoachingGoal::AnyPlane: return "anyPlane";
    }
    return "tracking";
}

// True when at least one anchor of the frame fits the goal. With no anchors the answer is false
// whatever the goal, so needsCoaching settles Tracking itself before it calls here.
bool frameHasGoal(const Frame& frame, CoachingGoal goal) {
    return std::any_of(frame.anchors.begin(), frame.anchors.end(), [goal](const PlaneAnchor& plane) {
        switch (goal) {
            case CoachingGoal::Tracking: return true;
            case CoachingGoal::HorizontalPlane: return plane.alignment == PlaneAnchor::Alignment::Horizontal;
            case CoachingGoal::VerticalPlane: return plane.alignment == PlaneAnchor::Alignment::Vertical;
            case CoachingGoal::AnyPlane: return true;
        }
        return false;
    });
}

}  // namespace

CoachingOverlayView::CoachingOverlayView(Rect frame) {
    // Registered, so isKindOf("View") holds.
    auto& registry = ClassRegistry::shared();
    if (!registry.contains("CoachingOverlayView")) registry.registerClass("CoachingOverlayView", "View");
    setFrame(frame);
    // Matches active_, which starts false: setActive returns early when nothing changes, so it
    // would not hide a view that began visible.
    setHidden(true);
}

CoachingOverlayView::~CoachingOverlayView() {
    // The frame callback holds a plain this, so it must not run once the overlay is gone.
    if (frames_) frames_->cancel();
}

void CoachingOverlayView::setSession(std::shared_ptr<Session> session) {
    ui_detail::requireMainThread("CoachingOverlayView::setSession");
    if (frames_) frames_->cancel();
    frames_.reset();
    session_ = std::move(session);
    // Cancelled with the overlay: the session may outlive it.
    if (session_) frames_ = session_->observeFrames([this](const Frame&) { update(); });
    // Checked at once instead of at the next frame. A null session leaves the overlay shown or
    // hidden as it was.
    update();
}

void CoachingOverlayView::setGoal(CoachingGoal goal) {
    goal_ = goal;
    update();
    // update() asks for a redraw only with automatic activation on; an overlay shown by hand needs
    // this one for its new hint.
    setNeedsDisplay();
}

void CoachingOverlayView::setActivatesAutomatically(bool activates) {
    activatesAutomatically_ = activates;
    update();
}

// Needs a session, which update() has checked. Tracking comes before planes: a frame with limited
// tracking needs coaching even if it already holds a fitting plane.
bool CoachingOverlayView::needsCoaching() const {
    const auto& frame = session_->currentFrame();
    if (!frame || frame->camera.trackingState != TrackingState::normal()) return true;
    return goal_ != CoachingGoal::Tracking && !frameHasGoal(*frame, goal_);
}

void CoachingOverlayView::update() {
    if (!activatesAutomatically_ || !session_) return;
    setActive(needsCoaching());
    if (active_) setNeedsDisplay();  // the hint follows the tracking state
}

void CoachingOverlayView::setActive(bool active, bool) {
    ui_detail::requireMainThread("CoachingOverlayView::setActive");
    // update() can land here at each frame, so this keeps the delegate to one call per real
    // change.
    if (active == active_) return;
    if (active) {
        // Told while active_ is still false, whereas the deactivation call comes after active_ has
        // turned false, so isActive() reads false at the start of both callbacks.
        if (auto d = delegate_.lock()) d->coachingOverlayViewWillActivate(*this);
        active_ = true;
        setHidden(false);
        setNeedsDisplay();
    } else {
        active_ = false;
        setHidden(true);
        if (auto d = delegate_.lock()) d->coachingOverlayViewDidDeactivate(*this);
    }
}

void CoachingOverlayView::requestSessionReset() {
    ui_detail::requireMainThread("CoachingOverlayView::requestSessionReset");
    if (auto d = delegate_.lock()) d->coachingOverlayViewDidRequestSessionReset(*this);
}

std::string CoachingOverlayView::message() const {
    const auto* frame = session_ && session_->currentFrame() ? &*session_->currentFrame() : nullptr;
    if (frame && frame->camera.trackingState.kind == TrackingState::Kind::Limited) {
        switch (frame->camera.trackingState.reason) {
            case TrackingState::Reason::ExcessiveMotion: return "Move the device more slowly";
            case TrackingState::Reason::InsufficientFeatures: return "Point the device at a lit, detailed area";
            default: break;
        }
    }
    switch (goal_) {
        case CoachingGoal::Tracking: return "Move the device slowly";
        case CoachingGoal::HorizontalPlane: return "Move the device to find a flat surface";
        case CoachingGoal::VerticalPlane: return "Move the device to find a wall";
        case CoachingGoal::AnyPlane: break;
    }
    return "Move the device to find a surface";
}

void CoachingOverlayView::draw(GraphicsContext& g, const Rect&) {
    const Rect box = bounds();
    g.setFillColor(Color::withWhite(0, 0.45));
    g.fillRect(box);

    TextAttributes style;
    style.font = Font::systemFont(17, FontWeight::Semibold);
    style.foregroundColor = Color::white();
    TextLayoutOptions options;
    // Leaves 32 points on each side, within 40 to 340: a box 375 wide gives 311, one 800 wide
    // gives 340, and one 90 wide gives 40 rather than 26.
    options.width = std::max(40.0, std::min(box.width() - 64, 340.0));
    options.alignment = TextAlignment::Center;
    TextLayout layout(AttributedString(message(), style), options);
    const Size text = layout.size();
    constexpr double padding = 16;
    const Rect panel{box.midX() - options.width / 2 - padding, box.midY() - text.height / 2 - padding,
                     options.width + 2 * padding, text.height + 2 * padding};
    g.setFillColor(Color::withWhite(0.1, 0.7));
    g.fillRoundedRect(panel, 14);
    g.drawTextLayout(layout, {panel.minX() + padding, panel.minY() + padding});
}

void CoachingOverlayView::describeInto(DescribeNode& node) const {
    node.text = message();
    node.addWord(std::string("active=") + (active_ ? "true" : "false"));
    node.addWord(std::string("goal=") + goalWord(goal_));
}

}  // namespace platform::ar
